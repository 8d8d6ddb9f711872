// Reads a window's lists again each time the user comes back to it, but not
// when the activation only follows one of the window's own message boxes (those
// shown while it was the active window, its reading's own error boxes
// included) or a dialog of its own that it announced.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace pexalo {

class ReloadOnActivation : public QObject {
    Q_OBJECT
public:
    // Watches `window` (which owns this object). `reload` reads the lists;
    // `needed`, when given, says whether anything may have changed since the
    // last reading (no: the activation reads nothing).
    ReloadOnActivation(QWidget *window, std::function<void()> reload,
                       std::function<bool()> needed = {});

    // The next activation reads nothing: it follows a dialog of the window's
    // own (an input box, a confirmation), or a reading the window just made.
    void skipNextActivation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activated();
    void deactivated();

    QWidget *m_window;
    std::function<void()> m_reload;
    std::function<bool()> m_needed;
    // Messages shown up to the last change of activation handled.
    int m_messagesSeen;
    bool m_active = false;
    bool m_skipNext = false;
};

} // namespace pexalo
