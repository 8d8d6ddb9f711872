// Deleting a stored purchase, all of it or nothing: refused while a live
// supplier receipt pays it, its moved quantities taken back out of their lots
// (refused when a lot no longer holds them), its supplier movements and
// creditor entry removed, then its lines and the purchase itself.
#pragma once

#include <QString>

namespace pexalo {

class DatabaseConnection;

struct ResultadoEliminacion {
    enum class Falla {
        Ninguna,
        Rechazo,   // refused by a rule: motivo under the title, information icon
        BaseDatos, // the database failed or stayed busy: motivo holds its words
    };
    Falla falla = Falla::Ninguna;
    QString motivo;
    QString titulo;

    bool ok() const { return falla == Falla::Ninguna; }
};

// Deletes the purchase in one transaction (joining the caller's); nothing is
// shown.
ResultadoEliminacion eliminarCompra(DatabaseConnection &connection, int facId);

// The purchase list's delete step on the main connection: true when the
// purchase was deleted, else its refusal or failure shown once.
bool eliminarCompraMostrando(int facId);

} // namespace pexalo
