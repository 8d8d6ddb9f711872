// The installed program: `cmake --install` into a fresh prefix, then the
// installed executable started by its command in the prefix's bin folder (or
// by a copy of that link put elsewhere, as onto a PATH), from another folder,
// on a fresh home and settings, with the start-up check (--comprobar-inicio).
// It must find every file of its own beside the installed executable, and say
// so when one is missing.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

Run runProgram(const QString &program, const QStringList &arguments, const QString &folder,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.errors = QStringLiteral("did not end: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Installs the build into the prefix, as the README says.
Run install(const QString &prefix, const QString &folder)
{
    return runProgram(QStringLiteral(PEXALO_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(PEXALO_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix},
                      folder);
}

// The README's command blocks (its indented lines) of the section with the
// heading given, each block's lines as typed.
QList<QStringList> readmeBlocks(const QString &heading)
{
    QFile file(QStringLiteral(PEXALO_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(u"\n## "_s + heading + u'\n');
    if (start < 0)
        return {};
    const QString section = text.mid(start + 1).section(u"\n## "_s, 0, 0);
    QList<QStringList> blocks;
    bool inBlock = false;
    for (const QString &line : section.split(u'\n')) {
        const bool command = line.startsWith(u"    "_s) && !line.trimmed().isEmpty();
        if (command && !inBlock)
            blocks.append(QStringList());
        if (command)
            blocks.last().append(line.mid(4));
        inBlock = command;
    }
    return blocks;
}

// The one block holding a line that starts with the words given.
QStringList readmeBlockWith(const QList<QStringList> &blocks, const QString &words)
{
    QList<QStringList> found;
    for (const QStringList &block : blocks) {
        if (std::any_of(block.begin(), block.end(),
                        [&words](const QString &line) { return line.startsWith(words); }))
            found.append(block);
    }
    return found.size() == 1 ? found.first() : QStringList();
}

// An environment in which no window system answers.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

class TestInstalacion : public QObject {
    Q_OBJECT

private slots:
    // Each case installs into a prefix of its own, so that taking a file out
    // of one leaves the others whole.
    void startsFromItsPrefix_data()
    {
        QTest::addColumn<QString>("removed"); // from the installed program's folder
        QTest::addColumn<bool>("linkCopied"); // started by a copy of the link (cp -P)
        QTest::addColumn<int>("exitCode");
        QTest::newRow("complete") << QString() << false << 0;
        QTest::newRow("link copied onto the PATH") << QString() << true << 0;
        QTest::newRow("without the translations") << QStringLiteral("lang.db") << false << 1;
        QTest::newRow("without the empty database") << QStringLiteral("bd2000.db") << false << 1;
        QTest::newRow("without a template") << QStringLiteral("presupuesto.dotx") << false << 1;
        QTest::newRow("without the product picture") << QStringLiteral("producto.gif") << false
                                                     << 1;
    }

    void startsFromItsPrefix()
    {
        QFETCH(QString, removed);
        QFETCH(bool, linkCopied);
        QFETCH(int, exitCode);
        const QString root = pexalo::test::testRoot() + QLatin1Char('/')
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString prefix = root + QStringLiteral("/prefix");
        const QString home = root + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));

        const Run installed = install(prefix, root);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.errors));
        if (!removed.isEmpty())
            QVERIFY(QFile::remove(prefix + QStringLiteral("/lib/pexalo/") + removed));
        QString command = prefix + QStringLiteral("/bin/pexalo");
        if (linkCopied) {
            const QString path = root + QStringLiteral("/path");
            QVERIFY(QDir().mkpath(path));
            const Run copy = runProgram(QStringLiteral("cp"), {QStringLiteral("-P"), command, path},
                                        root);
            QVERIFY2(copy.exitCode == 0, qPrintable(copy.errors));
            command = path + QStringLiteral("/pexalo");
            QVERIFY(QFileInfo(command).isSymLink());
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("ODBCINI"), home + QStringLiteral("/.odbc.ini"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Twice: the first start lays out the data folder, the second uses it.
        for (int start = 1; start <= (exitCode == 0 ? 2 : 1); ++start) {
            const Run run = runProgram(command, {QStringLiteral("--comprobar-inicio")}, root,
                                       environment);
            QVERIFY2(run.exitCode == exitCode,
                     qPrintable(QStringLiteral("start %1 ended with %2: %3")
                                    .arg(start)
                                    .arg(run.exitCode)
                                    .arg(run.errors)));
            if (exitCode != 0)
                QVERIFY2(!run.errors.trimmed().isEmpty(), "a failure that says nothing");
        }
        const QString data = home + QStringLiteral("/Documents/Pexalo");
        // Every connection was closed before the check ended, whatever it
        // found: the database's last one takes its log and shared-memory
        // files with it.
        for (const QString &name : {QStringLiteral("bd2000.db-wal"), QStringLiteral("bd2000.db-shm")})
            QVERIFY2(!QFileInfo::exists(data + QLatin1Char('/') + name), qPrintable(name));
        if (exitCode != 0)
            return;

        for (const QString &name : {QStringLiteral("bd2000.db"), QStringLiteral("factura.dotx"),
                                    QStringLiteral("devolucion.dotx"),
                                    QStringLiteral("presupuesto.dotx")})
            QVERIFY2(QFileInfo(data + QLatin1Char('/') + name).size() > 0, qPrintable(name));
        const QSettings settings(home + QStringLiteral("/.config/VELQO Software/Pexalo.ini"),
                                 QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("db_path")).toString(),
                 data + QStringLiteral("/bd2000.db"));
    }

    // The README's commands that put the program on a user's PATH, typed as
    // they stand in a new user's home (made from /etc/skel, as a new user's
    // is, without ~/.local/bin), then the check by the command's name: after
    // a new login, or in the shell already open once the README's export is
    // typed there. Root's link in /usr/local/bin, which every login's PATH
    // holds (root's own login puts no ~/.local/bin there), goes into a
    // folder standing in for it, which the login's PATH then names instead.
    void readmeCommandsPutItOnANewUsersPath_data()
    {
        QTest::addColumn<QString>("way"); // how a line of the README's block starts
        QTest::addColumn<bool>("newLogin");
        QTest::addColumn<QString>("linkFolder"); // a folder of the machine's the link goes in
        const QString ownLink = u"ln -s /opt/pexalo/lib/pexalo/pexalo ~/"_s;
        QTest::newRow("link copied, new login") << u"cp -P "_s << true << QString();
        QTest::newRow("link copied, shell already open") << u"cp -P "_s << false << QString();
        QTest::newRow("own link, new login") << ownLink << true << QString();
        QTest::newRow("own link, shell already open") << ownLink << false << QString();
        QTest::newRow("link for every user, made by root, new login")
            << u"ln -s /opt/pexalo/lib/pexalo/pexalo /usr/local/bin/"_s << true
            << u"/usr/local/bin"_s;
    }

    void readmeCommandsPutItOnANewUsersPath()
    {
        QFETCH(QString, way);
        QFETCH(bool, newLogin);
        QFETCH(QString, linkFolder);
        const QDir skeleton(u"/etc/skel"_s);
        if (!skeleton.exists(u".profile"_s))
            QSKIP("no /etc/skel/.profile: the README's PATH is Debian's");
        const QList<QStringList> blocks = readmeBlocks(u"Installing"_s);
        const QStringList commands = readmeBlockWith(blocks, way);
        QVERIFY2(!commands.isEmpty(), qPrintable(u"no one README block with "_s + way));
        const QStringList exported = readmeBlockWith(blocks, u"export PATH="_s);
        QVERIFY2(!exported.isEmpty(), "no one README block with export PATH=");

        const QString root = pexalo::test::testRoot() + u'/'
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        const QString prefix = root + u"/prefix"_s;
        const QString home = root + u"/home"_s;
        QVERIFY(QDir().mkpath(home));
        const Run installed = install(prefix, root);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.errors));
        for (const QString &name : skeleton.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::copy(skeleton.filePath(name), home + u'/' + name));
        QVERIFY(!QFileInfo::exists(home + u"/.local/bin"_s));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
        environment.insert(u"ODBCINI"_s, home + u"/.odbc.ini"_s);
        // The PATH of a shell opened before ~/.local/bin was there.
        environment.insert(u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        QString typed = commands.join(u'\n').replace(u"/opt/pexalo"_s, prefix);
        QString check = u"command -v pexalo\npexalo --comprobar-inicio"_s;
        QString linked = home + u"/.local/bin/pexalo"_s;
        if (!linkFolder.isEmpty()) {
            const QString standIn = root + linkFolder;
            QVERIFY(QDir().mkpath(standIn));
            typed.replace(linkFolder, standIn);
            check = u"from='%1'\nto='%2'\nPATH=${PATH//\"$from\"/\"$to\"}\n"_s.arg(linkFolder,
                                                                                  standIn)
                + check;
            linked = standIn + u"/pexalo"_s;
        }
        const Run put = runProgram(u"bash"_s, {u"-e"_s, u"-c"_s, typed}, home, environment);
        QVERIFY2(put.exitCode == 0, qPrintable(typed + u'\n' + put.errors));

        const Run run = newLogin
            ? runProgram(u"bash"_s, {u"-l"_s, u"-c"_s, check}, home, environment)
            : runProgram(u"bash"_s, {u"-c"_s, exported.join(u'\n') + u'\n' + check}, home,
                         environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        QCOMPARE(run.output.trimmed(), linked);
    }

    // Started where no window system answers (none named, an X display with
    // no server, a Wayland socket that is not there), the program says so in
    // plain words and how to check the installation, and ends without crashing.
    void withoutDisplayTellsWhyAndEnds_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=value, over an environment without any
        // A display number no X server of this machine listens on.
        int number = 77;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        const QString deadDisplay = QStringLiteral("DISPLAY=:%1").arg(number);
        const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=") + pexalo::test::testRoot();
        QTest::newRow("no display named") << QStringList();
        QTest::newRow("X display with no server") << QStringList{deadDisplay};
        QTest::newRow("only a Wayland socket that is not there")
            << QStringList{runtime, QStringLiteral("WAYLAND_DISPLAY=pexalo-sin-compositor")};
        QTest::newRow("Wayland then X11 asked, neither there")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland;xcb"), deadDisplay, runtime};
    }

    void withoutDisplayTellsWhyAndEnds()
    {
        QFETCH(QStringList, variables);
        QProcessEnvironment environment = withoutDisplay();
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        const Run run = runProgram(QStringLiteral(PEXALO_BUILD_DIR "/bin/pexalo"), {},
                                   pexalo::test::testRoot(), environment);
        QVERIFY2(run.exitCode == 2, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QStringLiteral("sesión gráfica"))
                     && run.errors.contains(QStringLiteral("--comprobar-inicio")),
                 qPrintable(run.errors));
    }

    // The check the sentence gives is one the user can type where they are:
    // the installed command exists only once installed; in the checkout the
    // build is checked through ./run.
    void withoutDisplayGivesTheCheckOfItsPlace_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("folder"); // started from; {checkout} is the source folder
        QTest::addColumn<QString>("command");
        QTest::newRow("the build, in its checkout")
            << false << u"{checkout}"_s << u"./run --comprobar-inicio"_s;
        QTest::newRow("the build, from another folder")
            << false << u"{root}"_s << u"{checkout}/run --comprobar-inicio"_s;
        QTest::newRow("installed, from its checkout")
            << true << u"{checkout}"_s << u"pexalo --comprobar-inicio"_s;
        QTest::newRow("installed, from another folder")
            << true << u"{root}"_s << u"pexalo --comprobar-inicio"_s;
    }

    void withoutDisplayGivesTheCheckOfItsPlace()
    {
        QFETCH(bool, installed);
        QFETCH(QString, folder);
        QFETCH(QString, command);
        const QString checkout = QFileInfo(QStringLiteral(PEXALO_SOURCE_DIR)).canonicalFilePath();
        const QString root = pexalo::test::testRoot();
        const auto placed = [&](QString text) {
            return text.replace(u"{checkout}"_s, checkout).replace(u"{root}"_s, root);
        };
        QString program = QStringLiteral(PEXALO_BUILD_DIR "/bin/pexalo");
        if (installed) {
            const QString prefix = root + u"/prefix-"_s
                + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
            const Run done = install(prefix, root);
            QVERIFY2(done.exitCode == 0, qPrintable(done.errors));
            program = prefix + u"/bin/pexalo"_s;
        }
        const Run run = runProgram(program, {}, placed(folder), withoutDisplay());
        QVERIFY2(run.exitCode == 2, qPrintable(run.errors));
        QCOMPARE(run.errors.trimmed().section(u'\n', -1),
                 u"Para comprobar la instalación sin pantalla: "_s + placed(command));
    }
};

PEXALO_TEST_MAIN(TestInstalacion)
#include "tst_instalacion.moc"
