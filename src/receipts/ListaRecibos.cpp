/*
 * Builds the receipt list descriptor for either side of the accounts: customers' receipts against
 * sales, or suppliers' receipts against purchase invoices. The side chooses the table names, the
 * column holding the paid document's number, the captions, the entry form and the report. Buttons,
 * messages and search fields are the same for both sides. Deleting and annulling go through
 * ServicioRecibos with the same side captured, so a list acts only on its own side's receipts.
 */
#include "ListaRecibos.h"

#include "ServicioRecibos.h"

namespace pexalo {

DescriptorLista listaRecibos(Cuenta lado)
{
    const bool clientes = lado == Cuenta::Clientes;
    DescriptorLista lista;
    lista.nombre = clientes ? QStringLiteral("frmRecibos") : QStringLiteral("frmRecibosProveedores");
    lista.titulo = QStringLiteral("Recibos");
    lista.tituloGrilla = QStringLiteral("LISTA DE RECIBOS");
    lista.traduce = true;
    // Commands and button captions are listed in the same order. A double click prints instead of
    // opening an entry form.
    lista.comandos = {ComandoLista::Nuevo,      ComandoLista::Imprimir, ComandoLista::Buscar,
                      ComandoLista::Actualizar, ComandoLista::Anular,   ComandoLista::Eliminar,
                      ComandoLista::Atras};
    lista.dobleClic = ComandoLista::Imprimir;
    lista.botones = {QStringLiteral("Nuevo"),      QStringLiteral("Imprimir"),
                     QStringLiteral("Buscar"),     QStringLiteral("Actualizar"),
                     QStringLiteral("Anular"),     QStringLiteral("Eliminar"),
                     QStringLiteral("Atras")};
    lista.toolTips = {QStringLiteral("Ingresar un nuevo Recibo"),
                      QStringLiteral("Imprimir la lista de Recibos"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Anula el Recibo seleccionado"),
                      QStringLiteral("Eliminar el Recibo seleccionado"),
                      QStringLiteral("Volver al menú principal")};
    // The number of the paid document, VenNumero on sales or FacNumero on invoices, is both
    // selected and shown in its own column.
    const QString documento = clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero");
    // R.CtaId is selected but not shown; RecAnulado feeds the Yes/No column.
    lista.seleccion = QStringLiteral("R.RecId, R.RecNumero, R.RecFecha, C.EmpNombreFantasia, "
                                     "R.RecImporte, D.%1, R.RecAnulado, R.UsuLogin, R.CtaId")
                          .arg(documento);
    // The paid document through the receipt's link; an annulled receipt's
    // link is 0, which must not match the documents posted without a movement.
    lista.origen = QStringLiteral("(%1 R LEFT JOIN %2 D ON R.CtaIdSobre = D.CtaId "
                                  "AND R.CtaIdSobre <> 0) "
                                  "LEFT JOIN contactos C ON R.EmpId = C.EmpId")
                       .arg(clientes ? QStringLiteral("recibos")
                                     : QStringLiteral("recibos_proveedores"),
                            clientes ? QStringLiteral("ventas") : QStringLiteral("facturas"));
    lista.busqueda = {{QStringLiteral("R.RecNumero")},
                      {QStringLiteral("R.RecFecha"), true},
                      {QStringLiteral("C.EmpNombreFantasia")}};
    lista.columnas = {
        {QStringLiteral("Número"), QStringLiteral("RecNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("RecFecha"), GridColumn::Format::ShortDate},
        {clientes ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"),
         QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Importe"), QStringLiteral("RecImporte"), GridColumn::Format::Importe},
        {clientes ? QStringLiteral("Doc.Venta") : QStringLiteral("Doc.Compra"), documento},
        {QStringLiteral("Anulado"), QStringLiteral("RecAnulado"), GridColumn::Format::YesNo},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("RecFecha");
    lista.campoId = QStringLiteral("RecId");
    lista.campoNumero = QStringLiteral("RecNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    // Each side opens its own detail form, which is loaded through CargarRec.
    lista.formularioEntrada
        = clientes ? QStringLiteral("frmDetalleRecibo") : QStringLiteral("frmDetalleReciboProveedor");
    lista.miembroCarga = QStringLiteral("CargarRec");
    lista.reporte = clientes ? QStringLiteral("dtrRecibos") : QStringLiteral("dtrRecibosProveedores");
    lista.sinResultados = QStringLiteral("No hay Recibos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para borrar");
    lista.confirmaNumero = QStringLiteral("Esta seguro que desea Eliminar el Recibo Nro. %1");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que desea Eliminar el Recibo Sin Número, código %1");
    lista.confirmaAnularNumero = QStringLiteral("Esta seguro que desea Anular el Recibo Nro. %1");
    lista.confirmaAnularSinNumero
        = QStringLiteral("Esta seguro que desea Anular el Recibo Sin Número, código %1");
    // The side is captured by value, so each action keeps the side the descriptor was built for.
    lista.accion = [lado](int recId) { return eliminarReciboMostrando(lado, recId); };
    lista.anular = [lado](int recId) { return anularReciboMostrando(lado, recId); };
    return lista;
}

} // namespace pexalo
