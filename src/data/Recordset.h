// The program's recordset: every row of a result fetched at once, read-only,
// with a current row that moves first, next, by absolute position or by find.
// The rows are kept column by column, each column in the plainest form its
// values allow (numbers as numbers, texts in one buffer), so that a list of
// a hundred thousand rows costs a few megabytes rather than a QVariant a cell.
#pragma once

#include <QList>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace pexalo {

// Reading a recordset that is not open, or a field with no current row.
// The numbers are the ones the program's error boxes have always shown.
class RecordsetError : public std::runtime_error {
public:
    enum Number { NoCurrentRow = 3021, Closed = 3704, NotFound = 3265 };
    explicit RecordsetError(const QString &what, int number = NotFound)
        : std::runtime_error(what.toStdString())
        , m_number(number)
    {
    }
    int number() const { return m_number; }

private:
    int m_number;
};

class Recordset {
    struct Data;

public:
    // What find compares with.
    enum class Comparison { Equal, GreaterOrEqual };

    // Takes the values of a result row after row, as a statement reads them.
    class Builder {
    public:
        explicit Builder(QStringList fieldNames);
        ~Builder();
        void append(const QVariant &value);
        // The same as append(QVariant(value)), read as fast as the engine
        // hands it over (texts as UTF-8).
        void appendInteger(int value);
        void appendReal(double value);
        void appendUtf8(QByteArrayView utf8);
        // The rows appended so far; the builder is spent.
        Recordset finish();
        // A copy of the rows appended so far; the builder goes on.
        Recordset rowsSoFar() const;

    private:
        void next();

        std::shared_ptr<Data> m_data;
        int m_field = 0;
    };

    Recordset() = default;
    // The values row after row.
    Recordset(QStringList fieldNames, const QList<QVariant> &values);

    bool isOpen() const { return m_data != nullptr; }
    void close();

    int recordCount() const;
    int fieldCount() const;
    QString fieldName(int index) const;
    // The position of a field by name, letter case ignored; -1 when missing.
    int fieldIndex(const QString &name) const;

    bool eof() const;
    bool bof() const;
    // 1 for the first row; -1 when there is no current row (empty, before the
    // first, after the last).
    int absolutePosition() const;
    void setAbsolutePosition(int position);
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    QVariant value(int index) const;
    QVariant value(const QString &field) const;
    // A value by its 0-based row, whatever the current row.
    QVariant valueAt(int row, int field) const;

    // The rows from `first` (0-based), `count` of them, as a recordset of
    // their own that shares the values instead of copying them; its current
    // row is its first.
    Recordset slice(int first, int count) const;

    // Searches forward from the current row for the first row whose field
    // compares as asked with the value (texts without regard to letter case).
    // Found: it becomes current and true is returned; otherwise end-of-file.
    bool find(const QString &field, Comparison comparison, const QVariant &value);

private:
    const Data &data() const;
    int rowCount() const;

    std::shared_ptr<const Data> m_data;
    int m_row = 0; // 0-based; -1 before the first row, rowCount() at the end
    // A slice's rows: from m_first of the values, m_count of them (-1: all).
    int m_first = 0;
    int m_count = -1;
};

} // namespace pexalo
