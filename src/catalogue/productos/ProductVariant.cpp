/*
 * Data side of the products form: lists products through ListaProductos, copies the chosen row
 * into the form's boxes and combos with its margins and photo, and saves through leerProducto and
 * guardarProducto. attach must come first, since it creates the grid model and fills the combos
 * every other method uses. load is the single reading path for showAll, search, buscarAvanzado,
 * sort, cancel and the duplicate jump, and it keeps the last ListaProductos so that sort and
 * Cancelar reuse the current filter. The m_copiar flag lets the selection move without copying a
 * row, so typed values survive a duplicate warning.
 */
#include "ProductVariant.h"

#include "Productos.h"

#include "core/ArchivosPrograma.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "data/Conexiones.h"
#include "data/DatabaseFiles.h"
#include "data/ListRead.h"
#include "forms/RecordsetModel.h"
#include "data/RowOrder.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>

#include <cmath>

namespace pexalo {
namespace {

using namespace Qt::StringLiterals;

// The products grid: the deactivation flag reads as every Yes/No, amounts stand
// to the right.
class ProductListModel : public RecordsetModel {
public:
    using RecordsetModel::RecordsetModel;

    // Relies on Precio to Minimo being consecutive column indices in ProductVariant; those are
    // right-aligned as one range.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = index.column();
        if (role == Qt::TextAlignmentRole && column >= ProductVariant::Precio
            && column <= ProductVariant::Minimo)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        const QVariant value = RecordsetModel::data(index, role);
        // Only the display role is turned into text; other roles keep the stored flag.
        if (role == Qt::DisplayRole && column == ProductVariant::Desactivado && value.isValid())
            return siNo(value, IdiomaMensajes::Elegido);
        return value;
    }
};

QString texto(const QVariant &value)
{
    // Null becomes an empty string instead of whatever toString would give for it.
    return value.isNull() ? QString() : value.toString();
}

bool marcado(const QVariant &value)
{
    // Null counts as unchecked; any nonzero number, 1 or -1 alike, counts as checked.
    return !value.isNull() && value.toDouble() != 0;
}

// The margin in percent, rounded to two decimals, without trailing zeros, in
// the chosen language: 20, 33,33 in Spanish.
QString margen(double value)
{
    // Worked example: price 12, cost 9 gives 100*3/9 = 33.333…, round(3333.33) = 3333, divided by
    // 100 is 33.33, shown as 33,33 in Spanish.
    return textoCantidad(std::round(value * 100) / 100);
}

// The margin in money, price − cost, to the cent as the printed documents
// round money, on the two figures as written (10.005 − 10 is 0,01), without
// trailing zeros: 2, 234587,25.
QString margenAbsoluto(double precio, double costo)
{
    return textoCantidad(ImporteImpreso::diferencia(precio, costo).valor());
}

// An editable combo showing a text, chosen from its list when it is there.
void setTextoCombo(QComboBox *combo, const QString &text)
{
    // An empty text clears the selection rather than matching an empty item; a text not in the
    // list is kept as edit text, so an unusual unit still shows.
    const int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setEditText(text);
}

// The distinct non-empty values of a column, in Spanish alphabetical order.
void llenarValores(QComboBox *combo, const QString &column)
{
    // The shown text is saved across clear and put back at the end, so refilling the list does not
    // lose it.
    const QString shown = combo->currentText();
    combo->clear();
    Recordset rows;
    // A failed look-up has shown its error box; the list stays empty.
    if (AbrirRecordset(u"SELECT DISTINCT %1 FROM productos"_s.arg(column), rows)) {
        // Ordered in code by sortedRows, ascending, rather than by the statement.
        rows = sortedRows(rows, column, false);
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            const QString value = texto(rows.value(0));
            if (!value.isEmpty())
                combo->addItem(value);
        }
    }
    // Closed whether the open succeeded or not.
    CerrarRecordset(rows);
    setTextoCombo(combo, shown);
}

} // namespace

ProductVariant::ProductVariant(ProductControls controls)
    : m_controls(controls)
{
}

ProductVariant::~ProductVariant() = default;

void ProductVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    m_model = new ProductListModel(view.columns, view.grid);
    // Every row choice copies that row, except while m_copiar is false.
    showListIn(view, m_model, [this](int row) {
        if (m_copiar)
            copyRow(row);
    });
    m_controls.porcentual->setText(u"0"_s);
    m_controls.absoluto->setText(u"0"_s);
    // The combos are filled before showAll, since copying the first row selects its category, unit
    // and currency in them.
    cargarCombos();
    showAll();
}

void ProductVariant::showAll()
{
    load(ListaProductos());
}

void ProductVariant::search(const QString &text)
{
    ListaProductos lista;
    // A fresh list, so a description search drops any advanced criteria and returns to description
    // order.
    lista.filtro.descripcion = text;
    load(lista);
}

void ProductVariant::buscarAvanzado(const FiltroProductos &filtro)
{
    ListaProductos lista;
    lista.filtro = filtro;
    load(lista);
}

bool ProductVariant::sort(const QString &field, bool descending)
{
    // Starts from the current list, so the filter stays and only the order changes; the result is
    // true even when the read fails.
    ListaProductos lista = m_lista;
    lista.orden = field;
    lista.descendente = descending;
    load(lista);
    return true;
}

void ProductVariant::load(const ListaProductos &lista, bool copiar)
{
    // Remembered before reading, so a later sort or Cancelar reuses it even if this read fails.
    m_lista = lista;
    m_model->setRecordset(Recordset());
    // ProId is read with the grid columns because copyRow and mostrarSinCopiar find rows by it.
    QStringList columnas{u"ProId"_s};
    for (const GridColumn &column : std::as_const(m_view.columns))
        columnas.append(column.field);
    // Where the engine orders as the grid does, the first rows show before the
    // list is all read; the other orders are worked out on the whole list.
    const QString enOrden = !lista.descendente && lista.orden == u"ProDescripcion"_s
        ? OrdenDeGrilla(u"ProDescripcion"_s, u"ProId"_s)
        : QString();
    const CommandStatement statement = lista.sentencia(columnas, enOrden);
    // A statement that cannot be opened has shown its error: the grid stays empty.
    if (!enOrden.isEmpty()) {
        std::unique_ptr<ListRead> leida = AbrirLista(statement.sql, statement.values);
        // AbrirLista gives null when the open fails, which marks the list as not loaded.
        m_loaded = leida != nullptr;
        m_model->setOrderedList(std::move(leida), lista.orden);
    } else {
        Recordset rows;
        m_loaded = AbrirRecordset(statement.sql, rows, statement.values);
        m_model->setRecordset(rows, lista.orden, lista.descendente);
    }
    // On an empty list nothing is selected and the boxes keep what they showed before.
    if (m_model->rowCount() > 0) {
        // With copiar false the first row is selected without touching the boxes; m_copiar is set
        // back to true right after.
        m_copiar = copiar;
        m_view.grid->setCurrentIndex(m_model->index(0, 0));
        m_copiar = true;
    }
}

void ProductVariant::copyRow(int row)
{
    const QVariant proId = m_model->value(row, u"ProId"_s);
    // No ProId for that row leaves the current id and the boxes as they are.
    if (!proId.isValid())
        return;
    m_id = proId;
    Recordset fila;
    // A product deleted meanwhile, or a failed read, leaves the fields as they are.
    if (!AbrirRecordset(u"SELECT * FROM productos WHERE ProId = ?"_s, fila, {proId})
        || fila.absolutePosition() < 1)
        return;
    m_controls.codigo->setText(texto(fila.value(u"ProCodigo"_s)));
    m_controls.descripcion->setText(texto(fila.value(u"ProDescripcion"_s)));
    m_controls.precio->setText(textoCaja(fila.value(u"ProPrecio"_s)));
    m_controls.costo->setText(textoCaja(fila.value(u"ProCosto"_s)));
    m_controls.iva->setText(textoCaja(fila.value(u"ProIVA"_s)));
    m_controls.minimo->setText(textoCaja(fila.value(u"ProMinimo"_s)));
    setCategoria(fila.value(u"CatId"_s));
    setTextoCombo(m_controls.unidades, texto(fila.value(u"ProUnidadMedida"_s)));
    setTextoCombo(m_controls.monedas, texto(fila.value(u"ProMoneda"_s)));
    m_controls.sinVencimiento->setChecked(marcado(fila.value(u"ProSinVencimiento"_s)));
    m_controls.desactivado->setChecked(marcado(fila.value(u"ProDesactivado"_s)));
    // Margins come from the stored price and cost, not from the text the boxes now show.
    setMargenes(fila.value(u"ProPrecio"_s).toDouble(), fila.value(u"ProCosto"_s).toDouble());
    m_foto = texto(fila.value(u"ProFoto"_s));
    // A product without a photo shows the program's producto.gif while m_foto stays empty, so
    // saving does not store that default path.
    mostrarImagen(m_foto.isEmpty() ? archivoPrograma(u"producto.gif"_s) : m_foto);
}

void ProductVariant::setMargenes(double precio, double costo)
{
    // A cost of zero or less would make the percentage undefined, so both margins show 0.
    if (costo > 0) {
        // Worked example: price 12, cost 10 gives 100*2/10 = 20 percent and an absolute margin of
        // 2.
        m_controls.porcentual->setText(margen(100 * (precio - costo) / costo));
        m_controls.absoluto->setText(margenAbsoluto(precio, costo));
    } else {
        m_controls.porcentual->setText(u"0"_s);
        m_controls.absoluto->setText(u"0"_s);
    }
}

void ProductVariant::setFoto(const QString &ruta)
{
    m_foto = ruta;
    mostrarImagen(ruta);
}

void ProductVariant::mostrarImagen(const QString &ruta)
{
    // A file that cannot be read shows an empty frame; its path stays the
    // product's until the user changes it. The open database is never read.
    const QPixmap imagen
        = ruta.isEmpty() || isOpenDatabaseFile(ruta) ? QPixmap() : QPixmap(ruta);
    // Holds the path only when a picture is really shown; an unreadable file leaves it empty.
    m_imagenMostrada = imagen.isNull() ? QString() : ruta;
    QLabel *marco = m_controls.foto;
    if (imagen.isNull())
        marco->clear();
    else
        marco->setPixmap(imagen.scaled(marco->contentsRect().size(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
}

void ProductVariant::llenarCategorias(bool soloActivas)
{
    QComboBox *combo = m_controls.categorias;
    // Read before clear and reapplied after refilling; if that category is no longer listed, none
    // is selected.
    const QVariant elegida = categoria();
    combo->clear();
    // Besides the active categories, every category a product uses, so that
    // any product of the list shows its own.
    const QString sql = soloActivas
        ? u"SELECT CatId, CatDescripcion FROM categorias WHERE CatDesactivada = 0"_s
        : u"SELECT CatId, CatDescripcion FROM categorias WHERE CatDesactivada = 0 OR EXISTS "
          "(SELECT 1 FROM productos P WHERE P.CatId = categorias.CatId)"_s;
    Recordset rows;
    if (AbrirRecordset(sql, rows)) {
        rows = sortedRows(rows, u"CatDescripcion"_s, false);
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            combo->addItem(texto(rows.value(1)), rows.value(0).toInt());
    }
    CerrarRecordset(rows);
    setCategoria(elegida);
}

void ProductVariant::setCategoria(const QVariant &catId)
{
    QComboBox *combo = m_controls.categorias;
    // Null or invalid clears the choice; a CatId not in the list makes findData return -1, which
    // also shows none.
    combo->setCurrentIndex(catId.isNull() || !catId.isValid() ? -1
                                                              : combo->findData(catId.toInt()));
}

QVariant ProductVariant::categoria() const
{
    const QComboBox *combo = m_controls.categorias;
    // Null when nothing is selected, rather than the data of index -1.
    return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

void ProductVariant::cargarCombos()
{
    // false: besides active categories, every category some product uses, so each listed product
    // can show its own.
    llenarCategorias(false);
    llenarValores(m_controls.unidades, u"ProUnidadMedida"_s);
    llenarValores(m_controls.monedas, u"ProMoneda"_s);
}

bool ProductVariant::addNew()
{
    m_id = QVariant();
    for (QLineEdit *box : {m_controls.codigo, m_controls.descripcion, m_controls.precio,
                           m_controls.costo, m_controls.iva, m_controls.minimo})
        box->clear();
    // Cleared before the refill, so llenarCategorias finds no choice to restore and the new
    // product starts without a category.
    m_controls.categorias->setCurrentIndex(-1);
    // A new product is offered only active categories; cancel and attach refill with the wider
    // list.
    llenarCategorias(true);
    for (QComboBox *combo : {m_controls.unidades, m_controls.monedas})
        setTextoCombo(combo, {});
    m_controls.desactivado->setChecked(false);
    // A new product starts marked as having no expiry.
    m_controls.sinVencimiento->setChecked(true);
    setFoto({});
    m_controls.porcentual->setText(u"0.0"_s);
    m_controls.absoluto->setText(u"0.0"_s);
    m_controls.costo->setText(u"0.0"_s);
    m_controls.precio->setText(u"0.0"_s);
    m_controls.iva->setText(u"0"_s);
    return true;
}

SaveResult ProductVariant::save()
{
    ProductoTipeado tipeado;
    tipeado.codigo = m_controls.codigo->text();
    tipeado.descripcion = m_controls.descripcion->text();
    tipeado.catId = categoria();
    tipeado.unidadMedida = m_controls.unidades->currentText();
    tipeado.precio = m_controls.precio->text();
    tipeado.costo = m_controls.costo->text();
    tipeado.moneda = m_controls.monedas->currentText();
    tipeado.iva = m_controls.iva->text();
    tipeado.minimo = m_controls.minimo->text();
    tipeado.sinVencimiento = m_controls.sinVencimiento->isChecked();
    tipeado.desactivado = m_controls.desactivado->isChecked();
    tipeado.foto = m_foto;

    // leerProducto checks and converts the typed text; a rejection is shown translated with its
    // suffix and nothing is saved.
    std::variant<Producto, Rechazo> leido = leerProducto(tipeado);
    if (const auto *rechazo = std::get_if<Rechazo>(&leido)) {
        showMessage(Traducir(rechazo->texto) + rechazo->sufijo, applicationTitle());
        return SaveResult::Failed;
    }
    Producto producto = std::get<Producto>(leido);
    // m_id, null after addNew or cancel, is passed as the product's id.
    producto.proId = m_id;
    int existente = 0;
    switch (guardarProducto(producto, &existente)) {
    case ResultadoGuardado::Guardado:
        // m_id takes the id guardarProducto leaves in producto.proId.
        m_id = producto.proId;
        return SaveResult::Saved;
    case ResultadoGuardado::Repetido:
        // The existing product is selected without copying it, so the typed values stay in the
        // boxes for correction.
        mostrarSinCopiar(existente);
        return SaveResult::Duplicate;
    case ResultadoGuardado::NoExiste:
        showMessage(Traducir(u"El producto que estaba modificando ya no existe"_s),
                    applicationTitle());
        return SaveResult::Failed;
    // Fallo shows nothing here and falls through to Failed.
    case ResultadoGuardado::Fallo: break;
    }
    return SaveResult::Failed;
}

void ProductVariant::mostrarSinCopiar(int proId)
{
    const auto fila = [this, proId]() {
        return m_model->findForward(0, u"ProId"_s, Recordset::Comparison::Equal, proId);
    };
    // When the product is not in the current, possibly filtered, list, the full list is read
    // without copying and searched again.
    int row = fila();
    if (row < 0) {
        load(ListaProductos(), false);
        row = fila();
    }
    // Still not found: the selection stays as it is.
    if (row < 0)
        return;
    m_copiar = false;
    m_view.grid->setCurrentIndex(m_model->index(row, 0));
    m_copiar = true;
    // Scrolls so the selected row is visible.
    m_view.grid->scrollTo(m_model->index(row, 0));
}

void ProductVariant::cancel()
{
    m_id = QVariant();
    for (QLineEdit *box : {m_controls.codigo, m_controls.descripcion, m_controls.minimo})
        box->clear();
    m_controls.costo->setText(u"0.0"_s);
    m_controls.precio->setText(u"0.0"_s);
    m_controls.iva->setText(u"0"_s);
    m_controls.categorias->setCurrentIndex(-1);
    for (QComboBox *combo : {m_controls.unidades, m_controls.monedas})
        setTextoCombo(combo, {});
    setFoto({});
    // Refills with every used category, undoing addNew's active-only list, then rereads the last
    // list, copying its first row into the boxes.
    cargarCombos();
    load(m_lista);
}

void ProductVariant::unload()
{
    // Drops the rows and the combo items; the boxes keep their text.
    m_model->setRecordset(Recordset());
    for (QComboBox *combo : {m_controls.categorias, m_controls.unidades, m_controls.monedas})
        combo->clear();
}

void ProductVariant::handOver(QWidget *)
{
}

bool ProductVariant::hasCurrentRow() const
{
    const QModelIndex current = m_view.grid->currentIndex();
    // A current index may still point past the end after a reload, so the row count is checked
    // too.
    return current.isValid() && current.row() < m_model->rowCount();
}

QVariant ProductVariant::proIdActual() const
{
    // Null when no row is current.
    if (!hasCurrentRow())
        return {};
    return m_model->value(m_view.grid->currentIndex().row(), u"ProId"_s);
}

} // namespace pexalo
