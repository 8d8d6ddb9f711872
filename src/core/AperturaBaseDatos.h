// Re-opening the company database where the user can still mend its place:
// a failure says so, lets the user correct the location (the options dialog)
// and ends the program.
#pragma once

#include <QString>

#include <functional>

namespace pexalo {

// On failure: the permission message, the recovery handler, then the end of
// the program.
void AbrirConexionConPassword(const QString &dataSource, const QString &password);

// What AbrirConexionConPassword shows after its message so that the user can
// mend the database location (the options dialog once it is registered).
void setReopenFailureHandler(std::function<void()> handler);

} // namespace pexalo
