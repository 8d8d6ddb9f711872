// What a ranking written as a spreadsheet costs over reading it: the profit
// by product of a company database whose sales name 10,000 products, read
// through our data layer (AbrirRecordset over an ODBC data source of the
// benchmark's own), then written as an .xlsx workbook with its pie chart.
//   - QueryOnly: the floor, the ranking's statement with every row read
//     through SQLite's C interface;
//   - RankingToXlsx: the same read followed by the workbook written whole,
//     what a user waits for before the spreadsheet program opens it;
//   - WorkbookOnly: the workbook over rows already read, the writer's own cost.
// The ratio of the two is printed after the run. "--rows=N" sets the number
// of products ranked; the smoke test uses a small one.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "office/ExcelVbAvanzado.h"
#include "platform/MessageSink.h"
#include "reports/rankings/Ranking.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pexalo;
using namespace pexalo::reports;

constexpr double ratioGoal = 3.0;
const QString dataSourceName = QStringLiteral("PEXALO_BENCH_RANKINGS");

int rankedRows = 10000;
QString workbookPath;
QString databaseFile;

pexalo::bench::FailingMessageSink failingSink;

Recordset readRanking()
{
    const CommandStatement statement = sentenciaRanking(Ranking::Productos, {});
    Recordset rs;
    if (!AbrirRecordset(statement.sql, rs, statement.values) || rs.recordCount() != rankedRows)
        return Recordset();
    return rs;
}

// The floor: the ranking's statement read whole through SQLite's C interface.
void QueryOnly(benchmark::State &state)
{
    const CommandStatement ranking = sentenciaRanking(Ranking::Productos, {});
    pexalo::bench::SqliteFloorStatement statement(databaseFile, ranking.sql, ranking.values);
    for (auto _ : state) {
        if (statement.read() != rankedRows) {
            state.SkipWithError("the ranking did not return every product");
            break;
        }
    }
}

bool writeWorkbook(benchmark::State &state, Recordset &rs)
{
    ExcelVbAvanzado excel;
    excel.abrirLibro = [](const QString &) { return true; };
    excel.setArchivo(workbookPath);
    try {
        escribirRanking(excel, Ranking::Productos, rs, {});
    } catch (const ErrorHojaCalculo &error) {
        state.SkipWithError(error.what());
        return false;
    }
    return true;
}

void RankingToXlsx(benchmark::State &state)
{
    for (auto _ : state) {
        Recordset rs = readRanking();
        if (!rs.isOpen()) {
            state.SkipWithError("the ranking did not return every product");
            break;
        }
        if (!writeWorkbook(state, rs))
            break;
    }
}

void WorkbookOnly(benchmark::State &state)
{
    Recordset rs = readRanking();
    for (auto _ : state) {
        if (!writeWorkbook(state, rs))
            break;
    }
}

void printSummary(const pexalo::bench::GoalReporter &reporter)
{
    const pexalo::bench::Figure query = reporter.figure("QueryOnly");
    const pexalo::bench::Figure workbook = reporter.figure("RankingToXlsx");
    if (!query.valid() || !workbook.valid())
        return;
    std::printf("\nGoal (%d products ranked, workbook of %lld bytes):\n", rankedRows,
                static_cast<long long>(QFileInfo(workbookPath).size()));
    pexalo::bench::printRatioGoal("ranking to .xlsx / its query in SQLite's C interface",
                                  workbook / query, ratioGoal);
    pexalo::bench::printTime("  ranking to .xlsx", workbook);
    pexalo::bench::printTime("  the ranking's query alone, SQLite's C interface", query);
    pexalo::bench::printTime("  the workbook alone", reporter.figure("WorkbookOnly"));
    pexalo::bench::printLoad(reporter.repetitions());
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
    setMessageSink(&failingSink);

    std::vector<char *> arguments(argv, argv + argc);
    const QString rows = pexalo::bench::takeFlag(arguments, "--rows=");
    if (!rows.isNull()) {
        bool ok = false;
        rankedRows = rows.toInt(&ok);
        if (!ok || rankedRows <= 0) {
            std::fprintf(stderr, "--rows needs a positive number\n");
            return 1;
        }
    }
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_repetitions=3");
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_enable_random_interleaving=true");
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;

    // Sale v sells product 2v, wrapping at twice the ranked rows: every even
    // product is sold twice and ranked once.
    pexalo::bench::CompanyDatabaseSize size;
    size.products = 2 * rankedRows;
    size.documents = 4 * rankedRows;
    size.lots = size.documents;
    workbookPath = pexalo::bench::benchRoot() + QStringLiteral("/ranking.xlsx");
    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.dataSource = dataSourceName;
    company.connect = true;
    databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;

    benchmark::RegisterBenchmark("QueryOnly", QueryOnly)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("RankingToXlsx", RankingToXlsx)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("WorkbookOnly", WorkbookOnly)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::noteStartLoad();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();

    CerrarConexion();
    setMessageSink(nullptr);
    if (reporter.failed() || failingSink.failed) {
        std::fprintf(stderr, "a benchmark failed\n");
        return 1;
    }
    return 0;
}
