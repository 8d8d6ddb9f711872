// How values are shown: dates "d-MMM-yy" and long dates in the chosen
// language's locale.
#pragma once

#include <QLocale>
#include <QVariant>

namespace pexalo {

// The locale of the interface language (IdiomaActual).
QLocale localeActual();
// A date as the grids show it ("d-MMM-yy"); "" for Null or no date.
QString fechaCorta(const QVariant &value);

} // namespace pexalo
