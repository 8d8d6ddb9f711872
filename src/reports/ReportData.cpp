/*
 * Describes where a report's rows come from as a loader function held by value. The constructors
 * and factories only capture their sources; reading happens when load() runs. Database readers
 * share readRows, which reports failures through failed().
 */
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
    // A stop leaves no errors on the command, so it returns false without a message.
    if (!command.lastErrors().isEmpty())
        showMessage(mensajeFallaConDetalle(command.lastFailure(), Operacion::Leer),
                    applicationTitle());
    return false;
}

bool readRows(Command &command, RecordTree &tree, const ReportData::Stopped &stopped)
{
    // An already open command is read as its opener left it.
    if (!command.isOpen() && !command.open(stopped))
        return failed(command);
    tree = command.tree();
    return true;
}

} // namespace

ReportData::ReportData(const Recordset &rows)
    : m_loader([rows](RecordTree &tree, const Stopped &) {
        tree = RecordTree(QString(), rows);
        return true;
    })
{
}

ReportData::ReportData(const RecordTree &rows)
    : m_loader([rows](RecordTree &tree, const Stopped &) {
        tree = rows;
        return true;
    })
{
}

ReportData ReportData::statement(const QString &sql, const QVariantList &values)
{
    // The statement and values are captured now and opened on each load, so each load reads the
    // rows of that moment.
    return fromLoader([sql, values](RecordTree &tree, const Stopped &) {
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
    return fromLoader([name](RecordTree &tree, const Stopped &stopped) {
        return readRows(dtrAdedi().command(name), tree, stopped);
    });
}

ReportData ReportData::command(const QString &name, const CommandStatement &statement)
{
    return fromLoader([name, statement](RecordTree &tree, const Stopped &stopped) {
        Command &command = dtrAdedi().command(name);
        // Closed first so the new statement takes effect; it stays set on the shared command
        // afterwards.
        command.close();
        if (!command.setStatement(statement))
            return failed(command);
        return readRows(command, tree, stopped);
    });
}

ReportData ReportData::heldStatement(const QString &name)
{
    return fromLoader([name](RecordTree &tree, const Stopped &stopped) {
        DataEnvironment &environment = dtrAdedi();
        const Command &shared = environment.command(name);
        // A separate command built from the shared one's name and statement: opening it leaves the
        // shared command's rows and position untouched.
        Command reading(environment, shared.name(), shared.statement(), std::nullopt);
        return readRows(reading, tree, stopped);
    });
}

ReportData ReportData::ordered(const QString &field, bool descending) const
{
    // Captures a copy of this data, so the ordered data does not depend on the original living on.
    // It loads it, then sorts its top rows under the same tree name.
    return fromLoader([source = *this, field, descending](RecordTree &tree,
                                                          const Stopped &stopped) {
        if (!source.load(tree, stopped))
            return false;
        tree = RecordTree(tree.name(), sortedRows(tree.rows(), field, descending));
        return true;
    });
}

bool ReportData::load(RecordTree &rows, const Stopped &stopped) const
{
    // Default-constructed data loads as an empty tree and counts as success.
    if (!m_loader) {
        rows = RecordTree();
        return true;
    }
    return m_loader(rows, stopped);
}

} // namespace pexalo::reports
