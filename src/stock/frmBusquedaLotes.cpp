/*
 * Lists the stock of products in a grid and lets the user narrow it to a category and to a lot
 * location, each with a checkbox and a combo box. Every box click or combo choice goes through
 * mostrarLista, which reopens m_productos from FiltroStock::listaProductos and records the
 * criteria it used in m_listaCategoria and m_listaUbicacion. The summary print reuses those
 * recorded criteria to reset the data environment's Stock command. The detailed print instead
 * publishes the four controls' current state through publicarFiltroReporteLotes before opening its
 * report. Both prints first require a chosen value for each checked box.
 */
#include "frmBusquedaLotes.h"

#include "ui_frmBusquedaLotes.h"

#include "forms/CommandBinding.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/EnterAsTab.h"
#include "core/FormRegistry.h"
#include "core/FuncionesComunes.h"
#include "forms/RecordsetModel.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QKeyEvent>
#include <QScreen>

namespace pexalo {
namespace {

// Names looked up in FormRegistry by mostrarReporte.
const QString reporteDetallado = QStringLiteral("dtrLotes");
const QString reporteResumido = QStringLiteral("dtrStockResumen");

} // namespace

frmBusquedaLotes::frmBusquedaLotes(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBusquedaLotes>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Each column pairs a translated header with a field of the list's recordset; CANTIDAD is the
    // stock column that listaProductos produces.
    m_productosModel = new RecordsetModel(
        {{Traducir(QStringLiteral("Código")), QStringLiteral("PROCODIGO")},
         {Traducir(QStringLiteral("Descripción del Producto")), QStringLiteral("PRODESCRIPCION")},
         {Traducir(QStringLiteral("Stock Mínimo")), QStringLiteral("PROMINIMO")},
         {Traducir(QStringLiteral("Cantidad en Stock")), QStringLiteral("CANTIDAD")}},
        this);
    ui->dtgProductos->setModel(m_productosModel);
    // Key presses on the grid reach eventFilter, which hands them to the incremental search built
    // further down.
    ui->dtgProductos->installEventFilter(this);

    // Categories are loaded first so that the combo starts with no selection and categoriaElegida
    // returns nullopt for the first list.
    cargarCategorias();
    Command &ubicaciones = dtrAdedi().command(QStringLiteral("CLotesUbicaciones"));
    // A list that another form closed is opened again, and one read earlier
    // in the run may lack the locations of lots saved since.
    if (!ubicaciones.isOpen())
        ubicaciones.open();
    else
        ubicaciones.requery();
    // Both the shown text and the bound value are LOTUBICACION, so the chosen location is the
    // location text itself.
    m_ubicaciones = bind(ui->dtcUbicaciones, ubicaciones, QStringLiteral("LOTUBICACION"),
                         QStringLiteral("LOTUBICACION"));
    // The first list has no criteria: the stock of every product.
    mostrarLista(std::nullopt, std::nullopt);

    traducirControles(this,
                      {QStringLiteral("cmdAceptar"), QStringLiteral("cmdCancelar"),
                       QStringLiteral("cmdImprimirDetallado"),
                       QStringLiteral("cmdImprimirResumido"), QStringLiteral("lblProductos")},
                      CaptionRule::WithApplicationTitle);
    // The incremental search looks rows up by PRODESCRIPCION in the same model the grid shows.
    m_busqueda = std::make_unique<BusquedaIncremental>(
        BusquedaIncremental::deGrilla(ui->dtgProductos, m_productosModel,
                                      QStringLiteral("PRODESCRIPCION")),
        ui->lblProductos);

    // clicked and activated fire only on user actions, so filling or resetting the controls in
    // code never rebuilds the list; activated also fires when the same item is chosen again.
    connect(ui->chkFiltroCategoria, &QCheckBox::clicked, this,
            &frmBusquedaLotes::chkFiltroCategoria_Click);
    connect(ui->chkFiltroUbicacion, &QCheckBox::clicked, this,
            &frmBusquedaLotes::chkFiltroUbicacion_Click);
    connect(ui->dtcCategorias, &QComboBox::activated, this,
            &frmBusquedaLotes::dtcCategorias_Change);
    connect(ui->dtcUbicaciones, &QComboBox::activated, this,
            &frmBusquedaLotes::dtcUbicaciones_Change);
    // Both buttons only close the dialog; nothing is saved.
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmBusquedaLotes::close);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmBusquedaLotes::close);
    connect(ui->cmdImprimirDetallado, &QPushButton::clicked, this,
            &frmBusquedaLotes::cmdImprimirDetallado_Click);
    connect(ui->cmdImprimirResumido, &QPushButton::clicked, this,
            &frmBusquedaLotes::cmdImprimirResumido_Click);
    // Enter moves on to the next control; on a button it presses that button.
    EnterAsTab::install(this);
}

frmBusquedaLotes::~frmBusquedaLotes()
{
    CerrarRecordset(m_productos);
    CerrarRecordset(m_categorias);
}

FiltroReporteLotes frmBusquedaLotes::filtro() const
{
    // The category and location values are set only when their combo has a selection, so each
    // stays an invalid QVariant otherwise, as FiltroReporteLotes expects.
    FiltroReporteLotes leido;
    leido.chkFiltroCategoria = ui->chkFiltroCategoria->isChecked();
    if (const std::optional<int> catId = categoriaElegida())
        leido.dtcCategorias = *catId;
    leido.chkFiltroUbicacion = ui->chkFiltroUbicacion->isChecked();
    if (const std::optional<QString> ubicacion = ubicacionElegida())
        leido.dtcUbicaciones = *ubicacion;
    return leido;
}

std::optional<int> frmBusquedaLotes::categoriaElegida() const
{
    // Index -1 means nothing is chosen; any other item carries the CatId that cargarCategorias
    // stored as its data.
    if (ui->dtcCategorias->currentIndex() < 0)
        return std::nullopt;
    return ui->dtcCategorias->currentData().toInt();
}

std::optional<QString> frmBusquedaLotes::ubicacionElegida() const
{
    // When the binding is null, a chosen item yields the empty location.
    if (ui->dtcUbicaciones->currentIndex() < 0)
        return std::nullopt;
    // A lot without a location is listed, and chosen, as the empty location.
    return m_ubicaciones ? m_ubicaciones->boundValue().toString() : QString();
}

void frmBusquedaLotes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the screen's available area only on the first show; m_centrado keeps a later show
    // where the user left the dialog.
    if (!m_centrado && screen()) {
        m_centrado = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void frmBusquedaLotes::cargarCategorias()
{
    // The combo is cleared before the recordset is reopened, so a reload never duplicates items.
    ui->dtcCategorias->clear();
    CerrarRecordset(m_categorias);
    // Only active categories, ordered without regard to case.
    AbrirRecordset(QStringLiteral("SELECT * FROM categorias WHERE CatDesactivada = 0 "
                                  "ORDER BY LOWER(CatDescripcion)"),
                   m_categorias);
    if (m_categorias.isOpen()) {
        for (m_categorias.moveFirst(); !m_categorias.eof(); m_categorias.moveNext()) {
            ui->dtcCategorias->addItem(
                m_categorias.value(QStringLiteral("CatDescripcion")).toString(),
                m_categorias.value(QStringLiteral("CatId")));
        }
    }
    // No category starts chosen, so checking the category box before choosing one leaves the list
    // unchanged.
    ui->dtcCategorias->setCurrentIndex(-1);
}

void frmBusquedaLotes::mostrarLista(const std::optional<int> &catId,
                                    const std::optional<QString> &ubicacion)
{
    // The model lets go of m_productos before the recordset is closed and reopened, and takes it
    // back once it is filled.
    m_productosModel->setRecordset(Recordset());
    CerrarRecordset(m_productos);
    const CommandStatement lista
        = FiltroStock::listaProductos(ConexionPrincipal()->dialect(), catId, ubicacion);
    AbrirRecordset(lista.sql, m_productos, lista.values);
    // The criteria recorded are those of the list on screen, which the summary print uses rather
    // than the controls' current state.
    m_listaCategoria = catId;
    m_listaUbicacion = ubicacion;
    m_productosModel->setRecordset(m_productos);
    if (m_productosModel->rowCount() > 0)
        ui->dtgProductos->setCurrentIndex(m_productosModel->index(0, 0));
    ui->dtgProductos->resizeColumnsToContents();
}

void frmBusquedaLotes::chkFiltroCategoria_Click(bool checked)
{
    // Checking enables the combo and applies the category already chosen, if any, together with
    // the location when that box is checked.
    if (checked) {
        ui->dtcCategorias->setEnabled(true);
        dtcCategorias_Change();
        return;
    }
    // Unchecking drops the category; the location is kept only when its box is checked and a
    // location is chosen.
    const std::optional<QString> ubicacion = ubicacionElegida();
    if (ui->chkFiltroUbicacion->isChecked() && ubicacion)
        mostrarLista(std::nullopt, ubicacion);
    else
        mostrarLista(std::nullopt, std::nullopt);
    // The choice stays, so that checking the box again brings the same filter back.
    ui->dtcCategorias->setEnabled(false);
}

void frmBusquedaLotes::chkFiltroUbicacion_Click(bool checked)
{
    if (checked) {
        ui->dtcUbicaciones->setEnabled(true);
        dtcUbicaciones_Change();
        return;
    }
    // Unchecking drops the location; the category is kept only when its box is checked and a
    // category is chosen.
    const std::optional<int> catId = categoriaElegida();
    if (ui->chkFiltroCategoria->isChecked() && catId)
        mostrarLista(catId, std::nullopt);
    else
        mostrarLista(std::nullopt, std::nullopt);
    ui->dtcUbicaciones->setEnabled(false);
}

void frmBusquedaLotes::dtcCategorias_Change()
{
    const std::optional<int> catId = categoriaElegida();
    // With no category chosen the list stays as it is.
    if (!catId)
        return;
    const std::optional<QString> ubicacion = ubicacionElegida();
    if (ui->chkFiltroUbicacion->isChecked() && ubicacion)
        mostrarLista(catId, ubicacion);
    else
        mostrarLista(catId, std::nullopt);
}

void frmBusquedaLotes::dtcUbicaciones_Change()
{
    // With no location chosen the list is that of the empty location.
    const QString ubicacion = ubicacionElegida().value_or(QString());
    // For example, ticking the location box before choosing a location lists only the products
    // that have a lot with no location.
    const std::optional<int> catId = categoriaElegida();
    if (ui->chkFiltroCategoria->isChecked() && catId)
        mostrarLista(catId, ubicacion);
    else
        mostrarLista(std::nullopt, ubicacion);
}

bool frmBusquedaLotes::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid go to the incremental search, and its result decides whether
    // the key is consumed.
    if (watched == ui->dtgProductos && event->type() == QEvent::KeyPress)
        return m_busqueda->teclaPresionada(*static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool frmBusquedaLotes::puedeImprimir() const
{
    // A checked box with nothing chosen blocks both prints; an unchecked box is ignored even when
    // its combo has a choice.
    if (ui->chkFiltroCategoria->isChecked() && !categoriaElegida()) {
        showMessage(QStringLiteral("Debe seleccionar una categoría"), QStringLiteral("Atención"));
        return false;
    }
    if (ui->chkFiltroUbicacion->isChecked() && !ubicacionElegida()) {
        showMessage(QStringLiteral("Debe seleccionar una ubicación"), QStringLiteral("Atención"));
        return false;
    }
    return true;
}

void frmBusquedaLotes::mostrarReporte(const QString &reporte)
{
    // A false result from show means the report cannot be opened, which is only reported to the
    // user.
    if (!FormRegistry::instance().show(reporte))
        showMessage(Traducir(QStringLiteral("El reporte no está disponible.")), applicationTitle(),
                    MessageIcon::Information);
}

void frmBusquedaLotes::cmdImprimirDetallado_Click()
{
    if (!puedeImprimir())
        return;
    // The report builds its rows from this filter when it prepares itself.
    publicarFiltroReporteLotes(filtro());
    mostrarReporte(reporteDetallado);
}

void frmBusquedaLotes::cmdImprimirResumido_Click()
{
    if (!puedeImprimir())
        return;
    // The summary report reads the data environment's Stock command, so Stock is closed and given
    // the statement of the list on screen before the report opens; if setting or opening it fails,
    // the failure is shown and the report is not opened.
    Command &stock = dtrAdedi().command(QStringLiteral("Stock"));
    stock.close();
    if (!stock.setStatement(FiltroStock::resumenLotes(ConexionPrincipal()->dialect(),
                                                      m_listaCategoria, m_listaUbicacion))
        || !stock.open()) {
        MostrarError(0, mensajeFallaConDetalle(stock.lastFailure(), Operacion::Leer));
        return;
    }
    mostrarReporte(reporteResumido);
}

} // namespace pexalo
