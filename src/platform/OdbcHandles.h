// What QtSql's ODBC driver does not tell: the full diagnostic records of a
// failed call and the DBMS name of a connection, read from the native handles.
#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace pexalo {

struct OdbcDiagnostic {
    QString sqlState;
    int nativeCode = 0;
    QString message;
};

// Diagnostic record `record` (from 1) of a native handle (`handleType` is
// SQL_HANDLE_STMT, SQL_HANDLE_DBC...), read with the wide or the narrow (UTF-8)
// call; nullopt past the last. Its message is read up to its terminator,
// whatever length the driver tells: a driver may count a message with words
// outside ASCII one short, or in bytes.
std::optional<OdbcDiagnostic> diagnosticRecord(short handleType, void *handle, short record,
                                               bool wide);

// The diagnostic records left on a query's statement handle by its last call.
QList<OdbcDiagnostic> statementDiagnostics(const QSqlQuery &query);

// The diagnostic records left on a connection's handle by its last call
// (beginning or ending a transaction).
QList<OdbcDiagnostic> connectionDiagnostics(const QSqlDatabase &database);

// True when the driver knows that the connection is broken (the server went
// away), whatever words it gave the failure that found it out.
bool connectionDead(const QSqlDatabase &database);

// The SQLHDBC of an open QODBC connection, or nullptr.
void *connectionHandle(const QSqlDatabase &database);

// SQL_DBMS_NAME of an open QODBC connection ("SQLite", "PostgreSQL", "MariaDB"...).
QString dbmsName(const QSqlDatabase &database);

} // namespace pexalo
