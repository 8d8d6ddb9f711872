// The stock search on every engine: each criterion alone and combined gives
// the lots it should, expiry is by date, locations match as typed (quotes,
// "%" and "_" included) without regard to letter case, a ticked box without
// its choice stops the search, and printing hands the result to its report.
#include "EntornoStock.h"

#include "support/RelojDetenido.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "stock/frmBusquedaStock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

const QString reporte = QStringLiteral("dtrStockPorUbicacion");

// Looks a control up by object name and ends the whole run with qFatal when it is missing, so a
// renamed control stops at once instead of being dereferenced as null.
template<class Widget = QWidget>
Widget *control(QWidget *form, const char *name)
{
    Widget *found = form->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The lot numbers the command Stock holds, sorted: rows come in no set order.
QStringList lotesEnStock()
{
    // The tests read each search's result from this command after Buscar, and the registered
    // report reads from here too, so both see the same lots.
    Command &stock = dtrAdedi().command(QStringLiteral("Stock"));
    QStringList numeros;
    for (int row = 0; row < stock.recordCount(); ++row)
        numeros.append(stock.value(row, QStringLiteral("LotNumero")).toString());
    // busqueda_data sorts each expected list as well, so the two sides compare in the same order.
    numeros.sort();
    return numeros;
}

// A case's choices, as a user makes them: "categoria=", "deposito=" and
// "ubicacion=" tick the box and choose the row shown with that text (an
// empty text ticks the box and chooses nothing); "minimo", "igualMinimo" and
// "vencidos" tick their box; "menor=" and "mayor=" type into the boxes.
void elegirCriterios(QWidget *form, const QStringList &criterios)
{
    // Criteria are applied in the order given; faltaElegir relies on this to tick boxes in an
    // order that differs from the order in which the form checks them.
    for (const QString &criterio : criterios) {
        // The key is the text before the first "=". The text is everything after that "=". For
        // "minimo", which has no "=", the key is the whole string and the text is empty; for
        // "categoria=" the text is also empty.
        const QString clave = criterio.section(QLatin1Char('='), 0, 0);
        const QString texto = criterio.section(QLatin1Char('='), 1);
        // Ticks the box first, then chooses a row only when a text was given. "deposito="
        // therefore leaves the box ticked with no row chosen, which is what faltaElegir needs. A
        // failed QVERIFY2 returns from this lambda only, so the remaining criteria are still
        // applied.
        const auto conLista = [&](const char *box, const char *list) {
            control<QCheckBox>(form, box)->click();
            if (!texto.isEmpty())
                QVERIFY2(test::elegir(control<QComboBox>(form, list), texto), qPrintable(criterio));
        };
        if (clave == QLatin1String("categoria"))
            conLista("chkFiltroRamos", "dtcCategorias");
        else if (clave == QLatin1String("deposito"))
            conLista("chkFiltroDeposito", "dtcDepositos");
        else if (clave == QLatin1String("ubicacion"))
            conLista("chkFiltroUbicacion", "dtcUbicaciones");
        else if (clave == QLatin1String("minimo"))
            control<QCheckBox>(form, "chkFiltroMinimo")->click();
        else if (clave == QLatin1String("igualMinimo"))
            control<QCheckBox>(form, "chkFiltroIgualStockMinimo")->click();
        else if (clave == QLatin1String("vencidos"))
            control<QCheckBox>(form, "chkFiltroVencidos")->click();
        else if (clave == QLatin1String("menor"))
            control<QLineEdit>(form, "txtUnidadesMenor")->setText(texto);
        else if (clave == QLatin1String("mayor"))
            control<QLineEdit>(form, "txtUnidadesMayor")->setText(texto);
        else
            QFAIL(qPrintable(u"unknown criterion "_qs + criterio));
    }
}

} // namespace

// Each data row runs init, then the test, then cleanup, on the engine named in that row, against a
// fresh set of categories, warehouses, products and lots.
class TestBusquedaStock : public QObject {
    Q_OBJECT
    // Today stands still while these tests run, whatever the hour.
    const test::RelojDetenido m_reloj{QDateTime(QDate::currentDate(), QTime(12, 0))};

    // Records every message box the form raises. It lives as long as the test object, so init
    // empties it before each row.
    RecordingMessageSink sink;
    // Stands in for the report machinery. imprimir switches its availability and stopping flags
    // and reads back what was shown and what was read.
    test::ReportesDePrueba reportes;

private slots:
    // Runs once before all rows. The report reader returns lotesEnStock at the moment of printing,
    // so a print hands over exactly the lots the last search left in the Stock command.
    void initTestCase()
    {
        test::instalarEsquemas();
        reportes.registrar(reporte, [] { return lotesEnStock(); });
    }

    // Categories Limpieza and Bebidas; warehouses Central (1) and Sucursal
    // (2); Jabón (Limpieza, minimum 10) and Agua (Bebidas, minimum 5). The
    // lots are named by what each case tells apart.
    void init()
    {
        // Without this, a message from the previous row would make busqueda's empty-sink check or
        // faltaElegir's single-message check fail.
        sink.messages.clear();
        // Set on every row so that no earlier change of language carries into the messages
        // compared here.
        estado().IdiomaActual = 1;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        // Selects the row's engine before any data is created; cleanup's dejarMotor undoes it.
        test::usarMotor(engine);
        const int limpieza = test::nuevaCategoria(QStringLiteral("Limpieza"));
        const int bebidas = test::nuevaCategoria(QStringLiteral("Bebidas"));
        QVERIFY(test::nuevoDeposito(1, QStringLiteral("Central")));
        QVERIFY(test::nuevoDeposito(2, QStringLiteral("Sucursal")));
        const int jabon = test::nuevoProducto(QStringLiteral("Jabón"), limpieza, 10);
        const int agua = test::nuevoProducto(QStringLiteral("Agua"), bebidas, 5);
        // Expiry dates are taken relative to this day, which m_reloj holds still. Yesterday, today
        // and tomorrow therefore stay fixed even if a run crosses midnight.
        const QDate hoy = Reloj::hoy();
        // The entry date is the same for every lot, so no criterion can tell lots apart by it.
        const QDate ingreso(2024, 1, 10);
        // Jabón's minimum is 10, and this lot has 3 units, so it is below the minimum. It expired
        // yesterday, it is in Central, and it is at the reference spelling of the location.
        QVERIFY(test::nuevoLote(jabon, 1, 3, QStringLiteral("jBajoVenc"),
                                QStringLiteral("Estante 1"), ingreso, hoy.addDays(-1)));
        // Exactly at the minimum of 10. It expires today, so it is not expired. It is in Sucursal,
        // and its location holds a quote and a percent sign.
        QVERIFY(test::nuevoLote(jabon, 2, 10, QStringLiteral("jMinHoy"),
                                QStringLiteral("O'Higgins 50%"), ingreso, hoy));
        // 50000 units, above the minimum and above every upper bound used. Its location differs
        // from "Estante 1" only in letter case.
        QVERIFY(test::nuevoLote(jabon, 1, 50000, QStringLiteral("jMucho"),
                                QStringLiteral("ESTANTE 1"), ingreso, hoy.addYears(1)));
        // Agua's minimum is 5, so 0.55 units is below it. This is the only quantity under 1. It
        // expires tomorrow, and its location is a lower-case spelling.
        QVERIFY(test::nuevoLote(agua, 1, 0.55, QStringLiteral("aPoco"),
                                QStringLiteral("estante 1"), ingreso, hoy.addDays(1)));
        // Exactly at Agua's minimum of 5. It expired 30 days ago, it is in Sucursal, and in its
        // location an underscore stands where the others have a blank.
        QVERIFY(test::nuevoLote(agua, 2, 5, QStringLiteral("aMinVenc"),
                                QStringLiteral("Estante_1"), ingreso, hoy.addDays(-30)));
        // A lot in a warehouse that does not exist is never listed.
        QVERIFY(test::nuevoLote(agua, 99, 7, QStringLiteral("aSinDep"),
                                QStringLiteral("Estante 1"), ingreso, hoy.addDays(-1)));
        // failOnWarning only holds for the current test function, which is why it is set on every
        // row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
    }

    void cleanup()
    {
        reportes.limpiar();
        // Undoes init's usarMotor so the next row can select its own engine.
        test::dejarMotor();
    }

    void busqueda_data()
    {
        // Every row carries an engine, the criteria as elegirCriterios reads them, and the lots
        // expected.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("criterios");
        QTest::addColumn<QStringList>("lotes");
        // Every lot except aSinDep, whose warehouse does not exist; it is the expected result
        // whenever a criterion places no bound.
        const QStringList todos{"aMinVenc", "aPoco", "jBajoVenc", "jMinHoy",
                                "jMucho"};
        for (const TestEngine &engine : test::testEngines()) {
            // Sorts the expected lots so each case can list them in whatever order reads best.
            const auto row = [&](const char *name, QStringList criterios, QStringList lotes) {
                lotes.sort();
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << criterios << lotes;
            };
            row("no criterion: every lot in an existing warehouse", {}, todos);
            row("category", {"categoria=Limpieza"}, {"jBajoVenc", "jMinHoy", "jMucho"});
            // Sucursal is warehouse 2, which holds only jMinHoy and aMinVenc.
            row("warehouse", {"deposito=Sucursal"}, {"jMinHoy", "aMinVenc"});
            // "Estante 1" matches "ESTANTE 1" and "estante 1" as well. It does not match
            // "Estante_1", and aSinDep stays out because it has no existing warehouse.
            row("location, any letter case", {"ubicacion=Estante 1"},
                {"jBajoVenc", "jMucho", "aPoco"});
            // If "_" matched any character, "Estante_1" would also bring the three "Estante 1"
            // spellings; only aMinVenc is expected.
            row("location with an underscore is no wildcard", {"ubicacion=Estante_1"},
                {"aMinVenc"});
            row("location with a quote and a percent sign", {"ubicacion=O'Higgins 50%"},
                {"jMinHoy"});
            // 3 < 10 and 0.55 < 5 are below the minimum. jMinHoy (10) and aMinVenc (5) sit exactly
            // at it and are left out.
            row("below the minimum", {"minimo"}, {"jBajoVenc", "aPoco"});
            row("at the minimum", {"igualMinimo"}, {"jMinHoy", "aMinVenc"});
            // The two boxes must both hold for a lot, and no quantity is both below and equal to
            // its minimum, so no lot is found.
            row("below and at the minimum", {"minimo", "igualMinimo"}, {});
            // jBajoVenc (yesterday) and aMinVenc (30 days ago) are expired. jMinHoy (today) and
            // aPoco (tomorrow) are not.
            row("expired: yesterday is, today is not", {"vencidos"},
                {"jBajoVenc", "aMinVenc"});
            // These rows expect 0.4 and 0.5 to place no bound at all, while 0.6 keeps only aPoco
            // with 0.55 units.
            row("less than 0.4: no bound", {"menor=0.4"}, todos);
            row("less than 0.5: no bound", {"menor=0.5"}, todos);
            row("less than 0.6", {"menor=0.6"}, {"aPoco"});
            // Every lot except jMucho, whose 50000 units are not less than 40000.
            row("less than 40000", {"menor=40000"},
                {"jBajoVenc", "jMinHoy", "aPoco", "aMinVenc"});
            // Strictly more than 5: jMinHoy (10) and jMucho (50000). aMinVenc, with exactly 5, is
            // left out.
            row("more than 5", {"mayor=5"}, {"jMinHoy", "jMucho"});
            // Text that does not read as a number, including a decimal comma, is expected to place
            // no bound and leave every lot.
            row("more than a text: no bound", {"mayor=abc"}, todos);
            row("more than with a comma: no bound", {"mayor=5,5"}, todos);
            // Both bounds apply: 3, 10 and 5 fall between them. aPoco (0.55) is below 1 and jMucho
            // (50000) is above 40000.
            row("between 1 and 40000", {"mayor=1", "menor=40000"},
                {"jBajoVenc", "jMinHoy", "aMinVenc"});
            row("category, warehouse and expired",
                {"categoria=Bebidas", "deposito=Sucursal", "vencidos"}, {"aMinVenc"});
            // Of the Limpieza lots in Central, only jBajoVenc is below the minimum; jMucho has far
            // more than its minimum.
            row("category, warehouse and below the minimum",
                {"categoria=Limpieza", "deposito=Central", "minimo"}, {"jBajoVenc"});
            // All three lots at a spelling of "Estante 1" are in Central. aSinDep is at "Estante
            // 1" too, but it stays out.
            row("warehouse and location", {"deposito=Central", "ubicacion=Estante 1"},
                {"jBajoVenc", "jMucho", "aPoco"});
        }
    }
    void busqueda()
    {
        QFETCH(QStringList, criterios);
        QFETCH(QStringList, lotes);
        frmBusquedaStock form;
        elegirCriterios(&form, criterios);
        // The search runs with the form still hidden; clicking the button is enough to run it.
        control<QPushButton>(&form, "cmdBuscar")->click();
        // A successful search raises no box at all, not even a confirmation.
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(lotesEnStock(), lotes);
        // The grid shows as many rows as the Stock command holds lots.
        QCOMPARE(control<QTableView>(&form, "dtgStock")->model()->rowCount(), lotes.size());
        // Any search that completes, even one that finds nothing, enables Imprimir.
        QVERIFY(control<QPushButton>(&form, "cmdImprimir")->isEnabled());
    }

    // The first ticked box without its choice stops the search with its
    // message; the previous result stays.
    void faltaElegir_data()
    {
        // Each row gives the criteria, each with an empty choice or one completed choice, and the
        // single message expected.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("criterios");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList criterios, const char *mensaje) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << criterios << QString::fromUtf8(mensaje);
            };
            row("category", {"categoria="}, "Debe seleccionar una categoría");
            row("warehouse", {"deposito="}, "Debe seleccionar un depóstio");
            row("location", {"ubicacion="}, "Debe seleccionar una ubicación");
            // The boxes are ticked in reverse order, yet the category message comes first, so the
            // form checks category before warehouse before location.
            row("all three: the category first", {"ubicacion=", "deposito=", "categoria="},
                "Debe seleccionar una categoría");
            // The category is chosen and both other boxes are left empty; the warehouse is
            // reported, not the location.
            row("warehouse before location", {"categoria=Limpieza", "ubicacion=", "deposito="},
                "Debe seleccionar un depóstio");
        }
    }
    void faltaElegir()
    {
        QFETCH(QStringList, criterios);
        QFETCH(QString, mensaje);
        frmBusquedaStock form;
        // A first search on expired lots alone gives a result that is known not to be empty; it
        // can then be seen to survive the refused search.
        control<QCheckBox>(&form, "chkFiltroVencidos")->click();
        control<QPushButton>(&form, "cmdBuscar")->click();
        const QStringList antes = lotesEnStock();
        QVERIFY(!antes.isEmpty());

        // Unticks the expired box again so that only the row's criteria are set for the search
        // that must be refused.
        control<QCheckBox>(&form, "chkFiltroVencidos")->click();
        elegirCriterios(&form, criterios);
        control<QPushButton>(&form, "cmdBuscar")->click();
        // Exactly one box is expected, so the search stops at the first missing choice and does
        // not report the others.
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Atención"));
        // The refused search leaves the Stock command as the first search filled it.
        QCOMPARE(lotesEnStock(), antes);
    }

    // Ticking the location box with a warehouse chosen lists that
    // warehouse's locations only, sorted; without one, every location.
    void ubicacionesDelDeposito_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("deposito");
        QTest::addColumn<QStringList>("ubicaciones");
        for (const TestEngine &engine : test::testEngines()) {
            // Central holds "Estante 1", "ESTANTE 1" and "estante 1". These must appear as one
            // entry, which the comparison further down reads without regard to case.
            QTest::addRow("%s: Central", qPrintable(engine.name))
                << engine << QStringLiteral("Central") << QStringList{"estante 1"};
            // Sucursal's two locations, sorted: "Estante_1" comes before "O'Higgins 50%".
            QTest::addRow("%s: Sucursal", qPrintable(engine.name))
                << engine << QStringLiteral("Sucursal")
                << QStringList{"Estante_1", "O'Higgins 50%"};
            // With no warehouse chosen, the three spellings of "estante 1" still count as a single
            // location beside the other two.
            QTest::addRow("%s: none chosen", qPrintable(engine.name))
                << engine << QString()
                << QStringList{"estante 1", "Estante_1", "O'Higgins 50%"};
        }
    }
    void ubicacionesDelDeposito()
    {
        QFETCH(QString, deposito);
        QFETCH(QStringList, ubicaciones);
        frmBusquedaStock form;
        // An empty warehouse name in the row means no warehouse is chosen before the box is
        // ticked.
        if (!deposito.isEmpty())
            QVERIFY(test::elegir(control<QComboBox>(&form, "dtcDepositos"), deposito));
        auto *lista = control<QComboBox>(&form, "dtcUbicaciones");
        control<QCheckBox>(&form, "chkFiltroUbicacion")->click();
        // The list becomes usable only once its box is ticked, and it starts with nothing chosen
        // (index -1).
        QVERIFY(lista->isEnabled());
        QCOMPARE(lista->currentIndex(), -1);
        QStringList shown;
        for (int row = 0; row < lista->count(); ++row)
            shown.append(lista->itemText(row));
        // Each location once whatever its letter case, shown as one of its spellings.
        QCOMPARE(shown.size(), ubicaciones.size());
        // Compares each entry lower-cased, because which of the case variants is shown is not
        // fixed.
        for (int row = 0; row < shown.size(); ++row)
            QCOMPARE(shown.at(row).toLower(), ubicaciones.at(row).toLower());
    }

    // "Imprimir" waits for a search, shows the report over the rows found
    // and is disabled again; a report that is not there is said so, and one
    // the user stopped before it showed leaves "Imprimir" as it was.
    void imprimir_data() { test::addEngineRows(); }
    void imprimir()
    {
        frmBusquedaStock form;
        auto *imprimir = control<QPushButton>(&form, "cmdImprimir");
        // Nothing has been searched yet, so printing is not allowed.
        QVERIFY(!imprimir->isEnabled());
        elegirCriterios(&form, {"categoria=Limpieza"});
        // The search finds the three Limpieza lots: jBajoVenc, jMinHoy and jMucho.
        control<QPushButton>(&form, "cmdBuscar")->click();

        // With the report unavailable, the click gives one message and keeps Imprimir enabled so
        // the user can try again.
        reportes.disponibles = false;
        imprimir->click();
        QCOMPARE(sink.texts(), QStringList{"El reporte no está disponible."});
        QVERIFY(imprimir->isEnabled());

        // The report is found, but the user stops it before it shows. Imprimir stays enabled and
        // the search result is left untouched.
        reportes.disponibles = true;
        reportes.detenidos = true;
        imprimir->click();
        QVERIFY(imprimir->isEnabled());
        QCOMPARE(lotesEnStock(), (QStringList{"jBajoVenc", "jMinHoy", "jMucho"}));
        reportes.limpiar();

        imprimir->click();
        // The report read exactly the lots found, and a completed print disables Imprimir until
        // the next search.
        QCOMPARE(reportes.mostrados, QStringList{reporte});
        QCOMPARE(reportes.lecturas.value(reporte),
                 (QStringList{"jBajoVenc", "jMinHoy", "jMucho"}));
        QVERIFY(!imprimir->isEnabled());
    }
};

PEXALO_TEST_MAIN(TestBusquedaStock)
#include "tst_busquedastock.moc"
