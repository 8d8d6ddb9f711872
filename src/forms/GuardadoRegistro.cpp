/*
 * Runs one maintenance-form save inside a Transaction on the main connection. preparar reads and
 * decides inside it, then its write runs through EjecutarConsulta. The transaction is committed
 * only when that write succeeded and, for an update, touched a row. Any failure message gathered
 * while the transaction is open is passed to reportFailure only after the transaction's scope has
 * closed. A refusal from preparar, or a failed query, returns without committing.
 */
#include "GuardadoRegistro.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/DatabaseConnection.h"
#include "data/Transaction.h"

namespace pexalo {
namespace {

const QString registroInexistente
    = QStringLiteral("El registro que estaba modificando ya no existe.");

QString errorsOf(const DatabaseConnection &connection)
{
    return mensajeFallaConDetalle(fallaDe(connection), Operacion::GuardarRegistro);
}

} // namespace

SaveResult guardarRegistro(const PreparacionRegistro &preparar,
                           const std::function<void(const QString &text)> &reportFailure)
{
    DatabaseConnection *connection = ConexionPrincipal();
    // Without a main connection no transaction is attempted and the caller gets Failed.
    if (!connection) {
        reportFailure(mensajeConexionCerrada());
        return SaveResult::Failed;
    }
    QString failure;
    SaveResult outcome = SaveResult::Failed;
    {
        Transaction transaction(*connection);
        if (!transaction.begun()) {
            failure = errorsOf(*connection);
        } else {
            // preparar runs only after the transaction has begun, so what it reads belongs to the
            // same transaction as the write.
            const std::variant<EscrituraRegistro, SaveResult> preparada = preparar();
            if (const auto *refused = std::get_if<SaveResult>(&preparada)) {
                outcome = *refused;
            } else {
                const auto &escritura = std::get<EscrituraRegistro>(preparada);
                Recordset result;
                bool ok = false;
                const int affected
                    = EjecutarConsulta(escritura.consulta, result, escritura.valores, &ok);
                // A failed query leaves failure empty, so reportFailure stays silent. Only a
                // duplicate key, in a write that asked for it, turns Failed into Duplicate.
                if (!ok) {
                    // EjecutarConsulta has its boxes; some forms also say what repeats.
                    if (escritura.duplicadoAparte
                        && connection->lastErrorKind() == ErrorKind::DuplicateKey)
                        outcome = SaveResult::Duplicate;
                } else if (escritura.actualiza && affected == 0) {
                    // An update that matched no rows means the record is gone, so no commit is
                    // attempted.
                    failure = registroInexistente;
                } else if (transaction.commit()) {
                    outcome = SaveResult::Saved;
                } else {
                    failure = errorsOf(*connection);
                }
            }
        }
    }
    // The Transaction has been destroyed by now, so the message is shown after it has ended.
    if (!failure.isEmpty())
        reportFailure(failure);
    return outcome;
}

} // namespace pexalo
