// What the products grid lists: the products a filter lets through (every
// product, a description search or the advanced search's criteria), ordered by
// one column. One builder makes its statement, which the detailed list report
// and the catalogue run again, and every one of them orders the rows it reads
// as the grid orders them (RowOrder.h), so that each holds the grid's rows in
// the grid's order.
#pragma once

#include "documents/picklists/FiltroProductos.h"

#include "data/Command.h"

#include <QString>
#include <QStringList>

namespace pexalo {

struct ListaProductos {
    FiltroProductos filtro;
    // A column of productos: ProDescripcion, ProPrecio, ProCosto, ProMinimo
    // or ProDesactivado.
    QString orden = QStringLiteral("ProDescripcion");
    bool descendente = false;

    // The columns of productos (every one when empty) of the products the
    // filter lets through, its criteria as bound values, by ProId: the order
    // rows that sort equal keep; or by the ORDER BY terms given, where the
    // engine orders as the grids do (OrdenDeGrilla, ListRead.h). The order column is
    // read along when missing.
    CommandStatement sentencia(const QStringList &columnas = {},
                               const QString &ordenSql = {}) const;

    bool operator==(const ListaProductos &) const = default;
};

} // namespace pexalo
