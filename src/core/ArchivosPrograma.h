// The program's own files (the empty database, the translations, the
// document templates) lie beside its executable.
#pragma once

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

// Copies a file whole or not at all: into a temporary name beside the target,
// then renamed over it. A new target is readable by its owner alone (the
// database, the templates beside it); one replaced keeps its mode. False with
// *error set when anything failed.
bool copiarArchivoCompleto(const QString &source, const QString &target, QString *error);

} // namespace pexalo
