#include "ListaVentasDevoluciones.h"

#include "DevolucionVenta.h"

namespace pexalo {

DescriptorLista listaVentasDevoluciones()
{
    DescriptorLista lista;
    lista.nombre = QStringLiteral("frmVentasDevoluciones");
    lista.titulo = QStringLiteral("Devoluciones de Ventas");
    lista.tituloGrilla = QStringLiteral("LISTA DE DEVOLUCIONES");
    // Its texts and caption stay as designed.
    lista.traduce = false;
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
    lista.seleccion = QStringLiteral("D.DevId, D.TipDocDescripcion, D.DevNumero, D.DevFecha, "
                                     "D.VenNumero, C.EmpNombreFantasia, D.DevAnulada, D.UsuLogin");
    // Returns whose customer row is gone are listed and found too.
    lista.origen = QStringLiteral("ventas_devoluciones D "
                                  "LEFT JOIN contactos C ON C.EmpId = D.EmpId");
    lista.busqueda = {{QStringLiteral("C.EmpNombreFantasia")},
                      {QStringLiteral("D.DevNumero")},
                      {QStringLiteral("D.DevFecha"), true}};
    lista.columnas = {
        {QStringLiteral("Tipo Doc."), QStringLiteral("TipDocDescripcion")},
        {QStringLiteral("Número"), QStringLiteral("DevNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("DevFecha"), GridColumn::Format::ShortDate},
        {QStringLiteral("Venta"), QStringLiteral("VenNumero")},
        {QStringLiteral("Cliente"), QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Anulada"), QStringLiteral("DevAnulada"), GridColumn::Format::YesNo},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("DevFecha");
    lista.campoId = QStringLiteral("DevId");
    lista.campoNumero = QStringLiteral("DevNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    lista.formularioEntrada = devolucionVenta().formulario;
    lista.miembroCarga = QStringLiteral("CargarDev");
    lista.reporte = QStringLiteral("dtrVentasDevoluciones2");
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar esta Devolución.");
    lista.sinResultados = QStringLiteral("No hay Egresos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para Anular");
    lista.confirmaNumero = QStringLiteral("Esta seguro que desa Anular la devolución Nro. %1\r\n"
                                          "(esta acción no se puede deshacer)");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que desa Anular la devolución Sin Número, código %1");
    lista.accion = [](int devId) { return anularDevolucionVenta(devId); };
    return lista;
}

} // namespace pexalo
