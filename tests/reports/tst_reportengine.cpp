// The report engine: display formats, levels from a record tree and from a
// flat recordset grouped by a column, totals, growing fields and their long
// words, text wider than its field, pages and their codes (page numbers of
// reports of many thousand pages too), where group headers land, the company
// header, label translation, page orientation, empty data, text beyond
// Latin-1, the data sources, the preview window, the mode of the files it
// writes, and the progress of a long report with its stop.
#include "support/BaseAbierta.h"
#include "support/FileModes.h"
#include "support/ProgressWatch.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "TranslationSource.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "reports/PagePreview.h"
#include "reports/ReportEngine.h"
#include "reports/ReportViewer.h"
#include "reports/StandardBands.h"
#include "forms/ProgresoTrabajo.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace pexalo;
using namespace pexalo::reports;
using pexalo::test::ProgressWatch;
using pexalo::test::RecordingMessageSink;

Q_DECLARE_METATYPE(pexalo::reports::DisplayFormat)
Q_DECLARE_METATYPE(pexalo::reports::ReportLevel)
Q_DECLARE_METATYPE(pexalo::reports::ReportData)
Q_DECLARE_METATYPE(pexalo::reports::PageFooterStyle)

namespace {

const QString translationDataSource = QStringLiteral("PEXALO_LANG_REPORTS");
const QString companyDataSource = QStringLiteral("PEXALO_REPORTS");
const QDate fixedToday(2025, 5, 7);

// The locale of a language as the program maps it; the language becomes the chosen one.
QLocale languageLocale(int idioma)
{
    estado().IdiomaActual = idioma;
    return localeActual();
}

ReportContext fixedContext(int idioma = 1)
{
    return {languageLocale(idioma), QLocale::c(), fixedToday};
}

Recordset recordset(const QStringList &fields, const QList<QVariantList> &rows)
{
    QList<QVariant> values;
    for (const QVariantList &row : rows)
        values.append(row);
    return Recordset(fields, values);
}

// Two categories with products and one without, as a hierarchical result
// (total row, categories, products) and as the flat rows of the same products.
RecordTree categoryTree()
{
    const Recordset total = recordset({"Uno", "TOTAL"}, {{1, 250.0}});
    const Recordset categories
        = recordset({"Uno", "CatId", "CatDescripcion"},
                    {{1, 1, "Bebidas"}, {1, 2, "Limpieza"}, {1, 3, "Vacía"}});
    const Recordset products
        = recordset({"CatId", "ProDescripcion", "Cantidad", "Precio"},
                    {{1, "Agua", 10, 1.5}, {2, "Jabón", 3, 4.0}, {1, "Jugo", 5, 2.25}});
    RecordTree categoryLevel(QStringLiteral("Categorias"), categories);
    categoryLevel.relate(products, QStringLiteral("CatId"), QStringLiteral("CatId"),
                         QStringLiteral("Productos"));
    RecordTree tree(QStringLiteral("Total"), total);
    tree.attach({categoryLevel});
    return tree;
}

Recordset flatProducts()
{
    return recordset({"CatDescripcion", "ProDescripcion", "Cantidad", "Precio"},
                     {{"Bebidas", "Agua", 10, 1.5},
                      {"Bebidas", "Jugo", 5, 2.25},
                      {"Limpieza", "Jabón", 3, 4.0}});
}

ReportBand band(BandKind kind, const QString &name, double height,
                const QList<ReportControl> &controls, const QString &level = {})
{
    ReportBand result;
    result.kind = kind;
    result.name = name;
    result.level = level;
    result.height = height;
    result.controls = controls;
    return result;
}

ReportControl labelAt(const QString &name, const QString &caption, double left, double top = 0,
                      double width = 30)
{
    return ReportControl::label(name, caption, QRectF(left, top, width, 5));
}

// Categories with their products, subtotals per category and totals of the
// whole report; the GENERAL amount comes from the total row when there is one.
ReportLayout categoryLayout(const QList<ReportLevel> &levels, bool withGeneral)
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrPruebaCategorias");
    layout.caption = QStringLiteral("Categorías");
    layout.levels = levels;
    QList<ReportControl> totals = {
        labelAt("lblReporte", "REPORTE", 0),
        ReportControl::function("fnReporte", Aggregate::Sum, "Cantidad", QRectF(30, 0, 20, 5),
                                DisplayFormat::whole()),
        labelAt("lblCuenta", "Productos:", 100),
        ReportControl::function("fnCuenta", Aggregate::Count, {}, QRectF(130, 0, 10, 5)),
        labelAt("lblPromedio", "Promedio:", 140),
        ReportControl::function("fnPromedio", Aggregate::Average, "Precio", QRectF(170, 0, 20, 5),
                                DisplayFormat::number(2)),
    };
    if (withGeneral) {
        totals.insert(2, labelAt("lblGeneral", "GENERAL", 50));
        totals.insert(3,
                      ReportControl::field("txtGeneral", "TOTAL", QRectF(75, 0, 20, 5),
                                           DisplayFormat::number(2)));
    }
    layout.bands = {
        band(BandKind::PageHeader, "PageHeader", 12,
             {titleLabel("lblTitulo", "LISTADO DE PRODUCTOS")}),
        band(BandKind::GroupHeader, "Categorias_Header", 6,
             {labelAt("lblCategoria", "Categoría:", 0),
              ReportControl::field("txtCategoria", "CatDescripcion", QRectF(30, 0, 60, 5))},
             levels.at(1).name),
        band(BandKind::Detail, "Productos_Detail", 6,
             {ReportControl::field("txtProducto", "ProDescripcion", QRectF(10, 0, 60, 5)),
              ReportControl::field("txtCantidad", "Cantidad", QRectF(80, 0, 20, 5),
                                   DisplayFormat::whole()),
              ReportControl::field("txtPrecio", "Precio", QRectF(110, 0, 20, 5),
                                   DisplayFormat::number(2))}),
        band(BandKind::GroupFooter, "Categorias_Footer", 6,
             {ReportControl::box("boxSubtotal", QRectF(0, 0, 190, 6), colors::groupTotals),
              labelAt("lblSubtotal", "Total categoría:", 0),
              ReportControl::function("fnSubtotal", Aggregate::Sum, "Cantidad",
                                      QRectF(30, 0, 20, 5), DisplayFormat::whole()),
              labelAt("lblCuentaCategoria", "Productos:", 100),
              ReportControl::function("fnCuentaCategoria", Aggregate::Count, {},
                                      QRectF(130, 0, 10, 5)),
              labelAt("lblPromedioCategoria", "Promedio:", 140),
              ReportControl::function("fnPromedioCategoria", Aggregate::Average, "Precio",
                                      QRectF(170, 0, 20, 5), DisplayFormat::number(2))},
             levels.at(1).name),
        band(BandKind::GroupFooter, "Total_Footer", 8, totals, levels.at(0).name),
        pageFooter(),
    };
    return layout;
}

// A total row and its lines: the lines print one column in `printed`, and
// the total row's footer totals it (`fnTotal`); a collapsed company header
// comes first, as in a company that set no name and no logo.
ReportLayout figuresLayout(const DisplayFormat &printed, Aggregate aggregate,
                           const DisplayFormat &total)
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrPruebaCifras");
    layout.levels = {ReportLevel::rows("Total"), ReportLevel::rows("Lineas")};
    ReportBand collapsed = companyHeader();
    collapsed.visible = false;
    layout.bands = {
        collapsed,
        band(BandKind::Detail, "Lineas_Detail", 6,
             {ReportControl::field("txtImporte", "Importe", QRectF(0, 0, 40, 5), printed)}),
        band(BandKind::GroupFooter, "Total_Footer", 6,
             {ReportControl::function("fnTotal", aggregate, "Importe", QRectF(0, 0, 40, 5),
                                      total)},
             "Total"),
    };
    return layout;
}

RecordTree figuresTree(const QVariantList &importes)
{
    QList<QVariantList> lines;
    for (const QVariant &importe : importes)
        lines.append({1, importe});
    RecordTree total(QStringLiteral("Total"), recordset({"Uno"}, {{1}}));
    total.relate(recordset({"Uno", "Importe"}, lines), "Uno", "Uno", "Lineas");
    return total;
}

// Lines with a quantity and a price whose amount no statement gives: the
// engine works it out (SUBTOTAL), totals it (fnTotal), and totals the amounts
// of a child level of the total row that no band lists (fnGeneral: the same
// lines and one of 0.005 more); the total row's other costs come to a total
// of their own (txtOtros).
ReportLayout amountsLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrPruebaImportes");
    layout.levels = {ReportLevel::rows("Total"), ReportLevel::rows("Lineas")};
    layout.bands = {
        band(BandKind::Detail, "Lineas_Detail", 6,
             {ReportControl::field("txtSUBTOTAL", "SUBTOTAL", QRectF(0, 0, 40, 5),
                                   DisplayFormat::number(2))}),
        band(BandKind::GroupFooter, "Total_Footer", 6,
             {ReportControl::function("fnTotal", Aggregate::Sum, "SUBTOTAL", QRectF(0, 0, 40, 5),
                                      DisplayFormat::number(2)),
              ReportControl::function("fnGeneral", Aggregate::Sum, "Importe",
                                      QRectF(50, 0, 40, 5), DisplayFormat::number(2))
                  .of("Importes"),
              ReportControl::field("txtOtros", "Otros", QRectF(100, 0, 40, 5))},
             "Total"),
    };
    layout.amounts = {
        ComputedAmount::lineAmount("Lineas", "SUBTOTAL", "Cantidad", "Precio"),
        ComputedAmount::lineAmount("Importes", "Importe", "Cantidad", "Precio"),
        ComputedAmount::totalOf("Total", "Otros", {"Otro1", "Otro2", "Otro3"}),
    };
    return layout;
}

RecordTree amountsTree(const QList<QVariantList> &lines, const QVariantList &others)
{
    QList<QVariantList> listed;
    for (const QVariantList &line : lines)
        listed.append(QVariantList{1} + line);
    RecordTree total(QStringLiteral("Total"),
                     recordset({"Uno", "Otro1", "Otro2", "Otro3"}, {QVariantList{1} + others}));
    total.relate(recordset({"Uno", "Cantidad", "Precio"}, listed), "Uno", "Uno", "Lineas");
    const QList<QVariantList> unlisted{{1, 1, 0.005}};
    total.relate(recordset({"Uno", "Cantidad", "Precio"}, listed + unlisted), "Uno", "Uno",
                 "Importes");
    return total;
}

// A one-level list: company header, title and headings, one row per record.
ReportLayout listLayout(PageFooterStyle footer = PageFooterStyle::PageOfPagesAndDate)
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrPruebaLista");
    layout.caption = QStringLiteral("Sectores");
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, "PageHeader", 20,
             {titleLabel("lblTitulo", "LISTA DE SECTORES"), labelAt("Etiqueta1", "Código:", 0, 13),
              labelAt("Etiqueta2", "Descripción:", 30, 13)}),
        band(BandKind::Detail, "Sectores_Detail", 6,
             {ReportControl::field("txtSecId", "SecId", QRectF(0, 0, 25, 5)),
              ReportControl::field("txtSecDescripcion", "SecDescripcion", QRectF(30, 0, 150, 5))}),
        pageFooter(footer),
    };
    return layout;
}

Recordset sectors(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("Sector %1").arg(i)});
    return recordset({"SecId", "SecDescripcion"}, rows);
}

Recordset sectors(const QStringList &names)
{
    QList<QVariantList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({i + 1, names.at(i)});
    return recordset({"SecId", "SecDescripcion"}, rows);
}

// Lays a layout out for an A4 PDF writer, as renderToPdf does, without a file.
PageModel layOutForPdf(const ReportLayout &layout, const ReportData &data, int idioma = 1)
{
    RecordTree rows;
    if (!data.load(rows))
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    applyPageSetup(layout, writer);
    return layOut(layout, rows, writer, fixedContext(idioma));
}

// The non-empty texts of the bands that are not page bands, page after page.
QStringList bodyTexts(const PageModel &model)
{
    QStringList texts;
    for (const ReportPage &page : model.pages) {
        ReportPage body;
        for (const PageItem &item : page.items) {
            if (item.band != QLatin1String("PageHeader")
                && item.band != QLatin1String("PageFooter"))
                body.items.append(item);
        }
        for (const QString &text : body.texts()) {
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    return texts;
}

QString pdfToText(const QString &path, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    QStringList(options) << path << QStringLiteral("-"));
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A word of a PDF's first page as pdftotext finds it, and where it is drawn:
// points from the page's top-left corner.
struct DrawnWord {
    QString text;
    QRectF box;
};

// In the order pdftotext reads them.
QList<DrawnWord> pdfWords(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), path,
                     QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<DrawnWord> words;
    for (auto found = word.globalMatch(page); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        QString text = match.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Where a control of the first band of the body is printed on an A4 page
// with the default margins, in points.
QRectF onPage(const ReportControl &control)
{
    const double points = 72.0 / 25.4;
    const QRectF geometry = control.geometry.translated(10, 10);
    return {geometry.x() * points, geometry.y() * points, geometry.width() * points,
            geometry.height() * points};
}

// The words drawn within a band of rows from `top` to `bottom`, in points.
QList<DrawnWord> wordsBetween(const QList<DrawnWord> &words, double top, double bottom)
{
    QList<DrawnWord> found;
    for (const DrawnWord &word : words) {
        if (word.box.center().y() >= top && word.box.center().y() < bottom)
            found.append(word);
    }
    return found;
}

// The horizontal reach of words, left to right.
std::pair<double, double> reach(const QList<DrawnWord> &words)
{
    double left = 1e9;
    double right = -1e9;
    for (const DrawnWord &word : words) {
        left = std::min(left, word.box.left());
        right = std::max(right, word.box.right());
    }
    return {left, right};
}

// The words whose middle is left of x, or (left false) the others.
QList<DrawnWord> wordsLeftOf(const QList<DrawnWord> &words, double x, bool left = true)
{
    QList<DrawnWord> found;
    for (const DrawnWord &word : words) {
        if ((word.box.center().x() < x) == left)
            found.append(word);
    }
    return found;
}

// Where a word stands, in points: its box reaches the ascent above and the
// descent below of the font that draws it (the reports' font, or the one
// that stands in for it), at the size it is drawn.
double baselineOf(const DrawnWord &word)
{
    QTextLayout layout(word.text, QFont(ReportLayout().fontFamily, 100));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return word.box.bottom();
    const QRawFont font = runs.constFirst().rawFont();
    return word.box.bottom()
        - word.box.height() * font.descent() / (font.ascent() + font.descent());
}

QString withoutSpaces(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A layout of one detail band with the controls given, nothing else.
ReportLayout bandOnly(const QList<ReportControl> &controls, double height)
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrPruebaAncho");
    layout.caption = QStringLiteral("Ancho");
    layout.bands = {band(BandKind::Detail, "Valores_Detail", height, controls)};
    return layout;
}

QString pdfPageSize(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished(30000);
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
    if (!size.hasMatch())
        return info;
    return QStringLiteral("%1 x %2")
        .arg(qRound(size.captured(1).toDouble()))
        .arg(qRound(size.captured(2).toDouble()));
}

QString pdfTitle(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished(30000);
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    return QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"),
                              QRegularExpression::MultilineOption)
        .match(info)
        .captured(1)
        .trimmed();
}

int pdfPages(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished(30000);
    const QRegularExpressionMatch pages
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
              .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QString tempPath(const QString &name)
{
    return test::testRoot() + QLatin1Char('/') + name;
}

// The viewer's report in a file, printed to it or saved as PDF.
bool writeToFile(ReportViewer &viewer, bool printed, const QString &path)
{
    if (!printed)
        return viewer.saveAsPdf(path);
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(viewer.layout(), printer);
    printer.setOutputFileName(path);
    return viewer.print(printer);
}

// Runs statements on an SQLite file directly, not through the program's connections.
bool runOnFile(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        database.setDatabaseName(path);
        ok = database.open();
        QSqlQuery query(database);
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}

// Rows enough for a report of hundreds of pages, as a company's long lists.
constexpr int longRows = 20000;

// The long list read through a data-environment command, as the program's
// reports read theirs.
ReportData longSectors()
{
    CommandStatement statement;
    statement.sql = QStringLiteral(
        "SELECT SecId, SecDescripcion FROM sectores_largos ORDER BY SecId");
    return ReportData::command(QStringLiteral("Sectores"), statement);
}

void restoreSectors()
{
    Command &command = dtrAdedi().command(QStringLiteral("Sectores"));
    command.close();
    command.setStatement(command.storedStatement());
}

bool anyViewerShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ReportViewer *>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

// The files of a folder, to see that a stopped output left none behind.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        using namespace pexalo::translations;
        const ParsedSource parsed
            = parseTranslationSource("1\t1\tCódigo:\n1\t2\tCode:\n"
                                     "2\t1\tde\n2\t2\tof\n"
                                     "3\t1\tLISTA DE SECTORES\n3\t2\tLIST OF SECTORS\n"
                                     "4\t1\tSectores\n4\t2\tSectors\n"
                                     "5\t1\tSi\n5\t2\tYes\n6\t1\tNo\n6\t2\tNo\n");
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        const QString langFile = tempPath(QStringLiteral("lang.db"));
        QString error;
        QVERIFY2(writeTranslationDatabase(parsed.rows, langFile, &error), qPrintable(error));
        error = test::registerSqliteDataSource(translationDataSource, langFile);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(translationDataSource, {});

        const QString companyFile = tempPath(QStringLiteral("bd2000.db"));
        QVERIFY(
            runOnFile(companyFile,
                      {QStringLiteral("CREATE TABLE sectores (SecId INTEGER PRIMARY KEY, "
                                      "SecDescripcion VARCHAR(50))"),
                       QStringLiteral("INSERT INTO sectores VALUES (1, 'Ventas'), (2, 'Compras'), "
                                      "(3, 'Depósito')")}));
        QVERIFY(runOnFile(
            companyFile,
            {QStringLiteral("CREATE TABLE sectores_largos (SecId INTEGER PRIMARY KEY, "
                            "SecDescripcion VARCHAR(50))"),
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO sectores_largos SELECT i, 'Sector ' || i "
                            "FROM n")
                 .arg(longRows)}));
        error = test::registerSqliteDataSource(companyDataSource, companyFile);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexion(companyDataSource);
        dtrAdedi().setDataSource(companyDataSource);
    }

    void cleanupTestCase()
    {
        dtrAdedi().cerrarConexion();
        CerrarConexion();
        ConexionSecundaria()->close();
    }

    void cleanup()
    {
        ProgresoTrabajo::setEspera(std::chrono::seconds(1));
        // A window closed at a test's end goes at the next turn of the event
        // loop; the next test must not find it.
        delete ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        restoreSectors();
    }

    void init()
    {
        estado().IdiomaActual = 1;
        estado().NombreEmpresa.clear();
        estado().RutaLogo.clear();
    }

    void formatValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<DisplayFormat>("format");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QLocale>("numbers");
        QTest::addColumn<QString>("expected");

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale spanish(QLocale::Spanish, QLocale::Spain);
        QTest::newRow("two decimals")
            << QVariant(1234.5) << DisplayFormat::number(2) << 1 << english << "1234.50";
        QTest::newRow("two decimals, grouped")
            << QVariant(1234567.891) << DisplayFormat::number(2, true) << 1 << english
            << "1,234,567.89";
        QTest::newRow("grouped in the regional format, not the language's")
            << QVariant(12345.5) << DisplayFormat::number(2, true) << 2 << spanish << "12.345,50";
        QTest::newRow("whole, grouped")
            << QVariant(12345) << DisplayFormat::whole(true) << 1 << english << "12,345";
        QTest::newRow("whole from a decimal")
            << QVariant(7.6) << DisplayFormat::whole() << 1 << english << "8";
        QTest::newRow("whole from a half, away from zero")
            << QVariant(-2.5) << DisplayFormat::whole() << 1 << english << "-3";
        QTest::newRow("currency") << QVariant(12345.5) << DisplayFormat::currency() << 1 << spanish
                                  << "12.345,50\u00a0€";
        QTest::newRow("number stored as text")
            << QVariant("12.5") << DisplayFormat::number(2) << 1 << english << "12.50";
        QTest::newRow("text in a number field")
            << QVariant("s/n") << DisplayFormat::number(2) << 1 << english << "s/n";
        QTest::newRow("d-MMM-yy in Spanish")
            << QVariant(QDate(2025, 5, 7)) << DisplayFormat::date("d-MMM-yy") << 1 << english
            << "7-may-25";
        QTest::newRow("d-MMM-yy in English")
            << QVariant(QDate(2025, 5, 7)) << DisplayFormat::date("d-MMM-yy") << 2 << spanish
            << "7-May-25";
        QTest::newRow("d-MMM-yy in Italian")
            << QVariant(QDate(2025, 5, 7)) << DisplayFormat::date("d-MMM-yy") << 5 << english
            << "7-mag-25";
        QTest::newRow("date from ISO text")
            << QVariant("2025-05-07") << DisplayFormat::date("dd/MM/yyyy") << 1 << english
            << "07/05/2025";
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2025, 5, 7), QTime(14, 5)))
            << DisplayFormat::date("dd/MM/yy HH:mm") << 1 << english << "07/05/25 14:05";
        QTest::newRow("time only") << QVariant(QDateTime(QDate(2025, 5, 7), QTime(9, 30)))
                                   << DisplayFormat::date("HH:mm") << 1 << english << "09:30";
        QTest::newRow("long Spanish date whatever the language")
            << QVariant(QDate(2025, 5, 7)) << DisplayFormat::longSpanishDate() << 2 << english
            << "7 de mayo de 2025";
        QTest::newRow("as given: a decimal")
            << QVariant(12.5) << DisplayFormat() << 1 << english << "12.5";
        QTest::newRow("as given: a large decimal keeps no grouping")
            << QVariant(12345.25) << DisplayFormat() << 1 << english << "12345.25";
        QTest::newRow("Null") << QVariant() << DisplayFormat::number(2) << 1 << english << "";
        // Yes/No columns read as the grids show them, in the chosen language.
        QTest::newRow("Yes/No: 1") << QVariant(1) << DisplayFormat::yesNo() << 1 << english
                                   << "Si";
        QTest::newRow("Yes/No: -1 of older data")
            << QVariant(-1) << DisplayFormat::yesNo() << 1 << english << "Si";
        QTest::newRow("Yes/No: 0") << QVariant(0) << DisplayFormat::yesNo() << 1 << english
                                   << "No";
        QTest::newRow("Yes/No: 0 as text")
            << QVariant("0") << DisplayFormat::yesNo() << 1 << english << "No";
        QTest::newRow("Yes/No: Null") << QVariant() << DisplayFormat::yesNo() << 1 << english
                                      << "No";
        QTest::newRow("Yes/No in English")
            << QVariant(1) << DisplayFormat::yesNo() << 2 << english << "Yes";
    }

    void formatValue()
    {
        QFETCH(QVariant, value);
        QFETCH(DisplayFormat, format);
        QFETCH(int, idioma);
        QFETCH(QLocale, numbers);
        QFETCH(QString, expected);
        estado().IdiomaActual = idioma;
        const ReportContext context{languageLocale(idioma), numbers, fixedToday};
        QCOMPARE(reports::formatValue(value, format, context), expected);
    }

    // A figure cut to two decimals reads as the printed documents print it:
    // its value as written in decimal, half a cent away from zero, where the
    // double as stored lies a hair below the half (2.675, 12345.675, 80.025).
    void figuresRoundAsPrinted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, QVariant value, bool grouped, int idioma,
                            const char *expected) {
            QTest::newRow(name) << value << grouped << idioma << QString::fromUtf8(expected);
        };
        row("2.675", 2.675, false, 1, "2,68");
        row("2.675 in English", 2.675, false, 2, "2.68");
        row("12345.675", 12345.675, false, 1, "12345,68");
        row("12345.675 grouped", 12345.675, true, 1, "12.345,68");
        row("12345.675 grouped in English", 12345.675, true, 2, "12,345.68");
        row("80.025", 80.025, false, 1, "80,03");
        row("-1.005", -1.005, false, 1, "-1,01");
        row("1.115", 1.115, false, 2, "1.12");
        row("0.0049", 0.0049, false, 1, "0,00");
        row("-0.0049 is no cent, and no minus", -0.0049, false, 1, "0,00");
        row("3 x 2.675, the product as stored", 3 * 2.675, false, 1, "8,03");
        row("999999999999.995", 999999999999.995, false, 1, "1000000000000,00");
        row("999999999999.995 grouped", 999999999999.995, true, 2, "1,000,000,000,000.00");
        row("an integer", qlonglong(1234), false, 1, "1234,00");
        row("an integer grouped", qlonglong(1234), true, 1, "1.234,00");
    }
    void figuresRoundAsPrinted()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, grouped);
        QFETCH(int, idioma);
        QFETCH(QString, expected);
        estado().IdiomaActual = idioma;
        QString shown = reports::formatValue(value, DisplayFormat::number(2, grouped),
                                             ReportContext::current());
        QCOMPARE(shown, expected);
        // The printed documents group nothing: without the groups, their text.
        const QString printed = ImporteImpreso(value.toDouble()).texto();
        if (grouped)
            shown.remove(localeActual().groupSeparator());
        QCOMPARE(shown, printed);
    }

    // The same bands over a record tree and over flat rows grouped by a
    // column: group headers and footers, subtotals, counts and averages per
    // group and over the whole report, and the GENERAL amount of the total row.
    void levelsAndTotals_data()
    {
        QTest::addColumn<ReportData>("data");
        QTest::addColumn<QList<ReportLevel>>("levels");
        QTest::addColumn<bool>("withGeneral");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("record tree")
            << ReportData(categoryTree())
            << QList<ReportLevel>{ReportLevel::rows("Total"), ReportLevel::rows("Categorias"),
                                  ReportLevel::rows("Productos")}
            << true
            << QStringList{"Categoría:", "Bebidas", "Agua", "10", "1.50", "Jugo", "5", "2.25",
                           "Total categoría:", "15", "Productos:", "2", "Promedio:", "1.88",
                           "Categoría:", "Limpieza", "Jabón", "3", "4.00", "Total categoría:", "3",
                           "Productos:", "1", "Promedio:", "4.00",
                           // a category without products: header and footer, no average
                           "Categoría:", "Vacía", "Total categoría:", "0", "Productos:", "0",
                           "Promedio:", "REPORTE", "18", "GENERAL", "250.00", "Productos:", "3",
                           "Promedio:", "2.58"};
        QTest::newRow("flat rows grouped by a column")
            << ReportData(flatProducts())
            << QList<ReportLevel>{ReportLevel::allRows("Total"),
                                  ReportLevel::groupedBy("Categorias", "CatDescripcion"),
                                  ReportLevel::rows("Productos")}
            << false
            << QStringList{"Categoría:",
                           "Bebidas",
                           "Agua",
                           "10",
                           "1.50",
                           "Jugo",
                           "5",
                           "2.25",
                           "Total categoría:",
                           "15",
                           "Productos:",
                           "2",
                           "Promedio:",
                           "1.88",
                           "Categoría:",
                           "Limpieza",
                           "Jabón",
                           "3",
                           "4.00",
                           "Total categoría:",
                           "3",
                           "Productos:",
                           "1",
                           "Promedio:",
                           "4.00",
                           "REPORTE",
                           "18",
                           "Productos:",
                           "3",
                           "Promedio:",
                           "2.58"};
    }

    void levelsAndTotals()
    {
        QFETCH(ReportData, data);
        QFETCH(QList<ReportLevel>, levels);
        QFETCH(bool, withGeneral);
        QFETCH(QStringList, expected);
        const PageModel model = layOutForPdf(categoryLayout(levels, withGeneral), data);
        QCOMPARE(bodyTexts(model), expected);
    }

    // A total adds the figures printed above it, each cut as its field cuts
    // it (half a cent away from zero, on the value as written), so that the
    // report adds up as the printed documents do; a column printed as it is
    // adds as stored, and so do the current accounts' totals.
    void totalsAddUpAsPrinted_data()
    {
        QTest::addColumn<QVariantList>("importes");
        QTest::addColumn<DisplayFormat>("printed");
        QTest::addColumn<int>("aggregate");
        QTest::addColumn<DisplayFormat>("total");
        QTest::addColumn<QStringList>("expected"); // the figures, then their total
        const DisplayFormat two = DisplayFormat::number(2);
        const auto row = [](const char *name, const QVariantList &importes,
                            const DisplayFormat &printed, Aggregate aggregate,
                            const DisplayFormat &total, const QStringList &expected) {
            QTest::newRow(name) << importes << printed << int(aggregate) << total << expected;
        };
        row("two half cents printed 1.01 each", {1.005, 1.005}, two, Aggregate::Sum, two,
            {"1.01", "1.01", "2.02"});
        row("half cents above, below and on the tie", {2.675, 0.125, 1.004}, two,
            Aggregate::Sum, two, {"2.68", "0.13", "1.00", "3.81"});
        row("negative half cents", {-1.005, -1.005}, two, Aggregate::Sum, two,
            {"-1.01", "-1.01", "-2.02"});
        row("a line without an amount", {1.005, QVariant(), 1.005}, two, Aggregate::Sum, two,
            {"1.01", "1.01", "2.02"});
        row("printed whole, added whole", {2.5, 2.5}, DisplayFormat::whole(), Aggregate::Sum,
            DisplayFormat::asGiven(), {"3", "3", "6"});
        row("printed grouped", {1234.565, 1234.565}, DisplayFormat::number(2, true),
            Aggregate::Sum, DisplayFormat::number(2, true), {"1,234.57", "1,234.57", "2,469.14"});
        row("printed as it is, added as stored", {1.005, 1.005}, DisplayFormat::asGiven(),
            Aggregate::Sum, two, {"1.005", "1.005", "2.01"});
        row("the average of the figures printed", {1.005, 1.004}, two, Aggregate::Average, two,
            {"1.01", "1.00", "1.01"});
        row("the current accounts add as stored", {1.005, 1.005}, two, Aggregate::SumAsStored,
            two, {"1.01", "1.01", "2.01"});
        row("no line", {}, two, Aggregate::Sum, two, {"No hay datos para mostrar", "0.00"});
    }
    void totalsAddUpAsPrinted()
    {
        QFETCH(QVariantList, importes);
        QFETCH(DisplayFormat, printed);
        QFETCH(int, aggregate);
        QFETCH(DisplayFormat, total);
        QFETCH(QStringList, expected);
        const PageModel model
            = layOutForPdf(figuresLayout(printed, Aggregate(aggregate), total),
                           ReportData(figuresTree(importes)));
        QCOMPARE(bodyTexts(model), expected);
    }

    // A line's amount is its quantity × price as the printed documents state
    // it, on the values as written and to the cent, whatever a statement
    // would multiply; a total of other costs adds each to its cent; a total
    // over lines no band lists adds their amounts too.
    void computedAmounts_data()
    {
        QTest::addColumn<QList<QVariantList>>("lines");
        QTest::addColumn<QVariantList>("others");
        // The lines' amounts, their total, the general total, the other costs'.
        QTest::addColumn<QStringList>("expected");
        const QVariant none;
        QTest::newRow("three at 2.675")
            << QList<QVariantList>{{3, 2.675}} << QVariantList{1.005, 1.005, 1.005}
            << QStringList{"8.03", "8.03", "8.04", "3.03"};
        QTest::newRow("a third of a unit at a cent and a half")
            << QList<QVariantList>{{1.0 / 3, 0.015}} << QVariantList{none, 2.675, none}
            << QStringList{"0.00", "0.00", "0.01", "2.68"};
        QTest::newRow("a third typed to fifteen digits")
            << QList<QVariantList>{{0.333333333333333, 0.015}} << QVariantList{0, 0, 0}
            << QStringList{"0.00", "0.00", "0.01", "0"};
        QTest::newRow("half cents on two lines")
            << QList<QVariantList>{{1, 1.005}, {1, 1.005}} << QVariantList{-1.005, 0, 0}
            << QStringList{"1.01", "1.01", "2.02", "2.03", "-1.01"};
        // Neither the line without a price nor the missing other costs print.
        QTest::newRow("a line without a price, no other cost")
            << QList<QVariantList>{{2, none}, {2, 0.5}} << QVariantList{none, none, none}
            << QStringList{"1.00", "1.00", "1.01"};
    }
    void computedAmounts()
    {
        QFETCH(QList<QVariantList>, lines);
        QFETCH(QVariantList, others);
        QFETCH(QStringList, expected);
        const PageModel model
            = layOutForPdf(amountsLayout(), ReportData(amountsTree(lines, others)));
        QCOMPARE(bodyTexts(model), expected);
    }

    // The same rows reach the report from each kind of source.
    void dataSources_data()
    {
        QTest::addColumn<ReportData>("data");
        const Recordset rows = sectors(QStringList{"Ventas", "Compras", "Depósito"});
        QTest::newRow("handed-over recordset") << ReportData(rows);
        QTest::newRow("record tree") << ReportData(RecordTree(QStringLiteral("Sectores"), rows));
        QTest::newRow("statement with bound values") << ReportData::statement(
            QStringLiteral(
                "SELECT SecId, SecDescripcion FROM sectores WHERE SecId <= ? ORDER BY SecId"),
            {3});
        QTest::newRow("command")
            << ReportData::fromLoader([rows](RecordTree &tree, const ReportData::Stopped &) {
                   tree = RecordTree(QStringLiteral("Sectores"), rows);
                   return true;
               });
    }

    void dataSources()
    {
        QFETCH(ReportData, data);
        RecordingMessageSink sink;
        const PageModel model = layOutForPdf(listLayout(), data);
        QCOMPARE(bodyTexts(model), (QStringList{"1", "Ventas", "2", "Compras", "3", "Depósito"}));
        QCOMPARE(sink.texts(), QStringList());
    }

    // A growing field wraps and pushes down what lies below it and the rows
    // after it; a field that does not grow keeps one line.
    void growingField_data()
    {
        QTest::addColumn<bool>("grows");
        QTest::newRow("growing") << true;
        QTest::newRow("fixed") << false;
    }

    void growingField()
    {
        QFETCH(bool, grows);
        const QString longText
            = QStringLiteral("Detergente concentrado para ropa blanca y de color, "
                             "botella de cinco litros con tapa dosificadora");
        ReportControl description
            = ReportControl::field("txtDescripcion", "SecDescripcion", QRectF(30, 0, 40, 5));
        if (grows)
            description.growing();
        ReportLayout layout = listLayout();
        *layout.band("Sectores_Detail")
            = band(BandKind::Detail, "Sectores_Detail", 12,
                   {ReportControl::field("txtSecId", "SecId", QRectF(0, 0, 25, 5)), description,
                    ReportControl::label("lblDebajo", "debajo", QRectF(30, 6, 40, 5))});
        const PageModel model
            = layOutForPdf(layout, ReportData(sectors(QStringList{longText, "Corto"})));
        const ReportPage &page = model.pages.at(0);
        const QList<const PageItem *> descriptions = page.itemsNamed("txtDescripcion");
        const QList<const PageItem *> below = page.itemsNamed("lblDebajo");
        const QList<const PageItem *> codes = page.itemsNamed("txtSecId");
        QCOMPARE(descriptions.size(), 2);

        const double declared = model.pixels(5);
        const double growth = descriptions.at(0)->rect.height() - declared;
        QCOMPARE(growth > declared, grows); // at least two more lines
        QCOMPARE(below.at(0)->rect.top() - descriptions.at(0)->rect.top(),
                 model.pixels(6) + qMax(growth, 0.0));
        QCOMPARE(codes.at(1)->rect.top() - codes.at(0)->rect.top(),
                 model.pixels(12) + qMax(growth, 0.0));
        // The short text of the second row takes its declared line.
        QCOMPARE(descriptions.at(1)->rect.height(), declared);
        QCOMPARE(below.at(1)->rect.top() - descriptions.at(1)->rect.top(), model.pixels(6));
    }

    // Rows of different heights over several pages: every row once and in
    // order, each below the one before, a page's first row under the page
    // header, and a page ends only when its next row does not fit.
    void growingRowsAcrossPages()
    {
        const QString longText
            = QStringLiteral("Detergente concentrado para ropa blanca y de color, "
                             "botella de cinco litros con tapa dosificadora");
        QStringList names;
        for (int i = 1; i <= 60; ++i)
            names.append(i % 3 == 0 ? longText : QStringLiteral("Sector %1").arg(i));
        ReportLayout layout = listLayout();
        *layout.band("Sectores_Detail")
            = band(BandKind::Detail, "Sectores_Detail", 6,
                   {ReportControl::field("txtSecId", "SecId", QRectF(0, 0, 25, 5)),
                    ReportControl::field("txtSecDescripcion", "SecDescripcion",
                                         QRectF(30, 0, 40, 5))
                        .growing()});
        const PageModel model = layOutForPdf(layout, ReportData(sectors(names)));
        QVERIFY(model.pages.size() > 1);
        const double bodyBottom = model.printableArea.height() - model.pixels(10);
        struct Row {
            int page;
            double top;
            double height;
        };
        QList<Row> rows;
        QStringList ids;
        for (int page = 0; page < model.pages.size(); ++page) {
            const ReportPage &made = model.pages.at(page);
            const QList<const PageItem *> codes = made.itemsNamed("txtSecId");
            const QList<const PageItem *> descriptions = made.itemsNamed("txtSecDescripcion");
            QCOMPARE(codes.size(), descriptions.size());
            for (int i = 0; i < codes.size(); ++i) {
                ids.append(codes.at(i)->text);
                const double grown = descriptions.at(i)->rect.height() - model.pixels(5);
                rows.append({page, codes.at(i)->rect.top(), model.pixels(6) + qMax(grown, 0.0)});
            }
        }
        QStringList expected;
        for (int i = 1; i <= names.size(); ++i)
            expected.append(QString::number(i));
        QCOMPARE(ids, expected);
        for (int i = 0; i < rows.size(); ++i) {
            const Row &row = rows.at(i);
            QVERIFY2(row.top + row.height <= bodyBottom + 0.01, qPrintable(ids.at(i)));
            if (i == 0)
                continue;
            const Row &before = rows.at(i - 1);
            if (row.page == before.page) {
                QCOMPARE(row.top, before.top + before.height);
            } else {
                QCOMPARE(row.page, before.page + 1);
                QCOMPARE(row.top, model.pixels(20));
                QVERIFY2(before.top + before.height + row.height > bodyBottom,
                         qPrintable(ids.at(i)));
            }
        }
    }

    // Growing fields stacked one below the other push what lies below them
    // by the sum of their growths; side by side, by the taller one.
    void stackedGrowingFields_data()
    {
        QTest::addColumn<double>("secondLeft");
        QTest::addColumn<double>("secondTop");
        QTest::addColumn<int>("growthsBelow"); // how many growths the label below moves by
        QTest::newRow("stacked") << 30.0 << 6.0 << 2;
        QTest::newRow("side by side") << 75.0 << 0.0 << 1;
    }

    void stackedGrowingFields()
    {
        QFETCH(double, secondLeft);
        QFETCH(double, secondTop);
        QFETCH(int, growthsBelow);
        const QString longText
            = QStringLiteral("Detergente concentrado para ropa blanca y de color, "
                             "botella de cinco litros con tapa dosificadora");
        ReportControl first
            = ReportControl::field("txtPrimera", "SecDescripcion", QRectF(30, 0, 40, 5));
        ReportControl second = ReportControl::field("txtSegunda", "SecDescripcion",
                                                    QRectF(secondLeft, secondTop, 40, 5));
        ReportLayout layout = listLayout();
        *layout.band("Sectores_Detail")
            = band(BandKind::Detail, "Sectores_Detail", 18,
                   {first.growing(), second.growing(),
                    ReportControl::label("lblDebajo", "debajo", QRectF(30, 12, 40, 5))});
        const PageModel model = layOutForPdf(layout, ReportData(sectors(QStringList{longText})));
        const ReportPage &page = model.pages.at(0);
        const PageItem *firstItem = page.itemsNamed("txtPrimera").at(0);
        const PageItem *secondItem = page.itemsNamed("txtSegunda").at(0);
        const PageItem *below = page.itemsNamed("lblDebajo").at(0);
        const double growth = firstItem->rect.height() - model.pixels(5);
        QVERIFY(growth > 0);
        // Stacked, the second starts below the first's last line.
        if (secondTop > 0)
            QVERIFY(secondItem->rect.top() >= firstItem->rect.bottom());
        QCOMPARE(below->rect.top() - firstItem->rect.top(),
                 model.pixels(12) + growthsBelow * growth);
    }

    // A growing field breaks a word longer than its line where the line ends:
    // every character printed, none beyond the field's right edge.
    void growingFieldBreaksALongWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an e-mail address alone")
            << "ventas.mayoristas.internacionales@distribuidoranorte.com.py";
        QTest::newRow("a long code after short words")
            << "Código de barras 779123456789012345678901234567890123456789";
        QTest::newRow("letters with accents, then a short word")
            << "Electrodomésticosdeexportaciónsudamericanaañoanteriorúltimo fin";
    }

    void growingFieldBreaksALongWord()
    {
        QFETCH(QString, text);
        const ReportControl field
            = ReportControl::field("txtDescripcion", "Valor", QRectF(20, 0, 40, 5)).growing();
        const QString path = tempPath(QStringLiteral("palabra-larga.pdf"));
        QVERIFY(renderToPdf(bandOnly({field}, 6), ReportData(recordset({"Valor"}, {{text}})),
                            path, fixedContext()));
        QList<DrawnWord> words = pdfWords(path);
        std::stable_sort(words.begin(), words.end(), [](const DrawnWord &a, const DrawnWord &b) {
            return qRound(a.box.top()) < qRound(b.box.top());
        });
        QString read;
        QSet<int> lines;
        for (const DrawnWord &word : words) {
            read += word.text;
            lines.insert(qRound(word.box.top()));
        }
        // QPainter may draw letters as one ligature.
        QCOMPARE(read.normalized(QString::NormalizationForm_KC), withoutSpaces(text));
        QVERIFY2(lines.size() > 1, qPrintable(read));
        const QRectF drawn = onPage(field);
        const auto [left, right] = reach(words);
        QVERIFY2(left >= drawn.left() - 0.5 && right <= drawn.right() + 0.5,
                 qPrintable(QStringLiteral("%1 to %2 in %3 to %4")
                                .arg(left)
                                .arg(right)
                                .arg(drawn.left())
                                .arg(drawn.right())));
    }

    // A heading over values that may all be empty prints only when one of
    // them holds a text other than blanks.
    void labelShownWhenFilled()
    {
        ReportLayout layout = listLayout();
        *layout.band("Sectores_Detail") = band(
            BandKind::Detail, "Sectores_Detail", 6,
            {ReportControl::field("txtSecId", "SecId", QRectF(0, 0, 25, 5)),
             ReportControl::label("lblOtros", "Otros", QRectF(30, 0, 40, 5))
                 .onlyWhenFilled({"SecDescripcion"})});
        const Recordset rows = recordset({"SecId", "SecDescripcion"},
                                         {{1, "Ventas"}, {2, "   "}, {3, QVariant()}, {4, ""}});
        const PageModel model = layOutForPdf(layout, ReportData(rows));
        QCOMPARE(bodyTexts(model), (QStringList{"1", "Otros", "2", "3", "4"}));
    }

    // A line wider than its field: a figure drawn whole, smaller, against the
    // edge it is aligned to; words smaller down to two thirds of their size,
    // then cut at the end with "…", whether placed as glyphs or laid out by
    // QPainter; a line that fits drawn as it is. A smaller line keeps the
    // baseline of its field, that of a neighbour that fits.
    void textWiderThanItsField_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<DisplayFormat>("format");
        QTest::addColumn<double>("width"); // millimetres
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("cut");        // ends in "…" after a start of the text
        QTest::addColumn<double>("smallest"); // the size drawn, of the font's
        QTest::addColumn<double>("largest");
        const int right = Qt::AlignRight | Qt::AlignTop;
        const int centre = Qt::AlignHCenter | Qt::AlignTop;
        const int left = Qt::AlignLeft | Qt::AlignTop;
        const double words = 2.0 / 3.0;
        QTest::newRow("amount, right-aligned")
            << QVariant(999999999999.99) << DisplayFormat::number(2, true) << 20.0 << right
            << false << 0.5 << 0.99;
        QTest::newRow("negative amount, centred")
            << QVariant(-999999999999.0) << DisplayFormat::number(2, true) << 18.0 << centre
            << false << 0.5 << 0.99;
        QTest::newRow("count, smaller than words may be")
            << QVariant(qint64(123456789012)) << DisplayFormat::whole(true) << 8.0 << left
            << false << 0.1 << 0.6;
        QTest::newRow("date in digits")
            << QVariant(QDate(2026, 12, 31)) << DisplayFormat::date("dd/MM/yyyy") << 14.0
            << right << false << 0.5 << 0.99;
        QTest::newRow("amount with its currency symbol and a space")
            << QVariant("-$ 1.234.567.890,12") << DisplayFormat() << 18.0 << right << false << 0.5
            << 0.99;
        QTest::newRow("amount in Arabic digits, laid out by QPainter")
            << QVariant("١٢٣٤٥٦٧٨٩٠١٢") << DisplayFormat() << 10.0 << right << false << 0.3
            << 0.99;
        QTest::newRow("amount that fits")
            << QVariant(1234.5) << DisplayFormat::number(2, true) << 20.0 << right << false << 1.0
            << 1.0;
        QTest::newRow("words a little too wide, whole")
            << QVariant("Detergente concentrado") << DisplayFormat() << 32.0 << left << false
            << words << 0.99;
        QTest::newRow("words far too wide, cut")
            << QVariant("Detergente concentrado para ropa blanca y de color, cinco litros")
            << DisplayFormat() << 30.0 << left << true << words << words;
        QTest::newRow("words far too wide, right-aligned, cut")
            << QVariant("Distribuidora mayorista del litoral y la región noreste")
            << DisplayFormat() << 30.0 << right << true << words << words;
        QTest::newRow("words laid out by QPainter, cut")
            << QVariant("东京都中央区日本橋三丁目株式会社販売部門") << DisplayFormat() << 30.0
            << left << true << words << words;
        QTest::newRow("words that fit") << QVariant("Ventas") << DisplayFormat() << 30.0 << right
                                        << false << 1.0 << 1.0;
        // Shrunk at the bottom or in the middle of its field, it keeps the
        // baseline as well.
        QTest::newRow("amount, right-aligned at the bottom")
            << QVariant(999999999999.99) << DisplayFormat::number(2, true) << 20.0
            << int(Qt::AlignRight | Qt::AlignBottom) << false << 0.5 << 0.99;
        QTest::newRow("words far too wide, cut, centred up and down")
            << QVariant("Detergente concentrado para ropa blanca y de color, cinco litros")
            << DisplayFormat() << 30.0 << int(Qt::AlignLeft | Qt::AlignVCenter) << true << words
            << words;
        QTest::newRow("amount in Arabic digits at the bottom, laid out by QPainter")
            << QVariant("١٢٣٤٥٦٧٨٩٠١٢") << DisplayFormat() << 10.0
            << int(Qt::AlignRight | Qt::AlignBottom) << false << 0.3 << 0.99;
    }

    void textWiderThanItsField()
    {
        QFETCH(QVariant, value);
        QFETCH(DisplayFormat, format);
        QFETCH(double, width);
        QFETCH(int, alignment);
        QFETCH(bool, cut);
        QFETCH(double, smallest);
        QFETCH(double, largest);
        const QString text = reports::formatValue(value, format, fixedContext());
        const ReportControl field
            = ReportControl::field("txtValor", "Valor", QRectF(20, 0, width, 5), format)
                  .aligned(Qt::Alignment(alignment));
        // Its first character in the same font at its full size, below.
        const ReportControl full
            = ReportControl::label("lblCompleto", text.left(1), QRectF(20, 10, 100, 5));
        // A neighbour that fits, its first character again, on the same line
        // and aligned the same way up and down.
        const ReportControl neighbour
            = ReportControl::label("lblVecino", text.left(1), QRectF(0, 0, 18, 5))
                  .aligned(Qt::AlignLeft | (Qt::Alignment(alignment) & Qt::AlignVertical_Mask));
        const QString path = tempPath(QStringLiteral("ancho.pdf"));
        QVERIFY(renderToPdf(bandOnly({field, full, neighbour}, 20),
                            ReportData(recordset({"Valor"}, {{value}})), path, fixedContext()));
        const QList<DrawnWord> words = pdfWords(path);
        const QRectF drawn = onPage(field);
        QList<DrawnWord> line = wordsBetween(words, drawn.top(), onPage(full).top());
        const QList<DrawnWord> beside = wordsLeftOf(line, drawn.left());
        line = wordsLeftOf(line, drawn.left(), false);
        const QList<DrawnWord> below = wordsBetween(words, onPage(full).top(), 1e9);
        QVERIFY(!line.isEmpty() && below.size() == 1 && beside.size() == 1);
        // A shrunk figure sits on the line its neighbours sit on.
        const QString baselines = QStringLiteral("baseline %1, the neighbour's %2")
                                      .arg(baselineOf(line.first()))
                                      .arg(baselineOf(beside.first()));
        QVERIFY2(qAbs(baselineOf(line.first()) - baselineOf(beside.first())) < 0.1,
                 qPrintable(baselines));
        QString read;
        for (const DrawnWord &word : line)
            read += word.text;
        if (cut) {
            QVERIFY2(read.endsWith(QChar(0x2026)) && read.size() > 1, qPrintable(read));
            QVERIFY2(withoutSpaces(text).startsWith(read.chopped(1)), qPrintable(read));
        } else {
            QCOMPARE(read, withoutSpaces(text));
        }
        const auto [left, right] = reach(line);
        const QString where = QStringLiteral("%1 to %2 in %3 to %4")
                                  .arg(left)
                                  .arg(right)
                                  .arg(drawn.left())
                                  .arg(drawn.right());
        QVERIFY2(left >= drawn.left() - 0.5 && right <= drawn.right() + 0.5, qPrintable(where));
        if (alignment & Qt::AlignRight)
            QVERIFY2(qAbs(right - drawn.right()) < 0.5, qPrintable(where));
        else if (alignment & Qt::AlignHCenter)
            QVERIFY2(qAbs((left + right) / 2 - drawn.center().x()) < 0.5, qPrintable(where));
        else
            QVERIFY2(qAbs(left - drawn.left()) < 0.5, qPrintable(where));
        double size = 0.0;
        for (const DrawnWord &word : line)
            size = std::max(size, word.box.height() / below.first().box.height());
        QVERIFY2(size >= smallest - 0.01 && size <= largest + 0.01,
                 qPrintable(QString::number(size)));
    }

    // Page numbers and the page count in every page footer, the date in the
    // chosen language, the page header on every page, the report header on the
    // first only, and the rows in order across the pages.
    void pageNumbering_data()
    {
        QTest::addColumn<PageFooterStyle>("style");
        QTest::addColumn<QString>("pattern"); // %1 page, %2 count
        QTest::addColumn<bool>("withDate");
        QTest::newRow("page x de y and date")
            << PageFooterStyle::PageOfPagesAndDate << "%1\\s+de\\s+%2" << true;
        QTest::newRow("orders: Página: x / y and date")
            << PageFooterStyle::OrderPages << "Página:\\s*%1\\s*/\\s*%2" << true;
        QTest::newRow("page x de y, no date")
            << PageFooterStyle::PageOfPagesOnly << "%1\\s+de\\s+%2" << false;
    }

    void pageNumbering()
    {
        QFETCH(PageFooterStyle, style);
        QFETCH(QString, pattern);
        QFETCH(bool, withDate);
        estado().NombreEmpresa = QStringLiteral("Distribuidora Norte");
        const QString path = tempPath(QStringLiteral("paginas.pdf"));
        QVERIFY(renderToPdf(listLayout(style), ReportData(sectors(100)), path, fixedContext()));

        const QStringList pages = pdfToText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        const QString longDate = QStringLiteral("miércoles, 7 de mayo de 2025");
        QStringList rows;
        for (int page = 0; page < pages.size(); ++page) {
            const QString &text = pages.at(page);
            const QRegularExpression footer(pattern.arg(page + 1).arg(3));
            QVERIFY2(footer.match(text).hasMatch(), qPrintable(text.right(300)));
            QCOMPARE(text.contains(longDate), withDate);
            QCOMPARE(text.count(QStringLiteral("LISTA DE SECTORES")), 1);
            QCOMPARE(text.contains(QStringLiteral("Distribuidora Norte")), page == 0);
            const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+Sector (\\d+)\\s*$"),
                                         QRegularExpression::MultilineOption);
            for (auto match = row.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                QCOMPARE(found.captured(1), found.captured(2));
                rows.append(found.captured(1));
            }
        }
        QStringList expected;
        for (int i = 1; i <= 100; ++i)
            expected.append(QString::number(i));
        QCOMPARE(rows, expected);
    }

    // A report of more pages than its page fields were drawn for: the last
    // page's number and the page count read whole in every footer, each in
    // its field against the label between them. The pages are planned, and
    // only the last one painted.
    void pageNumbersOfLongReports_data()
    {
        QTest::addColumn<PageFooterStyle>("style");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("pattern"); // %1 the page, %2 the count
        QTest::addColumn<QString>("between");
        for (int pages : {10001, 123456}) {
            QTest::addRow("x de y and date, %d pages", pages)
                << PageFooterStyle::PageOfPagesAndDate << pages << "%1\\s+de\\s+%2" << "de";
            QTest::addRow("orders: Página: x / y and date, %d pages", pages)
                << PageFooterStyle::OrderPages << pages << "Página:\\s*%1\\s*/\\s*%2" << "/";
            QTest::addRow("x de y, no date, %d pages", pages)
                << PageFooterStyle::PageOfPagesOnly << pages << "%1\\s+de\\s+%2" << "de";
        }
    }

    void pageNumbersOfLongReports()
    {
        QFETCH(PageFooterStyle, style);
        QFETCH(int, pages);
        QFETCH(QString, pattern);
        QFETCH(QString, between);
        ReportLayout layout = listLayout(style);
        layout.band("Sectores_Detail")->pageBreakAfter = true;
        const RecordTree rows(QStringLiteral("Sectores"), sectors(pages));
        const ReportContext context = fixedContext();
        const QString path = tempPath(QStringLiteral("paginas-largas.pdf"));
        {
            QPdfWriter writer(path);
            applyPageSetup(layout, writer);
            const PagePlan plan(layout, rows, writer, context);
            QCOMPARE(plan.pageCount(), pages);
            QPainter painter(&writer);
            paintPage(painter, plan.shell(), plan.page(pages - 1));
        }
        const QString number = QString::number(pages);
        const QString text = pdfToText(path);
        QVERIFY2(QRegularExpression(pattern.arg(number, number)).match(text).hasMatch(),
                 qPrintable(text.right(300)));

        const QRectF pageField = onPage(*layout.control("lblPagina"));
        const QRectF countField = onPage(*layout.control("lblPaginas"));
        // The footer's words before the date: the page band is at the page's foot.
        const double footerTop = (297 - 10 - layout.band("PageFooter")->height) * 72 / 25.4;
        QList<DrawnWord> footer;
        for (const DrawnWord &word : wordsBetween(pdfWords(path), footerTop, 1e9)) {
            if (word.box.left() < countField.right() && word.text != QStringLiteral("Página:"))
                footer.append(word);
        }
        std::sort(footer.begin(), footer.end(), [](const DrawnWord &a, const DrawnWord &b) {
            return a.box.left() < b.box.left();
        });
        QStringList read;
        for (const DrawnWord &word : footer)
            read.append(word.text);
        QVERIFY2(footer.size() == 3, qPrintable(read.join(QLatin1Char(' '))));
        const DrawnWord &page = footer.at(0);
        const DrawnWord &count = footer.at(2);
        QCOMPARE(page.text, number);
        QCOMPARE(footer.at(1).text, between);
        QCOMPARE(count.text, number);
        // The page's number ends at its field's right, against the label.
        const auto span = [](const DrawnWord &word) {
            return QStringLiteral("%1 to %2").arg(word.box.left()).arg(word.box.right());
        };
        QVERIFY2(page.box.left() >= pageField.left() - 0.5
                     && qAbs(page.box.right() - pageField.right()) < 0.5,
                 qPrintable(span(page)));
        // The count starts at its field's left, after the label.
        QVERIFY2(qAbs(count.box.left() - countField.left()) < 0.5
                     && count.box.right() <= countField.right() + 0.5,
                 qPrintable(span(count)));
        QVERIFY(footer.at(1).box.left() >= page.box.right());
        QVERIFY(footer.at(1).box.right() <= count.box.left());
    }

    // Where the group headers land. Page body: 12 mm of page header to 267 mm;
    // a group is a 6 mm header, 6 mm rows and a 6 mm footer.
    void groupPagination_data()
    {
        QTest::addColumn<int>("firstGroupRows");
        QTest::addColumn<bool>("breakAfterGroup");
        QTest::addColumn<QList<int>>("headerPages");
        // 39 rows end the first group at 258 mm: its successor's header
        // would fit alone, not with its first row.
        QTest::newRow("header that would stand alone at the bottom moves on")
            << 39 << false << QList<int>{0, 1};
        QTest::newRow("header that fits with its first row stays")
            << 38 << false << QList<int>{0, 0};
        QTest::newRow("page break after each group") << 2 << true << QList<int>{0, 1};
    }

    void groupPagination()
    {
        QFETCH(int, firstGroupRows);
        QFETCH(bool, breakAfterGroup);
        QFETCH(QList<int>, headerPages);
        QList<QVariantList> rows;
        for (int i = 0; i < firstGroupRows; ++i)
            rows.append({"A", QStringLiteral("a%1").arg(i), 1, 1.0});
        rows.append({"B", "b1", 1, 1.0});
        rows.append({"B", "b2", 1, 1.0});
        ReportLayout layout = categoryLayout(
            {ReportLevel::allRows("Total"), ReportLevel::groupedBy("Categorias", "CatDescripcion"),
             ReportLevel::rows("Productos")},
            false);
        layout.band("Categorias_Footer")->pageBreakAfter = breakAfterGroup;
        const PageModel model
            = layOutForPdf(layout,
                           ReportData(recordset(
                               {"CatDescripcion", "ProDescripcion", "Cantidad", "Precio"}, rows)));
        QList<int> pages;
        for (int page = 0; page < model.pages.size(); ++page)
            pages.append(QList<int>(model.pages.at(page).itemsNamed("txtCategoria").size(), page));
        QCOMPARE(pages, headerPages);
        // The first row goes with its header.
        const ReportPage &second = model.pages.at(headerPages.last());
        QVERIFY(second.texts().contains(QStringLiteral("b1")));
    }

    // Filled or collapsed from NombreEmpresa and RutaLogo; a logo that cannot
    // be read draws no picture and is no error.
    void companyHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logo"); // "", "valid", "missing", "not a picture"
        QTest::addColumn<bool>("headerShown");
        QTest::addColumn<bool>("pictureShown");
        QTest::newRow("neither: collapsed") << ""
                                            << "" << false << false;
        QTest::newRow("name only") << "Distribuidora Norte"
                                   << "" << true << false;
        QTest::newRow("logo only") << ""
                                   << "valid" << true << true;
        QTest::newRow("both") << "Distribuidora Norte"
                              << "valid" << true << true;
        QTest::newRow("missing logo file") << "Distribuidora Norte"
                                           << "missing" << true << false;
        QTest::newRow("logo file that is not a picture") << ""
                                                         << "not a picture" << true << false;
    }

    void companyHeader()
    {
        QFETCH(QString, name);
        QFETCH(QString, logo);
        QFETCH(bool, headerShown);
        QFETCH(bool, pictureShown);
        QString logoPath;
        if (logo == QLatin1String("valid")) {
            logoPath = tempPath(QStringLiteral("logo.png"));
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(logoPath));
        } else if (logo == QLatin1String("missing")) {
            logoPath = tempPath(QStringLiteral("no-such-logo.png"));
        } else if (logo == QLatin1String("not a picture")) {
            logoPath = tempPath(QStringLiteral("logo.txt.png"));
            QFile file(logoPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        estado().NombreEmpresa = name;
        estado().RutaLogo = logoPath;
        RecordingMessageSink sink;

        const PageModel model = layOutForPdf(prepareLayout(listLayout()), ReportData(sectors(2)));
        const ReportPage &page = model.pages.at(0);
        const PageItem *companyName = page.item("lblEmpresa");
        QCOMPARE(companyName != nullptr, headerShown);
        if (companyName)
            QCOMPARE(companyName->text, name);
        QCOMPARE(page.item("imgLogo") != nullptr, pictureShown);
        // Collapsed, the header takes no room: the title starts at the top.
        QCOMPARE(page.item("lblTitulo")->rect.top() == 0.0, !headerShown);
        QCOMPARE(sink.texts(), QStringList());
    }

    // In a layout that translates, the labels "Etiqueta1" up to the number of
    // controls whose names contain "Etiqueta" are translated; a label numbered
    // beyond that count, other labels and field contents are not.
    void labelTranslation_data()
    {
        QTest::addColumn<bool>("translates");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<int>("alsoCounted"); // fields named "txtEtiqueta..."
        QTest::addColumn<QStringList>("expected"); // Etiqueta1, Etiqueta20, lblTitulo, field
        QTest::newRow("two counted: Etiqueta20 stays Spanish")
            << true << 2 << 0 << QStringList{"Code:", "de", "LISTA DE SECTORES", "Código:"};
        QTest::newRow("nineteen counted: Etiqueta20 stays Spanish")
            << true << 2 << 17 << QStringList{"Code:", "de", "LISTA DE SECTORES", "Código:"};
        QTest::newRow("twenty counted, fields among them: Etiqueta20 translated")
            << true << 2 << 18 << QStringList{"Code:", "of", "LISTA DE SECTORES", "Código:"};
        QTest::newRow("translating layout, Spanish")
            << true << 1 << 18 << QStringList{"Código:", "de", "LISTA DE SECTORES", "Código:"};
        QTest::newRow("layout that does not translate, English")
            << false << 2 << 18 << QStringList{"Código:", "de", "LISTA DE SECTORES", "Código:"};
    }

    void labelTranslation()
    {
        QFETCH(bool, translates);
        QFETCH(int, idioma);
        QFETCH(int, alsoCounted);
        QFETCH(QStringList, expected);
        ReportLayout layout = listLayout();
        layout.translatesLabels = translates;
        // Two numbered labels only, one of them numbered 20.
        *layout.band("PageFooter") = pageFooter(PageFooterStyle::PageOfPagesAndDate, portraitWidth,
                                                QStringLiteral("Etiqueta20"));
        layout.band("PageHeader")->controls.removeIf([](const ReportControl &control) {
            return control.name == QLatin1String("Etiqueta2");
        });
        for (int i = 0; i < alsoCounted; ++i) {
            layout.band("Sectores_Detail")
                ->controls.append(ReportControl::field(QStringLiteral("txtEtiqueta%1").arg(i),
                                                       "SecId", QRectF(185, 0, 1, 5)));
        }
        QCOMPARE(ContarEtiquetas(layout), 2 + alsoCounted);
        estado().IdiomaActual = idioma;
        const PageModel model = layOutForPdf(prepareLayout(layout),
                                             ReportData(sectors(QStringList{"Código:"})), idioma);
        const ReportPage &page = model.pages.at(0);
        const QStringList shown{page.item("Etiqueta1")->text, page.item("Etiqueta20")->text,
                                page.item("lblTitulo")->text, page.item("txtSecDescripcion")->text};
        QCOMPARE(shown, expected);
    }

    void orientation_data()
    {
        QTest::addColumn<int>("orientation");  // -1: the printer's default
        QTest::addColumn<QString>("pageSize"); // points, as pdfinfo gives them
        QTest::newRow("printer's default") << -1 << "595 x 842";
        QTest::newRow("portrait") << int(QPageLayout::Portrait) << "595 x 842";
        QTest::newRow("landscape") << int(QPageLayout::Landscape) << "842 x 595";
    }

    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(QString, pageSize);
        ReportLayout layout = listLayout();
        if (orientation >= 0)
            layout.orientation = QPageLayout::Orientation(orientation);
        const QString path = tempPath(QStringLiteral("orientacion.pdf"));
        QVERIFY(renderToPdf(layout, ReportData(sectors(3)), path, fixedContext()));
        QCOMPARE(pdfPageSize(path), pageSize);
        // The footer sits at the bottom of the page it was laid out for.
        const PageModel model = layOutForPdf(layout, ReportData(sectors(3)));
        const double footerTop = model.pages.at(0).item("lblPagina")->rect.top();
        const double pageHeight = orientation == QPageLayout::Landscape ? 210 : 297;
        QCOMPARE(qRound(model.millimetres(footerTop)), qRound(pageHeight - 20 - 10 + 3));
    }

    // No rows: the fixed bands, the total level, and the message where the
    // rows would have been.
    void emptyData_data()
    {
        QTest::addColumn<ReportData>("data");
        QTest::addColumn<bool>("totalLevel");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no data at all")
            << ReportData() << false << QStringList{"No hay datos para mostrar"};
        QTest::newRow("closed recordset")
            << ReportData(Recordset()) << false << QStringList{"No hay datos para mostrar"};
        QTest::newRow("recordset without rows")
            << ReportData(sectors(0)) << false << QStringList{"No hay datos para mostrar"};
        RecordTree total(QStringLiteral("Total"), recordset({"Uno", "TOTAL"}, {{1, 250.0}}));
        total.relate(recordset({"Uno", "SecId", "SecDescripcion"}, {}), "Uno", "Uno", "Sectores");
        QTest::newRow("total row without documents")
            << ReportData(total) << true
            << QStringList{"No hay datos para mostrar", "REPORTE", "0", "GENERAL", "250.00"};
    }

    void emptyData()
    {
        QFETCH(ReportData, data);
        QFETCH(bool, totalLevel);
        QFETCH(QStringList, expected);
        ReportLayout layout = listLayout();
        if (totalLevel) {
            layout.levels = {ReportLevel::rows("Total"), ReportLevel::rows("Sectores")};
            layout.bands.append(band(
                BandKind::GroupFooter, "Total_Footer", 8,
                {labelAt("lblReporte", "REPORTE", 0),
                 ReportControl::function("fnReporte", Aggregate::Count, {}, QRectF(30, 0, 20, 5)),
                 labelAt("lblGeneral", "GENERAL", 50),
                 ReportControl::field("txtGeneral", "TOTAL", QRectF(80, 0, 20, 5),
                                      DisplayFormat::number(2))},
                "Total"));
        }
        const QString path = tempPath(QStringLiteral("vacio.pdf"));
        QVERIFY(renderToPdf(layout, data, path, fixedContext()));
        const QString text = pdfToText(path);
        QVERIFY2(text.contains(QStringLiteral("LISTA DE SECTORES")), qPrintable(text));
        QVERIFY2(QRegularExpression(QStringLiteral("1\\s+de\\s+1")).match(text).hasMatch(),
                 qPrintable(text));
        QCOMPARE(bodyTexts(layOutForPdf(layout, data)), expected);
    }

    // The PDF holds the rows, in order, whatever their alphabet.
    void pdfText_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Spanish") << QStringList{"Depósito", "Compras", "Señalización", "Ventas"};
        QTest::newRow("beyond Latin-1")
            << QStringList{"Ελληνικά", "Кириллица", "Łódź", "Precio € 5", "Čeština"};
        QTest::newRow("combining marks") << QStringList{"Jose\u0301 Pe\u0301rez", "Mu\u0308ller"};
    }

    void pdfText()
    {
        QFETCH(QStringList, names);
        const QString path = tempPath(QStringLiteral("texto.pdf"));
        QVERIFY(renderToPdf(listLayout(), ReportData(sectors(names)), path, fixedContext()));
        // A letter and its combining mark may come back composed.
        const QString text = pdfToText(path).normalized(QString::NormalizationForm_C);
        qsizetype from = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString name = names.at(i).normalized(QString::NormalizationForm_C);
            const QRegularExpression row(
                QStringLiteral("%1\\s+%2").arg(i + 1).arg(QRegularExpression::escape(name)));
            const QRegularExpressionMatch found = row.match(text, from);
            QVERIFY2(found.hasMatch(), qPrintable(names.at(i) + QStringLiteral(" in\n") + text));
            from = found.capturedEnd();
        }
    }

    // What cannot be prepared is said once and opens no window; a PDF is not
    // left half-written.
    void failures_data()
    {
        QTest::addColumn<ReportData>("data");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("statement the database refuses")
            << ReportData::statement(QStringLiteral("SELECT * FROM no_such_table"))
            << "SecDescripcion"
            << "La base de datos no pudo completar la operación. No se pudieron leer los datos.\n\nError número: ";
        QTest::newRow("field naming a missing column") << ReportData(sectors(2)) << "SecNombre"
                                                       << "No se encontró el campo SecNombre.";
    }

    void failures()
    {
        QFETCH(ReportData, data);
        QFETCH(QString, column);
        QFETCH(QString, message);
        ReportLayout layout = listLayout();
        layout.control("txtSecDescripcion")->column = column;
        const QString path = tempPath(QStringLiteral("fallido.pdf"));
        QFile::remove(path);

        RecordingMessageSink sink;
        QVERIFY(!ReportViewer::open(layout, data));
        QVERIFY(!ReportViewer::find(layout.name));
        QVERIFY(!renderToPdf(layout, data, path, fixedContext()));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!sink.texts().isEmpty());
        for (const QString &text : sink.texts())
            QVERIFY2(text.startsWith(message), qPrintable(text));
    }

    // The translated caption, then the product name, unless the layout
    // shows its caption alone.
    void viewerCaption_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Spanish") << 1 << false << "Sectores - Pexalo ERP";
        QTest::newRow("English") << 2 << false << "Sectors - Pexalo ERP";
        QTest::newRow("alone, Spanish") << 1 << true << "Sectores";
        QTest::newRow("alone, English") << 2 << true << "Sectors";
    }

    void viewerCaption()
    {
        QFETCH(int, idioma);
        QFETCH(bool, alone);
        QFETCH(QString, caption);
        estado().IdiomaActual = idioma;
        ReportLayout layout = listLayout();
        layout.captionAlone = alone;
        QVERIFY(ReportViewer::open(layout, ReportData(sectors(3))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), caption);
        viewer->close();
    }

    // The page counter follows the preview's own commands.
    void viewerPageCounter_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("page"); // 0 and below count back from the last page
        QTest::newRow("opened") << QStringList() << 1;
        QTest::newRow("next") << QStringList{"paginaSiguiente"} << 2;
        QTest::newRow("next twice") << QStringList{"paginaSiguiente", "paginaSiguiente"} << 3;
        QTest::newRow("last") << QStringList{"ultimaPagina"} << 0;
        QTest::newRow("last, then previous") << QStringList{"ultimaPagina", "paginaAnterior"}
                                             << -1;
        QTest::newRow("next, then first") << QStringList{"paginaSiguiente", "primeraPagina"} << 1;
    }
    void viewerPageCounter()
    {
        QFETCH(QStringList, commands);
        QFETCH(int, page);
        QVERIFY(ReportViewer::open(listLayout(), ReportData(sectors(200))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        auto *counter = viewer->findChild<QLabel *>(QStringLiteral("lblPagina"));
        QTRY_VERIFY(!counter->text().isEmpty());
        const int pages = counter->text().section(QStringLiteral(" / "), 1).toInt();
        QVERIFY(pages > 3);
        for (const QString &command : commands)
            viewer->findChild<QAction *>(command)->trigger();
        const int expected = page > 0 ? page : pages + page;
        QCOMPARE(counter->text(), QStringLiteral("%1 / %2").arg(expected).arg(pages));
        viewer->close();
    }

    // "Guardar como PDF" proposes the report's title, as the user reads it,
    // made a plain file name.
    void viewerProposesTheTitle_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("jobName");
        QTest::newRow("Spanish") << 1 << "Sectores" << "Sectores.pdf" << "Sectores";
        QTest::newRow("English") << 2 << "Sectores" << "Sectors.pdf" << "Sectors";
        QTest::newRow("separators and reserved characters")
            << 1 << "Compras/Ventas: \"2025\"?" << "Compras-Ventas- -2025--.pdf"
            << "Compras/Ventas: \"2025\"?";
        QTest::newRow("no title: the layout's name")
            << 1 << "" << "dtrPruebaLista.pdf" << "dtrPruebaLista";
    }
    void viewerProposesTheTitle()
    {
        QFETCH(int, idioma);
        QFETCH(QString, caption);
        QFETCH(QString, proposed);
        QFETCH(QString, jobName);
        estado().IdiomaActual = idioma;
        ReportLayout layout = listLayout();
        layout.caption = caption;
        QVERIFY(ReportViewer::open(layout, ReportData(sectors(3))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        QCOMPARE(viewer->proposedPdfName(), proposed);
        // A printed job carries the title too: a PDF printer writes it as the
        // document's title.
        QPrinter printer(QPrinter::HighResolution);
        applyPageSetup(viewer->layout(), printer);
        const QString path = tempPath(QStringLiteral("trabajo.pdf"));
        printer.setOutputFileName(path);
        QVERIFY(viewer->print(printer));
        QCOMPARE(printer.docName(), jobName);
        QVERIFY2(pdfTitle(path) == jobName, qPrintable(pdfTitle(path)));
        viewer->close();
        estado().IdiomaActual = 1;
    }

    // A report printed to a file or saved as PDF whose file is the open
    // database, its log, its shared memory or a link to it: refused in plain
    // words, the database untouched. An ordinary file is replaced.
    void reportNeverWritesTheDatabase_data()
    {
        test::filasDeNombresDados({QStringLiteral("printed to a file"), QStringLiteral("saved as PDF")});
    }
    void reportNeverWritesTheDatabase()
    {
        QFETCH(int, manera);
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(tempPath(QStringLiteral("base")));
        QCOMPARE(base.abrir(), QString());
        const QString path = base.nombre(nombre);
        QVERIFY(ReportViewer::open(listLayout(), ReportData(sectors(3))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        RecordingMessageSink sink;
        const bool written = writeToFile(*viewer, manera == 0, path);
        viewer->close();
        QCOMPARE(written, !rechazado);
        QCOMPARE(sink.texts(),
                 rechazado ? QStringList{QStringLiteral("\"%1\" es la base de datos que el programa está "
                                                        "usando, o uno de sus archivos. Elija "
                                                        "otro archivo.")
                                             .arg(path)}
                           : QStringList());
        QCOMPARE(base.sinTocar(), QString());
        if (!rechazado)
            QVERIFY(pdfPages(path) > 0);
    }

    // The company's logo is never read from the open database, its log, its
    // shared memory or a link to it: the header shows no picture.
    void logoNeverReadFromTheDatabase_data() { test::filasDeNombresDados(); }
    void logoNeverReadFromTheDatabase()
    {
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(tempPath(QStringLiteral("base")));
        QCOMPARE(base.abrir(), QString());
        estado().NombreEmpresa = QStringLiteral("Distribuidora Norte");
        estado().RutaLogo = base.nombre(nombre);
        const PageModel model = layOutForPdf(prepareLayout(listLayout()), ReportData(sectors(2)));
        estado().RutaLogo.clear();
        QCOMPARE(model.pages.at(0).item("imgLogo") != nullptr, !rechazado);
        QCOMPARE(base.sinTocar(), QString());
    }

    // A preview taller than the screen would put its title bar out of reach.
    void viewerFitsItsScreen()
    {
        QVERIFY(ReportViewer::open(listLayout(), ReportData(sectors(3))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        const QRect area = viewer->screen()->availableGeometry();
        QVERIFY2(area.height() < 1000, "the test screen must be smaller than the preview's wished size");
        QVERIFY2(area.contains(viewer->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(viewer->frameGeometry().x())
                                .arg(viewer->frameGeometry().y())
                                .arg(viewer->frameGeometry().width())
                                .arg(viewer->frameGeometry().height())));
        QVERIFY(viewer->height() > area.height() / 2);
        viewer->close();
    }

    // One window per layout: opening it again brings it forward without
    // reading the rows again; closing it releases the layout, and the next
    // opening reads the rows anew.
    void viewerSingleWindow()
    {
        int loads = 0;
        int releases = 0;
        const ReportData data
            = ReportData::fromLoader([&loads](RecordTree &rows, const ReportData::Stopped &) {
                  rows = RecordTree(QStringLiteral("Sectores"), sectors(3 + loads++));
                  return true;
              });
        ReportOptions options;
        options.onClosed = [&releases] { ++releases; };

        QVERIFY(ReportViewer::open(listLayout(), data, options));
        QPointer<ReportViewer> first = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());
        QVERIFY(ReportViewer::open(listLayout(), data, options));
        QCOMPARE(ReportViewer::find(QStringLiteral("dtrPruebaLista")), first.data());
        QCOMPARE(loads, 1);
        QCOMPARE(bodyTexts(first->pageModel()).size(), 2 * 3);

        first->close();
        QTRY_VERIFY(first.isNull());
        QCOMPARE(releases, 1);
        QVERIFY(!ReportViewer::find(QStringLiteral("dtrPruebaLista")));

        QVERIFY(ReportViewer::open(listLayout(), data, options));
        ReportViewer *second = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QCOMPARE(loads, 2);
        QCOMPARE(bodyTexts(second->pageModel()).size(), 2 * 4);
        second->close();
        QTRY_COMPARE(releases, 2);
    }

    // A modal opener waits until the window closes; the layout is released by then.
    void viewerModal()
    {
        int releases = 0;
        bool wasModal = false;
        ReportOptions options;
        options.modal = true;
        options.onClosed = [&releases] { ++releases; };
        QTimer::singleShot(0, this, [&wasModal] {
            if (ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"))) {
                wasModal = viewer->isModal() && viewer->isVisible();
                viewer->close();
            }
        });
        QVERIFY(ReportViewer::open(listLayout(), ReportData(sectors(3)), options));
        QVERIFY(wasModal);
        QCOMPARE(releases, 1);
        QVERIFY(!ReportViewer::find(QStringLiteral("dtrPruebaLista")));
    }

    void viewerPrintsAndSaves()
    {
        estado().NombreEmpresa = QStringLiteral("Distribuidora Norte");
        QVERIFY(ReportViewer::open(listLayout(),
                                   ReportData(sectors(QStringList{"Ventas", "Compras"}))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        RecordingMessageSink sink;

        const QString path = tempPath(QStringLiteral("vista.pdf"));
        QVERIFY(viewer->saveAsPdf(path));
        const QString text = pdfToText(path);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("Distribuidora Norte[\\s\\S]*LISTA DE SECTORES[\\s\\S]*"
                                    "1\\s+Ventas\\s+2\\s+Compras"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));

        // The test environment has no print queue, whatever the machine has.
        QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
        viewer->print();
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.texts().at(0).contains(QStringLiteral("No hay ninguna impresora instalada")),
                 qPrintable(sink.texts().at(0)));
        QCOMPARE(sink.messages.at(0).icon, MessageIcon::Warning);
        viewer->close();
    }

    // A report the user keeps in a file, printed to it or saved as PDF, gets
    // the mode saving any file gets: the umask's for a new file, the mode of
    // the file it replaces otherwise.
    void savedReportFollowsTheUmask_data()
    {
        QTest::addColumn<bool>("printed"); // to a file, else saved as PDF
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("replaced"); // the mode of the file there before; -1: none
        QTest::addColumn<QString>("mode");
        for (const bool printed : {true, false}) {
            const char *way = printed ? "printed to a file" : "saved as PDF";
            QTest::addRow("%s, the usual 022", way) << printed << 0022 << -1 << "644";
            QTest::addRow("%s, private 077", way) << printed << 0077 << -1 << "600";
            QTest::addRow("%s, the group's 002", way) << printed << 0002 << -1 << "664";
            QTest::addRow("%s over a file of mode 640", way) << printed << 0022 << 0640 << "640";
        }
    }
    void savedReportFollowsTheUmask()
    {
        QFETCH(bool, printed);
        QFETCH(int, umask);
        QFETCH(int, replaced);
        QFETCH(QString, mode);
        const QString path = tempPath(QStringLiteral("modo.pdf"));
        QFile::remove(path);
        if (replaced >= 0)
            QVERIFY(test::makeFileWithMode(path, replaced));
        const test::ProcessUmask mask(umask);
        QVERIFY(ReportViewer::open(listLayout(), ReportData(sectors(3))));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        const bool written = writeToFile(*viewer, printed, path);
        viewer->close();
        QVERIFY(written);
        QCOMPARE(test::modeDigits(path), mode);
    }

    // A long report shows its progress as it reads its rows and plans its
    // pages, each figure rising, under the report's caption; then its
    // preview, the progress window gone and the pointer back.
    void longReportShowsItsProgress()
    {
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        ProgressWatch watch;
        QVERIFY(ReportViewer::open(listLayout(), longSectors()));
        QPointer<ReportViewer> viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(!ProgressWatch::window());
        QVERIFY(!QGuiApplication::overrideCursor());

        QVERIFY(watch.seen.size() >= 3);
        for (const ProgressWatch::Seen &each : watch.seen)
            QCOMPARE(each.title, QStringLiteral("Sectores - Pexalo ERP"));
        // The steps in their order, never back to an earlier one.
        const QStringList steps{QStringLiteral("Filas leídas: "),
                                QStringLiteral("Preparando las páginas...")};
        qsizetype step = 0;
        for (const ProgressWatch::Seen &each : watch.seen) {
            while (step < steps.size() && !each.label.startsWith(steps.at(step)))
                ++step;
            QVERIFY2(step < steps.size(), qPrintable(each.label));
        }
        QVERIFY2(watch.seen.first().label.startsWith(steps.at(0)),
                 qPrintable(watch.seen.first().label));
        // The places of the whole report planned, rising.
        int last = -1;
        int planned = 0;
        for (const ProgressWatch::Seen &each : watch.seen) {
            if (!each.label.startsWith(steps.at(1)) || each.maximum == 0)
                continue;
            QCOMPARE(each.maximum, longRows);
            QVERIFY2(each.value >= last && each.value <= each.maximum,
                     qPrintable(QString::number(each.value)));
            last = each.value;
            ++planned;
        }
        QVERIFY(planned >= 2);
        viewer->close();
    }

    // A long report's preview paints only the pages it shows, wherever the
    // user goes in it, and keeps few of them painted: never every page.
    void previewPaintsOnlyShownPages_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("page"); // from 1; 0 and below count back from the last page
        QTest::newRow("opened") << QStringList() << 1;
        QTest::newRow("last page") << QStringList{"ultimaPagina"} << 0;
        QTest::newRow("last, then previous") << QStringList{"ultimaPagina", "paginaAnterior"}
                                             << -1;
        QTest::newRow("last, then first") << QStringList{"ultimaPagina", "primeraPagina"} << 1;
        QTest::newRow("typed page") << QStringList{"70"} << 70;
    }

    void previewPaintsOnlyShownPages()
    {
        QFETCH(QStringList, commands);
        QFETCH(int, page);
        QVERIFY(ReportViewer::open(listLayout(), longSectors()));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto *preview = viewer->findChild<PagePreview *>();
        QVERIFY(preview);
        const int pages = preview->pageCount();
        QVERIFY2(pages > 100, qPrintable(QString::number(pages)));
        QTRY_VERIFY(preview->paintedPages().contains(0));
        // Pages near each one gone to may show with it, in part.
        QList<int> shown{0};
        for (const QString &command : commands) {
            bool typed = false;
            const int number = command.toInt(&typed);
            if (typed)
                preview->setCurrentPage(number);
            else
                viewer->findChild<QAction *>(command)->trigger();
            shown.append(preview->currentPage() - 1);
            const int wanted = shown.last();
            QTRY_VERIFY(preview->paintedPages().contains(wanted));
        }
        QCOMPARE(preview->currentPage(), page > 0 ? page : pages + page);
        for (int painted : preview->paintedPages()) {
            const bool nearShown = std::any_of(shown.cbegin(), shown.cend(), [painted](int at) {
                return std::abs(painted - at) <= 1;
            });
            QVERIFY2(nearShown, qPrintable(QString::number(painted)));
        }
        QVERIFY(preview->keptPages().size() <= preview->paintedPages().size());
        QVERIFY(preview->keptPages().contains(shown.last()));
        viewer->close();
    }

    // Stopped from its progress window, at any step, a report shows no
    // window and no message, releases nothing and gives back what its
    // opening set; the same report opens afterwards.
    void stoppedReportShowsNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("modal");
        QTest::newRow("reading its rows") << "Filas leídas: " << false;
        QTest::newRow("planning its pages") << "Preparando las páginas..." << false;
        QTest::newRow("modal, planning its pages") << "Preparando las páginas..." << true;
    }

    void stoppedReportShowsNothing()
    {
        QFETCH(QString, step);
        QFETCH(bool, modal);
        int releases = 0;
        int givenBack = 0;
        ReportOptions options;
        options.modal = modal;
        options.onClosed = [&releases] { ++releases; };
        options.onNotShown = [&givenBack] {
            ++givenBack;
            restoreSectors();
        };
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        RecordingMessageSink sink;
        {
            ProgressWatch watch(step);
            QVERIFY(!ReportViewer::open(listLayout(), longSectors(), options));
            QVERIFY(watch.clicked);
            QVERIFY2(watch.seen.last().label.startsWith(step), qPrintable(watch.seen.last().label));
        }
        QVERIFY(!ReportViewer::find(QStringLiteral("dtrPruebaLista")));
        QVERIFY(!anyViewerShown());
        QVERIFY(!ProgressWatch::window());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(releases, 0);
        QCOMPARE(givenBack, 1);
        const Command &sectors = dtrAdedi().command(QStringLiteral("Sectores"));
        QVERIFY(!sectors.isOpen());
        QCOMPARE(sectors.statement().sql, sectors.storedStatement().sql);

        // Nothing stays from the stopped opening: the next one reads anew.
        ProgresoTrabajo::setEspera(std::chrono::seconds(60));
        options.modal = false;
        QVERIFY(ReportViewer::open(listLayout(), longSectors(), options));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(bodyTexts(viewer->pageModel()).size(), 2 * longRows);
        viewer->close();
        QTRY_COMPARE(releases, 1);
        QCOMPARE(givenBack, 1);
    }

    // Saving or printing to a file, stopped, leaves no file: none where there
    // was none, an earlier one as it was, and nothing half-written beside it.
    // Printing to a file that goes on writes the whole report under its name.
    void stoppedOutputLeavesNoFile_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("stop");
        QTest::newRow("save as PDF, stopped") << false << false << true;
        QTest::newRow("save as PDF over an earlier file, stopped") << false << true << true;
        QTest::newRow("print to a file, stopped") << true << false << true;
        QTest::newRow("print to a file over an earlier one, stopped") << true << true << true;
        QTest::newRow("print to a file over an earlier one") << true << true << false;
    }

    void stoppedOutputLeavesNoFile()
    {
        QFETCH(bool, print);
        QFETCH(bool, earlier);
        QFETCH(bool, stop);
        ProgresoTrabajo::setEspera(std::chrono::seconds(60));
        QVERIFY(ReportViewer::open(listLayout(), longSectors()));
        ReportViewer *viewer = ReportViewer::find(QStringLiteral("dtrPruebaLista"));
        QVERIFY(viewer);
        const QString folder = tempPath(QStringLiteral("salida"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Sectores.pdf");
        const QByteArray before = "an earlier file";
        if (earlier) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }

        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        RecordingMessageSink sink;
        bool written = false;
        {
            std::optional<ProgressWatch> watch;
            if (stop)
                watch.emplace(print ? QStringLiteral("Imprimiendo la página ")
                                    : QStringLiteral("Guardando la página "));
            else
                watch.emplace();
            written = writeToFile(*viewer, print, path);
            QCOMPARE(watch->clicked, stop);
        }
        QCOMPARE(written, !stop);
        QVERIFY(sink.messages.isEmpty());
        QVERIFY(!ProgressWatch::window());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(filesIn(folder),
                 earlier || !stop ? QStringList{QStringLiteral("Sectores.pdf")} : QStringList());
        if (stop && earlier) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
        if (!stop) {
            QCOMPARE(pdfPages(path), int(viewer->pageModel().pages.size()));
            QVERIFY2(pdfToText(path, {}).contains(QStringLiteral("Sector %1").arg(longRows)),
                     "the last row is missing");
        }
        QVERIFY(viewer->isVisible());
        viewer->close();
    }
};

PEXALO_TEST_MAIN(TestReportEngine)

#include "tst_reportengine.moc"
