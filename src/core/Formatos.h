// How values are shown: dates "d-MMM-yy" and long dates in the chosen
// language's locale, Yes/No columns as "Si" or "No" in the chosen language,
// numbers in grids and boxes, money and quantities on the printed documents.
#pragma once

#include "data/IdiomaMensajes.h"

#include <QDate>
#include <QLocale>
#include <QVariant>

namespace pexalo {

// The locale of the interface language (IdiomaActual).
QLocale localeActual();
// The date a column holds, whether the driver gave a date or ISO text
// ("yyyy-mm-dd", a time after it ignored); invalid for Null or no date.
QDate fechaDe(const QVariant &value);
// A date as the grids show it ("d-MMM-yy"); "" for Null or no date.
QString fechaCorta(const QVariant &value);
// A Yes/No column as every grid and report shows it: "Si" for any value but
// 0, "No" for 0 and Null, in the language of the form that shows it.
QString siNo(const QVariant &value, IdiomaMensajes idioma);
QString siNo(bool yes, IdiomaMensajes idioma);
// A number as a box offers it to be typed over (every typed number is read
// with "."), and as the program writes it for itself (a line's cells handed
// between forms, an exported file): "." as the decimal separator whatever the
// language, at most 15 significant digits, no trailing zeros, no grouping,
// never an exponent (7.5, 4, 0.00001).
QString numeroConPunto(double value);
// A value as a box the user types into shows it: a floating-point number as
// numeroConPunto writes it, any other value as it is, Null as an empty text.
QString textoCaja(const QVariant &value);
// A value as a grid's cell shows it: a floating-point number with every digit
// as textoCantidad writes it (the chosen language's separator, never an
// exponent); any other value as it is, Null as an empty text.
QVariant celdaGrilla(const QVariant &value);

// An amount in cents, ties to the even cent. The amount is first taken at the
// 15 significant digits a double holds reliably, so that 2.675 (stored a
// hair below) is the tie it was written as and not a value under it.
long long centimos(double valor);
// Money as the windows and the account figures show it: rounded to the cent
// as above, always two decimals, the chosen language's decimal separator, no
// grouping ("518612,84" in Spanish, "518612.84" in English). The printed
// documents round their own way (ImporteImpreso.h).
QString textoImporte(double valor);
// Money as a box proposes it to be typed over: two decimals with "." as the
// decimal separator, as every typed amount is read, whatever the language
// ("100.00"), rounded to the cent as above.
QString importeParaTeclear(double valor);
// A quantity or rate as the printed documents print it: as written in
// decimal (ImporteImpreso.h), at most 15 significant digits, never an
// exponent, the chosen language's decimal separator, no grouping, no
// trailing zeros ("2,5", "3", "0,00001").
QString textoCantidad(double valor);

} // namespace pexalo
