// The company schema at a real company's size (100,000 documents, 100,000
// lots, 100,000 products): the main window's alerts read as the window reads
// them (the first rows at once, the rest on a thread), the alert views read
// whole through the program's connection as reports and exports read them,
// and start-up's own steps up to the open connections, on a first start and
// on a later one, each against its goal; and the one start after another
// tool wrote every product, which gives them their copies and keys.
// "--documents=N" and "--products=N" set the size (lots follow the documents);
// the smoke test uses 2,000 of each.
// "--try-sql=FILE" runs a script on the filled database before measuring, to
// try an index or view change.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "core/Estado.h"
#include "app/AlertasPrincipal.h"
#include "app/Principal.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "platform/ProgramExit.h"
#include "platform/cQueryReg.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {


constexpr double queryGoal = 0.100;
constexpr double startupGoal = 0.300;

const QString benchDataSource = QStringLiteral("PEXALO_BENCH");

struct AlertQuery {
    const char *benchmark;
    QString sql;
    QVariantList values;
};

// The main window reads the lots within its warning days; 30 days here.
constexpr int warningDays = 30;

// Read whole through the program's connection, as the commands of the report
// data environment and the text export read them.
const AlertQuery alertQueries[] = {
    {"cantidad_stock_under_minimum",
     QStringLiteral("SELECT * FROM cantidad_stock WHERE PROMINIMO>CANTIDAD"), {}},
    {"cantidad_stock_all", QStringLiteral("SELECT * FROM cantidad_stock"), {}},
    {"venc_proximo_warning_days", QStringLiteral("SELECT * FROM venc_proximo WHERE LOTVENCIMIENTO <= ?"),
     {QDate::currentDate().addDays(warningDays)}},
    {"venc_proximo", QStringLiteral("SELECT * FROM venc_proximo"), {}},
};

// Rows each query returned, shown beside its time.
std::map<std::string, int> rowCounts;

QString databaseFile;

pexalo::bench::FailingMessageSink messageSink;

// What ending the program does during a benchmark: unwind back to it.
struct ProgramEnded {
    int code;
};

void closeConnections()
{
    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
}

// Start-up with no windows at all: what is left is its own work, settings,
// templates, data sources and the two connections.
bool runStartup()
{
    const int messagesBefore = pexalo::messageCount();
    try {
        return pexalo::Main(pexalo::VentanasInicio{}) && pexalo::messageCount() == messagesBefore;
    } catch (const ProgramEnded &ended) {
        std::fprintf(stderr, "start-up ended the program with code %d\n", ended.code);
        return false;
    }
}

// A first start: no user settings, no user data sources, no templates beside
// the database. The installation's own settings (where the database is) stay.
bool forgetEarlierStarts(QString *error)
{
    if (!pexalo::bench::forgetUserFiles(error))
        return false;
    const QString folder = QFileInfo(databaseFile).absolutePath();
    for (const QString &name : pexalo::nombresPlantillas)
        QFile::remove(folder + QLatin1Char('/') + name);
    return true;
}

bool openBenchConnection(benchmark::State &state)
{
    try {
        pexalo::AbrirConexion(benchDataSource);
        return true;
    } catch (const pexalo::ConnectionError &failure) {
        state.SkipWithError(failure.what());
        return false;
    }
}

void AlertView(benchmark::State &state, const AlertQuery &query)
{
    if (!openBenchConnection(state))
        return;
    int rows = -1;
    for (auto _ : state) {
        // Declared inside the loop so that freeing the rows is measured too.
        pexalo::Recordset rs;
        if (!pexalo::AbrirRecordset(query.sql, rs, query.values) || !rs.isOpen()) {
            state.SkipWithError("the query failed");
            break;
        }
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rs);
    }
    rowCounts[query.benchmark] = rows;
    pexalo::CerrarConexion();
}

// What an activation of the main window waits for: both alert grids given
// their first rows. Letting a list go (as the next activation does) is
// measured too.
void MainWindowAlerts(benchmark::State &state)
{
    if (!openBenchConnection(state))
        return;
    for (auto _ : state) {
        const std::unique_ptr<pexalo::ListRead> underMinimum = pexalo::LeerStockMinimo();
        const std::unique_ptr<pexalo::ListRead> expiring = pexalo::LeerVencimientos(warningDays);
        if (!underMinimum || !expiring) {
            state.SkipWithError("an alert could not be read");
            break;
        }
        benchmark::DoNotOptimize(underMinimum->firstRows().recordCount());
        benchmark::DoNotOptimize(expiring->firstRows().recordCount());
    }
    pexalo::CerrarConexion();
}

// One alert until its grid holds the whole list.
void WholeAlert(benchmark::State &state, std::unique_ptr<pexalo::ListRead> (*read)(),
                const std::string &name)
{
    if (!openBenchConnection(state))
        return;
    int rows = -1;
    for (auto _ : state) {
        const std::unique_ptr<pexalo::ListRead> list = read();
        if (!list) {
            state.SkipWithError("the alert could not be read");
            break;
        }
        rows = list->wait().recordCount();
    }
    rowCounts[name] = rows;
    pexalo::CerrarConexion();
}

// The floor: the products under their minimum read through SQLite's C
// interface from the same file, mapped as the program's connection maps it.
void UnderMinimumFloor(benchmark::State &state)
{
    sqlite3 *database = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &database,
                        SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_exec(database, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(database, "SELECT * FROM cantidad_stock WHERE PROMINIMO>CANTIDAD",
                              -1, &statement, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot read the database with SQLite");
        sqlite3_close(database);
        return;
    }
    for (auto _ : state) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

std::unique_ptr<pexalo::ListRead> readUnderMinimum()
{
    return pexalo::LeerStockMinimo();
}

std::unique_ptr<pexalo::ListRead> readExpiring()
{
    return pexalo::LeerVencimientos(warningDays);
}

void FirstStart(benchmark::State &state)
{
    QString error;
    for (auto _ : state) {
        closeConnections();
        if (!forgetEarlierStarts(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        QElapsedTimer timer;
        timer.start();
        const bool ok = runStartup();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("start-up failed");
            break;
        }
    }
    closeConnections();
}

void LaterStart(benchmark::State &state)
{
    // One start first, untimed, for the settings and data sources a later start finds.
    closeConnections();
    if (!runStartup()) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        closeConnections();
        QElapsedTimer timer;
        timer.start();
        const bool ok = runStartup();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("start-up failed");
            break;
        }
    }
    closeConnections();
}

// The first start of the process as well: the QODBC plugin and the ODBC
// driver are loaded on the way, as when the program is launched. One sample.
double firstStartInProcess()
{
    QString error;
    if (!forgetEarlierStarts(&error)) {
        std::fprintf(stderr, "%s\n", error.toStdString().c_str());
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    const bool ok = runStartup();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    closeConnections();
    return ok ? seconds : -1;
}

// The one start after another tool wrote every product, their folded copies
// and collation keys empty: it makes them, in one transaction. The company
// file copied whole, its products' columns emptied as such a tool leaves
// them. One sample; -1 when it failed.
double startAfterAToolWroteTheProducts()
{
    const QString copy = QFileInfo(databaseFile).absolutePath() + QStringLiteral("/herramienta.db");
    const QString source = QStringLiteral("PEXALO_BENCH_HERRAMIENTA");
    const QString connectionName = QStringLiteral("bench-tool");
    QFile::remove(copy);
    const auto runOn = [&connectionName](const QString &file, const QString &sql) {
        bool ran = false;
        {
            QSqlDatabase database
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            database.setDatabaseName(file);
            ran = database.open() && QSqlQuery(database).exec(sql);
            database.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        return ran;
    };
    const bool ok = runOn(databaseFile, QStringLiteral("VACUUM INTO '%1'").arg(copy))
        && runOn(copy, QStringLiteral("UPDATE productos SET ProClave = NULL, ProOrden = NULL"));
    QString error;
    if (!ok || !pexalo::bench::addSystemDataSource(source, copy, &error)) {
        std::fprintf(stderr, "cannot prepare the file a tool wrote %s\n", qPrintable(error));
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        pexalo::AbrirConexion(source);
    } catch (const pexalo::ConnectionError &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return -1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    pexalo::CerrarConexion();
    QFile::remove(copy);
    return seconds;
}

void printSummary(const pexalo::bench::GoalReporter &reporter, double coldStart,
                  double afterTool, const pexalo::bench::CompanyDatabaseSize &size)
{
    std::printf("\nGoals (%d documents, %d lots, %d products, "
                "%.1f MB):\n",
                size.documents, size.lots, size.products,
                double(QFileInfo(databaseFile).size()) / (1024 * 1024));
    const auto rowsOf = [](const std::string &benchmark) {
        return "(" + std::to_string(rowCounts[benchmark]) + " rows)";
    };
    std::printf("Main window alerts, read as the window reads them:\n");
    pexalo::bench::printTimeGoal("both alert grids, to their first screen",
                                 reporter.figure("MainWindowAlerts"), queryGoal);
    pexalo::bench::printTimeGoal("products under their minimum, the whole list",
                                 reporter.figure("UnderMinimumWhole"), queryGoal,
                                 rowsOf("UnderMinimumWhole"));
    pexalo::bench::printTime("  the same statement in SQLite's C interface",
                             reporter.figure("UnderMinimumFloor"), "(the floor, no goal)");
    pexalo::bench::printTimeGoal("lots expiring within " + std::to_string(warningDays)
                                     + " days, the whole list",
                                 reporter.figure("ExpiringWhole"), queryGoal,
                                 rowsOf("ExpiringWhole"));
    std::printf("The alert views read whole through the program's connection "
                "(reports, export):\n");
    for (const AlertQuery &query : alertQueries)
        pexalo::bench::printTime(query.sql.toStdString(), reporter.figure(query.benchmark),
                                 rowsOf(query.benchmark) + ", no goal");
    std::printf("Start-up:\n");
    pexalo::bench::printTimeGoal("start-up to open connections, first start",
                                 reporter.figure("FirstStart"), startupGoal);
    pexalo::bench::printTimeGoal("start-up to open connections, later start",
                                 reporter.figure("LaterStart"), startupGoal);
    if (coldStart >= 0)
        pexalo::bench::printTimeGoal("start-up to open connections, first in the process",
                                     {coldStart, coldStart}, startupGoal,
                                     "(one sample, loads QODBC and the driver)");
    if (afterTool >= 0)
        pexalo::bench::printTime("opening after another tool wrote every product",
                                 {afterTool, afterTool},
                                 "(one sample, makes " + std::to_string(size.products)
                                     + " products' copies and keys, no goal)");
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
    pexalo::setProgramExitHandler([](int code) { throw ProgramEnded{code}; });

    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    const QString trialScript = pexalo::bench::takeFlag(arguments, "--try-sql=");
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::None))
        return 1;

    // The database lies where an installation would put a shared one; the
    // installation's settings name it, so that every start finds it.
    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.trialScript = trialScript;
    company.dataSource = benchDataSource;
    databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;
    pexalo::cQueryReg().SetReg(pexalo::claveConfiguracion, QStringLiteral("db_path"), databaseFile,
                               pexalo::Hive::LocalMachine);

    const double coldStart = firstStartInProcess();
    if (coldStart < 0) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }

    benchmark::RegisterBenchmark("MainWindowAlerts", MainWindowAlerts)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnderMinimumWhole", WholeAlert, readUnderMinimum,
                                 std::string("UnderMinimumWhole"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnderMinimumFloor", UnderMinimumFloor)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ExpiringWhole", WholeAlert, readExpiring,
                                 std::string("ExpiringWhole"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const AlertQuery &query : alertQueries) {
        benchmark::RegisterBenchmark(query.benchmark, AlertView, query)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("FirstStart", FirstStart)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("LaterStart", LaterStart)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    const double afterTool = startAfterAToolWroteTheProducts();
    printSummary(reporter, coldStart, afterTool, size);
    benchmark::Shutdown();

    closeConnections();
    pexalo::setProgramExitHandler({});
    pexalo::setMessageSink(nullptr);
    const int status = pexalo::bench::exitStatus(reporter, messageSink.failed);
    if (status == 0 && !qEnvironmentVariableIsEmpty("PEXALO_KEEP_BENCH_FILES"))
        std::printf("files kept in %s\n", pexalo::bench::benchRoot().toStdString().c_str());
    return status;
}
