/*
 * Checks that an action leaves the database unchanged whenever any one of its statements is
 * refused. Tables are captured as sorted row text by snapshot(), once before the runs. Each run
 * arms a StatementFailure at the next position, runs the action, then counts the new messages and
 * compares a fresh snapshot with the first. The runs end cleanly when nothing was refused or the
 * refusal came after the commit, and with a fault otherwise.
 */
#include "StatementFailures.h"

#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/StatementFailure.h"
#include "platform/MessageSink.h"

#include <QFile>
#include <QRegularExpression>

#include <exception>

namespace pexalo::test {
namespace {

// More statements than any save runs: an action that never gets through is a fault.
constexpr int mostStatements = 2000;

// Walks only the tables of `before`; a table absent from `after` counts as empty. One changed
// table reads "clientes (3 rows, now 4)".
QString differences(const DatabaseSnapshot &before, const DatabaseSnapshot &after)
{
    QStringList changed;
    for (auto table = before.cbegin(); table != before.cend(); ++table) {
        const QStringList now = after.value(table.key());
        if (now != table.value())
            changed.append(QStringLiteral("%1 (%2 rows, now %3)")
                               .arg(table.key())
                               .arg(table.value().size())
                               .arg(now.size()));
    }
    // Sorted so the text doesn't depend on the hash's order.
    changed.sort();
    return changed.join(QStringLiteral(", "));
}

} // namespace

QStringList schemaTables(const DatabaseConnection &connection)
{
    // The schema script is chosen by the dialect's name; when it can't be opened the list is
    // empty, and no table is compared.
    QFile script(QStringLiteral(":/pexalo/schema/%1.sql").arg(connection.dialect().name()));
    if (!script.open(QIODevice::ReadOnly))
        return {};
    // Group 1 takes a double-quoted name, group 2 a bare word; exactly one of them matches.
    static const QRegularExpression createTable(
        QStringLiteral(R"re(CREATE\s+TABLE\s+(?:"([^"]+)"|(\w+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto match = createTable.globalMatch(QString::fromUtf8(script.readAll())); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        tables.append(found.captured(1).isEmpty() ? found.captured(2) : found.captured(1));
    }
    return tables;
}

DatabaseSnapshot snapshot(DatabaseConnection &connection, const QStringList &tables)
{
    DatabaseSnapshot taken;
    for (const QString &table : tables) {
        Recordset rows;
        QStringList texts;
        // A table that can't be read records a marker, so a change in whether it can be read shows
        // as a difference.
        if (!connection
                 .execute(QStringLiteral("SELECT * FROM ")
                              + connection.dialect().quoteIdentifier(table),
                          {}, &rows)
                 .ok) {
            texts.append(QStringLiteral("<unreadable>"));
        }
        for (; rows.isOpen() && !rows.eof(); rows.moveNext()) {
            QStringList values;
            for (int field = 0; field < rows.fieldCount(); ++field) {
                const QVariant value = rows.value(field);
                // Null gets its own marker, so it is told apart from an empty string.
                values.append(value.isNull() ? QStringLiteral("<Null>") : value.toString());
            }
            texts.append(values.join(QLatin1Char('|')));
        }
        // Sorted so the engine's row order doesn't count as a change.
        texts.sort();
        taken.insert(table, texts);
    }
    return taken;
}

StatementFailureReport runWithEachStatementFailing(DatabaseConnection &connection,
                                                   const std::function<void()> &action,
                                                   const QStringList &tables, RefusalBoxes boxes)
{
    StatementFailureReport report;
    const QStringList compared = tables.isEmpty() ? schemaTables(connection) : tables;
    // Taken once: every refused run must bring the tables back to exactly this.
    const DatabaseSnapshot before = snapshot(connection, compared);
    for (int position = 1; position <= mostStatements; ++position) {
        const int messagesBefore = messageCount();
        bool fired = false;
        bool afterCommit = false;
        try {
            // Scoped to the try block, so it is destroyed before the messages are counted and the
            // tables read again.
            StatementFailure failure(connection, position);
            action();
            fired = failure.fired();
            afterCommit = failure.firedAfterCommit();
        } catch (const std::exception &error) {
            report.faults.append(QStringLiteral("statement %1 refused: the action threw \"%2\"")
                                     .arg(position)
                                     .arg(QString::fromLocal8Bit(error.what())));
            // An exception escaping the action is a fault and ends the runs.
            return report;
        }
        // If the action runs five statements, runs 1 to 5 each refuse one and run 6 refuses none,
        // so statements becomes 5.
        if (!fired || afterCommit) {
            report.statements = position - 1;
            return report;
        }
        const int shown = messageCount() - messagesBefore;
        // One needs exactly one new message, AtLeastOne any number from one up.
        if (boxes == RefusalBoxes::One ? shown != 1 : shown < 1) {
            report.faults.append(QStringLiteral("statement %1 refused: %2 messages shown, %3")
                                     .arg(position)
                                     .arg(shown)
                                     .arg(boxes == RefusalBoxes::One ? QStringLiteral("not one")
                                                                     : QStringLiteral("none")));
            return report;
        }
        const QString changed = differences(before, snapshot(connection, compared));
        if (!changed.isEmpty()) {
            report.faults.append(QStringLiteral("statement %1 refused: the database changed: %2")
                                     .arg(position)
                                     .arg(changed));
            return report;
        }
    }
    // Reached only when every position up to the bound was refused before any commit.
    report.faults.append(QStringLiteral("the action never ran through (%1 statements)")
                             .arg(mostStatements));
    return report;
}

} // namespace pexalo::test
