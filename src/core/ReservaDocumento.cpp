#include "ReservaDocumento.h"

namespace pexalo {

DocumentoReferido DocumentoReferido::venta()
{
    return {QStringLiteral("ventas"), QStringLiteral("VenId"), QStringLiteral("VenAnulada")};
}

DocumentoReferido DocumentoReferido::compra()
{
    return {QStringLiteral("facturas"), QStringLiteral("FacId"), QString()};
}

QString DocumentoReferido::sentenciaReservar() const
{
    QString sql = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = ?").arg(tabla, columnaId);
    if (!columnaAnulado.isEmpty())
        sql += QStringLiteral(" AND %1 = 0").arg(columnaAnulado);
    return sql;
}

} // namespace pexalo
