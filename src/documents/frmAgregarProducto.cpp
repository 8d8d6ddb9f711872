/*
 * Runs the lot-quantity dialog: pedir builds it, sets its inputs, shows it modally and reads the
 * boxes back through resultado(). Loading happens once in cargar(), on the first showing or the
 * first control accessor, so the inputs set before then are the ones used. The lots grid, the
 * new-lot entry and an empty page share one stack, and focus entering a lot box marks it as the
 * box a grid row fills. A new lot is inserted at once, empty, while ValidarDatos checks the
 * quantity, the lots and the origin lot's stock before the dialog accepts.
 */
#include "frmAgregarProducto.h"

#include "ui_frmAgregarProducto.h"

#include "MovimientoStock.h"
#include "core/NumeroTecleado.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "forms/EnterAsTab.h"
#include "core/Formatos.h"
#include "forms/LimiteTecleo.h"
#include "forms/RecordsetModel.h"
#include "forms/TextoPropuesto.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"
#include "platform/Reloj.h"

#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QStyle>

#include <cmath>
#include <limits>

namespace pexalo {
namespace {

// The mark (the Tag of the old form) that makes a lot box the one a row
// chosen in the grid fills.
const char *const marcaDestino = "destino";

// A lot's identifier in digits: the widest the key can be.
constexpr int digitosLote = 10;

// The quantity as typed. A comma is read as the decimal separator it was
// meant to be, so that "1,5" draws only the separator message.
NumeroTecleado leerCantidad(const QString &texto)
{
    return leerNumeroTecleado(texto, Coma::Decimal);
}

// Grid row r is recordset position r + 1, so row 0 reads the first record.
QString campoLote(Recordset rows, int row, const char *field)
{
    rows.setAbsolutePosition(row + 1);
    return rows.value(QString::fromLatin1(field)).toString();
}

} // namespace

double frmAgregarProducto::Resultado::cantidadNumero() const
{
    // Text that yields no number gives 0.
    return leerCantidad(cantidad).numero().value_or(0.0);
}

frmAgregarProducto::frmAgregarProducto(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAgregarProducto>())
{
    ui->setupUi(this);
    ui->cmdNuevoLote->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui->cmdNuevoLote2->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui->cmdGuardarLote->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->cmdCancelarLote->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->dtpFechaIngreso->setLocale(localeActual());
    ui->dtpFechaVencimiento->setLocale(localeActual());

    // The lot boxes show what the program puts there whole; only typing is limited.
    limitarTecleo(ui->txtLoteDestino, digitosLote);
    limitarTecleo(ui->txtOtroLote, digitosLote);
    for (QLineEdit *box : {ui->txtCantidad, ui->txtLoteDestino, ui->txtOtroLote,
                           ui->txtNuevoLoteFields_1})
        seleccionarPropuesta(box);
    // The lots, the new-lot entry and nothing take turns in one place, so the
    // dialog keeps one size however the focus moves.
    ui->pilaLotes->setCurrentWidget(ui->paginaSinLotes);

    // Focus entering these controls drives eventFilter, which shows or hides the grid and marks
    // the lot box a grid row fills.
    for (QWidget *box : {static_cast<QWidget *>(ui->txtCantidad),
                         static_cast<QWidget *>(ui->txtLoteDestino),
                         static_cast<QWidget *>(ui->txtOtroLote),
                         static_cast<QWidget *>(ui->optTipos_0),
                         static_cast<QWidget *>(ui->optTipos_1)})
        box->installEventFilter(this);

    connect(ui->optTipos_0, &QRadioButton::toggled, this, &frmAgregarProducto::optTipos_Click);
    connect(ui->optTipos_1, &QRadioButton::toggled, this, &frmAgregarProducto::optTipos_Click);
    // The click and the selection model's current-row change (connected in cargar) both reach
    // dtgLotes_FilaActual, so keyboard moves in the grid fill the box as clicks do.
    connect(ui->dtgLotes, &QTableView::clicked, this, &frmAgregarProducto::dtgLotes_FilaActual);
    connect(ui->cmdNuevoLote, &QToolButton::clicked, this, &frmAgregarProducto::cmdNuevoLote_Click);
    connect(ui->cmdNuevoLote2, &QToolButton::clicked, this,
            &frmAgregarProducto::cmdNuevoLote_Click);
    connect(ui->cmdGuardarLote, &QToolButton::clicked, this,
            &frmAgregarProducto::cmdGuardarLote_Click);
    connect(ui->cmdCancelarLote, &QToolButton::clicked, this,
            &frmAgregarProducto::cmdCancelarLote_Click);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmAgregarProducto::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmAgregarProducto::reject);
    EnterAsTab::install(this);
}

frmAgregarProducto::~frmAgregarProducto() = default;

frmAgregarProducto::Resultado frmAgregarProducto::pedir(bool agregando, int proid, int depid,
                                                        Egreso egreso, QWidget *parent)
{
    frmAgregarProducto dialog(parent);
    dialog.agregando = agregando;
    dialog.proid = proid;
    dialog.depid = depid;
    // optTipos() loads the dialog first, so with SoloSalida cargar runs here; agregando, proid and
    // depid must be set before this point because cargar reads them only once.
    if (egreso == Egreso::SoloSalida) {
        dialog.optTipos(0)->setChecked(true);
        dialog.optTipos(1)->setEnabled(false);
    }
    dialog.exec();
    return dialog.resultado();
}

RespuestaLinea frmAgregarProducto::pedirLinea(QWidget *owner, const PedidoLinea &pedido)
{
    const Resultado r = pedir(pedido.entrada, pedido.proId, pedido.depId,
                              pedido.soloSalida ? Egreso::SoloSalida : Egreso::Libre, owner);
    // The other lot is passed only when "Otro Lote:" was chosen; otherwise 0, which the
    // delivery-note movement takes as no other lot.
    return RespuestaLinea{r.cancelado, r.cantidad, r.lote, r.conOtroLote ? r.otroLote : 0};
}

QLineEdit *frmAgregarProducto::txtCantidad()
{
    // Loading before handing out the control keeps a later cargar() from overwriting what the
    // caller puts in it, such as the first lot it writes into txtLoteDestino.
    cargar();
    return ui->txtCantidad;
}

QLineEdit *frmAgregarProducto::txtLoteDestino()
{
    cargar();
    return ui->txtLoteDestino;
}

QRadioButton *frmAgregarProducto::optTipos(int index)
{
    cargar();
    Q_ASSERT(index == 0 || index == 1);
    return index == 0 ? ui->optTipos_0 : ui->optTipos_1;
}

QLineEdit *frmAgregarProducto::txtOtroLote()
{
    cargar();
    return ui->txtOtroLote;
}

frmAgregarProducto::Resultado frmAgregarProducto::resultado() const
{
    Resultado leido;
    leido.cancelado = cancelado;
    leido.cantidad = ui->txtCantidad->text();
    // A lot box that is not numeric reads back as 0; the other lot is read only while its option
    // is checked.
    leido.lote = loteDeCaja(ui->txtLoteDestino).value_or(0);
    leido.conOtroLote = ui->optTipos_1->isChecked();
    leido.otroLote = leido.conOtroLote ? loteDeCaja(ui->txtOtroLote).value_or(0) : 0;
    return leido;
}

void frmAgregarProducto::showEvent(QShowEvent *event)
{
    cargar();
    QDialog::showEvent(event);
    // Whether a caller touched a control before showing it or not, the
    // dialog opens on the quantity, its proposal selected.
    if (!m_mostrado) {
        m_mostrado = true;
        // A kind of exit chosen for the user, with no other to choose, is no
        // stop for Enter or Tab: the keys go from the lot to its grid, as in
        // a purchase's dialog.
        if (ui->optTipos_0->isChecked() && !ui->optTipos_1->isEnabled())
            ui->optTipos_0->setFocusPolicy(Qt::NoFocus);
        ui->txtCantidad->setFocus(Qt::OtherFocusReason);
        ui->txtCantidad->selectAll();
    }
}

void frmAgregarProducto::cargar()
{
    // cargar runs once per dialog, whichever of showEvent or an accessor calls it first.
    if (m_cargado)
        return;
    m_cargado = true;
    cancelado = false;

    const bool loteUnico = MovimientoStock::loteUnicoActivo();
    // Incoming lines may create a lot; outgoing ones show the kind of exit instead, fixed to
    // leaving the company in single-lot mode.
    if (agregando) {
        ui->cmdNuevoLote->setVisible(true);
    } else {
        ui->cmdNuevoLote->setVisible(false);
        ui->fraTipoEgreso->setVisible(true);
        if (loteUnico) {
            // Single-lot stock leaves the company; it never goes into another lot.
            ui->optTipos_0->setChecked(true);
            ui->fraTipoEgreso->setEnabled(false);
        }
    }

    // Parented to the dialog, so it is deleted with it; each column pairs a translated header with
    // a lotes field, the two dates in short format.
    m_lotesModel = new RecordsetModel(
        {{Traducir(QStringLiteral("Lote")), QStringLiteral("LotId")},
         {Traducir(QStringLiteral("Número")), QStringLiteral("LotNumero")},
         {Traducir(QStringLiteral("Ubicación")), QStringLiteral("LotUbicacion")},
         {Traducir(QStringLiteral("Cantidad")), QStringLiteral("LotCantidad")},
         {Traducir(QStringLiteral("Fecha Ingreso")), QStringLiteral("LotIngreso"),
          GridColumn::Format::ShortDate},
         {Traducir(QStringLiteral("Fecha Venc")), QStringLiteral("LotVencimiento"),
          GridColumn::Format::ShortDate}},
        this);
    ui->dtgLotes->setModel(m_lotesModel);
    // The selection model exists only after setModel, so the row-change link is made here and not
    // in the constructor.
    connect(ui->dtgLotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmAgregarProducto::dtgLotes_FilaActual);

    cargarUbicaciones();
    cargarLotes();
    // The first lot listed, the earliest entered, is proposed as the line's lot; single-lot mode
    // may replace it just below.
    if (m_lotes.recordCount() > 0)
        ui->txtLoteDestino->setText(campoLote(m_lotes, 0, "LotId"));
    if (loteUnico)
        aplicarLoteUnico();
    traducir();
}

void frmAgregarProducto::cargarUbicaciones()
{
    // Reopened on each call, so a location typed for a lot saved from this dialog joins the list.
    CerrarRecordset(m_ubicaciones);
    // Each location once whatever its letter case, as every location list shows them.
    AbrirRecordset(QStringLiteral("SELECT MIN(LotUbicacion) AS LotUbicacion FROM lotes "
                                  "GROUP BY LOWER(LotUbicacion) ORDER BY LOWER(LotUbicacion)"),
                   m_ubicaciones);
    ui->dtcUbicaciones->clear();
    if (!m_ubicaciones.isOpen())
        return;
    for (m_ubicaciones.moveFirst(); !m_ubicaciones.eof(); m_ubicaciones.moveNext()) {
        const QString ubicacion = m_ubicaciones.value(0).toString();
        if (!ubicacion.isEmpty())
            ui->dtcUbicaciones->addItem(ubicacion);
    }
    // No location is preselected, so a new lot starts with an empty one unless the user picks or
    // types it.
    ui->dtcUbicaciones->setCurrentIndex(-1);
    ui->dtcUbicaciones->clearEditText();
}

void frmAgregarProducto::cargarLotes()
{
    CerrarRecordset(m_lotes);
    // The first lot is the one entered first, as the movement rule takes it.
    AbrirRecordset(QStringLiteral("SELECT * FROM lotes WHERE ProId = ? AND DepId = ? "
                                  "ORDER BY CASE WHEN LotIngreso IS NULL THEN 0 ELSE 1 END, "
                                  "LotIngreso, LotId"),
                   m_lotes, {proid, depid});
    // The flag stops a row change raised while the model is refilled from writing a lot into the
    // marked box.
    m_llenandoGrilla = true;
    m_lotesModel->setRecordset(m_lotes);
    m_llenandoGrilla = false;
    ui->dtgLotes->resizeColumnsToContents();
}

void frmAgregarProducto::aplicarLoteUnico()
{
    // Without the main connection nothing is fetched, yet the lot box and the new-lot button are
    // still locked below.
    if (DatabaseConnection *connection = ConexionPrincipal()) {
        const int antes = m_lotes.recordCount();
        const ResultadoStock lote = MovimientoStock(*connection).loteUnico(proid, depid);
        if (lote.ok()) {
            // Only a product with no lots before the call needs the grid reloaded, since the
            // single lot was then just created.
            if (antes == 0)
                cargarLotes();
            ui->txtLoteDestino->setText(QString::number(lote.lotId));
        } else {
            // On failure the lot box keeps the first lot cargar put there, if any, and the
            // engine's detail is shown with the reason.
            showMessage(conDetalle(lote.motivo, lote.detalle), applicationTitle(),
                        MessageIcon::Critical);
        }
    }
    ui->txtLoteDestino->setEnabled(false);
    ui->cmdNuevoLote->setEnabled(false);
}

void frmAgregarProducto::traducir()
{
    traducirControles(this,
                      {QStringLiteral("lblLabels"), QStringLiteral("fraTipoEgreso"),
                       QStringLiteral("fraNuevoLote"), QStringLiteral("optTipos"),
                       QStringLiteral("cmdAceptar"), QStringLiteral("cmdCancelar"),
                       QStringLiteral("cmdNuevoLote"), QStringLiteral("cmdNuevoLote2"),
                       QStringLiteral("cmdGuardarLote"), QStringLiteral("cmdCancelarLote"),
                       QStringLiteral("lblLotes")},
                      CaptionRule::WithApplicationTitle);
}

bool frmAgregarProducto::eventFilter(QObject *watched, QEvent *event)
{
    // Only FocusIn matters; the event is always passed on to QDialog.
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->txtLoteDestino || watched == ui->txtOtroLote)
            seleccionarDestino(static_cast<QLineEdit *>(watched));
        else
            // On the options the grid stays while it is there for the other lot.
            mostrarGrilla(watched != ui->txtCantidad && ui->optTipos_1->isChecked());
    }
    return QDialog::eventFilter(watched, event);
}

void frmAgregarProducto::seleccionarDestino(QLineEdit *box)
{
    marcar(box);
    mostrarGrilla(true);
}

void frmAgregarProducto::marcar(QLineEdit *box)
{
    // Both boxes are written, so setting the mark on one clears it from the other.
    ui->txtLoteDestino->setProperty(marcaDestino, box == ui->txtLoteDestino);
    ui->txtOtroLote->setProperty(marcaDestino, box == ui->txtOtroLote);
}

QLineEdit *frmAgregarProducto::cajaMarcada() const
{
    // Returns nullptr before any box is marked, and a grid row then fills nothing.
    for (QLineEdit *box : {ui->txtLoteDestino, ui->txtOtroLote}) {
        if (box->property(marcaDestino).toBool())
            return box;
    }
    return nullptr;
}

void frmAgregarProducto::mostrarGrilla(bool visible)
{
    // The new-lot entry keeps its place until it is saved or cancelled.
    if (ui->pilaLotes->currentWidget() == ui->paginaNuevoLote)
        return;
    ui->pilaLotes->setCurrentWidget(visible ? ui->paginaLotes : ui->paginaSinLotes);
}

void frmAgregarProducto::dtgLotes_FilaActual()
{
    if (m_llenandoGrilla)
        return;
    QLineEdit *destino = cajaMarcada();
    if (!destino)
        return;
    const QModelIndex actual = ui->dtgLotes->currentIndex();
    // With no current row, such as after the model is refilled, both boxes fall back to 0, a
    // number that names no lot.
    if (!actual.isValid()) {
        ui->txtLoteDestino->setText(QStringLiteral("0"));
        ui->txtOtroLote->setText(QStringLiteral("0"));
        return;
    }
    // Only the marked box takes the row's LotId.
    destino->setText(campoLote(m_lotes, actual.row(), "LotId"));
}

void frmAgregarProducto::optTipos_Click()
{
    const bool otroLote = ui->optTipos_1->isChecked();
    // The other-lot box is editable only while "Otro Lote:" is checked.
    ui->txtOtroLote->setEnabled(otroLote);
    // The kind of exit says which lot a row picked next is for: the other
    // lot once the stock goes into one, else the lot it leaves. The other
    // lot's grid shows at once.
    marcar(otroLote ? ui->txtOtroLote : ui->txtLoteDestino);
    if (otroLote)
        mostrarGrilla(true);
}

void frmAgregarProducto::cmdNuevoLote_Click()
{
    ui->pilaLotes->setCurrentWidget(ui->paginaNuevoLote);
    ui->dtpFechaIngreso->setDate(Reloj::hoy());
    ui->dtpFechaVencimiento->setDate(Reloj::hoy());
    ui->txtNuevoLoteFields_1->setFocus(Qt::OtherFocusReason);
}

void frmAgregarProducto::cmdGuardarLote_Click()
{
    // Nothing of the entry is checked: Aceptar validates the lot box.
    Recordset rs;
    bool ok = false;
    // Parameters in the order the stored query takes them: product, warehouse, number, entry date,
    // expiry date, location, and a quantity of 0, so the lot starts empty and only a document's
    // save fills it.
    const int guardados = EjecutarConsulta(
        QStringLiteral("Lote_Insertar"), rs,
        {proid, depid, ui->txtNuevoLoteFields_1->text(), ui->dtpFechaIngreso->date(),
         ui->dtpFechaVencimiento->date(), ui->dtcUbicaciones->currentText(), 0.0},
        &ok);
    // The id is read only when the call succeeded and inserted a row; otherwise nuevo stays 0 and
    // nothing below is selected.
    const int nuevo = ok && guardados > 0 ? UltimoIdInsertado().toInt() : 0;
    // The entry is reset and the lists reloaded whether or not the insert worked, and the grid
    // page comes back either way.
    ui->txtNuevoLoteFields_0->setText(QStringLiteral("0"));
    ui->txtNuevoLoteFields_1->setText(QStringLiteral("0"));
    cargarUbicaciones();
    cargarLotes();
    ui->pilaLotes->setCurrentWidget(ui->paginaLotes);
    if (nuevo <= 0)
        return;
    // The lot just made is the one wanted: the lot of the line, or the other
    // lot when the stock goes into one.
    QLineEdit *destino = ui->optTipos_1->isChecked() ? ui->txtOtroLote : ui->txtLoteDestino;
    marcar(destino);
    destino->setText(QString::number(nuevo));
    // The new lot's row is found by its id; the flag stops the row change that selectRow raises
    // from writing into the box again.
    for (int fila = 0; fila < m_lotesModel->rowCount(); ++fila) {
        if (campoLote(m_lotes, fila, "LotId").toInt() == nuevo) {
            m_llenandoGrilla = true;
            ui->dtgLotes->selectRow(fila);
            m_llenandoGrilla = false;
            break;
        }
    }
}

void frmAgregarProducto::cmdCancelarLote_Click()
{
    ui->txtNuevoLoteFields_0->clear();
    // Cancelling inserts nothing; the entry is reset as after a save, and the lots page comes
    // back.
    ui->txtNuevoLoteFields_1->setText(QStringLiteral("0"));
    ui->dtcUbicaciones->setCurrentIndex(-1);
    ui->dtcUbicaciones->clearEditText();
    ui->pilaLotes->setCurrentWidget(ui->paginaLotes);
}

void frmAgregarProducto::cmdAceptar_Click()
{
    if (ValidarDatos())
        accept();
}

void frmAgregarProducto::reject()
{
    // Set before closing, so resultado() reports cancelled for Cancelar, Esc and the close box
    // alike.
    cancelado = true;
    QDialog::reject();
}

std::optional<int> frmAgregarProducto::loteDeCaja(const QLineEdit *box) const
{
    bool ok = false;
    // Read in the C locale, so "." is the separator whatever the language: "12" gives 12, "12.5"
    // and "-3" give 0, "abc" gives nullopt.
    const double numero = QLocale::c().toDouble(box->text().trimmed(), &ok);
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    if (numero != std::floor(numero) || numero < 0
        || numero > double(std::numeric_limits<int>::max()))
        return 0;
    return int(numero);
}

bool frmAgregarProducto::loteExiste(int lotId) const
{
    Recordset rs;
    // The lot must belong to this product and warehouse, so a lot of another product reads as
    // missing.
    AbrirRecordset(QStringLiteral("SELECT LotId FROM lotes WHERE LotId = ? AND ProId = ? "
                                  "AND DepId = ?"),
                   rs, {lotId, proid, depid});
    const bool existe = rs.isOpen() && !rs.eof();
    CerrarRecordset(rs);
    return existe;
}

bool frmAgregarProducto::ValidarDatos()
{
    QStringList mensajes;
    const NumeroTecleado tecleada = leerCantidad(ui->txtCantidad->text());
    const std::optional<double> cantidad = tecleada.numero();
    if (tecleada.fueraDeRango())
        mensajes << mensajeFueraDeRango();
    else if (!cantidad)
        mensajes << QStringLiteral("La Cantidad debe ser un valor numérico.");
    else if (*cantidad <= 0)
        mensajes << QStringLiteral("La Cantidad debe ser mayor que 0.");
    if (ui->txtCantidad->text().contains(QLatin1Char(',')))
        mensajes << mensajeComaDecimal();

    const std::optional<int> lote = loteDeCaja(ui->txtLoteDestino);
    // Incoming: the destination lot only has to exist here; no stock is checked.
    if (agregando) {
        if (!lote)
            mensajes << QStringLiteral(
                "Debe seleccionar el Lote de destino de la cantidad a agregar.");
        else if (!loteExiste(*lote))
            mensajes << QStringLiteral("El Lote Destino ingresado no existe.");
    } else {
        // Outgoing: the origin lot must exist for this product and warehouse and hold the
        // quantity.
        if (!lote) {
            mensajes << QStringLiteral("El Lote de origen debe ser un valor numérico.");
        } else {
            Recordset rs;
            AbrirRecordset(QStringLiteral("SELECT LotCantidad FROM lotes WHERE LotId = ? "
                                          "AND ProId = ? AND DepId = ?"),
                           rs, {*lote, proid, depid});
            if (!rs.isOpen() || rs.eof()) {
                mensajes << QStringLiteral("El Lote de origen ingresado no existe.");
            } else if (cantidad) {
                // A tolerance below any quantity typed in eight characters keeps
                // sums such as 0.1 + 0.2 from refusing their own total.
                const double enLote = rs.value(0).toDouble();
                // A lot holding 5 lets 5 leave but refuses 5.5; the stock is compared only when
                // the quantity is a number.
                if (enLote < *cantidad - 1e-9)
                    mensajes << QStringLiteral("El Stock del Lote seleccionado no es suficiente "
                                               "para quitar la cantidad ingresada.");
            }
            CerrarRecordset(rs);
        }

        // The other lot is checked only when "Otro Lote:" is chosen; it must be numeric and exist
        // for the same product and warehouse.
        if (!ui->optTipos_0->isChecked() && !ui->optTipos_1->isChecked()) {
            mensajes << QStringLiteral("Debe seleccionar el Tipo de Egreso.");
        } else if (ui->optTipos_1->isChecked()) {
            const std::optional<int> otro = loteDeCaja(ui->txtOtroLote);
            if (!otro)
                mensajes << QStringLiteral("El Otro Lote debe ser un valor numérico.");
            else if (!loteExiste(*otro))
                mensajes << QStringLiteral("El Otro Lote ingresado no existe.");
        }
    }

    // Every problem is gathered first and shown in one box; false keeps the dialog open so the
    // user can correct it.
    if (mensajes.isEmpty())
        return true;
    // One message a line, the box's first line the first message.
    showMessage(mensajes.join(QLatin1Char('\n')), QStringLiteral("Verifique"),
                MessageIcon::Information);
    return false;
}

} // namespace pexalo
