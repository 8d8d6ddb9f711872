#include "ValidacionOrden.h"

#include "core/NumeroTecleado.h"
#include "data/MensajesDatos.h"

namespace pexalo {
namespace {

// The three checks of a typed amount, with the words of each message; a
// number beyond the bound gets the words every form uses for it.
void validarImporte(const QString &texto, const QString &requerido, const QString &noNumerico,
                    const QString &noPositivo, QStringList &mensajes)
{
    if (texto.trimmed().isEmpty()) {
        mensajes << requerido;
        return;
    }
    const NumeroTecleado numero = leerNumeroTecleado(texto, Coma::Agrupa);
    if (numero.fueraDeRango())
        mensajes << mensajeFueraDeRango();
    else if (!numero.admitido())
        mensajes << noNumerico;
    else if (numero.valor <= 0.0)
        mensajes << noPositivo;
}

} // namespace

std::optional<double> leerNumero(const QString &texto)
{
    // As every typed amount: "." is the decimal separator, and a comma only
    // groups thousands ("1,250" is 1250; "3,5" is not a number).
    return leerNumeroTecleado(texto, Coma::Agrupa).numero();
}

QStringList validarOrden(const DatosOrden &datos)
{
    QStringList mensajes;
    validarImporte(datos.cantidad, QStringLiteral("La Cantidad es requerida."),
                   QStringLiteral("La Cantidad debe ser un valor numérico."),
                   QStringLiteral("La Cantidad debe ser mayor que cero."), mensajes);
    if (datos.unidadMedida.trimmed().isEmpty())
        mensajes << QStringLiteral("La Unidad de Compra es requerida.");
    if (datos.producto.isEmpty() || datos.proId <= 0)
        mensajes << QStringLiteral("El Producto es requerido.");
    if (datos.lugarEntrega.trimmed().isEmpty())
        mensajes << QStringLiteral("El Lugar de Entrega es requerido.");
    if (datos.solicitanteId <= 0)
        mensajes << QStringLiteral("El Solicitante es requerido.");
    // The order is charged to both; neither may be left out.
    if (datos.secId <= 0)
        mensajes << QStringLiteral("El Sector es requerido.");
    if (datos.cenCosId <= 0)
        mensajes << QStringLiteral("El Centro de Costo es requerido.");
    if (datos.autorizo && datos.autorizanteId <= 0)
        mensajes << QStringLiteral("Debe seleccionar quién autorizó la Orden de Compra.");
    if (datos.autorizanteId > 0 && !datos.precioAceptado)
        mensajes << QStringLiteral(
            "No es posible autorizar esta Orden porque no tiene un precio Aceptado.");
    return mensajes;
}

QStringList validarPrecio(const DatosPrecio &datos)
{
    QStringList mensajes;
    validarImporte(datos.precio, QStringLiteral("El Precio es requerido."),
                   QStringLiteral("El Precio debe ser un valor numérico."),
                   QStringLiteral("La Precio debe ser mayor que cero."), mensajes);
    if (datos.empId <= 0)
        mensajes << QStringLiteral("El Proveedor es requerido.");
    if (datos.moneda.trimmed().isEmpty())
        mensajes << QStringLiteral("La Moneda es requerida.");
    if (datos.formaPago.trimmed().isEmpty())
        mensajes << QStringLiteral("La Forma de Pago es requerida.");
    return mensajes;
}

QString textoMensajes(const QStringList &mensajes)
{
    QString texto;
    for (const QString &mensaje : mensajes)
        texto += mensaje + QLatin1Char('\n');
    return texto;
}

} // namespace pexalo
