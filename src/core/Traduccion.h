// The interface's texts in the chosen language.
#pragma once

#include <QString>

namespace pexalo {

// A Spanish text in the current language.
QString Traducir(const QString &texto);

} // namespace pexalo
