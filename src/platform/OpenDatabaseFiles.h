// The SQLite files the program has open, and whether a name leads to one of
// them: a descriptor of the program's own on such a file releases every lock
// the process holds on it once it closes, so nothing but SQLite may open one.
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

// Why a file of the program's own is left alone, in the words of a system
// error (the file, then what it is); the user hears the data layer's
// translated refusal.
QString openDatabaseFileError(const QString &path);

} // namespace pexalo
