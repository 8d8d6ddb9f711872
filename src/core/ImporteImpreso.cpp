#include "ImporteImpreso.h"

#include "Formatos.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <utility>
#include <string>
#include <string_view>

namespace pexalo {
namespace {

// Products of two numbers of 15 digits, and their cents, need 128 bits.
__extension__ typedef unsigned __int128 Natural;
__extension__ typedef __int128 Entero;

// mantisa × 10^exponente, mantisa without trailing zeros.
struct Decimal {
    long long mantisa = 0;
    int exponente = 0;
};

// No column holds an infinity or a NaN: such a value counts as zero.
Decimal decimalDe(double valor)
{
    if (!std::isfinite(valor) || valor == 0)
        return {};
    // Fifteen significant digits, rounded from the double's exact value.
    char texto[32];
    const std::to_chars_result escrito
        = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::scientific, 14);
    const std::string_view cifras(texto, escrito.ptr);
    const std::size_t e = cifras.find('e');
    Decimal d;
    std::from_chars(cifras.data() + e + 1 + (cifras[e + 1] == '+'), cifras.data() + cifras.size(),
                    d.exponente);
    for (const char c : cifras.substr(0, e)) {
        if (c >= '0' && c <= '9')
            d.mantisa = d.mantisa * 10 + (c - '0');
    }
    d.exponente -= 14;
    while (d.mantisa % 10 == 0) {
        d.mantisa /= 10;
        ++d.exponente;
    }
    if (valor < 0)
        d.mantisa = -d.mantisa;
    return d;
}

Natural magnitudDe(long long valor)
{
    return valor < 0 ? Natural(-valor) : Natural(valor);
}

constexpr long long centimosMaximos = 100'000'000'000'000'000; // 10^15 in cents

// magnitud × 10^exponente in whole units of 10^-decimales, half a unit away
// from zero; from `tope` units up, `tope`.
Natural unidadesDe(Natural magnitud, int exponente, int decimales, Natural tope)
{
    int desplazamiento = exponente + decimales;
    for (; desplazamiento > 0 && magnitud < tope; --desplazamiento)
        magnitud *= 10;
    if (desplazamiento < 0) {
        // Magnitudes stay below 10^32: a divisor of 10^37 already leaves no
        // unit, and a larger one would not fit.
        Natural divisor = 1;
        for (int i = 0; i < -desplazamiento && i <= 36; ++i)
            divisor *= 10;
        const Natural resto = magnitud % divisor;
        magnitud = magnitud / divisor + (resto >= divisor - resto ? 1 : 0);
    }
    return magnitud < tope ? magnitud : tope;
}

// The cents of magnitud × 10^exponente, signed, half a cent away from zero.
long long centimosDe(bool negativo, Natural magnitud, int exponente)
{
    const auto centimos
        = static_cast<long long>(unidadesDe(magnitud, exponente, 2, Natural(centimosMaximos)));
    return negativo ? -centimos : centimos;
}

// The digits of mantisa × 10^exponente with at least `decimales` decimals.
QString textoDe(const Decimal &d, int decimales)
{
    std::string digitos = std::to_string(static_cast<unsigned long long>(magnitudDe(d.mantisa)));
    if (d.exponente > 0)
        digitos.append(std::size_t(d.exponente), '0');
    const std::size_t enFraccion = d.exponente < 0 ? std::size_t(-d.exponente) : 0;
    if (digitos.size() <= enFraccion)
        digitos.insert(0, enFraccion + 1 - digitos.size(), '0');
    std::string fraccion = digitos.substr(digitos.size() - enFraccion);
    if (fraccion.size() < std::size_t(decimales))
        fraccion.append(std::size_t(decimales) - fraccion.size(), '0');
    const QLocale locale = localeActual();
    QString texto = d.mantisa < 0 ? locale.negativeSign() : QString();
    texto += QString::fromStdString(digitos.substr(0, digitos.size() - enFraccion));
    if (!fraccion.empty())
        texto += locale.decimalPoint() + QString::fromStdString(fraccion);
    return texto;
}

} // namespace

QString textoDecimal(double valor, int decimales)
{
    return textoDe(decimalDe(valor), decimales);
}

double redondeoImpreso(double valor, int decimales)
{
    const Decimal d = decimalDe(valor);
    if (d.mantisa == 0)
        return 0.0;
    // No digit beyond those decimals: nothing to round.
    if (d.exponente + decimales >= 0)
        return valor;
    // At most the mantissa's 15 digits (10^15 after a carry): whole in a double.
    const Natural unidades
        = unidadesDe(magnitudDe(d.mantisa), d.exponente, decimales, ~Natural(0));
    const double redondeado = static_cast<double>(unidades) / std::pow(10.0, decimales);
    // Nothing left is zero, without a minus.
    return d.mantisa < 0 && unidades != 0 ? -redondeado : redondeado;
}

ImporteImpreso::ImporteImpreso(double importe)
{
    const Decimal d = decimalDe(importe);
    m_centimos = centimosDe(d.mantisa < 0, magnitudDe(d.mantisa), d.exponente);
}

ImporteImpreso ImporteImpreso::producto(double cantidad, double precio)
{
    const Decimal a = decimalDe(cantidad);
    const Decimal b = decimalDe(precio);
    return conCentimos(centimosDe((a.mantisa < 0) != (b.mantisa < 0),
                                  magnitudDe(a.mantisa) * magnitudDe(b.mantisa),
                                  a.exponente + b.exponente));
}

ImporteImpreso ImporteImpreso::diferencia(double minuendo, double sustraendo)
{
    Decimal a = decimalDe(minuendo);
    Decimal b = decimalDe(-sustraendo);
    if (a.mantisa == 0)
        a.exponente = b.exponente;
    if (b.mantisa == 0)
        b.exponente = a.exponente;
    // `a` the one whose last digit is the coarser, brought down to b's.
    if (a.exponente < b.exponente)
        std::swap(a, b);
    int desplazamiento = a.exponente - b.exponente;
    int cifras = 0;
    for (Natural resto = magnitudDe(a.mantisa); resto > 0; resto /= 10)
        ++cifras;
    // Sums stay below 10^32 (centimosDe). Further down, b lies below a's
    // last digit, where no half cent can fall between a − b and a: one unit
    // under that digit, of b's sign, rounds as b does.
    if (cifras + desplazamiento > 31) {
        b.mantisa = b.mantisa < 0 ? -1 : 1;
        b.exponente = a.exponente - 1;
        desplazamiento = 1;
    }
    Entero suma = a.mantisa;
    for (int i = 0; i < desplazamiento; ++i)
        suma *= 10;
    suma += b.mantisa;
    const Natural magnitud = suma < 0 ? Natural(-suma) : Natural(suma);
    return conCentimos(centimosDe(suma < 0, magnitud, b.exponente));
}

ImporteImpreso ImporteImpreso::porcentaje(double tasa) const
{
    // tasa / 100 of an amount in cents (10^-2): an exponent of -4.
    const Decimal d = decimalDe(tasa);
    return conCentimos(centimosDe((d.mantisa < 0) != (m_centimos < 0),
                                  magnitudDe(d.mantisa) * magnitudDe(m_centimos),
                                  d.exponente - 4));
}

ImporteImpreso ImporteImpreso::operator+(ImporteImpreso otro) const
{
    return conCentimos(m_centimos + otro.m_centimos);
}

ImporteImpreso &ImporteImpreso::operator+=(ImporteImpreso otro)
{
    m_centimos += otro.m_centimos;
    return *this;
}

QString ImporteImpreso::texto() const
{
    return textoDe({m_centimos, -2}, 2);
}

ImporteImpreso ImporteImpreso::conCentimos(long long centimos)
{
    ImporteImpreso importe;
    importe.m_centimos = centimos;
    return importe;
}

} // namespace pexalo
