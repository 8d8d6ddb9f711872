#include "DialogosArchivo.h"

#include "OpenDatabaseFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <utility>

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

// Qt keeps its dialogs' own settings (the last folder, the dialog's size) in
// the user's QtProject.conf, which it reads as a dialog is built and writes
// as it goes, through a descriptor of its own. While that file leads to the
// open database, Qt keeps them in a folder of the program's instead, for
// the rest of the run.
void apartarAjustesDeQtDeLaBase()
{
    static std::unique_ptr<QTemporaryDir> aparte;
    if (aparte)
        return;
    const QString ajustesQt = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QtProject.conf");
    if (!isOpenDatabaseFile(ajustesQt))
        return;
    qWarning("%s is the open database or one of its files: the file dialogs keep their settings "
             "apart",
             qPrintable(ajustesQt));
    aparte = std::make_unique<QTemporaryDir>();
    for (const QSettings::Format formato : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(formato, QSettings::UserScope, aparte->path());
}

// A dialog as it is built goes to the folder the process's last one was at
// (always a folder: these dialogs are only ever sent to folders) or, before
// the first, to the one Qt's settings name; every Qt program of the user
// writes them, and one that named a file there would have the next dialog
// read that file before any type provider could be given.
void olvidarUltimoArchivoDeQt()
{
    static bool revisado = false;
    if (std::exchange(revisado, true))
        return;
    const QString clave = QStringLiteral("FileDialog/lastVisited");
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    const QUrl ultimo(qt.value(clave).toString());
    if (ultimo.isLocalFile() && !QFileInfo(ultimo.toLocalFile()).isDir())
        qt.setValue(clave, QString());
}

} // namespace

std::unique_ptr<QFileDialog> crearDialogoArchivo(QWidget *owner, const QString &titulo,
                                                 UsoDialogo uso, const QString &inicio,
                                                 const QString &filtro)
{
    apartarAjustesDeQtDeLaBase();
    olvidarUltimoArchivoDeQt();
    // Built with no path, and with no desktop dialog behind it: a desktop's
    // dialog, made as the dialog is built, goes to the folder Qt hands it
    // and reads what it lists its own way. Qt's own reads the files of its
    // folder only once the event loop runs, by then with the provider.
    const bool sinNativos = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto dialogo = std::make_unique<QFileDialog>(owner, titulo);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, sinNativos);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setIconProvider(iconosPorNombre());

    switch (uso) {
    case UsoDialogo::AbrirArchivo:
        dialogo->setFileMode(QFileDialog::ExistingFile);
        break;
    case UsoDialogo::GuardarArchivo:
        dialogo->setAcceptMode(QFileDialog::AcceptSave);
        dialogo->setFileMode(QFileDialog::AnyFile);
        break;
    case UsoDialogo::ElegirCarpeta:
        dialogo->setFileMode(QFileDialog::Directory);
        dialogo->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!filtro.isEmpty())
        dialogo->setNameFilter(filtro);
    if (!inicio.isEmpty()) {
        const QFileInfo lugar(inicio);
        if (lugar.isDir()) {
            dialogo->setDirectory(lugar.absoluteFilePath());
        } else {
            if (QFileInfo(lugar.absolutePath()).isDir())
                dialogo->setDirectory(lugar.absolutePath());
            dialogo->selectFile(lugar.absoluteFilePath());
        }
    }
    return dialogo;
}

QString archivoElegido(QFileDialog &dialogo)
{
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

void prepararDialogoImpresion(QDialog &dialogo)
{
    for (QFileSystemModel *lista : dialogo.findChildren<QFileSystemModel *>())
        lista->setIconProvider(iconosPorNombre());
    // Qt's own "..." opens a dialog of Qt's built on the name in the box. A
    // button left without it does nothing rather than that.
    auto *examinar = dialogo.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *nombre = dialogo.findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *impresoras = dialogo.findChild<QComboBox *>(QStringLiteral("printers"));
    if (!examinar)
        return;
    QObject::disconnect(examinar, &QAbstractButton::clicked, nullptr, nullptr);
    if (!nombre)
        return;
    QObject::connect(examinar, &QAbstractButton::clicked, &dialogo, [&dialogo, nombre, impresoras] {
        const std::unique_ptr<QFileDialog> elegir = crearDialogoArchivo(
            &dialogo, QCoreApplication::translate("QPrintDialog", "Print To File ..."),
            UsoDialogo::GuardarArchivo, nombre->text());
        // The print dialog asks before replacing when it prints.
        elegir->setOption(QFileDialog::DontConfirmOverwrite);
        const QString archivo = archivoElegido(*elegir);
        if (archivo.isEmpty())
            return;
        nombre->setText(archivo);
        // Qt's printer list ends with its file printer.
        if (impresoras)
            impresoras->setCurrentIndex(impresoras->count() - 1);
    });
}

QString elegirArchivoExistente(QWidget *owner, const QString &titulo, const QString &inicio,
                               const QString &filtro)
{
    return archivoElegido(
        *crearDialogoArchivo(owner, titulo, UsoDialogo::AbrirArchivo, inicio, filtro));
}

QString elegirArchivoNuevo(QWidget *owner, const QString &titulo, const QString &inicio,
                           const QString &filtro)
{
    return archivoElegido(
        *crearDialogoArchivo(owner, titulo, UsoDialogo::GuardarArchivo, inicio, filtro));
}

} // namespace pexalo
