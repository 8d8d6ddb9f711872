#include "GuardadoVenta.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Recordset.h"
#include "documents/DivisionDocumentos.h"

#include <QHash>
#include <QStringList>

namespace pexalo {
namespace {

// The width of VenNumero and RemNumero.
constexpr int largoNumero = 12;

// What the delivery note holds of one product: its lot and quantity, and
// how much of it the live sales carrying the note's number already took.
struct LineaRemito {
    int lotId = 0;
    double cantidad = 0.0;
    double facturado = 0.0;
};

// The lines of the live delivery note the sale names: the one the form took,
// or the first live one with that number, with what the sales carrying that
// number (not annulled) already took of each. Refused when there is none. The
// notes are held until the commit: annulled on another workstation before,
// the sale is refused; after, the annulment finds the sale and is refused;
// another sale from the note waits and then counts this one's lines.
bool leerRemito(GuardadoDocumento &pasos, const QString &numero, int remIdElegido,
                QHash<int, LineaRemito> &productos)
{
    Recordset notas;
    if (!pasos.leerBloqueando(QStringLiteral("SELECT RemId FROM remitos WHERE RemNumero = ? "
                                             "AND RemAnulado = 0 ORDER BY RemId"),
                              {numero}, notas))
        return false;
    int remId = 0;
    for (notas.moveFirst(); !notas.eof(); notas.moveNext()) {
        const int id = notas.value(0).toInt();
        if (remId == 0 || id == remIdElegido)
            remId = id;
    }
    if (remId == 0)
        return pasos.rechazar(
            Traducir(QStringLiteral("El remito %1 no existe o está anulado. Corrija el número de "
                                    "Remito o déjelo vacío."))
                .arg(numero));
    Recordset lineas;
    if (!pasos.leer(QStringLiteral("SELECT ProId, LotId, RemProCantidad FROM remitos_productos "
                                   "WHERE RemId = ?"),
                    {remId}, lineas))
        return false;
    for (lineas.moveFirst(); !lineas.eof(); lineas.moveNext())
        productos.insert(lineas.value(0).toInt(),
                         {lineas.value(1).toInt(), lineas.value(2).toDouble()});
    // A sale's lines from the note are those that moved no stock; an
    // annulled sale gave its share back.
    Recordset facturadas;
    if (!pasos.leer(QStringLiteral("SELECT L.ProId, SUM(L.VenProCantidad) FROM ventas_productos L "
                                   "INNER JOIN ventas V ON V.VenId = L.VenId "
                                   "WHERE V.RemNumero = ? AND V.VenAnulada = 0 "
                                   "AND L.VenProBajaStock = 0 GROUP BY L.ProId"),
                    {numero}, facturadas))
        return false;
    for (facturadas.moveFirst(); !facturadas.eof(); facturadas.moveNext()) {
        const auto nota = productos.find(facturadas.value(0).toInt());
        if (nota != productos.end())
            nota->facturado = facturadas.value(1).toDouble();
    }
    return true;
}

// A sale line the note holds: its product, from the note's lot (or naming
// none). A line of another lot of the product is not the note's.
bool delRemito(const QHash<int, LineaRemito> &remito, const LineaDocumento &linea)
{
    const auto nota = remito.constFind(linea.proId);
    return nota != remito.cend()
        && (linea.lote == 0 || nota->lotId == 0 || linea.lote == nota->lotId);
}

// The lines the note holds take together no more than it holds of each
// product less what other sales already took: the rest would be sold
// without leaving stock, or invoiced twice. `pedido` adds up this sale's
// lines, product by product.
bool cabeEnRemito(GuardadoDocumento &pasos, const QString &numero,
                  const QHash<int, LineaRemito> &remito, const LineaDocumento &linea,
                  QHash<int, double> &pedido)
{
    const LineaRemito nota = remito.value(linea.proId);
    const double cantidad = pedido[linea.proId] += linea.cantidad;
    // Quantities stored as typed compare exactly; the margin absorbs only
    // a decimal's last bit.
    if (nota.facturado + cantidad <= nota.cantidad + 1e-9)
        return true;
    const QString lote = QString::number(nota.lotId != 0 ? nota.lotId : linea.lote);
    if (nota.facturado <= 1e-9)
        return pasos.rechazar(Traducir(QStringLiteral("El remito %1 solo tiene %2 de %3 en el lote "
                                                      "%4: la venta no puede llevar %5. Corrija "
                                                      "la cantidad."))
                                  .arg(numero, textoCantidad(nota.cantidad), linea.descripcion, lote,
                                       textoCantidad(cantidad)),
                              QStringLiteral("Verifique"));
    return pasos.rechazar(Traducir(QStringLiteral("El remito %1 tiene %2 de %3 en el lote %4 y "
                                                  "otras ventas ya facturaron %5: la venta no "
                                                  "puede llevar %6. Corrija la cantidad."))
                              .arg(numero, textoCantidad(nota.cantidad), linea.descripcion, lote,
                                   textoCantidad(nota.facturado), textoCantidad(cantidad)),
                          QStringLiteral("Verifique"));
}

QVariant loteOVacio(int lotId)
{
    return lotId != 0 ? QVariant(lotId) : QVariant(QMetaType::fromType<int>());
}

} // namespace

GuardadoVenta::GuardadoVenta(DatabaseConnection &connection)
    : m_db(connection)
{
}

bool GuardadoVenta::guardar(Venta &venta)
{
    const bool cuentaCorriente = estado().ModuloCuentaCorriente == QLatin1String("Si");
    const QString remNumero = numeroDocumento(venta.remNumero);
    QList<LineaDocumento> lineas = venta.lineas;
    QList<DocumentoVenta> documentos;
    GuardadoDocumento pasos(m_db);
    const bool guardada = pasos.guardar([&]() -> bool {
        documentos.clear();
        QStringList numeros;
        if (!pasos.numerosDeDocumentos(venta.numero, lineas.size(), largoNumero, numeros)
            || !pasos.cifrasAdmitidas(lineas))
            return false;
        if (!pasos.cabe(remNumero, largoNumero))
            return false;
        QHash<int, LineaRemito> remito;
        if (!remNumero.isEmpty() && !leerRemito(pasos, remNumero, venta.remId, remito))
            return false;
        // Lines the note holds move no stock and need no lot.
        QHash<int, double> pedido;
        for (const LineaDocumento &linea : std::as_const(lineas)) {
            if (delRemito(remito, linea) ? !cabeEnRemito(pasos, remNumero, remito, linea, pedido)
                                         : !pasos.conLote(linea))
                return false;
        }
        if (venta.contacto && !pasos.actualizarContacto(*venta.contacto))
            return false;
        QHash<int, DatosProducto> productos;
        if (!pasos.leerProductos(lineas, productos))
            return false;
        FilasStock filas;
        for (const LineaDocumento &linea : std::as_const(lineas)) {
            if (!delRemito(remito, linea)) {
                filas.totales.append({venta.depId, linea.proId, false});
                filas.lotes.append(linea.lote);
            }
        }
        if (!pasos.mover(pasos.stock().tomarEnOrden(filas)))
            return false;

        DocumentoVenta documento;
        double total = 0.0;
        // The document's summary, its link and its debtor entry.
        const auto cerrar = [&]() -> bool {
            documentos.append(documento);
            if (!cuentaCorriente)
                return true;
            int ctaId = 0;
            if (!pasos.movimientoCliente(QStringLiteral("Venta según ") + venta.tipoDocumento
                                             + QStringLiteral(" número ") + documento.numero,
                                         venta.fecha, total, 0, documento.venId, &ctaId)
                || !pasos.ejecutar(QStringLiteral("UPDATE ventas SET CtaId = ? WHERE VenId = ?"),
                                   {ctaId, documento.venId}))
                return false;
            return !GuardadoDocumento::esCredito(venta.tipoDocumento)
                || pasos.consulta(QStringLiteral("deudor_insertar"),
                                  {venta.empId, documento.venId, total});
        };
        const auto empezar = [&](const QString &numero) -> bool {
            if (!pasos.consulta(QStringLiteral("Venta_Insertar"),
                                {venta.tipoDocumento, numero, venta.fecha, venta.depId,
                                 remNumero, venta.empId, venta.login}))
                return false;
            documento = {pasos.ultimoId(), numero};
            total = 0.0;
            return documento.venId > 0;
        };

        // A sale without lines is still one document.
        if (lineas.isEmpty())
            return empezar(numeros.first()) && cerrar();
        for (int i = 0; i < lineas.size(); ++i) {
            if (empiezaDocumento(i)
                && ((i > 0 && !cerrar()) || !empezar(numeros.at(i / lineasPorDocumento))))
                return false;
            LineaDocumento &linea = lineas[i];
            // A product deleted meanwhile gives no cost, currency, VAT or unit.
            const DatosProducto producto = productos.value(linea.proId);
            const LineaStock stock{linea.proId, linea.lote, linea.cantidad};
            ResultadoStock movimiento;
            if (remNumero.isEmpty())
                movimiento = pasos.stock().bajaVenta(documento.venId, stock);
            else if (!delRemito(remito, linea))
                movimiento = pasos.stock().bajaVentaFueraDeRemito(documento.venId, stock);
            if (!pasos.mover(movimiento)
                || !pasos.consulta(QStringLiteral("venta_producto_insertar"),
                                   {documento.venId, linea.proId, producto.costo, linea.importe,
                                    producto.moneda, producto.iva, linea.cantidad,
                                    movimiento.banderaMovido(), loteOVacio(linea.lote)}))
                return false;
            linea.movido = movimiento.movido;
            total += GuardadoDocumento::totalLinea(linea.cantidad, linea.importe, producto.iva);
            if (!pasos.movimientoCliente(
                    GuardadoDocumento::conceptoLinea(linea.descripcion, linea.cantidad,
                                                     producto.unidad),
                    venta.fecha, 0,
                    GuardadoDocumento::importeLinea(linea.cantidad, linea.importe, producto.iva),
                    documento.venId))
                return false;
        }
        return cerrar();
    });
    if (!guardada)
        return false;
    venta.lineas = lineas;
    venta.documentos = documentos;
    return true;
}

} // namespace pexalo
