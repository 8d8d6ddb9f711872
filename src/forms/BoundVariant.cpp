#include "BoundVariant.h"

#include "ListQuery.h"

#include "data/Command.h"
#include "CommandBinding.h"
#include "data/DataEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace pexalo {

BoundVariant::BoundVariant(DataEnvironment &environment, const QString &command, QString table,
                           QString searchColumn)
    : m_environment(environment)
    , m_command(environment.command(command))
    , m_table(std::move(table))
    , m_searchColumn(std::move(searchColumn))
{
}

void BoundVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    // The command shows the statement it holds now, opened on first use.
    bind(view.grid, m_command, view.columns);
    for (const FieldControl &field : view.fields) {
        if (field.box)
            bind(field.box, m_command, field.column);
        else if (field.check)
            bind(field.check, m_command, field.column);
    }
    if (!m_command.isOpen() && !m_command.lastErrors().isEmpty())
        reportFailure();
}

void BoundVariant::reopen(const CommandStatement &statement)
{
    m_command.close();
    if (!m_command.setStatement(statement) || !m_command.open())
        reportFailure();
}

void BoundVariant::showAll()
{
    reopen(m_command.storedStatement());
}

void BoundVariant::search(const QString &text)
{
    QString error;
    const DatabaseConnection *connection = m_environment.connection(&error);
    if (!connection) {
        m_view.reportFailure(error);
        return;
    }
    ListQuery query;
    query.table = m_table;
    query.searchColumn = m_searchColumn;
    query.searchText = text;
    reopen(query.statement(connection->dialect()));
}

bool BoundVariant::sort(const QString &, bool)
{
    // The order is the command's statement's, shared with its reports.
    return false;
}

void BoundVariant::addNew()
{
    if (!m_command.addNew())
        reportFailure();
}

SaveResult BoundVariant::save()
{
    switch (m_command.update()) {
    case UpdateResult::Saved: return SaveResult::Saved;
    case UpdateResult::Duplicate: return SaveResult::Duplicate;
    case UpdateResult::Failed: break;
    }
    reportFailure();
    return SaveResult::Failed;
}

void BoundVariant::cancel()
{
    m_command.cancelUpdate();
    if (!m_command.requery())
        reportFailure();
    m_command.moveFirst();
}

void BoundVariant::unload()
{
    // Reports and other forms sharing the command find no pending change,
    // and the statement the form last set.
    m_command.cancelUpdate();
    if (!m_command.requery())
        reportFailure();
}

void BoundVariant::handOver(QWidget *)
{
}

void BoundVariant::reportFailure()
{
    const QString text = failureText(m_command.lastErrors());
    if (text.isEmpty() || !m_view.reportFailure)
        return;
    m_view.reportFailure(text);
}

} // namespace pexalo
