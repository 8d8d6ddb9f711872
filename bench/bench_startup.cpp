// Start-up to the main window shown, on the company database at 100,000
// documents, against the work it cannot avoid at the floor: opening both
// databases and reading the first screen of each of the main window's two
// alerts through SQLite's C interface, which is what the window waits for
// (the rest of each list follows on a thread), and Qt building and showing
// the window as it is designed (its Designer form alone, no model, picture
// or rule of the program's). The same reading through our data layer is
// printed beside it, and the program's main window alone, built and shown
// with empty alerts. The goal's ratio is taken pair by pair
// (StartupBesideFloor): each start-up is set against the floor run just
// before and just after it, so that the machine's load weighs on both sides
// alike, and the median of those ratios is the figure.
// The ratio of the separate runs' medians is printed beside it, and the first
// start of the process, once.
// "--documents=N" and "--products=N" set the size (lots follow the documents);
// the smoke test uses 2,000 of each.
// "--try-sql=FILE" runs a script on the filled database before measuring, to
// try an index or view change.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "core/Estado.h"
#include "app/Principal.h"
#include "data/Recordset.h"
#include "app/frmPrincipal.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "platform/ProgramExit.h"
#include "platform/cQueryReg.h"
#include "ui_frmPrincipal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {


constexpr double ratioGoal = 2.0;

// The main window's alerts, as frmPrincipal::refrescarAlertas runs them; the
// expiry alert with the warning days set below.
const QString stockAlertSql
    = QStringLiteral("SELECT * FROM cantidad_stock WHERE PROMINIMO>CANTIDAD");
const QString expiryAlertSql
    = QStringLiteral("SELECT * FROM venc_proximo WHERE LOTVENCIMIENTO <= ?");
constexpr int warningDays = 15;

// The first start with windows in this process, in seconds. It also pays
// what Qt does once per process (fonts, the style, the window's pictures,
// Qt's translation), which the repeated starts measured after it find done,
// and which a real start pays once.
double firstStartSeconds = -1;

// The data sources start-up registers, known after its first run.
QString mainDataSource;
QString translationDataSource;
// The files behind them, for the floor.
QString companyFile;
QString translationFile;

pexalo::bench::FailingMessageSink messageSink;

struct ProgramEnded {
    int code;
};

void closeConnections()
{
    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
}

bool runStartup(const pexalo::VentanasInicio &windows)
{
    const int messagesBefore = pexalo::messageCount();
    try {
        return pexalo::Main(windows) && pexalo::messageCount() == messagesBefore;
    } catch (const ProgramEnded &ended) {
        std::fprintf(stderr, "start-up ended the program with code %d\n", ended.code);
        return false;
    }
}

// What the program's own windows do, without waiting for a user: the login
// accepts the administrator at once; the main window is built, shown and
// given its alert grids' first rows.
pexalo::VentanasInicio startupWindows(std::unique_ptr<pexalo::frmPrincipal> *mainWindow)
{
    pexalo::VentanasInicio windows;
    windows.ingresar = [](QString *login) {
        *login = QStringLiteral("admin");
        pexalo::estado().LoginActual = QStringLiteral("admin");
        pexalo::estado().UsuIdActual = 1;
        return true;
    };
    windows.mostrarPrincipal = [mainWindow] {
        *mainWindow = std::make_unique<pexalo::frmPrincipal>();
        (*mainWindow)->show();
        (*mainWindow)->refrescarAlertas();
    };
    return windows;
}

// One start-up to the main window shown, timed; false when it did not show it.
bool startOnce(const pexalo::VentanasInicio &windows,
               std::unique_ptr<pexalo::frmPrincipal> &mainWindow, double *seconds)
{
    closeConnections();
    QElapsedTimer timer;
    timer.start();
    const bool ok = runStartup(windows);
    *seconds = double(timer.nsecsElapsed()) / 1e9;
    const bool shown = ok && mainWindow && mainWindow->isVisible();
    // Hidden and deleted, never closed: closing it ends the program.
    mainWindow.reset();
    QCoreApplication::processEvents();
    return shown;
}

void StartupToMainWindow(benchmark::State &state)
{
    std::unique_ptr<pexalo::frmPrincipal> mainWindow;
    const pexalo::VentanasInicio windows = startupWindows(&mainWindow);
    for (auto _ : state) {
        double seconds = 0;
        const bool shown = startOnce(windows, mainWindow, &seconds);
        state.SetIterationTime(seconds);
        if (!shown) {
            state.SkipWithError("start-up did not show the main window");
            break;
        }
    }
    closeConnections();
}

void BareConnectionsAndAlerts(benchmark::State &state)
{
    for (auto _ : state) {
        closeConnections();
        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        try {
            pexalo::AbrirConexionSecundaria(translationDataSource, QString());
            pexalo::AbrirConexion(mainDataSource);
            pexalo::Recordset stock;
            pexalo::Recordset expiring;
            ok = pexalo::AbrirRecordset(stockAlertSql, stock)
                && pexalo::AbrirRecordset(expiryAlertSql, expiring,
                                          {QDate::currentDate().addDays(warningDays)});
        } catch (const pexalo::ConnectionError &failure) {
            std::fprintf(stderr, "%s\n", failure.what());
            ok = false;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the connections or the alert queries failed");
            break;
        }
    }
    closeConnections();
}

// The main window alone, built and shown on open connections with its alert
// grids left empty: the part of start-up the floor has no counterpart for.
void MainWindowAlone(benchmark::State &state)
{
    closeConnections();
    pexalo::AbrirConexionSecundaria(translationDataSource, QString());
    pexalo::AbrirConexion(mainDataSource);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<pexalo::frmPrincipal>();
        window->show();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        window.reset();
        QCoreApplication::processEvents();
    }
    closeConnections();
}

// The rows of an alert grid's first screen: what the window reads at once.
constexpr int firstScreenRows = 200;

// Reads every value of a statement's first screen as the layer would hold them.
bool readFirstScreen(sqlite3 *database, const char *sql, const QByteArray &lastDay = {})
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    if (!lastDay.isNull())
        sqlite3_bind_text(statement, 1, lastDay.constData(), int(lastDay.size()), SQLITE_STATIC);
    int rc = SQLITE_ROW;
    int rows = 0;
    while (rows++ < firstScreenRows && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text16(statement, column));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The floor once: both files opened and the first screen of both alerts read
// through SQLite's C interface.
bool floorOnce()
{
    const QByteArray lastDay
        = QDate::currentDate().addDays(warningDays).toString(Qt::ISODate).toUtf8();
    sqlite3 *translations = nullptr;
    sqlite3 *company = nullptr;
    const bool ok = sqlite3_open_v2(QFile::encodeName(translationFile).constData(), &translations,
                                    SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && sqlite3_open_v2(QFile::encodeName(companyFile).constData(), &company,
                           SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && readFirstScreen(company, stockAlertSql.toUtf8().constData())
        && readFirstScreen(company, expiryAlertSql.toUtf8().constData(), lastDay);
    sqlite3_close(company);
    sqlite3_close(translations);
    return ok;
}

// The window's floor once: its Designer form built on a bare main window by
// Qt alone, shown, and gone.
bool bareWindowOnce()
{
    auto window = std::make_unique<QMainWindow>();
    Ui::frmPrincipal form;
    form.setupUi(window.get());
    window->show();
    const bool shown = window->isVisible();
    window.reset();
    QCoreApplication::processEvents();
    return shown;
}

void BareWindow(benchmark::State &state)
{
    for (auto _ : state) {
        if (!bareWindowOnce()) {
            state.SkipWithError("the bare window was not shown");
            break;
        }
    }
}

void SqliteConnectionsAndAlerts(benchmark::State &state)
{
    closeConnections();
    for (auto _ : state) {
        if (!floorOnce()) {
            state.SkipWithError("the floor's connections or alert queries failed");
            break;
        }
    }
}

// Each start-up's time over the floor's (both databases' reading and the
// bare window), the floor run just before and just after it, over every pair
// of every repetition; over the databases' reading alone; and over that
// reading plus the program's own main window built and shown alone right
// after it.
std::vector<double> pairedRatios;
std::vector<double> pairedOverReading;
std::vector<double> pairedWithWindow;

// The main window built and shown alone on the connections start-up left
// open, with its alert grids empty.
double timedWindowAlone()
{
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<pexalo::frmPrincipal>();
    window->show();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

// The floor, a start-up, its window alone, the floor again: the start-up's
// time is the iteration's, and its ratios to the mean of the two floors are kept.
void StartupBesideFloor(benchmark::State &state)
{
    std::unique_ptr<pexalo::frmPrincipal> mainWindow;
    const pexalo::VentanasInicio windows = startupWindows(&mainWindow);
    for (auto _ : state) {
        bool ok = true;
        const double readingBefore = pexalo::bench::secondsOf(floorOnce, &ok);
        const double bareBefore = pexalo::bench::secondsOf(bareWindowOnce, &ok);
        double startup = 0;
        ok = startOnce(windows, mainWindow, &startup) && ok;
        const double window = timedWindowAlone();
        closeConnections();
        const double readingAfter = pexalo::bench::secondsOf(floorOnce, &ok);
        const double bareAfter = pexalo::bench::secondsOf(bareWindowOnce, &ok);
        state.SetIterationTime(startup);
        if (!ok) {
            state.SkipWithError("start-up or the floor failed");
            break;
        }
        const double reading = (readingBefore + readingAfter) / 2;
        const double bareWindow = (bareBefore + bareAfter) / 2;
        pairedRatios.push_back(startup / (reading + bareWindow));
        pairedOverReading.push_back(startup / reading);
        pairedWithWindow.push_back(startup / (reading + window));
    }
}

void printSummary(const pexalo::bench::GoalReporter &reporter,
                  const pexalo::bench::CompanyDatabaseSize &size)
{
    const pexalo::bench::Figure startup = reporter.figure("StartupToMainWindow");
    const pexalo::bench::Figure floor = reporter.figure("SqliteConnectionsAndAlerts");
    std::printf("\nGoal (%d documents, %d lots, %d products):\n", size.documents, size.lots,
                size.products);
    pexalo::bench::printRatioGoal("start-up to main window / the floor beside it, paired",
                                  pexalo::bench::figureOf(pairedRatios), ratioGoal,
                                  "(" + std::to_string(pairedRatios.size()) + " pairs)");
    pexalo::bench::printRatio("  start-up / the databases' reading alone, paired",
                              pexalo::bench::figureOf(pairedOverReading), "(no goal)");
    pexalo::bench::printRatio("  start-up / (the reading + the program's window alone), paired",
                              pexalo::bench::figureOf(pairedWithWindow), "(no goal)");
    pexalo::bench::printRatio("  start-up to main window / the reading, separate runs",
                              startup / floor, "(no goal: the load of each run differs)");
    pexalo::bench::printTime("  start-up to the main window", startup);
    pexalo::bench::printTime("  the process's first start, Qt's first use included",
                             {firstStartSeconds, firstStartSeconds}, "(once, no goal)");
    pexalo::bench::printTime("  floor: both files, first screen of both alerts, SQLite C",
                             floor);
    pexalo::bench::printTime("  floor: the window's Designer form built and shown by Qt",
                             reporter.figure("BareWindow"));
    pexalo::bench::printTime("  both connections and both alerts whole, our data layer",
                             reporter.figure("BareConnectionsAndAlerts"));
    const pexalo::bench::Figure window = reporter.figure("MainWindowAlone");
    pexalo::bench::printTime("  the main window alone, built and shown with empty alerts", window);
    if (window.valid() && startup.valid()) {
        const pexalo::bench::Figure withoutWindow{startup.min - window.min,
                                                  startup.median - window.median};
        pexalo::bench::printRatio("  start-up less the window alone / the reading",
                                  withoutWindow / floor, "(no goal)");
    }
    pexalo::bench::printLoad(reporter.repetitions());
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::Offscreen))
        return 1;
    QApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    pexalo::setMessageSink(&messageSink);
    pexalo::setProgramExitHandler([](int code) { throw ProgramEnded{code}; });

    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    const QString trialScript = pexalo::bench::takeFlag(arguments, "--try-sql=");
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
        return 1;

    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.trialScript = trialScript;
    const QString databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;
    companyFile = databaseFile;
    translationFile = pexalo::archivoPrograma(pexalo::nombreBaseTraducciones);

    // A user who has run the program before: the language is chosen (no
    // dialog) and the expiry alert is on, so that both alert queries run.
    const pexalo::cQueryReg settings;
    settings.SetReg(pexalo::claveConfiguracion, QStringLiteral("db_path"), databaseFile,
                    pexalo::Hive::LocalMachine);
    settings.SetReg(pexalo::claveConfiguracion, QStringLiteral("idioma"), QStringLiteral("1"),
                    pexalo::Hive::CurrentUser);
    settings.SetReg(pexalo::claveConfiguracion, QStringLiteral("aviso_dias"),
                    QString::number(warningDays), pexalo::Hive::CurrentUser);
    // One start without windows registers the data sources both sides use.
    if (!runStartup(pexalo::VentanasInicio{}) || pexalo::estado().DiasAviso <= 0) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    closeConnections();
    mainDataSource = QStringLiteral("PEXALO_") + pexalo::estado().UsuarioWindows;
    translationDataSource = QStringLiteral("PEXALO_LANG_") + pexalo::estado().UsuarioWindows;
    {
        std::unique_ptr<pexalo::frmPrincipal> mainWindow;
        QElapsedTimer timer;
        timer.start();
        if (!runStartup(startupWindows(&mainWindow))) {
            std::fprintf(stderr, "start-up failed\n");
            return 1;
        }
        firstStartSeconds = double(timer.nsecsElapsed()) / 1e9;
        mainWindow.reset();
        QCoreApplication::processEvents();
        closeConnections();
    }

    benchmark::RegisterBenchmark("StartupToMainWindow", StartupToMainWindow)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BareConnectionsAndAlerts", BareConnectionsAndAlerts)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("MainWindowAlone", MainWindowAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BareWindow", BareWindow)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SqliteConnectionsAndAlerts", SqliteConnectionsAndAlerts)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StartupBesideFloor", StartupBesideFloor)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter, size);
    benchmark::Shutdown();

    closeConnections();
    pexalo::setProgramExitHandler({});
    pexalo::setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
