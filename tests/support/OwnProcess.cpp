#include "OwnProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace pexalo::test {
namespace {

const char ownProcessVariable[] = "PEXALO_TEST_ROW_IN_OWN_PROCESS";

// The row run, its output in `output`; a void function, for QVERIFY.
void runRow(const QString &program, const QStringList &launcher, QString &output)
{
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QString::fromLocal8Bit(QTest::currentDataTag());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ownProcessVariable), QStringLiteral("1"));
    // Its own temporary folder, where any user may make one.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    QStringList arguments = launcher;
    arguments << (program.isEmpty() ? QCoreApplication::applicationFilePath() : program)
              << function + QLatin1Char(':') + tag;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QStringLiteral("/tmp"));
    process.start(arguments.takeFirst(), arguments);
    QVERIFY2(process.waitForFinished(300000), qPrintable(process.errorString()));
    output = QString::fromLocal8Bit(process.readAllStandardOutput())
        + QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output));
    // Run, not skipped.
    const QString row = QStringLiteral("::%1(%2)").arg(function, tag);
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
    QString output;
    runRow(program, launcher, output);
    return output;
}

} // namespace pexalo::test
