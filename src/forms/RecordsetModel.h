// A read-only grid over a recordset the form holds itself: chosen columns,
// their headers and how each is shown. The rows stay where the recordset keeps
// them; the grid shows them in the recordset's order or in the order of one
// field, worked out once per list, and reads only the cells the view paints.
// Lists of every product, contact or document go through here: read only the
// columns the grid needs, and read the rest of a row when it becomes current.
// A list read in its order (ListRead.h) shows its first rows at once and takes
// the rest when they are read; whatever needs the whole list (a search, the
// rows for a report) waits for them.
#pragma once

#include "data/IdiomaMensajes.h"
#include "data/ListRead.h"
#include "data/Recordset.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

namespace pexalo {

struct GridColumn {
    // Importe: money, with two decimals in the chosen language (textoImporte).
    enum class Format { Text, ShortDate, YesNo, Importe };
    QString header;
    QString field;
    Format format = Format::Text;
    // The language of the form that shows it, for the words of a YesNo column.
    IdiomaMensajes idioma = IdiomaMensajes::Elegido;
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QList<GridColumn> columns, QObject *parent = nullptr);

    // Shows these rows (an unopened recordset shows none), in their own order
    // or, given a field, ordered by it as every grid orders (RowOrder.h).
    void setRecordset(const Recordset &rows, const QString &orderField = {},
                      bool descending = false);
    // Shows the list's first rows now and the rest when they are read; the
    // statement gave them ordered by the field as every grid orders.
    void setOrderedList(std::unique_ptr<ListRead> list, const QString &orderField,
                        bool descending = false);
    // A grid's list read through the program's connection: where the engine
    // orders as the grids do (orderTerms, the ORDER BY terms of OrdenDeGrilla
    // and its kin, not empty), in that order, its first rows now and the rest
    // as they are read; elsewhere every row now, ordered here. An unopened
    // list (no rows) when the statement failed, after its error box.
    void readList(const QString &sql, const QVariantList &values, const QString &orderField,
                  const QString &orderTerms, bool descending = false);
    // Every row, once the list is whole.
    const Recordset &recordset() const;
    // True when rows (or an empty list) are shown; false for none read.
    bool isOpen() const { return m_rows.isOpen(); }
    // False while a list's rest is still being read.
    bool isComplete() const { return !m_list; }

    // A value of the row shown at a grid row; invalid outside the rows.
    QVariant value(int row, const QString &field) const;
    // The grid row that shows a recordset row (0-based); -1 when none.
    int rowOf(int recordsetRow) const;
    // From a grid row forward, the first row whose field compares as asked
    // with the value (Recordset::find's comparison); -1 when none does. A
    // list ordered by that field is searched by halves.
    int findForward(int fromRow, const QString &field, Recordset::Comparison comparison,
                    const QVariant &wanted) const;
    // The rows as the grid shows them, as a recordset of their own (for a
    // report that prints the grid).
    Recordset shownRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column's heading in another language.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

signals:
    // Every row of the list shown is in: at once for rows given whole, when
    // the rest is taken for a list read in its order.
    void listComplete();

private:
    void setRows(const Recordset &rows);
    // Takes the list's rest, waiting for it when it is not read yet.
    void takeRest();
    void takeRestNow() const { const_cast<RecordsetModel *>(this)->takeRest(); }
    int recordsetRow(int row) const { return m_order.isEmpty() ? row : m_order.at(row); }

    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes;
    Recordset m_rows;
    // The list whose rest is still to come; null once it is whole.
    std::unique_ptr<ListRead> m_list;
    // Grid row -> recordset row; empty: the recordset's own order.
    QList<int> m_order;
    int m_orderField = -1;
    bool m_descending = false;
};

} // namespace pexalo
