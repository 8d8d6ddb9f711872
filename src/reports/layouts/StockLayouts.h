// The stock reports: the detailed list of products, their warehouses and lots
// valued at cost (dtrLotes filtered by the stock report filter, dtrStock2 over
// all stock), and the summary list of one row per lot (dtrStockResumen,
// dtrStockPorUbicacion) over the command Stock as its opener left it.
#pragma once

#include "LayoutParts.h"

#include "data/Command.h"
#include "stock/FiltroStock.h"

namespace pexalo::reports {

ReportDefinition dtrLotes();
ReportDefinition dtrStock2();
ReportDefinition dtrStockResumen();
ReportDefinition dtrStockPorUbicacion();

// What the openers call. Opening by name through the form registry works the
// same way once the opener has done its part (published the filter, set the
// command Stock); these do that part and open.

// "Imprimir detallado" of the stock report filter: publishes the filter
// (publicarFiltroReporteLotes), which dtrLotes reads while it prepares.
bool abrirLotes(const FiltroReporteLotes &filtro);
// "Imprimir resumido" of the stock report filter: the command Stock closed,
// given the statement of the filter's grid and opened; then dtrStockResumen.
bool abrirStockResumen(const CommandStatement &grilla);

} // namespace pexalo::reports
