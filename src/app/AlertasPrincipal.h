// The main window's two alert lists: products under their minimum stock and
// lots close to expiry. Each is read as the long grids are (ListRead.h): the
// first rows at once, the rest on a thread, so that the window does not wait
// for a list of tens of thousands of products each time it is activated.
#pragma once

#include "data/ListRead.h"

#include <memory>

namespace pexalo {

// Products whose stock (the sum of their lots) is under their minimum.
std::unique_ptr<ListRead> LeerStockMinimo();
// Lots with stock that expire within the given days from today.
std::unique_ptr<ListRead> LeerVencimientos(int diasAviso);

} // namespace pexalo
