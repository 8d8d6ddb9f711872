// What our data layer costs over the floor, SQLite's C interface, on one
// SQLite file that the layer reaches through an ODBC data source of the
// benchmark's own:
//   - a saved insert through EjecutarConsulta against a prepared statement;
//   - AbrirRecordset of 100,000 rows against stepping through them reading
//     every value;
//   - a 60-statement transaction (Transaction + execute) against the same
//     statements.
// Each ratio (ours / floor) is printed after the run, with bare QtSql over the
// same ODBC connection beside it for comparison (the program reads an
// embedded file through the driver's SQLite handle, not through QtSql).
#include "BenchEnvironment.h"
#include "GoalReporter.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/StatementCatalogue.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::AbrirRecordset;
using pexalo::ConexionPrincipal;
using pexalo::EjecutarConsulta;
using pexalo::Recordset;
using pexalo::StatementCatalogue;
using pexalo::Transaction;

constexpr int insertsPerBatch = 1000;
constexpr int readRows = 100000;
constexpr int stockProducts = 1000;
constexpr int statementsPerSave = 60;

const QString dataSourceName = QStringLiteral("PEXALO_BENCH");
const QString insertQueryName = QStringLiteral("bench_item_insert");
const QString insertSql = QStringLiteral("INSERT INTO bench_items (code, name, price) VALUES (?, ?, ?)");
const QString readSql = QStringLiteral("SELECT id, quantity, name, price FROM bench_rows");
const QString lineInsertSql = QStringLiteral(
    "INSERT INTO bench_lines (document, line, product, quantity, price) VALUES (?, ?, ?, ?, ?)");
const QString stockUpdateSql = QStringLiteral(
    "UPDATE bench_stock SET quantity = quantity - ? WHERE product = ?");
const QString sqliteConnectionName = QStringLiteral("bench-qsqlite");

// The floor's own connection to the file, opened in main.
sqlite3 *floorDatabase = nullptr;

// The QtSql name of ConexionPrincipal()'s connection, found once in main.
QString odbcConnectionName;

pexalo::bench::FailingMessageSink messageSink;

std::string text(const QString &value)
{
    return value.toStdString();
}

bool run(QSqlDatabase database, const QString &sql)
{
    QSqlQuery query(database);
    if (query.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << query.lastError().text() << '\n';
    return false;
}

// Texts are VARCHAR(n), as in the company schema: QODBC zeroes a buffer of
// the reported column size for every text it reads, 64 KiB for an unsized
// TEXT column, which would bury the layer's own cost in memset.
bool createTables(QSqlDatabase database)
{
    const QStringList statements = {
        QStringLiteral("CREATE TABLE bench_items (id INTEGER PRIMARY KEY, code INTEGER, name VARCHAR(60), "
                       "price REAL)"),
        QStringLiteral("CREATE TABLE bench_rows (id INTEGER PRIMARY KEY, quantity INTEGER, name VARCHAR(60), "
                       "price REAL)"),
        QStringLiteral("CREATE TABLE bench_lines (document INTEGER, line INTEGER, product INTEGER, "
                       "quantity INTEGER, price REAL, PRIMARY KEY (document, line))"),
        QStringLiteral("CREATE TABLE bench_stock (product INTEGER PRIMARY KEY, quantity INTEGER)"),
    };
    for (const QString &statement : statements) {
        if (!run(database, statement))
            return false;
    }
    return true;
}

// The read table and the stock are filled through Qt's SQLite driver: it is
// setup, not measured, and the fastest way in.
bool fillTables(QSqlDatabase database)
{
    if (!run(database, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery row(database);
    row.prepare(QStringLiteral("INSERT INTO bench_rows (id, quantity, name, price) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= readRows; ++i) {
        row.bindValue(0, i);
        row.bindValue(1, i % 977);
        row.bindValue(2, QStringLiteral("Artículo de prueba número %1").arg(i));
        row.bindValue(3, i * 0.25);
        if (!row.exec()) {
            QTextStream(stderr) << "filling: " << row.lastError().text() << '\n';
            return false;
        }
    }
    QSqlQuery stock(database);
    stock.prepare(QStringLiteral("INSERT INTO bench_stock (product, quantity) VALUES (?, ?)"));
    for (int i = 0; i < stockProducts; ++i) {
        stock.bindValue(0, i);
        stock.bindValue(1, 1000000);
        if (!stock.exec())
            return false;
    }
    row.finish();
    stock.finish();
    return run(database, QStringLiteral("COMMIT"));
}

QSqlDatabase odbcDatabase()
{
    return QSqlDatabase::database(odbcConnectionName, false);
}

QSqlDatabase sqliteDatabase()
{
    return QSqlDatabase::database(sqliteConnectionName, false);
}

bool floorRun(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(floorDatabase, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, message ? message : "failed");
    sqlite3_free(message);
    return false;
}

// A statement of the floor, prepared once and finalized with the benchmark.
class FloorStatement {
public:
    explicit FloorStatement(const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(floorDatabase, text.constData(), int(text.size()), &m_statement, nullptr);
    }
    ~FloorStatement() { sqlite3_finalize(m_statement); }
    FloorStatement(const FloorStatement &) = delete;
    FloorStatement &operator=(const FloorStatement &) = delete;

    sqlite3_stmt *get() const { return m_statement; }
    // Runs it to its end with the values bound in order; false when it failed.
    bool run(const QVariantList &values) const
    {
        return pexalo::bench::runSqliteStatement(m_statement,
                                                 {values.constData(), size_t(values.size())});
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// ---- 1. one saved insert --------------------------------------------------
// A batch of inserts per iteration inside one transaction, begun and
// committed with the timer paused on both sides: without the transaction each
// insert would be a synced commit, and the disk would hide the layer's cost.

QVariantList itemValues(int i)
{
    return {i, QStringLiteral("Producto %1").arg(i), i * 1.5};
}

void EjecutarConsultaInsert(benchmark::State &state)
{
    Recordset rs;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto transaction = std::make_unique<Transaction>(*ConexionPrincipal());
        state.ResumeTiming();
        bool ok = transaction->begun();
        for (int i = 0; ok && i < insertsPerBatch; ++i)
            EjecutarConsulta(insertQueryName, rs, itemValues(next++), &ok);
        state.PauseTiming();
        ok = transaction->commit() && ok;
        transaction.reset();
        state.ResumeTiming();
        // The library allows no timer calls after an error: report it last.
        if (!ok) {
            state.SkipWithError("EjecutarConsulta failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * insertsPerBatch);
}

void RawQtSqlInsert(benchmark::State &state)
{
    QSqlDatabase database = odbcDatabase();
    QSqlQuery insert(database);
    insert.setForwardOnly(true);
    if (!insert.prepare(insertSql)) {
        state.SkipWithError("prepare failed");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = run(database, QStringLiteral("BEGIN IMMEDIATE"));
        state.ResumeTiming();
        for (int i = 0; ok && i < insertsPerBatch; ++i) {
            const int n = next++;
            insert.bindValue(0, n);
            insert.bindValue(1, QStringLiteral("Producto %1").arg(n));
            insert.bindValue(2, n * 1.5);
            ok = insert.exec();
        }
        state.PauseTiming();
        ok = ok && run(database, QStringLiteral("COMMIT"));
        if (!ok)
            run(database, QStringLiteral("ROLLBACK"));
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * insertsPerBatch);
}

void SqliteInsert(benchmark::State &state)
{
    const FloorStatement insert(insertSql);
    if (!insert.get()) {
        state.SkipWithError("prepare failed");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = floorRun("BEGIN IMMEDIATE");
        state.ResumeTiming();
        for (int i = 0; ok && i < insertsPerBatch; ++i)
            ok = insert.run(itemValues(next++));
        state.PauseTiming();
        ok = ok && floorRun("COMMIT");
        if (!ok)
            floorRun("ROLLBACK");
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * insertsPerBatch);
}

// ---- 2. reading 100,000 rows ----------------------------------------------

void AbrirRecordsetRead(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop so that freeing the rows is measured, as
        // the bare loop frees each value it reads.
        Recordset rs;
        if (!AbrirRecordset(readSql, rs) || rs.recordCount() != readRows) {
            state.SkipWithError("AbrirRecordset did not return every row");
            break;
        }
        benchmark::DoNotOptimize(rs);
    }
    state.SetItemsProcessed(state.iterations() * readRows);
}

void RawQtSqlRead(benchmark::State &state)
{
    QSqlQuery query(odbcDatabase());
    query.setForwardOnly(true);
    if (!query.prepare(readSql)) {
        state.SkipWithError("prepare failed");
        return;
    }
    for (auto _ : state) {
        if (!query.exec()) {
            state.SkipWithError("select failed");
            break;
        }
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < 4; ++i) {
                QVariant value = query.value(i);
                benchmark::DoNotOptimize(value);
            }
            ++rows;
        }
        // Our layer closes the cursor after the last row; so does this side.
        query.finish();
        if (rows != readRows) {
            state.SkipWithError("the select did not return every row");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * readRows);
}

// Each value read as what it is, the text as UTF-16 as a QString holds it.
void SqliteRead(benchmark::State &state)
{
    const FloorStatement query(readSql);
    if (!query.get()) {
        state.SkipWithError("prepare failed");
        return;
    }
    sqlite3_stmt *statement = query.get();
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_text16(statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
            ++rows;
        }
        sqlite3_reset(statement);
        if (rows != readRows) {
            state.SkipWithError("the select did not return every row");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * readRows);
}

// ---- 3. a 60-statement transaction ----------------------------------------
// Half line inserts, half stock updates, as a document save does. Both sides
// begin with BEGIN IMMEDIATE (what our SQLite dialect sends) and run with WAL
// and synchronous=FULL, so each commit syncs the same log.

struct SaveStatement {
    const QString &sql;
    QVariantList values;
};

std::vector<SaveStatement> saveStatements(int document)
{
    std::vector<SaveStatement> statements;
    statements.reserve(statementsPerSave);
    for (int line = 0; line < statementsPerSave / 2; ++line) {
        const int product = (document * 31 + line * 37) % stockProducts;
        statements.push_back({lineInsertSql, {document, line, product, line + 1, 9.95 + line}});
        statements.push_back({stockUpdateSql, {line + 1, product}});
    }
    return statements;
}

int nextDocument = 0;

void OdbcTransaction(benchmark::State &state)
{
    pexalo::DatabaseConnection &connection = *ConexionPrincipal();
    for (auto _ : state) {
        const std::vector<SaveStatement> statements = saveStatements(nextDocument++);
        Transaction transaction(connection);
        for (const SaveStatement &statement : statements)
            connection.execute(statement.sql, statement.values);
        if (!transaction.commit()) {
            state.SkipWithError("the transaction failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * statementsPerSave);
}

// The same save on a bare QtSql connection: statements prepared once,
// values bound in order, the cursor closed after each, as our layer does.
void runBareTransactions(benchmark::State &state, QSqlDatabase database)
{
    QSqlQuery lineInsert(database);
    QSqlQuery stockUpdate(database);
    lineInsert.setForwardOnly(true);
    stockUpdate.setForwardOnly(true);
    if (!lineInsert.prepare(lineInsertSql) || !stockUpdate.prepare(stockUpdateSql)) {
        state.SkipWithError("prepare failed");
        return;
    }
    for (auto _ : state) {
        const std::vector<SaveStatement> statements = saveStatements(nextDocument++);
        bool ok = run(database, QStringLiteral("BEGIN IMMEDIATE"));
        for (const SaveStatement &statement : statements) {
            if (!ok)
                break;
            QSqlQuery &query = &statement.sql == &lineInsertSql ? lineInsert : stockUpdate;
            for (int i = 0; i < statement.values.size(); ++i)
                query.bindValue(i, statement.values.at(i));
            ok = query.exec();
            query.finish();
        }
        if (!ok || !run(database, QStringLiteral("COMMIT"))) {
            run(database, QStringLiteral("ROLLBACK"));
            state.SkipWithError("the transaction failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * statementsPerSave);
}

void QSqliteTransaction(benchmark::State &state)
{
    runBareTransactions(state, sqliteDatabase());
}

// Not one of the pairs: splits the ODBC side's cost between our layer and
// QODBC with the SQLite ODBC driver.
void RawOdbcTransaction(benchmark::State &state)
{
    runBareTransactions(state, odbcDatabase());
}

void SqliteTransaction(benchmark::State &state)
{
    const FloorStatement lineInsert(lineInsertSql);
    const FloorStatement stockUpdate(stockUpdateSql);
    if (!lineInsert.get() || !stockUpdate.get()) {
        state.SkipWithError("prepare failed");
        return;
    }
    for (auto _ : state) {
        const std::vector<SaveStatement> statements = saveStatements(nextDocument++);
        bool ok = floorRun("BEGIN IMMEDIATE");
        for (const SaveStatement &statement : statements) {
            if (!ok)
                break;
            ok = (&statement.sql == &lineInsertSql ? lineInsert : stockUpdate).run(statement.values);
        }
        if (!ok || !floorRun("COMMIT")) {
            floorRun("ROLLBACK");
            state.SkipWithError("the transaction failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * statementsPerSave);
}

// Pairs are registered side by side so that both members see the same file
// state (table sizes, log length).
BENCHMARK(EjecutarConsultaInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RawQtSqlInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AbrirRecordsetRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawQtSqlRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OdbcTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RawOdbcTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(QSqliteTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- ratios -----------------------------------------------------------------

struct Pair {
    const char *ours;
    const char *bare;
    const char *label;
    int itemsPerIteration;
    const char *item;
    double goal;  // 0: no goal
    bool detail;  // a breakdown of the pair above
};

// The program reads and writes through its own layer; bare QtSql over the same
// ODBC connection is printed for comparison only (the program does not use
// it). The goal is against the floor, SQLite's C interface.
const Pair pairs[] = {
    {"EjecutarConsultaInsert", "SqliteInsert", "EjecutarConsulta insert / SQLite C insert",
     insertsPerBatch, "insert", 0, false},
    {"RawQtSqlInsert", "SqliteInsert", "for comparison: bare QtSql over ODBC / SQLite C",
     insertsPerBatch, "insert", 0, true},
    {"AbrirRecordsetRead", "SqliteRead", "AbrirRecordset 100000 rows / SQLite C read", 1,
     "100000 rows", 2.0, false},
    {"RawQtSqlRead", "SqliteRead", "for comparison: bare QtSql over ODBC / SQLite C", 1,
     "100000 rows", 0, true},
    {"OdbcTransaction", "SqliteTransaction", "60-statement transaction / SQLite C", 1,
     "transaction", 0, false},
    {"RawOdbcTransaction", "SqliteTransaction", "for comparison: bare QODBC / SQLite C", 1,
     "transaction", 0, true},
    {"QSqliteTransaction", "SqliteTransaction", "for comparison: Qt's own SQLite driver / SQLite C",
     1, "transaction", 0, true},
};

void printRatios(const pexalo::bench::GoalReporter &reporter)
{
    std::printf("\n");
    for (const Pair &pair : pairs) {
        const pexalo::bench::Figure ours = reporter.figure(pair.ours);
        const pexalo::bench::Figure bare = reporter.figure(pair.bare);
        if (!ours.valid() || !bare.valid())
            continue;
        const std::string note = std::string("[per ") + pair.item + ": median "
            + pexalo::bench::duration(ours.median / pair.itemsPerIteration) + " vs "
            + pexalo::bench::duration(bare.median / pair.itemsPerIteration) + "]";
        const std::string label = (pair.detail ? "  " : "") + std::string(pair.label);
        if (pair.goal > 0)
            pexalo::bench::printRatioGoal(label, ours / bare, pair.goal, note);
        else
            pexalo::bench::printRatio(label, ours / bare, "(no goal) " + note);
    }
    pexalo::bench::printLoad(reporter.repetitions());
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::None))
        return 1;
    QCoreApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    pexalo::setMessageSink(&messageSink);

    std::vector<char *> arguments(argv, argv + argc);
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
        return 1;

    // The raw side uses ConexionPrincipal()'s own QtSql connection: the one
    // connection name opening it adds.
    const QStringList namesBefore = QSqlDatabase::connectionNames();
    pexalo::bench::BenchDatabase bench;
    bench.file = pexalo::bench::benchRoot() + QStringLiteral("/bench.db");
    bench.dataSource = dataSourceName;
    bench.connect = true;
    const QString databaseFile = pexalo::bench::setUpDatabase(bench);
    if (databaseFile.isEmpty())
        return 1;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (!namesBefore.contains(name))
            odbcConnectionName = name;
    }
    if (!odbcDatabase().isOpen()) {
        std::fprintf(stderr, "cannot find the main connection's QtSql name\n");
        return 1;
    }

    {
        QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sqliteConnectionName);
        sqlite.setDatabaseName(databaseFile);
        if (!sqlite.open()) {
            std::fprintf(stderr, "cannot open the file with QSQLITE: %s\n",
                         text(sqlite.lastError().text()).c_str());
            return 1;
        }
        // The same session settings as our SQLite dialect gives the ODBC side.
        if (!run(sqlite, QStringLiteral("PRAGMA journal_mode=WAL"))
            || !run(sqlite, QStringLiteral("PRAGMA synchronous=FULL"))
            || !run(sqlite, QStringLiteral("PRAGMA busy_timeout=5000")) || !createTables(sqlite)
            || !fillTables(sqlite))
            return 1;
    }
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &floorDatabase,
                        SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK
        || !floorRun("PRAGMA journal_mode=WAL") || !floorRun("PRAGMA synchronous=FULL")
        || !floorRun("PRAGMA busy_timeout=5000")) {
        std::fprintf(stderr, "cannot open the file with SQLite\n");
        return 1;
    }
    StatementCatalogue::program().add(insertQueryName, insertSql);

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printRatios(reporter);
    benchmark::Shutdown();

    pexalo::CerrarConexion();
    sqlite3_close(floorDatabase);
    QSqlDatabase::removeDatabase(sqliteConnectionName);
    pexalo::setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
