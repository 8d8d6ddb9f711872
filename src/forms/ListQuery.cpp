#include "ListQuery.h"

#include "data/TextSearch.h"

namespace pexalo {

CommandStatement ListQuery::statement(const Dialect &dialect) const
{
    CommandStatement made;
    const QString listed = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
    made.sql = QStringLiteral("SELECT ") + listed + QStringLiteral(" FROM ") + table;
    if (!searchText.isEmpty()) {
        made.sql += QStringLiteral(" WHERE ") + containsCondition(dialect, searchColumn);
        made.values.append(containsPattern(searchText));
    }
    if (!orderBy.isEmpty())
        made.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return made;
}

} // namespace pexalo
