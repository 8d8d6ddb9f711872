#include "CommitMark.h"

#include "DatabaseConnection.h"
#include "Dialect.h"
#include "SqlScript.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace pexalo {
namespace {

const QString insertMark = QStringLiteral("INSERT INTO commit_marks (Token) VALUES (?)");

// The statement of the engine's schema script that makes the table.
QString tableStatement(const Dialect &dialect)
{
    QFile script(QStringLiteral(":/pexalo/schema/%1.sql").arg(dialect.name()));
    if (!script.open(QIODevice::ReadOnly))
        return {};
    for (const QString &statement : splitSqlScript(QString::fromUtf8(script.readAll()))) {
        if (statement.contains(QLatin1String("CREATE TABLE commit_marks")))
            return statement;
    }
    return {};
}

bool runs(QSqlDatabase &database, const QString &sql)
{
    QSqlQuery query(database);
    return query.exec(sql);
}

} // namespace

CommitMark::CommitMark(DatabaseConnection &connection)
    : m_connection(connection)
{
}

bool CommitMark::write()
{
    if (!m_connection.marksCommits())
        return true;
    m_token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_connection.execute(insertMark, {m_token}).ok;
}

CommitMark::Outcome CommitMark::outcome()
{
    if (m_token.isEmpty())
        return Outcome::Unknown;
    // A transaction still open on the server holds its mark past the
    // statement's lock wait: asked again until the server must have ended it.
    const int patience = (Dialect::serverWaits().idleTransaction + 15) * 1000;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Outside a transaction, the statement connects again first.
        if (m_connection.execute(insertMark, {m_token}).ok) {
            m_connection.execute(QStringLiteral("DELETE FROM commit_marks WHERE Token = ?"),
                                 {m_token});
            return Outcome::NotKept;
        }
        const ErrorKind kind = m_connection.lastErrorKind();
        if (kind == ErrorKind::DuplicateKey)
            return Outcome::Kept;
        if (kind != ErrorKind::Busy || waited.elapsed() > patience)
            return Outcome::Unknown;
    }
}

bool CommitMark::prepareTable(QSqlDatabase &database, const Dialect &dialect)
{
    if (!dialect.marksCommits())
        return false;
    if (!runs(database, QStringLiteral("SELECT Token FROM commit_marks WHERE 1 = 0"))) {
        // Only a company database (one with the schema's version) is brought
        // up to it; a connection to the server's own, say, is left alone.
        if (!runs(database, QStringLiteral("SELECT version FROM schema_version WHERE 1 = 0")))
            return false;
        const QString create = tableStatement(dialect);
        if (create.isEmpty() || !runs(database, create)) {
            qWarning("The table commit_marks is missing and could not be made: a commit whose "
                     "answer is lost will be told as of unknown outcome");
            return false;
        }
    }
    runs(database, QStringLiteral("DELETE FROM commit_marks WHERE MadeAt < ")
                       + dialect.datePlusDays(QStringLiteral("CURRENT_DATE"),
                                              QStringLiteral("-2")));
    return true;
}

} // namespace pexalo
