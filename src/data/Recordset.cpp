/*
 * Stores query results column by column and reads them back as QVariants through a cursor. A
 * Builder takes values in row order, cycling through the fields, into StoredColumns that keep
 * plain vectors of numbers or one UTF-8 buffer of texts until a column's kinds mix; finish trims
 * them and hands the shared Data to a Recordset. A Recordset is a view of that Data (its first row
 * and row count) with a cursor: slices share the Data, and any access to a closed set throws
 * RecordsetError.
 */
#include "Recordset.h"

#include "MensajesDatos.h"
#include "RowOrder.h"
#include "platform/TextoExacto.h"

#include <QStringView>

#include <cstring>

#include <algorithm>

namespace pexalo {
namespace {

// The value a variant holds, read in place: the caller has checked its type.
template <typename T>
const T &stored(const QVariant &value)
{
    // Nothing is converted, so a T read from a variant of another type is not allowed; that is why
    // every caller checks metaType first.
    return *static_cast<const T *>(value.constData());
}

// One column of values. A column starts without a kind and takes the kind of
// its first value; a value of another kind, or a Null of another type, turns
// it into a column of QVariants, so that every value reads back exactly as
// it was given (its type, and a Null's type, included).
struct StoredColumn {
    // Int and LongLong share the integers vector but stay separate kinds, so an int after a
    // qlonglong turns the column into QVariants.
    enum class Kind { Nulls, Int, LongLong, Double, Text, Variant };
    Kind kind = Kind::Nulls;
    bool nullTypeKnown = false;
    QMetaType nullType;
    // One entry per row in every typed kind, which is why its size is the row count; placeholders
    // keep the kind's own vector just as long.
    std::vector<bool> nulls;
    std::vector<qint64> integers; // Int, LongLong
    std::vector<double> reals;
    // Every text of the column as UTF-8, one after the other: what SQLite
    // hands over, copied as it comes, in half the room of UTF-16 for the
    // texts most lists hold; a text is decoded when it is read.
    QByteArray text;
    qsizetype textLength = 0;      // the part of `text` in use; the rest is room
    std::vector<quint32> textEnds; // per row: where its text ends in `text`
    bool textAscii = true;         // every text so far is ASCII: read as Latin-1
    QList<QVariant> variants;

    static Kind kindOf(const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Int: return Kind::Int;
        case QMetaType::LongLong: return Kind::LongLong;
        case QMetaType::Double: return Kind::Double;
        case QMetaType::QString: {
            // A null QString in a non-null variant stays a QVariant, and so
            // does one that UTF-8 cannot hold as it is (a lone surrogate).
            const QString &text = stored<QString>(value);
            return text.isNull() || !QStringView(text).isValidUtf16() ? Kind::Variant : Kind::Text;
        }
        default: return Kind::Variant;
        }
    }

    int size() const
    {
        return kind == Kind::Variant ? int(variants.size()) : int(nulls.size());
    }

    QVariant at(int row) const
    {
        if (kind == Kind::Variant)
            return variants.at(row);
        // A null row comes back as a null of its column's null type, which append keeps the same
        // for every null of a typed column.
        if (nulls[size_t(row)])
            return QVariant(nullType);
        switch (kind) {
        case Kind::Int: return QVariant(int(integers[size_t(row)]));
        case Kind::LongLong: return QVariant(qlonglong(integers[size_t(row)]));
        case Kind::Double: return QVariant(reals[size_t(row)]);
        case Kind::Text: {
            // For the texts "ab", "", "c", text holds "abc" and textEnds 2, 2, 3: row 1 starts at
            // 2 with 0 bytes, row 2 starts at 2 with 1.
            const quint32 begin = row == 0 ? 0 : textEnds[size_t(row) - 1];
            const char *start = text.constData() + begin;
            const qsizetype bytes = textEnds[size_t(row)] - begin;
            // ASCII bytes read the same in Latin-1 and UTF-8, so the cheaper decoding gives the
            // same text while textAscii holds.
            return QVariant(textAscii ? QString::fromLatin1(start, bytes)
                                      : textoDeUtf8(QByteArrayView(start, bytes)));
        }
        default: return QVariant(nullType);
        }
    }

    void toVariants()
    {
        // Each row is read back through at() before the reset, so each value keeps its type, a
        // Null's type included.
        QList<QVariant> all;
        all.reserve(size());
        for (int row = 0; row < size(); ++row)
            all.append(at(row));
        *this = StoredColumn();
        kind = Kind::Variant;
        variants = std::move(all);
    }

    // Keeps the kind's vector as long as nulls: a null Text row gets an empty span ending where
    // the texts in use end. A Nulls or Variant column has no such vector.
    void appendPlaceholder()
    {
        switch (kind) {
        case Kind::Int:
        case Kind::LongLong: integers.push_back(0); break;
        case Kind::Double: reals.push_back(0.0); break;
        case Kind::Text: textEnds.push_back(quint32(textLength)); break;
        default: break;
        }
    }

    void append(const QVariant &value)
    {
        if (kind == Kind::Variant) {
            variants.append(value);
            return;
        }
        if (value.isNull()) {
            // The first null fixes the type of every null; a null int followed by a null QString
            // turns the column into QVariants.
            if (!nullTypeKnown) {
                nullTypeKnown = true;
                nullType = value.metaType();
            } else if (nullType != value.metaType()) {
                toVariants();
                variants.append(value);
                return;
            }
            nulls.push_back(true);
            appendPlaceholder();
            return;
        }
        const Kind wanted = kindOf(value);
        // For null, null, then the int 5, the column becomes Int, gets two placeholder zeros and
        // then 5 at row 2. A first value of Variant kind leaves it Nulls, so the test below
        // converts it.
        if (kind == Kind::Nulls && wanted != Kind::Variant) {
            kind = wanted;
            for (size_t row = 0; row < nulls.size(); ++row)
                appendPlaceholder();
        }
        // An Int column given a double, or a Nulls column given a Variant-kind value, ends up
        // here.
        if (kind != wanted) {
            toVariants();
            variants.append(value);
            return;
        }
        nulls.push_back(false);
        switch (kind) {
        case Kind::Int: integers.push_back(stored<int>(value)); break;
        case Kind::LongLong: integers.push_back(stored<qlonglong>(value)); break;
        case Kind::Double: reals.push_back(stored<double>(value)); break;
        case Kind::Text: appendText(QByteArrayView(stored<QString>(value).toUtf8())); break;
        default: break;
        }
    }

    // A value of the column's own kind, without a QVariant on the way; false
    // when the column holds another kind (the caller then appends a QVariant).
    bool appendInteger(int value)
    {
        // A column with no kind yet, or a LongLong one, refuses, and the Builder's QVariant path
        // then decides its kind.
        if (kind != Kind::Int)
            return false;
        nulls.push_back(false);
        integers.push_back(value);
        return true;
    }
    bool appendReal(double value)
    {
        if (kind != Kind::Double)
            return false;
        nulls.push_back(false);
        reals.push_back(value);
        return true;
    }
    bool appendUtf8(QByteArrayView utf8)
    {
        if (kind != Kind::Text)
            return false;
        nulls.push_back(false);
        appendText(utf8);
        return true;
    }

    void appendText(QByteArrayView utf8)
    {
        // Once one non-ASCII text is seen, textAscii stays false and later texts are not checked.
        if (textAscii)
            textAscii = QtPrivate::isAscii(QLatin1StringView(utf8.data(), utf8.size()));
        char *at = room(utf8.size());
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (!utf8.isEmpty())
            std::memcpy(at, utf8.data(), size_t(utf8.size()));
        textLength += utf8.size();
        textEnds.push_back(quint32(textLength));
    }

    // Room for this many more bytes after the texts in use, growing to twice
    // the size so that a long column is copied a few times, not per row.
    char *room(qsizetype bytes)
    {
        // From an empty buffer, 10 bytes make room for 64; needing 70 next makes room for 192. The
        // pointer returned holds only until the next resize.
        if (text.size() < textLength + bytes)
            text.resize(std::max(textLength + bytes, 2 * text.size() + 64));
        return text.data() + textLength;
    }

    void squeeze()
    {
        integers.shrink_to_fit();
        reals.shrink_to_fit();
        textEnds.shrink_to_fit();
        // Drops the spare room that room() left past textLength.
        text.resize(textLength);
        text.squeeze();
        variants.squeeze();
    }
};

} // namespace

// rows counts only complete rows; columns holds one StoredColumn per field name.
struct Recordset::Data {
    QStringList fieldNames;
    std::vector<StoredColumn> columns;
    int rows = 0;
};

Recordset::Builder::Builder(QStringList fieldNames)
    : m_data(std::make_shared<Data>())
{
    // The columns are sized before the names are moved out of fieldNames.
    m_data->columns.resize(size_t(fieldNames.size()));
    m_data->fieldNames = std::move(fieldNames);
}

Recordset::Builder::~Builder() = default;

void Recordset::Builder::append(const QVariant &value)
{
    // Not allowed after finish(), which moves m_data out, nor with zero fields.
    Q_ASSERT(m_data && !m_data->columns.empty());
    m_data->columns[size_t(m_field)].append(value);
    next();
}

void Recordset::Builder::next()
{
    // With 3 fields, the third append of a row wraps m_field to 0 and counts the row.
    if (++m_field == int(m_data->columns.size())) {
        m_field = 0;
        ++m_data->rows;
    }
}

void Recordset::Builder::appendInteger(int value)
{
    // Otherwise the value goes through append as a QVariant, which gives a column with no kind its
    // kind or turns it into QVariants.
    if (m_data->columns[size_t(m_field)].appendInteger(value))
        next();
    else
        append(value);
}

void Recordset::Builder::appendReal(double value)
{
    if (m_data->columns[size_t(m_field)].appendReal(value))
        next();
    else
        append(value);
}

void Recordset::Builder::appendUtf8(QByteArrayView utf8)
{
    if (m_data->columns[size_t(m_field)].appendUtf8(utf8))
        next();
    else
        append(textoDeUtf8(utf8));
}

Recordset Recordset::Builder::finish()
{
    // Once finish returns, the Builder holds no data and takes no more values.
    Q_ASSERT_X(m_field == 0, "Recordset::Builder", "a row was left incomplete");
    for (StoredColumn &column : m_data->columns)
        column.squeeze();
    Recordset made;
    made.m_data = std::move(m_data);
    return made;
}

Recordset Recordset::Builder::rowsSoFar() const
{
    Q_ASSERT_X(m_field == 0, "Recordset::Builder", "a row was left incomplete");
    // Copies every value so far, so the Builder can go on; only the copy is squeezed, and the
    // original keeps its spare room.
    Builder copy(m_data->fieldNames);
    *copy.m_data = *m_data;
    return copy.finish();
}

Recordset::Recordset(QStringList fieldNames, const QList<QVariant> &values)
{
    const qsizetype fields = fieldNames.size();
    Builder builder(std::move(fieldNames));
    // With 3 fields and 7 values, whole is 6: two rows, the seventh value dropped. With no fields,
    // nothing is appended.
    const qsizetype whole = fields == 0 ? 0 : values.size() - values.size() % fields;
    for (qsizetype i = 0; i < whole; ++i)
        builder.append(values.at(i));
    *this = builder.finish();
}

void Recordset::close()
{
    // Other slices that share the data keep it alive; only this view lets go.
    m_data.reset();
    m_row = 0;
    m_first = 0;
    // A negative m_count means the view covers every row of the data.
    m_count = -1;
}

Recordset Recordset::slice(int first, int count) const
{
    // Bounds are those of this view; on a closed set rowCount() throws Closed first.
    if (first < 0 || count < 0 || first + count > rowCount())
        throw RecordsetError(textoTraducido(QStringLiteral("No hay registro actual.")),
                             RecordsetError::NoCurrentRow);
    Recordset part;
    part.m_data = m_data;
    // Offsets add up: slicing (2, 3) of a view starting at row 10 gives a view starting at 12 with
    // 3 rows.
    part.m_first = m_first + first;
    part.m_count = count;
    return part;
}

const Recordset::Data &Recordset::data() const
{
    if (!m_data)
        throw RecordsetError(textoTraducido(QStringLiteral(
                                 "La operación no se permite si el objeto está cerrado.")),
                             RecordsetError::Closed);
    return *m_data;
}

int Recordset::rowCount() const
{
    const int rows = data().rows;
    return m_count < 0 ? rows : m_count;
}

int Recordset::recordCount() const
{
    return rowCount();
}

int Recordset::fieldCount() const
{
    return int(data().fieldNames.size());
}

QString Recordset::fieldName(int index) const
{
    // QStringList::value gives an empty name for an index out of range instead of throwing.
    return data().fieldNames.value(index);
}

int Recordset::fieldIndex(const QString &name) const
{
    const QStringList &names = data().fieldNames;
    for (int i = 0; i < names.size(); ++i) {
        // The first name that matches with letter case ignored wins.
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Recordset::eof() const
{
    return m_row >= rowCount();
}

bool Recordset::bof() const
{
    // On an empty set, both bof() and eof() are true.
    return m_row < 0 || rowCount() == 0;
}

int Recordset::absolutePosition() const
{
    return (m_row >= 0 && m_row < rowCount()) ? m_row + 1 : -1;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || position > rowCount())
        throw RecordsetError(textoTraducido(QStringLiteral(
                                 "La posición pedida no existe en el conjunto de registros.")),
                             RecordsetError::NoCurrentRow);
    m_row = position - 1;
}

void Recordset::moveFirst()
{
    // Called for its throw: a closed set fails before the cursor moves.
    data();
    m_row = 0;
}

void Recordset::moveNext()
{
    // Stepping from the last row onto eof is allowed; only a step from eof throws.
    if (eof())
        throw RecordsetError(textoTraducido(QStringLiteral(
                                 "No hay registro actual: fin del conjunto de registros.")),
                             RecordsetError::NoCurrentRow);
    ++m_row;
}

void Recordset::movePrevious()
{
    if (bof())
        throw RecordsetError(textoTraducido(QStringLiteral(
                                 "No hay registro actual: principio del conjunto de registros.")),
                             RecordsetError::NoCurrentRow);
    // The cursor can step back to -1, before the first row.
    --m_row;
}

void Recordset::moveLast()
{
    // On an empty set the cursor goes to -1, so bof() is true; a closed set throws through
    // rowCount().
    m_row = rowCount() - 1;
}

QVariant Recordset::value(int index) const
{
    // Comes first because, with the cursor at -1, absolutePosition never calls rowCount(), so a
    // closed set would otherwise report NoCurrentRow instead of Closed.
    data();
    if (absolutePosition() < 1)
        throw RecordsetError(textoTraducido(QStringLiteral("No hay registro actual.")),
                             RecordsetError::NoCurrentRow);
    return valueAt(m_row, index);
}

QVariant Recordset::valueAt(int row, int field) const
{
    const Data &d = data();
    if (field < 0 || field >= int(d.columns.size()))
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el elemento en la colección.")));
    if (row < 0 || row >= (m_count < 0 ? d.rows : m_count))
        throw RecordsetError(textoTraducido(QStringLiteral("No hay registro actual.")),
                             RecordsetError::NoCurrentRow);
    // Row numbers are relative to this view, so m_first shifts them into the shared columns.
    return d.columns[size_t(field)].at(m_first + row);
}

QVariant Recordset::value(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    return value(index);
}


bool Recordset::find(const QString &field, Comparison comparison, const QVariant &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    const int rows = rowCount();
    // The search includes the current row, so a second find without moveNext finds the same row
    // again; a cursor before the first row starts at 0.
    for (int row = qMax(m_row, 0); row < rows; ++row) {
        m_row = row;
        const int order = compareValues(valueAt(row, index), value);
        // Equal wants order 0; the other comparison takes the first row that compareValues does
        // not rank below value.
        if (comparison == Comparison::Equal ? order == 0 : order >= 0)
            return true;
    }
    // Without a match the cursor ends on eof.
    m_row = rows;
    return false;
}

} // namespace pexalo
