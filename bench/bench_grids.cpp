// The grids at a real company's size (100,000 products and as many contacts,
// with 100,000 documents and lots beside them): the products form, the
// product pick list with an empty text, the contacts form and a document
// form (the sale form, whose product frame lists every active product), each
// from the click to its first screen and with the memory it adds; the sale
// form brought back to the front with no data changed; and a keystroke of
// the products grid's incremental search. The floor printed beside them is
// the products grid's own query read through SQLite's C interface. A grid
// shows its first rows before the rest is read: the time until the whole list
// is in the grid is printed beside each first screen, and the memory counts
// it whole.
// With a PostgreSQL test server (PEXALO_TEST_PG_PORT, as ./test starts one)
// the openings are measured again on a server database of the same size,
// the program connected to it by its data source.
// "--documents=N" and "--products=N" set the size (contacts follow the
// products); the smoke test uses 2,000 of each.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "catalogue/contactos/frmMantContactos.h"
#include "documents/picklists/frmGrillaProductos.h"
#include "catalogue/productos/frmMantProductos.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "sales/frmDetalleVenta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::bench::duration;
using pexalo::bench::Engine;
using pexalo::bench::keyOf;

constexpr double firstScreenGoal = 0.200;
constexpr double memoryGoal = 40.0 * 1024 * 1024;
constexpr double keystrokeGoal = 0.020;
constexpr double documentFormGoal = 0.100;
// Coming back reads nothing: the window only repaints.
constexpr double backToFrontGoal = 0.020;

const QString companySource = QStringLiteral("PEXALO_BENCH");
const QString translationSource = QStringLiteral("PEXALO_BENCH_LANG");

QString databaseFile;
pexalo::bench::FailingMessageSink messageSink;

// What an opening added to the process: at its most, and once shown.
struct Memory {
    double peak = 0;
    double shown = 0;
};
std::map<std::string, Memory> memoryOf;
std::map<std::string, int> rowsOf;
// From the click until the grid holds the whole list, at its longest.
std::map<std::string, double> wholeListOf;

// The window on the screen with its grid painted: the first screen.
void paintFirstScreen(QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    const QPixmap shown = window->grab();
    benchmark::DoNotOptimize(shown);
}

int gridRows(QWidget *window, const QString &grid)
{
    auto *view = window->findChild<QTableView *>(grid);
    return view && view->model() ? view->model()->rowCount() : -1;
}

// Lets the events run until the grid holds the whole list.
void waitForWholeList(QWidget *window, const QString &grid)
{
    auto *view = window->findChild<QTableView *>(grid);
    const auto *rows = view ? dynamic_cast<const pexalo::RecordsetModel *>(view->model()) : nullptr;
    while (rows && !rows->isComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One opening per iteration on the engine: `open` shows the window and gives
// it back, `close` takes it down again (not timed).
void timeOpening(benchmark::State &state, Engine engine, const std::string &benchmark,
                 const QString &grid, const std::function<QWidget *()> &open,
                 const std::function<void(QWidget *)> &close)
{
    if (!pexalo::bench::useEngine(engine, companySource, state))
        return;
    const std::string name = keyOf(engine, benchmark);
    Memory most;
    double whole = 0;
    for (auto _ : state) {
        pexalo::bench::resetPeakMemory();
        const double before = double(pexalo::bench::residentBytes());
        QElapsedTimer timer;
        timer.start();
        QWidget *window = open();
        paintFirstScreen(window);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        waitForWholeList(window, grid);
        whole = std::max(whole, double(timer.nsecsElapsed()) / 1e9);
        most.peak = std::max(most.peak, double(pexalo::bench::peakResidentBytes()) - before);
        most.shown = std::max(most.shown, double(pexalo::bench::residentBytes()) - before);
        rowsOf[name] = gridRows(window, grid);
        close(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (messageSink.failed) {
            state.SkipWithError("the window showed a message");
            break;
        }
    }
    memoryOf[name] = most;
    wholeListOf[name] = whole;
}

void ProductsForm(benchmark::State &state, Engine engine)
{
    pexalo::DataEnvironment environment;
    timeOpening(
        state, engine, "ProductsForm", QStringLiteral("dtgLista"),
        [&environment] { return new pexalo::frmMantProductos(environment); },
        [](QWidget *window) {
            static_cast<QDialog *>(window)->reject();
            window->deleteLater();
        });
}

void ProductPickList(benchmark::State &state, Engine engine)
{
    timeOpening(
        state, engine, "ProductPickList", QStringLiteral("dtgProductos"),
        [] {
            pexalo::frmGrillaProductos *list = pexalo::frmGrillaProductos::instancia();
            list->descripcion.clear();
            return list;
        },
        [](QWidget *window) {
            auto *list = static_cast<pexalo::frmGrillaProductos *>(window);
            list->reject();
            list->descargar();
        });
}

void ContactsForm(benchmark::State &state, Engine engine)
{
    timeOpening(
        state, engine, "ContactsForm", QStringLiteral("dtgLista"),
        [] { return new pexalo::frmMantContactos; },
        [](QWidget *window) {
            static_cast<QDialog *>(window)->reject();
            window->deleteLater();
        });
}

// The sale form, as the toolbar or the sale list opens it on a new document:
// its lists read (the document types, the warehouses and every active
// product) and the first screen painted.
void SaleForm(benchmark::State &state, Engine engine)
{
    timeOpening(
        state, engine, "SaleForm", QStringLiteral("dtgProductos"),
        [] {
            auto *form = new pexalo::frmDetalleVenta;
            form->agregando = true;
            form->CargarVen(0);
            return form;
        },
        [](QWidget *window) {
            window->close();
            window->deleteLater();
        });
}

// The sale form brought back to the front after another window, with no
// data changed meanwhile: the activation and the repaint, and the statements
// it sent (none when it reads nothing).
void SaleFormBackToFront(benchmark::State &state)
{
    if (!pexalo::bench::useEngine(Engine::Sqlite, companySource, state))
        return;
    auto form = std::make_unique<pexalo::frmDetalleVenta>();
    form->agregando = true;
    form->CargarVen(0);
    paintFirstScreen(form.get());
    waitForWholeList(form.get(), QStringLiteral("dtgProductos"));
    QWidget other;
    other.show();
    const qint64 sentBefore = pexalo::ConexionPrincipal()->statementsSent();
    for (auto _ : state) {
        state.PauseTiming();
        other.activateWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        form->activateWindow();
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(form.get(), &activation);
        form->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    rowsOf["SaleFormBackToFront"]
        = int(pexalo::ConexionPrincipal()->statementsSent() - sentBefore);
    form->close();
    if (messageSink.failed)
        state.SkipWithError("the form showed a message");
}

// Keys typed into the products grid, one per iteration: a description's
// first letters, then Backspace to start again. Typed once the whole list is
// in the grid (the first key typed before waits for it, as the whole list's
// time above says).
void IncrementalSearchKey(benchmark::State &state)
{
    if (!pexalo::bench::useEngine(Engine::Sqlite, companySource, state))
        return;
    pexalo::DataEnvironment environment;
    auto form = std::make_unique<pexalo::frmMantProductos>(environment);
    paintFirstScreen(form.get());
    waitForWholeList(form.get(), QStringLiteral("dtgLista"));
    auto *grid = form->findChild<QTableView *>(QStringLiteral("dtgLista"));
    grid->setFocus();
    const QString typed = QStringLiteral("yerba mate 5\b");
    int next = 0;
    for (auto _ : state) {
        const QChar key = typed.at(next++ % typed.size());
        QKeyEvent press(QEvent::KeyPress, key == u'\b' ? Qt::Key_Backspace : Qt::Key_unknown,
                        Qt::NoModifier, key == u'\b' ? QString() : QString(key));
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(grid, &press);
        grid->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    form->reject();
    if (messageSink.failed)
        state.SkipWithError("the form showed a message");
}

// The floor: the products grid's columns of every product, read through
// SQLite's C interface from the same file.
void SqliteProductsQuery(benchmark::State &state)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &database,
                        SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        state.SkipWithError("cannot open the database with SQLite");
        sqlite3_close(database);
        return;
    }
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database,
                       "SELECT ProId, ProDescripcion, ProPrecio, ProCosto, ProMinimo, "
                       "ProDesactivado FROM productos ORDER BY ProId",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 4));
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 5));
            ++rows;
        }
        sqlite3_reset(statement);
        rowsOf["SqliteProductsQuery"] = rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

// The openings' figures on one engine.
void printOpenings(const pexalo::bench::GoalReporter &reporter, Engine engine)
{
    const struct {
        const char *benchmark;
        const char *label;
        double goal;
    } openings[] = {
        {"ProductsForm", "products form, click to first screen", firstScreenGoal},
        {"ProductPickList", "product pick list (empty text), click to first screen",
         firstScreenGoal},
        {"ContactsForm", "contacts form, click to first screen", firstScreenGoal},
        {"SaleForm", "sale form, new document to first screen", documentFormGoal},
    };
    for (const auto &opening : openings) {
        const std::string key = keyOf(engine, opening.benchmark);
        const pexalo::bench::Figure seconds = reporter.figure(key);
        if (!seconds.valid())
            continue;
        const std::string rows = "(" + std::to_string(rowsOf[key]) + " rows)";
        pexalo::bench::printTimeGoal(opening.label, seconds, opening.goal, rows);
        std::printf("  %-56s %9s   (no goal)\n", "  the whole list in the grid, at its longest",
                    duration(wholeListOf[key]).c_str());
        const Memory &memory = memoryOf[key];
        char shown[64];
        std::snprintf(shown, sizeof shown, "(%.1f MB still held, the whole list shown)",
                      memory.shown / (1024 * 1024));
        pexalo::bench::printMemoryGoal(std::string("  memory added at its most"), memory.peak,
                                       memoryGoal, shown);
    }
}

void printSummary(const pexalo::bench::GoalReporter &reporter,
                  const pexalo::bench::CompanyDatabaseSize &size, const QString &postgresMissing)
{
    std::printf("\nGoals (%d products, %d contacts, %d documents, %d lots):\n", size.products,
                size.contacts, size.documents, size.lots);
    printOpenings(reporter, Engine::Sqlite);
    pexalo::bench::printTimeGoal("sale form coming back to the front, no data changed",
                                 reporter.figure("SaleFormBackToFront"), backToFrontGoal,
                                 "(" + std::to_string(rowsOf["SaleFormBackToFront"])
                                     + " statements sent)");
    pexalo::bench::printTimeGoal("incremental-search keystroke in the products grid",
                                 reporter.figure("IncrementalSearchKey"), keystrokeGoal);
    pexalo::bench::printTime("products grid query in SQLite's C interface",
                             reporter.figure("SqliteProductsQuery"),
                             "(the floor: " + std::to_string(rowsOf["SqliteProductsQuery"])
                                 + " rows, no goal)");
    if (postgresMissing.isEmpty()) {
        std::printf("\nOn PostgreSQL (loopback), the same openings:\n");
        printOpenings(reporter, Engine::Postgres);
    } else {
        std::printf("\nPostgreSQL: not measured, %s\n", postgresMissing.toStdString().c_str());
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

    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    size.contacts = size.products;
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::None))
        return 1;

    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.dataSource = companySource;
    company.translationSource = translationSource;
    company.connect = true;
    databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;
    // The administrator, in Spanish.
    pexalo::estado().IdiomaActual = 1;
    pexalo::estado().LoginActual = QStringLiteral("admin");
    pexalo::estado().UsuIdActual = 1;

    QString postgresMissing;
    const bool postgres = pexalo::bench::preparePostgresEngine(size, QStringLiteral("bench_grids_"),
                                                               10, &postgresMissing);
    if (!postgres && pexalo::bench::postgresRequired(postgresMissing))
        return 1;

    using Opening = void (*)(benchmark::State &, Engine);
    const std::initializer_list<std::pair<const char *, Opening>> openings{
        {"ProductsForm", ProductsForm},
        {"ProductPickList", ProductPickList},
        {"ContactsForm", ContactsForm},
        {"SaleForm", SaleForm}};
    for (const auto &[name, opening] : openings) {
        benchmark::RegisterBenchmark(name, opening, Engine::Sqlite)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("SaleFormBackToFront", SaleFormBackToFront)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("IncrementalSearchKey", IncrementalSearchKey)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SqliteProductsQuery", SqliteProductsQuery)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (postgres) {
        for (const auto &[name, opening] : openings) {
            benchmark::RegisterBenchmark(keyOf(Engine::Postgres, name).c_str(), opening,
                                         Engine::Postgres)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter, size, postgres ? QString() : postgresMissing);
    benchmark::Shutdown();

    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
    pexalo::setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
