#include "RowOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace pexalo {
namespace {

bool isNumber(const QVariant &value)
{
    return !value.isNull() && value.metaType().id() != QMetaType::QString && value.canConvert<double>();
}

const QCollator &spanishCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Spanish));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int compareValues(const QVariant &left, const QVariant &right)
{
    if (left.isNull() || right.isNull())
        return left.isNull() == right.isNull() ? 0 : (left.isNull() ? -1 : 1);
    if (isNumber(left) && isNumber(right)) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return spanishCollator().compare(left.toString(), right.toString());
}

Recordset sortedRows(const Recordset &rows, const QString &field, bool descending)
{
    const int sortField = rows.isOpen() ? rows.fieldIndex(field) : -1;
    if (sortField < 0)
        return rows;
    const int rowCount = rows.recordCount();
    const int fieldCount = rows.fieldCount();
    QList<QList<QVariant>> values(rowCount);
    Recordset cursor = rows;
    for (int row = 0; row < rowCount; ++row) {
        cursor.setAbsolutePosition(row + 1);
        for (int column = 0; column < fieldCount; ++column)
            values[row].append(cursor.value(column));
    }
    QList<int> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = compareValues(values[a][sortField], values[b][sortField]);
        return descending ? compared > 0 : compared < 0;
    });
    QStringList names;
    for (int column = 0; column < fieldCount; ++column)
        names.append(rows.fieldName(column));
    QList<QVariant> flat;
    flat.reserve(qsizetype(rowCount) * fieldCount);
    for (int row : order)
        flat.append(values[row]);
    return Recordset(names, flat);
}

} // namespace pexalo
