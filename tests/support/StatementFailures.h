// The test of every save, annulment and deletion: the action runs once per
// statement position with the statement there refused, and after each run
// the database must be as it was and the user must have seen exactly one
// message; the run in which nothing is refused, or only a statement after its
// commit, leaves the action done.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace pexalo {
class DatabaseConnection;
}

namespace pexalo::test {

// Every row of each table, as sorted text.
using DatabaseSnapshot = QHash<QString, QStringList>;

// The tables of the connection's schema script.
QStringList schemaTables(const DatabaseConnection &connection);
DatabaseSnapshot snapshot(DatabaseConnection &connection, const QStringList &tables);

struct StatementFailureReport {
    // The statements the action runs when none is refused.
    int statements = 0;
    // What went wrong, naming the refused statement's position; empty when
    // every run left the database as it was and showed one message.
    QStringList faults;
};

// How many message boxes a refused statement shows: one, or, for an action
// that writes through EjecutarConsulta (whose boxes the program shows one per
// error and then its own), at least one.
enum class RefusalBoxes { One, AtLeastOne };

// Runs the action with the first, second, ... statement refused until a run
// refuses nothing (that run does the action), or refuses a statement that
// comes after the action's transaction committed (a form reading its list
// again): the action was done by then, and the runs end. Tables: those
// compared; the whole schema when empty. Stops at the first fault.
StatementFailureReport runWithEachStatementFailing(DatabaseConnection &connection,
                                                   const std::function<void()> &action,
                                                   const QStringList &tables = {},
                                                   RefusalBoxes boxes = RefusalBoxes::One);

} // namespace pexalo::test

// The QtTest form: fails the test with the first fault.
#define PEXALO_VERIFY_EACH_STATEMENT_FAILURE(connection, action, ...)                              \
    do {                                                                                           \
        const pexalo::test::StatementFailureReport report_                                         \
            = pexalo::test::runWithEachStatementFailing(connection, action, ##__VA_ARGS__);        \
        QVERIFY2(report_.faults.isEmpty(), qPrintable(report_.faults.join(QLatin1Char('\n'))));    \
        QVERIFY2(report_.statements > 0, "the action ran no statement");                           \
    } while (false)
