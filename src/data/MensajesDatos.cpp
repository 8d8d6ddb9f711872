/*
 * Turns a database failure into the user's sentence. piezas picks, for a kind of failure and the
 * operation under way, an ordered list of Spanish pieces from frases, consecuencia or
 * commitPerdido, and mensajeFalla translates each piece before joining them with spaces.
 * detalleFalla adds the engine's own numbered texts, except for the kinds soloPalabrasPropias
 * names. textosDeFallas sends every listed kind and operation through the same piezas, so each
 * piece a sentence can hold appears once in the list given to the translations. The only shared
 * state is the installed translation pointer, which textoTraducido calls only on the application's
 * main thread.
 */
#include "MensajesDatos.h"

#include "DatabaseConnection.h"
#include "Dialect.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

namespace pexalo {
namespace {

// Null until setTraduccionMensajes installs a function; while it is null, textoTraducido returns
// its Spanish text unchanged.
TraduccionMensajes traduccion = nullptr;

// What happened, and what the user can do about it; empty when nothing.
struct Frases {
    QString causa;
    QString consejo;
};

// Advice pieces shared by several kinds, so that each is a single translation key that
// textosDeFallas lists once.
const QString intenteNuevamente = QStringLiteral("Intente nuevamente.");
const QString reviseDatos = QStringLiteral("Revise los datos ingresados.");
const QString volveraConectarse
    = QStringLiteral("Cuando el servidor esté disponible, intente nuevamente: el programa volverá "
                     "a conectarse.");

// Each kind gives a cause and an advice. An empty advice (OutOfRange) makes piezas add no third
// piece. The two lost-commit kinds fall through to Other's general sentence, but piezas never
// reaches this switch with them because esCommitPerdido sends them to commitPerdido first.
Frases frases(ErrorKind tipo)
{
    switch (tipo) {
    case ErrorKind::DuplicateKey:
        return {QStringLiteral("Ya existe un registro con esos mismos datos."), reviseDatos};
    case ErrorKind::Constraint:
        return {QStringLiteral("Los datos no cumplen una de las reglas de la base de datos."),
                reviseDatos};
    case ErrorKind::Busy:
        return {QStringLiteral("La base de datos está ocupada por otro usuario."),
                intenteNuevamente};
    case ErrorKind::Conflict:
        return {QStringLiteral("Otro usuario cambió los mismos datos al mismo tiempo."),
                intenteNuevamente};
    // These two causes come from the public texto functions, so the same key also serves
    // mensajeConexionPerdida and mensajeFueraDeRango.
    case ErrorKind::ConnectionLost: return {textoConexionPerdida(), volveraConectarse};
    case ErrorKind::OutOfRange: return {textoFueraDeRango(), {}};
    case ErrorKind::DiskFull:
        return {QStringLiteral("El disco de la base de datos está lleno."),
                QStringLiteral("Libere espacio en el disco e intente nuevamente.")};
    case ErrorKind::ReadOnly:
        return {QStringLiteral("La base de datos es de sólo lectura: no admite cambios."),
                QStringLiteral("Revise los permisos del archivo de la base de datos y de su "
                               "carpeta.")};
    case ErrorKind::IoError:
        return {QStringLiteral("El disco no pudo leer o escribir el archivo de la base de datos."),
                QStringLiteral("Revise el disco e intente nuevamente.")};
    case ErrorKind::FileMoved:
        return {QStringLiteral("El archivo de la base de datos fue movido, reemplazado o "
                               "eliminado mientras el programa lo usaba."),
                QStringLiteral("Cierre el programa y vuelva a abrirlo.")};
    case ErrorKind::TooLong:
        return {QStringLiteral("Un texto es más largo de lo que la base de datos admite."),
                QStringLiteral("Acórtelo e intente nuevamente.")};
    case ErrorKind::Encoding:
        return {QStringLiteral("Un texto tiene caracteres que la base de datos no puede guardar."),
                QStringLiteral("Quítelos e intente nuevamente.")};
    case ErrorKind::AccessDenied:
        return {QStringLiteral("El servidor de la base de datos rechazó el usuario o la "
                               "contraseña."),
                QStringLiteral("Revise el usuario del origen de datos y el ajuste "
                               "ClaveBaseDatos.")};
    case ErrorKind::CommitUnknown:
    case ErrorKind::CommitNotKept:
        // Told by what was being done (commitPerdido).
    case ErrorKind::Other: break;
    }
    return {QStringLiteral("La base de datos no pudo completar la operación."), {}};
}

// Only reading and opening have a consequence of their own. The six change operations fall to
// "nothing was saved".
QString consecuencia(Operacion operacion)
{
    switch (operacion) {
    case Operacion::Leer: return QStringLiteral("No se pudieron leer los datos.");
    case Operacion::Abrir: return QStringLiteral("No se pudo abrir la base de datos.");
    default: break;
    }
    return QStringLiteral("No se guardó nada.");
}

// A commit whose answer was lost: what the user did, whether the program
// found it done once connected again (CommitNotKept) or could not look
// (CommitUnknown), and then what to do: try again, or first look where what
// was done shows. Whole sentences, each one translation.
Frases commitPerdido(ErrorKind tipo, Operacion operacion)
{
    // piezas calls this only for the two lost-commit kinds, so anything but CommitUnknown means
    // the program checked and found nothing done, and the advice is simply to try again.
    const bool incierto = tipo == ErrorKind::CommitUnknown;
    switch (operacion) {
    case Operacion::Anular:
        if (!incierto)
            return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos "
                                   "mientras se confirmaba la anulación. El programa volvió a "
                                   "conectarse y comprobó que el documento no quedó anulado."),
                    intenteNuevamente};
        return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos mientras "
                               "se confirmaba la anulación, y el programa no pudo comprobar si el "
                               "documento quedó anulado."),
                QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté disponible, "
                               "abra la lista del documento y compruebe si ya figura anulado.")};
    case Operacion::Eliminar:
    case Operacion::EliminarRegistro:
        if (!incierto)
            return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos "
                                   "mientras se confirmaba la eliminación. El programa volvió a "
                                   "conectarse y comprobó que no se eliminó nada."),
                    intenteNuevamente};
        // Both deletions share the cause but differ in where to look: the document's list for
        // Eliminar, a reopened maintenance window for EliminarRegistro.
        return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos mientras "
                               "se confirmaba la eliminación, y el programa no pudo comprobar si "
                               "se eliminó."),
                operacion == Operacion::Eliminar
                    ? QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté "
                                     "disponible, abra la lista del documento y compruebe si "
                                     "todavía figura.")
                    : QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté "
                                     "disponible, vuelva a abrir esta ventana y compruebe si "
                                     "todavía figura en su lista.")};
    case Operacion::Importar:
        if (!incierto)
            return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos "
                                   "mientras se confirmaba la importación. El programa volvió a "
                                   "conectarse y comprobó que no se importó nada."),
                    intenteNuevamente};
        return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos mientras "
                               "se confirmaba la importación, y el programa no pudo comprobar si "
                               "se importaron los datos."),
                QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté disponible, "
                               "abra la lista de productos y compruebe si ya figuran los "
                               "productos importados.")};
    // Guardar and GuardarRegistro, and any operation without a case above, get the save wording;
    // only GuardarRegistro is sent back to its window.
    default: break;
    }
    if (!incierto)
        return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos mientras "
                               "se confirmaba el guardado. El programa volvió a conectarse y "
                               "comprobó que no se guardó nada."),
                intenteNuevamente};
    return {QStringLiteral("Se perdió la conexión con el servidor de la base de datos mientras se "
                           "confirmaba el guardado, y el programa no pudo comprobar si se "
                           "guardó."),
            operacion == Operacion::GuardarRegistro
                ? QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté "
                                 "disponible, vuelva a abrir esta ventana y compruebe si el "
                                 "cambio ya figura en su lista.")
                : QStringLiteral("Antes de intentarlo de nuevo, cuando el servidor esté "
                                 "disponible, abra la lista del documento y compruebe si el "
                                 "cambio ya figura.")};
}

// textosDeFallas lists pieces only for the kinds in this array, in this order.
constexpr ErrorKind todosLosTipos[] = {
    ErrorKind::DuplicateKey, ErrorKind::Constraint, ErrorKind::Busy,      ErrorKind::Conflict,
    ErrorKind::ConnectionLost, ErrorKind::OutOfRange, ErrorKind::DiskFull, ErrorKind::ReadOnly,
    ErrorKind::IoError,      ErrorKind::FileMoved,  ErrorKind::TooLong,   ErrorKind::Encoding,
    ErrorKind::AccessDenied, ErrorKind::CommitUnknown, ErrorKind::CommitNotKept,
    ErrorKind::Other,
};

// A commit whose answer was lost: what happened to it is the whole sentence,
// never the consequence of a failure before it ("nothing was saved").
bool esCommitPerdido(ErrorKind tipo)
{
    return tipo == ErrorKind::CommitUnknown || tipo == ErrorKind::CommitNotKept;
}

// The pieces of a sentence, each a translation key, in the order they are read.
QStringList piezas(ErrorKind tipo, Operacion operacion)
{
    // Opening, "it could not be opened" says all the program knows.
    if (tipo == ErrorKind::Other && operacion == Operacion::Abrir)
        return {consecuencia(operacion)};
    // Opening, the database stayed busy for the whole of a long wait: held
    // by another program (a tool with the file open, another workstation's
    // preparation of the database), not by a moment's save.
    if (tipo == ErrorKind::Busy && operacion == Operacion::Abrir)
        return {QStringLiteral("Otro programa tiene ocupada la base de datos."),
                consecuencia(operacion),
                QStringLiteral("Espere a que ese programa termine o ciérrelo, e intente "
                               "nuevamente.")};
    // A lost commit is told in exactly two pieces, cause and advice, with no consequence between
    // them.
    if (esCommitPerdido(tipo)) {
        const Frases dichas = commitPerdido(tipo, operacion);
        return {dichas.causa, dichas.consejo};
    }
    const Frases dichas = frases(tipo);
    // For example, DuplicateKey while saving gives "Ya existe un registro con esos mismos datos.",
    // then "No se guardó nada.", then "Revise los datos ingresados.".
    QStringList partes{dichas.causa, consecuencia(operacion)};
    // Opening, nothing reconnects by itself: the caller says what follows.
    const bool sinConsejo = tipo == ErrorKind::ConnectionLost && operacion == Operacion::Abrir;
    // Kinds without advice (OutOfRange, Other), and a lost connection while opening, stop at cause
    // and consequence.
    if (!dichas.consejo.isEmpty() && !sinConsejo)
        partes.append(dichas.consejo);
    return partes;
}

// Told in the program's words alone: the connection put them in place of the
// driver's (which name the server's address, and stay in the log; or say
// only that the file is read-only). A conflict's driver words ("Deadlock
// found when trying to get lock; try restarting transaction") tell the user
// nothing the sentence does not, and the program has already run it again.
bool soloPalabrasPropias(ErrorKind tipo)
{
    // For these kinds detalleFalla returns nothing, even when the connection kept the driver's
    // errors.
    return tipo == ErrorKind::ConnectionLost || tipo == ErrorKind::OutOfRange
        || tipo == ErrorKind::FileMoved || tipo == ErrorKind::Conflict || esCommitPerdido(tipo);
}

} // namespace

// Replaces any earlier translation. Passing null brings back the Spanish words.
void setTraduccionMensajes(TraduccionMensajes traducir)
{
    traduccion = traducir;
}

QString textoTraducido(const QString &texto)
{
    // The translations are read through a connection of the main thread.
    const QCoreApplication *application = QCoreApplication::instance();
    // With no translation installed, no QCoreApplication yet, or a call from any other thread, the
    // Spanish text comes back as it is.
    if (!traduccion || !application || QThread::currentThread() != application->thread())
        return texto;
    return traduccion(texto);
}

FallaDatos fallaDe(const DatabaseConnection &connection)
{
    return {connection.lastErrorKind(), connection.lastErrors()};
}

FallaDatos fallaAlAbrir(const DatabaseConnection &connection)
{
    return fallaAlAbrir(connection.openError(), connection.openErrorCode());
}

FallaDatos fallaAlAbrir(const QString &palabrasDelDriver, int numero)
{
    // The number only sorts the failure; the words follow "Error número: 0"
    // as they always have.
    const QString texto = palabrasDelDriver.trimmed();
    // The driver's words become the failure's single error with number 0. The number passed in is
    // used only by classifyOpenFailure to sort the kind, so detalleFalla shows "Error número: 0"
    // above the trimmed words.
    return {Dialect::classifyOpenFailure(numero, texto), {{QString(), 0, texto}}};
}

FallaDatos fallaDe(const QList<DatabaseError> &errores, ErrorKind tipo)
{
    return {tipo, errores};
}

QString textoFalla(ErrorKind tipo, Operacion operacion)
{
    // The same pieces as mensajeFalla, left untranslated.
    return piezas(tipo, operacion).join(QLatin1Char(' '));
}

QString mensajeFalla(ErrorKind tipo, Operacion operacion)
{
    QStringList partes = piezas(tipo, operacion);
    // Each piece is translated on its own, so the translation keys are the pieces that
    // textosDeFallas lists, never the joined sentence.
    for (QString &parte : partes)
        parte = textoTraducido(parte);
    return partes.join(QLatin1Char(' '));
}

QString mensajeFalla(const FallaDatos &falla, Operacion operacion)
{
    return mensajeFalla(falla.tipo, operacion);
}

QString detalleError(qint64 numero, const QString &texto)
{
    // For example, number 5 with text "disk I/O error" gives "Error número: 5", a line break, then
    // "disk I/O error", with only the label translated.
    return textoTraducido(textoErrorNumero()) + QLatin1Char(' ') + QString::number(numero)
        + QLatin1Char('\n') + texto;
}

QString detalleFalla(const FallaDatos &falla)
{
    if (soloPalabrasPropias(falla.tipo))
        return {};
    QStringList detalles;
    for (const DatabaseError &error : falla.errores) {
        // Errors whose message is blank are skipped. A failure whose errors are all blank gives an
        // empty detail, and then conDetalle adds nothing.
        if (error.message.trimmed().isEmpty())
            continue;
        detalles.append(detalleError(error.nativeCode, error.message.trimmed()));
    }
    return detalles.join(QStringLiteral("\n\n"));
}

QString conDetalle(const QString &frase, const QString &detalle)
{
    // Two line breaks leave a blank line between the sentence and the engine's words.
    return detalle.isEmpty() ? frase : frase + QStringLiteral("\n\n") + detalle;
}

QString mensajeFallaConDetalle(const FallaDatos &falla, Operacion operacion)
{
    return conDetalle(mensajeFalla(falla, operacion), detalleFalla(falla));
}

QStringList textosDeFallas()
{
    QStringList textos;
    // Each piece is kept once, in the order first met: kinds in the array's order, and within each
    // kind the operations in this list's order.
    for (const ErrorKind tipo : todosLosTipos) {
        for (const Operacion operacion :
             {Operacion::Guardar, Operacion::Anular, Operacion::Eliminar,
              Operacion::GuardarRegistro, Operacion::EliminarRegistro, Operacion::Importar,
              Operacion::Leer, Operacion::Abrir}) {
            for (const QString &parte : piezas(tipo, operacion)) {
                if (!textos.contains(parte))
                    textos.append(parte);
            }
        }
    }
    // Added apart because no sentence holds this label; only detalleError uses it.
    textos.append(textoErrorNumero());
    return textos;
}

Operacion operacionDe(const QString &sql)
{
    // Whitespace, at most one opening parenthesis, then SELECT or WITH as a whole word, in any
    // case. "  (select" reads; "WITHDRAW" does not match because of the word boundary; a statement
    // that starts with a comment counts as Guardar.
    static const QRegularExpression lectura(QStringLiteral("^\\s*\\(?\\s*(SELECT|WITH)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return lectura.match(sql).hasMatch() ? Operacion::Leer : Operacion::Guardar;
}

QString textoErrorNumero()
{
    return QStringLiteral("Error número:");
}

QString textoConexionPerdida()
{
    return QStringLiteral("No hay conexión con el servidor de la base de datos.");
}

QString textoFueraDeRango()
{
    // The bounds appear only in the sentence; nothing in this file checks them.
    return QStringLiteral("Una cantidad, precio, costo, importe o porcentaje, ingresado o "
                          "calculado, está fuera del rango admitido (de -999.999.999.999 a "
                          "999.999.999.999).");
}

QString textoConexionCerrada()
{
    return QStringLiteral("La conexión con la base de datos no está abierta.");
}

QString mensajeConexionPerdida()
{
    // The translated form of the key that frases uses as the ConnectionLost cause.
    return textoTraducido(textoConexionPerdida());
}

QString mensajeFueraDeRango()
{
    return textoTraducido(textoFueraDeRango());
}

QString mensajeConexionCerrada()
{
    return textoTraducido(textoConexionCerrada());
}

} // namespace pexalo
