// A report layout as data: its page, its levels and its bands with their
// controls. Every report of the program is one of these descriptions, laid out
// and painted by the one engine (ReportEngine.h); no report paints itself.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace pexalo::reports {

// How a field or function shows its value. Patterns are Qt date patterns
// ("d-MMM-yy", "dd/MM/yyyy", "dd/MM/yy HH:mm", "HH:mm").
struct DisplayFormat {
    enum class Kind {
        AsGiven,         // as the data gives it
        Number,          // fixed decimals, optionally grouped
        Currency,        // the regional currency form
        DatePattern,     // pattern, month names of the chosen language
        LongDate,        // the chosen language's long date
        LongSpanishDate, // "7 de mayo de 2025", whatever the language
        YesNo,           // "Si" or "No" in the chosen language, as the grids show it
    };

    Kind kind = Kind::AsGiven;
    int decimals = 0;
    bool grouped = false;
    QString pattern;

    static DisplayFormat asGiven() { return {}; }
    static DisplayFormat number(int decimals, bool grouped = false)
    {
        return {Kind::Number, decimals, grouped, {}};
    }
    static DisplayFormat whole(bool grouped = false) { return number(0, grouped); }
    static DisplayFormat currency(int decimals = 2) { return {Kind::Currency, decimals, true, {}}; }
    static DisplayFormat date(const QString &pattern)
    {
        return {Kind::DatePattern, 0, false, pattern};
    }
    static DisplayFormat longDate() { return {Kind::LongDate, 0, false, {}}; }
    static DisplayFormat longSpanishDate() { return {Kind::LongSpanishDate, 0, false, {}}; }
    static DisplayFormat yesNo() { return {Kind::YesNo, 0, false, {}}; }
};

enum class ControlKind {
    Label,    // a fixed caption; "%p", "%P" and "%D" in page bands
    Field,    // one column of one level's row
    Function, // sum, count or average over a level's rows in the band's scope
    Picture,
    Line, // from the top-left to the bottom-right of its geometry
    Box,  // a filled rectangle, painted behind the band's other controls
};

// Sum and Average take the figures as they print above the total: each value
// cut to the decimals of the field that prints it at the function's level
// (redondeoImpreso), or a computed amount to its cent, then added in whole
// units, so that a report adds up as the printed documents do. A column no
// field of the level prints is taken as stored. SumAsStored adds the values as
// stored, cut once when the total prints: the current accounts' totals.
enum class Aggregate { Sum, Count, Average, SumAsStored };

// Geometry in millimetres from the band's top-left corner; font sizes in points.
struct ReportControl {
    ControlKind kind = ControlKind::Label;
    QString name;
    QRectF geometry;
    QString caption;
    QString column;
    // Field: the level whose row it shows (empty: the band's own row).
    // Function: the level whose rows it takes (empty: the detail level); a
    // name that is none of the layout's levels is a child level of the row
    // the band prints (a total row's lines that no band lists).
    QString level;
    Aggregate aggregate = Aggregate::Sum;
    DisplayFormat format;
    // Word-wraps at its width and makes the band as tall as the text needs.
    bool grows = false;
    // Top by default, so that a row's texts share their first line when one grows.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    QColor fill;
    double lineWidth = 0.3;
    QImage image;
    // Label: printed only when one of these columns of the band's row holds
    // a text other than blanks (a heading over values that may all be empty).
    QStringList shownWhenFilled;

    static ReportControl label(const QString &name, const QString &caption, const QRectF &geometry);
    static ReportControl field(const QString &name, const QString &column, const QRectF &geometry,
                               const DisplayFormat &format = {});
    // Count ignores the column.
    static ReportControl function(const QString &name, Aggregate aggregate, const QString &column,
                                  const QRectF &geometry, const DisplayFormat &format = {});
    static ReportControl picture(const QString &name, const QRectF &geometry);
    static ReportControl line(const QString &name, const QRectF &geometry);
    static ReportControl box(const QString &name, const QRectF &geometry, const QColor &fill);

    // Modifiers for building a layout in one expression.
    ReportControl &of(const QString &levelName);
    ReportControl &growing();
    ReportControl &aligned(Qt::Alignment alignment);
    ReportControl &font(double pointSize, bool bold = false, bool italic = false);
    ReportControl &colored(const QColor &color);
    ReportControl &onlyWhenFilled(const QStringList &columns);
};

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    QString name;
    // Group bands: the level they open and close. Other bands: empty.
    QString level;
    double height = 0.0; // millimetres, before growing fields
    QList<ReportControl> controls;
    bool pageBreakAfter = false;
    // A collapsed band prints nothing and takes no room.
    bool visible = true;
};

// One level of the rows, outermost first; the last level is the detail's.
struct ReportLevel {
    enum class Kind {
        Rows,    // each row of the level's recordset is one instance
        GroupBy, // consecutive rows with the same column value form one group
        AllRows, // one group holding every row (a total level over flat rows)
    };

    QString name;
    Kind kind = Kind::Rows;
    QString column;

    // The rows of the data's top level, or the child level of this name of
    // each row of the level above (a related level of a RecordTree).
    static ReportLevel rows(const QString &name) { return {name, Kind::Rows, {}}; }
    static ReportLevel groupedBy(const QString &name, const QString &column)
    {
        return {name, Kind::GroupBy, column};
    }
    static ReportLevel allRows(const QString &name) { return {name, Kind::AllRows, {}}; }
};

// A money column that the engine works out from its row as the printed
// documents work out their figures (ImporteImpreso.h), whatever the rows hold
// under its name, on a level of the layout or a child level that a function
// reads: a line's amount, quantity × price on their values as written rounded
// to the cent (Null when either is Null); or the total of amounts of the row,
// each rounded to the cent and then added (a Null one counts for nothing; all
// Null, Null).
struct ComputedAmount {
    enum class Kind { LineAmount, TotalOfAmounts };

    QString level;
    QString column;
    Kind kind = Kind::LineAmount;
    QStringList operands;

    static ComputedAmount lineAmount(const QString &level, const QString &column,
                                     const QString &quantity, const QString &price)
    {
        return {level, column, Kind::LineAmount, {quantity, price}};
    }
    static ComputedAmount totalOf(const QString &level, const QString &column,
                                  const QStringList &amounts)
    {
        return {level, column, Kind::TotalOfAmounts, amounts};
    }
};

struct ReportLayout {
    QString name;
    // The preview window's caption before translation; " - Pexalo ERP" follows
    // it unless the layout shows its caption alone ("Remito").
    QString caption;
    bool captionAlone = false;
    // nullopt: the printer's default.
    std::optional<QPageLayout::Orientation> orientation;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // millimetres
    QString fontFamily = QStringLiteral("DejaVu Sans");
    // Labels named "Etiqueta" + a number pass through Traducir when the layout is prepared.
    bool translatesLabels = false;
    // Empty: one level of the data's top rows.
    QList<ReportLevel> levels;
    // Placed by kind and level; their order here does not matter.
    QList<ReportBand> bands;
    QList<ComputedAmount> amounts;
    // Printed where the rows would be when there is no detail row at all.
    QString noRowsText = QStringLiteral("No hay datos para mostrar");

    ReportBand *band(const QString &bandName);
    const ReportBand *band(const QString &bandName) const;
    // The first control of that name in any band.
    ReportControl *control(const QString &controlName);
    const ReportControl *control(const QString &controlName) const;
};

} // namespace pexalo::reports
