/*
 * Adapts the recordset of orders to the list's grid. Most columns come from RecordsetModel. This
 * model adds the tick column, the number text of the quantity and price columns, their right
 * alignment, and a foreground colour worked out for each cell. Ticks are held by OrdId in
 * m_marcadas and are cleared on every model reset. The colours read m_vista, m_hoy and m_umbral,
 * which colorearPara sets.
 */
#include "ModeloOrdenes.h"

#include "ListaOrdenes.h"

#include "core/Formatos.h"
#include "core/Traduccion.h"

#include <QBrush>

namespace pexalo {
namespace {

// The stored field names of the two number columns, read directly so that their text comes from
// the stored value and not from the base model's display text.
const QString campoCantidad = QStringLiteral("OrdCantidad");
const QString campoImporte = QStringLiteral("PrePrecio");

// The stored number in full; an order without an accepted price shows 0.
QString numero(const QVariant &value)
{
    return textoCantidad(value.toDouble());
}

} // namespace

// Listed in the order of the Columna enum, because data() and headerData() pick columns by those
// numbers. The first column has an empty header and reads OrdId, which ordId() uses for the tick.
ModeloOrdenes::ModeloOrdenes(QObject *parent)
    : RecordsetModel({{QString(), QStringLiteral("OrdId")},
                      {Traducir(QStringLiteral("Fecha")), QStringLiteral("OrdFecha"),
                       GridColumn::Format::ShortDate},
                      {Traducir(QStringLiteral("Cant.")), campoCantidad},
                      {Traducir(QStringLiteral("Medida")), QStringLiteral("OrdUnidadMedida")},
                      {Traducir(QStringLiteral("Descripción")), QStringLiteral("ProDescripcion")},
                      {Traducir(QStringLiteral("Importe")), campoImporte},
                      {Traducir(QStringLiteral("Sector")), QStringLiteral("SecDescripcion")},
                      {Traducir(QStringLiteral("Centro de Costo")),
                       QStringLiteral("CenCosDescripcion")}},
                     parent)
{
    // A view read again starts without ticks.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_marcadas.clear(); });
}

// Only stores the values and repaints nothing, so a new view's colours come from the next read or
// repaint.
void ModeloOrdenes::colorearPara(const QString &vista, const QDate &hoy, int umbralDias)
{
    m_vista = vista;
    m_hoy = hoy;
    m_umbral = umbralDias;
}

int ModeloOrdenes::ordId(int fila) const
{
    // A row outside the read rows gives a null value, and toInt turns that into 0.
    return value(fila, QStringLiteral("OrdId")).toInt();
}

// Walks the rows in list order and keeps the ticked ids it finds, so a tick whose order is not
// among the current rows is not returned.
QList<int> ModeloOrdenes::marcadas() const
{
    QList<int> ids;
    // With no ticks there is no need to read every row's id.
    if (m_marcadas.isEmpty())
        return ids;
    for (int fila = 0; fila < rowCount(); ++fila) {
        const int id = ordId(fila);
        if (m_marcadas.contains(id))
            ids.append(id);
    }
    return ids;
}

Qt::ItemFlags ModeloOrdenes::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = RecordsetModel::flags(index);
    if (index.isValid() && index.column() == Marca)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ModeloOrdenes::data(const QModelIndex &index, int role) const
{
    // Rows beyond those read so far get nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int fila = index.row();
    const int columna = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (columna) {
        // The tick's row has no text.
        case Marca: return QString();
        // From the stored value: the cell's text is already in the chosen language.
        case Cantidad: return numero(value(fila, campoCantidad));
        case Importe: return numero(value(fila, campoImporte));
        default: return RecordsetModel::data(index, role);
        }
    case Qt::CheckStateRole:
        if (columna != Marca)
            return {};
        // Looked up by the order's id rather than by row, so a tick belongs to its order.
        return m_marcadas.contains(ordId(fila)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (columna == Cantidad || columna == Importe)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole: {
        if (columna == Marca)
            return {};
        // Worked out again for each cell and each paint. Red is tested first on the date column,
        // so an authorised, overdue order in the "Pendiente" view is blue everywhere except its
        // red date.
        const ColoresFila colores
            = coloresFila(value(fila, QStringLiteral("AutorizanteId")).toInt(),
                          value(fila, QStringLiteral("OrdFecha")).toDateTime(), m_vista, m_hoy,
                          m_umbral);
        if (columna == Fecha && colores.fechaRoja)
            return QBrush(Qt::red);
        if (colores.azul)
            return QBrush(Qt::blue);
        return {};
    }
    default: return {};
    }
}

QVariant ModeloOrdenes::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headers line up with their cells: the number columns to the right, every other column to the
    // left.
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(section == Cantidad || section == Importe
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return RecordsetModel::headerData(section, orientation, role);
}

bool ModeloOrdenes::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the tick column's check state can be edited; any other edit is refused with false.
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != Marca
        || index.row() >= rowCount())
        return false;
    const int id = ordId(index.row());
    if (value.value<Qt::CheckState>() == Qt::Checked)
        m_marcadas.insert(id);
    else
        m_marcadas.remove(id);
    // Only the one cell and the check-state role are reported, so the view repaints just the tick.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

} // namespace pexalo
