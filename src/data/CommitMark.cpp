#include "CommitMark.h"

#include "DatabaseConnection.h"
#include "Dialect.h"
#include "SqlScript.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace pexalo {
namespace {

const QString insertMark = QStringLiteral("INSERT INTO commit_marks (Token) VALUES (?)");
const QString presenceCheck = QStringLiteral("SELECT Token FROM commit_marks WHERE 1 = 0");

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

// Marks older than two days, whose commits were long told, go; a mark that
// another session holds (its transaction cut off from its workstation, say)
// is passed over, never waited for: the clean-up comes again with the next
// connection, and opening one must not wait out a lock.
void removeOldMarks(QSqlDatabase &database, const Dialect &dialect)
{
    constexpr int tokensPerStatement = 500;
    if (!database.transaction())
        return;
    QStringList tokens;
    bool ok = false;
    {
        QSqlQuery old(database);
        ok = old.exec(QStringLiteral("SELECT Token FROM commit_marks WHERE MadeAt < %1 "
                                     "FOR UPDATE SKIP LOCKED")
                          .arg(dialect.datePlusDays(QStringLiteral("CURRENT_DATE"),
                                                    QStringLiteral("-2"))));
        while (ok && old.next())
            tokens.append(old.value(0).toString());
    }
    // Each taken above: the deletion waits for no one.
    for (qsizetype from = 0; ok && from < tokens.size(); from += tokensPerStatement) {
        const QStringList some = tokens.mid(from, tokensPerStatement);
        QStringList places;
        places.fill(QStringLiteral("?"), some.size());
        QSqlQuery remove(database);
        ok = remove.prepare(QStringLiteral("DELETE FROM commit_marks WHERE Token IN (%1)")
                                .arg(places.join(QLatin1Char(','))));
        for (const QString &token : some)
            remove.addBindValue(token);
        ok = ok && remove.exec();
    }
    if (!ok || !database.commit())
        database.rollback();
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
    if (!runs(database, presenceCheck)) {
        // Only a company database (one with the schema's version) is brought
        // up to it; a connection to the server's own, say, is left alone.
        if (!runs(database, QStringLiteral("SELECT version FROM schema_version WHERE 1 = 0")))
            return false;
        // Another workstation starting at the same moment may have made it
        // in between: its table serves as well.
        const QString create = tableStatement(dialect);
        if (create.isEmpty() || (!runs(database, create) && !runs(database, presenceCheck))) {
            qWarning("The table commit_marks is missing and could not be made: a commit whose "
                     "answer is lost will be told as of unknown outcome");
            return false;
        }
    }
    removeOldMarks(database, dialect);
    return true;
}

} // namespace pexalo
