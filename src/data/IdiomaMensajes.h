// Where a message is shown: on a form that speaks the chosen language, or on
// one whose messages stay Spanish in every language. A message is never half
// one language and half another: a refusal carries the language of its words,
// and whoever shows it titles it in the same one.
#pragma once

namespace pexalo {

enum class IdiomaMensajes { Elegido, Espanol };

} // namespace pexalo
