/*
 * Runs one filter dialog for three document reports, chosen by `Reporte`. The constructor shows
 * only that report's frames, disables each input until its check box is ticked, and fills the
 * combo lists from data-environment commands. The check-box handlers enable their inputs and empty
 * them when cleared. The product list gates the lot and serial criteria of delivery notes.
 * `filtro()` reads the controls into the report's variant, and Aceptar passes that to `abrir`,
 * which by default is `abrirReporte`; `abrirReporte` dispatches on the variant's kind.
 */
#include "frmBusquedaDocumentos.h"

#include "ui_frmBusquedaDocumentos.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/EnterAsTab.h"
#include "forms/LimiteTecleo.h"
#include "forms/ListaDatos.h"
#include "reports/layouts/DocumentLayouts.h"
#include "platform/Reloj.h"

#include <QScreen>

namespace pexalo::reports {
namespace {

// The rows of a data-environment command as it is defined, read afresh for
// this dialog: the lists show what is stored when it opens.
void llenarDesde(QComboBox *lista, const QString &comando, const QString &campoLista,
                 const QString &campoLigado)
{
    const CommandStatement sentencia = dtrAdedi().command(comando).storedStatement();
    Recordset filas;
    AbrirRecordset(sentencia.sql, filas, sentencia.values);
    ListaDatos::llenar(lista, filas, campoLista, campoLigado);
    CerrarRecordset(filas);
    // Index -1 leaves no row chosen, so the list starts out giving no criterion.
    lista->setCurrentIndex(-1);
}

// The bound value of the chosen row, as an int. A non-numeric value gives 0, as `QString::toInt`
// does on failure.
std::optional<int> identificador(const QComboBox *lista)
{
    const QString valor = ListaDatos::valor(lista);
    if (valor.isEmpty())
        return std::nullopt;
    return valor.toInt();
}

// Unlike `clear()`, which the lot list uses, this keeps the rows and only drops the choice.
void vaciar(QComboBox *lista)
{
    lista->setCurrentIndex(-1);
}

} // namespace

bool abrirReporte(const FiltroReporte &filtro)
{
    // Anything other than the first two alternatives goes to `abrirVentas`, so a new alternative
    // added to FiltroReporte needs its own branch here.
    return std::visit(
        [](const auto &elegido) {
            using Filtro = std::decay_t<decltype(elegido)>;
            if constexpr (std::is_same_v<Filtro, FiltroReporteCompras>)
                return abrirFacturas(elegido);
            else if constexpr (std::is_same_v<Filtro, FiltroReporteRemitos>)
                return abrirRemitos(elegido);
            else
                return abrirVentas(elegido);
        },
        filtro);
}

frmBusquedaDocumentos::frmBusquedaDocumentos(Reporte reporte, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBusquedaDocumentos>())
    , m_reporte(reporte)
{
    ui->setupUi(this);
    // The object name is the registry name that `nombre` gives for the report.
    setObjectName(nombre(reporte));
    // The hints leave a title and a close button only, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const bool compras = reporte == Reporte::Compras;
    const bool remitos = reporte == Reporte::Remitos;
    ui->fraTipoDocumento->setVisible(compras);
    // A sale stores no requester and no sector: those criteria could never
    // keep one, so the sales filter does not offer them.
    ui->fraSolicitante->setVisible(remitos);
    ui->fraSector->setVisible(remitos);
    // The lot and serial controls appear only in delivery notes.
    for (QWidget *loteYSerie : {static_cast<QWidget *>(ui->chkLotes),
                                static_cast<QWidget *>(ui->lblLote),
                                static_cast<QWidget *>(ui->dtcLotes),
                                static_cast<QWidget *>(ui->chkNumSerie),
                                static_cast<QWidget *>(ui->lblNumSerie),
                                static_cast<QWidget *>(ui->txtNumSerie)})
        loteYSerie->setVisible(remitos);
    if (compras) {
        ui->fraNumero->setTitle(QStringLiteral("Filtro por Número de Documento"));
        ui->fraCliente->setTitle(QStringLiteral("Filtro por Proveedor"));
        ui->lblCliente->setText(QStringLiteral("Proveedor:"));
        // Only the object name changes; `ui->chkCliente` still points to the same box, so the
        // connection below works under either name.
        ui->chkCliente->setObjectName(QStringLiteral("chkProveedor"));
    } else {
        ui->fraNumero->setTitle(QStringLiteral("Filtro por Número de Remito"));
    }

    const QDate hoy = Reloj::hoy();
    // The default range runs from 30 days before today up to today.
    ui->dtpDesde->setFecha(hoy.addDays(-30));
    ui->dtpHasta->setFecha(hoy);
    // The contact is the one picked (the Tag): empty until a pick.
    ui->txtCliente->setProperty("Tag", QString());
    limitarTecleo(ui->txtCliente, 20);
    // These wait for their check boxes. chkLotes and chkNumSerie also wait for a product, which
    // `dtcProductos_Click` enables.
    for (QWidget *apagado :
         {static_cast<QWidget *>(ui->dtcTiposDocumento), static_cast<QWidget *>(ui->txtCliente),
          static_cast<QWidget *>(ui->cmdBuscarProveedor),
          static_cast<QWidget *>(ui->dtcSolicitantes), static_cast<QWidget *>(ui->dtcProductos),
          static_cast<QWidget *>(ui->chkLotes), static_cast<QWidget *>(ui->dtcLotes),
          static_cast<QWidget *>(ui->chkNumSerie), static_cast<QWidget *>(ui->txtNumSerie),
          static_cast<QWidget *>(ui->dtcSectores)})
        apagado->setEnabled(false);
    // The lists are filled while disabled, so their rows are ready when a box is ticked.
    cargarListas();

    switch (reporte) {
    case Reporte::Compras: setWindowTitle(QStringLiteral("Compras - Reporte con Filtro")); break;
    case Reporte::Remitos: setWindowTitle(QStringLiteral("Remitos - Reporte con Filtro")); break;
    case Reporte::Ventas: setWindowTitle(QStringLiteral("Ventas - Reporte con Filtro")); break;
    }
    // Frame-specific labels are translated only when that frame is shown.
    QStringList traducidos{QStringLiteral("lblDesde"), QStringLiteral("lblHasta"),
                           QStringLiteral("lblNumero"), QStringLiteral("lblCliente"),
                           QStringLiteral("lblProducto"), QStringLiteral("cmdAceptar"),
                           QStringLiteral("cmdCancelar")};
    if (compras)
        traducidos << QStringLiteral("lblTipoDocumento");
    if (remitos)
        traducidos << QStringLiteral("lblSolicitante") << QStringLiteral("lblLote")
                   << QStringLiteral("lblNumSerie") << QStringLiteral("lblSector");
    traducirControles(this, traducidos, CaptionRule::WithApplicationTitle);

    connect(ui->chkTipoDocumento, &QCheckBox::clicked, this,
            &frmBusquedaDocumentos::chkTipoDocumento_Click);
    connect(ui->chkCliente, &QCheckBox::clicked, this, &frmBusquedaDocumentos::chkCliente_Click);
    connect(ui->chkSolicitante, &QCheckBox::clicked, this,
            &frmBusquedaDocumentos::chkSolicitante_Click);
    connect(ui->chkSector, &QCheckBox::clicked, this, &frmBusquedaDocumentos::chkSector_Click);
    connect(ui->chkProducto, &QCheckBox::clicked, this, &frmBusquedaDocumentos::chkProducto_Click);
    connect(ui->chkLotes, &QCheckBox::clicked, this, &frmBusquedaDocumentos::chkLotes_Click);
    connect(ui->chkNumSerie, &QCheckBox::clicked, this, &frmBusquedaDocumentos::chkNumSerie_Click);
    // `activated` fires only on the user's choice, not on `setCurrentIndex`, so code that empties
    // the list must call `dtcProductos_Click` itself.
    connect(ui->dtcProductos, &QComboBox::activated, this,
            &frmBusquedaDocumentos::dtcProductos_Click);
    connect(ui->txtCliente, &QLineEdit::returnPressed, this,
            &frmBusquedaDocumentos::elegirContacto);
    connect(ui->cmdBuscarProveedor, &QToolButton::clicked, this,
            &frmBusquedaDocumentos::elegirContacto);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmBusquedaDocumentos::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmBusquedaDocumentos::close);
    // Enter moves between fields, but in txtCliente it opens the contact picker through the
    // `returnPressed` connection above.
    EnterAsTab::install(this);
    EnterAsTab::actsOnEnter(ui->txtCliente);
}

frmBusquedaDocumentos::~frmBusquedaDocumentos() = default;

QString frmBusquedaDocumentos::nombre(Reporte reporte)
{
    // Ventas breaks out to the return after the switch, so any value not matched above also gives
    // frmBusquedaVentas.
    switch (reporte) {
    case Reporte::Compras: return QStringLiteral("frmBusquedaFacturas");
    case Reporte::Remitos: return QStringLiteral("frmBusquedaRemitos");
    case Reporte::Ventas: break;
    }
    return QStringLiteral("frmBusquedaVentas");
}

FiltroReporte frmBusquedaDocumentos::filtro() const
{
    const QDate desde = ui->dtpDesde->fecha();
    const QDate hasta = ui->dtpHasta->fecha();
    const QString numero = ui->txtNumero->text();
    // A ticked box names the contact picked: none until a pick, 0 after a
    // cancelled one.
    std::optional<int> empId;
    const QString tag = ui->txtCliente->property("Tag").toString().trimmed();
    // A contact counts only while the box is ticked and a Tag is set. A non-numeric Tag would give
    // 0.
    if (ui->chkCliente->isChecked() && !tag.isEmpty())
        empId = tag.toInt();
    // The product is read whatever the state of chkProducto; clearing that box empties the list,
    // so nothing stale is passed on.
    const std::optional<int> proId = identificador(ui->dtcProductos);

    switch (m_reporte) {
    case Reporte::Compras: {
        // The braces fill members by position, so changing the order of the struct's members
        // changes what this builds.
        FiltroReporteCompras compras{desde, hasta, {}, numero, empId, proId};
        if (ui->chkTipoDocumento->isChecked())
            compras.tipoDocumento = ListaDatos::valor(ui->dtcTiposDocumento);
        return compras;
    }
    case Reporte::Remitos: {
        FiltroReporteRemitos remitos;
        remitos.desde = desde;
        remitos.hasta = hasta;
        remitos.numero = numero;
        remitos.empId = empId;
        // The requester and the sector are read from their lists without checking their boxes,
        // relying on their handlers to empty them when cleared.
        remitos.solicitante = ListaDatos::valor(ui->dtcSolicitantes);
        remitos.proId = proId;
        // A lot is a criterion only together with a product.
        if (proId)
            remitos.lotId = identificador(ui->dtcLotes);
        // The serial text counts only while its box is ticked, since clearing the box leaves the
        // text in place.
        if (ui->chkNumSerie->isChecked())
            remitos.numSerie = ui->txtNumSerie->text();
        remitos.secId = identificador(ui->dtcSectores);
        return remitos;
    }
    case Reporte::Ventas: break;
    }
    return FiltroReporteVentas{desde, hasta, numero, empId, proId};
}

void frmBusquedaDocumentos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the first show only; later shows keep wherever the user moved the dialog.
    if (!m_centrado && screen()) {
        m_centrado = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void frmBusquedaDocumentos::cargarListas()
{
    // For document types, the shown and the bound column are both the description, so
    // `tipoDocumento` carries that text. Products are bound to ProId.
    if (m_reporte == Reporte::Compras)
        llenarDesde(ui->dtcTiposDocumento, QStringLiteral("TiposDocumento"),
                    QStringLiteral("TipDocDescripcion"), QStringLiteral("TipDocDescripcion"));
    llenarDesde(ui->dtcProductos, QStringLiteral("CProductosActivos"),
                QStringLiteral("ProDescripcion"), QStringLiteral("ProId"));
    if (m_reporte == Reporte::Remitos) {
        llenarDesde(ui->dtcSolicitantes, QStringLiteral("Solicitantes"),
                    QStringLiteral("REMNOMSOLICITANTE"), QStringLiteral("REMNOMSOLICITANTE"));
        llenarDesde(ui->dtcSectores, QStringLiteral("Sectores"), QStringLiteral("SecDescripcion"),
                    QStringLiteral("SecId"));
    }
}

void frmBusquedaDocumentos::chkTipoDocumento_Click(bool checked)
{
    ui->dtcTiposDocumento->setEnabled(checked);
    if (!checked)
        vaciar(ui->dtcTiposDocumento);
}

void frmBusquedaDocumentos::chkCliente_Click(bool checked)
{
    ui->txtCliente->setEnabled(checked);
    ui->cmdBuscarProveedor->setEnabled(checked);
    // Both the text and the Tag are emptied, so `filtro()` no longer sees the contact.
    if (!checked) {
        ui->txtCliente->clear();
        ui->txtCliente->setProperty("Tag", QString());
    }
}

void frmBusquedaDocumentos::chkSolicitante_Click(bool checked)
{
    ui->dtcSolicitantes->setEnabled(checked);
    if (!checked)
        vaciar(ui->dtcSolicitantes);
}

void frmBusquedaDocumentos::chkSector_Click(bool checked)
{
    ui->dtcSectores->setEnabled(checked);
    if (!checked)
        vaciar(ui->dtcSectores);
}

void frmBusquedaDocumentos::chkProducto_Click(bool checked)
{
    ui->dtcProductos->setEnabled(checked);
    if (checked)
        return;
    // `setChecked` does not emit `clicked`, so the dependent handlers are called by hand to
    // disable and empty their inputs.
    if (m_reporte == Reporte::Remitos) {
        for (QCheckBox *dependiente : {ui->chkLotes, ui->chkNumSerie}) {
            if (dependiente->isChecked()) {
                dependiente->setChecked(false);
                if (dependiente == ui->chkLotes)
                    chkLotes_Click(false);
                else
                    chkNumSerie_Click(false);
            }
        }
    }
    // After the list is emptied, `dtcProductos_Click` disables the lot and serial boxes, since
    // `activated` will not fire.
    vaciar(ui->dtcProductos);
    dtcProductos_Click();
}

// The lot and serial-number criteria belong to a product.
void frmBusquedaDocumentos::dtcProductos_Click()
{
    if (m_reporte != Reporte::Remitos)
        return;
    const bool elegido = identificador(ui->dtcProductos).has_value();
    ui->chkLotes->setEnabled(elegido);
    ui->chkNumSerie->setEnabled(elegido);
    // Choosing another product while lots are ticked reloads the lot list for that product.
    if (elegido)
        chkLotes_Click(ui->chkLotes->isChecked());
    else
        ui->dtcLotes->setEnabled(false);
}

// Ticked: every lot of the product, none chosen; cleared: no list.
void frmBusquedaDocumentos::chkLotes_Click(bool checked)
{
    ui->dtcLotes->setEnabled(checked);
    // Clearing the box removes the rows, so a later tick always reloads them.
    if (!checked) {
        ui->dtcLotes->clear();
        return;
    }
    Recordset lotes;
    AbrirRecordset(QStringLiteral("SELECT LotId, LotNumero FROM lotes WHERE ProId = ? "
                                  "ORDER BY LotId"),
                   lotes, {identificador(ui->dtcProductos).value_or(0)});
    // Cleared first, so that the previous product's lots do not stay in the list.
    ui->dtcLotes->clear();
    ListaDatos::llenar(ui->dtcLotes, lotes, QStringLiteral("LotNumero"), QStringLiteral("LotId"));
    CerrarRecordset(lotes);
    vaciar(ui->dtcLotes);
}

// The serial text stays while the box is cleared, and counts only when ticked.
void frmBusquedaDocumentos::chkNumSerie_Click(bool checked)
{
    ui->txtNumSerie->setEnabled(checked);
}

void frmBusquedaDocumentos::elegirContacto()
{
    const QString tipo = m_reporte == Reporte::Compras ? QStringLiteral("Proveedores")
                                                       : QStringLiteral("Clientes");
    // The picker is opened for suppliers or customers by report kind, starting from the text typed
    // so far.
    mostrarEleccion(frmGrillaContactos::elegir(tipo, ui->txtCliente->text(), this),
                    ui->txtCliente);
}

void frmBusquedaDocumentos::cmdAceptar_Click()
{
    // The report shows what it was handed; this form keeps its values.
    if (abrir)
        abrir(filtro());
}

} // namespace pexalo::reports
