/*
 * Builds a tree of result levels: each RecordTree holds its own rows and, per row, a list of child
 * levels in the order they were attached. relate gives each child row a key with relateKey,
 * arranges the child rows so that each key's rows stand together, and hands each parent row a
 * slice of them, so all of a level's slices share one copy of the rows. attach instead takes
 * levels built elsewhere, one per row. Reading a missing field or relating by a missing column
 * throws RecordsetError.
 */
#include "RecordTree.h"

#include "MensajesDatos.h"
#include "RowOrder.h"

#include <QHash>

namespace pexalo {
QString RecordTree::relateKey(const QVariant &value)
{
    // Every null meets every other null under one key of its own, so a null parent column finds
    // the child rows whose column is null.
    if (value.isNull())
        return QStringLiteral("\x01null");
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    // Only a non-text value counts as a number: the int 1 and the double 1.0 both give "1", while
    // the text "1.0" stays "1.0"; 17 significant digits keep distinct doubles apart.
    if (numeric && value.metaType().id() != QMetaType::QString)
        return QString::number(number, 'g', 17);
    return value.toString();
}

RecordTree::RecordTree(QString name, Recordset rows)
    : m_name(std::move(name))
    , m_rows(std::move(rows))
{
}

int RecordTree::rowCount() const
{
    // A level whose rows are not open counts 0 rows instead of letting Recordset::rowCount throw
    // on a closed set.
    return m_rows.isOpen() ? m_rows.recordCount() : 0;
}

QVariant RecordTree::value(int row, int field) const
{
    return m_rows.valueAt(row, field);
}

QVariant RecordTree::value(int row, const QString &field) const
{
    const int index = m_rows.fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    return value(row, index);
}

const QList<RecordTree> &RecordTree::children(int row) const
{
    static const QList<RecordTree> none;
    // Before any level is attached, every row shares one empty list; once one is, row must be
    // below rowCount().
    return m_children.isEmpty() ? none : m_children.at(row);
}

RecordTree RecordTree::child(int row, const QString &name) const
{
    for (const RecordTree &level : children(row)) {
        if (level.name().compare(name, Qt::CaseInsensitive) == 0)
            return level;
    }
    return {};
}

void RecordTree::relate(const Recordset &child, const QString &parentColumn, const QString &childColumn,
                        const QString &name)
{
    const int childField = child.fieldIndex(childColumn);
    const int parentField = m_rows.isOpen() ? m_rows.fieldIndex(parentColumn) : -1;
    // A level without open rows has no parent column either, so relating to it throws.
    if (childField < 0 || parentField < 0)
        throw RecordsetError(textoTraducido(QStringLiteral("No se puede relacionar %1 con %2."))
                                 .arg(parentColumn, childColumn));
    const int childRows = child.recordCount();
    QList<QString> keys;
    keys.reserve(childRows);
    for (int row = 0; row < childRows; ++row)
        keys.append(relateKey(child.valueAt(row, childField)));
    struct Range {
        int first = 0;
        int count = 0;
    };
    // Child rows mostly come with each parent's rows together (a document's
    // lines as they were stored): each parent then takes its run of them as
    // a slice of the rows as they are.
    QHash<QString, Range> ranges;
    Recordset grouped = child;
    // Fast path over runs of equal keys: keys A A B B give A {0, 2} and B {2, 2}, with no copy of
    // the rows.
    for (int row = 0; row < childRows;) {
        int end = row + 1;
        while (end < childRows && keys.at(end) == keys.at(row))
            ++end;
        // A key met again after another key's run means the rows are not grouped; the emptied hash
        // sends them to the regrouping below.
        if (ranges.contains(keys.at(row))) {
            ranges.clear();
            break;
        }
        ranges.insert(keys.at(row), {row, end - row});
        row = end;
    }
    // Keys A B A give groups A [0, 2] and B [1], order [0, 2, 1], so A takes {0, 2} and B takes
    // {2, 1} of the reordered copy.
    if (ranges.isEmpty() && childRows > 0) {
        // Otherwise the rows are grouped by their relate value, each group
        // in its rows' order and the groups in the order of their first
        // rows, and stand one after another in one copy of the rows.
        QHash<QString, int> groupOf;
        QList<QList<int>> groups;
        for (int row = 0; row < childRows; ++row) {
            auto found = groupOf.constFind(keys.at(row));
            if (found == groupOf.constEnd()) {
                found = groupOf.insert(keys.at(row), int(groups.size()));
                groups.append(QList<int>());
            }
            groups[*found].append(row);
        }
        QList<int> order;
        order.reserve(childRows);
        for (const QList<int> &group : std::as_const(groups)) {
            ranges.insert(keys.at(group.first()), {int(order.size()), int(group.size())});
            order.append(group);
        }
        grouped = reorderedRows(child, order);
    }
    // The resize keeps the levels attached earlier, so each call adds one more level to every row.
    m_children.resize(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        // A parent whose key no child row has gets the default Range {0, 0}: an empty slice.
        const Range range = ranges.value(relateKey(value(row, parentField)));
        m_children[row].append(RecordTree(name, grouped.slice(range.first, range.count)));
    }
}

void RecordTree::attach(QList<RecordTree> perRow)
{
    // One level per row, appended after any levels already attached.
    Q_ASSERT(perRow.size() == rowCount());
    m_children.resize(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        m_children[row].append(perRow.at(row));
}

} // namespace pexalo
