#include "ProductosActivos.h"

#include "data/Conexiones.h"
#include "data/RowOrder.h"

namespace pexalo {

Recordset ProductosActivos::leer(const FiltroProductos &filtro)
{
    // Ordered here rather than by the engine: the incremental search stops at
    // the first description at or after the typed text in this same order.
    const SentenciaSql sentencia = sentenciaProductos(
        QStringLiteral("SELECT ProId, ProCodigo, ProDescripcion, ProPrecio, ProCosto, ProIVA "
                       "FROM productos"),
        filtro, {QStringLiteral("ProDesactivado = 0")});
    Recordset filas;
    if (!AbrirRecordset(sentencia.sql, filas, sentencia.valores))
        return {};
    return sortedRows(filas, QStringLiteral("ProDescripcion"), false);
}

} // namespace pexalo
