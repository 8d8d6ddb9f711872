#include "PasosTransaccion.h"

#include "DataChanges.h"
#include "DatabaseConnection.h"
#include "MensajesDatos.h"
#include "Recordset.h"
#include "StatementCatalogue.h"
#include "Transaction.h"

#include <QRandomGenerator>
#include <QThread>

namespace pexalo {

PasosTransaccion::PasosTransaccion(DatabaseConnection &connection, Operacion operacion)
    : m_db(connection)
    , m_operacion(operacion)
{
}

ResultadoPasos PasosTransaccion::enTransaccion(const std::function<bool()> &cuerpo)
{
    // Only a transaction of its own runs again: one joined inside a caller's
    // ends with the caller's, which decides.
    const bool propia = !m_db.inTransaction();
    intentar(cuerpo, propia);
    for (int vez = 1; propia && vez < vecesEnConflicto && !m_resultado.ok()
                      && m_db.transactionInConflict();
         ++vez) {
        esperarTrasConflicto(vez);
        intentar(cuerpo, propia);
    }
    return m_resultado;
}

void PasosTransaccion::esperarTrasConflicto(int vez)
{
    // A moment for the transaction that went on to take the rows this one
    // let go: run again at once, this one could take them back first (an
    // engine may not queue it behind the waiter) and meet it again. Each
    // wait is longer, and random, so that two that met do not meet again.
    QThread::msleep(QRandomGenerator::global()->bounded(100, 200) * vez);
}

void PasosTransaccion::intentar(const std::function<bool()> &cuerpo, bool propia)
{
    m_resultado = {};
    Transaction transaccion(m_db);
    CommitMark marca(m_db);
    if (!transaccion.begun()) {
        // Nothing ran before: without an error of its own, the transaction
        // could not take the database.
        if (m_db.lastErrors().isEmpty())
            m_resultado = {ResultadoPasos::Falla::BaseDatos,
                           mensajeFalla(ErrorKind::Busy, m_operacion), {}, {}};
        else
            fallar();
    } else if (!cuerpo() || (propia && !marca.write())) {
        transaccion.rollback();
        // A body that stopped at a statement of its own: that statement's failure.
        if (m_resultado.ok())
            fallar();
        // The rollback may be what shows that the server went away.
        else if (m_resultado.falla == ResultadoPasos::Falla::BaseDatos && m_db.connectionLost())
            fallar();
    } else if (!transaccion.commit()) {
        if (propia && m_db.commitLost())
            contarDesenlace(marca.outcome());
        else
            fallar();
    }
}

void PasosTransaccion::contarDesenlace(CommitMark::Outcome desenlace)
{
    switch (desenlace) {
    case CommitMark::Outcome::Kept:
        // Kept before the server went away: the save stands, as if answered.
        qWarning("The connection was lost at a commit, which the server had kept");
        m_resultado = {};
        announceDataChange();
        return;
    case CommitMark::Outcome::NotKept:
        m_resultado = {ResultadoPasos::Falla::BaseDatos,
                       mensajeFalla(ErrorKind::CommitNotKept, m_operacion), {}, {}};
        return;
    case CommitMark::Outcome::Unknown:
        m_resultado = {ResultadoPasos::Falla::BaseDatos,
                       mensajeFalla(ErrorKind::CommitUnknown, m_operacion), {}, {}};
        return;
    }
}

bool PasosTransaccion::consulta(const QString &nombre, const QVariantList &valores,
                                Recordset *filas, int *filasAfectadas)
{
    const SavedQuery *query = StatementCatalogue::program().find(nombre, m_db.dialect().name());
    if (!query || query->parameterCount != valores.size()) {
        // A slip of the program: plain words, and what went wrong behind them.
        m_resultado = {ResultadoPasos::Falla::BaseDatos,
                       mensajeFalla(ErrorKind::Other, m_operacion), {},
                       QStringLiteral("La consulta guardada '%1' no existe o recibió %2 "
                                      "parámetros.")
                           .arg(nombre)
                           .arg(valores.size())};
        return false;
    }
    const StatementResult hecho = m_db.execute(query->sql, valores, filas);
    if (!hecho.ok)
        return fallar();
    if (filasAfectadas)
        *filasAfectadas = hecho.rowsAffected;
    return true;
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

bool PasosTransaccion::rechazar(const QString &motivo, const QString &titulo,
                                IdiomaMensajes idioma)
{
    m_resultado = {ResultadoPasos::Falla::Rechazo, motivo, titulo, {}, idioma};
    return false;
}

bool PasosTransaccion::rechazarSiHay(const QString &sql, const QVariantList &valores,
                                     const QString &motivo, const QString &titulo)
{
    Recordset filas;
    if (!leer(sql, valores, filas))
        return false;
    if (filas.absolutePosition() < 1)
        return true;
    const QString numero = filas.value(0).toString().trimmed();
    return rechazar(motivo.arg(numero.isEmpty() ? filas.value(1).toString() : numero), titulo);
}

bool PasosTransaccion::fallar()
{
    const FallaDatos falla = fallaDe(m_db);
    // A number out of range is the user's to mend, not a failure of the database.
    if (falla.tipo == ErrorKind::OutOfRange)
        return rechazar(mensajeFueraDeRango());
    m_resultado = {ResultadoPasos::Falla::BaseDatos, mensajeFalla(falla, m_operacion), {},
                   detalleFalla(falla)};
    return false;
}

bool PasosTransaccion::fallar(const QString &motivo, const QString &detalle)
{
    m_resultado = {ResultadoPasos::Falla::BaseDatos, motivo, {}, detalle};
    return false;
}

ResultadoPasos enTransaccion(DatabaseConnection &connection,
                             const std::function<bool(PasosTransaccion &)> &cuerpo,
                             Operacion operacion)
{
    PasosTransaccion pasos(connection, operacion);
    return pasos.enTransaccion([&] { return cuerpo(pasos); });
}

} // namespace pexalo
