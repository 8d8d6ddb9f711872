// The environment every test program makes for itself: its temp folder goes
// when the program ends, however it ends. QtTest's watchdog and a crash
// abort the program, which then runs no exit handler of its own.
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
const char endingVariable[] = "PEXALO_TEST_ENDING";
} // namespace

class TestEntornoPrueba : public QObject {
    Q_OBJECT

private slots:
    void carpetaSeVaAlTerminar_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::newRow("ends") << u"exit"_s;
        QTest::newRow("aborts") << u"abort"_s;
        QTest::newRow("is killed") << u"kill"_s;
    }
    void carpetaSeVaAlTerminar()
    {
        QFETCH(QString, fin);
        // The program started again below: it tells its folder and ends so.
        if (qEnvironmentVariableIsSet(endingVariable)) {
            const QString ending = qEnvironmentVariable(endingVariable);
            fprintf(stdout, "folder=%s\n", qPrintable(pexalo::test::testRoot()));
            fflush(stdout);
            if (ending == u"abort")
                std::abort();
            if (ending == u"kill")
                std::raise(SIGKILL);
            std::exit(0);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(endingVariable), fin);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
                      {u"carpetaSeVaAlTerminar:"_s + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
        const qsizetype at = output.indexOf(u"folder="_s);
        QVERIFY2(at >= 0, qPrintable(output));
        const QString folder = output.mid(at + 7).section(u'\n', 0, 0);
        QVERIFY(folder.contains(u"/pexalo-test-"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(folder), qPrintable(folder), 10000);
    }
};

PEXALO_TEST_MAIN(TestEntornoPrueba)
#include "tst_entornoprueba.moc"
