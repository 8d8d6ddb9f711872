/*
 * Keeps an order's price list consistent: line numbers stay unique and no more than one line is
 * accepted.
 */
#include "OrdenCompra.h"

#include <algorithm>

namespace pexalo {

bool OrdenCompra::tienePrecioAceptado() const
{
    return std::any_of(precios.begin(), precios.end(),
                       [](const PrecioOrden &precio) { return precio.aceptado; });
}

int siguienteLinea(const QList<PrecioOrden> &precios)
{
    int mayor = 0;
    for (const PrecioOrden &precio : precios)
        mayor = std::max(mayor, precio.linea);
    return mayor + 1;
}

void aplicarPrecio(QList<PrecioOrden> &precios, PrecioOrden precio)
{
    auto destino = std::find_if(precios.begin(), precios.end(), [&](const PrecioOrden &linea) {
        return precio.linea != 0 && linea.linea == precio.linea;
    });
    // All lines are cleared before the new price is stored, so the incoming accepted line ends up
    // the only accepted one.
    if (precio.aceptado) {
        for (PrecioOrden &linea : precios)
            linea.aceptado = false;
    }
    if (destino != precios.end()) {
        *destino = precio;
    } else {
        precio.linea = siguienteLinea(precios);
        precios.append(precio);
    }
}

} // namespace pexalo
