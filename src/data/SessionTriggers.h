// The columns of the schema that the program's connections keep themselves
// (an SQLite file's folded copies of the unique texts and the products'
// collation key, so that the file's own schema calls nothing of the
// program's), and how a connection keeps them. Where an engine keeps nothing
// so, each of these is empty or does nothing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pexalo {

class DatabaseConnection;
class Dialect;

// A query listing the tables of the database that have such columns.
QString sessionTriggersQuery(const Dialect &dialect);
// The statements that make the connection's own (TEMP) triggers on those
// tables: they fill the columns whatever statement writes a row, and refuse
// a text that a row whose copy another tool left empty already holds, as
// the unique index refuses one that a copy holds.
QStringList sessionTriggers(const Dialect &dialect, const QStringList &tables);
// The statements that drop them again.
QStringList sessionTriggerDrops(const Dialect &dialect, const QStringList &tables);

// What making the columns of those tables takes, in the dialect's statements.
struct ProgramColumnsWork {
    struct Table {
        // The rows in key order, of every row or of those whose columns
        // another tool left empty, cut into batches of as many rows as the
        // one value bound: a row for each batch, its first key and that
        // row's place (1 for the first row), and a row for the last key,
        // its place being the number of rows (one row for both when the
        // last key starts a batch). Keys come as text: the driver reads a
        // whole number without a declared type in 32 bits.
        QString batchesOfAll;
        QString batchesOfMissing;
        // Each takes the lowest and the highest key of a batch of rows.
        // `clear` empties their columns; each of `fill` fills one column
        // where it is empty, a folded copy that another row holds staying
        // empty (that row is the other tool's duplicate, to mend with the
        // program).
        QString clear;
        QStringList fill;
    };
    QList<Table> tables;
    // One row, not 0 when a row of any of the tables has its columns empty;
    // the same for the columns a grid orders by (the collation keys).
    QString anyMissing;
    QString gridKeysMissing;
    // One row: who made the columns and the stamp the record was written
    // with, then the file's own stamp, which a copy made row by row (a dump
    // loaded into a new file) does not carry.
    QString readRecord;
    // Empties the record; writes it for a maker and a stamp.
    QString clearRecord;
    QString writeRecord;
    // The file's own stamp set to a number.
    QString stampFile;
};
ProgramColumnsWork programColumnsWork(const Dialect &dialect, const QStringList &tables);
// Who makes the columns as this program makes them: the folding's Unicode
// version and the collation key's maker (GridSortKey.h).
QString programColumnsMaker();

// The tables of the connection's database that have such columns; false,
// with the connection's lastErrors() set, when they could not be read.
bool tablesWithProgramColumns(DatabaseConnection &connection, QStringList *tables);

// Makes the connection's triggers when its database has the columns. The
// connection makes them as it opens for writing; a connection that made or
// changed the schema makes them again afterwards. False, with the
// connection's lastErrors() set, when a statement failed.
bool prepareSessionTriggers(DatabaseConnection &connection);

} // namespace pexalo
