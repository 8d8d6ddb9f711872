// A read-only grid over a recordset the form holds itself: chosen columns,
// their headers and how each is shown.
#pragma once

#include "data/Recordset.h"

#include <QAbstractTableModel>
#include <QList>

namespace pexalo {

struct GridColumn {
    enum class Format { Text, ShortDate, YesNo };
    QString header;
    QString field;
    Format format = Format::Text;
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QList<GridColumn> columns, QObject *parent = nullptr);

    // Shows these rows (an unopened recordset shows none).
    void setRecordset(const Recordset &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes;
    Recordset m_rows;
};

} // namespace pexalo
