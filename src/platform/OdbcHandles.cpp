#include "OdbcHandles.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace pexalo {
namespace {

SQLHANDLE nativeHandle(const QVariant &handle)
{
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

QString fromSqlChars(const SQLCHAR *text, SQLSMALLINT length)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), length).trimmed();
}

QList<OdbcDiagnostic> diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<OdbcDiagnostic> records;
    if (!handle)
        return records;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                           sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        records.append({fromSqlChars(state, SQL_SQLSTATE_SIZE), int(native),
                        fromSqlChars(message, qMin<SQLSMALLINT>(length, sizeof message - 1))});
    }
    return records;
}

} // namespace

QList<OdbcDiagnostic> statementDiagnostics(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    return diagnosticsOf(SQL_HANDLE_STMT, result ? nativeHandle(result->handle()) : nullptr);
}

QList<OdbcDiagnostic> connectionDiagnostics(const QSqlDatabase &database)
{
    return diagnosticsOf(SQL_HANDLE_DBC, connectionHandle(database));
}

bool connectionDead(const QSqlDatabase &database)
{
    SQLHANDLE connection = connectionHandle(database);
    if (!connection)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

void *connectionHandle(const QSqlDatabase &database)
{
    return database.driver() ? nativeHandle(database.driver()->handle()) : nullptr;
}

QString dbmsName(const QSqlDatabase &database)
{
    SQLHANDLE connection = connectionHandle(database);
    if (!connection)
        return {};
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length)))
        return {};
    return fromSqlChars(name, qMin<SQLSMALLINT>(length, sizeof name - 1));
}

} // namespace pexalo
