// Deleting a lot: refused while it holds stock or a document line's movement
// of it stands; otherwise the check and the deletion are one transaction, and
// a refusal or failure is told once it has ended.
#pragma once

#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

// Why a lot must stay: its quantity, or a document line whose movement of it
// stands. Empty when it may go; nullopt when the database could not tell
// (its error has been shown). On the main connection unless one is given.
std::optional<QString> motivoParaConservarLote(int lotId);
std::optional<QString> motivoParaConservarLote(DatabaseConnection &connection, int lotId);

// Deletes the lot unless something keeps it, which is then told. The deletion
// itself tests the quantity again, so that a movement saved meanwhile on
// another workstation keeps the lot. True when the lot was deleted.
void eliminarLote(int lotId);
bool eliminarLote(DatabaseConnection &connection, int lotId);

} // namespace pexalo
