#include "ProcessLocale.h"

#include <clocale>

namespace pexalo {

void restoreCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace pexalo
