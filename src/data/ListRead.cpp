#include "ListRead.h"

#include "Conexiones.h"
#include "Dialect.h"
#include "SqliteDirect.h"
#include "SqliteRows.h"
#include "platform/MessageSink.h"

#include <QFile>
#include <QMetaObject>
#include <QObject>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace pexalo {

// The thread that reads the rest, and the whole list once read. On an SQLite
// file, the statement and the rows read so far.
struct ListRead::Rest {
    sqlite3 *database = nullptr;
    sqlite3_stmt *statement = nullptr;
    std::unique_ptr<SqliteRows> rowReader;
    std::unique_ptr<Recordset::Builder> builder;
    std::thread reader;
    std::atomic<bool> stop = false;

    mutable std::mutex mutex;
    bool done = false;
    Recordset all;
    QString error;
    QObject *context = nullptr;
    std::function<void()> whenDone;

    ~Rest()
    {
        stop = true;
        if (reader.joinable())
            reader.join();
        sqlite3_finalize(statement);
        sqlite3_close(database);
    }

    // Appends the current row; false once every row is read or the read failed.
    bool readRow(int *rc) { return rowReader->appendNextRow(*builder, rc); }

    // Hands the whole list over and tells the context waiting for it.
    void deliver(Recordset rows, const QString &failure)
    {
        std::lock_guard lock(mutex);
        all = std::move(rows);
        error = failure;
        done = true;
        // A read stopped by its owner tells nobody: the owner is going.
        if (whenDone && context && !stop)
            QMetaObject::invokeMethod(context, whenDone, Qt::QueuedConnection);
    }

    void finish(int rc)
    {
        const QString failure = rc == SQLITE_DONE || stop
            ? QString()
            : QString::fromUtf8(sqlite3_errmsg(database));
        Recordset rows = builder->finish();
        // The read is over: the file is not held a moment longer.
        sqlite3_finalize(statement);
        statement = nullptr;
        sqlite3_close(database);
        database = nullptr;
        deliver(std::move(rows), failure);
    }

    void readRest()
    {
        int rc = SQLITE_DONE;
        while (!stop && readRow(&rc)) {
        }
        finish(rc);
    }

    // On a server: the whole statement through a connection of its own,
    // opened and closed on this thread, which the connection belongs to. A
    // failure leaves the first rows listed.
    void readWhole(const DatabaseConnection::Source &source, const QString &sql,
                   const QVariantList &values, const Recordset &first)
    {
        Recordset rows;
        QString failure;
        {
            DatabaseConnection own;
            if (!own.open(source.dataSource, source.password, DatabaseConnection::Use::ReadOnly,
                          source.longReadOptions))
                failure = own.openError();
            // A list dropped before it is all read stops at its next row.
            else if (!own.execute(sql, values, &rows, [this] { return stop.load(); }).ok)
                failure = own.lastErrors().value(0).message;
        }
        deliver(failure.isEmpty() ? std::move(rows) : first, failure);
    }
};

ListRead::~ListRead() = default;

std::unique_ptr<ListRead> ListRead::complete(const Recordset &rows)
{
    std::unique_ptr<ListRead> read(new ListRead);
    read->m_first = rows;
    return read;
}

std::unique_ptr<ListRead> ListRead::start(const QString &file, const QString &sql,
                                          const QVariantList &values, int firstRows,
                                          QString *error)
{
    auto rest = std::make_unique<Rest>();
    const auto failed = [&](const char *what) {
        *error = QString::fromUtf8(rest->database ? sqlite3_errmsg(rest->database) : what);
        return nullptr;
    };
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &rest->database,
                        SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        return failed("cannot open the database");
    // As long as the program's own connection would wait for a busy file.
    sqlite3_busy_timeout(rest->database, 5000);
    // A list in an index's order reads its rows' pages out of order: a cache
    // that holds a table of a hundred thousand products reads each page once.
    // It is freed with the connection, once the list is read.
    sqlite3_exec(rest->database, "PRAGMA cache_size=-20000", nullptr, nullptr, nullptr);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(rest->database, text.constData(), int(text.size()), &rest->statement,
                           nullptr)
        != SQLITE_OK)
        return failed("cannot prepare the statement");
    const std::unique_ptr<Dialect> dialect = Dialect::embedded();
    for (int i = 0; i < values.size(); ++i) {
        if (bindSqliteValue(rest->statement, i + 1, dialect->bindable(values.at(i))) != SQLITE_OK)
            return failed("cannot bind a value");
    }
    rest->rowReader = std::make_unique<SqliteRows>(rest->statement);
    // The first rows go both to the grid now and to the whole list.
    Recordset::Builder first(rest->rowReader->columnNames());
    rest->builder = std::make_unique<Recordset::Builder>(rest->rowReader->columnNames());
    int rc = SQLITE_DONE;
    int read = 0;
    while (read < firstRows && rest->readRow(&rc)) {
        rest->rowReader->appendCurrentRow(first);
        ++read;
    }
    if (read < firstRows && rc != SQLITE_DONE)
        return failed("cannot read the rows");
    std::unique_ptr<ListRead> list(new ListRead);
    list->m_first = first.finish();
    Rest *reading = rest.get();
    if (read < firstRows)
        reading->finish(SQLITE_DONE);
    else
        reading->reader = std::thread([reading] { reading->readRest(); });
    list->m_rest = std::move(rest);
    return list;
}

std::unique_ptr<ListRead> ListRead::startOnServer(const Recordset &firstRows,
                                                  const DatabaseConnection::Source &source,
                                                  const QString &sql, const QVariantList &values)
{
    std::unique_ptr<ListRead> list(new ListRead);
    list->m_first = firstRows;
    list->m_rest = std::make_unique<Rest>();
    Rest *reading = list->m_rest.get();
    reading->reader = std::thread([reading, source, sql, values, firstRows] {
        reading->readWhole(source, sql, values, firstRows);
    });
    return list;
}

bool ListRead::isComplete() const
{
    if (!m_rest)
        return true;
    std::lock_guard lock(m_rest->mutex);
    return m_rest->done;
}

Recordset ListRead::wait()
{
    if (!m_rest)
        return m_first;
    if (m_rest->reader.joinable())
        m_rest->reader.join();
    return m_rest->all;
}

QString ListRead::error() const
{
    if (!m_rest)
        return {};
    std::lock_guard lock(m_rest->mutex);
    return m_rest->error;
}

void ListRead::whenComplete(QObject *context, std::function<void()> done)
{
    if (!m_rest) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    std::lock_guard lock(m_rest->mutex);
    if (m_rest->done) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    m_rest->context = context;
    m_rest->whenDone = std::move(done);
}

namespace {

// The file a list is read from on a connection of its own; empty where the
// engine reads lists through the program's connection, for an in-memory
// database, or while a transaction is open, which only that connection sees.
QString ownReadFile(DatabaseConnection *connection)
{
    if (!connection || connection->inTransaction())
        return {};
    const QString query = connection->dialect().ownReadFileQuery();
    if (query.isEmpty())
        return {};
    Recordset file;
    if (!connection->execute(query, {}, &file).ok || file.absolutePosition() < 1)
        return {};
    return file.value(0).toString();
}

} // namespace

QString OrdenDeGrilla(const QString &columna, const QString &clave)
{
    const DatabaseConnection *connection = ConexionPrincipal();
    return connection ? connection->dialect().gridOrder(columna, clave) : QString();
}

QString OrdenDeGrillaPorValor(const QString &columna, const QString &clave)
{
    const DatabaseConnection *connection = ConexionPrincipal();
    return connection ? connection->dialect().gridValueOrder(columna, clave) : QString();
}

std::unique_ptr<ListRead> AbrirLista(const QString &sql, const QVariantList &valores)
{
    // More than a screen of the tallest grid.
    constexpr int primeras = 200;
    DatabaseConnection *connection = ConexionPrincipal();
    const QString file = ownReadFile(connection);
    if (!file.isEmpty()) {
        QString error;
        if (std::unique_ptr<ListRead> read = ListRead::start(file, sql, valores, primeras, &error))
            return read;
        MostrarErrorBaseDatos(error);
        return nullptr;
    }
    // On a server, the first rows now; the whole list, when there is more,
    // on a connection of its own.
    const QString first = connection && !connection->inTransaction()
        ? connection->dialect().firstRowsOnly(sql, primeras)
        : QString();
    Recordset rows;
    if (!AbrirRecordset(first.isEmpty() ? sql : first, rows, valores))
        return nullptr;
    if (first.isEmpty() || rows.recordCount() < primeras)
        return ListRead::complete(rows);
    return ListRead::startOnServer(rows, connection->source(), sql, valores);
}

void MostrarErrorBaseDatos(const QString &descripcion)
{
    // The number the program's connection gives a failure of no other kind.
    constexpr qint64 errorGeneral = -2147467259;
    showMessage(errorBoxText(errorGeneral, descripcion), applicationTitle());
}

} // namespace pexalo
