// What scripts/build.sh does with the build folder it finds: which it
// configures again and how, and which it builds as it is, whatever generator
// made it and wherever the checkout was when it was made. CMake is a
// stand-in (cmake-stand-in/cmake) that keeps the folder's cache and build
// file as CMake does and writes down each call.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QStringList &lines)
{
    // Each line is written with a newline after it, so an empty list leaves an empty file, which
    // is all that CMakeLists.txt, build.ninja and the like need here. The result is false only
    // when the file cannot be opened.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        file.write((line + u'\n').toUtf8());
    return true;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// NAME's value in the cache; empty when the cache has none.
QString cached(const QStringList &cache, const QString &name)
{
    // The name must be followed by ':' so that one name that begins another does not match.
    // section(u'=', 1) keeps everything after the first '=', e.g. "CMAKE_GENERATOR:INTERNAL=Unix
    // Makefiles" gives "Unix Makefiles". The first line that matches wins.
    for (const QString &line : cache) {
        if (line.startsWith(name + u':'))
            return line.section(u'=', 1);
    }
    return {};
}

} // namespace

class TestBuildScript : public QObject {
    Q_OBJECT

private slots:
    void buildsTheFolderItFinds_data()
    {
        // The script's argument: "run" or "test".
        QTest::addColumn<QString>("mode");
        // The folder before: its cache's lines (none: no cache) and its other
        // files ("stale": what the configure read has changed since). In the
        // cache, {gone} is a checkout moved away since and {other} another
        // checkout, still there, this one was copied from.
        QTest::addColumn<QStringList>("cache");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("testPackage"); // installed
        QTest::addColumn<bool>("configured");  // the script configured the folder
        QTest::addColumn<QString>("generator");
        QTest::addColumn<QString>("tests");     // PEXALO_BUILD_TESTS afterwards
        QTest::addColumn<QString>("built");

        // Cache lines in CMake's NAME:TYPE=VALUE form, which cached() reads back.
        const QString ninja = u"CMAKE_GENERATOR:INTERNAL=Ninja"_s;
        const QString makefiles = u"CMAKE_GENERATOR:INTERNAL=Unix Makefiles"_s;
        const QString testsOn = u"PEXALO_BUILD_TESTS:BOOL=ON"_s;
        const QString testsOff = u"PEXALO_BUILD_TESTS:BOOL=OFF"_s;
        const QString debug = u"CMAKE_BUILD_TYPE:STRING=Debug"_s;
        const QStringList madeForGone{u"CMAKE_CACHEFILE_DIR:INTERNAL={gone}/build"_s,
                                      u"CMAKE_HOME_DIRECTORY:INTERNAL={gone}"_s};
        const QStringList madeForOther{u"CMAKE_CACHEFILE_DIR:INTERNAL={other}/build"_s,
                                       u"CMAKE_HOME_DIRECTORY:INTERNAL={other}"_s};

        QTest::newRow("run: no build folder")
            << u"run"_s << QStringList{} << QStringList{} << false
            << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        QTest::newRow("run: a first configure cut short, no cache yet")
            << u"run"_s << QStringList{} << QStringList{u"CMakeFiles/"_s} << false
            << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        // A cache that names no generator is configured afresh with Ninja, as if there were no
        // folder.
        QTest::newRow("run: a cache that names no generator")
            << u"run"_s << QStringList{testsOn} << QStringList{} << false
            << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        QTest::newRow("run: its own Ninja folder, up to date")
            << u"run"_s << QStringList{ninja, testsOff} << QStringList{u"build.ninja"_s} << false
            << false << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        // A cache without its build file counts as a configure cut short, so the folder is
        // configured again.
        QTest::newRow("run: Ninja, a configure that did not finish")
            << u"run"_s << QStringList{ninja, testsOn} << QStringList{} << false
            << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        QTest::newRow("run: Ninja, a test package removed since")
            << u"run"_s << QStringList{ninja, testsOn} << QStringList{u"build.ninja"_s, u"stale"_s}
            << false << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        // Not configured, because the test package is installed: the folder keeps its generator,
        // tests ON and its Debug build type.
        QTest::newRow("run: made by a plain cmake -S . -B build (Makefiles)")
            << u"run"_s << QStringList{makefiles, testsOn, debug} << QStringList{u"Makefile"_s}
            << true << false << u"Unix Makefiles"_s << u"ON"_s << u"programa"_s;
        QTest::newRow("run: Makefiles, changed since, configures as before")
            << u"run"_s << QStringList{makefiles, testsOn} << QStringList{u"Makefile"_s, u"stale"_s}
            << true << false << u"Unix Makefiles"_s << u"ON"_s << u"programa"_s;
        // Configured again in the generator its cache names: Ninja does not replace it.
        QTest::newRow("run: Makefiles, a configure that did not finish")
            << u"run"_s << QStringList{makefiles, testsOn, debug} << QStringList{} << false
            << true << u"Unix Makefiles"_s << u"OFF"_s << u"programa"_s;
        QTest::newRow("run: Makefiles, a test package removed since")
            << u"run"_s << QStringList{makefiles, testsOn} << QStringList{u"Makefile"_s, u"stale"_s}
            << false << true << u"Unix Makefiles"_s << u"OFF"_s << u"programa"_s;
        // A build.ninja is present, yet the cache points at a checkout that no longer exists, so
        // the folder is configured again.
        QTest::newRow("run: Ninja, made before the checkout was moved")
            << u"run"_s << QStringList{ninja, testsOn, debug} + madeForGone
            << QStringList{u"build.ninja"_s} << false
            << true << u"Ninja"_s << u"OFF"_s << u"programa"_s;
        QTest::newRow("run: Makefiles, copied from a checkout still there")
            << u"run"_s << QStringList{makefiles, testsOff} + madeForOther
            << QStringList{u"Makefile"_s} << true
            << true << u"Unix Makefiles"_s << u"ON"_s << u"programa"_s;
        // In test mode every row ends with PEXALO_BUILD_TESTS ON and builds "all", even from the
        // Ninja folder that run left with tests OFF.
        QTest::newRow("test: no build folder")
            << u"test"_s << QStringList{} << QStringList{} << true
            << true << u"Ninja"_s << u"ON"_s << u"all"_s;
        QTest::newRow("test: the Ninja folder ./run made")
            << u"test"_s << QStringList{ninja, testsOff} << QStringList{u"build.ninja"_s} << true
            << true << u"Ninja"_s << u"ON"_s << u"all"_s;
        QTest::newRow("test: made by a plain cmake -S . -B build (Makefiles)")
            << u"test"_s << QStringList{makefiles, testsOff, debug} << QStringList{u"Makefile"_s}
            << true << true << u"Unix Makefiles"_s << u"ON"_s << u"all"_s;
        QTest::newRow("test: Ninja, copied from a checkout still there")
            << u"test"_s << QStringList{ninja, testsOff, debug} + madeForOther
            << QStringList{u"build.ninja"_s} << true
            << true << u"Ninja"_s << u"ON"_s << u"all"_s;
    }

    void buildsTheFolderItFinds()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, cache);
        QFETCH(QStringList, files);
        QFETCH(bool, testPackage);
        QFETCH(bool, configured);
        QFETCH(QString, generator);
        QFETCH(QString, tests);
        QFETCH(QString, built);

        // A checkout of its own: the script works in the folder above its own.
        QTemporaryDir checkout(pexalo::test::testRoot() + u"/checkout-XXXXXX"_s);
        QVERIFY(checkout.isValid());
        // The script is copied into root/scripts, so it works on root and on root/build.
        const QString root = checkout.path();
        const QString build = root + u"/build"_s;
        QVERIFY(QDir().mkpath(root + u"/scripts"_s));
        QVERIFY(writeFile(root + u"/CMakeLists.txt"_s, {}));
        // The checkout this one was copied from, with the build folder it made.
        QTemporaryDir other(pexalo::test::testRoot() + u"/checkout-XXXXXX"_s);
        QVERIFY(other.isValid());
        QVERIFY(writeFile(other.path() + u"/CMakeLists.txt"_s, {}));
        QVERIFY(QDir().mkpath(other.path() + u"/build"_s));
        // {gone} becomes a sibling path that is never made, e.g. ".../checkout-ab12" gives
        // ".../checkout-ab12-moved-away". {other} becomes the second temporary checkout, which
        // does exist.
        for (QString &line : cache) {
            line.replace(u"{gone}"_s, root + u"-moved-away"_s);
            line.replace(u"{other}"_s, other.path());
        }
        // The other checkout gets the same cache in every row, so a cache copied from it names a
        // build folder that really holds that cache.
        QVERIFY(writeFile(other.path() + u"/build/CMakeCache.txt"_s, cache));
        QVERIFY(QFile::copy(QStringLiteral(PEXALO_SCRIPTS_DIR "/build.sh"),
                            root + u"/scripts/build.sh"_s));
        // Rows with neither a cache nor files leave the build folder absent, which is the "no
        // build folder" case.
        if (!cache.isEmpty() || !files.isEmpty())
            QVERIFY(QDir().mkpath(build));
        if (!cache.isEmpty())
            QVERIFY(writeFile(build + u"/CMakeCache.txt"_s, cache));
        for (const QString &file : files) {
            // A trailing '/' marks a folder, e.g. "CMakeFiles/".
            if (file.endsWith(u'/'))
                QVERIFY(QDir().mkpath(build + u'/' + file));
            else
                QVERIFY(writeFile(build + u'/' + file, {}));
        }

        const QString log = root + u"/cmake-calls"_s;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, QStringLiteral(PEXALO_CMAKE_STAND_IN_DIR) + u':'
                                          + environment.value(u"PATH"_s));
        environment.insert(u"PEXALO_STAND_IN_LOG"_s, log);
        environment.insert(u"PEXALO_STAND_IN_TEST_PACKAGE"_s,
                           testPackage ? u"installed"_s : u"missing"_s);
        environment.insert(u"CMAKE_BUILD_PARALLEL_LEVEL"_s, u"1"_s);
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(u"bash"_s, {root + u"/scripts/build.sh"_s, mode});
        // A script still running after 60 s fails the row, with the process's error string.
        QVERIFY2(script.waitForFinished(60000), qPrintable(script.errorString()));
        const QStringList calls = readLines(log);
        const QString said = QString::fromLocal8Bit(script.readAllStandardOutput()
                                                    + script.readAllStandardError())
            + u"\ncalls:\n"_s + calls.join(u'\n');
        QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
                 qPrintable(said));

        const QStringList after = readLines(build + u"/CMakeCache.txt"_s);
        // The folder counts as configured when any call starts with "configure "; build calls
        // start with "build ".
        const bool configuredNow = std::any_of(calls.cbegin(), calls.cend(), [](const QString &call) {
            return call.startsWith(u"configure "_s);
        });
        QVERIFY2(configuredNow == configured, qPrintable(said));
        QCOMPARE(cached(after, u"CMAKE_GENERATOR"_s), generator);
        QCOMPARE(cached(after, u"PEXALO_BUILD_TESTS"_s), tests);
        // The build type the folder was configured with is kept.
        if (const QString own = cached(cache, u"CMAKE_BUILD_TYPE"_s); !own.isEmpty())
            QCOMPARE(cached(after, u"CMAKE_BUILD_TYPE"_s), own);
        // What was configured is this checkout, and what was built its sources.
        if (configured)
            QCOMPARE(cached(after, u"CMAKE_HOME_DIRECTORY"_s), QDir(root).canonicalPath());
        // value() on an empty list returns an empty string, so a run with no calls fails this
        // compare instead of reading out of range.
        QCOMPARE(calls.value(calls.size() - 1), u"build "_s + built);
    }
};

// runTestProgram prepares the temporary environment before the tests run, which is what makes
// testRoot() usable for the checkouts above.
PEXALO_TEST_MAIN(TestBuildScript)
#include "tst_buildscript.moc"
