#include "SchemaInstaller.h"

#include "DatabaseConnection.h"
#include "Recordset.h"
#include "SqlScript.h"

#include <QFile>

namespace pexalo {

bool installSchema(DatabaseConnection &connection, QString *error)
{
    QFile script(QStringLiteral(":/pexalo/schema/%1.sql").arg(connection.dialect().name()));
    if (!script.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No hay esquema para el motor %1.").arg(connection.dialect().name());
        return false;
    }
    for (const QString &statement : splitSqlScript(QString::fromUtf8(script.readAll()))) {
        if (!connection.execute(statement).ok) {
            *error = connection.lastErrors().value(0).message + QStringLiteral("\n") + statement;
            return false;
        }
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

} // namespace pexalo
