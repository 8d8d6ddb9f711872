// The Pexalo executable: start-up, then the event loop until the program ends.
#include "core/Principal.h"
#include "core/frmIdioma.h"
#include "platform/MessageSink.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(pexalo::applicationTitle());
    QMainWindow window;
    window.setWindowTitle(pexalo::applicationTitle());

    pexalo::VentanasInicio windows;
    windows.elegirIdioma = [] { pexalo::frmIdioma::elegirIdioma(); };
    windows.mostrarPrincipal = [&window] { window.show(); };
    if (!pexalo::Main(windows))
        return 0;
    return app.exec();
}
