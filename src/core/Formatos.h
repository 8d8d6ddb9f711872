// How values are shown: dates "d-MMM-yy" and long dates in the chosen
// language's locale, Yes/No columns as "Si" or "No" in the chosen language.
#pragma once

#include <QLocale>
#include <QVariant>

namespace pexalo {

// The locale of the interface language (IdiomaActual).
QLocale localeActual();
// A date as the grids show it ("d-MMM-yy"); "" for Null or no date.
QString fechaCorta(const QVariant &value);
// A Yes/No column as every grid and report shows it: "Si" for any value but
// 0, "No" for 0 and Null, translated.
QString siNo(const QVariant &value);

} // namespace pexalo
