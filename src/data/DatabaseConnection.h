// One connection to a database through ODBC: statements with bound values,
// all-rows recordsets, the engine's dialect, its error list and transactions.
#pragma once

#include "DatabaseError.h"
#include "Dialect.h"
#include "platform/OdbcHandles.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

class QSqlQuery;

namespace pexalo {
class OdbcStatement;
class SqliteDirect;
}

namespace pexalo {

class Recordset;

struct StatementResult {
    bool ok = false;
    bool returnedRows = false;
    int rowsAffected = 0;
};

class DatabaseConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // ReadsFirst reads and writes, but writes nothing into the database,
    // not even its setup (Dialect::databaseSetup) or its table of commit
    // marks (CommitMark::prepareTable), before startWriting(): a
    // start reads first what decides whether it may open the database at
    // all (KeyRange.h), and a database it refuses is left as it was.
    enum class Use { ReadWrite, ReadOnly, ReadsFirst };

    // Opens a data source by name, or a "DRIVER=..." connection string, with an
    // optional password; false with openError() set when the driver refuses.
    // The connection keeps both: once the server has been out of reach, the
    // next statement or transaction begun outside a transaction opens it again
    // (a failure inside one ends it; nothing is ever run again in it).
    // Driver options ("Key=value;...") follow the data source in the
    // connection string, for a use the driver has settings for
    // (Dialect::longReadOptions).
    bool open(const QString &dataSource, const QString &password = {}, Use use = Use::ReadWrite,
              const QString &driverOptions = {});
    void close();
    bool isOpen() const;
    // Of a connection opened ReadsFirst, the setup it put off, once: from
    // then on it is as one opened ReadWrite. True at once for any other;
    // false, with lastErrors() set, when the engine refused the setup.
    bool startWriting();
    QString openError() const { return m_openError; }
    // The driver's number for the failure to open; 0 when it gave none.
    int openErrorCode() const { return m_openErrorCode; }
    // True from the moment the server was found out of reach until the
    // connection is open again.
    bool connectionLost() const { return m_connectionLost; }

    const Dialect &dialect() const { return *m_dialect; }

    // What the connection was opened with, for another connection to the same
    // database (a long list read on a thread of its own, ListRead.h).
    struct Source {
        QString dataSource;
        QString password;
        // The driver options for reading one long list whole.
        QString longReadOptions;
    };
    Source source() const { return {m_dataSource, m_password, m_dialect->longReadOptions()}; }

    // Runs one statement with its values bound in order. A statement that
    // returns rows puts them all into *rows when given. A real number beyond
    // the bound (LimiteNumerico.h) never reaches the engine: the statement
    // fails as out of range. A read that `stopped` ends midway (a list no
    // longer wanted, a report the user stopped) gives the rows read until then.
    StatementResult execute(const QString &sql, const QVariantList &values = {},
                            Recordset *rows = nullptr, const std::function<bool()> &stopped = {});

    // The key the engine gave this connection's last insert; invalid on failure.
    QVariant lastInsertId();

    // The errors of the last failed operation, in the engine's or the driver's
    // own words, and what kind of failure it was; the user hears it in plain
    // words (MensajesDatos.h), built where it is shown. A failed commit keeps
    // its own errors, whatever the rollback that follows it says.
    const QList<DatabaseError> &lastErrors() const { return m_lastErrors; }
    ErrorKind lastErrorKind() const;

    bool inTransaction() const { return m_transactionDepth > 0; }
    // True when the engine ended the outermost transaction (the open one, or
    // else the last one) to break a deadlock or a serialization conflict,
    // which may well succeed when run again. Never once the server is out of
    // reach: that transaction is not run again; the next action reconnects.
    bool transactionInConflict() const { return m_transactionConflict && !m_connectionLost; }
    // True when the last outermost commit was sent and the server went out of
    // reach before it answered: whether it was kept is not known (CommitMark.h
    // asks). Its failure is told so (ErrorKind::CommitUnknown), never as
    // nothing saved.
    bool commitLost() const { return m_commitLost; }
    // True when transactions write a mark before their commit (CommitMark.h):
    // an engine with a server, its database holding the table of marks.
    bool marksCommits() const { return m_marksCommits; }
    // Tells one outermost transaction from the next: it changes when one begins.
    quint64 transactionSerial() const { return m_transactionSerial; }
    // Statements sent to the database so far, transaction control included:
    // on a server each is a round trip.
    qint64 statementsSent() const { return m_statementsSent; }

    // The statement the connection is waiting on the engine for, and for how
    // long; an empty text when it waits for none. May be asked from any
    // thread, as a watchdog does.
    struct StatementUnderWay {
        QString sql;
        qint64 milliseconds = 0;
    };
    StatementUnderWay statementUnderWay() const;

    // Runs the action now when no transaction is open, else once the outermost
    // one has ended, committed or rolled back: a message box about a failure
    // must not wait for the user while the transaction holds its locks.
    void afterTransaction(std::function<void()> action);

    // Quotes a value for an ODBC connection string when it needs it.
    static QString connectionStringValue(const QString &value);

private:
    friend class Transaction;
    friend class StatementFailure;
    // With a wait, a database another connection holds whole is waited for
    // that long at most (Transaction.h).
    bool beginTransaction(std::optional<std::chrono::milliseconds> longestWait = std::nullopt);
    bool endTransaction(bool commit);
    bool finishTransaction(bool keep);
    // Sends the commit or the rollback; false, with the engine's errors, when it is refused.
    bool sendTransactionEnd(bool commit);
    void runAfterTransaction();
    bool runControlStatement(const QString &sql);
    // The same through the SQLite connection itself, waiting that long at most.
    bool runControlStatementWaiting(const QString &sql, std::chrono::milliseconds longestWait);
    OdbcStatement *preparedStatement(const QString &sql);
    void discardPrepared(const QString &sql);
    // Opens the connection again after the server was out of reach; never
    // inside a transaction. False, with the plain words recorded, while the
    // server stays out of reach.
    bool reconnectIfLost();
    // False, with the failure recorded, when a value is a real number beyond the bound.
    bool valuesAdmitted(const QVariantList &values);
    // The driver's diagnostics of a failed call; without any, the error Qt made of it.
    void recordFailure(const QList<OdbcDiagnostic> &diagnostics,
                       const QSqlError &unlessDiagnosed = QSqlError());
    void recordFailure(const QString &message, const QString &sqlState = {});
    // The engine's own errors of a failed statement.
    void recordFailure(const QList<DatabaseError> &errors);
    // After a failure is recorded: the open transaction is marked failed (and
    // in conflict when an error says so), and a lost server is noted, to be
    // reconnected to next time.
    void failed();
    void failTransaction();
    void noteLostServer();
    void serverOutOfReach();
    // Counts a statement about to reach the engine (its text, "" for the
    // transaction's own); true when an armed StatementFailure makes it the
    // one that fails.
    bool failsHere(const QString &sql = {});
    // Names the statement waited for while it lives.
    class UnderWay;

    mutable std::mutex m_underWayMutex;
    QString m_underWaySql;
    QElapsedTimer m_underWaySince;

    QString m_name;
    QString m_openError;
    int m_openErrorCode = 0;
    // What the connection was opened with, to open it again.
    QString m_dataSource;
    QString m_password;
    QString m_driverOptions;
    Use m_use = Use::ReadWrite;
    bool m_connectionLost = false;
    std::unique_ptr<Dialect> m_dialect;
    std::unordered_map<QString, std::unique_ptr<OdbcStatement>> m_prepared;
    // On an embedded SQLite file: the writes of a transaction (SqliteDirect.h).
    std::unique_ptr<SqliteDirect> m_direct;
    QList<DatabaseError> m_lastErrors;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    bool m_transactionConflict = false;
    bool m_commitLost = false;
    bool m_marksCommits = false;
    QList<std::function<void()>> m_afterTransaction;
    // Rows changed inside the open transaction: announced at its commit.
    bool m_transactionChanged = false;
    quint64 m_transactionSerial = 0;
    qint64 m_statementsSent = 0;
    // Set only by a StatementFailure (tests): the position of the statement
    // that fails, 0 when none does, the statements counted so far, whether a
    // transaction has committed since, and whether it had when the statement
    // failed. With an action, the statement does not fail: the action runs
    // just before it; with a statement to send instead, that one goes in its
    // place. The text of the statement at the position, once reached.
    int m_failingStatement = 0;
    int m_statementsCounted = 0;
    bool m_committedWhileArmed = false;
    bool m_failedAfterCommit = false;
    std::function<void()> m_beforeFailingStatement;
    QString m_sentInstead;
    bool m_sendInstead = false;
    QString m_statementAtFailure;
};

} // namespace pexalo
