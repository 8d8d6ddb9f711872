// The rows of a data-environment command as a Qt item model, shared by every
// grid and list bound to the command. Read-only: rows change through the
// command, which tells this model before and after each change.
#pragma once

#include <QAbstractTableModel>

namespace pexalo {

class Command;

class CommandModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CommandModel(Command &command);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class Command;
    void beginReplace() { beginResetModel(); }
    void endReplace() { endResetModel(); }
    void beginAppend(int row) { beginInsertRows({}, row, row); }
    void endAppend() { endInsertRows(); }
    void beginDrop(int row) { beginRemoveRows({}, row, row); }
    void endDrop() { endRemoveRows(); }
    void rowChanged(int row);

    Command &m_command;
};

} // namespace pexalo
