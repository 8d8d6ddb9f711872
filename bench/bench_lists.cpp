// The list windows at a real company's size: every document list (purchases,
// their returns, delivery notes, sales, their returns, customer receipts,
// quotes, purchase orders) and the current-account and debtor views, each holding
// documents / 2 rows: from the click to the first screen, a search, and for
// the purchases a header click that orders the fetched rows. Beside each, the
// floor: the same statements in SQLite's C interface on the same file (the
// first screen's rows, and the search's). With a PostgreSQL test server
// (PEXALO_TEST_PG_PORT, as ./test starts one) the same windows are measured
// again on a server database of the same size, the program connected to it by
// its data source as an installation on a server is. "--documents=N" sets the
// size (the default gives every list 100,000 rows; 400000 gives 200,000); the
// smoke test uses 2,000.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "accounts/frmCuentaCorriente.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Dialect.h"
#include "forms/ListaDocumentos.h"
#include "forms/RecordsetModel.h"
#include "orders/ListaOrdenes.h"
#include "orders/OrdenCompra.h"
#include "orders/frmOrdenes.h"
#include "purchases/ListaFacturas.h"
#include "purchases/ListaFacturasDevoluciones.h"
#include "quotes/frmPresupuestos.h"
#include "receipts/ListaRecibos.h"
#include "sales/ListaRemitos.h"
#include "sales/ListaVentas.h"
#include "sales/ListaVentasDevoluciones.h"
#include "platform/ProcessLocale.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::bench::Figure;

constexpr double firstScreenGoal = 0.100;
constexpr double sortGoal = 0.300;
constexpr double searchGoal = 0.300;
// The rows of the first screen the floor reads: those the grid reads at once.
constexpr int firstRows = 200;

const QString companySource = QStringLiteral("PEXALO_BENCH");
const QString translationSource = QStringLiteral("PEXALO_BENCH_LANG");
// A contact's name: about a quarter of each list.
const QString contactSearched = QStringLiteral("contacto 3");

QString databaseFile;
pexalo::bench::FailingMessageSink messageSink;
std::map<std::string, int> rowsOf;

using pexalo::bench::Engine;
using pexalo::bench::keyOf;

bool useEngine(Engine engine, benchmark::State &state)
{
    return pexalo::bench::useEngine(engine, companySource, state);
}

// One list window as the program opens it, and what a search types in it.
struct ListWindow {
    std::string name;
    std::string label;
    std::function<std::unique_ptr<QWidget>()> open;
    // Runs the window's search: the text or the filter a user gives it.
    std::function<void(QWidget *)> search;
    // The statements the floor reads: the first screen, and the search
    // (with its values); empty when the floor has no counterpart.
    QString firstSql;
    QVariantList firstValues;
    QString searchSql;
    QVariantList searchValues;
};

std::vector<ListWindow> &windows()
{
    static std::vector<ListWindow> all;
    return all;
}

// The list's grid: "dtgLista" in the list pattern, "grdLista" in the order list.
QAbstractItemView *grid(QWidget *window)
{
    if (auto *view = window->findChild<QAbstractItemView *>(QStringLiteral("dtgLista")))
        return view;
    return window->findChild<QAbstractItemView *>(QStringLiteral("grdLista"));
}

pexalo::RecordsetModel *model(QWidget *window)
{
    QAbstractItemView *view = grid(window);
    return view ? dynamic_cast<pexalo::RecordsetModel *>(view->model()) : nullptr;
}

// The window on the screen with its grid painted.
void paint(QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    const QPixmap shown = window->grab();
    benchmark::DoNotOptimize(shown);
}

void waitForWholeList(QWidget *window)
{
    const pexalo::RecordsetModel *rows = model(window);
    while (rows && !rows->isComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void checkMessages(benchmark::State &state)
{
    if (messageSink.failed)
        state.SkipWithError("the window showed a message");
}

void FirstScreen(benchmark::State &state, const ListWindow *list, Engine engine)
{
    if (!useEngine(engine, state))
        return;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QWidget> window = list->open();
        paint(window.get());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        waitForWholeList(window.get());
        rowsOf[keyOf(engine, "FirstScreen/" + list->name)]
            = grid(window.get())->model()->rowCount();
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    checkMessages(state);
}

void Search(benchmark::State &state, const ListWindow *list, Engine engine)
{
    if (!useEngine(engine, state))
        return;
    std::unique_ptr<QWidget> window = list->open();
    paint(window.get());
    waitForWholeList(window.get());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list->search(window.get());
        grid(window.get())->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        waitForWholeList(window.get());
        state.ResumeTiming();
    }
    rowsOf[keyOf(engine, "Search/" + list->name)] = grid(window.get())->model()->rowCount();
    checkMessages(state);
}

// Clicks over the purchase list's columns in turn, each one once, once the
// whole list is read: the rows are ordered again and the first screen painted.
void HeaderSort(benchmark::State &state, Engine engine)
{
    if (!useEngine(engine, state))
        return;
    auto list = std::make_unique<pexalo::ListaDocumentos>(pexalo::listaFacturas());
    paint(list.get());
    waitForWholeList(list.get());
    QHeaderView *header = static_cast<QTableView *>(grid(list.get()))->horizontalHeader();
    int column = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        emit header->sectionClicked(column);
        grid(list.get())->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        column = (column + 1) % header->count();
    }
    rowsOf[keyOf(engine, "HeaderSort")] = grid(list.get())->model()->rowCount();
    checkMessages(state);
}

// The floor: a statement's first `limit` rows (every row for 0) read through
// SQLite's C interface.
void SqliteRows(benchmark::State &state, const QString &sql, const QVariantList &values,
                int limit, const std::string &key)
{
    pexalo::bench::SqliteFloorStatement statement(databaseFile, sql, values);
    if (!statement.error().isEmpty()) {
        state.SkipWithError(statement.error().toStdString().c_str());
        return;
    }
    for (auto _ : state)
        rowsOf[key] = statement.read(limit);
}

// A document list: its window, its search text and the floor's statements,
// ordered as the list orders them.
ListWindow documentList(const std::string &name, const std::string &label,
                        const std::function<pexalo::DescriptorLista()> &descriptor,
                        const QString &searched,
                        std::function<std::unique_ptr<pexalo::ListaDocumentos>()> open = {})
{
    if (!open)
        open = [descriptor] { return std::make_unique<pexalo::ListaDocumentos>(descriptor()); };
    ListWindow window;
    window.name = name;
    window.label = label;
    window.open = [open, searched] {
        std::unique_ptr<pexalo::ListaDocumentos> list = open();
        list->pedirTexto = [searched](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(searched);
        };
        return std::unique_ptr<QWidget>(std::move(list));
    };
    window.search = [](QWidget *list) {
        static_cast<pexalo::ListaDocumentos *>(list)->cmdMenu_Click(3);
    };
    const pexalo::DescriptorLista d = descriptor();
    const std::unique_ptr<pexalo::Dialect> dialect = pexalo::Dialect::embedded();
    const QString order = QStringLiteral(" ORDER BY ")
        + dialect->gridValueOrder(d.ordenInicial, d.campoId);
    window.firstSql = d.sentenciaBase().sql;
    const pexalo::CommandStatement search = d.sentenciaBusqueda(*dialect, searched);
    window.searchSql = search.sql + order;
    window.searchValues = search.values;
    return window;
}

// The purchase-order list on its first view, "Pendiente", which holds every
// order, searched by a product's description.
ListWindow orderList(const std::string &name, const std::string &label, const QString &searched)
{
    ListWindow window;
    window.name = name;
    window.label = label;
    window.open = [searched] {
        auto list = std::make_unique<pexalo::frmOrdenes>();
        list->pedirTexto = [searched](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(searched);
        };
        return std::unique_ptr<QWidget>(std::move(list));
    };
    window.search = [](QWidget *list) {
        static_cast<pexalo::frmOrdenes *>(list)->tbrPrincipal_ButtonClick(QStringLiteral("buscar"));
    };
    const pexalo::SentenciaOrdenes first
        = pexalo::sentenciaVista(*pexalo::ConexionPrincipal(), pexalo::estados::pendiente, {});
    window.firstSql = first.sql;
    window.firstValues = first.valores;
    const pexalo::SentenciaOrdenes search
        = pexalo::sentenciaVista(*pexalo::ConexionPrincipal(), pexalo::estados::pendiente, searched);
    window.searchSql = search.sql;
    window.searchValues = search.valores;
    return window;
}

ListWindow accountView(const std::string &name, const std::string &label,
                       pexalo::frmCuentaCorriente::Vista vista, pexalo::Cuenta cuenta)
{
    ListWindow window;
    window.name = name;
    window.label = label;
    window.open = [vista, cuenta] {
        auto form = std::make_unique<pexalo::frmCuentaCorriente>(vista, cuenta);
        // A contact with about a fortieth of the movements.
        form->pedirFiltro = [](QWidget *) {
            pexalo::FiltroCuentaCorriente filtro;
            filtro.empId = 3;
            return std::optional<pexalo::FiltroCuentaCorriente>(filtro);
        };
        return std::unique_ptr<QWidget>(std::move(form));
    };
    window.search = [](QWidget *form) {
        static_cast<pexalo::frmCuentaCorriente *>(form)->cmdMenu_Click(1);
    };
    const bool movimientos = vista == pexalo::frmCuentaCorriente::Vista::Movimientos;
    window.firstSql = movimientos ? pexalo::ConsultasCuenta::movimientos(cuenta, {}).sql
                                  : pexalo::ConsultasCuenta::pendientes(cuenta, {}).sql;
    pexalo::FiltroCuentaCorriente filtro;
    filtro.empId = 3;
    const pexalo::CommandStatement search
        = movimientos ? pexalo::ConsultasCuenta::movimientos(cuenta, filtro)
                      : pexalo::ConsultasCuenta::pendientes(cuenta, filtro);
    window.searchSql = search.sql;
    window.searchValues = search.values;
    return window;
}

void makeWindows()
{
    using pexalo::Cuenta;
    using Vista = pexalo::frmCuentaCorriente::Vista;
    windows() = {
        documentList("Purchases", "purchase list", pexalo::listaFacturas, contactSearched),
        documentList("PurchaseReturns", "purchase-return list", pexalo::listaFacturasDevoluciones,
                     contactSearched),
        // Delivery notes are searched by number, not by customer: one note's
        // whole number, which no other holds, so that every row is read.
        documentList("DeliveryNotes", "delivery-note list", pexalo::listaRemitos,
                     QStringLiteral("00000777")),
        documentList("Sales", "sale list", pexalo::listaVentas, contactSearched),
        documentList("SaleReturns", "sales-return list", pexalo::listaVentasDevoluciones,
                     contactSearched),
        documentList("Receipts", "customer-receipt list",
                     [] { return pexalo::listaRecibos(Cuenta::Clientes); }, contactSearched),
        documentList("Quotes", "quote list", pexalo::listaPresupuestos, contactSearched,
                     [] { return std::make_unique<pexalo::frmPresupuestos>(); }),
        // A description's first words: about a twentieth of the orders.
        orderList("Orders", "purchase-order list", QStringLiteral("Yerba mate")),
        accountView("CustomerMovements", "customer current account", Vista::Movimientos,
                    Cuenta::Clientes),
        accountView("SupplierMovements", "supplier current account", Vista::Movimientos,
                    Cuenta::Proveedores),
        accountView("Debtors", "debtors", Vista::Pendientes, Cuenta::Clientes),
        accountView("Creditors", "creditors", Vista::Pendientes, Cuenta::Proveedores),
    };
}

// Each window's first screen and search beside their goals, and on the
// SQLite file the floors beside them.
void printEngine(const pexalo::bench::GoalReporter &reporter, Engine engine)
{
    const bool floors = engine == Engine::Sqlite;
    const auto figure = [&reporter, engine](const std::string &benchmark) {
        return reporter.figure(keyOf(engine, benchmark));
    };
    const auto rows = [engine](const std::string &benchmark) {
        return "(" + std::to_string(rowsOf[keyOf(engine, benchmark)]) + " rows)";
    };
    for (const ListWindow &list : windows()) {
        pexalo::bench::printTimeGoal(list.label + ", click to first screen",
                                     figure("FirstScreen/" + list.name), firstScreenGoal,
                                     rows("FirstScreen/" + list.name));
        if (floors)
            pexalo::bench::printTime("  floor: its first " + std::to_string(firstRows)
                                         + " rows in SQLite's C interface",
                                     figure("FloorFirst/" + list.name));
        pexalo::bench::printTimeGoal(list.label + ", a search", figure("Search/" + list.name),
                                     searchGoal, rows("Search/" + list.name));
        if (floors)
            pexalo::bench::printTime("  floor: the search's first rows in SQLite's C interface",
                                     figure("FloorSearch/" + list.name),
                                     rows("FloorSearch/" + list.name));
    }
    pexalo::bench::printTimeGoal("purchase list, a header click", figure("HeaderSort"), sortGoal,
                                 rows("HeaderSort"));
    if (floors)
        pexalo::bench::printTime("  floor: the whole purchase list in SQLite's C interface",
                                 figure("FloorWhole/Purchases"), rows("FloorWhole/Purchases"));
}

void printSummary(const pexalo::bench::GoalReporter &reporter, int repetitions,
                  const pexalo::bench::CompanyDatabaseSize &size, const QString &postgresMissing)
{
    std::printf("\nGoals (%d rows in each list; %d products):\n", size.documents / 2,
                size.products);
    printEngine(reporter, Engine::Sqlite);
    if (postgresMissing.isEmpty()) {
        std::printf("\nOn PostgreSQL (loopback), the same windows:\n");
        printEngine(reporter, Engine::Postgres);
    } else {
        std::printf("\nPostgreSQL: not measured, %s\n", postgresMissing.toStdString().c_str());
    }
    pexalo::bench::printLoad(repetitions);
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
    // 100,000 rows in every list.
    size.documents = 200000;
    size.everyList = true;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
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
    pexalo::estado().IdiomaActual = 1;
    pexalo::estado().LoginActual = QStringLiteral("admin");
    pexalo::estado().UsuIdActual = 1;

    makeWindows();
    QString postgresMissing;
    const bool postgres = pexalo::bench::preparePostgresEngine(size, QStringLiteral("bench_lists_"),
                                                               10, &postgresMissing);
    if (!postgres && pexalo::bench::postgresRequired(postgresMissing))
        return 1;

    for (const ListWindow &list : windows()) {
        benchmark::RegisterBenchmark(("FirstScreen/" + list.name).c_str(), FirstScreen, &list,
                                     Engine::Sqlite)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("FloorFirst/" + list.name).c_str(), SqliteRows,
                                     list.firstSql, list.firstValues, firstRows,
                                     "FloorFirst/" + list.name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Search/" + list.name).c_str(), Search, &list,
                                     Engine::Sqlite)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("FloorSearch/" + list.name).c_str(), SqliteRows,
                                     list.searchSql, list.searchValues, firstRows,
                                     "FloorSearch/" + list.name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("HeaderSort", HeaderSort, Engine::Sqlite)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("FloorWhole/Purchases", SqliteRows, windows().front().firstSql,
                                 QVariantList(), 0, std::string("FloorWhole/Purchases"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (postgres) {
        for (const ListWindow &list : windows()) {
            using Measure = void (*)(benchmark::State &, const ListWindow *, Engine);
            for (const auto &[name, measure] : {std::pair<std::string, Measure>{"FirstScreen/",
                                                                                FirstScreen},
                                                std::pair<std::string, Measure>{"Search/", Search}}) {
                const std::string key = keyOf(Engine::Postgres, name + list.name);
                benchmark::RegisterBenchmark(key.c_str(), measure, &list, Engine::Postgres)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            }
        }
        benchmark::RegisterBenchmark(keyOf(Engine::Postgres, "HeaderSort").c_str(), HeaderSort,
                                     Engine::Postgres)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter, reporter.repetitions(), size, postgres ? QString() : postgresMissing);
    benchmark::Shutdown();

    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
    pexalo::setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, messageSink.failed);
}
