// The report engine against the floor: the same product list painted by
// hand with QPainter::drawText on a PDF writer, 45 rows to a page, which is
// what painting a report costs without an engine (most of it in Qt's PDF
// writer). Both start from rows already read from an SQLite file through our
// data layer (an ODBC data source of the benchmark's own):
//   - ReportToPdf: reading 10,000 rows and writing their PDF, what an opener pays;
//   - EngineOnly and HandPainted: the whole table (100,000 products, or
//     "--products=N") to PDF, in time and in the memory each adds at its most;
//   - LayOutOnly: the page model of the whole table, for the record.
#include "BenchEnvironment.h"
#include "GoalReporter.h"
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

int openedRows = 10000;
int tableRows = 100000;
const QString dataSourceName = QStringLiteral("PEXALO_BENCH_REPORTS");
const QString readSql = QStringLiteral(
    "SELECT ProCodigo, ProDescripcion, ProPrecio, ProCosto, ProMinimo, ProDesactivado "
    "FROM productos WHERE ProId <= ? ORDER BY ProId");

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
        for (int i = 1; ok && i <= tableRows; ++i) {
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

Recordset readRows(int rows)
{
    Recordset rs;
    if (!AbrirRecordset(readSql, rs, {rows}) || rs.recordCount() != rows)
        return Recordset();
    return rs;
}

// The table read once, for the runs that start from rows already read.
const Recordset &wholeTable()
{
    static const Recordset rows = readRows(tableRows);
    return rows;
}

// What a run added to the process at its most, per benchmark.
std::map<std::string, double> peakAdded;

class PeakMemory {
public:
    explicit PeakMemory(const char *benchmark)
        : m_benchmark(benchmark)
    {
        pexalo::bench::resetPeakMemory();
        m_before = double(pexalo::bench::residentBytes());
    }
    ~PeakMemory()
    {
        double &most = peakAdded[m_benchmark];
        most = std::max(most, double(pexalo::bench::peakResidentBytes()) - m_before);
    }

private:
    const char *m_benchmark;
    double m_before = 0;
};

void ReportToPdf(benchmark::State &state)
{
    const ReportLayout layout = productList();
    for (auto _ : state) {
        Recordset rs = readRows(openedRows);
        if (!rs.isOpen() || !renderToPdf(layout, ReportData(rs), pdfPath)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

void EngineOnly(benchmark::State &state)
{
    const ReportLayout layout = productList();
    const Recordset &rs = wholeTable();
    if (!rs.isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    for (auto _ : state) {
        PeakMemory memory("EngineOnly");
        if (!renderToPdf(layout, ReportData(rs), pdfPath)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

void LayOutOnly(benchmark::State &state)
{
    const ReportLayout layout = prepareLayout(productList());
    const RecordTree rows(QString(), wholeTable());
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
    const Recordset &rs = wholeTable();
    if (!rs.isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    QLocale grouped;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    for (auto _ : state) {
        PeakMemory memory("HandPainted");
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

void printSummary(const pexalo::bench::GoalReporter &reporter)
{
    const double opened = reporter.medianSeconds("ReportToPdf");
    const double engine = reporter.medianSeconds("EngineOnly");
    const double layOut = reporter.medianSeconds("LayOutOnly");
    const double hand = reporter.medianSeconds("HandPainted");
    std::printf("\nGoals (median of the repetitions; rows read through AbrirRecordset from an "
                "SQLite file over ODBC):\n");
    if (opened >= 0)
        pexalo::bench::printTimeGoal(std::to_string(openedRows) + "-row report (read + PDF)",
                                     opened, 2.0);
    if (engine < 0 || hand < 0)
        return;
    const std::string rows = std::to_string(tableRows) + "-row report";
    pexalo::bench::printRatioGoal(rows + " to PDF / hand-painted, time", engine / hand, 1.5,
                                  "[engine " + pexalo::bench::duration(engine) + ", hand-painted "
                                      + pexalo::bench::duration(hand) + "]");
    const double engineMemory = peakAdded["EngineOnly"];
    const double handMemory = peakAdded["HandPainted"];
    char memory[96];
    std::snprintf(memory, sizeof memory, "[engine %.1f MB, hand-painted %.1f MB]",
                  engineMemory / (1024 * 1024), handMemory / (1024 * 1024));
    pexalo::bench::printRatioGoal(rows + " to PDF / hand-painted, peak memory added",
                                  handMemory > 0 ? engineMemory / handMemory : 0.0, 2.0, memory);
    if (layOut >= 0)
        std::printf("  of the engine's time, laying out every page alone: %s\n",
                    pexalo::bench::duration(layOut).c_str());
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
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    tableRows = size.products;
    openedRows = std::min(openedRows, tableRows);
    // Three interleaved repetitions: both sides of a ratio see the same
    // machine load, and the median is steadier than one run.
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_repetitions=3");
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_enable_random_interleaving=true");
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

    for (auto [name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"ReportToPdf", ReportToPdf},
             {"EngineOnly", EngineOnly},
             {"LayOutOnly", LayOutOnly},
             {"HandPainted", HandPainted}}) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    pexalo::bench::GoalReporter reporter;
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
