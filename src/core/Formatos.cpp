/*
 * Turns database values and doubles into the text that grids, boxes and documents show or that is
 * typed over. localeActual picks a locale from the interface language held in estado(). fechaCorta
 * and textoImporte go through that locale, while numeroConPunto and importeParaTeclear use
 * QString::number, which always writes "." as the separator. Both money paths round through
 * centimos first, and skip it for non-finite amounts or amounts too large to count exactly in
 * cents.
 */
#include "Formatos.h"

#include "Estado.h"
#include "ImporteImpreso.h"
#include "Traduccion.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace pexalo {

QLocale localeActual()
{
    // Any IdiomaActual value without its own case falls to Spanish (Argentina).
    switch (estado().IdiomaActual) {
    case 2: return QLocale(QLocale::English, QLocale::UnitedStates);
    case 3: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case 4: return QLocale(QLocale::French, QLocale::France);
    case 5: return QLocale(QLocale::Italian, QLocale::Italy);
    case 6: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 7: return QLocale(QLocale::Spanish, QLocale::Mexico);
    default: return QLocale(QLocale::Spanish, QLocale::Argentina);
    }
}

QDate fechaDe(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    // A value that does not convert to a date is read as ISO text, keeping only its first ten
    // characters so that a time after the date is ignored.
    return date.isValid() ? date : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString fechaCorta(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = fechaDe(value);
    // A non-null value that yields no date is shown as its raw text.
    return date.isValid() ? localeActual().toString(date, QStringLiteral("d-MMM-yy")) : value.toString();
}

QString siNo(const QVariant &value, IdiomaMensajes idioma)
{
    return siNo(!value.isNull() && value.toDouble() != 0, idioma);
}

QString siNo(bool yes, IdiomaMensajes idioma)
{
    return Traducir(yes ? QStringLiteral("Si") : QStringLiteral("No"), idioma);
}

QString numeroConPunto(double value)
{
    // Written in the C locale, whatever the language: it is read back with
    // "." as the separator. Taken at the 15 digits a double holds of a
    // decimal, then written out in full.
    if (value == 0)
        return QStringLiteral("0");
    // Rounding to 15 significant digits removes binary noise: 0.1+0.2, stored as
    // 0.30000000000000004, becomes 0.3.
    const double escrito = QString::number(value, 'g', 15).toDouble();
    // 'f' with FloatingPointShortest writes the fewest digits that read back to the same double,
    // with no exponent: 1e-5 gives "0.00001".
    return QString::number(escrito, 'f', QLocale::FloatingPointShortest);
}

QString textoCaja(const QVariant &value)
{
    if (value.isNull())
        return {};
    const int tipo = value.metaType().id();
    // Only Double and Float go through numeroConPunto; integers and text keep toString.
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return numeroConPunto(value.toDouble());
    return value.toString();
}

QVariant celdaGrilla(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const int tipo = value.metaType().id();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return textoCantidad(value.toDouble());
    return value;
}

long long centimos(double valor)
{
    // Same 15-digit cleanup as numeroConPunto, so a typed 2.675 scales to about 267.5 rather than
    // just under it.
    const double limpio = QString::number(valor, 'g', 15).toDouble();
    const double escalado = limpio * 100.0;
    const double abajo = std::floor(escalado);
    const double resto = escalado - abajo;
    // A tie is accepted within a tolerance relative to the size of the scaled value, never less
    // than 1e-9.
    const double margen = 1e-9 * std::max(1.0, std::fabs(escalado));
    if (std::fabs(resto - 0.5) <= margen) {
        const auto entero = static_cast<long long>(abajo);
        // Ties go to the even cent: 267.5 has floor 267, which is odd, so the result is 268
        // (2.68); 0.125 gives 12.5, whose floor 12 is even, so it stays 12.
        return entero % 2 == 0 ? entero : entero + 1;
    }
    // The remaining cases are not ties, so llround's halfway rule never applies here.
    return std::llround(escalado);
}

namespace {

QLocale sinGrupos()
{
    QLocale locale = localeActual();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString textoImporte(double valor)
{
    // Beyond what a double counts in whole cents, the value as it is.
    constexpr double centimosExactos = 9007199254740992.0; // 2^53
    // NaN, infinities and amounts of 2^53 cents or more are formatted as they stand, because
    // whole-cent arithmetic in a double only holds below that.
    if (!std::isfinite(valor) || std::fabs(valor * 100.0) >= centimosExactos)
        return sinGrupos().toString(valor, 'f', 2);
    return sinGrupos().toString(static_cast<double>(centimos(valor)) / 100.0, 'f', 2);
}

QString importeParaTeclear(double valor)
{
    constexpr double centimosExactos = 9007199254740992.0; // 2^53
    if (!std::isfinite(valor) || std::fabs(valor * 100.0) >= centimosExactos)
        return QString::number(valor, 'f', 2);
    return QString::number(static_cast<double>(centimos(valor)) / 100.0, 'f', 2);
}

QString textoCantidad(double valor)
{
    // Delegates to textoDecimal.
    return textoDecimal(valor);
}

} // namespace pexalo
