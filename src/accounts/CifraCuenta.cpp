#include "CifraCuenta.h"

#include "core/Formatos.h"

#include <cmath>

namespace pexalo {

QString textoCifra(const QVariant &suma, const QLocale &locale)
{
    if (!suma.isValid() || suma.isNull())
        return QStringLiteral("0.0");
    bool ok = false;
    const double valor = suma.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return QStringLiteral("0.0");
    const long long cents = centimos(valor);
    if (cents == 0)
        return QStringLiteral("0");
    const int decimales = cents % 100 == 0 ? 0 : (cents % 10 == 0 ? 1 : 2);
    QLocale sinGrupos = locale;
    sinGrupos.setNumberOptions(sinGrupos.numberOptions() | QLocale::OmitGroupSeparator);
    return sinGrupos.toString(static_cast<double>(cents) / 100.0, 'f', decimales);
}

} // namespace pexalo
