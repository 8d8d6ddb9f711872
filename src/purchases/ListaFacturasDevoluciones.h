// The purchase-return list frmFacturasDevoluciones: every purchase return with
// its supplier, the way into the return entry form, and the annulment that
// gives the stock and the creditor amount back.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

DescriptorLista listaFacturasDevoluciones();

} // namespace pexalo
