/*
 * Relays TCP between the program and a server over loopback, so a test can cut the link. One
 * thread runs relay(): it polls a wake pipe, the listening socket and both sides of every relayed
 * pair, and copies bytes each way. Other threads steer it through atomic flags followed by a byte
 * on the pipe, and through a byte string under the mutex. UnansweredPort listens on a port it
 * never accepts from, with the backlog chosen and, when needed, filled so that connections either
 * hang or never complete.
 */
#include "TcpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace pexalo::test {
namespace {

// One connection relayed: the program's side, the server's side.
struct Pair {
    // -1 means that side is closed; relay() drops a pair once both sides are -1.
    int program = -1;
    int server = -1;
    // The program's last request went through: its answer is dropped, and the pair cut.
    bool dropAnswer = false;
};

// Closes a socket with a reset rather than an orderly end.
void reset(int &fd)
{
    if (fd < 0)
        return;
    // Lingering on with a zero timeout makes close() send a reset and discard unsent data.
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd);
    fd = -1;
}

void closeQuietly(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a vanished peer return an error instead of raising SIGPIPE.
        // A partial send loops on the rest.
        const ssize_t sent = send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

int connectTo(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    // Copied because closeQuietly() takes a modifiable reference and fd is const.
    int failed = fd;
    closeQuietly(failed);
    return -1;
}

} // namespace

TcpRelay::TcpRelay(quint16 serverPort)
    : m_serverPort(serverPort)
{
    // The address is left at port 0, so bind() gets a free port from the system, which
    // getsockname() then reads back.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(m_listener, 16) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || pipe2(m_wake, O_CLOEXEC) != 0) {
        closeQuietly(m_listener);
        return;
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only when every step succeeded; otherwise m_port stays 0 and cut() returns
    // at once.
    m_thread = std::thread([this] { relay(); });
}

TcpRelay::~TcpRelay()
{
    // The flag comes before the wake byte, so the thread sees it as soon as poll() returns.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    closeQuietly(m_listener);
    closeQuietly(m_wake[0]);
    closeQuietly(m_wake[1]);
}

void TcpRelay::cut()
{
    // Done when it returns: what the program sends next meets the cut.
    if (!m_thread.joinable())
        return;
    // The thread clears the flag after resetting, so the busy-wait ends only once the cut is done.
    m_cutNow = true;
    wake();
    while (m_cutNow)
        usleep(1000);
}

void TcpRelay::setCutOff(bool cutOff)
{
    m_cutOff = cutOff;
}

void TcpRelay::cutBeforeAnswerTo(const QByteArray &request)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dropAnswerTo = request;
}

void TcpRelay::wake()
{
    // Without a pipe there is no thread to wake.
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(m_wake[1], &byte, 1);
    }
}

void TcpRelay::relay()
{
    std::vector<Pair> pairs;
    char buffer[65536];
    while (!m_stop) {
        // Only the program's side is reset; each server side stays open and silent.
        if (m_cutNow) {
            for (Pair &pair : pairs)
                reset(pair.program);
            m_cutNow = false;
        }
        // Closed pairs are dropped before the poll list is built, so pair i sits at entries 2+2i
        // and 3+2i.
        std::erase_if(pairs, [](const Pair &pair) { return pair.program < 0 && pair.server < 0; });
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Pair &pair : pairs) {
            watched.push_back({pair.program, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        // A failed poll, an interrupted one for example, just loops again.
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        // On a wake byte the turn restarts, so stop and cut are handled before any traffic.
        if (watched[0].revents) {
            [[maybe_unused]] const ssize_t drained = read(m_wake[0], buffer, sizeof buffer);
            continue;
        }
        // Counted before accept() may add a pair, since a new pair has no entry in this poll's
        // list.
        const size_t watchedPairs = pairs.size();
        if (watched[1].revents & POLLIN) {
            int accepted = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                // While cut off, the server is never contacted and the accepted connection is
                // reset.
                const int server = m_cutOff ? -1 : connectTo(m_serverPort);
                if (server < 0)
                    reset(accepted);
                else
                    pairs.push_back({accepted, server, false});
            }
        }
        for (size_t i = 0; i < watchedPairs; ++i) {
            Pair &pair = pairs[i];
            const pollfd &program = watched[2 + 2 * i];
            const pollfd &server = watched[3 + 2 * i];
            // The fd check skips a side that was closed after the poll.
            if (pair.program >= 0 && program.fd == pair.program && program.revents) {
                const ssize_t got = recv(pair.program, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    // The program closed its connection: so does the server's side.
                    closeQuietly(pair.program);
                    closeQuietly(pair.server);
                    continue;
                }
                if (pair.server >= 0) {
                    sendAll(pair.server, buffer, got);
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_dropAnswerTo.isEmpty()
                        && QByteArrayView(buffer, got).contains(m_dropAnswerTo)) {
                        // Cleared after the first match, so only one request has its answer
                        // dropped.
                        pair.dropAnswer = true;
                        m_dropAnswerTo.clear();
                    }
                }
            }
            if (pair.server >= 0 && server.fd == pair.server && server.revents) {
                const ssize_t got = recv(pair.server, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    // The server ended the session (a cut one, after its idle
                    // bound): the program's side, if still there, ends too.
                    closeQuietly(pair.server);
                    closeQuietly(pair.program);
                    continue;
                }
                // The answer is discarded and the program's side reset, while the server's side
                // stays open.
                if (pair.dropAnswer)
                    reset(pair.program);
                else if (pair.program >= 0)
                    sendAll(pair.program, buffer, got);
            }
        }
    }
    // On stop, every side still open is closed.
    for (Pair &pair : pairs) {
        closeQuietly(pair.program);
        closeQuietly(pair.server);
    }
}

UnansweredPort::UnansweredPort(Silence silence)
{
    // As in TcpRelay, the system picks a free loopback port.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Never accepted: with no room in the queue, a connection is never made;
    // with room, it is made by the system and then nobody speaks.
    const int backlog = silence == Silence::AtConnecting ? 0 : 16;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(m_listener, backlog) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        closeQuietly(m_listener);
        return;
    }
    m_port = ntohs(address.sin_port);
    // With room in the queue, the system completes connections that nobody accepts, so nothing
    // more is needed.
    if (silence == Silence::AfterConnecting)
        return;
    // Non-blocking connects fill the zero-size queue, so the attempts made later wait unanswered.
    for (int &filler : m_fillers) {
        filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (filler >= 0)
            connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    // The fillers' attempts are answered (those that fit) before any other.
    usleep(200 * 1000);
}

UnansweredPort::~UnansweredPort()
{
    for (int &filler : m_fillers)
        closeQuietly(filler);
    closeQuietly(m_listener);
}

} // namespace pexalo::test
