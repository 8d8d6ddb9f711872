/*
 * Keeps an SQLite file's keys within the 32-bit range. readWork reads the key columns, builds the
 * dialect's guard statements from them, and reads the guards the file already holds. findKeys
 * compares the guards present with those made to choose its checking queries and stops at the
 * first out-of-range key. makeKeyGuards replaces guards that differ, and makeKeyGuardsOfNewFile
 * only creates them, through a bare QSqlQuery.
 */
#include "KeyRange.h"

#include "DatabaseConnection.h"
#include "Dialect.h"
#include "MensajesDatos.h"
#include "Recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace pexalo {
namespace {

using Guards = QList<std::pair<QString, QString>>;

// Hands every row of a read to `take`; an empty query reads no row.
template <typename Take>
bool readRows(DatabaseConnection &connection, const QString &query, Take take)
{
    // An empty query, which a dialect gives when no key needs a guard, counts as a read of no rows
    // rather than a failure.
    if (query.isEmpty())
        return true;
    Recordset rows;
    if (!connection.execute(query, {}, &rows).ok)
        return false;
    // moveFirst is only reached when there is a row, so an empty result hands nothing to `take`.
    if (rows.recordCount() > 0) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            take(rows);
    }
    return true;
}

// The key columns, the guards this program makes of them, and the guards the
// file holds.
bool readWork(DatabaseConnection &connection, QList<KeyColumn> *columns, KeyGuardsWork *work,
              Guards *present)
{
    columns->clear();
    const auto takeColumn = [columns](const Recordset &row) {
        columns->append(
            {row.value(0).toString(), row.value(1).toString(), row.value(2).toInt() != 0});
    };
    if (!readRows(connection, keyColumnsQuery(connection.dialect()), takeColumn))
        return false;
    *work = keyGuardsWork(connection.dialect(), *columns);
    present->clear();
    return readRows(connection, work->present, [present](const Recordset &row) {
        present->append({row.value(0).toString(), row.value(1).toString()});
    });
}

// Taken by value, so sorting leaves the callers' lists in their order. A guard counts as standing
// only when both its name and its statement text match.
bool sameGuards(Guards present, Guards made)
{
    std::sort(present.begin(), present.end());
    std::sort(made.begin(), made.end());
    return present == made;
}

} // namespace

bool findKeys(DatabaseConnection &connection, KeysFound *found)
{
    *found = {};
    QList<KeyColumn> columns;
    KeyGuardsWork work;
    Guards present;
    if (!readWork(connection, &columns, &work, &present))
        return false;
    // Reading every key of a large file would take a tenth of a second at
    // each start: with the guards standing, only the row numbers, whose ends
    // their tables' b-trees give at once.
    found->guardsMade = sameGuards(present, work.guards);
    // When every guard stands, only the row-number queries run; otherwise every key column is
    // checked.
    const QStringList &queries = found->guardsMade ? work.rowNumbersOutOfRange : work.outOfRange;
    for (const QString &query : queries) {
        Recordset row;
        if (!connection.execute(query, {}, &row).ok)
            return false;
        if (row.recordCount() > 0) {
            row.moveFirst();
            // The first value is the column's place in `columns`; QList::value gives an empty
            // KeyColumn for a place outside the list.
            const KeyColumn column = columns.value(row.value(0).toInt());
            found->outOfRange = KeyOutOfRange{column.table, column.column, row.value(1).toString()};
            // Only the first row found is reported; the rest of the queries are not run.
            return true;
        }
    }
    return true;
}

bool makeKeyGuards(DatabaseConnection &connection)
{
    QList<KeyColumn> columns;
    KeyGuardsWork work;
    Guards present;
    if (!readWork(connection, &columns, &work, &present))
        return false;
    // Drops come before creates: a guard whose statement changed keeps its name, so the old one
    // must be dropped before the program's is created under that name.
    for (const auto &guard : std::as_const(present)) {
        if (!work.guards.contains(guard)
            && !connection.execute(work.drop.arg(connection.dialect().quoteIdentifier(guard.first)))
                    .ok)
            return false;
    }
    for (const auto &guard : std::as_const(work.guards)) {
        if (!present.contains(guard) && !connection.execute(guard.second).ok)
            return false;
    }
    return true;
}

// Uses the embedded dialect with no DatabaseConnection. *error holds the failing SQL and the
// driver's text, and nothing is dropped.
bool makeKeyGuardsOfNewFile(QSqlDatabase &database, QString *error)
{
    const std::unique_ptr<Dialect> dialect = Dialect::embedded();
    QSqlQuery query(database);
    const auto run = [&](const QString &sql) {
        const bool ok = query.exec(sql);
        if (!ok)
            *error = sql + QStringLiteral(": ") + query.lastError().text();
        return ok;
    };
    if (!run(keyColumnsQuery(*dialect)))
        return false;
    QList<KeyColumn> columns;
    // The rows must be read here, because `run` reuses the same query for each guard statement and
    // replaces this result.
    while (query.next())
        columns.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toInt() != 0});
    for (const auto &guard : keyGuardsWork(*dialect, columns).guards) {
        if (!run(guard.second))
            return false;
    }
    return true;
}

QString mensajeClaveFueraDeRango(const KeyOutOfRange &found)
{
    return textoTraducido(QStringLiteral("La tabla %1 de la base de datos tiene la clave %2 = %3, "
                                         "fuera del rango que el programa admite (de %4 a %5). La "
                                         "escribió otro programa: cámbiela con ese programa y "
                                         "vuelva a iniciar este. El programa no abrió la base de "
                                         "datos ni cambió nada en ella."))
        .arg(found.table, found.column, found.value, QString::number(smallestKey),
             QString::number(largestKey));
}

} // namespace pexalo
