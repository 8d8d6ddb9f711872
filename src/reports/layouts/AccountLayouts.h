// The current-account reports: the movements of customers and of suppliers
// over the rows their list hands over (dtrCtaCte, dtrCtaCteProveedores), the
// open documents of debtors and creditors under each contact, read with the
// filter their list shows (dtrDeudores, dtrAcreedores), and the customer and
// supplier receipt lists (dtrRecibos, dtrRecibosProveedores).
#pragma once

#include "LayoutParts.h"

namespace pexalo::reports {

// The rows the list hands over (setRecordset before showing); without them
// the list is empty.
ReportDefinition dtrCtaCte();
ReportDefinition dtrCtaCteProveedores();
// The command Deudores (Acreedores) given the statement of the filter the
// list published, for this opening only; only contacts with a document listed.
ReportDefinition dtrDeudores();
ReportDefinition dtrAcreedores();
// Every receipt, from its own statement.
ReportDefinition dtrRecibos();
ReportDefinition dtrRecibosProveedores();

} // namespace pexalo::reports
