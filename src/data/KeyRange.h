// Keys are 32-bit on every engine, as the server schemas declare them, and the
// program carries each one as an int. An SQLite file takes any 64-bit integer:
// its own triggers (the key guards, made from its schema) refuse a key beyond
// that range whoever writes it, and a start finds a file that already holds
// one before anything writes into it. A server's INTEGER column holds no
// other: there is nothing to guard or to find there.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <utility>

class QSqlDatabase;

namespace pexalo {

class DatabaseConnection;
class Dialect;

// The range of a key, both ends included.
constexpr qint64 smallestKey = std::numeric_limits<qint32>::min();
constexpr qint64 largestKey = std::numeric_limits<qint32>::max();

// A table's primary key, or a column that holds another table's key.
struct KeyColumn {
    QString table;
    QString column;
    // The key is the table's row number under a name of its own (SQLite's
    // single-column INTEGER PRIMARY KEY): a write that names the row number
    // (rowid, oid, _rowid_) changes it too.
    bool rowNumber = false;
};

// A row that holds a key beyond the range: where, and the value as stored.
struct KeyOutOfRange {
    QString table;
    QString column;
    QString value;
};

// What a start finds of a file's keys: whether its guards all stand as this
// program makes them, and the first row found that holds a key beyond the
// range, if any. Every key that is its table's row number is read at every
// start, guards or not (a tool that writes with its triggers off passes
// them): each end of the range is one look-up in the table's own b-tree,
// whatever its size. Where the guards do not all stand (a file of an
// earlier version, a guard another tool dropped or changed) every key
// column is read too, an unindexed one whole.
struct KeysFound {
    bool guardsMade = true;
    std::optional<KeyOutOfRange> outOfRange;
};
// Reads only. False, with the connection's lastErrors() set, when a read failed.
bool findKeys(DatabaseConnection &connection, KeysFound *found);

// Inside the caller's transaction: guards made otherwise (by an earlier
// schema, by another tool) dropped, the program's made. False, with the
// connection's lastErrors() set, at the first failure.
bool makeKeyGuards(DatabaseConnection &connection);

// The same for a file that SQLite's own interface filled (the build's empty
// database), which has none yet. False with *error set.
bool makeKeyGuardsOfNewFile(QSqlDatabase &database, QString *error);

// What the start tells of such a row, in the user's language: the table, the
// key, its range, and that the program that wrote it must change it.
QString mensajeClaveFueraDeRango(const KeyOutOfRange &found);

// The dialect's statements (Dialect.cpp); each empty where no key needs a guard.
struct KeyGuardsWork {
    // Each guard's name and its statement, as the file's schema keeps it.
    QList<std::pair<QString, QString>> guards;
    // The guards the file holds: their names and statements.
    QString present;
    // Drops the guard named by %1.
    QString drop;
    // For each table of key columns, a query of one row at most: the place
    // of the column in the list given and its value as text, for a key
    // beyond the range.
    QStringList outOfRange;
    // The same in one query for the keys that are their table's row number.
    QStringList rowNumbersOutOfRange;
};
// The key columns of the database: table, column and whether it is the
// row number (not 0) in each row.
QString keyColumnsQuery(const Dialect &dialect);
KeyGuardsWork keyGuardsWork(const Dialect &dialect, const QList<KeyColumn> &columns);

} // namespace pexalo
