#include "MensajesDatos.h"

#include <QCoreApplication>
#include <QThread>

namespace pexalo {
namespace {

TraduccionMensajes traduccion = nullptr;

QString traducido(const QString &texto)
{
    // The translations are read through a connection of the main thread.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!traduccion || !application || QThread::currentThread() != application->thread())
        return texto;
    return traduccion(texto);
}

} // namespace

void setTraduccionMensajes(TraduccionMensajes traducir)
{
    traduccion = traducir;
}

QString textoConexionPerdida()
{
    return QStringLiteral("Se perdió la conexión con el servidor de la base de datos y no se "
                          "guardó nada. Cuando el servidor esté disponible, intente nuevamente: "
                          "el programa volverá a conectarse.");
}

QString textoFueraDeRango()
{
    return QStringLiteral("Una cantidad, precio, costo, importe o porcentaje, ingresado o "
                          "calculado, está fuera del rango admitido (de -999.999.999.999 a "
                          "999.999.999.999).");
}

QString textoArchivoReemplazado()
{
    return QStringLiteral("El archivo de la base de datos fue reemplazado o eliminado mientras el "
                          "programa lo usaba y no se guardó nada. Cierre el programa y vuelva a "
                          "abrirlo.");
}

QString mensajeConexionPerdida()
{
    return traducido(textoConexionPerdida());
}

QString mensajeFueraDeRango()
{
    return traducido(textoFueraDeRango());
}

QString mensajeArchivoReemplazado()
{
    return traducido(textoArchivoReemplazado());
}

} // namespace pexalo
