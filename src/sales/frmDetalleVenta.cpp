/*
 * The sale entry form, built on DocumentoBase, wires the lines grid, the customer pick list, the
 * tracking of typed-over customer data and the print hook. A stored sale reaches the header
 * through llenarCabecera and its lines through CargarLineas. Naming a delivery note in "Remito:"
 * runs CargarRem, which takes the note's customer and, through CargarLineasReferencia, its lines,
 * and remembers its RemId in m_remId. GuardarDocumento gathers the header, lines, customer edits
 * and m_remId into a Venta and stores it through GuardadoVenta. It then shows the last stored
 * number, tells the others and, when printing of sales is on, prints each stored document.
 */
#include "frmDetalleVenta.h"

#include "ui_frmDetalleVenta.h"

#include "ImpresionVenta.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/NumeroDocumento.h"
#include "data/Conexiones.h"
#include "forms/EnterAsTab.h"
#include "forms/LimiteTecleo.h"
#include "forms/ListaDatos.h"
#include "forms/frmVerificaUsuario.h"
#include "documents/DivisionDocumentos.h"
#include "documents/EdicionContacto.h"
#include "documents/frmAgregarProducto.h"
#include "platform/MessageSink.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>

namespace pexalo {
namespace {

// The customer a box holds, beside its text (the customer's EmpId).
const char propiedadTag[] = "Tag";

// A null field gives a null QString; any other value gives its text.
QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The text the lines grid shows in the stock flag column.
QString bandera(bool valor)
{
    return valor ? QStringLiteral("Si") : QStringLiteral("No");
}

} // namespace

frmDetalleVenta::frmDetalleVenta(QWidget *parent)
    : DocumentoBase(parent)
    , ui(std::make_unique<Ui::frmDetalleVenta>())
{
    ui->setupUi(this);
    ui->lvVenPro->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));
    ui->cmdBuscarProveedor->setText(QStringLiteral("..."));
    iniciar(ConfiguracionDocumento::de(TipoDocumento::Venta));
    limitarTecleo(ui->txtCliente, 20);
    ui->fraFrames_1->configurar(QStringLiteral("o doble clic para agregar productos a la venta"),
                                false);
    // The grid is attached with a callback that reads the origin warehouse's DepId each time it is
    // asked, so a later change of warehouse is seen.
    m_lineas = new LineasDocumento(*this, TipoDocumento::Venta, ui->lvVenPro);
    m_lineas->pedirLinea = &frmAgregarProducto::pedirLinea;
    ui->fraFrames_1->agregarA(*this, *m_lineas, [this] {
        return ListaDatos::valor(ui->dtcDepositoOrigen).toInt();
    });

    // Enter in the customer box opens the pick list, then moves on; with the
    // customer picked and not typed over, it only moves on.
    EnterAsTab::actsOnEnter(ui->txtCliente);
    connect(ui->txtCliente, &QLineEdit::returnPressed, this, [this] {
        // The customer box holds no picked contact and the list was cancelled, so focus stays in
        // the box.
        if (!contactoElegido(ui->txtCliente) && !elegirCliente())
            EnterAsTab::stayOnEnter(ui->txtCliente);
    });
    connect(ui->cmdBuscarProveedor, &QAbstractButton::clicked, this, [this] { elegirCliente(); });
    // Watches the name, tax id and address boxes; olvidar is called whenever the form fills them
    // itself, so that only typing counts as a change.
    m_edicion = new EdicionContacto(ui->txtCliente, ui->txtFields_3, ui->txtFields_4, this);
    // Lets eventFilter see the "Remito:" box lose focus.
    ui->txtFields_2->installEventFilter(this);

    confirmarAdministrador = [](QWidget *owner) { return frmVerificaUsuario::confirmar(owner); };
    // The confirmation goes through the replaceable member, read when the print asks. A true
    // result from the printing begins a new sale.
    imprimirDocumento = [this](const DocumentoImpreso &documento) {
        if (imprimirDocumentoVenta(ImpresionVenta::Clase::Venta, documento,
                                   [this] { return confirmarAdministrador(this); }))
            nuevoDocumento();
    };
}

frmDetalleVenta::~frmDetalleVenta() = default;

bool frmDetalleVenta::datosClienteModificados() const
{
    return m_edicion->modificados();
}

bool frmDetalleVenta::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving "Remito:" takes the note again, even with the same number.
    if (watched == ui->txtFields_2 && event->type() == QEvent::FocusOut
        && ui->txtFields_2->isEnabled() && agregando)
        CargarRem(ui->txtFields_2->text());
    return DocumentoBase::eventFilter(watched, event);
}

void frmDetalleVenta::Actualizar()
{
    // Without a main connection the lists keep what they hold.
    if (!ConexionPrincipal())
        return;
    leerTiposDocumento(ui->dtcTiposDocumento, QStringLiteral("Venta"));
    ListaDatos::leer(ui->dtcDepositoOrigen,
                     QStringLiteral("SELECT DepId, DepNombre FROM depositos WHERE DepDesactivado = 0"),
                     {}, QStringLiteral("DepNombre"), QStringLiteral("DepId"));
    ui->fraFrames_1->cargar();
}

void frmDetalleVenta::CargarVen(int venid)
{
    cargarDocumento(venid);
}


void frmDetalleVenta::llenarCabecera(const Recordset &fila)
{
    ListaDatos::elegir(ui->dtcTiposDocumento, texto(fila.value(QStringLiteral("TipDocDescripcion"))));
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("VenNumero"))));
    ui->dtpFecha->setDate(fechaDe(fila.value(QStringLiteral("VenFecha"))));
    ui->txtFields_2->setText(texto(fila.value(QStringLiteral("RemNumero"))));
    const QString empId = texto(fila.value(QStringLiteral("EmpId")));
    ui->txtCliente->setProperty(propiedadTag, empId);
    Recordset cliente;
    // The name is looked up by EmpId. With no contact row the box is cleared; a failed read leaves
    // its previous text.
    if (AbrirRecordset(QStringLiteral("SELECT EmpNombreFantasia FROM contactos WHERE EmpId = ?"),
                       cliente, {empId.toInt()})) {
        ui->txtCliente->setText(cliente.absolutePosition() > 0 ? texto(cliente.value(0))
                                                               : QString());
        CerrarRecordset(cliente);
    }
    ListaDatos::elegir(ui->dtcDepositoOrigen, texto(fila.value(QStringLiteral("DepIdOrigen"))));
    ui->txtFields_0->setProperty(
        propiedadTag, fila.value(QStringLiteral("VenAnulada")).toInt() != 0
                          ? QStringLiteral("anulada")
                          : QString());
    // The stored sale's lines come from its own table, not from a note, so no RemId is kept.
    m_edicion->olvidar();
    m_remId = 0;
}

void frmDetalleVenta::CargarLineas()
{
    // The table, its key and its price, quantity and stock flag columns for a stored sale's lines.
    m_lineas->cargarGuardadas({QStringLiteral("ventas_productos"), QStringLiteral("VenId"),
                               QStringLiteral("VenProPrecio"), QStringLiteral("VenProCantidad"),
                               QStringLiteral("VenProBajaStock")},
                              idDocumento());
}

void frmDetalleVenta::CargarRem(const QString &remnumero)
{
    const QString numero = numeroDocumento(remnumero);
    // An empty number leaves the form as it was.
    if (numero.isEmpty())
        return;
    Recordset nota;
    // An annulled note gave its goods back: a sale cannot come from it.
    if (!AbrirRecordset(QStringLiteral("SELECT R.RemId, R.EmpId, C.EmpNombreFantasia, C.EmpRuc, "
                                       "C.EmpDireccion FROM remitos R INNER JOIN contactos C "
                                       "ON C.EmpId = R.EmpId WHERE R.RemNumero = ? "
                                       "AND R.RemAnulado = 0 ORDER BY R.RemId"),
                        nota, {numero}))
        return;
    // The inner join drops a note whose customer has no contact row. With several live notes of
    // one number, the lowest RemId is taken. With no row the form, m_remId included, is unchanged.
    if (nota.absolutePosition() > 0) {
        ui->txtCliente->setProperty(propiedadTag, texto(nota.value(1)));
        ui->txtCliente->setText(texto(nota.value(2)));
        ui->txtFields_3->setText(texto(nota.value(3)));
        ui->txtFields_4->setText(texto(nota.value(4)));
        m_edicion->olvidar();
        m_remId = nota.value(0).toInt();
        CargarLineasReferencia(m_remId);
    }
    CerrarRecordset(nota);
}

void frmDetalleVenta::CargarLineasReferencia(int remId)
{
    // Cleared before the read, so a failed read leaves the grid empty.
    ui->lvVenPro->clear();
    Recordset lineas;
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.RemProPrecio, L.RemProCantidad, "
                                       "L.RemProBajaStock, L.LotId, P.ProCodigo, P.ProDescripcion, "
                                       "P.ProIVA FROM remitos_productos L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.RemId = ?"),
                        lineas, {remId}))
        return;
    for (lineas.moveFirst(); !lineas.eof(); lineas.moveNext()) {
        const double precio = lineas.value(QStringLiteral("RemProPrecio")).toDouble();
        // The left join keeps a line whose product row is gone, with empty code and description. A
        // null ProIVA shows an empty IVA column. The total is quantity times price, e.g. 3 × 12.5
        // = 37.5.
        const double cantidad = lineas.value(QStringLiteral("RemProCantidad")).toDouble();
        const QVariant iva = lineas.value(QStringLiteral("ProIVA"));
        // The lot is kept whatever the note's flag: a return of this sale
        // puts the goods back into it.
        m_lineas->agregarLinea(
            lineas.value(QStringLiteral("ProId")).toInt(),
            {texto(lineas.value(QStringLiteral("ProCodigo"))),
             texto(lineas.value(QStringLiteral("ProDescripcion"))),
             iva.isNull() ? QString() : numeroConPunto(iva.toDouble()), numeroConPunto(precio),
             numeroConPunto(cantidad), numeroConPunto(cantidad * precio),
             bandera(lineas.value(QStringLiteral("RemProBajaStock")).toInt() != 0),
             texto(lineas.value(QStringLiteral("LotId")))});
    }
    CerrarRecordset(lineas);
}

bool frmDetalleVenta::elegirCliente()
{
    // A cancelled list leaves the customer, and what was typed over it, as they were.
    if (!mostrarEleccion(frmGrillaContactos::elegir(QStringLiteral("Clientes"),
                                                    ui->txtCliente->text(), this),
                         ui->txtCliente, ui->txtFields_3, ui->txtFields_4))
        return false;
    // The picked data came from the list, so they do not count as typed over.
    m_edicion->olvidar();
    return true;
}

bool frmDetalleVenta::GuardarDocumento()
{
    // A stored sale is only shown: nothing of it is stored again.
    if (!agregando)
        return true;
    if (!ConexionPrincipal())
        return false;
    Venta venta;
    venta.tipoDocumento = ListaDatos::valor(ui->dtcTiposDocumento);
    venta.numero = ui->txtFields_1->text();
    venta.fecha = ui->dtpFecha->date();
    venta.depId = ListaDatos::valor(ui->dtcDepositoOrigen).toInt();
    venta.remNumero = ui->txtFields_2->text();
    venta.remId = m_remId;
    // The customer is the EmpId held in the box's Tag; a blank or non-numeric tag gives 0.
    venta.empId = ui->txtCliente->property(propiedadTag).toString().trimmed().toInt();
    venta.login = estado().LoginActual;
    venta.lineas = m_lineas->lineas();
    venta.contacto = m_edicion->aGuardar();
    // On a failed save the form stays in adding mode with everything typed.
    if (!GuardadoVenta(*ConexionPrincipal()).guardar(venta))
        return false;
    // What the printing shows, taken before a print's annulment may clear the form.
    DocumentoImpreso impreso{0, venta.tipoDocumento, {}, ui->txtCliente->text(),
                             ui->txtFields_3->text(), ui->txtFields_4->text(), venta.fecha};
    // The save fills venta.documentos with one entry per stored document; the form shows the last
    // of them.
    const DocumentoVenta &ultimo = venta.documentos.last();
    ui->txtFields_0->setText(QString::number(ultimo.venId));
    ui->txtFields_1->setText(ultimo.numero);
    // Each line the save reports as moved is marked at its position in the grid.
    for (int posicion = 0; posicion < venta.lineas.size(); ++posicion) {
        if (venta.lineas.at(posicion).movido)
            m_lineas->marcarMovida(posicion);
    }
    agregando = false;
    // The form shows the last number: the others are told.
    QStringList numeros;
    for (const DocumentoVenta &documento : std::as_const(venta.documentos))
        numeros.append(documento.numero);
    if (const QString aviso = avisoDocumentosGuardados(numeros); !aviso.isEmpty())
        showMessage(aviso, applicationTitle(), MessageIcon::Information);
    // Printed once the sale is committed, each document once.
    if (estado().ImprimeVentas == QLatin1String("Si") && imprimirDocumento) {
        for (const DocumentoVenta &documento : std::as_const(venta.documentos)) {
            impreso.id = documento.venId;
            impreso.numero = documento.numero;
            imprimirDocumento(impreso);
        }
        // Even when a print annulled its document and started a new sale,
        // Nuevo begins the next one.
        agregando = false;
    }
    return true;
}

void frmDetalleVenta::alIniciarNuevo()
{
    // A new sale starts with no link to a note and no typed-over customer data.
    m_edicion->olvidar();
    m_remId = 0;
}

} // namespace pexalo
