// The lots a benchmark's saves write to: each save takes its lines' lots from
// one warehouse, the warehouses in turn, and a lot comes again only after
// every other lot of its warehouse.
#pragma once

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

namespace pexalo {
class DatabaseConnection;
}

namespace pexalo::bench {

// A lot, with its product and warehouse.
struct Lot {
    int lotId;
    int proId;
    int depId;
};

struct SaveLots {
    std::map<int, std::vector<Lot>> byWarehouse;
    // Where each warehouse's next save starts.
    std::map<int, std::size_t> next;
    // The warehouse the last save took from; 0 before the first.
    int warehouse = 0;

    // `count` lots of the warehouse after the last one taken from.
    std::vector<Lot> take(int count);
};

// The lots `sql` reads (LotId, ProId, DepId) by warehouse; none when it fails.
SaveLots readSaveLots(DatabaseConnection &connection, const QString &sql);

} // namespace pexalo::bench
