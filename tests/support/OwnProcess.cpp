#include "OwnProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace pexalo::test {
namespace {

const char ownProcessVariable[] = "PEXALO_TEST_ROW_IN_OWN_PROCESS";

QString runningFunction()
{
    return QString::fromLatin1(QTest::currentTestFunction());
}

QString runningTag()
{
    return QString::fromLocal8Bit(QTest::currentDataTag());
}

// Starts the running row in a program of its own.
void startRow(QProcess &process, const QString &program, const QStringList &launcher)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ownProcessVariable), QStringLiteral("1"));
    // Its own temporary folder, where any user may make one.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    QStringList arguments = launcher;
    arguments << (program.isEmpty() ? QCoreApplication::applicationFilePath() : program)
              << runningFunction() + QLatin1Char(':') + runningTag();
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QStringLiteral("/tmp"));
    process.start(arguments.takeFirst(), arguments);
}

// Waits for the row's program to end, its output in `output`; a void
// function, for QVERIFY.
void endRow(QProcess &process, QString &output)
{
    QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(300000),
             qPrintable(process.errorString()));
    output = QString::fromLocal8Bit(process.readAllStandardOutput())
        + QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output));
    // Run, not skipped.
    const QString row = QStringLiteral("::%1(%2)").arg(runningFunction(), runningTag());
    bool passed = false;
    for (const QString &line : output.split(QLatin1Char('\n')))
        passed = passed || (line.startsWith(QLatin1String("PASS")) && line.trimmed().endsWith(row));
    QVERIFY2(passed, qPrintable(output));
}

} // namespace

bool rowInOwnProcess()
{
    return qEnvironmentVariableIsSet(ownProcessVariable);
}

QString runRowInOwnProcess(const QString &program, const QStringList &launcher)
{
    QProcess process;
    startRow(process, program, launcher);
    QString output;
    endRow(process, output);
    return output;
}

void runRowInOwnProcesses(int count)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int started = 0; started < count; ++started) {
        processes.push_back(std::make_unique<QProcess>());
        startRow(*processes.back(), {}, {});
    }
    // The first that failed is told; the others are ended with their QProcess.
    for (const auto &process : processes) {
        QString output;
        endRow(*process, output);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace pexalo::test
