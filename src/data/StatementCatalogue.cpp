/*
 * Keeps saved SQL statements in one hash whose key is the lower-cased name and engine joined by
 * '@', so lookups ignore letter case. load splits a source text at its header lines and hands each
 * statement to add, which trims it, drops one trailing semicolon and counts its '?' placeholders.
 * find prefers an engine's own text and falls back to the one stored with no engine.
 */
#include "StatementCatalogue.h"

#include <QFile>
#include <QRegularExpression>

namespace pexalo {

StatementCatalogue &StatementCatalogue::program()
{
    // Built on the first call only; when the resource cannot be opened, the catalogue stays empty
    // and every find returns nullptr.
    static StatementCatalogue catalogue = [] {
        StatementCatalogue loaded;
        QFile file(QStringLiteral(":/pexalo/schema/consultas.sql"));
        if (file.open(QIODevice::ReadOnly))
            loaded.load(QString::fromUtf8(file.readAll()));
        return loaded;
    }();
    return catalogue;
}

QString StatementCatalogue::key(const QString &name, const QString &engine)
{
    // ("Cliente_Buscar", "SQLite") gives "cliente_buscar@sqlite"; with no engine the key is
    // "cliente_buscar@".
    return name.toLower() + QLatin1Char('@') + engine.toLower();
}

void StatementCatalogue::add(const QString &name, const QString &sql, const QString &engine)
{
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    // An entry with the same key is replaced, so a later duplicate of a name and engine wins.
    m_queries.insert(key(name, engine), SavedQuery{name, text, countParameters(text)});
}

void StatementCatalogue::load(const QString &source)
{
    // The engine group is optional; without it, captured(2) is empty and the text serves every
    // engine.
    static const QRegularExpression header(QStringLiteral("^--\\s*name:\\s*(\\S+)(?:\\s+@(\\w+))?\\s*$"));
    QString name;
    QString engine;
    QString body;
    const auto flush = [&] {
        if (!name.isEmpty() && !body.trimmed().isEmpty())
            add(name, body, engine);
        name.clear();
        body.clear();
    };
    for (const QString &line : source.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = header.match(line.trimmed());
        if (match.hasMatch()) {
            flush();
            name = match.captured(1);
            engine = match.captured(2);
            continue;
        }
        // Lines before the first header are skipped, and so are comment lines inside a body. After
        // the ';' line ends a statement, name is cleared, so the lines up to the next header are
        // dropped.
        if (name.isEmpty() || line.trimmed().startsWith(QLatin1String("--")))
            continue;
        body += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';')))
            flush();
    }
    // Keeps a last statement that has no closing semicolon.
    flush();
}

const SavedQuery *StatementCatalogue::find(const QString &name, const QString &engine) const
{
    auto found = m_queries.constFind(key(name, engine));
    if (found == m_queries.cend())
        found = m_queries.constFind(key(name, {}));
    return found == m_queries.cend() ? nullptr : &found.value();
}

QStringList StatementCatalogue::names() const
{
    QStringList result;
    for (const SavedQuery &query : m_queries)
        result.append(query.name);
    // A name stored for several engines would otherwise be listed once for each of them.
    result.removeDuplicates();
    return result;
}

int StatementCatalogue::countParameters(const QString &sql)
{
    int count = 0;
    QChar quote;
    // A '?' between single or double quotes is not counted: "a = ? AND b = '?'" counts 1.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++count;
        }
    }
    return count;
}

} // namespace pexalo
