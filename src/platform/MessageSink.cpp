/*
 * Every message passes through showMessage, which drops a repeat while a ShowRepeatedOnce scope is
 * open, counts the rest and hands each to messageSink(). That sink is the one a caller installed,
 * or else a desktop sink built on first use. The desktop sink shows a modal QMessageBox when a
 * QApplication runs; otherwise it prints the message to standard error and answers by itself.
 * Calls share three pieces of state: the installed sink, the count of messages shown, and a set of
 * seen messages that exists only while the outermost scope is alive.
 */
#include "MessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTextStream>

#include <optional>

namespace pexalo {
namespace {

class DesktopMessageSink final : public MessageSink {
public:
    MessageAnswer show(const Message &message) override
    {
        // With no QApplication (a console QCoreApplication, or none at all) no widget can be made,
        // so the message goes to standard error.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return showOnConsole(message);
        QMessageBox box(iconOf(message.icon), message.title, message.text, buttonsOf(message.buttons));
        // Plain text, never shown selected (a click that lands on the box as
        // it opens selects nothing); Ctrl+C still copies the whole message.
        box.setTextInteractionFlags(Qt::NoTextInteraction);
        // Work under way shows the wait pointer; its box takes clicks.
        const bool waiting = QGuiApplication::overrideCursor() != nullptr;
        // Override cursors stack: the arrow is pushed over the wait pointer for the box's life and
        // popped afterwards, which brings back whatever cursor the work had set.
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = box.exec();
        if (waiting)
            QGuiApplication::restoreOverrideCursor();
        // Any result other than Yes, No or Cancel counts as Ok.
        switch (answer) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
        }
    }

private:
    static MessageAnswer showOnConsole(const Message &message)
    {
        QTextStream(stderr) << message.title << ": " << message.text << '\n';
        // Nobody answers on the console: OK alone gives Ok, OK/Cancel gives Cancel, and either
        // Yes/No set gives No, so a question is never taken as agreed to.
        switch (message.buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::OkCancel: return MessageAnswer::Cancel;
        default: return MessageAnswer::No;
        }
    }

    static QMessageBox::Icon iconOf(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }

    static QMessageBox::StandardButtons buttonsOf(MessageButtons buttons)
    {
        switch (buttons) {
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::Ok: break;
        }
        return QMessageBox::Ok;
    }
};

// Not owned; null means the desktop sink is in force.
MessageSink *installedSink = nullptr;
// Counts only messages handed to a sink; repeats a scope drops are not counted.
int shownMessages = 0;

} // namespace

MessageSink &messageSink()
{
    static DesktopMessageSink desktop;
    return installedSink ? *installedSink : desktop;
}

MessageSink *setMessageSink(MessageSink *sink)
{
    MessageSink *previous = installedSink;
    installedSink = sink;
    return previous;
}

QString applicationTitle()
{
    return QStringLiteral("Pexalo");
}

int messageCount()
{
    return shownMessages;
}

namespace {

// The messages shown in the open ShowRepeatedOnce scope; none open when unset.
std::optional<QSet<QString>> &shownInScope()
{
    static std::optional<QSet<QString>> shown;
    return shown;
}

} // namespace

// Only a scope that finds no set makes one. Nested scopes share it, so a message seen in an inner
// scope stays known until the outermost scope ends.
ShowRepeatedOnce::ShowRepeatedOnce()
    : m_outermost(!shownInScope())
{
    if (m_outermost)
        shownInScope().emplace();
}

ShowRepeatedOnce::~ShowRepeatedOnce()
{
    // Inner scopes leave the set alone; only the outermost one closes it.
    if (m_outermost)
        shownInScope().reset();
}

MessageAnswer showMessage(const QString &text, const QString &title, MessageIcon icon,
                          MessageButtons buttons)
{
    std::optional<QSet<QString>> &shown = shownInScope();
    // Only boxes with OK alone are dropped. A dropped box returns Ok, the one answer such a box
    // can give, while the answer to a question cannot be assumed.
    if (shown && buttons == MessageButtons::Ok) {
        // Title and text together make the key, so the same text under another title is shown
        // again.
        const QString seen = title + QLatin1Char('\n') + text;
        if (shown->contains(seen))
            return MessageAnswer::Ok;
        shown->insert(seen);
    }
    ++shownMessages;
    return messageSink().show(Message{text, title, icon, buttons});
}

} // namespace pexalo
