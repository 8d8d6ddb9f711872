// The save of one user of the users maintenance, as one transaction on the
// connection it is given: the login is free letter case aside, a typed
// password is stored only as its hash and an untouched one keeps the stored
// value, and no save leaves the database without an active "admin" or
// "super" login, whoever else saves at the same moment.
#pragma once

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

struct ResultadoUsuario {
    enum class Falla {
        Ninguna,
        // Another user has the login; nothing was stored.
        LoginRepetido,
        // The user edited is no longer there (another workstation deleted it).
        UsuarioInexistente,
        // The save would leave no active "admin" or "super" login: motivo says so.
        UltimoAdministrador,
        // The typed password could not be hashed; CodificarPassword has shown why.
        PasswordSinCodificar,
        // The database failed or stayed busy: motivo holds its words.
        BaseDatos,
    };
    Falla falla = Falla::Ninguna;
    QString motivo;
    // The engine's number of a database failure; 0 when it gave none.
    qint64 numeroError = 0;

    bool ok() const { return falla == Falla::Ninguna; }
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
