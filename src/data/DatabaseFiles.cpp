/*
 * Turns the checks against the open database's files into the translated refusal shown to the
 * user, with the path in the platform's separators; an empty text lets the file through.
 */
#include "DatabaseFiles.h"

#include "MensajesDatos.h"

#include <QDir>

namespace pexalo {

const QString archivoDeLaBaseEnUso = QStringLiteral(
    "\"%1\" es la base de datos que el programa está usando, o uno de sus archivos. Elija otro "
    "archivo.");

const QString archivoPropioEnLaBase = QStringLiteral(
    "%1 es la base de datos que el programa está usando, o uno de sus archivos: el programa no "
    "lo usa para su propio trabajo.");

QString databaseFileRefusal(const QString &path)
{
    return isOpenDatabaseFile(path)
        ? textoTraducido(archivoDeLaBaseEnUso).arg(QDir::toNativeSeparators(path))
        : QString();
}

QString databaseCompanionRefusal(const QString &path)
{
    // Only the check differs from the one above: the same words refuse a lone -wal or -shm file.
    return isOpenDatabaseCompanion(path)
        ? textoTraducido(archivoDeLaBaseEnUso).arg(QDir::toNativeSeparators(path))
        : QString();
}

} // namespace pexalo
