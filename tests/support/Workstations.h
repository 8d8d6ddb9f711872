// Several workstations acting on one database at the same moment: each runs
// the same work on a connection of its own, in a thread of its own, and they
// meet at a shared barrier so that their statements really overlap.
#pragma once

#include "TestEngines.h"
#include "platform/MessageSink.h"

#include <QStringList>

#include <barrier>
#include <functional>
#include <mutex>

namespace pexalo {
class DatabaseConnection;
}

namespace pexalo::test {

// One workstation, as the work sees it.
class Workstation {
public:
    Workstation(DatabaseConnection &connection, int index, std::barrier<> &barrier)
        : connection(connection)
        , index(index)
        , m_barrier(barrier)
    {
    }

    // Waits until every workstation still working has come here, then all
    // go on at once. A workstation whose work has ended no longer counts.
    void together() { m_barrier.arrive_and_wait(); }

    DatabaseConnection &connection;
    const int index; // 0 .. count - 1

private:
    std::barrier<> &m_barrier;
};

// How long a workstation may wait for one statement before the watchdog of
// onWorkstations names it: three times the lock wait the servers' sessions
// allow (10 s), so that a statement still waited for then waits for a reply
// that will not come.
constexpr int stuckStatementSeconds = 30;

// Runs the work at once on count connections of their own; true when every
// workstation finished, none of them waiting longer than
// stuckStatementSeconds for one statement. Otherwise *why (when given) names
// each statement so waited for, with its workstation and its wait; a
// workstation that has not finished after four minutes ends the test
// program, naming the statement it waits for. A connection that did not open
// fails every statement, and counts so.
bool onWorkstations(const TestEngine &engine, int count,
                    const std::function<void(Workstation &)> &work, QString *why = nullptr);

// Waits, ten seconds at most, until another session waits for a lock that
// the connection's transaction holds (PostgreSQL and MariaDB): what the
// connection asks for next is then asked for after the other's request, an
// order that no sleep makes certain on a busy machine. False when no session
// came to wait.
bool waitUntilAnotherSessionWaits(DatabaseConnection &connection);

// The message boxes of workstations that show them from their threads, kept
// by title. Installed for its lifetime; every box is answered Ok.
class WorkstationMessages : public MessageSink {
public:
    WorkstationMessages() { m_previous = setMessageSink(this); }
    ~WorkstationMessages() override { setMessageSink(m_previous); }

    MessageAnswer show(const Message &message) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        titles.append(message.title);
        texts.append(message.text);
        return MessageAnswer::Ok;
    }

    // Read once the workstations have finished.
    QStringList titles;
    QStringList texts;

private:
    std::mutex m_mutex;
    MessageSink *m_previous = nullptr;
};

} // namespace pexalo::test
