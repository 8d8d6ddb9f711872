#include "ListaProductos.h"

namespace pexalo {

CommandStatement ListaProductos::sentencia() const
{
    // Descriptions ordered without regard to letter case, as the grid orders
    // them; ProId keeps rows that compare equal in one order on every engine.
    const QString campo = orden.compare(QLatin1String("ProDescripcion"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("LOWER(ProDescripcion)")
        : orden;
    const SentenciaSql hecha = sentenciaProductos(
        QStringLiteral("SELECT * FROM productos"), filtro, {},
        QStringLiteral("ORDER BY ") + campo
            + (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
            + QStringLiteral(", ProId ASC"));
    CommandStatement sentencia;
    sentencia.sql = hecha.sql;
    sentencia.values = hecha.valores;
    return sentencia;
}

} // namespace pexalo
