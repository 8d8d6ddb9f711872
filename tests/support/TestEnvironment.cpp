#include "TestEnvironment.h"

#include "data/Conexiones.h"
#include "platform/MessageSink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pexalo::test {
namespace {

QTemporaryDir *temporaryRoot()
{
    static QTemporaryDir *root = [] {
        auto *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pexalo-test-XXXXXX"));
        dir->setAutoRemove(qEnvironmentVariableIsEmpty("PEXALO_KEEP_TEST_FILES"));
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
    setPath("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setPath("ODBCSYSINI", root + QStringLiteral("/odbc"));
    writeDriverFile(root + QStringLiteral("/odbc"));
    qputenv("ODBCINI", QFile::encodeName(root + QStringLiteral("/odbc/user-odbc.ini")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runTestProgram(int &argc, char *argv[], const std::function<int(QApplication &)> &run)
{
    prepareTestEnvironment();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    UnexpectedMessageSink unexpectedMessages;
    setMessageSink(&unexpectedMessages);
    const int result = run(app);
    CerrarConexion();
    CerrarConexionSecundaria();
    return result;
}

} // namespace pexalo::test
