/*
 * Rows stay in one Recordset, and m_order maps each grid row to a recordset row: it is built by
 * rowOrder for whole recordsets given an order field, and left empty for lists the statement
 * already ordered. setRecordset and setOrderedList both reset the model around setRows. A ListRead
 * still being read is kept in m_list, and its rest comes through takeRest, either from its
 * whenComplete callback or forced by any call that needs every row (recordset, rowOf, findForward,
 * shownRows). listComplete is emitted once the rows are whole.
 */
#include "RecordsetModel.h"

#include "core/Formatos.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/RowOrder.h"

namespace pexalo {

RecordsetModel::RecordsetModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void RecordsetModel::setRows(const Recordset &rows)
{
    // Dropping the pending list first means a list replaced here no longer matches the pointer its
    // whenComplete callback compares, so its rest is ignored.
    m_list.reset();
    m_rows = rows.isOpen() ? rows : Recordset();
    m_fieldIndexes.clear();
    // One field index per column, -1 when the field is not in the rows or nothing is open; data()
    // shows nothing for -1.
    for (const GridColumn &column : m_columns)
        m_fieldIndexes.append(m_rows.isOpen() ? m_rows.fieldIndex(column.field) : -1);
}

void RecordsetModel::setRecordset(const Recordset &rows, const QString &orderField,
                                  bool descending)
{
    beginResetModel();
    setRows(rows);
    // -1 when no field is given or nothing is open; m_order then stays empty and grid rows are
    // recordset rows.
    m_orderField = m_rows.isOpen() && !orderField.isEmpty() ? m_rows.fieldIndex(orderField) : -1;
    m_descending = descending;
    m_order = m_orderField < 0 ? QList<int>() : rowOrder(m_rows, orderField, descending);
    endResetModel();
    emit listComplete();
}

void RecordsetModel::setOrderedList(std::unique_ptr<ListRead> list, const QString &orderField,
                                    bool descending)
{
    beginResetModel();
    setRows(list ? list->firstRows() : Recordset());
    m_orderField = m_rows.isOpen() && !orderField.isEmpty() ? m_rows.fieldIndex(orderField) : -1;
    m_descending = descending;
    // The statement already gave the rows in order, so no permutation is kept; m_orderField still
    // lets findForward search by halves.
    m_order.clear();
    if (list && !list->isComplete()) {
        // The raw pointer is only compared with m_list when the callback runs, never used to reach
        // the list.
        const ListRead *reading = list.get();
        list->whenComplete(this, [this, reading] {
            // A list replaced meanwhile is not this one's rest.
            if (m_list.get() == reading)
                takeRest();
        });
        // m_list is set only while a rest is pending, which is what isComplete and takeRest test.
        m_list = std::move(list);
    } else if (list) {
        // Already whole: the full rows replace the first ones inside the same reset, so nothing
        // follows.
        m_rows = list->wait();
    }
    endResetModel();
    // When a rest is pending, takeRest emits listComplete instead.
    if (!m_list)
        emit listComplete();
}

void RecordsetModel::readList(const QString &sql, const QVariantList &values,
                              const QString &orderField, const QString &orderTerms,
                              bool descending)
{
    // Only ascending lists use the engine's order; descending ones, or no ORDER BY terms, read
    // every row and are ordered here by setRecordset.
    if (!orderTerms.isEmpty() && !descending) {
        setOrderedList(AbrirLista(sql + QStringLiteral(" ORDER BY ") + orderTerms, values),
                       orderField);
        return;
    }
    Recordset rows;
    AbrirRecordset(sql, rows, values);
    setRecordset(rows, orderField, descending);
}

void RecordsetModel::takeRest()
{
    // Nothing pending: the takeRestNow calls cost nothing after the first.
    if (!m_list)
        return;
    const Recordset rows = m_list->wait();
    const std::optional<FallaDatos> falla = m_list->falla();
    // Reset before any view is told, so handlers that call rowCount or takeRestNow find nothing
    // pending and do not re-enter.
    m_list.reset();
    // A server's whole list is a reading of its own, after the first rows:
    // rows shown may have changed, or gone, in between. The views learn of
    // the rows shown changing apart from the rows coming or going.
    const int shown = rowCount();
    // Example: with 50 shown and 120 whole, rows 0..49 are reported changed, then rows 50..119
    // inserted; with 50 shown and 30 whole, rows 30..49 are removed, then rows 0..29 are reported
    // changed.
    const int whole = rows.recordCount();
    const auto changed = [this](int count) {
        if (count > 0)
            emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
    };
    if (whole > shown) {
        // The slice keeps rowCount at the old count while dataChanged and beginInsertRows run.
        m_rows = rows.slice(0, shown);
        changed(shown);
        beginInsertRows({}, shown, whole - 1);
        m_rows = rows;
        endInsertRows();
    } else if (whole < shown) {
        beginRemoveRows({}, whole, shown - 1);
        // Trimmed before endRemoveRows, so rowCount matches what the views removed.
        m_rows = m_rows.slice(0, whole);
        endRemoveRows();
        m_rows = rows;
        changed(whole);
    } else {
        m_rows = rows;
        changed(whole);
    }
    // m_order stays empty: the rest also comes in the statement's order.
    emit listComplete();
    // The rows read before the failure stay listed.
    if (falla)
        MostrarErrorBaseDatos(*falla);
}

const Recordset &RecordsetModel::recordset() const
{
    takeRestNow();
    return m_rows;
}

QVariant RecordsetModel::value(int row, const QString &field) const
{
    // An out-of-range row gives an invalid value, but an unknown field throws.
    if (!m_rows.isOpen() || row < 0 || row >= rowCount())
        return {};
    const int index = m_rows.fieldIndex(field);
    if (index < 0)
        throw RecordsetError(Traducir(QStringLiteral("No se encontró el campo %1.")).arg(field));
    return m_rows.valueAt(recordsetRow(row), index);
}

int RecordsetModel::rowOf(int recordsetRow) const
{
    takeRestNow();
    if (m_order.isEmpty())
        return recordsetRow >= 0 && recordsetRow < rowCount() ? recordsetRow : -1;
    // indexOf gives -1 for a row not listed. Example: m_order {2,0,1} gives rowOf(0) = 1.
    return int(m_order.indexOf(recordsetRow));
}

int RecordsetModel::findForward(int fromRow, const QString &field,
                                Recordset::Comparison comparison, const QVariant &wanted) const
{
    takeRestNow();
    if (!m_rows.isOpen())
        return -1;
    const int index = m_rows.fieldIndex(field);
    if (index < 0)
        throw RecordsetError(Traducir(QStringLiteral("No se encontró el campo %1.")).arg(field));
    const int rows = rowCount();
    const auto compared = [&](int row) {
        return compareValues(m_rows.valueAt(recordsetRow(row), index), wanted);
    };
    // A negative start searches from row 0.
    int row = std::max(fromRow, 0);
    // Halving relies on the rows being ascending by this very field. Example: values 1,3,3,7 and
    // wanted 3: middle 2 sets last 2, middle 1 sets last 1, middle 0 sets row 1; the answer is row
    // 1.
    if (comparison == Recordset::Comparison::GreaterOrEqual && index == m_orderField
        && !m_descending) {
        // Ascending by this field: the rows at or after the value form the tail.
        int last = rows;
        while (row < last) {
            const int middle = row + (last - row) / 2;
            if (compared(middle) >= 0)
                last = middle;
            else
                row = middle + 1;
        }
        return row < rows ? row : -1;
    }
    for (; row < rows; ++row) {
        const int order = compared(row);
        // Any comparison other than Equal is taken as "at or after the value".
        if (comparison == Recordset::Comparison::Equal ? order == 0 : order >= 0)
            return row;
    }
    return -1;
}

Recordset RecordsetModel::shownRows() const
{
    takeRestNow();
    if (m_order.isEmpty())
        return m_rows;
    // With an order, the rows are copied into grid order; without one, m_rows is returned as it
    // is.
    return reorderedRows(m_rows, m_order);
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    // Nothing open: no rows, though the columns still count.
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows.isOpen())
        return {};
    // Money reads down its column by the decimals.
    if (role == Qt::TextAlignmentRole
        && m_columns.at(index.column()).format == GridColumn::Format::Importe)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const int field = m_fieldIndexes.value(index.column(), -1);
    // Guards against rows beyond the recordset.
    if (field < 0 || index.row() >= rowCount())
        return {};
    const QVariant value = m_rows.valueAt(recordsetRow(index.row()), field);
    switch (m_columns.at(index.column()).format) {
    case GridColumn::Format::ShortDate: return fechaCorta(value);
    case GridColumn::Format::YesNo: return siNo(value, m_columns.at(index.column()).idioma);
    case GridColumn::Format::Importe:
        // A null amount shows empty, not 0.
        return value.isNull() ? QString() : textoImporte(value.toDouble());
    case GridColumn::Format::Text: break;
    }
    return celdaGrilla(value);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).header;
    // Vertical headings count from 1: section 0 shows 1.
    return section + 1;
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation,
                                   const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_columns[section].header = value.toString();
    // Tells the views to repaint the changed heading.
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace pexalo
