#include "RowOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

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

// Sorts the positions by a key per row, Nulls (no key) first; equal keys keep
// their order.
template <typename Key, typename Compare>
void sortByKeys(QList<int> &order, const std::vector<std::optional<Key>> &keys,
                bool descending, Compare compare)
{
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::optional<Key> &left = keys[size_t(a)];
        const std::optional<Key> &right = keys[size_t(b)];
        int compared = 0;
        if (!left || !right)
            compared = left.has_value() == right.has_value() ? 0 : (left ? 1 : -1);
        else
            compared = compare(*left, *right);
        return descending ? compared > 0 : compared < 0;
    });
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

QList<int> rowOrder(const Recordset &rows, const QString &field, bool descending)
{
    const int sortField = rows.isOpen() ? rows.fieldIndex(field) : -1;
    const int rowCount = rows.isOpen() ? rows.recordCount() : 0;
    QList<int> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    if (sortField < 0)
        return order;
    bool numbers = false;
    bool texts = false;
    for (int row = 0; row < rowCount && !(numbers && texts); ++row) {
        const QVariant value = rows.valueAt(row, sortField);
        if (!value.isNull())
            (isNumber(value) ? numbers : texts) = true;
    }
    if (numbers && texts) {
        // Numbers beside texts compare as compareValues says, pair by pair.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int compared
                = compareValues(rows.valueAt(a, sortField), rows.valueAt(b, sortField));
            return descending ? compared > 0 : compared < 0;
        });
    } else if (numbers) {
        std::vector<std::optional<double>> keys(static_cast<size_t>(rowCount));
        for (int row = 0; row < rowCount; ++row) {
            const QVariant value = rows.valueAt(row, sortField);
            if (!value.isNull())
                keys[size_t(row)] = value.toDouble();
        }
        sortByKeys(order, keys, descending,
                   [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); });
    } else if (texts) {
        // A collation key compares as the collator compares its two texts.
        const QCollator &collator = spanishCollator();
        std::vector<std::optional<QCollatorSortKey>> keys(static_cast<size_t>(rowCount));
        for (int row = 0; row < rowCount; ++row) {
            const QVariant value = rows.valueAt(row, sortField);
            if (!value.isNull())
                keys[size_t(row)] = collator.sortKey(value.toString());
        }
        sortByKeys(order, keys, descending,
                   [](const QCollatorSortKey &a, const QCollatorSortKey &b) {
                       return a.compare(b);
                   });
    }
    return order;
}

Recordset reorderedRows(const Recordset &rows, const QList<int> &order)
{
    if (!rows.isOpen())
        return rows;
    QStringList names;
    const int fieldCount = rows.fieldCount();
    for (int column = 0; column < fieldCount; ++column)
        names.append(rows.fieldName(column));
    if (fieldCount == 0)
        return Recordset(names, {});
    Recordset::Builder builder(names);
    for (int row : order) {
        for (int column = 0; column < fieldCount; ++column)
            builder.append(rows.valueAt(row, column));
    }
    return builder.finish();
}

Recordset sortedRows(const Recordset &rows, const QString &field, bool descending)
{
    const int sortField = rows.isOpen() ? rows.fieldIndex(field) : -1;
    if (sortField < 0)
        return rows;
    return reorderedRows(rows, rowOrder(rows, field, descending));
}

} // namespace pexalo
