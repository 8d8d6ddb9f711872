// The purchase entry form on every engine, driven as a user drives it: what
// its lists offer and keep across a reload, a new purchase, a stored purchase
// opened by the user who entered it (header, lists, lines, the warehouse
// kept) and refused to anyone else, loaded texts that are never cut, and a
// purchase entered, stored, reopened and edited through Guardar.
#include "support/DocumentDriver.h"
#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "forms/ListaDatos.h"
#include "purchases/frmDetalleFactura.h"
#include "documents/frmAgregarProducto.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// The purchase number that init stores; guardada and deOtroUsuario compare the reloaded number box
// against it.
const QString numeroGuardado = u"A-0001-00000042"_s;

// Collects a combo's item texts in index order, so a comparison checks both which entries are
// offered and how they are sorted.
QStringList textos(const QComboBox *lista)
{
    QStringList items;
    for (int index = 0; index < lista->count(); ++index)
        items.append(lista->itemText(index));
    return items;
}

// Reads the current text of the combo found by object name under the form; an empty string means
// no entry is chosen.
QString elegido(const QWidget *form, const char *lista)
{
    return combo(form, QLatin1String(lista))->currentText();
}

// Inserts a product with cost 1 and price 2 and returns its new id, or 0 when the insert fails so
// callers can check it with QVERIFY; the deactivated flag is stored as 1 or 0.
int nuevoProducto(const QString &codigo, const QString &descripcion, double iva,
                  bool desactivado = false)
{
    if (!ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProIVA, ProCosto, "
                  u"ProPrecio, ProDesactivado) VALUES (?, ?, ?, 1, 2, ?)"_s,
                  {codigo, descripcion, iva, desactivado ? 1 : 0}))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

} // namespace

// Each slot runs once for every engine row its _data function adds; init rebuilds the same
// fixtures before each row, and cleanup releases the engine afterwards.
class TestDetalleFactura : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // Ids filled by init: the two active products, the lot for Yerba, and the stored purchase the
    // tests open.
    int m_yerba = 0;
    int m_azucar = 0;
    int m_lote = 0;
    int m_compra = 0;

    // The purchase a stand-in for another workstation stored: credit, from
    // Distribuidora Oeste into Sucursal, without description; Yerba entered
    // its lot with the VAT of its day, Azúcar has not entered stock.
    int guardarCompra(const QString &numero, const QVariant &descripcion, const QString &login)
    {
        // Any failed insert returns 0, which init checks with QVERIFY before any test runs.
        if (!ejecutar(u"INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, "
                      u"FacDescripcion, EmpId, DepId, UsuLogin) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                      {u"Crédito"_s, numero, QDate(2024, 3, 5), descripcion, 12, 2, login}))
            return 0;
        const int facId = ConexionPrincipal()->lastInsertId().toInt();
        // Each line row holds cost, currency '$', VAT, quantity, the stock-entered flag and lot.
        // The expected grid rows show 21 and 0, the products' VAT, and not the 10.5 and 21 stored
        // on these lines.
        const QString linea = u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, "
                              u"FacProMoneda, FacProIVA, FacProCantidad, FacProAltaStock, LotId) "
                              u"VALUES (?, ?, ?, '$', ?, ?, ?, ?)"_s;
        // Yerba has 3 units at 10.5 with stock entered (31,5 on screen); Azúcar has 2.5 units at 2
        // with stock not entered (5 on screen, no lot shown). Either failed insert returns 0.
        if (!ejecutar(linea, {facId, m_yerba, 10.5, 10.5, 3, 1, m_lote})
            || !ejecutar(linea, {facId, m_azucar, 2, 21, 2.5, 0, m_lote}))
            return 0;
        return facId;
    }

    // Clears agregando, reloads the lists, then loads the purchase by id; every test that opens a
    // stored purchase uses this same sequence.
    void abrirGuardada(frmDetalleFactura &form, int facId)
    {
        form.agregando = false;
        form.Actualizar();
        form.CargarFac(facId);
    }

private slots:
    // The schemas are installed once for the whole test case, before the first engine row.
    void initTestCase() { instalarEsquemas(); }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Deletes only the rows these tests write, so each engine row starts from the same
        // purchases, contacts and account entries.
        for (const char *table : {"facturas_productos", "facturas", "contactos",
                                  "cuenta_corriente_proveedores", "acreedores",
                                  "recibos_proveedores"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // The stored purchase's login is in upper case, but guardada expects its owner to edit it,
        // so the owner check ignores case.
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        sink.messages.clear();
        // Warehouses 1 and 2 are active; warehouse 3 is inserted deactivated, and listas shows it
        // is left out of the combo.
        QVERIFY(nuevoDeposito(1, u"Central"_s));
        QVERIFY(nuevoDeposito(2, u"Sucursal"_s));
        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         u"VALUES (3, 'Cerrado', 1)"_s));
        // Contacts with VinId 2 or 3 appear in the supplier list, the deactivated one included;
        // VinId 1 does not appear.
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                                 u"EmpDesactivado) VALUES (?, ?, ?, ?)"_s;
        QVERIFY(ejecutar(contacto, {10, u"Droguería Norte"_s, 2, 0}));
        QVERIFY(ejecutar(contacto, {11, u"Almacén Centro"_s, 1, 0}));
        QVERIFY(ejecutar(contacto, {12, u"Distribuidora Oeste"_s, 3, 0}));
        QVERIFY(ejecutar(contacto, {13, u"Proveedor Inactivo"_s, 2, 1}));
        m_yerba = nuevoProducto(u"C1"_s, u"Yerba"_s, 21);
        m_azucar = nuevoProducto(u"C2"_s, u"Azúcar"_s, 0);
        // The deactivated product must be missing from the product grid in listas.
        QVERIFY(nuevoProducto(u"C3"_s, u"Arroz discontinuado"_s, 21, true));
        m_lote = nuevoLote(m_yerba, 2, 3);
        // A null QString variant stores a NULL description, which guardada expects to see as an
        // empty box.
        m_compra = guardarCompra(numeroGuardado, QVariant(QMetaType::fromType<QString>()),
                                 u"PEPE"_s);
        QVERIFY(m_compra);
        // Any warning that starts with this text fails the current row, so every message box must
        // go through the sink.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    void listas_data() { addEngineRows(); }

    // The purchase types, the suppliers (deactivated ones too), the active
    // warehouses and products; a reload keeps each choice and lists what
    // was added meanwhile.
    void listas()
    {
        frmDetalleFactura form;
        form.nuevoDocumento();
        form.Actualizar();
        QCOMPARE(textos(combo(&form, u"dtcTiposDocumento"_s)),
                 (QStringList{u"Contado"_s, u"Crédito"_s, u"Crédito - Con tarjeta"_s,
                              u"Factura"_s}));
        QCOMPARE(textos(combo(&form, u"dtcProveedores"_s)),
                 (QStringList{u"Distribuidora Oeste"_s, u"Droguería Norte"_s,
                              u"Proveedor Inactivo"_s}));
        QCOMPARE(textos(combo(&form, u"dtcDepositos"_s)),
                 (QStringList{u"Central"_s, u"Sucursal"_s}));
        // Columns 0 and 1 of the grid, sorted by description, so Azúcar comes before Yerba and the
        // discontinued product is absent.
        QCOMPARE(filasDe(productGrid(&form), {0, 1}), (QStringList{u"C2|Azúcar"_s, u"C1|Yerba"_s}));
        QVERIFY(choose(combo(&form, u"dtcTiposDocumento"_s), u"Factura"_s));
        QVERIFY(choose(combo(&form, u"dtcProveedores"_s), u"Droguería Norte"_s));
        QVERIFY(choose(combo(&form, u"dtcDepositos"_s), u"Sucursal"_s));
        // The warehouse is added while the form is open; after Actualizar it appears first
        // alphabetically, and all three choices stay as they were.
        QVERIFY(nuevoDeposito(4, u"Anexo"_s));
        form.Actualizar();
        QCOMPARE(textos(combo(&form, u"dtcDepositos"_s)),
                 (QStringList{u"Anexo"_s, u"Central"_s, u"Sucursal"_s}));
        QCOMPARE(elegido(&form, "dtcTiposDocumento"), u"Factura"_s);
        QCOMPARE(elegido(&form, "dtcProveedores"), u"Droguería Norte"_s);
        QCOMPARE(elegido(&form, "dtcDepositos"), u"Sucursal"_s);
        // The warehouse for new lines follows the chosen combo entry: Sucursal gives 2.
        QCOMPARE(form.depositoDeLineas(), 2);
    }

    void nueva_data() { addEngineRows(); }

    // A new purchase: nothing proposed, the header open, the warehouse kept
    // from one purchase to the next.
    void nueva()
    {
        const QDate hoy(2026, 3, 14);
        // The clock is frozen at the last second of a fixed day, and the date box must show that
        // same day.
        const test::RelojDetenido reloj(QDateTime(hoy, QTime(23, 59, 59)));
        frmDetalleFactura form;
        form.nuevoDocumento();
        form.Actualizar();
        QCOMPARE(form.windowTitle(), u"Detalle de la Compra - Pexalo"_s);
        // Enabled buttons, then a bar, then enabled inputs; the warehouse combo is offered for a
        // new purchase, while the id box txtFields_0 is not offered.
        QCOMPARE(offered(&form), u"Guardar G + N Cancelar Atras | dtcDepositos dtcProveedores "
                                 u"dtcTiposDocumento dtpFecha txtFields_1 txtFields_2"_s);
        QCOMPARE(field(&form, 1)->text(), QString());
        QVERIFY(choose(combo(&form, u"dtcDepositos"_s), u"Central"_s));
        QVERIFY(choose(combo(&form, u"dtcProveedores"_s), u"Droguería Norte"_s));
        type(field(&form, 1), u"X-1"_s);
        press(&form, 4); // Cancelar starts another new purchase
        QCOMPARE(field(&form, 1)->text(), QString());
        // Cancelar clears the number and the supplier but keeps Central, warehouse 1, for the
        // lines.
        QCOMPARE(elegido(&form, "dtcProveedores"), QString());
        QCOMPARE(elegido(&form, "dtcDepositos"), u"Central"_s);
        QCOMPARE(form.depositoDeLineas(), 1);
        QCOMPARE(form.findChild<QDateEdit *>(u"dtpFecha"_s)->date(), hoy);
    }

    void guardada_data() { addEngineRows(); }

    // A stored purchase shows its header, lists and lines, and opens for its
    // owner to edit with its own warehouse locked.
    void guardada()
    {
        frmDetalleFactura form;
        form.nuevoDocumento();
        form.Actualizar();
        QVERIFY(choose(combo(&form, u"dtcDepositos"_s), u"Central"_s));
        // Central was chosen first; opening the stored purchase switches the combo to the
        // purchase's own warehouse, 2.
        abrirGuardada(form, m_compra);
        QCOMPARE(field(&form, 0)->text(), QString::number(m_compra));
        QCOMPARE(field(&form, 1)->text(), numeroGuardado);
        QCOMPARE(field(&form, 2)->text(), QString());
        QCOMPARE(form.findChild<QDateEdit *>(u"dtpFecha"_s)->date(), QDate(2024, 3, 5));
        QCOMPARE(elegido(&form, "dtcTiposDocumento"), u"Crédito"_s);
        QCOMPARE(elegido(&form, "dtcProveedores"), u"Distribuidora Oeste"_s);
        QCOMPARE(elegido(&form, "dtcDepositos"), u"Sucursal"_s);
        // Rows are sorted before comparing, so only their content is checked and not the order the
        // engine returns them in; decimals use a comma, as in 10,5 × 3 = 31,5.
        QStringList lineas = lines(&form, u"lvFacPro"_s);
        lineas.sort();
        QCOMPARE(lineas, (QStringList{u"C1|Yerba|21|10,5|3|31,5|Si|"_s + QString::number(m_lote),
                                      u"C2|Azúcar|0|2|2,5|5|No|"_s}));
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        // The same as for a new purchase except that the warehouse combo is gone, because it is
        // disabled.
        QCOMPARE(offered(&form), u"Guardar G + N Cancelar Atras | dtcProveedores "
                                 u"dtcTiposDocumento dtpFecha txtFields_1 txtFields_2"_s);
        QVERIFY(!combo(&form, u"dtcDepositos"_s)->isEnabled());
        QCOMPARE(form.depositoDeLineas(), 2);
        // Cancelar shows it again as stored, still editing.
        type(field(&form, 1), u"otro"_s);
        press(&form, 4);
        QCOMPARE(field(&form, 1)->text(), numeroGuardado);
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        QCOMPARE(sink.messages.size(), 0);
        // A new purchase afterwards takes the warehouse chosen in the combo.
        form.nuevoDocumento();
        QCOMPARE(lines(&form, u"lvFacPro"_s), QStringList());
        // The new purchase keeps warehouse 2 from the stored purchase, and the combo is enabled
        // again.
        QCOMPARE(form.depositoDeLineas(), 2);
        QVERIFY(combo(&form, u"dtcDepositos"_s)->isEnabled());
    }

    void deOtroUsuario_data() { addEngineRows(); }

    void deOtroUsuario()
    {
        // A login other than the stored one: the purchase is still shown, but only Nueva, Editar
        // and Atras are offered, with one Atención message.
        estado().LoginActual = u"maria"_s;
        frmDetalleFactura form;
        abrirGuardada(form, m_compra);
        QCOMPARE(field(&form, 1)->text(), numeroGuardado);
        QCOMPARE(offered(&form), u"Nueva Editar Atras |"_s);
        QCOMPARE(sink.texts(),
                 QStringList{u"Usted no tiene permiso para modificar este Documento."_s});
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
    }

    void guardarYEditar_data() { addEngineRows(); }

    // A credit purchase typed in the form: lines from the grid through the lot
    // dialog, stored by Guardar (lines "Si", stock, movements, creditor),
    // then reopened, given one more line and stored again.
    void guardarYEditar()
    {
        // With the module on, Guardar also posts the creditor amount and the account movements
        // checked below.
        estado().ModuloCuentaCorriente = u"Si"_s;
        const int loteAzucar = nuevoLote(m_azucar, 1, 0);
        const int loteYerba = nuevoLote(m_yerba, 1, 0);
        // The answers are taken in order by the three line requests: Yerba, Yerba, then Azúcar on
        // the reopened form.
        QList<RespuestaLinea> respuestas{{false, u"2.50"_s, loteYerba}, {false, u"1"_s, loteYerba},
                                         {false, u"4"_s, loteAzucar}};
        QStringList pedidos;
        // Records the product and the warehouse of each request so the warehouse passed to the
        // dialog can be checked at the end.
        const auto responder = [&](QWidget *, const PedidoLinea &pedido) {
            pedidos.append(u"%1 dep %2"_s.arg(pedido.proId).arg(pedido.depId));
            return respuestas.takeFirst();
        };
        int facId = 0;
        {
            frmDetalleFactura form;
            form.lineas().pedirLinea = responder;
            form.nuevoDocumento();
            form.Actualizar();
            QVERIFY(choose(combo(&form, u"dtcTiposDocumento"_s), u"Crédito"_s));
            QVERIFY(choose(combo(&form, u"dtcProveedores"_s), u"Droguería Norte"_s));
            QVERIFY(choose(combo(&form, u"dtcDepositos"_s), u"Central"_s));
            type(field(&form, 1), u"B-7"_s);
            addProduct(&form, u"Yerba"_s);
            addProduct(&form, u"Yerba"_s);
            // Adding Yerba twice with the same lot merges into one line: 2.50 + 1 = 3,5 units at
            // cost 1, stock not yet entered.
            QCOMPARE(lines(&form, u"lvFacPro"_s),
                     QStringList{u"C1|Yerba|21|1|3,5|3,5|No|%1"_s.arg(loteYerba)});
            press(&form, 2); // Guardar
            QCOMPARE(sink.texts(), QStringList());
            facId = field(&form, 0)->text().toInt();
            QVERIFY(facId > 0);
            // After the save the line's flag reads Si and the form offers only Nueva, Editar and
            // Atras.
            QCOMPARE(lines(&form, u"lvFacPro"_s),
                     QStringList{u"C1|Yerba|21|1|3,5|3,5|Si|%1"_s.arg(loteYerba)});
            QCOMPARE(offered(&form), u"Nueva Editar Atras |"_s);
        }
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {loteYerba}).toDouble(),
                 3.5);
        // The creditor amount is 3.5 units × cost 1 × 1.21 VAT = 4.235.
        QCOMPARE(valor(u"SELECT Importe FROM acreedores WHERE EmpId = 10 AND FacId = ?"_s, {facId})
                     .toDouble(),
                 3.5 * 1.21);

        frmDetalleFactura form;
        form.lineas().pedirLinea = responder;
        abrirGuardada(form, facId);
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        // Azúcar goes into the reopened purchase: 4 units at cost 1, VAT 0.
        addProduct(&form, u"Azúcar"_s);
        press(&form, 2);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(field(&form, 0)->text(), QString::number(facId));
        QStringList lineas = lines(&form, u"lvFacPro"_s);
        lineas.sort();
        QCOMPARE(lineas, (QStringList{u"C1|Yerba|21|1|3,5|3,5|Si|%1"_s.arg(loteYerba),
                                      u"C2|Azúcar|0|1|4|4|Si|%1"_s.arg(loteAzucar)}));
        // All three requests carry warehouse 1, including the one from the reopened form, which
        // took its warehouse from the stored purchase.
        QCOMPARE(pedidos, (QStringList{u"%1 dep 1"_s.arg(m_yerba), u"%1 dep 1"_s.arg(m_yerba),
                                       u"%1 dep 1"_s.arg(m_azucar)}));
        // Yerba's lot is still 3.5, so saving again does not enter an already entered line a
        // second time.
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {loteYerba}).toDouble(),
                 3.5);
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {loteAzucar}).toDouble(),
                 4.0);
        // 4.235 + 4 × 1 × 1.00 = 8.235 after the second save.
        QCOMPARE(valor(u"SELECT Importe FROM acreedores WHERE EmpId = 10 AND FacId = ?"_s, {facId})
                     .toDouble(),
                 3.5 * 1.21 + 4);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM cuenta_corriente_proveedores WHERE FacId = ?"_s,
                       {facId})
                     .toInt(),
                 3);
    }

    void guardadoRechazado_data() { addEngineRows(); }

    // A purchase a receipt paid cannot be changed: G + N shows why once,
    // stores nothing, and leaves the purchase on screen, still editing.
    void guardadoRechazado()
    {
        // A movement of 34 for the stored purchase, and a receipt that is not annulled and points
        // to it through CtaIdSobre; this receipt is what blocks any change.
        QVERIFY(ejecutar(u"INSERT INTO cuenta_corriente_proveedores (CtaConcepto, CtaDebe, "
                         u"CtaHaber, FacId) VALUES ('Compra', 34, 0, ?)"_s,
                         {m_compra}));
        const int ctaId = ConexionPrincipal()->lastInsertId().toInt();
        QVERIFY(ejecutar(u"INSERT INTO recibos_proveedores (RecNumero, EmpId, RecImporte, "
                         u"RecAnulado, CtaIdSobre) VALUES ('7', 12, 34, 0, ?)"_s,
                         {ctaId}));
        frmDetalleFactura form;
        abrirGuardada(form, m_compra);
        type(field(&form, 2), u"cambiada"_s);
        press(&form, 3); // G + N
        QCOMPARE(sink.texts(), QStringList{u"No es posible modificar esta compra pues ya tiene "
                                           u"un recibo de pago."_s});
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
        QCOMPARE(form.estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(&form, 0)->text(), QString::number(m_compra));
        QCOMPARE(field(&form, 2)->text(), u"cambiada"_s);
        // The stored description stays empty although the box now holds the typed text.
        QVERIFY(valor(u"SELECT FacDescripcion FROM facturas WHERE FacId = ?"_s, {m_compra})
                    .toString()
                    .isEmpty());
        // Only the movement inserted above exists, so the refused save posted nothing.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM cuenta_corriente_proveedores"_s).toInt(), 1);
    }

    void dialogoDeLote_data() { addEngineRows(); }

    // The line comes from the real lot dialog: the purchase's warehouse
    // offered, the quantity as typed and the lot chosen there.
    void dialogoDeLote()
    {
        frmDetalleFactura form;
        form.nuevoDocumento();
        form.Actualizar();
        QVERIFY(choose(combo(&form, u"dtcDepositos"_s), u"Sucursal"_s));
        // The zero timer fires inside the modal loop that addProduct opens; if no
        // frmAgregarProducto is the active modal widget it does nothing, and the dialog is
        // expected to carry warehouse 2 from Sucursal.
        QTimer::singleShot(0, this, [this] {
            auto *dialog = qobject_cast<frmAgregarProducto *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QCOMPARE(dialog->depid, 2);
            QVERIFY(dialog->agregando);
            dialog->txtCantidad()->setText(u"1.50"_s);
            dialog->txtLoteDestino()->setText(QString::number(m_lote));
            dialog->findChild<QPushButton *>(u"cmdAceptar"_s)->click();
        });
        addProduct(&form, u"Yerba"_s);
        // The quantity is kept as typed, 1,50, and the total is cost 1 × 1.5 = 1,5; the stock is
        // not entered until the purchase is saved.
        QCOMPARE(lines(&form, u"lvFacPro"_s),
                 QStringList{u"C1|Yerba|21|1|1,50|1,5|No|%1"_s.arg(m_lote)});
        QCOMPARE(sink.texts(), QStringList());
    }

    void textosLargos_data() { addEngineRows(); }

    // What the program puts in a box is shown whole, whatever the box lets
    // the user type.
    void textosLargos()
    {
        // The description and the 50-digit number go straight into the database, so whatever
        // length limits the boxes have only affect typing and not what is loaded.
        const QString descripcion = u"Compra de fin de temporada con descuento por volumen y pago"_s;
        QVERIFY(descripcion.size() > 50);
        const int facId = guardarCompra(QString(50, u'9'), descripcion, u"pepe"_s);
        frmDetalleFactura form;
        abrirGuardada(form, facId);
        QCOMPARE(field(&form, 2)->text(), descripcion);
        QCOMPARE(field(&form, 1)->text(), QString(50, u'9'));
    }
};

PEXALO_TEST_MAIN(TestDetalleFactura)
#include "tst_detallefactura.moc"
