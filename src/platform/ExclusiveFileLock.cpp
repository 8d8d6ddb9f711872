#include "ExclusiveFileLock.h"

#include "OpenDatabaseFiles.h"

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
    // Looked at by name and inode only: a descriptor of the program's own on
    // the database, once closed, would release what SQLite holds on it.
    if (isOpenDatabaseFile(path)) {
        m_refusedAsDatabaseFile = true;
        m_error = openDatabaseFileError(path);
        return;
    }
    // A lock of its own open description: two in one process exclude each
    // other too, and a program started meanwhile inherits none unless handed
    // it. No link is followed: what is opened is the file of that very name.
    m_descriptor = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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

void ExclusiveFileLock::handToStartedProgram() const
{
    // The lock belongs to the open description, which the program keeps.
    if (m_held)
        ::fcntl(m_descriptor, F_SETFD, 0);
}

} // namespace pexalo
