/*
 * This MaintenanceVariant lists a table through a ListQuery and a RecordsetModel, and edits it
 * through plain fields. attach must come first: it makes the model, a child of the grid, and
 * routes each row change to copyRow, which copies the row into the fields and keeps its key in
 * m_key. showAll, search and sort replace m_query and read again through load. save picks the
 * insert or the update saved query by whether m_key is null, and gathers its values with valueOf.
 */
#include "UnboundVariant.h"

#include "GuardadoRegistro.h"
#include "RecordsetModel.h"

#include "data/Conexiones.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTableView>
#include <QWidget>

namespace pexalo {

UnboundVariant::UnboundVariant(UnboundTable table)
    : m_table(std::move(table))
{
    // The order is not copied here; showAll passes orderField to everyRow.
    m_query.table = m_table.table;
    m_query.columns = m_table.columns;
    m_query.searchColumn = m_table.searchColumn;
}

UnboundVariant::~UnboundVariant() = default;

void UnboundVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    m_model = new RecordsetModel(view.columns, view.grid);
    // The list is read as soon as the view is set.
    showListIn(view, m_model, [this](int row) { copyRow(row); });
    showAll();
}

void UnboundVariant::showAll()
{
    load(m_query.everyRow(m_table.orderField));
}

void UnboundVariant::search(const QString &text)
{
    load(m_query.searching(text));
}

bool UnboundVariant::sort(const QString &field, bool descending)
{
    load(m_query.orderedBy(field, descending));
    // Always true; whether the reading succeeded is told by loaded().
    return true;
}

void UnboundVariant::load(const ListQuery &query)
{
    m_query = query;
    // Emptied first, so a failed reading leaves no rows of the previous list shown.
    m_model->setRecordset(Recordset());
    // Without a connection AbrirRecordset says so.
    const DatabaseConnection *connection = ConexionPrincipal();
    const CommandStatement statement
        = connection ? query.statement(connection->dialect()) : CommandStatement();
    Recordset rows;
    // A statement that cannot be opened has shown its error: the grid stays empty.
    m_loaded = AbrirRecordset(statement.sql, rows, statement.values);
    // The rows are ordered here, by rowOrder, on the query's field.
    m_model->setRecordset(rows, query.orderField, query.descending);
    // The fields keep what they show when there is no first row.
    if (m_model->rowCount() > 0)
        m_view.grid->setCurrentIndex(m_model->index(0, 0));
}

void UnboundVariant::copyRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    showRow(m_view, *m_model, row);
    // The key comes from the grid row, so it need not be shown in a field.
    m_key = m_model->value(row, m_table.key);
}

bool UnboundVariant::addNew()
{
    // A null key makes the next save insert.
    m_key = QVariant();
    clearBoxes(m_view);
    return true;
}

QVariant UnboundVariant::valueOf(const QString &column) const
{
    // The key is answered from m_key, compared without case; it is null for a new record.
    if (column.compare(m_table.key, Qt::CaseInsensitive) == 0)
        return m_key;
    for (const FieldControl &field : m_view.fields) {
        if (field.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Check boxes give 1 or 0, text boxes their text as a string.
        if (field.check)
            return field.check->isChecked() ? 1 : 0;
        return field.box->text();
    }
    Q_ASSERT_X(false, "UnboundVariant", "a saved query names a column the form does not show");
    return {};
}

SaveResult UnboundVariant::save()
{
    const bool inserting = m_key.isNull();
    // Example: a new record (null key) takes insertQuery, with the values of insertColumns in
    // their order.
    const QStringList &columns = inserting ? m_table.insertColumns : m_table.updateColumns;
    QVariantList values;
    for (const QString &column : columns)
        values.append(valueOf(column));
    return guardarRegistro(
        [&]() -> std::variant<EscrituraRegistro, SaveResult> {
            return EscrituraRegistro{inserting ? m_table.insertQuery : m_table.updateQuery,
                                     values, !inserting};
        },
        m_view.reportFailure);
}

void UnboundVariant::cancel()
{
}

void UnboundVariant::unload()
{
    m_model->setRecordset(Recordset());
}

void UnboundVariant::handOver(QWidget *report)
{
    // Matched by the parameter's type, not its spelling, which depends on the
    // namespace the report's class was declared in.
    const QMetaObject *meta = report->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.name() == "setRecordset" && method.parameterCount() == 1
            && method.parameterMetaType(0) == QMetaType::fromType<Recordset>()) {
            // Called at once, with the rows in grid order; shownRows waits for any rest still
            // being read. Only the first matching method is called.
            method.invoke(report, Qt::DirectConnection, Q_ARG(pexalo::Recordset, m_model->shownRows()));
            return;
        }
    }
}

} // namespace pexalo
