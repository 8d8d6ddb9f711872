// The text of a figure shown under an account list (a balance, a total): the
// sum as money, rounded to the cent with ties to the even cent, with two
// decimals in the chosen language's number format, without grouping.
#pragma once

#include <QString>
#include <QVariant>

namespace pexalo {

// Nothing to sum (an invalid or Null value) shows as zero, as a sum that
// rounds to zero does.
QString textoCifra(const QVariant &suma);

} // namespace pexalo
