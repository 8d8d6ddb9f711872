/*
 * Fills the descriptor for the return of a purchase: the form, tables and saved-query names it
 * uses, the purchase it refers back to, the fields read from that purchase's lines, the supplier
 * texts shown to the user, the stock movement applied, the account side and the pending table.
 */
#include "DescriptorDevolucion.h"

namespace pexalo {

DescriptorDevolucion devolucionCompra()
{
    // Any field not set here keeps its default from DescriptorDevolucion.
    DescriptorDevolucion d;
    d.tipo = TipoDocumento::DevolucionCompra;
    d.formulario = QStringLiteral("frmDetalleFacturaDevolucion");
    d.tabla = QStringLiteral("facturas_devoluciones");
    d.tablaLineas = QStringLiteral("facturas_devoluciones_productos");
    d.campoMovido = QStringLiteral("DevProBajaStock");
    d.consultaInsertar = QStringLiteral("Factura_Devolucion_Insertar");
    d.consultaLinea = QStringLiteral("factura_devolucion_producto_insertar");
    d.referido = DocumentoReferido::compra();
    d.campoNumeroReferido = QStringLiteral("FacNumero");
    d.largoNumeroReferido = 50;
    d.campoFechaReferida = QStringLiteral("FacFecha");
    d.campoDeposito = QStringLiteral("DepId");
    d.tablaLineasReferidas = QStringLiteral("facturas_productos");
    d.campoImporteReferido = QStringLiteral("FacProCosto");
    d.campoCantidadReferida = QStringLiteral("FacProCantidad");
    d.campoMovidoReferido = QStringLiteral("FacProAltaStock");
    d.etiquetaReferencia = QStringLiteral("Compra:");
    d.noExiste = QStringLiteral("El documento de compra no existe");
    d.eligeReferido = QStringLiteral("Hay varias compras con ese número. Elija la que devuelve:");
    d.tipoContacto = QStringLiteral("Proveedores");
    d.etiquetaContacto = QStringLiteral("Proveedor:");
    // A member pointer; the return's lines are moved through this MovimientoStock method.
    d.mover = &MovimientoStock::bajaDevolucionCompra;
    d.cuenta = DescriptorDevolucion::Cuenta::Proveedor;
    d.importeConCosto = true;
    d.tablaPendiente = QStringLiteral("acreedores");
    return d;
}

} // namespace pexalo
