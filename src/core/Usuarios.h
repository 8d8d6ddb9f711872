// Who may do what: the password transform, the one function that checks a
// typed password against a stored one, and the permission tests.
#pragma once

#include <QString>
#include <QVariant>

namespace pexalo {

// What a password is stored as: an Argon2id hash string, or "" for an empty
// password. An empty result for a non-empty password means hashing failed (it
// has been shown through MostrarError): store nothing then.
QString CodificarPassword(const QString &password);

// The one comparison of a typed password with a stored UsuPassword, for every
// caller: a hash string is checked by libsodium; any other non-empty value is
// one of the old transform, compared exactly; Null or "" accepts only "".
// *needsUpgrade tells that the stored value matched but should be replaced by
// CodificarPassword(typed): an old-transform value, or a hash of other costs.
bool verificarPassword(const QVariant &stored, const QString &typed, bool *needsUpgrade = nullptr);

// verificarPassword for the user usuId, whose stored value is given, and, when
// it matches with a value that needs it, the stored value replaced by a hash
// at once (a failed replacement shows its error box and the old value stays).
bool verificarPasswordUsuario(int usuId, const QVariant &stored, const QString &typed);

// The transform older databases stored: each character's ANSI (Windows-1252)
// code raised by desplazamientoAnterior(). A raised code above 255 fails:
// "" with *ok false. Only for checking values stored that way.
QString codificarPasswordAnterior(const QString &password, bool *ok = nullptr);

// The old transform's shift: the installation setting "DesplazamientoClave"
// when it holds a whole number from 1 to 255, else desplazamientoAnteriorPorDefecto.
inline constexpr int desplazamientoAnteriorPorDefecto = 3;
int desplazamientoAnterior();

// True when the user holds any permission on the module.
bool TienePermisoModulo(int usuId, const QString &modulo);
// True when the user holds the named permission on the module.
bool TienePermiso(int usuId, const QString &modulo, const QString &permiso);

} // namespace pexalo
