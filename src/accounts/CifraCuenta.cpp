#include "CifraCuenta.h"

#include <algorithm>
#include <cmath>

namespace pexalo {
namespace {

// Cents, ties to the even cent. The sum is first taken at the 15 significant
// digits a double holds reliably, so that 2.675 (stored a hair below) is the
// tie it was written as and not a value under it.
long long centimos(double valor)
{
    const double limpio = QString::number(valor, 'g', 15).toDouble();
    const double escalado = limpio * 100.0;
    const double abajo = std::floor(escalado);
    const double resto = escalado - abajo;
    const double margen = 1e-9 * std::max(1.0, std::fabs(escalado));
    if (std::fabs(resto - 0.5) <= margen) {
        const auto entero = static_cast<long long>(abajo);
        return entero % 2 == 0 ? entero : entero + 1;
    }
    return std::llround(escalado);
}

} // namespace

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
