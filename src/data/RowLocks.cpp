/*
 * Locks the given ids' rows with a single locking SELECT whose rows come out in ascending key
 * order.
 */
#include "RowLocks.h"

#include "DatabaseConnection.h"

#include <QStringList>

#include <algorithm>

namespace pexalo {

bool lockRowsInKeyOrder(DatabaseConnection &connection, const QString &table, const QString &key,
                        QList<int> ids, const QString &condition,
                        const QVariantList &conditionValues)
{
    const QString lock = connection.dialect().rowLockClause();
    // Sorting first lets unique drop duplicates, e.g. {5, 0, 2, 5} becomes {0, 2, 5}, then {2, 5}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.removeAll(0);
    // When there is no lock clause or no id, nothing is sent and the call succeeds.
    if (lock.isEmpty() || ids.isEmpty())
        return true;
    QStringList marks;
    // The condition's values come first because the condition precedes the IN list's placeholders.
    QVariantList values = conditionValues;
    for (const int id : std::as_const(ids)) {
        marks.append(QStringLiteral("?"));
        values.append(id);
    }
    // The engines lock the rows of a locking read in its output order.
    return connection
        .execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3%1 IN (%4) ORDER BY %1%5")
                     .arg(key, table,
                          condition.isEmpty() ? QString() : condition + QLatin1String(" AND "),
                          marks.join(QStringLiteral(", ")), lock),
                 values)
        .ok;
}

} // namespace pexalo
