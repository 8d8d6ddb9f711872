#include "EliminacionCompra.h"

#include "accounts/VinculoRecibos.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"
#include "stock/MovimientoStock.h"

#include <QStringList>

namespace pexalo {
namespace {

const QString atencion = QStringLiteral("Atención");
const QString conRecibo
    = QStringLiteral("No es posible eliminar esta compra pues ya tiene un recibo de pago.");
const QString yaNoExiste = QStringLiteral("La compra seleccionada ya no existe.");
const QString pasoAnteriorFallido
    = QStringLiteral("La base de datos rechazó un paso anterior; no se guardó nada.");
const QString baseOcupada = QStringLiteral(
    "La base de datos está ocupada por otro usuario y no se guardó nada. Intente nuevamente.");

ResultadoEliminacion fallaDe(const DatabaseConnection &connection)
{
    ResultadoEliminacion resultado{ResultadoEliminacion::Falla::BaseDatos, {}, applicationTitle()};
    QStringList palabras;
    for (const DatabaseError &error : connection.lastErrors())
        palabras.append(error.message);
    if (connection.lastErrorKind() == ErrorKind::Busy)
        resultado.motivo = baseOcupada;
    else if (palabras.isEmpty())
        resultado.motivo = pasoAnteriorFallido;
    else
        resultado.motivo = palabras.join(QLatin1Char('\n'));
    return resultado;
}

ResultadoEliminacion rechazo(const QString &motivo, const QString &titulo)
{
    return {ResultadoEliminacion::Falla::Rechazo, motivo, titulo};
}

// The steps inside the open transaction; the first refusal or failure ends them.
ResultadoEliminacion pasos(DatabaseConnection &connection, int facId)
{
    const CommandStatement pagos = sentenciaPagos(Cuenta::Proveedores, facId);
    Recordset recibos;
    if (!connection.execute(pagos.sql, pagos.values, &recibos).ok)
        return fallaDe(connection);
    if (recibos.recordCount() > 0)
        return rechazo(conRecibo, atencion);
    // The purchase is claimed first: of two workstations deleting it at
    // once, the second finds it gone and gives nothing back.
    const StatementResult borrada
        = connection.execute(QStringLiteral("DELETE FROM facturas WHERE FacId = ?"), {facId});
    if (!borrada.ok)
        return fallaDe(connection);
    if (borrada.rowsAffected != 1)
        return rechazo(yaNoExiste, atencion);
    MovimientoStock movimiento(connection);
    const ResultadoStock stock = movimiento.quitarCompra(facId);
    if (stock.falla == ResultadoStock::Falla::Rechazo)
        return rechazo(stock.motivo, QStringLiteral("Verifique"));
    if (!stock.ok())
        return {ResultadoEliminacion::Falla::BaseDatos, stock.motivo, applicationTitle()};
    for (const char *tabla : {"cuenta_corriente_proveedores", "acreedores", "facturas_productos"}) {
        if (!connection
                 .execute(QStringLiteral("DELETE FROM %1 WHERE FacId = ?").arg(QLatin1String(tabla)),
                          {facId})
                 .ok)
            return fallaDe(connection);
    }
    return {};
}

} // namespace

ResultadoEliminacion eliminarCompra(DatabaseConnection &connection, int facId)
{
    Transaction transaction(connection);
    if (!transaction.begun()) {
        ResultadoEliminacion resultado = fallaDe(connection);
        if (resultado.motivo == pasoAnteriorFallido)
            resultado.motivo = baseOcupada;
        return resultado;
    }
    ResultadoEliminacion resultado = pasos(connection, facId);
    if (!resultado.ok()) {
        transaction.rollback();
        return resultado;
    }
    if (!transaction.commit())
        return fallaDe(connection);
    return resultado;
}

bool eliminarCompraMostrando(int facId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection)
        return false;
    // The message waits until the transaction has ended.
    const ResultadoEliminacion resultado = eliminarCompra(*connection, facId);
    if (resultado.ok())
        return true;
    showMessage(resultado.motivo, resultado.titulo,
                resultado.falla == ResultadoEliminacion::Falla::Rechazo ? MessageIcon::Information
                                                                         : MessageIcon::Critical);
    return false;
}

} // namespace pexalo
