// The SQLite files the program opens, and the check that a file the user
// names for the program to read or write (an export, a PDF, a picture, a
// logo, a backup) is none of them: reading one through a descriptor of the
// program's own would release every lock the process holds on it when that
// descriptor closes, and writing one would replace the database.
#pragma once

#include "platform/OpenDatabaseFiles.h"

#include <QString>

namespace pexalo {

// The words of the refusal of such a file, in Spanish, "%1" standing for the
// name the user gave; a caller whose messages stay Spanish shows them as
// they are.
extern const QString archivoDeLaBaseEnUso;
// The words of the refusal of a file the program opens by a name of its own
// (a lock, a configuration file) that is such a file, "%1" standing for it.
extern const QString archivoPropioEnLaBase;
// The refusal of such a file in the interface language; "" for any other file.
QString databaseFileRefusal(const QString &path);
// The same refusal of a noted database's -wal or -shm alone.
QString databaseCompanionRefusal(const QString &path);

} // namespace pexalo
