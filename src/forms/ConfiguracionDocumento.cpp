/*
 * Builds, for each document type, the fixed ConfiguracionDocumento a document form reads: its
 * buttons with captions and tooltips, the largos values, the list name, and lists of widget names
 * for the nuevo, edicion and consulta states. It also sets SQL statements, a refusal text,
 * requisitos, atajos and traducidos. de() picks one of six builders. Compra, remito and
 * presupuesto are built whole; the purchase return, sale and sales return start from the shared
 * sinEdicion and then add their own requisitos. tieneComando, tieneEditar and idioma answer only
 * from the fields these builders fill.
 */
#include "ConfiguracionDocumento.h"

#include <algorithm>

namespace pexalo {
namespace {

using Comando = ConfiguracionDocumento::Comando;
using Prueba = ConfiguracionDocumento::Requisito::Prueba;

// Texts shared by several types, so every form that uses them gets the same wording.
const QString cancelar = QStringLiteral("Cancelar");
const QString cancelaLaOperacion = QStringLiteral("Cancela la operación");
const QString atras = QStringLiteral("Atras");
const QString volver = QStringLiteral("Volver al menú principal");
const QString sinLineas = QStringLiteral("Debe agregar al menos un producto a la venta.");
const QString contactoNuevo = QStringLiteral("Ingresar un Contacto nuevo");

// One atajo reused by remito, the three sinEdicion types and presupuesto. Compra lists its own
// entry for the same button and form, with a different tooltip.
ConfiguracionDocumento::Atajo atajoContacto()
{
    return {QStringLiteral("cmdNuevoProveedor"), contactoNuevo, QStringLiteral("frmMantContactos")};
}

// The purchase and the delivery note: stored ones open for their owner to edit.
ConfiguracionDocumento compra()
{
    // The type is the first member, and every other field starts from its default until set below.
    ConfiguracionDocumento c{TipoDocumento::Compra};
    // Compra has Editar but no Imprimir, so tieneComando(Imprimir) is false for it.
    c.botones = {
        {Comando::Nuevo, QStringLiteral("Nueva"), QStringLiteral("Ingresar una nueva factura")},
        {Comando::Editar, QStringLiteral("Editar"),
         QStringLiteral("Modificar la factura seleccionada")},
        {Comando::Guardar, QStringLiteral("Guardar"), QStringLiteral("Guardar los cambios")},
        {Comando::GuardarNuevo, QStringLiteral("G + N"),
         QStringLiteral("Guarda y crea una nueva compra")},
        {Comando::Cancelar, cancelar, cancelaLaOperacion},
        {Comando::Atras, atras, volver},
    };
    c.largos = {0, 50, 50};
    c.lista = QStringLiteral("lvFacPro");
    // Each list holds widget names as they stand. A name may appear in several lists, like
    // dtcDepositos here in nuevoHabilita, edicionInhabilita and consultaInhabilita.
    c.nuevoVacia = {QStringLiteral("dtcTiposDocumento"), QStringLiteral("dtcProveedores")};
    c.nuevoHabilita = {QStringLiteral("dtcDepositos")};
    c.edicionHabilita = {QStringLiteral("txtFields_1"), QStringLiteral("txtFields_2"),
                         QStringLiteral("dtcProveedores"), QStringLiteral("dtcTiposDocumento")};
    // A stored purchase keeps the warehouse its lines entered.
    c.edicionInhabilita = {QStringLiteral("dtcDepositos")};
    c.consultaInhabilita = {QStringLiteral("dtcTiposDocumento"), QStringLiteral("dtcProveedores"),
                            QStringLiteral("dtcDepositos")};
    // Each statement takes one ? placeholder, for the FacId value. Compra sets no sentenciaNumero.
    c.sentenciaDocumento = QStringLiteral("SELECT * FROM facturas WHERE FacId = ?");
    c.sentenciaLogin = QStringLiteral("SELECT UsuLogin FROM facturas WHERE FacId = ?");
    c.rechazoEditar = QStringLiteral("Usted no tiene permiso para modificar este Documento.");
    // Each requisito names its test, the widget and the label for its message.
    c.requisitos = {
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"), QStringLiteral("Número de documento")},
        {Prueba::SinValor, QStringLiteral("dtcTiposDocumento"), QStringLiteral("Tipo de Documento")},
        {Prueba::SinValor, QStringLiteral("dtcProveedores"), QStringLiteral("Proveedor")},
    };
    // Each atajo gives a button name, its tooltip and the form it names.
    c.atajos = {
        {QStringLiteral("cmdNuevoDeposito"), QStringLiteral("Ingresar un Depósito nuevo"),
         QStringLiteral("frmMantDepositos")},
        {QStringLiteral("cmdNuevoProducto"), QStringLiteral("Ingresar un Producto nuevo"),
         QStringLiteral("frmMantProductos")},
        {QStringLiteral("cmdNuevoProveedor"), QStringLiteral("Ingresar un Proveedor nuevo"),
         QStringLiteral("frmMantContactos")},
    };
    return c;
}

ConfiguracionDocumento remito()
{
    ConfiguracionDocumento c{TipoDocumento::Remito};
    c.botones = {
        {Comando::Nuevo, QStringLiteral("Nuevo"), QStringLiteral("Ingresar un nuevo remito")},
        {Comando::Editar, QStringLiteral("Editar"),
         QStringLiteral("Modificar el remito seleccionado")},
        {Comando::Guardar, QStringLiteral("Guardar"), QStringLiteral("Guardar los cambios")},
        {Comando::GuardarNuevo, QStringLiteral("G+N"),
         QStringLiteral("Guarda y crea un nuevo remito")},
        {Comando::Cancelar, cancelar, cancelaLaOperacion},
        {Comando::Imprimir, QStringLiteral("Imprimir"), QStringLiteral("Imprimir el remito")},
        {Comando::Atras, atras, volver},
    };
    // Five entries here, against three for compra and two for presupuesto.
    c.largos = {0, 12, 12, 255, 12};
    c.lista = QStringLiteral("lvRemPro");
    c.nuevoVacia = {QStringLiteral("dtcDepositoOrigen"), QStringLiteral("dtcSectores"),
                    QStringLiteral("dtcSolicitantes"), QStringLiteral("txtCliente")};
    // fraDestino is the only frame name enabled on nuevo.
    c.nuevoHabilita = {QStringLiteral("fraDestino")};
    c.edicionHabilita = {QStringLiteral("txtFields_1"), QStringLiteral("txtFields_2"),
                         QStringLiteral("txtFields_3"), QStringLiteral("txtFields_4"),
                         QStringLiteral("dtcSectores"), QStringLiteral("txtCliente"),
                         QStringLiteral("dtcSolicitantes")};
    // The warehouses of a stored delivery note cannot change.
    c.edicionInhabilita = {QStringLiteral("dtcDepositoOrigen"), QStringLiteral("dtcDepositoDestino")};
    // A stored note's origin cannot change: its lines left that warehouse.
    c.consultaInhabilita = {QStringLiteral("dtcSectores"), QStringLiteral("dtcSolicitantes"),
                            QStringLiteral("txtCliente"), QStringLiteral("dtcDepositoOrigen")};
    // Takes the number of the row with the highest RemId.
    c.sentenciaNumero = QStringLiteral("SELECT RemNumero FROM remitos ORDER BY RemId DESC LIMIT 1");
    c.sentenciaDocumento = QStringLiteral("SELECT * FROM remitos WHERE RemId = ?");
    c.sentenciaLogin = QStringLiteral("SELECT UsuLogin FROM remitos WHERE RemId = ?");
    c.rechazoEditar = QStringLiteral("Usted no tiene permiso para modificar este Remito.");
    // The only requisito here that fills the sixth member, optTipos_1, with the query and message
    // left empty.
    c.requisitos = {
        {Prueba::SinValor, QStringLiteral("dtcDepositoOrigen"), QStringLiteral("Depósito de Salida")},
        {Prueba::OpcionSinValor, QStringLiteral("dtcDepositoDestino"),
         QStringLiteral("Depósito de Entrada"), {}, {}, QStringLiteral("optTipos_1")},
        {Prueba::SinValor, QStringLiteral("dtcSectores"), QStringLiteral("Sector")},
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"), QStringLiteral("Número")},
    };
    // Both warehouse buttons name the same maintenance form.
    c.atajos = {
        {QStringLiteral("cmdNuevoDepositoOrigen"), QStringLiteral("Agregar un nuevo Depósito"),
         QStringLiteral("frmMantDepositos")},
        {QStringLiteral("cmdNuevoDepositoDestino"), QStringLiteral("Agregar un nuevo Depósito"),
         QStringLiteral("frmMantDepositos")},
        atajoContacto(),
        {QStringLiteral("cmdNuevoSector"), QStringLiteral("Agregar un nuevo Sector"),
         QStringLiteral("frmMantSectores")},
    };
    // Reads c.lista, so lista must be assigned above before this line. A non-empty traducidos
    // makes idioma() return Elegido.
    c.traducidos = {QStringLiteral("lblLabels"), QStringLiteral("cmdMenu"),
                    QStringLiteral("fraFrames"), c.lista, QStringLiteral("dtgProductos"),
                    QStringLiteral("cmdNuevoSector"), QStringLiteral("cmdEditarProducto")};
    return c;
}

// The purchase return, the sale and the sales return: stored ones are only
// shown; their contact buttons follow the states.
ConfiguracionDocumento sinEdicion(TipoDocumento tipo, const QString &nuevo,
                                  const QString &guardaYCrea, const QString &lista,
                                  const QString &tabla, const QString &clave,
                                  const QString &numero)
{
    // These types get no Editar button, so tieneEditar() is false. edicionHabilita,
    // edicionInhabilita and rechazoEditar stay at their defaults.
    ConfiguracionDocumento c{tipo};
    c.botones = {
        {Comando::Nuevo, QStringLiteral("Nuevo"), nuevo},
        {Comando::Guardar, QStringLiteral("Guardar"),
         QStringLiteral("Guardar e Imprimir el Documento")},
        {Comando::GuardarNuevo, QStringLiteral("G+N"), guardaYCrea},
        {Comando::Cancelar, cancelar, cancelaLaOperacion},
        {Comando::Atras, atras, volver},
    };
    c.largos = {0, 12, 12, 12, 50};
    c.lista = lista;
    c.nuevoVacia = {QStringLiteral("dtcTiposDocumento"), QStringLiteral("txtCliente")};
    // The contact search and new-contact buttons are enabled on nuevo and disabled in consulta.
    c.nuevoHabilita = {QStringLiteral("cmdBuscarProveedor"), QStringLiteral("cmdNuevoProveedor")};
    c.consultaInhabilita = {QStringLiteral("txtCliente"), QStringLiteral("cmdBuscarProveedor"),
                            QStringLiteral("cmdNuevoProveedor")};
    // arg fills %1, %2 and %3 in order with numero, tabla and clave. For venta this gives "SELECT
    // VenNumero FROM ventas ORDER BY VenId DESC LIMIT 1".
    c.sentenciaNumero
        = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1").arg(numero, tabla, clave);
    // For venta this gives "SELECT * FROM ventas WHERE VenId = ?".
    c.sentenciaDocumento = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(tabla, clave);
    c.sentenciaLogin = QStringLiteral("SELECT UsuLogin FROM %1 WHERE %2 = ?").arg(tabla, clave);
    c.atajos = {atajoContacto()};
    // Uses the lista parameter, which equals c.lista.
    c.traducidos = {QStringLiteral("lblLabels"), QStringLiteral("cmdMenu"),
                    QStringLiteral("fraFrames"), lista, QStringLiteral("dtgProductos")};
    return c;
}

ConfiguracionDocumento devolucionCompra()
{
    // Uses the DevId key and DevNumero column of the facturas_devoluciones table.
    ConfiguracionDocumento c = sinEdicion(
        TipoDocumento::DevolucionCompra, QStringLiteral("Ingresar una nueva Devolución"),
        QStringLiteral("Guarda y crea una nueva Devolución"), QStringLiteral("lvDevPro"),
        QStringLiteral("facturas_devoluciones"), QStringLiteral("DevId"),
        QStringLiteral("DevNumero"));
    // "Compra:" takes a purchase number, which may be as long as its column.
    c.largos[2] = 50;
    // The DocumentoReferido test reads txtFields_2 and runs its query with that text for
    // FacNumero. Its last member is the message when no row is found.
    c.requisitos = {
        {Prueba::DocumentoReferido, QStringLiteral("txtFields_2"),
         QStringLiteral("Número de documento de venta"),
         QStringLiteral("SELECT DepId FROM facturas WHERE FacNumero = ?"),
         QStringLiteral("El documento de compra no existe")},
        {Prueba::SinValor, QStringLiteral("dtcTiposDocumento"), QStringLiteral("Tipo de Documento")},
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"), QStringLiteral("Número")},
        {Prueba::SinContacto, QStringLiteral("txtCliente"), QStringLiteral("Cliente")},
        {Prueba::SinLineas, {}, sinLineas},
    };
    return c;
}

ConfiguracionDocumento venta()
{
    ConfiguracionDocumento c = sinEdicion(
        TipoDocumento::Venta, QStringLiteral("Ingresar una nueva Venta"),
        QStringLiteral("Guarda y crea una nueva Venta"), QStringLiteral("lvVenPro"),
        QStringLiteral("ventas"), QStringLiteral("VenId"), QStringLiteral("VenNumero"));
    // Puts the warehouse first, giving {dtcDepositoOrigen, dtcTiposDocumento, txtCliente}. The two
    // returns keep the shared pair.
    c.nuevoVacia.prepend(QStringLiteral("dtcDepositoOrigen"));
    // Unlike both returns, the sale has no DocumentoReferido test.
    c.requisitos = {
        {Prueba::SinValor, QStringLiteral("dtcDepositoOrigen"), QStringLiteral("Depósito de Salida")},
        {Prueba::SinValor, QStringLiteral("dtcTiposDocumento"), QStringLiteral("Tipo de Documento")},
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"), QStringLiteral("Número de documento")},
        {Prueba::SinContacto, QStringLiteral("txtCliente"), QStringLiteral("Cliente")},
        {Prueba::SinLineas, {}, sinLineas},
    };
    return c;
}

ConfiguracionDocumento devolucionVenta()
{
    // Shares lvDevPro with the purchase return. It keeps the shared largos, where the purchase
    // return widens index 2 to 50.
    ConfiguracionDocumento c = sinEdicion(
        TipoDocumento::DevolucionVenta, QStringLiteral("Ingresar una nueva Devolución"),
        QStringLiteral("Guarda y crea una nueva Devolución"), QStringLiteral("lvDevPro"),
        QStringLiteral("ventas_devoluciones"), QStringLiteral("DevId"),
        QStringLiteral("DevNumero"));
    // Looks the referred sale up by VenNumero and reads its DepIdOrigen.
    c.requisitos = {
        {Prueba::DocumentoReferido, QStringLiteral("txtFields_2"),
         QStringLiteral("Número de documento de venta"),
         QStringLiteral("SELECT DepIdOrigen FROM ventas WHERE VenNumero = ?"),
         QStringLiteral("El documento de venta no existe")},
        {Prueba::SinValor, QStringLiteral("dtcTiposDocumento"), QStringLiteral("Tipo de Documento")},
        {Prueba::TextoVacio, QStringLiteral("txtFields_1"), QStringLiteral("Número")},
        {Prueba::SinContacto, QStringLiteral("txtCliente"), QStringLiteral("Cliente")},
        {Prueba::SinLineas, {}, sinLineas},
    };
    return c;
}

// The quote: stored ones open for their owner to edit; Imprimir, Modificar
// and Enviar work on its document. Nothing on it is translated but its caption.
ConfiguracionDocumento presupuesto()
{
    ConfiguracionDocumento c{TipoDocumento::Presupuesto};
    c.botones = {
        {Comando::Nuevo, QStringLiteral("Nuevo"), QStringLiteral("Ingresar un nuevo presupuesto")},
        {Comando::Editar, QStringLiteral("Editar"),
         QStringLiteral("Modificar el presupuesto seleccionado")},
        {Comando::Guardar, QStringLiteral("Guardar"), QStringLiteral("Guardar los cambios")},
        {Comando::GuardarNuevo, QStringLiteral("G+N"),
         QStringLiteral("Guarda y crea un nuevo presupuesto")},
        {Comando::Cancelar, cancelar, cancelaLaOperacion},
        {Comando::Imprimir, QStringLiteral("Imprimir"), QStringLiteral("Imprimir el presupuesto")},
        {Comando::Modificar, QStringLiteral("Modificar"),
         QStringLiteral("Editar el documento en Microsoft Word")},
        {Comando::Enviar, QStringLiteral("Enviar"), QStringLiteral("Enviar por mail el Presupuesto")},
        {Comando::Atras, atras, volver},
    };
    // Two largos entries, the fewest of any type.
    c.largos = {0, 12};
    c.lista = QStringLiteral("lvPrePro");
    const QStringList textos{
        QStringLiteral("txtCliente"),      QStringLiteral("dtcLugar"),
        QStringLiteral("dtcSaludo"),       QStringLiteral("rtbDescripcion1"),
        QStringLiteral("rtbDescripcion2"), QStringLiteral("rtbDescripcion3"),
        QStringLiteral("dtcConcepto1"),    QStringLiteral("dtcConcepto2"),
        QStringLiteral("dtcConcepto3"),    QStringLiteral("txtImporte1"),
        QStringLiteral("txtImporte2"),     QStringLiteral("txtImporte3"),
        QStringLiteral("dtcMoneda1"),      QStringLiteral("dtcMoneda2"),
        QStringLiteral("dtcMoneda3"),      QStringLiteral("rtbDespedida"),
        QStringLiteral("rtbFirma")};
    c.nuevoVacia = textos;
    // QStringList(textos) copies the list before txtFields_1 is appended, so nuevoVacia and
    // consultaInhabilita keep exactly the textos names.
    c.edicionHabilita = QStringList(textos) << QStringLiteral("txtFields_1");
    c.consultaInhabilita = textos;
    c.rechazoEditar = QStringLiteral("Usted no tiene permiso para modificar este Presupuesto.");
    // Presupuesto sets no sentenciaDocumento, so that field stays at its default.
    c.sentenciaNumero
        = QStringLiteral("SELECT PreNumero FROM presupuestos ORDER BY PreId DESC LIMIT 1");
    c.sentenciaLogin = QStringLiteral("SELECT UsuLogin FROM presupuestos WHERE PreId = ?");
    c.requisitos = {{Prueba::SinContacto, QStringLiteral("txtCliente"), QStringLiteral("Cliente")}};
    // Its traducidos stays empty, so idioma() returns Espanol, as it does for compra.
    c.atajos = {atajoContacto()};
    return c;
}

} // namespace

bool ConfiguracionDocumento::tieneComando(Comando comando) const
{
    // True when any button in botones carries the command. The order of buttons does not matter.
    return std::any_of(botones.begin(), botones.end(),
                       [comando](const Boton &boton) { return boton.comando == comando; });
}

bool ConfiguracionDocumento::tieneEditar() const
{
    return tieneComando(Comando::Editar);
}

IdiomaMensajes ConfiguracionDocumento::idioma() const
{
    // Empty traducidos, as in compra and presupuesto, gives Espanol. The other four types give
    // Elegido.
    return traducidos.isEmpty() ? IdiomaMensajes::Espanol : IdiomaMensajes::Elegido;
}

ConfiguracionDocumento ConfiguracionDocumento::de(TipoDocumento tipo)
{
    // Each of the six types has its own builder, and a fresh configuration is built on each call.
    switch (tipo) {
    case TipoDocumento::Compra: return compra();
    case TipoDocumento::DevolucionCompra: return devolucionCompra();
    case TipoDocumento::Remito: return remito();
    case TipoDocumento::Venta: return venta();
    case TipoDocumento::DevolucionVenta: return devolucionVenta();
    case TipoDocumento::Presupuesto: return presupuesto();
    }
    // Reached only for a value outside the six listed types, which gets the purchase
    // configuration.
    return compra();
}

} // namespace pexalo
