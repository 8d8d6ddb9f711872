#include "NumeroTecleado.h"

#include "data/LimiteNumerico.h"

#include <QLocale>

#include <cmath>

namespace pexalo {

std::optional<double> NumeroTecleado::numero() const
{
    return admitido() ? std::optional<double>(valor) : std::nullopt;
}

std::optional<double> NumeroTecleado::leido() const
{
    return lectura == Lectura::NoNumero ? std::nullopt : std::optional<double>(valor);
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
    // Qt reads "inf" and "nan" as numbers, and digits beyond what a double
    // holds as an infinity: no user means them, and none may reach a
    // comparison or a sum ("1e400" would take every unit off a line).
    if (!ok || !std::isfinite(valor))
        return {Lectura::NoNumero, 0.0};
    return {numeroAdmitido(valor) ? Lectura::Numero : Lectura::FueraDeRango, valor};
}

QString mensajeComaDecimal()
{
    return QStringLiteral("Debe utilizar el punto (.) como separador de decimales.");
}

} // namespace pexalo
