#include "DatabaseConnection.h"

#include "CommitMark.h"
#include "DataChanges.h"
#include "DatabaseFiles.h"
#include "LimiteNumerico.h"
#include "MensajesDatos.h"
#include "Recordset.h"
#include "SessionTriggers.h"
#include "SqliteDirect.h"
#include "SqliteFunctions.h"
#include "platform/OdbcHandles.h"
#include "platform/OdbcInstaller.h"
#include "platform/OdbcStatement.h"
#include "platform/ProcessLocale.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace pexalo {
namespace {

// Prepared statements kept per connection; past this many the cache starts over.
constexpr size_t maxPreparedStatements = 128;

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pexalo-%1").arg(counter.fetchAndAddRelaxed(1));
}

const QString notOpen = QStringLiteral("La conexión con la base de datos no está abierta.");

// The connection options of each data source's engine (Dialect::connectionOptions),
// learnt at its first connection, so that the later ones open with them at once.
std::mutex engineOptionsMutex;
QHash<QString, QString> engineOptionsByDataSource;

QString engineOptionsOf(const QString &dataSource)
{
    const std::lock_guard<std::mutex> lock(engineOptionsMutex);
    return engineOptionsByDataSource.value(dataSource);
}

void rememberEngineOptions(const QString &dataSource, const QString &options)
{
    const std::lock_guard<std::mutex> lock(engineOptionsMutex);
    engineOptionsByDataSource.insert(dataSource, options);
}

// Every open connection and the thread that opened it. Those still open when
// the program ends are closed before Qt closes what remains of its own (as
// the application object goes, or with its statics at exit): Qt would
// disconnect them under the statements still prepared on them, which the
// SQLite driver refuses ("unfinished statements"), its file left open.
// Never destroyed, so that it outlives every connection.
struct OpenConnections {
    std::mutex mutex;
    std::vector<std::pair<DatabaseConnection *, std::thread::id>> open;
};

OpenConnections &openConnections()
{
    static OpenConnections *const registry = new OpenConnections;
    return *registry;
}

// Run as the application object goes and at exit, before Qt's own clean-up
// registered earlier. A connection of another thread is that thread's to close.
void closeOpenConnectionsAtExit()
{
    std::vector<DatabaseConnection *> mine;
    {
        OpenConnections &registry = openConnections();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (const auto &[connection, thread] : registry.open) {
            if (thread == std::this_thread::get_id())
                mine.push_back(connection);
        }
    }
    for (DatabaseConnection *connection : mine)
        connection->close();
}

void noteOpen(DatabaseConnection *connection)
{
    // Once Qt's own exist: the last registered runs first.
    static std::once_flag registered;
    std::call_once(registered, [] {
        qAddPostRoutine(closeOpenConnectionsAtExit);
        std::atexit(closeOpenConnectionsAtExit);
    });
    OpenConnections &registry = openConnections();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.open.emplace_back(connection, std::this_thread::get_id());
}

// False when the connection was not open.
bool noteClosed(DatabaseConnection *connection)
{
    OpenConnections &registry = openConnections();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    return std::erase_if(registry.open,
                         [connection](const auto &entry) { return entry.first == connection; })
        > 0;
}

// The standard's states of the failures the connection describes itself.
const QString cannotConnectState = QStringLiteral("08001");
const QString commitUnknownState = QStringLiteral("08007");
const QString outOfRangeState = QStringLiteral("22003");

// The driver's words on a failure to connect are read for why it failed
// (Dialect::classifyOpenFailure), and PostgreSQL's client library gives no
// other sign: it and the system's error texts say it in English, whatever
// the user's locale ("Connection refused", not "Conexión rehusada").
bool openInEnglish(QSqlDatabase &database)
{
    const UntranslatedMessages english;
    return database.open();
}

// The driver's number of a failure (Qt may join those of several records).
int nativeCodeOf(const QSqlError &error)
{
    return error.nativeErrorCode().section(QLatin1Char(';'), 0, 0).toInt();
}

bool isRealNumber(const QVariant &value)
{
    const int type = value.metaType().id();
    return !value.isNull() && (type == QMetaType::Double || type == QMetaType::Float);
}

} // namespace

class DatabaseConnection::UnderWay {
public:
    UnderWay(DatabaseConnection &connection, const QString &sql)
        : m_connection(connection)
    {
        const std::lock_guard<std::mutex> lock(m_connection.m_underWayMutex);
        m_connection.m_underWaySql = sql;
        m_connection.m_underWaySince.start();
    }
    ~UnderWay()
    {
        const std::lock_guard<std::mutex> lock(m_connection.m_underWayMutex);
        m_connection.m_underWaySql.clear();
    }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    DatabaseConnection &m_connection;
};

DatabaseConnection::DatabaseConnection()
    : m_name(uniqueConnectionName())
    , m_dialect(Dialect::embedded())
{
}

DatabaseConnection::~DatabaseConnection()
{
    close();
}

QString DatabaseConnection::connectionStringValue(const QString &value)
{
    static const QString special = QStringLiteral(";{}=");
    const bool needsBraces = value.trimmed() != value
        || std::any_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (!needsBraces)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

bool DatabaseConnection::open(const QString &dataSource, const QString &password, Use use,
                              const QString &driverOptions)
{
    close();
    m_openError.clear();
    m_openErrorCode = 0;
    m_dataSource = dataSource;
    m_password = password;
    m_use = use;
    m_driverOptions = driverOptions;
    // The driver manager reads that file through a descriptor of its own as
    // it connects.
    const QString ownFile = userDataSourceFile();
    if (isOpenDatabaseFile(ownFile)) {
        m_openError = textoTraducido(archivoPropioEnLaBase).arg(QDir::toNativeSeparators(ownFile));
        return false;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    // The driver puts "DSN=" before a plain name and appends ";PWD=" unquoted.
    const bool connectionString = dataSource.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive);
    QString connection = connectionString ? dataSource : connectionStringValue(dataSource);
    if (!driverOptions.isEmpty())
        connection += QLatin1Char(';') + driverOptions;
    const auto withOptions = [&connection](const QString &options) {
        return options.isEmpty() ? connection : connection + QLatin1Char(';') + options;
    };
    const QString knownOptions = engineOptionsOf(dataSource);
    database.setDatabaseName(withOptions(knownOptions.isEmpty() ? Dialect::connectingOptions()
                                                                : knownOptions));
    // A server that does not answer (a network cut, a machine off) ends the
    // attempt instead of the system's own retries of two minutes; the
    // embedded file has nothing to wait for.
    database.setConnectOptions(
        QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(Dialect::serverWaits().connect));
    if (!password.isEmpty())
        database.setPassword(connectionStringValue(password));
    registerSqliteFunctions();
    const auto refuse = [&](const QString &error, int code = 0) {
        m_openError = error;
        m_openErrorCode = code;
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return false;
    };
    forgetLastOpenedSqlite();
    if (!openInEnglish(database))
        return refuse(database.lastError().text(), nativeCodeOf(database.lastError()));
    sqlite3 *const sqliteHandle = lastOpenedSqlite();
    // A connection string may hold secrets: only a data-source name is named.
    const QString named = connectionString ? QString() : QStringLiteral(" \"%1\"").arg(dataSource);
    // Statements written for another engine would fail in unforeseen ways, or
    // worse, succeed with another meaning: an unknown engine is refused.
    const QString engine = dbmsName(database);
    std::unique_ptr<Dialect> dialect = Dialect::forDbmsName(engine);
    if (!dialect) {
        return refuse(textoTraducido(QStringLiteral("La base de datos%1 es de un motor que el "
                                                    "programa no conoce (%2). Use SQLite, "
                                                    "PostgreSQL o MariaDB."))
                          .arg(named, engine.isEmpty()
                                          ? textoTraducido(QStringLiteral("sin nombre"))
                                          : engine));
    }
    if (dialect->onlyReads() && use != Use::ReadOnly) {
        return refuse(textoTraducido(QStringLiteral("La base de datos%1 es de un motor que el "
                                                    "programa sólo lee para importar (%2). Use "
                                                    "SQLite, PostgreSQL o MariaDB."))
                          .arg(named, engine));
    }
    // The engine is known only once connected: the first connection to a data
    // source opens again with the options its driver takes at connecting.
    const QString engineOptions = dialect->connectionOptions();
    if (engineOptions != knownOptions) {
        rememberEngineOptions(dataSource, engineOptions);
        database.close();
        database.setDatabaseName(withOptions(engineOptions));
        if (!openInEnglish(database))
            return refuse(database.lastError().text(), nativeCodeOf(database.lastError()));
    }
    // A session the program's statements depend on (MariaDB's ANSI_QUOTES,
    // SQLite's busy wait and functions) is required, never taken for granted.
    QStringList setup = dialect->sessionSetup(use == Use::ReadOnly);
    if (use == Use::ReadWrite)
        setup = dialect->databaseSetup() + setup;
    for (const QString &statement : std::as_const(setup)) {
        bool failed = false;
        QString error;
        {
            QSqlQuery setup(database);
            failed = !setup.exec(statement);
            error = setup.lastError().text();
        }
        if (failed) {
            return refuse(textoTraducido(QStringLiteral("No se pudo preparar la conexión con la "
                                                        "base de datos%1 (%2): %3"))
                              .arg(named, statement, error));
        }
    }
    const QString gridCollation = dialect->gridCollationQuery();
    if (!gridCollation.isEmpty()) {
        QSqlQuery count(database);
        dialect->setGridCollation(count.exec(gridCollation) && count.next()
                                  && count.value(0).toInt() > 0);
    }
    // Keeping the marks writes (the table made, old marks removed): a
    // connection that reads first does it once it starts writing.
    m_marksCommits = use == Use::ReadWrite && CommitMark::prepareTable(database, *dialect);
    m_dialect = std::move(dialect);
    // Only an SQLite file opens a handle here, whatever the data source's driver.
    if (sqliteHandle) {
        m_direct = std::make_unique<SqliteDirect>(sqliteHandle);
        noteOpenDatabaseFile(m_direct->fileName());
    }
    m_connectionLost = false;
    noteOpen(this);
    if (use != Use::ReadOnly && !prepareSessionTriggers(*this)) {
        const QString error = m_lastErrors.value(0).message;
        close();
        m_openError = QStringLiteral("No se pudo preparar la conexión con la base de datos%1 "
                                     "(%2): %3")
                          .arg(named, QStringLiteral("CREATE TEMP TRIGGER"), error);
        return false;
    }
    return true;
}

bool DatabaseConnection::startWriting()
{
    if (m_use != Use::ReadsFirst)
        return true;
    for (const QString &statement : m_dialect->databaseSetup()) {
        if (!execute(statement).ok)
            return false;
    }
    m_use = Use::ReadWrite;
    QSqlDatabase database = QSqlDatabase::database(m_name, false);
    m_marksCommits = CommitMark::prepareTable(database, *m_dialect);
    return true;
}

bool DatabaseConnection::reconnectIfLost()
{
    if (!m_connectionLost || m_transactionDepth > 0)
        return !m_connectionLost;
    // What was prepared on the broken connection went with it; open() starts afresh.
    if (open(m_dataSource, m_password, m_use, m_driverOptions))
        return true;
    qWarning("The database server is still out of reach: %s", qPrintable(m_openError));
    m_connectionLost = true;
    m_lastErrors = {{cannotConnectState, 0, m_openError}};
    return false;
}

void DatabaseConnection::close()
{
    // Closed already (at exit Qt's own registry of connections may be gone by
    // the time an owner destroys it), or never opened: nothing of Qt's to close.
    const bool wasOpen = noteClosed(this);
    m_prepared.clear();
    // Its statements go before the driver closes the connection they belong to.
    m_direct.reset();
    m_transactionDepth = 0;
    m_transactionFailed = false;
    m_transactionChanged = false;
    if (wasOpen && QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_name, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Closing ended any transaction that was open.
    runAfterTransaction();
}

void DatabaseConnection::afterTransaction(std::function<void()> action)
{
    if (m_transactionDepth > 0)
        m_afterTransaction.append(std::move(action));
    else
        action();
}

void DatabaseConnection::runAfterTransaction()
{
    // An action may use the connection again, even open a transaction.
    const QList<std::function<void()>> actions = std::exchange(m_afterTransaction, {});
    for (const std::function<void()> &action : actions)
        action();
}

bool DatabaseConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

ErrorKind DatabaseConnection::lastErrorKind() const
{
    for (const DatabaseError &error : m_lastErrors) {
        const ErrorKind kind = m_dialect->classify(error);
        if (kind != ErrorKind::Other)
            return kind;
    }
    // Errors the driver named otherwise, while the server is out of reach.
    return m_connectionLost && !m_lastErrors.isEmpty() ? ErrorKind::ConnectionLost
                                                       : ErrorKind::Other;
}

OdbcStatement *DatabaseConnection::preparedStatement(const QString &sql)
{
    if (auto found = m_prepared.find(sql); found != m_prepared.end())
        return found->second.get();
    auto statement = std::make_unique<OdbcStatement>(
        connectionHandle(QSqlDatabase::database(m_name, false)),
        m_dialect->texts());
    if (!statement->prepare(sql)) {
        recordFailure(statement->diagnostics());
        return nullptr;
    }
    if (m_prepared.size() >= maxPreparedStatements)
        m_prepared.clear();
    return m_prepared.emplace(sql, std::move(statement)).first->second.get();
}

void DatabaseConnection::discardPrepared(const QString &sql)
{
    // A statement whose rows ended in an error (a locking read chosen to
    // break a deadlock, or out of lock wait) is left by one driver believing
    // the rest of its rows are still to come: run again, it waits for them
    // without end. A failed statement is never run again; the next use
    // prepares it afresh.
    m_prepared.erase(sql);
}

// Statements run through their own ODBC handles rather than QSqlQuery: the
// driver's binding counts a text's terminator in its length, which one
// engine stores as a trailing NUL character.
StatementResult DatabaseConnection::execute(const QString &sql, const QVariantList &values,
                                            Recordset *rows, const std::function<bool()> &stopped)
{
    StatementResult result;
    m_lastErrors.clear();
    if (m_transactionDepth == 0 && !reconnectIfLost())
        return result;
    if (!isOpen()) {
        recordFailure(notOpen);
        return result;
    }
    // After a failure inside a transaction nothing more may run: it would be
    // rolled back anyway, and must never be committed on its own.
    if (m_transactionDepth > 0 && m_transactionFailed) {
        recordFailure(QStringLiteral("La transacción ya falló; no se ejecutan más sentencias."));
        return result;
    }
    if (!valuesAdmitted(values))
        return result;
    if (failsHere(sql))
        return result;
    if (std::exchange(m_sendInstead, false))
        return execute(m_sentInstead, {}, rows, stopped);
    const UnderWay underWay(*this, sql);
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &value : values)
        bound.append(m_dialect->bindable(value));
    // Inside a transaction, which holds the write lock from its start, no wait
    // for another workstation arises that the driver would have retried.
    if (m_direct && m_transactionDepth > 0) {
        if (std::optional<SqliteDirect::Result> done = m_direct->run(sql, bound)) {
            ++m_statementsSent;
            if (!done->ok) {
                recordFailure(done->errors);
                return result;
            }
            result.ok = true;
            result.rowsAffected = done->rowsAffected;
            if (result.rowsAffected > 0)
                m_transactionChanged = true;
            return result;
        }
    }
    if (m_direct) {
        if (std::optional<SqliteDirect::Result> read = m_direct->read(sql, bound, rows, stopped)) {
            ++m_statementsSent;
            if (!read->ok) {
                recordFailure(read->errors);
                return result;
            }
            result.ok = true;
            result.returnedRows = true;
            result.rowsAffected = -1;
            return result;
        }
    }
    // A change outside a transaction is kept as soon as it is made: it is
    // refused beforehand when the file is no longer the database's.
    if (m_direct && m_transactionDepth == 0 && m_direct->fileMoved()) {
        recordFailure({SqliteDirect::fileMovedError()});
        return result;
    }
    OdbcStatement *statement = preparedStatement(sql);
    if (!statement)
        return result;
    ++m_statementsSent;
    if (!statement->execute(bound)) {
        recordFailure(statement->diagnostics());
        discardPrepared(sql);
        return result;
    }
    result.returnedRows = statement->returnsRows();
    if (result.returnedRows) {
        Recordset::Builder builder(statement->columnNames());
        // Without a place for the rows they are read and dropped.
        const bool read = rows ? statement->fetchAll([&builder](const QVariant &value) {
            builder.append(value);
        }, stopped)
                               : statement->fetchAll([](const QVariant &) {}, stopped);
        if (!read) {
            recordFailure(statement->diagnostics());
            discardPrepared(sql);
            return result;
        }
        result.rowsAffected = -1;
        if (rows)
            *rows = builder.finish();
    } else {
        result.rowsAffected = int(statement->rowsAffected());
    }
    result.ok = true;
    statement->finish();
    if (result.rowsAffected > 0) {
        if (m_transactionDepth > 0)
            m_transactionChanged = true;
        else
            announceDataChange();
    }
    return result;
}

DatabaseConnection::StatementUnderWay DatabaseConnection::statementUnderWay() const
{
    const std::lock_guard<std::mutex> lock(m_underWayMutex);
    if (m_underWaySql.isEmpty())
        return {};
    return {m_underWaySql, m_underWaySince.elapsed()};
}

QVariant DatabaseConnection::lastInsertId()
{
    Recordset key;
    if (!execute(m_dialect->lastInsertIdQuery(), {}, &key).ok || key.absolutePosition() < 1)
        return {};
    return key.value(0);
}

bool DatabaseConnection::valuesAdmitted(const QVariantList &values)
{
    const bool admitted = std::all_of(values.begin(), values.end(), [](const QVariant &value) {
        return !isRealNumber(value) || numeroAdmitido(value.toDouble());
    });
    if (!admitted)
        recordFailure(textoFueraDeRango(), outOfRangeState);
    return admitted;
}

void DatabaseConnection::recordFailure(const QList<OdbcDiagnostic> &diagnostics,
                                       const QSqlError &unlessDiagnosed)
{
    for (const OdbcDiagnostic &diagnostic : diagnostics)
        m_lastErrors.append({diagnostic.sqlState, diagnostic.nativeCode, diagnostic.message});
    if (m_lastErrors.isEmpty() && unlessDiagnosed.isValid())
        m_lastErrors.append({QString(), unlessDiagnosed.nativeErrorCode().toInt(),
                             unlessDiagnosed.text()});
    failed();
}

void DatabaseConnection::recordFailure(const QString &message, const QString &sqlState)
{
    m_lastErrors.append({sqlState, 0, message});
    failed();
}

void DatabaseConnection::recordFailure(const QList<DatabaseError> &errors)
{
    m_lastErrors.append(errors);
    failed();
}

void DatabaseConnection::failed()
{
    // The engine's own errors tell a conflict; the plain words that may replace them do not.
    failTransaction();
    noteLostServer();
}

void DatabaseConnection::noteLostServer()
{
    if (lastErrorKind() != ErrorKind::Other) {
        if (lastErrorKind() == ErrorKind::ConnectionLost)
            serverOutOfReach();
        return;
    }
    // A driver may name the failure otherwise ("internal SAVEPOINT failed"),
    // yet know that the server is gone.
    if (isOpen() && connectionDead(QSqlDatabase::database(m_name, false)))
        serverOutOfReach();
}

void DatabaseConnection::serverOutOfReach()
{
    // The driver's words name the server: the user is told in plain words
    // (MensajesDatos.h), and they stay in the log for whoever looks into it.
    for (const DatabaseError &error : std::as_const(m_lastErrors))
        qWarning("The database server is out of reach: %s %d %s", qPrintable(error.sqlState),
                 error.nativeCode, qPrintable(error.message));
    // The statement it did not answer (its values are not part of it).
    const StatementUnderWay waited = statementUnderWay();
    if (!waited.sql.isEmpty())
        qWarning("The statement under way, for %lld ms: %s",
                 static_cast<long long>(waited.milliseconds), qPrintable(waited.sql));
    m_connectionLost = true;
}

void DatabaseConnection::failTransaction()
{
    if (m_transactionDepth == 0)
        return;
    m_transactionFailed = true;
    for (const DatabaseError &error : std::as_const(m_lastErrors)) {
        if (m_dialect->endsTransactionInConflict(error))
            m_transactionConflict = true;
    }
}

bool DatabaseConnection::failsHere(const QString &sql)
{
    if (m_failingStatement == 0 || ++m_statementsCounted != m_failingStatement)
        return false;
    m_statementAtFailure = sql;
    if (m_beforeFailingStatement) {
        m_beforeFailingStatement();
        return false;
    }
    if (!m_sentInstead.isEmpty()) {
        m_sendInstead = true;
        return false;
    }
    m_failedAfterCommit = m_committedWhileArmed;
    recordFailure(QStringLiteral("Sentencia %1 rechazada a propósito.").arg(m_statementsCounted));
    return true;
}

bool DatabaseConnection::runControlStatement(const QString &sql)
{
    bool ok = false;
    {
        const UnderWay underWay(*this, sql);
        QSqlQuery control(QSqlDatabase::database(m_name, false));
        ++m_statementsSent;
        ok = control.exec(sql);
        if (!ok) {
            m_lastErrors.clear();
            recordFailure(statementDiagnostics(control), control.lastError());
        }
    }
    return ok;
}

bool DatabaseConnection::runControlStatementWaiting(const QString &sql,
                                                    std::chrono::milliseconds longestWait)
{
    if (!m_direct)
        return runControlStatement(sql);
    const UnderWay underWay(*this, sql);
    ++m_statementsSent;
    const SqliteDirect::Result result = m_direct->runWaiting(sql, int(longestWait.count()));
    if (!result.ok) {
        m_lastErrors.clear();
        recordFailure(result.errors);
    }
    return result.ok;
}

bool DatabaseConnection::beginTransaction(std::optional<std::chrono::milliseconds> longestWait)
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return !m_transactionFailed;
    }
    m_lastErrors.clear();
    // A connection the server broke is made again before the transaction, never inside it.
    const bool reachable = reconnectIfLost();
    m_transactionDepth = 1;
    m_transactionFailed = false;
    m_transactionConflict = false;
    m_transactionChanged = false;
    m_commitLost = false;
    ++m_transactionSerial;
    bool begun = false;
    if (!reachable) {
        // The plain words are recorded.
    } else if (!isOpen()) {
        recordFailure(notOpen);
    } else if (failsHere()) {
        begun = false;
    } else if (m_dialect->beginsWithStatement()) {
        begun = longestWait ? runControlStatementWaiting(m_dialect->beginStatement(), *longestWait)
                            : runControlStatement(m_dialect->beginStatement());
    } else {
        // The driver sends its BEGIN along with the first statement.
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        begun = database.transaction();
        // Beginning and ending a transaction leave their diagnostics on the connection's handle.
        if (!begun)
            recordFailure(connectionDiagnostics(database), database.lastError());
    }
    m_transactionFailed = !begun;
    return begun;
}

bool DatabaseConnection::endTransaction(bool commit)
{
    if (m_transactionDepth == 0)
        return false;
    if (--m_transactionDepth > 0) {
        if (!commit)
            m_transactionFailed = true;
        return commit && !m_transactionFailed;
    }
    const bool failed = m_transactionFailed;
    const bool changed = std::exchange(m_transactionChanged, false);
    m_transactionFailed = false;
    // A commit refused at the engine leaves nothing of the transaction either.
    const bool keep = commit && !failed && !failsHere();
    const bool ended = finishTransaction(keep);
    if (ended && m_failingStatement != 0)
        m_committedWhileArmed = true;
    if (ended && changed)
        announceDataChange();
    runAfterTransaction();
    return ended;
}

bool DatabaseConnection::finishTransaction(bool keep)
{
    if (!isOpen())
        return false;
    // Prepared statements may hold read cursors that block COMMIT on SQLite.
    for (auto &entry : m_prepared)
        entry.second->finish();
    // What an SQLite connection commits goes to the file it opened: when
    // another file has taken its place, or none, nothing would be kept.
    if (keep && m_direct && m_direct->fileMoved()) {
        recordFailure({SqliteDirect::fileMovedError()});
        keep = false;
    }
    if (keep && sendTransactionEnd(true))
        return true;
    // The commit was sent: the server may have kept it before it went away.
    const bool commitLost = keep && m_connectionLost;
    // The rollback makes sure nothing of the transaction stays. Why it ended
    // (the failed statement, the refused commit) is what the user must hear:
    // after a refused commit SQLite has often rolled back already, and its
    // "no transaction is active" would hide a full disk. Unless the rollback
    // finds the server gone: then that is why (a driver may have called the
    // statement's failure something else, "internal SAVEPOINT failed").
    const QList<DatabaseError> why = m_lastErrors;
    if (!sendTransactionEnd(false) && !why.isEmpty() && !m_connectionLost)
        m_lastErrors = why;
    if (commitLost) {
        m_commitLost = true;
        m_lastErrors = {{commitUnknownState, 0, mensajeFalla(ErrorKind::CommitUnknown,
                                                             Operacion::Guardar)}};
    }
    // The transaction that runs again after a conflict starts on statements
    // prepared afresh, none of them marked by the one the engine ended.
    if (m_transactionConflict)
        m_prepared.clear();
    return false;
}

bool DatabaseConnection::sendTransactionEnd(bool commit)
{
    if (m_dialect->beginsWithStatement())
        return runControlStatement(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    QSqlDatabase database = QSqlDatabase::database(m_name, false);
    ++m_statementsSent;
    bool ended = false;
    {
        const UnderWay underWay(*this, commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        ended = commit ? database.commit() : database.rollback();
    }
    if (ended)
        return true;
    m_lastErrors.clear();
    recordFailure(connectionDiagnostics(database), database.lastError());
    return false;
}

} // namespace pexalo
