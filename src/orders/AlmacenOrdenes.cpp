/*
 * Reads, writes and deletes purchase orders with their supplier price lines. cargar reads the
 * order row joined to its product, then its prices from v_precios_proveedores. guardar and
 * eliminar run their statements as steps inside enTransaccion, and the steps stop at the first one
 * that returns false. cargar keeps the authoriser it read in autorizanteCargado. reservar checks
 * the row against it before any update, and guardar refreshes it after a successful save.
 */
#include "AlmacenOrdenes.h"

#include "core/Formatos.h"
#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"

#include <QStringList>

namespace pexalo {
namespace {

const QString ordenAutorizada
    = QStringLiteral("La orden ya fué autorizada, no se pueden realizar cambios.");
const QString sinPrecioAceptado = QStringLiteral(
    "No es posible autorizar esta Orden porque no tiene un precio Aceptado.");
const QString ordenInexistente = QStringLiteral("La Orden de Compra ya no existe.");
// The order form's messages are Spanish in every language, their title too.
const QString atencion = QStringLiteral("Atención");
// Used when the row no longer matches the loaded authoriser and now has none, for example loaded
// with 12 and since set back to 0.
const QString autorizacionCambiada = QStringLiteral(
    "La autorización de la Orden de Compra cambió en otro puesto. Vuelva a abrirla.");

QString texto(const Recordset &rows, const char *field)
{
    return rows.value(QLatin1String(field)).toString();
}

int entero(const Recordset &rows, const char *field)
{
    return rows.value(QLatin1String(field)).toInt();
}

// These are the columns that orden_insertar and orden_actualizar share, in the order their
// parameters take them. insertar appends the login after them, and actualizar puts the identifier
// before them.
QVariantList valoresOrden(const OrdenCompra &orden)
{
    return {orden.fecha,        orden.cantidad,      orden.unidadMedida,  orden.proId,
            orden.comentario,   orden.lugarEntrega,  orden.prioridad,     orden.secId,
            orden.cenCosId,     orden.solicitanteId, orden.autorizanteId};
}

// Every line of the list, in its order, under the order's identifier.
bool insertarPrecios(PasosTransaccion &pasos, int ordId, const QList<PrecioOrden> &precios)
{
    for (const PrecioOrden &precio : precios) {
        // The loop stops at the first line that fails. aceptado is stored as 1 or 0, and cargar
        // reads any non-zero value back as accepted.
        if (!pasos.consulta(QStringLiteral("precio_Insertar"),
                            {ordId, precio.empId, precio.contacto, precio.precio, precio.moneda,
                             precio.formaPago, precio.fecha, precio.vigencia,
                             precio.aceptado ? 1 : 0}))
            return false;
    }
    return true;
}

bool insertar(PasosTransaccion &pasos, OrdenCompra &orden, int &ordId)
{
    QVariantList valores = valoresOrden(orden);
    valores.append(orden.usuLogin);
    if (!pasos.consulta(QStringLiteral("orden_insertar"), valores))
        return false;
    // A value of 0 or less stops the save before any price is written, so no line is filed under a
    // wrong order.
    ordId = pasos.ultimoId();
    return ordId > 0 && insertarPrecios(pasos, ordId, orden.precios);
}

// Holds the order's row for the rest of the transaction and checks that it
// still carries the authoriser it was loaded with.
bool reservar(PasosTransaccion &pasos, const OrdenCompra &orden)
{
    int filas = 0;
    // Assigning the column to itself writes no new value. COALESCE lets an autorizanteCargado of 0
    // match a row whose authoriser is NULL.
    if (!pasos.ejecutar(QStringLiteral("UPDATE ordenes SET AutorizanteId = AutorizanteId "
                                       "WHERE OrdId = ? AND COALESCE(AutorizanteId, 0) = ?"),
                        {orden.ordId, orden.autorizanteCargado}, &filas))
        return false;
    if (filas == 1)
        return true;
    // No row matched, so the row is read again to tell why. Loaded with 0 and now 12 gives
    // ordenAutorizada; loaded with 12 and now 0 gives autorizacionCambiada; loaded with 12 and now
    // 15 gives ordenAutorizada.
    Recordset actual;
    if (!pasos.leer(QStringLiteral("SELECT AutorizanteId FROM ordenes WHERE OrdId = ?"),
                    {orden.ordId}, actual))
        return false;
    if (actual.eof())
        return pasos.rechazar(ordenInexistente, atencion, IdiomaMensajes::Espanol);
    return pasos.rechazar(actual.value(0).toInt() > 0 ? ordenAutorizada : autorizacionCambiada,
                          atencion, IdiomaMensajes::Espanol);
}

bool actualizar(PasosTransaccion &pasos, const OrdenCompra &orden)
{
    if (!reservar(pasos, orden))
        return false;
    // An order that stays authorised can change only its authoriser.
    if (orden.autorizanteCargado > 0 && orden.autorizada()) {
        return pasos.ejecutar(QStringLiteral("UPDATE ordenes SET AutorizanteId = ? WHERE OrdId = ?"),
                              {orden.autorizanteId, orden.ordId});
    }
    // The prices are deleted and inserted again from the list. Lines removed from the list
    // disappear, and every line gets a new PreId.
    QVariantList valores{orden.ordId};
    valores.append(valoresOrden(orden));
    return pasos.consulta(QStringLiteral("orden_actualizar"), valores)
        && pasos.ejecutar(QStringLiteral("DELETE FROM precios WHERE OrdId = ?"), {orden.ordId})
        && insertarPrecios(pasos, orden.ordId, orden.precios);
}

} // namespace

AlmacenOrdenes::AlmacenOrdenes(DatabaseConnection &connection)
    : m_connection(connection)
{
}

std::optional<OrdenCompra> AlmacenOrdenes::cargar(int ordId, QString *fallo)
{
    if (fallo)
        fallo->clear();
    // A failure of either read returns nothing, with the database's words in *fallo. Any partly
    // filled order is dropped.
    const auto falla = [this, fallo]() -> std::optional<OrdenCompra> {
        if (fallo)
            *fallo = mensajeFallaConDetalle(fallaDe(m_connection), Operacion::Leer);
        return std::nullopt;
    };

    Recordset rows;
    if (!m_connection.execute(QStringLiteral("SELECT o.*, p.ProDescripcion FROM ordenes o "
                                             "INNER JOIN productos p ON o.ProId = p.ProId "
                                             "WHERE o.OrdId = ?"),
                              {ordId}, &rows)
             .ok)
        return falla();
    if (rows.eof())
        return std::nullopt;

    OrdenCompra orden;
    orden.ordId = ordId;
    orden.fecha = rows.value(QStringLiteral("OrdFecha")).toDateTime();
    orden.usuLogin = texto(rows, "UsuLogin");
    orden.proId = entero(rows, "ProId");
    orden.proDescripcion = texto(rows, "ProDescripcion");
    orden.cantidad = rows.value(QStringLiteral("OrdCantidad")).toDouble();
    orden.unidadMedida = texto(rows, "OrdUnidadMedida");
    orden.lugarEntrega = texto(rows, "OrdLugarEntrega");
    orden.prioridad = texto(rows, "OrdPrioridad");
    orden.comentario = texto(rows, "OrdComentario");
    orden.solicitanteId = entero(rows, "SolicitanteId");
    orden.autorizanteId = entero(rows, "AutorizanteId");
    // The copy lets a later guardar see whether another session changed the authoriser.
    orden.autorizanteCargado = orden.autorizanteId;
    orden.secId = entero(rows, "SecId");
    orden.cenCosId = entero(rows, "CenCosId");
    orden.estado = texto(rows, "OrdEstado");

    Recordset precios;
    if (!m_connection.execute(QStringLiteral("SELECT * FROM v_precios_proveedores "
                                             "WHERE OrdId = ? ORDER BY PreId"),
                              {ordId}, &precios)
             .ok)
        return falla();
    // The PreId order asked in the query keeps the lines as stored. Each line keeps PreId as linea
    // and its price also as text.
    for (; !precios.eof(); precios.moveNext()) {
        PrecioOrden precio;
        precio.linea = entero(precios, "PreId");
        precio.empId = entero(precios, "EmpId");
        precio.proveedor = texto(precios, "Proveedor");
        precio.contacto = texto(precios, "PreContacto");
        precio.precio = precios.value(QStringLiteral("PrePrecio")).toDouble();
        precio.precioTexto = numeroConPunto(precio.precio);
        precio.moneda = texto(precios, "PreMoneda");
        precio.formaPago = texto(precios, "PreFormaPago");
        precio.fecha = precios.value(QStringLiteral("PreFecha")).toDate();
        precio.vigencia = precios.value(QStringLiteral("PreFecVigencia")).toDate();
        precio.aceptado = precios.value(QStringLiteral("PreAceptado")).toInt() != 0;
        orden.precios.append(precio);
    }
    return orden;
}

ResultadoOrden AlmacenOrdenes::guardar(OrdenCompra &orden)
{
    int nuevoId = 0;
    const ResultadoOrden resultado = enTransaccion(m_connection, [&](PasosTransaccion &pasos) {
        // This is checked before any statement runs, so a refused order writes nothing.
        if (orden.autorizada() && !orden.tienePrecioAceptado())
            return pasos.rechazar(sinPrecioAceptado, atencion, IdiomaMensajes::Espanol);
        return orden.ordId == 0 ? insertar(pasos, orden, nuevoId) : actualizar(pasos, orden);
    });
    // The new identifier and the loaded authoriser change only after success. A failed save leaves
    // a new order at 0, so saving again inserts it.
    if (resultado.ok()) {
        if (orden.ordId == 0)
            orden.ordId = nuevoId;
        orden.autorizanteCargado = orden.autorizanteId;
    }
    return resultado;
}

ResultadoOrden AlmacenOrdenes::eliminar(const QList<int> &ordIds)
{
    return enTransaccion(
        m_connection,
        [&](PasosTransaccion &pasos) {
            // For each order, its prices are deleted before the order itself. An empty list runs
            // no statement.
            for (const int ordId : ordIds) {
                if (!pasos.ejecutar(QStringLiteral("DELETE FROM precios WHERE OrdId = ?"), {ordId})
                    || !pasos.consulta(QStringLiteral("orden_eliminar"), {ordId}))
                    return false;
            }
            return true;
        },
        Operacion::Eliminar);
}

} // namespace pexalo
