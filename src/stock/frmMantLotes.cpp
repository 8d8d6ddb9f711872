#include "frmMantLotes.h"

#include "forms/MantenimientoBase.h"

#include "ui_frmMantLotes.h"

#include "BajaLote.h"

#include "forms/CancelarEdicion.h"
#include "forms/CommandBinding.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "forms/Controles.h"
#include "forms/EnterAsTab.h"
#include "forms/ReloadOnActivation.h"
#include "core/FormRegistry.h"
#include "core/Formatos.h"
#include "core/FuncionesComunes.h"
#include "data/TextSearch.h"
#include "forms/frmVerificaUsuario.h"
#include "platform/MessageSink.h"
#include "platform/Reloj.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace pexalo {

using namespace Qt::StringLiterals;

namespace {

// The command bar, by index.
namespace boton {
enum : int { Nuevo, Editar, Guardar, Imprimir, Buscar, Actualizar, Cancelar, Eliminar, Atras };
constexpr int cantidad = Atras + 1;
} // namespace boton

const QString sinProductos = u"Es necesario que ingrese los productos primero"_s;

CommandStatement sentencia(const QString &sql, const QVariantList &values)
{
    CommandStatement made;
    made.sql = sql;
    made.values = values;
    return made;
}

CommandStatement lotesDe(int proId)
{
    return sentencia(u"SELECT * FROM lotes WHERE ProId = ? ORDER BY LotIngreso, LotId"_s, {proId});
}

} // namespace

frmMantLotes::frmMantLotes(DataEnvironment &entorno, QWidget *parent)
    : QDialog(parent)
    , confirmarAdministrador([](QWidget *owner) { return frmVerificaUsuario::confirmar(owner); })
    , ui(std::make_unique<Ui::frmMantLotes>())
    , m_entorno(entorno)
    , m_productos(entorno.command(u"CProductosActivos"_s))
    , m_lotes(entorno.command(u"CLotes"_s))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    for (int index = 0; index < boton::cantidad; ++index) {
        auto *comando = control<QToolButton>(this, u"cmdMenu"_s, index);
        Q_ASSERT_X(comando, "frmMantLotes", "a button of the command bar is missing");
        comando->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The lots form keeps the pattern's order of commands.
        comando->setIcon(MantenimientoBase::dibujoDe(MantenimientoBase::Comando(index), style()));
        connect(comando, &QToolButton::clicked, this, [this, index] { cmdMenu_Click(index); });
    }

    // The lists serve for choosing: nothing is edited in their cells.
    for (QTableView *grilla : {ui->dtgProductos, ui->dtgLista}) {
        grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grilla->horizontalHeader()->setStretchLastSection(true);
    }
    // Typing in the product list searches it.
    ui->dtgProductos->installEventFilter(this);
    bind(ui->dtgProductos, m_productos,
         {{u"Producto"_s, u"ProDescripcion"_s},
          {u"Precio"_s, u"ProPrecio"_s},
          {u"Costo"_s, u"ProCosto"_s}});
    using Format = GridColumn::Format;
    bind(ui->dtgLista, m_lotes,
         {{u"Lote"_s, u"LotId"_s},
          {u"Número"_s, u"LotNumero"_s},
          {u"Cantidad"_s, u"LotCantidad"_s},
          {u"Fecha Ingreso"_s, u"LotIngreso"_s, Format::ShortDate},
          {u"Fecha Venc"_s, u"LotVencimiento"_s, Format::ShortDate},
          {u"Ubicación"_s, u"LotUbicacion"_s}});
    bind(ui->txtFields_1, m_lotes, u"LotCantidad"_s);
    bind(ui->txtFields_2, m_lotes, u"LotNumero"_s);
    // Reading the lots again shows every column; a product that never
    // expires hides its expiry again.
    connect(m_lotes.model(), &QAbstractItemModel::modelReset, this,
            &frmMantLotes::mostrarVencimiento);

    Command &categorias = entorno.command(u"CCategoriasActivas"_s);
    // Categories added since another form read the list are offered too.
    if (categorias.isOpen())
        categorias.requery();
    m_categorias = bind(ui->dtcCategorias, categorias, u"CatDescripcion"_s, u"CatId"_s);

    ui->dtcUbicaciones->lineEdit()->setMaxLength(255);

    m_busqueda = std::make_unique<BusquedaIncremental>(
        BusquedaIncremental::deComando(m_productos, u"PRODESCRIPCION"_s), ui->lblProductos);

    connect(&m_productos, &Command::currentRowChanged, this, &frmMantLotes::productoElegido);
    connect(&m_lotes, &Command::currentRowChanged, this, &frmMantLotes::loteElegido);
    connect(ui->dtcCategorias, &QComboBox::activated, this, &frmMantLotes::dtcCategorias_Change);
    connect(ui->cmdTodas, &QPushButton::clicked, this, &frmMantLotes::cmdTodas_Click);

    EnterAsTab::install(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Read here as well as on activation, so that the form opens with its
    // products wherever no window manager activates it. The first list that
    // cannot be read says why, and the form closes as the other maintenance
    // forms do.
    m_sinDatos = !(cargarDepositos() && cargarUbicaciones() && cargarProductos());
    setEstado(EstadoFormulario::EstadoConsulta);
    // Reading the products again would drop the lot being entered.
    m_recarga = new ReloadOnActivation(
        this, [this] { actualizarTodo(); },
        [this] { return m_estado == EstadoFormulario::EstadoConsulta; });
    // The first activation follows the reading just made.
    m_recarga->skipNextActivation();
}

frmMantLotes::~frmMantLotes()
{
    CerrarRecordset(m_ubicaciones);
    CerrarRecordset(m_depositos);
}

// ---------------------------------------------------------------- command bar

void frmMantLotes::cmdMenu_Click(int index)
{
    if (index < 0 || index >= boton::cantidad)
        return;
    try {
        ejecutar(index);
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

void frmMantLotes::ejecutar(int index)
{
    if (index <= boton::Imprimir && m_productos.recordCount() == 0) {
        showMessage(sinProductos, applicationTitle());
        return;
    }
    switch (index) {
    case boton::Nuevo: nuevo(); break;
    case boton::Editar: editar(); break;
    case boton::Guardar: guardar(); break;
    case boton::Imprimir: imprimir(); break;
    case boton::Buscar: buscar(); break;
    case boton::Actualizar: actualizarTodo(); break;
    case boton::Cancelar: cancelar(); break;
    case boton::Eliminar: eliminar(); break;
    case boton::Atras: reject(); break;
    }
}

void frmMantLotes::setEstado(EstadoFormulario estado, bool nuevo)
{
    m_estado = estado;
    const bool editando = estado == EstadoFormulario::EstadoEdicion;
    control<QToolButton>(this, u"cmdMenu"_s, boton::Nuevo)->setEnabled(!editando);
    control<QToolButton>(this, u"cmdMenu"_s, boton::Guardar)->setEnabled(editando);
    control<QToolButton>(this, u"cmdMenu"_s, boton::Cancelar)->setEnabled(editando);
    actualizarEditar();
    for (QWidget *campo : std::initializer_list<QWidget *>{
             ui->txtFields_2, ui->dtpFechaIngreso, ui->dtpFechaVencimiento, ui->dtcUbicaciones})
        campo->setEnabled(editando);
    // A lot's stock and its document lines belong to its warehouse: it is
    // chosen for a new lot, and later only given to a lot that has none.
    ui->dtcDepositos->setEnabled(editando && (nuevo || !depositoElegido()));
    if (editando)
        ui->txtFields_2->setFocus();
}

void frmMantLotes::actualizarEditar()
{
    control<QToolButton>(this, u"cmdMenu"_s, boton::Editar)
        ->setEnabled(m_estado == EstadoFormulario::EstadoConsulta && m_lotes.recordCount() > 0);
}

// ---------------------------------------------------------------- lists

bool frmMantLotes::cargarProductos()
{
    // The list is no longer that of the category the filter shows.
    ui->dtcCategorias->setCurrentIndex(-1);
    return mostrarProductos(m_productos.storedStatement());
}

bool frmMantLotes::mostrarProductos(const CommandStatement &statement)
{
    m_productos.close();
    if (m_productos.setStatement(statement) && m_productos.open())
        return true;
    mostrarFallaDe(m_productos);
    return false;
}

void frmMantLotes::Actualizar(const CommandStatement &sql)
{
    // Another list of lots drops the lot being entered or edited, as Cancelar does.
    if (m_estado == EstadoFormulario::EstadoEdicion) {
        m_lotes.cancelUpdate();
        setEstado(EstadoFormulario::EstadoConsulta);
    }
    m_lotes.close();
    if (!m_lotes.setStatement(sql) || !m_lotes.open())
        mostrarFallaDe(m_lotes);
    cargarUbicaciones();
    mostrarLote();
    actualizarEditar();
}

bool frmMantLotes::cargarUbicaciones()
{
    ui->dtcUbicaciones->clear();
    CerrarRecordset(m_ubicaciones);
    // One spelling of each location, whatever the letter case it was saved in.
    const bool leidas
        = AbrirRecordset(u"SELECT MIN(LotUbicacion) AS LotUbicacion FROM lotes "
                         "WHERE LotUbicacion IS NOT NULL AND LotUbicacion <> '' "
                         "GROUP BY LOWER(LotUbicacion) ORDER BY LOWER(LotUbicacion)"_s,
                         m_ubicaciones);
    if (leidas) {
        for (m_ubicaciones.moveFirst(); !m_ubicaciones.eof(); m_ubicaciones.moveNext())
            ui->dtcUbicaciones->addItem(m_ubicaciones.value(0).toString());
    }
    ui->dtcUbicaciones->setCurrentIndex(-1);
    ui->dtcUbicaciones->setEditText(QString());
    return leidas;
}

bool frmMantLotes::cargarDepositos()
{
    const std::optional<int> elegido = depositoElegido();
    ui->dtcDepositos->clear();
    CerrarRecordset(m_depositos);
    const bool leidos = AbrirRecordset(u"SELECT DepId, DepNombre, DepDesactivado FROM depositos "
                                       "ORDER BY LOWER(DepNombre)"_s,
                                       m_depositos);
    if (leidos) {
        auto *filas = qobject_cast<QStandardItemModel *>(ui->dtcDepositos->model());
        for (m_depositos.moveFirst(); !m_depositos.eof(); m_depositos.moveNext()) {
            ui->dtcDepositos->addItem(m_depositos.value(1).toString(), m_depositos.value(0));
            // A deactivated warehouse still names the lots it holds, but no
            // new lot goes there.
            if (m_depositos.value(2).toInt() != 0 && filas)
                filas->item(ui->dtcDepositos->count() - 1)->setEnabled(false);
        }
    }
    mostrarDeposito(elegido ? QVariant(*elegido) : QVariant());
    return leidos;
}

void frmMantLotes::productoElegido()
{
    if (m_productos.currentRow() < 0)
        return;
    const QString descripcion = m_productos.value(u"ProDescripcion"_s).toString();
    const QVariant sinVencimiento = m_productos.value(u"ProSinVencimiento"_s);
    m_proId = m_productos.value(u"ProId"_s).toInt();
    m_sinVencimiento = !sinVencimiento.isNull() && sinVencimiento.toInt() != 0;
    ui->lblLista->setText(u"LISTA DE STOCK DE "_s + descripcion);
    Actualizar(lotesDe(m_proId));
    mostrarVencimiento();
}

void frmMantLotes::mostrarVencimiento()
{
    ui->lblLabels_3->setVisible(!m_sinVencimiento);
    ui->dtpFechaVencimiento->setVisible(!m_sinVencimiento);
    const int columna = m_lotes.isOpen() ? m_lotes.fieldIndex(u"LotVencimiento"_s) : -1;
    if (columna >= 0)
        ui->dtgLista->setColumnHidden(columna, m_sinVencimiento);
}

void frmMantLotes::loteElegido()
{
    const int fila = m_lotes.currentRow();
    if (fila < 0)
        return;
    if (m_lotes.editMode() == Command::EditMode::Adding) {
        // A new lot has no code yet, and its warehouse is to be chosen.
        ui->txtFields_0->clear();
        mostrarDeposito({});
        return;
    }
    mostrarLote();
}

void frmMantLotes::mostrarLote()
{
    if (m_lotes.currentRow() < 0) {
        // No lot to show: neither the code nor the warehouse of another one.
        ui->txtFields_0->clear();
        mostrarDeposito({});
        return;
    }
    ui->txtFields_0->setText(m_lotes.value(u"LotId"_s).toString());
    // A lot without a date shows its box cleared.
    ui->dtpFechaIngreso->setFecha(fechaDe(m_lotes.value(u"LotIngreso"_s)));
    ui->dtpFechaVencimiento->setFecha(fechaDe(m_lotes.value(u"LotVencimiento"_s)));
    ui->dtcUbicaciones->setEditText(m_lotes.value(u"LotUbicacion"_s).toString());
    mostrarDeposito(m_lotes.value(u"DepId"_s));
}

QVariant frmMantLotes::valorFecha(const CheckableDateEdit *picker)
{
    const QDate fecha = picker->fecha();
    return fecha.isValid() ? QVariant(fecha) : QVariant(QMetaType::fromType<QDate>());
}

std::optional<int> frmMantLotes::depositoElegido() const
{
    if (ui->dtcDepositos->currentIndex() < 0)
        return std::nullopt;
    return ui->dtcDepositos->currentData().toInt();
}

void frmMantLotes::mostrarDeposito(const QVariant &depId)
{
    int fila = -1;
    for (int index = 0; !depId.isNull() && index < ui->dtcDepositos->count(); ++index) {
        if (ui->dtcDepositos->itemData(index).toInt() == depId.toInt())
            fila = index;
    }
    ui->dtcDepositos->setCurrentIndex(fila);
}

void frmMantLotes::dtcCategorias_Change()
{
    const QVariant catId = m_categorias->boundValue();
    if (!catId.isValid())
        return;
    mostrarProductos(sentencia(u"SELECT * FROM productos WHERE CatId = ? AND ProDesactivado = 0 "
                               "ORDER BY LOWER(ProDescripcion)"_s,
                               {catId}));
}

void frmMantLotes::cmdTodas_Click()
{
    cargarProductos();
}

// ---------------------------------------------------------------- commands

void frmMantLotes::nuevo()
{
    if (m_estado == EstadoFormulario::EstadoEdicion || m_proId == 0)
        return;
    if (!m_lotes.addNew()) {
        mostrarFallaDe(m_lotes);
        return;
    }
    // Stock comes only through the documents: a lot starts empty.
    m_lotes.setValue(u"ProId"_s, m_proId);
    m_lotes.setValue(u"LotCantidad"_s, 0);
    setEstado(EstadoFormulario::EstadoEdicion, true);
    ui->dtpFechaIngreso->setFecha(Reloj::hoy());
    ui->dtpFechaVencimiento->setFecha(Reloj::hoy());
}

void frmMantLotes::editar()
{
    if (m_estado == EstadoFormulario::EstadoEdicion || m_lotes.currentRow() < 0)
        return;
    setEstado(EstadoFormulario::EstadoEdicion);
}

void frmMantLotes::guardar()
{
    if (m_estado != EstadoFormulario::EstadoEdicion)
        return;
    const std::optional<int> deposito = depositoElegido();
    if (!deposito) {
        showMessage(u"Debe seleccionar el Depósito del Lote"_s, u"Verifique"_s,
                    MessageIcon::Information);
        ui->dtcDepositos->setFocus();
        return;
    }
    // The quantity is never written here: only what the form edits, and only
    // what changed, so a movement saved meanwhile elsewhere stands.
    bool escrito
        = m_lotes.setValue(u"LotVencimiento"_s, valorFecha(ui->dtpFechaVencimiento))
          && m_lotes.setValue(u"LotIngreso"_s, valorFecha(ui->dtpFechaIngreso))
          && m_lotes.setValue(u"LotUbicacion"_s, ui->dtcUbicaciones->currentText());
    if (escrito && ui->dtcDepositos->isEnabled())
        escrito = m_lotes.setValue(u"DepId"_s, *deposito);
    if (!escrito || m_lotes.update() != UpdateResult::Saved) {
        // Still editing, with the row as typed.
        mostrarFallaDe(m_lotes, Operacion::GuardarRegistro);
        return;
    }
    setEstado(EstadoFormulario::EstadoConsulta);
    actualizarTodo();
}

void frmMantLotes::imprimir()
{
    if (!FormRegistry::instance().show(u"dtrStock2"_s))
        showMessage(u"El reporte no está disponible."_s, applicationTitle(),
                    MessageIcon::Information);
}

void frmMantLotes::buscar()
{
    m_recarga->skipNextActivation();
    const std::optional<QString> respuesta
        = pedirTexto(this, u"Ingrese el texto a buscar:"_s, u"Buscar Productos"_s);
    // Blanks only are an answer: every active product.
    if (!respuesta || respuesta->isEmpty())
        return;
    QString error;
    const DatabaseConnection *connection = m_entorno.connection(&error);
    if (!connection) {
        MostrarError(0, mensajeFallaConDetalle(m_entorno.openFailure(), Operacion::Leer));
        return;
    }
    ui->dtcCategorias->setCurrentIndex(-1);
    mostrarProductos(sentencia(u"SELECT * FROM productos WHERE ProDesactivado = 0 AND "_s
                                   + containsCondition(connection->dialect(), u"ProDescripcion"_s),
                               {containsPattern(respuesta->trimmed())}));
}

void frmMantLotes::actualizarTodo()
{
    cargarDepositos();
    cargarProductos();
}

void frmMantLotes::cancelar()
{
    m_lotes.cancelUpdate();
    setEstado(EstadoFormulario::EstadoConsulta);
    Actualizar(m_lotes.statement());
    if (m_lotes.recordCount() > 0)
        m_lotes.moveFirst();
}

void frmMantLotes::eliminar()
{
    // A lot being entered or edited is dropped, and the lot shown before it
    // is the one asked about.
    if (m_estado == EstadoFormulario::EstadoEdicion) {
        m_lotes.cancelUpdate();
        setEstado(EstadoFormulario::EstadoConsulta);
        mostrarLote();
    }
    m_recarga->skipNextActivation();
    if (!confirmarAdministrador(this))
        return;
    if (m_lotes.currentRow() < 0) {
        showMessage(u"No hay nada para borrar"_s, applicationTitle());
        return;
    }
    const int lotId = m_lotes.value(u"LotId"_s).toInt();
    const int proId = m_lotes.value(u"ProId"_s).toInt();
    const QString numero = m_lotes.value(u"LotNumero"_s).toString();
    // Refused before the question, so that nobody confirms what cannot be done.
    const std::optional<QString> motivo = motivoParaConservarLote(lotId);
    if (!motivo)
        return;
    if (!motivo->isEmpty()) {
        showMessage(*motivo, u"Atención"_s, MessageIcon::Information);
        return;
    }
    const QString producto = ObtenerCampoProducto(proId, u"ProDescripcion"_s);
    if (showMessage(u"Esta seguro que dese eliminar el Lote Nro. "_s + numero + u" de "_s
                        + producto,
                    u"Confirme que desea hacer"_s, MessageIcon::None, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    eliminarLote(lotId);
    Actualizar(lotesDe(proId));
    m_productos.moveFirst();
    ui->sstSeleccion->setCurrentIndex(0);
}

void frmMantLotes::mostrarFallaDe(const Command &command, Operacion operacion)
{
    if (!command.lastErrors().isEmpty())
        MostrarError(0, mensajeFallaConDetalle(command.lastFailure(), operacion));
}

// ---------------------------------------------------------------- events

bool frmMantLotes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->dtgProductos && event->type() == QEvent::KeyPress)
        return m_busqueda->teclaPresionada(*static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void frmMantLotes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centrado && screen()) {
        m_centrado = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void frmMantLotes::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Cancel) || m_estado != EstadoFormulario::EstadoEdicion) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // The reload service already ignores the activation that follows this question.
    if (confirmaCancelarEdicion(false))
        cmdMenu_Click(boton::Cancelar);
}

void frmMantLotes::done(int result)
{
    // The shared command keeps no unsaved lot for the reports and forms that
    // read it; a form that never had its rows leaves it as it found it.
    if (!m_sinDatos) {
        m_lotes.cancelUpdate();
        m_lotes.requery();
    }
    QDialog::done(result);
}

void frmMantLotes::setVisible(bool visible)
{
    if (!visible || !m_sinDatos) {
        QDialog::setVisible(visible);
        return;
    }
    // Later, so that exec() has its loop to leave.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

} // namespace pexalo
