#include "CancelarEdicion.h"

#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QString>

namespace pexalo {

bool confirmaCancelarEdicion(bool traducido)
{
    const auto texto = [traducido](const QString &spanish) {
        return traducido ? Traducir(spanish) : spanish;
    };
    return showMessage(
               texto(QStringLiteral(
                   "¿Desea cancelar la operación? Se perderán los datos ingresados.")),
               texto(QStringLiteral("Confirme")), MessageIcon::Question, MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

} // namespace pexalo
