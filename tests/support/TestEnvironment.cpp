#include "TestEnvironment.h"

#include "data/Conexiones.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pexalo::test {
namespace {

// A program that aborts (QtTest's watchdog, a crash, a kill) runs no exit
// handler: a small process of its own removes the folder once the program
// has gone, whatever way it went. It waits on a pipe whose writing end only
// the program holds (closed on exec, so no child program keeps it open).
void removeWhenGone(const QByteArray &folder)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(ends[1]);
        // Its own session and no share of the program's output, so that
        // neither a terminal nor ctest waits for it.
        setsid();
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        char byte;
        for (ssize_t got = 1; got != 0;) {
            got = read(ends[0], &byte, 1);
            if (got < 0 && errno != EINTR)
                break;
        }
        execl("/bin/rm", "rm", "-rf", "--", folder.constData(), static_cast<char *>(nullptr));
        _exit(1);
    }
    close(ends[0]);
    if (watcher < 0)
        close(ends[1]);
}

QTemporaryDir *temporaryRoot()
{
    static QTemporaryDir *root = [] {
        auto *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pexalo-test-XXXXXX"));
        const bool keep = !qEnvironmentVariableIsEmpty("PEXALO_KEEP_TEST_FILES");
        dir->setAutoRemove(!keep);
        if (!keep && dir->isValid())
            removeWhenGone(QFile::encodeName(dir->path()));
        std::atexit([] { delete temporaryRoot(); });
        return dir;
    }();
    return root;
}

void setPath(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

// The drivers file, copied so that unixODBC finds its drivers, with the
// PostgreSQL driver's per-connection log switched off.
void writeDriverFile(const QString &folder)
{
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    QByteArray drivers;
    if (system.open(QIODevice::ReadOnly))
        drivers = system.readAll();
    drivers.replace("CommLog=1", "CommLog=0");
    QFile copy(folder + QStringLiteral("/odbcinst.ini"));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(drivers);
    QFile systemDataSources(folder + QStringLiteral("/odbc.ini"));
    if (systemDataSources.open(QIODevice::WriteOnly))
        systemDataSources.write("");
}

} // namespace

QString testRoot()
{
    return temporaryRoot()->path();
}

void prepareTestEnvironment()
{
    const QString root = testRoot();
    setPath("HOME", root + QStringLiteral("/home"));
    setPath("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
    setPath("XDG_CONFIG_DIRS", root + QStringLiteral("/etc-xdg"));
    setPath("XDG_DATA_HOME", root + QStringLiteral("/home/.local/share"));
    setPath("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
    setPath("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setPath("ODBCSYSINI", root + QStringLiteral("/odbc"));
    writeDriverFile(root + QStringLiteral("/odbc"));
    qputenv("ODBCINI", QFile::encodeName(root + QStringLiteral("/odbc/user-odbc.ini")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No print queue but what a test makes: nothing answers on this socket,
    // so the machine's printers never change what a test sees.
    qputenv("CUPS_SERVER", QFile::encodeName(root + QStringLiteral("/no-print-server")));
}

int runTestProgram(int &argc, char *argv[], const std::function<int(QApplication &)> &run)
{
    prepareTestEnvironment();
    QApplication app(argc, argv);
    restoreCNumericLocale();
    app.setAttribute(Qt::AA_Use96Dpi, true);
    UnexpectedMessageSink unexpectedMessages;
    setMessageSink(&unexpectedMessages);
    const int result = run(app);
    CerrarConexion();
    CerrarConexionSecundaria();
    return result;
}

} // namespace pexalo::test
