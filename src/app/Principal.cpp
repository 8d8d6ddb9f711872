#include "Principal.h"

#include "AlertasPrincipal.h"
#include "TraduccionesQt.h"
#include "core/ArchivosPrograma.h"
#include "core/AperturaBaseDatos.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/BackupPartialFile.h"
#include "data/DatabaseFiles.h"
#include "data/DataEnvironment.h"
#include "data/MensajesDatos.h"
#include "data/SqliteFileCopy.h"
#include "forms/ProgresoTrabajo.h"
#include "core/Configuracion.h"
#include "core/Estado.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"
#include "platform/OdbcInstaller.h"
#include "platform/OsUser.h"
#include "platform/ProgramExit.h"
#include "platform/cQueryReg.h"
#include "platform/Reloj.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace pexalo {
namespace {

// The title of the backup's message about a database in use, Spanish as that
// message; translated over the program's own texts about the backup.
const QString backupTitle = QStringLiteral("Copia de seguridad automática");
const QString copiando = QStringLiteral("Copiando la base de datos...");
const QString preparando = QStringLiteral("Preparando la base de datos...");
const QString esperandoOtroEquipo = QStringLiteral("Otro equipo está preparando la base de datos...");

// Opens the company database; bringing it up to date (an earlier version,
// rows another tool wrote) shows its progress once it takes a while, and
// cannot be stopped halfway.
void abrirBaseDatos(const QString &dataSource, bool embedded)
{
    const Estado &state = estado();
    const QString texto = Traducir(preparando);
    const QString esperando = Traducir(esperandoOtroEquipo);
    ProgresoTrabajo progreso({applicationTitle(), texto, false});
    const WorkProgress avance = [&](qint64 hecho, qint64 total) {
        progreso.avanzar(total > 0 ? texto : esperando, hecho, total);
    };
    if (embedded)
        AbrirConexionConPassword(dataSource, state.ClaveBaseDatos, state.RutaBaseDatos, avance);
    else
        AbrirConexion(dataSource, state.ClaveBaseDatos, avance);
}

void copyMissingTemplates()
{
    for (const QString &name : nombresPlantillas) {
        const QString target = estado().CarpetaBaseDatos + QLatin1Char('/') + name;
        QString error;
        if (!copiarArchivoSiFalta(archivoPrograma(name), target, &error))
            throw StartupError(error.toStdString());
    }
}

// Ends start-up the one way it has for a failure it cannot get past.
[[noreturn]] void failStartup(const QString &description)
{
    CerrarConexion();
    showMessage(description, applicationTitle(), MessageIcon::Critical);
    endProgram(1);
}

// Messages of a run without windows: on standard error, each question
// answered "No" or "Cancelar", so that nothing waits for a user.
class StandardErrorSink : public MessageSink {
public:
    MessageAnswer show(const Message &message) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(message.title), qPrintable(message.text));
        switch (message.buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::OkCancel: return MessageAnswer::Cancel;
        default: return MessageAnswer::No;
        }
    }
};

bool programFileReadable(const QString &name)
{
    const QFileInfo file(archivoPrograma(name));
    if (file.isFile() && file.isReadable())
        return true;
    showMessage(Traducir(QStringLiteral("No se encontró %1.")).arg(file.filePath()),
                applicationTitle(), MessageIcon::Critical);
    return false;
}

// Whether a name is that of a day's copy ("bd2000" + ddMMMyyyy + ".db"), in
// whatever language the month was written.
bool esNombreCopiaSeguridad(const QString &name)
{
    static const QRegularExpression copia(QStringLiteral("^bd2000\\d{2}.+\\d{4}\\.db$"));
    return copia.match(name).hasMatch();
}

} // namespace

void ComprobarInicio()
{
    static StandardErrorSink sink;
    setMessageSink(&sink);
    // Thrown from the login, so that start-up lets go of what it holds (the
    // alert readers' connections) on its way out instead of ending under it.
    struct CheckEnded {
        int code;
    };
    VentanasInicio windows;
    // Start-up has opened both databases when it asks for the login: the
    // check reads the translations and ends there.
    windows.ingresar = [](QString *) -> bool {
        DatabaseConnection *translations = ConexionSecundaria();
        const bool read = translations
            && translations->execute(QStringLiteral("SELECT COUNT(*) FROM traducciones")).ok;
        if (!read)
            showMessage(QStringLiteral("No se pudieron leer las traducciones %1.")
                            .arg(archivoPrograma(nombreBaseTraducciones)),
                        applicationTitle(), MessageIcon::Critical);
        const bool found = read && programFileReadable(QStringLiteral("producto.gif"));
        throw CheckEnded{found ? 0 : 1};
    };
    int code = 1;
    try {
        Main(windows);
    } catch (const CheckEnded &ended) {
        code = ended.code;
    }
    // The embedded file's -wal and -shm go with its last connection.
    dtrAdedi().cerrarConexion();
    CerrarConexion();
    CerrarConexionSecundaria();
    endProgram(code);
}

QString nombreCopiaSeguridad(const QDate &day)
{
    return QStringLiteral("bd2000") + QLocale::system().toString(day, QStringLiteral("ddMMMyyyy"))
        + QStringLiteral(".db");
}

void RealizarCopiaSeguridad(const QString &origen, const QString &carpeta)
{
    const QString target = QDir(carpeta).filePath(nombreCopiaSeguridad(Reloj::hoy()));
    // A day's copy that would replace the database itself is not made; the
    // copy under way has a new name of its own, which no database has.
    const QString refused = databaseFileRefusal(target);
    if (!refused.isEmpty()) {
        showMessage(Traducir(QStringLiteral("La copia de seguridad no se realizó: %1")).arg(refused),
                    Traducir(backupTitle), MessageIcon::Warning);
        return;
    }
    // The copy is written under a name of its own: two workstations starting
    // the same day into one folder would otherwise write into one file, and
    // the first to finish would publish a copy the other was still writing.
    std::optional<BackupPartialFile> partialFile;
    QString partial;
    QString error;
    bool busy = false;
    bool ok = false;
    {
        // The wait pointer while the copy runs, and its progress once it takes
        // a while; a copy left halfway would be no backup, so it cannot be stopped.
        ProgresoTrabajo progreso(
            {Traducir(backupTitle) + QStringLiteral(" - ") + applicationTitle(), Traducir(copiando),
             false});
        if (!QFileInfo(carpeta).isDir()) {
            error = Traducir(QStringLiteral("No existe la carpeta %1.")).arg(carpeta);
        } else if (!QFileInfo(origen).isFile()) {
            error = Traducir(QStringLiteral("No se encontró %1.")).arg(origen);
        } else {
            partialFile.emplace(target);
            partial = partialFile->fileName();
            error = partialFile->error();
        }
        if (!partial.isEmpty()) {
            // What killed or crashed starts left halfway; the copies other
            // workstations are writing stay.
            removeAbandonedPartialFiles(carpeta, esNombreCopiaSeguridad);
            constexpr int pasos = 1000;
            const QString texto = Traducir(copiando);
            const SqliteFileCopyResult copia
                = copySqliteFile(origen, partial, [&progreso, &texto](double hecho) {
                      progreso.avanzar(texto, qint64(hecho * pasos), pasos);
                  });
            ok = copia.ok;
            busy = copia.busy;
            error = copia.error;
        }
        // rename() replaces the day's earlier copy in one step.
        if (ok
            && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData())
                != 0) {
            ok = false;
            error = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (ok)
        return;
    if (!partial.isEmpty())
        QFile::remove(partial);
    partialFile.reset();
    if (busy) {
        showMessage(QStringLiteral("La copia de seguridad no se realizó porque la base de datos está "
                                   "siendo utilizada por otro usuario."),
                    backupTitle, MessageIcon::Information);
    } else {
        showMessage(Traducir(QStringLiteral("La copia de seguridad no se realizó: %1")).arg(error),
                    Traducir(backupTitle), MessageIcon::Warning);
    }
}

void CrearDSN(const QString &nombre, const QString &archivo)
{
    // The password is given when connecting, never written into the file; a
    // missing database file is an error, never silently made anew and empty.
    const bool ok = registerUserDataSource(nombre, QStringLiteral("SQLite3"),
                                           {{QStringLiteral("Database"), archivo},
                                            {QStringLiteral("Timeout"), QStringLiteral("5000")},
                                            {QStringLiteral("NoCreat"), QStringLiteral("1")}});
    if (!ok)
        showMessage(QStringLiteral("DSN Creation Failed"), applicationTitle());
}

bool Main(const VentanasInicio &ventanas)
{
    Estado &state = estado();
    state.UsuarioWindows = osUserName().toUpper();
    const QString mainDataSource = QStringLiteral("PEXALO_") + state.UsuarioWindows;
    const QString translationDataSource = QStringLiteral("PEXALO_LANG_") + state.UsuarioWindows;
    QDir::setCurrent(carpetaPrograma());
    std::optional<LectoresAlertas> alertReaders;
    try {
        CargarConfiguracion(ventanas.elegirIdioma);
        aplicarIdiomaQt();
        // Translations first, so that a database location that cannot be
        // used is reported in the user's language.
        CrearDSN(translationDataSource, archivoPrograma(nombreBaseTraducciones));
        AbrirConexionSecundaria(translationDataSource, QString());
        const bool embedded = state.MotorBaseDatos == QLatin1String("0");
        if (embedded)
            ComprobarUbicacionBaseDatos(state.RutaBaseDatos);
        copyMissingTemplates();
        if (embedded)
            CrearDSN(mainDataSource, state.RutaBaseDatos);
        abrirBaseDatos(mainDataSource, embedded);
        // The main window's alert readers open their connections while the
        // user logs in.
        alertReaders.emplace(state.DiasAviso);
        // The shared commands open their own connection on the same source.
        dtrAdedi().setDataSource(mainDataSource, state.ClaveBaseDatos);
    } catch (const ConnectionError &failure) {
        // The driver's words name the server and may not be in the user's
        // language: the user reads why in plain words, the driver's own after
        // them where they tell more; the whole of them goes to the log.
        const QString driver = QString::fromStdString(failure.what());
        qWarning("The database could not be opened: %s", qPrintable(driver));
        failStartup(mensajeFallaConDetalle(failure.failure(), Operacion::Abrir));
    } catch (const std::exception &failure) {
        failStartup(QString::fromStdString(failure.what()));
    }

    QString login;
    if (ventanas.ingresar && !ventanas.ingresar(&login)) {
        // Nothing left open on the file: its -wal and -shm go with it.
        alertReaders.reset();
        CerrarConexion();
        CerrarConexionSecundaria();
        endProgram(0);
    }
    if (ventanas.ingresar)
        cQueryReg().SetReg(claveConfiguracion, QStringLiteral("ultimo_login"), login, Hive::CurrentUser);

    const bool welcome = state.MostrarBienvenida == QLatin1String("Si");
    if (welcome && ventanas.mostrarBienvenida)
        ventanas.mostrarBienvenida();
    if (!state.CarpetaRespaldo.isEmpty() && state.MotorBaseDatos == QLatin1String("0")) {
        CerrarConexion();
        RealizarCopiaSeguridad(state.RutaBaseDatos, state.CarpetaRespaldo);
        AbrirConexionConPassword(mainDataSource, state.ClaveBaseDatos, state.RutaBaseDatos);
    }
    if (welcome && ventanas.pintarBienvenida)
        ventanas.pintarBienvenida();
    if (ventanas.mostrarPrincipal)
        ventanas.mostrarPrincipal();
    if (welcome && ventanas.cerrarBienvenida)
        ventanas.cerrarBienvenida();
    return true;
}

} // namespace pexalo
