// Rows taken ahead of the changes that need them, in the one order of the
// whole program, ascending key: two transactions that need several of the
// same rows then wait for each other instead of deadlocking.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace pexalo {

class DatabaseConnection;

// Holds, until the open transaction ends, the rows of the table whose key is
// one of the ids (0 stands for none) and that meet the condition, when one
// is given with its values. Nothing is sent where the transaction holds the
// whole database already (an empty Dialect::rowLockClause()). False, with
// the connection's errors, when the statement failed.
bool lockRowsInKeyOrder(DatabaseConnection &connection, const QString &table, const QString &key,
                        QList<int> ids, const QString &condition = {},
                        const QVariantList &conditionValues = {});

} // namespace pexalo
