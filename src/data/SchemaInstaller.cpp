#include "SchemaInstaller.h"

#include "DatabaseConnection.h"
#include "MensajesDatos.h"
#include "Recordset.h"
#include "SessionTriggers.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QFile>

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

// Fills the program's columns of the rows another tool wrote
// (SessionTriggers.h), one row at a time: a row whose folded description
// another row already holds keeps its column empty rather than stopping the
// start; the duplicate is the writer's, to mend with the program.
bool fillProgramColumns(DatabaseConnection &connection, QString *error)
{
    QStringList tables;
    if (!tablesWithProgramColumns(connection, &tables)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    const QStringList repairs = programColumnRepairs(connection.dialect(), tables);
    for (qsizetype i = 0; i + 1 < repairs.size(); i += 2) {
        Recordset missing;
        if (!connection.execute(repairs.at(i), {}, &missing).ok) {
            *error = connection.lastErrors().value(0).message + QStringLiteral("\n") + repairs.at(i);
            return false;
        }
        if (missing.absolutePosition() < 1)
            continue;
        QVariantList keys;
        for (missing.moveFirst(); !missing.eof(); missing.moveNext())
            keys.append(missing.value(0));
        for (const QVariant &key : keys) {
            if (!connection.execute(repairs.at(i + 1), {key}).ok)
                qWarning("A row written outside the program repeats a unique text: %s",
                         qPrintable(connection.lastErrors().value(0).message));
        }
    }
    return true;
}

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
    if (!prepareSessionTriggers(connection)) {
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

bool upgradeSchema(DatabaseConnection &connection, QString *error)
{
    const int found = schemaVersion(connection);
    if (found == 0)
        return true;
    for (int version = found + 1; version <= currentSchemaVersion; ++version) {
        QStringList statements;
        if (!readScript(connection,
                        QStringLiteral(":/pexalo/schema/upgrades/%1-%2.sql")
                            .arg(connection.dialect().name())
                            .arg(version),
                        &statements, error))
            return false;
        Transaction transaction(connection);
        if (!transaction.begun()) {
            *error = connection.lastErrors().value(0).message;
            return false;
        }
        if (!runStatements(connection, statements, error))
            return false;
        if (!transaction.commit()) {
            *error = connection.lastErrors().value(0).message;
            return false;
        }
    }
    if (found < currentSchemaVersion && !prepareSessionTriggers(connection)) {
        *error = connection.lastErrors().value(0).message;
        return false;
    }
    return fillProgramColumns(connection, error);
}

} // namespace pexalo
