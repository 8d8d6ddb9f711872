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
    // The command shows the statement it holds now, read afresh: rows another
    // opening read earlier may be stale, and a server gone since must be told.
    m_command.requery();
    bind(view.grid, m_command, view.columns);
    for (const FieldControl &field : view.fields) {
        if (field.box)
            bind(field.box, m_command, field.column);
        else if (field.check)
            bind(field.check, m_command, field.column);
    }
    if (!m_command.isOpen() && !m_command.lastErrors().isEmpty())
        reportFailure(Operacion::Leer);
}

bool BoundVariant::loaded() const
{
    return m_command.isOpen();
}

void BoundVariant::reopen(const CommandStatement &statement)
{
    m_command.close();
    if (!m_command.setStatement(statement) || !m_command.open())
        reportFailure(Operacion::Leer);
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
        m_view.reportFailure(mensajeFallaConDetalle(m_environment.openFailure(), Operacion::Leer));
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

bool BoundVariant::addNew()
{
    // A list that could not be read (the server away) is read first: a new
    // row goes into the rows the form shows.
    if (!m_command.isOpen() && !m_command.requery()) {
        reportFailure(Operacion::Leer);
        return false;
    }
    if (m_command.addNew())
        return true;
    reportFailure(Operacion::Leer);
    return false;
}

SaveResult BoundVariant::save()
{
    switch (m_command.update()) {
    case UpdateResult::Saved: return SaveResult::Saved;
    case UpdateResult::Duplicate: return SaveResult::Duplicate;
    case UpdateResult::Failed: break;
    }
    reportFailure(Operacion::GuardarRegistro);
    return SaveResult::Failed;
}

void BoundVariant::cancel()
{
    m_command.cancelUpdate();
    if (!m_command.requery())
        reportFailure(Operacion::Leer);
    m_command.moveFirst();
}

void BoundVariant::unload()
{
    // Reports and other forms sharing the command find no pending change,
    // and the statement the form last set.
    m_command.cancelUpdate();
    if (!m_command.requery())
        reportFailure(Operacion::Leer);
}

void BoundVariant::handOver(QWidget *)
{
}

void BoundVariant::reportFailure(Operacion operacion)
{
    if (m_command.lastErrors().isEmpty() || !m_view.reportFailure)
        return;
    m_view.reportFailure(mensajeFallaConDetalle(m_command.lastFailure(), operacion));
}

} // namespace pexalo
