// The sale list frmVentas: every sale with its customer, the way into the
// sale entry form, and the annulment of a sale.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

DescriptorLista listaVentas();

} // namespace pexalo
