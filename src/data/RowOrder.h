// How the grids order values everywhere: texts with the Spanish collation
// without regard to case, numbers by value, Nulls first.
#pragma once

#include "Recordset.h"

#include <QList>
#include <QVariant>

#include <QCollator>

namespace pexalo {

// The collator the grids order texts with: Spanish, letter case aside. One is
// not to be shared between threads: each thread makes its own.
QCollator makeGridCollator();

int compareValues(const QVariant &left, const QVariant &right);

// The 0-based rows of the recordset ordered by one field; rows that compare
// equal keep their order. Each value's collation key is worked out once, not
// at every comparison. Without such a field, the rows in their own order.
QList<int> rowOrder(const Recordset &rows, const QString &field, bool descending);

// The rows ordered as rowOrder orders them, as a recordset of their own.
Recordset sortedRows(const Recordset &rows, const QString &field, bool descending);
// The rows in the given order (0-based rows of `rows`).
Recordset reorderedRows(const Recordset &rows, const QList<int> &order);

} // namespace pexalo
