/*
 * Connects table views, combo boxes, line edits and check boxes to a Command so that they show its
 * rows and follow its current row. A grid views the command's model through a GridColumns proxy
 * that puts in captions and display formats; its sections are then hidden and reordered by field
 * name. The grid's selection and the command's current row each move the other, and m_following
 * stops the view's own moves (during resets, inserts, removals and programmatic selection) from
 * being written back. A list shows the model directly and keeps its choice across resets. A field
 * refreshes from the current row and writes user edits back, with m_writing muting its own echo.
 */
#include "CommandBinding.h"

#include "data/Command.h"
#include "core/Formatos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace pexalo {
namespace {

// Matches headers against the field name with letter case ignored, so "FacId" matches "facid".
// Returns -1 for a null model or when no header matches.
int columnOf(const QAbstractItemModel *model, const QString &field)
{
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive)
            == 0)
            return column;
    }
    return -1;
}

// A null value gives an empty string and a date gives ISO "yyyy-MM-dd". Every other type goes
// through QVariant::toString.
QString shownText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

// What a bound box shows: a number as a box to type into offers it ("."),
// or, in a box that only shows (read-only), as the grids beside it show it.
QString boxText(const QVariant &value, bool readOnly)
{
    // Only Double and Float get number formatting. Integers, texts, dates and nulls go to
    // shownText.
    const int type = value.metaType().id();
    if (value.isNull() || (type != QMetaType::Double && type != QMetaType::Float))
        return shownText(value);
    return readOnly ? celdaGrilla(value).toString() : textoCaja(value);
}

// The same value for a list's choice: numbers by value, texts letter case aside.
bool sameChoice(const QVariant &value, const QString &text)
{
    if (value.isNull())
        return false;
    bool textIsNumber = false;
    // Numbers are compared by value only when both sides parse and the stored value is not itself
    // a string. So int 3 matches text " 3.0 ", but the string "03" against "3" is compared as text
    // and fails.
    const double number = text.trimmed().toDouble(&textIsNumber);
    bool valueIsNumber = false;
    const double stored = value.toDouble(&valueIsNumber);
    if (textIsNumber && valueIsNumber && value.metaType().id() != QMetaType::QString)
        return number == stored;
    return shownText(value).compare(text, Qt::CaseInsensitive) == 0;
}

// A grid's own headers and formats over the command's shared model.
class GridColumns : public QIdentityProxyModel {
public:
    GridColumns(QList<GridColumn> columns, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_columns(std::move(columns))
    {
    }

    // Only the horizontal display header is replaced, and only when a GridColumn matches with a
    // non-empty header. Otherwise the source's field name shows.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const GridColumn *column = columnOf(section);
            if (column && !column->header.isEmpty())
                return column->header;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    // Only the display role is formatted. Edit and other roles return the source value untouched.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QIdentityProxyModel::data(index, role);
        if (role == Qt::DisplayRole) {
            const GridColumn *column = columnOf(index.column());
            if (column && column->format == GridColumn::Format::ShortDate)
                return fechaCorta(value);
            if (column && column->format == GridColumn::Format::YesNo)
                return siNo(value, column->idioma);
            // A null stays null, so an empty cell shows blank rather than a formatted zero or
            // empty value.
            return value.isNull() ? value : celdaGrilla(value);
        }
        return value;
    }

private:
    // Looks up by the source model's header, which is the field name, not this proxy's caption, so
    // a renamed column still finds its GridColumn. This runs once per displayed cell. The returned
    // pointer stays valid because m_columns never changes after construction.
    const GridColumn *columnOf(int section) const
    {
        const QString field = sourceModel()->headerData(section, Qt::Horizontal).toString();
        for (const GridColumn &column : m_columns) {
            if (column.field.compare(field, Qt::CaseInsensitive) == 0)
                return &column;
        }
        return nullptr;
    }

    QList<GridColumn> m_columns;
};

} // namespace

// The binding is a QObject child of its widget, so it is deleted with it. A destroyed command
// turns m_command null through QPointer.
ControlBinding::ControlBinding(QWidget *control, Command &command)
    : QObject(control)
    , m_command(&command)
{
}

// ---------------------------------------------------------------- grid

GridBinding::GridBinding(QTableView *grid, Command &command, QList<GridColumn> columns)
    : ControlBinding(grid, command)
    , m_grid(grid)
    , m_columns(std::move(columns))
{
    // The proxy is parented to the binding, so deleting the binding deletes the proxy too.
    // detach() takes it off the grid first.
    m_rows = command.model();
    auto *captions = new GridColumns(m_columns, this);
    captions->setSourceModel(m_rows);
    m_captions = captions;
    grid->setModel(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);

    // During a reset, insert or removal the view moves its own current index. following() keeps
    // viewRowChanged from sending those moves to the command, and followed() then reselects the
    // command's current row.
    auto following = [this] { m_following = true; };
    auto followed = [this] {
        m_following = false;
        if (m_command)
            showRow(m_command->currentRow());
    };
    connect(captions, &QAbstractItemModel::modelAboutToBeReset, this, following);
    connect(captions, &QAbstractItemModel::modelReset, this, [this, followed] {
        // A reset may change the fields, so the sections are hidden and ordered again before the
        // row is selected.
        showColumns();
        followed();
    });
    connect(captions, &QAbstractItemModel::rowsAboutToBeInserted, this, following);
    connect(captions, &QAbstractItemModel::rowsInserted, this, followed);
    connect(captions, &QAbstractItemModel::rowsAboutToBeRemoved, this, following);
    connect(captions, &QAbstractItemModel::rowsRemoved, this, followed);
    // User clicks reach the command through this connection. The command's own moves come back
    // through showRow below.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                viewRowChanged(current.isValid() ? current.row() : -1);
            });
    connect(&command, &Command::currentRowChanged, this, &GridBinding::showRow);

    // Columns come first so that showRow picks its index from the first visible column.
    showColumns();
    showRow(command.currentRow());
}

void GridBinding::detach()
{
    // Removes the model only if the grid still shows this binding's proxy. A model set since then
    // is left alone.
    if (m_grid && m_grid->model() == m_captions)
        m_grid->setModel(nullptr);
}

void GridBinding::showColumns()
{
    // With no columns given, every section keeps its visibility and order, so all fields show.
    if (!m_grid || m_columns.isEmpty())
        return;
    QHeaderView *header = m_grid->horizontalHeader();
    // Hides every section, then unhides and places each wanted field at the next visual slot.
    // Fields that are not found take no slot. For example, columns {Nombre, Id} over fields Id,
    // Nombre, Precio give Nombre at 0, Id at 1 and Precio hidden.
    for (int column = 0; column < m_captions->columnCount(); ++column)
        header->setSectionHidden(column, true);
    int place = 0;
    // By the field names of the command's own model: the grid shows captions.
    for (const GridColumn &wanted : m_columns) {
        const int column = columnOf(m_rows, wanted.field);
        if (column < 0)
            continue;
        header->setSectionHidden(column, false);
        header->moveSection(header->visualIndex(column), place++);
    }
}

void GridBinding::showRow(int row)
{
    if (!m_grid || !m_grid->selectionModel())
        return;
    // The previous flag is restored rather than cleared, so a call that arrives while rows are
    // changing leaves following on.
    const bool wasFollowing = m_following;
    m_following = true;
    QItemSelectionModel *selection = m_grid->selectionModel();
    // -1 or a row past the end clears the selection.
    if (row < 0 || row >= m_captions->rowCount()) {
        selection->clear();
    } else {
        // Uses the first visible section so that scrollTo does not jump to a hidden column. qMax
        // turns -1, when no section exists, into column 0.
        const int firstShown = m_grid->horizontalHeader()->logicalIndex(0);
        const QModelIndex index = m_captions->index(row, qMax(firstShown, 0));
        // Skips reselecting a row that is already current and selected, so no selection signals
        // are emitted for it.
        if (selection->currentIndex().row() != row || !selection->isRowSelected(row)) {
            selection->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        m_grid->scrollTo(index);
    }
    m_following = wasFollowing;
}

void GridBinding::viewRowChanged(int row)
{
    // A cleared selection (-1) never moves the command.
    if (!m_following && m_command && row >= 0)
        m_command->setCurrentRow(row);
}

// ---------------------------------------------------------------- list

ListBinding::ListBinding(QComboBox *list, Command &command, QString listField, QString boundField)
    : ControlBinding(list, command)
    , m_list(list)
    , m_listField(std::move(listField))
    , m_boundField(std::move(boundField))
{
    QAbstractItemModel *model = command.model();
    m_rows = model;
    list->setModel(model);
    // Shows the list field, or column 0 when that field is not found.
    list->setModelColumn(qMax(columnOf(model, m_listField), 0));
    // A list starts with nothing chosen, and keeps its choice when the rows
    // are read again.
    list->setCurrentIndex(-1);
    // A closed command has no columns: the choice waits for its rows to come
    // back, so that closing and opening again keeps it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this, model] {
        // Keeps the value only while columns exist, so a reset from a closed command does not
        // overwrite the kept value with an empty one.
        if (model->columnCount() > 0)
            m_kept = boundValue();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        if (!m_list)
            return;
        m_list->setModelColumn(qMax(columnOf(model, m_listField), 0));
        // Restores the kept value by its text through setBoundText, so numbers still match by
        // value.
        if (model->columnCount() > 0 && m_kept.isValid())
            setBoundText(m_kept.toString());
        else
            m_list->setCurrentIndex(-1);
    });
    // A combo box chooses the first row that appears in an empty list itself.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { m_indexBeforeInsert = m_list ? m_list->currentIndex() : -1; });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        // Only undoes the automatic pick when nothing was chosen before the insert. An earlier
        // choice stays.
        if (m_list && m_indexBeforeInsert < 0)
            m_list->setCurrentIndex(-1);
    });
}

void ListBinding::detach()
{
    if (m_list && m_rows && m_list->model() == m_rows)
        m_list->setModel(new QStandardItemModel(m_list));
}

int ListBinding::boundColumn() const
{
    // Read from the combo's current model each time, so after detach() it is -1.
    return m_list ? columnOf(m_list->model(), m_boundField) : -1;
}

QVariant ListBinding::boundValue() const
{
    if (!m_list)
        return {};
    const int row = m_list->currentIndex();
    // A row counts as chosen only while the combo's text still equals that row's text. After the
    // user edits "Norte" to "Nor", the typed "Nor" is returned instead.
    if (row >= 0 && m_list->itemText(row) == m_list->currentText()) {
        const int column = boundColumn();
        // EditRole gives the raw stored value, not display text.
        return column < 0 ? QVariant() : m_list->model()->index(row, column).data(Qt::EditRole);
    }
    if (m_list->isEditable() && !m_list->currentText().isEmpty())
        return m_list->currentText();
    return {};
}

QString ListBinding::boundText() const
{
    return shownText(boundValue());
}

void ListBinding::setBoundText(const QString &text)
{
    if (!m_list)
        return;
    const int column = boundColumn();
    const QAbstractItemModel *model = m_list->model();
    // The first matching row wins. With no bound column nothing is searched and the choice is
    // cleared.
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row) {
        if (sameChoice(model->index(row, column).data(Qt::EditRole), text)) {
            m_list->setCurrentIndex(row);
            return;
        }
    }
    m_list->setCurrentIndex(-1);
    if (m_list->isEditable())
        m_list->setEditText(text);
}

// ---------------------------------------------------------------- fields

FieldBinding::FieldBinding(QLineEdit *box, Command &command, QString field)
    : ControlBinding(box, command)
    , m_box(box)
    , m_field(std::move(field))
{
    // textEdited fires only for user typing, so setText in refresh() writes nothing back. An empty
    // box writes a null QVariant.
    connect(box, &QLineEdit::textEdited, this,
            [this](const QString &text) { write(text.isEmpty() ? QVariant() : QVariant(text)); });
    follow();
}

FieldBinding::FieldBinding(QCheckBox *box, Command &command, QString field)
    : ControlBinding(box, command)
    , m_check(box)
    , m_field(std::move(field))
{
    // clicked fires only for user clicks, not for setChecked in refresh().
    connect(box, &QCheckBox::clicked, this, [this](bool checked) { write(checked ? 1 : 0); });
    follow();
}

void FieldBinding::follow()
{
    command()->model(); // the first use opens the command
    connect(m_command, &Command::currentRowChanged, this, &FieldBinding::refresh);
    // While this binding writes, the command's change signal is ignored, so the value just typed
    // is not reformatted back into the box mid-typing.
    connect(m_command, &Command::valuesChanged, this, [this] {
        if (!m_writing)
            refresh();
    });
    refresh();
}

void FieldBinding::refresh()
{
    QVariant value;
    // The value stays null when there is no current row or the field is unknown. The box then
    // empties and the check box clears.
    if (m_command && m_command->currentRow() >= 0 && m_command->fieldIndex(m_field) >= 0)
        value = m_command->value(m_field);
    if (m_box) {
        const QString text = boxText(value, m_box->isReadOnly());
        // setText is called only when the text differs, so an unchanged value leaves the box as it
        // is.
        if (m_box->text() != text)
            m_box->setText(text);
    }
    // Null or 0 unchecks. Any other number, such as 1, -1 or 0.5, checks.
    if (m_check)
        m_check->setChecked(!value.isNull() && value.toDouble() != 0);
}

void FieldBinding::write(const QVariant &value)
{
    if (!m_command)
        return;
    // The flag covers only signals emitted inside setValue itself.
    m_writing = true;
    m_command->setValue(m_field, value);
    m_writing = false;
}

// ---------------------------------------------------------------- helpers

void unbind(QWidget *control)
{
    // Only direct children are taken, so bindings on child widgets stay. Each is detached before
    // it is deleted.
    const QList<ControlBinding *> bindings
        = control->findChildren<ControlBinding *>(Qt::FindDirectChildrenOnly);
    for (ControlBinding *binding : bindings) {
        binding->detach();
        delete binding;
    }
}

GridBinding *bind(QTableView *grid, Command &command, QList<GridColumn> columns)
{
    // The widget's earlier binding is detached and deleted first, so the new one replaces it.
    unbind(grid);
    return new GridBinding(grid, command, std::move(columns));
}

ListBinding *bind(QComboBox *list, Command &command, const QString &listField,
                  const QString &boundField)
{
    unbind(list);
    return new ListBinding(list, command, listField, boundField);
}

FieldBinding *bind(QLineEdit *box, Command &command, const QString &field)
{
    unbind(box);
    return new FieldBinding(box, command, field);
}

FieldBinding *bind(QCheckBox *box, Command &command, const QString &field)
{
    unbind(box);
    return new FieldBinding(box, command, field);
}

} // namespace pexalo
