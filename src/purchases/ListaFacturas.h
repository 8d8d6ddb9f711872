// The purchase list frmFacturas: every purchase, the way into the purchase
// entry form, and the only list that deletes its documents.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

DescriptorLista listaFacturas();

} // namespace pexalo
