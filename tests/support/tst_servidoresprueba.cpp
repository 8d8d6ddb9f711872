// The sweep after a test run (scripts/test-servers.sh sweep FOLDER): it ends
// the server processes left running from the run's folder, their helpers
// included, and nothing else, whatever names the folder: not the shell that
// called it, not a process of someone else's.
// The servers here are stand-ins: links named as the servers' executables
// (postgres, mariadbd) to a program that only waits.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The children of a process, as the system lists them.
QList<qint64> childrenOf(qint64 pid)
{
    QFile file(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<qint64> children;
    for (const QByteArray &child : file.readAll().split(' ')) {
        if (!child.trimmed().isEmpty())
            children.append(child.trimmed().toLongLong());
    }
    return children;
}

// Running: neither gone nor ended and waiting to be reaped.
bool running(qint64 pid)
{
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    // The state follows the command's name, which is in parentheses.
    const qsizetype end = stat.lastIndexOf(')');
    return end > 0 && stat.size() > end + 2 && stat.at(end + 2) != 'Z';
}

QString filled(QString text, const QString &run, const QString &outside)
{
    return text.replace(u"{run}"_s, run).replace(u"{outside}"_s, outside);
}

} // namespace

class TestServidoresPrueba : public QObject {
    Q_OBJECT

private slots:
    void sweepEndsOnlyTheRunsServers_data()
    {
        // The process started beside the run; {run} is the run's folder,
        // {outside} a folder outside it, each holding the stand-ins in bin/
        // and, in shell/, a shell as the server that starts helpers.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("processes"); // it and its children, once all are up
        QTest::addColumn<bool>("ended");
        QTest::newRow("a PostgreSQL server left running")
            << u"{run}/bin/postgres"_s << QStringList{u"600"_s} << 1 << true;
        QTest::newRow("a MariaDB server left running")
            << u"{run}/bin/mariadbd"_s << QStringList{u"600"_s} << 1 << true;
        QTest::newRow("a server's helper, whose command names no folder")
            << u"{run}/shell/postgres"_s
            << QStringList{u"-c"_s, u"{outside}/bin/postgres 600 & wait"_s} << 2 << true;
        QTest::newRow("a process outside the run that names the folder")
            << u"tail"_s << QStringList{u"-f"_s, u"{run}/server.log"_s} << 1 << false;
        QTest::newRow("a server of another folder")
            << u"{outside}/bin/postgres"_s << QStringList{u"600"_s} << 1 << false;
    }

    void sweepEndsOnlyTheRunsServers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, processes);
        QFETCH(bool, ended);
        const QString root = pexalo::test::testRoot() + u'/'
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u'\'');
        const QString run = root + u"/run"_s;
        const QString outside = root + u"/outside"_s;
        for (const QString &folder : {run, outside}) {
            QVERIFY(QDir().mkpath(folder + u"/bin"_s));
            QVERIFY(QDir().mkpath(folder + u"/shell"_s));
            QVERIFY(QFile::link(u"/bin/sleep"_s, folder + u"/bin/postgres"_s));
            QVERIFY(QFile::link(u"/bin/sleep"_s, folder + u"/bin/mariadbd"_s));
            // A server that starts helpers of its own.
            QVERIFY(QFile::link(u"/bin/bash"_s, folder + u"/shell/postgres"_s));
        }
        QFile log(run + u"/server.log"_s);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();

        QProcess process;
        for (QString &argument : arguments)
            argument = filled(argument, run, outside);
        process.start(filled(program, run, outside), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        const auto killed = qScopeGuard([&process] {
            for (const qint64 child : childrenOf(process.processId()))
                ::kill(pid_t(child), SIGKILL);
            process.kill();
            process.waitForFinished();
        });
        QList<qint64> started{process.processId()};
        QTRY_VERIFY((started = QList<qint64>{process.processId()} + childrenOf(process.processId()))
                        .size()
                    == processes);

        // Called from a shell whose command names the folder, as ./test's own does.
        QProcess caller;
        caller.start(u"bash"_s, {u"-c"_s, u"\"$0\" sweep \"$1\"; echo \"swept $?\""_s,
                                 QStringLiteral(PEXALO_SCRIPTS_DIR "/test-servers.sh"),
                                 run + u'/'});
        QVERIFY2(caller.waitForFinished(60000), qPrintable(caller.errorString()));
        const QString said = QString::fromLocal8Bit(caller.readAllStandardOutput()).trimmed();
        const QString why = QString::fromLocal8Bit(caller.readAllStandardError());
        QVERIFY2(said == (ended ? u"swept 1"_s : u"swept 0"_s), qPrintable(said + u'\n' + why));
        for (const qint64 pid : started) {
            if (ended)
                QTRY_VERIFY2(!running(pid), qPrintable(QString::number(pid) + u'\n' + why));
            else
                QVERIFY2(running(pid), qPrintable(QString::number(pid) + u'\n' + why));
        }
    }
};

PEXALO_TEST_MAIN(TestServidoresPrueba)
#include "tst_servidoresprueba.moc"
