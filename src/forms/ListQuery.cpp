/*
 * Builds a list's SELECT and derives the queries a list moves between, each a copy of this one
 * with only its search or order fields changed.
 */
#include "ListQuery.h"

#include "data/TextSearch.h"

namespace pexalo {

CommandStatement ListQuery::statement(const Dialect &dialect) const
{
    CommandStatement made;
    const QString listed = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
    made.sql = QStringLiteral("SELECT ") + listed + QStringLiteral(" FROM ") + table;
    // A search adds a single bound value, the contains pattern of the text, so the typed text
    // never becomes part of the SQL.
    if (!searchText.isEmpty()) {
        made.sql += QStringLiteral(" WHERE ") + containsCondition(dialect, searchColumn);
        made.values.append(containsPattern(searchText));
    }
    if (!orderBy.isEmpty())
        made.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return made;
}

ListQuery ListQuery::everyRow(const QString &order) const
{
    ListQuery made = *this;
    made.searchText.clear();
    // With no search text the statement lists every row; orderField orders only the fetched rows.
    made.orderField = order;
    made.descending = false;
    return made;
}

ListQuery ListQuery::searching(const QString &text) const
{
    ListQuery made = *this;
    made.searchText = text;
    // A search drops the order field, so its rows come in the database's order.
    made.orderField.clear();
    made.descending = false;
    return made;
}

ListQuery ListQuery::orderedBy(const QString &field, bool descendingOrder) const
{
    ListQuery made = *this;
    made.orderField = field;
    made.descending = descendingOrder;
    return made;
}

} // namespace pexalo
