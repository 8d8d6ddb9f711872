// Every message box of the program goes through one sink, so that tests can
// see each message and answer the questions it asks.
#pragma once

#include <QString>
#include <functional>

namespace pexalo {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer show(const Message &message) = 0;
};

// The sink in force; the desktop one (QMessageBox) unless a test installed its own.
MessageSink &messageSink();
// Installs a sink (not owned); nullptr restores the desktop one. Returns the
// sink installed before, nullptr for the desktop one.
MessageSink *setMessageSink(MessageSink *sink);

// The title of every message box that names the application.
QString applicationTitle();

// How many message boxes have been shown so far in this process.
int messageCount();

MessageAnswer showMessage(const QString &text, const QString &title,
                          MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok);

// While one is alive, a message with OK alone that the user has already seen
// in its lifetime is not shown again: a form whose every read fails (the
// server away) says so once, not once per list it fills. Scopes nest; the
// outermost one counts.
class ShowRepeatedOnce {
public:
    ShowRepeatedOnce();
    ~ShowRepeatedOnce();
    ShowRepeatedOnce(const ShowRepeatedOnce &) = delete;
    ShowRepeatedOnce &operator=(const ShowRepeatedOnce &) = delete;

private:
    bool m_outermost;
};

} // namespace pexalo
