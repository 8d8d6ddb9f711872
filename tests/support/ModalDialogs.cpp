/*
 * Polls every 10 ms, with a timer owned by the application, for the active modal widget and
 * accepts it through the caller's match. Once the window is shown, or also holds the focus when
 * Focused is asked, the action runs on it. After five seconds without that, it records a test
 * failure and closes the active modal so the waiting code returns.
 */
#include "ModalDialogs.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace pexalo::test {
namespace {

constexpr qint64 patience = 5000;

// reject() makes a dialog's exec() return as cancelled; other windows are just closed.
void closeModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

void whenModalWindow(const QString &what, std::function<QWidget *(QWidget *)> match,
                     ModalReady ready, std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        QWidget *active = QApplication::activeModalWidget();
        QWidget *window = active ? match(active) : nullptr;
        const QWidget *focus = QApplication::focusWidget();
        const bool isReady = window
            && (ready == ModalReady::Shown || (focus && window->isAncestorOf(focus)));
        if (!isReady && waited.elapsed() < patience)
            return;
        poll->stop();
        // deleteLater, because the timer is still inside its own timeout signal.
        poll->deleteLater();
        if (!isReady) {
            const QString failure = !window
                ? QStringLiteral("no %1 came up within %2 s").arg(what).arg(patience / 1000)
                : QStringLiteral("the %1 came up, but none of its controls took the focus")
                      .arg(what);
            QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
            // The code under test must not wait for it for ever.
            if (active)
                closeModal(active);
            return;
        }
        action(window);
        // The action is expected to close the window itself; one still visible fails the test and
        // is closed so exec() returns.
        if (window->isVisible()) {
            QTest::qFail(qPrintable(QStringLiteral("the %1 was left open").arg(what)), __FILE__,
                         __LINE__);
            closeModal(window);
        }
    });
    poll->start(10);
}

} // namespace pexalo::test
