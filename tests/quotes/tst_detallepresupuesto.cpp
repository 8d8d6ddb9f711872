// The quote entry form on every engine, driven as a user drives it: a new
// quote typed, stored with its document and opened again; a stored quote
// edited (a quantity changed, a line removed, one added) and stored exactly
// as shown; the validity kept across Editar and Guardar; the refusals of a
// save (no customer, validity days that are no whole number); the quantity
// dialog's refusals; a missing template; the commands on the document.
#include "support/DocumentDriver.h"
#include "support/PlantillasPrueba.h"
#include "support/ProgressWatch.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "forms/ProgresoTrabajo.h"
#include "quotes/AlmacenPresupuestos.h"
#include "quotes/frmAgregarProductoPresupuesto.h"
#include "quotes/frmDetallePresupuesto.h"
#include "quotes/frmPresupuestos.h"

#include "documents/picklists/SeleccionProductos.h"
#include "core/FormRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// EmpId of the customer that init inserts as Acme. The stubbed customer pick and the quotes stored
// by guardado both use it, so typed quotes and stored quotes name the same contact.
constexpr int acme = 20;

// Inserts an active product priced in '$' and returns its new id, read from the main connection's
// last insert id. A failed insert gives 0, and init checks that none of its three products got 0.
int producto(const QString &codigo, const QString &descripcion, double precio)
{
    if (!ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProMoneda, ProPrecio, "
                  u"ProDesactivado) VALUES (?, ?, '$', ?, 0)"_s,
                  {codigo, descripcion, precio}))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

// The stored lines of a quote as "ProId|price|quantity", by product.
QStringList lineasGuardadas(int preId)
{
    // Ordering by ProId makes the result independent of the order the form stored its lines, so
    // expected lists are written in product-id order.
    Recordset filas;
    QStringList textos;
    // A failed query yields the single text "<failed>" rather than an empty list, so a comparison
    // with the expected lines fails instead of passing against no lines.
    if (!ConexionPrincipal()->execute(u"SELECT ProId, PreProPrecio, PreProCantidad FROM "
                                      u"presupuestos_productos WHERE PreId = ? ORDER BY ProId"_s,
                                      {preId}, &filas)
             .ok)
        return {u"<failed>"_s};
    // arg(double) writes a '.' decimal point, unlike the form's "10,5". A Tornillo line at 10.5
    // with quantity 5 therefore reads "id|10.5|5".
    for (; !filas.eof(); filas.moveNext())
        textos.append(u"%1|%2|%3"_s.arg(filas.value(0).toInt())
                          .arg(filas.value(1).toDouble())
                          .arg(filas.value(2).toDouble()));
    return textos;
}

QLineEdit *caja(const QWidget *form, const QString &nombre)
{
    return form->findChild<QLineEdit *>(nombre);
}

// The tick box that governs txtDiasVigencia. On a new quote the days box starts disabled and is
// enabled only once this box is clicked.
QCheckBox *vigencia(const QWidget *form)
{
    return form->findChild<QCheckBox *>(u"chkVigencia"_s);
}

// Double-clicks the line of that product's code.
void quitar(frmDetallePresupuesto &form, const QString &codigo)
{
    // Column 0 holds the product code, the first field of each line in lines(). Matching is exact,
    // so "T1" never matches "T10".
    auto *lista = form.findChild<QTreeWidget *>(u"lvPrePro"_s);
    const QList<QTreeWidgetItem *> items = lista->findItems(codigo, Qt::MatchExactly, 0);
    QVERIFY(!items.isEmpty());
    // The item is made current before the signal is emitted, as a real double-click would leave
    // it, so a handler reading the current item finds this line.
    lista->setCurrentItem(items.first());
    emit lista->itemDoubleClicked(items.first(), 0);
}

} // namespace

// Test slots run once per engine, except the three quantity-dialog cases. Before each case, init
// empties the quote and contact tables, inserts Acme and three products, and points the shared
// state at temporary folders. After each case, cleanup closes any form the registry opened and
// leaves the engine.
class TestDetallePresupuesto : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;

private:
    // carpetaBase receives a copy of presupuesto.dotx and becomes the state's CarpetaBaseDatos.
    // carpetaDocumentos becomes CarpetaPresupuestos, where a save writes the quote's document.
    // Both last for the whole test case.
    QTemporaryDir carpetaBase;
    QTemporaryDir carpetaDocumentos;
    // Ids of the three products; init inserts them again before each engine case.
    int tornillo = 0;
    int clavo = 0;
    int tuerca = 0;
    // What the quantity dialog and the removal box answer, in turn.
    QStringList cantidades;
    // Answers are taken from the front, one per question. Once a list is empty, the quantity
    // dialog reports cancelled and the removal box answers nothing (nullopt).
    QStringList quitadas;

    // A form whose dialogs answer from the lists above, its customer pick
    // choosing Acme.
    void preparar(frmDetallePresupuesto &form)
    {
        form.lineas().pedirLinea = [this](QWidget *, const PedidoLinea &) {
            RespuestaLinea r;
            // An empty list means cancel, so a product added with no answer queued adds no line.
            r.cancelado = cantidades.isEmpty();
            r.cantidad = cantidades.isEmpty() ? QString() : cantidades.takeFirst();
            return r;
        };
        form.lineas().pedirTexto = [this](QWidget *, const QString &, const QString &,
                                          const QString &) -> std::optional<QString> {
            if (quitadas.isEmpty())
                return std::nullopt;
            return quitadas.takeFirst();
        };
        // The customer pick never cancels and always returns Acme. rechazos replaces it to test a
        // pick that brings no customer.
        form.elegirCliente = [](QWidget *, const QString &) {
            SeleccionContacto s;
            s.cancelado = false;
            s.empid = acme;
            s.nombrefantasia = u"Acme"_s;
            return s;
        };
    }

    void nuevo(frmDetallePresupuesto &form)
    {
        // The dialogs are stubbed before nuevoDocumento, so nothing the form does on a new quote
        // can reach a real dialog.
        preparar(form);
        form.nuevoDocumento();
        form.Actualizar();
    }

    void abrir(frmDetallePresupuesto &form, int preId)
    {
        preparar(form);
        // agregando is cleared before Actualizar and CargarPre, so the form loads the quote as an
        // existing one. desdeLaLista checks that Nuevo sets it back.
        form.agregando = false;
        form.Actualizar();
        form.CargarPre(preId);
    }

    static void elegirCliente(frmDetallePresupuesto &form)
    {
        // Clicking the search button runs the form's elegirCliente hook, which preparar set to
        // answer Acme.
        form.findChild<QAbstractButton *>(u"cmdBuscarProveedor"_s)->click();
    }

    // A stored quote of pepe's: Tornillo 2 at 10.5, Clavo 1.5 at 3.
    int guardado(int vigencia = 30)
    {
        // Stored through AlmacenPresupuestos, not the form, as pepe, the login init sets, so the
        // current user is its author. The lines are product, price, quantity: 10.5 × 2 = 21 and 3
        // × 1.5 = 4.5, the totals the form shows on opening. The id is the one guardar leaves in
        // p.preId, or 0 on failure.
        Presupuesto p;
        p.numero = u"7"_s;
        p.fecha = QDate(2025, 6, 2);
        p.empId = acme;
        p.textoVigencia = u"Plazo de vigencia de la oferta:"_s;
        p.vigencia = vigencia;
        p.login = u"pepe"_s;
        p.lineas = {{tornillo, 10.5, 2}, {clavo, 3, 1.5}};
        return AlmacenPresupuestos(*ConexionPrincipal()).guardar(p) ? p.preId : 0;
    }

    // The cases of the quantity dialog alone.
    static bool sinMotor()
    {
        // These slots have no engine column in their data. init and cleanup use this check to skip
        // QFETCH of the engine and the engine setup for them.
        const QLatin1String caso(QTest::currentTestFunction());
        return caso == QLatin1String("cantidad") || caso == QLatin1String("dialogo")
            || caso == QLatin1String("titulo");
    }

private slots:
    void initTestCase()
    {
        instalarEsquemas();
        QVERIFY(carpetaBase.isValid() && carpetaDocumentos.isValid());
        // Only carpetaBase gets the template. documentoNoEscrito points CarpetaBaseDatos elsewhere
        // to test a missing one.
        QVERIFY(QFile::copy(QStringLiteral(PEXALO_TEMPLATES_DIR "/presupuesto.dotx"),
                            carpetaBase.filePath(u"presupuesto.dotx"_s)));
        // The language texts come from lang.db beside the test binary, registered as a data source
        // and opened as the secondary connection. This lets titulo read captions in other
        // languages.
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        QCOMPARE(registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb), QString());
        AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
        // The registry lets frmPresupuestos open the detail form itself, and lets cleanup find and
        // close a form the test did not create.
        FormRegistry::instance().registerForm(u"frmDetallePresupuesto"_s,
                                              [] { return new frmDetallePresupuesto; });
    }

    void init()
    {
        // These are cleared before the early return, so the quantity-dialog cases also start with
        // no recorded messages and no queued answers.
        sink.messages.clear();
        cantidades.clear();
        quitadas.clear();
        if (sinMotor())
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Quote lines are deleted before quotes, and quotes before contacts, so no row is left
        // pointing at a deleted one.
        for (const char *table : {"presupuestos_productos", "presupuestos", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, "
                         u"VinId, EmpDesactivado) VALUES (?, 'Acme', 'Acme S.A.', 1, 0)"_s,
                         {acme}));
        tornillo = producto(u"T1"_s, u"Tornillo"_s, 10.5);
        clavo = producto(u"C1"_s, u"Clavo"_s, 3);
        tuerca = producto(u"U1"_s, u"Tuerca"_s, 1);
        QVERIFY(tornillo && clavo && tuerca);
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().CarpetaBaseDatos = carpetaBase.path();
        estado().CarpetaPresupuestos = carpetaDocumentos.path();
        // Any warning starting with "Unexpected message box" fails the case. A message box the
        // form shows outside the recording sink therefore cannot pass unnoticed.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        // In desdeLaLista the form was created by the registry and outlives the test function, so
        // it is closed here.
        if (QWidget *abierto = FormRegistry::instance().openForm(u"frmDetallePresupuesto"_s))
            abierto->close();
        // Widgets scheduled with deleteLater go now, before the engine is left and before the next
        // case opens its forms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!sinMotor())
            dejarMotor();
    }

    void desdeLaLista_data() { addEngineRows(); }

    // The quote list opens the form on the quote chosen, for editing, and
    // on a new quote.
    void desdeLaLista()
    {
        const int preId = guardado();
        QVERIFY(preId);
        frmPresupuestos lista;
        auto *grilla = lista.findChild<QTableView *>(u"dtgLista"_s);
        grilla->setCurrentIndex(grilla->model()->index(0, 0));
        // Index 1 of the list's commands is Editar and index 0 is Nuevo. Both reuse the one
        // registered form.
        press(&lista, 1); // Editar
        auto *form = FormRegistry::instance().form<frmDetallePresupuesto>(
            u"frmDetallePresupuesto"_s);
        QVERIFY(form && form->isVisible());
        // Field 0 shows PreId and field 1 PreNumero. Nuevo then proposes "8", the number after the
        // stored "7", and clears the id.
        QCOMPARE(field(form, 0)->text(), QString::number(preId));
        QCOMPARE(field(form, 1)->text(), u"7"_s);
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        press(&lista, 0); // Nuevo
        QCOMPARE(field(form, 0)->text(), QString());
        QCOMPARE(field(form, 1)->text(), u"8"_s);
        QVERIFY(form->agregando);
        QCOMPARE(sink.texts(), QStringList());
    }

    void nuevoGuardadoYReabierto_data() { addEngineRows(); }

    // A new quote typed in the form: a product added twice keeps its first
    // price, an amount that is no number is stored as 0, Guardar stores it
    // with its document and offers the document's commands; opened again, the
    // form shows it as it was stored.
    void nuevoGuardadoYReabierto()
    {
        int preId = 0;
        {
            frmDetallePresupuesto form;
            nuevo(form);
            QCOMPARE(form.windowTitle(), u"Detalle del Presupuesto - Pexalo"_s);
            // No quote is stored yet, so the proposed number is "1".
            QCOMPARE(field(&form, 1)->text(), u"1"_s);
            // A new quote offers Guardar, G+N, Cancelar and Atras. Nuevo, Editar and the document
            // commands appear only after a save, as the check after Guardar shows.
            QCOMPARE(offered(&form), u"Guardar G+N Cancelar Atras | cmdBuscarProveedor dtcConcepto1 "
                                     u"dtcConcepto2 dtcConcepto3 dtcLugar dtcMoneda1 dtcMoneda2 "
                                     u"dtcMoneda3 dtcSaludo dtpFecha txtCliente txtFields_1"_s);
            QVERIFY(!caja(&form, u"txtDiasVigencia"_s)->isEnabled());
            type(field(&form, 1), u"P-12"_s);
            elegirCliente(form);
            combo(&form, u"dtcLugar"_s)->setEditText(u"Córdoba"_s);
            form.findChild<QPlainTextEdit *>(u"rtbDescripcion1"_s)->setPlainText(u"Uno"_s);
            combo(&form, u"dtcConcepto1"_s)->setEditText(u"Flete"_s);
            type(caja(&form, u"txtImporte1"_s), u"12.5"_s);
            type(caja(&form, u"txtImporte2"_s), u"abc"_s);
            vigencia(&form)->click();
            type(caja(&form, u"txtDiasVigencia"_s), u"15"_s);
            // The answers go in turn to the first Tornillo (2), the second Tornillo (3) and Clavo
            // (1.5).
            cantidades = {u"2"_s, u"3"_s, u"1.5"_s};
            addProduct(&form, u"Tornillo"_s);
            // The catalogue price rises to 99 and the form is refreshed. The second Tornillo still
            // merges into the first line at 10.5: 2 + 3 = 5, and 5 × 10.5 = 52.5.
            QVERIFY(ejecutar(u"UPDATE productos SET ProPrecio = 99 WHERE ProId = ?"_s, {tornillo}));
            form.Actualizar();
            addProduct(&form, u"Tornillo"_s);
            addProduct(&form, u"Clavo"_s);
            QCOMPARE(lines(&form, u"lvPrePro"_s),
                     (QStringList{u"T1|Tornillo|10,5|5|52,5"_s, u"C1|Clavo|3|1,5|4,5"_s}));
            press(&form, 2); // Guardar
            QCOMPARE(sink.texts(), QStringList());
            preId = field(&form, 0)->text().toInt();
            QVERIFY(preId > 0);
            // The amount typed as "abc" is stored as 0, and after the save the box shows that 0.
            QCOMPARE(caja(&form, u"txtImporte2"_s)->text(), u"0"_s);
            // After a save the form is in consultation: only the search button stays after the
            // bar, and Nuevo, Editar and the document commands are offered.
            QCOMPARE(offered(&form), u"Nuevo Editar Imprimir Modificar Enviar Atras | "
                                     u"cmdBuscarProveedor"_s);
        }
        QCOMPARE(lineasGuardadas(preId),
                 (QStringList{u"%1|10.5|5"_s.arg(tornillo), u"%1|3|1.5"_s.arg(clavo)}));
        QCOMPARE(valor(u"SELECT PreOtroPrecio2 FROM presupuestos WHERE PreId = ?"_s, {preId})
                     .toDouble(),
                 0.0);
        // The document is named after the quote number typed, P-12, with .docx, in
        // CarpetaPresupuestos.
        QVERIFY(QFile::exists(carpetaDocumentos.filePath(u"P-12.docx"_s)));

        frmDetallePresupuesto form;
        abrir(form, preId);
        // The author reopening the quote starts editing at once. Because a document was stored,
        // Imprimir, Modificar and Enviar are offered beside Guardar.
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(&form, 1)->text(), u"P-12"_s);
        QCOMPARE(caja(&form, u"txtCliente"_s)->text(), u"Acme"_s);
        QCOMPARE(combo(&form, u"dtcLugar"_s)->currentText(), u"Córdoba"_s);
        QCOMPARE(form.findChild<QPlainTextEdit *>(u"rtbDescripcion1"_s)->toPlainText(), u"Uno"_s);
        QCOMPARE(combo(&form, u"dtcConcepto1"_s)->currentText(), u"Flete"_s);
        QCOMPARE(caja(&form, u"txtImporte1"_s)->text(), u"12.5"_s);
        QVERIFY(vigencia(&form)->isChecked());
        QCOMPARE(caja(&form, u"txtDiasVigencia"_s)->text(), u"15"_s);
        // The stored tick is restored, so the days box is enabled without a click.
        QVERIFY(caja(&form, u"txtDiasVigencia"_s)->isEnabled());
        QCOMPARE(lines(&form, u"lvPrePro"_s),
                 (QStringList{u"T1|Tornillo|10,5|5|52,5"_s, u"C1|Clavo|3|1,5|4,5"_s}));
        QCOMPARE(offered(&form),
                 u"Guardar G+N Cancelar Imprimir Modificar Enviar Atras | cmdBuscarProveedor "
                 u"dtcConcepto1 dtcConcepto2 dtcConcepto3 dtcLugar dtcMoneda1 dtcMoneda2 "
                 u"dtcMoneda3 dtcSaludo dtpFecha txtCliente txtFields_1"_s);
        QCOMPARE(sink.texts(), QStringList());
    }

    void volverDelDialogoConservaLaBusqueda_data() { addEngineRows(); }

    // Coming back from the quantity dialog reads none of the form's lists
    // again: the search typed in the product grid and its current product
    // stay for the next line.
    void volverDelDialogoConservaLaBusqueda()
    {
        frmDetallePresupuesto form;
        nuevo(form);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget dialogo;
        // This replaces the quantity stub that nuevo installed, for this case only.
        form.lineas().pedirLinea = [&dialogo](QWidget *, const PedidoLinea &) {
            // Stands in for the modal dialog: it takes the activation away.
            dialogo.show();
            dialogo.activateWindow();
            // QVERIFY's bare return cannot be used in a lambda that returns a RespuestaLinea, so a
            // warning reports the failure and the answer is still given.
            if (!QTest::qWaitForWindowActive(&dialogo))
                qWarning("the stand-in dialog never became active");
            dialogo.hide();
            RespuestaLinea r;
            r.cancelado = false;
            r.cantidad = u"2"_s;
            return r;
        };
        QAbstractItemView *grilla = productGrid(&form);
        grilla->setFocus();
        // Key_unknown with a text delivers only the typed characters to the grid's search. "tu"
        // narrows the list to Tuerca, since Tornillo starts with "to".
        for (const QChar tecla : u"tu"_s)
            QTest::sendKeyEvent(QTest::Click, grilla, Qt::Key_unknown, QString(tecla), {});
        QTest::keyClick(grilla, Qt::Key_Return);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(lines(&form, u"lvPrePro"_s), QStringList{u"U1|Tuerca|1|2|2"_s});
        auto *marco = form.findChild<SeleccionProductos *>();
        QCOMPARE(marco->textoBusqueda(), u"tu"_s);
        QCOMPARE(marco->valorActual(u"ProDescripcion"_s).toString(), u"Tuerca"_s);
    }

    void numeroPropuesto_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("guardados");
        QTest::addColumn<QString>("propuesto");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            // With no quote stored the proposal is "1". After "A-7" and then "0012", the last one
            // inserted gives 12 + 1 = "13", without its zeros. After "5" and then an empty number,
            // the proposal is empty.
            QTest::addRow("%s: no quote", n.constData()) << engine << QStringList() << u"1"_s;
            QTest::addRow("%s: after 0012", n.constData())
                << engine << QStringList{u"A-7"_s, u"0012"_s} << u"13"_s;
            QTest::addRow("%s: after an empty one", n.constData())
                << engine << QStringList{u"5"_s, QString()} << QString();
        }
    }

    // A new quote's number follows the newest quote's; an empty one stays empty.
    void numeroPropuesto()
    {
        QFETCH(QStringList, guardados);
        QFETCH(QString, propuesto);
        // Only the number, customer and login are inserted: enough for the form to read the last
        // number.
        for (const QString &numero : std::as_const(guardados))
            QVERIFY(ejecutar(u"INSERT INTO presupuestos (PreNumero, EmpId, UsuLogin) "
                             u"VALUES (?, ?, 'pepe')"_s,
                             {numero, acme}));
        frmDetallePresupuesto form;
        nuevo(form);
        QCOMPARE(field(&form, 1)->text(), propuesto);
    }

    void edicion_data() { addEngineRows(); }

    // Its author changes a quantity, removes a line and adds one: Guardar
    // stores the lines exactly as the form shows them. Cancelar before that
    // shows the stored quote again, still editing.
    void edicion()
    {
        const int preId = guardado();
        QVERIFY(preId);
        frmDetallePresupuesto form;
        abrir(form, preId);
        // The number is changed and a line removed, so that Cancelar has something to undo.
        type(field(&form, 1), u"otro"_s);
        // The removal box asks how much to take off. Taking 5 from Clavo's 1.5 removes the whole
        // line.
        quitadas = {u"5"_s};
        quitar(form, u"C1"_s);
        // Index 4 is Cancelar. It brings back the stored number and both lines, and the form stays
        // in edition rather than returning to consultation.
        press(&form, 4); // Cancelar
        QCOMPARE(field(&form, 1)->text(), u"7"_s);
        QCOMPARE(lines(&form, u"lvPrePro"_s),
                 (QStringList{u"T1|Tornillo|10,5|2|21"_s, u"C1|Clavo|3|1,5|4,5"_s}));
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);

        // Taking 0.5 from Tornillo's 2 leaves 1.5, and 1.5 × 10.5 = 15.75. Taking 10 from Clavo's
        // 1.5 removes its line. Tuerca is then added as 4 × 1 = 4.
        quitadas = {u"0.5"_s, u"10"_s};
        quitar(form, u"T1"_s);
        quitar(form, u"C1"_s);
        cantidades = {u"4"_s};
        addProduct(&form, u"Tuerca"_s);
        QCOMPARE(lines(&form, u"lvPrePro"_s),
                 (QStringList{u"T1|Tornillo|10,5|1,5|15,75"_s, u"U1|Tuerca|1|4|4"_s}));
        press(&form, 2); // Guardar
        QCOMPARE(sink.texts(), QStringList());
        // The id is unchanged, so the save rewrote this quote rather than storing a new one.
        QCOMPARE(field(&form, 0)->text(), QString::number(preId));
        QCOMPARE(lineasGuardadas(preId),
                 (QStringList{u"%1|10.5|1.5"_s.arg(tornillo), u"%1|1|4"_s.arg(tuerca)}));
    }

    // A stored quote opened and left as it was: going through its tabs
    // changes nothing, so closing it asks nothing, whatever its other costs
    // hold (Null columns written by another tool included).
    void pestanasSinCambios_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("otrosCostos"); // the SET of an UPDATE of the quote
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            const auto fila = [&](const char *caso, const char *set) {
                QTest::addRow("%s: %s", n.constData(), caso) << engine << QString::fromUtf8(set);
            };
            // Setting the number to itself leaves the row exactly as guardado stored it. The other
            // rows put Null, empty or complete values into the other-cost columns.
            fila("as the form stores them", "PreNumero = PreNumero");
            fila("no currency", "PreOtroMoneda1 = NULL, PreOtroMoneda2 = NULL, "
                                "PreOtroMoneda3 = NULL");
            fila("an empty currency", "PreOtroMoneda1 = ''");
            fila("no concept and no amount", "PreOtroConcepto1 = NULL, PreOtroPrecio1 = NULL");
            fila("a cost in full", "PreOtroConcepto1 = 'Flete', PreOtroPrecio1 = 12.5, "
                                   "PreOtroMoneda1 = 'U$S'");
        }
    }
    void pestanasSinCambios()
    {
        QFETCH(QString, otrosCostos);
        const int preId = guardado();
        QVERIFY(preId);
        QVERIFY(ejecutar(u"UPDATE presupuestos SET %1 WHERE PreId = ?"_s.arg(otrosCostos),
                         {preId}));
        // Created on the heap with WA_DeleteOnClose so that Escape really destroys it. The
        // QPointer turns null only once that happens, which QTRY_VERIFY waits for.
        auto *form = new frmDetallePresupuesto;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmDetallePresupuesto> abierto = form;
        abrir(*form, preId);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Each tab clicked in turn, "Mano de obra" among them, and back to the first.
        QTabBar *pestanas = form->findChild<QTabWidget *>(u"sstPresupuesto"_s)->tabBar();
        for (const int pestana : {1, 2, 3, 0}) {
            // The tabs are clicked at their centres, as a user does, rather than switched through
            // setCurrentIndex.
            QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(pestana).center());
            QCOMPARE(pestanas->currentIndex(), pestana);
        }
        // Had the form found a change, closing would ask about it, and the sink would hold that
        // question.
        QTest::keyClick(form, Qt::Key_Escape);
        QTRY_VERIFY(abierto.isNull());
        QCOMPARE(sink.texts(), QStringList());
    }

    void deOtroUsuario_data() { addEngineRows(); }

    // Another user's quote is shown, not opened for editing, and its lines stay.
    void deOtroUsuario()
    {
        const int preId = guardado();
        QVERIFY(preId);
        // The quote was stored as pepe, so maria is not its author.
        estado().LoginActual = u"maria"_s;
        frmDetallePresupuesto form;
        abrir(form, preId);
        QCOMPARE(sink.texts(),
                 QStringList{u"Usted no tiene permiso para modificar este Presupuesto."_s});
        sink.messages.clear();
        // An answer is queued so that, if the removal box were reached, a line would be taken off.
        // The permission message comes instead, and both lines remain.
        quitadas = {u"1"_s};
        quitar(form, u"T1"_s);
        QCOMPARE(sink.texts(),
                 QStringList{u"Usted no tiene permiso para modificar este Documento."_s});
        QCOMPARE(lines(&form, u"lvPrePro"_s).size(), 2);
    }

    void vigenciaConservada_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("tildada");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("dias");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            QTest::addRow("%s: ticked", n.constData()) << engine << true << u"Vale:"_s << 20;
            // Left unticked, the stored text is empty and the days are 0, even after the second
            // save.
            QTest::addRow("%s: not ticked", n.constData()) << engine << false << QString() << 0;
        }
    }

    // After Guardar the form shows the validity it stored, so Editar and
    // Guardar again store the same.
    void vigenciaConservada()
    {
        QFETCH(bool, tildada);
        QFETCH(QString, texto);
        QFETCH(int, dias);
        frmDetallePresupuesto form;
        nuevo(form);
        elegirCliente(form);
        if (tildada) {
            vigencia(&form)->click();
            type(caja(&form, u"txtTextoVigencia"_s), u"Vale:"_s);
            type(caja(&form, u"txtDiasVigencia"_s), u"20"_s);
        }
        press(&form, 2); // Guardar
        const int preId = field(&form, 0)->text().toInt();
        QVERIFY(preId > 0);
        // Index 1 is Editar. Guardar then stores the validity the form shows after the first save,
        // and both saves must agree.
        press(&form, 1); // Editar
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        press(&form, 2); // Guardar
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(vigencia(&form)->isChecked(), tildada);
        QCOMPARE(valor(u"SELECT PreTextoVigencia FROM presupuestos WHERE PreId = ?"_s, {preId})
                     .toString(),
                 texto);
        QCOMPARE(valor(u"SELECT PreVigencia FROM presupuestos WHERE PreId = ?"_s, {preId}).toInt(),
                 dias);
    }

    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("pickCancelado");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("mensaje");
        const QString sinCliente = u"Los siguientes datos son requeridos: \nCliente\n"_s;
        const QString diasMal = u"Los días de vigencia deben ser un número entero."_s;
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            QTest::addRow("%s: no customer", n.constData())
                << engine << false << false << u"30"_s << sinCliente;
            QTest::addRow("%s: customer pick cancelled", n.constData())
                << engine << false << true << u"30"_s << sinCliente;
            QTest::addRow("%s: days not a number", n.constData())
                << engine << true << false << u"abc"_s << diasMal;
            QTest::addRow("%s: days with decimals", n.constData())
                << engine << true << false << u"1.5"_s << diasMal;
            QTest::addRow("%s: negative days", n.constData())
                << engine << true << false << u"-3"_s << diasMal;
        }
    }

    // A refused save says why once, stores nothing and leaves the quote as
    // typed, still editing.
    void rechazos()
    {
        QFETCH(bool, cliente);
        QFETCH(bool, pickCancelado);
        QFETCH(QString, dias);
        QFETCH(QString, mensaje);
        frmDetallePresupuesto form;
        nuevo(form);
        if (pickCancelado) {
            form.elegirCliente = [](QWidget *, const QString &) { return SeleccionContacto{}; };
            elegirCliente(form);
        } else if (cliente) {
            elegirCliente(form);
        }
        vigencia(&form)->click();
        type(caja(&form, u"txtDiasVigencia"_s), dias);
        cantidades = {u"1"_s};
        addProduct(&form, u"Clavo"_s);
        // Index 3 is G+N. A refused save must not go on to a new quote, so the typed one stays.
        press(&form, 3); // G+N
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(valor(u"SELECT COUNT(*) FROM presupuestos"_s).toInt(), 0);
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        // No id was given, the days box keeps the refused text, and the one Clavo line remains.
        QCOMPARE(field(&form, 0)->text(), QString());
        QCOMPARE(caja(&form, u"txtDiasVigencia"_s)->text(), dias);
        QCOMPARE(lines(&form, u"lvPrePro"_s).size(), 1);
    }

    void documentoNoEscrito_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("conPlantilla");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("error"); // an error icon, not information
        const QString nombreRechazado = u"El número del presupuesto no sirve como nombre de "
                                        u"archivo: no se escribió su documento."_s;
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            QTest::addRow("%s: no template", n.constData())
                << engine << false << u"SP-1"_s
                << u"No se ha encontrado la plantilla de presupuesto."_s << true;
            QTest::addRow("%s: number with a separator", n.constData())
                << engine << true << u"12/3"_s << nombreRechazado << false;
            QTest::addRow("%s: number climbing out", n.constData())
                << engine << true << u".."_s << nombreRechazado << false;
        }
    }

    // Without the template, or with a number that names no file of the
    // quotes folder, the quote is stored all the same, the user is told, and
    // no document is written.
    void documentoNoEscrito()
    {
        QFETCH(bool, conPlantilla);
        QFETCH(QString, numero);
        QFETCH(QString, mensaje);
        QFETCH(bool, error);
        // The empty folder stands in for a base folder without the template, and its docs
        // subfolder for the quotes folder.
        QTemporaryDir sinNada;
        if (!conPlantilla)
            estado().CarpetaBaseDatos = sinNada.path();
        estado().CarpetaPresupuestos = sinNada.filePath(u"docs"_s);
        QVERIFY(QDir().mkpath(estado().CarpetaPresupuestos));
        frmDetallePresupuesto form;
        nuevo(form);
        elegirCliente(form);
        type(field(&form, 1), numero);
        press(&form, 2); // Guardar
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
        QCOMPARE(sink.messages.first().icon,
                 error ? MessageIcon::Critical : MessageIcon::Information);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM presupuestos WHERE PreNumero = ?"_s, {numero}).toInt(),
                 1);
        // NoDotAndDotDot lists no files here: the docs subfolder is a folder, so nothing was
        // written next to the quotes folder. The next check shows nothing was written inside it
        // either.
        QCOMPARE(QDir(sinNada.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(estado().CarpetaPresupuestos).entryList(QDir::Files), QStringList());
        // The quote was still stored, so the form leaves edition for consultation as after any
        // save.
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
    }

    void imprimir_data() { addEngineRows(); }

    // Imprimir prints the document the last save wrote for the number the
    // form shows and says so, a window saying it prints while the print
    // command runs; a number changed since then names no document: Imprimir
    // says so and prints nothing.
    void imprimir()
    {
        const int preId = guardado();
        QVERIFY(preId);
        QTemporaryDir impresora;
        const QString impreso = impresora.filePath(u"impreso.pdf"_s);
        frmDetallePresupuesto form;
        abrir(form, preId);
        // The second command is the one that prints. It waits 0.3 s and then copies the document
        // to impreso, so the progress window is visible while it runs.
        form.comandosSalida
            = ComandosSalida{u"cp {archivo} {carpeta}/7.pdf"_s,
                             u"sh -c \"sleep 0.3; cp '{archivo}' '"_s + impreso + u"'\""_s,
                             std::nullopt};
        press(&form, 2); // Guardar writes 7.docx
        const std::chrono::milliseconds espera = ProgresoTrabajo::espera();
        // The progress window's delay is set to zero so it shows at once. The scope guard puts the
        // old delay back even when a check leaves the function early.
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
        const auto restaurar = qScopeGuard([espera] { ProgresoTrabajo::setEspera(espera); });
        // The watch must exist before Imprimir to record each progress window shown. A set is used
        // because the same window may be recorded more than once.
        const ProgressWatch vigilancia;
        press(&form, 5); // Imprimir
        QCOMPARE(sink.texts(), QStringList{u"El presupuesto 7 se envió a la impresora."_s});
        QVERIFY(QFile::exists(impreso));
        QSet<QString> vistos;
        for (const ProgressWatch::Seen &visto : std::as_const(vigilancia.seen))
            vistos.insert(visto.title + u": "_s + visto.label);
        QCOMPARE(vistos, QSet<QString>{applicationTitle() + u": Imprimiendo el documento..."_s});
        // impreso is removed so the final check can prove that the second Imprimir ran no print
        // command.
        QVERIFY(QFile::remove(impreso));
        sink.messages.clear();

        press(&form, 1); // Editar
        // The new number has never been saved, so no document bears its name. The message names
        // the path that was looked for.
        type(field(&form, 1), u"no-guardado"_s);
        press(&form, 5);
        QCOMPARE(sink.texts(),
                 QStringList{u"No se ha encontrado el documento del presupuesto %1."_s.arg(
                     QDir(carpetaDocumentos.path()).filePath(u"no-guardado.docx"_s))});
        QVERIFY(!QFile::exists(impreso));
    }

    // Modificar gives the user the stored document to edit without ever
    // putting it at risk, and nothing the user edits is lost when the form
    // closes: a new untitled document where the word processor allows it,
    // otherwise a copy of its own in the quotes folder that nothing removes;
    // a copy that no program of the desktop takes is told, with its place.
    void modificar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("escritorioAbre");
        QTest::addColumn<bool>("copia");
        // Only the first engine is used, since these rows exercise the commands and the desktop
        // rather than the database.
        const TestEngine engine = testEngines().first();
        QTest::newRow("a new untitled document")
            << engine << u"{guion} -n {archivo}"_s << true << false;
        QTest::newRow("no program that can: a lasting copy") << engine << QString() << true << true;
        QTest::newRow("a program that does not start: a lasting copy")
            << engine << u"no-hay-procesador-de-textos -n {archivo}"_s << true << true;
        QTest::newRow("no program for the copy either: told where it lies")
            << engine << QString() << false << true;
    }
    void modificar()
    {
        QFETCH(QString, comando);
        QFETCH(bool, escritorioAbre);
        QFETCH(bool, copia);
        QTemporaryDir carpeta;
        estado().CarpetaPresupuestos = carpeta.path();
        const QString registro = carpeta.filePath(u"pedido"_s);
        const QString guion = carpeta.filePath(u"procesador.sh"_s);
        // The desktop's opener: it notes each file; without a program for
        // them it ends as xdg-open does then, with 3.
        const QString abiertos = carpeta.filePath(u"abiertos"_s);
        const QString escritorio = carpeta.filePath(u"escritorio.sh"_s);
        const auto guionDe = [](const QString &ruta, const QByteArray &cuerpo) {
            QVERIFY(test::escribirGuion(ruta, "#!/bin/sh\n" + cuerpo));
        };
        guionDe(guion, "printf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" "
                           + QFile::encodeName(registro) + "\n");
        // The desktop opener appends each file it is given. Without escritorioAbre it exits with
        // 3, and the form must then tell the user where the copy lies.
        guionDe(escritorio, "printf '%s\\n' \"$1\" >> " + QFile::encodeName(abiertos)
                                + (escritorioAbre ? "\n" : "\nexit 3\n"));
        // The two copies may be opened in either order, so the names are sorted before comparing.
        const auto leidos = [&abiertos] {
            QFile archivo(abiertos);
            if (!archivo.open(QIODevice::ReadOnly))
                return QStringList();
            QStringList lineas = QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
            lineas.sort();
            return lineas;
        };
        const int preId = guardado();
        QVERIFY(preId);
        const QString guardadoEn = carpeta.filePath(u"7.docx"_s);
        const QDir copias(carpeta.filePath(u"Copias"_s));
        {
            // The form lives only in this block, so the checks after it see what remains once the
            // form is gone.
            auto form = std::make_unique<frmDetallePresupuesto>();
            abrir(*form, preId);
            ComandosSalida comandos{QString(), QString(), QString(comando).replace(u"{guion}"_s, guion)};
            comandos.abrirArchivo = escritorio + u" {archivo}"_s;
            form->comandosSalida = comandos;
            press(form.get(), 2); // Guardar writes 7.docx
            QVERIFY(QFile::exists(guardadoEn));
            press(form.get(), 6); // Modificar
            // Pressed twice, each press makes its own copy named "7 copia …", which is why two are
            // expected.
            press(form.get(), 6); // and again
            if (escritorioAbre) {
                QCOMPARE(sink.texts(), QStringList());
            } else {
                // Told once the desktop has given up on each copy.
                QTRY_COMPARE(sink.messages.size(), 2);
                const QStringList hechas = copias.entryList({u"7 copia *.docx"_s}, QDir::Files);
                QCOMPARE(hechas.size(), 2);
                QStringList dichas = sink.texts();
                dichas.sort();
                QStringList esperadas;
                for (const QString &hecha : hechas)
                    esperadas.append(u"Ningún programa del escritorio abrió la copia para "
                                     "modificarla. Ábrala con su procesador de textos: quedó "
                                     "guardada en\n"_s
                                     + QDir::toNativeSeparators(copias.filePath(hecha)));
                esperadas.sort();
                QCOMPARE(dichas, esperadas);
            }
        }
        if (!copia) {
            QTRY_VERIFY(QFile::exists(registro));
            QFile pedido(registro);
            QVERIFY(pedido.open(QIODevice::ReadOnly));
            // The word processor received -n and the stored document itself. No copy was made and
            // the desktop opened nothing.
            QCOMPARE(QString::fromUtf8(pedido.readAll()), u"-n\n"_s + guardadoEn + u'\n');
            QVERIFY(!copias.exists());
            QCOMPARE(leidos(), QStringList());
            return;
        }
        // Two copies, each opened; the form is gone, the copies stay.
        const QStringList hechas = copias.entryList({u"7 copia *.docx"_s}, QDir::Files);
        QCOMPARE(hechas.size(), 2);
        QStringList esperados{copias.filePath(hechas.at(0)), copias.filePath(hechas.at(1))};
        esperados.sort();
        QTRY_COMPARE(leidos(), esperados);
        QFile original(guardadoEn);
        QVERIFY(original.open(QIODevice::ReadOnly));
        for (const QString &hecha : hechas) {
            QFile editada(copias.filePath(hecha));
            QVERIFY(editada.open(QIODevice::ReadOnly));
            // Each copy holds the stored document byte for byte. seek(0) rewinds the original for
            // the next comparison.
            QCOMPARE(editada.readAll(), original.readAll());
            original.seek(0);
        }
    }

    void titulo_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("Spanish") << 1 << u"Detalle del Presupuesto - Pexalo"_s;
        QTest::newRow("English") << 2 << u"Quote details - Pexalo"_s;
        QTest::newRow("Mexican Spanish") << 7 << u"Detalle de la cotización - Pexalo"_s;
    }

    // The caption is the one text of the form that follows the language.
    void titulo()
    {
        QFETCH(int, idioma);
        QFETCH(QString, titulo);
        // Languages 1, 2 and 7 change the caption, while the command text stays "Nuevo".
        estado().IdiomaActual = idioma;
        frmDetallePresupuesto form;
        QCOMPARE(form.windowTitle(), titulo);
        QCOMPARE(commandButton(&form, 0)->text(), u"Nuevo"_s);
        // Put back to 1 for the cases after this one, since init skips the state for this slot.
        estado().IdiomaActual = 1;
    }

    void cantidad_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        const QString numerico = u"\nLa Cantidad debe ser un valor numérico."_s;
        const QString coma = u"\nDebe utilizar el punto (.) como separador de decimales."_s;
        // Each refusal starts with a line break. A decimal comma gets two of them, the numeric one
        // and the separator one, in that order.
        QTest::newRow("zero") << u"0"_s << u"\nLa Cantidad debe ser mayor que 0."_s;
        QTest::newRow("negative") << u"-2"_s << u"\nLa Cantidad debe ser mayor que 0."_s;
        QTest::newRow("letters") << u"abc"_s << numerico;
        QTest::newRow("empty") << QString() << numerico;
        QTest::newRow("decimal comma") << u"1,5"_s << numerico + coma;
        QTest::newRow("decimal point") << u"1.5"_s << QString();
        QTest::newRow("whole") << u"3"_s << QString();
        QTest::newRow("infinity") << u"inf"_s << numerico;
        QTest::newRow("not a number") << u"nan"_s << numerico;
        // Twelve nines is the largest quantity accepted. "1e12" is one more and gets the
        // out-of-range text, while 1e400 overflows any double and is refused as not a number.
        QTest::newRow("the largest stored") << u"999999999999"_s << QString();
        QTest::newRow("beyond what is stored") << u"1e12"_s << u"\n"_s + textoFueraDeRango();
        QTest::newRow("too large for any number") << u"1e400"_s << numerico;
        QTest::newRow("too small for any number") << u"-1e400"_s << numerico;
    }

    // The quantity dialog's refusals, each after a line break, in one box.
    void cantidad()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        // mensajeCantidad returns the whole text of the box, and an empty text when the quantity
        // is accepted.
        QCOMPARE(frmAgregarProductoPresupuesto::mensajeCantidad(texto), mensaje);
    }

    // Aceptar with a refused quantity shows why and keeps the dialog open;
    // a good one closes it with the quantity as typed; closing it is Cancelar.
    void dialogo()
    {
        // A zero-delay timer runs once the modal loop of pedir has started, so the dialog is
        // already the active modal widget.
        QTimer::singleShot(0, this, [this] {
            auto *dialogo = qobject_cast<frmAgregarProductoPresupuesto *>(
                QApplication::activeModalWidget());
            QVERIFY(dialogo);
            QCOMPARE(dialogo->windowTitle(), u"Agregar Producto - Pexalo"_s);
            QCOMPARE(dialogo->txtCantidad()->text(), u"1"_s);
            auto *aceptar = dialogo->findChild<QPushButton *>(u"cmdAceptar"_s);
            // A quantity of 0 is refused in a box titled "Verifique", and the dialog stays open.
            // The 2.5 that follows is accepted and returned as typed.
            dialogo->txtCantidad()->setText(u"0"_s);
            aceptar->click();
            QCOMPARE(sink.texts(), QStringList{u"\nLa Cantidad debe ser mayor que 0."_s});
            QCOMPARE(sink.messages.first().title, u"Verifique"_s);
            QVERIFY(dialogo->isVisible());
            dialogo->txtCantidad()->setText(u"2.5"_s);
            aceptar->click();
        });
        const RespuestaLinea aceptada = frmAgregarProductoPresupuesto::pedir(nullptr, 3);
        QVERIFY(!aceptada.cancelado);
        QCOMPARE(aceptada.cantidad, u"2.5"_s);

        // Closing the dialog, with no Aceptar, makes pedir report a cancel.
        QTimer::singleShot(0, this, [] {
            if (QWidget *dialogo = QApplication::activeModalWidget())
                dialogo->close();
        });
        QVERIFY(frmAgregarProductoPresupuesto::pedir(nullptr, 3).cancelado);
    }
};

PEXALO_TEST_MAIN(TestDetallePresupuesto)
#include "tst_detallepresupuesto.moc"
