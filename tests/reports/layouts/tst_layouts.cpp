// The program's layouts over a small company database: the detailed stock list
// with its levels, sums and the valuation no filter narrows, each lot once
// under its own warehouse; the summary stock lists over what their openers
// set; the catalogue, contact and ranking lists, and the maintenance forms
// printing what they list; what each opening sets and
// what its closing gives back; one window per layout whether it is opened by
// name or by its opener's call; the company header, page numbers, translated
// captions and labels, empty data, text beyond Latin-1, and the largest
// amounts and longest descriptions printed whole.
//
// The database is SQLite, or the test server named by PEXALO_LAYOUTS_ENGINE:
// the data environment is one per process, so one engine per run.
#include "PrintedValues.h"
#include "support/FormDriver.h"
#include "support/ConsultasPrueba.h"
#include "support/ProgressWatch.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "catalogue/frmMantCategorias.h"
#include "catalogue/frmMantSectores.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/FormRegistry.h"
#include "data/SchemaInstaller.h"
#include "forms/ProgresoTrabajo.h"
#include "reports/ReportEngine.h"
#include "reports/layouts/CatalogueLayouts.h"
#include "reports/layouts/RankingLayouts.h"
#include "reports/layouts/StockLayouts.h"
#include "stock/frmMantDepositos.h"

#include <QImage>
#include <QMetaMethod>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <optional>

// FiltroReporteLotes and CommandStatement are used as QTest data columns and read back with
// QFETCH, and both need the types registered as metatypes. Recordset reaches Q_ARG under its full
// name and is not declared here.
Q_DECLARE_METATYPE(pexalo::FiltroReporteLotes)
Q_DECLARE_METATYPE(pexalo::CommandStatement)

using namespace pexalo;
using pexalo::test::ejecutar;
using namespace pexalo::reports;
using namespace Qt::StringLiterals;
using pexalo::test::ProgressWatch;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

using Definition = ReportDefinition (*)();

// The fifteen layout names the suite covers. initTestCase registers each one with the form
// registry, cleanup deletes any window left under these names, everyLayoutPrints_data checks its
// title table has the same size, and largestValuesPrintWhole_data builds its rows from it.
const QStringList everyLayout{u"dtrLotes"_s,
                               u"dtrStock2"_s,
                               u"dtrStockResumen"_s,
                               u"dtrStockPorUbicacion"_s,
                               u"dtrSectores"_s,
                               u"dtrCategorias"_s,
                               u"dtrDepositos"_s,
                               u"dtrCentrosDeCosto"_s,
                               u"dtrProductos"_s,
                               u"dtrProductosCategorias"_s,
                               u"dtrProveedores"_s,
                               u"dtrRankingProductos"_s,
                               u"dtrRankingClientes"_s,
                               u"dtrRankingSectores"_s,
                               u"dtrRankingCentrosDeCosto"_s};

// Maps a layout name to the function that builds its definition. A name missing from the table
// gives a null function pointer, so callers pass only names from everyLayout. The table is built
// once, on the first call, and each call of the function it returns makes a fresh definition.
Definition definitionOf(const QString &name)
{
    static const QHash<QString, Definition> definitions{
        {u"dtrLotes"_s, dtrLotes},
        {u"dtrStock2"_s, dtrStock2},
        {u"dtrStockResumen"_s, dtrStockResumen},
        {u"dtrStockPorUbicacion"_s, dtrStockPorUbicacion},
        {u"dtrSectores"_s, dtrSectores},
        {u"dtrCategorias"_s, dtrCategorias},
        {u"dtrDepositos"_s, dtrDepositos},
        {u"dtrCentrosDeCosto"_s, dtrCentrosDeCosto},
        {u"dtrProductos"_s, dtrProductos},
        {u"dtrProductosCategorias"_s, dtrProductosCategorias},
        {u"dtrProveedores"_s, dtrProveedores},
        {u"dtrRankingProductos"_s, dtrRankingProductos},
        {u"dtrRankingClientes"_s, dtrRankingClientes},
        {u"dtrRankingSectores"_s, dtrRankingSectores},
        {u"dtrRankingCentrosDeCosto"_s, dtrRankingCentrosDeCosto},
    };
    return definitions.value(name);
}

// What the forms that hand over their rows give each layout.
QString handedOver(const QString &layout)
{
    // Only the layouts whose openers hand over their own rows appear here. The ranking statements
    // compute Total from fixture columns, so amounts are known in advance: Jabón's price 4 times
    // 1000 prints 4,000.00, and SecId 3 times 100.5 prints 301.50.
    static const QHash<QString, QString> statements{
        {u"dtrCentrosDeCosto"_s, u"SELECT * FROM centrosdecosto ORDER BY CenCosId"_s},
        {u"dtrProveedores"_s, u"SELECT * FROM contactos ORDER BY EmpId"_s},
        {u"dtrRankingProductos"_s,
         u"SELECT ProCodigo, ProDescripcion, ProPrecio * 1000 AS Total FROM productos "
         "WHERE ProId IN (1, 2) ORDER BY ProPrecio DESC"_s},
        {u"dtrRankingClientes"_s,
         u"SELECT EmpId, EmpNombreFantasia, 1234567.891 AS Total FROM contactos"_s},
        {u"dtrRankingSectores"_s,
         u"SELECT SecId, SecDescripcion, SecId * 100.5 AS Total FROM sectores ORDER BY SecId"_s},
        {u"dtrRankingCentrosDeCosto"_s,
         u"SELECT CenCosId, CenCosDescripcion, -12.5 AS Total FROM centrosdecosto "
         "ORDER BY CenCosId"_s},
    };
    // Gives an empty string for any layout not in the table. withHandedRows and rowsOf both read
    // an empty string as "no rows handed over", so such a layout keeps reading its own data.
    return statements.value(layout);
}

// A fixed day used in place of the clock, so the dates a report prints, such as the footer date,
// are the same on every run.
const QDate fixedToday(2025, 5, 7);

// Dates in the chosen language, numbers as an English-speaking user writes them.
ReportContext fixedContext()
{
    // Dates follow the program's current locale. Numbers use US English grouping and decimals,
    // which is why expected amounts read like 1,234,567.89 or 1,200.
    return {localeActual(), QLocale(QLocale::English, QLocale::UnitedStates), fixedToday};
}

// std::all_of stops at the first statement ejecutar rejects and returns false. The statements
// after that one are never run, and the caller's QVERIFY fails on the returned false.
bool runAll(const QStringList &statements)
{
    return std::all_of(statements.begin(), statements.end(),
                       [](const QString &sql) { return ejecutar(sql); });
}

// Reads a statement into a Recordset the caller owns. An empty statement runs no query and gives
// an empty Recordset.
Recordset rowsOf(const QString &sql)
{
    Recordset rows;
    // A failed read only logs a warning and still returns whatever rows holds. The case goes on
    // and fails later on what the layout prints, with the warning in the log explaining why.
    if (!sql.isEmpty() && !AbrirRecordset(sql, rows))
        qWarning("could not read %s", qPrintable(sql));
    return rows;
}

// A definition with the rows its opener would hand over, when it takes any.
ReportDefinition withHandedRows(const QString &layout)
{
    // The definition's own data source is replaced only when its opener would hand over rows.
    // Otherwise the layout keeps the data it reads from its command when it is laid out.
    ReportDefinition definition = definitionOf(layout)();
    const QString statement = handedOver(layout);
    if (!statement.isEmpty())
        definition.data = ReportData(rowsOf(statement));
    return definition;
}

// Prepares the layout, reads its rows and lays them out for an A4 PDF, as the
// preview does; the release is left to the caller.
PageModel layOutReport(const ReportDefinition &definition)
{
    // Every test that inspects laid-out items goes through here, so locale, number format and
    // today's date are the same as in the PDFs that renderToPdf writes with fixedContext.
    return test::layOutForPdf(definition, fixedContext());
}

// The texts of the named items, page after page, in the order they were laid out.
QStringList itemTexts(const PageModel &model, const QStringList &names)
{
    // The names act as a filter, not an order. Texts come in page order and then layout order, and
    // an item repeated per row adds one text per row, so duplicates are kept and comparisons also
    // check row order.
    QStringList texts;
    for (const ReportPage &page : model.pages) {
        for (const PageItem &item : page.items) {
            if (names.contains(item.name))
                texts.append(item.text);
        }
    }
    return texts;
}

// The non-empty texts of the bands that are not page bands.
QStringList bodyTexts(const PageModel &model)
{
    // Page header and page footer items are skipped because they repeat on each page with the
    // title, labels, date and numbering. Empty texts are dropped too, so the result holds only
    // what the body bands printed.
    QStringList texts;
    for (const ReportPage &page : model.pages) {
        for (const PageItem &item : page.items) {
            if (item.band != "PageHeader"_L1 && item.band != "PageFooter"_L1
                && !item.text.isEmpty())
                texts.append(item.text);
        }
    }
    return texts;
}

QStringList pageHeaderTexts(const PageModel &model)
{
    QStringList texts;
    // Reads only the first page. value(0) gives an empty page when the model has none, so an empty
    // model yields an empty list and never fails an index check.
    for (const PageItem &item : model.pages.value(0).items) {
        if (item.band == "PageHeader"_L1 && !item.text.isEmpty())
            texts.append(item.text);
    }
    return texts;
}

QString pdfToText(const QString &path)
{
    // Runs pdftotext with -layout, which keeps the words of one printed line on one text line, and
    // "-" sends the text to standard output. Patterns such as label, blanks, value then match
    // across columns.
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    // If the tool does not finish within 30 seconds or exits with an error, a marker text holding
    // its standard error is returned in place of the PDF's text. Assertions that print the text
    // then show why no text was read.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return u"<pdftotext failed: %1>"_s.arg(
            QString::fromLocal8Bit(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString tempPath(const QString &name)
{
    // PDFs are written under the test root. The same name is reused across cases and overwritten
    // each time.
    return test::testRoot() + u'/' + name;
}

// Rows handed to a report window the way the unbound maintenance forms do it:
// through its setRecordset slot, found by the parameter's type.
bool handOverLikeTheForms(QWidget *report, const Recordset &rows)
{
    // Searches every method of the window's meta-object, inherited ones included, for a
    // setRecordset that takes exactly one Recordset. The first match is invoked and its result
    // returned. A window without such a slot gives false.
    const QMetaObject *meta = report->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.name() == "setRecordset" && method.parameterCount() == 1
            && method.parameterMetaType(0) == QMetaType::fromType<Recordset>())
            return method.invoke(report, Qt::DirectConnection, Q_ARG(pexalo::Recordset, rows));
    }
    return false;
}

// Opens a layout by name, as a form that sets nothing before does, and gives
// the texts of the named items; a modal layout is read and closed from inside
// its own wait.
QStringList listedByName(QObject *context, const QString &layout, const QString &item)
{
    // The registry makes the window without showing it. A registered form that is not a
    // ReportViewer is reported as a single marker text, so size checks fail visibly.
    FormRegistry &forms = FormRegistry::instance();
    auto *viewer = qobject_cast<ReportViewer *>(forms.form<QWidget>(layout));
    if (!viewer)
        return {u"<no window>"_s};
    // The deferred read checks the guard first, so it does nothing if the window was destroyed
    // before the zero timer fired.
    QPointer<ReportViewer> guard = viewer;
    QStringList listed;
    const auto read = [&listed, guard, item] {
        if (guard) {
            listed = itemTexts(guard->pageModel(), {item});
            guard->close();
        }
    };
    // A modal window's exec returns only after the window closes. The read is therefore queued
    // with a zero timer, runs inside exec's event loop, takes the page model and closes the
    // window, and that close ends the wait.
    if (viewer->windowModality() != Qt::NonModal) {
        QTimer::singleShot(0, context, read);
        forms.exec(layout);
    } else {
        // A non-modal window is laid out by the time show returns, so it can be read and closed at
        // once, outside any event loop.
        forms.show(layout);
        read();
    }
    return listed;
}

// The detailed stock layouts' item names compared in each case. They cover descriptions,
// warehouses and lots per row, the per-product and overall totals, and lblSinDatos, which adds the
// no-data message when nothing is listed.
const QStringList stockItems{u"txtProDescripcion"_s, u"txtDepNombre"_s,   u"txtLotNumero"_s,
                             u"fnCantidadProducto"_s, u"fnSubTotal"_s,     u"fnTotalGeneral"_s,
                             u"fnTotalUnidades"_s,  u"fnCantidadLotes"_s, u"fnPromedio"_s,
                             u"lblSinDatos"_s};

// The shared commands that openers re-point at a statement of their own. init closes each one and
// restores its stored statement.
const QStringList touchedCommands{u"TotalStock"_s, u"Stock"_s, u"ListadoProductos"_s,
                                  u"Sectores"_s, u"Categorias"_s, u"Depositos"_s};

} // namespace

// Every case shares one database, one data environment and one form registry, all set up in
// initTestCase. init rebuilds the fixture before each case and cleanup deletes any report window
// still open, so no case sees another's rows, filters or windows.
class TestLayouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The engine defaults to SQLite. Any other name must equal one of testEngines' names
        // exactly, otherwise engine stays unnamed and the whole run stops at the next check.
        const QString wanted = qEnvironmentVariable("PEXALO_LAYOUTS_ENGINE", u"sqlite"_s);
        TestEngine engine;
        for (const TestEngine &candidate : test::testEngines()) {
            if (candidate.name == wanted)
                engine = candidate;
        }
        QVERIFY2(!engine.name.isEmpty(), qPrintable(u"no engine named "_s + wanted));
        PEXALO_REQUIRE_ENGINE(engine);
        {
            // The schema is installed on a connection of its own, which is closed at the end of
            // this block, before the program's main connection and the data environment open on
            // the same source.
            DatabaseConnection connection;
            QVERIFY2(connection.open(engine.dataSource), qPrintable(connection.openError()));
            QString error;
            QVERIFY2(installSchema(connection, &error), qPrintable(error));
        }
        // The program's main connection and the data environment both use the chosen engine.
        // cleanupTestCase closes the data environment's connection at the end.
        AbrirConexion(engine.dataSource);
        dtrAdedi().setDataSource(engine.dataSource);

        // lang.db beside the test executable is registered as a SQLite source and opened as the
        // secondary connection. The captions and translated labels that captions and translation
        // check are read through it.
        const QString langDataSource = u"PEXALO_LANG_LAYOUTS"_s;
        const QString error = test::registerSqliteDataSource(
            langDataSource, QCoreApplication::applicationDirPath() + u"/lang.db"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(langDataSource, {});

        FormRegistry &forms = FormRegistry::instance();
        // Each layout is registered under its name with a factory that builds a fresh definition
        // and a viewer over it. Opening by name therefore makes the same window the openers' calls
        // make.
        for (const QString &layout : everyLayout) {
            const Definition definition = definitionOf(layout);
            forms.registerForm(layout, [definition] { return viewerOf(definition()); });
        }
    }

    void cleanupTestCase() { dtrAdedi().cerrarConexion(); }

    // The same company every test starts from: two warehouses holding lots of
    // one product, an inactive product with a lot, a product without lots, a
    // category without products, deactivated rows, text beyond Latin-1.
    void init()
    {
        // Language 1 with no company name or logo is the state every expected Spanish text
        // assumes. With both cleared, no company header prints unless a case sets a name.
        estado().IdiomaActual = 1;
        estado().NombreEmpresa.clear();
        estado().RutaLogo.clear();
        // An opener may leave a shared command on its own filter. Each one is closed and given its
        // stored statement back, so a case that failed before its report closed does not pass a
        // filter on to the next case.
        for (const QString &name : touchedCommands) {
            Command &command = dtrAdedi().command(name);
            command.close();
            command.setStatement(command.storedStatement());
        }
        // An empty lot filter has no box ticked, so dtrLotes lists every lot until a case
        // publishes another filter.
        publicarFiltroReporteLotes({});
        // Rows that refer to others (lots, warehouse totals, products) are deleted before the
        // tables they point into. Lavandina is inactive yet holds 7 units in Central, and Jugo
        // Łódź's only warehouse total is in Norte.
        QVERIFY(runAll({
            u"DELETE FROM lotes"_s, u"DELETE FROM depositos_productos"_s,
            u"DELETE FROM productos"_s, u"DELETE FROM categorias"_s, u"DELETE FROM sectores"_s,
            u"DELETE FROM depositos"_s, u"DELETE FROM contactos"_s,
            u"DELETE FROM centrosdecosto"_s,
            u"INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) VALUES "
            "(1, 'Ventas', 0), (2, 'Compras', 1), (3, 'Ελληνικά', 0)"_s,
            u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) VALUES "
            "(1, 'Bebidas', 0), (2, 'Limpieza', 1), (3, 'Vacía', 0)"_s,
            u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) VALUES "
            "(1, 'Central', 0), (2, 'Norte', 0), (3, 'Sur', 1)"_s,
            u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, ProUnidadMedida, "
            "ProPrecio, ProCosto, ProMinimo, ProDesactivado) VALUES "
            "(1, 'A-1', 'Agua', 1, 'Botella', 1.5, 1, 1200, 0), "
            "(2, 'J-1', 'Jabón', 2, 'Unidad', 4, 2.5, 5, 0), "
            "(3, 'J-2', 'Jugo Łódź', 1, 'Litro', 3.25, 3, 2, 0), "
            "(4, 'L-1', 'Lavandina', 2, 'Litro', 2, 1, 0, 1), "
            "(5, 'S-1', 'Sal', 1, 'Kilo', 1, 0.5, 0, 0)"_s,
            u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) VALUES "
            "(1, 1, 1500), (2, 1, 300), (1, 2, 10), (2, 3, 4), (1, 4, 7)"_s,
            u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad, LotIngreso, "
            "LotVencimiento, LotUbicacion) VALUES "
            "(1, 1, 1, 'L-100', 1500, '2025-01-10', '2026-01-10', 'Estante 1'), "
            "(2, 1, 2, 'L-200', 300, '2025-02-01', NULL, 'Estante 2'), "
            "(3, 2, 1, 'L-300', 10, '2025-03-05', NULL, 'Estante 1'), "
            "(4, 3, 2, 'L-400', 4, '2025-04-20', '2025-12-31', 'Склад 7'), "
            "(5, 4, 1, 'L-500', 7, '2025-05-01', NULL, 'Estante 1')"_s,
            u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, EmpRuc, "
            "EmpDireccion, EmpCodigoPostal, EmpTelefono1, EmpTelefono2, EmpFax, EmpEmail, "
            "EmpURL, EmpZona, EmpCiudad, EmpProvinciaEstado, EmpPais, VinId) VALUES "
            "(1, 'Acme', 'Acme S.A.', '80012345-6', 'Av. España 1234', '1405', '021 555 111', "
            "'021 555 222', '021 555 333', 'ventas@acme.com.py', 'www.acme.com.py', 'Centro', "
            "'Asunción', 'Central', 'Paraguay', 2)"_s,
            u"INSERT INTO centrosdecosto (CenCosId, CenCosDescripcion, CenCosDesactivado) "
            "VALUES (1, 'Administración', 0), (2, 'Logística', 1)"_s,
        }));
        // Any warning that begins with "Unexpected message box" fails the running case, so a
        // report that raises a dialog nobody expected is caught. It is set in init, so each case
        // gets it.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        // Windows are deleted rather than closed, so a hidden or modal window left by a failed
        // case is gone before init rebuilds the data, and the next ReportViewer::find finds none.
        for (const QString &layout : everyLayout) {
            if (ReportViewer *viewer = ReportViewer::find(layout))
                delete viewer;
        }
    }

    // ------------------------------------------------------------ detailed stock

    // Products with their warehouses, each warehouse with its own lots, sums
    // per product and over the lots listed, and the valuation of all stock,
    // which no filter narrows.
    void detailedStock_data()
    {
        // Each row gives a layout, the lot filter its opener publishes, and every stockItems text
        // in print order.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<FiltroReporteLotes>("filtro");
        QTest::addColumn<QStringList>("expected");

        // Per product, quantity and value at cost: Agua 1500 + 300 = 1800 at cost 1 is 1800.00,
        // Jabón 10 × 2.5 = 25.00, Jugo 4 × 3 = 12.00. The valuation adds inactive Lavandina's 7 ×
        // 1 for 1844.00. Units 1814, four lots, and the average (1800 + 25 + 12) / 4 = 459.25.
        const QStringList allStock{
            u"Agua"_s, u"Central"_s, u"L-100"_s, u"Norte"_s, u"L-200"_s, u"1800"_s, u"1800.00"_s,
            u"Jabón"_s, u"Central"_s, u"L-300"_s, u"10"_s, u"25.00"_s,
            u"Jugo Łódź"_s, u"Norte"_s, u"L-400"_s, u"4"_s, u"12.00"_s,
            u"1844.00"_s, u"1814"_s, u"4"_s, u"459.25"_s};
        // With no filter, dtrStock2 and dtrLotes print the same texts, because both lay out the
        // same detailed stock.
        QTest::newRow("dtrStock2: all stock") << u"dtrStock2"_s << FiltroReporteLotes{} << allStock;
        QTest::newRow("dtrLotes without a filter")
            << u"dtrLotes"_s << FiltroReporteLotes{} << allStock;
        // A filter the opener published but did not tick is no filter.
        QTest::newRow("dtrLotes, values chosen but no box ticked")
            << u"dtrLotes"_s << FiltroReporteLotes{false, 3, false, u"Estante 1"_s} << allStock;
        // dtrStock2 lists everything even when a ticked category is published, so only dtrLotes
        // reads the filter.
        QTest::newRow("dtrStock2 ignores the published filter")
            << u"dtrStock2"_s << FiltroReporteLotes{true, 3, false, {}} << allStock;
        // Category 1 keeps Agua and Jugo Łódź: units 1800 + 4 = 1804 over three lots, average
        // (1800 + 12) / 3 = 604.00. The valuation stays 1844.00 because no filter narrows it.
        QTest::newRow("dtrLotes, category")
            << u"dtrLotes"_s << FiltroReporteLotes{true, 1, false, {}}
            << QStringList{u"Agua"_s, u"Central"_s, u"L-100"_s, u"Norte"_s, u"L-200"_s,
                           u"1800"_s, u"1800.00"_s, u"Jugo Łódź"_s, u"Norte"_s, u"L-400"_s,
                           u"4"_s, u"12.00"_s, u"1844.00"_s, u"1804"_s, u"3"_s, u"604.00"_s};
        // Only the lots at the location; the other warehouse row stays, empty.
        QTest::newRow("dtrLotes, location")
            << u"dtrLotes"_s << FiltroReporteLotes{false, {}, true, u"Estante 1"_s}
            << QStringList{u"Agua"_s, u"Central"_s, u"L-100"_s, u"Norte"_s, u"1500"_s,
                           u"1500.00"_s, u"Jabón"_s, u"Central"_s, u"L-300"_s, u"10"_s,
                           u"25.00"_s, u"1844.00"_s, u"1510"_s, u"2"_s, u"762.50"_s};
        // The location matches whatever its letter case, and together with category 1 it leaves
        // only L-200. That gives 300 units, 300.00, one lot and an average of 300.00. Agua's
        // Central row still prints, but with no lot under it.
        QTest::newRow("dtrLotes, category and location in other letter case")
            << u"dtrLotes"_s << FiltroReporteLotes{true, 1, true, u"estante 2"_s}
            << QStringList{u"Agua"_s, u"Central"_s, u"Norte"_s, u"L-200"_s, u"300"_s,
                           u"300.00"_s, u"1844.00"_s, u"300"_s, u"1"_s, u"300.00"_s};
        // A location beyond Latin-1 matches L-400 alone: 4 units at cost 3 make 12.00, with one
        // lot and an average of 12.00.
        QTest::newRow("dtrLotes, location beyond Latin-1")
            << u"dtrLotes"_s << FiltroReporteLotes{false, {}, true, u"Склад 7"_s}
            << QStringList{u"Jugo Łódź"_s, u"Norte"_s, u"L-400"_s, u"4"_s, u"12.00"_s,
                           u"1844.00"_s, u"4"_s, u"1"_s, u"12.00"_s};
        // Category 3 has no products. The case prints the no-data message, the unfiltered
        // valuation, zero units and lots, and an empty average text.
        QTest::newRow("dtrLotes, category without stock")
            << u"dtrLotes"_s << FiltroReporteLotes{true, 3, false, {}}
            << QStringList{u"No hay datos para mostrar"_s, u"1844.00"_s, u"0"_s, u"0"_s,
                           QString()};
    }

    void detailedStock()
    {
        QFETCH(QString, layout);
        QFETCH(FiltroReporteLotes, filtro);
        QFETCH(QStringList, expected);
        // The filter is published before the definition is built and laid out, so dtrLotes picks
        // it up during that layout.
        publicarFiltroReporteLotes(filtro);
        const ReportDefinition definition = definitionOf(layout)();
        const PageModel model = layOutReport(definition);
        // onClosed gives back whatever the opening set, as a closing window does, so the next case
        // starts with TotalStock on its own statement.
        if (definition.options.onClosed)
            definition.options.onClosed();
        QCOMPARE(itemTexts(model, stockItems), expected);
    }

    // A product held in two warehouses: each lot hangs under the warehouse it
    // lies in, once, so the product's sums count it once.
    void totalStockHangsEachLotUnderItsWarehouse()
    {
        // TotalStock opens as a tree. One root row carries the overall sums, products hang under
        // it, warehouses under each product, and lots under each warehouse.
        Command &command = dtrAdedi().command(u"TotalStock"_s);
        QVERIFY2(command.open(), qPrintable(command.lastErrorText()));
        const RecordTree total = command.tree();
        QCOMPARE(total.rowCount(), 1);
        const RecordTree products = total.child(0, u"Productos_Lotes"_s);
        QCOMPARE(products.value(0, u"ProDescripcion"_s).toString(), u"Agua"_s);
        const RecordTree warehouses = products.child(0, u"Depositos_Productos"_s);
        QStringList lots;
        for (int row = 0; row < warehouses.rowCount(); ++row) {
            const RecordTree held = warehouses.child(row, u"Lotes"_s);
            QStringList numbers;
            for (int lot = 0; lot < held.rowCount(); ++lot)
                numbers.append(held.value(lot, u"LotNumero"_s).toString());
            lots.append(warehouses.value(row, u"DepNombre"_s).toString() + u": "_s
                        + numbers.join(u", "_s));
        }
        // If a lot were joined to every warehouse of its product, L-100 and L-200 would each
        // appear under both Central and Norte here, and the product's sums would count them twice.
        QCOMPARE(lots, (QStringList{u"Central: L-100"_s, u"Norte: L-200"_s}));
    }

    // A lot of Jugo Łódź in Central, where the product has no warehouse total
    // row: it is listed once, under Central, and counted in every sum.
    void detailedStockListsALotWithoutWarehouseTotal_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<FiltroReporteLotes>("filtro");
        QTest::addColumn<QStringList>("expected");
        // Jugo Łódź now has 4 + 2 = 6 units and 6 × 3 = 18.00. The valuation is 1844 + 6 =
        // 1850.00, units 1816 and five lots, so the average is (1800 + 25 + 18) / 5 = 368.60.
        QTest::newRow("dtrStock2")
            << u"dtrStock2"_s << FiltroReporteLotes{}
            << QStringList{u"Agua"_s, u"Central"_s, u"L-100"_s, u"Norte"_s, u"L-200"_s,
                           u"1800"_s, u"1800.00"_s, u"Jabón"_s, u"Central"_s, u"L-300"_s,
                           u"10"_s, u"25.00"_s, u"Jugo Łódź"_s, u"Central"_s, u"L-600"_s,
                           u"Norte"_s, u"L-400"_s, u"6"_s, u"18.00"_s, u"1850.00"_s,
                           u"1816"_s, u"5"_s, u"368.60"_s};
        // The location now matches L-400 and L-600: 6 units, 18.00, two lots, and an average of 18
        // / 2 = 9.00.
        QTest::newRow("dtrLotes, location")
            << u"dtrLotes"_s << FiltroReporteLotes{false, {}, true, u"Склад 7"_s}
            << QStringList{u"Jugo Łódź"_s, u"Central"_s, u"L-600"_s, u"Norte"_s, u"L-400"_s,
                           u"6"_s, u"18.00"_s, u"1850.00"_s, u"6"_s, u"2"_s, u"9.00"_s};
    }
    void detailedStockListsALotWithoutWarehouseTotal()
    {
        QFETCH(QString, layout);
        QFETCH(FiltroReporteLotes, filtro);
        QFETCH(QStringList, expected);
        // L-600 lies in Central, where Jugo Łódź has no depositos_productos row, and it shares
        // L-400's location, so both lots answer the location filter.
        QVERIFY(ejecutar(u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad, "
                    "LotIngreso, LotVencimiento, LotUbicacion) VALUES "
                    "(6, 3, 1, 'L-600', 2, '2025-04-25', NULL, 'Склад 7')"_s));
        publicarFiltroReporteLotes(filtro);
        const ReportDefinition definition = definitionOf(layout)();
        const PageModel model = layOutReport(definition);
        if (definition.options.onClosed)
            definition.options.onClosed();
        QCOMPARE(itemTexts(model, stockItems), expected);
    }

    // A lot's value is its cost × its quantity as a printed document states a
    // line's amount (on the values as written, to the cent), and every total
    // adds the figures as they print: the product's quantities and the units
    // as printed whole, its values to the cent, and the valuation of all
    // stock every lot's value; the average too. Agua's two lots are changed.
    void stockValuedAsPrinted_data()
    {
        // Each row gives Agua's cost, the quantities of its two lots, and the five totals in print
        // order.
        QTest::addColumn<double>("costo");
        QTest::addColumn<QList<double>>("cantidades");
        QTest::addColumn<QStringList>("expected");
        // Per product its quantity and value (Agua, Jabón, Jugo Łódź); then
        // the valuation (Lavandina, inactive, counts there: 7.00), the units
        // and the average value of the four lots listed.
        QTest::newRow("two lots at a half-cent cost")
            << 1.005 << QList<double>{1, 1}
            << QStringList{u"2"_s, u"2.02"_s, u"10"_s, u"25.00"_s, u"4"_s, u"12.00"_s,
                           u"46.02"_s, u"16"_s, u"9.76"_s};
        // A third of a unit prints as 0, so Agua's quantity sums to 0 and its value to 0.00. The
        // valuation is then 25 + 12 + 7 = 44.00, units 0 + 10 + 4 = 14, and the average (0 + 25 +
        // 12) / 4 = 9.25.
        QTest::newRow("a third of a unit at a cent and a half")
            << 0.015 << QList<double>{1.0 / 3, 1.0 / 3}
            << QStringList{u"0"_s, u"0.00"_s, u"10"_s, u"25.00"_s, u"4"_s, u"12.00"_s,
                           u"44.00"_s, u"14"_s, u"9.25"_s};
        // Each 2.5 prints whole as 3, so Agua's quantity is 6, while its value stays 2.5 + 2.5 =
        // 5.00. Valuation 5 + 25 + 12 + 7 = 49.00, units 6 + 10 + 4 = 20, average 42 / 4 = 10.50.
        QTest::newRow("half units printed whole")
            << 1.0 << QList<double>{2.5, 2.5}
            << QStringList{u"6"_s, u"5.00"_s, u"10"_s, u"25.00"_s, u"4"_s, u"12.00"_s,
                           u"49.00"_s, u"20"_s, u"10.50"_s};
    }
    void stockValuedAsPrinted()
    {
        QFETCH(double, costo);
        QFETCH(QList<double>, cantidades);
        QFETCH(QStringList, expected);
        // Only Agua's cost and its lots 1 and 2 change. Jabón, Jugo Łódź and Lavandina keep the
        // fixture's values that the expected totals rely on.
        QVERIFY(ejecutar(u"UPDATE productos SET ProCosto = ? WHERE ProId = 1"_s, {costo}));
        for (int lot = 1; lot <= 2; ++lot)
            QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = ? WHERE LotId = ?"_s,
                             {cantidades.at(lot - 1), lot}));
        // dtrStock2 reads no published filter, so all four lots listed count toward the average.
        const ReportDefinition definition = dtrStock2();
        const PageModel model = layOutReport(definition);
        QCOMPARE(itemTexts(model, {u"fnCantidadProducto"_s, u"fnSubTotal"_s, u"fnTotalGeneral"_s,
                                   u"fnTotalUnidades"_s, u"fnPromedio"_s}),
                 expected);
    }

    // ------------------------------------------------------------ summary stock

    // One row per lot of what the opener left in Stock, in its order.
    void summaryStock_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<CommandStatement>("statement");
        QTest::addColumn<QStringList>("expected");
        // Category 1's lots in Stock's order: Agua's two, then Jugo Łódź's. Sal has no lot and
        // prints no row.
        const QStringList bebidas{u"A-1"_s, u"Agua"_s, u"1500"_s, u"Botella"_s, u"Central"_s,
                                  u"Estante 1"_s, u"A-1"_s, u"Agua"_s, u"300"_s, u"Botella"_s,
                                  u"Norte"_s, u"Estante 2"_s, u"J-2"_s, u"Jugo Łódź"_s, u"4"_s,
                                  u"Litro"_s, u"Norte"_s, u"Склад 7"_s};
        // The stock report's statement for category 1, with no second criterion, built in the main
        // connection's SQL dialect.
        QTest::newRow("dtrStockResumen: the stock report filter's category")
            << u"dtrStockResumen"_s << FiltroStock::resumenLotes(ConexionPrincipal()->dialect(), 1, std::nullopt) << bebidas;
        // The search sets only a location, so every warehouse and category stays open.
        FiltroBusquedaStock search;
        search.ubicacion = u"Склад 7"_s;
        QTest::newRow("dtrStockPorUbicacion: the stock search's location")
            << u"dtrStockPorUbicacion"_s << FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), search)
            << QStringList{u"J-2"_s, u"Jugo Łódź"_s, u"4"_s, u"Litro"_s, u"Norte"_s,
                           u"Склад 7"_s};
    }

    void summaryStock()
    {
        QFETCH(QString, layout);
        QFETCH(CommandStatement, statement);
        QFETCH(QStringList, expected);
        // Stock is reopened on the statement the opener would leave there. The summary layouts
        // list what Stock holds, so bodyTexts is just the rows' fields in order.
        QVERIFY(reopenCommand(u"Stock"_s, statement));
        const PageModel model = layOutReport(definitionOf(layout)());
        QCOMPARE(bodyTexts(model), expected);
    }

    // ------------------------------------------------------------ catalogue lists

    void catalogueLists_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("expected");

        // Deactivated rows are listed; sectors without their flag.
        QTest::newRow("dtrSectores")
            << u"dtrSectores"_s << QStringList{u"txtSecId"_s, u"txtSecDescripcion"_s}
            << QStringList{u"2"_s, u"Compras"_s, u"1"_s, u"Ventas"_s, u"3"_s, u"Ελληνικά"_s};
        // The deactivated flag prints as Si or No, and deactivated categories are listed like the
        // others.
        QTest::newRow("dtrCategorias")
            << u"dtrCategorias"_s
            << QStringList{u"txtCatDescripcion"_s, u"txtCatDesactivada"_s}
            << QStringList{u"Bebidas"_s, u"No"_s, u"Limpieza"_s, u"Si"_s, u"Vacía"_s, u"No"_s};
        QTest::newRow("dtrDepositos")
            << u"dtrDepositos"_s
            << QStringList{u"txtDepId"_s, u"txtDepNombre"_s, u"txtDepDesactivado"_s}
            << QStringList{u"1"_s, u"Central"_s, u"No"_s, u"2"_s, u"Norte"_s, u"No"_s, u"3"_s,
                           u"Sur"_s, u"Si"_s};
        // Both cost centres are handed over by handedOver's statement, the deactivated one
        // included, in CenCosId order.
        QTest::newRow("dtrCentrosDeCosto: the form's rows")
            << u"dtrCentrosDeCosto"_s
            << QStringList{u"txtCenCosId"_s, u"txtCenCosDescripcion"_s,
                           u"txtCenCosDesactivado"_s}
            << QStringList{u"1"_s, u"Administración"_s, u"No"_s, u"2"_s, u"Logística"_s,
                           u"Si"_s};
        // Active products by description under every category, empty ones too.
        QTest::newRow("dtrProductosCategorias")
            << u"dtrProductosCategorias"_s
            << QStringList{u"txtCatDescripcion"_s, u"txtProDescripcion"_s, u"fnCantidad"_s}
            << QStringList{u"Bebidas"_s, u"Agua"_s, u"Jugo Łódź"_s, u"Sal"_s, u"3"_s,
                           u"Limpieza"_s, u"Jabón"_s, u"1"_s, u"Vacía"_s, u"0"_s};
        // The contact card's labels and fields, in layout order. Only the named items are read,
        // and each prints once because the fixture holds a single contact.
        QTest::newRow("dtrProveedores: one card per contact, in order")
            << u"dtrProveedores"_s
            << QStringList{u"lblEmpId"_s, u"txtEmpId"_s, u"lblEmpNombreFantasia"_s,
                           u"txtEmpNombreFantasia"_s, u"txtEmpRazonSocial"_s, u"txtEmpRuc"_s,
                           u"txtEmpDireccion"_s, u"txtEmpCodigoPostal"_s, u"txtEmpTelefono1"_s,
                           u"txtEmpTelefono2"_s, u"txtEmpFax"_s, u"txtEmpEmail"_s,
                           u"txtEmpURL"_s, u"txtEmpZona"_s, u"txtEmpCiudad"_s,
                           u"lblEmpProvinciaEstado"_s, u"txtEmpProvinciaEstado"_s,
                           u"txtEmpPais"_s}
            << QStringList{u"Código:"_s, u"1"_s, u"Nombre:"_s, u"Acme"_s, u"Acme S.A."_s,
                           u"80012345-6"_s, u"Av. España 1234"_s, u"1405"_s, u"021 555 111"_s,
                           u"021 555 222"_s, u"021 555 333"_s, u"ventas@acme.com.py"_s,
                           u"www.acme.com.py"_s, u"Centro"_s, u"Asunción"_s,
                           u"Provincia/Estado:"_s, u"Central"_s, u"Paraguay"_s};
        // The amounts: two decimals, grouped, whatever the ranking.
        QTest::newRow("dtrRankingProductos")
            << u"dtrRankingProductos"_s
            << QStringList{u"txtProCodigo"_s, u"txtProDescripcion"_s, u"txtTotal"_s}
            << QStringList{u"J-1"_s, u"Jabón"_s, u"4,000.00"_s, u"A-1"_s, u"Agua"_s,
                           u"1,500.00"_s};
        // The constant 1234567.891 is rounded to two decimals and grouped by the English number
        // locale.
        QTest::newRow("dtrRankingClientes")
            << u"dtrRankingClientes"_s
            << QStringList{u"txtEmpId"_s, u"txtEmpNombreFantasia"_s, u"txtTotal"_s}
            << QStringList{u"1"_s, u"Acme"_s, u"1,234,567.89"_s};
        // SecId × 100.5 gives 100.50, 201.00 and 301.50, printed in SecId order whatever the
        // amounts.
        QTest::newRow("dtrRankingSectores")
            << u"dtrRankingSectores"_s << QStringList{u"txtSecDescripcion"_s, u"txtTotal"_s}
            << QStringList{u"Ventas"_s, u"100.50"_s, u"Compras"_s, u"201.00"_s,
                           u"Ελληνικά"_s, u"301.50"_s};
        // A negative constant keeps its sign and two decimals on every row.
        QTest::newRow("dtrRankingCentrosDeCosto")
            << u"dtrRankingCentrosDeCosto"_s
            << QStringList{u"txtCenCosDescripcion"_s, u"txtTotal"_s}
            << QStringList{u"Administración"_s, u"-12.50"_s, u"Logística"_s, u"-12.50"_s};
    }

    void catalogueLists()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, items);
        QFETCH(QStringList, expected);
        // The rows come from withHandedRows, so the layouts with openers print what those openers
        // hand over, and the others read their own commands.
        QCOMPARE(itemTexts(layOutReport(withHandedRows(layout)), items), expected);
    }

    // The sectors, categories and warehouses forms print the rows they list,
    // a search included.
    void maintenanceFormsPrintWhatTheyList_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("sectors, all") << u"dtrSectores"_s << QString() << u"txtSecDescripcion"_s
                                      << QStringList{u"Compras"_s, u"Ventas"_s, u"Ελληνικά"_s};
        // "as" is found in two sector descriptions, so only those two rows print.
        QTest::newRow("sectors, searched") << u"dtrSectores"_s << u"as"_s
                                           << u"txtSecDescripcion"_s
                                           << QStringList{u"Compras"_s, u"Ventas"_s};
        QTest::newRow("categories, searched")
            << u"dtrCategorias"_s << u"ía"_s << u"txtCatDescripcion"_s
            << QStringList{u"Vacía"_s};
        // "te" is in one warehouse name only, so a single row prints.
        QTest::newRow("warehouses, searched") << u"dtrDepositos"_s << u"te"_s << u"txtDepNombre"_s
                                              << QStringList{u"Norte"_s};
    }
    void maintenanceFormsPrintWhatTheyList()
    {
        QFETCH(QString, layout);
        QFETCH(QString, search);
        QFETCH(QString, item);
        QFETCH(QStringList, printed);
        // The layout name picks the maintenance form; any name other than the first two gets the
        // warehouses form.
        std::unique_ptr<MantenimientoBase> form;
        if (layout == u"dtrSectores")
            form = std::make_unique<frmMantSectores>(dtrAdedi());
        else if (layout == u"dtrCategorias")
            form = std::make_unique<frmMantCategorias>(dtrAdedi());
        else
            form = std::make_unique<frmMantDepositos>(dtrAdedi());
        form->show();
        // The text prompt is replaced, so Buscar receives the row's search text without a dialog.
        form->pedirTexto = [search](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(search);
        };
        // With no search, Buscar is never pressed and the form prints every row it lists.
        if (!search.isEmpty())
            test::press(form.get(), u"Buscar"_s);
        test::press(form.get(), u"Imprimir"_s);
        // Imprimir leaves a report window open, and find returns it by layout name.
        ReportViewer *viewer = ReportViewer::find(layout);
        QVERIFY(viewer);
        QStringList listed = itemTexts(viewer->pageModel(), {item});
        viewer->close();
        form->close();
        // The result is sorted because the case checks which rows print, not the order they print
        // in.
        listed.sort();
        QCOMPARE(listed, printed);
    }

    // The products the products form's grid lists, in its order.
    void productsListWhatTheGridLists()
    {
        // A price above 1.2 excludes only Sal. Descending price gives Jabón 4, Jugo 3.25,
        // Lavandina 2, then Agua 1.5, with inactive Lavandina printed as Si.
        CommandStatement grid;
        grid.sql = u"SELECT * FROM productos WHERE ProPrecio > ? ORDER BY ProPrecio DESC"_s;
        grid.values = {1.2};
        bool wasModal = false;
        int pagesBefore = 0;
        QStringList shown;
        // abrirProductos shows the list modally and returns only after it closes. This zero timer
        // runs inside that wait, records whether the window was modal and visible, reads it and
        // closes it.
        QTimer::singleShot(0, this, [&] {
            if (ReportViewer *viewer = ReportViewer::find(u"dtrProductos"_s)) {
                wasModal = viewer->isModal() && viewer->isVisible();
                pagesBefore = int(viewer->pageModel().pages.size());
                shown = itemTexts(viewer->pageModel(),
                                  {u"txtProCodigo"_s, u"txtProDescripcion"_s,
                                   u"txtProDesactivado"_s});
                viewer->close();
            }
        });
        // The grid's order column and direction are passed with the statement.
        QVERIFY(abrirProductos(grid, u"ProPrecio"_s, true));
        QVERIFY(wasModal);
        // The model already holds its single page by the time the window is shown.
        QCOMPARE(pagesBefore, 1);
        QCOMPARE(shown, (QStringList{u"J-1"_s, u"Jabón"_s, u"No"_s, u"J-2"_s, u"Jugo Łódź"_s,
                                     u"No"_s, u"L-1"_s, u"Lavandina"_s, u"Si"_s, u"A-1"_s,
                                     u"Agua"_s, u"No"_s}));
    }

    // The grid orders with the Spanish collation, which no ORDER BY of the
    // statement gives: accented and "ñ" names stand where the grid shows them.
    void productsListInTheGridsOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected");
        const QStringList ascending{u"Ácido"_s, u"azúcar"_s, u"Nube"_s, u"Ñandú"_s, u"Oso"_s};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QTest::newRow("by description") << u"ProDescripcion"_s << false << ascending;
        QTest::newRow("by description, descending") << u"ProDescripcion"_s << true << descending;
        // Equal minimums keep the statement's order (by ProId).
        QTest::newRow("by minimum")
            << u"ProMinimo"_s << false
            << QStringList{u"Oso"_s, u"Ñandú"_s, u"Ácido"_s, u"Nube"_s, u"azúcar"_s};
    }
    void productsListInTheGridsOrder()
    {
        QFETCH(QString, order);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        // Five products with IDs above 100. Their descriptions start with accented, cased and ñ
        // letters, and their minimums are 1, 1, 2, 2, 3, so the minimum order has ties.
        QVERIFY(ejecutar(u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, ProMinimo, "
                    "ProDesactivado) VALUES (101, 'X-1', 'Oso', 1, 1, 0), "
                    "(102, 'X-2', 'Ñandú', 1, 1, 0), (103, 'X-3', 'Ácido', 1, 2, 0), "
                    "(104, 'X-4', 'Nube', 1, 2, 0), (105, 'X-5', 'azúcar', 1, 3, 0)"_s));
        CommandStatement grid;
        // The statement orders by ProId only, so any other order in the print comes from the order
        // and descending arguments.
        grid.sql = u"SELECT * FROM productos WHERE ProId > ? ORDER BY ProId ASC"_s;
        grid.values = {100};
        QStringList printed;
        QTimer::singleShot(0, this, [&] {
            if (ReportViewer *viewer = ReportViewer::find(u"dtrProductos"_s)) {
                printed = itemTexts(viewer->pageModel(), {u"txtProDescripcion"_s});
                viewer->close();
            }
        });
        QVERIFY(abrirProductos(grid, order, descending));
        QCOMPARE(printed, expected);
    }

    // ------------------------------------------------------------ what openings leave

    // A statement set for one print is given back when the report closes: the
    // command is closed and holds its own statement again, and the next
    // opening without a filter lists everything.
    void closingGivesTheStatementBack_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("unfiltered"); // opened afterwards without a filter
        QTest::addColumn<QString>("unfilteredItem");
        QTest::addColumn<int>("unfilteredRows");
        // After the filtered dtrLotes closes, the unfiltered dtrStock2 lists four lots; inactive
        // Lavandina's lot is not among them.
        QTest::newRow("dtrLotes, then dtrStock2")
            << u"dtrLotes"_s << u"TotalStock"_s << u"dtrStock2"_s << u"txtLotNumero"_s << 4;
        QTest::newRow("dtrLotes, then dtrLotes without a filter")
            << u"dtrLotes"_s << u"TotalStock"_s << u"dtrLotes"_s << u"txtLotNumero"_s << 4;
        // dtrStockResumen and dtrStockPorUbicacion share Stock, so a filter left on it would
        // shrink the next listing below five rows.
        QTest::newRow("dtrStockResumen, then dtrStockPorUbicacion")
            << u"dtrStockResumen"_s << u"Stock"_s << u"dtrStockPorUbicacion"_s
            << u"txtProCodigo"_s << 5;
        QTest::newRow("dtrStockPorUbicacion, then itself")
            << u"dtrStockPorUbicacion"_s << u"Stock"_s << u"dtrStockPorUbicacion"_s
            << u"txtProCodigo"_s << 5;
        QTest::newRow("dtrProductos, then itself")
            << u"dtrProductos"_s << u"ListadoProductos"_s << u"dtrProductos"_s
            << u"txtProCodigo"_s << 4;
    }

    void closingGivesTheStatementBack()
    {
        QFETCH(QString, layout);
        QFETCH(QString, command);
        QFETCH(QString, unfiltered);
        QFETCH(QString, unfilteredItem);
        QFETCH(int, unfilteredRows);
        // The command the opener re-points, checked after the report closes.
        Command &shared = dtrAdedi().command(command);
        // What each opener does, with a filter that leaves one lot or one product.
        QStringList filtered{u"<not opened>"_s};
        if (layout == "dtrProductos"_L1) {
            // Modal: read from inside its wait, then closed.
            QTimer::singleShot(0, this, [&] {
                if (ReportViewer *viewer = ReportViewer::find(layout)) {
                    QVERIFY(viewer->isModal() && viewer->isVisible());
                    filtered = itemTexts(viewer->pageModel(), {unfilteredItem});
                    viewer->close();
                }
            });
            CommandStatement grid;
            // One product by ID, so the filtered print lists one code.
            grid.sql = u"SELECT * FROM productos WHERE ProId = 2"_s;
            QVERIFY(abrirProductos(grid, u"ProDescripcion"_s, false));
        } else {
            // Warehouse 2 together with that location leaves one lot.
            FiltroBusquedaStock search;
            search.depId = 2;
            search.ubicacion = u"Estante 2"_s;
            // Category 2 leaves Jabón's L-300 alone, because inactive Lavandina is not listed.
            if (layout == "dtrLotes"_L1)
                QVERIFY(abrirLotes(FiltroReporteLotes{true, 2, false, {}}));
            else if (layout == "dtrStockResumen"_L1)
                QVERIFY(abrirStockResumen(FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), search)));
            else
                QVERIFY(reopenCommand(command, FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), search))
                        && FormRegistry::instance().show(layout));
            QPointer<ReportViewer> viewer = ReportViewer::find(layout);
            QVERIFY(viewer);
            filtered = itemTexts(viewer->pageModel(), {unfilteredItem});
            viewer->close();
            // The case waits until the window is destroyed before it checks the command.
            QTRY_VERIFY(viewer.isNull());
        }
        // The filter reached the print: exactly one row.
        QCOMPARE(filtered.size(), 1);
        // Closing gives the command back closed, on the same stored SQL and bound values.
        QVERIFY(!shared.isOpen());
        QCOMPARE(shared.statement().sql, shared.storedStatement().sql);
        QCOMPARE(shared.statement().values, shared.storedStatement().values);

        // The published lot filter is cleared, so the dtrLotes row's unfiltered opening lists
        // everything.
        publicarFiltroReporteLotes({});
        // The layout is opened by name, as a form that sets nothing first would open it.
        const QStringList listed = listedByName(this, unfiltered, unfilteredItem);
        QCOMPARE(listed.size(), unfilteredRows);
    }

    // ------------------------------------------------------------ one window per layout

    // Opened by name and by its opener's call, a layout has one window; shown
    // again it keeps its rows; closed, the next opening reads them anew.
    void oneWindowPerLayout()
    {
        FormRegistry &forms = FormRegistry::instance();
        QWidget *byName = forms.show(u"dtrSectores"_s);
        QVERIFY(byName);
        QPointer<ReportViewer> viewer = ReportViewer::find(u"dtrSectores"_s);
        // Opening by name made the only window under that layout name.
        QCOMPARE(static_cast<QWidget *>(viewer.data()), byName);
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->isModal());
        QCOMPARE(viewer->windowTitle(), u"Sectores - Pexalo ERP"_s);
        const QStringList firstRows = itemTexts(viewer->pageModel(), {u"txtSecDescripcion"_s});
        QCOMPARE(firstRows.size(), 3);

        // A fourth sector is added while the window is open.
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (4, 'Depósito')"_s));
        // Opening the layout again, whether by its opener's call, show or openForm, returns the
        // same window, and that window keeps the three rows it read.
        QVERIFY(openReport(dtrSectores()));
        QCOMPARE(forms.show(u"dtrSectores"_s), byName);
        QCOMPARE(ReportViewer::find(u"dtrSectores"_s), viewer.data());
        QCOMPARE(forms.openForm(u"dtrSectores"_s), byName);
        QCOMPARE(itemTexts(viewer->pageModel(), {u"txtSecDescripcion"_s}), firstRows);

        viewer->close();
        QTRY_VERIFY(viewer.isNull());
        // Once the window is destroyed, openForm returns nothing, so no stale window is found.
        QVERIFY(!forms.openForm(u"dtrSectores"_s));
        // The next opening builds a new window that reads the four sectors.
        QVERIFY(openReport(dtrSectores()));
        viewer = ReportViewer::find(u"dtrSectores"_s);
        QCOMPARE(forms.show(u"dtrSectores"_s), static_cast<QWidget *>(viewer.data()));
        QCOMPARE(itemTexts(viewer->pageModel(), {u"txtSecDescripcion"_s}).size(), 4);
    }

    // The maintenance forms' way of handing over rows: the window made by the
    // registry, its setRecordset slot, then show. A modal layout shown so
    // still blocks the other windows.
    void rowsHandedOverByName_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("modal");
        // Each row gives a layout, an item that is printed once per row, and whether the shown
        // window must be modal.
        QTest::newRow("dtrCentrosDeCosto") << u"dtrCentrosDeCosto"_s << u"txtCenCosId"_s << false;
        QTest::newRow("dtrProveedores") << u"dtrProveedores"_s << u"txtEmpId"_s << true;
        QTest::newRow("dtrRankingSectores") << u"dtrRankingSectores"_s << u"txtSecId"_s << true;
    }

    void rowsHandedOverByName()
    {
        QFETCH(QString, layout);
        QFETCH(QString, item);
        QFETCH(bool, modal);
        FormRegistry &forms = FormRegistry::instance();
        // The registry builds the window hidden, which leaves a moment to hand over rows before it
        // is shown.
        QWidget *window = forms.form<QWidget>(layout);
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        // Rows are handed over through the slot, exactly as handedOver's statement reads them.
        QVERIFY(handOverLikeTheForms(window, rowsOf(handedOver(layout))));
        QCOMPARE(forms.show(layout), window);
        auto *viewer = qobject_cast<ReportViewer *>(window);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->isModal(), modal);
        QVERIFY(!itemTexts(viewer->pageModel(), {item}).isEmpty());
        // Rows handed to an open window change nothing.
        QVERIFY(handOverLikeTheForms(window, Recordset()));
        QVERIFY(!itemTexts(viewer->pageModel(), {item}).isEmpty());
        viewer->close();
    }

    // A layout that cannot be prepared says why, shows no window, releases
    // nothing and leaves its opener's command as it was.
    void failedPreparationShowsNoWindow()
    {
        CommandStatement lacking;
        // Stock now holds only ProId, so preparing dtrStockPorUbicacion cannot find ProCodigo.
        lacking.sql = u"SELECT ProId FROM productos"_s;
        QVERIFY(reopenCommand(u"Stock"_s, lacking));
        RecordingMessageSink sink;
        // A guard pointer notices if the window that show returned is destroyed later.
        QPointer<QWidget> window = FormRegistry::instance().show(u"dtrStockPorUbicacion"_s);
        // The failure is reported through the message sink as a single message naming the missing
        // field.
        QCOMPARE(sink.texts(), QStringList{u"No se encontró el campo ProCodigo."_s});
        QVERIFY(!ReportViewer::find(u"dtrStockPorUbicacion"_s));
        QTRY_VERIFY(window.isNull());
        // The opener's command stays open on the statement it had.
        QVERIFY(dtrAdedi().command(u"Stock"_s).isOpen());
        QCOMPARE(dtrAdedi().command(u"Stock"_s).statement().sql, lacking.sql);
    }

    // An opening that ends without its window, stopped by the user or failed
    // as it prepares, gives back the statement the layout set for itself: the
    // command is closed on its own statement, and the next unfiltered print
    // lists everything. Rows an opener set (the stock search's, bound to its
    // grid) stay as they were.
    void openingWithoutWindowGivesBackWhatItSet_data()
    {
        // Each row gives a layout, whether the user stops the opening, and the messages expected.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("dtrLotes stopped") << u"dtrLotes"_s << true << QStringList();
        QTest::newRow("dtrLotes failing")
            << u"dtrLotes"_s << false << QStringList{u"No se encontró el campo LotNada."_s};
        QTest::newRow("dtrStockPorUbicacion stopped")
            << u"dtrStockPorUbicacion"_s << true << QStringList();
    }

    void openingWithoutWindowGivesBackWhatItSet()
    {
        QFETCH(QString, layout);
        QFETCH(bool, stopped);
        QFETCH(QStringList, messages);
        // Only dtrLotes sets TotalStock's statement itself; dtrStockPorUbicacion lists what a
        // search left in Stock.
        const bool ownStatement = layout == "dtrLotes"_L1;
        Command &command = dtrAdedi().command(ownStatement ? u"TotalStock"_s : u"Stock"_s);
        ReportDefinition definition = definitionOf(layout)();
        CommandStatement search;
        if (ownStatement) {
            // A ticked category filter makes dtrLotes set its own statement on TotalStock.
            publicarFiltroReporteLotes(FiltroReporteLotes{true, 2, false, {}});
            if (!stopped)
                definition.layout.control(u"txtLotNumero"_s)->column = u"LotNada"_s;
        } else {
            // The stock search's own reading, as its Buscar makes it.
            FiltroBusquedaStock filtro;
            // The search is narrowed to warehouse 2, run on Stock, and opened before the report.
            filtro.depId = 2;
            search = FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), filtro);
            command.close();
            QVERIFY(command.setStatement(search) && command.open());
        }
        // The number of rows the search read, compared after the failed opening.
        const int searchRows = command.isOpen() ? command.recordCount() : 0;

        // Both waits are set to zero for this opening and set back to one second after the block.
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        RecordingMessageSink sink;
        {
            std::optional<ProgressWatch> watch;
            // When the row stops the opening, a ProgressWatch exists during it and must report
            // that it clicked. Otherwise none exists and the check expects false.
            if (stopped)
                watch.emplace(QString());
            // The opening must fail and return false in both cases.
            QVERIFY(!openReport(definition));
            QCOMPARE(stopped, watch && watch->clicked);
        }
        ProgresoTrabajo::setEspera(std::chrono::seconds(1));
        QCOMPARE(sink.texts(), messages);
        QVERIFY(!ReportViewer::find(layout));
        // dtrLotes gives its statement back: the command is closed on its stored SQL and values,
        // and an unfiltered dtrStock2 lists four lots again.
        if (ownStatement) {
            QVERIFY(!command.isOpen());
            QCOMPARE(command.statement().sql, command.storedStatement().sql);
            QCOMPARE(command.statement().values, command.storedStatement().values);
            publicarFiltroReporteLotes({});
            QCOMPARE(listedByName(this, u"dtrStock2"_s, u"txtLotNumero"_s).size(), 4);
        } else {
            // The search's rows stay open, on the same SQL and with the same count.
            QVERIFY(command.isOpen());
            QCOMPARE(command.statement().sql, search.sql);
            QCOMPARE(command.recordCount(), searchRows);
        }
    }

    // ------------------------------------------------------------ every layout

    // Every layout prints over the fixture: its title, its rows' page, the
    // company header when a setting asks for it and none otherwise, the
    // page header then at the top of the page.
    void everyLayoutPrints_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("company");
        const QList<std::pair<QString, QString>> titles{
            {u"dtrLotes"_s, u"LISTADO DE STOCK"_s},
            {u"dtrStock2"_s, u"LISTADO DE STOCK"_s},
            {u"dtrStockResumen"_s, u"LISTADO DE STOCK"_s},
            {u"dtrStockPorUbicacion"_s, u"LISTADO DE STOCK"_s},
            {u"dtrSectores"_s, u"LISTA DE SECTORES"_s},
            {u"dtrCategorias"_s, u"LISTA DE CATEGORÍAS"_s},
            {u"dtrDepositos"_s, u"LISTA DE DEPÓSITOS"_s},
            {u"dtrCentrosDeCosto"_s, u"LISTA DE CENTROS DE COSTO"_s},
            {u"dtrProductos"_s, u"LISTADO DE PRODUCTOS"_s},
            {u"dtrProductosCategorias"_s, u"LISTADO DE PRODUCTOS POR CATEGORIA"_s},
            {u"dtrProveedores"_s, u"LISTADO DE CONTACTOS"_s},
            {u"dtrRankingProductos"_s, u"RANKING DE PRODUCTOS"_s},
            {u"dtrRankingClientes"_s, u"GANANCIAS POR CLIENTE"_s},
            {u"dtrRankingSectores"_s, u"INVERSIÓN POR SECTOR"_s},
            {u"dtrRankingCentrosDeCosto"_s, u"INVERSIÓN POR CENTRO DE COSTO"_s},
        };
        // The check fails if a layout is added to everyLayout without a title here.
        QCOMPARE(titles.size(), everyLayout.size());
        for (const auto &[layout, title] : titles) {
            // Two rows per layout: one sets a company name and expects the company header, the
            // other clears it and expects none.
            QTest::addRow("%s, company header", qPrintable(layout))
                << layout << title << u"Distribuidora Ñandú"_s;
            QTest::addRow("%s, no company header", qPrintable(layout))
                << layout << title << QString();
        }
    }

    void everyLayoutPrints()
    {
        QFETCH(QString, layout);
        QFETCH(QString, title);
        QFETCH(QString, company);
        // The header prints only when this name is not empty.
        estado().NombreEmpresa = company;
        const ReportDefinition definition = withHandedRows(layout);
        const QString path = tempPath(layout + u".pdf"_s);
        // The PDF is rendered directly, and onClosed is called after it, as a closing window would
        // call it.
        QVERIFY(renderToPdf(definition.layout, definition.data, path, fixedContext()));
        if (definition.options.onClosed)
            definition.options.onClosed();
        const QString text = pdfToText(path);
        QVERIFY2(text.contains(title), qPrintable(text));
        // The footer's "x de y" must read 1 de 1 because the fixture fits on one page.
        QVERIFY2(QRegularExpression(u"1\\s+de\\s+1"_s).match(text).hasMatch(), qPrintable(text));
        // Every layout has rows over the fixture, so the no-data message must not appear.
        QVERIFY2(!text.contains(u"No hay datos para mostrar"_s), qPrintable(text));
        QCOMPARE(text.contains(u"Distribuidora Ñandú"_s), !company.isEmpty());

        const PageModel model = layOutReport(definition);
        const ReportPage &page = model.pages.at(0);
        QCOMPARE(page.item(u"lblEmpresa"_s) != nullptr, !company.isEmpty());
        const PageItem *titleItem = nullptr;
        // If more than one item has the title text, the last one wins.
        for (const PageItem &item : page.items) {
            if (item.text == title)
                titleItem = &item;
        }
        QVERIFY(titleItem);
        // Without a company header the page header starts at the top of the page; with one, the
        // title is moved down.
        QCOMPARE(titleItem->rect.top() == 0.0, company.isEmpty());
    }

    // The PDF holds each lot once, quantities grouped, dates in the chosen
    // language, and text beyond Latin-1 as it was stored.
    void pdfText_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("patterns"); // in this order in the text
        // Each pattern is searched from where the previous one ended, so order is checked too.
        // Stock minimums and lot quantities print grouped, while product sums print ungrouped.
        QTest::newRow("dtrStock2")
            << u"dtrStock2"_s
            << QStringList{u"Código:\\s+A-1\\s+Descripción:\\s+Agua"_s,
                           u"Stock Mínimo:\\s+1,200"_s,
                           u"LOTES"_s,
                           u"Depósito:\\s+Central\\s+Cantidad:\\s+1500"_s,
                           u"Código:\\s+1\\s+Núm. Lote:\\s+L-100\\s+Cantidad en Stock:\\s+1,500"_s,
                           u"Ingreso:\\s+10-ene-25\\s+Fecha Venc.:\\s+10-ene-26\\s+"
                           "Ubicación:\\s+Estante 1"_s,
                           u"Depósito:\\s+Norte"_s,
                           u"L-200"_s,
                           u"CANTIDAD DE PRODUCTOS EN STOCK:\\s+1800"_s,
                           u"SUB TOTAL:\\s+1800.00"_s,
                           u"Jugo Łódź"_s,
                           u"Ubicación:\\s+Склад 7"_s,
                           u"VALORIZACION EN BASE AL COSTO DEL STOCK EN EXISTENCIA:\\s+1844.00"_s,
                           u"TOTAL DE UNIDADES EN STOCK:\\s+1814"_s,
                           u"CANTIDAD DE LOTES:\\s+4"_s,
                           u"IMPORTE PROMEDIO POR LOTE:\\s+459.25"_s};
        // Stock is narrowed to one location before this row is rendered, so one data line follows
        // the labels.
        QTest::newRow("dtrStockPorUbicacion")
            << u"dtrStockPorUbicacion"_s
            << QStringList{u"Código:\\s+Descripción:\\s+Cantidad:\\s+Medida:\\s+Depósito:\\s+"
                           "Ubicación:"_s,
                           u"J-2\\s+Jugo Łódź\\s+4\\s+Litro\\s+Norte\\s+Склад 7"_s};
        // The sectors print in description order, so their codes come out as 2, 1, 3.
        QTest::newRow("dtrSectores")
            << u"dtrSectores"_s
            << QStringList{u"Código:\\s+Descripción:"_s, u"2\\s+Compras"_s, u"1\\s+Ventas"_s,
                           u"3\\s+Ελληνικά"_s};
    }

    void pdfText()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, patterns);
        // Only dtrStockPorUbicacion needs Stock reopened; the other layouts read their own data.
        if (layout == "dtrStockPorUbicacion"_L1) {
            FiltroBusquedaStock search;
            search.ubicacion = u"Склад 7"_s;
            QVERIFY(reopenCommand(u"Stock"_s, FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), search)));
        }
        const ReportDefinition definition = definitionOf(layout)();
        const QString path = tempPath(u"texto.pdf"_s);
        QVERIFY(renderToPdf(definition.layout, definition.data, path, fixedContext()));
        const QString text = pdfToText(path);
        // Each search starts where the last match ended, so patterns must appear in the listed
        // order.
        qsizetype from = 0;
        for (const QString &pattern : patterns) {
            const QRegularExpressionMatch found = QRegularExpression(pattern).match(text, from);
            QVERIFY2(found.hasMatch(), qPrintable(pattern + u" in\n"_s + text));
            from = found.capturedEnd();
        }
        // L-100 appears once in dtrStock2 and not at all in the other two layouts.
        QCOMPARE(text.count(u"L-100"_s), layout == "dtrStock2"_L1 ? 1 : 0);
    }

    // Page x de y on every page, the title on every page, the rows in order.
    void pageNumbering()
    {
        // 150 sectors numbered 10 to 159. Descriptions are zero-padded to three digits, so sorting
        // by text matches sorting by number.
        QStringList rows;
        for (int i = 10; i < 160; ++i)
            rows.append(u"(%1, 'Sector %2', 0)"_s.arg(i).arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) VALUES "_s
                    + rows.join(u", "_s)));
        const ReportDefinition definition = dtrSectores();
        const QString path = tempPath(u"paginas.pdf"_s);
        QVERIFY(renderToPdf(definition.layout, definition.data, path, fixedContext()));
        // pdftotext ends each page with a form feed, and a trailing one leaves an empty last piece
        // that is dropped.
        QStringList pages = pdfToText(path).split(u'\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        // 150 rows fill at least three pages.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // The count starts at 9 so the first padded sector expected is 10. The fixture's own
        // sectors do not match "Sector \d+".
        int lastSector = 9;
        for (int page = 0; page < pages.size(); ++page) {
            const QString &text = pages.at(page);
            QVERIFY2(text.contains(u"LISTA DE SECTORES"_s), qPrintable(text));
            const QRegularExpression footer(
                u"\\b%1\\s+de\\s+%2\\b"_s.arg(page + 1).arg(pages.size()));
            QVERIFY2(footer.match(text).hasMatch(), qPrintable(text));
            auto sectors = QRegularExpression(u"Sector (\\d+)"_s).globalMatch(text);
            QVERIFY(sectors.hasNext());
            // The first sector on each page follows the last one on the page before, so no row is
            // lost or repeated at a page break.
            QCOMPARE(sectors.next().captured(1).toInt(), lastSector + 1);
            lastSector += 1;
            while (sectors.hasNext())
                QCOMPARE(sectors.next().captured(1).toInt(), ++lastSector);
        }
        // All 150 sectors printed, ending at 159.
        QCOMPARE(lastSector, 159);
    }

    // ------------------------------------------------------------ largest values

    // Every layout over amounts and quantities at the limits the program
    // stores, and descriptions as long as their columns: every figure printed
    // reads whole, and every line as laid out, whole or ended by "…".
    void largestValuesPrintWhole_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("amount"); // as SQL writes it; empty: the layout prints none
        // These layouts print no amount, so they get one row each with long descriptions only.
        const QStringList withoutAmounts{u"dtrSectores"_s, u"dtrCategorias"_s, u"dtrDepositos"_s,
                                         u"dtrCentrosDeCosto"_s, u"dtrProveedores"_s};
        for (const QString &layout : everyLayout) {
            if (withoutAmounts.contains(layout)) {
                QTest::addRow("%s, long descriptions", qPrintable(layout)) << layout << QString();
                continue;
            }
            // Every layout that prints amounts gets one row per value from largestAmounts.
            for (const auto &[name, amount] : test::largestAmounts())
                QTest::addRow("%s, %s", qPrintable(layout), qPrintable(name)) << layout << amount;
        }
    }

    void largestValuesPrintWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, amount);
        // An INTEGER column holds no more than this.
        const QString whole = amount.startsWith(u'-') ? u"-2147483647"_s : u"2147483647"_s;
        QStringList statements;
        // An empty amount leaves prices, costs and quantities as the fixture set them.
        if (!amount.isEmpty())
            statements = {u"UPDATE productos SET ProPrecio = %1, ProCosto = %1, ProMinimo = %2"_s
                              .arg(amount, whole),
                          u"UPDATE depositos_productos SET DepCantidad = %1"_s.arg(amount),
                          u"UPDATE lotes SET LotCantidad = %1"_s.arg(amount)};
        // Each row of the listed tables gets a description as long as its column holds, so long
        // texts meet every layout's fields.
        statements += test::longDescriptionStatements(
            {{"productos", "ProId", "ProDescripcion", 100, 5},
             {"sectores", "SecId", "SecDescripcion", 50, 3},
             {"categorias", "CatId", "CatDescripcion", 50, 3},
             {"depositos", "DepId", "DepNombre", 50, 3},
             {"centrosdecosto", "CenCosId", "CenCosDescripcion", 50, 2},
             {"contactos", "EmpId", "EmpNombreFantasia", 30, 1},
             {"lotes", "LotId", "LotUbicacion", 100, 5}});
        QVERIFY(runAll(statements));
        // The rankings' openers hand over their amounts.
        const QHash<QString, QString> rankings{
            {u"dtrRankingProductos"_s,
             u"SELECT ProCodigo, ProDescripcion, %1 AS Total FROM productos ORDER BY ProId"_s},
            {u"dtrRankingClientes"_s,
             u"SELECT EmpId, EmpNombreFantasia, %1 AS Total FROM contactos"_s},
            {u"dtrRankingSectores"_s,
             u"SELECT SecId, SecDescripcion, %1 AS Total FROM sectores ORDER BY SecId"_s},
            {u"dtrRankingCentrosDeCosto"_s,
             u"SELECT CenCosId, CenCosDescripcion, %1 AS Total FROM centrosdecosto "
             "ORDER BY CenCosId"_s}};
        ReportDefinition definition = withHandedRows(layout);
        // Ranking rows are read again with the amount put in for %1.
        if (rankings.contains(layout))
            definition.data = ReportData(rowsOf(rankings.value(layout).arg(amount)));

        const QString path = tempPath(layout + u".pdf"_s);
        // Both renderToPdf and layOutReport lay out the same definition, so the page model lists
        // what the PDF should hold.
        QVERIFY(renderToPdf(definition.layout, definition.data, path, fixedContext()));
        if (definition.options.onClosed)
            definition.options.onClosed();
        const PageModel model = layOutReport(definition);
        if (definition.options.onClosed)
            definition.options.onClosed();
        const QString printed = pdfToText(path);
        // Problems with whole figures and whole lines are gathered together, so one failure lists
        // every one of them.
        const QStringList wrong
            = test::figuresNotWhole(model, printed) + test::linesNotPrinted(model, printed);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // At least twelve digits in one figure show that the large values reached the report.
        if (!amount.isEmpty())
            QVERIFY2(test::mostDigits(model) >= 12, qPrintable(bodyTexts(model).join(u" | "_s)));
    }

    // ------------------------------------------------------------ languages

    // The caption in the chosen language; the labels only in the layouts that
    // translate them, and there only Etiqueta1 up to the count of controls
    // named "Etiqueta...": dtrStockResumen counts eleven, so the "de" of its
    // footer, Etiqueta20, stays Spanish.
    void translation_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("pageOf");

        // Each row gives a layout, a language number, the caption, the first page's header texts
        // in order, and the footer word between the page numbers.
        QTest::newRow("dtrStockResumen, English")
            << u"dtrStockResumen"_s << 2 << u"Stock summary - Pexalo ERP"_s
            << QStringList{u"STOCK LIST"_s, u"Code:"_s, u"Description:"_s, u"Quantity:"_s,
                           u"Unit:"_s, u"Warehouse:"_s, u"Location:"_s}
            << u"de"_s;
        QTest::newRow("dtrStockResumen, French")
            << u"dtrStockResumen"_s << 4 << u"Résumé du stock - Pexalo ERP"_s
            << QStringList{u"LISTE DU STOCK"_s, u"Code :"_s, u"Description :"_s,
                           u"Quantité :"_s, u"Unité :"_s, u"Entrepôt :"_s, u"Emplacement :"_s}
            << u"de"_s;
        QTest::newRow("dtrStockResumen, Spanish of Spain")
            << u"dtrStockResumen"_s << 6 << u"Stock resumido - Pexalo ERP"_s
            << QStringList{u"LISTADO DE STOCK"_s, u"Código:"_s, u"Descripción:"_s,
                           u"Cantidad:"_s, u"Medida:"_s, u"Almacén:"_s, u"Ubicación:"_s}
            << u"de"_s;
        // The caption is translated but the labels stay Spanish, because this layout does not
        // translate them.
        QTest::newRow("dtrStockPorUbicacion, English: the caption only")
            << u"dtrStockPorUbicacion"_s << 2 << u"Stock summary - Pexalo ERP"_s
            << QStringList{u"LISTADO DE STOCK"_s, u"Código:"_s, u"Descripción:"_s,
                           u"Cantidad:"_s, u"Medida:"_s, u"Depósito:"_s, u"Ubicación:"_s}
            << u"de"_s;
        // This layout's footer word between the numbers is translated too.
        QTest::newRow("dtrDepositos, Italian")
            << u"dtrDepositos"_s << 5 << u"Magazzini - Pexalo ERP"_s
            << QStringList{u"ELENCO DEI MAGAZZINI"_s, u"Codice:"_s, u"Descrizione:"_s,
                           u"Disattivato:"_s}
            << u"di"_s;
        QTest::newRow("dtrDepositos, Portuguese")
            << u"dtrDepositos"_s << 3 << u"Depósitos - Pexalo ERP"_s
            << QStringList{u"LISTA DE DEPÓSITOS"_s, u"Código:"_s, u"Descrição:"_s,
                           u"Desativado:"_s}
            << u"de"_s;
        QTest::newRow("dtrSectores, English: the caption only")
            << u"dtrSectores"_s << 2 << u"Sectors - Pexalo ERP"_s
            << QStringList{u"LISTA DE SECTORES"_s, u"Código:"_s, u"Descripción:"_s} << u"de"_s;
        QTest::newRow("dtrLotes, Spanish of Mexico")
            << u"dtrLotes"_s << 7 << u"Listado detallado de inventario - Pexalo ERP"_s
            << QStringList{u"LISTADO DE STOCK"_s} << u"de"_s;
        QTest::newRow("dtrRankingCentrosDeCosto, Spanish of Spain")
            << u"dtrRankingCentrosDeCosto"_s << 6 << u"Inversión por centro de coste - Pexalo ERP"_s
            << QStringList{u"INVERSIÓN POR CENTRO DE COSTO"_s, u"Código"_s, u"Nombre"_s,
                           u"Ganancias"_s}
            << u"de"_s;
    }

    // Every window caption in Spanish, as the program has always shown it.
    void captions_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("caption");
        const std::pair<const char16_t *, const char16_t *> captions[] = {
            {u"dtrLotes", u"Listado detallado de Stock - Pexalo ERP"},
            {u"dtrStock2", u"Listado detallado de Stock - Pexalo ERP"},
            {u"dtrStockResumen", u"Stock Resumido - Pexalo ERP"},
            {u"dtrStockPorUbicacion", u"Stock Resumido - Pexalo ERP"},
            {u"dtrSectores", u"Sectores - Pexalo ERP"},
            {u"dtrCategorias", u"Categorías - Pexalo ERP"},
            {u"dtrDepositos", u"Depósitos - Pexalo ERP"},
            {u"dtrCentrosDeCosto", u"Centros de Costo - Pexalo ERP"},
            {u"dtrProductos", u"Productos - Pexalo ERP"},
            {u"dtrProductosCategorias", u"Productos agrupados por Categoría - Pexalo ERP"},
            {u"dtrProveedores", u"Proveedores - Pexalo ERP"},
            {u"dtrRankingProductos", u"Ranking de Productos - Pexalo ERP"},
            {u"dtrRankingClientes", u"Ganancias por Cliente - Pexalo ERP"},
            {u"dtrRankingSectores", u"Inversión por Sector - Pexalo ERP"},
            {u"dtrRankingCentrosDeCosto", u"Inversión por Centro de Costo - Pexalo ERP"},
        };
        // The row names are the layout names.
        for (const auto &[layout, caption] : captions) {
            const QString name = QString::fromUtf16(layout);
            QTest::newRow(qPrintable(name)) << name << QString::fromUtf16(caption);
        }
    }
    void captions()
    {
        QFETCH(QString, layout);
        QFETCH(QString, caption);
        // viewerOf builds the window, whose caption is already set, and it is deleted here without
        // ever being shown.
        ReportViewer *viewer = viewerOf(withHandedRows(layout));
        QCOMPARE(viewer->windowTitle(), caption);
        delete viewer;
    }

    void translation()
    {
        QFETCH(QString, layout);
        QFETCH(int, idioma);
        QFETCH(QString, caption);
        QFETCH(QStringList, header);
        QFETCH(QString, pageOf);
        // The language is set before the window is built, so the caption and labels are read in
        // that language.
        estado().IdiomaActual = idioma;
        ReportViewer *viewer = viewerOf(withHandedRows(layout));
        viewer->show();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), caption);
        QCOMPARE(pageHeaderTexts(viewer->pageModel()), header);
        QStringList footer;
        const PageModel shown = viewer->pageModel();
        // Footer labels with text and no blank are the page number, the word between the numbers,
        // and the page count.
        for (const PageItem &item : shown.pages.at(0).items) {
            // The page number, "de" and the page count; the date has blanks.
            if (item.band == "PageFooter"_L1 && item.kind == ControlKind::Label
                && !item.text.isEmpty() && !item.text.contains(u' '))
                footer.append(item.text);
        }
        // One page: "1", the footer word, "1".
        QCOMPARE(footer, (QStringList{u"1"_s, pageOf, u"1"_s}));
        viewer->close();
    }

    // ------------------------------------------------------------ empty data

    // Nothing to list: the fixed bands, the total footer where there is one,
    // and the message where the rows would have been.
    void emptyData_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("expected");
        // Each row gives a layout, the table emptied, a language, and the body texts expected.
        QTest::newRow("dtrSectores") << u"dtrSectores"_s << u"sectores"_s << 1
                                     << QStringList{u"No hay datos para mostrar"_s};
        QTest::newRow("dtrProductosCategorias")
            << u"dtrProductosCategorias"_s << u"categorias"_s << 1
            << QStringList{u"No hay datos para mostrar"_s};
        // The ranking keeps its headings (page header), with no row.
        QTest::newRow("dtrRankingProductos") << u"dtrRankingProductos"_s << u"productos"_s << 1
                                             << QStringList{u"No hay datos para mostrar"_s};
        // No lot is worth nothing: its valuation adds no lot's value.
        QTest::newRow("dtrStock2")
            << u"dtrStock2"_s << u"lotes"_s << 1
            << QStringList{u"No hay datos para mostrar"_s,
                           u"VALORIZACION EN BASE AL COSTO DEL STOCK EN EXISTENCIA:"_s, u"0.00"_s,
                           u"TOTAL DE UNIDADES EN STOCK:"_s, u"0"_s, u"CANTIDAD DE LOTES:"_s,
                           u"0"_s, u"IMPORTE PROMEDIO POR LOTE:"_s};
        // In the translated language the no-data message is translated too.
        QTest::newRow("dtrDepositos, English") << u"dtrDepositos"_s << u"depositos"_s << 2
                                               << QStringList{u"No data to show"_s};
        QTest::newRow("dtrStockPorUbicacion, English: Spanish as its labels")
            << u"dtrStockPorUbicacion"_s << u"lotes"_s << 2
            << QStringList{u"No hay datos para mostrar"_s};
    }

    void emptyData()
    {
        QFETCH(QString, layout);
        QFETCH(QString, emptied);
        QFETCH(int, idioma);
        QFETCH(QStringList, expected);
        // One table is emptied. Emptying categories leaves products that point to no category, so
        // the grouped list prints nothing.
        QVERIFY(ejecutar(u"DELETE FROM "_s + emptied));
        estado().IdiomaActual = idioma;
        const PageModel model = layOutReport(withHandedRows(layout));
        // An empty report still lays out exactly one page.
        QCOMPARE(model.pages.size(), 1);
        QCOMPARE(bodyTexts(model), expected);
        // The page header prints even when no row does.
        QVERIFY(!pageHeaderTexts(model).isEmpty());
    }
};

PEXALO_TEST_MAIN(TestLayouts)

#include "tst_layouts.moc"
