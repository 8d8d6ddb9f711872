/*
 * Builds the descriptor of the purchase list, filled field by field and returned by value. It
 * holds the form name and titles, the buttons with their tooltips, the pieces of the SELECT and
 * the fields searched, the grid columns, the fields that identify a row, and the entry form with
 * its load method. It also sets the messages and the two delete callbacks.
 */
#include "ListaFacturas.h"

#include "EliminacionCompra.h"

namespace pexalo {

DescriptorLista listaFacturas()
{
    DescriptorLista lista;
    lista.nombre = QStringLiteral("frmFacturas");
    lista.titulo = QStringLiteral("Compras");
    lista.tituloGrilla = QStringLiteral("LISTADO DE COMPRAS");
    lista.traduce = true;
    // Buttons and tooltips are listed in the same order, one tooltip per button, seven of each, so
    // adding a button means adding its tooltip at the same position.
    lista.botones = {QStringLiteral("Nueva"),    QStringLiteral("Editar"),
                     QStringLiteral("Imprimir"), QStringLiteral("Buscar"),
                     QStringLiteral("Actualizar"), QStringLiteral("Eliminar"),
                     QStringLiteral("Atras")};
    lista.toolTips = {QStringLiteral("Ingresar una nueva factura"),
                      QStringLiteral("Modificar la factura seleccionada"),
                      QStringLiteral("Imprimir la lista de facturas"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Elimina la Factura seleccionada"),
                      QStringLiteral("Volver al menú principal")};
    // Every field is qualified by the alias F given in origen; the columns and campo* fields below
    // name them without the alias.
    lista.seleccion = QStringLiteral("F.FacId, F.TipDocDescripcion, F.FacNumero, F.FacFecha, "
                                     "F.FacDescripcion, F.UsuLogin");
    lista.origen = QStringLiteral("facturas F");
    // Purchases without a supplier row are found too.
    lista.unionesBusqueda = QStringLiteral(" LEFT JOIN contactos C ON C.EmpId = F.EmpId");
    // C.EmpNombreFantasia can only be searched because of the join in unionesBusqueda. FacFecha is
    // the only entry with the second member set.
    lista.busqueda = {{QStringLiteral("F.FacDescripcion")},
                      {QStringLiteral("F.FacNumero")},
                      {QStringLiteral("F.TipDocDescripcion")},
                      {QStringLiteral("F.FacFecha"), true},
                      {QStringLiteral("C.EmpNombreFantasia")}};
    // Each column is a header text and a field from seleccion; only the date gets a format,
    // ShortDate. FacId is selected but not shown, because campoId needs it.
    lista.columnas = {
        {QStringLiteral("Tipo Doc."), QStringLiteral("TipDocDescripcion")},
        {QStringLiteral("Número"), QStringLiteral("FacNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("FacFecha"), GridColumn::Format::ShortDate},
        {QStringLiteral("Descripción"), QStringLiteral("FacDescripcion")},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("FacFecha");
    lista.campoId = QStringLiteral("FacId");
    lista.campoNumero = QStringLiteral("FacNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    // miembroCarga names frmDetalleFactura::CargarFac, which is declared Q_INVOKABLE so it can be
    // invoked by name with the row's id.
    lista.formularioEntrada = QStringLiteral("frmDetalleFactura");
    lista.miembroCarga = QStringLiteral("CargarFac");
    lista.reporte = QStringLiteral("dtrFacturas");
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar este Ingreso.");
    lista.sinResultados = QStringLiteral("No hay Ingresos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para borrar");
    // Both confirmations take one %1 argument.
    lista.confirmaNumero = QStringLiteral("Esta seguro que dese eliminar el Documento Nro. %1");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que dese eliminar el Documento Sin Número, código %1");
    // Both callbacks come from EliminacionCompra.h.
    lista.accion = eliminarCompraMostrando;
    lista.admite = compraEliminableMostrando;
    return lista;
}

} // namespace pexalo
