// The quote reports: every quote laid out as a letter, one after the other
// (dtrPresupuestos2, the quote list's Imprimir), and one quote alone
// (dtrPresupuesto): place and date, salutation, the three paragraphs, the
// lines with their total, the other costs, the farewell and the signature.
#pragma once

#include "LayoutParts.h"

namespace pexalo::reports {

ReportDefinition dtrPresupuestos2();
ReportDefinition dtrPresupuesto(int preId);

// Shows the one stored quote; a quote not saved yet (preId 0) opens nothing.
// False when nothing was shown (a failure already said).
bool abrirPresupuesto(int preId);

} // namespace pexalo::reports
