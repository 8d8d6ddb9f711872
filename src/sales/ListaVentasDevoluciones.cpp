/*
 * Builds the sales-return list with the shared return-list builder, using `devolucionVenta()`'s
 * settings, this list's names, titles and report, and `anularDevolucionVenta` as its annulment.
 */
#include "ListaVentasDevoluciones.h"

#include "DevolucionVenta.h"
#include "documents/ListaDevoluciones.h"

namespace pexalo {

DescriptorLista listaVentasDevoluciones()
{
    return listaDevoluciones(
        devolucionVenta(),
        {QStringLiteral("frmVentasDevoluciones"), QStringLiteral("Devoluciones de Ventas"),
         QStringLiteral("Venta"), QStringLiteral("Cliente"),
         QStringLiteral("dtrVentasDevoluciones2"), QStringLiteral("No hay Egresos con esos datos"),
         [](int devId) { return anularDevolucionVenta(devId); }});
}

} // namespace pexalo
