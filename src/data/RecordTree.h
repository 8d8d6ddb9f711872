// A hierarchical result: the rows of one level and, for each row, the rows of
// each child level related to it (a document with its lines, a category with
// its products). Each level is one statement; children attach to their parent
// by equal relate columns.
#pragma once

#include "Recordset.h"

#include <QList>
#include <QString>

#include <memory>

namespace pexalo {

class RecordTree {
public:
    RecordTree() = default;
    RecordTree(QString name, Recordset rows);

    const QString &name() const { return m_name; }
    const Recordset &rows() const { return m_rows; }
    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int field) const;

    // The child levels of one row, in the order they were attached.
    const QList<RecordTree> &children(int row) const;
    // The child level of a row by name (letter case ignored); empty when none.
    RecordTree child(int row, const QString &name) const;

    // Attaches to every row of this level the rows of `child` whose
    // childColumn equals the row's parentColumn (compared as text, so that
    // 1 and 1.0 from different engines match), as a level named `name`.
    void relate(const Recordset &child, const QString &parentColumn, const QString &childColumn,
                const QString &name);
    // Attaches prepared child levels, one per row (sizes must match).
    void attach(QList<RecordTree> perRow);

    // How relate values compare: as text, numbers by value, so that 1 from
    // one statement meets 1.0 from another.
    static QString relateKey(const QVariant &value);

private:
    QString m_name;
    Recordset m_rows;
    QList<QList<RecordTree>> m_children; // per row, once a level is attached: a plain list has none
};

} // namespace pexalo
