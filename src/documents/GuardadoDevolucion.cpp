/*
 * Stores a return inside one GuardadoDocumento transaction. It checks everything first, then takes
 * the document returned and the stock rows, then writes each document's header and its lines with
 * their stock and account movements, and finally lowers the open amount. Every step returns false
 * on refusal or failure, which rolls the whole save back. The caller's Devolucion gets keys,
 * numbers and moved flags only after the commit.
 */
#include "GuardadoDevolucion.h"

#include "DivisionDocumentos.h"

#include "core/Estado.h"
#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Recordset.h"

#include <QHash>

namespace pexalo {
namespace {

// The widths of DevNumero, TipDocDescripcion and UsuLogin.
constexpr int largoNumero = 12;
constexpr int largoTipo = 255;
constexpr int largoLogin = 20;

} // namespace

bool GuardadoDevolucion::rechazarReferido(PasosTransaccion &pasos, const Devolucion &devolucion,
                                          DocumentoReferido::Estado situacion) const
{
    // A missing document, or a descriptor with no annulled text, gets noExiste untranslated with
    // the Spanish flag; an annulled one gets anulado with the typed number.
    if (situacion == DocumentoReferido::Estado::Inexistente || m_d.anulado.isEmpty())
        return pasos.rechazar(m_d.noExiste, QStringLiteral("Atención"), IdiomaMensajes::Espanol);
    return pasos.rechazar(Traducir(m_d.anulado).arg(numeroDocumento(devolucion.numeroReferido)),
                          Traducir(QStringLiteral("Atención")));
}

GuardadoDevolucion::GuardadoDevolucion(DatabaseConnection &connection,
                                       const DescriptorDevolucion &descriptor)
    : m_db(connection)
    , m_d(descriptor)
{
}

bool GuardadoDevolucion::guardar(Devolucion &devolucion)
{
    // Read once per save; it decides whether document movements and the open-amount update are
    // written.
    const bool cuentaCorriente = estado().ModuloCuentaCorriente == QLatin1String("Si");
    const bool proveedor = m_d.cuenta == DescriptorDevolucion::Cuenta::Proveedor;
    const QString numeroReferido = numeroDocumento(devolucion.numeroReferido);
    // A working copy: moved flags are set on it and copied back only after the commit, so a
    // rolled-back save leaves the caller's lines as they were.
    QList<LineaDocumento> lineas = devolucion.lineas;
    QList<int> devIds;
    QStringList numeros;
    GuardadoDocumento pasos(m_db);
    // A line's and a document's movement, in the account's order of amounts.
    const auto movimiento = [&](const QString &concepto, double debe, double haber, int *ctaId) {
        // Supplier movements take Haber before Debe, so the lambda swaps its arguments to keep one
        // call shape, movimiento(concepto, debe, haber, ...), for both accounts.
        return proveedor ? pasos.movimientoProveedor(concepto, devolucion.fecha, haber, debe, 0,
                                                     ctaId)
                         : pasos.movimientoCliente(concepto, devolucion.fecha, debe, haber, 0,
                                                   ctaId);
    };
    const bool guardada = pasos.guardar([&]() -> bool {
        // Emptied at the start of the body so the keys collected come only from this run of it.
        devIds.clear();
        // Numbers, amounts, widths and lots are checked before any statement writes.
        if (!pasos.numerosDeDocumentos(devolucion.numero, lineas.size(), largoNumero, numeros)
            || !pasos.cifrasAdmitidas(lineas))
            return false;
        if (!pasos.cabe(numeroReferido, m_d.largoNumeroReferido)
            || !pasos.cabe(devolucion.tipoDocumento, largoTipo)
            || !pasos.cabe(devolucion.login, largoLogin))
            return false;
        for (const LineaDocumento &linea : std::as_const(lineas)) {
            if (!pasos.conLote(linea))
                return false;
        }
        // The document returned is held until the commit: annulled or deleted
        // on another workstation before, it refuses the return; after, its
        // annulment finds the return stored.
        Recordset referido;
        const std::optional<DocumentoReferido::Estado> situacion
            = m_d.referido.tomar(pasos, devolucion.idReferido, {m_d.campoDeposito}, &referido);
        if (!situacion)
            return false;
        if (*situacion != DocumentoReferido::Estado::Vivo)
            return rechazarReferido(pasos, devolucion, *situacion);
        if (devolucion.contacto && !pasos.actualizarContacto(*devolucion.contacto))
            return false;
        QHash<int, DatosProducto> productos;
        if (!pasos.leerProductos(lineas, productos))
            return false;
        FilasStock filas;
        for (const LineaDocumento &linea : std::as_const(lineas)) {
            // Every line's total row is on the warehouse read from the document returned (column 1
            // of its row), paired with the line's lot; all are taken in one call before anything
            // moves.
            filas.totales.append({referido.value(1).toInt(), linea.proId, false});
            filas.lotes.append(linea.lote);
        }
        if (!pasos.mover(pasos.stock().tomarEnOrden(filas)))
            return false;
        // Links a header to another row by its DevId: first to the document returned, later to the
        // account movement.
        const QString enlace = QStringLiteral("UPDATE %1 SET %2 = ? WHERE DevId = ?");
        double totalGuardado = 0.0;
        for (int documento = 0; documento < numeros.size(); ++documento) {
            const QString &numero = numeros.at(documento);
            if (!pasos.consulta(m_d.consultaInsertar,
                                {devolucion.tipoDocumento, numero, devolucion.fecha,
                                 numeroReferido, devolucion.empId, devolucion.login}))
                return false;
            const int devId = pasos.ultimoId();
            // A key of 0 means the insert gave none; the header is then not linked and the save
            // stops.
            if (devId == 0
                || !pasos.ejecutar(enlace.arg(m_d.tabla, m_d.referido.columnaId),
                                   {devolucion.idReferido, devId}))
                return false;
            devIds.append(devId);
            double total = 0.0;
            const qsizetype hasta
                = std::min<qsizetype>(lineas.size(), (documento + 1) * lineasPorDocumento);
            for (qsizetype i = qsizetype(documento) * lineasPorDocumento; i < hasta; ++i) {
                LineaDocumento &linea = lineas[i];
                const DatosProducto producto = productos.value(linea.proId);
                // The document's total uses the line price, with VAT only for a positive rate.
                total += GuardadoDocumento::totalLinea(linea.cantidad, linea.importe, producto.iva);
                // Calls the descriptor's movement on the shared MovimientoStock, so purchase and
                // sales returns move stock out of or into the warehouse as their descriptor sets.
                const ResultadoStock movido = (pasos.stock().*m_d.mover)(
                    devolucion.idReferido, {linea.proId, linea.lote, linea.cantidad});
                if (!pasos.mover(movido)
                    || !pasos.consulta(m_d.consultaLinea,
                                       {devId, linea.proId, producto.costo, linea.importe,
                                        producto.moneda, producto.iva, linea.cantidad,
                                        movido.banderaMovido(), linea.lote}))
                    return false;
                linea.movido = movido.movido;
                // With importeConCosto, 2 units at cost 10 and VAT 22 give 2 × 10 × 1.22 = 24.4,
                // passed as the line movement's debe.
                const double importe = linea.cantidad
                    * (m_d.importeConCosto ? producto.costo : linea.importe)
                    * (1 + producto.iva / 100);
                if (!movimiento(GuardadoDocumento::conceptoLinea(linea.descripcion,
                                                                 linea.cantidad, producto.unidad),
                                importe, 0, nullptr))
                    return false;
            }
            totalGuardado += total;
            // Without the module each line's movement is still written, but no document movement
            // and no open-amount update.
            if (!cuentaCorriente)
                continue;
            int ctaId = 0;
            // The document's movement carries its total as haber, and its key is stored in the
            // header's CtaId.
            if (!movimiento(QStringLiteral("Devolución según ") + devolucion.tipoDocumento
                                + QStringLiteral(" número ") + numero,
                            0, total, &ctaId)
                || !pasos.ejecutar(enlace.arg(m_d.tabla, QStringLiteral("CtaId")), {ctaId, devId}))
                return false;
        }
        if (!cuentaCorriente)
            return true;
        // Once, by the whole save: no entry (a cash document, another
        // contact chosen) changes nothing.
        return pasos.ejecutar(QStringLiteral("UPDATE %1 SET Importe = Importe - ? "
                                             "WHERE EmpId = ? AND %2 = ?")
                                  .arg(m_d.tablaPendiente, m_d.referido.columnaId),
                              {totalGuardado, devolucion.empId, devolucion.idReferido});
    });
    if (!guardada)
        return false;
    // Reached only after a commit; a refused or failed save leaves devolucion as it was passed.
    devolucion.lineas = lineas;
    devolucion.devIds = devIds;
    devolucion.numeros = numeros;
    return true;
}

} // namespace pexalo
