// Creates the company database's tables, views and starting rows on an empty
// database of any engine, from the script of the connection's dialect, and
// brings a database made by an earlier version of the program to this one.
#pragma once

#include "KeyRange.h"
#include "ProgramColumns.h"

#include <QString>

#include <chrono>
#include <optional>

namespace pexalo {

class DatabaseConnection;
struct FallaDatos;

// The schema version this program writes and reads.
constexpr int currentSchemaVersion = 3;

// Runs the whole schema script inside the connection; false with *error set
// (the failing statement and the engine's words) at the first failure.
bool installSchema(DatabaseConnection &connection, QString *error);

// The schema version recorded in the database: 0 when it holds no version
// table, or no version in it; nothing when the read failed, the
// connection's lastErrors() telling why. A failed read is never taken for a
// database without a version.
std::optional<int> schemaVersion(DatabaseConnection &connection);

// Brings a company database of an earlier schema version to the current one
// and makes the columns the program keeps where another tool left them
// empty or made them otherwise (ProgramColumns.h), and the guards of its keys
// where they are missing or not as this program makes them (KeyRange.h), all
// in one transaction.
// One workstation at a time does it, holding the whole file (SQLite) or the
// server's lock for it (Dialect::upgradeLock), which no commit inside lets
// go; another workstation starting at the same moment waits for it, telling
// its progress with total 0 about every tenth of a second, for
// longestUpgradeWait() at most, then finds the work done and goes on. A
// database with nothing to do is only read; one that holds no version
// table (not made yet) is left alone, and one whose version table holds no
// version is refused. False at the first failure, a failed read included
// (never taken for a database not made yet), with *error set
// (the failing statement and the engine's words) and, when given, *failure
// (its kind and the engine's errors; Busy with none of them when the wait
// ran out on a server's lock), and nothing changed. Taking the server's lock
// fails at once when the server refuses it or answers neither yes nor no.
// A file that holds a key beyond the range the program carries (KeyRange.h)
// is refused before anything is written into it: false, *error telling it
// (mensajeClaveFueraDeRango) and, when given, *outOfRange the row. A
// connection opened DatabaseConnection::Use::ReadsFirst starts writing
// here, once the version and the keys have been read, on every path that
// returns true.
bool upgradeSchema(DatabaseConnection &connection, QString *error,
                   const WorkProgress &progress = {}, FallaDatos *failure = nullptr,
                   std::optional<KeyOutOfRange> *outOfRange = nullptr);

// How long a start waits for another workstation's upgrade: two minutes,
// unless a test shortens it.
std::chrono::milliseconds longestUpgradeWait();
void setLongestUpgradeWait(std::chrono::milliseconds wait);

} // namespace pexalo
