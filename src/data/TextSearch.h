// "Contains" searches typed by the user: letter case ignored and the text
// matched as the characters typed, so that "%", "_" and "'" find themselves.
#pragma once

#include <QString>

namespace pexalo {

class Dialect;

// The condition on a column, with one placeholder for containsPattern(text).
QString containsCondition(const Dialect &dialect, const QString &column);
// The same for the engine of the main connection.
QString containsCondition(const QString &column);

// The value to bind: the text with its wildcards and the escape character
// escaped, between "%" signs.
QString containsPattern(const QString &text);

} // namespace pexalo
