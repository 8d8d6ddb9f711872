#include "FormularioRegistro.h"

#include "core/FormRegistry.h"
#include "core/frmAcercaDe.h"
#include "core/frmOpciones.h"

namespace pexalo {

void registrarFormularios()
{
    FormRegistry &forms = FormRegistry::instance();
    forms.registerForm(QStringLiteral("frmAcercaDe"), [] { return new frmAcercaDe; });
    forms.registerForm(QStringLiteral("frmOpciones"), [] { return frmOpciones::crear(); });
}

} // namespace pexalo
