#include "SchemaInstaller.h"

#include "DatabaseConnection.h"
#include "KeyRange.h"
#include "MensajesDatos.h"
#include "Recordset.h"
#include "SessionTriggers.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>

namespace pexalo {
namespace {

// The statements of a script among the program's resources; false with
// *error set when the engine has none.
bool readScript(const DatabaseConnection &connection, const QString &path,
                QStringList *statements, QString *error)
{
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly)) {
        *error = textoTraducido(QStringLiteral("No hay esquema para el motor %1."))
                     .arg(connection.dialect().name());
        return false;
    }
    *statements = splitSqlScript(QString::fromUtf8(script.readAll()));
    return true;
}

bool runStatements(DatabaseConnection &connection, const QStringList &statements, QString *error)
{
    for (const QString &statement : statements) {
        if (!connection.execute(statement).ok) {
            *error = connection.lastErrors().value(0).message + QStringLiteral("\n") + statement;
            return false;
        }
    }
    return true;
}

// What the version table holds.
struct VersionFound {
    enum class State { NoTable, Empty, NotAVersion, Recorded };
    State state = State::NoTable;
    // The highest version, when recorded.
    int version = 0;
    // The first row that is no version, as stored ("NULL" for Null).
    QString notAVersion;
};

// Reads the version table itself, with `lockClause` after the statement.
// A server's catalogue lists only the tables the login has a right on, so
// only the engine's own "no such table" says that the database was not made
// yet: a table the login may not read is a failed read. Each row is read as
// text, since a driver reads a whole number out of "2x" as 2. False when the
// read failed, the connection's lastErrors() telling why.
bool readVersion(DatabaseConnection &connection, const QString &lockClause, VersionFound *found)
{
    *found = {};
    Recordset rows;
    if (!connection.execute(QStringLiteral("SELECT version || '' FROM schema_version")
                                + lockClause,
                            {}, &rows)
             .ok)
        return connection.dialect().missingTable(connection.lastErrors().value(0));
    found->state = VersionFound::State::Empty;
    if (rows.recordCount() == 0)
        return true;
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QVariant stored = rows.value(0);
        const QString text = stored.toString();
        bool number = false;
        const int version = wholeNumber.match(text).hasMatch() ? text.toInt(&number) : 0;
        if (stored.isNull() || !number || version < 1) {
            found->state = VersionFound::State::NotAVersion;
            found->notAVersion = stored.isNull() ? QStringLiteral("NULL") : text;
            return true;
        }
        found->version = std::max(found->version, version);
    }
    found->state = VersionFound::State::Recorded;
    return true;
}

// What a start says of a version table without a version: the script that
// made the database writes the version last, so its making may not have
// ended, and the program cannot tell what the database holds.
QString mensajeSinVersion()
{
    return textoTraducido(QStringLiteral("La base de datos no registra la versión de su esquema "
                                         "(la tabla schema_version está vacía), y el programa no "
                                         "puede saber si debe actualizarla. Si su creación no "
                                         "terminó, vuelva a crearla con el esquema del programa. "
                                         "El programa no abrió la base de datos ni cambió nada "
                                         "en ella."));
}

// What a start says of a version that is no version (another tool wrote it).
QString mensajeVersionInvalida(const QString &stored)
{
    return textoTraducido(QStringLiteral("La tabla schema_version de la base de datos registra "
                                         "«%1», que no es un número de versión, y el programa no "
                                         "puede saber qué contiene la base de datos ni si debe "
                                         "actualizarla. Corrija esa fila con el programa que la "
                                         "escribió y vuelva a iniciar este. El programa no abrió "
                                         "la base de datos ni cambió nada en ella."))
        .arg(stored);
}

// The version the database records, read once the upgrade is this
// connection's, its row held until the transaction ends: an earlier version
// of the program, which takes no upgrade lock, waits for it there.
// 0 when it cannot be read.
int lockedSchemaVersion(DatabaseConnection &connection)
{
    VersionFound found;
    if (!readVersion(connection, connection.dialect().rowLockClause(), &found)
        || found.state != VersionFound::State::Recorded)
        return 0;
    return found.version;
}

// The upgrade scripts from the version the database records, then the
// program's columns, inside the caller's transaction.
bool upgradeInside(DatabaseConnection &connection, QString *error, const WorkProgress &progress)
{
    const int found = lockedSchemaVersion(connection);
    if (found == 0) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    for (int version = found + 1; version <= currentSchemaVersion; ++version) {
        QStringList statements;
        if (!readScript(connection,
                        QStringLiteral(":/pexalo/schema/upgrades/%1-%2.sql")
                            .arg(connection.dialect().name())
                            .arg(version),
                        &statements, error)
            || !runStatements(connection, statements, error))
            return false;
    }
    if (!makeProgramColumns(connection, progress) || !makeKeyGuards(connection)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return true;
}

// longestUpgradeWait(), in milliseconds.
std::atomic<qint64> longestWaitMilliseconds{120000};
// How long one try to take the upgrade waits; between tries the progress is
// told, so that its window shows after about a second and keeps painting.
constexpr std::chrono::milliseconds oneTry(100);

// The server's lock on the upgrade (Dialect::upgradeLock), tried without
// waiting and held until this ends, however the upgrade ends. Where the
// engine has none, the upgrade's transaction is the lock: always taken here.
class UpgradeLock {
public:
    enum class Try { Taken, HeldElsewhere, Failed };

    explicit UpgradeLock(DatabaseConnection &connection)
        : m_connection(connection)
        , m_statements(connection.dialect().upgradeLock())
    {
    }
    ~UpgradeLock()
    {
        // A connection that broke meanwhile took the lock with its session.
        if (m_held)
            m_connection.execute(m_statements.release);
    }
    UpgradeLock(const UpgradeLock &) = delete;
    UpgradeLock &operator=(const UpgradeLock &) = delete;

    // Failed, with *failure set, when the statement was refused or the
    // server answered neither 1 nor 0: MariaDB's GET_LOCK answers NULL for
    // an error of its own (out of memory, the session killed), which is no
    // sign of another workstation.
    Try take(FallaDatos *failure)
    {
        if (m_held || m_statements.take.isEmpty())
            return Try::Taken;
        Recordset answer;
        if (!m_connection.execute(m_statements.take, {}, &answer).ok) {
            *failure = fallaDe(m_connection);
            return Try::Failed;
        }
        const QVariant taken = answer.absolutePosition() > 0 ? answer.value(0) : QVariant();
        bool number = false;
        const qlonglong value = taken.toLongLong(&number);
        if (taken.isNull() || !number || (value != 0 && value != 1)) {
            const QString said = taken.isNull() ? QStringLiteral("NULL") : taken.toString();
            *failure = {ErrorKind::Other,
                        {{QString(), 0,
                          textoTraducido(QStringLiteral("El servidor de la base de datos no pudo "
                                                        "tomar el bloqueo para actualizarla: %1 "
                                                        "respondió %2."))
                              .arg(m_statements.take, said)}}};
            return Try::Failed;
        }
        m_held = value == 1;
        return m_held ? Try::Taken : Try::HeldElsewhere;
    }

private:
    DatabaseConnection &m_connection;
    const Dialect::SessionLock m_statements;
    bool m_held = false;
};

// The upgrade once this connection's turn comes, the lock let go afterwards.
bool upgradeInTurn(DatabaseConnection &connection, QString *error, const WorkProgress &progress,
                   FallaDatos *failure)
{
    const auto failed = [&] {
        *error = connection.lastErrors().value(0).message;
        *failure = fallaDe(connection);
        return false;
    };
    UpgradeLock lock(connection);
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        FallaDatos refused;
        const UpgradeLock::Try tried = lock.take(&refused);
        // Told at once: waiting would not mend it.
        if (tried == UpgradeLock::Try::Failed) {
            *error = refused.errores.value(0).message;
            *failure = refused;
            return false;
        }
        if (tried == UpgradeLock::Try::Taken) {
            Transaction transaction(connection, oneTry);
            if (transaction.begun()) {
                if (!upgradeInside(connection, error, progress)) {
                    *failure = fallaDe(connection);
                    return false;
                }
                return transaction.commit() || failed();
            }
            if (connection.lastErrorKind() != ErrorKind::Busy)
                return failed();
        }
        if (waiting.elapsed() > longestWaitMilliseconds) {
            if (tried == UpgradeLock::Try::Taken)
                return failed();
            // Nothing of the engine's failed: the lock stayed another's.
            *error = mensajeFalla(ErrorKind::Busy, Operacion::Abrir);
            *failure = {ErrorKind::Busy, {}};
            return false;
        }
        if (progress)
            progress(0, 0);
        if (tried == UpgradeLock::Try::HeldElsewhere)
            QThread::msleep(oneTry.count());
    }
}

} // namespace

std::chrono::milliseconds longestUpgradeWait()
{
    return std::chrono::milliseconds(longestWaitMilliseconds.load());
}

void setLongestUpgradeWait(std::chrono::milliseconds wait)
{
    longestWaitMilliseconds = wait.count();
}

bool installSchema(DatabaseConnection &connection, QString *error)
{
    QStringList statements;
    if (!readScript(connection,
                    QStringLiteral(":/pexalo/schema/%1.sql").arg(connection.dialect().name()),
                    &statements, error))
        return false;
    if (!runStatements(connection, statements, error))
        return false;
    // The starting rows get their columns, and the file its record of them
    // and the guards of its keys.
    Transaction transaction(connection);
    if (!transaction.begun() || !makeProgramColumns(connection) || !makeKeyGuards(connection)
        || !transaction.commit() || !prepareSessionTriggers(connection)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return true;
}

std::optional<int> schemaVersion(DatabaseConnection &connection)
{
    VersionFound found;
    if (!readVersion(connection, {}, &found))
        return std::nullopt;
    return found.state == VersionFound::State::Recorded ? found.version : 0;
}

bool upgradeSchema(DatabaseConnection &connection, QString *error, const WorkProgress &progress,
                   FallaDatos *failure, std::optional<KeyOutOfRange> *outOfRange)
{
    FallaDatos unused;
    if (!failure)
        failure = &unused;
    const auto failed = [&] {
        *error = connection.lastErrors().value(0).message;
        *failure = fallaDe(connection);
        return false;
    };
    const auto refused = [&](const QString &why) {
        *error = why;
        *failure = {ErrorKind::Other, {{QString(), 0, why}}};
        return false;
    };
    VersionFound found;
    if (!readVersion(connection, {}, &found))
        return failed();
    switch (found.state) {
    case VersionFound::State::NoTable:
        return connection.startWriting() || failed();
    case VersionFound::State::Empty:
        return refused(mensajeSinVersion());
    case VersionFound::State::NotAVersion:
        return refused(mensajeVersionInvalida(found.notAVersion));
    case VersionFound::State::Recorded:
        break;
    }
    // A key another tool wrote beyond the range would be read as another
    // row's: the file is looked at before anything writes into it.
    KeysFound keys;
    if (!findKeys(connection, &keys))
        return failed();
    if (keys.outOfRange) {
        if (outOfRange)
            *outOfRange = keys.outOfRange;
        return refused(mensajeClaveFueraDeRango(*keys.outOfRange));
    }
    if (!connection.startWriting())
        return failed();
    if (found.version >= currentSchemaVersion && keys.guardsMade && programColumnsMade(connection))
        return true;
    // Read again once the turn is this connection's: another workstation
    // may have done the work meanwhile.
    if (!upgradeInTurn(connection, error, progress, failure))
        return false;
    // The session's triggers on the tables as they are now.
    return prepareSessionTriggers(connection) || failed();
}

} // namespace pexalo
