// Opening the company database where the user can still mend its place: a
// failure says so, naming the place, lets the user correct the location (the
// options dialog) and ends the program.
#pragma once

#include "data/ProgramColumns.h"

#include <QString>

#include <functional>

namespace pexalo {

// Checks the place of the embedded database file before anything is copied
// beside it or registered: a full path, an existing folder, a file there that
// can be read and written. On failure: a message naming the path, the
// recovery handler, then the end of the program.
void ComprobarUbicacionBaseDatos(const QString &archivo);

// Opens the main connection with the password. For the embedded database
// (archivo given) the file is checked first and a read is tried once open,
// so that a file that is not a database fails here and not at the login.
// On failure: the permission message (with archivo when given), or for a
// file holding a key the program cannot carry the message that names it,
// the recovery handler, then the end of the program.
// The database's own preparation tells its progress (AbrirConexion).
void AbrirConexionConPassword(const QString &dataSource, const QString &password,
                              const QString &archivo = {}, const WorkProgress &progress = {});

// What the failures above show after their message so that the user can
// mend the database location (the options dialog once it is registered).
void setReopenFailureHandler(std::function<void()> handler);

} // namespace pexalo
