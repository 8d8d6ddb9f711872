#include "RecordTree.h"

#include "MensajesDatos.h"
#include "RowOrder.h"

#include <QHash>

namespace pexalo {
QString RecordTree::relateKey(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("\x01null");
    bool numeric = false;
    const double number = value.toDouble(&numeric);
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
    if (childField < 0 || parentField < 0)
        throw RecordsetError(textoTraducido(QStringLiteral("No se puede relacionar %1 con %2."))
                                 .arg(parentColumn, childColumn));
    // One pass over the child rows, grouped by their relate value in their
    // own order; the groups then stand one after another in one copy of the
    // rows, and each parent row takes its group as a slice of it.
    QHash<QString, QList<int>> groups;
    const int childRows = child.recordCount();
    for (int row = 0; row < childRows; ++row)
        groups[relateKey(child.valueAt(row, childField))].append(row);
    QList<int> order;
    order.reserve(childRows);
    struct Range {
        int first = 0;
        int count = 0;
    };
    QHash<QString, Range> ranges;
    ranges.reserve(groups.size());
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        ranges.insert(group.key(), {int(order.size()), int(group.value().size())});
        order.append(group.value());
    }
    const Recordset grouped = reorderedRows(child, order);
    m_children.resize(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const Range range = ranges.value(relateKey(value(row, parentField)));
        m_children[row].append(RecordTree(name, grouped.slice(range.first, range.count)));
    }
}

void RecordTree::attach(QList<RecordTree> perRow)
{
    Q_ASSERT(perRow.size() == rowCount());
    m_children.resize(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        m_children[row].append(perRow.at(row));
}

} // namespace pexalo
