// The notice that this program has changed the database. Every statement that
// changes rows raises it once its change stands: at once outside a transaction,
// at the commit inside one; a rolled-back change raises nothing. Windows that
// show figures derived from the data (the main window's alerts) compare two
// readings to know whether reading again can show anything new. Changes made by
// another workstation are not seen here.
#pragma once

#include <QtGlobal>

namespace pexalo {

// Grows with every change that stands; only its differences mean anything.
quint64 dataChangeCount();

// Raised by the connections; nothing else needs to call it.
void announceDataChange();

} // namespace pexalo
