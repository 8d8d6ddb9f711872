/*
 * Reads a sale or purchase by its key under a row lock and tells whether it is live, annulled or
 * gone.
 */
#include "ReservaDocumento.h"

#include "data/PasosTransaccion.h"
#include "data/Recordset.h"

namespace pexalo {

DocumentoReferido DocumentoReferido::venta()
{
    return {QStringLiteral("ventas"), QStringLiteral("VenId"), QStringLiteral("VenAnulada")};
}

DocumentoReferido DocumentoReferido::compra()
{
    return {QStringLiteral("facturas"), QStringLiteral("FacId"), QString()};
}

std::optional<DocumentoReferido::Estado>
DocumentoReferido::tomar(PasosTransaccion &pasos, const QVariant &id, const QStringList &columnas,
                         Recordset *fila) const
{
    Recordset propia;
    Recordset &leida = fila ? *fila : propia;
    // A document with no annulled flag reads a constant 0 here, so it counts as live and the
    // columns asked for still start at index 1.
    const QStringList leidas
        = QStringList{columnaAnulado.isEmpty() ? QStringLiteral("0") : columnaAnulado} + columnas;
    if (!pasos.leerBloqueando(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(leidas.join(QStringLiteral(", ")), tabla, columnaId),
                              {id}, leida))
        return std::nullopt;
    // No row read: the key matched nothing.
    if (leida.absolutePosition() < 1)
        return Estado::Inexistente;
    return leida.value(0).toInt() != 0 ? Estado::Anulado : Estado::Vivo;
}

} // namespace pexalo
