// The standard sqlite3 tool (the Debian package sqlite3) run on a file, as
// another program that shares the file with this one; and the locks this
// program holds on the file, which tell the other that it is not alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pexalo::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool on a file, the script on its input; it stops at the first error
// (-bail).
ToolRun sqliteTool(const QString &file, const QByteArray &script);

// The exit code and the errors, for a failed check.
QString described(const ToolRun &run);

// The locks this process holds on the file as the system lists them
// (/proc/locks, Linux): kind and byte range, one entry per lock.
QStringList locksHeldOn(const QString &file);

} // namespace pexalo::test
