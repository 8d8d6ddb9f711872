#include "BackupPartialFile.h"

#include "DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pexalo {
namespace {

// One byte far beyond any copy's data and beyond the bytes SQLite locks while
// it writes a copy: the mark never meets SQLite's locks, and where the system
// enforces locks it blocks no read or write of the copy.
constexpr off_t markByte = off_t(1) << 62;
// Names tried when a cleaner takes each new file before it is marked.
constexpr int attempts = 20;

// Takes the mark on an open descriptor. It belongs to the open file
// description, not to the process: SQLite closing its own descriptor on the
// copy keeps it, and another description, in this program or another, is
// refused it. 0 when taken, otherwise the errno.
int takeMark(int descriptor, short kind)
{
    struct flock lock {};
    lock.l_type = kind;
    lock.l_whence = SEEK_SET;
    lock.l_start = markByte;
    lock.l_len = 1;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool markedElsewhere(int error)
{
    return error == EAGAIN || error == EACCES;
}

// Whether the name still leads to the file open on the descriptor.
bool namesOpenFile(const QString &path, int descriptor)
{
    struct stat byName {};
    struct stat open {};
    return ::lstat(QFile::encodeName(path).constData(), &byName) == 0
        && ::fstat(descriptor, &open) == 0 && byName.st_dev == open.st_dev
        && byName.st_ino == open.st_ino;
}

// Removes the partial file when no writer marks it, taking the mark itself
// while it removes it, so that a writer that has just made the file is
// refused the mark and makes another.
void removeIfUnmarked(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)
        && takeMark(descriptor, F_RDLCK) == 0 && namesOpenFile(path, descriptor))
        ::unlink(name.constData());
    ::close(descriptor);
}

} // namespace

BackupPartialFile::BackupPartialFile(const QString &target)
{
    QString lastError;
    for (int attempt = 0; attempt < attempts && !m_file; ++attempt) {
        auto file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.parcial"));
        file->setAutoRemove(false);
        if (!file->open()) {
            m_error = target + QStringLiteral(": ") + file->errorString();
            return;
        }
        // A later backup that took the file before its mark is removing it.
        // Where the system keeps no such marks the file is written unmarked,
        // and no backup removes it.
        const int marked = takeMark(file->handle(), F_WRLCK);
        if (markedElsewhere(marked) || !namesOpenFile(file->fileName(), file->handle())) {
            lastError = QString::fromLocal8Bit(std::strerror(marked ? marked : ENOENT));
            continue;
        }
        m_file = std::move(file);
    }
    if (!m_file) {
        m_error = target + QStringLiteral(": ") + lastError;
        return;
    }
    const QFileInfo replaced(target);
    if (replaced.exists() && !m_file->setPermissions(replaced.permissions())) {
        m_error = m_file->fileName() + QStringLiteral(": ") + m_file->errorString();
        QFile::remove(m_file->fileName());
        m_file.reset();
    }
}

BackupPartialFile::~BackupPartialFile() = default;

QString BackupPartialFile::fileName() const
{
    return m_file ? m_file->fileName() : QString();
}

void removeAbandonedPartialFiles(const QString &folder,
                                 const std::function<bool(const QString &copyName)> &isCopyName)
{
    static const QRegularExpression partialName(
        QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}\\.parcial$"));
    const QDir files(folder);
    const QStringList names = files.entryList({QStringLiteral("*.parcial")},
                                              QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = partialName.match(name);
        const QString path = files.filePath(name);
        // A descriptor of the program's own on the database would release
        // every lock the process holds on it once closed.
        if (match.hasMatch() && isCopyName(match.captured(1)) && !isOpenDatabaseFile(path))
            removeIfUnmarked(path);
    }
}

} // namespace pexalo
