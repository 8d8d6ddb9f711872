// The sales-return list frmVentasDevoluciones: every sales return with its
// customer, the way into the return form, and the annulment of a return.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

DescriptorLista listaVentasDevoluciones();

} // namespace pexalo
