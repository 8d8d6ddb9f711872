/*
 * Turns the typed values of a product into the values it is stored with, refusing the first value
 * that breaks a rule, and stores, explains and deletes products. leerProducto checks and converts
 * the values. The connection overload of guardarProducto looks for a repeated description, writes
 * through producto_insertar or producto_actualizar and then writes the picture path, all in one
 * transaction. The other overload runs it on the program's connection and shows a failure.
 * eliminarProducto counts the rows of each table in referentes, in their order, before deleting
 * inside one transaction, and motivoReferencia words the first reference found.
 */
#include "Productos.h"

#include "data/Conexiones.h"
#include "core/FuncionesComunes.h"
#include "core/NumeroTecleado.h"
#include "data/MensajesDatos.h"
#include "data/PasosTransaccion.h"
#include "data/Recordset.h"
#include "data/TextSearch.h"
#include "data/Transaction.h"
#include "platform/TextoAlmacenable.h"

#include <cmath>
#include <limits>

namespace pexalo {
namespace {

using namespace Qt::StringLiterals;

// Amounts are typed with "." as the decimal separator and never grouped.
NumeroTecleado numero(const QString &texto)
{
    return leerNumeroTecleado(texto, Coma::Rechazada);
}

// Only the NoNumero reading counts as not a number; a reading out of range still passes here and
// is refused later by fueraDeRango.
bool esNumero(const NumeroTecleado &numero)
{
    return numero.lectura != NumeroTecleado::Lectura::NoNumero;
}

// A transaction that could not begin or commit, or a step that failed without
// a box of its own, in plain words. Shown once the transaction has ended.
void mostrarFallo(DatabaseConnection &connection, Operacion operacion)
{
    // The message is built now from the connection's failure, and the box is deferred until
    // afterTransaction runs it.
    const QString texto = mensajeFallaConDetalle(fallaDe(connection), operacion);
    connection.afterTransaction([texto] { MostrarError(0, texto); });
}

struct Referente {
    Referencia referencia;
    QString tabla;
};

// The tables whose rows name a product, in the order they are looked at.
const Referente referentes[] = {
    {Referencia::Compras, u"facturas_productos"_s},
    {Referencia::Remitos, u"remitos_productos"_s},
    {Referencia::Lotes, u"lotes"_s},
    {Referencia::Ventas, u"ventas_productos"_s},
    {Referencia::DevolucionesCompras, u"facturas_devoluciones_productos"_s},
    {Referencia::DevolucionesVentas, u"ventas_devoluciones_productos"_s},
    {Referencia::Presupuestos, u"presupuestos_productos"_s},
    {Referencia::Ordenes, u"ordenes"_s},
};

} // namespace

std::variant<Producto, Rechazo> leerProducto(const ProductoTipeado &tipeado)
{
    Producto producto;
    producto.codigo = tipeado.codigo.trimmed();
    producto.descripcion = tipeado.descripcion.trimmed();
    // A category that is invalid or Null is refused along with an empty description; "   " trims
    // to empty, so a description of blanks alone is refused too.
    if (producto.descripcion.isEmpty() || !tipeado.catId.isValid() || tipeado.catId.isNull())
        return Rechazo{u"Debe ingresar la descripción del producto y la categoría"_s, {}};

    const NumeroTecleado precio = numero(tipeado.precio);
    const NumeroTecleado costo = numero(tipeado.costo);
    const NumeroTecleado iva = numero(tipeado.iva);
    const NumeroTecleado minimo = numero(tipeado.minimo);
    // All four boxes are read before any is judged, and one message covers every box that is not
    // numeric.
    if (!esNumero(precio) || !esNumero(costo) || !esNumero(iva) || !esNumero(minimo))
        return Rechazo{u"Los campos Costo, Precio y Stock Mínimo, deben contener datos numéricos"_s,
                       u"."_s};
    // The VAT rate may be negative.
    if (precio.valor < 0 || costo.valor < 0 || minimo.valor < 0)
        return Rechazo{
            u"Los campos Costo, Precio y Stock Mínimo, deben no pueden contener números negativos"_s,
            u"."_s};
    // The minimum is not tested here; its bound is the int limit checked next.
    if (precio.fueraDeRango() || costo.fueraDeRango() || iva.fueraDeRango())
        return Rechazo{textoFueraDeRango(), {}};
    // ProMinimo is a whole number on every engine.
    if (minimo.valor != std::trunc(minimo.valor) || minimo.valor > std::numeric_limits<int>::max())
        return Rechazo{u"El Stock Mínimo debe ser un número entero"_s, u"."_s};

    // Lengths are counted by caracteres rather than by QString size; the code and description are
    // measured after trimming, the unit and currency as typed.
    if (caracteres(producto.codigo) > 20)
        return Rechazo{u"El código de barra no puede tener más de 20 caracteres"_s, {}};
    if (caracteres(producto.descripcion) > 100)
        return Rechazo{u"La descripción del producto no puede tener más de 100 caracteres"_s, {}};
    if (caracteres(tipeado.unidadMedida) > 255)
        return Rechazo{u"La unidad de medida no puede tener más de 255 caracteres"_s, {}};
    if (caracteres(tipeado.moneda) > 255)
        return Rechazo{u"La moneda no puede tener más de 255 caracteres"_s, {}};

    producto.catId = tipeado.catId.toInt();
    producto.unidadMedida = tipeado.unidadMedida;
    producto.precio = precio.valor;
    producto.costo = costo.valor;
    producto.moneda = tipeado.moneda;
    producto.iva = iva.valor;
    producto.minimo = int(minimo.valor);
    producto.sinVencimiento = tipeado.sinVencimiento;
    producto.desactivado = tipeado.desactivado;
    producto.foto = tipeado.foto;
    return producto;
}

GuardadoProducto guardarProducto(DatabaseConnection &connection, Producto &producto)
{
    // A Null proId takes the insert path; any other value is updated and excluded from the repeat
    // look-up.
    const bool nuevo = producto.proId.isNull();
    // The rule the unique index of every engine compares by.
    QString repetida = u"SELECT ProId FROM productos WHERE "_s
        + sameTextCondition(connection.dialect(), u"ProDescripcion"_s);
    QVariantList descripcion{producto.descripcion};
    if (!nuevo) {
        // When editing, the product's own row is left out, so keeping its own description is not a
        // repeat; descripcion then binds two values in placeholder order.
        repetida += u" AND ProId <> ?"_s;
        descripcion.append(producto.proId);
    }
    // An empty path becomes a Null QString variant, so the column is written as NULL rather than
    // as empty text.
    const QVariant foto = producto.foto.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                  : QVariant(producto.foto);
    GuardadoProducto guardado;
    QVariant proId;
    bool repetidaAlEscribir = false;
    guardado.pasos = enTransaccion(connection, [&](PasosTransaccion &paso) {
        // Both results are cleared at the start of each run of the steps, so nothing set by an
        // earlier run of this lambda survives.
        guardado = {};
        repetidaAlEscribir = false;
        // Looked for inside the save: a workstation storing the same
        // description at the same moment either has stored it (and this one
        // finds it) or is refused by the unique index after this one.
        Recordset otro;
        if (!paso.leer(repetida, descripcion, otro))
            return false;
        if (!otro.eof()) {
            // The first matching ProId is kept, and the step is refused with no message of its
            // own, so nothing is written.
            guardado.resultado = ResultadoGuardado::Repetido;
            guardado.repetido = otro.value(0).toInt();
            // Told by the caller, which shows the product.
            return paso.rechazar({});
        }
        QVariantList valores{producto.codigo,
                             producto.descripcion,
                             producto.catId,
                             producto.unidadMedida,
                             producto.precio,
                             producto.costo,
                             producto.moneda,
                             producto.iva,
                             producto.minimo,
                             0,
                             producto.sinVencimiento ? 1 : 0,
                             producto.desactivado ? 1 : 0};
        if (!nuevo)
            valores.append(producto.proId);
        int afectados = 0;
        // afectados receives the count of rows the procedure changed; a failure is marked as a
        // late duplicate only when the engine reports DuplicateKey.
        if (!paso.consulta(nuevo ? u"producto_insertar"_s : u"producto_actualizar"_s, valores,
                           nullptr, &afectados)) {
            repetidaAlEscribir = connection.lastErrorKind() == ErrorKind::DuplicateKey;
            return false;
        }
        // An update that changed no row means no product with this ProId is stored any longer.
        if (!nuevo && afectados == 0) {
            guardado.resultado = ResultadoGuardado::NoExiste;
            // Told by the caller.
            return paso.rechazar({});
        }
        proId = nuevo ? QVariant(paso.ultimoId()) : producto.proId;
        // A key of zero or less fails the transaction, so the picture is never written against no
        // row.
        return proId.toInt() > 0
            && paso.ejecutar(u"UPDATE productos SET ProFoto = ? WHERE ProId = ?"_s, {foto, proId});
    }, Operacion::GuardarRegistro);
    // proId is copied into the product only on success, so a failed insert leaves it Null and a
    // second try still inserts.
    if (guardado.pasos.ok()) {
        producto.proId = proId;
        guardado.resultado = ResultadoGuardado::Guardado;
    } else if (repetidaAlEscribir) {
        // Stored by another workstation after the look-up: the one it stored.
        Recordset otro;
        // Read after the transaction has ended; if this look-up fails or finds nothing, the result
        // stays Fallo, as set by the reset inside the steps.
        if (connection.execute(repetida, descripcion, &otro).ok && !otro.eof()) {
            guardado.resultado = ResultadoGuardado::Repetido;
            guardado.repetido = otro.value(0).toInt();
        }
    }
    return guardado;
}

// Only Fallo is shown here; Repetido and NoExiste are left for the caller to tell. A missing
// connection shows its box and counts as Fallo.
ResultadoGuardado guardarProducto(Producto &producto, int *repetido)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        MostrarError(0, mensajeConexionCerrada());
        return ResultadoGuardado::Fallo;
    }
    const GuardadoProducto guardado = guardarProducto(*connection, producto);
    if (guardado.resultado == ResultadoGuardado::Repetido && repetido)
        *repetido = guardado.repetido;
    if (guardado.resultado == ResultadoGuardado::Fallo)
        MostrarResultadoPasos(guardado.pasos, MessageIcon::Warning);
    return guardado.resultado;
}

QString motivoReferencia(Referencia referencia)
{
    const QString prefijo = u"No es posible eliminar este producto porque tiene "_s;
    switch (referencia) {
    case Referencia::Ninguna: return {};
    case Referencia::Compras: return prefijo + u"Compras asociadas"_s;
    case Referencia::Remitos: return prefijo + u"Remitos asociados"_s;
    case Referencia::Lotes: return prefijo + u"Lotes asociados"_s;
    case Referencia::Ventas: return prefijo + u"Ventas asociadas"_s;
    case Referencia::DevolucionesCompras: return prefijo + u"Devoluciones de Compras asociadas"_s;
    case Referencia::DevolucionesVentas: return prefijo + u"Devoluciones de Ventas asociadas"_s;
    case Referencia::Presupuestos: return prefijo + u"Presupuestos asociados"_s;
    case Referencia::Ordenes: return prefijo + u"Ordenes de Compra asociadas"_s;
    }
    // Reached only by a value outside the enumeration, which gets no message, as Ninguna does.
    return {};
}

ResultadoEliminacion eliminarProducto(int proId)
{
    ResultadoEliminacion resultado;
    Recordset filas;
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        // AbrirRecordset tells the user that there is no connection.
        AbrirRecordset(u"DELETE FROM productos WHERE ProId = ?"_s, filas, {proId});
        return resultado;
    }
    Transaction transaccion(*connection);
    if (!transaccion.begun()) {
        mostrarFallo(*connection, Operacion::EliminarRegistro);
        return resultado;
    }
    // Tables are looked at in the order of referentes, and the first one with rows is reported: a
    // product with both lots and sales is refused for its lots.
    for (const Referente &referente : referentes) {
        if (!AbrirRecordset(u"SELECT COUNT(*) FROM "_s + referente.tabla + u" WHERE ProId = ?"_s,
                            filas, {proId}))
            return resultado;
        // No row, or a count of zero, means the table does not refer to the product; the recordset
        // is closed before the next table reuses it.
        const bool referido = !filas.eof() && filas.value(0).toLongLong() > 0;
        CerrarRecordset(filas);
        if (referido) {
            // ok is true although nothing was deleted: it says the database answered, and
            // referencia says why the deletion stopped.
            resultado.ok = true;
            resultado.referencia = referente.referencia;
            return resultado;
        }
    }
    if (!AbrirRecordset(u"DELETE FROM productos WHERE ProId = ?"_s, filas, {proId}))
        return resultado;
    if (!transaccion.commit()) {
        mostrarFallo(*connection, Operacion::EliminarRegistro);
        return resultado;
    }
    resultado.ok = true;
    return resultado;
}

} // namespace pexalo
