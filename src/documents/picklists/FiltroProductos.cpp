/*
 * Builds the WHERE text for product searches from a FiltroProductos. condicionProductos turns each
 * set criterion into a condition with a "?" placeholder and appends its value in the same order.
 * sentenciaProductos adds the caller's fixed conditions in parentheses and its ORDER clause. vacio
 * compares the filter with a default-built one.
 */
#include "FiltroProductos.h"

#include "data/TextSearch.h"

namespace pexalo {

bool FiltroProductos::vacio() const
{
    return *this == FiltroProductos();
}

SentenciaSql condicionProductos(const FiltroProductos &filtro, const QString &alias)
{
    // An empty alias leaves the column names bare.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList criteria;
    SentenciaSql condicion;
    // Both helpers skip an unset optional and otherwise append the condition and its value
    // together, so the SQL text and the values never get out of step.
    const auto contains = [&](const char *column, const std::optional<QString> &text) {
        if (!text)
            return;
        criteria.append(containsCondition(prefix + QLatin1String(column)));
        condicion.valores.append(containsPattern(*text));
    };
    const auto equals = [&](const char *column, const auto &value) {
        if (!value)
            return;
        criteria.append(prefix + QLatin1String(column) + QStringLiteral(" = ?"));
        condicion.valores.append(*value);
    };
    // The call order fixes both the condition order and the value order. Example: codigo "ab" and
    // catId 3 with alias "P" give "<contains on P.ProCodigo> AND P.CatId = ?", with values [the
    // pattern for "ab", 3].
    contains("ProCodigo", filtro.codigo);
    contains("ProDescripcion", filtro.descripcion);
    equals("CatId", filtro.catId);
    equals("ProCosto", filtro.costo);
    equals("ProPrecio", filtro.precio);
    contains("ProUnidadMedida", filtro.unidadMedida);
    contains("ProMoneda", filtro.moneda);
    equals("ProMinimo", filtro.minimo);
    condicion.sql = criteria.join(QStringLiteral(" AND "));
    return condicion;
}

SentenciaSql sentenciaProductos(const QString &seleccion, const FiltroProductos &filtro,
                                const QStringList &condicionesFijas, const QString &orden)
{
    // Only the filter supplies bound values; the fixed conditions and the order clause add text
    // alone.
    SentenciaSql sentencia = condicionProductos(filtro);
    QStringList conditions;
    if (!sentencia.sql.isEmpty())
        conditions.append(sentencia.sql);
    // Parenthesised so that a form's condition with OR cannot loosen the filter.
    for (const QString &fixed : condicionesFijas)
        conditions.append(QLatin1Char('(') + fixed + QLatin1Char(')'));
    // Example: an empty filter with fixed {"ProDesactivado = 0"} gives "SELECT ... WHERE
    // (ProDesactivado = 0) ORDER BY ..." with no values.
    sentencia.sql = seleccion;
    if (!conditions.isEmpty())
        sentencia.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!orden.isEmpty())
        sentencia.sql += QLatin1Char(' ') + orden;
    return sentencia;
}

} // namespace pexalo
