// The text of a figure shown under an account list (a balance, a total): the
// sum rounded to two decimals with ties to the even digit, in the regional
// number format without grouping or trailing zeros.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace pexalo {

// "0.0" when there was nothing to sum (an invalid or Null value), "0" for a
// sum that rounds to zero.
QString textoCifra(const QVariant &suma, const QLocale &locale = QLocale::system());

} // namespace pexalo
