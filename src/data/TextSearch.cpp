#include "TextSearch.h"

#include "Conexiones.h"
#include "Dialect.h"

namespace pexalo {

QString containsCondition(const Dialect &dialect, const QString &column)
{
    return dialect.containsSearch(column);
}

QString containsCondition(const QString &column)
{
    if (const DatabaseConnection *connection = ConexionPrincipal())
        return containsCondition(connection->dialect(), column);
    return containsCondition(*Dialect::embedded(), column);
}

QString sameTextCondition(const Dialect &dialect, const QString &column)
{
    return dialect.sameText(column);
}

QString sameTextCondition(const QString &column)
{
    if (const DatabaseConnection *connection = ConexionPrincipal())
        return sameTextCondition(connection->dialect(), column);
    return sameTextCondition(*Dialect::embedded(), column);
}

QString containsPattern(const QString &text)
{
    const QChar escape = Dialect::likeEscape();
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += u'%';
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == escape)
            pattern += escape;
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace pexalo
