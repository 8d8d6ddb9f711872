#include "NumeroTecleado.h"

#include "data/LimiteNumerico.h"

#include <QLocale>

#include <cmath>

namespace pexalo {

std::optional<double> NumeroTecleado::numero() const
{
    return admitido() ? std::optional<double>(valor) : std::nullopt;
}

NumeroTecleado leerNumeroTecleado(const QString &texto, Coma coma)
{
    QString limpio = texto.trimmed();
    QLocale lectura = QLocale::c();
    if (coma == Coma::Decimal)
        limpio.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (coma == Coma::Rechazada)
        lectura.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = lectura.toDouble(limpio, &ok);
    using Lectura = NumeroTecleado::Lectura;
    if (ok) {
        // Qt reads "inf" and "nan" as numbers: no user means them.
        if (!std::isfinite(valor))
            return {Lectura::NoNumero, 0.0};
        return {numeroAdmitido(valor) ? Lectura::Numero : Lectura::FueraDeRango, valor};
    }
    // Digits beyond what a double holds come back as an infinity, without ok.
    return std::isinf(valor) ? NumeroTecleado{Lectura::FueraDeRango, valor}
                             : NumeroTecleado{Lectura::NoNumero, 0.0};
}

QString mensajeComaDecimal()
{
    return QStringLiteral("Debe utilizar el punto (.) como separador de decimales.");
}

} // namespace pexalo
