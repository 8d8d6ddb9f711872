// The purchase-order layouts: one order as a sheet, printed from the order
// form, and a landscape list of orders, printed from the order list. Both show
// the rows of the view of orders with their accepted price that the opener
// hands over, modally.
#pragma once

#include "LayoutParts.h"

namespace pexalo::reports {

ReportDefinition dtrOrden();
ReportDefinition dtrOrdenes();

} // namespace pexalo::reports
