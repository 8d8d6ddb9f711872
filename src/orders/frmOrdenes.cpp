#include "frmOrdenes.h"

#include "ui_frmOrdenes.h"

#include "AlmacenOrdenes.h"
#include "MensajeFalla.h"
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
#include "forms/ReloadOnActivation.h"
#include "platform/MessageSink.h"
#include "platform/Shell.h"
#include "reports/layouts/OrderLayouts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

namespace pexalo {
namespace {

namespace columna {
enum { Marca, Fecha, Cantidad, Medida, Descripcion, Importe, Sector, CentroDeCosto, cantidad };
}

// A long list shows its progress while it is filled.
constexpr int filasSinProgreso = 100;

const QString atencion = QStringLiteral("Atención");
const QString ningunaSeleccionada = QStringLiteral("No ha seleccionado ninguna Orden de Compra.");
const QString nadaParaSeleccionar = QStringLiteral("No hay Ordenes de Compra para seleccionar.");

void avisar(const QString &texto, const QString &titulo)
{
    showMessage(texto, titulo, MessageIcon::Information);
}

QString numero(const QVariant &value)
{
    return QString::number(value.toDouble(), 'g', 15);
}

} // namespace

frmOrdenes::frmOrdenes(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmOrdenes>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->tbrPrincipal->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QList<std::pair<QAction *, QStyle::StandardPixmap>> botones{
        {ui->nueva, QStyle::SP_FileIcon},
        {ui->abrir, QStyle::SP_DialogOpenButton},
        {ui->eliminar, QStyle::SP_TrashIcon},
        {ui->imprimir, QStyle::SP_FileDialogListView},
        {ui->buscar, QStyle::SP_FileDialogContentsView},
        {ui->sumar, QStyle::SP_FileDialogInfoView},
        {ui->procesar, QStyle::SP_BrowserReload},
        {ui->salir, QStyle::SP_DialogCloseButton},
    };
    for (const auto &[action, picture] : botones) {
        action->setIcon(style()->standardIcon(picture));
        const QString key = action->objectName();
        connect(action, &QAction::triggered, this, [this, key] { tbrPrincipal_ButtonClick(key); });
    }
    connect(ui->mnuArchivoSalir, &QAction::triggered, this, &QWidget::close);
    connect(ui->mnuAyudaSitioWeb, &QAction::triggered, this, [] {
        const QString address = leerAjusteInstalacion(QStringLiteral("DireccionSitioWebOrdenes"));
        if (!address.isEmpty())
            openWithDesktop(address);
    });
    connect(ui->mnuAyudaAcercaDe, &QAction::triggered, this,
            [] { FormRegistry::instance().show(QStringLiteral("frmAcercaDe")); });
    connect(ui->grdLista, &QTreeWidget::itemDoubleClicked, this,
            [this] { tbrPrincipal_ButtonClick(QStringLiteral("abrir")); });

    ui->cboEstado->addItems(estados::todos);
    ui->cboEstado->setCurrentIndex(0);
    connect(ui->cboEstado, &QComboBox::currentIndexChanged, this, [this] { CargarOrdenes(); });

    CargarOrdenes();
    // Every return from another window reads the view again, without a search.
    m_recarga = new ReloadOnActivation(this, [this] { CargarOrdenes(); },
                                       [this] { return m_recargarAlActivar; });
    // The first showing follows the reading just made.
    m_recarga->skipNextActivation();
    // The texts of the list's own translation: the toolbar's tool tips, the
    // column headers and the caption.
    for (QAction *action : ui->tbrPrincipal->actions())
        action->setToolTip(Traducir(action->toolTip()));
    traducirControles(this, {QStringLiteral("grdLista")}, CaptionRule::WithApplicationTitle);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmOrdenes::~frmOrdenes() = default;

void frmOrdenes::elegirVista(int indice)
{
    if (ui->cboEstado->currentIndex() == indice)
        CargarOrdenes();
    else
        ui->cboEstado->setCurrentIndex(indice);
}

void frmOrdenes::CargarOrdenes(const QString &busqueda)
{
    const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidget *lista = ui->grdLista;
    lista->clear();
    if (lista->columnCount() < columna::cantidad) {
        lista->setHeaderLabels({QString(), QStringLiteral("Fecha"), QStringLiteral("Cant."),
                                QStringLiteral("Medida"), QStringLiteral("Descripción"),
                                QStringLiteral("Importe"), QStringLiteral("Sector"),
                                QStringLiteral("Centro de Costo")});
        const int anchos[] = {27, 83, 40, 80, 120, 63, 100, 100};
        for (int i = 0; i < columna::cantidad; ++i)
            lista->setColumnWidth(i, anchos[i]);
        lista->headerItem()->setTextAlignment(columna::Cantidad, Qt::AlignRight);
        lista->headerItem()->setTextAlignment(columna::Importe, Qt::AlignRight);
        lista->header()->setSectionsClickable(false);
        lista->setAlternatingRowColors(false);
    }

    const QString vista = ui->cboEstado->currentText();
    m_sentencia = sentenciaVista(*ConexionPrincipal(), vista, busqueda);
    Recordset rows;
    if (AbrirRecordset(m_sentencia.sql, rows, m_sentencia.valores) && rows.recordCount() > 0) {
        const int total = rows.recordCount();
        const bool progreso = total > filasSinProgreso;
        if (progreso) {
            ui->pbProgreso->setRange(0, total);
            ui->pbProgreso->setValue(0);
            ui->pbProgreso->show();
        }
        const QDate hoy = QDate::currentDate();
        const int umbral = diasAtrasoOrdenes();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            auto *fila = new QTreeWidgetItem(lista);
            fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
            fila->setCheckState(columna::Marca, Qt::Unchecked);
            fila->setData(columna::Marca, Qt::UserRole, rows.value(QStringLiteral("OrdId")));
            const QVariant fecha = rows.value(QStringLiteral("OrdFecha"));
            fila->setText(columna::Fecha, fechaCorta(fecha));
            fila->setText(columna::Cantidad, numero(rows.value(QStringLiteral("OrdCantidad"))));
            fila->setText(columna::Medida, rows.value(QStringLiteral("OrdUnidadMedida")).toString());
            fila->setText(columna::Descripcion,
                          rows.value(QStringLiteral("ProDescripcion")).toString());
            fila->setText(columna::Importe, numero(rows.value(QStringLiteral("PrePrecio"))));
            fila->setText(columna::Sector, rows.value(QStringLiteral("SecDescripcion")).toString());
            fila->setText(columna::CentroDeCosto,
                          rows.value(QStringLiteral("CenCosDescripcion")).toString());
            fila->setTextAlignment(columna::Cantidad, Qt::AlignRight | Qt::AlignVCenter);
            fila->setTextAlignment(columna::Importe, Qt::AlignRight | Qt::AlignVCenter);

            const ColoresFila colores
                = coloresFila(rows.value(QStringLiteral("AutorizanteId")).toInt(),
                              fecha.toDateTime(), vista, hoy, umbral);
            for (int i = columna::Fecha; colores.azul && i < columna::cantidad; ++i)
                fila->setForeground(i, QBrush(Qt::blue));
            if (colores.fechaRoja)
                fila->setForeground(columna::Fecha, QBrush(Qt::red));
            if (progreso)
                ui->pbProgreso->setValue(ui->pbProgreso->value() + 1);
        }
        ui->pbProgreso->hide();
    }
    CerrarRecordset(rows, false);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

QList<int> frmOrdenes::ordenesMarcadas() const
{
    QList<int> ids;
    for (int i = 0; i < ui->grdLista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *fila = ui->grdLista->topLevelItem(i);
        if (fila->checkState(columna::Marca) == Qt::Checked)
            ids.append(fila->data(columna::Marca, Qt::UserRole).toInt());
    }
    return ids;
}

void frmOrdenes::tbrPrincipal_ButtonClick(const QString &key)
{
    if (key == QLatin1String("nueva")) {
        ejecutar([] {
            FormRegistry &forms = FormRegistry::instance();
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

void frmOrdenes::ejecutar(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

void frmOrdenes::abrir()
{
    if (ui->grdLista->topLevelItemCount() == 0) {
        avisar(nadaParaSeleccionar, atencion);
        return;
    }
    // With no row selected there is no order to open.
    const QTreeWidgetItem *fila = ui->grdLista->currentItem();
    if (!fila)
        return;
    FormRegistry &forms = FormRegistry::instance();
    if (auto *orden = forms.form<frmOrden>(QStringLiteral("frmOrden"))) {
        orden->agregando = false;
        orden->ordid = fila->data(columna::Marca, Qt::UserRole).toInt();
    }
    forms.show(QStringLiteral("frmOrden"));
}

void frmOrdenes::eliminar()
{
    if (ui->grdLista->topLevelItemCount() == 0) {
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
    frmProcesar dialogo(ordenesMarcadas(), this);
    dialogo.exec();
    CargarOrdenes();
}

void frmOrdenes::imprimir()
{
    // The list keeps its ticks while the options and the preview are open,
    // and until the window is next activated from elsewhere.
    m_recargarAlActivar = false;
    const auto reanudar = qScopeGuard([this] {
        m_recargarAlActivar = true;
        m_recarga->skipNextActivation();
    });
    frmImprimirOpciones opciones(ui->cboEstado->currentText(), this);
    opciones.exec();
    if (!opciones.aceptado)
        return;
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
    if (!AbrirRecordset(sentencia.sql, rows, sentencia.valores))
        return;
    reports::ReportDefinition definition = reports::dtrOrdenes();
    definition.options.parent = this;
    reports::openReport(definition, rows);
    CerrarRecordset(rows);
}

} // namespace pexalo
