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

// Keys per statement: few enough for the progress window to move, enough
// that the statements cost nothing beside the rows they make.
constexpr qint64 batchKeys = 5000;

struct KeyRange {
    qint64 low = 0;
    qint64 high = -1;

    qint64 size() const { return std::max<qint64>(0, high - low + 1); }
};

bool readRange(DatabaseConnection &connection, const QString &query, KeyRange *range)
{
    Recordset row;
    if (!connection.execute(query, {}, &row).ok)
        return false;
    *range = {};
    if (row.absolutePosition() > 0 && !row.value(0).isNull())
        *range = {row.value(0).toLongLong(), row.value(1).toLongLong()};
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

bool inBatches(DatabaseConnection &connection, const QString &statement, const KeyRange &range,
               Steps &steps)
{
    for (qint64 low = range.low; low <= range.high; low += batchKeys) {
        const qint64 high = std::min(range.high, low + batchKeys - 1);
        if (!connection.execute(statement, {low, high}).ok)
            return false;
        steps.advance(high - low + 1);
    }
    return true;
}

// Each table's columns filled where empty, over the keys of the rows that
// have them empty, or emptied first and filled over every key (`again`).
bool makeColumns(DatabaseConnection &connection, const ProgramColumnsWork &work, bool again,
                 const WorkProgress &progress)
{
    QList<KeyRange> ranges;
    qint64 total = 0;
    for (const ProgramColumnsWork::Table &table : work.tables) {
        KeyRange range;
        if (!readRange(connection, again ? table.keysOfAll : table.keysOfMissing, &range))
            return false;
        ranges << range;
        total += range.size() * (table.fill.size() + (again ? 1 : 0));
    }
    Steps steps(progress, total);
    for (qsizetype i = 0; i < work.tables.size(); ++i) {
        const ProgramColumnsWork::Table &table = work.tables.at(i);
        if (again && !inBatches(connection, table.clear, ranges.at(i), steps))
            return false;
        for (const QString &fill : table.fill) {
            if (!inBatches(connection, fill, ranges.at(i), steps))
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
