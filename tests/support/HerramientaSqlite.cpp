#include "HerramientaSqlite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace pexalo::test {

namespace {

const char *const missingTool = "the sqlite3 tool is missing: install the package sqlite3 "
                                "(scripts/packages.sh test)";

// Starts the tool on the file; false, with why in `error`, when it is missing.
bool startTool(QProcess &process, const QString &file, QString &error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty()) {
        error = QString::fromLatin1(missingTool);
        return false;
    }
    process.start(tool, {QStringLiteral("-bail"), file});
    return true;
}

// Closes the tool's input and waits for it to end.
ToolRun endTool(QProcess &process)
{
    ToolRun run;
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        run.err = QStringLiteral("the sqlite3 tool did not end");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

} // namespace

ToolRun sqliteTool(const QString &file, const QByteArray &script)
{
    QProcess process;
    ToolRun run;
    if (!startTool(process, file, run.err))
        return run;
    process.write(script);
    return endTool(process);
}

RunningSqliteTool::RunningSqliteTool(const QString &file)
{
    if (startTool(m_process, file, m_error) && !m_process.waitForStarted())
        m_error = m_process.errorString();
}

RunningSqliteTool::~RunningSqliteTool()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void RunningSqliteTool::feed(const QByteArray &script)
{
    m_process.write(script);
    // No event loop runs while a test waits: the script goes down the pipe here.
    m_process.waitForBytesWritten(1);
}

void RunningSqliteTool::keepFed(const QByteArray &script)
{
    if (m_process.bytesToWrite() == 0)
        m_process.write(script);
    m_process.waitForBytesWritten(1);
}

bool RunningSqliteTool::waitForLine(const QString &line, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        while (m_process.canReadLine()) {
            if (QString::fromUtf8(m_process.readLine()).trimmed() == line)
                return true;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(std::clamp(deadline.remainingTime(), qint64(1), qint64(1000))));
    }
}

ToolRun RunningSqliteTool::finish()
{
    return endTool(m_process);
}

QString described(const ToolRun &run)
{
    return QStringLiteral("exit %1, error: %2").arg(run.exitCode).arg(run.err);
}

QStringList locksHeldOn(const QString &file)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return {QStringLiteral("no file")};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The device too: another file system may hold a file of the same inode.
    const QString fileId = QStringLiteral("%1:%2:%3")
                               .arg(major(status.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(status.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(status.st_ino);
    const auto read = [&pid, &fileId]() -> QStringList {
        QFile table(QStringLiteral("/proc/locks"));
        if (!table.open(QIODevice::ReadOnly))
            return {QStringLiteral("no /proc/locks")};
        QStringList held;
        // "1: POSIX  ADVISORY  READ 4242 fe:01:131074 1073741826 1073742335";
        // a lock waited for has "->" after its number.
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QStringList fields
                = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() == 8 && fields.at(4) == pid && fields.at(5) == fileId)
                held.append(fields.at(1) + QLatin1Char(' ') + fields.at(3) + QLatin1Char(' ')
                            + fields.at(6) + QLatin1Char('-') + fields.at(7));
        }
        return held;
    };
    // The system makes the table a page at a time as it is read: while other
    // programs take and release locks, a line may be skipped or repeated. Two
    // readings alike are the table as it stands.
    QStringList held = read();
    for (int tries = 0; tries < 20; ++tries) {
        QStringList again = read();
        if (again == held)
            break;
        held = std::move(again);
    }
    return held;
}

} // namespace pexalo::test
