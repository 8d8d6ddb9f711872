// How the order windows say that a save, a deletion or a state change did not
// happen: one message, shown after its transaction has ended.
#pragma once

#include "AlmacenOrdenes.h"

namespace pexalo {

// A refusal with the information icon and the title "Atención"; a database
// failure with the error icon and the application's title.
void mostrarFalla(const ResultadoOrden &resultado);

} // namespace pexalo
