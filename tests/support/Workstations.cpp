#include "Workstations.h"

#include "data/DatabaseConnection.h"
#include "data/Dialect.h"
#include "data/Recordset.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <vector>

namespace pexalo::test {
namespace {

// Within QtTest's own limit for one test function (300 s), so that the
// statements waited for are named before it ends the program.
constexpr int finishSeconds = 240;

QString described(int index, const DatabaseConnection::StatementUnderWay &waited)
{
    if (waited.sql.isEmpty())
        return QStringLiteral("workstation %1 waits for no statement").arg(index);
    return QStringLiteral("workstation %1 has waited %2 s for: %3")
        .arg(index)
        .arg(waited.milliseconds / 1000)
        .arg(waited.sql);
}

} // namespace

bool onWorkstations(const TestEngine &engine, int count,
                    const std::function<void(Workstation &)> &work, QString *why)
{
    std::barrier<> barrier(count);
    // Made here so that the watchdog can ask them what they wait for; each is
    // opened, used and closed by its own thread.
    std::vector<std::unique_ptr<DatabaseConnection>> connections;
    for (int index = 0; index < count; ++index)
        connections.emplace_back(std::make_unique<DatabaseConnection>());
    const auto workstation = [&](int index) {
        DatabaseConnection &connection = *connections.at(size_t(index));
        connection.open(engine.dataSource);
        Workstation self(connection, index, barrier);
        work(self);
        connection.close();
        // The others no longer wait for this one.
        barrier.arrive_and_drop();
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back(QThread::create(workstation, index));
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->start();

    QStringList stuck;
    std::vector<bool> named(size_t(count), false);
    const QDeadlineTimer deadline(finishSeconds * 1000);
    const auto allFinished = [&] {
        return std::all_of(threads.begin(), threads.end(),
                           [](const std::unique_ptr<QThread> &thread) { return thread->isFinished(); });
    };
    while (!allFinished()) {
        for (int index = 0; index < count; ++index) {
            const DatabaseConnection::StatementUnderWay waited
                = connections.at(size_t(index))->statementUnderWay();
            if (!named.at(size_t(index)) && waited.milliseconds > stuckStatementSeconds * 1000) {
                named.at(size_t(index)) = true;
                stuck.append(described(index, waited));
                qWarning("%s", qPrintable(stuck.last()));
            }
        }
        if (deadline.hasExpired()) {
            // A thread waiting in a driver call cannot be stopped: the program ends here.
            QStringList waiting;
            for (int index = 0; index < count; ++index) {
                if (!threads.at(size_t(index))->isFinished())
                    waiting.append(described(index, connections.at(size_t(index))->statementUnderWay()));
            }
            qFatal("Workstations still working after %d s: %s", finishSeconds,
                   qPrintable(waiting.join(QLatin1String("; "))));
        }
        QThread::msleep(100);
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    if (why)
        *why = stuck.join(QLatin1Char('\n'));
    return stuck.isEmpty();
}

bool waitUntilAnotherSessionWaits(DatabaseConnection &connection)
{
    // The engines' own views of the lock waits. MariaDB refreshes its view
    // only when it has not been read for 100 ms: hence the pause between reads.
    const QString waiting = connection.dialect().name() == QLatin1String("postgresql")
        ? QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted "
                         "AND pg_backend_pid() = ANY(pg_blocking_pids(pid))")
        : QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_LOCK_WAITS W "
                         "JOIN information_schema.INNODB_TRX T ON T.trx_id = W.blocking_trx_id "
                         "WHERE T.trx_mysql_thread_id = CONNECTION_ID()");
    const QDeadlineTimer deadline(10'000);
    while (!deadline.hasExpired()) {
        Recordset rows;
        if (!connection.execute(waiting, {}, &rows).ok)
            return false;
        if (rows.value(0).toInt() > 0)
            return true;
        QThread::msleep(150);
    }
    return false;
}

} // namespace pexalo::test
