#include "EnterAsTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace pexalo {
namespace {

constexpr char actsOnEnterProperty[] = "pexaloActsOnEnter";

bool isEnter(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isPushButton(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) && !qobject_cast<const QCheckBox *>(widget)
        && !qobject_cast<const QRadioButton *>(widget);
}

bool keepsItsOwnEnter(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// The next control in the window's tab order. The Tab goes to the window, not
// to the control: a grid would move to its next cell and a date picker to its
// next section, and an editable list would keep the focus in its line edit.
void moveOn(QWidget *window)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
}

} // namespace

void EnterAsTab::install(QWidget *form)
{
    static EnterAsTab filter;
    form->installEventFilter(&filter);
    for (QWidget *child : form->findChildren<QWidget *>())
        child->installEventFilter(&filter);
}

void EnterAsTab::actsOnEnter(QWidget *control)
{
    control->setProperty(actsOnEnterProperty, true);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isEnter(*static_cast<QKeyEvent *>(event)))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->isWindow() || keepsItsOwnEnter(widget))
        return false;
    if (isPushButton(widget)) {
        // Pressed whatever its default setting, as on the desktop.
        static_cast<QAbstractButton *>(widget)->click();
        return true;
    }
    QPointer<QWidget> window = widget->window();
    if (widget->property(actsOnEnterProperty).toBool()) {
        QPointer<QWidget> focused = QApplication::focusWidget();
        // Straight to the control: the filters that ran before this one have
        // seen the key already, and its parents must not see it at all.
        static_cast<QObject *>(widget)->event(event);
        event->accept();
        if (!window || !window->isVisible() || QApplication::focusWidget() != focused)
            return true;
    }
    moveOn(window);
    return true;
}

} // namespace pexalo
