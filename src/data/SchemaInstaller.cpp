#include "SchemaInstaller.h"

#include "DatabaseConnection.h"
#include "MensajesDatos.h"
#include "Recordset.h"
#include "SessionTriggers.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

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

// The version the database records, its row held until the transaction
// ends: a server's workstations starting at once upgrade one after the
// other, each reading what the one before left. 0 when it cannot be read.
int lockedSchemaVersion(DatabaseConnection &connection)
{
    Recordset rows;
    if (!connection.execute(QStringLiteral("SELECT version FROM schema_version")
                                + connection.dialect().rowLockClause(),
                            {}, &rows)
             .ok)
        return 0;
    int version = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        version = std::max(version, rows.value(0).toInt());
    return version;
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
    if (!makeProgramColumns(connection, progress)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return true;
}

// How long a start waits for another workstation's upgrade before it gives up.
constexpr qint64 longestWaitMs = 120000;

} // namespace

bool installSchema(DatabaseConnection &connection, QString *error)
{
    QStringList statements;
    if (!readScript(connection,
                    QStringLiteral(":/pexalo/schema/%1.sql").arg(connection.dialect().name()),
                    &statements, error))
        return false;
    if (!runStatements(connection, statements, error))
        return false;
    // The starting rows get their columns, and the file its record of them.
    Transaction transaction(connection);
    if (!transaction.begun() || !makeProgramColumns(connection) || !transaction.commit()
        || !prepareSessionTriggers(connection)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return true;
}

int schemaVersion(DatabaseConnection &connection)
{
    Recordset version;
    if (!connection.execute(QStringLiteral("SELECT MAX(version) FROM schema_version"), {}, &version).ok
        || version.absolutePosition() < 1)
        return 0;
    return version.value(0).toInt();
}

bool upgradeSchema(DatabaseConnection &connection, QString *error, const WorkProgress &progress)
{
    const int found = schemaVersion(connection);
    if (found == 0 || (found >= currentSchemaVersion && programColumnsMade(connection)))
        return true;
    // Read again once the transaction holds the database: another
    // workstation may have done the work meanwhile.
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        Transaction transaction(connection);
        if (transaction.begun()) {
            if (!upgradeInside(connection, error, progress))
                return false;
            if (!transaction.commit()) {
                *error = connection.lastErrors().value(0).message;
                return false;
            }
            break;
        }
        if (connection.lastErrorKind() != ErrorKind::Busy || waiting.elapsed() > longestWaitMs) {
            *error = connection.lastErrors().value(0).message;
            return false;
        }
        if (progress)
            progress(0, 0);
    }
    // The session's triggers on the tables as they are now.
    if (!prepareSessionTriggers(connection)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return true;
}

} // namespace pexalo
