/*
 * Builds the SQL of a document list from its descriptor and keeps the click order of a list's
 * header. The search statement joins one containment condition per usable search column with OR.
 * Each condition gets its own bound copy of the pattern.
 */
#include "DescriptorLista.h"

#include "data/Dialect.h"
#include "data/TextSearch.h"

namespace pexalo {

CommandStatement DescriptorLista::sentenciaBase() const
{
    CommandStatement made;
    made.sql = QStringLiteral("SELECT ") + seleccion + QStringLiteral(" FROM ") + origen;
    return made;
}

CommandStatement DescriptorLista::sentenciaBusqueda(const Dialect &dialect,
                                                    const QString &texto) const
{
    CommandStatement made;
    QStringList condiciones;
    // The pattern is made once and appended once for each condition kept, so the bound values line
    // up with the placeholders in order.
    const QString patron = containsPattern(texto);
    const bool comoFecha = mayBeInShortDate(texto);
    for (const CampoBusqueda &campo : busqueda) {
        // A date column takes part only when the text may be part of a short date; with no other
        // column kept, the statement matches no row.
        if (campo.fecha && !comoFecha)
            continue;
        condiciones.append(containsCondition(
            dialect, campo.fecha ? dialect.dateAsText(campo.columna) : campo.columna));
        made.values.append(patron);
    }
    // A list searched by its dates alone finds nothing for such a text.
    if (condiciones.isEmpty())
        condiciones.append(QStringLiteral("1 = 0"));
    made.sql = QStringLiteral("SELECT ") + seleccion + QStringLiteral(" FROM ") + origen
        + unionesBusqueda + QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" OR "));
    return made;
}

bool OrdenLista::clic(int columna)
{
    // At start (column 0, descending set), a first click on column 0 gives false, ascending; a
    // second gives true; a click on column 2 then gives false.
    m_descendente = columna == m_columna && !m_descendente;
    m_columna = columna;
    return m_descendente;
}

} // namespace pexalo
