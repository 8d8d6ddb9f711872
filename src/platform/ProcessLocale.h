// The C library's locale under the program's C libraries. Qt sets it from the
// environment when the application object is made; libxlsxwriter, pugixml,
// the ODBC drivers and Google Benchmark then write and read numbers with the
// user's decimal comma ("2,625" in a workbook), and the drivers speak the
// user's language, which the program reads to tell why a connection failed.
#pragma once

#include <locale.h>

namespace pexalo {

// Puts the numeric C locale back. Every executable calls it right after its
// application object is made, before any other thread starts.
void restoreCNumericLocale();

// While it lives, the C libraries' messages in the calling thread are their
// untranslated, English words (a driver's, the system's error texts); other
// threads and the rest of the locale are left as they are.
class UntranslatedMessages {
public:
    UntranslatedMessages();
    ~UntranslatedMessages();
    UntranslatedMessages(const UntranslatedMessages &) = delete;
    UntranslatedMessages &operator=(const UntranslatedMessages &) = delete;

private:
    locale_t m_own = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace pexalo
