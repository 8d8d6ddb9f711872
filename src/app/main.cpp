// The Pexalo executable.
#include "platform/MessageSink.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(pexalo::applicationTitle());
    QMainWindow window;
    window.setWindowTitle(pexalo::applicationTitle());
    window.show();
    return app.exec();
}
