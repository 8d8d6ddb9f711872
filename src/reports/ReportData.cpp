#include "ReportData.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/DataEnvironment.h"
#include "data/RowOrder.h"
#include "platform/MessageSink.h"

#include <optional>

namespace pexalo::reports {
namespace {

bool failed(const Command &command)
{
    if (!command.lastErrors().isEmpty())
        showMessage(mensajeFallaConDetalle(command.lastFailure(), Operacion::Leer),
                    applicationTitle());
    return false;
}

bool readRows(Command &command, RecordTree &tree)
{
    if (!command.isOpen() && !command.open())
        return failed(command);
    tree = command.tree();
    return true;
}

} // namespace

ReportData::ReportData(const Recordset &rows)
    : m_loader([rows](RecordTree &tree) {
        tree = RecordTree(QString(), rows);
        return true;
    })
{
}

ReportData::ReportData(const RecordTree &rows)
    : m_loader([rows](RecordTree &tree) {
        tree = rows;
        return true;
    })
{
}

ReportData ReportData::statement(const QString &sql, const QVariantList &values)
{
    return fromLoader([sql, values](RecordTree &tree) {
        Recordset rs;
        if (!AbrirRecordset(sql, rs, values))
            return false;
        tree = RecordTree(QString(), rs);
        return true;
    });
}

ReportData ReportData::fromLoader(Loader loader)
{
    ReportData data;
    data.m_loader = std::move(loader);
    return data;
}

ReportData ReportData::command(const QString &name)
{
    return fromLoader(
        [name](RecordTree &tree) { return readRows(dtrAdedi().command(name), tree); });
}

ReportData ReportData::command(const QString &name, const CommandStatement &statement)
{
    return fromLoader([name, statement](RecordTree &tree) {
        Command &command = dtrAdedi().command(name);
        command.close();
        if (!command.setStatement(statement))
            return failed(command);
        return readRows(command, tree);
    });
}

ReportData ReportData::heldStatement(const QString &name)
{
    return fromLoader([name](RecordTree &tree) {
        DataEnvironment &environment = dtrAdedi();
        const Command &shared = environment.command(name);
        Command reading(environment, shared.name(), shared.statement(), std::nullopt);
        return readRows(reading, tree);
    });
}

ReportData ReportData::ordered(const QString &field, bool descending) const
{
    return fromLoader([source = *this, field, descending](RecordTree &tree) {
        if (!source.load(tree))
            return false;
        tree = RecordTree(tree.name(), sortedRows(tree.rows(), field, descending));
        return true;
    });
}

bool ReportData::load(RecordTree &rows) const
{
    if (!m_loader) {
        rows = RecordTree();
        return true;
    }
    return m_loader(rows);
}

} // namespace pexalo::reports
