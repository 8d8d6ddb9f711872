/*
 * Sets up a database for purchase tests and saves credit purchases into it. preparar empties the
 * tables, then inserts a warehouse, a supplier and a product, and keeps the product's id and lot
 * id in members. comprar builds its one document line from those members, so it must run after a
 * preparar that returned true.
 */
#include "CompraDePrueba.h"

#include "support/ConsultasPrueba.h"
#include "support/DocumentosPrueba.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "purchases/GuardadoCompra.h"

using namespace Qt::StringLiterals;

namespace pexalo::test {

bool CompraDePrueba::preparar(const QStringList &otrasTablas)
{
    // Tables in `otrasTablas` are emptied after the listed ones.
    const QStringList tablas = QStringList{u"facturas_productos"_s,
                                           u"facturas"_s,
                                           u"cuenta_corriente_proveedores"_s,
                                           u"acreedores"_s,
                                           u"contactos"_s,
                                           u"lotes"_s,
                                           u"depositos_productos"_s,
                                           u"depositos"_s,
                                           u"productos"_s}
        + otrasTablas;
    for (const QString &tabla : tablas) {
        // The first failed delete stops here, leaving the later tables unemptied.
        if (!ejecutar(u"DELETE FROM "_s + tabla))
            return false;
    }
    // Short-circuits: the supplier row is inserted only if the warehouse was made.
    if (!nuevoDeposito(central, u"Central"_s)
        || !ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, EmpDesactivado) "
                     u"VALUES (?, 'Droguería Norte', 2, 0)"_s,
                     {proveedor}))
        return false;
    const Articulo tornillo = nuevoArticulo({u"Tornillo"_s, 0, 10}, central, 0);
    m_producto = tornillo.proId;
    m_lote = tornillo.lote;
    // Shared state, not per connection; this login matches the one comprar writes.
    estado().LoginActual = u"pepe"_s;
    estado().ModuloCuentaCorriente = u"Si"_s;
    // Both ids must be positive, so a failed product or lot gives false.
    return m_producto > 0 && m_lote > 0;
}

bool CompraDePrueba::comprar(DatabaseConnection &connection, const QString &numero) const
{
    Compra compra;
    compra.tipoDocumento = u"Crédito"_s;
    compra.numero = numero;
    compra.fecha = QDate(2025, 6, 2);
    compra.empId = proveedor;
    compra.depId = central;
    compra.login = u"pepe"_s;
    compra.lineas = {lineaDocumento(m_producto, u"Tornillo"_s, 10, 5, m_lote)};
    // Saved on the caller's connection, not necessarily the main one used by preparar.
    return GuardadoCompra(connection).guardar(compra);
}

} // namespace pexalo::test
