#include "EliminacionCompra.h"

#include "documents/GuardadoDocumento.h"

#include "core/Traduccion.h"
#include "documents/VinculoRecibos.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"

namespace pexalo {
namespace {

const QString conRecibo
    = QStringLiteral("No es posible eliminar esta compra pues ya tiene un recibo de pago.");
const QString conDevolucion = QStringLiteral(
    "No es posible eliminar esta compra pues ya tiene una devolución (%1). Anule primero la "
    "devolución.");
const QString yaNoExiste = QStringLiteral("La compra seleccionada ya no existe.");

// Refuses the purchase that a receipt (not annulled) paid, or that a return
// (not annulled) returns part of: the return took its stock out of the lot the
// purchase brought it into, and deleting the purchase would take it out again.
bool sinPagosNiDevoluciones(PasosTransaccion &pasos, int facId)
{
    const CommandStatement pagos = sentenciaPagos(Cuenta::Proveedores, facId);
    Recordset recibos;
    if (!pasos.leer(pagos.sql, pagos.values, recibos))
        return false;
    if (recibos.recordCount() > 0)
        return pasos.rechazar(Traducir(conRecibo));
    return pasos.rechazarSiHay(QStringLiteral("SELECT DevNumero, DevId FROM facturas_devoluciones "
                                              "WHERE FacId = ? AND DevAnulada = 0 ORDER BY DevId"),
                               {facId}, Traducir(conDevolucion),
                               Traducir(QStringLiteral("Atención")));
}

} // namespace

bool compraEliminable(DatabaseConnection &connection, int facId)
{
    GuardadoDocumento pasos(connection, Operacion::Leer);
    return pasos.comprobar([&] { return sinPagosNiDevoluciones(pasos, facId); });
}

bool compraEliminableMostrando(int facId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    return connection && compraEliminable(*connection, facId);
}

bool eliminarCompraMostrando(int facId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    return connection && eliminarCompra(*connection, facId);
}

bool eliminarCompra(DatabaseConnection &connection, int facId)
{
    GuardadoDocumento pasos(connection, Operacion::Eliminar);
    return pasos.guardar([&] {
        // The purchase is taken first: a receipt paying it or a return of it
        // on another workstation is either stored before this looks for it,
        // or waits and then finds the purchase gone.
        Recordset compra;
        if (!pasos.leerBloqueando(QStringLiteral("SELECT FacId FROM facturas WHERE FacId = ?"),
                                  {facId}, compra))
            return false;
        if (compra.absolutePosition() < 1)
            return pasos.rechazar(Traducir(yaNoExiste));
        if (!sinPagosNiDevoluciones(pasos, facId))
            return false;
        // The purchase is claimed first: of two workstations deleting it at
        // once, the second finds it gone and gives nothing back.
        int borradas = 0;
        if (!pasos.ejecutar(QStringLiteral("DELETE FROM facturas WHERE FacId = ?"), {facId},
                            &borradas))
            return false;
        if (borradas != 1)
            return pasos.rechazar(Traducir(yaNoExiste));
        if (!pasos.mover(pasos.stock().quitarCompra(facId)))
            return false;
        for (const char *tabla :
             {"cuenta_corriente_proveedores", "acreedores", "facturas_productos"}) {
            if (!pasos.ejecutar(
                    QStringLiteral("DELETE FROM %1 WHERE FacId = ?").arg(QLatin1String(tabla)),
                    {facId}))
                return false;
        }
        return true;
    });
}

} // namespace pexalo
