/*
 * Builds the main window from its .ui form, links each menu item named in menuForms to the form
 * registry, and then applies the menu rules for the current user. Two RecordsetModels feed the
 * alert grids; a LecturaAlertas begun in the constructor is used by the first refrescarAlertas,
 * which showEvent schedules once and ReloadOnActivation repeats whenever dataChangeCount differs
 * from m_cambiosLeidos. Ending the program goes through salir: the other top-level windows are
 * closed first, then the data environment's close hook and the main connection run once, and
 * endProgram ends the program.
 */
#include "frmPrincipal.h"

#include "ui_frmPrincipal.h"

#include "data/Conexiones.h"
#include "data/DataChanges.h"
#include "core/Configuracion.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "forms/DibujoEstandar.h"
#include "forms/MantenimientoBase.h"
#include "forms/RecordsetModel.h"
#include "forms/ReloadOnActivation.h"
#include "AlertasPrincipal.h"
#include "ReglasMenuPrincipal.h"
#include "core/Traduccion.h"
#include "core/Usuarios.h"
#include "platform/MessageSink.h"
#include "platform/ProgramExit.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>

namespace pexalo {
namespace {

// Menu item -> the form it opens, and whether modally.
struct MenuForm {
    // The object name of a QAction in the .ui form, looked up with findChild.
    const char *action;
    // The name the form registry knows the form by.
    const char *form;
    bool modal;
};

// A modal entry opens with the registry's exec, which waits until the form closes; the others open
// with show.
constexpr MenuForm menuForms[] = {
    {"mnuArchivoImportar", "frmImportar", true},
    {"mnuContactosIngresoContactos", "frmMantContactos", false},
    {"mnuComprasOrdenes", "frmOrdenes", false},
    {"mnuComprasIngresoFacturas", "frmFacturas", false},
    {"mnuComprasIngresoRecibos", "frmRecibosProveedores", false},
    {"mnuComprasDevoluciones", "frmFacturasDevoluciones", false},
    {"mnuComprasMovimientosDiarios", "frmCuentaCorrienteProveedores", false},
    {"mnuComprasCtaCte", "frmAcreedores", false},
    {"mnuComprasReportesCompras", "frmBusquedaFacturas", false},
    {"mnuComprasEstadisticasInversionCentrosDeCosto", "frmBusquedaRankingCentrosDeCosto", false},
    {"mnuComprasEstadisticasInversionSectores", "frmBusquedaRankingSectores", false},
    {"mnuStockMantDepositos", "frmMantDepositos", false},
    {"mnuStockMantLotes", "frmMantLotes", false},
    {"mnuStockBusqueda", "frmBusquedaStock", false},
    {"mnuStockReportesStock", "frmBusquedaLotes", false},
    {"mnuStockReportesProCat", "dtrProductosCategorias", false},
    {"mnuPresupuestosIngresoPresupuestos", "frmPresupuestos", false},
    {"mnuVentasIngresoRemitos", "frmRemitos", false},
    {"mnuVentasIngresoVentas", "frmVentas", false},
    {"mnuVentasIngresoRecibos", "frmRecibos", false},
    {"mnuVentasDevoluciones", "frmVentasDevoluciones", false},
    {"mnuVentasMovimientosDiarios", "frmCuentaCorriente", false},
    {"mnuVentasCtaCte", "frmDeudores", false},
    {"mnuVentasReportesRemitos", "frmBusquedaRemitos", false},
    {"mnuVentasReporteVentas", "frmBusquedaVentas", false},
    {"mnuVentasRankingClientes", "frmBusquedaRankingClientes", false},
    {"mnuVentasRankinkProductos", "frmBusquedaRankingProductos", false},
    {"mnuHerramientasMantCategorias", "frmMantCategorias", false},
    {"mnuHerramientasMantCentrosDeCosto", "frmMantCentrosDeCosto", false},
    {"mnuHerramientasMantProductos", "frmMantProductos", false},
    {"mnuHerramientasMantSectores", "frmMantSectores", false},
    {"mnuHerramientasMantUsuarios", "frmMantUsuarios", false},
    {"mnuHerramientasExportar", "frmExportar", true},
    {"mnuHerramientasOpciones", "frmOpciones", false},
    {"mnuAyudaAcercaDe", "frmAcercaDe", true},
};

// The alert grids' columns, their headings in Spanish as the translations know them.
QList<GridColumn> columnasStockMinimo()
{
    // Each entry pairs a Spanish heading with the recordset field the column shows; a column's
    // index in this list is its model column.
    return {{QStringLiteral("Código"), QStringLiteral("PROCODIGO")},
            {QStringLiteral("Descripción del Producto"), QStringLiteral("PRODESCRIPCION")},
            {QStringLiteral("Stock Mínimo"), QStringLiteral("PROMINIMO")},
            {QStringLiteral("Stock Actual"), QStringLiteral("CANTIDAD")}};
}

QList<GridColumn> columnasVencidos()
{
    using Format = GridColumn::Format;
    // The two date fields are shown as short dates.
    return {{QStringLiteral("Código"), QStringLiteral("PROCODIGO")},
            {QStringLiteral("Descripción del Producto"), QStringLiteral("PRODESCRIPCION")},
            {QStringLiteral("Cód. Lote"), QStringLiteral("LOTID")},
            {QStringLiteral("Núm. Lote"), QStringLiteral("LOTNUMERO")},
            {QStringLiteral("Fec. Ingreso"), QStringLiteral("LOTINGRESO"), Format::ShortDate},
            {QStringLiteral("Fec. Venc."), QStringLiteral("LOTVENCIMIENTO"), Format::ShortDate}};
}

std::function<void()> &dataEnvironmentClose()
{
    // A function-local static, so the hook exists before any window and stays empty until
    // setCierreEntornoDatos sets it.
    static std::function<void()> close;
    return close;
}

} // namespace

void frmPrincipal::setCierreEntornoDatos(std::function<void()> close)
{
    // A later call replaces the earlier hook.
    dataEnvironmentClose() = std::move(close);
}

frmPrincipal::frmPrincipal(QWidget *parent)
    : QMainWindow(parent)
    // The alerts are read while the window is built.
    , m_alertasAnticipadas(std::make_unique<LecturaAlertas>(estado().DiasAviso))
    , ui(std::make_unique<Ui::frmPrincipal>())
{
    ui->setupUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + applicationTitle());
    // The program's other windows open over this one.
    FormRegistry::instance().setMainWindow(this);
    // Without the maximize hint, and with setFixedSize below at the .ui size, the window cannot be
    // resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Both models are children of the window and are deleted with it.
    m_stockMinimo = new RecordsetModel(columnasStockMinimo(), this);
    m_vencidos = new RecordsetModel(columnasVencidos(), this);
    ui->dtgStockMinimo->setModel(m_stockMinimo);
    ui->dtgVencidos->setModel(m_vencidos);
    // Both grids are read-only, select whole rows and stretch the last column over the remaining
    // width.
    for (QTableView *grid : {ui->dtgStockMinimo, ui->dtgVencidos}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    // The blank page of the style shows as nothing on the bar: the "new" picture.
    ui->nueva_compra->setIcon(
        MantenimientoBase::dibujoDe(MantenimientoBase::Comando::Nuevo, style()));
    ui->nuevo_egreso->setIcon(dibujoEstandar(QStyle::SP_ArrowForward, style()));
    ui->buscar_stock->setIcon(dibujoEstandar(QStyle::SP_FileDialogContentsView, style()));
    ui->salir->setIcon(dibujoEstandar(QStyle::SP_DialogCloseButton, style()));
    ui->tbrPrincipal->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Runs before setTabVisible, so the expiry tab already carries its caption with the day count.
    traducirEncabezados();
    // The warning days do not change while the program runs.
    ui->sstPrincipal->setTabVisible(1, estado().DiasAviso > 0);
    // The stock tab opens first whichever tab the .ui form left current.
    ui->sstPrincipal->setCurrentIndex(0);
    // Unregistered forms are disabled before aplicarPermisos, which re-checks registration so that
    // a permission never enables an item whose form is not built in.
    conectarMenus();
    aplicarPermisos();
    // Only a change this program made can change the alerts it would read.
    new ReloadOnActivation(this, [this] { refrescarAlertas(); },
                           [this] { return m_cambiosLeidos != dataChangeCount(); });
}

frmPrincipal::~frmPrincipal() = default;

void frmPrincipal::traducirEncabezados()
{
    // From the Spanish texts each time, whatever language the window shows now.
    const auto traducirColumnas = [](RecordsetModel *modelo, const QList<GridColumn> &columnas) {
        // Column n takes the heading of the list's nth entry, matching the order the model was
        // built with.
        for (int columna = 0; columna < columnas.size(); ++columna)
            modelo->setHeaderData(columna, Qt::Horizontal, Traducir(columnas.at(columna).header));
    };
    traducirColumnas(m_stockMinimo, columnasStockMinimo());
    traducirColumnas(m_vencidos, columnasVencidos());
    ui->sstPrincipal->setTabText(0, Traducir(QStringLiteral("Productos por debajo del stock mínimo")));
    const int dias = estado().DiasAviso;
    // With 30 days the caption reads the translated expiry text, then " (-30 ", the translated
    // "días" and ")"; with 0 or fewer the tab is hidden and keeps its caption.
    if (dias > 0) {
        ui->sstPrincipal->setTabText(1, Traducir(QStringLiteral("Productos con Lotes próximos a vencer"))
                                            + QStringLiteral(" (-") + QString::number(dias)
                                            + QLatin1Char(' ') + Traducir(QStringLiteral("días"))
                                            + QLatin1Char(')'));
    }
}

void frmPrincipal::changeEvent(QEvent *event)
{
    // The base class handles the event first.
    QMainWindow::changeEvent(event);
    // The language chosen in Opciones: the window stays open, its headings follow.
    if (event->type() == QEvent::LanguageChange)
        traducirEncabezados();
}

void frmPrincipal::conectarMenus()
{
    FormRegistry &registry = FormRegistry::instance();
    for (const MenuForm &entry : menuForms) {
        QAction *action = findChild<QAction *>(QLatin1String(entry.action));
        const QString form = QLatin1String(entry.form);
        const bool modal = entry.modal;
        // form and modal are captured by value, so each item keeps its own pair.
        connect(action, &QAction::triggered, this, [this, form, modal] { abrir(form, modal); });
        // A form not built into this program leaves its item present but disabled.
        if (!registry.isRegistered(form))
            action->setEnabled(false);
    }
    // The menu item and the toolbar button both end the program through salir.
    connect(ui->mnuArchivoSalir, &QAction::triggered, this, &frmPrincipal::salir);
    connect(ui->salir, &QAction::triggered, this, &frmPrincipal::salir);
    connect(ui->nueva_compra, &QAction::triggered, this,
            [this] { abrirDocumentoNuevo(QStringLiteral("frmDetalleFactura")); });
    connect(ui->nuevo_egreso, &QAction::triggered, this,
            [this] { abrirDocumentoNuevo(QStringLiteral("frmDetalleRemito")); });
    connect(ui->buscar_stock, &QAction::triggered, this,
            [this] { abrir(QStringLiteral("frmBusquedaStock"), false); });
    connect(ui->mnuAyudaSitioWeb, &QAction::triggered, this,
            [this] { abrirDireccion(QStringLiteral("DireccionSitioWeb")); });
    connect(ui->mnuAyudaVideos, &QAction::triggered, this,
            [this] { abrirDireccion(QStringLiteral("DireccionVideosTutoriales")); });
    // The toolbar buttons follow the same rule as the menu: a button whose form is not registered
    // is disabled.
    for (QAction *button : {ui->nueva_compra, ui->nuevo_egreso, ui->buscar_stock}) {
        const QString form = button == ui->buscar_stock     ? QStringLiteral("frmBusquedaStock")
                             : button == ui->nueva_compra ? QStringLiteral("frmDetalleFactura")
                                                          : QStringLiteral("frmDetalleRemito");
        if (!registry.isRegistered(form))
            button->setEnabled(false);
    }
}

void frmPrincipal::aplicarPermisos()
{
    const Estado &state = estado();
    const int user = state.UsuIdActual;
    EntradaReglasMenu input;
    input.login = state.LoginActual;
    input.moduloCompras = state.ModuloCompras;
    input.moduloStock = state.ModuloStock;
    input.moduloPresupuestos = state.ModuloPresupuestos;
    input.moduloVentas = state.ModuloVentas;
    input.mostrarBienvenida = state.MostrarBienvenida;
    // Both checks capture the user id by value and ask about that user on every call.
    input.tienePermisoModulo = [user](const QString &module) { return TienePermisoModulo(user, module); };
    input.tienePermiso = [user](const QString &module, const QString &permission) {
        return TienePermiso(user, module, permission);
    };
    const EstadoMenuPrincipal menu = calcularMenuPrincipal(input);
    // A name may be a submenu or a plain action; a submenu is hidden through its menuAction so its
    // entry disappears from the parent menu. A name matching neither is skipped.
    for (const QString &name : menu.ocultos) {
        if (auto *submenu = findChild<QMenu *>(name))
            submenu->menuAction()->setVisible(false);
        else if (auto *action = findChild<QAction *>(name))
            action->setVisible(false);
    }
    for (const QString &name : menu.habilitados) {
        QAction *action = findChild<QAction *>(name);
        // An action with no menuForms entry is enabled outright; one with an entry only when its
        // form is registered.
        const auto entry = std::find_if(std::begin(menuForms), std::end(menuForms),
                                        [&](const MenuForm &m) { return name == QLatin1String(m.action); });
        const bool built = entry == std::end(menuForms)
            || FormRegistry::instance().isRegistered(QLatin1String(entry->form));
        action->setEnabled(built);
    }
    // These are toolbar actions, hidden by object name.
    for (const QString &key : menu.botonesOcultos)
        findChild<QAction *>(key)->setVisible(false);
}

void frmPrincipal::abrir(const QString &form, bool modal)
{
    FormRegistry &registry = FormRegistry::instance();
    // exec returns after the form closes; show returns at once.
    if (modal)
        registry.exec(form);
    else
        registry.show(form);
}

void frmPrincipal::abrirDocumentoNuevo(const QString &form)
{
    // A document form that is already open is set up again for a new document.
    if (QWidget *document = FormRegistry::instance().show(form))
        QMetaObject::invokeMethod(document, "nuevoDocumento");
}

void frmPrincipal::abrirDireccion(const QString &setting)
{
    // An empty setting gives a message naming the setting; a failed open gives a warning naming
    // the address.
    const QString address = leerAjusteInstalacion(setting);
    if (address.isEmpty()) {
        showMessage(Traducir(QStringLiteral("No hay ninguna dirección configurada en el ajuste "
                                            "%1."))
                        .arg(setting),
                    applicationTitle(), MessageIcon::Information);
    } else if (!openWithDesktop(address)) {
        showMessage(Traducir(QStringLiteral("No se pudo abrir la dirección %1.")).arg(address),
                    applicationTitle(), MessageIcon::Warning);
    }
}

void frmPrincipal::refrescarAlertas()
{
    // The message count before and after the reading tells whether the reading showed an error.
    const int messagesBefore = messageCount();
    const quint64 cambios = dataChangeCount();
    // The wait cursor is set only when a GUI application exists, and restored under the same test.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The early reading is taken once; later calls find the member empty and always make a new
    // one.
    std::unique_ptr<LecturaAlertas> alertas = std::move(m_alertasAnticipadas);
    if (!alertas || !alertas->vigente()) {
        alertas.reset();
        // A fresh reading uses the current warning days.
        alertas = std::make_unique<LecturaAlertas>(estado().DiasAviso);
    }
    m_stockMinimo->setOrderedList(alertas->stockMinimo(), {});
    // The lots that expire within the days the tab's caption shows.
    if (estado().DiasAviso > 0)
        m_vencidos->setOrderedList(alertas->vencimientos(), {});
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    // Set even when the reading failed, so the first-showing timer does not read again.
    m_alertasLeidas = true;
    // A reading that showed an error is tried again at a later activation.
    if (messageCount() == messagesBefore)
        m_cambiosLeidos = cambios;
    else
        m_cambiosLeidos.reset();
}

void frmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first showing schedules a reading; later ones leave it to activation.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The first showing reads the grids even where no window manager ever
    // makes the window active.
    QTimer::singleShot(0, this, [this] {
        // An activation that already read the grids makes this reading unnecessary.
        if (!m_alertasLeidas)
            refrescarAlertas();
    });
}

void frmPrincipal::cerrarConexiones()
{
    // salir can run twice (from closeEvent and then the menu), and the connections are closed only
    // on the first call.
    if (m_conexionesCerradas)
        return;
    m_conexionesCerradas = true;
    // The data environment's hook runs only once it is set, and before the main connection closes.
    if (dataEnvironmentClose())
        dataEnvironmentClose()();
    CerrarConexion();
}

bool frmPrincipal::cerrarVentanas()
{
    // Each window is closed as its own close box would, so that an entry form
    // holding typed input asks about it; one kept open keeps the program going.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped; the first window that refuses to close stops the loop,
        // leaving later windows open.
        if (window != this && window->isVisible() && !window->close())
            return false;
    }
    return true;
}

void frmPrincipal::salir()
{
    // When a window stayed open, the connections stay open and the program goes on.
    if (!cerrarVentanas())
        return;
    cerrarConexiones();
    endProgram(0);
}

void frmPrincipal::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program the way "Salir" does.
    if (!cerrarVentanas()) {
        // Ignoring the event keeps the main window open together with the window that refused.
        event->ignore();
        return;
    }
    event->accept();
    // salir closes the other windows again, which now finds only those still visible, then closes
    // the connections and ends the program.
    salir();
}

} // namespace pexalo
