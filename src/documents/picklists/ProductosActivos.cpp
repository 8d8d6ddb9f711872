/*
 * Builds the active-product query from the optional filter through sentenciaProductos and hands
 * its SQL and bound values to the model's list reading.
 */
#include "ProductosActivos.h"

#include "data/ListRead.h"
#include "forms/RecordsetModel.h"

namespace pexalo {

void ProductosActivos::leer(RecordsetModel &modelo, const FiltroProductos &filtro)
{
    const SentenciaSql sentencia = sentenciaProductos(
        QStringLiteral("SELECT ProId, ProCodigo, ProDescripcion, ProPrecio, ProCosto, ProIVA "
                       "FROM productos"),
        filtro, {QStringLiteral("ProDesactivado = 0")});
    // The grid order is description, then ProId between equal descriptions.
    modelo.readList(sentencia.sql, sentencia.valores, QStringLiteral("ProDescripcion"),
                    OrdenDeGrilla(QStringLiteral("ProDescripcion"), QStringLiteral("ProId")));
}

} // namespace pexalo
