// The user's documents folder and the folder-browse dialog.
#pragma once

#include <QString>

class QWidget;

namespace pexalo {

// Full path of the user's documents folder, without a trailing separator;
// created when missing.
QString ObtenerMisDocumentos();

// The folder the user chooses, or "" when the dialog is cancelled.
QString SeleccionarCarpeta(QWidget *owner, const QString &title);

} // namespace pexalo
