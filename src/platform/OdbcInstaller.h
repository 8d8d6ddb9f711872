// Registration of user ODBC data sources through unixODBC's installer API,
// and what a registered data source holds. The installer creates the user's
// data-source file, when it is missing, on any call that reads or writes it:
// here it is created owner-only (OwnerOnly.h); a file already there is
// rewritten in place and keeps its mode.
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

// An attribute of a data source as the driver manager reads it (the user's
// data sources, then the machine's); empty when the data source or the
// attribute is not there. "Driver" is set in every registered data source.
QString dataSourceAttribute(const QString &name, const QString &key);

} // namespace pexalo
