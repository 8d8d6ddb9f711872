#include "DataChanges.h"

#include <atomic>

namespace pexalo {
namespace {

// Atomic: a connection may run on a worker thread (the import, tests).
std::atomic<quint64> changes = 0;

} // namespace

quint64 dataChangeCount()
{
    return changes.load();
}

void announceDataChange()
{
    ++changes;
}

} // namespace pexalo
