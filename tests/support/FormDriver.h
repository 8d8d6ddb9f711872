// Driving a maintenance form as a user does: its command bar by caption,
// its numbered boxes, its list; typing one key press per character.
#pragma once

#include "forms/Controles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace pexalo::test {

inline QAbstractButton *commandButton(const QWidget *form, int index)
{
    return control<QAbstractButton>(form, QStringLiteral("cmdMenu"), index);
}

inline QAbstractButton *button(const QWidget *form, const QString &caption)
{
    for (int index = 0; QAbstractButton *found = commandButton(form, index); ++index) {
        if (found->text() == caption)
            return found;
    }
    qFatal("no button %s", qPrintable(caption));
}

// A click, as the user gives it: a disabled button does nothing.
inline void press(QWidget *form, const QString &caption)
{
    button(form, caption)->click();
}

inline QLineEdit *field(const QWidget *form, int index)
{
    return control<QLineEdit>(form, QStringLiteral("txtFields"), index);
}

inline QCheckBox *flag(const QWidget *form)
{
    return form->findChild<QCheckBox *>(QStringLiteral("chkDesactivado"));
}

inline QTableView *grid(const QWidget *form)
{
    return form->findChild<QTableView *>(QStringLiteral("dtgLista"));
}

// Typing over what a box shows, one key press per character (keyClicks
// only knows ASCII keys).
inline void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), {});
}

inline void clickRow(QWidget *form, int row)
{
    QTableView *list = grid(form);
    const QModelIndex cell = list->model()->index(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
}

} // namespace pexalo::test
