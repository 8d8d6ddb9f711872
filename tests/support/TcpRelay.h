// A TCP relay on a loopback port of its own between the program and a test
// server, which a test cuts as a network would go away: no root needed. At a
// cut the server hears nothing: its side of each connection stays open and
// silent, as behind a cable pulled out, holding what its session holds; the
// program's side is reset at once, so that the program learns of the loss
// without waiting out its timeouts.
#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

namespace pexalo::test {

class TcpRelay {
public:
    explicit TcpRelay(quint16 serverPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // 0 when the relay could not listen.
    quint16 port() const { return m_port; }

    // Cuts every connection relayed now.
    void cut();
    // While cut off, a new connection is reset as soon as it is made, as
    // the network were still away; otherwise it is relayed.
    void setCutOff(bool cutOff);
    // The program's next request that holds these bytes ("COMMIT") reaches
    // the server; the server's answer to it never reaches the program, whose
    // connection is cut then.
    void cutBeforeAnswerTo(const QByteArray &request);

private:
    void relay();
    void wake();

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    quint16 m_serverPort = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_cutOff = false;
    std::atomic<bool> m_cutNow = false;
    std::mutex m_mutex;
    QByteArray m_dropAnswerTo;
    std::thread m_thread;
};

// A loopback port where a connection never gets an answer: as a server
// machine switched off (nothing answers the attempt to connect: the port's
// queue is kept full, and the system drops every further attempt unanswered)
// or as a server that takes the connection and never speaks.
class UnansweredPort {
public:
    enum class Silence { AtConnecting, AfterConnecting };
    explicit UnansweredPort(Silence silence);
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort &) = delete;
    UnansweredPort &operator=(const UnansweredPort &) = delete;

    // 0 when the port could not be made.
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_fillers[3] = {-1, -1, -1};
    quint16 m_port = 0;
};

} // namespace pexalo::test
