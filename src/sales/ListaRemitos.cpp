/*
 * Describes the delivery-note list and carries out its annulment on the main connection.
 * `sinVentaQueLoFacture` is the one rule shared by both paths. `remitoAnulable` runs it as a plain
 * read inside a read-only `GuardadoDocumento`. `anularRemitoMostrando` runs it with a locking read
 * inside the annulment, then moves the stock back. The descriptor's `admite` and `accion` bind
 * these two to `ConexionPrincipal()`; with no connection, both return `false`.
 */
#include "ListaRemitos.h"
#include "GuardadoRemito.h"

#include "documents/GuardadoDocumento.h"

#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"

namespace pexalo {
namespace {

// Translated at each use, not here.
const QString facturado = QStringLiteral(
    "No es posible anular el remito porque la venta %1 lo facturó. Anule primero la venta.");

// Refuses a live note that a sale (not annulled) names by its number: that
// sale holds the note's goods. A note gone or annulled already is left to the
// annulment, which says so or gives nothing back; a note without a number is
// named by no sale.
bool sinVentaQueLoFacture(PasosTransaccion &pasos, int remId, bool tomandolo)
{
    const QString nota
        = QStringLiteral("SELECT RemNumero, RemAnulado FROM remitos WHERE RemId = ?");
    Recordset remito;
    // `tomandolo` chooses the locking read for the annulment and the plain read for the early
    // check. A failed read refuses.
    if (!(tomandolo ? pasos.leerBloqueando(nota, {remId}, remito)
                    : pasos.leer(nota, {remId}, remito)))
        return false;
    // No row (`absolutePosition` below 1) or a non-zero `RemAnulado` passes this check. The
    // annulment then deals with the note.
    if (remito.absolutePosition() < 1 || remito.value(1).toInt() != 0)
        return true;
    // The stored number is passed through `numeroDocumento`; an empty result means no sale can
    // carry it.
    const QString numero = numeroDocumento(remito.value(0).toString());
    if (numero.isEmpty())
        return true;
    // Refuses under the title "Atención" when `ventasDelRemito` finds a row for the number.
    return pasos.rechazarSiHay(ventasDelRemito, {numero}, Traducir(facturado),
                               Traducir(QStringLiteral("Atención")));
}

} // namespace

// A plain read, so nothing is held while the user is still asked to confirm.
bool remitoAnulable(DatabaseConnection &connection, int remId)
{
    GuardadoDocumento pasos(connection, Operacion::Leer);
    return pasos.comprobar([&] { return sinVentaQueLoFacture(pasos, remId, false); });
}

// The locking check comes first, and the `&&` means the stock moves only when no live sale carries
// the note.
bool anularRemitoMostrando(DatabaseConnection &connection, int remId)
{
    GuardadoDocumento pasos(connection, Operacion::Anular);
    return pasos.guardar([&] {
        return sinVentaQueLoFacture(pasos, remId, true)
            && pasos.mover(pasos.stock().anularRemito(remId));
    });
}

// Each button has its tooltip at the same position in `toolTips`, seven of each.
DescriptorLista listaRemitos()
{
    DescriptorLista lista;
    lista.nombre = QStringLiteral("frmRemitos");
    lista.titulo = QStringLiteral("Remitos");
    lista.tituloGrilla = QStringLiteral("LISTA DE REMITOS");
    lista.traduce = true;
    lista.botones = {QStringLiteral("Nuevo"),    QStringLiteral("Editar"),
                     QStringLiteral("Imprimir"), QStringLiteral("Buscar"),
                     QStringLiteral("Actualizar"), QStringLiteral("Anular"),
                     QStringLiteral("Atras")};
    lista.toolTips = {QStringLiteral("Ingresar un nuevo remito"),
                      QStringLiteral("Modificar el remito seleccionado"),
                      QStringLiteral("Imprimir la lista de remitos"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Anula el Remito seleccionado"),
                      QStringLiteral("Volver al menú principal")};
    // `RemId` heads the selection for `campoId`, though no column shows it. `columnas`,
    // `ordenInicial` and the `campo*` fields use these names without the table prefix.
    lista.seleccion = QStringLiteral("R.RemId, R.RemNumero, R.RemFecha, R.PreNumero, "
                                     "C.EmpNombreFantasia, R.RemNomSolicitante, R.RemAnulado, "
                                     "R.UsuLogin");
    // Notes without a customer are listed with an empty "Cliente".
    lista.origen
        = QStringLiteral("remitos R LEFT OUTER JOIN contactos C ON R.EmpId = C.EmpId");
    // Notes without a sector are found too.
    lista.unionesBusqueda = QStringLiteral(" LEFT JOIN sectores S ON S.SecId = R.SecId");
    // Searching by sector needs the `sectores` join in `unionesBusqueda`. Only the date entry
    // carries the extra `true`.
    lista.busqueda = {{QStringLiteral("R.REMNOMPACIENTE")},
                      {QStringLiteral("R.REMNUMHISTORIAPACIENTE")},
                      {QStringLiteral("R.RemNomSolicitante")},
                      {QStringLiteral("R.RemNumero")},
                      {QStringLiteral("R.RemFecha"), true},
                      {QStringLiteral("S.SecDescripcion")}};
    lista.columnas = {
        {QStringLiteral("Número"), QStringLiteral("RemNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("RemFecha"), GridColumn::Format::ShortDate},
        {QStringLiteral("Núm. Ppto."), QStringLiteral("PreNumero")},
        {QStringLiteral("Cliente"), QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Solicitante"), QStringLiteral("RemNomSolicitante")},
        {QStringLiteral("Anulado"), QStringLiteral("RemAnulado"), GridColumn::Format::YesNo},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("RemFecha");
    lista.campoId = QStringLiteral("RemId");
    lista.campoNumero = QStringLiteral("RemNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    // `miembroCarga` names `frmDetalleRemito::CargarRem`, the member that loads the chosen note
    // into the entry form.
    lista.formularioEntrada = QStringLiteral("frmDetalleRemito");
    lista.miembroCarga = QStringLiteral("CargarRem");
    lista.reporte = QStringLiteral("dtrRemitos2");
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar este Egreso.");
    lista.sinResultados = QStringLiteral("No hay Egresos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para borrar");
    // `%1` takes the note's number here and its code in the message for a note without a number.
    lista.confirmaNumero = QStringLiteral("Esta seguro que desea Anular el Remito Nro. %1");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que desea Anular el Remito Sin Número, código %1");
    // With no main connection, both callbacks return `false`.
    lista.accion = [](int remId) {
        return ConexionPrincipal() && anularRemitoMostrando(*ConexionPrincipal(), remId);
    };
    lista.admite = [](int remId) {
        return ConexionPrincipal() && remitoAnulable(*ConexionPrincipal(), remId);
    };
    return lista;
}

} // namespace pexalo
