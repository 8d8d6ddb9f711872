// How the grids order values everywhere: texts with the Spanish collation
// without regard to case, numbers by value, Nulls first.
#pragma once

#include "Recordset.h"

#include <QVariant>

namespace pexalo {

int compareValues(const QVariant &left, const QVariant &right);

// The rows ordered by one field; rows that compare equal keep their order.
Recordset sortedRows(const Recordset &rows, const QString &field, bool descending);

} // namespace pexalo
