// One connection to a database through ODBC: statements with bound values,
// all-rows recordsets, the engine's dialect, its error list and transactions.
#pragma once

#include "DatabaseError.h"
#include "Dialect.h"
#include "platform/OdbcHandles.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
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

    enum class Use { ReadWrite, ReadOnly };

    // Opens a data source by name, or a "DRIVER=..." connection string, with an
    // optional password; false with openError() set when the driver refuses.
    bool open(const QString &dataSource, const QString &password = {}, Use use = Use::ReadWrite);
    void close();
    bool isOpen() const;
    QString openError() const { return m_openError; }

    const Dialect &dialect() const { return *m_dialect; }

    // Runs one statement with its values bound in order. A statement that
    // returns rows puts them all into *rows when given.
    StatementResult execute(const QString &sql, const QVariantList &values = {},
                            Recordset *rows = nullptr);

    // The key the engine gave this connection's last insert; invalid on failure.
    QVariant lastInsertId();

    // The errors of the last failed operation, and what kind of failure it was.
    const QList<DatabaseError> &lastErrors() const { return m_lastErrors; }
    ErrorKind lastErrorKind() const;

    bool inTransaction() const { return m_transactionDepth > 0; }
    // True when the engine ended the outermost transaction (the open one, or
    // else the last one) to break a deadlock or a serialization conflict.
    bool transactionInConflict() const { return m_transactionConflict; }
    // Tells one outermost transaction from the next: it changes when one begins.
    quint64 transactionSerial() const { return m_transactionSerial; }
    // Statements sent to the database so far, transaction control included:
    // on a server each is a round trip.
    qint64 statementsSent() const { return m_statementsSent; }

    // Runs the action now when no transaction is open, else once the outermost
    // one has ended, committed or rolled back: a message box about a failure
    // must not wait for the user while the transaction holds its locks.
    void afterTransaction(std::function<void()> action);

    // Quotes a value for an ODBC connection string when it needs it.
    static QString connectionStringValue(const QString &value);

private:
    friend class Transaction;
    friend class StatementFailure;
    bool beginTransaction();
    bool endTransaction(bool commit);
    bool finishTransaction(bool keep);
    void runAfterTransaction();
    bool runControlStatement(const QString &sql);
    OdbcStatement *preparedStatement(const QString &sql);
    void recordFailure(const QList<OdbcDiagnostic> &diagnostics);
    void recordFailure(const QSqlQuery &query);
    void recordFailure(const QString &message);
    // Marks the open transaction failed, and in conflict when an error says so.
    void failTransaction();
    // Counts a statement about to reach the engine; true when an armed
    // StatementFailure makes it the one that fails.
    bool failsHere();

    QString m_name;
    QString m_openError;
    std::unique_ptr<Dialect> m_dialect;
    std::unordered_map<QString, std::unique_ptr<OdbcStatement>> m_prepared;
    // On an embedded SQLite file: the writes of a transaction (SqliteDirect.h).
    std::unique_ptr<SqliteDirect> m_direct;
    QList<DatabaseError> m_lastErrors;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    bool m_transactionConflict = false;
    QList<std::function<void()>> m_afterTransaction;
    // Rows changed inside the open transaction: announced at its commit.
    bool m_transactionChanged = false;
    quint64 m_transactionSerial = 0;
    qint64 m_statementsSent = 0;
    // Set only by a StatementFailure (tests): the position of the statement
    // that fails, 0 when none does, the statements counted so far, whether a
    // transaction has committed since, and whether it had when the statement
    // failed.
    int m_failingStatement = 0;
    int m_statementsCounted = 0;
    bool m_committedWhileArmed = false;
    bool m_failedAfterCommit = false;
};

} // namespace pexalo
