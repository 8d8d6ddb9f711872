/*
 * Folder helpers: the documents folder (falling back to home, and created), the folder picker
 * built on the shared file dialog in folder mode, and a check that a typed name stays inside one
 * folder and holds only whole, printable characters.
 */
#include "Carpetas.h"

#include "DialogosArchivo.h"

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
    // Trailing slashes are removed but a lone "/" is kept. For example, "/home/u/Documents/"
    // becomes "/home/u/Documents".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString SeleccionarCarpeta(QWidget *owner, const QString &title)
{
    return archivoElegido(*crearDialogoArchivo(owner, title, UsoDialogo::ElegirCarpeta));
}

bool nombreArchivoAdmitido(const QString &nombre)
{
    if (nombre.isEmpty() || nombre.contains(u'/') || nombre.contains(u'\\')
        || nombre.contains(QLatin1String("..")))
        return false;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        const QChar c = nombre.at(i);
        // A high surrogate followed by a low one is one character, so both are skipped. Any other
        // surrogate is unpaired and refused.
        if (c.isHighSurrogate() && i + 1 < nombre.size() && nombre.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace pexalo
