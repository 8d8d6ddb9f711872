// A 15-line sale and a 15-line purchase saved through the stock service, on
// the company database at a real company's size (100,000 products, documents
// and lots), against the floor: the same statements issued directly through
// SQLite's C interface on the same file (the key of the new header there
// costs no statement). Both run in WAL mode with synchronous=FULL, so each
// save ends with the same synced commit. The statements of each save are
// counted; on a server each is a round trip. The same saves on two copies of
// the file, one with the key guards (KeyRange.h) and one without, tell what
// the guards add to a save. With a PostgreSQL test server (PEXALO_TEST_PG_PORT, as ./test starts
// one) the same saves are timed there.
// "--documents=N" and "--products=N" set the size; the smoke test uses 2,000.
#include "BenchEnvironment.h"
#include "GoalReporter.h"
#include "SaveLots.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/SchemaInstaller.h"
#include "data/SqliteFileCopy.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "documents/MovimientoStock.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QDate>
#include <QDateTime>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::DatabaseConnection;
using pexalo::LineaStock;
using pexalo::MovimientoStock;
using pexalo::bench::Lot;
using pexalo::bench::SaveLots;
using pexalo::bench::savedSql;

constexpr int linesPerSave = 15;
constexpr double ratioGoal = 1.5;
// What the key guards may add to a save: a tenth.
constexpr double guardsGoal = 1.1;

const QString companySource = QStringLiteral("PEXALO_BENCH");
const QString unguardedSource = QStringLiteral("PEXALO_BENCH_SIN_GUARDAS");

pexalo::bench::FailingMessageSink messageSink;

// What one engine's saves need: the statements by name and where they run.
struct Engine {
    std::string name;
    // Not owned: it points at the main connection or into one of the unique_ptrs below. It stays
    // null until the engine is prepared, and runSaves checks for that before timing.
    DatabaseConnection *connection = nullptr;
    // The lots read by readLots; every save takes its lines from here, one lot per line.
    SaveLots lots;
    // Incremented before each header insert, so an engine's document numbers start at 1 and never
    // repeat within a run.
    int document = 0;
    // Indexed by the kind passed to runSaves. Each iteration overwrites its slot, so it keeps the
    // statement count of the last timed save, which printSummary prints.
    qint64 statementsPerSave[2] = {0, 0}; // purchase, sale
};

// sqliteEngine works on the main connection. guardedEngine and unguardedEngine work on the copies
// made by prepareCopy, and postgresEngine on the server built by preparePostgres.
Engine sqliteEngine;
Engine guardedEngine;
Engine unguardedEngine;
Engine postgresEngine;
// These own the connections that the engines above only point at. main resets them before closing
// the main connection.
std::unique_ptr<DatabaseConnection> guardedConnection;
std::unique_ptr<DatabaseConnection> unguardedConnection;
std::unique_ptr<DatabaseConnection> postgresConnection;

// Only lots holding at least 1000 are returned, in LotId order. On the SQLite files main has
// already raised every lot to 100000, so a sale of one unit per line cannot empty them during the
// run.
SaveLots readLots(DatabaseConnection &connection)
{
    return pexalo::bench::readSaveLots(connection,
                                       QStringLiteral("SELECT LotId, ProId, DepId FROM lotes "
                                                      "WHERE LotCantidad >= 1000 ORDER BY LotId"));
}

// ---- through the stock service ----------------------------------------------

bool savePurchase(Engine &engine)
{
    DatabaseConnection &db = *engine.connection;
    const std::vector<Lot> lots = engine.lots.take(linesPerSave);
    // Taken before the transaction opens, so the header number is fixed even if the save fails.
    // The first purchase is "B-1", the next "B-2".
    const int number = ++engine.document;
    // Every statement of the save runs inside this transaction, and the result of the commit at
    // the end is the save's result.
    pexalo::Transaction transaction(db);
    // The first lot's warehouse becomes the header's warehouse. The values follow the placeholder
    // order of the saved statement "Factura_Insertar".
    if (!db.execute(savedSql(db, "Factura_Insertar"),
                    {QStringLiteral("Contado"), QStringLiteral("B-%1").arg(number),
                     QDate::currentDate(), QString(), 1, lots.front().depId,
                     QStringLiteral("admin")})
             .ok)
        return false;
    // Read straight after the header insert, before any stock or line statement could insert a row
    // of its own.
    const int facId = db.lastInsertId().toInt();
    MovimientoStock stock(db);
    // Fetched once, outside the loop, so the lookup is not repeated for each of the fifteen lines.
    const QString lineSql = savedSql(db, "Factura_Producto_Insertar");
    for (const Lot &lot : lots) {
        // Each purchase line adds 2 units of its lot through the stock service. The result's
        // banderaMovido() is stored in the line, so the line records what the service reported.
        const pexalo::ResultadoStock moved = stock.altaCompra(facId, {lot.proId, lot.lotId, 2.0});
        // The || short-circuits: a failed stock movement returns before its line is inserted.
        if (!moved.ok()
            || !db.execute(lineSql, {facId, lot.proId, 6.5, QStringLiteral("$"), 21.0, 2.0,
                                     moved.banderaMovido(), lot.lotId})
                    .ok)
            return false;
    }
    return transaction.commit();
}

// Mirrors savePurchase with a sale header, one unit per line taken out through bajaVenta. Note
// that the header's values come in a different order here: the warehouse comes before the empty
// string.
bool saveSale(Engine &engine)
{
    DatabaseConnection &db = *engine.connection;
    const std::vector<Lot> lots = engine.lots.take(linesPerSave);
    const int number = ++engine.document;
    pexalo::Transaction transaction(db);
    if (!db.execute(savedSql(db, "Venta_Insertar"),
                    {QStringLiteral("Contado"), QStringLiteral("V-%1").arg(number),
                     QDate::currentDate(), lots.front().depId, QString(), 1,
                     QStringLiteral("admin")})
             .ok)
        return false;
    const int venId = db.lastInsertId().toInt();
    MovimientoStock stock(db);
    // The statement is looked up under this lower-case name, as it is stored.
    const QString lineSql = savedSql(db, "venta_producto_insertar");
    for (const Lot &lot : lots) {
        const pexalo::ResultadoStock moved = stock.bajaVenta(venId, {lot.proId, lot.lotId, 1.0});
        if (!moved.ok()
            || !db.execute(lineSql, {venId, lot.proId, 6.5, 10.0, QStringLiteral("$"), 21.0,
                                     1.0, moved.banderaMovido(), lot.lotId})
                    .ok)
            return false;
    }
    return transaction.commit();
}

// kind 0 runs a purchase and 1 a sale. An engine that was never prepared, or found no lots, is
// skipped with an error instead of dereferencing a null connection.
void runSaves(benchmark::State &state, Engine &engine, int kind)
{
    if (!engine.connection || engine.lots.byWarehouse.empty()) {
        state.SkipWithError("the engine has no lots to save against");
        return;
    }
    for (auto _ : state) {
        // The counter is read around the whole save, commit included. If it reads 100 before and
        // 147 after, the save sent 47 statements.
        const qint64 before = engine.connection->statementsSent();
        const bool ok = kind == 0 ? savePurchase(engine) : saveSale(engine);
        engine.statementsPerSave[kind] = engine.connection->statementsSent() - before;
        // The first failed save ends the benchmark, so no later save runs on a half-written state.
        if (!ok) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

// One entry point per engine and kind. main registers them under these names, and printSummary
// looks their figures up by the same names.
void PurchaseSave(benchmark::State &state)
{
    runSaves(state, sqliteEngine, 0);
}

void SaleSave(benchmark::State &state)
{
    runSaves(state, sqliteEngine, 1);
}

void GuardedPurchaseSave(benchmark::State &state)
{
    runSaves(state, guardedEngine, 0);
}

void GuardedSaleSave(benchmark::State &state)
{
    runSaves(state, guardedEngine, 1);
}

void UnguardedPurchaseSave(benchmark::State &state)
{
    runSaves(state, unguardedEngine, 0);
}

void UnguardedSaleSave(benchmark::State &state)
{
    runSaves(state, unguardedEngine, 1);
}

void PostgresPurchaseSave(benchmark::State &state)
{
    runSaves(state, postgresEngine, 0);
}

void PostgresSaleSave(benchmark::State &state)
{
    runSaves(state, postgresEngine, 1);
}

// ---- the floor: SQLite's C interface --------------------------------------

pexalo::bench::SqliteFloorWriter bare;
// A copy of the service's lots, taken in main, so both sides save against the same lots.
SaveLots bareLots;
// A separate counter. Its headers are numbered "C-" and "W-", so they never collide with the
// service's "B-" and "V-" numbers in the same file.
int bareDocument = 0;

// The statements the service sends, minus the key's query.
void BarePurchase(benchmark::State &state)
{
    // The header and line statements are read from the service's connection, so the floor runs
    // exactly the text the service runs.
    const DatabaseConnection &db = *sqliteEngine.connection;
    const QString header = savedSql(db, "Factura_Insertar");
    const QString line = savedSql(db, "Factura_Producto_Insertar");
    const QString total = savedSql(db, "deposito_producto_sumar_cantidad");
    // The header read, the warehouse total and the lot update are written out here, one each per
    // line, in place of the stock service's calls.
    const QString readHeader = QStringLiteral("SELECT DepId FROM facturas WHERE FacId = ?");
    const QString lotUpdate = QStringLiteral(
        "UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) + ? WHERE LotId = ? AND ProId = ?");
    // The date is bound as ISO text, computed once before the loop.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : state) {
        const std::vector<Lot> lots = bareLots.take(linesPerSave);
        // BEGIN IMMEDIATE takes SQLite's write lock at the start of the transaction, not at its
        // first write.
        bool ok = bare.exec("BEGIN IMMEDIATE")
            && bare.run(header, {QStringLiteral("Contado"), QStringLiteral("C-%1").arg(++bareDocument),
                                 today, QString(), 1, lots.front().depId, QStringLiteral("admin")});
        // The rowid of the header just inserted, read before any other statement runs.
        const int facId = int(bare.lastKey());
        ok = ok && bare.run(readHeader, {facId});
        // Each line sends three statements: the warehouse total plus 2, the lot plus 2, then the
        // line with its moved flag fixed at 1. With 15 lines that is 45 statements, plus the
        // header insert and the header read: 47 between BEGIN and COMMIT.
        for (const Lot &lot : lots) {
            ok = ok && bare.run(total, {lot.depId, lot.proId, 2.0})
                && bare.run(lotUpdate, {2.0, lot.lotId, lot.proId})
                && bare.run(line, {facId, lot.proId, 6.5, QStringLiteral("$"), 21.0, 2.0, 1,
                                   lot.lotId});
        }
        // ROLLBACK ends the open transaction and releases SQLite's write lock before the benchmark
        // stops.
        if (!ok || !bare.exec("COMMIT")) {
            bare.exec("ROLLBACK");
            state.SkipWithError("the bare purchase failed");
            break;
        }
    }
}

void BareSale(benchmark::State &state)
{
    const DatabaseConnection &db = *sqliteEngine.connection;
    const QString header = savedSql(db, "Venta_Insertar");
    const QString line = savedSql(db, "venta_producto_insertar");
    const QString readHeader
        = QStringLiteral("SELECT DepIdOrigen, RemNumero FROM ventas WHERE VenId = ?");
    const QString totalUpdate = QStringLiteral(
        "UPDATE depositos_productos SET DepCantidad = COALESCE(DepCantidad, 0) + ? "
        "WHERE DepId = ? AND ProId = ?");
    // The last value bound is 1 - 1e-9, not 1, so a lot holding 0.9999999999 after floating-point
    // sums still counts as holding the one unit taken.
    const QString lotTake = QStringLiteral(
        "UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) - ? "
        "WHERE LotId = ? AND ProId = ? AND COALESCE(LotCantidad, 0) >= ?");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : state) {
        const std::vector<Lot> lots = bareLots.take(linesPerSave);
        bool ok = bare.exec("BEGIN IMMEDIATE")
            && bare.run(header, {QStringLiteral("Contado"), QStringLiteral("W-%1").arg(++bareDocument),
                                 today, lots.front().depId, QString(), 1, QStringLiteral("admin")});
        const int venId = int(bare.lastKey());
        ok = ok && bare.run(readHeader, {venId});
        for (const Lot &lot : lots) {
            // The warehouse total is lowered by adding -1 through the same statement shape used
            // for the purchase side's increment.
            ok = ok && bare.run(totalUpdate, {-1.0, lot.depId, lot.proId})
                && bare.run(lotTake, {1.0, lot.lotId, lot.proId, 1.0 - 1e-9})
                && bare.run(line, {venId, lot.proId, 6.5, 10.0, QStringLiteral("$"), 21.0, 1.0, 1,
                                   lot.lotId});
        }
        if (!ok || !bare.exec("COMMIT")) {
            bare.exec("ROLLBACK");
            state.SkipWithError("the bare sale failed");
            break;
        }
    }
}

// ---- with and without the key guards -----------------------------------------

// A copy of the company file, page for page (a rebuilt file would be laid
// out otherwise), with its key guards (KeyRange.h) or with them dropped as
// another tool might drop them; the program's own connection on it, opened
// as any connection but the start's, which would make them again. Both
// copies take the same saves and nothing else, so that the guards are all
// that tells them apart.
bool prepareCopy(const QString &databaseFile, bool guarded, Engine &engine,
                 std::unique_ptr<DatabaseConnection> &connection, QString *why)
{
    // The name picks both the file and the data source: "sin_guardas" gives sin_guardas.db and
    // PEXALO_BENCH_SIN_GUARDAS.
    const QString name = guarded ? QStringLiteral("con_guardas") : QStringLiteral("sin_guardas");
    const QString copy = pexalo::bench::benchRoot() + QLatin1Char('/') + name + QStringLiteral(".db");
    // A leftover copy from an earlier run is removed first, so the copy starts from the current
    // company file.
    QFile::remove(copy);
    if (const pexalo::SqliteFileCopyResult copied = pexalo::copySqliteFile(databaseFile, copy);
        !copied.ok) {
        *why = QStringLiteral("the copy %1 could not be made: %2").arg(name, copied.error);
        return false;
    }
    QStringList guards;
    {
        // Only triggers named like tr_*_rango_* are taken as guards. The statement lives in its
        // own scope, so it is closed before a writer opens the same copy.
        pexalo::bench::SqliteFloorStatement names(
            copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                 "AND name GLOB 'tr_*_rango_*'"));
        // A read result of zero or less is treated as failure. A file without any guard therefore
        // stops the run rather than producing two identical copies.
        if (!names.error().isEmpty()
            || names.read([&guards](sqlite3_stmt *row) {
                   guards << QString::fromUtf8(
                       reinterpret_cast<const char *>(sqlite3_column_text(row, 0)));
               }) <= 0) {
            *why = QStringLiteral("the guards of %1 could not be read: %2").arg(name, names.error());
            return false;
        }
    }
    // Only the unguarded copy drops anything. For the guarded copy the list is read just to prove
    // its guards are there.
    if (!guarded) {
        pexalo::bench::SqliteFloorWriter writer;
        if (!writer.open(copy)) {
            *why = QStringLiteral("the copy %1 could not be opened").arg(name);
            return false;
        }
        // Each name is quoted in the DROP statement. The first drop that fails stops the
        // preparation with that guard's name.
        for (const QString &guard : std::as_const(guards)) {
            if (!writer.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(guard).toUtf8().constData())) {
                *why = QStringLiteral("the guard %1 could not be dropped").arg(guard);
                return false;
            }
        }
    }
    const QString source = QStringLiteral("PEXALO_BENCH_") + name.toUpper();
    if (!pexalo::bench::addSystemDataSource(source, copy, why))
        return false;
    // The program's connection is opened only after the guards are dropped, on the data source
    // registered just above.
    connection = std::make_unique<DatabaseConnection>();
    if (!connection->open(source)) {
        *why = connection->openError();
        return false;
    }
    engine.connection = connection.get();
    // The lots are read through the copy's own connection, so each copy's engine saves against
    // lots found in that copy.
    engine.lots = readLots(*connection);
    return true;
}

// ---- PostgreSQL ---------------------------------------------------------------

// The PostgreSQL company database the saves are measured on, and its lots.
bool preparePostgres(const pexalo::bench::CompanyDatabaseSize &size, QString *why)
{
    // On failure this yields a null pointer and leaves the reason in why, which main reports as
    // the reason PostgreSQL was not measured.
    postgresConnection = pexalo::bench::buildPostgresCompanyDatabase(
        size, QStringLiteral("bench_saves_"), 100000, why);
    if (!postgresConnection)
        return false;
    postgresEngine.connection = postgresConnection.get();
    postgresEngine.lots = readLots(*postgresConnection);
    return true;
}

void printSummary(const pexalo::bench::GoalReporter &reporter,
                  const pexalo::bench::CompanyDatabaseSize &size, const QString &postgresMissing)
{
    std::printf("\nGoals (%d-line saves; %d products, %d documents, "
                "%d lots):\n",
                linesPerSave, size.products, size.documents, size.lots);
    const struct {
        const char *ours;
        const char *bare;
        const char *label;
        int kind;
    } pairs[] = {
        {"PurchaseSave", "BarePurchase", "purchase through the stock service / SQLite C", 0},
        {"SaleSave", "BareSale", "sale through the stock service / SQLite C", 1},
    };
    // A pair is skipped when either figure is missing, for instance when it was filtered out or
    // skipped with an error.
    for (const auto &pair : pairs) {
        const pexalo::bench::Figure ours = reporter.figure(pair.ours);
        const pexalo::bench::Figure floor = reporter.figure(pair.bare);
        if (!ours.valid() || !floor.valid())
            continue;
        const std::string note = "[median " + pexalo::bench::duration(ours.median) + " vs "
            + pexalo::bench::duration(floor.median) + "; "
            + std::to_string(sqliteEngine.statementsPerSave[pair.kind]) + " statements]";
        // The ratio of medians is compared with ratioGoal: medians of 3.0 ms and 2.0 ms give 1.5.
        pexalo::bench::printRatioGoal(pair.label, ours / floor, ratioGoal, note);
    }
    const struct {
        const char *guarded;
        const char *unguarded;
        const char *label;
    } guardPairs[] = {
        {"GuardedPurchaseSave", "UnguardedPurchaseSave", "purchase with the key guards / without"},
        {"GuardedSaleSave", "UnguardedSaleSave", "sale with the key guards / without"},
    };
    for (const auto &pair : guardPairs) {
        const pexalo::bench::Figure with = reporter.figure(pair.guarded);
        const pexalo::bench::Figure without = reporter.figure(pair.unguarded);
        if (!with.valid() || !without.valid())
            continue;
        const std::string note = "[median " + pexalo::bench::duration(with.median) + " vs "
            + pexalo::bench::duration(without.median) + "]";
        // Medians of 1.05 ms with the guards and 1.00 ms without give 1.05, which is within
        // guardsGoal.
        pexalo::bench::printRatioGoal(pair.label, with / without, guardsGoal, note);
    }
    // Without a server, the reason is printed in place of the PostgreSQL figures, and only the
    // load line follows.
    if (!postgresMissing.isEmpty()) {
        std::printf("  PostgreSQL: not measured, %s\n", postgresMissing.toStdString().c_str());
        pexalo::bench::printLoad(reporter.repetitions());
        return;
    }
    const struct {
        const char *benchmark;
        const char *label;
        int kind;
    } server[] = {{"PostgresPurchaseSave", "purchase on PostgreSQL (loopback)", 0},
                  {"PostgresSaleSave", "sale on PostgreSQL (loopback)", 1}};
    for (const auto &save : server) {
        pexalo::bench::printTime(save.label, reporter.figure(save.benchmark),
                                 std::to_string(postgresEngine.statementsPerSave[save.kind])
                                     + " statements, each a round trip (no goal)");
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

    // A modifiable copy of argv, from which the size flags and benchmark flags are taken.
    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
        return 1;

    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.dataSource = companySource;
    company.connect = true;
    const QString databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;
    // Every lot holds plenty, so that no sale runs out during the run.
    {
        // The quantities are raised in the company file before the copies are made, so both copies
        // and the bare side start from the same stock.
        pexalo::bench::SqliteFloorWriter setup;
        if (!setup.open(databaseFile)
            || !setup.exec("UPDATE lotes SET LotCantidad = 100000")
            || !setup.exec("UPDATE depositos_productos SET DepCantidad = 100000")) {
            std::fprintf(stderr, "cannot prepare the lots\n");
            return 1;
        }
    }
    // The login is set before any save runs.
    pexalo::estado().LoginActual = QStringLiteral("admin");
    // company.connect makes setUpDatabase open the main connection, which the service engine uses.
    sqliteEngine.connection = pexalo::ConexionPrincipal();
    sqliteEngine.lots = readLots(*sqliteEngine.connection);
    bareLots = sqliteEngine.lots;
    // The bare side's lots come after the service's, so that both start equal.
    bareLots.warehouse = 0;
    // A second, direct connection on the same file. The WAL mode noted above lets it and the
    // service's connection take turns writing.
    if (!bare.open(databaseFile)) {
        std::fprintf(stderr, "cannot open the database with SQLite\n");
        return 1;
    }
    // The guarded copy is made first. The first failure's reason is printed and ends the program.
    if (QString why;
        !prepareCopy(databaseFile, true, guardedEngine, guardedConnection, &why)
        || !prepareCopy(databaseFile, false, unguardedEngine, unguardedConnection, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    QString postgresMissing;
    const bool postgres = preparePostgres(size, &postgresMissing);
    // A failure with no reason still gets one, so the summary always says why PostgreSQL was not
    // measured.
    if (!postgres && postgresMissing.isEmpty())
        postgresMissing = QStringLiteral("the PostgreSQL database could not be prepared");
    // postgresRequired decides whether a missing server is fatal, given the reason.
    if (!postgres && pexalo::bench::postgresRequired(postgresMissing))
        return 1;

    pexalo::bench::registerBenchmarks(benchmark::kMicrosecond,
                                      {{"PurchaseSave", PurchaseSave},
                                       {"BarePurchase", BarePurchase},
                                       {"SaleSave", SaleSave},
                                       {"BareSale", BareSale},
                                       {"GuardedPurchaseSave", GuardedPurchaseSave},
                                       {"UnguardedPurchaseSave", UnguardedPurchaseSave},
                                       {"GuardedSaleSave", GuardedSaleSave},
                                       {"UnguardedSaleSave", UnguardedSaleSave}});
    // The PostgreSQL benchmarks are registered only when the server was prepared. Unregistered,
    // they never reach runSaves with a null connection.
    if (postgres) {
        pexalo::bench::registerBenchmarks(benchmark::kMicrosecond,
                                          {{"PostgresPurchaseSave", PostgresPurchaseSave},
                                           {"PostgresSaleSave", PostgresSaleSave}});
    }

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    // An empty reason tells printSummary to print the PostgreSQL figures.
    printSummary(reporter, size, postgres ? QString() : postgresMissing);
    benchmark::Shutdown();

    // The copies' and server's connections are closed before the main connection. The sink is
    // cleared last, so messages raised while closing still reach it.
    postgresConnection.reset();
    guardedConnection.reset();
    unguardedConnection.reset();
    pexalo::CerrarConexion();
    pexalo::setMessageSink(nullptr);
    // The sink's failed flag takes part in the exit status along with the reporter's figures.
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
