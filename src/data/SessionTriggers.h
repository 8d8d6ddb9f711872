// The columns of the schema that the program's connections keep themselves
// (an SQLite file's folded copies of the unique texts and the products'
// collation key, so that the file's own schema calls nothing of the
// program's), and how a connection keeps them. Where an engine keeps nothing
// so, each of these is empty or does nothing.
#pragma once

#include <QString>
#include <QStringList>

namespace pexalo {

class DatabaseConnection;
class Dialect;

// A query listing the tables of the database that have such columns.
QString sessionTriggersQuery(const Dialect &dialect);
// The statements that make the connection's own (TEMP) triggers on those
// tables, which fill the columns whatever statement writes a row.
QStringList sessionTriggers(const Dialect &dialect, const QStringList &tables);
// For each of those tables, two statements: one that selects the keys of the
// rows whose columns are empty (written by another tool), one that fills
// them for one key.
QStringList programColumnRepairs(const Dialect &dialect, const QStringList &tables);

// The tables of the connection's database that have such columns; false,
// with the connection's lastErrors() set, when they could not be read.
bool tablesWithProgramColumns(DatabaseConnection &connection, QStringList *tables);

// Makes the connection's triggers when its database has the columns. The
// connection makes them as it opens for writing; a connection that made or
// changed the schema makes them again afterwards. False, with the
// connection's lastErrors() set, when a statement failed.
bool prepareSessionTriggers(DatabaseConnection &connection);

} // namespace pexalo
