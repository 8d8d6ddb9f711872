/*
 * Describes the sale list: which columns it reads and shows, what it can search, and the messages
 * it shows. Its annulment goes through `AnularDocumento` for the `Venta` type. Before that,
 * `admite` checks the sale with `ventaAnulable` on the main connection.
 */
#include "ListaVentas.h"

#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"

namespace pexalo {

DescriptorLista listaVentas()
{
    DescriptorLista lista;
    lista.nombre = QStringLiteral("frmVentas");
    lista.titulo = QStringLiteral("Ventas");
    lista.tituloGrilla = QStringLiteral("LISTA DE VENTAS");
    lista.traduce = true;
    lista.botones = {QStringLiteral("Nuevo"),    QStringLiteral("Editar"),
                     QStringLiteral("Imprimir"), QStringLiteral("Buscar"),
                     QStringLiteral("Actualizar"), QStringLiteral("Anular"),
                     QStringLiteral("Atras")};
    lista.toolTips = {QStringLiteral("Ingresar una nueva Venta"),
                      QStringLiteral("Modificar la Venta seleccionada"),
                      QStringLiteral("Imprimir la lista de Ventas"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Anular la Venta seleccionada"),
                      QStringLiteral("Volver al menú principal")};
    // `VenId` heads the selection for `campoId` without being shown. The other names match
    // `columnas` and the `campo*` fields without the table prefix.
    lista.seleccion = QStringLiteral("V.VenId, V.TipDocDescripcion, V.VenNumero, V.VenFecha, "
                                     "V.RemNumero, C.EmpNombreFantasia, V.VenAnulada, V.UsuLogin");
    // Sales whose customer row is gone are listed with an empty customer.
    lista.origen = QStringLiteral("ventas V LEFT JOIN contactos C ON C.EmpId = V.EmpId");
    // No form stores a sale's sector: an inner join would find no sale.
    lista.unionesBusqueda = QStringLiteral(" LEFT JOIN sectores S ON S.SecId = V.SecId");
    // Unlike the note list, the first search field is the customer's name; the sector needs the
    // join above.
    lista.busqueda = {{QStringLiteral("C.EmpNombreFantasia")},
                      {QStringLiteral("V.VENNUMHISTORIAPACIENTE")},
                      {QStringLiteral("V.VENNOMSOLICITANTE")},
                      {QStringLiteral("V.VenNumero")},
                      {QStringLiteral("V.VenFecha"), true},
                      {QStringLiteral("S.SecDescripcion")}};
    lista.columnas = {
        {QStringLiteral("Tipo Doc."), QStringLiteral("TipDocDescripcion")},
        {QStringLiteral("Número"), QStringLiteral("VenNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("VenFecha"), GridColumn::Format::ShortDate},
        {QStringLiteral("Remito"), QStringLiteral("RemNumero")},
        {QStringLiteral("Cliente"), QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Anulada"), QStringLiteral("VenAnulada"), GridColumn::Format::YesNo},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("VenFecha");
    lista.campoId = QStringLiteral("VenId");
    lista.campoNumero = QStringLiteral("VenNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    // `miembroCarga` names the member of `frmDetalleVenta` that loads the chosen sale.
    lista.formularioEntrada = QStringLiteral("frmDetalleVenta");
    lista.miembroCarga = QStringLiteral("CargarVen");
    lista.reporte = QStringLiteral("dtrVentas2");
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar esta Venta.");
    lista.sinResultados = QStringLiteral("No hay Egresos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para Anular");
    // `%1` takes the sale's number here and its code in the message for a sale without a number.
    lista.confirmaNumero
        = QStringLiteral("Esta seguro que desa Anular el venta Nro. %1\r\n(esta acción no se "
                         "puede deshacer)");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que desa Anular la venta Sin Número, código %1");
    // The annulment takes no connection itself; `AnularDocumento` gets only the type and the id.
    lista.accion = [](int venId) { return AnularDocumento(DocumentoAnulable::Venta, venId); };
    // With no main connection the sale is not admitted, and the annulment is not offered.
    lista.admite = [](int venId) {
        return ConexionPrincipal() && ventaAnulable(*ConexionPrincipal(), venId);
    };
    return lista;
}

} // namespace pexalo
