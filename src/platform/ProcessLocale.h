// The C library's locale under the program's C libraries. Qt sets it from the
// environment when the application object is made; libxlsxwriter, pugixml,
// the ODBC drivers and Google Benchmark then write and read numbers with the
// user's decimal comma ("2,625" in a workbook).
#pragma once

namespace pexalo {

// Puts the numeric C locale back. Every executable calls it right after its
// application object is made, before any other thread starts.
void restoreCNumericLocale();

} // namespace pexalo
