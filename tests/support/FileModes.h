// File and folder modes as tests write and compare them: the octal digits
// of the permission bits ("600", "755").
#pragma once

#include <QString>

#include <sys/types.h>

namespace pexalo::test {

// The mode of a file or folder; "missing" when there is none.
QString modeDigits(const QString &path);
// Sets the mode exactly, whatever the process's umask; false when it cannot.
bool setMode(const QString &path, int mode);
// An empty file of exactly this mode, as a file the user had there before.
bool makeFileWithMode(const QString &path, int mode);

// While one lives, the process's umask is the one given.
class ProcessUmask {
public:
    explicit ProcessUmask(int mask);
    ~ProcessUmask();
    ProcessUmask(const ProcessUmask &) = delete;
    ProcessUmask &operator=(const ProcessUmask &) = delete;

private:
    mode_t m_before;
};

} // namespace pexalo::test
