/*
 * Decides who may move purchase orders to a guarded state, and applies a state to a list of
 * orders. permisoDe gives the permission a state needs, and procesadoPor looks that permission up
 * for a login under the order module. cambiar writes the state with the id procesadoPor found, in
 * one transaction.
 */
#include "CambioEstadoOrdenes.h"

#include "OrdenCompra.h"

#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/PasosTransaccion.h"
#include "data/Recordset.h"

#include <QStringList>

namespace pexalo {
namespace {

// The module of purchase orders in usuarios_permisos.
constexpr int moduloOrdenes = 2;

} // namespace

CambioEstadoOrdenes::CambioEstadoOrdenes(DatabaseConnection &connection)
    : m_connection(connection)
{
}

bool CambioEstadoOrdenes::requiereAutorizacion(const QString &estado)
{
    return permisoDe(estado) != 0;
}

int CambioEstadoOrdenes::permisoDe(const QString &estado)
{
    // Only these two states are guarded, and every other state, unknown ones included, gives 0.
    if (estado == estados::enTramite)
        return 5;
    if (estado == estados::cumplida)
        return 7;
    return 0;
}

std::optional<int> CambioEstadoOrdenes::procesadoPor(const QString &estado, const QString &login,
                                                     QString *fallo)
{
    if (fallo)
        fallo->clear();
    const int permiso = permisoDe(estado);
    // No query runs for an unguarded state; 0 is what is written.
    if (permiso == 0)
        return 0;
    Recordset rows;
    // sameText gives the dialect's comparison that ignores letter case. ORDER BY UsuId picks the
    // lowest id when several logins match.
    if (!m_connection
             .execute(QStringLiteral("SELECT u.UsuId FROM usuarios u INNER JOIN usuarios_permisos p "
                                     "ON p.UsuId = u.UsuId WHERE %1 "
                                     "AND p.ModId = ? AND p.PerId = ? ORDER BY u.UsuId")
                          .arg(m_connection.dialect().sameText(QStringLiteral("u.UsuLogin"))),
                      {login, moduloOrdenes, permiso}, &rows)
             .ok) {
        if (fallo)
            *fallo = mensajeFallaConDetalle(fallaDe(m_connection), Operacion::Leer);
        return std::nullopt;
    }
    if (rows.eof())
        return std::nullopt;
    return rows.value(0).toInt();
}

ResultadoCambioEstado CambioEstadoOrdenes::cambiar(const QString &estado, int procesadoId,
                                                   const QList<int> &ordIds)
{
    ResultadoCambioEstado cambio;
    if (!estados::todos.contains(estado))
        return cambio;
    const bool guardado = requiereAutorizacion(estado);
    // The authorised test and the change are one statement, so an order
    // de-authorised meanwhile is not passed on.
    const QString sql = guardado
        ? QStringLiteral("UPDATE ordenes SET OrdEstado = ?, ProcesadoId = ? "
                         "WHERE OrdId = ? AND AutorizanteId > 0")
        : QStringLiteral("UPDATE ordenes SET OrdEstado = ?, ProcesadoId = ? WHERE OrdId = ?");
    // An unguarded state writes 0 whatever procesadoId was passed.
    const int procesado = guardado ? procesadoId : 0;
    cambio.resultado = enTransaccion(m_connection, [&](PasosTransaccion &pasos) {
        // The list is cleared at the start of the steps, so ids do not pile up if the steps run
        // more than once.
        cambio.noAutorizadas.clear();
        for (const int ordId : ordIds) {
            int filas = 0;
            if (!pasos.ejecutar(sql, {estado, procesado, ordId}, &filas))
                return false;
            // An order that is not authorised, or no longer exists, matches no row and is listed
            // here.
            if (guardado && filas == 0)
                cambio.noAutorizadas.append(ordId);
        }
        return true;
    });
    // Nothing was written, so no order is reported as skipped.
    if (!cambio.resultado.ok())
        cambio.noAutorizadas.clear();
    return cambio;
}

} // namespace pexalo
