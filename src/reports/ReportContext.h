// What a report reads from outside its layout and rows while it is laid out:
// the locales of its dates and numbers and today's date, and how one value
// becomes text under a display format.
#pragma once

#include "ReportLayout.h"

#include <QDate>
#include <QLocale>
#include <QVariant>

namespace pexalo::reports {

struct ReportContext {
    ReportContext() = default;
    ReportContext(const QLocale &dates, const QLocale &numbers, const QDate &day);

    // Month and day names: the language the user chose.
    QLocale dateLocale;
    // Decimal and thousands separators.
    QLocale numberLocale;
    // "%D" of the page bands.
    QDate today;
    // numberLocale with and without thousands separators, made once: a
    // locale whose options change is copied for every value otherwise.
    QLocale grouped;
    QLocale ungrouped;

    // The chosen language (localeActual()) for dates and numbers alike,
    // whatever the machine's locale, and the current date.
    static ReportContext current();
};

// The text a field or function shows; empty for Null, but for a Yes/No ("No").
QString formatValue(const QVariant &value, const DisplayFormat &format,
                    const ReportContext &context);

} // namespace pexalo::reports
