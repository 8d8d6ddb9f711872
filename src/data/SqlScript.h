// Splits a schema script into its statements: each ends with ";" at the end
// of a line, a CREATE TRIGGER with its "END;" line; "--" lines are comments.
#pragma once

#include <QStringList>

namespace pexalo {

QStringList splitSqlScript(const QString &script);

} // namespace pexalo
