// The document reports: lists of purchases (dtrFacturas), purchase returns
// (dtrFacturasDevoluciones2), delivery notes (dtrRemitos2), sales (dtrVentas2)
// and sales returns (dtrVentasDevoluciones2), one delivery note (dtrRemito,
// dtrVenta) and purchases with delivery notes (dtrFacturasRemitos). Each
// lists its documents with their lines and totals under one total row whose
// "GENERAL" amount covers every document of the kind, filtered or not.
//
// Opened by name (a list's Imprimir) a list shows every document; the filter
// dialogs hand their filter to the opener calls below, for that opening only.
#pragma once

#include "ConsultasDocumentos.h"
#include "LayoutParts.h"

namespace pexalo::reports {

ReportDefinition dtrFacturas();
ReportDefinition dtrFacturas(const FiltroReporteCompras &filtro);
ReportDefinition dtrFacturasDevoluciones2();
ReportDefinition dtrRemitos2();
ReportDefinition dtrRemitos2(const FiltroReporteRemitos &filtro);
ReportDefinition dtrVentas2();
ReportDefinition dtrVentas2(const FiltroReporteVentas &filtro);
ReportDefinition dtrVentasDevoluciones2();
// One stored delivery note: dtrRemito with its customer, observations, serial
// numbers and file number and no grand totals; dtrVenta without them.
ReportDefinition dtrRemito(int remId);
ReportDefinition dtrVenta(int remId);
ReportDefinition dtrFacturasRemitos();

// The delivery note the note form shows (its txtFields_0); 0 when the form is
// not open or shows a note not saved yet.
int remitoMostrado();
// What opening dtrRemito or dtrVenta by name gives the form registry: the
// window of the note the note form shows; none for a note not saved yet.
ReportViewer *viewerOfRemitoMostrado(ReportDefinition (*definition)(int remId));

// What the openers call. The filtered lists show the documents the filter
// keeps; false when the report could not be prepared (already said).
bool abrirFacturas(const FiltroReporteCompras &filtro);
bool abrirRemitos(const FiltroReporteRemitos &filtro);
bool abrirVentas(const FiltroReporteVentas &filtro);
// A note not saved yet (remId 0) opens nothing and returns false.
bool abrirRemito(int remId);

} // namespace pexalo::reports
