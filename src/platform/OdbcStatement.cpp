/*
 * Runs SQL on a raw ODBC statement handle allocated on a given connection. The calls go in order:
 * prepare sends the SQL, and execute binds each value into a Bound held in Buffers and runs the
 * statement. columnNames, returnsRows and fetchAll then describe the result once and read it row
 * by row, and finish closes the cursor and drops the bound values. Texts picks the character
 * width: Utf8Only uses narrow calls throughout, and Utf16 binds and reads text wide. Any other
 * mode prepares, describes and reads diagnostics wide but binds and reads text as UTF-8. Each
 * failing call goes through check, which fills m_diagnostics.
 */
#include "OdbcStatement.h"

#include "Numeros.h"
#include "TextoExacto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <deque>
#include <vector>

namespace pexalo {
namespace {

// Wide text is reinterpreted between SQLWCHAR and char16_t, so the build stops if their sizes
// differ.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

// What a bound value lives in until the statement has run.
struct Bound {
    QByteArray bytes;
    // SQL_NULL_DATA for a null, otherwise the byte length of bytes. The driver reads it through
    // its address when the statement runs.
    SQLLEN indicator = 0;
    qint64 integer = 0;
    double real = 0;
    DATE_STRUCT date{};
    TIMESTAMP_STRUCT timestamp{};
};

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return textoDeUtf16(reinterpret_cast<const char16_t *>(text), length);
}

QString fromNarrow(const SQLCHAR *text, qsizetype length)
{
    return textoDeUtf8(QByteArrayView(reinterpret_cast<const char *>(text), length));
}

} // namespace

struct OdbcStatement::Buffers {
    std::deque<Bound> values; // deque: addresses stay put while it grows
};

OdbcStatement::OdbcStatement(void *connectionHandle, Texts texts)
    : m_texts(texts)
    , m_buffers(std::make_unique<Buffers>())
{
    // If allocation fails m_handle stays null, and prepare then refuses with its own message.
    SQLHANDLE statement = SQL_NULL_HSTMT;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statement)))
        m_handle = statement;
}

OdbcStatement::~OdbcStatement()
{
    if (m_handle)
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

// SQL_SUCCESS_WITH_INFO and SQL_NO_DATA pass and leave m_diagnostics as the last failure left
// them. A failure replaces them with the handle's records, read wide unless texts are Utf8Only.
// When the driver leaves no record, one record carries the return code as its native code.
bool OdbcStatement::check(short rc)
{
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return true;
    m_diagnostics.clear();
    for (SQLSMALLINT record = 1; m_handle; ++record) {
        std::optional<OdbcDiagnostic> read
            = diagnosticRecord(SQL_HANDLE_STMT, m_handle, record, m_texts != Texts::Utf8Only);
        if (!read)
            break;
        m_diagnostics.append(std::move(*read));
    }
    if (m_diagnostics.isEmpty())
        m_diagnostics.append({QString(), int(rc), QStringLiteral("La base de datos no pudo ejecutar la sentencia.")});
    return false;
}

bool OdbcStatement::prepare(const QString &sql)
{
    if (!m_handle) {
        m_diagnostics = {{QString(), 0, QStringLiteral("No se pudo crear la sentencia.")}};
        return false;
    }
    // A new statement may return other columns, so they must be described again.
    m_described = false;
    if (m_texts == Texts::Utf8Only) {
        QByteArray utf8 = sql.toUtf8();
        // The length is the UTF-8 byte count, so no terminator is needed.
        return check(SQLPrepare(m_handle, reinterpret_cast<SQLCHAR *>(utf8.data()), SQLINTEGER(utf8.size())));
    }
    // The wide length counts UTF-16 code units. The const_cast is needed because ODBC's signature
    // takes a non-const pointer.
    return check(SQLPrepareW(m_handle, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                             SQLINTEGER(sql.size())));
}

bool OdbcStatement::execute(const QVariantList &values)
{
    // The last run's cursor is closed and the driver's parameters unbound before the Bound values
    // they point into are freed. Freeing the values first would leave the driver pointing at
    // released memory.
    SQLFreeStmt(m_handle, SQL_CLOSE);
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    m_buffers->values.clear();
    m_described = false;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        Bound &bound = m_buffers->values.emplace_back();
        const SQLUSMALLINT number = SQLUSMALLINT(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        // Null is tested first, so a null value of any type, whether a date or a number, binds as
        // a null VARCHAR of size 1.
        if (value.isNull() || !value.isValid()) {
            // An untyped Null: every engine takes it for any column.
            bound.indicator = SQL_NULL_DATA;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  &bound.indicator);
        } else if (isNumericInteger(value)) {
            // Integers are tested before doubles, and Bool and character types bind as BIGINT,
            // with true as 1. An unsigned value past qint64, such as 9223372036854775808, fails
            // isNumericInteger and falls to a text branch, which binds its digits.
            bound.integer = value.toLongLong();
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &bound.integer, 0, nullptr);
        } else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            bound.real = value.toDouble();
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &bound.real,
                                  0, nullptr);
        } else if (value.metaType().id() == QMetaType::QDate) {
            const QDate date = value.toDate();
            // The column size of 10 is the length of yyyy-mm-dd.
            bound.date = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())};
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                  &bound.date, 0, nullptr);
        } else if (value.metaType().id() == QMetaType::QDateTime) {
            // The timestamp takes the QDateTime's own date and time, with no zone conversion. A
            // size of 19 (yyyy-mm-dd hh:mm:ss) and a zero fraction drop the milliseconds, so
            // 12:30:45.678 binds as 12:30:45.
            const QDateTime moment = value.toDateTime();
            const QDate date = moment.date();
            const QTime time = moment.time();
            bound.timestamp = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                               SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()),
                               SQLUSMALLINT(time.second()), 0};
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19,
                                  0, &bound.timestamp, 0, nullptr);
        } else if (value.metaType().id() == QMetaType::QByteArray) {
            bound.bytes = value.toByteArray();
            bound.indicator = bound.bytes.size();
            // The declared size is never below 1, while the indicator still gives the true length,
            // which is 0 for an empty array.
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                  SQLULEN(qMax<qsizetype>(1, bound.bytes.size())), 0, bound.bytes.data(),
                                  bound.bytes.size(), &bound.indicator);
        } else if (m_texts != Texts::Utf16) {
            bound.bytes = value.toString().toUtf8();
            bound.indicator = bound.bytes.size();
            // The threshold counts UTF-8 bytes: 4001 copies of ñ take 8002 bytes and bind as
            // LONGVARCHAR.
            const SQLSMALLINT sqlType = bound.bytes.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType,
                                  SQLULEN(qMax<qsizetype>(1, bound.bytes.size())), 0, bound.bytes.data(),
                                  bound.bytes.size(), &bound.indicator);
        } else {
            const QString text = value.toString();
            // The UTF-16 code units are copied two bytes each, in host byte order, with no
            // terminator.
            bound.bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            // The length the driver sees is the text's own: no terminator is counted.
            bound.indicator = bound.bytes.size();
            // This threshold counts code units; 4000 of them are 8000 bytes, the same limit the
            // narrow branch uses.
            const SQLSMALLINT sqlType = text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType,
                                  SQLULEN(qMax<qsizetype>(1, text.size())), 0, bound.bytes.data(),
                                  bound.bytes.size(), &bound.indicator);
        }
        // A failed bind stops before execution, and the buffers stay until the next execute or
        // finish.
        if (!check(rc))
            return false;
    }
    // SQL_NO_DATA, as from an update that touches no row, passes check as success.
    return check(SQLExecute(m_handle));
}

bool OdbcStatement::describeColumns()
{
    // The description is cached until prepare or execute clears m_described, so only the first
    // caller after a run makes the driver calls.
    if (m_described)
        return true;
    m_columns.clear();
    SQLSMALLINT count = 0;
    if (!check(SQLNumResultCols(m_handle, &count)))
        return false;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (m_texts == Texts::Utf8Only) {
            SQLCHAR name[1024] = {};
            if (!check(SQLDescribeCol(m_handle, SQLUSMALLINT(i), name, sizeof name, &nameLength, &type, &size,
                                      &digits, &nullable)))
                return false;
            // nameLength gives the full length even when the name was cut; it is held to 1023
            // bytes, the buffer less its terminator.
            m_columns.append({fromNarrow(name, qMin<SQLSMALLINT>(nameLength, sizeof name - 1)), type});
            continue;
        }
        SQLWCHAR name[256] = {};
        // The wide buffer length is given in characters, 256, and the name is held to 255 of them.
        if (!check(SQLDescribeColW(m_handle, SQLUSMALLINT(i), name, 256, &nameLength, &type, &size, &digits,
                                   &nullable)))
            return false;
        m_columns.append({fromWide(name, qMin<SQLSMALLINT>(nameLength, 255)), type});
    }
    m_described = true;
    return true;
}

bool OdbcStatement::returnsRows()
{
    // False both for a statement without result columns, such as an INSERT, and when describing
    // fails.
    return describeColumns() && !m_columns.isEmpty();
}

QStringList OdbcStatement::columnNames()
{
    QStringList names;
    if (describeColumns()) {
        for (const Column &column : std::as_const(m_columns))
            names.append(column.name);
    }
    return names;
}

// The described SQL type picks the C type to ask for. A null comes back as a null QVariant of the
// type a value in that column would have had.
QVariant OdbcStatement::readValue(int index, const Column &column, bool *ok)
{
    const SQLUSMALLINT number = SQLUSMALLINT(index + 1);
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (column.type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT: {
        SQLINTEGER value = 0;
        rc = SQLGetData(m_handle, number, SQL_C_SLONG, &value, 0, &indicator);
        *ok = check(rc);
        // Bit, tiny and small integers all become int, and a bit reads as 0 or 1.
        return indicator == SQL_NULL_DATA ? QVariant(QMetaType::fromType<int>()) : QVariant(int(value));
    }
    case SQL_BIGINT: {
        SQLBIGINT value = 0;
        rc = SQLGetData(m_handle, number, SQL_C_SBIGINT, &value, 0, &indicator);
        *ok = check(rc);
        return indicator == SQL_NULL_DATA ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(value));
    }
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
        double value = 0;
        // NUMERIC and DECIMAL are read through double, so they carry at most a double's precision.
        rc = SQLGetData(m_handle, number, SQL_C_DOUBLE, &value, 0, &indicator);
        *ok = check(rc);
        return indicator == SQL_NULL_DATA ? QVariant(QMetaType::fromType<double>()) : QVariant(value);
    }
    case SQL_TYPE_DATE:
    case SQL_DATE: {
        DATE_STRUCT value{};
        rc = SQLGetData(m_handle, number, SQL_C_TYPE_DATE, &value, sizeof value, &indicator);
        *ok = check(rc);
        const QDate date(value.year, value.month, value.day);
        // A stored date that makes no valid QDate, such as year, month and day all zero, reads as
        // null.
        return indicator == SQL_NULL_DATA || !date.isValid() ? QVariant(QMetaType::fromType<QDate>())
                                                             : QVariant(date);
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: {
        TIMESTAMP_STRUCT value{};
        rc = SQLGetData(m_handle, number, SQL_C_TYPE_TIMESTAMP, &value, sizeof value, &indicator);
        *ok = check(rc);
        // The ODBC fraction is in nanoseconds, so 123456789 becomes 123 milliseconds.
        const QDateTime moment(QDate(value.year, value.month, value.day),
                               QTime(value.hour, value.minute, value.second, int(value.fraction / 1000000)));
        return indicator == SQL_NULL_DATA || !moment.isValid() ? QVariant(QMetaType::fromType<QDateTime>())
                                                               : QVariant(moment);
    }
    case SQL_TYPE_TIME:
    case SQL_TIME: {
        TIME_STRUCT value{};
        rc = SQLGetData(m_handle, number, SQL_C_TYPE_TIME, &value, sizeof value, &indicator);
        *ok = check(rc);
        // Fractions of a second are not read for times.
        return indicator == SQL_NULL_DATA ? QVariant(QMetaType::fromType<QTime>())
                                          : QVariant(QTime(value.hour, value.minute, value.second));
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        // Binary data has no terminator, so a piece can use the whole buffer.
        QByteArray bytes;
        bool null = false;
        *ok = readInPieces(number, SQL_C_BINARY, 0, bytes, &null);
        if (!*ok)
            return {};
        return null ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
    }
    default: {
        // Every text, and anything else, read as text in pieces. A piece may
        // end inside a character: the bytes are decoded once all are there.
        const bool utf8 = m_texts != Texts::Utf16;
        // The driver ends each text piece with a terminator of one byte narrow or two wide, and
        // readInPieces leaves that room out of each piece.
        QByteArray bytes;
        bool null = false;
        *ok = readInPieces(number, utf8 ? SQL_C_CHAR : SQL_C_WCHAR,
                           utf8 ? 1 : qsizetype(sizeof(SQLWCHAR)), bytes, &null);
        if (!*ok)
            return {};
        if (null)
            return QVariant(QMetaType::fromType<QString>());
        if (utf8)
            return textoDeUtf8(bytes);
        // The byte count halved gives the number of UTF-16 code units.
        return fromWide(reinterpret_cast<const SQLWCHAR *>(bytes.constData()),
                        bytes.size() / qsizetype(sizeof(SQLWCHAR)));
    }
    }
}

// Calls SQLGetData on the same column again and again, and each call returns the next piece.
// SQL_SUCCESS_WITH_INFO means the piece was cut and more follows, and SQL_SUCCESS marks the last
// piece. SQL_NO_DATA means nothing is left, so the function returns with what it has gathered.
bool OdbcStatement::readInPieces(SQLUSMALLINT number, SQLSMALLINT cType, qsizetype terminator,
                                 QByteArray &bytes, bool *null)
{
    // Aligned so that UTF-16 pieces can be read through an SQLWCHAR pointer.
    alignas(SQLWCHAR) char chunk[4096];
    // This leaves 4095 bytes of data per narrow piece and 4094 per wide one.
    const qsizetype capacity = qsizetype(sizeof chunk) - terminator;
    *null = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_handle, number, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!check(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            *null = true;
            return true;
        }
        // The indicator gives what was left before this call, or SQL_NO_TOTAL when the driver
        // cannot tell; either way a cut piece holds a full capacity. For a narrow text of 10000
        // bytes, indicators of 10000 and then 5905 each give 4095 bytes, and then 1810 gives the
        // rest with SQL_SUCCESS.
        const bool cut = indicator == SQL_NO_TOTAL || indicator > capacity;
        bytes.append(chunk, cut ? capacity : qsizetype(indicator));
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// Hands over each value of a row, column by column, and then moves to the next row. take sees no
// row boundary, so a caller counts columnNames().size() values per row. stopped is checked before
// each fetch, and stopping counts as success.
bool OdbcStatement::fetchAll(const std::function<void(const QVariant &value)> &take,
                             const std::function<bool()> &stopped)
{
    if (!describeColumns())
        return false;
    for (;;) {
        if (stopped && stopped())
            return true;
        const SQLRETURN rc = SQLFetch(m_handle);
        if (rc == SQL_NO_DATA)
            return true;
        if (!check(rc))
            return false;
        for (int i = 0; i < m_columns.size(); ++i) {
            bool ok = true;
            const QVariant value = readValue(i, m_columns.at(i), &ok);
            if (!ok)
                return false;
            take(value);
        }
    }
}

qint64 OdbcStatement::rowsAffected()
{
    SQLLEN count = 0;
    // -1 when the driver cannot tell the count.
    return SQL_SUCCEEDED(SQLRowCount(m_handle, &count)) ? qint64(count) : -1;
}

// Does the same close and unbind as the start of execute, before the bound values are dropped. The
// handle stays, ready for another prepare.
void OdbcStatement::finish()
{
    if (m_handle) {
        SQLFreeStmt(m_handle, SQL_CLOSE);
        SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    }
    m_buffers->values.clear();
}

} // namespace pexalo
