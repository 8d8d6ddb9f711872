// The list of one kind of return (purchase or sales returns): every return
// with its contact and the document it returns, the way into the return form
// of its kind, and its annulment. Its texts are not translated.
#pragma once

#include "forms/DescriptorLista.h"

#include <functional>

namespace pexalo {

struct DescriptorDevolucion;

// What the lists of the two kinds say and do differently.
struct ListaDeDevoluciones {
    QString nombre;
    QString titulo;
    QString columnaReferida; // the returned document's number
    QString columnaContacto;
    QString reporte;
    QString sinResultados;
    std::function<bool(int devId)> anular;
};

DescriptorLista listaDevoluciones(const DescriptorDevolucion &tipo, const ListaDeDevoluciones &lista);

} // namespace pexalo
