/*
 * Fills the single FormRegistry with a factory for each form name. Every factory builds a new form
 * each time the registry calls it, and a name can be opened only after it is registered here.
 * Families of twin forms are registered in loops over their enums, and their names come from the
 * forms' own naming functions. This keeps the names the registry stores equal to those the forms
 * look up, as frmCuentaCorriente::nombre and reporte do. Report layouts are registered through one
 * helper that takes each definition function.
 */
#include "FormularioRegistro.h"

#include "accounts/frmCuentaCorriente.h"
#include "catalogue/contactos/frmMantContactos.h"
#include "catalogue/frmMantCategorias.h"
#include "catalogue/productos/frmMantProductos.h"
#include "catalogue/frmMantCentrosDeCosto.h"
#include "stock/frmMantDepositos.h"
#include "catalogue/frmMantSectores.h"
#include "app/usuarios/frmMantUsuarios.h"
#include "core/FormRegistry.h"
#include "frmAcercaDe.h"
#include "frmOpciones.h"
#include "reports/layouts/AccountLayouts.h"
#include "orders/frmFiltrar.h"
#include "orders/frmOrden.h"
#include "orders/frmOrdenes.h"
#include "forms/ListaDocumentos.h"
#include "documents/DescriptorDevolucion.h"
#include "purchases/ListaFacturas.h"
#include "purchases/ListaFacturasDevoluciones.h"
#include "documents/frmDetalleDevolucion.h"
#include "purchases/frmDetalleFactura.h"
#include "receipts/ListaRecibos.h"
#include "receipts/frmDetalleRecibo.h"
#include "quotes/frmDetallePresupuesto.h"
#include "quotes/frmPresupuestos.h"
#include "reports/documentos/frmBusquedaDocumentos.h"
#include "reports/exportar/frmExportar.h"
#include "reports/importar/frmImportar.h"
#include "reports/layouts/CatalogueLayouts.h"
#include "reports/layouts/DocumentLayouts.h"
#include "reports/layouts/OrderLayouts.h"
#include "reports/layouts/QuoteLayouts.h"
#include "reports/layouts/RankingLayouts.h"
#include "reports/layouts/StockLayouts.h"
#include "reports/rankings/frmBusquedaRanking.h"
#include "sales/ListaRemitos.h"
#include "sales/frmDetalleRemito.h"
#include "sales/DevolucionVenta.h"
#include "sales/ListaVentas.h"
#include "sales/ListaVentasDevoluciones.h"
#include "sales/frmDetalleVenta.h"
#include "stock/frmBusquedaLotes.h"
#include "stock/frmMantLotes.h"
#include "stock/frmBusquedaStock.h"

namespace pexalo {

void registrarFormularios()
{
    // Every registration below goes into this one shared instance.
    FormRegistry &forms = FormRegistry::instance();
    forms.registerForm(QStringLiteral("frmAcercaDe"), [] { return new frmAcercaDe; });
    // This form is built through its crear function rather than a plain new.
    forms.registerForm(QStringLiteral("frmOpciones"), [] { return frmOpciones::crear(); });
    forms.registerForm(QStringLiteral("frmBusquedaStock"), [] { return new frmBusquedaStock; });
    forms.registerForm(QStringLiteral("frmBusquedaLotes"), [] { return new frmBusquedaLotes; });
    forms.registerForm(QStringLiteral("frmMantContactos"), [] { return new frmMantContactos; });
    forms.registerForm(QStringLiteral("frmMantProductos"), [] { return new frmMantProductos; });
    forms.registerForm(QStringLiteral("frmMantSectores"), [] { return new frmMantSectores; });
    forms.registerForm(QStringLiteral("frmMantCategorias"), [] { return new frmMantCategorias; });
    forms.registerForm(QStringLiteral("frmMantCentrosDeCosto"),
                       [] { return new frmMantCentrosDeCosto; });
    forms.registerForm(QStringLiteral("frmMantLotes"), [] { return new frmMantLotes; });
    forms.registerForm(QStringLiteral("frmMantDepositos"), [] { return new frmMantDepositos; });
    forms.registerForm(QStringLiteral("frmMantUsuarios"), [] { return new frmMantUsuarios; });
    // The four current-account views, twins on one form.
    for (const auto vista : {frmCuentaCorriente::Vista::Movimientos,
                             frmCuentaCorriente::Vista::Pendientes}) {
        for (const Cuenta cuenta : {Cuenta::Clientes, Cuenta::Proveedores}) {
            // There are 2 × 2 = 4 entries, each named by nombre, the same name the constructor
            // gives the window. Each lambda captures its own vista and cuenta by value, so every
            // entry builds its own variant.
            forms.registerForm(frmCuentaCorriente::nombre(vista, cuenta),
                               [vista, cuenta] { return new frmCuentaCorriente(vista, cuenta); });
        }
    }
    forms.registerForm(QStringLiteral("frmOrdenes"), [] { return new frmOrdenes; });
    forms.registerForm(QStringLiteral("frmOrden"), [] { return new frmOrden; });
    // No menu or command opens it.
    forms.registerForm(QStringLiteral("frmFiltrar"), [] { return new frmFiltrar; });
    for (const reports::Ranking ranking :
         {reports::Ranking::Productos, reports::Ranking::Clientes, reports::Ranking::Sectores,
          reports::Ranking::CentrosDeCosto}) {
        // The name comes from the ranking's definition, and the ranking is captured by value, one
        // copy per entry.
        forms.registerForm(reports::definicionRanking(ranking).formulario,
                           [ranking] { return new reports::frmBusquedaRanking(ranking); });
    }
    forms.registerForm(QStringLiteral("frmDetalleFactura"), [] { return new frmDetalleFactura; });
    forms.registerForm(QStringLiteral("frmExportar"), [] { return new frmExportar; });
    forms.registerForm(QStringLiteral("frmImportar"), [] { return new frmImportar; });
    // Every document list is the one ListaDocumentos class; only the descriptor passed to it
    // differs.
    forms.registerForm(QStringLiteral("frmFacturas"),
                       [] { return new ListaDocumentos(listaFacturas()); });
    // devolucionCompra() is called once here for the name and again each time the form is built.
    forms.registerForm(devolucionCompra().formulario,
                       [] { return new frmDetalleDevolucion(devolucionCompra()); });
    forms.registerForm(QStringLiteral("frmFacturasDevoluciones"),
                       [] { return new ListaDocumentos(listaFacturasDevoluciones()); });
    forms.registerForm(QStringLiteral("frmDetalleRemito"), [] { return new frmDetalleRemito; });
    forms.registerForm(QStringLiteral("frmRemitos"),
                       [] { return new ListaDocumentos(listaRemitos()); });
    // The customer and supplier receipts, twins on one entry form and one list.
    forms.registerForm(QStringLiteral("frmDetalleRecibo"),
                       [] { return new frmDetalleRecibo(Cuenta::Clientes); });
    // The receipt entry form is the same class as above, given Proveedores.
    forms.registerForm(QStringLiteral("frmDetalleReciboProveedor"),
                       [] { return new frmDetalleRecibo(Cuenta::Proveedores); });
    forms.registerForm(QStringLiteral("frmRecibos"),
                       [] { return new ListaDocumentos(listaRecibos(Cuenta::Clientes)); });
    forms.registerForm(QStringLiteral("frmRecibosProveedores"), [] {
        return new ListaDocumentos(listaRecibos(Cuenta::Proveedores));
    });
    forms.registerForm(QStringLiteral("frmDetalleVenta"), [] { return new frmDetalleVenta; });
    forms.registerForm(QStringLiteral("frmVentas"),
                       [] { return new ListaDocumentos(listaVentas()); });
    // The sales return form is built by its own factory function instead of new.
    forms.registerForm(devolucionVenta().formulario, [] { return nuevoFormularioDevolucionVenta(); });
    forms.registerForm(QStringLiteral("frmVentasDevoluciones"),
                       [] { return new ListaDocumentos(listaVentasDevoluciones()); });
    forms.registerForm(QStringLiteral("frmPresupuestos"), [] { return new frmPresupuestos; });
    forms.registerForm(QStringLiteral("frmDetallePresupuesto"),
                       [] { return new frmDetallePresupuesto; });
    // Three search forms, named by frmBusquedaDocumentos::nombre for each report kind.
    for (const auto reporte : {reports::frmBusquedaDocumentos::Reporte::Compras,
                               reports::frmBusquedaDocumentos::Reporte::Remitos,
                               reports::frmBusquedaDocumentos::Reporte::Ventas}) {
        forms.registerForm(reports::frmBusquedaDocumentos::nombre(reporte),
                           [reporte] { return new reports::frmBusquedaDocumentos(reporte); });
    }

    // Report layouts, under their names: each opens the layout's one preview
    // window, which prepares the layout when it is shown, after the opener has
    // done its part.
    using namespace reports;
    // The registry name is definition().layout.name, read once while registering. The factory
    // keeps the function pointer and calls it again for each viewer. A window that prints succeeds
    // only when its name matches: frmCuentaCorriente finds the customer movements layout only if
    // dtrCtaCte's definition names it "dtrCtaCte".
    const auto layout = [&forms](ReportDefinition (*definition)()) {
        forms.registerForm(definition().layout.name,
                           [definition] { return viewerOf(definition()); });
    };
    layout(dtrLotes);
    layout(dtrStock2);
    layout(dtrStockResumen);
    layout(dtrStockPorUbicacion);
    layout(dtrSectores);
    layout(dtrCategorias);
    layout(dtrDepositos);
    layout(dtrCentrosDeCosto);
    layout(dtrProductos);
    layout(dtrProductosCategorias);
    layout(dtrProveedores);
    layout(dtrCtaCte);
    layout(dtrCtaCteProveedores);
    layout(dtrDeudores);
    layout(dtrAcreedores);
    layout(dtrRecibos);
    layout(dtrRecibosProveedores);
    layout(dtrRankingProductos);
    layout(dtrRankingClientes);
    layout(dtrRankingSectores);
    layout(dtrRankingCentrosDeCosto);
    layout(dtrOrden);
    layout(dtrOrdenes);
    // Opened by name, the document lists show every document; the filters
    // open them with their criteria.
    layout(dtrFacturas);
    layout(dtrFacturasDevoluciones2);
    layout(dtrRemitos2);
    layout(dtrVentas2);
    layout(dtrVentasDevoluciones2);
    layout(dtrFacturasRemitos);
    layout(dtrPresupuestos2);
    // The note the delivery-note form shows; nothing for a note not saved yet.
    forms.registerForm(QStringLiteral("dtrRemito"),
                       [] { return viewerOfRemitoMostrado(&dtrRemito); });
    // Unlike the layouts above, these two names are written out here instead of being read from
    // their definitions.
    forms.registerForm(QStringLiteral("dtrVenta"),
                       [] { return viewerOfRemitoMostrado(&dtrVenta); });
}

} // namespace pexalo
