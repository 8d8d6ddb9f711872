#include "CifraCuenta.h"

#include "core/Formatos.h"

#include <cmath>

namespace pexalo {

QString textoCifra(const QVariant &suma)
{
    bool ok = false;
    const double valor = suma.isValid() && !suma.isNull() ? suma.toDouble(&ok) : 0.0;
    // A sum of -0.001 is no debt: it shows as zero, without a sign.
    if (!ok || !std::isfinite(valor) || centimos(valor) == 0)
        return textoImporte(0.0);
    return textoImporte(valor);
}

} // namespace pexalo
