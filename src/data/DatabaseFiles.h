// The SQLite files the program opens, and the check that a file the user
// names for the program to read or write (an export, a PDF, a picture, a
// logo, a backup) is none of them: reading one through a descriptor of the
// program's own would release every lock the process holds on it when that
// descriptor closes, and writing one would replace the database.
#pragma once

#include <QString>

namespace pexalo {

// Notes an SQLite database file a connection of the program has opened; it
// stays noted while the program runs, closed and opened again or not.
void noteOpenDatabaseFile(const QString &path);

// Whether `path` is a noted database, its -wal or its -shm, by whatever name:
// a symbolic or hard link, another spelling of its path, or a name that would
// create one of them. Looks at names and inodes only: never opens a file.
bool isOpenDatabaseFile(const QString &path);
// Whether `path` is, by whatever name, the -wal or the -shm of a noted
// database (not the database itself): a name to refuse where a database to
// open is asked for, since SQLite would take either for an empty database.
bool isOpenDatabaseCompanion(const QString &path);

// The words of the refusal of such a file, in Spanish, "%1" standing for the
// name the user gave; a caller whose messages stay Spanish shows them as
// they are.
extern const QString archivoDeLaBaseEnUso;
// The refusal of such a file in the interface language; "" for any other file.
QString databaseFileRefusal(const QString &path);
// The same refusal of a noted database's -wal or -shm alone.
QString databaseCompanionRefusal(const QString &path);

} // namespace pexalo
