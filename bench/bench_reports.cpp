// What the report engine costs over reading its rows: a 10,000-row product
// list read from an SQLite file through our data layer (an ODBC data source of
// the benchmark's own, AbrirRecordset), then written as a PDF by renderToPdf.
//   - QueryOnly: AbrirRecordset of the 10,000 rows;
//   - ReportToPdf: the same read followed by renderToPdf, what an opener pays;
//   - EngineOnly: renderToPdf over the rows already read (the engine's own cost),
//     split into LayOutOnly (the page model) and the painting that follows;
//   - HandPainted: for reference, the same rows formatted and drawn with plain
//     QPainter::drawText on a PDF writer, 45 to a page: what painting a
//     report by hand costs, most of it in Qt's PDF writer.
// The ratio of the engine's own cost to the query's, and the whole report's
// time, are printed after the run.
#include "BenchEnvironment.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/OdbcInstaller.h"
#include "reports/ReportEngine.h"
#include "reports/StandardBands.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pexalo;
using namespace pexalo::reports;

constexpr int listRows = 10000;
const QString dataSourceName = QStringLiteral("PEXALO_BENCH_REPORTS");
const QString readSql = QStringLiteral(
    "SELECT ProCodigo, ProDescripcion, ProPrecio, ProCosto, ProMinimo, ProDesactivado "
    "FROM productos ORDER BY ProId");

QString pdfPath;

pexalo::bench::FailingMessageSink failingSink;

// Filled through Qt's own SQLite driver: setup, not measured.
bool fillProducts(const QString &file)
{
    bool ok = false;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        database.setDatabaseName(file);
        QSqlQuery query(database);
        ok = database.open()
            && query.exec(
                QStringLiteral("CREATE TABLE productos (ProId INTEGER PRIMARY KEY, "
                               "ProCodigo VARCHAR(20), ProDescripcion VARCHAR(60), ProPrecio REAL, "
                               "ProCosto REAL, ProMinimo INTEGER, ProDesactivado SMALLINT)"))
            && query.exec(QStringLiteral("BEGIN"))
            && query.prepare(QStringLiteral("INSERT INTO productos VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; ok && i <= listRows; ++i) {
            query.bindValue(0, i);
            query.bindValue(1, QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
            query.bindValue(2,
                            QStringLiteral("Artículo de prueba número %1, caja de %2 unidades")
                                .arg(i)
                                .arg(i % 48 + 1));
            query.bindValue(3, i * 1.25);
            query.bindValue(4, i * 0.8);
            query.bindValue(5, i % 1500);
            query.bindValue(6, i % 7 == 0 ? 1 : 0);
            ok = query.exec();
        }
        ok = ok && query.exec(QStringLiteral("COMMIT"));
        if (!ok)
            QTextStream(stderr) << "filling: " << query.lastError().text() << '\n';
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

ReportControl column(const QString &name, const QString &field, double left, double width,
                     const DisplayFormat &format = {}, bool right = false)
{
    ReportControl control = ReportControl::field(name, field, QRectF(left, 0, width, 5), format);
    if (right)
        control.aligned(Qt::AlignRight | Qt::AlignTop);
    return control;
}

// The shape of the product list: company header, title and headings, six
// columns per row with grouped numbers, page x of y and the date.
ReportLayout productList()
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrProductos");
    layout.caption = QStringLiteral("Productos");
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.name = QStringLiteral("PageHeader");
    header.height = 20;
    header.controls
        = {titleLabel(QStringLiteral("lblTitulo"), QStringLiteral("LISTADO DE PRODUCTOS"))};
    const QStringList headings
        = {"Código:", "Descripción:", "Precio:", "Costo:", "Stock Mínimo:", "Desactivado:"};
    const double lefts[] = {0, 22, 105, 130, 155, 178};
    for (int i = 0; i < headings.size(); ++i)
        header.controls.append(ReportControl::label(QStringLiteral("Etiqueta%1").arg(i + 1),
                                                    headings.at(i), QRectF(lefts[i], 13, 24, 5))
                                   .font(8, true));
    ReportBand detail;
    detail.kind = BandKind::Detail;
    detail.name = QStringLiteral("ListadoProductos_Detail");
    detail.height = 5;
    detail.controls = {
        column(QStringLiteral("txtCodigo"), QStringLiteral("ProCodigo"), 0, 20),
        column(QStringLiteral("txtDescripcion"), QStringLiteral("ProDescripcion"), 22, 80),
        column(QStringLiteral("txtPrecio"), QStringLiteral("ProPrecio"), 105, 22,
               DisplayFormat::number(2, true), true),
        column(QStringLiteral("txtCosto"), QStringLiteral("ProCosto"), 130, 22,
               DisplayFormat::number(2, true), true),
        column(QStringLiteral("txtMinimo"), QStringLiteral("ProMinimo"), 155, 20,
               DisplayFormat::whole(true), true),
        column(QStringLiteral("txtDesactivado"), QStringLiteral("ProDesactivado"), 178, 12),
    };
    layout.bands = {companyHeader(), header, detail, pageFooter()};
    return layout;
}

Recordset readRows()
{
    Recordset rs;
    if (!AbrirRecordset(readSql, rs) || rs.recordCount() != listRows)
        return Recordset();
    return rs;
}

void QueryOnly(benchmark::State &state)
{
    for (auto _ : state) {
        Recordset rs = readRows();
        if (!rs.isOpen()) {
            state.SkipWithError("AbrirRecordset did not return every row");
            break;
        }
        benchmark::DoNotOptimize(rs);
    }
}

void ReportToPdf(benchmark::State &state)
{
    const ReportLayout layout = productList();
    for (auto _ : state) {
        Recordset rs = readRows();
        if (!rs.isOpen() || !renderToPdf(layout, ReportData(rs), pdfPath)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

void EngineOnly(benchmark::State &state)
{
    const ReportLayout layout = productList();
    const Recordset rs = readRows();
    for (auto _ : state) {
        if (!renderToPdf(layout, ReportData(rs), pdfPath)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

void LayOutOnly(benchmark::State &state)
{
    const ReportLayout layout = prepareLayout(productList());
    const RecordTree rows(QString(), readRows());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    applyPageSetup(layout, writer);
    int pages = 0;
    for (auto _ : state) {
        const PageModel model = layOut(layout, rows, writer, ReportContext::current());
        pages = int(model.pages.size());
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

void HandPainted(benchmark::State &state)
{
    const Recordset rs = readRows();
    QLocale grouped;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    for (auto _ : state) {
        QSaveFile file(pdfPath);
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        painter.setFont(font);
        const double mm = writer.logicalDpiY() / 25.4;
        Recordset cursor = rs;
        int row = 0;
        for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext(), ++row) {
            if (row > 0 && row % 45 == 0)
                writer.newPage();
            const double y = (30 + (row % 45) * 5) * mm;
            painter.drawText(QPointF(0, y), cursor.value(0).toString());
            painter.drawText(QPointF(22 * mm, y), cursor.value(1).toString());
            painter.drawText(QPointF(105 * mm, y),
                             grouped.toString(cursor.value(2).toDouble(), 'f', 2));
            painter.drawText(QPointF(130 * mm, y),
                             grouped.toString(cursor.value(3).toDouble(), 'f', 2));
            painter.drawText(QPointF(155 * mm, y), grouped.toString(cursor.value(4).toInt()));
            painter.drawText(QPointF(178 * mm, y), cursor.value(5).toString());
        }
        painter.end();
        if (!file.commit()) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
}

BENCHMARK(QueryOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LayOutOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HandPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints as the console reporter does and keeps each benchmark's time per
// iteration (seconds, one per repetition) for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            seconds[run.run_name.function_name].push_back(run.real_accumulated_time
                                                          / double(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double time(const char *name) const
    {
        const auto found = seconds.find(name);
        return found == seconds.end() ? 0.0 : median(found->second);
    }

    // A missed goal is marked, not turned into a failure: timings on a shared
    // machine are too noisy to fail a build on.
    void printSummary() const
    {
        const double query = time("QueryOnly");
        const double report = time("ReportToPdf");
        const double engine = time("EngineOnly");
        const double layOut = time("LayOutOnly");
        const double handPainted = time("HandPainted");
        if (query <= 0 || report <= 0 || engine <= 0)
            return;
        std::printf("\nrows read through AbrirRecordset from an SQLite file over ODBC: %d\n",
                    listRows);
        std::printf("query alone:                %8.1f ms\n", query * 1e3);
        std::printf("report (query + PDF):       %8.1f ms (goal < 2000 ms%s)\n", report * 1e3,
                    report < 2.0 ? "" : ", MISSED");
        std::printf("engine alone (rows read):   %8.1f ms, of which laying out %.1f ms and "
                    "painting %.1f ms\n",
                    engine * 1e3, layOut * 1e3, (engine - layOut) * 1e3);
        const double ratio = engine / query;
        std::printf("ratio engine / query:       %8.2f (goal <= 5.0%s)\n", ratio,
                    ratio <= 5.0 ? "" : ", MISSED");
        if (handPainted > 0)
            std::printf("for reference, hand-painted with QPainter::drawText: %.1f ms (engine / "
                        "hand-painted %.2f)\n",
                        handPainted * 1e3, engine / handPainted);
    }

    std::map<std::string, std::vector<double>> seconds;
    bool failed = false;
};

bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QString environmentError;
    if (!pexalo::bench::prepareBenchEnvironment(&environmentError)) {
        std::fprintf(stderr, "cannot prepare the benchmark's ODBC files\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setMessageSink(&failingSink);

    std::vector<char *> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=3";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!hasFlag(argc, argv, "--benchmark_repetitions"))
        arguments.push_back(repetitions.data());
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving.data());
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;

    const QString databaseFile = pexalo::bench::benchRoot() + QStringLiteral("/bench.db");
    pdfPath = pexalo::bench::benchRoot() + QStringLiteral("/productos.pdf");
    QString error;
    if (!fillProducts(databaseFile)
        || !registerUserDataSource(dataSourceName, QStringLiteral("SQLite3"),
                                   {{QStringLiteral("Database"), databaseFile},
                                    {QStringLiteral("Timeout"), QStringLiteral("5000")}},
                                   &error)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", error.toStdString().c_str());
        return 1;
    }
    try {
        AbrirConexion(dataSourceName);
    } catch (const ConnectionError &failure) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(dataSourceName), failure.what());
        return 1;
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();

    CerrarConexion();
    setMessageSink(nullptr);
    if (reporter.failed || failingSink.failed) {
        std::fprintf(stderr, "a benchmark failed\n");
        return 1;
    }
    return 0;
}
