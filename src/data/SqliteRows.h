// The rows of an SQLite statement as Qt values, typed as the SQLite ODBC
// driver types them: by each column's declared type, and a column without one
// (an expression) by its first row's value. A list read straight from the
// file therefore reads the same as through the driver, at a fraction of the cost.
// A whole number beyond an int, in a column typed int, comes as a long long:
// never cut to another number.
#pragma once

#include "Recordset.h"

#include <QList>
#include <QMetaType>
#include <QStringList>

struct sqlite3_stmt;

namespace pexalo {

class SqliteRows {
public:
    // The statement is prepared and bound; it stays the caller's.
    explicit SqliteRows(sqlite3_stmt *statement);

    QStringList columnNames() const { return m_names; }
    // Steps to the next row and appends its values to `rows`; false once
    // every row is read or the step failed (*rc then tells which).
    bool appendNextRow(Recordset::Builder &rows, int *rc);
    // The values of the current row again, into another builder.
    void appendCurrentRow(Recordset::Builder &rows) const;

private:
    sqlite3_stmt *m_statement;
    QStringList m_names;
    QList<QMetaType> m_types;
};

} // namespace pexalo
