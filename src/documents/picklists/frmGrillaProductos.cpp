#include "frmGrillaProductos.h"

#include "ui_frmGrillaProductos.h"

#include "data/ListRead.h"
#include "data/TextSearch.h"

#include <QKeyEvent>

namespace pexalo {
namespace {

// Keys that type a character pick at once; the others (arrows, page keys,
// Tab) move as usual.
bool typesACharacter(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = key.text();
    return !typed.isEmpty()
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

frmGrillaProductos::frmGrillaProductos(QWidget *parent)
    : ListaParaElegir(parent)
    , ui(std::make_unique<Ui::frmGrillaProductos>())
{
    ui->setupUi(this);
    iniciar(ui->dtgProductos, ui->cmdSeleccionar, ui->cmdCancelar,
            {{QStringLiteral("Descripción"), QStringLiteral("ProDescripcion")},
             {QStringLiteral("Unidad de Medida"), QStringLiteral("ProUnidadMedida")},
             {QStringLiteral("Categoría"), QStringLiteral("CatDescripcion")}},
            QStringLiteral("No ha seleccionado ningún Producto de la lista."));
}

frmGrillaProductos::~frmGrillaProductos() = default;

frmGrillaProductos *frmGrillaProductos::instancia()
{
    return compartida<frmGrillaProductos>();
}

SeleccionProducto frmGrillaProductos::elegir(const QString &descripcion, QWidget *parent)
{
    frmGrillaProductos *lista = instancia();
    lista->descripcion = descripcion;
    if (!lista->mostrarSobre(parent))
        return {};
    return {false, lista->proid, lista->descripcion};
}

void frmGrillaProductos::leerFilas(RecordsetModel &filas)
{
    // The category's name comes from its own table; a product without one
    // shows an empty cell.
    // Only what the grid shows and the pick hands back is read.
    QString sql = QStringLiteral("SELECT P.ProId, P.ProDescripcion, P.ProUnidadMedida, "
                                 "C.CatDescripcion FROM productos P "
                                 "LEFT JOIN categorias C ON C.CatId = P.CatId");
    QVariantList values;
    // An empty text lists every product, those without a description included.
    if (!descripcion.isEmpty()) {
        sql += QStringLiteral(" WHERE ")
            + containsCondition(QStringLiteral("P.ProDescripcion"));
        values << containsPattern(descripcion);
    }
    // Where the engine orders as the grid does, the first rows show before
    // the list is all read. A failed look-up has shown its error box; the
    // list stays empty.
    filas.readList(sql, values, QStringLiteral("ProDescripcion"),
                   OrdenDeGrilla(QStringLiteral("P.ProDescripcion"), QStringLiteral("P.ProId")));
}

void frmGrillaProductos::tomarFila(const RecordsetModel &filas, int row)
{
    proid = filas.value(row, QStringLiteral("ProId")).toInt();
    const QVariant value = filas.value(row, QStringLiteral("ProDescripcion"));
    descripcion = value.isNull() ? QString() : value.toString();
}

bool frmGrillaProductos::eligeConTecla(const QKeyEvent &tecla) const
{
    return typesACharacter(tecla);
}

} // namespace pexalo
