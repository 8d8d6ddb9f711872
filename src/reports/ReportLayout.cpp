/*
 * Builds report controls through named constructors, each setting a kind, a name, a geometry and
 * only the fields that kind uses. Chainable setters then adjust a control and return it, so calls
 * can be strung together. Layouts find bands and controls by name, taking the first match in band
 * order. The const lookups reuse the mutable search.
 */
#include "ReportLayout.h"

namespace pexalo::reports {

// A label carries only its caption; its column, aggregate and format keep their defaults.
ReportControl ReportControl::label(const QString &name, const QString &caption,
                                   const QRectF &geometry)
{
    ReportControl control;
    control.kind = ControlKind::Label;
    control.name = name;
    control.caption = caption;
    control.geometry = geometry;
    return control;
}

ReportControl ReportControl::field(const QString &name, const QString &column,
                                   const QRectF &geometry, const DisplayFormat &format)
{
    ReportControl control;
    control.kind = ControlKind::Field;
    control.name = name;
    control.column = column;
    control.geometry = geometry;
    control.format = format;
    return control;
}

// A function control keeps both its aggregate and the column that the aggregate reads.
ReportControl ReportControl::function(const QString &name, Aggregate aggregate,
                                      const QString &column, const QRectF &geometry,
                                      const DisplayFormat &format)
{
    ReportControl control;
    control.kind = ControlKind::Function;
    control.name = name;
    control.aggregate = aggregate;
    control.column = column;
    control.geometry = geometry;
    control.format = format;
    return control;
}

ReportControl ReportControl::picture(const QString &name, const QRectF &geometry)
{
    ReportControl control;
    control.kind = ControlKind::Picture;
    control.name = name;
    control.geometry = geometry;
    return control;
}

ReportControl ReportControl::line(const QString &name, const QRectF &geometry)
{
    ReportControl control;
    control.kind = ControlKind::Line;
    control.name = name;
    control.geometry = geometry;
    return control;
}

ReportControl ReportControl::box(const QString &name, const QRectF &geometry, const QColor &fill)
{
    ReportControl control;
    control.kind = ControlKind::Box;
    control.name = name;
    control.geometry = geometry;
    control.fill = fill;
    return control;
}

// Returns the control itself so setters chain, as in field(...).of(level).growing().
ReportControl &ReportControl::of(const QString &levelName)
{
    level = levelName;
    return *this;
}

ReportControl &ReportControl::onlyWhenFilled(const QStringList &columns)
{
    shownWhenFilled = columns;
    return *this;
}

// Keeps the horizontal part of the alignment and forces the vertical part to top. For example,
// AlignRight|AlignVCenter becomes AlignRight|AlignTop. A later aligned() call replaces the whole
// alignment, top included.
ReportControl &ReportControl::growing()
{
    grows = true;
    alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    return *this;
}

ReportControl &ReportControl::aligned(Qt::Alignment value)
{
    alignment = value;
    return *this;
}

ReportControl &ReportControl::font(double size, bool isBold, bool isItalic)
{
    pointSize = size;
    bold = isBold;
    italic = isItalic;
    return *this;
}

ReportControl &ReportControl::colored(const QColor &value)
{
    color = value;
    return *this;
}

// Gives the first band with that name, or nullptr when no band matches.
ReportBand *ReportLayout::band(const QString &bandName)
{
    for (ReportBand &each : bands) {
        if (each.name == bandName)
            return &each;
    }
    return nullptr;
}

const ReportBand *ReportLayout::band(const QString &bandName) const
{
    // Shares the non-const search, which only reads, and hands the result back as const.
    return const_cast<ReportLayout *>(this)->band(bandName);
}

// Walks the bands in order and each band's controls in order, so with a name repeated across bands
// the earliest one wins.
ReportControl *ReportLayout::control(const QString &controlName)
{
    for (ReportBand &each : bands) {
        for (ReportControl &control : each.controls) {
            if (control.name == controlName)
                return &control;
        }
    }
    return nullptr;
}

const ReportControl *ReportLayout::control(const QString &controlName) const
{
    return const_cast<ReportLayout *>(this)->control(controlName);
}

} // namespace pexalo::reports
