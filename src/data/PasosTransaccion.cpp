#include "PasosTransaccion.h"

#include "DatabaseConnection.h"
#include "Recordset.h"
#include "StatementCatalogue.h"
#include "Transaction.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

namespace pexalo {
namespace {

const QString pasoAnteriorFallido
    = QStringLiteral("La base de datos rechazó un paso anterior; no se guardó nada.");
const QString baseOcupada = QStringLiteral(
    "La base de datos está ocupada por otro usuario y no se guardó nada. Intente nuevamente.");

} // namespace

PasosTransaccion::PasosTransaccion(DatabaseConnection &connection)
    : m_db(connection)
{
}

ResultadoPasos PasosTransaccion::enTransaccion(const std::function<bool()> &cuerpo)
{
    // Only a transaction of its own runs again: one joined inside a caller's
    // ends with the caller's, which decides.
    const bool propia = !m_db.inTransaction();
    intentar(cuerpo);
    if (propia && !m_resultado.ok() && m_db.transactionInConflict()) {
        // A moment for the transaction that went on to take the rows this one
        // let go: run again at once, this one could take them back first (an
        // engine may not queue it behind the waiter) and meet it again.
        QThread::msleep(QRandomGenerator::global()->bounded(100, 200));
        intentar(cuerpo);
    }
    return m_resultado;
}

void PasosTransaccion::intentar(const std::function<bool()> &cuerpo)
{
    m_resultado = {};
    Transaction transaccion(m_db);
    if (!transaccion.begun()) {
        fallar();
        // Nothing ran before: the transaction could not take the database.
        if (m_resultado.motivo == pasoAnteriorFallido)
            m_resultado.motivo = baseOcupada;
    } else if (!cuerpo()) {
        transaccion.rollback();
        if (m_resultado.ok())
            fallar(pasoAnteriorFallido);
        // The rollback may be what shows that the server went away.
        else if (m_resultado.falla == ResultadoPasos::Falla::BaseDatos && m_db.connectionLost())
            fallar();
    } else if (!transaccion.commit()) {
        fallar();
    }
}

bool PasosTransaccion::consulta(const QString &nombre, const QVariantList &valores,
                                Recordset *filas)
{
    const SavedQuery *query = StatementCatalogue::program().find(nombre, m_db.dialect().name());
    if (!query || query->parameterCount != valores.size()) {
        return fallar(QStringLiteral("La consulta guardada '%1' no existe o recibió %2 parámetros.")
                          .arg(nombre)
                          .arg(valores.size()));
    }
    return m_db.execute(query->sql, valores, filas).ok || fallar();
}

bool PasosTransaccion::ejecutar(const QString &sql, const QVariantList &valores,
                                int *filasAfectadas)
{
    const StatementResult hecho = m_db.execute(sql, valores);
    if (!hecho.ok)
        return fallar();
    if (filasAfectadas)
        *filasAfectadas = hecho.rowsAffected;
    return true;
}

bool PasosTransaccion::leer(const QString &sql, const QVariantList &valores, Recordset &filas)
{
    return m_db.execute(sql, valores, &filas).ok || fallar();
}

bool PasosTransaccion::leerBloqueando(const QString &sql, const QVariantList &valores,
                                      Recordset &filas)
{
    return leer(sql + m_db.dialect().rowLockClause(), valores, filas);
}

int PasosTransaccion::ultimoId()
{
    const int id = m_db.lastInsertId().toInt();
    if (id <= 0) {
        fallar();
        return 0;
    }
    return id;
}

bool PasosTransaccion::rechazar(const QString &motivo, const QString &titulo)
{
    m_resultado = {ResultadoPasos::Falla::Rechazo, motivo, titulo, 0};
    return false;
}

bool PasosTransaccion::fallar()
{
    const QList<DatabaseError> &errores = m_db.lastErrors();
    // A number out of range is the user's to mend, not a failure of the database.
    if (m_db.lastErrorKind() == ErrorKind::OutOfRange)
        return rechazar(errores.constFirst().message);
    QStringList palabras;
    for (const DatabaseError &error : errores)
        palabras.append(error.message);
    if (m_db.lastErrorKind() == ErrorKind::Busy)
        fallar(baseOcupada);
    else if (palabras.isEmpty())
        fallar(pasoAnteriorFallido);
    else
        fallar(palabras.join(QLatin1Char('\n')));
    m_resultado.numeroError = errores.isEmpty() ? 0 : errores.first().nativeCode;
    return false;
}

bool PasosTransaccion::fallar(const QString &motivo)
{
    m_resultado = {ResultadoPasos::Falla::BaseDatos, motivo, {}, 0};
    return false;
}

ResultadoPasos enTransaccion(DatabaseConnection &connection,
                             const std::function<bool(PasosTransaccion &)> &cuerpo)
{
    PasosTransaccion pasos(connection);
    return pasos.enTransaccion([&] { return cuerpo(pasos); });
}

} // namespace pexalo
