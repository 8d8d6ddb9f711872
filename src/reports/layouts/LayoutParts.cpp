/*
 * Builds the parts the layouts share: thin wrappers that hand a definition's layout, data and
 * options to ReportViewer, helpers that make bands and controls of one text line, the one-level
 * list layout, and the pair that sets a data-environment command's statement before a print and
 * gives its own back afterwards. listLayout places each heading and its field from the same
 * ListColumn entry, so both share one left edge, width and alignment. reopenCommand runs before
 * the opening; the closure from restoreCommand runs afterwards, through the options
 * settingItsStatement builds.
 */
#include "LayoutParts.h"

#include "data/DataEnvironment.h"

namespace pexalo::reports {
namespace {

// Vertical sizes used by listLayout's page header: the title takes 12, headings sit 2 below it
// (top 14), the rule sits 1 below the headings (12 + 2 + 5 + 1 = 20) and the header band is 22
// high.
constexpr double titleHeight = 12.0;
constexpr double rowHeight = 6.0;
constexpr double textHeight = 5.0;

} // namespace

// Same three arguments as openReport, so the window returned here is the one openReport later
// shows.
ReportViewer *viewerOf(const ReportDefinition &definition)
{
    return ReportViewer::instance(definition.layout, definition.data, definition.options);
}

bool openReport(const ReportDefinition &definition)
{
    return ReportViewer::open(definition.layout, definition.data, definition.options);
}

// The definition is taken by value, so only this copy's data is replaced by the handed rows; the
// caller's definition keeps its own.
bool openReport(ReportDefinition definition, const Recordset &rows)
{
    definition.data = ReportData(rows);
    return openReport(definition);
}

ReportBand band(BandKind kind, const QString &name, double height,
                const QList<ReportControl> &controls, const QString &level)
{
    ReportBand made;
    made.kind = kind;
    made.name = name;
    made.level = level;
    made.height = height;
    made.controls = controls;
    return made;
}

ReportControl heading(const QString &name, const QString &caption, const QRectF &geometry)
{
    return ReportControl::label(name, caption, geometry).font(9, true);
}

ReportControl columnField(const QString &column, const QRectF &geometry,
                          const DisplayFormat &format)
{
    return ReportControl::field(QStringLiteral("txt") + column, column, geometry, format);
}

ReportControl columnField(const QString &column, double left, double top, double width,
                          const DisplayFormat &format)
{
    return columnField(column, QRectF(left, top, width, textHeight), format);
}

namespace {
// Shared by totalOfEveryLine and everyLineAmount, so the Sum reads exactly the column the computed
// amount fills on the same level.
const QString everyLine = QStringLiteral("Importes");
const QString lineAmount = QStringLiteral("Importe");
} // namespace

ReportControl totalOfEveryLine(const QString &name, const DisplayFormat &format)
{
    return ReportControl::function(name, Aggregate::Sum, lineAmount, {}, format).of(everyLine);
}

ComputedAmount everyLineAmount()
{
    // Fills Importe on each row of level Importes from that row's Cantidad and Precio; a layout
    // using totalOfEveryLine must list this amount, or the Sum has no column to read.
    return ComputedAmount::lineAmount(everyLine, lineAmount, QStringLiteral("Cantidad"),
                                      QStringLiteral("Precio"));
}

ReportControl lineLabel(const QString &name, const QString &caption, double left, double top,
                        double width)
{
    return ReportControl::label(name, caption, QRectF(left, top, width, textHeight));
}

ReportControl rightAligned(ReportControl control)
{
    return control.aligned(Qt::AlignRight | Qt::AlignTop);
}

ReportLayout listLayout(const QString &name, const QString &caption, const QString &title,
                        const QString &detailName, const QList<ListColumn> &columns,
                        bool numberedLabels)
{
    // The counter is captured by reference and advanced on each call, so numbering follows call
    // order: with three columns the title is Etiqueta1, the headings Etiqueta2 to Etiqueta4 and
    // the footer's "de" Etiqueta5.
    int labels = 0;
    const auto labelName = [&](const QString &plain) {
        return numberedLabels ? QStringLiteral("Etiqueta%1").arg(++labels) : plain;
    };

    QList<ReportControl> header{titleLabel(labelName(QStringLiteral("lblTitulo")), title)};
    QList<ReportControl> detail;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ListColumn &column = columns.at(i);
        // The column's horizontal alignment combined with top alignment, applied to both heading
        // and field so values line up under their heading.
        const Qt::Alignment top = column.alignment | Qt::AlignTop;
        header.append(heading(labelName(QStringLiteral("lblColumna%1").arg(i + 1)),
                              column.heading,
                              QRectF(column.left, titleHeight + 2, column.width, textHeight))
                          .aligned(top));
        // The field sits 0.5 down in a detail row 6 high, leaving 0.5 below its 5-high text.
        ReportControl field
            = ReportControl::field(QStringLiteral("txt") + column.field, column.field,
                                   QRectF(column.left, 0.5, column.width, textHeight),
                                   column.format)
                  .aligned(top);
        // Only flagged columns may grow; the others keep one line of text.
        if (column.grows)
            field.growing();
        detail.append(field);
    }
    // One below the headings' bottom edge (14 + 5 = 19), so the rule lies at 20 across the full
    // portrait width.
    const double ruleTop = titleHeight + 2 + textHeight + 1;
    header.append(ReportControl::line(QStringLiteral("linEncabezado"),
                                      QRectF(0, ruleTop, portraitWidth, 0)));

    ReportLayout layout;
    layout.name = name;
    layout.caption = caption;
    // Translation is switched on only when labels carry the Etiqueta names it relies on.
    layout.translatesLabels = numberedLabels;
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"),
             titleHeight + 2 + textHeight + 3, header),
        band(BandKind::Detail, detailName, rowHeight, detail),
        pageFooter(PageFooterStyle::PageOfPagesAndDate, portraitWidth,
                   labelName(QStringLiteral("lblDe"))),
    };
    return layout;
}

bool reopenCommand(const QString &commandName, const CommandStatement &statement)
{
    // The command is closed before its statement changes; the result is what setStatement reports.
    Command &command = dtrAdedi().command(commandName);
    command.close();
    return command.setStatement(statement);
}

ReportOptions settingItsStatement(const QString &commandName)
{
    ReportOptions options;
    // Both callbacks restore, so the command gets its own statement back whether the window closes
    // or the opening ends without one.
    options.onClosed = restoreCommand(commandName);
    options.onNotShown = restoreCommand(commandName);
    return options;
}

std::function<void()> restoreCommand(const QString &commandName)
{
    // The name is captured by value, so the closure stays valid after the caller's string is gone.
    return [commandName] {
        Command &command = dtrAdedi().command(commandName);
        command.close();
        command.setStatement(command.storedStatement());
    };
}

} // namespace pexalo::reports
