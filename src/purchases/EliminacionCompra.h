// Deleting a stored purchase, all of it or nothing: refused while a live
// supplier receipt pays it, its moved quantities taken back out of their lots
// (refused when a lot no longer holds them), its supplier movements and
// creditor entry removed, then its lines and the purchase itself.
#pragma once

namespace pexalo {

class DatabaseConnection;

// Deletes the purchase in one transaction on the connection: true when it
// was deleted, else its refusal or failure shown once, after the
// transaction has ended.
bool eliminarCompra(DatabaseConnection &connection, int facId);
// The purchase list's delete step, on the main connection.
bool eliminarCompraMostrando(int facId);

} // namespace pexalo
