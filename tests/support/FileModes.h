// File and folder modes as tests write and compare them: the octal digits
// of the permission bits ("600", "755").
#pragma once

#include <QString>

namespace pexalo::test {

// The mode of a file or folder; "missing" when there is none.
QString modeDigits(const QString &path);
// Sets the mode exactly, whatever the process's umask; false when it cannot.
bool setMode(const QString &path, int mode);

} // namespace pexalo::test
