#include "RowOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace pexalo {
namespace {

bool isNumber(const QVariant &value)
{
    return !value.isNull() && value.metaType().id() != QMetaType::QString && value.canConvert<double>();
}

const QCollator &spanishCollator()
{
    static const QCollator collator = makeGridCollator();
    return collator;
}

// Below this many rows one thread orders them; above it, a list of every
// product is ordered in parts at once, so that a grid shows it sooner.
constexpr int rowsPerPart = 8192;

int partsFor(int rowCount)
{
    const int threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    return std::clamp(rowCount / rowsPerPart, 1, threads);
}

// Runs work(first, last) over [0, count) in `parts` consecutive ranges, each
// in a thread of its own but the first.
template <typename Work>
void inParts(int count, int parts, const Work &work)
{
    std::vector<std::thread> threads;
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(work, count * part / parts, count * (part + 1) / parts);
    work(0, count / parts);
    for (std::thread &thread : threads)
        thread.join();
}

// Sorts the positions by a key per row, Nulls (no key) first; equal keys keep
// their order. A long list is sorted in parts that are then merged, each
// merge keeping the earlier part's rows first among equal keys.
template <typename Key, typename Compare>
void sortByKeys(QList<int> &order, const std::vector<std::optional<Key>> &keys,
                bool descending, Compare compare)
{
    const auto less = [&](int a, int b) {
        const std::optional<Key> &left = keys[size_t(a)];
        const std::optional<Key> &right = keys[size_t(b)];
        int compared = 0;
        if (!left || !right)
            compared = left.has_value() == right.has_value() ? 0 : (left ? 1 : -1);
        else
            compared = compare(*left, *right);
        return descending ? compared > 0 : compared < 0;
    };
    const int count = int(order.size());
    const int parts = partsFor(count);
    int *positions = order.data();
    inParts(count, parts, [&](int first, int last) {
        std::stable_sort(positions + first, positions + last, less);
    });
    for (int width = 1; width < parts; width *= 2) {
        for (int part = 0; part + width < parts; part += 2 * width) {
            const int first = count * part / parts;
            const int middle = count * (part + width) / parts;
            const int last = count * std::min(parts, part + 2 * width) / parts;
            std::inplace_merge(positions + first, positions + middle, positions + last, less);
        }
    }
}

} // namespace

QCollator makeGridCollator()
{
    QCollator collator(QLocale(QLocale::Spanish));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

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
        // Each part has a collator of its own: one is not to be shared
        // between threads.
        std::vector<std::optional<QCollatorSortKey>> keys(static_cast<size_t>(rowCount));
        inParts(rowCount, partsFor(rowCount), [&](int first, int last) {
            const QCollator collator = makeGridCollator();
            for (int row = first; row < last; ++row) {
                const QVariant value = rows.valueAt(row, sortField);
                if (!value.isNull())
                    keys[size_t(row)] = collator.sortKey(value.toString());
            }
        });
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
