// Text as an XML 1.0 part of a .docx or .xlsx can hold it: a character the
// format does not allow makes the whole file unreadable to the word processor
// or the spreadsheet program, so such characters are dropped, never escaped.
#pragma once

#include <QString>

namespace pexalo {

// The text without the characters XML 1.0 does not allow: the C0 controls
// other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// surrogates that are not part of a pair. Everything else stays as it is.
QString textoParaXml(const QString &texto);

} // namespace pexalo
