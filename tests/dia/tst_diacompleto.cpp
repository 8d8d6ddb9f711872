// One business day of a small company, typed through the real forms as the
// main window opens them, on every engine: purchases, delivery notes, sales,
// receipts, returns, annulments, a quote and a purchase order, the database compared
// after each step with figures worked out by hand; at the end the figures the
// account forms show, the printed invoice and a report as a user reads them.
// Then the same day split across two workstations on one PostgreSQL database.
#include "support/DocumentDriver.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "accounts/frmCuentaCorriente.h"
#include "app/FormularioRegistro.h"
#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "core/Formatos.h"
#include "forms/ListaDocumentos.h"
#include "orders/frmOrden.h"
#include "platform/OdbcInstaller.h"
#include "documents/DescriptorDevolucion.h"
#include "documents/frmDetalleDevolucion.h"
#include "purchases/frmDetalleFactura.h"
#include "quotes/frmDetallePresupuesto.h"
#include "receipts/frmDetalleRecibo.h"
#include "reports/ReportEngine.h"
#include "reports/layouts/AccountLayouts.h"
#include "sales/DevolucionVenta.h"
#include "sales/ImpresionVenta.h"
#include "sales/frmDetalleRemito.h"
#include "sales/frmDetalleVenta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int central = 1;
constexpr int sucursal = 2;
constexpr int productos = 16;
constexpr double existenciaInicial = 100;

// A number as the comparisons write it: whole numbers bare, others with two
// decimals, so that 0.1 + 0.2 compares as 0.30 on every engine.
QString numero(double value)
{
    const double centavos = std::round(value * 100) / 100;
    if (centavos == std::floor(centavos))
        return QString::number(qint64(centavos));
    return QString::number(centavos, 'f', 2);
}

// Each row of the statement as "cell|cell", rows joined by "; ".
QString cifras(const QString &sql, const QVariantList &values = {})
{
    Recordset rows;
    if (!ConexionPrincipal()->execute(sql, values, &rows).ok)
        return u"<failed>"_s;
    QStringList texts;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QVariant value = rows.value(i);
            bool esNumero = false;
            const double n = value.toDouble(&esNumero);
            cells.append(value.isNull() ? u"null"_s
                         : esNumero && value.typeId() != QMetaType::QString ? numero(n)
                                                                            : value.toString());
        }
        texts.append(cells.join(u'|'));
    }
    return texts.join(u"; "_s);
}

// A message nobody expected, or a dialog the day did not open as it meant
// to, fails the running test (QtTest forgets this after each test function).
void fallarConAvisos()
{
    QTest::failOnWarning(
        QRegularExpression(u"^(Unexpected message box|the lot dialog|the pick list)"_s));
}

QString codigo(int n)
{
    return u"P%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

QString descripcion(int n)
{
    return u"Producto %1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

QLineEdit *caja(const QWidget *form, const QString &nombre)
{
    auto *found = form->findChild<QLineEdit *>(nombre);
    if (!found)
        qFatal("no box %s", qPrintable(nombre));
    return found;
}

// The contact picked as a user does: its first letters typed in txtCliente,
// Enter, and its row chosen in the contact list that opens.
void elegirContacto(QWidget *form, const QString &nombre)
{
    QTimer::singleShot(0, qApp, [nombre] {
        auto *lista = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!lista) {
            qWarning("the pick list was not shown");
            return;
        }
        auto *filas = lista->findChild<QTableView *>(u"dtgContactos"_s);
        const QModelIndexList hallados = filas->model()->match(
            filas->model()->index(0, 0), Qt::DisplayRole, nombre, 1, Qt::MatchExactly);
        if (hallados.isEmpty()) {
            qWarning("the pick list does not show %s", qPrintable(nombre));
            lista->reject();
            return;
        }
        filas->setCurrentIndex(hallados.first());
        lista->findChild<QPushButton *>(u"cmdSeleccionar"_s)->click();
    });
    QLineEdit *cliente = caja(form, u"txtCliente"_s);
    type(cliente, nombre.left(3));
    QTest::keyClick(cliente, Qt::Key_Return);
    QCOMPARE(cliente->text(), nombre);
}

QString textoPdf(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return u"<pdftotext failed>"_s;
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The lots and warehouse totals that are no longer what the day began with.
QString lotesCambiados()
{
    return cifras(u"SELECT l.LotNumero, l.DepId, l.LotCantidad FROM lotes l "
                 u"WHERE l.LotCantidad <> ? ORDER BY l.LotNumero"_s,
                 {existenciaInicial});
}

QString depositosCambiados()
{
    return cifras(u"SELECT d.DepId, p.ProCodigo, d.DepCantidad FROM depositos_productos d "
                 u"INNER JOIN productos p ON p.ProId = d.ProId WHERE d.DepCantidad <> ? "
                 u"ORDER BY d.DepId, p.ProCodigo"_s,
                 {existenciaInicial});
}

QString deudores()
{
    return cifras(u"SELECT c.EmpNombreFantasia, v.VenNumero, d.Importe FROM deudores d "
                 u"INNER JOIN contactos c ON c.EmpId = d.EmpId "
                 u"INNER JOIN ventas v ON v.VenId = d.VenId ORDER BY v.VenNumero"_s);
}

QString acreedores()
{
    return cifras(u"SELECT c.EmpNombreFantasia, f.FacNumero, a.Importe FROM acreedores a "
                 u"INNER JOIN contactos c ON c.EmpId = a.EmpId "
                 u"INNER JOIN facturas f ON f.FacId = a.FacId ORDER BY f.FacNumero"_s);
}

// The movements of an account per document: how many, their Debe and their
// Haber; "-" gathers those of no document (the returns').
QString cuenta(const QString &movimientos, const QString &documentos, const QString &prefijo)
{
    return cifras(u"SELECT COALESCE(d.%3Numero, '-'), COUNT(*), SUM(c.CtaDebe), SUM(c.CtaHaber) "
                 u"FROM %1 c LEFT JOIN %2 d ON d.%3Id = c.%3Id GROUP BY d.%3Numero "
                 u"ORDER BY CASE WHEN d.%3Numero IS NULL THEN 0 ELSE 1 END, d.%3Numero"_s.arg(
                     movimientos, documentos, prefijo));
}

QString cuentaClientes()
{
    return cuenta(u"cuenta_corriente"_s, u"ventas"_s, u"Ven"_s);
}

QString cuentaProveedores()
{
    return cuenta(u"cuenta_corriente_proveedores"_s, u"facturas"_s, u"Fac"_s);
}

// What the day leaves in the tables a user's figures come from.
QStringList foto()
{
    return {lotesCambiados(), depositosCambiados(), deudores(), acreedores(), cuentaClientes(),
            cuentaProveedores()};
}

// The day as the users of one workstation type it. With comprobar set, each
// step compares what it stored with what was worked out for it by hand;
// workstations working at once only type their steps.
class Jornada {
public:
    using Paso = void (Jornada::*)();

    RecordingMessageSink sink;
    bool comprobar = true;
    // The sale is printed through LibreOffice as it is stored, and its
    // invoices read back; one engine does it, LibreOffice being slow to start.
    bool imprimir = false;
    // The quantities the lot dialog is answered with, in the order asked, and
    // the other lot a delivery note's line goes into.
    QStringList m_cantidades;
    int m_otroLote = 0;

    // The lot dialog of every document form: the product's lot in the
    // warehouse asked for, the next quantity.
    PedirLinea responderLotes()
    {
        return [this](QWidget *, const PedidoLinea &pedido) {
            RespuestaLinea respuesta;
            if (m_cantidades.isEmpty()) {
                qWarning("the lot dialog was not expected");
                return respuesta;
            }
            respuesta.cancelado = false;
            respuesta.cantidad = m_cantidades.takeFirst();
            respuesta.lote = valor(u"SELECT MIN(LotId) FROM lotes WHERE ProId = ? AND DepId = ?"_s,
                                   {pedido.proId, pedido.depId})
                                 .toInt();
            respuesta.otroLote = m_otroLote;
            return respuesta;
        };
    }

    template<class Form>
    Form *abrirNuevo(const QString &nombre)
    {
        auto *form = FormRegistry::instance().form<Form>(nombre);
        if (!form)
            qFatal("form %s not registered", qPrintable(nombre));
        FormRegistry::instance().show(nombre);
        QMetaObject::invokeMethod(form, "nuevoDocumento");
        return form;
    }

    void sinMensajes()
    {
        const QStringList textos = sink.texts();
        sink.messages.clear();
        QVERIFY2(textos.isEmpty(), qPrintable(textos.join(u" | "_s)));
    }

    static int lote(const QString &numeroLote)
    {
        return valor(u"SELECT LotId FROM lotes WHERE LotNumero = ?"_s, {numeroLote}).toInt();
    }

    // A new record typed in a maintenance form opened from the menu: its
    // boxes by index, then whatever else the form asks for, then Guardar.
    void alta(const QString &formulario, const QList<std::pair<int, QString>> &campos,
              const std::function<void(QWidget *)> &ademas = {})
    {
        QWidget *form = FormRegistry::instance().show(formulario);
        QVERIFY(form);
        // The test's engine switch leaves the shared commands closed: the
        // list is read again, as Actualizar does.
        press(form, u"Actualizar"_s);
        press(form, u"Nuevo"_s);
        for (const auto &[indice, texto] : campos)
            type(field(form, indice), texto);
        if (ademas)
            ademas(form);
        press(form, u"Guardar"_s);
        sinMensajes();
    }

    void contacto(const QStringList &datos, int vinculo)
    {
        alta(u"frmMantContactos"_s,
             {{1, datos.at(0)}, {2, datos.at(1)}, {3, datos.at(2)}, {4, datos.at(3)}},
             [vinculo](QWidget *form) {
                 auto *vinculos = form->findChild<QComboBox *>(u"dtcVinculos"_s);
                 vinculos->setCurrentIndex(vinculos->findData(vinculo));
             });
    }

    // Master data: the warehouses, the sector and cost centre of the
    // purchase order, the suppliers and customers typed in their maintenance
    // forms; sixteen products (one without VAT) with a lot of 100 each in
    // Central, and the other lot the transfer fills, inserted as the
    // products and lots forms store them.
    void datosMaestros()
    {
        alta(u"frmMantDepositos"_s, {{0, QString::number(central)}, {1, u"Central"_s}});
        alta(u"frmMantDepositos"_s, {{0, QString::number(sucursal)}, {1, u"Sucursal"_s}});
        alta(u"frmMantSectores"_s, {{1, u"Compras"_s}});
        alta(u"frmMantCentrosDeCosto"_s, {{1, u"Administración"_s}});
        const int proveedor = 2;
        const int cliente = 1;
        contacto({u"Droguería Norte"_s, u"Norte S.A."_s, u"30-10"_s, u"Ruta 3"_s}, proveedor);
        contacto({u"Laboratorio Oeste"_s, u"Oeste S.R.L."_s, u"30-11"_s, u"Av. Oeste 5"_s},
                 proveedor);
        contacto({u"Clínica Este"_s, u"Clínica Este S.A."_s, u"30-20"_s, u"Calle 1"_s}, cliente);
        contacto({u"Farmacia Sur"_s, u"Farmacia Sur S.A."_s, u"30-21"_s, u"Calle 9"_s}, cliente);
        cerrarFormularios();
        QCOMPARE(cifras(u"SELECT c.EmpNombreFantasia, c.EmpRuc, c.EmpDireccion, c.VinId "
                       u"FROM contactos c ORDER BY c.EmpNombreFantasia"_s),
                 u"Clínica Este|30-20|Calle 1|1; Droguería Norte|30-10|Ruta 3|2; "
                 u"Farmacia Sur|30-21|Calle 9|1; Laboratorio Oeste|30-11|Av. Oeste 5|2"_s);
        QCOMPARE(cifras(u"SELECT DepId, DepNombre FROM depositos ORDER BY DepId"_s),
                 u"1|Central; 2|Sucursal"_s);
        for (int n = 1; n <= productos; ++n) {
            QVERIFY(ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProUnidadMedida, "
                             u"ProCosto, ProPrecio, ProMoneda, ProIVA, ProDesactivado) "
                             u"VALUES (?, ?, 'u', ?, ?, '$', ?, 0)"_s,
                             {codigo(n), descripcion(n), n, 2 * n, n == 12 ? 0 : 10}));
            const int proId = ConexionPrincipal()->lastInsertId().toInt();
            QVERIFY(nuevoLote(proId, central, existenciaInicial, u"L-"_s + codigo(n).mid(1)));
            QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                             u"VALUES (?, ?, ?)"_s,
                             {central, proId, existenciaInicial}));
        }
        QVERIFY(nuevoLote(valor(u"SELECT ProId FROM productos WHERE ProCodigo = 'P01'"_s).toInt(),
                          sucursal, 0, u"L-01S"_s));
        // The administrator asks for purchase orders.
        QVERIFY(ejecutar(u"INSERT INTO usuarios_permisos (UsuId, ModId, PerId) "
                         u"VALUES (1, 2, 4)"_s));
    }

    // The session's state as a user who has just logged in finds it.
    void empezar()
    {
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().ModuloCuentaCorriente = u"Si"_s;
        estado().ImprimeVentas = u"No"_s;
        // The company's VAT rate for printed sales, as the options set it.
        estado().PorcentajeIva = 10;
        sink.messages.clear();
        sink.answers.clear();
        m_cantidades.clear();
        m_otroLote = 0;
    }

    // The figures of the whole day, worked out by hand: what one workstation
    // and two working at once must both leave.
    static QStringList fotoFinal()
    {
        return {u"L-01|1|109; L-01S|2|0; L-02|1|99; L-03|1|99; L-04|1|96; L-05|1|97; "
                u"L-06|1|98; L-07|1|99; L-08|1|99; L-09|1|99; L-10|1|99; L-11|1|99; "
                u"L-12|1|104; L-13|1|99; L-14|1|99; L-15|1|99; L-16|1|99"_s,
                u"1|P01|103; 1|P02|99; 1|P03|99; 1|P04|96; 1|P05|97; 1|P06|98; 1|P07|99; "
                u"1|P08|99; 1|P09|99; 1|P10|99; 1|P11|99; 1|P12|104; 1|P13|99; 1|P14|99; "
                u"1|P15|99; 2|P01|6"_s,
                u"Clínica Este|100|261.60; Clínica Este|101|35.20; Farmacia Sur|102|0"_s,
                u"Droguería Norte|F-100|0"_s,
                u"-|2|35.20|0; 100|16|261.60|261.60; 101|2|35.20|35.20; 102|6|123.20|61.60"_s,
                u"-|3|57.20|57.20; F-100|5|142|142; F-200|3|57.20|57.20"_s};
    }

    static void vaciar()
    {
        for (const char *table :
             {"ventas_devoluciones_productos", "ventas_devoluciones",
              "facturas_devoluciones_productos", "facturas_devoluciones", "ventas_productos",
              "ventas", "remitos_productos", "remitos", "facturas_productos", "facturas",
              "recibos", "recibos_proveedores", "deudores",
              "acreedores", "cuenta_corriente", "cuenta_corriente_proveedores", "precios",
              "ordenes", "presupuestos_productos", "presupuestos", "contactos", "sectores",
              "centrosdecosto", "usuarios_permisos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
    }

    // A purchase typed in the purchase form and stored with Guardar.
    void compra(const QString &tipo, const QString &proveedor, const QString &numeroCompra,
                const QList<std::pair<int, QString>> &lineas)
    {
        auto *form = abrirNuevo<frmDetalleFactura>(u"frmDetalleFactura"_s);
        form->lineas().pedirLinea = responderLotes();
        QVERIFY(choose(combo(form, u"dtcTiposDocumento"_s), tipo));
        QVERIFY(choose(combo(form, u"dtcProveedores"_s), proveedor));
        QVERIFY(choose(combo(form, u"dtcDepositos"_s), u"Central"_s));
        type(field(form, 1), numeroCompra);
        for (const auto &[n, cantidad] : lineas) {
            m_cantidades.append(cantidad);
            addProduct(form, descripcion(n));
        }
        press(form, 2); // Guardar
        sinMensajes();
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
    }

    // A delivery note typed in its form; the number the form proposes.
    QString remito(bool aOtroDeposito, const QString &cliente,
                   const QList<std::pair<int, QString>> &lineas)
    {
        auto *form = abrirNuevo<frmDetalleRemito>(u"frmDetalleRemito"_s);
        form->lineas().pedirLinea = responderLotes();
        const QString propuesto = field(form, 1)->text();
        [&] {
            QVERIFY(choose(combo(form, u"dtcDepositoOrigen"_s), u"Central"_s));
            QVERIFY(choose(combo(form, u"dtcSectores"_s), u"Compras"_s));
            if (aOtroDeposito) {
                form->findChild<QRadioButton *>(u"optTipos_1"_s)->click();
                QVERIFY(choose(combo(form, u"dtcDepositoDestino"_s), u"Sucursal"_s));
            } else {
                // A new note keeps the destination of the last one.
                form->findChild<QRadioButton *>(u"optTipos_0"_s)->click();
                elegirContacto(form, cliente);
            }
            for (const auto &[n, cantidad] : lineas) {
                m_cantidades.append(cantidad);
                addProduct(form, descripcion(n));
            }
            press(form, 2); // Guardar
            sinMensajes();
        }();
        m_otroLote = 0;
        return propuesto;
    }

    // The sales form: a sale of the lines typed, or of a delivery note's
    // lines and those typed besides.
    void venta(const QString &tipo, const QString &cliente, const QString &numeroVenta,
               const QString &numeroRemito, const QList<std::pair<int, QString>> &lineas,
               const QStringList &preguntas = {})
    {
        auto *form = abrirNuevo<frmDetalleVenta>(u"frmDetalleVenta"_s);
        form->lineas().pedirLinea = responderLotes();
        QVERIFY(choose(combo(form, u"dtcTiposDocumento"_s), tipo));
        QVERIFY(choose(combo(form, u"dtcDepositoOrigen"_s), u"Central"_s));
        if (numeroRemito.isEmpty()) {
            elegirContacto(form, cliente);
        } else {
            type(field(form, 2), numeroRemito);
            form->CargarRem(numeroRemito);
            QCOMPARE(caja(form, u"txtCliente"_s)->text(), cliente);
        }
        type(field(form, 1), numeroVenta);
        for (const auto &[n, cantidad] : lineas) {
            m_cantidades.append(cantidad);
            addProduct(form, descripcion(n));
        }
        press(form, 1); // Guardar
        const QStringList vistos = sink.texts();
        sink.messages.clear();
        QCOMPARE(vistos, preguntas);
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
    }

    // Where the printed sales go: the invoice template in the database's
    // folder, and a print command that keeps each PDF in a folder of its own.
    static QString prepararImpresion()
    {
        const QString carpeta = testRoot() + u"/datos"_s;
        const QString impresos = carpeta + u"/impresos"_s;
        QDir(carpeta).removeRecursively();
        if (!QDir().mkpath(impresos)
            || !QFile::copy(archivoPrograma(u"factura.dotx"_s), carpeta + u"/factura.dotx"_s))
            return {};
        estado().CarpetaBaseDatos = carpeta;
        QFile ajustes(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/VELQO Software/Pexalo.ini"_s);
        if (!QDir().mkpath(QFileInfo(ajustes).absolutePath())
            || !ajustes.open(QIODevice::WriteOnly))
            return {};
        ajustes.write("ComandoImprimir=cp {archivo} " + QFile::encodeName(impresos) + '\n');
        return impresos;
    }

    // A receipt for the contact's first pending document; the amount the
    // form proposes unless one is typed. The number the form proposed.
    QString recibo(const QString &formulario, const QString &contacto,
                   const QString &importe = {}, const QString &numeroRecibo = {})
    {
        auto *form = FormRegistry::instance().form<frmDetalleRecibo>(formulario);
        FormRegistry::instance().show(formulario);
        form->agregando = true;
        form->CargarRec(0);
        const QString propuesto = field(form, 1)->text();
        elegirContacto(form, contacto);
        form->elegirFila(0);
        if (!importe.isEmpty())
            field(form, 5)->setText(importe);
        if (!numeroRecibo.isEmpty())
            type(field(form, 1), numeroRecibo);
        form->cmdMenu_Click(1); // Guardar
        return propuesto;
    }

    // A return of the whole document with that number.
    void devolucion(const QString &formulario, const QString &tipo, const QString &referido,
                    const QString &numeroDevolucion)
    {
        auto *form = abrirNuevo<frmDetalleDevolucion>(formulario);
        QVERIFY(choose(combo(form, u"dtcTiposDocumento"_s), tipo));
        type(field(form, 2), referido);
        form->CargarVen(referido);
        type(field(form, 1), numeroDevolucion);
        press(form, 1); // Guardar
        sinMensajes();
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
    }

    // Anular in a document list, on the row whose column shows that number,
    // confirmed.
    void anular(const QString &formulario, int columnaNumero, const QString &numeroDocumento)
    {
        auto *lista = qobject_cast<ListaDocumentos *>(FormRegistry::instance().show(formulario));
        QVERIFY(lista);
        lista->confirmarAdministrador = [](QWidget *) { return true; };
        lista->Actualizar();
        auto *grilla = lista->findChild<QTableView *>(u"dtgLista"_s);
        const int fila = int(filasDe(grilla, {columnaNumero}).indexOf(numeroDocumento));
        QVERIFY2(fila >= 0, qPrintable(numeroDocumento));
        grilla->setCurrentIndex(grilla->model()->index(fila, 0));
        sink.answers = {MessageAnswer::Yes};
        press(lista, 5); // Anular
        QCOMPARE(sink.messages.size(), 1);
        sink.messages.clear();
    }

    static void cerrarFormularios()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The steps of the day. Each compares what it stored with what was
    // worked out for it by hand.

    void compraCredito()
    {
        compra(u"Crédito"_s, u"Droguería Norte"_s, u"F-100"_s, {{1, u"10"_s}, {12, u"5"_s}});
        if (!comprobar)
            return;
        QCOMPARE(lotesCambiados(), u"L-01|1|110; L-01S|2|0; L-12|1|105"_s);
        QCOMPARE(depositosCambiados(), u"1|P01|110; 1|P12|105"_s);
        QCOMPARE(cifras(u"SELECT f.FacNumero, p.ProCodigo, fp.FacProCosto, fp.FacProCantidad, "
                       u"fp.FacProAltaStock FROM facturas_productos fp "
                       u"INNER JOIN facturas f ON f.FacId = fp.FacId "
                       u"INNER JOIN productos p ON p.ProId = fp.ProId ORDER BY p.ProCodigo"_s),
                 u"F-100|P01|1|10|1; F-100|P12|12|5|1"_s);
        // 10 x 1 + 10 % VAT, 5 x 12 without VAT.
        QCOMPARE(acreedores(), u"Droguería Norte|F-100|71"_s);
        QCOMPARE(cuentaProveedores(), u"F-100|3|71|71"_s);
    }

    void compraContado()
    {
        compra(u"Contado"_s, u"Laboratorio Oeste"_s, u"F-200"_s, {{2, u"20"_s}, {3, u"4"_s}});
        if (!comprobar)
            return;
        QCOMPARE(lotesCambiados(),
                 u"L-01|1|110; L-01S|2|0; L-02|1|120; L-03|1|104; L-12|1|105"_s);
        QCOMPARE(depositosCambiados(), u"1|P01|110; 1|P02|120; 1|P03|104; 1|P12|105"_s);
        // Paid cash: no creditor entry; 20 x 2 x 1.1 + 4 x 3 x 1.1 on the account.
        QCOMPARE(acreedores(), u"Droguería Norte|F-100|71"_s);
        QCOMPARE(cuentaProveedores(), u"F-100|3|71|71; F-200|3|57.20|57.20"_s);
    }

    void remitoTraslado()
    {
        m_otroLote = lote(u"L-01S"_s);
        const QString propuesto = remito(true, {}, {{1, u"6"_s}});
        if (!comprobar)
            return;
        QCOMPARE(propuesto, u"1"_s);
        QCOMPARE(lotesCambiados(),
                 u"L-01|1|104; L-01S|2|6; L-02|1|120; L-03|1|104; L-12|1|105"_s);
        QCOMPARE(depositosCambiados(),
                 u"1|P01|104; 1|P02|120; 1|P03|104; 1|P12|105; 2|P01|6"_s);
        QCOMPARE(cifras(u"SELECT r.RemNumero, r.DepIdDestino, r.EmpId, p.ProCodigo, "
                       u"rp.RemProCantidad, rp.RemProBajaStock FROM remitos_productos rp "
                       u"INNER JOIN remitos r ON r.RemId = rp.RemId "
                       u"INNER JOIN productos p ON p.ProId = rp.ProId"_s),
                 u"1|2|0|P01|6|1"_s);
        // The other lot's automatic incoming entry, linked to the note.
        QCOMPARE(cifras(u"SELECT f.DepId, fp.FacProCantidad, fp.FacProAltaStock FROM facturas f "
                       u"INNER JOIN facturas_productos fp ON fp.FacId = f.FacId "
                       u"WHERE f.RemId <> 0"_s),
                 u"2|6|1"_s);
    }

    void remitoCliente()
    {
        const QString propuesto
            = remito(false, u"Farmacia Sur"_s, {{4, u"3"_s}, {5, u"2"_s}});
        if (!comprobar)
            return;
        QCOMPARE(propuesto, u"2"_s);
        QCOMPARE(lotesCambiados(), u"L-01|1|104; L-01S|2|6; L-02|1|120; L-03|1|104; L-04|1|97; "
                                   u"L-05|1|98; L-12|1|105"_s);
        QCOMPARE(cifras(u"SELECT r.RemNumero, r.DepIdDestino, c.EmpNombreFantasia, p.ProCodigo, "
                       u"rp.RemProPrecio, rp.RemProCantidad, rp.RemProBajaStock "
                       u"FROM remitos_productos rp INNER JOIN remitos r ON r.RemId = rp.RemId "
                       u"INNER JOIN contactos c ON c.EmpId = r.EmpId "
                       u"INNER JOIN productos p ON p.ProId = rp.ProId WHERE r.RemNumero = '2' "
                       u"ORDER BY p.ProCodigo"_s),
                 u"2|0|Farmacia Sur|P04|8|3|1; 2|0|Farmacia Sur|P05|10|2|1"_s);
    }

    void ventaDeDieciseisLineas()
    {
        QList<std::pair<int, QString>> lineas;
        for (int n = 1; n <= productos; ++n)
            lineas.append({n, u"1"_s});
        // The form shows the last number: both are told. One workstation
        // prints the sale as it is stored: both documents, each confirmed as
        // printed well.
        QStringList preguntas{
            u"Se guardaron 2 documentos de hasta 15 líneas, con los números 100, 101."_s};
        if (imprimir) {
            QVERIFY(!prepararImpresion().isEmpty());
            estado().ImprimeVentas = u"Si"_s;
            preguntas += QStringList(2, u"¿El documento se imprimió correctamente?"_s);
        }
        venta(u"Crédito"_s, u"Clínica Este"_s, u"100"_s, {}, lineas, preguntas);
        estado().ImprimeVentas = u"No"_s;
        if (!comprobar)
            return;
        // Fifteen lines on the first document, the sixteenth on the next number.
        QCOMPARE(cifras(u"SELECT v.VenNumero, COUNT(*), SUM(vp.VenProBajaStock) FROM ventas v "
                       u"INNER JOIN ventas_productos vp ON vp.VenId = v.VenId "
                       u"GROUP BY v.VenNumero ORDER BY v.VenNumero"_s),
                 u"100|15|15; 101|1|1"_s);
        QCOMPARE(lotesCambiados(),
                 u"L-01|1|103; L-01S|2|6; L-02|1|119; L-03|1|103; L-04|1|96; L-05|1|97; "
                 u"L-06|1|99; L-07|1|99; L-08|1|99; L-09|1|99; L-10|1|99; L-11|1|99; "
                 u"L-12|1|104; L-13|1|99; L-14|1|99; L-15|1|99; L-16|1|99"_s);
        // Twice the cost plus 10 %, Producto 12 without VAT: 2 x 108 x 1.1 + 24,
        // and 32 x 1.1.
        QCOMPARE(deudores(), u"Clínica Este|100|261.60; Clínica Este|101|35.20"_s);
        QCOMPARE(cuentaClientes(), u"100|16|261.60|261.60; 101|2|35.20|35.20"_s);
    }

    void ventaDeRemito()
    {
        venta(u"Crédito"_s, u"Farmacia Sur"_s, u"102"_s, u"2"_s, {{6, u"1"_s}});
        if (!comprobar)
            return;
        // The note's lines moved nothing again; the line added by hand did.
        QCOMPARE(cifras(u"SELECT p.ProCodigo, vp.VenProPrecio, vp.VenProCantidad, "
                       u"vp.VenProBajaStock, l.LotNumero FROM ventas_productos vp "
                       u"INNER JOIN ventas v ON v.VenId = vp.VenId "
                       u"INNER JOIN productos p ON p.ProId = vp.ProId "
                       u"LEFT JOIN lotes l ON l.LotId = vp.LotId "
                       u"WHERE v.VenNumero = '102' ORDER BY p.ProCodigo"_s),
                 u"P04|8|3|0|L-04; P05|10|2|0|L-05; P06|12|1|1|L-06"_s);
        QCOMPARE(cifras(u"SELECT LotCantidad FROM lotes WHERE LotNumero IN ('L-04', 'L-05', "
                       u"'L-06') ORDER BY LotNumero"_s),
                 u"96; 97; 98"_s);
        // 3 x 8 x 1.1 + 2 x 10 x 1.1 + 12 x 1.1.
        QCOMPARE(deudores(), u"Clínica Este|100|261.60; Clínica Este|101|35.20; "
                             u"Farmacia Sur|102|61.60"_s);
    }

    void recibosDeCliente()
    {
        const QString primero = recibo(u"frmDetalleRecibo"_s, u"Farmacia Sur"_s, u"20"_s);
        sinMensajes();
        const QString pendiente = deudores();
        // The rest, as the form proposes it.
        const QString segundo = recibo(u"frmDetalleRecibo"_s, u"Farmacia Sur"_s);
        sinMensajes();
        if (!comprobar)
            return;
        QCOMPARE(primero + u' ' + segundo, u"1 2"_s);
        QCOMPARE(pendiente, u"Clínica Este|100|261.60; Clínica Este|101|35.20; "
                            u"Farmacia Sur|102|41.60"_s);
        QCOMPARE(deudores(), u"Clínica Este|100|261.60; Clínica Este|101|35.20; "
                             u"Farmacia Sur|102|0"_s);
        QCOMPARE(cifras(u"SELECT r.RecNumero, c.EmpNombreFantasia, r.RecImporte FROM recibos r "
                       u"INNER JOIN contactos c ON c.EmpId = r.EmpId ORDER BY r.RecNumero"_s),
                 u"1|Farmacia Sur|20; 2|Farmacia Sur|41.60"_s);
        // Each receipt owes its amount on the sale it pays.
        QCOMPARE(cuentaClientes(), u"100|16|261.60|261.60; 101|2|35.20|35.20; "
                                   u"102|6|123.20|61.60"_s);
    }

    void reciboDeProveedor()
    {
        const QString propuesto
            = recibo(u"frmDetalleReciboProveedor"_s, u"Droguería Norte"_s, {},
                     u"OP-1"_s);
        sinMensajes();
        if (!comprobar)
            return;
        // A supplier's receipt number is the one the user types.
        QCOMPARE(propuesto, QString());
        QCOMPARE(acreedores(), u"Droguería Norte|F-100|0"_s);
        QCOMPARE(cifras(u"SELECT r.RecNumero, c.EmpNombreFantasia, r.RecImporte "
                       u"FROM recibos_proveedores r INNER JOIN contactos c ON c.EmpId = r.EmpId"_s),
                 u"OP-1|Droguería Norte|71"_s);
        // The pending document owed and the receipt paid, both on the purchase.
        QCOMPARE(cuentaProveedores(), u"F-100|5|142|142; F-200|3|57.20|57.20"_s);
    }

    void devolucionDeVenta()
    {
        devolucion(devolucionVenta().formulario, u"Nota de Crédito"_s, u"101"_s, u"1"_s);
        if (!comprobar)
            return;
        QCOMPARE(cifras(u"SELECT d.DevNumero, d.VenNumero, p.ProCodigo, dp.DevProCantidad "
                       u"FROM ventas_devoluciones d INNER JOIN ventas_devoluciones_productos dp "
                       u"ON dp.DevId = d.DevId INNER JOIN productos p ON p.ProId = dp.ProId"_s),
                 u"1|101|P16|1"_s);
        QCOMPARE(cifras(u"SELECT LotCantidad FROM lotes WHERE LotNumero = 'L-16'"_s), u"100"_s);
        QCOMPARE(deudores(), u"Clínica Este|100|261.60; Clínica Este|101|0; "
                             u"Farmacia Sur|102|0"_s);
        // The returned line owed, the return's total paid, on no sale.
        QCOMPARE(cuentaClientes(), u"-|2|35.20|35.20; 100|16|261.60|261.60; 101|2|35.20|35.20; "
                                   u"102|6|123.20|61.60"_s);
    }

    void devolucionDeCompra()
    {
        devolucion(devolucionCompra().formulario, u"Devolución"_s, u"F-200"_s, u"1"_s);
        if (!comprobar)
            return;
        QCOMPARE(cifras(u"SELECT LotNumero, LotCantidad FROM lotes WHERE LotNumero IN "
                       u"('L-02', 'L-03') ORDER BY LotNumero"_s),
                 u"L-02|99; L-03|99"_s);
        QCOMPARE(cifras(u"SELECT DepCantidad FROM depositos_productos d INNER JOIN productos p "
                       u"ON p.ProId = d.ProId WHERE p.ProCodigo IN ('P02', 'P03') "
                       u"ORDER BY p.ProCodigo"_s),
                 u"99; 99"_s);
        QCOMPARE(acreedores(), u"Droguería Norte|F-100|0"_s);
        // At cost with VAT: 20 x 2 x 1.1 + 4 x 3 x 1.1, on no purchase.
        QCOMPARE(cuentaProveedores(), u"-|3|57.20|57.20; F-100|5|142|142; F-200|3|57.20|57.20"_s);
    }

    void anularTraslado()
    {
        anular(u"frmRemitos"_s, 0, u"1"_s);
        if (!comprobar)
            return;
        // The transfer's quantity leaves the other lot and is back in its own;
        // warehouse totals stay as they were.
        QCOMPARE(cifras(u"SELECT LotNumero, LotCantidad FROM lotes WHERE LotNumero IN "
                       u"('L-01', 'L-01S') ORDER BY LotNumero"_s),
                 u"L-01|109; L-01S|0"_s);
        QCOMPARE(cifras(u"SELECT DepId, DepCantidad FROM depositos_productos d "
                       u"INNER JOIN productos p ON p.ProId = d.ProId WHERE p.ProCodigo = 'P01' "
                       u"ORDER BY DepId"_s),
                 u"1|103; 2|6"_s);
        QCOMPARE(cifras(u"SELECT RemNumero, RemAnulado FROM remitos ORDER BY RemNumero"_s),
                 u"1|1; 2|0"_s);
    }

    void anularDevolucionDeVenta()
    {
        anular(u"frmVentasDevoluciones"_s, 1, u"1"_s);
        if (!comprobar)
            return;
        QCOMPARE(cifras(u"SELECT LotCantidad FROM lotes WHERE LotNumero = 'L-16'"_s), u"99"_s);
        // The warehouse total stays as the return left it.
        QCOMPARE(cifras(u"SELECT DepId, DepCantidad FROM depositos_productos d INNER JOIN "
                        u"productos p ON p.ProId = d.ProId WHERE p.ProCodigo = 'P16' "
                        u"ORDER BY DepId"_s),
                 u"1|100"_s);
        QCOMPARE(deudores(), u"Clínica Este|100|261.60; Clínica Este|101|35.20; "
                             u"Farmacia Sur|102|0"_s);
        QCOMPARE(cifras(u"SELECT DevAnulada FROM ventas_devoluciones"_s), u"1"_s);
    }

    // A quote typed in the quote form, stored with its document, then
    // reopened from the quote list as it was stored. Quotes move no stock.
    void presupuesto()
    {
        const QString carpeta = testRoot() + u"/presupuestos"_s;
        QDir(carpeta).removeRecursively();
        QVERIFY(QDir().mkpath(carpeta + u"/documentos"_s));
        QVERIFY(QFile::copy(archivoPrograma(u"presupuesto.dotx"_s), carpeta + u"/presupuesto.dotx"_s));
        const QString carpetaBase = estado().CarpetaBaseDatos;
        estado().CarpetaBaseDatos = carpeta;
        estado().CarpetaPresupuestos = carpeta + u"/documentos"_s;
        // Quotes move no stock and post nothing; with another workstation
        // working at once only this one's own figures are compared.
        const QStringList antes = comprobar ? foto() : QStringList();

        auto *form = abrirNuevo<frmDetallePresupuesto>(u"frmDetallePresupuesto"_s);
        form->lineas().pedirLinea = [this](QWidget *, const PedidoLinea &) {
            RespuestaLinea respuesta;
            respuesta.cancelado = m_cantidades.isEmpty();
            respuesta.cantidad = m_cantidades.isEmpty() ? QString() : m_cantidades.takeFirst();
            return respuesta;
        };
        QCOMPARE(field(form, 1)->text(), u"1"_s);
        elegirContacto(form, u"Clínica Este"_s);
        combo(form, u"dtcConcepto1"_s)->setEditText(u"Flete"_s);
        type(caja(form, u"txtImporte1"_s), u"15"_s);
        form->findChild<QCheckBox *>(u"chkVigencia"_s)->click();
        type(caja(form, u"txtTextoVigencia"_s), u"Válido por"_s);
        type(caja(form, u"txtDiasVigencia"_s), u"10"_s);
        m_cantidades = {u"2"_s, u"1"_s, u"1"_s};
        addProduct(form, descripcion(3));
        addProduct(form, descripcion(5));
        addProduct(form, descripcion(3));
        press(form, 2); // Guardar
        sinMensajes();
        const int preId = field(form, 0)->text().toInt();
        QVERIFY(preId > 0);
        QVERIFY(QFile::exists(carpeta + u"/documentos/1.docx"_s));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto *lista = qobject_cast<ListaDocumentos *>(
            FormRegistry::instance().show(u"frmPresupuestos"_s));
        QVERIFY(lista);
        lista->Actualizar();
        auto *grilla = lista->findChild<QTableView *>(u"dtgLista"_s);
        grilla->setCurrentIndex(grilla->model()->index(0, 0));
        press(lista, 1); // Editar
        auto *abierto = FormRegistry::instance().form<frmDetallePresupuesto>(
            u"frmDetallePresupuesto"_s);
        QVERIFY(abierto && abierto->isVisible());
        QCOMPARE(field(abierto, 0)->text(), QString::number(preId));
        QCOMPARE(caja(abierto, u"txtCliente"_s)->text(), u"Clínica Este"_s);
        QCOMPARE(caja(abierto, u"txtDiasVigencia"_s)->text(), u"10"_s);
        // Producto 03 twice, at its price of 6; Producto 05 at 10.
        QCOMPARE(lines(abierto, u"lvPrePro"_s),
                 (QStringList{u"P03|Producto 03|6|3|18"_s, u"P05|Producto 05|10|1|10"_s}));
        QCOMPARE(cifras(u"SELECT p.PreNumero, c.EmpNombreFantasia, p.PreOtroConcepto1, "
                        u"p.PreOtroPrecio1, p.PreVigencia, p.UsuLogin FROM presupuestos p "
                        u"INNER JOIN contactos c ON c.EmpId = p.EmpId"_s),
                 u"1|Clínica Este|Flete|15|10|pepe"_s);
        if (comprobar)
            QCOMPARE(foto(), antes);
        sinMensajes();
        estado().CarpetaBaseDatos = carpetaBase;
    }

    void ordenDeCompra()
    {
        auto *form = FormRegistry::instance().form<frmOrden>(u"frmOrden"_s);
        QVERIFY(form);
        form->agregando = true;
        form->ordid = 0;
        form->elegirProducto = [](const QString &) {
            return SeleccionProducto{false, valor(u"SELECT ProId FROM productos "
                                                  u"WHERE ProCodigo = 'P07'"_s)
                                                .toInt(),
                                     descripcion(7)};
        };
        form->elegirProveedor = [](const QString &) {
            const int empId = valor(u"SELECT EmpId FROM contactos "
                                    u"WHERE EmpNombreFantasia = 'Laboratorio Oeste'"_s)
                                  .toInt();
            return SeleccionContacto{false, empId, u"Laboratorio Oeste"_s, {}, {}};
        };
        FormRegistry::instance().show(u"frmOrden"_s);
        type(form->findChild<QLineEdit *>(u"txtCantidad"_s), u"12"_s);
        form->findChild<QComboBox *>(u"dtcUnidades"_s)->setEditText(u"Caja"_s);
        form->findChild<QToolButton *>(u"cmdBuscarProducto"_s)->click();
        form->findChild<QComboBox *>(u"dtcLugarDeEntrega"_s)->setEditText(u"Central"_s);
        QVERIFY(choose(form->findChild<QComboBox *>(u"dtcSolicitantes"_s), u"Administrador"_s));
        QVERIFY(choose(form->findChild<QComboBox *>(u"dtcSectores"_s), u"Compras"_s));
        QVERIFY(choose(form->findChild<QComboBox *>(u"dtcCentrosDeCosto"_s), u"Administración"_s));
        form->findChild<QToolButton *>(u"cmdBuscarProveedor"_s)->click();
        type(form->findChild<QLineEdit *>(u"txtPrecio"_s), u"6.50"_s);
        form->findChild<QComboBox *>(u"dtcMoneda"_s)->setEditText(u"$"_s);
        form->findChild<QComboBox *>(u"dtcFormaDePago"_s)->setEditText(u"Contado"_s);
        form->findChild<QCheckBox *>(u"chkAceptado"_s)->setChecked(true);
        form->findChild<QPushButton *>(u"cmdAceptar"_s)->click();
        press(form, u"Guardar"_s);
        sinMensajes();
        const int ordId = form->ordenMostrada();
        QVERIFY(ordId > 0);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Reopened from the registry, as the order list opens a stored order.
        auto *abierta = FormRegistry::instance().form<frmOrden>(u"frmOrden"_s);
        abierta->agregando = false;
        abierta->ordid = ordId;
        FormRegistry::instance().show(u"frmOrden"_s);
        QVERIFY(!abierta->nuevaOrden());
        QCOMPARE(abierta->ordenMostrada(), ordId);
        QCOMPARE(abierta->findChild<QLineEdit *>(u"txtCantidad"_s)->text(), u"12"_s);
        QCOMPARE(abierta->findChild<QLineEdit *>(u"txtDescripcion"_s)->text(), descripcion(7));
        QCOMPARE(abierta->precios().size(), 1);
        QCOMPARE(abierta->precios().first().precio, 6.5);
        QVERIFY(abierta->precios().first().aceptado);
        QCOMPARE(cifras(u"SELECT o.OrdCantidad, p.ProCodigo, o.UsuLogin FROM ordenes o "
                       u"INNER JOIN productos p ON p.ProId = o.ProId"_s),
                 u"12|P07|pepe"_s);
        sinMensajes();
    }

    // What the account forms show at the end of the day.
    void cifrasDeCuentas()
    {
        const auto cifra = [](frmCuentaCorriente::Vista vista, Cuenta cuenta) {
            auto *form = FormRegistry::instance().form<frmCuentaCorriente>(
                frmCuentaCorriente::nombre(vista, cuenta));
            form->Actualizar(std::nullopt);
            return form->cifra();
        };
        using Vista = frmCuentaCorriente::Vista;
        // Haber less Debe of every customer movement: the sales and what was
        // paid on them cancel out; the receipts owe 61.60; the annulled
        // return's line still owes 35.20, its voided total pays nothing.
        QCOMPARE(cifra(Vista::Movimientos, Cuenta::Clientes), u"-96,80"_s);
        // The Debe of every supplier movement: 71 + 71 + 57.20 + 57.20.
        QCOMPARE(cifra(Vista::Movimientos, Cuenta::Proveedores), u"256,40"_s);
        // Sale 100 unpaid, sale 101 owed again since its return was annulled.
        QCOMPARE(cifra(Vista::Pendientes, Cuenta::Clientes), u"296,80"_s);
        // The paid purchase's entry is listed, at 0.
        QCOMPARE(cifra(Vista::Pendientes, Cuenta::Proveedores), u"0,00"_s);
    }

    // The invoices the sale printed, filled from the template, converted by
    // LibreOffice and read back from the PDFs the print command received.
    void facturaImpresa()
    {
        if (!imprimir)
            return;
        const QString impresos = testRoot() + u"/datos/impresos"_s;
        const QStringList pdfs = QDir(impresos).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 2);
        QStringList textos;
        for (const QString &pdf : pdfs)
            textos.append(textoPdf(impresos + u'/' + pdf).simplified());
        // The first document holds lines 1 to 15, the next the sixteenth.
        if (!textos.first().contains(descripcion(1)))
            textos.swapItemsAt(0, 1);
        // The VAT printed is the company's rate on the subtotal, whatever each
        // line's own rate: 10 % of 240 although Producto 12 has none. Money
        // with two decimals in the chosen language.
        for (const QString &parte : {u"Clínica Este"_s, u"RUC: 30-20"_s, u"Dirección: Calle 1"_s,
                                     u"1 Producto 01 10 2,00 2,00"_s,
                                     u"1 Producto 12 0 24,00 24,00"_s, descripcion(15),
                                     u"Subtotal 240,00 IVA 24,00 Total 264,00"_s})
            QVERIFY2(textos.first().contains(parte),
                     qPrintable(parte + u" not in: "_s + textos.first()));
        QVERIFY2(!textos.first().contains(descripcion(16)), qPrintable(textos.first()));
        QVERIFY2(textos.last().contains(descripcion(16)), qPrintable(textos.last()));
        QVERIFY2(!textos.last().contains(descripcion(15)), qPrintable(textos.last()));
        QCOMPARE(cifras(u"SELECT v.VenNumero, SUM(vp.VenProFacturado) FROM ventas_productos vp "
                       u"INNER JOIN ventas v ON v.VenId = vp.VenId GROUP BY v.VenNumero "
                       u"ORDER BY v.VenNumero"_s),
                 u"100|15; 101|1; 102|0"_s);
    }

    // The debtors report as a PDF.
    void reporteDeudores()
    {
        const reports::ReportDefinition made = reports::dtrDeudores();
        const QString path = testRoot() + u"/deudores.pdf"_s;
        QFile::remove(path);
        const bool written = reports::renderToPdf(
            made.layout, made.data, path,
            {localeActual(), QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 4, 1)});
        if (made.options.onClosed)
            made.options.onClosed();
        QVERIFY(written);
        const QString texto = textoPdf(path);
        for (const QString &parte : {u"Clínica Este"_s, u"261.60"_s, u"35.20"_s})
            QVERIFY2(texto.contains(parte), qPrintable(parte + u" not in:\n"_s + texto));
    }

    // Runs the steps in order, stopping at the first fault: what follows
    // builds on it.
    void jornada(const QList<Paso> &pasos)
    {
        for (const Paso paso : pasos) {
            (this->*paso)();
            if (QTest::currentTestFailed())
                return;
        }
    }
};

} // namespace

// The day on one engine: master data, then every step in order.
class TestDiaCompleto : public QObject {
    Q_OBJECT

    Jornada dia;

private slots:
    void initTestCase()
    {
        instalarEsquemas();
        registrarFormularios();
    }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        dia.vaciar();
        dia.empezar();
        dia.imprimir = engine.name == QLatin1String("sqlite");
        dia.datosMaestros();
        fallarConAvisos();
    }

    void cleanup()
    {
        Jornada::cerrarFormularios();
        dejarMotor();
    }

    void unPuesto_data() { addEngineRows(); }
    void unPuesto()
    {
        dia.jornada({&Jornada::compraCredito, &Jornada::compraContado, &Jornada::remitoTraslado,
                     &Jornada::remitoCliente, &Jornada::ventaDeDieciseisLineas,
                     &Jornada::ventaDeRemito, &Jornada::recibosDeCliente,
                     &Jornada::reciboDeProveedor, &Jornada::devolucionDeVenta,
                     &Jornada::devolucionDeCompra, &Jornada::anularTraslado,
                     &Jornada::anularDevolucionDeVenta, &Jornada::presupuesto,
                     &Jornada::ordenDeCompra, &Jornada::cifrasDeCuentas,
                     &Jornada::facturaImpresa, &Jornada::reporteDeudores});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(foto(), Jornada::fotoFinal());
    }

    // Two workstations, each a process of its own with its own settings and
    // connection, type their part of the day at once on one PostgreSQL
    // database: purchases on one, delivery notes and sales on the other.
    // The day ends as it does on one workstation.
    void dosPuestos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        for (const TestEngine &engine : testEngines()) {
            if (engine.name == QLatin1String("postgresql"))
                QTest::newRow("postgresql") << engine;
        }
    }
    void dosPuestos()
    {
        const QString base = valor(u"SELECT current_database()"_s).toString();
        QVERIFY(!base.isEmpty());
        std::vector<std::unique_ptr<QProcess>> puestos;
        QStringList salidas;
        for (const QString &parte : {u"compras"_s, u"ventas"_s}) {
            auto &puesto = puestos.emplace_back(std::make_unique<QProcess>());
            puesto->setProcessChannelMode(QProcess::MergedChannels);
            puesto->start(QCoreApplication::applicationFilePath(), {u"--puesto"_s, parte, base});
            salidas.append(QString());
        }
        // Both logged in and connected, then both start their day at once.
        for (size_t i = 0; i < puestos.size(); ++i) {
            while (!salidas[i].contains(u"listo\n"_s) && puestos[i]->waitForReadyRead(60000))
                salidas[i] += QString::fromUtf8(puestos[i]->readAll());
        }
        for (const auto &puesto : puestos)
            puesto->write("ya\n");
        for (size_t i = 0; i < puestos.size(); ++i) {
            const bool terminado = puestos[i]->waitForFinished(120000);
            salidas[i] += QString::fromUtf8(puestos[i]->readAll());
            const bool aprobado = terminado && salidas[i].contains(u"Totals: 3 passed, 0 failed"_s);
            if (!aprobado)
                qInfo().noquote() << salidas[i];
            QVERIFY2(aprobado, "a workstation's day failed; its output is above");
        }
        QCOMPARE(foto(), Jornada::fotoFinal());
    }
};

// One workstation of dosPuestos: its own settings and data source, the
// shared database, its part of the day.
class PuestoDeTrabajo : public QObject {
    Q_OBJECT

    Jornada dia;
    QString m_parte;
    QString m_base;

public:
    PuestoDeTrabajo(QString parte, QString base)
        : m_parte(std::move(parte))
        , m_base(std::move(base))
    {
    }

private slots:
    void initTestCase()
    {
        const QString fuente = u"PEXALO_PUESTO"_s;
        QString error;
        QVERIFY2(registerUserDataSource(
                     fuente, u"PostgreSQL Unicode"_s,
                     {{u"Servername"_s, u"127.0.0.1"_s},
                      {u"Port"_s, qEnvironmentVariable("PEXALO_TEST_PG_PORT")},
                      {u"Database"_s, m_base},
                      {u"Username"_s, u"pexalo"_s},
                      {u"CommLog"_s, u"0"_s},
                      {u"BoolsAsChar"_s, u"0"_s}},
                     &error),
                 qPrintable(error));
        AbrirConexion(fuente);
        soltarEntornoDeDatos();
        dtrAdedi().setDataSource(fuente, QString());
        registrarFormularios();
        dia.comprobar = false;
        dia.empezar();
    }

    void init() { fallarConAvisos(); }

    void jornada()
    {
        // Ready; the day starts when the other workstation is ready too.
        std::fputs("listo\n", stdout);
        std::fflush(stdout);
        char ya[8] = {};
        QVERIFY(std::fgets(ya, sizeof ya, stdin));
        if (m_parte == QLatin1String("compras")) {
            dia.jornada({&Jornada::compraCredito, &Jornada::compraContado,
                         &Jornada::reciboDeProveedor, &Jornada::devolucionDeCompra,
                         &Jornada::ordenDeCompra});
        } else {
            dia.jornada({&Jornada::remitoTraslado, &Jornada::remitoCliente,
                         &Jornada::ventaDeDieciseisLineas, &Jornada::ventaDeRemito,
                         &Jornada::recibosDeCliente, &Jornada::devolucionDeVenta,
                         &Jornada::anularTraslado, &Jornada::anularDevolucionDeVenta,
                         &Jornada::presupuesto});
        }
    }

    void cleanupTestCase()
    {
        Jornada::cerrarFormularios();
        dejarMotor();
    }
};

int main(int argc, char *argv[])
{
    return pexalo::test::runTestProgram(argc, argv, [&](QApplication &app) {
        const QStringList arguments = app.arguments();
        if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--puesto")) {
            PuestoDeTrabajo puesto(arguments.at(2), arguments.at(3));
            return QTest::qExec(&puesto, QStringList{arguments.first()});
        }
        TestDiaCompleto test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_diacompleto.moc"
