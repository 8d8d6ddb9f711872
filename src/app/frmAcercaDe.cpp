/*
 * Builds the About box from the build's version numbers, installation settings and translated
 * captions, and runs the installation's system-information command. The constructor fills every
 * label before sizing the dialog, so its fixed size fits the texts of the current language.
 */
#include "frmAcercaDe.h"

#include "core/Ventanas.h"

#include "ui_frmAcercaDe.h"

#include "core/Configuracion.h"
#include "core/Traduccion.h"
#include "VersionPrograma.h"
#include "platform/MessageSink.h"

#include <QProcess>

namespace pexalo {

QString numeroVersion()
{
    // For example, major 2, minor 0 and revision 0 give "2.0.0", with no padding.
    return QStringLiteral("%1.%2.%3").arg(version::major).arg(version::minor).arg(version::revision);
}

frmAcercaDe::frmAcercaDe(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAcercaDe>())
{
    ui->setupUi(this);
    // Leaves only the title and close box, with no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->picIcon->setPixmap(windowIcon().pixmap(48, 48));
    ui->lblVersion->setText(Traducir(QStringLiteral("Versión")) + QLatin1Char(' ') + numeroVersion());
    ui->lblTitle->setText(applicationTitle());
    ui->lblCopyright->setText(QString::fromUtf8(version::legalNotice));
    ui->lblDescription->setText(Traducir(QStringLiteral("Sistema de Gestión Empresarial")));
    // The prefix is translated on its own: the address is the installation's.
    ui->lblSoporte->setText(Traducir(QStringLiteral("Soporte técnico: "))
                            + leerAjusteInstalacion(QStringLiteral("CorreoSoporte")));
    ui->lblPaginaWeb->setText(Traducir(QStringLiteral("Página web: "))
                              + leerAjusteInstalacion(QStringLiteral("DireccionPaginaWeb")));
    setWindowTitle(Traducir(QStringLiteral("Acerca de")) + QLatin1Char(' ') + applicationTitle());
    // Wide enough for its caption in every language, then of one size.
    ajustarAnchoAlTitulo(this);
    // Must follow every setText and the width adjustment, since the size hint is taken from them;
    // the user cannot resize the box afterwards.
    setFixedSize(sizeHint());
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmAcercaDe::StartSysInfo);
}

frmAcercaDe::~frmAcercaDe() = default;

void frmAcercaDe::StartSysInfo()
{
    // The command line is the installation's own setting, run without a shell.
    const QStringList command =
        QProcess::splitCommand(leerAjusteInstalacion(QStringLiteral("ComandoInformacionSistema")));
    // splitCommand keeps quoted arguments together, and the first element is the program. An empty
    // setting gives an empty list, and a start that fails also falls through to the message. A
    // detached tool keeps running after the dialog closes.
    if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1)))
        return;
    showMessage(QStringLiteral("System Information Is Unavailable At This Time"), applicationTitle());
}

} // namespace pexalo
