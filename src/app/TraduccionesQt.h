// Qt's own texts (the buttons of message boxes, input and file dialogs, the
// print preview) in the interface language, from the translations Qt ships.
#pragma once

namespace pexalo {

// Installs Qt's translations for IdiomaActual in place of those of the
// previous language; English, or a language Qt has no translations for,
// leaves Qt's own English texts. Either way the open windows get a
// QEvent::LanguageChange.
void aplicarIdiomaQt();

} // namespace pexalo
