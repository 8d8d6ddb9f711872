// The rows a save changes on an embedded SQLite file, written through the
// SQLite connection the ODBC driver opened, each statement prepared once: the
// driver prepares a statement again at every execution, which costs a save's
// line as much as the writing itself. Reads go the same way: the driver hands
// every value over as text, which made reading a list five times the
// engine's own work.
#pragma once

#include "DatabaseError.h"
#include "Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace pexalo {

class SqliteDirect {
public:
    explicit SqliteDirect(sqlite3 *database);
    ~SqliteDirect();
    SqliteDirect(const SqliteDirect &) = delete;
    SqliteDirect &operator=(const SqliteDirect &) = delete;

    struct Result {
        bool ok = false;
        int rowsAffected = 0;
        QList<DatabaseError> errors;
    };

    enum class Kind { Write, Read, Driver };

    // Runs an INSERT, UPDATE or DELETE with its values bound in order;
    // nothing for any other statement, which stays with the driver.
    std::optional<Result> run(const QString &sql, const QVariantList &values);
    // Reads the rows of one SELECT (or WITH) statement that changes nothing,
    // typed as the driver types them (SqliteRows.h), into *rows when given;
    // nothing for any other statement. Once `stopped` says so, asked before
    // each row, the rows not yet read are left unread.
    std::optional<Result> read(const QString &sql, const QVariantList &values, Recordset *rows,
                               const std::function<bool()> &stopped = {});

    // Runs a statement that the driver would run (BEGIN IMMEDIATE), waiting
    // at most `busyMilliseconds` for a file another connection holds rather
    // than the driver's whole wait, so that a caller that waits longer tells
    // its progress between tries.
    Result runWaiting(const QString &sql, int busyMilliseconds);

    // True when the file the connection opened is no longer at its path
    // (removed, renamed away, or another file put in its place): the
    // connection still writes the file it opened, which nobody will read.
    bool fileMoved() const;
    // The error of a change refused for that, as SQLite itself gives it.
    static DatabaseError fileMovedError();
    // The full path of the database file the connection opened.
    QString fileName() const;

private:
    struct Prepared {
        sqlite3_stmt *statement = nullptr; // null: the driver's
        Kind kind = Kind::Driver;
    };
    // The statement when it is of that kind; null otherwise, or when it
    // failed to prepare (*errors set). Each text is looked at once.
    sqlite3_stmt *prepared(const QString &sql, Kind kind, QList<DatabaseError> *errors);
    bool bind(sqlite3_stmt *statement, const QVariantList &values, Result *result);
    QList<DatabaseError> lastErrors(int rc) const;
    void clear();

    sqlite3 *m_database;
    std::unordered_map<QString, Prepared> m_statements;
};

// Binds a value as the ODBC path binds it: whole numbers as integers, reals,
// bytes as a blob, Null, and anything else as its text. An SQLite result code.
int bindSqliteValue(sqlite3_stmt *statement, int index, const QVariant &value);

// The SQLite connection this thread opened last, whichever driver opened it;
// read right after a connection opens, it is that connection's. Forgotten with
// forgetLastOpenedSqlite(), so that a connection that opened none sees none.
sqlite3 *lastOpenedSqlite();
void forgetLastOpenedSqlite();
// Called for every SQLite connection of the process as it opens.
void noteOpenedSqlite(sqlite3 *database);

} // namespace pexalo
