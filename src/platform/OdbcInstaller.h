// Registration of user ODBC data sources, and what a registered data source
// holds. The user's data-source file is written whole (under a temporary
// name, then renamed over it) by one process at a time, so that two starts of
// the same user register their data sources side by side and a process that
// reads the file meanwhile reads all of it. A new file is owner-only
// (OwnerOnly.h); one already there keeps its mode.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace pexalo {

using OdbcAttributes = QList<QPair<QString, QString>>;

// The user's data-source file where unixODBC looks for it: ODBCINI, else
// ".odbc.ini" in the account's home as the password database gives it (HOME
// does not move it). The driver manager reads it through a descriptor of its
// own as it connects: while it is a file of the open database (by a link)
// nothing here reads or writes it, and no data source is connected to.
QString userDataSourceFile();

// Writes (or rewrites) the current user's data source `name` for `driver` with
// these attributes alone, leaving every other line of the file as it was; a
// data source that already holds them is left alone. This process's installer
// and drivers read the file anew afterwards. The driver manager keeps its own
// look-ups (the driver of a data source, a missing one too) for 20 seconds,
// which nothing here clears: register before connecting by the name. Returns
// false and sets *error when the file could not be read, locked or written,
// or when it or its lock is a file of the open database.
bool registerUserDataSource(const QString &name, const QString &driver,
                            const OdbcAttributes &attributes, QString *error = nullptr);

// An attribute of a data source as the driver manager reads it (the user's
// data sources, then the machine's); empty when the data source or the
// attribute is not there, or the user's file is a file of the open database.
// "Driver" is set in every registered data source.
QString dataSourceAttribute(const QString &name, const QString &key);

} // namespace pexalo
