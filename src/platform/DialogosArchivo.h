// The program's file dialogs (and its folder dialog, Carpetas.h). A dialog that reads each file it
// lists to tell its type would open the database, its log and its shared
// memory; closing them would release every lock the process holds on them
// (POSIX locks belong to the process, not to a descriptor), and another
// workstation could then take itself for the last user and remove the log
// under this one. These dialogs tell a file's type by its name alone.
#pragma once

#include <QString>

#include <memory>

class QDialog;
class QFileDialog;
class QWidget;

namespace pexalo {

enum class UsoDialogo {
    AbrirArchivo,   // an existing file
    GuardarArchivo, // a file to write, existing or not (replacing one is confirmed)
    ElegirCarpeta,  // a folder
};

// Makes every file dialog of the program: Qt's own (the desktop's may run
// inside the program and read the files it lists), telling file types by
// name from before it is given any path, since a dialog built on a file's
// path reads that file as it is built. It then stands at `inicio`: a folder,
// or a file (in its folder, chosen); with none, where Qt's last dialog was.
std::unique_ptr<QFileDialog> crearDialogoArchivo(QWidget *owner, const QString &titulo,
                                                 UsoDialogo uso, const QString &inicio = {},
                                                 const QString &filtro = {});
// Runs the dialog: the first file or folder chosen, "" when cancelled.
QString archivoElegido(QFileDialog &dialogo);

// Gives Qt's print dialog the same: its file lists (the "print to file" name
// box lists the home folder as it opens) tell types by name, and its "..."
// beside the file name opens one of these dialogs instead of Qt's own.
// Called as soon as the dialog is built, before it is shown.
void prepararDialogoImpresion(QDialog &dialogo);

// An existing file, to open; "" when cancelled. `inicio` is the folder or
// file shown first.
QString elegirArchivoExistente(QWidget *owner, const QString &titulo, const QString &inicio,
                               const QString &filtro);
// A file to write, existing or not (replacing one is confirmed); "" when cancelled.
QString elegirArchivoNuevo(QWidget *owner, const QString &titulo, const QString &inicio,
                           const QString &filtro);

} // namespace pexalo
