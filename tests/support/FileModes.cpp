/*
 * Reads and sets permission bits through stat and chmod, and holds the process umask for a scope
 * by saving the previous mask on construction and restoring it on destruction.
 */
#include "FileModes.h"

#include <QFile>

#include <sys/stat.h>

namespace pexalo::test {

QString modeDigits(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    // Keeps only the permission bits and prints them in octal without leading zeros: 0100644 gives
    // "644", 0055 gives "55".
    return QString::number(status.st_mode & 0777, 8);
}

bool setMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

bool makeFileWithMode(const QString &path, int mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return setMode(path, mode);
}

ProcessUmask::ProcessUmask(int mask)
    : m_before(::umask(mode_t(mask)))
{
}

ProcessUmask::~ProcessUmask()
{
    ::umask(m_before);
}

} // namespace pexalo::test
