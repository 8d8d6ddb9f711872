// The report engine against the floor: a bare QPdfWriter loop that draws the
// same pages (laid out before the loop) as one glyph run per font, size and colour
// a page, the cheapest way QPainter draws placed text, which is what the PDF
// costs without an engine, all of it in Qt's PDF writer. Both start from rows
// already read from an SQLite file through our data layer:
//   - ReportToPdf: reading 10,000 rows and writing their PDF, what an opener pays;
//   - EngineOnly and HandPainted: the whole table (100,000 products, or
//     "--products=N") to PDF, in time and in the memory each adds at its most;
//   - LayOutOnly: the page model of the whole table, for the record;
//   - EngineWithProgress: EngineOnly with its progress window up from the
//     start, painted and asked for a stop every few tens of milliseconds as
//     a long report is in the program, against EngineOnly;
//   - PreviewOpened: the whole table opened in its preview window, laid out
//     and drawn there as a user opens a long report, against EngineOnly, in
//     time, and the memory it holds;
//   - SalesPreview: the sales report opened in its preview, shown with its
//     first page painted and its page count known, against SalesReport in
//     time and in the memory each adds at its most, the preview's less what
//     its screen holds (the pages' pictures it keeps, the window's pixels),
//     both after the process's first window and PDF; SalesPreviewGoTo: going
//     from that preview's page to the last, a middle and a typed page, each
//     painted (the slowest of the three); SalesPreviewSave and
//     SalesPreviewPrint: "Guardar como PDF" and printing to a PDF file from
//     the open preview, each between two fresh PDFs of the report, against
//     the mean of those two;
//   - SalesReport and SalesQuery: the sales report over 10,000 sale lines
//     ("--sales-lines=N"; its command's three levels read through the data
//     environment, laid out and written as PDF) against its floor: its three
//     statements read through SQLite's C interface plus its pages drawn by
//     the bare loop (SalesBarePdf); the same levels read through the data
//     environment (SalesRead) against the statements alone; its page model
//     alone (SalesLayOut), for the record.
#include "BenchEnvironment.h"
#include "GoalReporter.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "data/DataEnvironment.h"
#include "forms/ProgresoTrabajo.h"
#include "reports/PageModel.h"
#include "reports/PagePreview.h"
#include "reports/ReportEngine.h"
#include "reports/ReportViewer.h"
#include "reports/StandardBands.h"
#include "reports/layouts/DocumentLayouts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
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

void EngineWithProgress(benchmark::State &state)
{
    const ReportLayout layout = productList();
    const Recordset &rs = wholeTable();
    if (!rs.isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    const QString text = QStringLiteral("Guardando la página %1 de %2");
    ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
    for (auto _ : state) {
        ProgresoTrabajo progreso({layout.caption, text, true});
        const RecordTree rows(QString(), rs);
        if (!writePdf(prepareLayout(layout), rows, pdfPath, ReportContext::current(),
                      [&progreso, &text](ReportStep, int at, int total) {
                          return progreso.avanzar(text, at, total);
                      })) {
            state.SkipWithError("the report failed");
            break;
        }
    }
    ProgresoTrabajo::setEspera(std::chrono::seconds(1));
}

void PreviewOpened(benchmark::State &state)
{
    const ReportLayout layout = productList();
    const Recordset &rs = wholeTable();
    if (!rs.isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    for (auto _ : state) {
        PeakMemory memory("PreviewOpened");
        if (!ReportViewer::open(layout, ReportData(rs))) {
            state.SkipWithError("the preview failed");
            break;
        }
        delete ReportViewer::find(layout.name);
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

// The floor of writing a report's pages: the same pages (the engine's page
// model, laid out before the loop) drawn by a bare QPdfWriter loop, each
// page's texts as one glyph run per font, size and colour, the cheapest way
// QPainter draws placed glyphs; a text that needs QPainter's own layout,
// lines and boxes drawn as they are. No reading, no layout, no engine: what
// the PDF of these pages costs in Qt's PDF writer.
bool isTextKind(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::Field
        || kind == ControlKind::Function;
}

struct BareRun {
    QGlyphRun run;
    QColor color;
};

struct BarePage {
    std::vector<BareRun> runs;
    std::vector<PageItem> others;
};

struct BarePages {
    ReportLayout layout;
    QList<QFont> fonts;
    std::vector<BarePage> pages;
};

BarePages barePages(const ReportLayout &layout, const RecordTree &rows)
{
    BarePages bare;
    bare.layout = prepareLayout(layout);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    applyPageSetup(bare.layout, writer);
    const PageModel model = layOut(bare.layout, rows, writer, ReportContext::current());
    bare.fonts = model.fonts;
    for (const ReportPage &page : model.pages) {
        BarePage made;
        std::map<std::tuple<int, double, QRgb>, std::pair<QList<quint32>, QList<QPointF>>>
            glyphs;
        for (const PageItem &item : page.items) {
            if (item.glyphIndexes.isEmpty()) {
                if (!(isTextKind(item.kind) && item.text.isEmpty()))
                    made.others.push_back(item);
                continue;
            }
            auto &[indexes, positions] = glyphs[{item.font, item.fontScale, item.color.rgba()}];
            indexes.append(item.glyphIndexes);
            for (const QPointF &position : item.glyphPositions)
                positions.append(position + item.rect.topLeft().toPoint());
        }
        for (const auto &[key, run] : glyphs) {
            const auto &[font, scale, color] = key;
            QRawFont rawFont = model.rawFonts.at(font);
            if (scale != 1.0)
                rawFont.setPixelSize(rawFont.pixelSize() * scale);
            QGlyphRun glyphRun;
            glyphRun.setRawFont(rawFont);
            glyphRun.setGlyphIndexes(run.first);
            glyphRun.setPositions(run.second);
            made.runs.push_back({glyphRun, QColor::fromRgba(color)});
        }
        bare.pages.push_back(std::move(made));
    }
    return bare;
}

bool paintBare(const BarePages &bare, const QString &path)
{
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    applyPageSetup(bare.layout, writer);
    QPainter painter(&writer);
    bool first = true;
    for (const BarePage &page : bare.pages) {
        if (!std::exchange(first, false))
            writer.newPage();
        for (const BareRun &run : page.runs) {
            painter.setPen(run.color);
            painter.drawGlyphRun(QPointF(0, 0), run.run);
        }
        for (const PageItem &item : page.others) {
            switch (item.kind) {
            case ControlKind::Box: painter.fillRect(item.rect, item.fill); break;
            case ControlKind::Line:
                painter.setPen(QPen(item.color, item.lineWidth));
                painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
                break;
            case ControlKind::Picture: painter.drawImage(item.rect.topLeft(), item.image); break;
            default:
                painter.setPen(item.color);
                painter.setFont(bare.fonts.at(item.font));
                painter.drawText(item.rect, item.flags, item.text);
                break;
            }
        }
    }
    return painter.end() && file.commit();
}

// The product list's pages, laid out once for the floor.
const BarePages &productPages()
{
    static const BarePages pages = barePages(productList(), RecordTree(QString(), wholeTable()));
    return pages;
}

void HandPainted(benchmark::State &state)
{
    if (!wholeTable().isOpen()) {
        state.SkipWithError("the rows could not be read");
        return;
    }
    const BarePages &pages = productPages();
    for (auto _ : state) {
        PeakMemory memory("HandPainted");
        if (!paintBare(pages, pdfPath)) {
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
    return rows.isOpen()
        && paintBare(barePages(productList(), RecordTree(QString(), rows)), pdfPath)
        && renderToPdf(productList(), ReportData(rows), pdfPath);
}

// The sales list as a sale list's Imprimir opens it: every sale, its
// command's levels read, laid out and written as PDF.
// The sales report read and written as a fresh PDF, as an opener runs it.
bool writeFreshSalesPdf()
{
    const ReportDefinition sales = dtrVentas2();
    const bool written = renderToPdf(sales.layout, sales.data, pdfPath);
    sales.options.onClosed();
    return written;
}

void SalesReport(benchmark::State &state)
{
    for (auto _ : state) {
        PeakMemory memory("SalesReport");
        if (!writeFreshSalesPdf()) {
            state.SkipWithError("the sales report failed");
            break;
        }
    }
}

// Serves the event loop until the preview has painted page `page` (from 1)
// since its painting number `since`; false after a minute without it.
bool paintedSince(const PagePreview &preview, qsizetype since, int page)
{
    QElapsedTimer waited;
    waited.start();
    while (!preview.paintedPages().mid(since).contains(page - 1)) {
        if (waited.hasExpired(60000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

PagePreview *previewOf(const ReportViewer *viewer)
{
    return viewer ? viewer->findChild<PagePreview *>() : nullptr;
}

// The sales report as a sale list's Imprimir opens it: its preview shown,
// its page count known and its first page painted. nullptr when it failed.
ReportViewer *openSalesPreview()
{
    const ReportDefinition sales = dtrVentas2();
    if (!ReportViewer::open(sales.layout, sales.data, sales.options))
        return nullptr;
    ReportViewer *viewer = ReportViewer::find(sales.layout.name);
    const PagePreview *preview = previewOf(viewer);
    if (!preview || preview->pageCount() < 1 || !paintedSince(*preview, 0, 1)) {
        delete viewer;
        return nullptr;
    }
    return viewer;
}

// What an open preview's screen holds, at its most: the pictures of the
// pages it keeps and the window's own pixels. As much for a report of ten
// pages as for one of ten thousand.
double screenHeld = 0;

double screenBytes(const ReportViewer &viewer)
{
    const qreal ratio = viewer.devicePixelRatioF();
    const double windowPixels = viewer.width() * ratio * viewer.height() * ratio;
    return double(previewOf(&viewer)->keptPictureBytes()) + windowPixels * 4;
}

void SalesPreview(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        PeakMemory memory("SalesPreview");
        ReportViewer *viewer = openSalesPreview();
        if (!viewer) {
            state.SkipWithError("the sales preview failed");
            break;
        }
        pages = previewOf(viewer)->pageCount();
        screenHeld = std::max(screenHeld, screenBytes(*viewer));
        delete viewer;
    }
    state.counters["pages"] = pages;
}

// The first window and the first PDF of the process pay once for what every
// later one shares (fonts, glyph caches, the style): paid before either side
// of a comparison is measured.
bool payFirstCosts()
{
    ReportViewer *viewer = openSalesPreview();
    delete viewer;
    return viewer && writeFreshSalesPdf();
}

// From the page shown to the last, a middle and a typed page, each painted;
// the slowest of the three is the iteration's time. Each round goes to
// pages none of the earlier rounds painted.
void SalesPreviewGoTo(benchmark::State &state)
{
    ReportViewer *viewer = openSalesPreview();
    if (!viewer) {
        state.SkipWithError("the sales preview failed");
        return;
    }
    PagePreview &preview = *previewOf(viewer);
    const int pages = preview.pageCount();
    int round = 0;
    for (auto _ : state) {
        const int step = 3 * round++;
        const int wanted[] = {std::max(1, pages - step), std::max(1, pages / 2 - step),
                              1 + (pages / 3 + 7919 * round) % pages};
        double slowest = 0;
        for (int page : wanted) {
            if (page == preview.currentPage() || preview.keptPages().contains(page - 1))
                continue;
            QElapsedTimer timer;
            timer.start();
            const qsizetype since = preview.paintedPages().size();
            preview.setCurrentPage(page);
            if (!paintedSince(preview, since, page)) {
                state.SkipWithError("a page was not painted");
                break;
            }
            slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e9);
        }
        state.SetIterationTime(slowest);
    }
    state.counters["pages"] = pages;
    delete viewer;
}

// Each output from the open preview over the fresh PDFs written just before
// and just after it, over every iteration of every repetition: both sides of
// a ratio see the same moment's load.
std::map<std::string, std::vector<double>> besideFreshPdf;

// A fresh PDF, the output from the open preview, a fresh PDF again; the
// output's time is the iteration's.
void outputBesideFreshPdf(benchmark::State &state, const std::string &name,
                          const std::function<bool(ReportViewer &)> &output)
{
    ReportViewer *viewer = openSalesPreview();
    if (!viewer) {
        state.SkipWithError("the sales preview failed");
        return;
    }
    for (auto _ : state) {
        bool ok = true;
        const double before = pexalo::bench::secondsOf(writeFreshSalesPdf, &ok);
        const double seconds = pexalo::bench::secondsOf([&] { return output(*viewer); }, &ok);
        const double after = pexalo::bench::secondsOf(writeFreshSalesPdf, &ok);
        state.SetIterationTime(seconds);
        if (!ok) {
            state.SkipWithError("the output or a fresh PDF failed");
            break;
        }
        besideFreshPdf[name].push_back(seconds / ((before + after) / 2));
    }
    delete viewer;
}

void SalesPreviewSave(benchmark::State &state)
{
    outputBesideFreshPdf(state, "SalesPreviewSave",
                         [](ReportViewer &viewer) { return viewer.saveAsPdf(pdfPath); });
}

void SalesPreviewPrint(benchmark::State &state)
{
    outputBesideFreshPdf(state, "SalesPreviewPrint", [](ReportViewer &viewer) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        applyPageSetup(viewer.layout(), printer);
        return viewer.print(printer);
    });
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

// The sales report's rows, read once before a measure of what follows the
// reading; false, the benchmark skipped, when they cannot be read.
bool readSales(const ReportDefinition &sales, RecordTree &rows, benchmark::State &state)
{
    const bool read = sales.data.load(rows);
    sales.options.onClosed();
    if (!read)
        state.SkipWithError("the sales could not be read");
    return read;
}

// The floor of the sales report's PDF: its pages drawn by the bare loop.
void SalesBarePdf(benchmark::State &state)
{
    const ReportDefinition sales = dtrVentas2();
    RecordTree rows;
    if (!readSales(sales, rows, state))
        return;
    const BarePages pages = barePages(sales.layout, rows);
    for (auto _ : state) {
        if (!paintBare(pages, pdfPath)) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
    }
    state.counters["pages"] = double(pages.pages.size());
}

// The sales report's page model from rows already read, for the record.
void SalesLayOut(benchmark::State &state)
{
    const ReportDefinition sales = dtrVentas2();
    RecordTree rows;
    if (!readSales(sales, rows, state))
        return;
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

// A benchmark's most memory added, as the summary names it.
struct Peak {
    const char *label;
    const char *benchmark;
};

// The ratio of two benchmarks' most memory added against its goal, both in MB beside it.
void printPeakRatioGoal(const std::string &label, const Peak &ours, const Peak &floor, double goal)
{
    const double oursBytes = peakAdded[ours.benchmark];
    const double floorBytes = peakAdded[floor.benchmark];
    char note[96];
    std::snprintf(note, sizeof note, "[%s %.1f MB, %s %.1f MB]", ours.label,
                  oursBytes / (1024 * 1024), floor.label, floorBytes / (1024 * 1024));
    const double ratio = floorBytes > 0 ? oursBytes / floorBytes : 0.0;
    pexalo::bench::printRatioGoal(label, {ratio, ratio}, goal, note);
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
    const Figure salesRead = reporter.figure("SalesRead");
    const Figure salesPdf = reporter.figure("SalesBarePdf");
    // A report is its rows read and its pages drawn: its floor is its query
    // in SQLite's C interface plus its pages drawn by the bare loop. Drawing
    // the pages alone costs several times the query, so the report is set
    // against its query only for its reading.
    pexalo::bench::printRatioGoal(lines + " / (its query + the bare loop's PDF)",
                                  salesReport / (salesQuery + salesPdf), 3.0);
    pexalo::bench::printTime("  the sales report (read + PDF)", salesReport);
    pexalo::bench::printTime("  floor: its three statements in SQLite's C interface", salesQuery);
    pexalo::bench::printTime("  floor of its PDF: its pages drawn by a bare QPdfWriter loop",
                             salesPdf);
    pexalo::bench::printTime("  its pages laid out alone", reporter.figure("SalesLayOut"));
    pexalo::bench::printRatioGoal("  its levels read through the data environment / its query",
                                  salesRead / salesQuery, 3.0);
    pexalo::bench::printTime("    its levels read through the data environment", salesRead);
    pexalo::bench::printRatio("  the whole report / its query alone", salesReport / salesQuery,
                              "(no goal: the bare loop's PDF alone is "
                                  + std::to_string(int(salesPdf.median / salesQuery.median + 0.5))
                                  + "x the query)");
    // Its preview against its PDF: opened (read, planned, first page painted),
    // in time and memory; going to a page; its output from the open preview.
    const Figure salesPreview = reporter.figure("SalesPreview");
    pexalo::bench::printRatioGoal(lines + " in its preview, opened / to PDF, time",
                                  salesPreview / salesReport, 1.1);
    pexalo::bench::printTime("  its preview opened, first page painted", salesPreview);
    // The preview's screen holds a few pages' pictures whatever the report's
    // length; beyond them the preview must cost about what the PDF does.
    const double previewBytes = peakAdded["SalesPreview"];
    const double pdfBytes = peakAdded["SalesReport"];
    const double beyondScreen = std::max(0.0, previewBytes - screenHeld);
    char previewNote[112];
    std::snprintf(previewNote, sizeof previewNote,
                  "[preview %.1f MB, %.1f MB beyond its screen, PDF %.1f MB]",
                  previewBytes / (1024 * 1024), beyondScreen / (1024 * 1024),
                  pdfBytes / (1024 * 1024));
    const double beyondRatio = pdfBytes > 0 ? beyondScreen / pdfBytes : 0.0;
    pexalo::bench::printRatioGoal(lines + " in its preview beyond its screen / to PDF, "
                                          "peak memory added",
                                  {beyondRatio, beyondRatio}, 1.5, previewNote);
    pexalo::bench::printTimeGoal("  going to the last, a middle and a typed page, the slowest",
                                 reporter.figure("SalesPreviewGoTo"), 0.150);
    pexalo::bench::printRatioGoal(
        "  \"Guardar como PDF\" from its open preview / the fresh PDFs beside it",
        pexalo::bench::figureOf(besideFreshPdf["SalesPreviewSave"]), 1.0);
    pexalo::bench::printRatioGoal(
        "  printed (to a PDF file) from its open preview / the fresh PDFs beside it",
        pexalo::bench::figureOf(besideFreshPdf["SalesPreviewPrint"]), 1.0);
    pexalo::bench::printTime("    \"Guardar como PDF\" from its open preview",
                             reporter.figure("SalesPreviewSave"));
    pexalo::bench::printTime("    printed (to a PDF file) from its open preview",
                             reporter.figure("SalesPreviewPrint"));
    const std::string rows = std::to_string(tableRows) + "-row report";
    const Figure engine = reporter.figure("EngineOnly");
    const Figure hand = reporter.figure("HandPainted");
    pexalo::bench::printRatioGoal(rows + " to PDF / a bare QPdfWriter loop, time", engine / hand,
                                  1.5);
    pexalo::bench::printTime("  the report engine", engine);
    pexalo::bench::printTime("  floor: its pages drawn by a bare QPdfWriter loop", hand);
    pexalo::bench::printTime("  its pages laid out alone", reporter.figure("LayOutOnly"));
    // Painting the progress window and taking a stop must not slow the engine.
    pexalo::bench::printRatioGoal(rows + " with its progress window / without, time",
                                  reporter.figure("EngineWithProgress") / engine, 1.1);
    // The preview plans its pages and paints those it shows, for the record.
    const Figure preview = reporter.figure("PreviewOpened");
    char previewMemory[64];
    std::snprintf(previewMemory, sizeof previewMemory, "(no goal) [its peak added: %.1f MB]",
                  peakAdded["PreviewOpened"] / (1024 * 1024));
    pexalo::bench::printRatio(rows + " in its preview / to PDF, time", preview / engine,
                              previewMemory);
    pexalo::bench::printTime("  the preview opened (planned, shown)", preview);
    printPeakRatioGoal(rows + " to PDF / the bare loop, peak memory added",
                       {"engine", "EngineOnly"}, {"the bare loop", "HandPainted"}, 2.0);
    pexalo::bench::printLoad(reporter.repetitions());
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::Offscreen))
        return 1;
    QApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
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
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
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
    if (!payFirstCosts()) {
        std::fprintf(stderr, "cannot open the sales report\n");
        return 1;
    }

    pexalo::bench::registerBenchmarks(benchmark::kMillisecond,
                                      {{"ReportToPdf", ReportToPdf},
                                       {"EngineOnly", EngineOnly},
                                       {"EngineWithProgress", EngineWithProgress},
                                       {"PreviewOpened", PreviewOpened},
                                       {"LayOutOnly", LayOutOnly},
                                       {"HandPainted", HandPainted},
                                       {"SalesReport", SalesReport},
                                       {"SalesPreview", SalesPreview},
                                       {"SalesQuery", SalesQuery},
                                       {"SalesRead", SalesRead},
                                       {"SalesLayOut", SalesLayOut},
                                       {"SalesBarePdf", SalesBarePdf}});
    // These time their own part of each iteration.
    const std::pair<const char *, pexalo::bench::BenchmarkFunction> ownTimed[] = {
        {"SalesPreviewGoTo", SalesPreviewGoTo},
        {"SalesPreviewSave", SalesPreviewSave},
        {"SalesPreviewPrint", SalesPreviewPrint}};
    for (const auto &[name, function] : ownTimed)
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    if (!warmUp()) {
        std::fprintf(stderr, "cannot paint the warm-up pages\n");
        return 1;
    }
    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter);
    benchmark::Shutdown();

    dtrAdedi().cerrarConexion();
    CerrarConexion();
    setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, failingSink.failed);
}
