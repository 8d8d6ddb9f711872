/*
 * Keeps the program's two connections, a main read-write one and a read-only secondary one, and
 * the free functions that open and close them, run saved queries and open recordsets on them.
 * Opening throws ConnectionError (or KeyOutOfRangeError) on failure. The query and recordset
 * functions instead show a message box and return false or 0. Where a connection exists, most of
 * those boxes wait until its open transaction has ended.
 */
#include "Conexiones.h"

#include "MensajesDatos.h"
#include "SchemaInstaller.h"
#include "StatementCatalogue.h"
#include "platform/MessageSink.h"

#include <memory>

namespace pexalo {
namespace {

// The numbers of the program's own failures, which no engine numbers.
constexpr qint64 errorGeneral = -2147467259;
constexpr qint64 errorUnknownQuery = -2147217865;
constexpr qint64 errorParameterCount = -2147217904;

std::unique_ptr<DatabaseConnection> &mainConnection()
{
    // A function-local static is made on first call and destroyed at program exit, which closes
    // any connection still held.
    static std::unique_ptr<DatabaseConnection> connection;
    return connection;
}

std::unique_ptr<DatabaseConnection> &translationConnection()
{
    static std::unique_ptr<DatabaseConnection> connection;
    return connection;
}

std::unique_ptr<DatabaseConnection> openConnection(
    const QString &dataSource, const QString &password = {},
    DatabaseConnection::Use use = DatabaseConnection::Use::ReadWrite)
{
    auto opened = std::make_unique<DatabaseConnection>();
    // The driver's words and native code travel in the exception; no connection object outlives a
    // failed open.
    if (!opened->open(dataSource, password, use))
        throw ConnectionError(opened->openError().toStdString(), opened->openErrorCode());
    return opened;
}

void showErrorBox(qint64 number, const QString &description)
{
    showMessage(detalleError(number, description), applicationTitle());
}

// Shown once the connection's transaction, if one is open, has ended.
void showErrorBoxAfterTransaction(DatabaseConnection &connection, qint64 number,
                                  const QString &description)
{
    // The number and text are copied into the lambda because it may run after this function has
    // returned.
    connection.afterTransaction([number, description] { showErrorBox(number, description); });
}

// One box for the failure: its plain sentence, then the engine's number and
// words for each of its errors.
void showConnectionErrors(DatabaseConnection &connection, Operacion operacion)
{
    const QString texto = mensajeFallaConDetalle(fallaDe(connection), operacion);
    connection.afterTransaction([texto] { showMessage(texto, applicationTitle()); });
}

bool openRecordsetOn(DatabaseConnection *connection, const QString &sql, Recordset &rs,
                     const QVariantList &values)
{
    // Cleared first, so a failed call never leaves the rows of an earlier query in rs.
    rs = Recordset();
    if (!connection) {
        // With no connection there is no transaction to wait for, so the box shows at once.
        showErrorBox(errorGeneral, mensajeConexionCerrada());
        return false;
    }
    if (!connection->execute(sql, values, &rs).ok) {
        // The list of errors empty, nothing to show (as the query functions always did).
        if (!connection->lastErrors().isEmpty())
            MostrarFallaConsulta(*connection, sql);
        return false;
    }
    return true;
}

} // namespace

ConnectionError::ConnectionError(const std::string &driverWords, int nativeCode)
    : std::runtime_error(driverWords)
    , m_nativeCode(nativeCode)
{
}

ConnectionError::ConnectionError(const std::string &what, const FallaDatos &failure)
    : std::runtime_error(what)
    , m_kind(failure.tipo)
    , m_errors(failure.errores)
{
}

KeyOutOfRangeError::KeyOutOfRangeError(const KeyOutOfRange &found)
    : ConnectionError(mensajeClaveFueraDeRango(found).toStdString(),
                      FallaDatos{ErrorKind::Other, {{QString(), 0, mensajeClaveFueraDeRango(found)}}})
    , m_found(found)
{
}

FallaDatos ConnectionError::failure() const
{
    // Only the FallaDatos constructor sets m_kind. One built from driver words is told as a
    // failure to open, from what() and the native code.
    return m_kind ? fallaDe(m_errors, *m_kind)
                  : fallaAlAbrir(QString::fromStdString(what()), m_nativeCode);
}

void MostrarFallaConsulta(DatabaseConnection &connection, const QString &sql)
{
    showConnectionErrors(connection, operacionDe(sql));
}

DatabaseConnection *ConexionPrincipal()
{
    return mainConnection().get();
}

DatabaseConnection *ConexionSecundaria()
{
    return translationConnection().get();
}

void AbrirConexion(const QString &dataSource, const QString &password,
                   const WorkProgress &progress)
{
    // The old connection goes first, so a failed open leaves ConexionPrincipal() returning null.
    mainConnection().reset();
    // Nothing is written into the database until its keys have been read:
    // not even the journal's switch.
    std::unique_ptr<DatabaseConnection> opened
        = openConnection(dataSource, password, DatabaseConnection::Use::ReadsFirst);
    // A company database of an earlier schema version is brought to this one
    // before anything reads it (SchemaInstaller.h); one holding a key the
    // program cannot carry is refused, nothing written into it.
    QString error;
    FallaDatos failure;
    std::optional<KeyOutOfRange> outOfRange;
    if (!upgradeSchema(*opened, &error, progress, &failure, &outOfRange)) {
        if (outOfRange)
            throw KeyOutOfRangeError(*outOfRange);
        throw ConnectionError(error.toStdString(), failure);
    }
    // Published only after the upgrade succeeded; on a throw, `opened` is destroyed and the main
    // connection stays null.
    mainConnection() = std::move(opened);
}

void CerrarConexion()
{
    mainConnection().reset();
}

void AbrirConexionSecundaria(const QString &dataSource, const QString &password)
{
    // openConnection throws before the assignment, so a failed open keeps the previous secondary
    // connection.
    translationConnection() = openConnection(dataSource, password, DatabaseConnection::Use::ReadOnly);
}

void CerrarConexionSecundaria()
{
    translationConnection().reset();
}

int EjecutarConsulta(const QString &nombre, Recordset &rs, const QVariantList &parametros, bool *ok)
{
    rs = Recordset();
    if (ok)
        *ok = false;
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        showErrorBox(errorGeneral, mensajeConexionCerrada());
        return 0;
    }
    // The saved query is looked up by name for the main connection's engine.
    const SavedQuery *query = StatementCatalogue::program().find(nombre, connection->dialect().name());
    if (!query) {
        showErrorBoxAfterTransaction(
            *connection, errorUnknownQuery,
            QStringLiteral("No se encontró la consulta guardada '%1'.").arg(nombre));
        return 0;
    }
    // Checked before anything runs: a query expecting 2 parameters given 3 shows a box and returns
    // 0.
    if (query->parameterCount != parametros.size()) {
        showErrorBoxAfterTransaction(*connection, errorParameterCount,
                                     QStringLiteral("La consulta '%1' espera %2 parámetros y "
                                                    "recibió %3.")
                                         .arg(query->name)
                                         .arg(query->parameterCount)
                                         .arg(parametros.size()));
        return 0;
    }
    const StatementResult result = connection->execute(query->sql, parametros, &rs);
    if (!result.ok) {
        showConnectionErrors(*connection, operacionDe(query->sql));
        return 0;
    }
    if (ok)
        *ok = true;
    // 0 also means failure, so callers that must tell a failure from a statement that changed no
    // rows pass ok.
    return result.rowsAffected;
}

bool AbrirRecordset(const QString &sql, Recordset &rs, const QVariantList &valores)
{
    return openRecordsetOn(ConexionPrincipal(), sql, rs, valores);
}

void CerrarRecordset(Recordset &rs, bool liberar)
{
    // liberar also replaces rs with an empty Recordset.
    rs.close();
    if (liberar)
        rs = Recordset();
}

bool AbrirRecordsetSecundario(const QString &sql, Recordset &rs, const QVariantList &valores)
{
    return openRecordsetOn(ConexionSecundaria(), sql, rs, valores);
}

void CerrarRecordsetSecundario(Recordset &rs, bool liberar)
{
    CerrarRecordset(rs, liberar);
}

QVariant UltimoIdInsertado()
{
    DatabaseConnection *connection = ConexionPrincipal();
    // Without a main connection the result is a null QVariant.
    return connection ? connection->lastInsertId() : QVariant();
}

} // namespace pexalo
