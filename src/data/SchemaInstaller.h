// Creates the company database's tables, views and starting rows on an empty
// database of any engine, from the script of the connection's dialect, and
// brings a database made by an earlier version of the program to this one.
#pragma once

#include "ProgramColumns.h"

#include <QString>

namespace pexalo {

class DatabaseConnection;

// The schema version this program writes and reads.
constexpr int currentSchemaVersion = 3;

// Runs the whole schema script inside the connection; false with *error set
// (the failing statement and the engine's words) at the first failure.
bool installSchema(DatabaseConnection &connection, QString *error);

// The schema version recorded in the database, 0 when there is none.
int schemaVersion(DatabaseConnection &connection);

// Brings a company database of an earlier schema version to the current one
// and makes the columns the program keeps where another tool left them
// empty or made them otherwise (ProgramColumns.h), all in one transaction:
// another workstation starting at the same moment waits for it (the
// progress is told with total 0 meanwhile, for two minutes at most), then
// finds the work done and goes on. A database with nothing to do is only
// read; one without a schema version (not made yet) is left alone. False
// with *error set (the failing statement and the engine's words) at the
// first failure, and nothing changed.
bool upgradeSchema(DatabaseConnection &connection, QString *error,
                   const WorkProgress &progress = {});

} // namespace pexalo
