// A message sink for tests: it keeps every message and answers questions
// from a queue (Ok, or the first answer the box offers, when the queue is empty).
#pragma once

#include "platform/MessageSink.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <functional>

namespace pexalo::test {

class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink() { m_previous = setMessageSink(this); }
    ~RecordingMessageSink() override { setMessageSink(m_previous); }

    MessageAnswer show(const Message &message) override
    {
        messages.append(message);
        if (onShow)
            onShow(message);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return message.buttons == MessageButtons::YesNo || message.buttons == MessageButtons::YesNoCancel
            ? MessageAnswer::Yes
            : MessageAnswer::Ok;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Message &message : messages)
            result.append(message.text);
        return result;
    }

    QList<Message> messages;
    QList<MessageAnswer> answers;
    // Runs while the box is up, before it is answered: what the program holds
    // at that moment can be looked at, or another workstation can act.
    std::function<void(const Message &)> onShow;

private:
    MessageSink *m_previous = nullptr;
};

// The sink of a test program when no test listens: a message nobody expected
// fails the running test (unless it ignores the warning), is answered with
// the box's first button, and never blocks.
class UnexpectedMessageSink : public MessageSink {
public:
    MessageAnswer show(const Message &message) override
    {
        // QtTest forgets failOnWarning at the end of each test function, so it
        // is armed here, for whichever test function is running.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
        qWarning("Unexpected message box \"%s\": %s", qPrintable(message.title), qPrintable(message.text));
        return message.buttons == MessageButtons::YesNo || message.buttons == MessageButtons::YesNoCancel
            ? MessageAnswer::Yes
            : MessageAnswer::Ok;
    }
};

} // namespace pexalo::test
