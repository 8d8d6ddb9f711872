// Driving a document form as a user does: its command bar by index, its
// header boxes and data combos, the product grid and the line list; and what
// the form offers, as one line of text a case can compare.
#pragma once

#include "FormDriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace pexalo::test {

// A click on the command bar's button at that index; a disabled one does nothing.
inline void press(QWidget *form, int index)
{
    QAbstractButton *found = commandButton(form, index);
    if (!found)
        qFatal("no cmdMenu_%d", index);
    found->click();
}

inline QComboBox *combo(const QWidget *form, const QString &name)
{
    auto *found = form->findChild<QComboBox *>(name);
    if (!found)
        qFatal("no combo %s", qPrintable(name));
    return found;
}

// Chooses the row that shows the text (letter case aside), as a user
// picking it does; false when no row shows it.
inline bool choose(QComboBox *list, const QString &text)
{
    const int row = list->findText(text, Qt::MatchFixedString);
    if (row < 0)
        return false;
    list->setCurrentIndex(row);
    emit list->activated(row);
    return true;
}

inline QAbstractItemView *productGrid(const QWidget *form)
{
    return form->findChild<QAbstractItemView *>(QStringLiteral("dtgProductos"));
}

// Double-clicks the product grid's row that shows this description, as a
// user adding the product does; fails the calling test when no row shows it.
inline void addProduct(QWidget *form, const QString &description)
{
    QAbstractItemView *grid = productGrid(form);
    const QModelIndexList found = grid->model()->match(grid->model()->index(0, 1), Qt::DisplayRole,
                                                       description, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(description));
    grid->setCurrentIndex(found.first());
    emit grid->doubleClicked(found.first());
}

// The texts of the line list's items, one "column|column|..." per line.
inline QStringList lines(const QWidget *form, const QString &list)
{
    QStringList rows;
    const auto *view = form->findChild<QTreeWidget *>(list);
    for (int row = 0; view && row < view->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < view->columnCount(); ++column)
            cells.append(view->topLevelItem(row)->text(column));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// What the form offers: its enabled commands, then its enabled header
// inputs by name ("Nueva Editar Atras | dtcDepositos txtFields_1").
inline QString offered(const QWidget *form)
{
    QStringList commands;
    for (int index = 0; QAbstractButton *found = commandButton(form, index); ++index) {
        if (found->isEnabled())
            commands.append(found->text());
    }
    static const QStringList headerPrefixes{
        QStringLiteral("txtFields_"), QStringLiteral("txtCliente"), QStringLiteral("dtc"),
        QStringLiteral("dtp"), QStringLiteral("cmdBuscarProveedor"), QStringLiteral("fraDestino")};
    QStringList inputs;
    for (const QWidget *child : form->findChildren<QWidget *>()) {
        const QString name = child->objectName();
        const bool header = std::any_of(headerPrefixes.begin(), headerPrefixes.end(),
                                        [&](const QString &prefix) { return name.startsWith(prefix); });
        if (header && child->isEnabled())
            inputs.append(name);
    }
    inputs.sort();
    return (commands.join(QLatin1Char(' ')) + QStringLiteral(" | ") + inputs.join(QLatin1Char(' ')))
        .trimmed();
}

} // namespace pexalo::test
