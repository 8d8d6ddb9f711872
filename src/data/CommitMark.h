// The mark a save writes in its transaction just before the commit: a row of
// commit_marks with a token of its own. When the connection is lost at the
// commit itself, the answer that says whether the server kept the transaction
// never came; once connected again, the mark says it.
#pragma once

#include <QString>

class QSqlDatabase;

namespace pexalo {

class DatabaseConnection;
class Dialect;

class CommitMark {
public:
    explicit CommitMark(DatabaseConnection &connection);

    // Writes the mark inside the open transaction, where the connection keeps
    // marks (DatabaseConnection::marksCommits); true when written or not
    // needed, false (the transaction failed) when refused.
    bool write();

    enum class Outcome {
        Kept,    // the server committed the transaction
        NotKept, // it did not, and never will
        Unknown, // the server could not be asked
    };
    // After the commit found the server gone: connects again and asks. The
    // mark is taken for itself: found taken, the transaction was kept; taken
    // now, it was not, and can no longer be. A transaction still open on the
    // server (its commit never arrived) holds the mark: the question waits
    // until the server ends it (Dialect::ServerWaits::idleTransaction).
    Outcome outcome();

    // On a connection being opened to change data: true when the database has
    // the table of marks, made now (from the engine's schema script) when a
    // database made before it lacks it (or by another workstation meanwhile).
    // Marks older than two days, whose commits were long told, are removed,
    // but for any that another session holds: opening never waits on a lock.
    static bool prepareTable(QSqlDatabase &database, const Dialect &dialect);

private:
    DatabaseConnection &m_connection;
    QString m_token;
};

} // namespace pexalo
