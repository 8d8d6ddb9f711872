#include "Carpetas.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace pexalo {

QString ObtenerMisDocumentos()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    QDir().mkpath(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString SeleccionarCarpeta(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

} // namespace pexalo
