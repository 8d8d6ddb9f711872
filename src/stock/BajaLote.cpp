/*
 * Decides whether a lot may be deleted and deletes it. motivoParaConservarLote reads the lot's
 * quantity, then counts, table by table in lineasMovidas, the lines whose movement flag is set,
 * and stops at the first reason found. eliminarLote runs that check, the deletion and a second
 * check in one transaction, committing only when no reason remains. Every message is queued with
 * afterTransaction. The overloads without a connection use the main one and report a closed
 * connection.
 */
#include "BajaLote.h"

#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"

namespace pexalo {

using namespace Qt::StringLiterals;

namespace {

// The document lines that move a lot, each with the flag it carries while its
// movement stands (annulment clears it).
struct LineasMovidas {
    const char *tabla;
    const char *bandera;
};
constexpr LineasMovidas lineasMovidas[] = {
    {"facturas_productos", "FacProAltaStock"},
    {"facturas_devoluciones_productos", "DevProBajaStock"},
    {"remitos_productos", "RemProBajaStock"},
    {"ventas_productos", "VenProBajaStock"},
    {"ventas_devoluciones_productos", "DevProAltaStock"},
};

// A read whose failure is shown as AbrirRecordset shows it, once the open
// transaction, if any, has ended.
bool leer(DatabaseConnection &connection, const QString &sql, Recordset &rs,
          const QVariantList &values)
{
    // Reset before each statement, since one recordset serves several reads in turn.
    rs = Recordset();
    if (connection.execute(sql, values, &rs).ok)
        return true;
    MostrarFallaConsulta(connection, sql);
    return false;
}

} // namespace

std::optional<QString> motivoParaConservarLote(int lotId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        MostrarError(0, mensajeConexionCerrada());
        return std::nullopt;
    }
    return motivoParaConservarLote(*connection, lotId);
}

std::optional<QString> motivoParaConservarLote(DatabaseConnection &connection, int lotId)
{
    Recordset rs;
    if (!leer(connection, u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, rs, {lotId}))
        return std::nullopt;
    // A null or zero quantity passes, and so does a lot with no row at all.
    if (rs.absolutePosition() > 0 && !rs.value(0).isNull() && rs.value(0).toDouble() != 0)
        return u"No es posible eliminar el Lote porque su cantidad en stock no es 0."_s;
    for (const LineasMovidas &lineas : lineasMovidas) {
        // e.g. for remitos_productos: "SELECT COUNT(*) FROM remitos_productos WHERE LotId = ? AND
        // RemProBajaStock <> 0".
        const QString sql = u"SELECT COUNT(*) FROM %1 WHERE LotId = ? AND %2 <> 0"_s.arg(
            QLatin1String(lineas.tabla), QLatin1String(lineas.bandera));
        if (!leer(connection, sql, rs, {lotId}))
            return std::nullopt;
        if (rs.absolutePosition() > 0 && rs.value(0).toInt() > 0)
            return u"No es posible eliminar el Lote porque hay documentos que movieron su "
                   "stock."_s;
    }
    return QString();
}

namespace {

// Shown once the transaction has ended, so that no box holds its locks.
void mostrarFallaDeConexion(DatabaseConnection &connection)
{
    const QString texto
        = mensajeFallaConDetalle(fallaDe(connection), Operacion::EliminarRegistro);
    connection.afterTransaction([texto] { MostrarError(0, texto); });
}

} // namespace

void eliminarLote(int lotId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        MostrarError(0, mensajeConexionCerrada());
        return;
    }
    eliminarLote(*connection, lotId);
}

bool eliminarLote(DatabaseConnection &connection, int lotId)
{
    Transaction borrado(connection);
    if (!borrado.begun()) {
        mostrarFallaDeConexion(connection);
        return false;
    }
    std::optional<QString> motivo = motivoParaConservarLote(connection, lotId);
    // The failed read has already been reported by leer.
    if (!motivo)
        return false;
    if (motivo->isEmpty()) {
        Recordset rs;
        // The quantity test is repeated in the statement itself, so a stock entry saved after the
        // check keeps the row.
        if (!leer(connection,
                  u"DELETE FROM lotes WHERE LotId = ? AND COALESCE(LotCantidad, 0) = 0"_s, rs,
                  {lotId}))
            return false;
        // Still there: a movement saved meanwhile, which is told.
        motivo = motivoParaConservarLote(connection, lotId);
        if (!motivo)
            return false;
    }
    if (!motivo->isEmpty()) {
        // Told once the deletion has been rolled back.
        connection.afterTransaction([texto = *motivo] {
            showMessage(texto, u"Atención"_s, MessageIcon::Information);
        });
        return false;
    }
    // Only a commit ends the deletion; every earlier return leaves it uncommitted.
    if (!borrado.commit()) {
        mostrarFallaDeConexion(connection);
        return false;
    }
    return true;
}

} // namespace pexalo
