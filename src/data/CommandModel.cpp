/*
 * Shows a Command's rows as a flat Qt table that holds no rows of its own. Every count, value and
 * header is read back from the command through its private members at the moment a view asks. The
 * command calls the begin/end pairs and rowChanged around each change, so the views stay in step
 * with the command's rows.
 */
#include "CommandModel.h"

#include "Command.h"

namespace pexalo {

CommandModel::CommandModel(Command &command)
    : QAbstractTableModel(&command)
    , m_command(command)
{
}

int CommandModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a cell, and this table has no rows under cells, so only the
    // invisible root reports rows.
    return parent.isValid() ? 0 : m_command.shownRowCount();
}

int CommandModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_command.shownFieldCount();
}

QVariant CommandModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant value = m_command.shownValue(index.row(), index.column());
    // A Null shows as an empty cell, whatever type the driver gave it.
    return value.isNull() ? QVariant() : value;
}

QVariant CommandModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column headers come from the field names; vertical headers and other roles fall back to
    // the base class's numbering.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_command.shownFieldCount())
        return m_command.m_tree.rows().fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CommandModel::flags(const QModelIndex &index) const
{
    // Without Qt::ItemIsEditable, views cannot edit cells; changes go through Command::setValue.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void CommandModel::rowChanged(int row)
{
    const int columns = columnCount();
    // No current row (-1) or no columns signals nothing; for row 3 of a five-field command, cells
    // (3,0) to (3,4) are refreshed.
    if (row >= 0 && row < rowCount() && columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

} // namespace pexalo
