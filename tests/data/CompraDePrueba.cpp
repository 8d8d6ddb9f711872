#include "CompraDePrueba.h"

#include "support/ConsultasPrueba.h"

#include "core/Estado.h"
#include "purchases/GuardadoCompra.h"

using namespace Qt::StringLiterals;

namespace pexalo::test {

bool CompraDePrueba::preparar(const QStringList &otrasTablas)
{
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
        if (!ejecutar(u"DELETE FROM "_s + tabla))
            return false;
    }
    if (!ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                  u"VALUES (?, 'Central', 0)"_s,
                  {central})
        || !ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, EmpDesactivado) "
                     u"VALUES (?, 'Droguería Norte', 2, 0)"_s,
                     {proveedor}))
        return false;
    m_producto = insertar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProIVA, "
                          u"ProUnidadMedida, ProMoneda, ProCosto, ProDesactivado) "
                          u"VALUES ('T', 'Tornillo', 0, 'u', '$', 10, 0)"_s,
                          {});
    m_lote = insertar(u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                      u"VALUES (?, ?, 'L1', 0)"_s,
                      {m_producto, central});
    estado().LoginActual = u"pepe"_s;
    estado().ModuloCuentaCorriente = u"Si"_s;
    return m_producto > 0 && m_lote > 0;
}

bool CompraDePrueba::comprar(DatabaseConnection &connection, const QString &numero) const
{
    LineaDocumento linea;
    linea.proId = m_producto;
    linea.descripcion = u"Tornillo"_s;
    linea.importe = 10;
    linea.cantidad = 5;
    linea.lote = m_lote;
    Compra compra;
    compra.tipoDocumento = u"Crédito"_s;
    compra.numero = numero;
    compra.fecha = QDate(2025, 6, 2);
    compra.empId = proveedor;
    compra.depId = central;
    compra.login = u"pepe"_s;
    compra.lineas = {linea};
    return GuardadoCompra(connection).guardar(compra);
}

} // namespace pexalo::test
