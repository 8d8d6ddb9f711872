/*
 * Builds the text conditions from the dialect and escapes the search text bound to them. The
 * overloads without a dialect use the main connection's dialect, or the embedded one when no
 * connection is open. mayBeInShortDate looks only at the text.
 */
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

// "5/03" passes (two outer parts); "1/2/3" fails (inner "2" not two digits); "1/02/03/4" fails
// (four parts). An empty text is one empty part and passes.
bool mayBeInShortDate(QStringView text)
{
    // A piece of "dd/mm/yy": at most three parts between slashes, the inner
    // one whole (two digits), the outer ones two digits at most.
    const QList<QStringView> parts = text.split(u'/');
    if (parts.size() > 3)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts.at(i);
        const bool inner = i > 0 && i < parts.size() - 1;
        if (part.size() > 2 || (inner && part.size() != 2))
            return false;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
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
        // The escape character is escaped too, so it never escapes the character after it: with
        // escape e, "a%b" becomes "%ae%b%".
        if (c == u'%' || c == u'_' || c == escape)
            pattern += escape;
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace pexalo
