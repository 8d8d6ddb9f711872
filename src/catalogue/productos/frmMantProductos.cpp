/*
 * The products form builds the maintenance pattern's buttons, editable fields and grid columns,
 * hands a ProductVariant the controls and keeps it as m_datos for loading, searching and saving.
 * Its own commands print a detailed list or an HTML catalogue, ask for a text or an advanced
 * search, and delete a product once eliminarProducto finds nothing referring to it. The Editar
 * button follows whether the grid has a current row. An event filter feeds grid keys to an
 * incremental search, warns about wrong separators in the amount boxes, selects their text on
 * entry and opens the picture dialog on a click while editing. activar reads the combos again and
 * runs from ReloadOnActivation and after the categories form.
 */
#include "frmMantProductos.h"

#include "ui_frmMantProductos.h"

#include "ProductVariant.h"
#include "Productos.h"
#include "frmMantProductosImprimir.h"

#include "documents/picklists/frmBuscarProductos.h"
#include "data/Conexiones.h"
#include "data/DatabaseFiles.h"
#include "data/RowOrder.h"
#include "forms/Controles.h"
#include "forms/LimiteTecleo.h"
#include "forms/ReloadOnActivation.h"
#include "core/FormRegistry.h"
#include "core/Traduccion.h"
#include "platform/DialogosArchivo.h"
#include "platform/MessageSink.h"
#include "reports/html/RsAHtml.h"
#include "reports/layouts/CatalogueLayouts.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

namespace pexalo {
namespace {

using namespace Qt::StringLiterals;

// The catalogue's fields, read with the grid's filter and ordered as the grid
// orders its rows.
Recordset filasCatalogo(const ListaProductos &lista)
{
    // campos names the catalogue's fields and columnas the table's columns, paired by position, so
    // both lists must keep the same length and order.
    const QStringList campos{u"Foto"_s, u"Código"_s, u"Descripción"_s, u"Precio"_s, u"Moneda"_s};
    const QStringList columnas{u"ProFoto"_s, u"ProCodigo"_s, u"ProDescripcion"_s, u"ProPrecio"_s,
                               u"ProMoneda"_s};
    const CommandStatement sentencia = lista.sentencia(columnas);
    Recordset leidas;
    QList<QVariant> valores;
    // A failed read has shown its error: the catalogue lists nothing.
    if (AbrirRecordset(sentencia.sql, leidas, sentencia.values)) {
        // The rows are put in the grid's order column and direction before being copied, so the
        // catalogue lists them as the grid does.
        const Recordset ordenadas = sortedRows(leidas, lista.orden, lista.descendente);
        // Values are laid out row by row, five per row: two products give ten values, the first
        // five being the first product's picture, code, description, price and currency.
        for (int fila = 0; fila < ordenadas.recordCount(); ++fila) {
            for (int columna = 0; columna < columnas.size(); ++columna)
                valores.append(ordenadas.valueAt(fila, columna));
        }
    }
    return Recordset(campos, valores);
}

} // namespace

frmMantProductos::frmMantProductos(DataEnvironment &entorno, QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantProductos>())
    , m_entorno(entorno)
{
    ui->setupUi(this);
    // A typing limit only: a stored figure may be written with more
    // characters than the user may type, and is shown whole.
    for (QLineEdit *cifra : {ui->txtFields_2, ui->txtFields_3, ui->txtFields_5})
        limitarTecleo(cifra, 9);
    limitarTecleo(ui->txtFields_4, 5);
    // The file dialog, the advanced search and the detailed report are reached through these
    // members, which the methods below call instead of the functions themselves.
    elegirImagen = [](QWidget *owner) {
        return elegirArchivoExistente(owner, {}, {}, u"Archivos de imágen (*.jpg *.gif)"_s);
    };
    busquedaAvanzada = [this](QWidget *owner) {
        return frmBuscarProductos::buscar(m_entorno, owner);
    };
    abrirListado = [](const ListaProductos &grilla) {
        return reports::abrirProductos(grilla.sentencia(), grilla.orden, grilla.descendente);
    };

    Configuracion configuracion;
    // Imprimir, Buscar and Avanza. are this form's own (cmdMenu_Click); their
    // entries here only say that their buttons work while browsing.
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Buscar,
                             Comando::Actualizar, Comando::Cancelar, Comando::Eliminar,
                             Comando::Atras};
    // Every editing control, in tab order; Nuevo and Editar enable them all.
    const auto editable = [](const QString &control, const QString &columna = {}) {
        // Every field is enabled both for a new product and for editing; a field given no column,
        // such as the picture buttons, is bound to none.
        return Campo{.control = control, .columna = columna, .enNuevo = true, .enEditar = true};
    };
    configuracion.campos = {
        editable(u"txtFields_0"_s, u"ProCodigo"_s),
        editable(u"txtFields_1"_s, u"ProDescripcion"_s),
        editable(u"dtcCategorias"_s, u"CatId"_s),
        editable(u"txtFields_3"_s, u"ProCosto"_s),
        editable(u"txtFields_2"_s, u"ProPrecio"_s),
        editable(u"txtFields_4"_s, u"ProIVA"_s),
        editable(u"dtcMonedas"_s, u"ProMoneda"_s),
        editable(u"txtFields_5"_s, u"ProMinimo"_s),
        editable(u"dtcUnidades"_s, u"ProUnidadMedida"_s),
        editable(u"chkDesactivado"_s, u"ProDesactivado"_s),
        editable(u"chkSinVencimiento"_s, u"ProSinVencimiento"_s),
        editable(u"cmdSelImagen"_s),
        editable(u"cmdQuitarImagen"_s),
    };
    configuracion.columnas = {{u"Descripción"_s, u"ProDescripcion"_s},
                              {u"Precio"_s, u"ProPrecio"_s},
                              {u"Costo"_s, u"ProCosto"_s},
                              {u"Mínimo"_s, u"ProMinimo"_s},
                              {u"Desactivado"_s, u"ProDesactivado"_s}};
    // ordenPorColumna gets the grid columns' fields in the same order, so the second header sorts
    // by ProPrecio.
    for (const GridColumn &columna : std::as_const(configuracion.columnas))
        configuracion.ordenPorColumna.append(columna.field);
    configuracion.siDuplicado = u"El producto ingresado ya existe"_s;
    configuracion.traducidos = {u"lblLabels"_s,         u"cmdMenu"_s,  u"cmdCategorias"_s,
                                u"chkDesactivado"_s,    u"chkSinVencimiento"_s,
                                u"lblLista"_s,          u"fraGanancias"_s};
    configuracion.titulo = CaptionRule::CaptionAlone;

    ProductControls controles;
    controles.codigo = ui->txtFields_0;
    controles.descripcion = ui->txtFields_1;
    controles.precio = ui->txtFields_2;
    controles.costo = ui->txtFields_3;
    controles.iva = ui->txtFields_4;
    controles.minimo = ui->txtFields_5;
    controles.categorias = ui->dtcCategorias;
    controles.unidades = ui->dtcUnidades;
    controles.monedas = ui->dtcMonedas;
    controles.desactivado = ui->chkDesactivado;
    controles.sinVencimiento = ui->chkSinVencimiento;
    controles.foto = ui->picFoto;
    controles.porcentual = ui->lblPorcentual;
    controles.absoluto = ui->lblAbsoluto;
    // m_datos does not own the variant: ownership moves into iniciar, and the form keeps only this
    // plain pointer.
    auto datos = std::make_unique<ProductVariant>(controles);
    m_datos = datos.get();
    iniciar(std::move(configuracion), std::move(datos));
    // Built once iniciar has run, over the variant's row model; it matches grid rows by
    // ProDescripcion and shows its legend in lblLista.
    m_busqueda = std::make_unique<BusquedaIncremental>(
        BusquedaIncremental::deGrilla(ui->dtgLista, m_datos->filas(), u"ProDescripcion"_s),
        ui->lblLista, BusquedaIncremental::Leyenda::Traducida);
    ui->dtgLista->setWordWrap(false);
    // The description column is given 380 pixels; the other columns keep the grid's widths.
    ui->dtgLista->setColumnWidth(ProductVariant::Descripcion, 380);

    ui->cmdCategorias->setIcon(
        QIcon::fromTheme(u"list-add"_s, style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    connect(ui->cmdCategorias, &QAbstractButton::clicked, this,
            &frmMantProductos::cmdCategorias_Click);
    connect(ui->cmdSelImagen, &QAbstractButton::clicked, this,
            &frmMantProductos::seleccionarImagen);
    // Removing the picture passes an empty path, which the variant takes as no picture.
    connect(ui->cmdQuitarImagen, &QAbstractButton::clicked, this, [this] { m_datos->setFoto({}); });
    // Header clicks, row choices and the incremental search change the list
    // outside the command bar.
    connect(ui->dtgLista->model(), &QAbstractItemModel::modelReset, this,
            &frmMantProductos::actualizarBotones);
    connect(ui->dtgLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmMantProductos::actualizarBotones);

    // Installed after the pattern's Enter filter, so these see their keys first.
    for (QObject *watched : std::initializer_list<QObject *>{
             ui->dtgLista, ui->picFoto, ui->txtFields_2, ui->txtFields_3, ui->txtFields_4,
             ui->txtFields_5})
        watched->installEventFilter(this);
    // Sets Editar's state for the list the variant has just read.
    actualizarBotones();
    // The combos were just read: showing the window does not read them again.
    (new ReloadOnActivation(this, [this] { activar(); }))->skipNextActivation();
}

frmMantProductos::~frmMantProductos()
{
    // The controls outlive this class while the window is torn down.
    ui->dtgLista->model()->disconnect(this);
    ui->dtgLista->selectionModel()->disconnect(this);
    for (QObject *watched : std::initializer_list<QObject *>{
             ui->dtgLista, ui->picFoto, ui->txtFields_2, ui->txtFields_3, ui->txtFields_4,
             ui->txtFields_5})
        watched->removeEventFilter(this);
}

void frmMantProductos::cmdMenu_Click(int index)
{
    // Read before the base call, so that Guardar can tell a save that left editing from one that
    // did not.
    const bool consultando = estadoFormulario() == EstadoFormulario::EstadoConsulta;
    switch (index) {
    case Editar:
        // Without a current row Editar is ignored, as its disabled button would be.
        if (m_datos->hasCurrentRow())
            MantenimientoBase::cmdMenu_Click(index);
        break;
    // While editing these do nothing, as their disabled buttons would.
    case Imprimir:
        if (consultando)
            imprimir();
        break;
    case Buscar:
        if (consultando)
            buscar();
        break;
    case Avanzada:
        if (consultando)
            buscarAvanzado();
        break;
    case Actualizar:
    case Eliminar:
        if (consultando)
            MantenimientoBase::cmdMenu_Click(index);
        break;
    case Guardar:
        MantenimientoBase::cmdMenu_Click(index);
        // A new unit or currency is offered as soon as it is stored.
        if (!consultando && estadoFormulario() == EstadoFormulario::EstadoConsulta)
            m_datos->cargarCombos();
        break;
    default: MantenimientoBase::cmdMenu_Click(index); break;
    }
    // Runs after every command, since any of them may change the list or the state.
    actualizarBotones();
}

void frmMantProductos::actualizarBotones()
{
    // While editing the pattern's own state holds: Guardar, Cancelar, Atras.
    if (estadoFormulario() == EstadoFormulario::EstadoEdicion)
        return;
    // Only outside editing is Editar set, from whether the grid has a current row.
    control<QAbstractButton>(this, u"cmdMenu"_s, Editar)->setEnabled(m_datos->hasCurrentRow());
}

void frmMantProductos::buscar()
{
    const std::optional<QString> respuesta
        = pedirTexto(this, Traducir(u"Ingrese el texto a buscar"_s) + u":"_s,
                     Traducir(u"Buscar por descripción"_s));
    // A cancelled box gives no value and blank input trims to empty; both leave the list as it is,
    // while "  tornillo " searches for "tornillo".
    const QString buscado = respuesta.value_or(QString()).trimmed();
    if (buscado.isEmpty())
        return;
    m_datos->search(buscado);
}

void frmMantProductos::buscarAvanzado()
{
    const std::optional<FiltroProductos> filtro = busquedaAvanzada(this);
    if (!filtro)
        return;
    // The wait cursor covers the reload, and it is restored only while still set, so it is never
    // restored twice.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_datos->buscarAvanzado(*filtro);
    // An error box of the reload has already given the pointer back.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void frmMantProductos::imprimir()
{
    frmMantProductosImprimir opciones(this);
    opciones.exec();
    // Cancelling the options dialog prints nothing; any option other than ListadoDetallado
    // publishes the catalogue.
    if (opciones.cancelado)
        return;
    if (opciones.opcion() == frmMantProductosImprimir::Opcion::ListadoDetallado)
        abrirListado(m_datos->lista());
    else
        publicarCatalogo();
}

void frmMantProductos::publicarCatalogo()
{
    Recordset filas = filasCatalogo(m_datos->lista());
    // When abrirPagina is set, it is passed on to open the page; otherwise a default AbrirPagina
    // is used.
    ExportarCatalogoProductos(filas, abrirPagina ? RsAHtml::AbrirPagina(abrirPagina)
                                                 : RsAHtml::AbrirPagina());
}

void frmMantProductos::eliminar()
{
    if (!m_datos->hasCurrentRow()) {
        showMessage(Traducir(u"No hay nada para borrar"_s), applicationTitle());
        return;
    }
    // The question repeats the code and description the boxes show for the current product.
    const QString pregunta = Traducir(u"Esta seguro que dese eliminar el Producto con los "
                                      "siguientes datos"_s)
        + u": \n\n- "_s + Traducir(u"Código"_s) + u": "_s + ui->txtFields_0->text() + u"\n- "_s
        + Traducir(u"Descripción"_s) + u": "_s + ui->txtFields_1->text();
    if (showMessage(pregunta, Traducir(u"Confirme que desea hacer"_s), MessageIcon::None,
                    MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // hasCurrentRow was checked above, so proIdActual holds the current row's key here.
    const ResultadoEliminacion resultado = eliminarProducto(m_datos->proIdActual().toInt());
    // A database failure has shown its error box.
    if (!resultado.ok)
        return;
    // A product that something refers to is not deleted; the first reference found is worded by
    // motivoReferencia, translated and ended with a period.
    if (resultado.referencia != Referencia::Ninguna) {
        showMessage(Traducir(motivoReferencia(resultado.referencia)) + u"."_s,
                    Traducir(u"Atención"_s), MessageIcon::Information);
        return;
    }
    // mostrarTodo runs before the box that confirms the deletion.
    mostrarTodo();
    showMessage(Traducir(u"El producto se ha eliminado correctamente"_s) + u"."_s,
                Traducir(u"Atención"_s), MessageIcon::Information);
}

void frmMantProductos::cmdCategorias_Click()
{
    FormRegistry::instance().exec(u"frmMantCategorias"_s);
    // A category added there can be chosen at once.
    activar();
}

void frmMantProductos::seleccionarImagen()
{
    const QString ruta = elegirImagen(this);
    // An empty path means no file was chosen.
    if (ruta.isEmpty())
        return;
    const QString rechazo = databaseFileRefusal(ruta);
    // A non-empty refusal stops the choice with a warning, and the picture already shown stays.
    if (!rechazo.isEmpty()) {
        showMessage(rechazo, Traducir(u"Atención"_s), MessageIcon::Warning);
        return;
    }
    // Stored as an absolute path, so a relative answer from the dialog does not depend on the
    // working folder.
    m_datos->setFoto(QFileInfo(ruta).absoluteFilePath());
}

QString frmMantProductos::imagenMostrada() const
{
    return m_datos->imagenMostrada();
}

void frmMantProductos::activar()
{
    m_datos->cargarCombos();
    actualizarBotones();
}

void frmMantProductos::avisarSeparador(QObject *box, const QKeyEvent &key)
{
    const QString text = key.text();
    // Only a comma warns in price and cost, and a comma or a dot in the minimum; the key still
    // goes on to the box, and the VAT box gets no warning.
    if ((box == ui->txtFields_2 || box == ui->txtFields_3) && text == u",")
        showMessage(Traducir(u"Debe utilizar el punto (.) como separador de decimales"_s) + u"."_s,
                    applicationTitle());
    else if (box == ui->txtFields_5 && (text == u"," || text == u"."))
        showMessage(Traducir(u"El Stock Mínimo debe ser un número entero"_s) + u"."_s,
                    applicationTitle());
}

bool frmMantProductos::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Grid keys go to the incremental search, whose answer decides whether the key goes any
        // further.
        if (watched == ui->dtgLista)
            return m_busqueda->teclaPresionada(key);
        avisarSeparador(watched, key);
        break;
    }
    case QEvent::FocusIn:
        // The amount boxes are typed over: their whole text is selected on
        // entry, after the click that gave them the focus has placed the cursor.
        if (auto *box = qobject_cast<QLineEdit *>(watched);
            box && box != ui->txtFields_5) {
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        break;
    case QEvent::MouseButtonRelease:
        // The picture stays enabled, so that it is not greyed out while
        // browsing, but takes a click only while editing.
        if (watched == ui->picFoto && estadoFormulario() == EstadoFormulario::EstadoEdicion)
            seleccionarImagen();
        break;
    default: break;
    }
    // Every event not consumed above still reaches the pattern's filter.
    return MantenimientoBase::eventFilter(watched, event);
}

} // namespace pexalo
