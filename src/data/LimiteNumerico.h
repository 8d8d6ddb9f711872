// The bound of every quantity, price, cost, amount and percentage the program
// stores, typed or computed. The columns are double precision on every engine;
// within this bound they hold each value to the cent, and the sums and
// products of a document stay far from overflowing.
#pragma once

#include <cmath>

namespace pexalo {

inline constexpr double limiteNumerico = 999'999'999'999.0;

// True for a finite number from -limiteNumerico to limiteNumerico.
inline bool numeroAdmitido(double valor)
{
    return std::isfinite(valor) && std::fabs(valor) <= limiteNumerico;
}

} // namespace pexalo
