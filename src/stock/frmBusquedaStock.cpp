/*
 * Gathers the stock search criteria from checkboxes, bound combo boxes and two quantity fields
 * into a FiltroBusquedaStock in leerFiltro, and has FiltroStock::busquedaStock build the statement
 * set on the data environment's Stock command. The grid is bound to Stock once it opens, and the
 * print button opens a report that reads the same command, so the printed rows are those of the
 * last search. Printing is enabled by a successful search and disabled again once the report
 * window shows. The location combo starts bound to every lot location and is refilled with one
 * warehouse's locations when its box is ticked with a warehouse chosen.
 */
#include "frmBusquedaStock.h"

#include "ui_frmBusquedaStock.h"

#include "forms/CommandBinding.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/EnterAsTab.h"
#include "core/FormRegistry.h"
#include "core/FuncionesComunes.h"
#include "forms/RecordsetModel.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"

namespace pexalo {
namespace {

const QString reporte = QStringLiteral("dtrStockPorUbicacion");

Command &comando(const char *name)
{
    return dtrAdedi().command(QString::fromLatin1(name));
}

// The rows of a list: a command that another form closed is opened again,
// and a read-only list read earlier in the run may lack rows saved since.
Command &lista(const char *name, bool releer)
{
    Command &command = comando(name);
    if (!command.isOpen())
        command.open();
    else if (releer)
        command.requery();
    return command;
}

std::optional<int> enteroElegido(const ListBinding *binding)
{
    // A null binding, or a bound value that is invalid or null, means nothing is chosen; any other
    // value is read as an int.
    const QVariant value = binding ? binding->boundValue() : QVariant();
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toInt();
}

void atencion(const char *texto)
{
    showMessage(QString::fromUtf8(texto), QStringLiteral("Atención"));
}

} // namespace

frmBusquedaStock::frmBusquedaStock(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBusquedaStock>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);

    m_categorias = bind(ui->dtcCategorias, lista("CCategoriasActivas", true),
                        QStringLiteral("CatDescripcion"), QStringLiteral("CatId"));
    // Depositos is shared with the warehouses form, whose row it must not move.
    m_depositos = bind(ui->dtcDepositos, lista("Depositos", false), QStringLiteral("DepNombre"),
                       QStringLiteral("DepId"));
    m_ubicaciones = bind(ui->dtcUbicaciones, lista("CLotesUbicaciones", true),
                         QStringLiteral("LOTUBICACION"), QStringLiteral("LOTUBICACION"));

    traducirControles(this,
                      {QStringLiteral("lblLabels"), QStringLiteral("cmdBuscar"),
                       QStringLiteral("cmdImprimir"), QStringLiteral("cmdCerrar")},
                      CaptionRule::WithApplicationTitle);

    // The category and warehouse boxes only enable their combos; the location box also reloads its
    // list.
    connect(ui->chkFiltroRamos, &QCheckBox::toggled, ui->dtcCategorias, &QWidget::setEnabled);
    connect(ui->chkFiltroDeposito, &QCheckBox::toggled, ui->dtcDepositos, &QWidget::setEnabled);
    connect(ui->chkFiltroUbicacion, &QCheckBox::toggled, this,
            &frmBusquedaStock::chkFiltroUbicacion_Toggled);
    connect(ui->cmdBuscar, &QPushButton::clicked, this, &frmBusquedaStock::cmdBuscar_Click);
    connect(ui->cmdImprimir, &QPushButton::clicked, this, &frmBusquedaStock::cmdImprimir_Click);
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &frmBusquedaStock::close);
    EnterAsTab::install(this);
}

frmBusquedaStock::~frmBusquedaStock()
{
    CerrarRecordset(m_ubicacionesDeposito);
}

void frmBusquedaStock::chkFiltroUbicacion_Toggled(bool checked)
{
    // Unticking, or ticking with no warehouse chosen, only enables or disables the combo, which
    // keeps the items it holds.
    ui->dtcUbicaciones->setEnabled(checked);
    const std::optional<int> depId = enteroElegido(m_depositos);
    if (!checked || !depId)
        return;
    // Only the locations of the chosen warehouse's lots, until the box is ticked again.
    unbind(ui->dtcUbicaciones);
    // The combo is filled by hand from now on and read through its current text in leerFiltro.
    m_ubicaciones = nullptr;
    CerrarRecordset(m_ubicacionesDeposito);
    // Grouping on LOWER keeps one entry for locations that differ only in case, with MIN picking
    // one spelling; the null location sorts first and shows as an empty item.
    AbrirRecordset(QStringLiteral("SELECT MIN(LotUbicacion) AS LOTUBICACION FROM lotes "
                                  "WHERE DepId = ? GROUP BY LOWER(LotUbicacion) "
                                  "ORDER BY CASE WHEN LOWER(LotUbicacion) IS NULL "
                                  "THEN 0 ELSE 1 END, LOWER(LotUbicacion)"),
                   m_ubicacionesDeposito, {*depId});
    ui->dtcUbicaciones->clear();
    if (m_ubicacionesDeposito.isOpen()) {
        for (m_ubicacionesDeposito.moveFirst(); !m_ubicacionesDeposito.eof();
             m_ubicacionesDeposito.moveNext())
            ui->dtcUbicaciones->addItem(m_ubicacionesDeposito.value(0).toString());
    }
    // No location starts chosen, so a search needs a choice first.
    ui->dtcUbicaciones->setCurrentIndex(-1);
}

std::optional<FiltroBusquedaStock> frmBusquedaStock::leerFiltro() const
{
    FiltroBusquedaStock filtro;
    // Each ticked box must have a value: the first one without stops the search with its message.
    // An unticked box leaves its criterion unset.
    if (ui->chkFiltroRamos->isChecked()) {
        filtro.catId = enteroElegido(m_categorias);
        if (!filtro.catId) {
            atencion("Debe seleccionar una categoría");
            return std::nullopt;
        }
    }
    if (ui->chkFiltroDeposito->isChecked()) {
        filtro.depId = enteroElegido(m_depositos);
        if (!filtro.depId) {
            atencion("Debe seleccionar un depóstio");
            return std::nullopt;
        }
    }
    if (ui->chkFiltroUbicacion->isChecked()) {
        if (ui->dtcUbicaciones->currentIndex() < 0) {
            atencion("Debe seleccionar una ubicación");
            return std::nullopt;
        }
        // A lot without a location is listed, and chosen, as the empty location.
        filtro.ubicacion = ui->dtcUbicaciones->currentText();
    }
    filtro.debajoDelMinimo = ui->chkFiltroMinimo->isChecked();
    filtro.enElMinimo = ui->chkFiltroIgualStockMinimo->isChecked();
    filtro.vencidos = ui->chkFiltroVencidos->isChecked();
    // The quantity bounds have no box: a text of 0.5 or less leaves the bound out, so "3" sets 3
    // and "0.4" sets none.
    filtro.menorQue = FiltroStock::limiteUnidades(ui->txtUnidadesMenor->text());
    filtro.mayorQue = FiltroStock::limiteUnidades(ui->txtUnidadesMayor->text());
    return filtro;
}

void frmBusquedaStock::cmdBuscar_Click()
{
    const std::optional<FiltroBusquedaStock> filtro = leerFiltro();
    if (!filtro)
        return;
    // The grid lets go of Stock before it is closed and given the new statement.
    unbind(ui->dtgStock);
    Command &stock = comando("Stock");
    stock.close();
    if (!stock.setStatement(FiltroStock::busquedaStock(ConexionPrincipal()->dialect(), *filtro))
        || !stock.open()) {
        MostrarError(0, mensajeFallaConDetalle(stock.lastFailure(), Operacion::Leer));
        return;
    }
    // Stock's fields shown in the grid; the two date columns use the short date format.
    bind(ui->dtgStock, stock,
         {{QStringLiteral("Código"), QStringLiteral("PROCODIGO")},
          {QStringLiteral("Producto"), QStringLiteral("ProDescripcion")},
          {QStringLiteral("Mínimo"), QStringLiteral("ProMinimo")},
          {QStringLiteral("Cantidad"), QStringLiteral("LotCantidad")},
          {QStringLiteral("Depósito"), QStringLiteral("DepNombre")},
          {QStringLiteral("Ubicación"), QStringLiteral("LotUbicacion")},
          {QStringLiteral("Cód. Lote"), QStringLiteral("LotId")},
          {QStringLiteral("Núm. Lote"), QStringLiteral("LotNumero")},
          {QStringLiteral("Fec. Ingreso"), QStringLiteral("LotIngreso"),
           GridColumn::Format::ShortDate},
          {QStringLiteral("Fec. Venc."), QStringLiteral("LotVencimiento"),
           GridColumn::Format::ShortDate}});
    ui->dtgStock->resizeColumnsToContents();
    // Printing becomes possible only once Stock holds a search's rows.
    ui->cmdImprimir->setEnabled(true);
}

void frmBusquedaStock::cmdImprimir_Click()
{
    // With no report window the button stays enabled and only a message is shown.
    QWidget *report = FormRegistry::instance().show(reporte);
    if (!report) {
        showMessage(Traducir(QStringLiteral("El reporte no está disponible.")), applicationTitle(),
                    MessageIcon::Information);
        return;
    }
    // The report closes Stock when its window closes: printing again needs a
    // new search. A report stopped before its window showed left Stock as it was.
    if (report->isVisible())
        ui->cmdImprimir->setEnabled(false);
}

} // namespace pexalo
