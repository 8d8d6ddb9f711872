// The delivery-note entry form on every engine, driven as a user drives it:
// a note entered with a transfer into another lot and its serial sheet, the
// origin-change question, the destination options, a quote taken over with
// each line's lot asked, a stored note opened (to edit, or only to look at
// when annulled), and the customer pick.
#include "support/DocumentDriver.h"
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "forms/ListaDatos.h"
#include "sales/GuardadoRemito.h"
#include "sales/frmDetalleRemito.h"
#include "sales/frmFicha.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Inserts an active product with VAT 21, cost 1 and currency '$' at the given price, and returns
// its new id. A failed insert returns 0, which the combined check in init then catches.
int nuevoProducto(const QString &codigo, const QString &descripcion, double precio)
{
    if (!ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProIVA, ProCosto, "
                  u"ProPrecio, ProMoneda, ProDesactivado) VALUES (?, ?, 21, 1, ?, '$', 0)"_s,
                  {codigo, descripcion, precio}))
        return 0;
    // Read on the same main connection straight after the insert, so it is the id of the row just
    // written.
    return ConexionPrincipal()->lastInsertId().toInt();
}

// Finds the destination radio button by its indexed object name. In these tests index 0 leaves the
// note without a destination and index 1 enables the destination warehouse.
QRadioButton *opcion(const QWidget *form, int index)
{
    return form->findChild<QRadioButton *>(u"optTipos_%1"_s.arg(index));
}

} // namespace

// Drives frmDetalleRemito through its widgets on each engine. Lot and customer dialogs are
// replaced by lambdas, and results are checked in the list rows, the message sink and the
// database.
class TestDetalleRemito : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // Product and lot ids are recreated in init for every row, so each test reads them afresh
    // rather than assuming fixed values.
    int m_yerba = 0;
    int m_azucar = 0;
    int m_loteYerba = 0;  // 10 in Central
    int m_loteAzucar = 0; // 10 in Central
    int m_loteNorte = 0;  // Yerba, 0 in Norte
    // One entry per lot request, in the form "proId dep depId". nuevoGuardado uses it to check the
    // origin warehouse passed, and presupuesto uses it to count the requests.
    QStringList m_pedidos;

    // The lot dialog stands in: it answers each product's lot of Central,
    // 2 units, and Yerba's other lot in Norte.
    void responderLotes(frmDetalleRemito &form)
    {
        // Replaces the form's lot request. The answer carries quantity "2" and the product's
        // Central lot. Yerba also gets the Norte lot as its second lot and Azúcar gets 0, which is
        // why the list rows end in that pair.
        form.lineas().pedirLinea = [this](QWidget *, const PedidoLinea &pedido) {
            m_pedidos.append(u"%1 dep %2"_s.arg(pedido.proId).arg(pedido.depId));
            const bool yerba = pedido.proId == m_yerba;
            return RespuestaLinea{false, u"2"_s, yerba ? m_loteYerba : m_loteAzucar,
                                  yerba ? m_loteNorte : 0};
        };
    }

    // Actualizar runs after nuevoDocumento so that the widgets reflect the new, empty document
    // before the test starts typing.
    static void nuevo(frmDetalleRemito &form)
    {
        form.nuevoDocumento();
        form.Actualizar();
    }

    // A note as another session stored it: 3 Yerba out of Central.
    int guardada(int destino, int empId, const QString &login = u"pepe"_s)
    {
        // Built directly and saved through GuardadoRemito, bypassing the form. The cargada and
        // ficha tests then open a record the form did not create.
        Remito r;
        r.numero = u"R-7"_s;
        r.fecha = QDate(2025, 3, 4);
        r.depIdOrigen = 1;
        r.depIdDestino = destino;
        r.empId = empId;
        r.secId = 4;
        r.solicitante = u"Ana"_s;
        r.login = login;
        // Stored with CRLF line breaks. The loaded sheet text is compared against this exact
        // string.
        r.ficha = u"SN-1\r\nSN-2"_s;
        r.observaciones = u"Frágil"_s;
        r.lineas = {lineaDocumento(m_yerba, u"Yerba"_s, 5, 3, m_loteYerba)};
        // Returns 0 when the save is refused, and the callers' QVERIFY(remId) stops the test at
        // that point.
        return GuardadoRemito(*ConexionPrincipal()).guardar(r) ? r.remId : 0;
    }

    static void abrirGuardada(frmDetalleRemito &form, int remId)
    {
        // agregando must be cleared before Actualizar and CargarRem, so that the form opens the
        // record as an existing note instead of a new one.
        form.agregando = false;
        form.Actualizar();
        form.CargarRem(remId);
    }

private slots:
    void initTestCase() { instalarEsquemas(); }

    // Runs once per engine row. It clears the document tables, children before their headers, and
    // then recreates the warehouses, sector, customer, products and lots each test relies on.
    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table : {"remitos_productos", "remitos", "facturas_productos",
                                  "facturas", "contactos", "sectores", "presupuestos_productos",
                                  "presupuestos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // This login matches guardada's default owner, which is what lets a stored note be offered
        // for editing.
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        sink.messages.clear();
        m_pedidos.clear();
        QVERIFY(nuevoDeposito(1, u"Central"_s));
        QVERIFY(nuevoDeposito(2, u"Norte"_s));
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) "
                         u"VALUES (4, 'Guardia', 0)"_s));
        // Customer 20 starts with an empty fantasy name and a company name. That is the name the
        // quote test expects in the customer box.
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, VinId, "
                         u"EmpDesactivado) VALUES (20, '', 'Clínica Sur S.A.', 1, 0)"_s));
        m_yerba = nuevoProducto(u"C1"_s, u"Yerba"_s, 5);
        m_azucar = nuevoProducto(u"C2"_s, u"Azúcar"_s, 3);
        m_loteYerba = nuevoLote(m_yerba, 1, 10);
        m_loteAzucar = nuevoLote(m_azucar, 1, 10);
        // Yerba's second lot starts empty in Norte, so any quantity found there afterwards came
        // from a transfer.
        m_loteNorte = nuevoLote(m_yerba, 2, 0, u"A12"_s);
        QVERIFY(m_yerba && m_azucar && m_loteYerba && m_loteAzucar && m_loteNorte);
        // Any unexpected message box warning fails the row. Each test must therefore script every
        // box it opens through sink.answers or expect its text.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // A note typed from start to end: to Norte, Yerba into its other lot,
    // serial numbers typed and the sheet cancelled, Guardar, then Nuevo.
    void nuevoGuardado_data() { addEngineRows(); }
    void nuevoGuardado()
    {
        frmDetalleRemito form;
        responderLotes(form);
        nuevo(form);
        QCOMPARE(field(&form, 1)->text(), u"1"_s);
        QVERIFY(choose(combo(&form, u"dtcDepositoOrigen"_s), u"Central"_s));
        opcion(&form, 1)->click();
        QVERIFY(combo(&form, u"dtcDepositoDestino"_s)->isEnabled());
        QVERIFY(choose(combo(&form, u"dtcDepositoDestino"_s), u"Norte"_s));
        QVERIFY(choose(combo(&form, u"dtcSectores"_s), u"Guardia"_s));
        combo(&form, u"dtcSolicitantes"_s)->setEditText(u"Dr. Pérez"_s);
        addProduct(&form, u"Yerba"_s);
        addProduct(&form, u"Azúcar"_s);
        // Each product added asks for its lot exactly once, with the origin warehouse 1 that was
        // chosen above.
        QCOMPARE(m_pedidos, (QStringList{u"%1 dep 1"_s.arg(m_yerba), u"%1 dep 1"_s.arg(m_azucar)}));
        // The sheet is cancelled by its button: what was typed stays.
        QTimer::singleShot(0, this, [&form] {
            form.fichaRemito().txtRemFicha()->setPlainText(u"SN-1\nSN-2"_s);
            form.fichaRemito().findChild<QPushButton *>(u"cmdCancelar"_s)->click();
        });
        form.findChild<QAbstractButton *>(u"cmdFicha"_s)->click();
        QCOMPARE(form.fichaRemito().activado, false);
        press(&form, 2); // Guardar
        QCOMPARE(sink.texts(), QStringList());
        const int remId = field(&form, 0)->text().toInt();
        QVERIFY(remId > 0);
        // Columns are code, name, VAT, price, quantity, total, a flag, lot and second lot.
        // Quantity 2 comes from responderLotes, so Yerba 5×2 gives 10 and Azúcar 3×2 gives 6.
        QCOMPARE(lines(&form, u"lvRemPro"_s),
                 (QStringList{u"C1|Yerba|21|5|2|10|Si|%1|%2"_s.arg(m_loteYerba).arg(m_loteNorte),
                              u"C2|Azúcar|21|3|2|6|Si|%1|0"_s.arg(m_loteAzucar)}));
        QCOMPARE(valor(u"SELECT DepIdDestino FROM remitos WHERE RemId = ?"_s, {remId}).toInt(), 2);
        QCOMPARE(valor(u"SELECT RemNomSolicitante FROM remitos WHERE RemId = ?"_s, {remId})
                     .toString(),
                 u"Dr. Pérez"_s);
        QCOMPARE(valor(u"SELECT RemFicha FROM remitos WHERE RemId = ?"_s, {remId}).toString(),
                 u"SN-1\r\nSN-2"_s);
        // No customer was picked, so the stored EmpId is 0.
        QCOMPARE(valor(u"SELECT EmpId FROM remitos WHERE RemId = ?"_s, {remId}).toInt(), 0);
        // The Norte lot went from 0 to 2, which is the Yerba quantity moved into the second lot.
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {m_loteNorte}).toDouble(),
                 2.0);
        // After the save only the consultation buttons are offered, and the provider search stays
        // available.
        QCOMPARE(offered(&form), u"Nuevo Editar Imprimir Atras | cmdBuscarProveedor"_s);
        press(&form, 0); // Nuevo: a new note starts with an empty sheet
        QCOMPARE(field(&form, 1)->text(), u"2"_s);
        QCOMPARE(form.fichaRemito().texto(), QString());
        QVERIFY(form.findChild<QGroupBox *>(u"fraDestino"_s)->isEnabled());
    }

    // Choosing another origin: nothing asked without lines; with lines, No
    // shows the previous warehouse with the lines, Yes empties them.
    void origen_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("conLineas");
        QTest::addColumn<MessageAnswer>("respuesta");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<int>("lineas");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: no lines", qPrintable(engine.name))
                << engine << false << MessageAnswer::Ok << u"Norte"_s << 0;
            QTest::addRow("%s: lines, No", qPrintable(engine.name))
                << engine << true << MessageAnswer::No << u"Central"_s << 1;
            QTest::addRow("%s: lines, Yes", qPrintable(engine.name))
                << engine << true << MessageAnswer::Yes << u"Norte"_s << 0;
        }
    }
    void origen()
    {
        // conLineas decides whether a product exists when the origin is changed. respuesta is the
        // answer the sink gives to the confirmation box.
        QFETCH(bool, conLineas);
        QFETCH(MessageAnswer, respuesta);
        QFETCH(QString, origen);
        QFETCH(int, lineas);
        frmDetalleRemito form;
        responderLotes(form);
        nuevo(form);
        QVERIFY(choose(combo(&form, u"dtcDepositoOrigen"_s), u"Central"_s));
        if (conLineas)
            addProduct(&form, u"Yerba"_s);
        // The answer is consumed only if a box is shown. In the "no lines" row the Ok is never
        // used and no message is expected.
        sink.answers = {respuesta};
        QVERIFY(choose(combo(&form, u"dtcDepositoOrigen"_s), u"Norte"_s));
        QCOMPARE(sink.texts(), conLineas ? QStringList{u"Cambiar de Depósito limpiará todos los "
                                                       u"productos agregados al presente "
                                                       u"documento. ¿Está seguro?"_s}
                                         : QStringList());
        // Answering No restores Central and keeps the line. Yes keeps Norte and empties the list.
        QCOMPARE(combo(&form, u"dtcDepositoOrigen"_s)->currentText(), origen);
        QCOMPARE(lines(&form, u"lvRemPro"_s).size(), lineas);
    }

    // "Otro Depósito:" then "Salida / Venta" leaves no destination.
    void destino_data() { addEngineRows(); }
    void destino()
    {
        frmDetalleRemito form;
        responderLotes(form);
        nuevo(form);
        QVERIFY(choose(combo(&form, u"dtcDepositoOrigen"_s), u"Central"_s));
        QVERIFY(choose(combo(&form, u"dtcSectores"_s), u"Guardia"_s));
        opcion(&form, 1)->click();
        QVERIFY(choose(combo(&form, u"dtcDepositoDestino"_s), u"Norte"_s));
        // Switching back to option 0 clears the chosen destination (index -1) and disables the
        // combo.
        opcion(&form, 0)->click();
        QCOMPARE(combo(&form, u"dtcDepositoDestino"_s)->currentIndex(), -1);
        QVERIFY(!combo(&form, u"dtcDepositoDestino"_s)->isEnabled());
        // "Otro Depósito:" chosen without a warehouse is refused as required data.
        opcion(&form, 1)->click();
        press(&form, 2);
        QCOMPARE(sink.texts(),
                 QStringList{u"Los siguientes datos son requeridos: \nDepósito de Entrada\n"_s});
        sink.messages.clear();
        // Back to option 0 the same note saves without any message, storing destination 0.
        opcion(&form, 0)->click();
        press(&form, 2);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(valor(u"SELECT DepIdDestino FROM remitos"_s).toInt(), 0);
    }

    // Leaving the quote box with a quote's number takes its customer, date
    // and lines, asking each line's lot; a number without quote, or the one
    // taken already, changes nothing.
    void presupuesto_data() { addEngineRows(); }
    void presupuesto()
    {
        // Quote P-5 for customer 20 has two lines: Yerba 4 at 6 and Azúcar 1 at 3.
        QVERIFY(ejecutar(u"INSERT INTO presupuestos (PreNumero, PreFecha, EmpId) "
                         u"VALUES ('P-5', ?, 20)"_s,
                         {QDate(2025, 1, 15)}));
        const int preId = ConexionPrincipal()->lastInsertId().toInt();
        const QString linea = u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, "
                              u"PreProCantidad) VALUES (?, ?, ?, ?)"_s;
        QVERIFY(ejecutar(linea, {preId, m_yerba, 6, 4}));
        QVERIFY(ejecutar(linea, {preId, m_azucar, 3, 1}));
        frmDetalleRemito form;
        responderLotes(form);
        nuevo(form);
        QVERIFY(choose(combo(&form, u"dtcDepositoOrigen"_s), u"Central"_s));
        QVERIFY(choose(combo(&form, u"dtcSectores"_s), u"Guardia"_s));
        // Types a number into field 2 and sends it a focus-out event. Leaving the box is what
        // triggers the quote lookup.
        const auto salir = [&form](const QString &numero) {
            field(&form, 2)->setText(numero);
            QFocusEvent perdido(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(field(&form, 2), &perdido);
        };
        // An unknown number adds no lines and no customer.
        salir(u"P-404"_s);
        QCOMPARE(lines(&form, u"lvRemPro"_s), QStringList());
        QCOMPARE(form.findChild<QLineEdit *>(u"txtCliente"_s)->text(), QString());
        // The surrounding spaces are trimmed, so " P-5 " still finds the quote.
        salir(u" P-5 "_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtCliente"_s)->text(), u"Clínica Sur S.A."_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtCliente"_s)->property("Tag").toString(),
                 u"20"_s);
        QCOMPARE(form.findChild<QDateEdit *>(u"dtpFecha"_s)->date(), QDate(2025, 1, 15));
        // Sorted because the order in which quote lines are loaded is not fixed by the query under
        // test.
        QStringList lineas = lines(&form, u"lvRemPro"_s);
        lineas.sort();
        // Prices and quantities come from the quote, not from the lot answer: Yerba 6×4 gives 24
        // and Azúcar 3×1 gives 3. The flag column is empty here, whereas it reads "Si" for typed
        // lines.
        QCOMPARE(lineas, (QStringList{
                             u"C1|Yerba|21|6|4|24||%1|%2"_s.arg(m_loteYerba).arg(m_loteNorte),
                             u"C2|Azúcar|21|3|1|3||%1|0"_s.arg(m_loteAzucar)}));
        // Two lot requests were made, one per quote line.
        QCOMPARE(m_pedidos.size(), 2);
        // Leaving it again with the same quote keeps the lines and asks nothing,
        // the number with no-break spaces around it too.
        salir(u"P-5"_s);
        QCOMPARE(m_pedidos.size(), 2);
        salir(u"\u00a0P-5\u00a0"_s);
        QCOMPARE(m_pedidos.size(), 2);
        press(&form, 2);
        QCOMPARE(sink.texts(), QStringList());
        // Saving took Yerba's 4 units out of its Central lot, so 10 − 4 leaves 6.
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {m_loteYerba}).toDouble(),
                 6.0);
        QCOMPARE(valor(u"SELECT EmpId FROM remitos"_s).toInt(), 20);
        QCOMPARE(valor(u"SELECT PreNumero FROM remitos"_s).toString(), u"P-5"_s);
    }

    // A stored note opens with its destination option chosen and its frame
    // locked; its owner may edit it; an annulled one is only shown.
    void cargada_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("destino");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<bool>("anulada");
        QTest::addColumn<QString>("ofrece");
        // The buttons and editable fields offered while the owner edits an open note. The annulled
        // row expects only the consultation set.
        const QString edicion = u"Guardar G+N Cancelar Imprimir Atras | cmdBuscarProveedor "
                                u"dtcSectores dtcSolicitantes dtpFecha txtCliente txtFields_1 "
                                u"txtFields_2 txtFields_3 txtFields_4"_s;
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: out of the company, no customer", qPrintable(engine.name))
                << engine << 0 << 0 << false << edicion;
            QTest::addRow("%s: to Norte, with customer", qPrintable(engine.name))
                << engine << 2 << 20 << false << edicion;
            QTest::addRow("%s: annulled", qPrintable(engine.name))
                << engine << 2 << 20 << true
                << u"Nuevo Editar Imprimir Atras | cmdBuscarProveedor"_s;
        }
    }
    void cargada()
    {
        QFETCH(int, destino);
        QFETCH(int, cliente);
        QFETCH(bool, anulada);
        QFETCH(QString, ofrece);
        // The note belongs to pepe, which is the current login, so the non-annulled rows can be
        // edited.
        const int remId = guardada(destino, cliente);
        QVERIFY(remId);
        if (anulada)
            QVERIFY(ejecutar(u"UPDATE remitos SET RemAnulado = 1 WHERE RemId = ?"_s, {remId}));
        // Gives the customer a fantasy name. The loaded note's customer box is expected to show
        // that name.
        QVERIFY(ejecutar(u"UPDATE contactos SET EmpNombreFantasia = 'Clínica Sur'"_s));
        frmDetalleRemito form;
        abrirGuardada(form, remId);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(offered(&form), ofrece);
        // Option 1 is checked exactly when the stored destination is non-zero.
        QCOMPARE(opcion(&form, 1)->isChecked(), destino != 0);
        QCOMPARE(combo(&form, u"dtcDepositoDestino"_s)->currentText(),
                 destino ? u"Norte"_s : QString());
        QVERIFY(!form.findChild<QGroupBox *>(u"fraDestino"_s)->isEnabled());
        const QLineEdit *clienteBox = form.findChild<QLineEdit *>(u"txtCliente"_s);
        // The box's Tag holds the customer id as text. A note without customer gives "0".
        QCOMPARE(clienteBox->property("Tag").toString(), QString::number(cliente));
        QCOMPARE(clienteBox->text(), cliente ? u"Clínica Sur"_s : QString());
        QCOMPARE(form.fichaRemito().texto(), u"SN-1\r\nSN-2"_s);
        QCOMPARE(form.findChild<QPlainTextEdit *>(u"txtFields_3"_s)->toPlainText(), u"Frágil"_s);
        // A stored line shows its lot but an empty second-lot column. Its total is 5×3 = 15.
        QCOMPARE(lines(&form, u"lvRemPro"_s),
                 QStringList{u"C1|Yerba|21|5|3|15|Si|%1|"_s.arg(m_loteYerba)});
        if (anulada) {
            // Editar on an annulled note shows the refusal and leaves the form in the consultation
            // state.
            press(&form, 1); // Editar
            QCOMPARE(sink.texts(),
                     QStringList{u"Este remito está anulado y no puede modificarse."_s});
            QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
        }
    }

    // The sheet keeps what was typed whichever way it is closed, also in
    // the consultation state; Aceptar alone marks it accepted.
    void ficha_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("salida");
        QTest::addColumn<bool>("activado");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: Aceptar", qPrintable(engine.name)) << engine << u"cmdAceptar"_s << true;
            QTest::addRow("%s: Cancelar", qPrintable(engine.name)) << engine << u"cmdCancelar"_s << false;
            QTest::addRow("%s: close box", qPrintable(engine.name)) << engine << QString() << false;
        }
    }
    void ficha()
    {
        QFETCH(QString, salida);
        QFETCH(bool, activado);
        const int remId = guardada(0, 0);
        QVERIFY(remId);
        frmDetalleRemito form;
        abrirGuardada(form, remId);
        // Guardar on an unedited loaded note leaves it in consultation. This row checks that the
        // sheet still accepts text in that state.
        press(&form, 2); // Guardar: the stored note, locked
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
        // Appends SN-3 and leaves the sheet by the named button, or by close() when salida is
        // empty.
        QTimer::singleShot(0, this, [&form, salida] {
            frmFicha &hoja = form.fichaRemito();
            hoja.txtRemFicha()->appendPlainText(u"SN-3"_s);
            if (salida.isEmpty())
                hoja.close();
            else
                hoja.findChild<QPushButton *>(salida)->click();
        });
        form.findChild<QAbstractButton *>(u"cmdFicha"_s)->click();
        // Only Aceptar sets activado. The text, however, keeps SN-3 whichever way the sheet was
        // left.
        QCOMPARE(form.fichaRemito().activado, activado);
        QCOMPARE(form.fichaRemito().texto(), u"SN-1\r\nSN-2\r\nSN-3"_s);
        // Reaches the database with the next save only.
        QCOMPARE(valor(u"SELECT RemFicha FROM remitos WHERE RemId = ?"_s, {remId}).toString(),
                 u"SN-1\r\nSN-2"_s);
        // Editar and then Guardar is what writes the sheet text to the database.
        press(&form, 1);
        press(&form, 2);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(valor(u"SELECT RemFicha FROM remitos WHERE RemId = ?"_s, {remId}).toString(),
                 u"SN-1\r\nSN-2\r\nSN-3"_s);
    }

    // A cancelled customer pick leaves the note without customer.
    void cliente_data() { addEngineRows(); }
    void cliente()
    {
        frmDetalleRemito form;
        nuevo(form);
        QStringList pedidos;
        bool cancelar = false;
        // Replaces the customer picker. It records the text it was asked with and either answers
        // customer 20 or cancels.
        form.elegirCliente = [&](QWidget *, const QString &nombre) {
            pedidos.append(nombre);
            SeleccionContacto s;
            s.cancelado = cancelar;
            s.empid = cancelar ? 0 : 20;
            s.nombrefantasia = cancelar ? QString() : u"Clínica Sur"_s;
            return s;
        };
        QLineEdit *box = form.findChild<QLineEdit *>(u"txtCliente"_s);
        type(box, u"Clí"_s);
        // Return in the customer box calls the picker with the typed "Clí".
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), u"Clínica Sur"_s);
        QCOMPARE(box->property("Tag").toString(), u"20"_s);
        cancelar = true;
        // The search button calls the picker with the box's current text, "Clínica Sur".
        // Cancelling empties the box and resets the Tag to "0".
        form.findChild<QAbstractButton *>(u"cmdBuscarProveedor"_s)->click();
        QCOMPARE(pedidos, (QStringList{u"Clí"_s, u"Clínica Sur"_s}));
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->property("Tag").toString(), u"0"_s);
    }
};

PEXALO_TEST_MAIN(TestDetalleRemito)
#include "tst_detalleremito.moc"
