#include "SqliteDirect.h"

#include "SqliteRows.h"
#include "platform/Numeros.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

namespace pexalo {
namespace {

// Statements kept; past this many the cache starts over.
constexpr size_t maxStatements = 128;

bool startsWith(const QString &sql, QLatin1StringView word)
{
    return QStringView(sql).trimmed().left(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

SqliteDirect::Kind kindOf(const QString &sql)
{
    if (startsWith(sql, QLatin1StringView("INSERT")) || startsWith(sql, QLatin1StringView("UPDATE"))
        || startsWith(sql, QLatin1StringView("DELETE")))
        return SqliteDirect::Kind::Write;
    if (startsWith(sql, QLatin1StringView("SELECT")) || startsWith(sql, QLatin1StringView("WITH")))
        return SqliteDirect::Kind::Read;
    return SqliteDirect::Kind::Driver;
}

// As long as the driver waits for a busy file (its data sources' Timeout).
constexpr int busyWaitMilliseconds = 5000;
constexpr int busyPauseMilliseconds = 20;

thread_local sqlite3 *lastOpened = nullptr;

} // namespace

int bindSqliteValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(statement, index);
    if (isNumericInteger(value))
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    const QByteArray text = value.toString().toUtf8();
    return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

void noteOpenedSqlite(sqlite3 *database)
{
    lastOpened = database;
}

sqlite3 *lastOpenedSqlite()
{
    return lastOpened;
}

void forgetLastOpenedSqlite()
{
    lastOpened = nullptr;
}

SqliteDirect::SqliteDirect(sqlite3 *database)
    : m_database(database)
{
}

SqliteDirect::~SqliteDirect()
{
    clear();
}

void SqliteDirect::clear()
{
    for (auto &entry : m_statements)
        sqlite3_finalize(entry.second.statement);
    m_statements.clear();
}

QList<DatabaseError> SqliteDirect::lastErrors(int rc) const
{
    // SQLite refuses a change of its own for a moved file in some journal modes.
    if (sqlite3_extended_errcode(m_database) == SQLITE_READONLY_DBMOVED)
        return {fileMovedError()};
    return {{QStringLiteral("HY000"), rc & 0xff,
             QString::fromUtf8(sqlite3_errmsg(m_database))}};
}

SqliteDirect::Result SqliteDirect::runWaiting(const QString &sql, int busyMilliseconds)
{
    Result result;
    sqlite3_busy_timeout(m_database, busyMilliseconds);
    const int rc = sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The driver waits for a busy file itself: SQLite's own wait stays off.
    sqlite3_busy_timeout(m_database, 0);
    result.ok = rc == SQLITE_OK;
    if (!result.ok)
        result.errors = lastErrors(rc);
    return result;
}

bool SqliteDirect::fileMoved() const
{
    // SQLite compares the file it holds open with the one now at its path.
    int moved = 0;
    if (sqlite3_file_control(m_database, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

QString SqliteDirect::fileName() const
{
    const char *name = sqlite3_db_filename(m_database, "main");
    return name ? QString::fromUtf8(name) : QString();
}

DatabaseError SqliteDirect::fileMovedError()
{
    return {QStringLiteral("HY000"), SQLITE_READONLY_DBMOVED,
            QStringLiteral("The database file has been moved or replaced")};
}

sqlite3_stmt *SqliteDirect::prepared(const QString &sql, Kind kind, QList<DatabaseError> *errors)
{
    if (auto found = m_statements.find(sql); found != m_statements.end())
        return found->second.kind == kind ? found->second.statement : nullptr;
    if (m_statements.size() >= maxStatements)
        clear();
    sqlite3_stmt *statement = nullptr;
    Kind made = kindOf(sql);
    if (made != Kind::Driver) {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_database, text.constData(), int(text.size()),
                                          &statement, &tail);
        // A read that does not prepare is the driver's, whose error box
        // users and tests know; a write inside a save reports its own.
        if (rc != SQLITE_OK && made == Kind::Write) {
            *errors = lastErrors(rc);
            return nullptr;
        }
        // One statement: a write that returns no rows, or a read that
        // changes nothing; anything else is the driver's.
        const bool single = !tail || QByteArray(tail).trimmed().isEmpty();
        const bool fits = statement && single
            && (made == Kind::Write ? sqlite3_column_count(statement) == 0
                                    : sqlite3_column_count(statement) > 0
                        && sqlite3_stmt_readonly(statement));
        if (!fits) {
            sqlite3_finalize(statement);
            statement = nullptr;
            made = Kind::Driver;
        }
    }
    m_statements.emplace(sql, Prepared{statement, made});
    return made == kind ? statement : nullptr;
}

bool SqliteDirect::bind(sqlite3_stmt *statement, const QVariantList &values, Result *result)
{
    if (values.size() != sqlite3_bind_parameter_count(statement)) {
        result->errors = {{QStringLiteral("07002"), 0,
                           QStringLiteral("La sentencia espera %1 valores y recibió %2.")
                               .arg(sqlite3_bind_parameter_count(statement))
                               .arg(values.size())}};
        return false;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bindSqliteValue(statement, i + 1, values.at(i));
    if (rc != SQLITE_OK)
        result->errors = lastErrors(rc);
    return rc == SQLITE_OK;
}

std::optional<SqliteDirect::Result> SqliteDirect::run(const QString &sql, const QVariantList &values)
{
    Result result;
    sqlite3_stmt *statement = prepared(sql, Kind::Write, &result.errors);
    if (!result.errors.isEmpty())
        return result;
    if (!statement)
        return std::nullopt;
    if (bind(statement, values, &result)) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            result.ok = true;
            result.rowsAffected = sqlite3_changes(m_database);
        } else {
            result.errors = lastErrors(rc == SQLITE_ROW ? SQLITE_MISUSE : rc);
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

std::optional<SqliteDirect::Result> SqliteDirect::read(const QString &sql,
                                                       const QVariantList &values,
                                                       Recordset *rows,
                                                       const std::function<bool()> &stopped)
{
    Result result;
    sqlite3_stmt *statement = prepared(sql, Kind::Read, &result.errors);
    if (!statement)
        return std::nullopt;
    // Values the statement does not take: the driver says so in its words.
    if (values.size() != sqlite3_bind_parameter_count(statement))
        return std::nullopt;
    if (bind(statement, values, &result)) {
        SqliteRows reader(statement);
        Recordset::Builder builder(reader.columnNames());
        int rc = SQLITE_OK;
        // A file busy before the first row (another program's checkpoint, a
        // recovery) is waited for, as the driver would; once rows came, a
        // failure is the read's.
        QDeadlineTimer deadline(busyWaitMilliseconds);
        bool any = false;
        for (;;) {
            if (stopped && stopped()) {
                rc = SQLITE_DONE;
                break;
            }
            if (reader.appendNextRow(builder, &rc)) {
                any = true;
                continue;
            }
            if (!any && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !deadline.hasExpired()) {
                sqlite3_reset(statement);
                QThread::msleep(busyPauseMilliseconds);
                continue;
            }
            break;
        }
        if (rc == SQLITE_DONE) {
            result.ok = true;
            result.rowsAffected = -1;
            if (rows)
                *rows = builder.finish();
        } else {
            result.errors = lastErrors(rc);
        }
    }
    // Reset, the statement holds no read lock between readings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

} // namespace pexalo
