#include "Usuarios.h"

#include "data/Conexiones.h"
#include "Configuracion.h"
#include "FuncionesComunes.h"
#include "Traduccion.h"

#include <sodium.h>

#include <array>

namespace pexalo {
namespace {

// Interactive costs: a login on a modest workstation stays well under a second.
constexpr unsigned long long hashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t hashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes a copy of a password once it has been used.
struct WipedBytes {
    QByteArray bytes;
    explicit WipedBytes(const QString &text)
        : bytes(text.toUtf8())
    {}
    ~WipedBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};

// libsodium writes every hash string it makes with this prefix; the old
// transform never produced one for any password a user could have typed.
bool isHashString(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

// Windows-1252 between 0x80 and 0x9F; the five codes it leaves undefined are
// the C1 controls, as Windows converts them.
constexpr std::array<char16_t, 32> ansiHighCodes
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The ANSI code of a character; one the code page lacks reads as "?", as it did.
int ansiCode(QChar character)
{
    const char16_t unicode = character.unicode();
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF))
        return unicode;
    for (size_t i = 0; i < ansiHighCodes.size(); ++i) {
        if (ansiHighCodes[i] == unicode)
            return 0x80 + int(i);
    }
    return '?';
}

QChar fromAnsiCode(int code)
{
    if (code >= 0x80 && code < 0xA0)
        return QChar(ansiHighCodes[size_t(code - 0x80)]);
    return QChar(char16_t(code));
}

bool anyRow(const QString &sql, const QVariantList &values)
{
    Recordset rs;
    if (!AbrirRecordset(sql, rs, values))
        return false;
    const bool found = !rs.eof();
    CerrarRecordset(rs);
    return found;
}

} // namespace

QString CodificarPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    if (!sodiumReady()) {
        MostrarError(0,
                     Traducir(QStringLiteral("No se pudo iniciar la biblioteca criptográfica.")));
        return {};
    }
    const WipedBytes typed(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, typed.bytes.constData(), quint64(typed.bytes.size()), hashOpsLimit,
                          hashMemLimit)
        != 0) {
        MostrarError(0, Traducir(QStringLiteral(
                            "No hay memoria suficiente para codificar la contraseña.")));
        return {};
    }
    return QString::fromLatin1(hash);
}

bool verificarPassword(const QVariant &stored, const QString &typed, bool *needsUpgrade)
{
    if (needsUpgrade)
        *needsUpgrade = false;
    const QString value = stored.toString();
    if (value.isEmpty())
        return typed.isEmpty();

    if (isHashString(value)) {
        if (!sodiumReady())
            return false;
        const QByteArray hash = value.toLatin1();
        const WipedBytes password(typed);
        const int verified = crypto_pwhash_str_verify(hash.constData(), password.bytes.constData(),
                                                      quint64(password.bytes.size()));
        if (verified != 0)
            return false;
        // A hash made with other costs is renewed with the program's own.
        if (needsUpgrade)
            *needsUpgrade = crypto_pwhash_str_needs_rehash(hash.constData(), hashOpsLimit,
                                                           hashMemLimit) != 0;
        return true;
    }

    bool encoded = false;
    const bool matches = codificarPasswordAnterior(typed, &encoded) == value && encoded;
    if (matches && needsUpgrade)
        *needsUpgrade = true;
    return matches;
}

bool verificarPasswordUsuario(int usuId, const QVariant &stored, const QString &typed)
{
    bool needsUpgrade = false;
    if (!verificarPassword(stored, typed, &needsUpgrade))
        return false;
    if (needsUpgrade) {
        const QString hash = CodificarPassword(typed);
        // Only the value just checked is replaced: a password changed meanwhile
        // in the users form stays as it was set.
        if (!hash.isEmpty()) {
            Recordset rs;
            AbrirRecordset(QStringLiteral("UPDATE usuarios SET UsuPassword = ? "
                                          "WHERE UsuId = ? AND UsuPassword = ?"),
                           rs, {hash, usuId, stored.toString()});
        }
    }
    return true;
}

QString codificarPasswordAnterior(const QString &password, bool *ok)
{
    if (ok)
        *ok = false;
    const int shift = desplazamientoAnterior();
    QString encoded;
    encoded.reserve(password.size());
    for (const QChar character : password) {
        const int code = ansiCode(character) + shift;
        if (code > 255)
            return {};
        encoded.append(fromAnsiCode(code));
    }
    if (ok)
        *ok = true;
    return encoded;
}

int desplazamientoAnterior()
{
    bool isNumber = false;
    const int shift
        = leerAjusteInstalacion(QStringLiteral("DesplazamientoClave")).trimmed().toInt(&isNumber);
    return isNumber && shift >= 1 && shift <= 255 ? shift : desplazamientoAnteriorPorDefecto;
}

bool TienePermisoModulo(int usuId, const QString &modulo)
{
    return anyRow(
        QStringLiteral("SELECT usuarios_permisos.PerId FROM usuarios_permisos "
                       "INNER JOIN modulos ON modulos.ModId = usuarios_permisos.ModId "
                       "WHERE usuarios_permisos.UsuId = ? AND lower(modulos.Nombre) = lower(?)"),
        {usuId, modulo});
}

bool TienePermiso(int usuId, const QString &modulo, const QString &permiso)
{
    return anyRow(
        QStringLiteral("SELECT usuarios_permisos.PerId FROM usuarios_permisos "
                       "INNER JOIN modulos ON modulos.ModId = usuarios_permisos.ModId "
                       "INNER JOIN permisos ON permisos.PerId = usuarios_permisos.PerId "
                       "WHERE usuarios_permisos.UsuId = ? AND lower(modulos.Nombre) = lower(?) "
                       "AND lower(permisos.Nombre) = lower(?)"),
        {usuId, modulo, permiso});
}

} // namespace pexalo
