/*
 * Records one receipt against one pending credit document of a customer or a supplier. The
 * constructor builds the pending-list model and configures the shared document frame through
 * configuracionRecibo. Picking a contact reloads the list through Actualizar. Choosing a row fills
 * m_docId, the amount and the paid document's number and type. GuardarDocumento then packs these
 * into a Recibo for ServicioRecibos::guardar. On a supplier's G+N, m_conservado carries the
 * contact across the base class's command handling into alIniciarNuevo.
 */
#include "frmDetalleRecibo.h"
#include "ui_frmDetalleRecibo.h"

#include "ServicioRecibos.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "core/Estado.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "core/Formatos.h"
#include "forms/EnterAsTab.h"
#include "forms/TextoPropuesto.h"
#include "forms/RecordsetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace pexalo {
namespace {

using Comando = ConfiguracionDocumento::Comando;
using Prueba = ConfiguracionDocumento::Requisito::Prueba;

// Dynamic property holding the contact's EmpId on txtCliente and the chosen document's type on
// txtFields_2, both kept as text.
const char propiedadTag[] = "Tag";

// The frame's configuration for a receipt: no lines, no Editar, the contact
// in txtCliente's Tag and the paid document in txtFields_2 (its type in the
// Tag), filled only from the pending list.
ConfiguracionDocumento configuracionRecibo(Cuenta lado)
{
    // Both the table name and the labels below follow the side, so one configuration serves
    // customer and supplier receipts.
    const bool clientes = lado == Cuenta::Clientes;
    const QString tabla = clientes ? QStringLiteral("recibos") : QStringLiteral("recibos_proveedores");
    // The kind only tells the line lists apart; a receipt has none.
    ConfiguracionDocumento c{};
    c.botones = {
        {Comando::Nuevo, QStringLiteral("Nuevo"), QStringLiteral("Ingresar un nuevo Recibo")},
        {Comando::Guardar, QStringLiteral("Guardar"), QStringLiteral("Guardar el Recibo")},
        {Comando::GuardarNuevo, QStringLiteral("G+N"),
         QStringLiteral("Guarda y crea un nuevo Recibo")},
        {Comando::Cancelar, QStringLiteral("Cancelar"), QStringLiteral("Cancela la operación")},
        {Comando::Atras, QStringLiteral("Atras"), QStringLiteral("Volver al menú principal")},
    };
    c.largos = {0, 12, 0, 12, 50, 12};
    c.nuevoVacia = {QStringLiteral("txtCliente")};
    c.nuevoHabilita = {QStringLiteral("cmdBuscarProveedor")};
    c.consultaInhabilita = {QStringLiteral("txtCliente"), QStringLiteral("cmdBuscarProveedor")};
    // Supplier receipts carry the number the supplier gave them: none proposed.
    if (clientes)
        c.sentenciaNumero
            = QStringLiteral("SELECT RecNumero FROM recibos ORDER BY RecId DESC LIMIT 1");
    // A receipt is found by its movement's CtaId rather than its RecId, matching CargarRec(ctaid);
    // the joined contact name is what llenarCabecera puts in txtCliente.
    c.sentenciaDocumento = QStringLiteral("SELECT R.*, C.EmpNombreFantasia FROM %1 R "
                                          "INNER JOIN contactos C ON R.EmpId = C.EmpId "
                                          "WHERE R.CtaId = ?")
                               .arg(tabla);
    c.sentenciaLogin = QStringLiteral("SELECT UsuLogin FROM %1 WHERE RecId = ?").arg(tabla);
    // Only the number, contact and document number are checked here; the amount's range and sign
    // are refused by ServicioRecibos::guardar inside its transaction.
    c.requisitos = {
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"),
         clientes ? QStringLiteral("Número") : QStringLiteral("Número de Recibo")},
        {Prueba::SinContacto, QStringLiteral("txtCliente"),
         clientes ? QStringLiteral("Cliente") : QStringLiteral("Proveedor")},
        {Prueba::TextoVacio, QStringLiteral("txtFields_2"),
         clientes ? QStringLiteral("Número de Documento de Venta")
                  : QStringLiteral("Número de Documento de Compra")},
    };
    c.traducidos = {QStringLiteral("cmdMenu"), QStringLiteral("fraPendientes")};
    return c;
}

// Null reads as an empty string, so null columns clear their boxes instead of showing text from a
// converted null.
QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

frmDetalleRecibo::frmDetalleRecibo(Cuenta lado, QWidget *parent)
    : DocumentoBase(parent)
    , ui(std::make_unique<Ui::frmDetalleRecibo>())
    , m_lado(lado)
{
    ui->setupUi(this);
    const bool clientes = lado == Cuenta::Clientes;
    if (!clientes) {
        setObjectName(QStringLiteral("frmDetalleReciboProveedor"));
        ui->lblLabels_3->setText(QStringLiteral("Proveedor:"));
        ui->dtgVentas->setObjectName(QStringLiteral("dtgFacturas"));
        ui->fraPendientes->setTitle(QStringLiteral("Lista de Compras pendientes de pago"));
    }
    const QString numero = clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero");
    const QString fecha = clientes ? QStringLiteral("VenFecha") : QStringLiteral("FacFecha");
    QList<GridColumn> columnas = {
        {QStringLiteral("Documento"), QStringLiteral("TipDocDescripcion")},
        {QStringLiteral("Número"), numero},
        {QStringLiteral("Fecha"), fecha, GridColumn::Format::ShortDate},
        {QStringLiteral("Importe"), QStringLiteral("CtaDebe"), GridColumn::Format::Importe},
        {QStringLiteral("Saldo"), QStringLiteral("Saldo"), GridColumn::Format::Importe},
    };
    for (GridColumn &columna : columnas)
        columna.header = Traducir(columna.header);
    // The model is parented to the form, which owns and deletes it; m_pendientes is only a view
    // onto it.
    m_pendientes = new RecordsetModel(columnas, this);
    ui->dtgVentas->setModel(m_pendientes);
    ui->dtgVentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dtgVentas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dtgVentas->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->dtgVentas->horizontalHeader()->setStretchLastSection(true);
    connect(ui->dtgVentas, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { elegirFila(index.row()); });
    // Requiring a valid previous row keeps the first current row, set when the list is filled or
    // focused, from choosing a document unasked; keyboard moves between rows do choose, and mouse
    // clicks go through the clicked handler above.
    connect(ui->dtgVentas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &anterior) {
                if (actual.isValid() && anterior.isValid())
                    elegirFila(actual.row());
            });

    iniciar(configuracionRecibo(lado));
    // The open balance a chosen document proposes is replaced by what is typed.
    seleccionarPropuesta(ui->txtFields_5);
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));
    // With the contact picked and not typed over, Enter only moves on.
    connect(ui->txtCliente, &QLineEdit::returnPressed, this, [this] {
        // When the contact was picked and not typed over, Enter moves on. Otherwise the pick list
        // opens, and if it is cancelled the focus stays in txtCliente.
        if (!contactoElegido(ui->txtCliente) && !elegirContacto())
            EnterAsTab::stayOnEnter(ui->txtCliente);
    });
    connect(ui->cmdBuscarProveedor, &QToolButton::clicked, this, [this] { elegirContacto(); });
    EnterAsTab::actsOnEnter(ui->txtCliente);
}

frmDetalleRecibo::~frmDetalleRecibo() = default;

void frmDetalleRecibo::Actualizar()
{
    // The Tag is text, so an empty or non-numeric Tag gives 0 and the list is emptied below rather
    // than queried.
    const int empId = ui->txtCliente->property(propiedadTag).toString().trimmed().toInt();
    Recordset filas;
    if (empId > 0) {
        const CommandStatement pendientes = sentenciaPendientes(m_lado, empId);
        // A failing statement has shown its error: the list stays empty.
        AbrirRecordset(pendientes.sql, filas, pendientes.values);
    }
    // Always replaces the model's rows, so a contact with no pending documents or a failed query
    // leaves no stale rows from before.
    m_pendientes->setRecordset(filas);
}

void frmDetalleRecibo::CargarRec(int ctaid)
{
    cargarDocumento(ctaid);
}

void frmDetalleRecibo::cmdMenu_Click(int index)
{
    // G+N keeps the supplier for the next receipt; the customer form starts afresh.
    if (m_lado == Cuenta::Proveedores
        && configuracion().botones.value(index).comando == Comando::GuardarNuevo)
        m_conservado = contacto();
    DocumentoBase::cmdMenu_Click(index);
    m_conservado.reset();
}

frmDetalleRecibo::Contacto frmDetalleRecibo::contacto() const
{
    return {ui->txtCliente->text(), ui->txtCliente->property(propiedadTag).toString(),
            ui->txtFields_3->text(), ui->txtFields_4->text()};
}

void frmDetalleRecibo::ponerContacto(const Contacto &contacto)
{
    // Restores exactly the four values contacto() captured, the Tag included, so the restored
    // supplier counts as picked and its EmpId reaches the save.
    ui->txtCliente->setText(contacto.nombre);
    ui->txtCliente->setProperty(propiedadTag, contacto.tag);
    ui->txtFields_3->setText(contacto.ruc);
    ui->txtFields_4->setText(contacto.direccion);
}

bool frmDetalleRecibo::elegirContacto()
{
    omitirProximaRecarga();
    // A cancelled list leaves the contact and its chosen document as they were.
    if (!mostrarEleccion(frmGrillaContactos::elegir(m_lado == Cuenta::Clientes
                                                        ? QStringLiteral("Clientes")
                                                        : QStringLiteral("Proveedores"),
                                                    ui->txtCliente->text(), this),
                         ui->txtCliente, ui->txtFields_3, ui->txtFields_4))
        return false;
    // A document of the previous contact must not stay chosen.
    soltarDocumento();
    // Reloads after the document was dropped, so the list shown and the document chosen both
    // belong to the new contact.
    Actualizar();
    return true;
}

void frmDetalleRecibo::soltarDocumento()
{
    // Zeroing m_docId makes a save without a new choice be refused by the service, which rejects a
    // docId of 0 or less.
    m_docId = 0;
    ui->txtFields_2->clear();
    ui->txtFields_2->setProperty(propiedadTag, QString());
    ui->txtFields_5->clear();
}

void frmDetalleRecibo::elegirFila(int fila)
{
    // Rows are chosen only while editing, so clicks on the list of a consulted receipt change
    // nothing. Out-of-range rows are ignored.
    if (estadoFormulario() != EstadoFormulario::EstadoEdicion || fila < 0
        || fila >= m_pendientes->rowCount())
        return;
    const bool clientes = m_lado == Cuenta::Clientes;
    m_docId = m_pendientes->value(fila, clientes ? QStringLiteral("VenId") : QStringLiteral("FacId"))
                  .toInt();
    // The row's open balance becomes the proposed amount. For example, a balance of 1500.5 is
    // written by importeParaTeclear, and typing in txtFields_5 replaces it whole.
    ui->txtFields_5->setText(
        importeParaTeclear(m_pendientes->value(fila, QStringLiteral("Saldo")).toDouble()));
    ui->txtFields_2->setText(texto(m_pendientes->value(
        fila, clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero"))));
    ui->txtFields_2->setProperty(
        propiedadTag, texto(m_pendientes->value(fila, QStringLiteral("TipDocDescripcion"))));
}

void frmDetalleRecibo::llenarCabecera(const Recordset &fila)
{
    ui->txtFields_0->setText(texto(fila.value(QStringLiteral("RecId"))));
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("RecNumero"))));
    ui->dtpFecha->setDate(fila.value(QStringLiteral("RecFecha")).toDate());
    ui->txtFields_2->setText(texto(fila.value(
        m_lado == Cuenta::Clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero"))));
    ui->txtFields_5->setText(textoCaja(fila.value(QStringLiteral("RecImporte"))));
    ui->txtCliente->setProperty(propiedadTag, texto(fila.value(QStringLiteral("EmpId"))));
    ui->txtCliente->setText(texto(fila.value(QStringLiteral("EmpNombreFantasia"))));
}

bool frmDetalleRecibo::GuardarDocumento()
{
    // Only a new receipt is written; a consulted one is shown locked, and saving it succeeds
    // without touching the database.
    if (!agregando)
        return true;
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection)
        return false;
    Recibo recibo;
    // The contact requirement has already passed by this point, so the EmpId read from the Tag is
    // expected to be above 0; the service then checks that the document belongs to it.
    recibo.empId = ui->txtCliente->property(propiedadTag).toString().trimmed().toInt();
    recibo.numero = ui->txtFields_1->text();
    recibo.fecha = ui->dtpFecha->date();
    recibo.importe = ui->txtFields_5->text();
    recibo.docId = m_docId;
    recibo.login = estado().LoginActual;
    // The service shows its own refusal or failure. Returning false keeps the form in add mode, so
    // the user can correct the fields and save again.
    if (!ServicioRecibos(*connection, m_lado).guardar(recibo))
        return false;
    ui->txtFields_0->setText(QString::number(recibo.recId));
    // Cleared so a second Guardar on the same form takes the early return above instead of storing
    // the receipt twice.
    agregando = false;
    // The balances the save changed.
    Actualizar();
    return true;
}

void frmDetalleRecibo::alIniciarNuevo()
{
    // A new receipt starts with no document chosen. A supplier kept by G+N gets its pending list
    // reloaded; otherwise the list is emptied, since txtCliente was cleared by nuevoVacia.
    m_docId = 0;
    if (m_conservado) {
        ponerContacto(*m_conservado);
        Actualizar();
    } else {
        m_pendientes->setRecordset(Recordset());
    }
}

} // namespace pexalo
