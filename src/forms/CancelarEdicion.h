// Escape in a form that is in the middle of an entry: the typed entry is
// dropped only when the user agrees, and the window stays open; a form that is
// only browsing closes on Escape as any dialog does.
#pragma once

namespace pexalo {

// Asks whether to drop the entry being typed; true when the user agrees.
// `traducido`: the form speaks the chosen language.
bool confirmaCancelarEdicion(bool traducido);

} // namespace pexalo
