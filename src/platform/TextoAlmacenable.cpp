/*
 * Every function walks the text unit by unit and asks noAlmacenable, which judges a unit together
 * with its neighbours, so testing, stripping, counting and cutting all agree on what is kept.
 */
#include "TextoAlmacenable.h"

namespace pexalo {

bool noAlmacenable(QStringView texto, qsizetype i)
{
    const char16_t unidad = texto[i].unicode();
    if (unidad == 0 || unidad == 0xFFFE || unidad == 0xFFFF)
        return true;
    // A high surrogate at the end, or one followed by anything but a low surrogate, is unpaired.
    if (QChar::isHighSurrogate(unidad))
        return i + 1 >= texto.size() || !texto[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(unidad))
        return i == 0 || !texto[i - 1].isHighSurrogate();
    return false;
}

bool tieneNoAlmacenables(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (noAlmacenable(texto, i))
            return true;
    }
    return false;
}

QString sinNoAlmacenables(QStringView texto, qsizetype desde, qsizetype hasta)
{
    QString limpio;
    limpio.reserve(hasta - desde);
    for (qsizetype i = desde; i < hasta; ++i) {
        if (!noAlmacenable(texto, i))
            limpio.append(texto[i]);
    }
    return limpio;
}

QString sinNoAlmacenables(QStringView texto)
{
    return sinNoAlmacenables(texto, 0, texto.size());
}

qsizetype caracteres(QStringView texto)
{
    qsizetype cuantos = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A pair counts once, at its first half.
        if (!noAlmacenable(texto, i) && !texto[i].isLowSurrogate())
            ++cuantos;
    }
    return cuantos;
}

QString primerosCaracteres(QStringView texto, qsizetype cuantos)
{
    QString primeros;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (noAlmacenable(texto, i))
            continue;
        // The count drops only at a character's first unit: with cuantos 1 on "a" followed by a
        // pair, 'a' takes the count to 0 and the pair's high half breaks the loop, so no half is
        // kept.
        if (!texto[i].isLowSurrogate() && cuantos-- == 0)
            break;
        primeros.append(texto[i]);
    }
    return primeros;
}

} // namespace pexalo
