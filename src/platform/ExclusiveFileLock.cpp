#include "ExclusiveFileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pexalo {

ExclusiveFileLock::ExclusiveFileLock(const QString &path, int waitMilliseconds,
                                     const std::function<void()> &whileWaiting)
{
    // A lock of its own open description: two in one process exclude each
    // other too, and a program started meanwhile inherits none.
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        m_error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QDeadlineTimer deadline(waitMilliseconds);
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            m_error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
            return;
        }
        if (deadline.hasExpired()) {
            m_heldElsewhere = true;
            m_error = path + QStringLiteral(": held by another process");
            return;
        }
        if (whileWaiting)
            whileWaiting();
        QThread::msleep(5);
    }
    m_held = true;
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace pexalo
