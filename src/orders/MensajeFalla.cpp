/*
 * Shows one message box for a failed order save, deletion or state change, with the icon and title
 * chosen by the kind of failure.
 */
#include "MensajeFalla.h"

#include "core/Traduccion.h"
#include "data/MensajesDatos.h"
#include "platform/MessageSink.h"

namespace pexalo {

void mostrarFalla(const ResultadoOrden &resultado)
{
    // A refusal shows its reason alone; any other failure adds the database detail to the reason.
    if (resultado.falla == ResultadoOrden::Falla::Rechazo)
        showMessage(resultado.motivo, Traducir(resultado.titulo, resultado.idioma),
                    MessageIcon::Information);
    else
        showMessage(conDetalle(resultado.motivo, resultado.detalle), applicationTitle(),
                    MessageIcon::Critical);
}

} // namespace pexalo
