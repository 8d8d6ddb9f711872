// The program's own files (the empty database, the translations, the
// document templates) lie beside its executable.
#pragma once

#include "data/IdiomaMensajes.h"

#include <QString>
#include <QStringList>

namespace pexalo {

// The folder of the executable.
QString carpetaPrograma();
QString archivoPrograma(const QString &name);

// The file names the program ships and copies.
inline const QString nombreBaseVacia = QStringLiteral("bd2000.db");
inline const QString nombreBaseTraducciones = QStringLiteral("lang.db");
inline const QStringList nombresPlantillas = {QStringLiteral("factura.dotx"),
                                              QStringLiteral("devolucion.dotx"),
                                              QStringLiteral("presupuesto.dotx")};

// Who may read a file the program creates: its owner alone (the company's
// database), or whoever the process's usual mode lets (the templates, which
// every user of a shared database folder prints from).
enum class LecturaArchivo { Propietario, Usual };

// Copies a file where the target is missing, whole or not at all: into a
// temporary name beside the target, then given the target's name only if no
// file holds it by then. Two starts at once copy one file between them: a
// target another process made meanwhile is kept, never replaced under a
// process that may have opened it. A new target is readable as `lectura`
// says from the moment it exists. True when the target is there afterwards;
// false with *error set when the copy failed, in Spanish where the
// translations are not open yet.
bool copiarArchivoSiFalta(const QString &source, const QString &target, QString *error,
                          LecturaArchivo lectura = LecturaArchivo::Usual,
                          IdiomaMensajes idioma = IdiomaMensajes::Elegido);

} // namespace pexalo
