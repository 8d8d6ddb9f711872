/*
 * Connects a maintenance grid to its model and copies the chosen row into the form's controls.
 * showListIn sets the model and then hooks the selection model, so that each valid current row
 * reaches rowChosen. showRow writes a row's values into the text and check boxes, and clearBoxes
 * empties only the text boxes.
 */
#include "MaintenanceVariant.h"

#include "core/Formatos.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

namespace pexalo {

void showListIn(const MaintenanceView &view, QAbstractItemModel *model,
                std::function<void(int row)> rowChosen)
{
    view.grid->setModel(model);
    view.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    view.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // setModel replaces the grid's selection model, so this connection has to follow it.
    QObject::connect(view.grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     view.grid, [rowChosen = std::move(rowChosen)](const QModelIndex &current) {
                         if (current.isValid())
                             rowChosen(current.row());
                     });
}

void showRow(const MaintenanceView &view, const RecordsetModel &model, int row)
{
    if (row < 0 || row >= model.rowCount())
        return;
    for (const FieldControl &field : view.fields) {
        const QVariant value = model.value(row, field.column);
        if (field.box)
            field.box->setText(textoCaja(value));
        else if (field.check)
            field.check->setChecked(!value.isNull() && value.toDouble() != 0);
    }
}

void clearBoxes(const MaintenanceView &view)
{
    for (const FieldControl &field : view.fields) {
        if (field.box)
            field.box->clear();
    }
}

} // namespace pexalo
