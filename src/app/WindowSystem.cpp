#include "WindowSystem.h"

#include <QByteArrayList>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pexalo {
namespace {

// The value of one of Qt's own options ("-platform" or "--platform"); the
// last one given counts, as for Qt. Null when it is not given.
const char *qtOption(int argc, char *argv[], const char *option)
{
    const char *value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char *argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0)
            ++argument;
        if (std::strcmp(argument, option) == 0)
            value = argv[++i];
    }
    return value;
}

// The platforms Qt tries, in its order: the ones asked for (by option, else
// by QT_QPA_PLATFORM), else Wayland when the session names it, then X11
// (this Qt's own default).
QByteArrayList platformsToTry(int argc, char *argv[])
{
    const char *option = qtOption(argc, argv, "-platform");
    const QByteArray asked = option ? QByteArray(option) : qgetenv("QT_QPA_PLATFORM");
    QByteArrayList platforms;
    if (asked.isEmpty()) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
            platforms.append("wayland");
        platforms.append("xcb");
        return platforms;
    }
    // "name:arguments;name:arguments"
    for (const QByteArray &entry : asked.split(';')) {
        for (const QByteArray &part : entry.split(':')) {
            if (!part.isEmpty()) {
                platforms.append(part.toLower());
                break;
            }
        }
    }
    return platforms;
}

bool xDisplayAnswers(const char *display)
{
    // Null means $DISPLAY; an unset one gives an error too.
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandPluginInstalled(int argc, char *argv[])
{
    QStringList folders;
    if (const char *option = qtOption(argc, argv, "-platformpluginpath"))
        folders.append(QString::fromLocal8Bit(option));
    folders.append(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
    for (const QString &path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders.append(path + QStringLiteral("/platforms"));
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    for (const QString &folder : folders) {
        if (!folder.isEmpty()
            && !QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// Where the Wayland client library connects: WAYLAND_DISPLAY (or
// "wayland-0") in the runtime folder, or that path when it is absolute.
bool waylandSocketAnswers()
{
    // A connection handed over by whoever started the program.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY")
                                                                   : QByteArray("wayland-0");
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

} // namespace

bool windowSystemReachable(int argc, char *argv[])
{
    for (const QByteArray &platform : platformsToTry(argc, argv)) {
        if (platform == "xcb") {
            if (xDisplayAnswers(qtOption(argc, argv, "-display")))
                return true;
        } else if (platform.startsWith("wayland")) {
            if (waylandPluginInstalled(argc, argv) && waylandSocketAnswers())
                return true;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace pexalo
