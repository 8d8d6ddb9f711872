// Which values hold numbers, as the statements bind them and the reports,
// spreadsheets and comparisons read them. A Bool is no number here.
#pragma once

#include <QVariant>

namespace pexalo {

// Any integral or floating type.
bool isNumber(const QVariant &value);

// A whole number a statement binds as a 64-bit integer: every integral type
// (Bool and the character types too), unsigned ones only while they fit.
bool isNumericInteger(const QVariant &value);

} // namespace pexalo
