/*
 * Builds the purchase-return list from the shared return-list builder. It passes the
 * purchase-return descriptor, this list's names and labels, its report and empty-result message,
 * and a callback that annuls the return with the given id.
 */
#include "ListaFacturasDevoluciones.h"

#include "documents/DescriptorDevolucion.h"
#include "documents/ListaDevoluciones.h"

#include "core/FuncionesComunes.h"

namespace pexalo {

DescriptorLista listaFacturasDevoluciones()
{
    return listaDevoluciones(
        devolucionCompra(),
        {QStringLiteral("frmFacturasDevoluciones"), QStringLiteral("Devoluciones de Compras"),
         QStringLiteral("Compra"), QStringLiteral("Proveedor"),
         QStringLiteral("dtrFacturasDevoluciones2"), QStringLiteral("No hay Compras con esos datos"),
         [](int devId) { return AnularDocumento(DocumentoAnulable::DevolucionCompra, devId); }});
}

} // namespace pexalo
