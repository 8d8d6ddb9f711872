/*
 * Hands out lots warehouse by warehouse in ascending key order; take() advances `warehouse`, then
 * cycles that warehouse's lots from its `next` position, and readSaveLots() fills `byWarehouse`
 * from the query's rows.
 */
#include "SaveLots.h"

#include "data/DatabaseConnection.h"
#include "data/Recordset.h"

namespace pexalo::bench {

std::vector<Lot> SaveLots::take(int count)
{
    // The first warehouse key above the last one used; with keys {1, 3}, 0 gives 1, then 3, then
    // the end, which wraps back to 1.
    auto it = byWarehouse.upper_bound(warehouse);
    if (it == byWarehouse.end())
        it = byWarehouse.begin();
    warehouse = it->first;
    std::vector<Lot> taken;
    for (int i = 0; i < count; ++i)
        taken.push_back(it->second[next[warehouse]++ % it->second.size()]);
    return taken;
}

SaveLots readSaveLots(DatabaseConnection &connection, const QString &sql)
{
    SaveLots lots;
    Recordset rows;
    if (!connection.execute(sql, {}, &rows).ok)
        return lots;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        lots.byWarehouse[rows.value(2).toInt()].push_back(
            {rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()});
    return lots;
}

} // namespace pexalo::bench
