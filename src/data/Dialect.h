// Everything that differs between the database engines lives behind this
// interface; the rest of the program never asks which engine it runs on.
#pragma once

#include "DatabaseError.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace pexalo {

class Dialect {
public:
    virtual ~Dialect() = default;

    // The dialect for a driver's DBMS name; SQLite's when the name is unknown.
    static std::unique_ptr<Dialect> forDbmsName(const QString &dbmsName);

    virtual QString name() const = 0;
    // Statements run once on every new connection; a connection that only
    // reads (the translations) changes nothing in its file.
    virtual QStringList sessionSetup(bool readOnly) const = 0;
    // True when a transaction begins with beginStatement() rather than the
    // driver's own transaction call.
    virtual bool beginsWithStatement() const { return false; }
    virtual QString beginStatement() const { return {}; }
    // A query that returns the key the engine gave the connection's last insert.
    virtual QString lastInsertIdQuery() const = 0;
    virtual ErrorKind classify(const DatabaseError &error) const = 0;
    // A value as the engine wants it bound (dates as text for SQLite, yes/no as 0/1).
    virtual QVariant bindable(const QVariant &value) const;
    QString quoteIdentifier(const QString &identifier) const;
    // A case-insensitive "contains" condition on a column with one placeholder
    // for a pattern escaped with likeEscape().
    virtual QString containsSearch(const QString &column) const;
    // A date column as the text "dd/mm/yy" that users type to search by date
    // (Null stays Null).
    virtual QString dateAsText(const QString &column) const = 0;
    // "!" rather than a backslash: MariaDB reads a backslash inside a quoted
    // literal as an escape of its own.
    static QChar likeEscape() { return u'!'; }
};

} // namespace pexalo
