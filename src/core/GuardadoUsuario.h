// The save of one user of the users maintenance, as one transaction on the
// connection it is given: the login is free letter case aside, a typed
// password is stored only as its hash and an untouched one keeps the stored
// value, and no save leaves the database without an active "admin" or
// "super" login, whoever else saves at the same moment.
#pragma once

#include "data/PasosTransaccion.h"

#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

// A user as the form holds it.
struct DatosUsuario {
    int usuId = 0; // 0: a new user
    // Stored without the blanks around it, as the login looks it up.
    QString login;
    // What was typed into the password box; nothing when it was left
    // untouched, which keeps the stored value (a new user: no password).
    std::optional<QString> password;
    QString nombre;
    // A new user is stored active whatever this says.
    bool desactivado = false;
};

// How a save of a user ended: the steps' result (a refusal or a database
// failure with its words) and, for a refusal, which rule of the users made it.
struct ResultadoUsuario : ResultadoPasos {
    enum class Rechazo {
        // Saved, a database failure, or a number the steps refused.
        Ninguno,
        // Another user has the login; nothing was stored.
        LoginRepetido,
        // The user edited is no longer there (another workstation deleted it).
        UsuarioInexistente,
        // The save would leave no active "admin" or "super" login: motivo says so.
        UltimoAdministrador,
        // The typed password could not be hashed; CodificarPassword has shown why.
        PasswordSinCodificar,
    };
    Rechazo rechazo = Rechazo::Ninguno;
};

// The refusal of a save that would leave no active administrator login.
inline const QString mensajeUltimoAdministrador = QStringLiteral(
    "Debe quedar al menos un usuario admin o super activo: este usuario no puede "
    "desactivarse ni cambiar su Login.");

// Whether a login is one of the administrators' ("admin" or "super",
// letter case aside), the logins that may open the users and the options and
// confirm a deletion.
bool esLoginAdministrador(const QString &login);

class GuardadoUsuario {
public:
    explicit GuardadoUsuario(DatabaseConnection &connection);

    // Inserts a new user or updates a stored one. An update first takes, in
    // key order, the user's row and every row with an administrator's login
    // (the dialect's row lock; SQLite's write transaction holds the whole
    // file), and decides on them: two workstations cannot together
    // deactivate or rename the last two administrators. The password is
    // hashed before the transaction begins, so that no lock waits for it.
    ResultadoUsuario guardar(const DatosUsuario &usuario);

private:
    DatabaseConnection &m_connection;
};

} // namespace pexalo
