// The saved queries: named statements with positional parameters, looked up
// by name without regard to letter case, one text for every engine unless an
// engine needs its own.
#pragma once

#include <QHash>
#include <QString>

namespace pexalo {

struct SavedQuery {
    QString name;
    QString sql;
    int parameterCount = 0;
};

class StatementCatalogue {
public:
    // The catalogue the program runs, read once from its resource.
    static StatementCatalogue &program();

    // Reads "-- name: X" or "-- name: X @engine" headers, each followed by one
    // statement ending with ";" at the end of a line.
    void load(const QString &source);
    void add(const QString &name, const QString &sql, const QString &engine = {});

    // The statement for an engine's dialect name; nullptr when unknown.
    const SavedQuery *find(const QString &name, const QString &engine) const;
    QStringList names() const;

    static int countParameters(const QString &sql);

private:
    static QString key(const QString &name, const QString &engine);
    QHash<QString, SavedQuery> m_queries;
};

} // namespace pexalo
