#include "ListaProductos.h"

namespace pexalo {

CommandStatement ListaProductos::sentencia(const QStringList &columnas,
                                           const QString &ordenSql) const
{
    QStringList leidas = columnas;
    if (!leidas.isEmpty() && !leidas.contains(orden, Qt::CaseInsensitive))
        leidas.append(orden);
    const QString lista = leidas.isEmpty() ? QStringLiteral("*") : leidas.join(QStringLiteral(", "));
    // Without terms of the grids' order the rows are ordered after reading;
    // by ProId the database needs no sort of its own.
    const QString terminos = ordenSql.isEmpty() ? QStringLiteral("ProId ASC") : ordenSql;
    const SentenciaSql hecha
        = sentenciaProductos(QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM productos"),
                             filtro, {}, QStringLiteral("ORDER BY ") + terminos);
    CommandStatement sentencia;
    sentencia.sql = hecha.sql;
    sentencia.values = hecha.valores;
    return sentencia;
}

} // namespace pexalo
