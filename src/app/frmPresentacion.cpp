/*
 * Builds the welcome window from its .ui form, fills its labels from an installation setting, the
 * version number, the application title and the version data, centres it on the primary screen,
 * and closes it on any key that types text.
 */
#include "frmPresentacion.h"

#include "ui_frmPresentacion.h"

#include "core/Configuracion.h"
#include "VersionPrograma.h"
#include "frmAcercaDe.h"
#include "platform/MessageSink.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace pexalo {

frmPresentacion::frmPresentacion(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::frmPresentacion>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Label1 shows the DireccionSitioWeb installation setting.
    ui->Label1->setText(leerAjusteInstalacion(QStringLiteral("DireccionSitioWeb")));
    ui->lblVersion->setText(QStringLiteral("Version ") + numeroVersion());
    ui->lblProductName->setText(applicationTitle());
    ui->lblCopyright->clear();
    ui->lblCompany->setText(QString::fromUtf8(version::company));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmPresentacion::~frmPresentacion() = default;

void frmPresentacion::keyPressEvent(QKeyEvent *event)
{
    // Keys that type nothing (Shift, arrows, function keys) have empty text and go on to QWidget.
    if (!event->text().isEmpty())
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace pexalo
