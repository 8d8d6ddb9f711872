// One prepared statement on an ODBC connection handle, with its values bound
// exactly as given (a text's length is its own, no terminator counted) and
// its rows read back as Qt values.
#pragma once

#include "OdbcHandles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace pexalo {

class OdbcStatement {
public:
    // How texts travel between the program and the driver: UTF-16 (wide
    // characters); UTF-8 narrow values for a driver whose conversion of them
    // from and to UTF-16 cannot be trusted; or UTF-8 for everything (the
    // statement, column names, messages) for a driver without wide functions,
    // whose wide calls the driver manager would convert through the machine's
    // locale, losing every character outside it.
    enum class Texts { Utf16, Utf8, Utf8Only };

    // connectionHandle: the SQLHDBC of an open connection, which must outlive
    // the statement.
    explicit OdbcStatement(void *connectionHandle, Texts texts = Texts::Utf16);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    bool prepare(const QString &sql);
    // Binds the values in order and runs the prepared statement.
    bool execute(const QVariantList &values);
    // After execute: whether the statement produced rows, and reading them.
    bool returnsRows();
    QStringList columnNames();
    // Hands every remaining value to `take`, row after row; false when a read
    // failed. Once `stopped` says so, the rows not yet fetched are left unread.
    bool fetchAll(const std::function<void(const QVariant &value)> &take,
                  const std::function<bool()> &stopped = {});
    qint64 rowsAffected();
    // Closes the cursor so the statement can run again.
    void finish();

    // The diagnostic records of the last failed call.
    const QList<OdbcDiagnostic> &diagnostics() const { return m_diagnostics; }

private:
    struct Column {
        QString name;
        short type = 0;
    };
    bool check(short rc);
    bool describeColumns();
    QVariant readValue(int index, const Column &column, bool *ok);
    // A long value read in pieces as the C type asks (binary, narrow or wide
    // text), its bytes appended without the driver's terminators. False when
    // a call failed; *null tells a Null value.
    bool readInPieces(unsigned short number, short cType, qsizetype terminator, QByteArray &bytes,
                      bool *null);

    void *m_handle = nullptr;
    Texts m_texts = Texts::Utf16;
    QList<Column> m_columns;
    bool m_described = false;
    QList<OdbcDiagnostic> m_diagnostics;
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
};

} // namespace pexalo
