// The user's documents folder, the folder-browse dialog, and the check of
// file names made from typed values.
#pragma once

#include <QString>

class QWidget;

namespace pexalo {

// Full path of the user's documents folder, without a trailing separator;
// created when missing.
QString ObtenerMisDocumentos();

// The folder the user chooses, or "" when the dialog is cancelled.
QString SeleccionarCarpeta(QWidget *owner, const QString &title);

// Whether typed text may be used as a file name inside a folder: not empty,
// no path separator, no "..", no control character (a NUL would cut the name
// short) and nothing that is not a whole character (an unpaired surrogate).
bool nombreArchivoAdmitido(const QString &nombre);

} // namespace pexalo
