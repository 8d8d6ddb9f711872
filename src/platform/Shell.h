// Hands files and addresses to the desktop's default program.
#pragma once

#include <QString>

namespace pexalo {

// Opens a local file path or a URL ("https://...", "mailto:...").
bool openWithDesktop(const QString &pathOrUrl);

} // namespace pexalo
