// The four ranking lists: the ranking recordset a ranking form hands over
// (identifier, name, Total), one row each, shown modally.
#pragma once

#include "LayoutParts.h"

#include "data/Recordset.h"

namespace pexalo::reports {

ReportDefinition dtrRankingProductos();
ReportDefinition dtrRankingClientes();
ReportDefinition dtrRankingSectores();
ReportDefinition dtrRankingCentrosDeCosto();

// "Aceptar" with "Listado" of a ranking form: the layout over its ranking;
// returns when the report is closed.
bool abrirRanking(const ReportDefinition &layout, const Recordset &ranking);

} // namespace pexalo::reports
