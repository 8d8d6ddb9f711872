/*
 * Builds the grid description of one kind of return by joining the parts both kinds share
 * (buttons, tooltips, columns, messages) with the table, referred-number field and entry form of
 * its DescriptorDevolucion and the names, report, texts and annul action of its
 * ListaDeDevoluciones. The result is a plain value built anew on each call.
 */
#include "ListaDevoluciones.h"

#include "DescriptorDevolucion.h"

namespace pexalo {

DescriptorLista listaDevoluciones(const DescriptorDevolucion &tipo, const ListaDeDevoluciones &propia)
{
    DescriptorLista lista;
    lista.nombre = propia.nombre;
    lista.titulo = propia.titulo;
    lista.tituloGrilla = QStringLiteral("LISTA DE DEVOLUCIONES");
    lista.traduce = false;
    lista.botones = {QStringLiteral("Nuevo"),    QStringLiteral("Editar"),
                     QStringLiteral("Imprimir"), QStringLiteral("Buscar"),
                     QStringLiteral("Actualizar"), QStringLiteral("Anular"),
                     QStringLiteral("Atras")};
    // Both kinds say them as the sale list does.
    lista.toolTips = {QStringLiteral("Ingresar una nueva Venta"),
                      QStringLiteral("Modificar la Venta seleccionada"),
                      QStringLiteral("Imprimir la lista de Ventas"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Anular la Venta seleccionada"),
                      QStringLiteral("Volver al menú principal")};
    // The kind's referred-number field is spliced in unqualified as D.<field>, and the same field
    // names the fourth grid column below, so a table without that field fails both the selection
    // and the column.
    lista.seleccion = QStringLiteral("D.DevId, D.TipDocDescripcion, D.DevNumero, D.DevFecha, "
                                     "D.%1, C.EmpNombreFantasia, D.DevAnulada, D.UsuLogin")
                          .arg(tipo.campoNumeroReferido);
    // Returns whose contact row is gone are listed and found too.
    lista.origen = QStringLiteral("%1 D LEFT JOIN contactos C ON C.EmpId = D.EmpId").arg(tipo.tabla);
    lista.busqueda = {{QStringLiteral("C.EmpNombreFantasia")},
                      {QStringLiteral("D.DevNumero")},
                      {QStringLiteral("D.DevFecha"), true}};
    // Columns name fields without the D. or C. alias, as the selected result names them; DevId is
    // selected but shown in no column, serving only as the id field below.
    lista.columnas = {
        {QStringLiteral("Tipo Doc."), QStringLiteral("TipDocDescripcion")},
        {QStringLiteral("Número"), QStringLiteral("DevNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("DevFecha"), GridColumn::Format::ShortDate},
        {propia.columnaReferida, tipo.campoNumeroReferido},
        {propia.columnaContacto, QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Anulada"), QStringLiteral("DevAnulada"), GridColumn::Format::YesNo},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("DevFecha");
    lista.campoId = QStringLiteral("DevId");
    lista.campoNumero = QStringLiteral("DevNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    lista.formularioEntrada = tipo.formulario;
    lista.miembroCarga = QStringLiteral("CargarDev");
    lista.reporte = propia.reporte;
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar esta Devolución.");
    lista.sinResultados = propia.sinResultados;
    lista.nadaParaBorrar = QStringLiteral("No hay nada para Anular");
    // %1 takes the return's number; the sentence without a number below shows its code instead.
    lista.confirmaNumero = QStringLiteral("Esta seguro que desa Anular la devolución Nro. %1\r\n"
                                          "(esta acción no se puede deshacer)");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que desa Anular la devolución Sin Número, código %1");
    // The kind's annul action receives the selected return's DevId and reports success as a bool.
    lista.accion = propia.anular;
    return lista;
}

} // namespace pexalo
