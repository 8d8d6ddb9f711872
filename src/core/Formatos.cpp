#include "Formatos.h"

#include "Estado.h"
#include "Traduccion.h"

#include <QDate>
#include <QDateTime>

namespace pexalo {

QLocale localeActual()
{
    switch (estado().IdiomaActual) {
    case 2: return QLocale(QLocale::English, QLocale::UnitedStates);
    case 3: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case 4: return QLocale(QLocale::French, QLocale::France);
    case 5: return QLocale(QLocale::Italian, QLocale::Italy);
    case 6: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 7: return QLocale(QLocale::Spanish, QLocale::Mexico);
    default: return QLocale(QLocale::Spanish, QLocale::Argentina);
    }
}

QDate fechaDe(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() ? date : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString fechaCorta(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = fechaDe(value);
    return date.isValid() ? localeActual().toString(date, QStringLiteral("d-MMM-yy")) : value.toString();
}

QString siNo(const QVariant &value)
{
    const bool yes = !value.isNull() && value.toDouble() != 0;
    return Traducir(yes ? QStringLiteral("Si") : QStringLiteral("No"));
}

QString numeroLinea(double value)
{
    // Written in the C locale, whatever the language: the cells are read back
    // as numbers with "." as the separator.
    return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);
}

} // namespace pexalo
