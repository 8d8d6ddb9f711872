// Text as every database stores it: without the units no engine keeps as they
// are (NUL, half of a surrogate pair without its other half, U+FFFE, U+FFFF),
// and measured as the engines measure a VARCHAR, in characters (code points),
// not UTF-16 units. The text boxes and the data layer drop the same units.
#pragma once

#include <QString>
#include <QStringView>

namespace pexalo {

// Whether the unit at `i` is one no database keeps, judged with its
// neighbours: a surrogate is kept only as half of a pair.
bool noAlmacenable(QStringView texto, qsizetype i);
bool tieneNoAlmacenables(QStringView texto);

// The units from `desde` to `hasta` without those no database keeps, each
// judged in the whole text, so that a pair split by the ends still counts.
QString sinNoAlmacenables(QStringView texto, qsizetype desde, qsizetype hasta);
QString sinNoAlmacenables(QStringView texto);

// The characters of the text as it is stored: what a column's width counts.
qsizetype caracteres(QStringView texto);

// The text as stored, cut after its first `cuantos` characters (a pair of
// surrogates is one character and is never split).
QString primerosCaracteres(QStringView texto, qsizetype cuantos);

} // namespace pexalo
