// The data side of a maintenance form: where its list and the current row's
// values come from and how the row is stored. The bound variant works through
// a data-environment command, the unbound one through a recordset of its own
// and the table's saved queries; the form around them is the same.
#pragma once

#include "RecordsetModel.h"

#include "data/DatabaseError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QTableView;
class QWidget;

namespace pexalo {

// One edited column and the box or check box that shows it.
struct FieldControl {
    QString column;
    QLineEdit *box = nullptr;
    QCheckBox *check = nullptr;
};

// The form's controls as the variant fills them, and where its failures go.
struct MaintenanceView {
    QTableView *grid = nullptr;
    QList<GridColumn> columns;
    QList<FieldControl> fields;
    std::function<void(const QString &text)> reportFailure;
};

enum class SaveResult {
    Saved,
    // The row repeats a unique value; nothing was stored.
    Duplicate,
    // Nothing was stored; the failure has been reported.
    Failed,
};

// Shows the model in the view's grid, whole rows chosen one at a time, and
// hands each row the grid's current row becomes to rowChosen.
void showListIn(const MaintenanceView &view, QAbstractItemModel *model,
                std::function<void(int row)> rowChosen);
// A listed row into the view's text boxes and check boxes (ticked for any
// value but 0 and Null); nothing outside the rows.
void showRow(const MaintenanceView &view, const RecordsetModel &model, int row);
// Empties the view's text boxes; check boxes keep what they show.
void clearBoxes(const MaintenanceView &view);

class MaintenanceVariant {
public:
    virtual ~MaintenanceVariant() = default;

    // Shows the list and the current row in the view at load.
    virtual void attach(const MaintenanceView &view) = 0;
    // False when the list could not be read at load (a server away): the
    // form does not open half-loaded.
    virtual bool loaded() const = 0;
    // The form's default list (Actualizar, after a save).
    virtual void showAll() = 0;
    // The rows whose searched column contains the text.
    virtual void search(const QString &text) = 0;
    // The list shown now, ordered by one field; false when the variant
    // cannot order its list.
    virtual bool sort(const QString &field, bool descending) = 0;
    // Starts a new record in the fields; false, after its message, when it cannot.
    virtual bool addNew() = 0;
    virtual SaveResult save() = 0;
    // Leaves editing without writing.
    virtual void cancel() = 0;
    // The window unloads.
    virtual void unload() = 0;
    // Gives an opened report the rows the grid shows, when the report reads
    // rows handed to it.
    virtual void handOver(QWidget *report) = 0;
};

} // namespace pexalo
