// The catalogue lists printed from the maintenance forms: sectors,
// categories, warehouses, cost centres, products and contacts, and the
// products grouped by category that the main window's menu prints.
#pragma once

#include "LayoutParts.h"

#include "data/Command.h"
#include "data/Recordset.h"

namespace pexalo::reports {

// Their own command with the statement it holds: the rows its form lists, a
// search included.
ReportDefinition dtrSectores();
ReportDefinition dtrCategorias();
ReportDefinition dtrDepositos();
ReportDefinition dtrProductosCategorias();
// The command ListadoProductos as the products form left it; modal.
ReportDefinition dtrProductos();
// The rows the form hands over (setRecordset before showing); without them the
// list is empty. dtrProveedores is modal.
ReportDefinition dtrCentrosDeCosto();
ReportDefinition dtrProveedores();

// What the openers call; opening by name through the form registry after the
// same preparation reaches the same window.
// "Imprimir" of the cost-centre form, with its recordset.
bool abrirCentrosDeCosto(const Recordset &lista);
// "Imprimir" of the contacts form, with its recordset; returns when closed.
bool abrirProveedores(const Recordset &lista);
// "Listado detallado" of the products form: ListadoProductos closed, given the
// statement of the form's grid and opened, and its rows printed in the grid's
// order (by `orden`, as every grid orders); returns when the report is closed.
bool abrirProductos(const CommandStatement &grilla, const QString &orden, bool descendente);

} // namespace pexalo::reports
