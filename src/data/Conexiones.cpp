#include "Conexiones.h"

#include "StatementCatalogue.h"
#include "platform/MessageSink.h"

#include <memory>

namespace pexalo {
namespace {

// The numbers the failure box gives, by what went wrong.
constexpr qint64 errorGeneral = -2147467259;
constexpr qint64 errorIntegrity = -2147217873;
constexpr qint64 errorUnknownQuery = -2147217865;
constexpr qint64 errorParameterCount = -2147217904;

std::unique_ptr<DatabaseConnection> &mainConnection()
{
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
    if (!opened->open(dataSource, password, use))
        throw ConnectionError(opened->openError().toStdString());
    return opened;
}

void showErrorBox(qint64 number, const QString &description)
{
    showMessage(errorBoxText(number, description), applicationTitle());
}

// Shown once the connection's transaction, if one is open, has ended.
void showErrorBoxAfterTransaction(DatabaseConnection &connection, qint64 number,
                                  const QString &description)
{
    connection.afterTransaction([number, description] { showErrorBox(number, description); });
}

void showConnectionErrors(DatabaseConnection &connection)
{
    for (const DatabaseError &error : connection.lastErrors())
        showErrorBoxAfterTransaction(connection, error.nativeCode, error.message);
}

bool openRecordsetOn(DatabaseConnection *connection, const QString &sql, Recordset &rs,
                     const QVariantList &values)
{
    rs = Recordset();
    if (!connection) {
        showErrorBox(errorGeneral, QStringLiteral("La conexión con la base de datos no está abierta."));
        return false;
    }
    if (!connection->execute(sql, values, &rs).ok) {
        showConnectionErrors(*connection);
        return false;
    }
    return true;
}

} // namespace

QString errorBoxText(qint64 number, const QString &description)
{
    return QStringLiteral("Error número: ") + QString::number(number) + QLatin1Char('\n') + description;
}

DatabaseConnection *ConexionPrincipal()
{
    return mainConnection().get();
}

DatabaseConnection *ConexionSecundaria()
{
    return translationConnection().get();
}

void AbrirConexion(const QString &dataSource, const QString &password)
{
    mainConnection().reset();
    mainConnection() = openConnection(dataSource, password);
}

void CerrarConexion()
{
    mainConnection().reset();
}

void AbrirConexionSecundaria(const QString &dataSource, const QString &password)
{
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
        showErrorBox(errorGeneral, QStringLiteral("La conexión con la base de datos no está abierta."));
        return 0;
    }
    const SavedQuery *query = StatementCatalogue::program().find(nombre, connection->dialect().name());
    if (!query) {
        showErrorBoxAfterTransaction(
            *connection, errorUnknownQuery,
            QStringLiteral("No se encontró la consulta guardada '%1'.").arg(nombre));
        return 0;
    }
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
        showConnectionErrors(*connection);
        const ErrorKind kind = connection->lastErrorKind();
        const QString description = connection->lastErrors().isEmpty()
            ? QString()
            : connection->lastErrors().constLast().message;
        const bool integrity = kind == ErrorKind::DuplicateKey || kind == ErrorKind::Constraint;
        showErrorBoxAfterTransaction(*connection, integrity ? errorIntegrity : errorGeneral,
                                     description);
        return 0;
    }
    if (ok)
        *ok = true;
    return result.rowsAffected;
}

bool AbrirRecordset(const QString &sql, Recordset &rs, const QVariantList &valores)
{
    return openRecordsetOn(ConexionPrincipal(), sql, rs, valores);
}

void CerrarRecordset(Recordset &rs, bool liberar)
{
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
    return connection ? connection->lastInsertId() : QVariant();
}

} // namespace pexalo
