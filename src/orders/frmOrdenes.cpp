/*
 * The order list window: a grid of purchase orders filtered by the state chosen in the combo box,
 * with toolbar commands to start or open an order in the order form and to delete, sum, process or
 * print the ticked orders. Each toolbar action reaches tbrPrincipal_ButtonClick by its object
 * name, and that handler routes the command through ejecutar, so a thrown std::exception is shown
 * as an error instead of leaving the slot. CargarOrdenes builds the statement for the current view
 * and search, keeps it for printing and hands its reading to the model. A ReloadOnActivation reads
 * the view again whenever the window is reactivated; buscar, procesar and imprimir skip or suspend
 * that reload so that their own reading or the ticks stay.
 */
#include "frmOrdenes.h"

#include "ui_frmOrdenes.h"

#include "AlmacenOrdenes.h"
#include "MensajeFalla.h"
#include "ModeloOrdenes.h"
#include "OrdenCompra.h"
#include "frmImprimirOpciones.h"
#include "frmOrden.h"
#include "frmProcesar.h"

#include "core/Configuracion.h"
#include "core/FormRegistry.h"
#include "core/Formatos.h"
#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/ListRead.h"
#include "forms/CierreConPregunta.h"
#include "forms/ColumnasGrilla.h"
#include "forms/DibujoEstandar.h"
#include "forms/ReloadOnActivation.h"
#include "platform/MessageSink.h"
#include "platform/Shell.h"
#include "reports/layouts/OrderLayouts.h"
#include "platform/Reloj.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

namespace pexalo {
namespace {

const QString atencion = QStringLiteral("Atención");
const QString ningunaSeleccionada = QStringLiteral("No ha seleccionado ninguna Orden de Compra.");
const QString nadaParaSeleccionar = QStringLiteral("No hay Ordenes de Compra para seleccionar.");
// The designed widths fit the usual figures; a larger one widens its column.
const std::vector<int> columnasDeFiguras = {ModeloOrdenes::Fecha, ModeloOrdenes::Cantidad,
                                            ModeloOrdenes::Importe};

void avisar(const QString &texto, const QString &titulo)
{
    showMessage(texto, titulo, MessageIcon::Information);
}

} // namespace

frmOrdenes::frmOrdenes(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmOrdenes>())
{
    ui->setupUi(this);
    // Title, system menu, minimise and close only: the window gets no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->tbrPrincipal->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The loop below connects each action to tbrPrincipal_ButtonClick with its object name as the
    // key, so these object names must match the keys tested there.
    const QList<std::pair<QAction *, QStyle::StandardPixmap>> botones{
        {ui->abrir, QStyle::SP_DialogOpenButton},
        {ui->eliminar, QStyle::SP_TrashIcon},
        {ui->imprimir, QStyle::SP_FileDialogListView},
        {ui->buscar, QStyle::SP_FileDialogContentsView},
        {ui->sumar, QStyle::SP_FileDialogInfoView},
        {ui->procesar, QStyle::SP_BrowserReload},
        {ui->salir, QStyle::SP_DialogCloseButton},
    };
    // The style's blank page shows as nothing on the bar: the "new" picture.
    ui->nueva->setIcon(dibujoNuevo(style()));
    // "nueva" is kept out of the list only for its picture; like the others, its key is its object
    // name.
    connect(ui->nueva, &QAction::triggered, this,
            [this] { tbrPrincipal_ButtonClick(ui->nueva->objectName()); });
    for (const auto &[action, picture] : botones) {
        action->setIcon(dibujoEstandar(picture, style()));
        const QString key = action->objectName();
        connect(action, &QAction::triggered, this, [this, key] { tbrPrincipal_ButtonClick(key); });
    }
    connect(ui->mnuArchivoSalir, &QAction::triggered, this, &QWidget::close);
    // The list holds nothing typed: Escape leaves it as Salir does.
    new CierreConPregunta(this, [] { return false; }, [] { return true; });
    connect(ui->mnuAyudaSitioWeb, &QAction::triggered, this, [] {
        const QString address = leerAjusteInstalacion(QStringLiteral("DireccionSitioWebOrdenes"));
        if (!address.isEmpty())
            openWithDesktop(address);
    });
    connect(ui->mnuAyudaAcercaDe, &QAction::triggered, this,
            [] { FormRegistry::instance().show(QStringLiteral("frmAcercaDe")); });
    m_modelo = new ModeloOrdenes(this);
    ui->grdLista->setModel(m_modelo);
    // One width per model column, in model order; the loop indexes this array by the model's
    // column count.
    const int anchos[] = {27, 83, 40, 80, 120, 63, 100, 100};
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        ui->grdLista->setColumnWidth(i, anchos[i]);
    // Rows keep the order the view's statement gives them; clicking a header does not sort them.
    ui->grdLista->header()->setSectionsClickable(false);
    // The rest of a long view is read while the first rows show.
    connect(m_modelo, &RecordsetModel::listComplete, ui->pbProgreso, &QWidget::hide);
    mantenerAnchoAlContenido(ui->grdLista, columnasDeFiguras);
    // A double click opens the current row the way the Abrir button does, going through ejecutar
    // as well.
    connect(ui->grdLista, &QTreeView::doubleClicked, this,
            [this] { tbrPrincipal_ButtonClick(QStringLiteral("abrir")); });

    ui->cboEstado->addItems(estados::todos);
    ui->cboEstado->setCurrentIndex(0);
    // The connection is made after the first index is set, so that setting does not trigger a
    // reading; the call below makes the first one.
    connect(ui->cboEstado, &QComboBox::currentIndexChanged, this, [this] { CargarOrdenes(); });

    CargarOrdenes();
    // Every return from another window reads the view again, without a search.
    m_recarga = new ReloadOnActivation(this, [this] { CargarOrdenes(); },
                                       [this] { return m_recargarAlActivar; });
    // The first showing follows the reading just made.
    m_recarga->skipNextActivation();
    // The texts of the list's own translation: the toolbar's tool tips, the
    // column headers (the model's own) and the caption.
    for (QAction *action : ui->tbrPrincipal->actions())
        action->setToolTip(Traducir(action->toolTip()));
    traducirControles(this, {}, CaptionRule::WithApplicationTitle);
    // Without a primary screen the window stays where it was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmOrdenes::~frmOrdenes() = default;

// Choosing the index already shown emits no currentIndexChanged, so that case reads directly. For
// example, with view 2 shown, elegirVista(2) calls CargarOrdenes, while elegirVista(0) changes the
// index and the signal does the reading.
void frmOrdenes::elegirVista(int indice)
{
    if (ui->cboEstado->currentIndex() == indice)
        CargarOrdenes();
    else
        ui->cboEstado->setCurrentIndex(indice);
}

void frmOrdenes::CargarOrdenes(const QString &busqueda)
{
    // The wait cursor is set only when a QGuiApplication runs; under a plain core application the
    // reading goes ahead without it.
    const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString vista = ui->cboEstado->currentText();
    // Kept because printing "all" reuses this statement, so it prints the last view and search
    // that were read.
    m_sentencia = sentenciaVista(*ConexionPrincipal(), vista, busqueda);
    // Row colours depend on the view, today's date and the overdue-day setting, and they are set
    // before the rows arrive.
    m_modelo->colorearPara(vista, Reloj::hoy(), diasAtrasoOrdenes());
    // The statement orders the view: its first rows show at once. A failed
    // reading has shown its error; the list stays empty.
    m_modelo->setOrderedList(AbrirLista(m_sentencia.sql, m_sentencia.valores), {});
    // A 0..0 range gives an indeterminate bar while the model is still reading; listComplete hides
    // it.
    if (!m_modelo->isComplete()) {
        ui->pbProgreso->setRange(0, 0);
        ui->pbProgreso->show();
    } else {
        ui->pbProgreso->hide();
    }
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

QList<int> frmOrdenes::ordenesMarcadas() const
{
    return m_modelo->marcadas();
}

// A key that matches none of these does nothing.
void frmOrdenes::tbrPrincipal_ButtonClick(const QString &key)
{
    if (key == QLatin1String("nueva")) {
        ejecutar([] {
            FormRegistry &forms = FormRegistry::instance();
            // The order form reads agregando only when it loads, so a form that is already open
            // keeps what it shows; the flag is set only if the registry returns a form.
            if (auto *orden = forms.form<frmOrden>(QStringLiteral("frmOrden")))
                orden->agregando = true;
            forms.show(QStringLiteral("frmOrden"));
        });
    } else if (key == QLatin1String("abrir")) {
        ejecutar([this] { abrir(); });
    } else if (key == QLatin1String("eliminar")) {
        ejecutar([this] { eliminar(); });
    } else if (key == QLatin1String("imprimir")) {
        ejecutar([this] { imprimir(); });
    } else if (key == QLatin1String("buscar")) {
        ejecutar([this] { buscar(); });
    } else if (key == QLatin1String("sumar")) {
        ejecutar([this] { sumar(); });
    } else if (key == QLatin1String("procesar")) {
        ejecutar([this] { procesar(); });
    } else if (key == QLatin1String("salir")) {
        close();
    }
}

// Only std::exception is caught; MostrarError reports it and the list stays as it was.
void frmOrdenes::ejecutar(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

// Opens the focused row, not the ticked ones; the model maps the row to its order identifier.
void frmOrdenes::abrir()
{
    if (m_modelo->rowCount() == 0) {
        avisar(nadaParaSeleccionar, atencion);
        return;
    }
    // With no row selected there is no order to open.
    const QModelIndex fila = ui->grdLista->currentIndex();
    if (!fila.isValid())
        return;
    FormRegistry &forms = FormRegistry::instance();
    if (auto *orden = forms.form<frmOrden>(QStringLiteral("frmOrden"))) {
        orden->agregando = false;
        orden->ordid = m_modelo->ordId(fila.row());
    }
    forms.show(QStringLiteral("frmOrden"));
}

// Deletes the ticked orders, not the focused row, and only after a Yes.
void frmOrdenes::eliminar()
{
    if (m_modelo->rowCount() == 0) {
        avisar(nadaParaSeleccionar, atencion);
        return;
    }
    const QList<int> ids = ordenesMarcadas();
    if (ids.isEmpty()) {
        avisar(ningunaSeleccionada, QStringLiteral("Verifique"));
        return;
    }
    if (showMessage(QStringLiteral("¿Está seguro que desea eliminar la/s Orden/es de Compra "
                                   "seleccionada/s?"),
                    QStringLiteral("Eliminar"), MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AlmacenOrdenes almacen(*ConexionPrincipal());
    const ResultadoOrden resultado = almacen.eliminar(ids);
    QGuiApplication::restoreOverrideCursor();
    // On a failed delete the failure is shown and the list is not read again.
    if (!resultado.ok()) {
        mostrarFalla(resultado);
        return;
    }
    CargarOrdenes();
}

void frmOrdenes::buscar()
{
    // The input box gives the window back: no reload over the search.
    m_recarga->skipNextActivation();
    // A cancelled box gives no value, which becomes an empty search and reads the whole view
    // again.
    const std::optional<QString> texto = pedirTexto(this, QStringLiteral("Ingrese el texto a buscar:"),
                                                    QStringLiteral("Búsqueda por descripción"));
    CargarOrdenes(texto.value_or(QString()));
}

void frmOrdenes::sumar()
{
    const QList<int> ids = ordenesMarcadas();
    if (ids.isEmpty()) {
        avisar(ningunaSeleccionada, QStringLiteral("Verifique"));
        return;
    }
    QString fallo;
    // Sums the ticked orders' prices per currency; no value means the query failed and fallo holds
    // the reason.
    const std::optional<QList<SumaMoneda>> sumas = sumarPorMoneda(*ConexionPrincipal(), ids, &fallo);
    if (!sumas) {
        MostrarError(0, fallo);
        return;
    }
    if (sumas->isEmpty()) {
        avisar(QStringLiteral("No hay datos para mostrar"), atencion);
        return;
    }
    avisar(textoSumas(*sumas), QStringLiteral("Suma de precios"));
}

void frmOrdenes::procesar()
{
    // The changed orders leave the view at once, here rather than on the
    // activation the dialog gives back.
    m_recarga->skipNextActivation();
    // The dialog receives the ticked identifiers; the list is read again however the dialog
    // closes.
    frmProcesar dialogo(ordenesMarcadas(), this);
    dialogo.exec();
    CargarOrdenes();
}

void frmOrdenes::imprimir()
{
    // The list keeps its ticks while the options and the preview are open,
    // and until the window is next activated from elsewhere.
    m_recargarAlActivar = false;
    // The guard runs on every return, the early ones included, so reloading is always turned back
    // on and the activation returned by the closing dialogs is skipped.
    const auto reanudar = qScopeGuard([this] {
        m_recargarAlActivar = true;
        m_recarga->skipNextActivation();
    });
    frmImprimirOpciones opciones(ui->cboEstado->currentText(), this);
    opciones.exec();
    if (!opciones.aceptado)
        return;
    // By default this prints what the list last read, search included; Seleccionadas replaces it
    // with a statement for the ticked identifiers.
    SentenciaOrdenes sentencia = m_sentencia;
    if (opciones.opcion() == frmImprimirOpciones::Seleccionadas) {
        const QList<int> ids = ordenesMarcadas();
        if (ids.isEmpty()) {
            avisar(ningunaSeleccionada, QStringLiteral("Verifique"));
            return;
        }
        sentencia = sentenciaSeleccion(ids);
    }
    Recordset rows;
    // If the recordset fails to open, nothing is printed.
    if (!AbrirRecordset(sentencia.sql, rows, sentencia.valores))
        return;
    reports::ReportDefinition definition = reports::dtrOrdenes();
    definition.options.parent = this;
    reports::openReport(definition, rows);
    // The recordset is closed once openReport returns.
    CerrarRecordset(rows);
}

} // namespace pexalo
