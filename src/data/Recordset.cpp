#include "Recordset.h"

#include "RowOrder.h"

namespace pexalo {

Recordset::Recordset(QStringList fieldNames, QList<QVariant> values)
    : m_data(std::make_shared<Data>(Data{std::move(fieldNames), std::move(values)}))
{
}

void Recordset::close()
{
    m_data.reset();
    m_row = 0;
}

const Recordset::Data &Recordset::data() const
{
    if (!m_data)
        throw RecordsetError("La operación no se permite si el objeto está cerrado.", RecordsetError::Closed);
    return *m_data;
}

int Recordset::rowCount() const
{
    const Data &d = data();
    return d.fieldNames.isEmpty() ? 0 : int(d.values.size() / d.fieldNames.size());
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
    return data().fieldNames.value(index);
}

int Recordset::fieldIndex(const QString &name) const
{
    const QStringList &names = data().fieldNames;
    for (int i = 0; i < names.size(); ++i) {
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
    return m_row < 0 || rowCount() == 0;
}

int Recordset::absolutePosition() const
{
    return (m_row >= 0 && m_row < rowCount()) ? m_row + 1 : -1;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || position > rowCount())
        throw RecordsetError("La posición pedida no existe en el conjunto de registros.", RecordsetError::NoCurrentRow);
    m_row = position - 1;
}

void Recordset::moveFirst()
{
    data();
    m_row = 0;
}

void Recordset::moveNext()
{
    if (eof())
        throw RecordsetError("No hay registro actual: fin del conjunto de registros.", RecordsetError::NoCurrentRow);
    ++m_row;
}

void Recordset::movePrevious()
{
    if (bof())
        throw RecordsetError("No hay registro actual: principio del conjunto de registros.", RecordsetError::NoCurrentRow);
    --m_row;
}

void Recordset::moveLast()
{
    m_row = rowCount() - 1;
}

QVariant Recordset::value(int index) const
{
    const Data &d = data();
    if (absolutePosition() < 1)
        throw RecordsetError("No hay registro actual.", RecordsetError::NoCurrentRow);
    if (index < 0 || index >= d.fieldNames.size())
        throw RecordsetError("No se encontró el elemento en la colección.");
    return d.values.at(qsizetype(m_row) * d.fieldNames.size() + index);
}

QVariant Recordset::value(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(QStringLiteral("No se encontró el campo %1.").arg(field).toStdString());
    return value(index);
}


bool Recordset::find(const QString &field, Comparison comparison, const QVariant &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(QStringLiteral("No se encontró el campo %1.").arg(field).toStdString());
    const int rows = rowCount();
    for (int row = qMax(m_row, 0); row < rows; ++row) {
        m_row = row;
        const int order = compareValues(this->value(index), value);
        if (comparison == Comparison::Equal ? order == 0 : order >= 0)
            return true;
    }
    m_row = rows;
    return false;
}

} // namespace pexalo
