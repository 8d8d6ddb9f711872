// The purchase list at a real company's size (100,000 purchases beside as
// many sales, products and lots): from the click to its first screen, a
// header click that orders the fetched rows, and a search over number, type,
// description, date and supplier; beside them, the list's statement read
// alone. "--documents=N" sets the documents (half of them purchases); the
// smoke test uses 2,000.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "forms/ListaDocumentos.h"
#include "purchases/ListaFacturas.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using pexalo::bench::duration;

constexpr double firstScreenGoal = 0.200;
constexpr double sortGoal = 0.300;
constexpr double searchGoal = 0.300;

const QString companySource = QStringLiteral("PEXALO_BENCH");
const QString translationSource = QStringLiteral("PEXALO_BENCH_LANG");
// A supplier's name: about a quarter of the purchases.
const QString searched = QStringLiteral("contacto 3");

pexalo::bench::FailingMessageSink messageSink;
std::map<std::string, int> rowsOf;

QTableView *grid(QWidget *list)
{
    return list->findChild<QTableView *>(QStringLiteral("dtgLista"));
}

// The window on the screen with its grid painted.
void paint(QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    const QPixmap shown = window->grab();
    benchmark::DoNotOptimize(shown);
}

std::unique_ptr<pexalo::ListaDocumentos> openList()
{
    auto list = std::make_unique<pexalo::ListaDocumentos>(pexalo::listaFacturas());
    list->pedirTexto = [](QWidget *, const QString &, const QString &) {
        return std::optional<QString>(searched);
    };
    return list;
}

void checkMessages(benchmark::State &state)
{
    if (messageSink.failed)
        state.SkipWithError("the list showed a message");
}

void FirstScreen(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto list = openList();
        paint(list.get());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rowsOf["FirstScreen"] = grid(list.get())->model()->rowCount();
        list->close();
        list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    checkMessages(state);
}

// Clicks over the columns in turn, each one once: the rows are ordered
// again and the first screen painted.
void HeaderSort(benchmark::State &state)
{
    auto list = openList();
    paint(list.get());
    QHeaderView *header = grid(list.get())->horizontalHeader();
    int column = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        emit header->sectionClicked(column);
        grid(list.get())->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        column = (column + 1) % header->count();
    }
    rowsOf["HeaderSort"] = grid(list.get())->model()->rowCount();
    checkMessages(state);
}

void Search(benchmark::State &state)
{
    auto list = openList();
    paint(list.get());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list->cmdMenu_Click(3);
        grid(list.get())->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    rowsOf["Search"] = grid(list.get())->model()->rowCount();
    checkMessages(state);
}

// The floor: the list's own statement read through the data layer alone.
void ListStatement(benchmark::State &state)
{
    const pexalo::CommandStatement statement = pexalo::listaFacturas().sentenciaBase();
    for (auto _ : state) {
        pexalo::Recordset rows;
        QElapsedTimer timer;
        timer.start();
        pexalo::AbrirRecordset(statement.sql, rows, statement.values);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rowsOf["ListStatement"] = rows.recordCount();
    }
    checkMessages(state);
}

void printSummary(const pexalo::bench::GoalReporter &reporter,
                  const pexalo::bench::CompanyDatabaseSize &size)
{
    std::printf("\nGoals (median of the repetitions; %d purchases among %d documents):\n",
                size.documents / 2, size.documents);
    const struct {
        const char *benchmark;
        const char *label;
        double goal;
    } figures[] = {
        {"FirstScreen", "purchase list, click to first screen", firstScreenGoal},
        {"HeaderSort", "purchase list, a header click", sortGoal},
        {"Search", "purchase list, a search by supplier name", searchGoal},
    };
    for (const auto &figure : figures) {
        const double seconds = reporter.medianSeconds(figure.benchmark);
        if (seconds < 0)
            continue;
        pexalo::bench::printTimeGoal(figure.label, seconds, figure.goal,
                                     "(" + std::to_string(rowsOf[figure.benchmark]) + " rows)");
    }
    const double floor = reporter.medianSeconds("ListStatement");
    if (floor >= 0)
        std::printf("  %-58s %10s   (the floor: %d rows, no goal)\n",
                    "the list's statement read alone", duration(floor).c_str(),
                    rowsOf["ListStatement"]);
}

} // namespace

int main(int argc, char **argv)
{
    QString error;
    if (!pexalo::bench::prepareBenchEnvironment(&error)) {
        std::fprintf(stderr, "cannot prepare the benchmark's folders: %s\n",
                     error.toStdString().c_str());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pexalo::setMessageSink(&messageSink);

    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    // 100,000 purchases: half of the documents.
    size.documents = 200000;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_repetitions=3");
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;

    const QString companyFolder = pexalo::bench::benchRoot() + QStringLiteral("/empresa");
    const QString databaseFile = companyFolder + QLatin1Char('/') + pexalo::nombreBaseVacia;
    QElapsedTimer filling;
    filling.start();
    if (!QDir().mkpath(companyFolder)
        || !pexalo::bench::buildCompanyDatabase(databaseFile, size, &error)
        || !pexalo::bench::addSystemDataSource(companySource, databaseFile, &error)
        || !pexalo::bench::addSystemDataSource(
            translationSource, pexalo::archivoPrograma(QStringLiteral("lang.db")), &error)) {
        std::fprintf(stderr, "cannot build the company database: %s\n",
                     error.toStdString().c_str());
        return 1;
    }
    std::printf("company database built in %s\n", duration(filling.nsecsElapsed() / 1e9).c_str());
    try {
        pexalo::AbrirConexionSecundaria(translationSource, QString());
        pexalo::AbrirConexion(companySource);
    } catch (const pexalo::ConnectionError &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    pexalo::estado().IdiomaActual = 1;
    pexalo::estado().LoginActual = QStringLiteral("admin");
    pexalo::estado().UsuIdActual = 1;

    for (auto [name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"FirstScreen", FirstScreen},
             {"HeaderSort", HeaderSort},
             {"Search", Search},
             {"ListStatement", ListStatement}}) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseManualTime();
    }

    pexalo::bench::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, size);
    benchmark::Shutdown();

    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
    pexalo::setMessageSink(nullptr);
    if (reporter.failed() || messageSink.failed) {
        std::fprintf(stderr, "a benchmark failed\n");
        return 1;
    }
    return 0;
}
