// Everything that differs between the database engines lives behind this
// interface; the rest of the program never asks which engine it runs on.
#pragma once

#include "DatabaseError.h"
#include "platform/OdbcStatement.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace pexalo {

class Dialect {
public:
    virtual ~Dialect() = default;

    // How long a database server may keep the program waiting, in seconds.
    struct ServerWaits {
        // A transaction left idle (its workstation cut off in the middle of a
        // save) is ended by the server after this long, letting go of the
        // rows it held for the other workstations. No save pauses inside its
        // transaction (no message box waits there), so a pause this long
        // means the workstation is gone; well under a minute, the lock wait
        // of the other workstations' saves stays short.
        int idleTransaction = 25;
        // Connecting, or connecting again after a lost connection, gives up
        // after this long when the server does not answer.
        int connect = 15;
    };
    static ServerWaits serverWaits();
    // Every connection opened afterwards takes them (tests shorten them).
    static void setServerWaits(const ServerWaits &waits);

    // The dialect for a driver's DBMS name; nullptr for an engine the program
    // does not know.
    static std::unique_ptr<Dialect> forDbmsName(const QString &dbmsName);
    // The embedded engine's (SQLite), for a connection that is not open yet.
    static std::unique_ptr<Dialect> embedded();

    virtual QString name() const = 0;
    // True for an engine the program only reads (the import's source): such
    // a connection opens read-only, never as the company database.
    virtual bool onlyReads() const { return false; }
    // Statements run once on every new connection; a connection that only
    // reads (the translations) changes nothing in its file.
    virtual QStringList sessionSetup(bool readOnly) const = 0;
    // Statements that change the database itself rather than the session
    // (SQLite's switch of the file to its write-ahead log), run before the
    // session's on every connection that writes, or once the start has read
    // what it must read first (DatabaseConnection::Use::ReadsFirst).
    virtual QStringList databaseSetup() const { return {}; }
    // True when the engine has a server, and a save's transaction writes a
    // mark just before its commit (CommitMark.h): a connection lost at the
    // commit itself leaves its outcome to be asked once connected again.
    virtual bool marksCommits() const { return false; }
    // True when a transaction begins with beginStatement() rather than the
    // driver's own transaction call.
    virtual bool beginsWithStatement() const { return false; }
    virtual QString beginStatement() const { return {}; }
    // True when a statement failed because a table it names does not exist,
    // and for no other reason: a table the login may not read is refused
    // otherwise. A server's catalogue (information_schema) leaves out the
    // tables a login has no right on, so only this tells a database that
    // lacks a table from one that hides it.
    virtual bool missingTable(const DatabaseError &error) const = 0;
    // A query that returns the key the engine gave the connection's last insert.
    virtual QString lastInsertIdQuery() const = 0;
    virtual ErrorKind classify(const DatabaseError &error) const = 0;
    // Why a connection could not be opened, from the driver's number and
    // words (0 and "" when it gave none): the engine is not known until the
    // connection is open.
    static ErrorKind classifyOpenFailure(int nativeCode, const QString &driverText);
    // True when the engine ended the whole transaction to break a deadlock or
    // a serialization conflict (classified Busy): run again from its start,
    // it may well succeed.
    virtual bool endsTransactionInConflict(const DatabaseError &error) const
    {
        Q_UNUSED(error);
        return false;
    }
    // Appended to a SELECT, it holds the rows read until the transaction
    // ends, so that what was read cannot change under the reader. Empty
    // where a write transaction holds the whole database from its start.
    virtual QString rowLockClause() const { return QStringLiteral(" FOR UPDATE"); }
    // Where the engine has a server, the statements of a lock that makes
    // upgrading the schema one connection's at a time: the server keeps it
    // for the session until it is released, whatever commits meanwhile
    // (MariaDB commits before and after each CREATE INDEX, letting go of
    // every row the upgrade held). `take` tries once, without waiting, and
    // gives one row: 1 when the lock is now the connection's, 0 when another
    // session holds it, Null when the server failed to take it. Empty where
    // the upgrade's own transaction holds the whole database (SQLite).
    struct SessionLock {
        QString take;
        QString release;
    };
    virtual SessionLock upgradeLock() const { return {}; }
    // A value as the engine wants it bound (dates as text for SQLite, yes/no as 0/1).
    virtual QVariant bindable(const QVariant &value) const;
    // How texts travel to and from the driver (OdbcStatement::Texts).
    virtual OdbcStatement::Texts texts() const { return OdbcStatement::Texts::Utf16; }
    QString quoteIdentifier(const QString &identifier) const;
    // Text compared as a user expects, the same on every engine. Logins and
    // the descriptions that must be unique compare letter case aside, for
    // every letter, not only A to Z ("ÁLVARO" is "álvaro"); accents count
    // ("Café" is not "Cafe"). Searches also ignore accents ("cafe" finds
    // "Café", "nandu" finds "Ñandú"): SQLite through the program's own
    // function by foldForSearch(), PostgreSQL through unaccent, MariaDB through
    // its collation; all three agree on the accented Latin letters.
    //
    // A condition on a column with one placeholder for a text: the same text,
    // letter case aside.
    virtual QString sameText(const QString &column) const = 0;
    // A "contains" condition on a column with one placeholder for a pattern
    // escaped with likeEscape(): letter case and accents aside.
    virtual QString containsSearch(const QString &column) const = 0;
    // The rule as the SQLite functions apply it: every letter in lower case
    // (each letter's own lower case, as the engines' lower() gives it), and
    // for searches also each accented letter of the Latin-1 and Latin
    // Extended-A blocks as its letter without marks.
    static QString foldCase(QStringView text);
    static QString foldForSearch(QStringView text);
    // A date column as the text "dd/mm/yy" that users type to search by date
    // (Null stays Null).
    virtual QString dateAsText(const QString &column) const = 0;
    // A date column plus a whole number of days (a column or an expression),
    // as a date that compares with a bound date.
    virtual QString datePlusDays(const QString &dateColumn, const QString &days) const = 0;
    // The ORDER BY terms that list a text column as the grids order it
    // (RowOrder.h), ties by the key; empty where the engine cannot, and the
    // rows are then ordered once read.
    virtual QString gridOrder(const QString &column, const QString &key) const
    {
        Q_UNUSED(column);
        Q_UNUSED(key);
        return {};
    }
    // Where gridOrder() relies on a collation the schema sets (one it creates
    // on PostgreSQL; on MariaDB the products' description's own, the one
    // column the grids order by text there), a query whose one value is not 0
    // when the database has it (asked once, when a connection opens); empty
    // elsewhere. A database made before it had the collation has its grids'
    // texts ordered once read.
    virtual QString gridCollationQuery() const { return {}; }
    virtual void setGridCollation(bool present) { Q_UNUSED(present); }
    // The same for a column of dates (ISO text where the engine keeps them as
    // text) or numbers, which the grids order by value, Nulls first.
    virtual QString gridValueOrder(const QString &column, const QString &key) const
    {
        Q_UNUSED(column);
        Q_UNUSED(key);
        return {};
    }
    // ORDER BY terms that list a column alike on every engine, whatever the
    // collations of the column and the server: Nulls first, then numbers and
    // dates by value, texts by their characters' code points, letter case
    // counting ("B" before "a"). For what must come out the same everywhere
    // (the export's files), not as the grids show it.
    virtual QString portableValueOrder(const QString &column) const { return column; }
    virtual QString portableTextOrder(const QString &column) const = 0;
    // A query giving the database file that a long list can be read from on
    // a connection of its own (ListRead.h); empty where lists are read
    // through the program's connection.
    virtual QString ownReadFileQuery() const { return {}; }
    // The statement cut to its first rows, where a long list shows those read
    // through the program's connection while the whole list is read on a
    // connection of its own to the same server (ListRead.h); empty where the
    // engine has no server.
    virtual QString firstRowsOnly(const QString &sql, int rows) const
    {
        Q_UNUSED(sql);
        Q_UNUSED(rows);
        return {};
    }
    // Connection-string options for a connection that reads one long list
    // whole (ListRead.h), so that its rows come in batches rather than the
    // driver holding the whole result at once; empty where the driver has
    // no such setting.
    virtual QString longReadOptions() const { return {}; }
    // Connection-string options of a first connection to a data source,
    // before its engine is known: each driver takes those it knows and passes
    // over the others. They bound connecting (the attempt, and the wait for
    // the server's first words) where a driver does not take its bound from
    // SQL_ATTR_LOGIN_TIMEOUT (MariaDB's).
    static QString connectingOptions();
    // Connection-string options that every connection to the engine's server
    // opens with, so that a server that stops answering ends the wait as a
    // lost connection instead of holding the program without end; empty for
    // an engine without a server.
    virtual QString connectionOptions() const { return {}; }
    // "!" rather than a backslash: MariaDB reads a backslash inside a quoted
    // literal as an escape of its own.
    static QChar likeEscape() { return u'!'; }
};

} // namespace pexalo
