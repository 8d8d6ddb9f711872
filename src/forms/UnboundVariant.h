// The unbound maintenance variant: the form reads its table into a recordset
// of its own, copies the grid's current row into its fields, and stores
// through the table's insert and update saved queries.
#pragma once

#include "ListQuery.h"
#include "MaintenanceVariant.h"

#include "data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace pexalo {

class RecordsetModel;

struct UnboundTable {
    QString table;
    // The columns the list reads; empty: every column. A column the form must
    // never hold (a stored password) is left out here.
    QStringList columns;
    // The identifier: empty for a new record, which Guardar inserts.
    QString key;
    QString searchColumn;
    // The default list's order.
    QString orderField;
    // The saved queries and the columns whose values they take, in order; the
    // key stands for the identifier of the edited record.
    QString insertQuery;
    QStringList insertColumns;
    QString updateQuery;
    QStringList updateColumns;
};

class UnboundVariant : public MaintenanceVariant {
public:
    explicit UnboundVariant(UnboundTable table);
    ~UnboundVariant() override;

    void attach(const MaintenanceView &view) override;
    bool loaded() const override { return m_loaded; }
    void showAll() override;
    void search(const QString &text) override;
    bool sort(const QString &field, bool descending) override;
    // Empties the identifier and the text boxes; check boxes keep what they show.
    bool addNew() override;
    SaveResult save() override;
    // The boxes keep what they show until the grid's row changes.
    void cancel() override;
    void unload() override;
    // Calls the report's setRecordset(Recordset) slot, when it has one, with
    // the rows the grid lists.
    void handOver(QWidget *report) override;

private:
    void load(const ListQuery &query);
    void copyRow(int row);
    QVariant valueOf(const QString &column) const;

    UnboundTable m_table;
    MaintenanceView m_view;
    RecordsetModel *m_model = nullptr;
    ListQuery m_query;
    QVariant m_key;
    // The last reading of the list succeeded.
    bool m_loaded = false;
};

} // namespace pexalo
