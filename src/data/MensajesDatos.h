// What the data layer tells the user in its own words instead of the driver's,
// in the interface language: one plain sentence for each kind of database
// failure, saying what happened, what did not get done and what to do. The
// layer that knows that language installs its translation; until then, and
// on any thread but the program's main one, the words are Spanish.
#pragma once

#include "DatabaseError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pexalo {

class DatabaseConnection;

using TraduccionMensajes = QString (*)(const QString &texto);
void setTraduccionMensajes(TraduccionMensajes traducir);
// A Spanish text of the data layer (a sentence, an error it throws) in the
// interface language, through the translation installed above.
QString textoTraducido(const QString &texto);

// What was under way when the database failed: the user hears what did not
// happen. A change (the first six) wrote nothing; when the answer to its
// commit was lost, the words name what the user did and where to see whether
// it was done.
enum class Operacion {
    Guardar,          // a document's save: its list shows it
    Anular,           // a document's annulment
    Eliminar,         // a document's deletion
    GuardarRegistro,  // a save in a maintenance window (a product, a sector, a user):
                      // the window's own list shows it
    EliminarRegistro, // a deletion in a maintenance window
    Importar,         // the import of another database's products and contacts
    Leer,             // a list, a form's rows, a look-up: nothing was read
    Abrir,            // opening the database: the program could not reach it
};

// A failure as the user is told it: its kind, and the engine's own errors.
struct FallaDatos {
    ErrorKind tipo = ErrorKind::Other;
    QList<DatabaseError> errores;
};

// The last failure of a connection's statements or transactions.
FallaDatos fallaDe(const DatabaseConnection &connection);
// Why the connection could not be opened (DatabaseConnection::openError()
// and openErrorCode(): the driver's words and number).
FallaDatos fallaAlAbrir(const DatabaseConnection &connection);
FallaDatos fallaAlAbrir(const QString &palabrasDelDriver, int numero = 0);
// The same for errors a caller kept (a command's, a service's).
FallaDatos fallaDe(const QList<DatabaseError> &errores, ErrorKind tipo);

// The plain sentence for a kind of failure: in Spanish, as the translations
// know it, and translated.
QString textoFalla(ErrorKind tipo, Operacion operacion);
QString mensajeFalla(ErrorKind tipo, Operacion operacion);
QString mensajeFalla(const FallaDatos &falla, Operacion operacion);
// The sentence, then the engine's own words where it gave any (detalleFalla),
// all in one box's text.
QString mensajeFallaConDetalle(const FallaDatos &falla, Operacion operacion);
// A sentence with the engine's words (detalleFalla) after it, when there are any.
QString conDetalle(const QString &frase, const QString &detalle);
// Only the engine's own words: detalleError of each of its errors, a blank
// line between them; empty when the failure is told in the program's words
// alone (a lost server, a number out of range).
QString detalleFalla(const FallaDatos &falla);
// One error in the engine's words: "Error número: " (translated), its
// number, a line break and its text.
QString detalleError(qint64 numero, const QString &texto);

// Every Spanish piece the sentences and the details are made of: each one
// has its row in every language.
QStringList textosDeFallas();

// The statement's own kind of work: a SELECT reads, anything else writes.
Operacion operacionDe(const QString &sql);

// The Spanish texts, as the translations know them.
QString textoErrorNumero();
QString textoConexionPerdida();
QString textoFueraDeRango();
QString textoConexionCerrada();

// The same, translated.
QString mensajeConexionPerdida();
QString mensajeFueraDeRango();
QString mensajeConexionCerrada();

} // namespace pexalo
