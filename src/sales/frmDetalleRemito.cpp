/*
 * Runs the delivery-note entry form. It loads a stored note into its widgets and `LineasDocumento`
 * lines, saves through `GuardadoRemito`, and can copy a quote's customer, date and lines by its
 * number. Three values carry state between events. `m_origenAceptado` is the origin depot the
 * lines belong to. `m_presupuestoTomado` is the quote already taken. `m_anulado` blocks saving and
 * editing. `alIniciarNuevo` clears all three. Each line's lot is asked from the origin depot when
 * the line is added.
 */
#include "frmDetalleRemito.h"

#include "ui_frmDetalleRemito.h"

#include "GuardadoRemito.h"
#include "frmFicha.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "forms/EnterAsTab.h"
#include "forms/ListaDatos.h"
#include "platform/MessageSink.h"
#include "reports/layouts/DocumentLayouts.h"
#include "documents/frmAgregarProducto.h"

#include <QDate>
#include <QFocusEvent>
#include <QHeaderView>

namespace pexalo {
namespace {

// The customer's `EmpId` is kept as text in this dynamic property of `txtCliente`. The save reads
// it back, and a missing or non-numeric value saves as 0.
const char propiedadTag[] = "Tag";

const QString anulado
    = QStringLiteral("Este remito está anulado y no puede modificarse. No se guardó nada.");

QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// `setupUi` must come first, and the document setup must come before the lines are built on
// `lvRemPro`. The lambda reads the origin depot at each call, so added products always come from
// the current origin.
frmDetalleRemito::frmDetalleRemito(QWidget *parent)
    : DocumentoBase(parent)
    , ui(std::make_unique<Ui::frmDetalleRemito>())
{
    ui->setupUi(this);
    ui->lvRemPro->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));
    ui->cmdFicha->setToolTip(QStringLiteral("Ingresar Ficha"));
    iniciar(ConfiguracionDocumento::de(TipoDocumento::Remito));
    ui->fraFrames_1->configurar(QStringLiteral("o doble clic para agregar productos al remito"),
                                 true);
    m_lineas = new LineasDocumento(*this, TipoDocumento::Remito, ui->lvRemPro);
    m_lineas->pedirLinea = &frmAgregarProducto::pedirLinea;
    ui->fraFrames_1->agregarA(*this, *m_lineas, [this] {
        return ListaDatos::valor(ui->dtcDepositoOrigen).toInt();
    });
    elegirCliente = [](QWidget *owner, const QString &nombre) {
        return frmGrillaContactos::elegir(QStringLiteral("Clientes"), nombre, owner);
    };
    // Enter in the customer box picks the customer, as the button does.
    EnterAsTab::actsOnEnter(ui->txtCliente);
    connect(ui->txtCliente, &QLineEdit::returnPressed, this, &frmDetalleRemito::buscarCliente);
    connect(ui->cmdBuscarProveedor, &QAbstractButton::clicked, this,
            &frmDetalleRemito::buscarCliente);
    // Each modal dialog the form opens (the ficha, the customer picker, a lot prompt) first calls
    // `omitirProximaRecarga`.
    connect(ui->cmdFicha, &QAbstractButton::clicked, this, [this] {
        omitirProximaRecarga();
        fichaRemito().exec();
    });
    // `activated` fires only on the user's choice, so setting the combo from code, as loading
    // does, never prompts.
    connect(ui->dtcDepositoOrigen, &QComboBox::activated, this, &frmDetalleRemito::origenElegido);
    connect(ui->optTipos_0, &QAbstractButton::clicked, this, [this] { optTipos_Click(0); });
    connect(ui->optTipos_1, &QAbstractButton::clicked, this, [this] { optTipos_Click(1); });
    // Watches focus leaving the quote box; see `eventFilter`.
    ui->txtFields_2->installEventFilter(this);
}

frmDetalleRemito::~frmDetalleRemito() = default;

// Created once, with the form as its parent. Its text therefore stays from one note to the next
// until `alIniciarNuevo` or loading a note replaces it.
frmFicha &frmDetalleRemito::fichaRemito()
{
    if (!m_ficha)
        m_ficha = new frmFicha(this);
    return *m_ficha;
}

// With no main connection the lists keep what they hold.
void frmDetalleRemito::Actualizar()
{
    if (!ConexionPrincipal())
        return;
    // The requester may be typed: the typed text survives the reload.
    const QString solicitante = ui->dtcSolicitantes->currentText();
    ListaDatos::leer(ui->dtcSolicitantes,
                     QStringLiteral("SELECT DISTINCT RemNomSolicitante FROM remitos "
                                    "WHERE RemNomSolicitante IS NOT NULL"),
                     {}, QStringLiteral("RemNomSolicitante"), QStringLiteral("RemNomSolicitante"));
    // When the typed requester is not in the new list, `findText` gives -1 and nothing is
    // selected. `setEditText` then puts the typed text back.
    ui->dtcSolicitantes->setCurrentIndex(ui->dtcSolicitantes->findText(solicitante));
    ui->dtcSolicitantes->setEditText(solicitante);
    ui->fraFrames_1->cargar();
    // Deactivated sectors stay listed: a stored note may name one.
    ListaDatos::leer(ui->dtcSectores, QStringLiteral("SELECT SecId, SecDescripcion FROM sectores"),
                     {}, QStringLiteral("SecDescripcion"), QStringLiteral("SecId"));
    // One query fills both depot lists, so origin and destination offer the same active depots.
    const QString depositos
        = QStringLiteral("SELECT DepId, DepNombre FROM depositos WHERE DepDesactivado = 0");
    ListaDatos::leer(ui->dtcDepositoOrigen, depositos, {}, QStringLiteral("DepNombre"),
                     QStringLiteral("DepId"));
    ListaDatos::leer(ui->dtcDepositoDestino, depositos, {}, QStringLiteral("DepNombre"),
                     QStringLiteral("DepId"));
}

// `CargarRem` is the entry point the delivery-note list names in `miembroCarga`.
void frmDetalleRemito::CargarRem(int remid)
{
    cargarDocumento(remid);
}


void frmDetalleRemito::llenarCabecera(const Recordset &fila)
{
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("RemNumero"))));
    ui->dtpFecha->setDate(fechaDe(fila.value(QStringLiteral("RemFecha"))));
    ui->txtFields_2->setText(texto(fila.value(QStringLiteral("PreNumero"))));
    // Records the stored quote as taken, so leaving the quote box does not replace the saved
    // lines.
    m_presupuestoTomado = ui->txtFields_2->text().trimmed();
    const int empId = fila.value(QStringLiteral("EmpId")).toInt();
    QString cliente;
    Recordset contacto;
    // An `EmpId` of 0, or a contact that is gone, leaves the name empty, while the property still
    // holds the stored id.
    if (empId != 0
        && AbrirRecordset(QStringLiteral("SELECT EmpNombreFantasia FROM contactos WHERE EmpId = ?"),
                          contacto, {empId})
        && contacto.absolutePosition() > 0)
        cliente = texto(contacto.value(0));
    ui->txtCliente->setProperty(propiedadTag, QString::number(empId));
    ui->txtCliente->setText(cliente);
    const QString solicitante = texto(fila.value(QStringLiteral("RemNomSolicitante")));
    ui->dtcSolicitantes->setCurrentIndex(ui->dtcSolicitantes->findText(solicitante));
    ui->dtcSolicitantes->setEditText(solicitante);
    ListaDatos::elegir(ui->dtcSectores, texto(fila.value(QStringLiteral("SecId"))));
    ListaDatos::elegir(ui->dtcDepositoOrigen, texto(fila.value(QStringLiteral("DepIdOrigen"))));
    // Later origin changes are compared against the stored origin.
    m_origenAceptado = ListaDatos::valor(ui->dtcDepositoOrigen);
    // The destination the note was stored with; it cannot change any more.
    const int destino = fila.value(QStringLiteral("DepIdDestino")).toInt();
    (destino != 0 ? ui->optTipos_1 : ui->optTipos_0)->setChecked(true);
    ListaDatos::elegir(ui->dtcDepositoDestino, destino != 0 ? QString::number(destino) : QString());
    ui->fraDestino->setEnabled(false);
    ui->txtFields_3->setPlainText(texto(fila.value(QStringLiteral("RemObservaciones"))));
    ui->txtFields_4->setText(texto(fila.value(QStringLiteral("RemNumFicha"))));
    fichaRemito().setTexto(texto(fila.value(QStringLiteral("RemFicha"))));
    // Drives both `soloConsulta` and the save's refusal.
    m_anulado = fila.value(QStringLiteral("RemAnulado")).toInt() != 0;
}

void frmDetalleRemito::CargarLineas()
{
    // The line table and its id, price, quantity and stock-out columns for a note's stored lines.
    m_lineas->cargarGuardadas({QStringLiteral("remitos_productos"), QStringLiteral("RemId"),
                               QStringLiteral("RemProPrecio"), QStringLiteral("RemProCantidad"),
                               QStringLiteral("RemProBajaStock")},
                              idDocumento());
}

bool frmDetalleRemito::GuardarDocumento()
{
    if (!ConexionPrincipal())
        return false;
    // An annulled note is refused with a message before anything is read from the form.
    if (m_anulado) {
        showMessage(Traducir(anulado), Traducir(QStringLiteral("Atención")),
                    MessageIcon::Information);
        return false;
    }
    Remito remito;
    // An id of 0 marks a new note.
    remito.remId = agregando ? 0 : idDocumento();
    remito.numero = ui->txtFields_1->text();
    remito.fecha = ui->dtpFecha->date();
    remito.depIdOrigen = ListaDatos::valor(ui->dtcDepositoOrigen).toInt();
    // "No destination" (`optTipos_0`) saves destination 0, whatever the destination combo shows.
    remito.depIdDestino
        = ui->optTipos_1->isChecked() ? ListaDatos::valor(ui->dtcDepositoDestino).toInt() : 0;
    remito.preNumero = ui->txtFields_2->text();
    remito.empId = ui->txtCliente->property(propiedadTag).toString().toInt();
    remito.secId = ListaDatos::valor(ui->dtcSectores).toInt();
    remito.solicitante = ui->dtcSolicitantes->currentText();
    remito.login = estado().LoginActual;
    remito.observaciones = ui->txtFields_3->toPlainText();
    remito.numFicha = ui->txtFields_4->text();
    remito.ficha = fichaRemito().texto();
    remito.lineas = m_lineas->lineas();
    if (!GuardadoRemito(*ConexionPrincipal()).guardar(remito))
        return false;
    // Shows the id held in `remito` after the save.
    ui->txtFields_0->setText(QString::number(remito.remId));
    // Lines that the save reports as moved are marked in the list by their position.
    for (int posicion = 0; posicion < remito.lineas.size(); ++posicion) {
        if (remito.lineas.at(posicion).movido)
            m_lineas->marcarMovida(posicion);
    }
    // A stored note keeps its destination.
    ui->fraDestino->setEnabled(false);
    agregando = false;
    return true;
}

// The ficha is cleared only if it already exists; a new note does not create it.
void frmDetalleRemito::alIniciarNuevo()
{
    m_origenAceptado.clear();
    m_presupuestoTomado.clear();
    m_anulado = false;
    if (m_ficha)
        m_ficha->setTexto(QString());
}

void frmDetalleRemito::imprimir()
{
    // The stored note, as the database holds it.
    reports::abrirRemito(idDocumento());
}

std::optional<QString> frmDetalleRemito::soloConsulta() const
{
    // A non-empty reason makes the form read-only; `std::nullopt` leaves it editable.
    if (m_anulado)
        return QStringLiteral("Este remito está anulado y no puede modificarse.");
    return std::nullopt;
}

void frmDetalleRemito::origenElegido()
{
    const QString elegido = ListaDatos::valor(ui->dtcDepositoOrigen);
    // The same depot, or no lines yet, is accepted without asking.
    if (elegido == m_origenAceptado || ui->lvRemPro->topLevelItemCount() == 0) {
        m_origenAceptado = elegido;
        return;
    }
    // The lines hold lots of the origin: another origin cannot keep them.
    const MessageAnswer respuesta = showMessage(
        QStringLiteral("Cambiar de Depósito limpiará todos los productos agregados al presente "
                       "documento. ¿Está seguro?"),
        QStringLiteral("Confirme"), MessageIcon::Question, MessageButtons::YesNo);
    // Example: with lines taken from depot A, the user picks B. Yes empties the lines and accepts
    // B. No puts the combo back on A.
    if (respuesta == MessageAnswer::Yes) {
        ui->lvRemPro->clear();
        m_origenAceptado = elegido;
    } else {
        ListaDatos::elegir(ui->dtcDepositoOrigen, m_origenAceptado);
    }
}

void frmDetalleRemito::optTipos_Click(int index)
{
    // Each click clears the destination. Only option 1 lets the user choose one.
    ListaDatos::elegir(ui->dtcDepositoDestino, QString());
    ui->dtcDepositoDestino->setEnabled(index == 1);
}

void frmDetalleRemito::buscarCliente()
{
    omitirProximaRecarga();
    // `mostrarEleccion` shows the picked customer in `txtCliente`.
    mostrarEleccion(elegirCliente(this, ui->txtCliente->text()), ui->txtCliente);
}

bool frmDetalleRemito::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the quote box for another control of the form takes the quote over.
    if (watched == ui->txtFields_2 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or to a popup, such as a combo's list, does not take the
        // quote.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            CargarPresupuesto(ui->txtFields_2->text());
    }
    // The event always goes on to `DocumentoBase`; this filter never consumes it.
    return DocumentoBase::eventFilter(watched, event);
}

void frmDetalleRemito::CargarPresupuesto(const QString &numero)
{
    // Leaving the box with the number already taken keeps the lines as they
    // are: taking it again would drop lines added since and ask every lot anew.
    const QString buscado = numeroDocumento(numero);
    // An empty normalized number, or the quote already taken, changes nothing.
    if (buscado.isEmpty() || buscado == m_presupuestoTomado)
        return;
    Recordset presupuesto;
    // The customer's trade name, or its legal name when that is null or empty. The INNER JOIN
    // leaves out a quote whose customer row is gone. With several quotes under one number, the
    // lowest `PreId` is used.
    if (!AbrirRecordset(QStringLiteral("SELECT P.PreId, P.EmpId, P.PreFecha, "
                                       "CASE WHEN COALESCE(C.EmpNombreFantasia, '') = '' "
                                       "THEN C.EmpRazonSocial ELSE C.EmpNombreFantasia END "
                                       "AS NomCliente FROM presupuestos P INNER JOIN contactos C "
                                       "ON C.EmpId = P.EmpId WHERE P.PreNumero = ? ORDER BY P.PreId"),
                        presupuesto, {buscado}))
        return;
    // When no quote is found, the form and `m_presupuestoTomado` stay as they were, so leaving the
    // box again retries.
    if (presupuesto.absolutePosition() > 0) {
        ui->txtCliente->setText(texto(presupuesto.value(QStringLiteral("NomCliente"))));
        ui->txtCliente->setProperty(propiedadTag,
                                    texto(presupuesto.value(QStringLiteral("EmpId"))));
        ui->dtpFecha->setDate(fechaDe(presupuesto.value(QStringLiteral("PreFecha"))));
        m_presupuestoTomado = buscado;
        CargarLineasReferencia(presupuesto.value(QStringLiteral("PreId")).toInt());
    }
    CerrarRecordset(presupuesto);
}

void frmDetalleRemito::CargarLineasReferencia(int preId)
{
    // The lines are cleared before the read, so a failed read leaves the list empty.
    ui->lvRemPro->clear();
    Recordset lineas;
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.PreProPrecio, L.PreProCantidad, "
                                       "P.ProCodigo, P.ProDescripcion, P.ProIVA "
                                       "FROM presupuestos_productos L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.PreId = ?"),
                        lineas, {preId}))
        return;
    // The origin is read once for every line of the quote.
    const int origen = ListaDatos::valor(ui->dtcDepositoOrigen).toInt();
    for (lineas.moveFirst(); !lineas.eof(); lineas.moveNext()) {
        const int proId = lineas.value(QStringLiteral("ProId")).toInt();
        const double precio = lineas.value(QStringLiteral("PreProPrecio")).toDouble();
        const double cantidad = lineas.value(QStringLiteral("PreProCantidad")).toDouble();
        const QVariant iva = lineas.value(QStringLiteral("ProIVA"));
        // Each line's lot is asked now: the save takes nothing out of no lot.
        // Without an origin, or cancelled, the line has none and the save names it.
        RespuestaLinea lote;
        if (origen != 0) {
            omitirProximaRecarga();
            lote = m_lineas->pedirLinea(this, {proId, origen, false, false});
        }
        // A line gets a lot only when the prompt was not cancelled and returned a lot other than
        // 0.
        const bool conLote = !lote.cancelado && lote.lote != 0;
        // Columns: code, description, VAT, price, quantity, amount, an empty column, lot and other
        // lot. For example, 3 at 2.5 gives an amount of 7.5, each written with `numeroConPunto`.
        m_lineas->agregarLinea(
            proId, {texto(lineas.value(QStringLiteral("ProCodigo"))),
                    texto(lineas.value(QStringLiteral("ProDescripcion"))),
                    iva.isNull() ? QString() : numeroConPunto(iva.toDouble()), numeroConPunto(precio),
                    numeroConPunto(cantidad), numeroConPunto(cantidad * precio), QString(),
                    conLote ? QString::number(lote.lote) : QString(),
                    conLote ? QString::number(lote.otroLote) : QString()});
    }
    CerrarRecordset(lineas);
}

} // namespace pexalo
