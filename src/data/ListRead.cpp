#include "ListRead.h"

#include "Conexiones.h"
#include "Dialect.h"
#include "ProgramColumns.h"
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
#include <utility>

namespace pexalo {
namespace {

// The failure of the last call on a connection of the list's own to the SQLite file.
FallaDatos sqliteFailure(sqlite3 *database)
{
    const DatabaseError error{QStringLiteral("HY000"), sqlite3_extended_errcode(database),
                              QString::fromUtf8(sqlite3_errmsg(database))};
    return {Dialect::embedded()->classify(error), {error}};
}

} // namespace

// The thread that reads the rest, and the whole list once read. On an SQLite
// file, the statement and the rows read so far.
struct ListRead::Rest {
    sqlite3 *database = nullptr;
    sqlite3_stmt *statement = nullptr;
    std::unique_ptr<SqliteRows> rowReader;
    std::unique_ptr<Recordset::Builder> builder;
    std::thread reader;
    std::atomic<bool> stop = false;
    // An SQLite file's rest, read once the list is waited for or watched.
    bool restAwaited = false;

    mutable std::mutex mutex;
    bool done = false;
    Recordset all;
    std::optional<FallaDatos> falla;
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
    void deliver(Recordset rows, std::optional<FallaDatos> failure)
    {
        std::lock_guard lock(mutex);
        all = std::move(rows);
        falla = std::move(failure);
        done = true;
        // A read stopped by its owner tells nobody: the owner is going.
        if (whenDone && context && !stop)
            QMetaObject::invokeMethod(context, whenDone, Qt::QueuedConnection);
    }

    void finish(int rc)
    {
        std::optional<FallaDatos> failure;
        if (rc != SQLITE_DONE && !stop)
            failure = sqliteFailure(database);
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

    void beginRest()
    {
        if (std::exchange(restAwaited, false))
            reader = std::thread([this] { readRest(); });
    }

    // On a server: the whole statement through a connection of its own,
    // opened and closed on this thread, which the connection belongs to. A
    // failure leaves the first rows listed.
    void readWhole(const DatabaseConnection::Source &source, const QString &sql,
                   const QVariantList &values, const Recordset &first)
    {
        Recordset rows;
        std::optional<FallaDatos> failure;
        {
            DatabaseConnection own;
            if (!own.open(source.dataSource, source.password, DatabaseConnection::Use::ReadOnly,
                          source.longReadOptions))
                failure = fallaAlAbrir(own);
            // A list dropped before it is all read stops at its next row.
            else if (!own.execute(sql, values, &rows, [this] { return stop.load(); }).ok)
                failure = fallaDe(own);
        }
        const bool failed = failure.has_value();
        deliver(failed ? first : std::move(rows), std::move(failure));
    }
};

ListRead::~ListRead() = default;

std::unique_ptr<ListRead> ListRead::complete(const Recordset &rows)
{
    std::unique_ptr<ListRead> read(new ListRead);
    read->m_first = rows;
    return read;
}

void ListRead::CloseConnection::operator()(sqlite3 *database) const
{
    sqlite3_close(database);
}

ListRead::OwnConnection ListRead::openOwn(const QString &file, FallaDatos *falla)
{
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &opened,
                                   SQLITE_OPEN_READONLY, nullptr);
    OwnConnection database(opened);
    if (rc != SQLITE_OK) {
        *falla = opened ? sqliteFailure(opened)
                        : FallaDatos{ErrorKind::IoError,
                                     {{QString(), rc, QStringLiteral("cannot open the database")}}};
        return nullptr;
    }
    // As long as the program's own connection would wait for a busy file.
    sqlite3_busy_timeout(opened, 5000);
    // A list in an index's order reads its rows' pages out of order: a cache
    // that holds a table of a hundred thousand products reads each page once.
    // It is freed with the connection, once the list is read. Setting it
    // reads the file's schema.
    sqlite3_exec(opened, "PRAGMA cache_size=-20000", nullptr, nullptr, nullptr);
    return database;
}

std::unique_ptr<ListRead> ListRead::start(const QString &file, const QString &sql,
                                          const QVariantList &values, int firstRows,
                                          FallaDatos *falla)
{
    OwnConnection database = openOwn(file, falla);
    return database ? start(std::move(database), sql, values, firstRows, falla) : nullptr;
}

std::unique_ptr<ListRead> ListRead::start(OwnConnection database, const QString &sql,
                                          const QVariantList &values, int firstRows,
                                          FallaDatos *falla)
{
    auto rest = std::make_unique<Rest>();
    rest->database = database.release();
    const auto failed = [&] {
        *falla = sqliteFailure(rest->database);
        return nullptr;
    };
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(rest->database, text.constData(), int(text.size()), &rest->statement,
                           nullptr)
        != SQLITE_OK)
        return failed();
    const std::unique_ptr<Dialect> dialect = Dialect::embedded();
    for (int i = 0; i < values.size(); ++i) {
        if (bindSqliteValue(rest->statement, i + 1, dialect->bindable(values.at(i))) != SQLITE_OK)
            return failed();
    }
    rest->rowReader = std::make_unique<SqliteRows>(rest->statement);
    rest->builder = std::make_unique<Recordset::Builder>(rest->rowReader->columnNames());
    int rc = SQLITE_DONE;
    int read = 0;
    while (read < firstRows && rest->readRow(&rc))
        ++read;
    if (read < firstRows && rc != SQLITE_DONE)
        return failed();
    std::unique_ptr<ListRead> list(new ListRead);
    // The first rows go both to the grid now and to the whole list.
    list->m_first = rest->builder->rowsSoFar();
    Rest *reading = rest.get();
    if (read < firstRows)
        reading->finish(SQLITE_DONE);
    else
        reading->restAwaited = true;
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
    m_rest->beginRest();
    if (m_rest->reader.joinable())
        m_rest->reader.join();
    return m_rest->all;
}

std::optional<FallaDatos> ListRead::falla() const
{
    if (!m_rest)
        return std::nullopt;
    std::lock_guard lock(m_rest->mutex);
    return m_rest->falla;
}

void ListRead::whenComplete(QObject *context, std::function<void()> done)
{
    if (!m_rest) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    m_rest->beginRest();
    std::lock_guard lock(m_rest->mutex);
    if (m_rest->done) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    m_rest->context = context;
    m_rest->whenDone = std::move(done);
}

QString ArchivoListasPropias()
{
    // A transaction is seen only through the program's connection.
    DatabaseConnection *connection = ConexionPrincipal();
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

QString OrdenDeGrilla(const QString &columna, const QString &clave)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection)
        return {};
    // Rows another tool wrote meanwhile get their keys first, so that the
    // list read in that order holds them in their place.
    fillMissingGridKeys(*connection);
    return connection->dialect().gridOrder(columna, clave);
}

QString OrdenDeGrillaPorValor(const QString &columna, const QString &clave)
{
    const DatabaseConnection *connection = ConexionPrincipal();
    return connection ? connection->dialect().gridValueOrder(columna, clave) : QString();
}

std::unique_ptr<ListRead> AbrirLista(const QString &sql, const QVariantList &valores)
{
    DatabaseConnection *connection = ConexionPrincipal();
    const QString file = ArchivoListasPropias();
    if (!file.isEmpty()) {
        FallaDatos falla;
        if (std::unique_ptr<ListRead> read
            = ListRead::start(file, sql, valores, primerasFilasLista, &falla))
            return read;
        MostrarErrorBaseDatos(falla);
        return nullptr;
    }
    // On a server, the first rows now; the whole list, when there is more,
    // on a connection of its own.
    const QString first = connection && !connection->inTransaction()
        ? connection->dialect().firstRowsOnly(sql, primerasFilasLista)
        : QString();
    Recordset rows;
    if (!AbrirRecordset(first.isEmpty() ? sql : first, rows, valores))
        return nullptr;
    if (first.isEmpty() || rows.recordCount() < primerasFilasLista)
        return ListRead::complete(rows);
    return ListRead::startOnServer(rows, connection->source(), sql, valores);
}

void MostrarErrorBaseDatos(const FallaDatos &falla)
{
    showMessage(mensajeFallaConDetalle(falla, Operacion::Leer), applicationTitle());
}

} // namespace pexalo
