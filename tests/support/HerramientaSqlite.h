// The standard sqlite3 tool (the Debian package sqlite3) run on a file, as
// another program that shares the file with this one; and the locks this
// program holds on the file, which tell the other that it is not alone.
#pragma once

#include <QByteArray>
#include <QProcess>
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

// The tool left running on a file and handed its script a piece at a time:
// another program that keeps working on the file while this one does
// something else. It stops at the first error (-bail).
class RunningSqliteTool {
public:
    explicit RunningSqliteTool(const QString &file);
    // Stops the tool if it still runs.
    ~RunningSqliteTool();
    RunningSqliteTool(const RunningSqliteTool &) = delete;
    RunningSqliteTool &operator=(const RunningSqliteTool &) = delete;

    // Empty when the tool started.
    QString error() const { return m_error; }
    // Hands the tool more of its script.
    void feed(const QByteArray &script);
    // Hands the tool `script` once it has taken in all it was given, and
    // otherwise passes it on what it still has to take: called again and
    // again, the tool works without pause, never more than a pipe ahead.
    void keepFed(const QByteArray &script);
    // Waits until the tool prints `line` (a ".print" in its script), so that
    // what the script asked before it is done; false when it does not come
    // within `milliseconds` or the tool ends first.
    bool waitForLine(const QString &line, int milliseconds = 30000);
    // Ends the script and waits for the tool to end.
    ToolRun finish();

private:
    QProcess m_process;
    QString m_error;
};

// The exit code and the errors, for a failed check.
QString described(const ToolRun &run);

// The locks this process holds on the file as the system lists them
// (/proc/locks, Linux): kind and byte range, one entry per lock.
QStringList locksHeldOn(const QString &file);

} // namespace pexalo::test
