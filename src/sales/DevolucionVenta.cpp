/*
 * Configures the shared return form and save for sales returns, builds that form with printing
 * attached, and annuls a stored sales return. The descriptor names the tables, columns, queries,
 * messages and stock move, so frmDetalleDevolucion handles sales returns with no code of its own.
 * The annulment runs inside enTransaccion. A refusal is written to rechazo and only shown by the
 * main-connection overload once the transaction has returned.
 */
#include "DevolucionVenta.h"

#include "ImpresionVenta.h"

#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/PasosTransaccion.h"
#include "forms/frmVerificaUsuario.h"
#include "platform/MessageSink.h"
#include "documents/frmDetalleDevolucion.h"

namespace pexalo {
namespace {

// Passed through Traducir when it is shown, as the refusal text of an annulment that would leave a
// lot negative.
const QString loteCorto = QStringLiteral(
    "No es posible anular la devolución seleccionada porque no hay suficientes unidades en "
    "stock de alguno de los productos que contiene.");

} // namespace

DescriptorDevolucion devolucionVenta()
{
    DescriptorDevolucion d;
    d.tipo = TipoDocumento::DevolucionVenta;
    d.formulario = QStringLiteral("frmDetalleVentaDevolucion");
    d.tabla = QStringLiteral("ventas_devoluciones");
    d.tablaLineas = QStringLiteral("ventas_devoluciones_productos");
    d.campoMovido = QStringLiteral("DevProAltaStock");
    d.consultaInsertar = QStringLiteral("Venta_Devolucion_Insertar");
    d.consultaLinea = QStringLiteral("venta_devolucion_producto_insertar");
    d.referido = DocumentoReferido::venta();
    d.campoNumeroReferido = QStringLiteral("VenNumero");
    // Twelve, the same width the sale save uses for VenNumero.
    d.largoNumeroReferido = 12;
    d.campoFechaReferida = QStringLiteral("VenFecha");
    d.campoDeposito = QStringLiteral("DepIdOrigen");
    d.tablaLineasReferidas = QStringLiteral("ventas_productos");
    d.campoImporteReferido = QStringLiteral("VenProPrecio");
    d.campoCantidadReferida = QStringLiteral("VenProCantidad");
    d.campoMovidoReferido = QStringLiteral("VenProBajaStock");
    d.etiquetaReferencia = QStringLiteral("Doc.Vta.:");
    d.noExiste = QStringLiteral("El documento de venta no existe");
    d.anulado = QStringLiteral("La venta %1 está anulada: no admite devoluciones.");
    d.eligeReferido = QStringLiteral("Hay varias ventas con ese número. Elija la que devuelve:");
    d.tipoContacto = QStringLiteral("Clientes");
    d.etiquetaContacto = QStringLiteral("Cliente:");
    // A member pointer, so the shared save calls this stock move on its own MovimientoStock for
    // each line it stores.
    d.mover = &MovimientoStock::altaDevolucionVenta;
    d.cuenta = DescriptorDevolucion::Cuenta::Cliente;
    d.importeConCosto = false;
    d.tablaPendiente = QStringLiteral("deudores");
    return d;
}

QWidget *nuevoFormularioDevolucionVenta()
{
    auto *form = new frmDetalleDevolucion(devolucionVenta());
    // Runs after the save, with one call per stored document. devIds and numeros are paired by
    // index, and a missing number comes out as an empty string through value(i).
    form->imprimirDocumentos = [form](const Devolucion &devolucion, const DatosContacto &cliente) {
        if (estado().ImprimeVentas != QLatin1String("Si"))
            return;
        for (int i = 0; i < devolucion.devIds.size(); ++i) {
            const DocumentoImpreso documento{devolucion.devIds.at(i), devolucion.tipoDocumento,
                                             devolucion.numeros.value(i), cliente.nombreFantasia,
                                             cliente.ruc, cliente.direccion, devolucion.fecha};
            // The confirmation lambda lets the printing ask frmVerificaUsuario on this form. Each
            // document whose printing returns true resets the form through nuevoDocumento.
            if (imprimirDocumentoVenta(ImpresionVenta::Clase::DevolucionVenta, documento,
                                       [form] { return frmVerificaUsuario::confirmar(form); }))
                form->nuevoDocumento();
        }
    };
    return form;
}

namespace {

// The annulment's steps, inside the transaction.
bool anular(DatabaseConnection &connection, int devId, QString *rechazo)
{
    // The lots are read before the annulment and checked after it. Each check then sees the
    // quantity the annulment left.
    Recordset lotes;
    // The lots the return brought goods into; none goes below zero for it.
    if (!connection
             .execute(QStringLiteral("SELECT DISTINCT LotId FROM ventas_devoluciones_productos "
                                     "WHERE DevId = ? AND DevProAltaStock <> 0"),
                      {devId}, &lotes)
             .ok
        || !AnularDocumento(connection, DocumentoAnulable::DevolucionVenta, devId))
        return false;
    for (lotes.moveFirst(); !lotes.eof(); lotes.moveNext()) {
        Recordset lote;
        if (!connection
                 .execute(QStringLiteral("SELECT LotCantidad FROM lotes WHERE LotId = ?"),
                          {lotes.value(0)}, &lote)
                 .ok)
            return false;
        // A hair below zero is what adding and taking back decimals leaves.
        if (lote.absolutePosition() > 0 && lote.value(0).toDouble() < -1e-9) {
            if (rechazo)
                *rechazo = Traducir(loteCorto);
            return false;
        }
    }
    return true;
}

} // namespace

bool anularDevolucionVenta(DatabaseConnection &connection, int devId, QString *rechazo)
{
    return enTransaccion(
               connection,
               [&](PasosTransaccion &) {
                   // Cleared at each run of the steps. A refusal from an earlier call then can't
                   // be mistaken for this run's.
                   if (rechazo)
                       rechazo->clear();
                   return anular(connection, devId, rechazo);
               },
               Operacion::Anular)
        .ok();
}

bool anularDevolucionVenta(int devId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    // Without a main connection nothing is shown; the call just returns false.
    if (!connection)
        return false;
    QString rechazo;
    if (anularDevolucionVenta(*connection, devId, &rechazo))
        return true;
    // Shown once the transaction is over.
    if (!rechazo.isEmpty()) {
        showMessage(rechazo, Traducir(QStringLiteral("Verifique")), MessageIcon::Information);
        return false;
    }
    // An empty rechazo means the steps failed rather than refused. The connection's failure is
    // reported as a critical error.
    showMessage(mensajeFallaConDetalle(fallaDe(*connection), Operacion::Anular),
                applicationTitle(), MessageIcon::Critical);
    return false;
}

} // namespace pexalo
