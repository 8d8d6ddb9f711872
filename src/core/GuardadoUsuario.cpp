/*
 * Saves one user row, new or existing, and reports why a save was refused. guardar encodes any
 * typed password before opening a transaction. Inside the transaction it reads and locks the
 * user's row together with the rows of the administrator logins, checks that the login is free,
 * and refuses to leave no active administrator. It then writes through the named queries
 * usuario_insertar or usuario_actualizar. The specific rule that refused the save travels in the
 * Rechazo value next to the ResultadoPasos.
 */
#include "GuardadoUsuario.h"

#include "Usuarios.h"
#include "data/DatabaseConnection.h"
#include "data/PasosTransaccion.h"
#include "data/Recordset.h"
#include "data/TextSearch.h"

#include <QList>
#include <QVariant>

namespace pexalo {

using namespace Qt::StringLiterals;

bool esLoginAdministrador(const QString &login)
{
    // Logins are compared after the dialect's case folding, so "ADMIN" counts as an administrator.
    const QString folded = Dialect::foldCase(login);
    return folded == "admin"_L1 || folded == "super"_L1;
}

GuardadoUsuario::GuardadoUsuario(DatabaseConnection &connection)
    : m_connection(connection)
{
}

ResultadoUsuario GuardadoUsuario::guardar(const DatosUsuario &usuario)
{
    using Rechazo = ResultadoUsuario::Rechazo;
    ResultadoUsuario resultado;
    const QString login = usuario.login.trimmed();
    // A new user always gets the hash of what was typed ("" for nothing).
    std::optional<QString> hash;
    // An existing user whose password is absent keeps the stored one; a new user is always
    // encoded, even with nothing typed.
    if (usuario.password || usuario.usuId == 0) {
        const QString typed = usuario.password.value_or(QString());
        hash = CodificarPassword(typed);
        // An empty code for a non-empty entry is taken as a failure to encode, and the save is
        // refused before any transaction starts.
        if (hash->isEmpty() && !typed.isEmpty()) {
            resultado.falla = ResultadoPasos::Falla::Rechazo;
            resultado.rechazo = Rechazo::PasswordSinCodificar;
            return resultado;
        }
    }

    const Dialect &dialect = m_connection.dialect();
    Rechazo rechazo = Rechazo::Ninguno;
    const ResultadoPasos pasos = enTransaccion(m_connection, [&](PasosTransaccion &paso) {
        // Reset each time the steps start, so only the refusal of the last run is reported.
        rechazo = Rechazo::Ninguno;
        const auto rechazar = [&](Rechazo regla, const QString &motivo) {
            rechazo = regla;
            return paso.rechazar(motivo);
        };
        // What the administrators' rule decides on, taken first: the user's
        // own row and those of the administrators' logins, active or not.
        QVariant storedPassword;
        QList<int> activeAdministrators;
        if (usuario.usuId != 0) {
            Recordset filas;
            // A single locked read, ordered by UsuId, that returns the edited row together with
            // every row using an administrator login; the edited row can be one of those.
            if (!paso.leerBloqueando(u"SELECT UsuId, UsuLogin, UsuDesactivado, UsuPassword "
                                     "FROM usuarios WHERE UsuId = ? OR "_s
                                         + sameTextCondition(dialect, u"UsuLogin"_s) + u" OR "_s
                                         + sameTextCondition(dialect, u"UsuLogin"_s)
                                         + u" ORDER BY UsuId"_s,
                                     {usuario.usuId, u"admin"_s, u"super"_s}, filas))
                return false;
            bool found = false;
            for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
                const int usuId = filas.value(0).toInt();
                if (usuId == usuario.usuId) {
                    found = true;
                    storedPassword = filas.value(3);
                }
                // Only rows that are not deactivated count as active administrators.
                if (filas.value(2).toInt() == 0 && esLoginAdministrador(filas.value(1).toString()))
                    activeAdministrators.append(usuId);
            }
            if (!found)
                return rechazar(Rechazo::UsuarioInexistente,
                                u"El registro que estaba modificando ya no existe."_s);
        }

        // Compared by the rule the login and the unique index use; the index
        // stays the guard against a login taken meanwhile.
        Recordset taken;
        // The user's own id is excluded, so keeping the same login does not count as a repeat.
        if (!paso.leer(u"SELECT UsuId FROM usuarios WHERE "_s
                           + sameTextCondition(dialect, u"UsuLogin"_s) + u" AND UsuId <> ?"_s,
                       {login, usuario.usuId}, taken))
            return false;
        if (!taken.eof())
            return rechazar(Rechazo::LoginRepetido, u"El Login ingresado ya existe."_s);

        if (usuario.usuId != 0) {
            const bool staysAdministrator = !usuario.desactivado && esLoginAdministrador(login);
            // For example, with active administrators {1, 5}, deactivating 5 leaves {1} and the
            // save passes; with only {5}, the list is empty and the save is refused. Renaming the
            // login away from an administrator name counts the same as deactivating.
            const bool wasAdministrator = activeAdministrators.removeAll(usuario.usuId) > 0;
            if (wasAdministrator && !staysAdministrator && activeAdministrators.isEmpty())
                return rechazar(Rechazo::UltimoAdministrador, mensajeUltimoAdministrador);
        }

        bool written = false;
        if (usuario.usuId == 0) {
            // hash always holds a value here, because a new user is always encoded above.
            written = paso.consulta(u"usuario_insertar"_s, {login, *hash, usuario.nombre});
        } else {
            // An untouched password goes back exactly as it was stored, Null included.
            const QVariant password = hash ? QVariant(*hash)
                : storedPassword.isNull()  ? QVariant(QMetaType::fromType<QString>())
                                           : storedPassword;
            written = paso.consulta(u"usuario_actualizar"_s,
                                    {usuario.usuId, login, password, usuario.nombre,
                                     usuario.desactivado ? 1 : 0});
        }
        // A login taken by another save between the check and the write trips the unique index and
        // is reported as the same refusal.
        if (!written && m_connection.lastErrorKind() == ErrorKind::DuplicateKey)
            return rechazar(Rechazo::LoginRepetido, u"El Login ingresado ya existe."_s);
        return written;
    }, Operacion::GuardarRegistro);

    // Copies the outcome of the steps into the base part of the result, leaving rechazo to be set
    // next.
    static_cast<ResultadoPasos &>(resultado) = pasos;
    // A number out of range is also a refusal of the steps, by no rule of the users.
    if (pasos.falla == ResultadoPasos::Falla::Rechazo)
        resultado.rechazo = rechazo;
    return resultado;
}

} // namespace pexalo
