#include "SqliteDirect.h"

#include "platform/OdbcStatement.h"

#include <sqlite3.h>

namespace pexalo {
namespace {

// Statements kept; past this many the cache starts over.
constexpr size_t maxStatements = 128;

bool changesRows(const QString &sql)
{
    const QString start = sql.trimmed().left(6);
    return start.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
        || start.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0
        || start.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0;
}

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
        sqlite3_finalize(entry.second);
    m_statements.clear();
}

QList<DatabaseError> SqliteDirect::lastErrors(int rc) const
{
    return {{QStringLiteral("HY000"), rc & 0xff,
             QString::fromUtf8(sqlite3_errmsg(m_database))}};
}

sqlite3_stmt *SqliteDirect::prepared(const QString &sql, bool *refused, QList<DatabaseError> *errors)
{
    *refused = false;
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        *refused = !found->second;
        return found->second;
    }
    if (m_statements.size() >= maxStatements)
        clear();
    sqlite3_stmt *statement = nullptr;
    if (changesRows(sql)) {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_database, text.constData(), int(text.size()),
                                          &statement, &tail);
        if (rc != SQLITE_OK) {
            *errors = lastErrors(rc);
            return nullptr;
        }
        // One statement that returns no rows, or it is the driver's.
        const bool single = !tail || QByteArray(tail).trimmed().isEmpty();
        if (statement && (!single || sqlite3_column_count(statement) > 0)) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    m_statements.emplace(sql, statement);
    *refused = !statement;
    return statement;
}

std::optional<SqliteDirect::Result> SqliteDirect::run(const QString &sql, const QVariantList &values)
{
    Result result;
    bool refused = false;
    sqlite3_stmt *statement = prepared(sql, &refused, &result.errors);
    if (!result.errors.isEmpty())
        return result;
    if (refused)
        return std::nullopt;
    if (values.size() != sqlite3_bind_parameter_count(statement)) {
        result.errors = {{QStringLiteral("07002"), 0,
                          QStringLiteral("La sentencia espera %1 valores y recibió %2.")
                              .arg(sqlite3_bind_parameter_count(statement))
                              .arg(values.size())}};
        return result;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bindSqliteValue(statement, i + 1, values.at(i));
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            result.ok = true;
            result.rowsAffected = sqlite3_changes(m_database);
        }
    }
    if (!result.ok)
        result.errors = lastErrors(rc == SQLITE_ROW ? SQLITE_MISUSE : rc);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

} // namespace pexalo
