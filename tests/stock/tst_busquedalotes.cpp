// The stock report filter on every engine: which list each sequence of
// check-box and list choices shows, the incremental search in the product
// grid, the choices printing asks for, and what the detailed and summary
// reports are handed.
#include "EntornoStock.h"

#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "stock/FiltroStock.h"
#include "stock/frmBusquedaLotes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

const QString detallado = QStringLiteral("dtrLotes");
const QString resumido = QStringLiteral("dtrStockResumen");
// The grid's caption when no search is under way; a backspace after a match brings it back.
const QString titulo = QStringLiteral("LISTA DE PRODUCTOS");

// Looks a child up by object name. A missing control stops the whole run through qFatal rather
// than failing one case, since every later step would act on it.
template<class Widget = QWidget>
Widget *control(QWidget *form, const char *name)
{
    Widget *found = form->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Reads the value as a double and prints its shortest form, so a quantity the engine returns as 5,
// 5.0 or "5.00" reads "5" and -1 reads "-1" on every engine.
QString numero(const QVariant &value)
{
    return QString::number(value.toDouble());
}

// The grid's products as "description=quantity", sorted: the filtered lists
// come in no set order.
QStringList productos(QWidget *form)
{
    // Column 1 holds the description and column 3 the stock summed over the product's lots.
    const QAbstractItemModel *model = control<QTableView>(form, "dtgProductos")->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 1).data().toString() + QLatin1Char('=')
                    + numero(model->index(row, 3).data()));
    rows.sort();
    return rows;
}

// A case's choices, as a user makes them: "cat" and "ubi" click a box;
// "cat:text" and "ubi:text" choose the row shown with that text.
void elegir(QWidget *form, const QStringList &pasos)
{
    // Steps run in order, and each "cat" or "ubi" toggles its box, so a second click unchecks it.
    // mid(4) drops the four-character prefix, so "ubi:" chooses the row whose text is empty.
    for (const QString &paso : pasos) {
        if (paso == QLatin1String("cat"))
            control<QCheckBox>(form, "chkFiltroCategoria")->click();
        else if (paso == QLatin1String("ubi"))
            control<QCheckBox>(form, "chkFiltroUbicacion")->click();
        else if (paso.startsWith(QLatin1String("cat:")))
            QVERIFY2(test::elegir(control<QComboBox>(form, "dtcCategorias"), paso.mid(4)),
                     qPrintable(paso));
        else if (paso.startsWith(QLatin1String("ubi:")))
            QVERIFY2(test::elegir(control<QComboBox>(form, "dtcUbicaciones"), paso.mid(4)),
                     qPrintable(paso));
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + paso));
    }
}

// The detailed report's rows: each product with the numbers of its lots
// (sorted: how lots hang under the warehouse rows is the layout's business),
// and the stock valued at cost over every lot.
QStringList leerTotalStock()
{
    // As the layout does: the stored statement narrowed by the filter handed over.
    Command &totalStock = dtrAdedi().command(QStringLiteral("TotalStock"));
    // Closed first so the new statement takes effect when it reopens. It always starts from the
    // stored statement, so a reading never narrows the filter left by an earlier one; when
    // FiltroStock gives no statement, the stored one runs unchanged.
    totalStock.close();
    const CommandStatement stored = totalStock.storedStatement();
    totalStock.setStatement(
        FiltroStock::totalStock(ConexionPrincipal()->dialect(), stored, filtroReporteLotes())
            .value_or(stored));
    totalStock.open();
    const RecordTree &tree = totalStock.tree();
    // The first row is the valued total, read from the tree's first record.
    QStringList rows{QStringLiteral("total=")
                     + numero(tree.value(0, QStringLiteral("TotalGeneral")))};
    // Products hold warehouse rows and warehouse rows hold lots. The lot numbers of all a
    // product's warehouses are merged, and a number seen under more than one warehouse row is kept
    // once.
    const RecordTree products = tree.child(0, QStringLiteral("Productos_Lotes"));
    for (int product = 0; product < products.rowCount(); ++product) {
        QStringList lots;
        const RecordTree warehouses
            = products.child(product, QStringLiteral("Depositos_Productos"));
        for (int warehouse = 0; warehouse < warehouses.rowCount(); ++warehouse) {
            const RecordTree lotRows = warehouses.child(warehouse, QStringLiteral("Lotes"));
            for (int lot = 0; lot < lotRows.rowCount(); ++lot) {
                const QString number = lotRows.value(lot, QStringLiteral("LotNumero")).toString();
                if (!lots.contains(number))
                    lots.append(number);
            }
        }
        // Sorted so Agua reads "agua-e1,agua-ob" whichever warehouse row the engine returns first.
        lots.sort();
        rows.append(products.value(product, QStringLiteral("ProDescripcion")).toString()
                    + QLatin1Char(':') + lots.join(QLatin1Char(',')));
    }
    return rows;
}

// The summary report's rows, in the order it prints them.
QStringList leerStock()
{
    // Read as the form left the command, without reopening it, so the rows are those the form
    // selected, in the order it selected them.
    Command &stock = dtrAdedi().command(QStringLiteral("Stock"));
    QStringList rows;
    for (int row = 0; row < stock.recordCount(); ++row) {
        QStringList fields;
        for (const char *field : {"ProCodigo", "ProDescripcion", "LotCantidad", "LotUbicacion",
                                  "ProUnidadMedida", "DepNombre"}) {
            const QVariant value = stock.value(row, QString::fromLatin1(field));
            fields.append(qstrcmp(field, "LotCantidad") == 0 ? numero(value) : value.toString());
        }
        rows.append(fields.join(QLatin1Char('|')));
    }
    return rows;
}

// Publishes the filter as "box category box location", for example "1 cat 1 Estante 1". The
// category id is set by the engine on insert, so only its presence shows; "-" marks a list value
// that is not valid.
QString filtroPublicado()
{
    const FiltroReporteLotes filtro = filtroReporteLotes();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(filtro.chkFiltroCategoria)
        .arg(filtro.dtcCategorias.isValid() ? QStringLiteral("cat") : QStringLiteral("-"))
        .arg(filtro.chkFiltroUbicacion)
        .arg(filtro.dtcUbicaciones.isValid() ? filtro.dtcUbicaciones.toString()
                                             : QStringLiteral("-"));
}

} // namespace

// One form per case, on the engine of the data row. The sink records every message box and
// reportes records every report the form opens.
class TestBusquedaLotes : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // Lives across cases; cleanup resets it, so a case that turns off disponibles or sets
    // detenidos changes only itself.
    test::ReportesDePrueba reportes;

private slots:
    void initTestCase()
    {
        test::instalarEsquemas();
        reportes.registrar(detallado, [] {
            return QStringList{filtroPublicado()} + leerTotalStock();
        });
        reportes.registrar(resumido, [] { return leerStock(); });
    }

    // Bebidas: Agua, 5 units at "estante 1" (warehouse 1) and 3 at "Depósito
    // O'Brien" (2). Limpieza: Jabón, 4 at "Estante 1"; Lavandina, 0 at
    // "Estante 1" and -1 at "Estante 2"; Cera, 2 at the empty location;
    // Esponja, 1 without a location; Detergente, deactivated, 6 at "Estante 1".
    // Bidón has no lot. Viejos is a deactivated category.
    void init()
    {
        // Messages from the previous case are cleared so each case sees only its own.
        sink.messages.clear();
        estado().IdiomaActual = 1;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        test::usarMotor(engine);
        // Viejos is deactivated, and alCargar expects the category list to hold only the two
        // others.
        const int bebidas = test::nuevaCategoria(QStringLiteral("Bebidas"));
        const int limpieza = test::nuevaCategoria(QStringLiteral("Limpieza"));
        test::nuevaCategoria(QStringLiteral("Viejos"), true);
        QVERIFY(test::nuevoDeposito(1, QStringLiteral("Central")));
        QVERIFY(test::nuevoDeposito(2, QStringLiteral("Sucursal")));
        // Every product gets minimum 1 and cost 2.0. The cost of 2 is what makes the valued total
        // 2 times the sum of all lot quantities.
        const auto producto = [](const char *descripcion, int catId, bool desactivado = false) {
            return test::nuevoProducto(QString::fromUtf8(descripcion), catId, 1, 2.0,
                                       desactivado);
        };
        const int agua = producto("Agua", bebidas);
        const int jabon = producto("Jabón", limpieza);
        const int lavandina = producto("Lavandina", limpieza);
        const int cera = producto("Cera", limpieza);
        const int esponja = producto("Esponja", limpieza);
        const int detergente = producto("Detergente", limpieza, true);
        // Bidón has no lot: the grid shows it at 0, and neither report lists it.
        producto("Bidón", limpieza);
        // The month sets the lot's entry date. A QVERIFY failing inside the lambda returns only
        // from the lambda.
        const auto lote = [](int proId, int depId, double cantidad, const char *numero,
                             const QVariant &ubicacion, int mes) {
            QVERIFY(test::nuevoLote(proId, depId, cantidad, QString::fromLatin1(numero), ubicacion,
                                    QDate(2024, mes, 1)));
        };
        // Agua's lots sum to 5+3=8 across two warehouses. The lowercase "estante 1" checks that
        // choosing "Estante 1" matches it regardless of letter case.
        lote(agua, 1, 5, "agua-e1", QStringLiteral("estante 1"), 2);
        lote(agua, 2, 3, "agua-ob", QStringLiteral("Depósito O'Brien"), 1);
        lote(jabon, 1, 4, "jabon-e1", QStringLiteral("Estante 1"), 1);
        // Lavandina's lots are 0 and -1, so its row shows -1.
        lote(lavandina, 1, 0, "lav-e1", QStringLiteral("Estante 1"), 1);
        lote(lavandina, 1, -1, "lav-e2", QStringLiteral("Estante 2"), 2);
        // Cera's location is the empty string and Esponja's is null; both count as the empty
        // location in the lists and the summary report.
        lote(cera, 1, 2, "cera", QStringLiteral(""), 1);
        lote(esponja, 2, 1, "esponja", test::sinUbicacion, 1);
        // Detergente is deactivated but still shows in the unfiltered grid and the summary report.
        // It is left out of the detailed report's product rows, yet its 6 units count in the
        // total.
        lote(detergente, 1, 6, "det-e1", QStringLiteral("Estante 1"), 1);
        // A warehouse row wherever a product has lots: the detailed report
        // lists each lot under the row of its warehouse.
        QVERIFY(test::ejecutar(QStringLiteral("INSERT INTO depositos_productos (DepId, ProId, "
                                              "DepCantidad) SELECT DISTINCT DepId, ProId, 0 "
                                              "FROM lotes")));
        // Any warning beginning "Unexpected message box" fails the case.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
    }

    // Reports are closed and deleted before the engine is released.
    void cleanup()
    {
        reportes.limpiar();
        test::dejarMotor();
    }

    void alCargar_data() { test::addEngineRows(); }
    void alCargar()
    {
        frmBusquedaLotes form;
        QVERIFY(!control<QComboBox>(&form, "dtcCategorias")->isEnabled());
        QVERIFY(!control<QComboBox>(&form, "dtcUbicaciones")->isEnabled());
        // Two entries: Bebidas and Limpieza. The deactivated Viejos is not listed.
        QCOMPARE(control<QComboBox>(&form, "dtcCategorias")->count(), 2);
        // Every product, in description order, with the stock of all its lots.
        QCOMPARE(test::filasDe(control<QTableView>(&form, "dtgProductos"), {1, 3}),
                 (QStringList{"Agua|8", "Bidón|0", "Cera|2", "Detergente|6", "Esponja|1",
                              "Jabón|4", "Lavandina|-1"}));
    }

    // Each row clicks and chooses in order; the grid then shows a list, and
    // a list is enabled exactly while its box is checked.
    void reglasDeFiltro_data()
    {
        // Each expected list is sorted, since productos() sorts the grid.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("lista");
        const QStringList todos{"Agua=8",   "Bidón=0", "Cera=2",       "Detergente=6",
                                "Esponja=1", "Jabón=4", "Lavandina=-1"};
        // Of Limpieza's six products only Cera, Esponja and Jabón are listed; Lavandina,
        // Detergente and Bidón are not.
        const QStringList limpieza{"Cera=2", "Esponja=1", "Jabón=4"};
        // Lavandina and Detergente have lots at Estante 1 but are not in this list, while Agua
        // keeps 8, summed over both its lots.
        const QStringList estante1{"Agua=8", "Jabón=4"};
        const QStringList sinUbicacion{"Cera=2", "Esponja=1"};
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, QStringList lista) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << pasos << lista;
            };
            row("category box without a category: unchanged", {"cat"}, todos);
            row("category", {"cat", "cat:Limpieza"}, limpieza);
            row("location box without a location: the empty location", {"ubi"}, sinUbicacion);
            row("location, any letter case, all the lots counted", {"ubi", "ubi:Estante 1"},
                estante1);
            row("location with a quote", {"ubi", "ubi:Depósito O'Brien"}, {"Agua=8"});
            row("both", {"cat", "cat:Limpieza", "ubi", "ubi:Estante 1"}, {"Jabón=4"});
            row("both, then the category unchecked",
                {"cat", "cat:Limpieza", "ubi", "ubi:Estante 1", "cat"}, estante1);
            row("both, then the location unchecked",
                {"cat", "cat:Limpieza", "ubi", "ubi:Estante 1", "ubi"}, limpieza);
            // Unchecking the category after checking the location with no location chosen gives
            // back the full list, not the empty-location one.
            row("category unchecked while the location box has no location",
                {"ubi", "cat", "cat:Limpieza", "cat"}, todos);
            // The category chosen before unchecking survives, so checking again filters by
            // Limpieza without choosing it again.
            row("checking the category again restores it", {"cat", "cat:Limpieza", "cat", "cat"},
                limpieza);
            row("location chosen while the category box has no category",
                {"cat", "ubi", "ubi:Estante 1"}, estante1);
            row("location box checked with a category chosen", {"cat", "cat:Limpieza", "ubi"},
                sinUbicacion);
            row("another category", {"cat", "cat:Limpieza", "cat:Bebidas"}, {"Agua=8"});
        }
    }
    // Besides the list, each row checks that each list's enabled state follows its box and that no
    // message box appeared.
    void reglasDeFiltro()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, lista);
        frmBusquedaLotes form;
        elegir(&form, pasos);
        QCOMPARE(productos(&form), lista);
        QCOMPARE(control<QComboBox>(&form, "dtcCategorias")->isEnabled(),
                 control<QCheckBox>(&form, "chkFiltroCategoria")->isChecked());
        QCOMPARE(control<QComboBox>(&form, "dtcUbicaciones")->isEnabled(),
                 control<QCheckBox>(&form, "chkFiltroUbicacion")->isChecked());
        QVERIFY(sink.messages.isEmpty());
    }

    // Keys typed in the grid (backspace written "\b"): the row they lead to
    // in the list by description, and the grid's caption.
    void busquedaIncremental_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("leyenda");
        // The caption text is matched exactly as the form builds it.
        const auto buscando = [](const char *texto) {
            return QStringLiteral("Búsqueda: ") + QString::fromUtf8(texto)
                + QStringLiteral(" (BackSapce comienza de nuevo)");
        };
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, const char *teclas, const char *fila,
                                 const QString &leyenda) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << QString::fromUtf8(teclas) << QString::fromUtf8(fila) << leyenda;
            };
            row("one letter", "d", "Detergente", buscando("d"));
            row("two letters", "ja", "Jabón", buscando("ja"));
            // The search goes to the first description at or after the typed text, so "ab" lands
            // on Agua, not Bidón.
            row("a and b: at or after ab", "ab", "Agua", buscando("ab"));
            row("capital letters", "CE", "Cera", buscando("CE"));
            // "j" reaches Jabón and "l" moves forward from there to Lavandina.
            row("forward from the row found", "jl", "Lavandina", buscando("jl"));
            row("a quote is a character", "'", "Agua", buscando("'"));
            // No description sorts after "z". Once no row is current, later letters and backspace
            // change nothing, and the caption keeps "z".
            row("after the last description: no row", "z", "", buscando("z"));
            row("keys ignored without a row", "zb", "", buscando("z"));
            row("backspace ignored without a row", "z\b", "", buscando("z"));
            // Backspace clears the search, goes back to the first row, Agua, and puts back the
            // plain title.
            row("backspace starts again", "d\b", "Agua", titulo);
            row("typing after backspace", "l\bc", "Cera", buscando("c"));
        }
    }
    void busquedaIncremental()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, fila);
        QFETCH(QString, leyenda);
        frmBusquedaLotes form;
        auto *grid = control<QTableView>(&form, "dtgProductos");
        // keyClicks sends a printable character as typed; backspace needs a key code, so it goes
        // through keyClick.
        for (QChar tecla : teclas) {
            if (tecla == QLatin1Char('\b'))
                QTest::keyClick(grid, Qt::Key_Backspace);
            else
                QTest::keyClicks(grid, QString(tecla));
        }
        const QModelIndex current = grid->currentIndex();
        // Reads the description column of the current row, or an empty string when no row is
        // current.
        QCOMPARE(current.isValid() ? grid->model()->index(current.row(), 1).data().toString()
                                   : QString(),
                 fila);
        QCOMPARE(control<QLabel>(&form, "lblProductos")->text(), leyenda);
    }

    // Printing first asks for the choice a checked box lacks.
    void imprimirPideLaEleccion_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("mensaje");
        const QString categoria = QStringLiteral("Debe seleccionar una categoría");
        const QString ubicacion = QStringLiteral("Debe seleccionar una ubicación");
        for (const TestEngine &engine : test::testEngines()) {
            // Each case runs against both print buttons, since both ask for the same choices.
            for (const char *boton : {"cmdImprimirDetallado", "cmdImprimirResumido"}) {
                const auto row = [&](const char *name, QStringList pasos, const QString &mensaje) {
                    QTest::addRow("%s: %s, %s", qPrintable(engine.name), boton, name)
                        << engine << pasos << QString::fromLatin1(boton) << mensaje;
                };
                row("no category", {"cat"}, categoria);
                row("no location", {"ubi"}, ubicacion);
                // With both boxes checked and nothing chosen, only the category message appears.
                row("neither: the category first", {"ubi", "cat"}, categoria);
                row("category chosen, no location", {"cat", "cat:Limpieza", "ubi"}, ubicacion);
            }
        }
    }
    void imprimirPideLaEleccion()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, boton);
        QFETCH(QString, mensaje);
        frmBusquedaLotes form;
        elegir(&form, pasos);
        // Asserts exactly one message, its title, and that no report was opened.
        form.findChild<QPushButton *>(boton)->click();
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Atención"));
        QVERIFY(reportes.mostrados.isEmpty());
    }

    // The detailed report gets the filter of the four controls, which selects
    // products with their lots (at the location, when filtered by one), and
    // the value at cost of every lot whatever the filter.
    void imprimirDetallado_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("reporte");
        // Two units of cost for each unit in a lot: 2 * (5+3+4+0-1+2+1+6).
        const QString total = QStringLiteral("total=40");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, QStringList reporte) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << reporte;
            };
            // With no filter the total still covers every lot. Product rows omit deactivated
            // Detergente and lot-less Bidón.
            row("no filter", {},
                {"0 - 0 -", total, "Agua:agua-e1,agua-ob", "Cera:cera", "Esponja:esponja",
                 "Jabón:jabon-e1", "Lavandina:lav-e1,lav-e2"});
            row("category", {"cat", "cat:Limpieza"},
                {"1 cat 0 -", total, "Cera:cera", "Esponja:esponja", "Jabón:jabon-e1",
                 "Lavandina:lav-e1,lav-e2"});
            // Filtered by location, only the lots at Estante 1 are listed: agua-e1 though stored
            // as "estante 1", and lav-e1 though its quantity is 0.
            row("location", {"ubi", "ubi:Estante 1"},
                {"0 - 1 Estante 1", total, "Agua:agua-e1", "Jabón:jabon-e1", "Lavandina:lav-e1"});
            row("both", {"cat", "cat:Limpieza", "ubi", "ubi:Estante 1"},
                {"1 cat 1 Estante 1", total, "Jabón:jabon-e1", "Lavandina:lav-e1"});
            // Unchecking the box publishes 0 but keeps the chosen category, so the line reads "0
            // cat 0 -" while the products are those of no filter.
            row("unchecked boxes keep their choices but filter nothing",
                {"cat", "cat:Limpieza", "cat"},
                {"0 cat 0 -", total, "Agua:agua-e1,agua-ob", "Cera:cera", "Esponja:esponja",
                 "Jabón:jabon-e1", "Lavandina:lav-e1,lav-e2"});
        }
    }
    void imprimirDetallado()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, reporte);
        frmBusquedaLotes form;
        elegir(&form, pasos);
        control<QPushButton>(&form, "cmdImprimirDetallado")->click();
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(reportes.mostrados, QStringList{detallado});
        // Only the published filter line is rewritten; the lot numbers are compared exactly as
        // read.
        QStringList leido = reportes.lecturas.value(detallado);
        // The location as the list shows it, whichever spelling the engine keeps.
        if (!leido.isEmpty())
            leido.first().replace(QStringLiteral("estante 1"), QStringLiteral("Estante 1"),
                                  Qt::CaseInsensitive);
        QCOMPARE(leido, reporte);
    }

    // The summary report prints, lot by lot, the stock of the list the grid
    // shows.
    void imprimirResumido_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("reporte");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, QStringList reporte) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << reporte;
            };
            // Every lot prints, including Detergente's and Lavandina's 0 and -1. Bidón has none,
            // so it never appears.
            row("every product", {},
                {"C-Agu|Agua|3|Depósito O'Brien|u|Sucursal", "C-Agu|Agua|5|estante 1|u|Central",
                 "C-Cer|Cera|2||u|Central", "C-Det|Detergente|6|Estante 1|u|Central",
                 "C-Esp|Esponja|1||u|Sucursal", "C-Jab|Jabón|4|Estante 1|u|Central",
                 "C-Lav|Lavandina|0|Estante 1|u|Central",
                 "C-Lav|Lavandina|-1|Estante 2|u|Central"});
            row("category", {"cat", "cat:Limpieza"},
                {"C-Cer|Cera|2||u|Central", "C-Esp|Esponja|1||u|Sucursal",
                 "C-Jab|Jabón|4|Estante 1|u|Central"});
            row("location: its lots only", {"ubi", "ubi:Estante 1"},
                {"C-Agu|Agua|5|estante 1|u|Central", "C-Jab|Jabón|4|Estante 1|u|Central"});
            // "ubi:" chooses the empty row; Cera's empty string and Esponja's null both print as
            // an empty field.
            row("the empty location", {"ubi", "ubi:"},
                {"C-Cer|Cera|2||u|Central", "C-Esp|Esponja|1||u|Sucursal"});
        }
    }
    void imprimirResumido()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, reporte);
        frmBusquedaLotes form;
        elegir(&form, pasos);
        // The report reads the rows the grid's filter left in the Stock command.
        control<QPushButton>(&form, "cmdImprimirResumido")->click();
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(reportes.mostrados, QStringList{resumido});
        QCOMPARE(reportes.lecturas.value(resumido), reporte);
    }

    void reporteQueNoEsta_data() { test::addEngineRows(); }
    // With disponibles false the registered factories return no widget, so each button shows the
    // same message and nothing is recorded as shown.
    void reporteQueNoEsta()
    {
        reportes.disponibles = false;
        frmBusquedaLotes form;
        control<QPushButton>(&form, "cmdImprimirDetallado")->click();
        control<QPushButton>(&form, "cmdImprimirResumido")->click();
        QCOMPARE(sink.texts(), (QStringList{"El reporte no está disponible.",
                                            "El reporte no está disponible."}));
    }
};

PEXALO_TEST_MAIN(TestBusquedaLotes)
#include "tst_busquedalotes.moc"
