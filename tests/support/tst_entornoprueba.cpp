// The environment every test program makes for itself: its temp folder goes
// when the program ends, however it ends. QtTest's watchdog and a crash
// abort the program, which then runs no exit handler of its own. A test run
// again in a decimal-comma locale runs only where that locale loaded.
#include "support/TestEnvironment.h"

#include <QDir>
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

    // A decimal-comma test runs only where its locale loaded: the C library
    // would otherwise run it in the C locale, and it would pass having tested
    // a decimal point.
    void pruebaEnComaDecimalSoloConSuLocale_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("localesMade");
        QTest::addColumn<QString>("why"); // empty: the test runs
        QTest::newRow("made into the build folder") << u"es_AR.UTF-8"_s << true << QString();
        QTest::newRow("folder without the locale")
            << u"es_AR.UTF-8"_s << false << u"did not load"_s;
        QTest::newRow("locale with a decimal point") << u"C"_s << true << u"not a decimal comma"_s;
    }
    void pruebaEnComaDecimalSoloConSuLocale()
    {
        QFETCH(QString, lang);
        QFETCH(bool, localesMade);
        QFETCH(QString, why);
        const QString emptyFolder = pexalo::test::testRoot() + u"/no-locales"_s;
        QVERIFY(QDir().mkpath(emptyFolder));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(u"LC_"_s) || name == u"LANGUAGE")
                environment.remove(name);
        }
        environment.insert(u"LANG"_s, lang);
        environment.insert(u"LOCPATH"_s,
                           localesMade ? QStringLiteral(PEXALO_TEST_LOCALES_DIR) : emptyFolder);
        QProcess guard;
        guard.setProcessEnvironment(environment);
        guard.start(QStringLiteral(PEXALO_DECIMAL_COMMA_GUARD), {u"/bin/echo"_s, u"ran"_s});
        QVERIFY2(guard.waitForFinished(60000), qPrintable(guard.errorString()));
        const QString output = QString::fromLocal8Bit(guard.readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(guard.readAllStandardError());
        QCOMPARE(guard.exitStatus(), QProcess::NormalExit);
        if (why.isEmpty()) {
            QVERIFY2(guard.exitCode() == 0 && output == u"ran\n", qPrintable(output + error));
        } else {
            QVERIFY2(guard.exitCode() != 0 && output.isEmpty() && error.contains(why),
                     qPrintable(output + error));
        }
    }
};

PEXALO_TEST_MAIN(TestEntornoPrueba)
#include "tst_entornoprueba.moc"
