/*
 * Asks a Yes/No question about dropping the typed entry; any answer other than Yes keeps it.
 */
#include "CancelarEdicion.h"

#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QString>

namespace pexalo {

bool confirmaCancelarEdicion(bool traducido)
{
    // Either the chosen language, or the Spanish words as they are written.
    const IdiomaMensajes idioma = traducido ? IdiomaMensajes::Elegido : IdiomaMensajes::Espanol;
    return showMessage(
               Traducir(QStringLiteral(
                            "¿Desea cancelar la operación? Se perderán los datos ingresados."),
                        idioma),
               Traducir(QStringLiteral("Confirme"), idioma), MessageIcon::Question,
               MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

} // namespace pexalo
