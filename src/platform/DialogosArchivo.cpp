#include "DialogosArchivo.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace pexalo {
namespace {

// Qt's provider asks the type of a file whose name does not settle it from
// its first bytes, and so opens the file.
class IconosPorNombre final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info.isDir() ? Folder : File);
        const QIcon themed = QIcon::fromTheme(tipo(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        // Qt's provider says these in a context its translations of this
        // version lack; its file dialog's context holds the same words.
        if (!info.isFile()) {
            if (info.isRoot())
                return QCoreApplication::translate("QFileDialog", "Drive");
            if (info.isDir())
                return QCoreApplication::translate("QFileDialog", "Folder");
            if (info.isSymLink())
                return QCoreApplication::translate("QFileDialog", "Shortcut");
            return QCoreApplication::translate("QFileDialog", "Unknown");
        }
        const QMimeType mime = tipo(info);
        // A name that says nothing: what Qt says of a file by its suffix alone,
        // in the words of its dialog, which Qt translates.
        if (mime.isDefault()) {
            return info.suffix().isEmpty()
                ? QCoreApplication::translate("QFileDialog", "File")
                : QCoreApplication::translate("QFileDialog", "%1 File")
                      .arg(info.suffix());
        }
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType tipo(const QFileInfo &info)
    {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// Asked from a dialog's own thread until the dialog is gone: it lives as
// long as the program.
IconosPorNombre *iconosPorNombre()
{
    static IconosPorNombre *const iconos = new IconosPorNombre;
    return iconos;
}

} // namespace

void prepararDialogoArchivo(QFileDialog &dialogo)
{
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setIconProvider(iconosPorNombre());
}

void prepararListasDeArchivos(QObject &dialogo)
{
    for (QFileSystemModel *lista : dialogo.findChildren<QFileSystemModel *>())
        lista->setIconProvider(iconosPorNombre());
}

QString archivoElegido(QFileDialog &dialogo)
{
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

QString elegirArchivoExistente(QWidget *owner, const QString &titulo, const QString &inicio,
                               const QString &filtro)
{
    QFileDialog dialogo(owner, titulo, inicio, filtro);
    prepararDialogoArchivo(dialogo);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    return archivoElegido(dialogo);
}

QString elegirArchivoNuevo(QWidget *owner, const QString &titulo, const QString &inicio,
                           const QString &filtro)
{
    QFileDialog dialogo(owner, titulo, inicio, filtro);
    prepararDialogoArchivo(dialogo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    return archivoElegido(dialogo);
}

} // namespace pexalo
