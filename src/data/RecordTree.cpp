#include "RecordTree.h"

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
    Recordset cursor = m_rows;
    cursor.setAbsolutePosition(row + 1);
    return cursor.value(field);
}

QVariant RecordTree::value(int row, const QString &field) const
{
    const int index = m_rows.fieldIndex(field);
    if (index < 0)
        throw RecordsetError(QStringLiteral("No se encontró el campo %1.").arg(field).toStdString());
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
        throw RecordsetError(QStringLiteral("No se puede relacionar %1 con %2.")
                                 .arg(parentColumn, childColumn)
                                 .toStdString());
    // One pass over the child rows, grouped by their relate value.
    QStringList fields;
    for (int i = 0; i < child.fieldCount(); ++i)
        fields.append(child.fieldName(i));
    QHash<QString, QList<QVariant>> groups;
    Recordset cursor = child;
    for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext()) {
        QList<QVariant> &group = groups[relateKey(cursor.value(childField))];
        for (int i = 0; i < fields.size(); ++i)
            group.append(cursor.value(i));
    }
    m_children.resize(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QString key = relateKey(value(row, parentField));
        m_children[row].append(RecordTree(name, Recordset(fields, groups.value(key))));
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
