/*
 * Runs the steps of one order change inside a transaction and records in resultado why it stopped.
 * Each step returns false once it records a refusal or a database failure, and the body passed to
 * enTransaccion is expected to return that false. enTransaccion rolls back on false and commits on
 * true. When a step fails without any words from the database, or when the transaction cannot
 * begin, it still gives a readable reason.
 */
#include "PasosTransaccion.h"

#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/StatementCatalogue.h"
#include "data/Transaction.h"

#include <QStringList>

namespace pexalo {
namespace {

// Used when the failure left no error words. enTransaccion compares resultado against this exact
// text to tell that case apart.
const QString pasoAnteriorFallido
    = QStringLiteral("La base de datos rechazó un paso anterior; no se guardó nada.");
const QString baseOcupada = QStringLiteral(
    "La base de datos está ocupada por otro usuario y no se guardó nada. Intente nuevamente.");

} // namespace

PasosTransaccion::PasosTransaccion(DatabaseConnection &connection)
    : m_db(connection)
{
}

bool PasosTransaccion::ejecutar(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    const StatementResult done = m_db.execute(sql, values);
    // On failure *rowsAffected is left as it was.
    if (!done.ok)
        return fallar();
    if (rowsAffected)
        *rowsAffected = done.rowsAffected;
    return true;
}

bool PasosTransaccion::consulta(const QString &name, const QVariantList &values)
{
    const SavedQuery *query = StatementCatalogue::program().find(name, m_db.dialect().name());
    // A saved query missing for this engine counts as a database failure, with its own words and
    // not the connection's errors.
    if (!query) {
        resultado.falla = ResultadoOrden::Falla::BaseDatos;
        resultado.motivo = QStringLiteral("No se encontró la consulta guardada '%1'.").arg(name);
        return false;
    }
    return ejecutar(query->sql, values);
}

bool PasosTransaccion::leer(const QString &sql, const QVariantList &values, Recordset &rows)
{
    // Short-circuits: on failure, fallar records the reason and returns false.
    return m_db.execute(sql, values, &rows).ok || fallar();
}

int PasosTransaccion::ultimoId()
{
    const int id = m_db.lastInsertId().toInt();
    // A key of 0 or below is treated as a failed insert.
    if (id <= 0) {
        fallar();
        return 0;
    }
    return id;
}

bool PasosTransaccion::rechazar(const QString &motivo)
{
    resultado.falla = ResultadoOrden::Falla::Rechazo;
    resultado.motivo = motivo;
    return false;
}

bool PasosTransaccion::fallar()
{
    resultado.falla = ResultadoOrden::Falla::BaseDatos;
    QStringList words;
    for (const DatabaseError &error : m_db.lastErrors())
        words.append(error.message);
    // A busy database takes precedence over any error words. Otherwise the errors are joined one
    // per line, for example two errors give two lines.
    if (m_db.lastErrorKind() == ErrorKind::Busy)
        resultado.motivo = baseOcupada;
    else if (words.isEmpty())
        resultado.motivo = pasoAnteriorFallido;
    else
        resultado.motivo = words.join(QLatin1Char('\n'));
    return false;
}

ResultadoOrden enTransaccion(DatabaseConnection &connection,
                             const std::function<bool(PasosTransaccion &)> &body)
{
    PasosTransaccion pasos(connection);
    Transaction transaction(connection);
    // A transaction that did not begin and left no error words is reported as a busy database and
    // not as a failed earlier step.
    if (!transaction.begun()) {
        pasos.fallar();
        if (pasos.resultado.motivo == pasoAnteriorFallido)
            pasos.resultado.motivo = baseOcupada;
        return pasos.resultado;
    }
    if (!body(pasos)) {
        transaction.rollback();
        // The body returned false without recording anything, so a generic reason is supplied so
        // that the caller still sees a failure.
        if (pasos.resultado.ok())
            pasos.resultado = {ResultadoOrden::Falla::BaseDatos, pasoAnteriorFallido};
        return pasos.resultado;
    }
    // A failed commit turns an otherwise successful result into a database failure.
    if (!transaction.commit())
        pasos.fallar();
    return pasos.resultado;
}

} // namespace pexalo
