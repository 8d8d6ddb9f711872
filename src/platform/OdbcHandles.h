// What QtSql's ODBC driver does not tell: the full diagnostic records of a
// failed call and the DBMS name of a connection, read from the native handles.
#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace pexalo {

struct OdbcDiagnostic {
    QString sqlState;
    int nativeCode = 0;
    QString message;
};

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
