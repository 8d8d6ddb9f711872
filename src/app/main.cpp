// The Pexalo executable: start-up, then the event loop until the program ends.
#include "FormularioRegistro.h"

#include "data/Conexiones.h"
#include "forms/CajasSinNulos.h"
#include "data/DataEnvironment.h"
#include "Principal.h"
#include "frmIdioma.h"
#include "frmLogin.h"
#include "frmOpciones.h"
#include "frmPresentacion.h"
#include "frmPrincipal.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

namespace {

// A path as a shell reads it back: quoted when it holds anything but the
// usual characters of a path.
QString shellWord(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''"))
        + QLatin1Char('\'');
}

// The command that checks the program without a display, as the user can
// type it where they are: the build of a checkout, still in its build
// folder, through the checkout's ./run (the installed command does not
// exist there); an installed program by its command.
QString startupCheckCommand()
{
    const QString option = QStringLiteral(" --comprobar-inicio");
    const QString checkout = QFileInfo(QStringLiteral(PEXALO_CHECKOUT_DIR)).canonicalFilePath();
    const QString build = QFileInfo(QStringLiteral(PEXALO_CHECKOUT_BUILD_DIR)).canonicalFilePath();
    const QString running
        = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    const QString run = checkout + QStringLiteral("/run");
    if (build.isEmpty() || running != build || !QFileInfo(run).isExecutable())
        return QStringLiteral("pexalo") + option;
    if (QDir::current().canonicalPath() == checkout)
        return QStringLiteral("./run") + option;
    return shellWord(run) + option;
}

// "--comprobar-inicio": check that an installation starts, without windows.
bool startupCheckAsked(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--comprobar-inicio") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool startupCheck = startupCheckAsked(argc, argv);
    // The check shows no window: it needs no display, whichever the session names.
    if (startupCheck)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Told before any translation can be read, so in the program's own language.
    if (!startupCheck && !pexalo::windowSystemReachable(argc, argv)) {
        const QString said = QStringLiteral("Pexalo necesita una sesión gráfica (un escritorio X11 "
                                            "o Wayland) y aquí no hay ninguna pantalla.\nPara "
                                            "comprobar la instalación sin pantalla: %1\n")
                                 .arg(startupCheckCommand());
        std::fputs(said.toUtf8().constData(), stderr);
        return 2;
    }
    QApplication app(argc, argv);
    pexalo::restoreCNumericLocale();
    QApplication::setApplicationName(pexalo::applicationTitle());
    pexalo::CajasSinNulos::instalar();
    if (startupCheck)
        pexalo::ComprobarInicio();
    pexalo::registrarFormularios();
    pexalo::frmOpciones::instalarEnReconexion();
    pexalo::frmPrincipal::setCierreEntornoDatos([] { pexalo::dtrAdedi().cerrarConexion(); });

    QPointer<pexalo::frmPresentacion> welcome;
    pexalo::VentanasInicio windows;
    windows.elegirIdioma = [] { pexalo::frmIdioma::elegirIdioma(); };
    windows.ingresar = [](QString *login) { return pexalo::frmLogin::ingresar(login); };
    windows.mostrarBienvenida = [&welcome] {
        welcome = new pexalo::frmPresentacion;
        welcome->setAttribute(Qt::WA_DeleteOnClose);
        welcome->show();
        welcome->repaint();
    };
    windows.pintarBienvenida = [&welcome] {
        if (welcome)
            welcome->repaint();
    };
    windows.cerrarBienvenida = [&welcome] {
        if (welcome)
            welcome->close();
    };
    windows.mostrarPrincipal = [] {
        auto *main = new pexalo::frmPrincipal;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
    };
    if (!pexalo::Main(windows))
        return 0;
    const int result = app.exec();
    pexalo::dtrAdedi().cerrarConexion();
    pexalo::CerrarConexion();
    pexalo::CerrarConexionSecundaria();
    return result;
}
