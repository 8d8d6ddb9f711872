/*
 * Sorts QVariant values by their meta type, reading a value only to check that an unsigned 64-bit
 * one fits a signed 64-bit integer.
 */
#include "Numeros.h"

#include <limits>

namespace pexalo {

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isNumericInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    // Character types and Bool count as integers here, though isNumber refuses them.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned long types pass only up to qint64's maximum: 9223372036854775807 passes and
        // 9223372036854775808 does not. UInt and UShort always fit.
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

} // namespace pexalo
