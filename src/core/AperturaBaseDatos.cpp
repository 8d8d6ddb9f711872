#include "AperturaBaseDatos.h"

#include "Traduccion.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "platform/MessageSink.h"
#include "platform/ProgramExit.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace pexalo {
namespace {

const QString permissionText
    = QStringLiteral("No tiene suficientes permisos en la ubicación actual de la base de datos.");

std::function<void()> &reopenFailureHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The message as shown, with the path and the reason in plain words when
// known, the chance to mend the location, the end.
[[noreturn]] void failShowing(QString shown, const QString &path, const QString &reason)
{
    CerrarConexion();
    if (!path.isEmpty())
        shown += QLatin1Char('\n') + path;
    if (!reason.isEmpty())
        shown += QStringLiteral("\n\n") + reason;
    showMessage(shown, Traducir(QStringLiteral("Atención")), MessageIcon::Information);
    if (reopenFailureHandler())
        reopenFailureHandler()();
    endProgram(1);
}

// The same for a Spanish message, in the user's language.
[[noreturn]] void failAt(const QString &text, const QString &path, const QString &reason = {})
{
    failShowing(Traducir(text), path, reason);
}

// SQLite writes its journal beside the file, so the folder must take writes too.
bool usableFile(const QString &archivo)
{
    const QFileInfo file(archivo);
    const QFileInfo folder(file.absolutePath());
    return file.isFile() && file.isReadable() && file.isWritable() && folder.isWritable();
}

// A first read: the driver opens a file lazily, so only a read shows that it
// is a database of ours. Why not, in plain words; empty when it is.
std::optional<QString> whyItDoesNotRead()
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection)
        return mensajeConexionCerrada();
    if (connection->execute(QStringLiteral("SELECT COUNT(*) FROM usuarios")).ok)
        return std::nullopt;
    return mensajeFallaConDetalle(fallaDe(*connection), Operacion::Abrir);
}

} // namespace

void ComprobarUbicacionBaseDatos(const QString &archivo)
{
    // A relative path would name a file beside the program, whatever the user meant.
    if (!QDir::isAbsolutePath(archivo) || archivo.startsWith(QLatin1Char(':')))
        failAt(QStringLiteral("La ubicación de la base de datos debe ser una ruta completa:"), archivo);
    const QString folder = QFileInfo(archivo).absolutePath();
    if (!QFileInfo(folder).isDir())
        failAt(QStringLiteral("No existe la carpeta de la base de datos:"), folder);
    if (!usableFile(archivo))
        failAt(permissionText, archivo);
}

void AbrirConexionConPassword(const QString &dataSource, const QString &password,
                              const QString &archivo, const WorkProgress &progress)
{
    if (!archivo.isEmpty())
        ComprobarUbicacionBaseDatos(archivo);
    try {
        AbrirConexion(dataSource, password, progress);
    } catch (const KeyOutOfRangeError &error) {
        // The place is right: what another program wrote into the file is not.
        failShowing(mensajeClaveFueraDeRango(error.found()), archivo, {});
    } catch (const ConnectionError &error) {
        const FallaDatos failure = error.failure();
        // Another program held the database for the whole wait: the place
        // and its permissions are not what stopped the opening.
        if (failure.tipo == ErrorKind::Busy)
            failShowing(mensajeFalla(failure, Operacion::Abrir), archivo, detalleFalla(failure));
        // The message the user knows, then what really stopped the opening.
        failAt(permissionText, archivo, mensajeFallaConDetalle(failure, Operacion::Abrir));
    }
    if (!archivo.isEmpty()) {
        if (const std::optional<QString> why = whyItDoesNotRead())
            failAt(permissionText, archivo, *why);
    }
}

void setReopenFailureHandler(std::function<void()> handler)
{
    reopenFailureHandler() = std::move(handler);
}

} // namespace pexalo
