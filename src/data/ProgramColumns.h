// The columns an SQLite file's rows get from the program's connections
// (SessionTriggers.h), made where another tool left them empty, or made them
// otherwise: rows written while the program was not there, a file loaded
// from a dump, keys made by another version of ICU.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QSqlDatabase;

namespace pexalo {

class DatabaseConnection;

// How far long work has come: `done` of `total` steps, total 0 while it
// waits for another workstation.
using WorkProgress = std::function<void(qint64 done, qint64 total)>;

// True when nothing is to be made: every row has its columns, and the file
// records that this program made them, in this file. Reads only; false too
// when the record cannot be read.
bool programColumnsMade(DatabaseConnection &connection);

// Inside the caller's transaction. The columns of every row are made again
// when the file records another maker, or none, or a record that came with
// the rows from another file (a dump loaded into a new one); otherwise those
// that another tool left empty are filled. The file then records this
// program as their maker. A folded copy that another row holds stays empty.
// False, with the connection's lastErrors() set, at the first failure.
bool makeProgramColumns(DatabaseConnection &connection, const WorkProgress &progress = {});

// For a file that SQLite's own interface filled, outside the program's
// connections (the build's empty database, a benchmark's company file): its
// rows' columns, which it has none of yet, and the record of this program as
// their maker, inside the caller's transaction. The program's functions are
// registered first. False with *error set at the first failure.
bool makeProgramColumnsOfNewFile(QSqlDatabase &database, QString *error);

// The collation keys that another tool left empty while the program runs,
// filled (with the other columns of those rows) in a transaction of their
// own, so that a grid lists those rows in their place. Nothing missing costs
// one indexed read; inside a transaction, or when the database stays busy,
// nothing is done and the rows are listed first.
void fillMissingGridKeys(DatabaseConnection &connection);

} // namespace pexalo
