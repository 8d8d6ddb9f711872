/*
 * Turns the rows of a prepared SQLite statement into Qt values in a Recordset::Builder. The
 * constructor reads each column's name and a type from its declared type; a column with no
 * declared type gets its type from the first row that appendNextRow steps to, and keeps it for
 * every later row. appendNextRow steps the statement and then calls appendCurrentRow, which copies
 * the plain kinds through the builder's typed appends and every other kind through valueOf.
 * appendCurrentRow reads the row the statement points at, so it needs a successful step first.
 */
#include "SqliteRows.h"

#include "platform/TextoExacto.h"
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <limits>

namespace pexalo {
namespace {

// The type the driver gives a declared type, by the same words it looks for.
QMetaType typeOf(const char *declared)
{
    // SQLite gives no declared type for an expression column; the invalid type returned here is
    // replaced later by typeOfFirst.
    if (!declared)
        return {};
    // The checks run in order on substrings, and the first match wins: "bigint" must come before
    // "int", which it contains, and "datetime" before "date". "TINYINT" becomes int, "VARCHAR(20)"
    // matches nothing and becomes QString, and "POINT", which contains "int", becomes int.
    const QByteArray type = QByteArray(declared).toLower();
    if (type.contains("bigint"))
        return QMetaType::fromType<qlonglong>();
    if (type.contains("int") || type.contains("bit") || type.contains("bool"))
        return QMetaType::fromType<int>();
    if (type.contains("real") || type.contains("floa") || type.contains("doub")
        || type.contains("numeric") || type.contains("decimal"))
        return QMetaType::fromType<double>();
    if (type.contains("datetime") || type.contains("timestamp"))
        return QMetaType::fromType<QDateTime>();
    if (type.contains("date"))
        return QMetaType::fromType<QDate>();
    if (type.contains("time"))
        return QMetaType::fromType<QTime>();
    if (type.contains("blob") || type.contains("binary"))
        return QMetaType::fromType<QByteArray>();
    return QMetaType::fromType<QString>();
}

// Chosen from the storage class of the first row's value; a NULL or text first value makes the
// column a string for every later row.
QMetaType typeOfFirst(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QMetaType::fromType<int>();
    case SQLITE_FLOAT: return QMetaType::fromType<double>();
    case SQLITE_BLOB: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

QString textOf(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return textoDeUtf8(QByteArrayView(text, sqlite3_column_bytes(statement, column)));
}

// A stored moment: ISO text with "T" or a blank between day and time, or a
// day alone (its midnight), as the driver reads it.
QDateTime momentOf(QString text)
{
    // Position 10 follows the ten characters of yyyy-MM-dd, so a blank separator there is turned
    // into the "T" that Qt's ISO parsing expects.
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    // Only a text of exactly ten characters gets a second try as a day at midnight; any other text
    // that fails stays an invalid QDateTime, which valueOf turns into a null of the type.
    if (!moment.isValid() && text.size() == 10)
        moment = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return moment;
}

// A column typed int may hold a whole number of 64 bits (SQLite keeps any):
// beyond an int it comes whole, as a long long, never cut.
bool fitsInt(qint64 value)
{
    // For example, 3000000000 is above 2147483647 and comes as a qlonglong, while -5 fits and
    // comes as an int.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

QVariant integerOf(sqlite3_stmt *statement, int column)
{
    const qint64 value = sqlite3_column_int64(statement, column);
    return fitsInt(value) ? QVariant(int(value)) : QVariant(qlonglong(value));
}

QVariant valueOf(sqlite3_stmt *statement, int column, QMetaType type)
{
    // A SQL NULL becomes a null QVariant that still carries the column's type.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return QVariant(type);
    switch (type.id()) {
    case QMetaType::Int: return integerOf(statement, column);
    case QMetaType::LongLong: return qlonglong(sqlite3_column_int64(statement, column));
    case QMetaType::Double: return sqlite3_column_double(statement, column);
    case QMetaType::QDate: {
        // left(10) keeps only the day, so a date-and-time text in a date column reads as its day;
        // a text that does not parse gives a null date, not an invalid one.
        const QDate date = QDate::fromString(textOf(statement, column).left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(type);
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = momentOf(textOf(statement, column));
        return moment.isValid() ? QVariant(moment) : QVariant(type);
    }
    case QMetaType::QTime: {
        const QTime time = QTime::fromString(textOf(statement, column), Qt::ISODate);
        return time.isValid() ? QVariant(time) : QVariant(type);
    }
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    // QString and any kind not listed are read as text, which SQLite converts from whatever
    // storage class the value has.
    default: return textOf(statement, column);
    }
}

} // namespace

SqliteRows::SqliteRows(sqlite3_stmt *statement)
    : m_statement(statement)
{
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        m_names.append(QString::fromUtf8(sqlite3_column_name(statement, column)));
        m_types.append(typeOf(sqlite3_column_decltype(statement, column)));
    }
}

// Returns false both at the end of the rows (SQLITE_DONE) and on an error, so the caller must look
// at *rc to tell the two apart.
bool SqliteRows::appendNextRow(Recordset::Builder &rows, int *rc)
{
    *rc = sqlite3_step(m_statement);
    if (*rc != SQLITE_ROW)
        return false;
    // Only invalid types are replaced, so the first row stepped fixes the type of an untyped
    // column.
    for (int column = 0; column < m_types.size(); ++column) {
        if (!m_types.at(column).isValid())
            m_types[column] = typeOfFirst(m_statement, column);
    }
    appendCurrentRow(rows);
    return true;
}

void SqliteRows::appendCurrentRow(Recordset::Builder &rows) const
{
    for (int column = 0; column < m_types.size(); ++column) {
        const QMetaType type = m_types.at(column);
        // NULL is checked first, because the typed reads below would otherwise turn it into 0 or
        // an empty text.
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) {
            rows.append(QVariant(type));
            continue;
        }
        // The plain kinds go straight in, without a QVariant of their own.
        switch (type.id()) {
        case QMetaType::Int: {
            const qint64 value = sqlite3_column_int64(m_statement, column);
            if (fitsInt(value))
                rows.appendInteger(int(value));
            else
                rows.append(qlonglong(value));
            break;
        }
        case QMetaType::Double: rows.appendReal(sqlite3_column_double(m_statement, column)); break;
        case QMetaType::QString: {
            const auto *text
                = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            // The raw UTF-8 bytes go to the builder, which does the decoding.
            rows.appendUtf8(QByteArrayView(text, sqlite3_column_bytes(m_statement, column)));
            break;
        }
        // LongLong, dates, times and blobs go through valueOf and a QVariant of their own.
        default: rows.append(valueOf(m_statement, column, type)); break;
        }
    }
}

} // namespace pexalo
