/*
 * Reads what it needs from the native ODBC handles under QtSql's connections and results.
 * nativeHandle takes the SQLHANDLE out of the QVariant that handle() returns. diagnosticRecord
 * reads one record through readRecord with the narrow or the wide call, and diagnosticsOf collects
 * records from 1 until a read fails. connectionDead and dbmsName query the connection handle
 * directly. Each public function returns an empty list, nullopt, false, empty text or nullptr when
 * there is no handle.
 */
#include "OdbcHandles.h"

#include "TextoExacto.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace pexalo {
namespace {

SQLHANDLE nativeHandle(const QVariant &handle)
{
    // Anything but a valid variant holding exactly an SQLHANDLE gives nullptr, so a handle stored
    // under another type is never read as one.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

// The characters of a text before its terminator.
template <typename Char>
qsizetype terminated(const Char *text, qsizetype capacity)
{
    // With no terminator inside the capacity the whole buffer counts: "HY000" in 5 slots gives 5.
    return std::find(text, text + capacity, Char(0)) - text;
}

QString textOf(const SQLCHAR *text, qsizetype capacity)
{
    return textoDeUtf8(
        QByteArrayView(reinterpret_cast<const char *>(text), terminated(text, capacity)));
}

QString textOf(const SQLWCHAR *text, qsizetype capacity)
{
    return textoDeUtf16(reinterpret_cast<const char16_t *>(text), terminated(text, capacity));
}

// One record through SQLGetDiagRec or SQLGetDiagRecW (Char: SQLCHAR or
// SQLWCHAR), its message up to its terminator.
template <typename Char, typename Call>
std::optional<OdbcDiagnostic> readRecord(Call getDiagRec)
{
    // One slot past the five-character state holds its terminator, and at most five characters of
    // the state are read.
    Char state[SQL_SQLSTATE_SIZE + 1] = {};
    Char message[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Any failure, including SQL_NO_DATA past the last record, gives nullopt.
    if (!SQL_SUCCEEDED(getDiagRec(state, &native, message, SQLSMALLINT(SQL_MAX_MESSAGE_LENGTH),
                                  &length)))
        return std::nullopt;
    // The message is read up to one slot short of its buffer; that slot holds the terminator when
    // the driver cuts a long message.
    return OdbcDiagnostic{textOf(state, SQL_SQLSTATE_SIZE), int(native),
                          textOf(message, SQL_MAX_MESSAGE_LENGTH - 1).trimmed()};
}

QList<OdbcDiagnostic> diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<OdbcDiagnostic> records;
    if (!handle)
        return records;
    // Records are read with the narrow call, from 1 up to the first one that cannot be read.
    for (SQLSMALLINT record = 1;; ++record) {
        std::optional<OdbcDiagnostic> read = diagnosticRecord(handleType, handle, record, false);
        if (!read)
            break;
        records.append(std::move(*read));
    }
    return records;
}

} // namespace

std::optional<OdbcDiagnostic> diagnosticRecord(short handleType, void *handle, short record,
                                               bool wide)
{
    if (!handle)
        return std::nullopt;
    // The lambdas capture handle type, handle and record by reference, so readRecord only has to
    // supply the buffers of its character type.
    if (wide) {
        return readRecord<SQLWCHAR>([&](SQLWCHAR *state, SQLINTEGER *native, SQLWCHAR *message,
                                        SQLSMALLINT capacity, SQLSMALLINT *length) {
            return SQLGetDiagRecW(handleType, handle, record, state, native, message, capacity,
                                  length);
        });
    }
    return readRecord<SQLCHAR>([&](SQLCHAR *state, SQLINTEGER *native, SQLCHAR *message,
                                   SQLSMALLINT capacity, SQLSMALLINT *length) {
        return SQLGetDiagRec(handleType, handle, record, state, native, message, capacity, length);
    });
}

QList<OdbcDiagnostic> statementDiagnostics(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    // A query with no result has no handle and yields an empty list.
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
    // The connection counts as dead only when the driver answers and says so. A driver that does
    // not know the attribute fails the call, and that gives false.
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
    // The length told may exceed the buffer when the name was cut. It is held to 255 bytes, and
    // the name then ends at the first terminator within them.
    return textOf(name, qMin<SQLSMALLINT>(length, sizeof name - 1)).trimmed();
}

} // namespace pexalo
