/*
 * Builds a list's statement: SELECT * over the whole table, narrowed by a contains condition on
 * the search column, its pattern bound as a value.
 */
#include "ListQuery.h"

#include "core/TextSearch.h"

namespace pexalo {

CommandStatement ListQuery::statement(const Dialect &dialect) const
{
    CommandStatement made;
    made.sql = QStringLiteral("SELECT * FROM ") + table;
    if (!searchText.isEmpty()) {
        made.sql += QStringLiteral(" WHERE ") + containsCondition(dialect, searchColumn);
        made.values.append(containsPattern(searchText));
    }
    return made;
}

} // namespace pexalo
