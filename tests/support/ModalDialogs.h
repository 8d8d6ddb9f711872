// Answering a modal dialog in a test: the action runs on the dialog once it is
// up, while the code under test waits in the dialog's own event loop.
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace pexalo::test {

enum class ModalReady {
    Shown,   // the dialog is the active modal window
    Focused, // and a control of its own has the focus, as for typing into it
};

// Runs `action` on the next active modal window that `match` accepts (it hands
// the window back, or null) once it is ready. A window that does not come up
// within five seconds fails the running test there, naming `what`, and one
// the action leaves open is closed and fails it too: a faulty test fails
// where it went wrong instead of hanging until QtTest's watchdog.
void whenModalWindow(const QString &what, std::function<QWidget *(QWidget *)> match,
                     ModalReady ready, std::function<void(QWidget *)> action);

// The same for a dialog of the class Dialog.
template<class Dialog>
void whenModal(std::function<void(Dialog *)> action, ModalReady ready = ModalReady::Shown)
{
    whenModalWindow(
        QString::fromLatin1(Dialog::staticMetaObject.className()),
        [](QWidget *window) -> QWidget * { return qobject_cast<Dialog *>(window); }, ready,
        [action = std::move(action)](QWidget *window) { action(static_cast<Dialog *>(window)); });
}

} // namespace pexalo::test
