// A 15-line credit purchase stored through the real document-save service
// (header, lines, stock, supplier movements, summary, link, creditor entry) on
// the company database, against the floor: the fewest statements such a save
// needs, issued through SQLite's C interface in one transaction on the same
// file. Both run in WAL mode with synchronous=FULL. Statements and file syncs
// are counted per save (a VFS wrapper sees every sync of the process's SQLite,
// which the ODBC driver shares). With a PostgreSQL test server
// (PEXALO_TEST_PG_PORT, as ./test starts one) the same save is timed there.
// "--documents=N" and "--products=N" set the size; the smoke test uses 2,000.
#include "BenchEnvironment.h"
#include "GoalReporter.h"
#include "SaveLots.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/SchemaInstaller.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "purchases/GuardadoCompra.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::DatabaseConnection;
using pexalo::bench::Lot;
using pexalo::bench::SaveLots;
using pexalo::bench::savedSql;

// Each purchase takes this many lots. readLots drops every warehouse with fewer products than
// this, so no save names a product twice.
constexpr int linesPerSave = 15;
// The goal handed to printRatioGoal for the save service's median time over the floor's.
constexpr double ratioGoal = 1.5;
// The goal for the median number of file syncs per save through the service. printSummary gives it
// a ratio whose two values are that same median.
constexpr double syncGoal = 1.0;

// The ODBC data source name that setUpDatabase receives for the company database.
const QString companySource = QStringLiteral("PEXALO_BENCH");

// Installed in main and removed at its end. Its failed flag feeds exitStatus.
pexalo::bench::FailingMessageSink messageSink;

// ---- counting file syncs -----------------------------------------------------

std::atomic<long long> syncs = 0;
// A copy of the default VFS with its name, file size, open method and chain link replaced.
// countSyncs registers it as the default, and it lives as long as the process.
sqlite3_vfs countingVfs;
// The default VFS as it was before the wrapper was registered. countingOpen opens every real file
// through it.
sqlite3_vfs *realVfs = nullptr;
// Each open file carries the real file's methods behind our own.
struct CountingFile {
    // base comes first because SQLite passes our methods a pointer to the block it allocated, and
    // the casts to CountingFile rely on base starting that block.
    sqlite3_file base;
    // Points just past this struct, into the same block, where szOsFile reserved room for the real
    // VFS's file object. countingOpen sets it.
    sqlite3_file *real;
};
// One method table shared by every wrapped file. countSyncs fills it before any file opens through
// the wrapper.
sqlite3_io_methods countingMethods;

int countingSync(sqlite3_file *file, int flags)
{
    // The count goes up before the real sync runs, so it counts every sync requested, whatever its
    // result.
    ++syncs;
    sqlite3_file *real = reinterpret_cast<CountingFile *>(file)->real;
    return real->pMethods->xSync(real, flags);
}

// Defines a method that finds the real file behind the wrapper and passes the call on unchanged.
// The third argument is the real method with its arguments.
#define PEXALO_FORWARD(name, signature, call)                                                      \
    int name signature                                                                             \
    {                                                                                              \
        sqlite3_file *real = reinterpret_cast<CountingFile *>(file)->real;                         \
        return real->pMethods->call;                                                               \
    }
// Closing reaches only the real file. The block holding both objects belongs to SQLite.
PEXALO_FORWARD(fwClose, (sqlite3_file * file), xClose(real))
PEXALO_FORWARD(fwRead, (sqlite3_file * file, void *buffer, int amount, sqlite3_int64 offset),
               xRead(real, buffer, amount, offset))
PEXALO_FORWARD(fwWrite,
               (sqlite3_file * file, const void *buffer, int amount, sqlite3_int64 offset),
               xWrite(real, buffer, amount, offset))
PEXALO_FORWARD(fwTruncate, (sqlite3_file * file, sqlite3_int64 size), xTruncate(real, size))
PEXALO_FORWARD(fwFileSize, (sqlite3_file * file, sqlite3_int64 *size), xFileSize(real, size))
PEXALO_FORWARD(fwLock, (sqlite3_file * file, int lock), xLock(real, lock))
PEXALO_FORWARD(fwUnlock, (sqlite3_file * file, int lock), xUnlock(real, lock))
PEXALO_FORWARD(fwCheckReservedLock, (sqlite3_file * file, int *out), xCheckReservedLock(real, out))
PEXALO_FORWARD(fwFileControl, (sqlite3_file * file, int op, void *arg), xFileControl(real, op, arg))
PEXALO_FORWARD(fwSectorSize, (sqlite3_file * file), xSectorSize(real))
PEXALO_FORWARD(fwDeviceCharacteristics, (sqlite3_file * file), xDeviceCharacteristics(real))
PEXALO_FORWARD(fwShmMap,
               (sqlite3_file * file, int page, int size, int extend, void volatile **out),
               xShmMap(real, page, size, extend, out))
PEXALO_FORWARD(fwShmLock, (sqlite3_file * file, int offset, int n, int flags),
               xShmLock(real, offset, n, flags))
PEXALO_FORWARD(fwShmUnmap, (sqlite3_file * file, int deleteFlag), xShmUnmap(real, deleteFlag))
#undef PEXALO_FORWARD

void fwShmBarrier(sqlite3_file *file)
{
    // Written out by hand because xShmBarrier returns void, and the macro's functions return int.
    sqlite3_file *real = reinterpret_cast<CountingFile *>(file)->real;
    real->pMethods->xShmBarrier(real);
}

// SQLite allocates countingVfs.szOsFile bytes at file: a CountingFile, followed by room for the
// real VFS's own file object.
int countingOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *counting = reinterpret_cast<CountingFile *>(file);
    // counting + 1 is the first byte past the wrapper header, the start of the realVfs->szOsFile
    // bytes reserved in countSyncs.
    counting->real = reinterpret_cast<sqlite3_file *>(counting + 1);
    const int rc = realVfs->xOpen(realVfs, name, counting->real, flags, outFlags);
    // pMethods stays null when the open failed or left the real file without methods, so SQLite
    // does not call fwClose on a file that was never opened.
    counting->base.pMethods = rc == SQLITE_OK && counting->real->pMethods ? &countingMethods
                                                                            : nullptr;
    return rc;
}

// Makes the counting wrapper the default VFS of every connection opened after it.
bool countSyncs()
{
    // A null name asks SQLite for the current default VFS.
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        return false;
    // Version 2: the shared-memory methods of WAL, no memory-mapped reads.
    countingMethods = sqlite3_io_methods{2,
                                         fwClose,
                                         fwRead,
                                         fwWrite,
                                         fwTruncate,
                                         countingSync,
                                         fwFileSize,
                                         fwLock,
                                         fwUnlock,
                                         fwCheckReservedLock,
                                         fwFileControl,
                                         fwSectorSize,
                                         fwDeviceCharacteristics,
                                         fwShmMap,
                                         fwShmLock,
                                         fwShmBarrier,
                                         fwShmUnmap,
                                         nullptr,
                                         nullptr};
    // Copying the real VFS keeps all of its non-file methods. Only the name, size, open and link
    // differ.
    countingVfs = *realVfs;
    countingVfs.zName = "pexalo_counting";
    // Each file needs room for our header plus the real file object behind it.
    countingVfs.szOsFile = int(sizeof(CountingFile)) + realVfs->szOsFile;
    countingVfs.xOpen = countingOpen;
    // Cleared because registration links the VFS into SQLite's own list.
    countingVfs.pNext = nullptr;
    // The second argument makes the wrapper the default. main calls this before setUpDatabase, so
    // the ODBC driver's connection, which uses the process's SQLite, is counted too.
    return sqlite3_vfs_register(&countingVfs, 1) == SQLITE_OK;
}

// ---- the purchases -----------------------------------------------------------

struct Engine {
    // Not owned. It is ConexionPrincipal() or postgresConnection, and bareEngine leaves it null
    // because BarePurchase writes through bare.
    DatabaseConnection *connection = nullptr;
    // purchase() draws linesPerSave lots from it for each save.
    SaveLots lots;
    // Incremented before use, so the documents are numbered D-1, D-2 and onward per engine.
    int document = 0;
    // Overwritten by every save, so the summary shows the last save's count.
    qint64 statementsPerSave = 0;
    // Each save's own: the save that meets SQLite's automatic checkpoint
    // syncs twice more, for the log's pages written into the database.
    std::vector<long long> syncsOfEachSave;

    // Picks the middle element of a copy with nth_element; with an even count it takes the upper
    // middle. For example, {3, 5, 3, 3} gives sorted index 2, so 3. It returns -1 when no save
    // ran.
    long long medianSyncs() const
    {
        if (syncsOfEachSave.empty())
            return -1;
        std::vector<long long> sorted = syncsOfEachSave;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
};

Engine sqliteEngine;
// The PostgreSQL side. It stays without a connection or lots when preparePostgres fails.
Engine postgresEngine;
// Owns the PostgreSQL connection. main resets it before CerrarConexion.
std::unique_ptr<DatabaseConnection> postgresConnection;

// MIN(LotId) grouped by product and warehouse keeps one lot per pair, and ORDER BY 1 orders them
// by lot id.
SaveLots readLots(DatabaseConnection &connection)
{
    // One lot per product and warehouse, so that no save names a product twice.
    SaveLots lots = pexalo::bench::readSaveLots(
        connection, QStringLiteral("SELECT MIN(LotId), ProId, DepId FROM lotes "
                                   "GROUP BY ProId, DepId ORDER BY 1"));
    // A warehouse with fewer products than a save's lines cannot take one.
    for (auto it = lots.byWarehouse.begin(); it != lots.byWarehouse.end();) {
        // For example, a warehouse holding 12 products is removed, since 12 < 15.
        if (it->second.size() < linesPerSave)
            it = lots.byWarehouse.erase(it);
        else
            ++it;
    }
    return lots;
}

pexalo::Compra purchase(Engine &engine)
{
    // The header's warehouse comes from the first lot taken.
    const std::vector<Lot> lots = engine.lots.take(linesPerSave);
    pexalo::Compra compra;
    compra.tipoDocumento = QStringLiteral("Crédito");
    compra.numero = QStringLiteral("D-%1").arg(++engine.document);
    compra.fecha = QDate::currentDate();
    compra.empId = 1;
    compra.depId = lots.front().depId;
    compra.login = QStringLiteral("admin");
    for (const Lot &lot : lots) {
        pexalo::LineaDocumento line;
        line.proId = lot.proId;
        line.descripcion = QStringLiteral("Producto %1").arg(lot.proId);
        // Every line is 2 units at 6.5. BarePurchase uses these same values to compute its
        // amounts.
        line.importe = 6.5;
        line.cantidad = 2;
        line.lote = lot.lotId;
        compra.lineas.append(line);
    }
    return compra;
}

void runSaves(benchmark::State &state, Engine &engine)
{
    // readLots may have removed every warehouse, in which case nothing can be saved.
    if (!engine.connection || engine.lots.byWarehouse.empty()) {
        state.SkipWithError("the engine has no lots to save against");
        return;
    }
    for (auto _ : state) {
        pexalo::Compra compra = purchase(engine);
        // Statements and syncs are counted around guardar alone. Building the purchase is still
        // inside the timed loop, as it is in BarePurchase.
        const qint64 statementsBefore = engine.connection->statementsSent();
        const long long syncsBefore = syncs;
        const bool ok = pexalo::GuardadoCompra(*engine.connection).guardar(compra);
        engine.statementsPerSave = engine.connection->statementsSent() - statementsBefore;
        // Recorded before the result is checked, so a failed save also leaves its sync count.
        engine.syncsOfEachSave.push_back(syncs - syncsBefore);
        if (!ok) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void PurchaseSave(benchmark::State &state)
{
    runSaves(state, sqliteEngine);
}

void PostgresPurchaseSave(benchmark::State &state)
{
    runSaves(state, postgresEngine);
}

// ---- the floor: SQLite's C interface --------------------------------------

pexalo::bench::SqliteFloorWriter bare;
Engine bareEngine;

// What the save must write and read, nothing more: the header, the products'
// currency, VAT and unit in one read, per line the warehouse total, the lot,
// the line and its movement, then the summary, its link and the creditor entry.
void BarePurchase(benchmark::State &state)
{
    // Requires main to have set sqliteEngine's connection. The saved SQL texts are read from it
    // once, outside the timed loop.
    const DatabaseConnection &db = *sqliteEngine.connection;
    const QString header = savedSql(db, "Factura_Insertar");
    const QString line = savedSql(db, "Factura_Producto_Insertar");
    const QString movement = savedSql(db, "cuenta_corriente_proveedor_insertar");
    const QString creditor = savedSql(db, "acreedor_insertar");
    const QString total = savedSql(db, "deposito_producto_sumar_cantidad");
    const QString lotUpdate = QStringLiteral("UPDATE lotes SET LotCantidad = "
                                             "COALESCE(LotCantidad, 0) + ? "
                                             "WHERE LotId = ? AND ProId = ?");
    const QString link = QStringLiteral("UPDATE facturas SET CtaId = ? WHERE FacId = ?");
    QStringList marks;
    // One placeholder per line, bound from ids: with 15 lines, IN holds 15 marks.
    for (int i = 0; i < linesPerSave; ++i)
        marks.append(QStringLiteral("?"));
    const QString products = QStringLiteral("SELECT ProId, ProMoneda, ProIVA, ProUnidadMedida "
                                            "FROM productos WHERE ProId IN (%1)")
                                 .arg(marks.join(QStringLiteral(", ")));
    // Computed once, so every save in the run uses the same date text.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : state) {
        // bareEngine has its own copy of the lots and its own document counter, numbering D-1
        // onward independently of the service's side.
        const pexalo::Compra compra = purchase(bareEngine);
        const qint64 statementsBefore = bare.statements();
        const long long syncsBefore = syncs;
        // The header goes first because its key, read through lastKey, is the FacId that the
        // lines, movements, link and creditor entry carry.
        bool ok = bare.exec("BEGIN IMMEDIATE")
            && bare.run(header, {compra.tipoDocumento, compra.numero, today, QString(),
                                 compra.empId, compra.depId, compra.login});
        const int facId = int(bare.lastKey());
        QVariantList ids;
        for (const pexalo::LineaDocumento &l : compra.lineas)
            ids.append(l.proId);
        ok = ok && bare.run(products, ids);
        double sum = 0;
        for (const pexalo::LineaDocumento &l : compra.lineas) {
            // Quantity × price × 1.21: 2 × 6.5 × 1.21 = 15.73 per line, so 235.95 for 15 lines.
            const double amount = l.cantidad * l.importe * 1.21;
            sum += amount;
            // Four statements per line. With the header, the products read, the summary movement,
            // the link and the creditor entry, that makes 65 calls to run.
            ok = ok && bare.run(total, {compra.depId, l.proId, l.cantidad})
                && bare.run(lotUpdate, {l.cantidad, l.lote, l.proId})
                && bare.run(line, {facId, l.proId, l.importe, QStringLiteral("$"), 21.0,
                                   l.cantidad, 1, l.lote})
                && bare.run(movement, {l.descripcion + QStringLiteral("  2 u"), today, amount,
                                       0.0, facId});
        }
        // The summary movement carries the total on the other side. Its key, read just after,
        // becomes ctaId.
        ok = ok && bare.run(movement, {QStringLiteral("Compra según Crédito número ")
                                           + compra.numero,
                                       today, 0.0, sum, facId});
        const int ctaId = int(bare.lastKey());
        ok = ok && bare.run(link, {ctaId, facId}) && bare.run(creditor, {compra.empId, facId, sum});
        // Rolling back leaves no open transaction behind after the error.
        if (!ok || !bare.exec("COMMIT")) {
            bare.exec("ROLLBACK");
            state.SkipWithError("the bare purchase failed");
            break;
        }
        // Recorded only after a successful commit, unlike runSaves.
        bareEngine.statementsPerSave = bare.statements() - statementsBefore;
        bareEngine.syncsOfEachSave.push_back(syncs - syncsBefore);
    }
}

// ---- PostgreSQL ---------------------------------------------------------------

// The PostgreSQL company database the saves are measured on, and its lots.
bool preparePostgres(const pexalo::bench::CompanyDatabaseSize &size, QString *why)
{
    // Returns null on failure, and why may carry the reason.
    postgresConnection = pexalo::bench::buildPostgresCompanyDatabase(
        size, QStringLiteral("bench_documents_"), 0, why);
    if (!postgresConnection)
        return false;
    postgresEngine.connection = postgresConnection.get();
    postgresEngine.lots = readLots(*postgresConnection);
    return true;
}

void printSummary(const pexalo::bench::GoalReporter &reporter,
                  const pexalo::bench::CompanyDatabaseSize &size, const QString &postgresMissing)
{
    // Reports the size of the company database, which comes from the size flags.
    std::printf("\nGoals (a %d-line credit purchase; %d products, %d documents, %d lots):\n",
                linesPerSave, size.products, size.documents, size.lots);
    const pexalo::bench::Figure ours = reporter.figure("PurchaseSave");
    const pexalo::bench::Figure floor = reporter.figure("BarePurchase");
    // The ratios are printed only when both the service's figure and the floor's are valid.
    if (ours.valid() && floor.valid()) {
        const std::string note = "[median " + pexalo::bench::duration(ours.median) + " vs "
            + pexalo::bench::duration(floor.median) + "; "
            + std::to_string(sqliteEngine.statementsPerSave) + " statements vs "
            + std::to_string(bareEngine.statementsPerSave) + "]";
        pexalo::bench::printRatioGoal("purchase through the save service / SQLite C",
                                      ours / floor, ratioGoal, note);
        const double syncs = double(sqliteEngine.medianSyncs());
        pexalo::bench::printRatioGoal(
            "file syncs per save through the save service (median)", {syncs, syncs}, syncGoal,
            "[SQLite C: " + std::to_string(bareEngine.medianSyncs()) + "]");
    }
    // An empty message means PostgreSQL was measured.
    if (!postgresMissing.isEmpty()) {
        std::printf("  PostgreSQL: not measured, %s\n", postgresMissing.toStdString().c_str());
    } else {
        pexalo::bench::printTime("purchase on PostgreSQL (loopback)",
                                 reporter.figure("PostgresPurchaseSave"),
                                 std::to_string(postgresEngine.statementsPerSave)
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
    // Must come before any SQLite connection opens, because only connections opened afterwards
    // take the default VFS.
    if (!countSyncs()) {
        std::fprintf(stderr, "cannot wrap SQLite's file system to count syncs\n");
        return 1;
    }

    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    // Takes the size flags out of the arguments before the benchmark library parses the rest.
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
    // State the save service reads, set before any save runs.
    pexalo::estado().LoginActual = QStringLiteral("admin");
    pexalo::estado().ModuloCuentaCorriente = QStringLiteral("Si");
    sqliteEngine.connection = pexalo::ConexionPrincipal();
    sqliteEngine.lots = readLots(*sqliteEngine.connection);
    // The floor starts from the same lots as the service.
    bareEngine.lots = sqliteEngine.lots;
    if (!bare.open(databaseFile)) {
        std::fprintf(stderr, "cannot open the database with SQLite\n");
        return 1;
    }
    QString postgresMissing;
    const bool postgres = preparePostgres(size, &postgresMissing);
    // Gives a reason when preparePostgres returned false without one.
    if (!postgres && postgresMissing.isEmpty())
        postgresMissing = QStringLiteral("the PostgreSQL database could not be prepared");
    // postgresRequired decides whether a missing PostgreSQL ends the run.
    if (!postgres && pexalo::bench::postgresRequired(postgresMissing))
        return 1;

    pexalo::bench::registerBenchmarks(benchmark::kMicrosecond,
                                      {{"PurchaseSave", PurchaseSave},
                                       {"BarePurchase", BarePurchase}});
    // The PostgreSQL benchmark is registered only when its database was prepared.
    if (postgres)
        pexalo::bench::registerBenchmarks(benchmark::kMicrosecond,
                                          {{"PostgresPurchaseSave", PostgresPurchaseSave}});

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter, size, postgres ? QString() : postgresMissing);
    benchmark::Shutdown();

    // The PostgreSQL connection is closed before the main connection, and both before the message
    // sink is removed.
    postgresConnection.reset();
    pexalo::CerrarConexion();
    pexalo::setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
