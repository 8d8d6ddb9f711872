// A quantity, price, cost, amount or percentage as the user typed it, read by
// one rule for every form, prompt and save: a number only when the text is one
// and it is finite (never "inf", "nan", nor "1e400", which no double holds),
// and admitted only within the bound the database stores
// (data/LimiteNumerico.h). Each form keeps its own words for text that is no
// number; a number beyond the bound always gets mensajeFueraDeRango().
#pragma once

#include <QString>

#include <optional>

namespace pexalo {

// How a comma typed in a number is read; "." is always the decimal separator.
enum class Coma {
    Decimal,   // as the decimal separator the user meant ("1,5" is 1.5)
    Agrupa,    // as a group separator, thousands apart ("1,000" is 1000; "1,5" no number)
    Rechazada, // not at all ("1,000" is no number)
};

struct NumeroTecleado {
    enum class Lectura {
        Numero,
        NoNumero,      // empty, text, "inf", "nan", too large for a double ("1e400")
        FueraDeRango,  // a finite number beyond the bound
    };
    Lectura lectura = Lectura::NoNumero;
    // The number read, always finite; 0 for NoNumero.
    double valor = 0.0;

    bool admitido() const { return lectura == Lectura::Numero; }
    bool fueraDeRango() const { return lectura == Lectura::FueraDeRango; }
    // The number when it is admitted.
    std::optional<double> numero() const;
    // The number, within the bound or beyond it, when the text is one (a
    // quantity to take off, a filter's value, a line the save refuses).
    std::optional<double> leido() const;
};

NumeroTecleado leerNumeroTecleado(const QString &texto, Coma coma);

// The refusal of a number typed with a comma where only "." separates the
// decimals (the lot dialog's words, Spanish in every language).
QString mensajeComaDecimal();

} // namespace pexalo
