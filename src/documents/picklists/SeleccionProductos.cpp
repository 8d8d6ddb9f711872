/*
 * Runs the product-picking frame of a document form. The frame fills a RecordsetModel through
 * ProductosActivos and shows four of its six fields in the grid. Keys reach the frame through
 * event filters on the grid and the bar-code box. The grid's keys feed a BusquedaIncremental, and
 * Enter emits agregarProducto. agregarA connects that signal to the form, which builds a
 * ProductoLinea from the current row. The advanced search asks pedirFiltro for criteria and
 * reloads the grid with them. dialogoPropio is emitted before each modal dialog of the frame's
 * own, so the form skips its next reload.
 */
#include "SeleccionProductos.h"

#include "ui_SeleccionProductos.h"

#include "ProductosActivos.h"
#include "frmBuscarProductos.h"
#include "core/FormRegistry.h"
#include "forms/ColumnasGrilla.h"
#include "forms/DibujoEstandar.h"
#include "forms/DocumentoBase.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace pexalo {
namespace {

// The grid's columns: code, description, price and cost.
constexpr int columnaDescripcion = 1;

// The keypad's Enter carries KeypadModifier, which is masked off so that it counts like Return.
// Enter with Shift, Ctrl or Alt does not count.
bool esEnter(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

SeleccionProductos::SeleccionProductos(QWidget *parent)
    : QGroupBox(parent)
    , pedirFiltro([](QWidget *owner) { return frmBuscarProductos::buscar(owner); })
    , ui(std::make_unique<Ui::SeleccionProductos>())
{
    ui->setupUi(this);
    // ProId and ProIVA are read but not shown; valorActual still reaches them by name.
    m_modelo = new RecordsetModel({{QStringLiteral("Código"), QStringLiteral("ProCodigo")},
                                   {QStringLiteral("Descripción"), QStringLiteral("ProDescripcion")},
                                   {QStringLiteral("Precio"), QStringLiteral("ProPrecio")},
                                   {QStringLiteral("Costo"), QStringLiteral("ProCosto")}},
                                  this);
    ui->dtgProductos->setModel(m_modelo);
    ui->dtgProductos->verticalHeader()->hide();
    ui->cmdBusquedaAvanzada->setIcon(dibujoEstandar(QStyle::SP_FileDialogContentsView, style()));
    ui->cmdEditarProducto->setIcon(dibujoEstandar(QStyle::SP_FileDialogDetailedView, style()));
    ui->cmdNuevoProducto->setIcon(dibujoNuevo(style()));
    // Hidden until configurar asks for it.
    ui->cmdNuevoProducto->hide();

    // The document forms' search: Backspace always starts again, and a text
    // that went past every description finds nothing until it does.
    BusquedaIncremental::Reglas reglas;
    reglas.leyendaAlBorrar = QStringLiteral("DOBLE CLIC PARA AGREGAR PRODUCTOS");
    reglas.sinFilaIgnora = false;
    m_busqueda = std::make_unique<BusquedaIncremental>(
        BusquedaIncremental::deGrilla(ui->dtgProductos, m_modelo, QStringLiteral("ProDescripcion")),
        ui->lblCaptionProductos, reglas);

    connect(ui->dtgProductos, &QAbstractItemView::doubleClicked, this,
            &SeleccionProductos::agregarProducto);
    connect(ui->cmdBusquedaAvanzada, &QToolButton::clicked, this,
            &SeleccionProductos::cmdBusquedaAvanzada_Click);
    connect(ui->cmdEditarProducto, &QToolButton::clicked, this,
            &SeleccionProductos::cmdEditarProducto_Click);
}

SeleccionProductos::~SeleccionProductos() = default;

void SeleccionProductos::configurar(const QString &leyendaAgregar, bool conNuevoProducto)
{
    ui->lblAgregar->setText(leyendaAgregar);
    ui->cmdNuevoProducto->setVisible(conNuevoProducto);
    // Qt runs the filter installed last first, so these act before the form's Enter filter, which
    // was installed earlier.
    ui->dtgProductos->installEventFilter(this);
    ui->txtCodigoBarraAgregar->installEventFilter(this);
}

void SeleccionProductos::agregarA(DocumentoBase &documento, LineasDocumento &lineas,
                                  std::function<int()> deposito)
{
    connect(this, &SeleccionProductos::dialogoPropio, &documento,
            &DocumentoBase::omitirProximaRecarga);
    connect(this, &SeleccionProductos::agregarProducto, &documento,
            [this, &documento, &lineas, deposito = std::move(deposito)] {
                documento.omitirProximaRecarga();
                lineas.AgregarLinea(productoLinea(), deposito());
            });
}

void SeleccionProductos::cargar()
{
    mostrar({});
}

void SeleccionProductos::mostrar(const FiltroProductos &filtro)
{
    // The typed search is cleared before the rows change, so it never points into the old list.
    m_busqueda->vaciar();
    ProductosActivos::leer(*m_modelo, filtro);
    // The description takes the room the code and the figures leave it.
    ajustarColumnas(ui->dtgProductos, columnaDescripcion);
    // With no rows, nothing is current and hayActual is false.
    if (m_modelo->rowCount() > 0)
        ui->dtgProductos->setCurrentIndex(m_modelo->index(0, 0));
}

int SeleccionProductos::filaActual() const
{
    // The rows shown so far answer: the rest of a long list is not waited for.
    return m_modelo->isOpen() ? ui->dtgProductos->currentIndex().row() : -1;
}

bool SeleccionProductos::hayActual() const
{
    return filaActual() >= 0;
}

QVariant SeleccionProductos::valorActual(const QString &campo) const
{
    return hayActual() ? m_modelo->value(filaActual(), campo) : QVariant();
}

const QString &SeleccionProductos::textoBusqueda() const
{
    return m_busqueda->texto();
}

bool SeleccionProductos::eventFilter(QObject *watched, QEvent *event)
{
    // Other events keep their usual handling.
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // Enter acts here and goes on to the form, which moves to the next control.
    if (watched == ui->dtgProductos) {
        if (esEnter(key)) {
            emit agregarProducto();
            // Returning false lets the form's filter see the same Enter and move focus on.
            return false;
        }
        // Every other key goes to the incremental search; its answer decides whether the grid
        // still gets the key.
        return m_busqueda->teclaPresionada(key);
    }
    // A box that is empty or holds only blanks searches nothing, and its Enter only moves on.
    if (watched == ui->txtCodigoBarraAgregar && esEnter(key)
        && !ui->txtCodigoBarraAgregar->text().trimmed().isEmpty())
        buscarCodigoDeBarras();
    return QGroupBox::eventFilter(watched, event);
}

void SeleccionProductos::buscarCodigoDeBarras()
{
    // The whole list is searched, whichever product was current.
    const int fila = m_modelo->findForward(0, QStringLiteral("ProCodigo"),
                                           Recordset::Comparison::Equal,
                                           ui->txtCodigoBarraAgregar->text().trimmed());
    // When no code matches, the invalid index leaves no row current, so filaActual is -1. The
    // addition that follows then receives no product.
    ui->dtgProductos->setCurrentIndex(fila < 0 ? QModelIndex() : m_modelo->index(fila, 0));
    emit agregarProducto();
    // The connected handler runs before this line, because the connection is direct within one
    // thread. The box is therefore emptied only after the line dialog has closed.
    ui->txtCodigoBarraAgregar->clear();
}

void SeleccionProductos::cmdBusquedaAvanzada_Click()
{
    // Emitted before the dialog opens, so the form has marked its next reload to be skipped before
    // focus leaves it.
    emit dialogoPropio();
    const std::optional<FiltroProductos> filtro = pedirFiltro(window());
    // On cancel, the grid and the search stay as they were.
    if (!filtro)
        return;
    // The wait cursor covers the database read; restoreOverrideCursor undoes this single push.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    mostrar(*filtro);
    QGuiApplication::restoreOverrideCursor();
}

void SeleccionProductos::cmdEditarProducto_Click()
{
    if (m_modelo->rowCount() == 0) {
        showMessage(QStringLiteral("No se han ingresado productos"), QStringLiteral("Verifique"),
                    MessageIcon::Information);
        return;
    }
    // The product form is opened by its registered name. The grid is not read again here.
    FormRegistry::instance().show(QStringLiteral("frmMantProductos"));
}

std::optional<ProductoLinea> SeleccionProductos::productoLinea() const
{
    if (!hayActual())
        return std::nullopt;
    // Null code or description fields become empty texts.
    const auto texto = [this](const char *campo) {
        const QVariant valor = valorActual(QLatin1String(campo));
        return valor.isNull() ? QString() : valor.toString();
    };
    // The fields go in the order ProId, code, description, IVA, cost, price. A null number reads
    // as 0.
    return ProductoLinea{valorActual(QStringLiteral("ProId")).toInt(), texto("ProCodigo"),
                         texto("ProDescripcion"), valorActual(QStringLiteral("ProIVA")).toDouble(),
                         valorActual(QStringLiteral("ProCosto")).toDouble(),
                         valorActual(QStringLiteral("ProPrecio")).toDouble()};
}

} // namespace pexalo
