#include "ListaProductos.h"

namespace pexalo {

CommandStatement ListaProductos::sentencia(const QStringList &columnas) const
{
    QStringList leidas = columnas;
    if (!leidas.isEmpty() && !leidas.contains(orden, Qt::CaseInsensitive))
        leidas.append(orden);
    const QString lista = leidas.isEmpty() ? QStringLiteral("*") : leidas.join(QStringLiteral(", "));
    // The rows are ordered after reading, with the grids' collation, which no
    // engine's ORDER BY gives; by ProId the database needs no sort of its own.
    const SentenciaSql hecha
        = sentenciaProductos(QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM productos"),
                             filtro, {}, QStringLiteral("ORDER BY ProId ASC"));
    CommandStatement sentencia;
    sentencia.sql = hecha.sql;
    sentencia.values = hecha.valores;
    return sentencia;
}

} // namespace pexalo
