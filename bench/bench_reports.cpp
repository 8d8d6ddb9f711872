// The report engine against the floor: a minimal QPdfWriter loop that draws
// the same strings at the same positions in the same fonts, 45 rows to a
// page (the strings made before the loop), which is what the PDF costs
// without an engine, nearly all of it in Qt's PDF writer. Both start from
// rows already read from an SQLite file through our data layer:
//   - ReportToPdf: reading 10,000 rows and writing their PDF, what an opener pays;
//   - EngineOnly and HandPainted: the whole table (100,000 products, or
//     "--products=N") to PDF, in time and in the memory each adds at its most;
//   - LayOutOnly: the page model of the whole table, for the record;
//   - SalesReport and SalesQuery: the sales report over 10,000 sale lines
//     ("--sales-lines=N"; its command's three levels read through the data
//     environment, laid out and written as PDF) against the floor, its three
//     statements read through SQLite's C interface; the same levels read
//     through the data environment (SalesRead) and its page model alone
//     (SalesLayOut), for the record.
#include "BenchEnvironment.h"
#include "GoalReporter.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "data/DataEnvironment.h"
#include "reports/ReportEngine.h"
#include "reports/StandardBands.h"
#include "reports/layouts/DocumentLayouts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QLocale>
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
#include <utility>
#include <vector>

namespace {

using namespace pexalo;
using namespace pexalo::reports;

int openedRows = 10000;
int tableRows = 100000;
// Sales of five lines each, up to this many lines.
int salesLines = 10000;
constexpr int linesPerSale = 5;
const QString dataSourceName = QStringLiteral("PEXALO_BENCH_REPORTS");
const QString salesDataSource = QStringLiteral("PEXALO_BENCH_SALES");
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

// The sales report's company database: a thousand products and their lots.
pexalo::bench::CompanyDatabaseSize salesCompany()
{
    pexalo::bench::CompanyDatabaseSize size;
    size.documents = 2;
    size.lots = 1000;
    size.products = 1000;
    return size;
}

// Sales of five lines each in place of the company database's own: setup,
// not measured.
bool fillSales(const QString &file, QString *error)
{
    bool ok = false;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sales"));
        database.setDatabaseName(file);
        QSqlQuery sale(database);
        QSqlQuery line(database);
        ok = database.open() && sale.exec(QStringLiteral("DELETE FROM ventas_productos"))
            && sale.exec(QStringLiteral("DELETE FROM ventas")) && sale.exec(QStringLiteral("BEGIN"))
            && sale.prepare(QStringLiteral("INSERT INTO ventas (VenId, TipDocDescripcion, "
                                           "VenNumero, VenFecha, EmpId) VALUES (?, ?, ?, ?, ?)"))
            && line.prepare(QStringLiteral(
                "INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProMoneda, "
                "VenProCantidad, VenProBajaStock, LotId) VALUES (?, ?, ?, '$', ?, 1, ?)"));
        const int sales = salesLines / linesPerSale;
        const QDate first(2024, 1, 1);
        for (int v = 1; ok && v <= sales; ++v) {
            sale.bindValue(0, v);
            sale.bindValue(1, QStringLiteral("Contado"));
            sale.bindValue(2, QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')));
            sale.bindValue(3, first.addDays(v % 700).toString(Qt::ISODate));
            sale.bindValue(4, v % 40 + 1);
            ok = sale.exec();
            for (int k = 0; ok && k < linesPerSale; ++k) {
                const int product = (v * linesPerSale + k) % 1000 + 1;
                line.bindValue(0, v);
                line.bindValue(1, product);
                line.bindValue(2, 10.0 + product % 500);
                line.bindValue(3, double(k + 1));
                line.bindValue(4, product);
                ok = line.exec();
            }
        }
        ok = ok && sale.exec(QStringLiteral("COMMIT"));
        if (!ok)
            *error = sale.lastError().text() + line.lastError().text();
        sale.finish();
        line.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sales"));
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

// The floor of the product list: the strings the engine's pages hold (its
// title and headings on every page, the rows, the page footer's "x de y" and
// date), made before the loop, drawn at the same positions in the same fonts
// by a bare QPdfWriter loop.
struct DrawnText {
    QPointF at;
    QString text;
    int font = 0; // 0 rows, 1 title, 2 headings
    bool pageStart = false;
};

std::vector<DrawnText> handPaintedTexts(const Recordset &rows)
{
    QLocale grouped;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QStringList headings
        = {"Código:", "Descripción:", "Precio:", "Costo:", "Stock Mínimo:", "Desactivado:"};
    const double lefts[] = {0, 22, 105, 130, 155, 178};
    const ReportContext context = ReportContext::current();
    const QString date = context.dateLocale.toString(context.today, QLocale::LongFormat);
    constexpr int rowsPerPage = 45;
    const int pages = std::max(1, (rows.recordCount() + rowsPerPage - 1) / rowsPerPage);
    std::vector<DrawnText> texts;
    texts.reserve(size_t(rows.recordCount()) * 6 + size_t(pages) * 9);
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (row % rowsPerPage == 0) {
            const int page = row / rowsPerPage;
            texts.push_back({{80, 7}, QStringLiteral("LISTADO DE PRODUCTOS"), 1, true});
            for (int i = 0; i < headings.size(); ++i)
                texts.push_back({{lefts[i], 17}, headings.at(i), 2});
            texts.push_back({{0, 273}, QStringLiteral("%1 de %2").arg(page + 1).arg(pages)});
            texts.push_back({{120, 273}, date});
        }
        const double y = 24 + (row % rowsPerPage) * 5;
        texts.push_back({{0, y}, rows.valueAt(row, 0).toString()});
        texts.push_back({{22, y}, rows.valueAt(row, 1).toString()});
        texts.push_back({{105, y}, grouped.toString(rows.valueAt(row, 2).toDouble(), 'f', 2)});
        texts.push_back({{130, y}, grouped.toString(rows.valueAt(row, 3).toDouble(), 'f', 2)});
        texts.push_back({{155, y}, grouped.toString(rows.valueAt(row, 4).toInt())});
        texts.push_back({{178, y}, rows.valueAt(row, 5).toString()});
    }
    return texts;
}

bool paintByHand(const std::vector<DrawnText> &texts, const QString &path)
{
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter(&writer);
    QFont fonts[3] = {QFont(QStringLiteral("DejaVu Sans")), QFont(QStringLiteral("DejaVu Sans")),
                      QFont(QStringLiteral("DejaVu Sans"))};
    fonts[0].setPointSizeF(9);
    fonts[1].setPointSizeF(16);
    fonts[1].setBold(true);
    fonts[2].setPointSizeF(8);
    fonts[2].setBold(true);
    const double mm = writer.logicalDpiY() / 25.4;
    int font = -1;
    bool first = true;
    for (const DrawnText &text : texts) {
        if (text.pageStart && !std::exchange(first, false))
            writer.newPage();
        if (text.font != font) {
            font = text.font;
            painter.setFont(fonts[font]);
        }
        painter.drawText(text.at * mm, text.text);
    }
    return painter.end() && file.commit();
}

void HandPainted(benchmark::State &state)
{
    const Recordset &rs = wholeTable();
    if (!rs.isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    const std::vector<DrawnText> texts = handPaintedTexts(rs);
    for (auto _ : state) {
        PeakMemory memory("HandPainted");
        if (!paintByHand(texts, pdfPath)) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
}

// What the process sets up once, whichever side paints first (the font
// database, the fonts at the PDF's resolution, the PDF writer's own tables),
// paid before either is measured: the peaks compare the runs, not the order.
bool warmUp()
{
    const Recordset rows = readRows(std::min(tableRows, 100));
    return rows.isOpen() && paintByHand(handPaintedTexts(rows), pdfPath)
        && renderToPdf(productList(), ReportData(rows), pdfPath);
}

// The sales list as a sale list's Imprimir opens it: every sale, its
// command's levels read, laid out and written as PDF.
void SalesReport(benchmark::State &state)
{
    for (auto _ : state) {
        const ReportDefinition sales = dtrVentas2();
        const bool written = renderToPdf(sales.layout, sales.data, pdfPath);
        sales.options.onClosed();
        if (!written) {
            state.SkipWithError("the sales report failed");
            break;
        }
    }
}

QString salesFile;

// Every statement of a command's levels read whole through SQLite's C
// interface; false when one failed.
bool readLevels(const CommandStatement &level, int *rows)
{
    pexalo::bench::SqliteFloorStatement statement(salesFile, level.sql, level.values);
    const int read = statement.read();
    if (read < 0)
        return false;
    *rows += read;
    for (const CommandStatement &child : level.children) {
        if (!readLevels(child, rows))
            return false;
    }
    return true;
}

// The floor: the sales report's statements, every row read through SQLite's
// C interface.
void SalesQuery(benchmark::State &state)
{
    const CommandStatement command = ConsultasDocumentos::ventas();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        if (!readLevels(command, &rows)) {
            state.SkipWithError("the sales statements failed");
            break;
        }
    }
    state.counters["rows"] = rows;
}

// The same command's three levels read and related through the data
// environment, for the record.
void SalesRead(benchmark::State &state)
{
    int documents = 0;
    for (auto _ : state) {
        RecordTree rows;
        if (!ReportData::command(QStringLiteral("TotalVentas"), ConsultasDocumentos::ventas())
                 .load(rows)) {
            state.SkipWithError("the sales could not be read");
            break;
        }
        documents = rows.child(0, QStringLiteral("Ventas")).rowCount();
        dtrAdedi().command(QStringLiteral("TotalVentas")).close();
    }
    state.counters["sales"] = documents;
}

// The sales report's page model from rows already read, for the record.
void SalesLayOut(benchmark::State &state)
{
    const ReportDefinition sales = dtrVentas2();
    RecordTree rows;
    const bool read = sales.data.load(rows);
    sales.options.onClosed();
    if (!read) {
        state.SkipWithError("the sales could not be read");
        return;
    }
    const ReportLayout layout = prepareLayout(sales.layout);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    applyPageSetup(layout, writer);
    int pages = 0;
    for (auto _ : state) {
        pages = int(layOut(layout, rows, writer, ReportContext::current()).pages.size());
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

void printSummary(const pexalo::bench::GoalReporter &reporter)
{
    using pexalo::bench::Figure;
    std::printf("\nGoals (rows read through the program's data layer from an SQLite file):\n");
    pexalo::bench::printTimeGoal(std::to_string(openedRows) + "-row report (read + PDF)",
                                 reporter.figure("ReportToPdf"), 2.0);
    const std::string lines = std::to_string(salesLines) + "-line sales report";
    const Figure salesReport = reporter.figure("SalesReport");
    const Figure salesQuery = reporter.figure("SalesQuery");
    pexalo::bench::printRatioGoal(lines + " / its query in SQLite's C interface",
                                  salesReport / salesQuery, 3.0);
    pexalo::bench::printTime("  the sales report (read + PDF)", salesReport);
    pexalo::bench::printTime("  floor: its three statements in SQLite's C interface", salesQuery);
    pexalo::bench::printTime("  its levels read through the data environment",
                             reporter.figure("SalesRead"));
    pexalo::bench::printTime("  its pages laid out alone", reporter.figure("SalesLayOut"));
    const std::string rows = std::to_string(tableRows) + "-row report";
    const Figure engine = reporter.figure("EngineOnly");
    const Figure hand = reporter.figure("HandPainted");
    pexalo::bench::printRatioGoal(rows + " to PDF / a bare QPdfWriter loop, time", engine / hand,
                                  1.5);
    pexalo::bench::printTime("  the report engine", engine);
    pexalo::bench::printTime("  floor: the same strings drawn by a bare QPdfWriter loop", hand);
    pexalo::bench::printTime("  its pages laid out alone", reporter.figure("LayOutOnly"));
    const double engineMemory = peakAdded["EngineOnly"];
    const double handMemory = peakAdded["HandPainted"];
    char memory[96];
    std::snprintf(memory, sizeof memory, "[engine %.1f MB, the bare loop %.1f MB]",
                  engineMemory / (1024 * 1024), handMemory / (1024 * 1024));
    const double memoryRatio = handMemory > 0 ? engineMemory / handMemory : 0.0;
    pexalo::bench::printRatioGoal(rows + " to PDF / the bare loop, peak memory added",
                                  {memoryRatio, memoryRatio}, 2.0, memory);
    pexalo::bench::printLoad(reporter.repetitions());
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
    const QString lines = pexalo::bench::takeFlag(arguments, "--sales-lines=");
    if (!lines.isNull())
        salesLines = lines.toInt();
    tableRows = size.products;
    openedRows = std::min(openedRows, tableRows);
    salesLines = std::max(linesPerSale, salesLines);
    // Three interleaved repetitions: both sides of a ratio see the same
    // machine load, and the median is steadier than one run.
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_repetitions=3");
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_enable_random_interleaving=true");
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;

    pdfPath = pexalo::bench::benchRoot() + QStringLiteral("/productos.pdf");
    pexalo::bench::BenchDatabase products;
    products.file = pexalo::bench::benchRoot() + QStringLiteral("/bench.db");
    products.dataSource = dataSourceName;
    products.connect = true;
    if (!fillProducts(products.file) || pexalo::bench::setUpDatabase(products).isEmpty())
        return 1;
    pexalo::bench::BenchDatabase sales;
    sales.file = pexalo::bench::benchRoot() + QStringLiteral("/ventas.db");
    sales.size = salesCompany();
    sales.dataSource = salesDataSource;
    salesFile = pexalo::bench::setUpDatabase(sales);
    QString error;
    if (salesFile.isEmpty() || !fillSales(salesFile, &error)) {
        std::fprintf(stderr, "cannot prepare the sales: %s\n", error.toStdString().c_str());
        return 1;
    }
    // The sales report reads through the data environment, on its own file.
    dtrAdedi().setDataSource(salesDataSource, QString());

    for (auto [name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"ReportToPdf", ReportToPdf},
             {"EngineOnly", EngineOnly},
             {"LayOutOnly", LayOutOnly},
             {"HandPainted", HandPainted},
             {"SalesReport", SalesReport},
             {"SalesQuery", SalesQuery},
             {"SalesRead", SalesRead},
             {"SalesLayOut", SalesLayOut}}) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    if (!warmUp()) {
        std::fprintf(stderr, "cannot paint the warm-up pages\n");
        return 1;
    }
    pexalo::bench::GoalReporter reporter;
    pexalo::bench::noteStartLoad();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();

    dtrAdedi().cerrarConexion();
    CerrarConexion();
    setMessageSink(nullptr);
    if (reporter.failed() || failingSink.failed) {
        std::fprintf(stderr, "a benchmark failed\n");
        return 1;
    }
    return 0;
}
