/*
 * The return entry form's code. The constructor wires the UI from the descriptor and installs the
 * dialog hooks, which can be replaced. Leaving the number box (eventFilter) or clicking a command
 * (cmdMenu_Click) calls tomarDocumento. It reads the non-annulled referred documents with that
 * number and asks the user to pick one when several match. It then fills the contact boxes,
 * records the document and its warehouse through tomarReferido, and loads its lines through
 * CargarLineasReferencia. m_idReferido, m_numeroTomado and m_numeroAnulado carry that take-over to
 * GuardarDocumento, which saves only when the typed number is still the one taken over;
 * alIniciarNuevo resets them.
 */
#include "frmDetalleDevolucion.h"

#include "ui_frmDetalleDevolucion.h"

#include "DivisionDocumentos.h"
#include "EdicionContacto.h"
#include "GuardadoDevolucion.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "forms/DibujoEstandar.h"
#include "forms/EnterAsTab.h"
#include "forms/ListaDatos.h"
#include "platform/MessageSink.h"
#include "documents/frmAgregarProducto.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QFocusEvent>
#include <QStyle>

namespace pexalo {
namespace {

// The contact a box holds, beside its text (the contact's EmpId).
const char propiedadTag[] = "Tag";

// A null value gives an empty string, so a missing column from a join never shows as text.
QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The default elegirReferido: a non-editable list with the first option preselected. The chosen
// text is mapped back to its position with indexOf, which gives the first option with that text.
std::optional<int> dialogoElegir(QWidget *owner, const QString &pregunta,
                                 const QStringList &opciones)
{
    bool aceptado = false;
    const QString elegido = QInputDialog::getItem(owner, applicationTitle(), pregunta, opciones, 0,
                                                  false, &aceptado);
    // Cancel or the close box gives no answer, which tomarDocumento treats as leaving everything
    // as it was.
    if (!aceptado)
        return std::nullopt;
    return int(opciones.indexOf(elegido));
}

} // namespace

frmDetalleDevolucion::frmDetalleDevolucion(DescriptorDevolucion descriptor, QWidget *parent)
    : DocumentoBase(parent)
    , m_d(std::move(descriptor))
    , ui(std::make_unique<Ui::frmDetalleDevolucion>())
{
    ui->setupUi(this);
    setObjectName(m_d.formulario);
    ui->lblLabels_4->setText(m_d.etiquetaReferencia);
    ui->lblLabels_5->setText(m_d.etiquetaContacto);
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));
    ui->cmdBuscarProveedor->setIcon(dibujoEstandar(QStyle::SP_FileDialogContentsView, style()));
    ui->lvDevPro->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The default contact picker; elegirContacto and elegirReferido are std::function members, so
    // they can be replaced after construction.
    elegirContacto = [](const QString &tipo, const QString &texto, QWidget *owner) {
        return frmGrillaContactos::elegir(tipo, texto, owner);
    };
    elegirReferido = dialogoElegir;
    iniciar(ConfiguracionDocumento::de(m_d.tipo));
    ui->fraFrames_1->configurar(
        QStringLiteral("o doble clic para agregar productos a la devolución"), false);
    // The line list is built with the form and the return's document type, over the lvDevPro tree.
    m_lineas = new LineasDocumento(*this, m_d.tipo, ui->lvDevPro);
    m_lineas->pedirLinea = [](QWidget *owner, const PedidoLinea &pedido) {
        // A returned quantity goes back to its own lot, never to another.
        RespuestaLinea respuesta = frmAgregarProducto::pedirLinea(owner, pedido);
        respuesta.otroLote = 0;
        return respuesta;
    };
    // The lot dialog offers the lots of the returned document's warehouse.
    ui->fraFrames_1->agregarA(*this, *m_lineas, [this] { return m_depIdReferido; });
    connect(ui->cmdBuscarProveedor, &QAbstractButton::clicked, this, [this] { buscarContacto(); });
    // Enter in the contact box opens the pick list on what was typed.
    EnterAsTab::actsOnEnter(ui->txtCliente);
    // With the contact picked and not typed over, Enter only moves on.
    connect(ui->txtCliente, &QLineEdit::returnPressed, this, [this] {
        // When the list is cancelled, the focus stays in the box so the typed text can be
        // corrected or searched again.
        if (!contactoElegido(ui->txtCliente) && !buscarContacto())
            EnterAsTab::stayOnEnter(ui->txtCliente);
    });
    // EdicionContacto watches the three contact boxes; every place that fills them calls olvidar()
    // afterwards, so modificados() reports only the user's own typing.
    m_edicion = new EdicionContacto(ui->txtCliente, ui->txtFields_3, ui->txtFields_4, this);
    // The filter lets leaving the number box take over the typed document (see eventFilter).
    ui->txtFields_2->installEventFilter(this);
}

frmDetalleDevolucion::~frmDetalleDevolucion() = default;

bool frmDetalleDevolucion::datosClienteModificados() const
{
    return m_edicion->modificados();
}

void frmDetalleDevolucion::Actualizar()
{
    // Without a main connection nothing is read and the lists keep their contents.
    if (!ConexionPrincipal())
        return;
    leerTiposDocumento(ui->dtcTiposDocumento, QStringLiteral("Devolución"));
    ui->fraFrames_1->cargar();
}

void frmDetalleDevolucion::CargarDev(int devid)
{
    cargarDocumento(devid);
}

void frmDetalleDevolucion::cmdMenu_Click(int index)
{
    // A number typed and not yet taken over; the lines of one taken over
    // already keep what the user trimmed.
    // A number of annulled documents only is refused by the save itself.
    if (ui->txtFields_2->hasFocus() && ui->txtFields_2->isEnabled()
        && numeroDocumento(ui->txtFields_2->text()) != m_numeroTomado)
        tomarDocumento(ui->txtFields_2->text());
    // Taking over first means a save command reaches GuardarDocumento with m_numeroTomado already
    // matching the typed number.
    DocumentoBase::cmdMenu_Click(index);
}

void frmDetalleDevolucion::CargarVen(const QString &numero)
{
    // The annulled notice is given only when no live document has the number and at least one
    // annulled one does.
    if (tomarDocumento(numero) == Toma::Anulado)
        avisarAnulado(numero);
}

void frmDetalleDevolucion::avisarAnulado(const QString &numero)
{
    omitirProximaRecarga();
    showMessage(Traducir(m_d.anulado).arg(numeroDocumento(numero)),
                Traducir(QStringLiteral("Atención")), MessageIcon::Information);
}

// Returns Tomado when a document was taken over, Anulado when only annulled documents carry the
// number, and Ninguno on a failed query, no match or a cancelled choice. The form changes only on
// Tomado.
frmDetalleDevolucion::Toma frmDetalleDevolucion::tomarDocumento(const QString &numero)
{
    const QString buscado = numeroDocumento(numero);
    // The live-only condition is added only when the descriptor names an annul column; otherwise
    // annulled documents are offered like any other.
    const QString vivo = m_d.referido.columnaAnulado.isEmpty()
        ? QString()
        : QStringLiteral(" AND V.%1 = 0").arg(m_d.referido.columnaAnulado);
    Recordset filas;
    // Columns by position: 0 document id, 1 EmpId, 2 contact name, 3 RUC, 4 address, 5 date. The
    // inner join means a document whose contact row is missing is not found. The rows are ordered
    // by id, so the choice lists them by id.
    if (!AbrirRecordset(QStringLiteral("SELECT V.%1, V.EmpId, C.EmpNombreFantasia, C.EmpRuc, "
                                       "C.EmpDireccion, V.%2 FROM %3 V INNER JOIN contactos C "
                                       "ON V.EmpId = C.EmpId WHERE V.%4 = ?%5 ORDER BY V.%1")
                            .arg(m_d.referido.columnaId, m_d.campoFechaReferida, m_d.referido.tabla,
                                 m_d.campoNumeroReferido, vivo),
                        filas, {buscado}))
        return Toma::Ninguno;
    // A position below 1 means the recordset has no current row, which counts as no match.
    const int cuantas = filas.absolutePosition() < 1 ? 0 : filas.recordCount();
    if (cuantas == 0) {
        CerrarRecordset(filas);
        // Annulled documents are counted only after no live one was found, so a number shared by
        // live and annulled documents always takes a live one.
        return soloAnulados(buscado) ? Toma::Anulado : Toma::Ninguno;
    }
    // A live document was found, so an earlier annulled number must no longer turn the save's
    // refusal into the annulled notice.
    m_numeroAnulado.clear();
    int elegida = 0;
    if (cuantas > 1) {
        // Leaving the box again keeps the document chosen for the same number.
        QStringList opciones;
        int anterior = -1;
        for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
            // Example: number 100 was taken over with id 57, and the box is left again with 100
            // still in it. The row with id 57 becomes the answer and no dialog opens.
            if (filas.value(0).toInt() == m_idReferido && buscado == m_numeroTomado)
                anterior = int(opciones.size());
            opciones.append(QStringLiteral("%1 - %2 - %3 (código %4)")
                                .arg(buscado, texto(filas.value(2)),
                                     fechaCorta(filas.value(5)), texto(filas.value(0))));
        }
        if (anterior >= 0) {
            elegida = anterior;
        } else {
            omitirProximaRecarga();
            const std::optional<int> respuesta = elegirReferido(this, m_d.eligeReferido, opciones);
            // An answer outside the rows counts as cancel, as does no answer; the recordset is
            // closed and nothing is changed.
            if (!respuesta || *respuesta < 0 || *respuesta >= cuantas) {
                CerrarRecordset(filas);
                return Toma::Ninguno;
            }
            elegida = *respuesta;
        }
    }
    // The index matches the recordset because the options were appended in row order. With a
    // single row, elegida stays 0.
    filas.moveFirst();
    for (int i = 0; i < elegida; ++i)
        filas.moveNext();
    const int id = filas.value(0).toInt();
    // The Tag property holds the EmpId as text; GuardarDocumento reads it back with toInt.
    ui->txtCliente->setProperty(propiedadTag, texto(filas.value(1)));
    ui->txtCliente->setText(texto(filas.value(2)));
    ui->txtFields_3->setText(texto(filas.value(3)));
    ui->txtFields_4->setText(texto(filas.value(4)));
    // Filled by the form, not typed by the user, so these texts must not count as edits.
    m_edicion->olvidar();
    m_numeroTomado = buscado;
    // The rows are closed before tomarReferido and CargarLineasReferencia open their own queries.
    CerrarRecordset(filas);
    tomarReferido(id);
    CargarLineasReferencia(id);
    return Toma::Tomado;
}

// Records the number in m_numeroAnulado when it is found, and clears it first so a result from an
// earlier number never survives.
bool frmDetalleDevolucion::soloAnulados(const QString &numero)
{
    const QString buscado = numeroDocumento(numero);
    m_numeroAnulado.clear();
    // Without an annul column, or without the annulled message to show, the number is never
    // reported as annulled.
    if (m_d.referido.columnaAnulado.isEmpty() || m_d.anulado.isEmpty())
        return false;
    Recordset anulados;
    if (!AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 <> 0")
                            .arg(m_d.referido.tabla, m_d.campoNumeroReferido,
                                 m_d.referido.columnaAnulado),
                        anulados, {buscado}))
        return false;
    // The count's single row must exist and be above zero.
    const bool hay = anulados.absolutePosition() > 0 && anulados.value(0).toInt() > 0;
    CerrarRecordset(anulados);
    if (hay)
        m_numeroAnulado = buscado;
    return hay;
}

// The id is kept even if the warehouse query fails.
void frmDetalleDevolucion::tomarReferido(int id)
{
    m_idReferido = id;
    // The warehouse is reset first, so a failed or empty lookup leaves 0 rather than the previous
    // document's warehouse.
    m_depIdReferido = 0;
    Recordset deposito;
    if (!AbrirRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(m_d.campoDeposito, m_d.referido.tabla, m_d.referido.columnaId),
                        deposito, {id}))
        return;
    if (deposito.absolutePosition() > 0)
        m_depIdReferido = deposito.value(0).toInt();
    CerrarRecordset(deposito);
}

void frmDetalleDevolucion::CargarLineasReferencia(int id)
{
    // The list is cleared before the query, so a failed query leaves it empty rather than showing
    // the previous document's lines.
    ui->lvDevPro->clear();
    Recordset lineas;
    // The product's own code, description and current VAT.
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.%1, L.%2, L.%3, L.LotId, P.ProCodigo, "
                                       "P.ProDescripcion, P.ProIVA FROM %4 L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.%5 = ?")
                            .arg(m_d.campoImporteReferido, m_d.campoCantidadReferida,
                                 m_d.campoMovidoReferido, m_d.tablaLineasReferidas,
                                 m_d.referido.columnaId),
                        lineas, {id}))
        return;
    for (lineas.moveFirst(); !lineas.eof(); lineas.moveNext()) {
        const double importe = lineas.value(1).toDouble();
        const double cantidad = lineas.value(2).toDouble();
        const QVariant iva = lineas.value(7);
        const int lote = lineas.value(4).toInt();
        // The line's lot goes with it whatever its moved flag: a sale made
        // from a delivery note stored its lines as not moved.
        m_lineas->agregarLinea(
            lineas.value(0).toInt(),
            {texto(lineas.value(5)), texto(lineas.value(6)),
             iva.isNull() ? QString() : numeroConPunto(iva.toDouble()), numeroConPunto(importe),
             numeroConPunto(cantidad), numeroConPunto(cantidad * importe),
             lineas.value(3).toInt() != 0 ? QStringLiteral("Si") : QStringLiteral("No"),
             lote != 0 ? QString::number(lote) : QString()});
    }
    CerrarRecordset(lineas);
}

// Fills the header of a stored return. The contact's name is read separately, so a missing contact
// leaves the name empty while the Tag still holds the EmpId.
void frmDetalleDevolucion::llenarCabecera(const Recordset &fila)
{
    ListaDatos::elegir(ui->dtcTiposDocumento,
                       texto(fila.value(QStringLiteral("TipDocDescripcion"))));
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("DevNumero"))));
    ui->dtpFecha->setDate(fila.value(QStringLiteral("DevFecha")).toDate());
    ui->txtFields_2->setText(texto(fila.value(m_d.campoNumeroReferido)));
    const QString empId = texto(fila.value(QStringLiteral("EmpId")));
    ui->txtCliente->setProperty(propiedadTag, empId);
    Recordset contacto;
    QString nombre;
    if (AbrirRecordset(QStringLiteral("SELECT EmpNombreFantasia FROM contactos WHERE EmpId = ?"),
                       contacto, {empId.toInt()})) {
        if (contacto.absolutePosition() > 0)
            nombre = texto(contacto.value(0));
        CerrarRecordset(contacto);
    }
    ui->txtCliente->setText(nombre);
    m_edicion->olvidar();
    // Recording the stored number and its document keeps m_numeroTomado and m_idReferido
    // consistent with the boxes. The document's lines are not taken over here; CargarLineas shows
    // the saved ones.
    m_numeroTomado = numeroDocumento(ui->txtFields_2->text());
    tomarReferido(fila.value(m_d.referido.columnaId).toInt());
}

void frmDetalleDevolucion::CargarLineas()
{
    // The saved lines of this return, from the descriptor's lines table keyed by DevId, with its
    // own price, quantity and moved columns.
    m_lineas->cargarGuardadas({m_d.tablaLineas, QStringLiteral("DevId"),
                               QStringLiteral("DevProPrecio"), QStringLiteral("DevProCantidad"),
                               m_d.campoMovido},
                              idDocumento());
}

bool frmDetalleDevolucion::GuardarDocumento()
{
    // Only a return being added is saved; a stored one is only shown.
    if (!ConexionPrincipal() || !agregando)
        return false;
    // The number typed must be the one whose document was taken over.
    const QString numero = numeroDocumento(ui->txtFields_2->text());
    // Example: number 100 was taken over, then 101 was typed and a command clicked without the
    // take-over succeeding. The numbers differ, so the save is refused.
    if (m_idReferido == 0 || numero != m_numeroTomado) {
        // The annulled notice is shown only when the typed number is the one soloAnulados last
        // recorded; any other mismatch gets the descriptor's not-found message.
        if (!m_numeroAnulado.isEmpty() && numero == m_numeroAnulado)
            avisarAnulado(numero);
        else
            showMessage(m_d.noExiste, QStringLiteral("Atención"), MessageIcon::Information);
        return false;
    }
    Devolucion devolucion;
    devolucion.tipoDocumento = ListaDatos::valor(ui->dtcTiposDocumento);
    devolucion.numero = ui->txtFields_1->text();
    devolucion.fecha = ui->dtpFecha->date();
    devolucion.idReferido = m_idReferido;
    devolucion.numeroReferido = ui->txtFields_2->text();
    devolucion.empId = ui->txtCliente->property(propiedadTag).toString().toInt();
    devolucion.login = estado().LoginActual;
    devolucion.lineas = m_lineas->lineas();
    devolucion.contacto = m_edicion->aGuardar();
    // On success guardar fills devIds and numeros with every document it stored, in order; the
    // form shows the last of each.
    if (!GuardadoDevolucion(*ConexionPrincipal(), m_d).guardar(devolucion))
        return false;
    m_guardados = devolucion.devIds;
    ui->txtFields_0->setText(QString::number(devolucion.devIds.last()));
    ui->txtFields_1->setText(devolucion.numeros.last());
    // Line positions in the saved value match the list's rows, so each line the save marked as
    // moved is marked at the same position.
    for (int posicion = 0; posicion < devolucion.lineas.size(); ++posicion) {
        if (devolucion.lineas.at(posicion).movido)
            m_lineas->marcarMovida(posicion);
    }
    agregando = false;
    // The form shows the last number: the others are told.
    if (const QString aviso = avisoDocumentosGuardados(devolucion.numeros); !aviso.isEmpty())
        showMessage(aviso, applicationTitle(), MessageIcon::Information);
    // Printing runs only after the save has committed, and only when a printer hook was set.
    if (imprimirDocumentos) {
        imprimirDocumentos(devolucion,
                           DatosContacto{devolucion.empId, ui->txtCliente->text(),
                                         ui->txtFields_3->text(), ui->txtFields_4->text()});
        // A print that annulled its document started a new return: Nuevo
        // begins the next one.
        agregando = false;
    }
    return true;
}

// Clearing the take-over state makes a save before any document is taken over fail the
// m_idReferido check.
void frmDetalleDevolucion::alIniciarNuevo()
{
    m_idReferido = 0;
    m_depIdReferido = 0;
    m_numeroTomado.clear();
    m_numeroAnulado.clear();
}

bool frmDetalleDevolucion::buscarContacto()
{
    // Returns false on a cancelled list, and olvidar runs only when the fields were actually
    // replaced by a chosen contact.
    omitirProximaRecarga();
    // A cancelled list leaves the contact, and what was typed over it, as they were.
    if (!mostrarEleccion(elegirContacto(m_d.tipoContacto, ui->txtCliente->text(), this),
                         ui->txtCliente, ui->txtFields_3, ui->txtFields_4))
        return false;
    m_edicion->olvidar();
    return true;
}

bool frmDetalleDevolucion::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed: the filter only reacts and then passes it to the base class.
    if (watched == ui->txtFields_2 && event->type() == QEvent::FocusOut) {
        // Leaving the box within the form, while a new return is typed; not
        // another window or a menu taking the focus, nor the box being locked.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (agregando && estadoFormulario() == EstadoFormulario::EstadoEdicion
            && ui->txtFields_2->isEnabled() && motivo != Qt::ActiveWindowFocusReason
            && motivo != Qt::PopupFocusReason)
            CargarVen(ui->txtFields_2->text());
    }
    return DocumentoBase::eventFilter(watched, event);
}

} // namespace pexalo
