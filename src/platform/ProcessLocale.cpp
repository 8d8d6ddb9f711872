#include "ProcessLocale.h"

#include <clocale>

namespace pexalo {

void restoreCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

// Named "C", not "C.UTF-8": only then does gettext leave LANGUAGE aside.
UntranslatedMessages::UntranslatedMessages()
{
    const locale_t current = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (!current)
        return;
    m_own = newlocale(LC_MESSAGES_MASK, "C", current);
    if (!m_own) {
        freelocale(current);
        return;
    }
    m_previous = uselocale(m_own);
}

UntranslatedMessages::~UntranslatedMessages()
{
    if (!m_own)
        return;
    uselocale(m_previous);
    freelocale(m_own);
}

} // namespace pexalo
