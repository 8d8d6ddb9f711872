#include "ProgramColumns.h"

#include "DatabaseConnection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "SessionTriggers.h"
#include "SqliteFunctions.h"
#include "Transaction.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <memory>

namespace pexalo {
namespace {

// Rows per statement: few enough for the progress window to move, enough
// that the statements cost nothing beside the rows they make.
constexpr qint64 batchRows = 5000;

// Keys from low to high, both included, holding `rows` rows to make.
struct Batch {
    qint64 low = 0;
    qint64 high = 0;
    qint64 rows = 0;
};

// The batches of a table's rows, read once before any statement changes
// which rows are missing their columns. Each batch runs from its first key
// to the key before the next batch's first, the last one to the last key:
// keys far apart (another tool may write any key, up to the largest) cost
// one statement per batch of rows, not per stretch of unused keys.
bool readBatches(DatabaseConnection &connection, const QString &query, QList<Batch> *batches)
{
    Recordset marks;
    if (!connection.execute(query, {batchRows}, &marks).ok)
        return false;
    batches->clear();
    if (marks.recordCount() < 1)
        return true;
    marks.moveLast();
    const qint64 lastKey = marks.value(0).toLongLong();
    const qint64 rows = marks.value(1).toLongLong();
    for (marks.moveFirst(); !marks.eof(); marks.moveNext()) {
        const qint64 place = marks.value(1).toLongLong();
        if ((place - 1) % batchRows != 0)
            continue;
        const qint64 first = marks.value(0).toLongLong();
        // The next first key is above this one: one less cannot overflow.
        if (!batches->isEmpty())
            batches->last().high = first - 1;
        batches->append({first, lastKey, std::min(batchRows, rows - place + 1)});
    }
    return true;
}

bool readNotZero(DatabaseConnection &connection, const QString &query, bool *notZero)
{
    Recordset row;
    if (!connection.execute(query, {}, &row).ok)
        return false;
    *notZero = row.absolutePosition() > 0 && row.value(0).toLongLong() != 0;
    return true;
}

// True in *made when the record names this program as the maker, with the
// stamp the file itself carries.
bool readRecord(DatabaseConnection &connection, const ProgramColumnsWork &work, bool *made)
{
    Recordset record;
    if (!connection.execute(work.readRecord, {}, &record).ok)
        return false;
    const qint64 stamp = record.absolutePosition() > 0 ? record.value(1).toLongLong() : 0;
    *made = stamp != 0 && record.value(0).toString() == programColumnsMaker()
        && record.value(2).toLongLong() == stamp;
    return true;
}

class Steps {
public:
    Steps(const WorkProgress &progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    {
    }
    void advance(qint64 steps)
    {
        m_done += steps;
        if (m_progress)
            m_progress(m_done, m_total);
    }

private:
    const WorkProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

bool inBatches(DatabaseConnection &connection, const QString &statement,
               const QList<Batch> &batches, Steps &steps)
{
    for (const Batch &batch : batches) {
        if (!connection.execute(statement, {batch.low, batch.high}).ok)
            return false;
        steps.advance(batch.rows);
    }
    return true;
}

// Each table's columns filled where empty, over the rows that have them
// empty, or emptied first and filled over every row (`again`).
bool makeColumns(DatabaseConnection &connection, const ProgramColumnsWork &work, bool again,
                 const WorkProgress &progress)
{
    QList<QList<Batch>> tables;
    qint64 total = 0;
    for (const ProgramColumnsWork::Table &table : work.tables) {
        QList<Batch> batches;
        if (!readBatches(connection, again ? table.batchesOfAll : table.batchesOfMissing,
                         &batches))
            return false;
        qint64 rows = 0;
        for (const Batch &batch : std::as_const(batches))
            rows += batch.rows;
        tables << batches;
        total += rows * (table.fill.size() + (again ? 1 : 0));
    }
    Steps steps(progress, total);
    for (qsizetype i = 0; i < work.tables.size(); ++i) {
        const ProgramColumnsWork::Table &table = work.tables.at(i);
        if (again && !inBatches(connection, table.clear, tables.at(i), steps))
            return false;
        for (const QString &fill : table.fill) {
            if (!inBatches(connection, fill, tables.at(i), steps))
                return false;
        }
    }
    return true;
}

// The stamp a record is written with, which the file's header carries too.
qint64 newStamp()
{
    return QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max());
}

bool workOf(DatabaseConnection &connection, ProgramColumnsWork *work)
{
    QStringList tables;
    if (!tablesWithProgramColumns(connection, &tables))
        return false;
    *work = tables.isEmpty() ? ProgramColumnsWork() : programColumnsWork(connection.dialect(), tables);
    return true;
}

} // namespace

bool programColumnsMade(DatabaseConnection &connection)
{
    ProgramColumnsWork work;
    if (!workOf(connection, &work))
        return false;
    if (work.tables.isEmpty())
        return true;
    bool missing = true;
    bool made = false;
    return readNotZero(connection, work.anyMissing, &missing) && !missing
        && readRecord(connection, work, &made) && made;
}

bool makeProgramColumns(DatabaseConnection &connection, const WorkProgress &progress)
{
    ProgramColumnsWork work;
    if (!workOf(connection, &work))
        return false;
    if (work.tables.isEmpty())
        return true;
    bool made = false;
    if (!readRecord(connection, work, &made))
        return false;
    if (made)
        return makeColumns(connection, work, false, progress);
    // An emptied row would get its columns at once from the session's
    // triggers, against copies of other rows not made again yet.
    QStringList tables;
    if (!tablesWithProgramColumns(connection, &tables))
        return false;
    for (const QString &drop : sessionTriggerDrops(connection.dialect(), tables)) {
        if (!connection.execute(drop).ok)
            return false;
    }
    const qint64 stamp = newStamp();
    return makeColumns(connection, work, true, progress)
        && connection.execute(work.clearRecord).ok
        && connection.execute(work.writeRecord, {programColumnsMaker(), stamp}).ok
        && connection.execute(work.stampFile.arg(stamp)).ok && prepareSessionTriggers(connection);
}

bool makeProgramColumnsOfNewFile(QSqlDatabase &database, QString *error)
{
    registerSqliteFunctions();
    const std::unique_ptr<Dialect> dialect = Dialect::embedded();
    QSqlQuery query(database);
    const auto run = [&](const QString &sql, const QVariantList &values) {
        bool ok = query.prepare(sql);
        for (int i = 0; ok && i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        ok = ok && query.exec();
        if (!ok)
            *error = sql + QStringLiteral(": ") + query.lastError().text();
        return ok;
    };
    QStringList tables;
    if (!run(sessionTriggersQuery(*dialect), {}))
        return false;
    while (query.next())
        tables << query.value(0).toString();
    if (tables.isEmpty())
        return true;
    const ProgramColumnsWork work = programColumnsWork(*dialect, tables);
    const QVariantList everyKey{qint64(0), std::numeric_limits<qint64>::max()};
    for (const ProgramColumnsWork::Table &table : work.tables) {
        for (const QString &fill : table.fill) {
            if (!run(fill, everyKey))
                return false;
        }
    }
    const qint64 stamp = newStamp();
    return run(work.clearRecord, {}) && run(work.writeRecord, {programColumnsMaker(), stamp})
        && run(work.stampFile.arg(stamp), {});
}

void fillMissingGridKeys(DatabaseConnection &connection)
{
    if (connection.inTransaction())
        return;
    ProgramColumnsWork work;
    bool missing = false;
    if (!workOf(connection, &work) || work.gridKeysMissing.isEmpty()
        || !readNotZero(connection, work.gridKeysMissing, &missing) || !missing)
        return;
    Transaction transaction(connection);
    if (transaction.begun() && makeColumns(connection, work, false, {}))
        transaction.commit();
}

} // namespace pexalo
