/*
 * Turns report values into text under a display format, using the context's locales. A context
 * carries locales for dates and for numbers, plus grouped and ungrouped copies of the number
 * locale. formatValue picks the path by format kind. A value the format cannot read falls back to
 * asGiven, which writes it by its own type.
 */
#include "ReportContext.h"

#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "platform/Numeros.h"
#include "platform/Reloj.h"

#include <QDateTime>

namespace pexalo::reports {
namespace {

// A text column holding a date (SQLite through ODBC may give ISO text).
QDateTime dateTimeOf(const QVariant &value)
{
    // Typed values convert directly. A bare time is placed on the day 1899-12-30 so that it
    // becomes a valid date-time.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), value.toTime());
    default: break;
    }
    const QString text = value.toString().trimmed();
    // Text is tried as an ISO date-time first, then as an ISO date at the start of its day; an
    // invalid result tells the caller the value is not a date.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDate::fromString(text, Qt::ISODate).startOfDay();
    return parsed;
}

QString asGiven(const QVariant &value, const ReportContext &context)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip digits with no group separators: 1234.5 prints as 1234.5, with the
        // locale's decimal sign.
        return context.ungrouped.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return context.dateLocale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return context.dateLocale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime: return context.dateLocale.toString(value.toTime(), QLocale::ShortFormat);
    default: return value.toString();
    }
}

} // namespace

ReportContext::ReportContext(const QLocale &dates, const QLocale &numbers, const QDate &day)
    : dateLocale(dates)
    , numberLocale(numbers)
    , today(day)
    , grouped(numbers)
    , ungrouped(numbers)
{
    // Both copies are made from the same options, differing only in the group-separator flag:
    // grouped clears it, ungrouped sets it.
    grouped.setNumberOptions(numbers.numberOptions() & ~QLocale::OmitGroupSeparator);
    ungrouped.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
}

ReportContext ReportContext::current()
{
    const QLocale chosen = localeActual();
    // One locale for dates and numbers alike.
    return {chosen, chosen, Reloj::hoy()};
}

QString formatValue(const QVariant &value, const DisplayFormat &format,
                    const ReportContext &context)
{
    // Checked before the Null test, so a Null Yes/No still gets siNo's text.
    if (format.kind == DisplayFormat::Kind::YesNo)
        return siNo(value, IdiomaMensajes::Elegido);
    if (value.isNull() || !value.isValid())
        return {};
    switch (format.kind) {
    case DisplayFormat::Kind::AsGiven:
    case DisplayFormat::Kind::YesNo: break;
    case DisplayFormat::Kind::Number:
    case DisplayFormat::Kind::Currency: {
        // Numbers go straight to double. Text is parsed with the ungrouped locale, so a string
        // with group separators fails and falls back to asGiven.
        bool ok = isNumber(value);
        const double number
            = ok ? value.toDouble() : context.ungrouped.toDouble(value.toString(), &ok);
        if (!ok)
            break;
        // Cut to its decimals as the printed documents cut an amount.
        const double cut = redondeoImpreso(number, format.decimals);
        if (format.kind == DisplayFormat::Kind::Currency)
            return context.grouped.toCurrencyString(cut, context.grouped.currencySymbol(),
                                                    format.decimals);
        return (format.grouped ? context.grouped : context.ungrouped)
            .toString(cut, 'f', format.decimals);
    }
    case DisplayFormat::Kind::DatePattern: {
        const QDateTime moment = dateTimeOf(value);
        if (!moment.isValid())
            break;
        return context.dateLocale.toString(moment, format.pattern);
    }
    case DisplayFormat::Kind::LongDate: {
        const QDateTime moment = dateTimeOf(value);
        if (!moment.isValid())
            break;
        return context.dateLocale.toString(moment.date(), QLocale::LongFormat);
    }
    case DisplayFormat::Kind::LongSpanishDate: {
        const QDateTime moment = dateTimeOf(value);
        if (!moment.isValid())
            break;
        // A fixed Spanish locale, whatever dateLocale is.
        return QLocale(QLocale::Spanish)
            .toString(moment.date(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
    }
    }
    // A value the format cannot read (text in a number field) shows as it is.
    return asGiven(value, context);
}

} // namespace pexalo::reports
