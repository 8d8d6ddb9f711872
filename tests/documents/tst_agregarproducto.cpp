// The lot-quantity dialog on every engine, driven as a user drives it: what
// Aceptar refuses and with which words, the single lot created once, the lot
// grid filling the marked box, the new-lot entry, and what the caller reads
// back however the dialog was closed.
#include "stock/EntornoStock.h"

#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "data/MensajesDatos.h"
#include "documents/frmAgregarProducto.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

enum class Egreso { Ninguno, Salida, OtroLote };

// Each message constant must match the text the dialog shows exactly, since every case compares
// whole strings.
const QString cantidadNoNumerica = QStringLiteral("La Cantidad debe ser un valor numérico.");
// Read from the data layer's own function rather than written out, so the rows for a quantity
// beyond the stored range match whatever wording that function returns.
const QString fueraDeRango = textoFueraDeRango();
const QString cantidadNoPositiva = QStringLiteral("La Cantidad debe ser mayor que 0.");
const QString separador = QStringLiteral("Debe utilizar el punto (.) como separador de decimales.");
const QString destinoNoNumerico
    = QStringLiteral("Debe seleccionar el Lote de destino de la cantidad a agregar.");
const QString destinoNoExiste = QStringLiteral("El Lote Destino ingresado no existe.");
const QString origenNoNumerico = QStringLiteral("El Lote de origen debe ser un valor numérico.");
const QString origenNoExiste = QStringLiteral("El Lote de origen ingresado no existe.");
const QString stockInsuficiente = QStringLiteral(
    "El Stock del Lote seleccionado no es suficiente para quitar la cantidad ingresada.");
const QString sinTipoEgreso = QStringLiteral("Debe seleccionar el Tipo de Egreso.");
const QString otroNoNumerico = QStringLiteral("El Otro Lote debe ser un valor numérico.");
const QString otroNoExiste = QStringLiteral("El Otro Lote ingresado no existe.");

// Looks a child up by its object name and stops the whole run with qFatal when none exists, so
// callers use the result without a null check. The template argument narrows the lookup, so a
// control with the right name but the wrong class also stops the run.
template<class Widget = QWidget>
Widget *control(QWidget *form, const char *name)
{
    Widget *found = form->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The focus-driven parts of the dialog, such as the lot grid appearing when a lot box gets focus,
// only react in an active window, so this waits until the window is active after showing it.
void mostrar(QWidget *dialog)
{
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

// Returns the product's lot ids in that warehouse as strings in ascending id order, so two calls
// can be compared list to list. The list is empty when there is no lot or the recordset does not
// open.
QStringList lotesDe(int proId, int depId)
{
    QStringList ids;
    Recordset rs;
    AbrirRecordset(QStringLiteral("SELECT LotId FROM lotes WHERE ProId = ? AND DepId = ? "
                                  "ORDER BY LotId"),
                   rs, {proId, depId});
    for (; rs.isOpen() && !rs.eof(); rs.moveNext())
        ids.append(rs.value(0).toString());
    return ids;
}

} // namespace

// Lets Egreso be used as a data column with QTest::addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(Egreso)

class TestAgregarProducto : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // The product P in warehouse 1 holds L1 (2 units, entered first) and L2
    // (5 units); L3 is P's lot in warehouse 2 and Q1 another product's lot in 1.
    int m_producto = 0;
    // Ids created in init for every case, keyed by the names the data rows use (L1, L2, L3, Q1).
    // They are rebuilt each time because each case starts from a fresh engine.
    int m_otroProducto = 0;
    QHash<QString, int> m_lotes;

    // A lot's name in a case becomes its identifier; any other text stays.
    QString lote(const QString &text) const
    {
        // For example, if L2 was stored with id 17, "L2" becomes "17"; texts such as "x", "0" or
        // "" are typed as they stand, so rows can put non-lot text in a box.
        return m_lotes.contains(text) ? QString::number(m_lotes.value(text)) : text;
    }

private slots:
    // Schemas are installed once for the run; init then chooses the engine for each case.
    void initTestCase() { test::instalarEsquemas(); }

    void init()
    {
        // Cleared so each case sees only the message boxes its own steps raised.
        sink.messages.clear();
        estado().IdiomaActual = 1;
        // Multi-lot mode is the default for every case; only loteUnico switches it to "Si".
        estado().LoteUnico = QStringLiteral("No");
        // Every case has an engine column, either explicit or through addEngineRows, so init can
        // fetch it for all of them.
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        test::usarMotor(engine);
        QVERIFY(test::nuevoDeposito(1, QStringLiteral("Central")));
        QVERIFY(test::nuevoDeposito(2, QStringLiteral("Sucursal")));
        m_producto = test::nuevoProducto(QStringLiteral("Yerba"));
        m_otroProducto = test::nuevoProducto(QStringLiteral("Azúcar"));
        // L2 is stored before L1 although L1 has the earlier entry date, so an id order would put
        // L2 first. The cases that expect L1 first, in the grid and in the prefilled lot box,
        // therefore check that lots are ordered by entry date.
        m_lotes = {
            {QStringLiteral("L2"), test::nuevoLote(m_producto, 1, 5, QStringLiteral("B"),
                                                   QStringLiteral("Estante 2"),
                                                   QDate(2024, 3, 1))},
            {QStringLiteral("L1"), test::nuevoLote(m_producto, 1, 2, QStringLiteral("A"),
                                                   QStringLiteral("Estante 1"),
                                                   QDate(2024, 1, 10))},
            {QStringLiteral("L3"), test::nuevoLote(m_producto, 2, 9)},
            {QStringLiteral("Q1"), test::nuevoLote(m_otroProducto, 1, 9)},
        };
        // A message box nobody expected is a failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
    }

    // Releases the engine chosen in init, so the next case starts from a fresh one.
    void cleanup() { test::dejarMotor(); }

    // Each row types its entries and presses Aceptar; the messages come in
    // one "Verifique" box, each after a line break, or the dialog accepts.
    void validarDatos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("agregando");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("loteCaja");
        QTest::addColumn<Egreso>("egreso");
        QTest::addColumn<QString>("otroLote");
        QTest::addColumn<QStringList>("mensajes");
        // The whole list of rows is repeated for each engine.
        for (const TestEngine &engine : test::testEngines()) {
            // Prefixes each tag with the engine name so tags stay unique when the same rows repeat
            // for every engine.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // An incoming row: no kind of exit is chosen and the other-lot box holds "0".
            const auto entrada = [&](const char *name, const char *cantidad, const char *lote,
                                     QStringList mensajes) {
                row(name) << true << QString::fromUtf8(cantidad) << QString::fromUtf8(lote)
                          << Egreso::Ninguno << QStringLiteral("0") << mensajes;
            };
            // An outgoing row: agregando is false and the row names the kind of exit and the text
            // for the other-lot box.
            const auto salida = [&](const char *name, const char *cantidad, const char *lote,
                                    Egreso egreso, const char *otro, QStringList mensajes) {
                row(name) << false << QString::fromUtf8(cantidad) << QString::fromUtf8(lote)
                          << egreso << QString::fromUtf8(otro) << mensajes;
            };
            entrada("in: accepted", "3", "L2", {});
            entrada("in: decimals", "0.25", "L1", {});
            entrada("in: quantity 0", "0", "L1", {cantidadNoPositiva});
            entrada("in: negative quantity", "-1", "L1", {cantidadNoPositiva});
            // A comma gives only the separator message, not the non-numeric one.
            entrada("in: comma as separator", "1,5", "L1", {separador});
            entrada("in: quantity not a number", "abc", "L1", {cantidadNoNumerica});
            // Twelve nines are the largest quantity accepted; one more unit, 1e12 on the next row,
            // is out of range.
            entrada("in: the largest quantity stored", "999999999999", "L1", {});
            entrada("in: beyond what is stored", "1e12", "L1", {fueraDeRango});
            // 1e400 overflows a double, so it is reported as not numeric rather than out of range;
            // the same holds for inf, nan and an empty box.
            entrada("in: too large for any number", "1e400", "L1", {cantidadNoNumerica});
            entrada("in: too small for any number", "-1e400", "L1", {cantidadNoNumerica});
            entrada("in: infinity is no number", "inf", "L1", {cantidadNoNumerica});
            entrada("in: nan is no number", "nan", "L1", {cantidadNoNumerica});
            entrada("in: no quantity", "", "L1", {cantidadNoNumerica});
            entrada("in: lot box not a number", "3", "x", {destinoNoNumerico});
            // "0" is numeric, so it passes the number check and fails on existence instead.
            entrada("in: lot 0", "3", "0", {destinoNoExiste});
            entrada("in: lot of another warehouse", "3", "L3", {destinoNoExiste});
            entrada("in: lot of another product", "3", "Q1", {destinoNoExiste});
            // All three messages arrive in one box, in the order quantity, separator, lot.
            entrada("in: every fault, in order", "a,b", "x",
                    {cantidadNoNumerica, separador, destinoNoNumerico});
            // Taking exactly what L1 holds (2 of 2) is accepted.
            salida("out: sale within the lot", "2", "L1", Egreso::Salida, "0", {});
            salida("out: more than the lot holds", "2.4", "L1", Egreso::Salida, "0",
                   {stockInsuficiente});
            // The stock check still reads "2,5" as 2.5, which exceeds L1's 2, so both messages
            // appear.
            salida("out: comma and more than the lot", "2,5", "L1", Egreso::Salida, "0",
                   {separador, stockInsuficiente});
            salida("out: not a number draws no stock message", "abc", "L1", Egreso::Salida, "0",
                   {cantidadNoNumerica});
            salida("out: beyond what is stored draws no stock message", "1e13", "L1",
                   Egreso::Salida, "0", {fueraDeRango});
            salida("out: no finite number draws no stock message", "1e400", "L1",
                   Egreso::Salida, "0", {cantidadNoNumerica});
            salida("out: lot box not a number", "1", "x", Egreso::Salida, "0",
                   {origenNoNumerico});
            salida("out: lot of another warehouse", "1", "L3", Egreso::Salida, "0",
                   {origenNoExiste});
            salida("out: no kind of exit", "1", "L1", Egreso::Ninguno, "0", {sinTipoEgreso});
            salida("out: into another lot", "1", "L1", Egreso::OtroLote, "L2", {});
            // Moving into the same lot it comes from is not refused.
            salida("out: into the same lot", "1", "L1", Egreso::OtroLote, "L1", {});
            salida("out: other lot not a number", "1", "L1", Egreso::OtroLote, "x",
                   {otroNoNumerico});
            salida("out: other lot of another product", "1", "L1", Egreso::OtroLote, "Q1",
                   {otroNoExiste});
            // The quantity, the origin lot and the missing kind of exit are each reported, in that
            // order.
            salida("out: every fault, in order", "0", "L3", Egreso::Ninguno, "0",
                   {cantidadNoPositiva, origenNoExiste, sinTipoEgreso});
        }
    }
    void validarDatos()
    {
        QFETCH(bool, agregando);
        QFETCH(QString, cantidad);
        QFETCH(QString, loteCaja);
        QFETCH(Egreso, egreso);
        QFETCH(QString, otroLote);
        QFETCH(QStringList, mensajes);

        // Mode, product and warehouse are set before the dialog is shown, because showing it loads
        // the lots and prefills the lot box.
        frmAgregarProducto dialog;
        dialog.agregando = agregando;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        dialog.txtCantidad()->setText(cantidad);
        dialog.txtLoteDestino()->setText(lote(loteCaja));
        // With Ninguno both radio buttons stay unchecked, which is what draws the missing-exit
        // message.
        if (egreso != Egreso::Ninguno)
            dialog.optTipos(egreso == Egreso::Salida ? 0 : 1)->setChecked(true);
        // The other-lot box is filled even when the other-lot option is not chosen; those rows
        // pass "0".
        dialog.txtOtroLote()->setText(lote(otroLote));
        control<QPushButton>(&dialog, "cmdAceptar")->click();

        // With no messages expected, Aceptar must close the dialog with Accepted and without a
        // message box.
        if (mensajes.isEmpty()) {
            QVERIFY(sink.messages.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.cancelado);
            return;
        }
        // A refusal raises one Information box titled "Verifique" that holds every message, one
        // per line, and leaves the dialog open.
        QCOMPARE(sink.messages.size(), 1);
        const Message &box = sink.messages.constFirst();
        QCOMPARE(box.text, mensajes.join(QLatin1Char('\n')));
        QCOMPARE(box.title, QStringLiteral("Verifique"));
        QCOMPARE(box.icon, MessageIcon::Information);
        QVERIFY(dialog.isVisible());
    }

    // The single-lot mode gives every use the first lot, creating it once
    // for a product without lots; the lot box cannot be changed and the
    // created lot stays whatever the user does.
    void loteUnico_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("conLotes");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: no lot yet", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: lots exist", qPrintable(engine.name)) << engine << true;
        }
    }
    void loteUnico()
    {
        QFETCH(bool, conLotes);
        // The clock is stopped so the dates of the created lot can be compared with hoy.
        const QDate hoy(2026, 3, 14);
        const test::RelojDetenido reloj(QDateTime(hoy, QTime(23, 59, 59)));
        estado().LoteUnico = QStringLiteral("Si");
        // With lots, the product is P in warehouse 1 (L1 and L2). Otherwise it is a new product
        // that has no lot anywhere.
        const int proId = conLotes ? m_producto : test::nuevoProducto(QStringLiteral("Mate"));
        const QStringList antes = lotesDe(proId, 1);

        // First use: incoming, cancelled.
        {
            frmAgregarProducto dialog;
            dialog.agregando = true;
            dialog.proid = proId;
            dialog.depid = 1;
            mostrar(&dialog);
            // In single-lot mode the lot box and the new-lot button are disabled.
            QVERIFY(!dialog.txtLoteDestino()->isEnabled());
            QVERIFY(!control<QToolButton>(&dialog, "cmdNuevoLote")->isEnabled());
            control<QPushButton>(&dialog, "cmdCancelar")->click();
            QVERIFY(dialog.cancelado);
        }
        // Even a cancelled first use leaves exactly one new lot for a product without lots, and
        // none for a product that already has some.
        const QStringList creados = lotesDe(proId, 1);
        QCOMPARE(creados.size(), conLotes ? antes.size() : 1);
        // For a product with lots, the single lot is L1, the one with the earliest entry date.
        const QString unico = conLotes ? QString::number(m_lotes.value(QStringLiteral("L1")))
                                       : creados.constFirst();
        if (!conLotes) {
            Recordset rs;
            // The created lot is at "Empresa" with 0 units, no number, and both dates today.
            AbrirRecordset(QStringLiteral("SELECT * FROM lotes WHERE LotId = ?"), rs, {unico});
            QCOMPARE(rs.value(QStringLiteral("LotUbicacion")).toString(),
                     QStringLiteral("Empresa"));
            QCOMPARE(rs.value(QStringLiteral("LotCantidad")).toDouble(), 0.0);
            QCOMPARE(rs.value(QStringLiteral("LotNumero")).toString(), QString());
            QCOMPARE(rs.value(QStringLiteral("LotIngreso")).toDate(), hoy);
            QCOMPARE(rs.value(QStringLiteral("LotVencimiento")).toDate(), hoy);
        }

        // Second use: outgoing, "Salida / Venta" chosen for the user, the
        // same lot, and nothing above what it holds.
        frmAgregarProducto dialog;
        dialog.agregando = false;
        dialog.proid = proId;
        dialog.depid = 1;
        mostrar(&dialog);
        // The second use must find the same lot instead of creating another one.
        QCOMPARE(dialog.txtLoteDestino()->text(), unico);
        QVERIFY(!dialog.txtLoteDestino()->isEnabled());
        // Outgoing in this mode checks "Salida / Venta" and locks the kind of exit.
        QVERIFY(dialog.optTipos(0)->isChecked());
        QVERIFY(!control<QGroupBox>(&dialog, "fraTipoEgreso")->isEnabled());
        // 3 units exceed both L1's 2 and the 0 units of a created lot, so Aceptar is refused in
        // both rows.
        dialog.txtCantidad()->setText(QStringLiteral("3"));
        control<QPushButton>(&dialog, "cmdAceptar")->click();
        QCOMPARE(sink.texts(), QStringList{stockInsuficiente});
        QVERIFY(dialog.isVisible());
        // The refused sale leaves the lot list as the first use left it.
        QCOMPARE(lotesDe(proId, 1), creados);
    }

    // Focus in a lot box marks it and shows the grid; a row chosen in the
    // grid fills the marked box only; the quantity box hides the grid.
    void grillaLlenaLaCajaMarcada_data() { test::addEngineRows(); }
    void grillaLlenaLaCajaMarcada()
    {
        frmAgregarProducto dialog;
        dialog.agregando = false;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        // The grid starts hidden.
        auto *grilla = control<QTableView>(&dialog, "dtgLotes");
        QVERIFY(!grilla->isVisible());
        // On showing, the quantity box holds "1" with the whole text selected.
        QCOMPARE(dialog.txtCantidad()->selectedText(), QStringLiteral("1"));
        QCOMPARE(dialog.txtLoteDestino()->text(), lote(QStringLiteral("L1")));
        // The lots in entry order: L1, then L2.
        QCOMPARE(test::filasDe(grilla, {0, 1, 2, 3}),
                 (QStringList{lote(QStringLiteral("L1")) + QStringLiteral("|A|Estante 1|2"),
                              lote(QStringLiteral("L2")) + QStringLiteral("|B|Estante 2|5")}));

        // Clicks the centre of column 1 of a row on the viewport, the widget that receives a
        // view's mouse events.
        const auto clickFila = [grilla](int row) {
            const QRect cell = grilla->visualRect(grilla->model()->index(row, 1));
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Focus in the lot box marks it and shows the grid; clicking row 1 then puts L2 in that
        // box.
        dialog.txtLoteDestino()->setFocus();
        QVERIFY(grilla->isVisible());
        clickFila(1);
        QCOMPARE(dialog.txtLoteDestino()->text(), lote(QStringLiteral("L2")));

        // Choosing "Otro Lote:" enables the other-lot box.
        dialog.optTipos(1)->setChecked(true);
        QVERIFY(dialog.txtOtroLote()->isEnabled());
        dialog.txtOtroLote()->setFocus();
        // With the other-lot box marked, row 0 fills only that box; the lot box keeps L2.
        clickFila(0);
        QCOMPARE(dialog.txtOtroLote()->text(), lote(QStringLiteral("L1")));
        QCOMPARE(dialog.txtLoteDestino()->text(), lote(QStringLiteral("L2")));

        // Focus in the quantity box hides the grid, and choosing the first option again disables
        // the other-lot box.
        dialog.txtCantidad()->setFocus();
        QVERIFY(!grilla->isVisible());
        dialog.optTipos(0)->setChecked(true);
        QVERIFY(!dialog.txtOtroLote()->isEnabled());
    }

    // A lot saved in the entry is stored as typed, listed in the grid and
    // in the locations, and left for the user to pick; cancelling the entry
    // stores nothing.
    void nuevoLote_data() { test::addEngineRows(); }
    void nuevoLote()
    {
        const QDate hoy(2026, 3, 14);
        // Stopped so the entry date the form proposes can be compared with hoy.
        const test::RelojDetenido reloj(QDateTime(hoy, QTime(23, 59, 59)));
        frmAgregarProducto dialog;
        dialog.agregando = true;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        auto *marco = control<QGroupBox>(&dialog, "fraNuevoLote");
        auto *numero = control<QLineEdit>(&dialog, "txtNuevoLoteFields_1");
        auto *ubicaciones = control<QComboBox>(&dialog, "dtcUbicaciones");
        auto *grilla = control<QTableView>(&dialog, "dtgLotes");

        control<QToolButton>(&dialog, "cmdNuevoLote")->click();
        QVERIFY(marco->isVisible());
        QCOMPARE(control<QDateEdit>(&dialog, "dtpFechaIngreso")->date(), hoy);
        // Cancelling the entry hides it, leaves its first field empty, and stores no lot: P still
        // has 2.
        control<QToolButton>(&dialog, "cmdCancelarLote")->click();
        QVERIFY(!marco->isVisible());
        QCOMPARE(control<QLineEdit>(&dialog, "txtNuevoLoteFields_0")->text(), QString());
        QCOMPARE(lotesDe(m_producto, 1).size(), 2);

        // Opening the entry hides the grid.
        control<QToolButton>(&dialog, "cmdNuevoLote")->click();
        QVERIFY(!grilla->isVisible());
        numero->setText(QStringLiteral("N-7"));
        control<QDateEdit>(&dialog, "dtpFechaIngreso")->setDate(QDate(2025, 2, 3));
        control<QDateEdit>(&dialog, "dtpFechaVencimiento")->setDate(QDate(2026, 4, 5));
        // A quote, a percent sign and an underscore must come back unchanged, so the location has
        // to reach the database as a value and not as part of the statement text.
        const QString ubicacion = QStringLiteral("Depósito 'B' 100%_");
        // The locations box is editable, so a location that is not in its list is typed as edit
        // text.
        ubicaciones->setEditText(ubicacion);
        control<QToolButton>(&dialog, "cmdGuardarLote")->click();

        // Saving the entry stores one lot more.
        QCOMPARE(lotesDe(m_producto, 1).size(), 3);
        Recordset rs;
        AbrirRecordset(QStringLiteral("SELECT * FROM lotes WHERE ProId = ? AND DepId = ? "
                                      "AND LotNumero = ?"),
                       rs, {m_producto, 1, QStringLiteral("N-7")});
        QCOMPARE(rs.value(QStringLiteral("LotUbicacion")).toString(), ubicacion);
        QCOMPARE(rs.value(QStringLiteral("LotIngreso")).toDate(), QDate(2025, 2, 3));
        QCOMPARE(rs.value(QStringLiteral("LotVencimiento")).toDate(), QDate(2026, 4, 5));
        // A new lot starts with 0 units whatever the form shows.
        QCOMPARE(rs.value(QStringLiteral("LotCantidad")).toDouble(), 0.0);

        // After saving, the entry is hidden and the grid is back with 3 rows. The number field is
        // reset to "0", the location text is cleared, and the new location is offered in the list.
        QVERIFY(!marco->isVisible());
        QVERIFY(grilla->isVisible());
        QCOMPARE(grilla->model()->rowCount(), 3);
        QCOMPARE(numero->text(), QStringLiteral("0"));
        QCOMPARE(ubicaciones->currentText(), QString());
        QVERIFY(ubicaciones->findText(ubicacion) >= 0);
        // The lot just made is the line's lot.
        QCOMPARE(dialog.txtLoteDestino()->text(), rs.value(QStringLiteral("LotId")).toString());
    }

    // A lot made in the dialog is the one chosen: the line's lot, or the
    // other lot once "Otro Lote:" is chosen; Aceptar takes it at once.
    void loteCreadoEsElElegido_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("agregando");
        QTest::addColumn<bool>("otroLote");
        for (const TestEngine &engine : test::testEngines()) {
            // Three ways in: incoming, outgoing out of the company, and outgoing into another lot.
            QTest::addRow("%s: incoming", qPrintable(engine.name)) << engine << true << false;
            QTest::addRow("%s: out of the company", qPrintable(engine.name))
                << engine << false << false;
            QTest::addRow("%s: into another lot", qPrintable(engine.name))
                << engine << false << true;
        }
    }
    void loteCreadoEsElElegido()
    {
        QFETCH(bool, agregando);
        QFETCH(bool, otroLote);
        frmAgregarProducto dialog;
        dialog.agregando = agregando;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        // The kind of exit is chosen first, so the new lot goes to the box that the choice makes
        // the target.
        if (!agregando)
            dialog.optTipos(otroLote ? 1 : 0)->setChecked(true);
        // Incoming uses the first new-lot button; both outgoing rows use the second.
        control<QToolButton>(&dialog, agregando ? "cmdNuevoLote" : "cmdNuevoLote2")->click();
        control<QLineEdit>(&dialog, "txtNuevoLoteFields_1")->setText(QStringLiteral("N-9"));
        control<QToolButton>(&dialog, "cmdGuardarLote")->click();
        // The new lot is found by the number typed, N-9.
        const QString nuevo = test::valor(QStringLiteral("SELECT LotId FROM lotes WHERE "
                                                         "LotNumero = 'N-9'"))
                                  .toString();
        QVERIFY(!nuevo.isEmpty());

        // With "Otro Lote:" the lot box keeps L1 and the new id goes to the other-lot box;
        // otherwise the lot box gets the new id and the other-lot box stays "0".
        const QString esperadoLote = otroLote ? lote(QStringLiteral("L1")) : nuevo;
        QCOMPARE(dialog.txtLoteDestino()->text(), esperadoLote);
        QCOMPARE(dialog.txtOtroLote()->text(), otroLote ? nuevo : QStringLiteral("0"));
        control<QPushButton>(&dialog, "cmdAceptar")->click();
        // The default quantity of 1 exceeds the new lot's 0 units, so a sale out of it is refused.
        if (!agregando && !otroLote) {
            // A new lot holds nothing yet: nothing can leave it.
            QCOMPARE(sink.texts(), QStringList{stockInsuficiente});
            QVERIFY(dialog.isVisible());
            return;
        }
        // Any message that did appear is shown in the failure text, joined by "|".
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u'|')));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const frmAgregarProducto::Resultado leido = dialog.resultado();
        // resultado() gives the lots as numbers; the one compared is the new lot, in whichever
        // field it went to.
        QCOMPARE(QString::number(otroLote ? leido.otroLote : leido.lote), nuevo);
    }

    // Choosing "Otro Lote:" shows the grid at once, and a row picked in it
    // is the other lot; the lot box takes a row only while it is the box
    // last entered.
    void filaConOtroLote_data() { test::addEngineRows(); }
    void filaConOtroLote()
    {
        frmAgregarProducto dialog;
        dialog.agregando = false;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        auto *grilla = control<QTableView>(&dialog, "dtgLotes");
        const auto clickFila = [grilla](int row) {
            const QRect cell = grilla->visualRect(grilla->model()->index(row, 1));
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Focus in the quantity box hides the grid, so nothing is marked before the option is
        // chosen.
        dialog.txtCantidad()->setFocus();
        QVERIFY(!grilla->isVisible());
        // A real mouse click rather than setChecked, so the radio button's click path shows the
        // grid.
        QTest::mouseClick(dialog.optTipos(1), Qt::LeftButton);
        QVERIFY(dialog.optTipos(1)->isChecked());
        QVERIFY(grilla->isVisible());
        // Row 1 goes to the other-lot box although focus was in the quantity box; the lot box
        // keeps L1.
        clickFila(1);
        QCOMPARE(dialog.txtOtroLote()->text(), lote(QStringLiteral("L2")));
        QCOMPARE(dialog.txtLoteDestino()->text(), lote(QStringLiteral("L1")));
        // Entering the lot box makes it the marked box again, and the next row fills it.
        dialog.txtLoteDestino()->setFocus();
        clickFila(1);
        QCOMPARE(dialog.txtLoteDestino()->text(), lote(QStringLiteral("L2")));
    }

    // The dialog keeps one size while the grid and the new-lot entry come
    // and go with the focus.
    void unSoloTamano_data() { test::addEngineRows(); }
    void unSoloTamano()
    {
        frmAgregarProducto dialog;
        dialog.agregando = true;
        dialog.proid = m_producto;
        dialog.depid = 1;
        mostrar(&dialog);
        // The size after showing is the reference for every later step.
        const QSize tamano = dialog.size();
        const auto pasos = QList<std::function<void()>>{
            [&] { dialog.txtLoteDestino()->setFocus(); },
            [&] { control<QToolButton>(&dialog, "cmdNuevoLote")->click(); },
            [&] { control<QToolButton>(&dialog, "cmdCancelarLote")->click(); },
            [&] { dialog.txtCantidad()->setFocus(); },
        };
        for (const auto &paso : pasos) {
            paso();
            // Pending layout events run before the size is compared, so a step that grows the
            // dialog is caught.
            QCoreApplication::processEvents();
            QCOMPARE(dialog.size(), tamano);
        }
    }

    // Lot identifiers the program puts in the lot boxes are shown whole,
    // however many digits they have; typing is limited to the key's digits.
    void idsDeLoteEnteros_data() { test::addEngineRows(); }
    void idsDeLoteEnteros()
    {
        // A seven-digit id, longer than the ids the engines give in these cases.
        const int grande = 1234567;
        // Inserted directly with its own id in warehouse 2, with an entry date in 2020, earlier
        // than L3's.
        QVERIFY(test::ejecutar(QStringLiteral("INSERT INTO lotes (LotId, ProId, DepId, LotNumero, "
                                              "LotCantidad, LotIngreso, LotVencimiento) "
                                              "VALUES (?, ?, 2, 'G', 4, ?, ?)"),
                               {grande, m_producto, QDate(2020, 1, 1), QDate(2030, 1, 1)}));
        frmAgregarProducto dialog;
        dialog.agregando = false;
        dialog.proid = m_producto;
        dialog.depid = 2;
        mostrar(&dialog);
        // L3 was entered later than the big lot: the big one is the first.
        QCOMPARE(dialog.txtLoteDestino()->text(), QString::number(grande));
        dialog.optTipos(1)->setChecked(true);
        dialog.txtOtroLote()->setFocus();
        auto *grilla = control<QTableView>(&dialog, "dtgLotes");
        // Row 1 is selected first, so selecting row 0 is a change of selection that fills the
        // marked box.
        grilla->selectRow(1);
        grilla->selectRow(0);
        QCOMPARE(dialog.txtOtroLote()->text(), QString::number(grande));
        dialog.txtOtroLote()->selectAll();
        // Twelve digits typed over the selection keep only the first ten, "1234567890".
        QTest::keyClicks(dialog.txtOtroLote(), QStringLiteral("123456789012"));
        QCOMPARE(dialog.txtOtroLote()->text(), QStringLiteral("1234567890"));
    }

    // The callers' entry: what comes back for each way of closing the
    // dialog. The close box and Esc cancel, whatever was typed.
    void pedir_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("cierre");
        QTest::addColumn<bool>("cancelado");
        for (const TestEngine &engine : test::testEngines()) {
            // Every closing but Aceptar counts as cancelled.
            for (const char *cierre : {"Aceptar", "Cancelar", "Esc", "close box"})
                QTest::addRow("%s: %s", qPrintable(engine.name), cierre)
                    << engine << QString::fromLatin1(cierre)
                    << (qstrcmp(cierre, "Aceptar") != 0);
        }
    }
    void pedir()
    {
        QFETCH(QString, cierre);
        QFETCH(bool, cancelado);
        const QString otro = lote(QStringLiteral("L2"));
        // pedir runs the dialog modally, so this timer fires inside the dialog's event loop and
        // finds the dialog as the active modal widget. cierre and otro are captured by value for
        // that later call.
        QTimer::singleShot(0, this, [cierre, otro] {
            auto *dialog = qobject_cast<frmAgregarProducto *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The same entries for every closing, so the cancel rows show that typed values are
            // dropped.
            dialog->txtCantidad()->setText(QStringLiteral("1.5"));
            dialog->optTipos(1)->setChecked(true);
            dialog->txtOtroLote()->setText(otro);
            if (cierre == QLatin1String("Aceptar"))
                control<QPushButton>(dialog, "cmdAceptar")->click();
            else if (cierre == QLatin1String("Cancelar"))
                control<QPushButton>(dialog, "cmdCancelar")->click();
            else if (cierre == QLatin1String("Esc"))
                QTest::keyClick(dialog->txtCantidad(), Qt::Key_Escape);
            else
                dialog->close();
        });
        // An outgoing use of P in warehouse 1.
        const frmAgregarProducto::Resultado leido
            = frmAgregarProducto::pedir(false, m_producto, 1);
        QCOMPARE(leido.cancelado, cancelado);
        QVERIFY(sink.messages.isEmpty());
        if (cancelado)
            return;
        // The quantity comes back both as typed and as a number.
        QCOMPARE(leido.cantidad, QStringLiteral("1.5"));
        QCOMPARE(leido.cantidadNumero(), 1.5);
        // The lot is L1, the lot box's prefilled value, which the timer never changed.
        QCOMPARE(leido.lote, m_lotes.value(QStringLiteral("L1")));
        QVERIFY(leido.conOtroLote);
        QCOMPARE(leido.otroLote, m_lotes.value(QStringLiteral("L2")));
    }

    // Sales and purchase returns only take stock out of the company.
    void pedirSoloSalida_data() { test::addEngineRows(); }
    void pedirSoloSalida()
    {
        // Starts true, so the check fails if the timer never found the dialog.
        bool otroLoteHabilitado = true;
        QTimer::singleShot(0, this, [&otroLoteHabilitado] {
            auto *dialog = qobject_cast<frmAgregarProducto *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            otroLoteHabilitado = dialog->optTipos(1)->isEnabled();
            control<QPushButton>(dialog, "cmdAceptar")->click();
        });
        const frmAgregarProducto::Resultado leido = frmAgregarProducto::pedir(
            false, m_producto, 1, frmAgregarProducto::Egreso::SoloSalida);
        QVERIFY(!otroLoteHabilitado);
        QVERIFY(!leido.cancelado);
        // The dialog's defaults, 1 unit from L1, are accepted because L1 holds 2; no other lot
        // comes back.
        QCOMPARE(leido.cantidad, QStringLiteral("1"));
        QCOMPARE(leido.lote, m_lotes.value(QStringLiteral("L1")));
        QVERIFY(!leido.conOtroLote);
        QCOMPARE(leido.otroLote, 0);
    }
};

PEXALO_TEST_MAIN(TestAgregarProducto)
#include "tst_agregarproducto.moc"
