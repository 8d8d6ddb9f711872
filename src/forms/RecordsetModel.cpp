#include "RecordsetModel.h"

#include "core/Formatos.h"

namespace pexalo {

RecordsetModel::RecordsetModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void RecordsetModel::setRecordset(const Recordset &rows)
{
    beginResetModel();
    m_rows = rows.isOpen() ? rows : Recordset();
    m_fieldIndexes.clear();
    for (const GridColumn &column : m_columns)
        m_fieldIndexes.append(m_rows.isOpen() ? m_rows.fieldIndex(column.field) : -1);
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_rows.isOpen())
        return {};
    const int field = m_fieldIndexes.value(index.column(), -1);
    if (field < 0)
        return {};
    Recordset cursor = m_rows;
    cursor.setAbsolutePosition(index.row() + 1);
    const QVariant value = cursor.value(field);
    switch (m_columns.at(index.column()).format) {
    case GridColumn::Format::ShortDate: return fechaCorta(value);
    case GridColumn::Format::YesNo: return siNo(value);
    case GridColumn::Format::Text: break;
    }
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).header;
    return section + 1;
}

} // namespace pexalo
