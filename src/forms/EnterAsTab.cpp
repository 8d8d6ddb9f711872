#include "EnterAsTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace pexalo {
namespace {

constexpr char actsOnEnterProperty[] = "pexaloActsOnEnter";
constexpr char staysOnEnterProperty[] = "pexaloStaysOnEnter";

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

bool takesTabFocus(const QWidget *widget, const QWidget *window)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
        && widget->isVisibleTo(window);
}

// Whether the tab order goes on from `from` to an input before it comes back
// round to the window's first control.
bool inputFollows(const QWidget *from, const QWidget *window)
{
    for (const QWidget *next = from->nextInFocusChain(); next && next != window && next != from;
         next = next->nextInFocusChain()) {
        if (takesTabFocus(next, window) && !isPushButton(next))
            return true;
    }
    return false;
}

QPushButton *defaultButton(const QWidget *window)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isEnabled() && button->isVisibleTo(window))
            return button;
    }
    return nullptr;
}

// The next input in the window's tab order, past any button. The Tab goes to
// the window, not to the control: a grid would move to its next cell and a
// date picker to its next section, and an editable list would keep the focus
// in its line edit. From the last input the window's default button is
// pressed, when it has one.
void moveOn(QWidget *window)
{
    // The window's focus widget: the application's, or the one the window
    // gives the focus back to once it is active again.
    QWidget *from = window->focusWidget();
    if (from && window->isAncestorOf(from) && !inputFollows(from, window)) {
        if (QPushButton *button = defaultButton(window)) {
            button->click();
            return;
        }
    }
    QPointer<QWidget> guard = window;
    // Every control once at most, however the tab order is made.
    const int controls = int(window->findChildren<QWidget *>().size()) + 1;
    for (int step = 0; step < controls && guard; ++step) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
        QWidget *now = window->focusWidget();
        if (!now || now == from || !isPushButton(now))
            return;
    }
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

void EnterAsTab::stayOnEnter(QWidget *control)
{
    control->setProperty(staysOnEnterProperty, true);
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
        // Straight to the control: the filters that ran before this one have
        // seen the key already, and its parents must not see it at all.
        QPointer<QWidget> control = widget;
        static_cast<QObject *>(widget)->event(event);
        event->accept();
        if (control && control->property(staysOnEnterProperty).toBool()) {
            control->setProperty(staysOnEnterProperty, QVariant());
            return true;
        }
        // The window's own focus widget, not the application's: a modal list
        // the control showed and closed meanwhile gives the focus back only
        // once the window is active again, and until then nothing has it.
        if (!window || !window->isVisible() || window->focusWidget() != widget)
            return true;
    }
    moveOn(window);
    return true;
}

} // namespace pexalo
