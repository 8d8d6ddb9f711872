#include "OpenDatabaseFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace pexalo {
namespace {

std::mutex notedMutex;

QStringList &noted()
{
    static QStringList files;
    return files;
}

using Inode = std::pair<dev_t, ino_t>;

// The file a name leads to, links followed; nothing when there is none.
std::optional<Inode> inodeOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Inode{status.st_dev, status.st_ino};
}

// The full path of the file a name leads to, also when it does not exist
// yet: links followed (a link to a missing file leads to where writing
// through it would create it), then the real path of its folder.
QString realPathOf(const QString &path)
{
    QFileInfo info(path);
    for (int links = 0; links < 40 && info.isSymLink(); ++links)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

// Whether `path` leads to a noted database's name followed by one of `suffixes`.
bool leadsToNotedFile(const QString &path, std::initializer_list<QString> suffixes)
{
    if (path.trimmed().isEmpty())
        return false;
    QStringList databases;
    {
        const std::lock_guard lock(notedMutex);
        databases = noted();
    }
    if (databases.isEmpty())
        return false;
    const std::optional<Inode> inode = inodeOf(path);
    const QString realPath = realPathOf(path);
    for (const QString &database : std::as_const(databases)) {
        for (const QString &suffix : suffixes) {
            const QString file = database + suffix;
            if ((inode && inodeOf(file) == inode) || realPathOf(file) == realPath)
                return true;
        }
    }
    return false;
}

} // namespace

void noteOpenDatabaseFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::lock_guard lock(notedMutex);
    if (!noted().contains(absolute))
        noted().append(absolute);
}

bool isOpenDatabaseFile(const QString &path)
{
    return leadsToNotedFile(path, {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")});
}

bool isOpenDatabaseCompanion(const QString &path)
{
    return leadsToNotedFile(path, {QStringLiteral("-wal"), QStringLiteral("-shm")});
}

QString openDatabaseFileError(const QString &path)
{
    return path + QStringLiteral(": the open database or one of its files");
}

} // namespace pexalo
