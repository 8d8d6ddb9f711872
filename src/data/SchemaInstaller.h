// Creates the company database's tables, views and starting rows on an empty
// database of any engine, from the script of the connection's dialect.
#pragma once

#include <QString>

namespace pexalo {

class DatabaseConnection;

// Runs the whole schema script inside the connection; false with *error set
// (the failing statement and the engine's words) at the first failure.
bool installSchema(DatabaseConnection &connection, QString *error);

// The schema version recorded in the database, 0 when there is none.
int schemaVersion(DatabaseConnection &connection);

} // namespace pexalo
