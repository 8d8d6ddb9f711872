/*
 * Saves a purchase, new or edited, as one GuardadoDocumento transaction. A new purchase's row is
 * inserted first. An edit's row is first held and checked against receipts, then its supplier
 * movements are deleted and the row is updated. Lines not yet stored have their stock moved and
 * are inserted, and every line posts a supplier movement. With the current-account module on, a
 * summary movement carries the total and its id goes on the purchase; a credit document then gets
 * its creditor entry inserted or adjusted. The caller's Compra receives the id and lines only
 * after the transaction succeeded.
 */
#include "GuardadoCompra.h"

#include "core/Traduccion.h"
#include "documents/GuardadoDocumento.h"

#include "documents/VinculoRecibos.h"
#include "core/Estado.h"
#include "core/NumeroDocumento.h"
#include "data/Recordset.h"

#include <QHash>

namespace pexalo {
namespace {

// Passed to rechazar untranslated, with IdiomaMensajes::Espanol, rather than through Traducir.
const QString conRecibo
    = QStringLiteral("No es posible modificar esta compra pues ya tiene un recibo de pago.");

// A warehouse id of 0 means none: it is passed as a null QVariant of type int instead of 0, so
// depId 3 binds 3 and depId 0 binds a null.
QVariant depositoOVacio(int depId)
{
    return depId != 0 ? QVariant(depId) : QVariant(QMetaType::fromType<int>());
}

// The stored purchase's state before an edit.
struct Guardada {
    // The supplier stored before the edit; ajustarAcreedor compares it with the form's to decide
    // whether the creditor entry moves.
    int empId = 0;
    // The stored warehouse, which receives the stock of lines an edit adds.
    int depId = 0;
    double total = 0.0; // its summary movements' total, 0 without one
};

// The purchase is taken first, so that a receipt paying it, its deletion or
// another edit on another workstation waits for this edit (or this edit for
// them) and everything below is read as it stands once they are done.
bool leerGuardada(GuardadoDocumento &pasos, int facId, Guardada &guardada)
{
    Recordset fila;
    if (!pasos.leerBloqueando(QStringLiteral("SELECT EmpId, DepId FROM facturas WHERE FacId = ?"),
                              {facId}, fila))
        return false;
    // No row under the hold: the purchase was deleted before this edit could take it.
    if (fila.absolutePosition() < 1)
        return pasos.rechazar(Traducir(
            QStringLiteral("La compra ya no existe: otro usuario la eliminó. No se guardó nada.")));
    // Read before the receipt check so that ajustarAcreedor looks for the creditor entry under the
    // old supplier.
    guardada.empId = fila.value(0).toInt();
    guardada.depId = fila.value(1).toInt();
    const CommandStatement pagos = sentenciaPagos(Cuenta::Proveedores, facId);
    Recordset pago;
    if (!pasos.leer(pagos.sql, pagos.values, pago))
        return false;
    // Any row of the payments statement refuses the edit before anything is written.
    if (pago.absolutePosition() > 0)
        return pasos.rechazar(conRecibo, QStringLiteral("Atención"), IdiomaMensajes::Espanol);
    Recordset total;
    if (!pasos.leer(QStringLiteral("SELECT SUM(CtaDebe) FROM cuenta_corriente_proveedores "
                                   "WHERE FacId = ?"),
                    {facId}, total))
        return false;
    // With no row the stored total is 0; the new total then counts in full as the difference.
    guardada.total = total.absolutePosition() > 0 ? total.value(0).toDouble() : 0.0;
    return true;
}

// The creditor entry of an edited credit purchase: what returns and the like
// took off it stays taken off; the purchase's change of total is added, and
// the entry goes with the purchase to its new supplier.
bool ajustarAcreedor(GuardadoDocumento &pasos, const Compra &compra, const Guardada &guardada,
                     double total)
{
    // For example, a stored total of 1000 and a new one of 1200 give +200; an entry a return
    // lowered to 700 ends at 900.
    const double diferencia = total - guardada.total;
    // Held: a return lowering it meanwhile must not be lost when it moves.
    Recordset vieja;
    if (!pasos.leerBloqueando(
            QStringLiteral("SELECT Importe FROM acreedores WHERE EmpId = ? AND FacId = ?"),
            {guardada.empId, compra.facId}, vieja))
        return false;
    const bool habia = vieja.absolutePosition() > 0;
    // Same supplier and an entry found: only the difference is added in place, so whatever a
    // return took off stays off.
    if (habia && guardada.empId == compra.empId)
        return pasos.ejecutar(QStringLiteral("UPDATE acreedores SET Importe = Importe + ? "
                                             "WHERE EmpId = ? AND FacId = ?"),
                              {diferencia, compra.empId, compra.facId});
    // Moving to another supplier carries the held amount plus the difference (700 + 200 = 900);
    // with no entry before, the new total itself.
    const double importe = habia ? vieja.value(0).toDouble() + diferencia : total;
    // The old supplier's row goes first, so the purchase keeps a single entry.
    if (habia
        && !pasos.ejecutar(QStringLiteral("DELETE FROM acreedores WHERE EmpId = ? AND FacId = ?"),
                           {guardada.empId, compra.facId}))
        return false;
    int cambiadas = 0;
    if (!pasos.ejecutar(QStringLiteral("UPDATE acreedores SET Importe = ? "
                                       "WHERE EmpId = ? AND FacId = ?"),
                        {importe, compra.empId, compra.facId}, &cambiadas))
        return false;
    // An entry already under the new supplier is overwritten; only when the update changed no row
    // is a new one inserted.
    return cambiadas > 0
        || pasos.consulta(QStringLiteral("acreedor_insertar"),
                          {compra.empId, compra.facId, importe});
}

} // namespace

GuardadoCompra::GuardadoCompra(DatabaseConnection &connection)
    : m_db(connection)
{
}

bool GuardadoCompra::guardar(Compra &compra)
{
    // facId 0 marks a new purchase; everything below branches on this.
    const bool nueva = compra.facId == 0;
    // Read once before the transaction: unless it is "Si", no summary movement or creditor entry
    // is written.
    const bool cuentaCorriente = estado().ModuloCuentaCorriente == QLatin1String("Si");
    // Returns name the purchase by this number.
    const QString numero = numeroDocumento(compra.numero);
    // The body works on copies, so a rolled-back save leaves the caller's purchase as it was.
    QList<LineaDocumento> lineas = compra.lineas;
    int facId = compra.facId;
    GuardadoDocumento pasos(m_db);
    const bool guardada = pasos.guardar([&]() -> bool {
        if (!pasos.cifrasAdmitidas(lineas))
            return false;
        Guardada antes;
        if (nueva) {
            if (!pasos.consulta(QStringLiteral("Factura_Insertar"),
                                {compra.tipoDocumento, numero, compra.fecha,
                                 compra.descripcion, compra.empId, depositoOVacio(compra.depId),
                                 compra.login}))
                return false;
            // ultimoId gives 0 after recording the failure, and returning false rolls everything
            // back.
            facId = pasos.ultimoId();
            if (facId == 0)
                return false;
        } else {
            // Held and checked before the delete below, so a paid purchase keeps its movements.
            if (!leerGuardada(pasos, facId, antes))
                return false;
            // Every movement is posted afresh below, with the form's date.
            if (!pasos.ejecutar(QStringLiteral("DELETE FROM cuenta_corriente_proveedores "
                                               "WHERE FacId = ?"),
                                {facId})
                || !pasos.consulta(QStringLiteral("Factura_Actualizar"),
                                   {compra.tipoDocumento, numero, compra.fecha,
                                    compra.descripcion, compra.empId, compra.login, facId}))
                return false;
        }
        QHash<int, DatosProducto> productos;
        if (!pasos.leerProductos(lineas, productos))
            return false;
        // The lines stored (and moved) now: all of a new purchase, those an edit adds.
        QList<bool> guardarLineas;
        // One flag per line, read by index below: flagged lines are moved and inserted, the rest
        // only post their movement.
        if (!pasos.lineasNuevas(lineas, facId, nueva, QStringLiteral("Facturas_Productos_Existe"),
                                guardarLineas))
            return false;
        FilasStock filas;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            if (guardarLineas.at(i)) {
                const LineaDocumento &linea = lineas.at(i);
                // A new purchase uses the form's warehouse, an edit the stored one.
                filas.totales.append({nueva ? compra.depId : antes.depId, linea.proId, true});
                filas.lotes.append(linea.lote);
            }
        }
        // All added lines' rows go to tomarEnOrden in one call, before any line's altaCompra.
        if (!pasos.mover(pasos.stock().tomarEnOrden(filas)))
            return false;
        // Summed over every line, stored or added, for the summary movement and the creditor
        // entry.
        double total = 0.0;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            LineaDocumento &linea = lineas[i];
            // A product deleted meanwhile gives no currency, VAT or unit.
            const DatosProducto producto = productos.value(linea.proId);
            total += GuardadoDocumento::totalLinea(linea.cantidad, linea.importe, producto.iva);
            if (guardarLineas.at(i)) {
                // Only lines being stored need a lot; a line without one refuses the whole save.
                if (!pasos.conLote(linea))
                    return false;
                const ResultadoStock movimiento
                    = pasos.stock().altaCompra(facId, {linea.proId, linea.lote, linea.cantidad});
                if (!pasos.mover(movimiento)
                    || !pasos.consulta(QStringLiteral("Factura_Producto_Insertar"),
                                       {facId, linea.proId, linea.importe, producto.moneda,
                                        producto.iva, linea.cantidad, movimiento.banderaMovido(),
                                        linea.lote}))
                    return false;
                // Set on the copy only; it reaches the caller when the save commits.
                linea.movido = movimiento.movido;
            }
            // Each line posts its amount as haber with debe 0; the summary below posts the total
            // as debe.
            if (!pasos.movimientoProveedor(
                    GuardadoDocumento::conceptoLinea(linea.descripcion, linea.cantidad,
                                                     producto.unidad),
                    compra.fecha, GuardadoDocumento::importeLinea(linea.cantidad, linea.importe, producto.iva), 0,
                    facId))
                return false;
        }
        // Without current account the save ends after the line movements.
        if (!cuentaCorriente)
            return true;
        int ctaId = 0;
        // The summary movement's id is stored as the purchase's CtaId.
        if (!pasos.movimientoProveedor(QStringLiteral("Compra según ") + compra.tipoDocumento
                                           + QStringLiteral(" número ") + numero,
                                       compra.fecha, 0, total, facId, &ctaId)
            || !pasos.ejecutar(QStringLiteral("UPDATE facturas SET CtaId = ? WHERE FacId = ?"),
                               {ctaId, facId}))
            return false;
        if (!GuardadoDocumento::esCredito(compra.tipoDocumento))
            return true;
        // A new credit purchase gets an entry for its whole total.
        if (nueva)
            return pasos.consulta(QStringLiteral("acreedor_insertar"),
                                  {compra.empId, facId, total});
        return ajustarAcreedor(pasos, compra, antes, total);
    });
    // On failure compra keeps its original facId and lines.
    if (!guardada)
        return false;
    compra.facId = facId;
    compra.lineas = lineas;
    return true;
}

} // namespace pexalo
