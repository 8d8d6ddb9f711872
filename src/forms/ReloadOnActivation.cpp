#include "ReloadOnActivation.h"

#include "platform/MessageSink.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace pexalo {

ReloadOnActivation::ReloadOnActivation(QWidget *window, std::function<void()> reload,
                                       std::function<bool()> needed)
    : QObject(window)
    , m_window(window)
    , m_reload(std::move(reload))
    , m_needed(std::move(needed))
    , m_messagesSeen(messageCount())
{
    window->installEventFilter(this);
}

void ReloadOnActivation::skipNextActivation()
{
    m_skipNext = true;
}

bool ReloadOnActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ActivationChange) {
        if (m_window->isActiveWindow())
            activated();
        else
            deactivated();
    }
    return false;
}

void ReloadOnActivation::deactivated()
{
    // A message shown while the window was active is its own: its box is what
    // takes the activation away, and closing it gives it back.
    if (messageCount() != m_messagesSeen)
        m_skipNext = true;
    m_messagesSeen = messageCount();
    m_active = false;
}

void ReloadOnActivation::activated()
{
    // Still active since the last activation: a box the window system did not
    // report as taking the activation away (or none at all).
    const bool afterOwnMessage = m_active && messageCount() != m_messagesSeen;
    const bool skip = std::exchange(m_skipNext, false) || afterOwnMessage;
    m_active = true;
    m_messagesSeen = messageCount();
    if (skip || (m_needed && !m_needed()))
        return;
    // The reading's own messages stay unseen, so that closing their boxes
    // does not read again.
    m_reload();
}

} // namespace pexalo
