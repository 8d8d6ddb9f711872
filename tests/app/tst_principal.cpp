// The main window: who sees which menus, items and buttons; the alert grids
// and when they are read again; the forms it opens once each.
#include "support/RelojDetenido.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "app/FormularioRegistro.h"
#include "app/AlertasPrincipal.h"
#include "app/ReglasMenuPrincipal.h"
#include "app/TraduccionesQt.h"
#include "app/frmPrincipal.h"
#include "platform/ProgramExit.h"
#include "forms/CierreConPregunta.h"
#include "forms/ListaDocumentos.h"
#include "purchases/ListaFacturas.h"
#include "purchases/frmDetalleFactura.h"

#include <QAction>
#include <QLineEdit>
#include <QImage>
#include <QToolBar>
#include <QDialog>
#include <QScopeGuard>
#include <QFile>
#include <QMenu>
#include <QSqlDatabase>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;

namespace {

using Names = QStringList;

// QSet has no order, so the names are copied into a list and sorted; every expected list in the
// data rows is written in alphabetical order to match, and an empty set gives an empty list.
QStringList sorted(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

// Module names as the permission callback is asked about them; a row holding this list answers yes
// to every module check.
const Names allModules = {"Compras", "Contactos", "Herramientas", "Presupuestos", "Stock", "Ventas"};

// Empty type thrown by the exit handler so that close() unwinds back into the test instead of
// ending the test process; it is caught by type only.
struct ProgramEnded {
};

} // namespace

// Slots share one SQLite database opened in initTestCase and the global estado(); QtTest calls
// initTestCase before any other slot even though menuRules and formsOpenOnceAndAgainAfterClosing
// are declared above it, and runs the rest in declaration order, which everyItemIsEnabled relies
// on.
class TestPrincipal : public QObject {
    Q_OBJECT
    // Today stands still while these tests run, whatever the hour.
    const test::RelojDetenido m_reloj{QDateTime(QDate::currentDate(), QTime(12, 0))};

private slots:
    // Each row feeds calcularMenuPrincipal and lists, sorted, the menus it must hide, the items it
    // must enable and the toolbar buttons it must hide.
    void menuRules_data()
    {
        QTest::addColumn<QString>("login");
        // The five switch values are passed in this order to EntradaReglasMenu, so their positions
        // matter.
        QTest::addColumn<Names>("switches"); // compras, stock, presupuestos, ventas, bienvenida
        QTest::addColumn<Names>("modulesHeld");
        QTest::addColumn<bool>("stockTodo");
        QTest::addColumn<Names>("hidden");
        QTest::addColumn<Names>("enabled");
        QTest::addColumn<Names>("buttonsHidden");
        // Every switch on, the fifth being the welcome switch.
        const Names allYes = {"Si", "Si", "Si", "Si", "Si"};
        // The module switches off, but the welcome switch stays Si so help is not hidden by it.
        const Names allNo = {"No", "No", "No", "No", "Si"};
        // The two items an administrator login enables; no other login enables them in these rows.
        const Names adminItems = {"mnuHerramientasMantUsuarios", "mnuHerramientasOpciones"};
        // An administrator hides nothing even with every module switch off and no module held.
        QTest::newRow("admin sees everything with every switch off")
            << "admin" << allNo << Names{} << false << Names{} << adminItems << Names{};
        // The administrator login is expected to match whatever its letter case.
        QTest::newRow("Admin in another letter case") << "Admin" << allNo << Names{} << false << Names{} << adminItems << Names{};
        // SUPER is expected to count as an administrator too.
        QTest::newRow("super") << "SUPER" << allYes << Names{} << false << Names{} << adminItems << Names{};
        // Only the exact text No for the welcome switch hides the help menu, whoever logs in.
        QTest::newRow("welcome exactly No hides help, also for admin")
            << "admin" << Names{"Si", "Si", "Si", "Si", "No"} << Names{} << false << Names{"mnuAyuda"} << adminItems << Names{};
        // A lower-case no is not No, so help stays.
        QTest::newRow("welcome no in lower case keeps help")
            << "admin" << Names{"Si", "Si", "Si", "Si", "no"} << Names{} << false << Names{} << adminItems << Names{};
        QTest::newRow("user with every permission") << "pepe" << allYes << allModules << true << Names{} << Names{} << Names{};
        // With no module held all six module menus hide, leaving file and help, and both purchase
        // document buttons hide.
        QTest::newRow("user without permissions sees only file and help")
            << "pepe" << allYes << Names{} << false
            << Names{"mnuCompras", "mnuContactos", "mnuHerramientas", "mnuPresupuestos", "mnuStock", "mnuVentas"}
            << Names{} << Names{"nueva_compra", "nuevo_egreso"};
        // Only exact Si turns a switch on: the four switched menus hide, cost centres go with
        // purchases, while Contactos and Herramientas stay because their modules are held.
        QTest::newRow("switches in lower case count as off")
            << "pepe" << Names{"si", "si", "si", "si", "Si"} << allModules << true
            << Names{"mnuCompras", "mnuHerramientasMantCentrosDeCosto", "mnuPresupuestos", "mnuStock", "mnuVentas"}
            << Names{} << Names{};
        QTest::newRow("stock off keeps the document buttons")
            << "pepe" << Names{"Si", "No", "Si", "Si", "Si"} << allModules << false << Names{"mnuStock"} << Names{} << Names{};
        QTest::newRow("stock on without Todo hides the document buttons")
            << "pepe" << allYes << allModules << false << Names{} << Names{} << Names{"nueva_compra", "nuevo_egreso"};
        // The purchases switch also governs the cost-centre maintenance item.
        QTest::newRow("purchases off hides cost centres too")
            << "pepe" << Names{"No", "Si", "Si", "Si", "Si"} << allModules << true
            << Names{"mnuCompras", "mnuHerramientasMantCentrosDeCosto"} << Names{} << Names{};
    }
    // Each list is sorted before comparing, so the order in which calcularMenuPrincipal fills its
    // sets does not matter.
    void menuRules()
    {
        QFETCH(QString, login);
        QFETCH(Names, switches);
        QFETCH(Names, modulesHeld);
        QFETCH(bool, stockTodo);
        QFETCH(Names, hidden);
        QFETCH(Names, enabled);
        QFETCH(Names, buttonsHidden);
        EntradaReglasMenu input{login, switches[0], switches[1], switches[2], switches[3], switches[4],
                                [&](const QString &module) { return modulesHeld.contains(module); },
                                [&](const QString &module, const QString &permission) {
                                    return stockTodo && module == QLatin1String("Stock")
                                        && permission == QLatin1String("Todo");
                                }};
        const EstadoMenuPrincipal menu = calcularMenuPrincipal(input);
        QCOMPARE(sorted(menu.ocultos), hidden);
        QCOMPARE(sorted(menu.habilitados), enabled);
        QCOMPARE(sorted(menu.botonesOcultos), buttonsHidden);
    }

    // The registry builds a form once, hands back the same widget while it is open, forgets it
    // once closed and builds a new one on the next show.
    void formsOpenOnceAndAgainAfterClosing()
    {
        int made = 0;
        // The factory counts its calls, so made shows how many forms were actually built.
        FormRegistry::instance().registerForm(QStringLiteral("frmPrueba"), [&made] {
            ++made;
            return new QDialog;
        });
        QWidget *first = FormRegistry::instance().show(QStringLiteral("frmPrueba"));
        // A second show of an open form must return the same widget without calling the factory.
        QCOMPARE(FormRegistry::instance().show(QStringLiteral("frmPrueba")), first);
        QCOMPARE(made, 1);
        first->close();
        // QTRY_VERIFY processes events while polling, since the registry may drop the closed form
        // only after the close has been handled.
        QTRY_VERIFY(!FormRegistry::instance().openForm(QStringLiteral("frmPrueba")));
        QWidget *second = FormRegistry::instance().show(QStringLiteral("frmPrueba"));
        QVERIFY(second);
        QCOMPARE(made, 2);
        second->close();
        // A name never registered gives null rather than a form.
        QVERIFY(!FormRegistry::instance().show(QStringLiteral("frmNoExiste")));
    }

    // The window over a real database: SQLite, the shipped empty schema.
    void initTestCase()
    {
        // A fresh copy of the shipped empty database per run; the old file is removed first
        // because QFile::copy fails when the target exists.
        const QString file = pexalo::test::testRoot() + QStringLiteral("/principal.db");
        QFile::remove(file);
        QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), file));
        // Owner read and write, so inserts work even if the shipped file is read-only.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // An empty string means the data source was registered without error.
        QCOMPARE(test::registerSqliteDataSource(QStringLiteral("PEXALO_PRINCIPAL"), file), QString());
        AbrirConexion(QStringLiteral("PEXALO_PRINCIPAL"));
        DatabaseConnection &db = *ConexionPrincipal();
        // A1 has a minimum of 10 and no lots, so its stock is 0 and it is the one row the stock
        // alert grid is expected to show in later tests.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion, ProMinimo) "
                                          "VALUES ('A1', 'Aspirina', 10)")).ok);
        // An administrator login enables every administrator item, and welcome Si keeps help
        // visible.
        estado().LoginActual = QStringLiteral("admin");
        estado().MostrarBienvenida = QStringLiteral("Si");
    }

    void cleanupTestCase() { CerrarConexion(); }

    // With zero warning days the expiry tab is hidden; otherwise its caption carries the day
    // count, as in -15 días.
    void expiringTab_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no warning days") << 0 << false << QString();
        QTest::newRow("fifteen days") << 15 << true << "Productos con Lotes próximos a vencer (-15 días)";
    }
    void expiringTab()
    {
        QFETCH(int, days);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        estado().DiasAviso = days;
        frmPrincipal window;
        window.refrescarAlertas();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("sstPrincipal"));
        // Tab 1 is the expiry tab; tab 0 is the minimum-stock one.
        QCOMPARE(tabs->isTabVisible(1), visible);
        if (visible)
            QCOMPARE(tabs->tabText(1), caption);
        // Whether or not the expiry tab shows, the first tab stays current.
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // The tabs and the grids' headings in the chosen language, from the first
    // window on, and again when the language changes with the window open.
    void headingsFollowTheLanguage_data()
    {
        // The values 1 and 2 are IdiomaActual settings: one when the window is built, one after it
        // is open, so rows cover a change in both directions.
        QTest::addColumn<int>("alAbrir");
        QTest::addColumn<int>("despues");
        QTest::addColumn<QStringList>("encabezados");
        // Two tab captions, then the four stock-grid headings, then the six expiry-grid headings,
        // in the order mostrados collects them.
        const QStringList espanol{
            "Productos por debajo del stock mínimo", "Productos con Lotes próximos a vencer (-15 días)",
            "Código", "Descripción del Producto", "Stock Mínimo", "Stock Actual",
            "Código", "Descripción del Producto", "Cód. Lote", "Núm. Lote", "Fec. Ingreso", "Fec. Venc."};
        const QStringList ingles{
            "Products below their minimum stock", "Products with batches about to expire (-15 days)",
            "Code", "Product description", "Minimum stock", "Current stock",
            "Code", "Product description", "Batch code", "Batch No.", "Date received", "Expiry date"};
        QTest::newRow("spanish") << 1 << 1 << espanol;
        QTest::newRow("english from the first window") << 2 << 2 << ingles;
        QTest::newRow("english chosen with the window open") << 1 << 2 << ingles;
        QTest::newRow("back to spanish with the window open") << 2 << 1 << espanol;
    }
    void headingsFollowTheLanguage()
    {
        QFETCH(int, alAbrir);
        QFETCH(int, despues);
        QFETCH(QStringList, encabezados);
        // The language database beside the test executable, opened as the secondary connection.
        const QString langDb = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
        QCOMPARE(test::registerSqliteDataSource(QStringLiteral("PEXALO_LANG_PRINCIPAL"), langDb),
                 QString());
        AbrirConexionSecundaria(QStringLiteral("PEXALO_LANG_PRINCIPAL"), {});
        // The guard puts language 1 back and closes the secondary connection even when a failed
        // QTRY_COMPARE returns early, so later slots see the Spanish texts.
        const auto restaurar = qScopeGuard([] {
            estado().IdiomaActual = 1;
            aplicarIdiomaQt();
            CerrarConexionSecundaria();
        });
        // Fifteen days makes the expiry caption read -15 días in both lists.
        estado().DiasAviso = 15;
        estado().IdiomaActual = alAbrir;
        aplicarIdiomaQt();
        frmPrincipal window;
        window.show();
        // As the language dialog of Opciones changes it.
        estado().IdiomaActual = despues;
        aplicarIdiomaQt();
        // Reads each tab caption, then the horizontal headers of each grid, as they show now.
        const auto mostrados = [&window] {
            QStringList textos;
            auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("sstPrincipal"));
            for (int tab = 0; tab < tabs->count(); ++tab)
                textos.append(tabs->tabText(tab));
            for (const char *grilla : {"dtgStockMinimo", "dtgVencidos"}) {
                const QAbstractItemModel *model
                    = window.findChild<QTableView *>(QLatin1String(grilla))->model();
                for (int column = 0; column < model->columnCount(); ++column)
                    textos.append(model->headerData(column, Qt::Horizontal).toString());
            }
            return textos;
        };
        // QTRY_COMPARE lets events run, so retranslation delivered through events after
        // aplicarIdiomaQt has arrived before the comparison.
        QTRY_COMPARE(mostrados(), encabezados);
    }

    // The expiry tab lists the lots that expire within the days its caption
    // shows: from today, lots with stock of products that expire.
    void expiringLotsWithinTheCaptionsDays_data()
    {
        // Lots fall at -1, 0, 15, 20 and 40 days from today: the window runs from today up to and
        // including the last day, so 15 days lists hoy and en 15, 30 adds en 20, and 1 leaves only
        // hoy; ayer and en 40 are never listed.
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("fifteen days") << 15 << QStringList{"hoy", "en 15"};
        QTest::newRow("thirty days") << 30 << QStringList{"hoy", "en 15", "en 20"};
        QTest::newRow("one day") << 1 << QStringList{"hoy"};
    }
    void expiringLotsWithinTheCaptionsDays()
    {
        QFETCH(int, days);
        QFETCH(QStringList, listed);
        DatabaseConnection &db = *ConexionPrincipal();
        // ProSinVencimiento 0 marks the product as one that expires, so its lots qualify.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion, "
                                          "ProSinVencimiento) VALUES ('L1', 'Leche', 0)")).ok);
        // Today by the clock held at noon, so the lot dates are fixed for the whole run.
        const QDate today = Reloj::hoy();
        const QList<std::pair<QString, int>> lots{
            {"ayer", -1}, {"hoy", 0}, {"en 15", 15}, {"en 20", 20}, {"en 40", 40}};
        for (const auto &[number, inDays] : lots) {
            // Each lot holds 5 units in depot 1, with its number and date bound as parameters.
            QVERIFY(db.execute(QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, "
                                              "LotCantidad, LotVencimiento) "
                                              "SELECT ProId, 1, ?, 5, ? "
                                              "FROM productos WHERE ProCodigo = 'L1'"),
                               {number, today.addDays(inDays)})
                        .ok);
        }
        estado().DiasAviso = days;
        frmPrincipal window;
        window.refrescarAlertas();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("sstPrincipal"));
        // The caption is expected to show the same day count as the lot window.
        QCOMPARE(tabs->tabText(1),
                 QStringLiteral("Productos con Lotes próximos a vencer (-%1 días)").arg(days));
        auto *grid = window.findChild<QTableView *>(QStringLiteral("dtgVencidos"));
        QStringList shown;
        // Column 3 holds the lot number, matching the Núm. Lote heading.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown.append(grid->model()->index(row, 3).data().toString());
        // Both lists are sorted because the grid's row order is not under test.
        shown.sort();
        listed.sort();
        // The rows are deleted before QCOMPARE, which returns on failure, so later slots find only
        // A1.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM lotes")).ok);
        QVERIFY(db.execute(QStringLiteral("DELETE FROM productos WHERE ProCodigo = 'L1'")).ok);
        QCOMPARE(shown, listed);
    }

    // Help's addresses are installation settings: without one the item says so.
    void helpAddressMissingIsSaid_data()
    {
        // Each row pairs a help item with the setting its message must name.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("setting");
        QTest::newRow("Sitio web") << "mnuAyudaSitioWeb" << "DireccionSitioWeb";
        QTest::newRow("videos") << "mnuAyudaVideos" << "DireccionVideosTutoriales";
    }
    void helpAddressMissingIsSaid()
    {
        QFETCH(QString, item);
        QFETCH(QString, setting);
        frmPrincipal window;
        RecordingMessageSink sink;
        window.findChild<QAction *>(item)->trigger();
        // Exactly one message is expected, naming the setting, because no address is configured in
        // the copied database.
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("No hay ninguna dirección configurada en el ajuste %1.")
                                 .arg(setting)});
    }

    // Zero days keeps the expiry alert out; only the minimum-stock grid is checked.
    void alertGridFollowsTheStock()
    {
        estado().DiasAviso = 0;
        frmPrincipal window;
        window.refrescarAlertas();
        auto *grid = window.findChild<QTableView *>(QStringLiteral("dtgStockMinimo"));
        QCOMPARE(grid->model()->rowCount(), 1);
        // Column 0 holds the product code.
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("A1"));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Stock Actual"));
        DatabaseConnection &db = *ConexionPrincipal();
        // A 20-unit lot lifts A1 above its minimum of 10, so a second read must show no rows.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                                          "SELECT ProId, 1, 'L1', 20 FROM productos WHERE ProCodigo = 'A1'")).ok);
        window.refrescarAlertas();
        QCOMPARE(grid->model()->rowCount(), 0);
        // Cleanup leaves A1 with no lots for later slots.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM lotes")).ok);
    }

    // A list longer than the grid's first rows shows them at once and the rest
    // once read, each with its product code, also from an older database
    // whose view does not name the code.
    void longAlertListArrivesWhole_data()
    {
        // The older view lacks the product code column, and the grid must still show each code.
        QTest::addColumn<bool>("olderView");
        QTest::newRow("the program's view") << false;
        QTest::newRow("an older view without the code") << true;
    }
    void longAlertListArrivesWhole()
    {
        QFETCH(bool, olderView);
        estado().DiasAviso = 0;
        DatabaseConnection &db = *ConexionPrincipal();
        Recordset view;
        // The view's own SQL is saved from sqlite_master so it can be recreated after the older
        // one is swapped in.
        QVERIFY(db.execute(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'cantidad_stock'"),
                           {}, &view)
                    .ok);
        const QString programView = view.value(0).toString();
        if (olderView) {
            QVERIFY(db.execute(QStringLiteral("DROP VIEW cantidad_stock")).ok);
            // This view returns description, minimum and quantity but no code column.
            QVERIFY(db.execute(QStringLiteral(
                                   "CREATE VIEW cantidad_stock AS SELECT p.ProDescripcion AS PRODESCRIPCION, "
                                   "p.ProMinimo AS PROMINIMO, CAST(COALESCE((SELECT SUM(l.LotCantidad) "
                                   "FROM lotes l WHERE l.ProId = p.ProId), 0) AS REAL) AS CANTIDAD "
                                   "FROM productos p"))
                        .ok);
        }
        // The recursive CTE yields 1 to 450, so codes M1 to M450 with minimum 5 and no lots; with
        // A1 that makes 451 rows below their minimum.
        constexpr int added = 450;
        QVERIFY(db.execute(QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO productos (ProCodigo, ProDescripcion, ProMinimo) "
                               "SELECT 'M' || i, 'Mínimo ' || i, 5 FROM n")
                               .arg(added))
                    .ok);
        frmPrincipal window;
        window.refrescarAlertas();
        auto *grid = window.findChild<QTableView *>(QStringLiteral("dtgStockMinimo"));
        // Some rows are shown at once; QTRY_COMPARE then waits while the rest are read, up to all
        // 451.
        QVERIFY(grid->model()->rowCount() > 0);
        QTRY_COMPARE(grid->model()->rowCount(), added + 1);
        // A set of the codes: 451 distinct values prove no row is missing its code or repeats
        // another.
        QSet<QString> codes;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            codes.insert(grid->model()->index(row, 0).data().toString());
        // Cleanup and the view's restoration come before the comparisons, which return on failure.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM productos WHERE ProCodigo LIKE 'M%'")).ok);
        if (olderView) {
            QVERIFY(db.execute(QStringLiteral("DROP VIEW cantidad_stock")).ok);
            QVERIFY(db.execute(programView).ok);
        }
        QCOMPARE(codes.size(), added + 1);
        QVERIFY(codes.contains(QStringLiteral("A1")) && codes.contains(QStringLiteral("M%1").arg(added)));
    }

    // The alerts are read while the window is built: a change this program
    // makes before the window shows them is in them.
    void alertsReadAsTheWindowIsBuiltFollowLaterChanges_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::addColumn<int>("alerts");
        QTest::newRow("nothing changed since") << false << 1;
        QTest::newRow("the stock stored since") << true << 0;
    }
    // The window reads its alerts when built; the lot is stored after that, and refrescarAlertas
    // must then show it: 20 units put A1 above its minimum, leaving 0 rows.
    void alertsReadAsTheWindowIsBuiltFollowLaterChanges()
    {
        QFETCH(bool, changedSince);
        QFETCH(int, alerts);
        estado().DiasAviso = 0;
        frmPrincipal window;
        DatabaseConnection &db = *ConexionPrincipal();
        if (changedSince) {
            QVERIFY(db.execute(QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                                              "SELECT ProId, 1, 'L1', 20 FROM productos "
                                              "WHERE ProCodigo = 'A1'"))
                        .ok);
        }
        window.refrescarAlertas();
        const auto *grid = window.findChild<QTableView *>(QStringLiteral("dtgStockMinimo"));
        const int shown = grid->model()->rowCount();
        // The lot is removed before comparing so a failure leaves the database as later slots
        // expect.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM lotes")).ok);
        QCOMPARE(shown, alerts);
    }

    // Start-up makes the alerts' readers ready before the window is built;
    // the window reads its alerts on them, on readers of its own where start-up
    // made none, and as ever once start-up has let them go.
    void alertsOnTheReadersStartupMadeReady_data()
    {
        // The day count given to the readers at start-up: 0 makes none for the expiry alert; letGo
        // destroys the readers before the window is built.
        QTest::addColumn<int>("daysWhenMade");
        QTest::addColumn<bool>("letGo");
        QTest::newRow("both made ready") << 15 << false;
        QTest::newRow("none for the expiry alert") << 0 << false;
        QTest::newRow("let go before the window") << 15 << true;
    }
    void alertsOnTheReadersStartupMadeReady()
    {
        QFETCH(int, daysWhenMade);
        QFETCH(bool, letGo);
        DatabaseConnection &db = *ConexionPrincipal();
        // L1 has minimum 1 and a 5-unit lot expiring in 5 days, so it is not below its minimum but
        // falls within 15 days: the stock grid should list only A1 and the expiry grid only V5, in
        // every row.
        QVERIFY(db.execute(QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion, "
                                          "ProSinVencimiento, ProMinimo) VALUES ('L1', 'Leche', 0, 1)"))
                    .ok);
        QVERIFY(db.execute(QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, "
                                          "LotVencimiento) SELECT ProId, 1, 'V5', 5, ? "
                                          "FROM productos WHERE ProCodigo = 'L1'"),
                           {Reloj::hoy().addDays(5)})
                    .ok);
        estado().DiasAviso = 15;
        // The readers are kept alive through the window's lifetime unless the row lets them go
        // first.
        auto readers = std::make_unique<LectoresAlertas>(daysWhenMade);
        if (letGo)
            readers.reset();
        QStringList stock;
        QStringList expiring;
        {
            // The inner block destroys the window before the readers are released below.
            frmPrincipal window;
            window.refrescarAlertas();
            const auto columnOf = [&window](const char *grid, int column) {
                QStringList values;
                const QAbstractItemModel *model
                    = window.findChild<QTableView *>(QLatin1String(grid))->model();
                for (int row = 0; row < model->rowCount(); ++row)
                    values.append(model->index(row, column).data().toString());
                return values;
            };
            stock = columnOf("dtgStockMinimo", 0);
            // Column 3 of the expiry grid holds the lot number.
            expiring = columnOf("dtgVencidos", 3);
        }
        readers.reset();
        QVERIFY(db.execute(QStringLiteral("DELETE FROM lotes")).ok);
        QVERIFY(db.execute(QStringLiteral("DELETE FROM productos WHERE ProCodigo = 'L1'")).ok);
        QCOMPARE(stock, QStringList{QStringLiteral("A1")});
        QCOMPARE(expiring, QStringList{QStringLiteral("V5")});
    }

    void menuItemsOfMissingFormsAreDisabled()
    {
        // Registrations in the singleton persist across slots; at this point frmMantSectores is
        // registered while the products form is not.
        FormRegistry::instance().registerForm(QStringLiteral("frmMantSectores"), [] { return new QDialog; });
        frmPrincipal window;
        // An item whose form is registered is enabled.
        QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuHerramientasMantSectores"))->isEnabled());
        // An item whose form is not registered is disabled.
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuHerramientasMantProductos"))->isEnabled());
        // Salir needs no form and stays enabled.
        QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuArchivoSalir"))->isEnabled());
        // The import item is expected hidden.
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuArchivoImportar"))->isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Menú Principal - Pexalo"));
    }

    // Each toolbar picture stands out from the bar it is drawn on: the
    // style's blank page showed as nothing on a light bar.
    void toolbarPicturesShow_data()
    {
        QTest::addColumn<QString>("accion");
        // One row per toolbar action, named after it.
        for (const char *accion : {"nueva_compra", "nuevo_egreso", "buscar_stock", "salir"})
            QTest::newRow(accion) << QString::fromLatin1(accion);
    }
    void toolbarPicturesShow()
    {
        QFETCH(QString, accion);
        frmPrincipal window;
        auto *barra = window.findChild<QToolBar *>(QStringLiteral("tbrPrincipal"));
        // The icon is drawn at the bar's own size and converted to ARGB32 so pixelColor reports
        // alpha.
        const QImage dibujo = window.findChild<QAction *>(accion)
                                  ->icon()
                                  .pixmap(barra->iconSize())
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        // The bar's background lightness, from 0 to 255.
        const int fondo = barra->palette().color(QPalette::Window).lightness();
        int contrastados = 0;
        for (int y = 0; y < dibujo.height(); ++y) {
            for (int x = 0; x < dibujo.width(); ++x) {
                const QColor punto = dibujo.pixelColor(x, y);
                // A pixel counts when mostly opaque and differs from the background by more than
                // 100: on a bar of lightness 240 it must be darker than 140.
                if (punto.alpha() > 128 && std::abs(punto.lightness() - fondo) > 100)
                    ++contrastados;
            }
        }
        // A line round the picture at the least.
        QVERIFY2(contrastados >= dibujo.width(), qPrintable(QString::number(contrastados)));
    }

    // The toolbar key starts a new purchase, dropping a half-typed one; the
    // menu item opens the purchase list once it is built.
    void newPurchaseFromToolbarAndListFromMenu()
    {
        FormRegistry &registry = FormRegistry::instance();
        // Only the detail form is registered, so the purchase list item starts disabled.
        registry.registerForm(QStringLiteral("frmDetalleFactura"), [] { return new frmDetalleFactura; });
        {
            frmPrincipal window;
            QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuComprasIngresoFacturas"))->isEnabled());
            auto *key = window.findChild<QAction *>(QStringLiteral("nueva_compra"));
            QVERIFY(key->isEnabled());
            // The toolbar key opens the detail form in add mode.
            key->trigger();
            auto *form = qobject_cast<frmDetalleFactura *>(registry.openForm(QStringLiteral("frmDetalleFactura")));
            QVERIFY(form);
            QVERIFY(form->agregando);
            // The form is expected to be editable at once.
            QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
            // txtFields_1 is the number field; X-1 stands for input typed before the key is
            // pressed again.
            auto *numero = form->findChild<QLineEdit *>(QStringLiteral("txtFields_1"));
            numero->setText(QStringLiteral("X-1"));
            // A second press must reuse the open form and clear what was typed.
            key->trigger();
            QCOMPARE(registry.openForm(QStringLiteral("frmDetalleFactura")), form);
            QCOMPARE(numero->text(), QString());
            form->close();
        }
        // Once the list form is registered, a window built afterwards enables the item; the first
        // window, built before, did not.
        registry.registerForm(QStringLiteral("frmFacturas"),
                              [] { return new ListaDocumentos(listaFacturas()); });
        frmPrincipal window;
        auto *item = window.findChild<QAction *>(QStringLiteral("mnuComprasIngresoFacturas"));
        QVERIFY(item->isEnabled());
        item->trigger();
        QWidget *list = registry.openForm(QStringLiteral("frmFacturas"));
        QVERIFY(qobject_cast<ListaDocumentos *>(list));
        // Triggering the item must show the list, not just build it.
        QVERIFY(list->isVisible());
        list->close();
    }

    // With the connection closed every read fails with a message; the activation that follows such
    // a message box must not read again and loop.
    void failingAlertReadIsNotRepeatedByItsOwnMessage()
    {
        estado().DiasAviso = 0;
        frmPrincipal window;
        window.show();
        // The window must be active before the activation is simulated.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        CerrarConexion(); // every read now fails with a message
        RecordingMessageSink sink;
        window.refrescarAlertas();
        const int shown = sink.messages.size();
        QVERIFY(shown > 0);
        // The activation that follows the message box reads nothing.
        QEvent activation(QEvent::ActivationChange);
        // Sending ActivationChange by hand stands for returning to the window after the message
        // box.
        QCoreApplication::sendEvent(&window, &activation);
        QCOMPARE(sink.messages.size(), shown);
        // Reopened for the slots that follow.
        AbrirConexion(QStringLiteral("PEXALO_PRINCIPAL"));
        window.hide();
    }

    // Coming back to the window reads the alerts again only when this program
    // changed data since they were read: a lot stored by another workstation
    // alone shows at the next change made here.
    void activationReadsTheAlertsAfterAChange_data()
    {
        // The other workstation's lot alone does not make the window read again; a change made
        // here does.
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<int>("alerts");
        QTest::newRow("nothing changed here: not read") << false << 1;
        QTest::newRow("a change made here: read") << true << 0;
    }
    void activationReadsTheAlertsAfterAChange()
    {
        QFETCH(bool, changedHere);
        QFETCH(int, alerts);
        estado().DiasAviso = 0;
        frmPrincipal window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = window.findChild<QTableView *>(QStringLiteral("dtgStockMinimo"));
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        {
            // A second connection through QODBC to the same data source name, outside the
            // program's own connection.
            QSqlDatabase otherWorkstation
                = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("otra"));
            otherWorkstation.setDatabaseName(QStringLiteral("PEXALO_PRINCIPAL"));
            QVERIFY(otherWorkstation.open());
            // The inner block destroys the query and the database handle before removeDatabase,
            // which Qt requires of a connection still in use.
            QSqlQuery lot(otherWorkstation);
            QVERIFY(lot.exec(QStringLiteral(
                "INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                "SELECT ProId, 1, 'L1', 20 FROM productos WHERE ProCodigo = 'A1'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otra"));
        DatabaseConnection &db = *ConexionPrincipal();
        if (changedHere)
            QVERIFY(db.execute(QStringLiteral("UPDATE productos SET ProMinimo = 10")).ok);

        // Activating another window and then this one again produces the activation that may
        // trigger a read.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(grid->model()->rowCount(), alerts);
        // The lot is removed so later slots see A1 below its minimum again.
        QVERIFY(db.execute(QStringLiteral("DELETE FROM lotes")).ok);
        window.hide();
    }

    void closingTheWindowEndsTheProgram()
    {
        frmPrincipal window;
        // The handler throws instead of ending, so window.close() returns control through the
        // catch.
        setProgramExitHandler([](int) { throw ProgramEnded{}; });
        bool ended = false;
        try {
            window.close();
        } catch (const ProgramEnded &) {
            ended = true;
        }
        // An empty handler restores normal program exit.
        setProgramExitHandler({});
        QVERIFY(ended);
        // Ending the program is expected to have closed the main connection, hence the reopening.
        QVERIFY(ConexionPrincipal() == nullptr);
        AbrirConexion(QStringLiteral("PEXALO_PRINCIPAL"));
    }

    // Ending the program closes the other windows first: one holding typed
    // input asks, and kept open (Cancelar) it keeps the program running.
    void endingAsksAboutTypedInput_data()
    {
        // Answers fed to the question: Cancel keeps the other window open, No drops its input.
        QTest::addColumn<QList<MessageAnswer>>("answers");
        QTest::addColumn<bool>("ended");
        QTest::newRow("kept open") << QList<MessageAnswer>{MessageAnswer::Cancel} << false;
        QTest::newRow("dropped") << QList<MessageAnswer>{MessageAnswer::No} << true;
    }
    void endingAsksAboutTypedInput()
    {
        QFETCH(QList<MessageAnswer>, answers);
        QFETCH(bool, ended);
        frmPrincipal window;
        window.show();
        QWidget entry;
        bool typed = true;
        // The question is asked because the first callback reports typed input.
        new CierreConPregunta(&entry, [&typed] { return typed; }, [] { return false; });
        entry.show();
        RecordingMessageSink sink;
        sink.answers = answers;
        // The exit handler throws, as in closingTheWindowEndsTheProgram, so ending can be
        // observed.
        setProgramExitHandler([](int) { throw ProgramEnded{}; });
        bool programEnded = false;
        try {
            window.close();
        } catch (const ProgramEnded &) {
            programEnded = true;
        }
        setProgramExitHandler({});
        // Exactly one save question is expected in both rows.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("¿Desea guardar los cambios?")});
        QCOMPARE(programEnded, ended);
        // The other window closes only when the program ended.
        QCOMPARE(entry.isVisible(), !ended);
        if (!ended)
            QVERIFY(window.isVisible());
        else
            AbrirConexion(QStringLiteral("PEXALO_PRINCIPAL"));
        entry.hide();
        window.hide();
    }

    // Last: it registers every form of the program. Every form is built, so
    // every item and key is enabled (the two administrator items for an
    // administrator only), and each item's form is one the program offers;
    // the import alone stays hidden and disabled, as it ships.
    void everyItemIsEnabled()
    {
        // Registers every form before the window is built, since items are enabled by what is
        // registered at that moment.
        registrarFormularios();
        frmPrincipal window;
        // initTestCase logged in as admin, so this is expected to be true here.
        const bool administrador = esAdministrador(estado().LoginActual);
        int items = 0;
        for (QAction *action : window.findChildren<QAction *>()) {
            const QString name = action->objectName();
            // Unnamed actions and actions that open submenus are not items.
            if (name.isEmpty() || action->menu())
                continue;
            ++items;
            if (name == QLatin1String("mnuArchivoImportar")) {
                QVERIFY(!action->isVisible() && !action->isEnabled());
                continue;
            }
            const bool soloAdministrador = name == QLatin1String("mnuHerramientasMantUsuarios")
                || name == QLatin1String("mnuHerramientasOpciones");
            // The failure message names the action that broke the rule.
            QVERIFY2(action->isEnabled() == (!soloAdministrador || administrador), qPrintable(name));
        }
        // Guards against the loop passing without having found any items.
        QVERIFY(items > 40); // the menus were found at all
        // Forms reached from other forms rather than from the menus.
        for (const char *form : {"frmDetallePresupuesto", "frmDetalleFactura", "frmDetalleRemito",
                                 "frmDetalleVenta", "dtrPresupuestos2", "frmFiltrar"})
            QVERIFY2(FormRegistry::instance().isRegistered(QLatin1String(form)), form);
    }
};

// Supplies the test program's main for this class.
PEXALO_TEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
