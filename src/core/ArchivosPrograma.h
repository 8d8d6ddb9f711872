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

// Copies a file whole or not at all: into a temporary name beside the target,
// then renamed over it. A new target is readable as `lectura` says from the
// moment it exists; one replaced keeps its mode. False with *error set when
// anything failed, in Spanish where the translations are not open yet.
bool copiarArchivoCompleto(const QString &source, const QString &target, QString *error,
                           LecturaArchivo lectura = LecturaArchivo::Usual,
                           IdiomaMensajes idioma = IdiomaMensajes::Elegido);

} // namespace pexalo
