// The receipt lists frmRecibos (customers) and frmRecibosProveedores
// (suppliers): every receipt, annulled ones too, the way into the receipt
// entry form, the printed list, and the annul and delete of a receipt.
#pragma once

#include "documents/VinculoRecibos.h"
#include "forms/DescriptorLista.h"

namespace pexalo {

DescriptorLista listaRecibos(Cuenta lado);

} // namespace pexalo
