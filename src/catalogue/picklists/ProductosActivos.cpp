/*
 * Reads the products a document grid offers: sentenciaProductos builds the statement from the
 * fixed column list, the given filter and the extra condition ProDesactivado = 0, and the rows are
 * opened with its bound values.
 */
#include "ProductosActivos.h"

#include "data/Conexiones.h"

namespace pexalo {

Recordset ProductosActivos::leer(const FiltroProductos &filtro)
{
    const SentenciaSql sentencia = sentenciaProductos(
        QStringLiteral("SELECT ProId, ProCodigo, ProDescripcion, ProPrecio, ProCosto, ProIVA "
                       "FROM productos"),
        filtro, {QStringLiteral("ProDesactivado = 0")});
    Recordset filas;
    // On failure an empty recordset is returned in place of whatever the failed open left.
    if (!AbrirRecordset(sentencia.sql, filas, sentencia.valores))
        return {};
    return filas;
}

} // namespace pexalo
