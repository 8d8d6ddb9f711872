// Registration of user ODBC data sources through unixODBC's installer API.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace pexalo {

using OdbcAttributes = QList<QPair<QString, QString>>;

// Writes (or rewrites) the current user's data source `name` for `driver` with
// the given attributes. Returns false and sets *error when the installer fails.
bool registerUserDataSource(const QString &name, const QString &driver,
                            const OdbcAttributes &attributes, QString *error = nullptr);

} // namespace pexalo
