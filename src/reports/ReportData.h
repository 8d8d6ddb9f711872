// Where a report's rows come from: a recordset or a hierarchical result the
// opener hands over, a statement with bound values, or any loader (a data
// environment's command). Loaders run when the report is prepared, so a
// report reads the rows of the moment it is opened; a long reading may be
// stopped between two rows.
#pragma once

#include "data/Command.h"
#include "data/RecordTree.h"
#include "data/Recordset.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace pexalo::reports {

class ReportData {
public:
    // Asked before each row a reading takes from the database: true ends it.
    using Stopped = std::function<bool()>;
    // Fills the rows; false when it failed (and has shown why) or was stopped
    // (and shows nothing). A loader that reads through other report data
    // hands `stopped` on.
    using Loader = std::function<bool(RecordTree &rows, const Stopped &stopped)>;

    // No rows.
    ReportData() = default;
    // A handed-over recordset, read from its first row; a closed one has no rows.
    ReportData(const Recordset &rows);  // NOLINT: a recordset is report data as it stands
    ReportData(const RecordTree &rows); // NOLINT
    // Opened through AbrirRecordset when the report is prepared, whole.
    static ReportData statement(const QString &sql, const QVariantList &values = {});
    static ReportData fromLoader(Loader loader);

    // Data-environment commands (dtrAdedi), by name. A command that cannot be
    // opened shows the database's errors; the rows are then not read.
    // The command's rows as it stands: what its opener set and opened, or its
    // statement opened now when it is closed.
    static ReportData command(const QString &name);
    // The command closed, given the statement and opened again; the statement
    // stays for the command's other users until it is set again.
    static ReportData command(const QString &name, const CommandStatement &statement);
    // The statement the command holds now (a form's search included), read
    // apart from the shared command: the forms bound to it keep their rows and
    // current row, and the report reads the rows of the moment it opens.
    static ReportData heldStatement(const QString &name);

    // The same rows, the top level of a result without child levels ordered
    // by one field as the grids order their rows (RowOrder.h).
    ReportData ordered(const QString &field, bool descending) const;

    bool load(RecordTree &rows, const Stopped &stopped = {}) const;

private:
    Loader m_loader;
};

} // namespace pexalo::reports
