// What a maintenance list shows: the rows of one table, those whose column
// contains a text when searching, in an order. One builder makes the
// statement, so a typed text reaches the database only as a bound value.
#pragma once

#include "data/Command.h"

#include <QString>
#include <QStringList>

namespace pexalo {

class Dialect;

struct ListQuery {
    QString table;
    // The columns listed; empty: every column.
    QStringList columns;
    QString searchColumn;
    // Empty: every row.
    QString searchText;
    // Empty: the database's order. Applied to the fetched rows (sortedRows).
    QString orderField;
    bool descending = false;
    // ORDER BY terms the statement gives its rows in; empty: none.
    QString orderBy;

    // "SELECT * FROM table" (or the columns) and, when searching, the engine's
    // contains condition.
    CommandStatement statement(const Dialect &dialect) const;

    // The same table's list: every row in a field's order; the rows holding
    // a text, in the database's order; the rows listed now in another order.
    ListQuery everyRow(const QString &order) const;
    ListQuery searching(const QString &text) const;
    ListQuery orderedBy(const QString &field, bool descendingOrder) const;
};

} // namespace pexalo
