// For tests only: from now on, the statement at one position on a connection
// (begin, each statement, commit) fails as one the engine refuses would, so a
// test can check that a save, annulment or deletion leaves nothing behind
// whichever of its statements fails. Nothing in the program arms it.
#pragma once

#include <QString>

#include <functional>

namespace pexalo {

class DatabaseConnection;

class StatementFailure {
public:
    // position 1 is the next statement.
    StatementFailure(DatabaseConnection &connection, int position);
    // The statement at the position is not refused: the action runs just
    // before it reaches the engine (a test stops the server there, and the
    // engine's own failure follows).
    StatementFailure(DatabaseConnection &connection, int position,
                     std::function<void()> beforeIt);
    // The statement at the position reaches the engine as another one
    // (without values), and takes that one's answer: an answer the engine
    // gives only in trouble (a lock it failed to take answers Null).
    StatementFailure(DatabaseConnection &connection, int position, const QString &sentInstead);
    ~StatementFailure();
    StatementFailure(const StatementFailure &) = delete;
    StatementFailure &operator=(const StatementFailure &) = delete;

    // True once the statement at the position has been refused (or reached).
    bool fired() const;
    // True when it was refused after a transaction of this connection had
    // committed: what the action wrote was stored by then.
    bool firedAfterCommit() const;
    // The statements counted so far.
    int statementsCounted() const;
    // The text of the statement at the position, once reached ("" for a
    // transaction's begin or commit).
    QString statement() const;

private:
    DatabaseConnection &m_connection;
};

} // namespace pexalo
