// What the products grid lists: the products a filter lets through (every
// product, a description search or the advanced search's criteria), ordered by
// one column. One builder makes its statement, which the detailed list report
// runs again, so that the report holds the grid's rows.
#pragma once

#include "catalogue/picklists/FiltroProductos.h"

#include "data/Command.h"

#include <QString>

namespace pexalo {

struct ListaProductos {
    FiltroProductos filtro;
    // A column of productos: ProDescripcion, ProPrecio, ProCosto, ProMinimo
    // or ProDesactivado.
    QString orden = QStringLiteral("ProDescripcion");
    bool descendente = false;

    // "SELECT * FROM productos", the filter's criteria as bound values, and
    // the order.
    CommandStatement sentencia() const;

    bool operator==(const ListaProductos &) const = default;
};

} // namespace pexalo
