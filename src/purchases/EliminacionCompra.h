// Deleting a stored purchase, all of it or nothing: refused while a live
// supplier receipt pays it or a live purchase return returns part of it, its
// moved quantities taken back out of their lots (refused when a lot no longer
// holds them), its supplier movements and creditor entry removed, then its
// lines and the purchase itself.
#pragma once

namespace pexalo {

class DatabaseConnection;

// The check before the deletion is confirmed: false, with its reason shown,
// when a receipt or a return keeps the purchase. The deletion checks again.
bool compraEliminable(DatabaseConnection &connection, int facId);
// The purchase list's check, on the main connection.
bool compraEliminableMostrando(int facId);

// Deletes the purchase in one transaction on the connection: true when it
// was deleted, else its refusal or failure shown once, after the
// transaction has ended.
bool eliminarCompra(DatabaseConnection &connection, int facId);
// The purchase list's delete step, on the main connection.
bool eliminarCompraMostrando(int facId);

} // namespace pexalo
