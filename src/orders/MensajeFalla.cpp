#include "MensajeFalla.h"

#include "platform/MessageSink.h"

namespace pexalo {

void mostrarFalla(const ResultadoOrden &resultado)
{
    if (resultado.falla == ResultadoOrden::Falla::Rechazo)
        showMessage(resultado.motivo, QStringLiteral("Atención"), MessageIcon::Information);
    else
        showMessage(resultado.motivo, applicationTitle(), MessageIcon::Critical);
}

} // namespace pexalo
