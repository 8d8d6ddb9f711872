// The program's file dialogs (and its folder dialog, Carpetas.h). A dialog that reads each file it
// lists to tell its type would open the database, its log and its shared
// memory; closing them would release every lock the process holds on them
// (POSIX locks belong to the process, not to a descriptor), and another
// workstation could then take itself for the last user and remove the log
// under this one. These dialogs tell a file's type by its name alone.
#pragma once

#include <QString>

class QFileDialog;
class QObject;
class QWidget;

namespace pexalo {

// Makes a dialog built by its caller one of these: Qt's own dialog (the
// desktop's may run inside the program and read the files it lists), with
// file types by name.
void prepararDialogoArchivo(QFileDialog &dialogo);
// Gives the file lists inside another of Qt's dialogs (the print dialog's
// "print to file" name box lists the home folder as it opens) the types by
// name. Called as soon as the dialog is built, before it is shown.
void prepararListasDeArchivos(QObject &dialogo);
// Runs the dialog: the first file or folder chosen, "" when cancelled.
QString archivoElegido(QFileDialog &dialogo);

// An existing file, to open; "" when cancelled. `inicio` is the folder or
// file shown first.
QString elegirArchivoExistente(QWidget *owner, const QString &titulo, const QString &inicio,
                               const QString &filtro);
// A file to write, existing or not (replacing one is confirmed); "" when cancelled.
QString elegirArchivoNuevo(QWidget *owner, const QString &titulo, const QString &inicio,
                           const QString &filtro);

} // namespace pexalo
