// Creates the company database's tables, views and starting rows on an empty
// database of any engine, from the script of the connection's dialect, and
// brings a database made by an earlier version of the program to this one.
#pragma once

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

// Brings a company database of an earlier schema version to the current one,
// each version's upgrade script in a transaction of its own, and fills the
// columns the program keeps where another tool left them empty. A database
// without a schema version (not made yet) is left alone. False with *error
// set (the failing statement and the engine's words) at the first failure:
// the steps done before it stay, the failed one is rolled back.
bool upgradeSchema(DatabaseConnection &connection, QString *error);

} // namespace pexalo
