// Money and numbers as the printed documents (invoices, returns, quotes) state
// them: each number taken as written in decimal, money rounded to the cent
// half away from zero, and every total the sum of the figures printed above
// it, so that the paper adds up.
#pragma once

#include <QString>

namespace pexalo {

// "As written in decimal": the shortest decimal that reads back as the same
// double; one that needs more than 15 significant digits (what a double holds
// of any decimal) is the noise of arithmetic, and is taken at 15. So 80.025,
// stored a hair below, is 80.025, and 0.1 + 0.2 is 0.3.

// A number as written in decimal, in full: every digit, never an exponent, no
// grouping, the chosen language's decimal separator, trailing zeros only up
// to `decimales` decimals ("2,5", "3", "0,00001"; "2,50" and "2,675" with 2).
QString textoDecimal(double valor, int decimales = 0);

// A figure cut to `decimales` decimals as an amount is cut to the cent: its
// value as written in decimal, rounded half away from zero (2.675 to two
// decimals is 2.68, 12345.675 is 12345.68, 2.5 to none is 3, -0.0049 to two
// is 0). The result is the double nearest to that decimal, which
// QLocale::toString(x, 'f', decimales) writes back as that decimal. A figure
// with no digit beyond those decimals is returned as it is; an infinity or a
// NaN counts as zero, as an amount does.
double redondeoImpreso(double valor, int decimales);

// An amount in whole cents, as a printed document states it. Beyond a
// thousand times the bound of every stored amount (data/LimiteNumerico.h) an
// amount stops at ±10^15, so that no sum of a document's figures overflows.
class ImporteImpreso {
public:
    // Zero.
    ImporteImpreso() = default;
    // The amount as written in decimal, rounded to the cent: 80.025 is 80.03,
    // -1.005 is -1.01, 0.0049 is 0.
    explicit ImporteImpreso(double importe);

    // A line's amount: quantity × price on their values as written, exactly,
    // rounded to the cent (3 × 2.675 is 8.03, where the double product is
    // a hair below 8.025).
    static ImporteImpreso producto(double cantidad, double precio);
    // minuendo − sustraendo on their values as written, exactly, rounded to
    // the cent (10.005 − 10 is 0.01, where the doubles differ by a hair less
    // than half a cent).
    static ImporteImpreso diferencia(double minuendo, double sustraendo);

    // `tasa` percent of this amount, rounded to the cent (10 % of 72.75 is 7.28).
    ImporteImpreso porcentaje(double tasa) const;

    ImporteImpreso operator+(ImporteImpreso otro) const;
    ImporteImpreso &operator+=(ImporteImpreso otro);

    long long centimos() const { return m_centimos; }
    // The double nearest the amount: what a report or a window computes on.
    double valor() const { return static_cast<double>(m_centimos) / 100.0; }
    // Two decimals, the chosen language's decimal separator, no grouping
    // ("80,03" in Spanish, "80.03" in English).
    QString texto() const;

private:
    static ImporteImpreso conCentimos(long long centimos);

    long long m_centimos = 0;
};

} // namespace pexalo
