/*
 * Builds the bands and controls that layouts share, each returned as a fresh value that the caller
 * can adjust before placing it. Every rectangle is measured from the given width, so the same code
 * serves portrait and landscape pages. The header and the footer get fixed band names and kinds,
 * and the title is a single control that the caller places at its own `top`.
 */
#include "StandardBands.h"

namespace pexalo::reports {

ReportBand companyHeader(double width)
{
    ReportBand band;
    band.kind = BandKind::ReportHeader;
    band.name = QStringLiteral("ReportHeader");
    // The logo's box runs from 1 to 21, so a height of 22 leaves one unit below it.
    band.height = 22.0;
    // The name label starts at 45, five past the 40-wide logo, and is `width - 45` wide so that it
    // ends at the right edge: 145 wide at portraitWidth 190. It starts with no caption.
    band.controls = {
        ReportControl::picture(QStringLiteral("imgLogo"), QRectF(0, 1, 40, 20)),
        ReportControl::label(QStringLiteral("lblEmpresa"), QString(), QRectF(45, 6, width - 45, 10))
            .font(14, true)
            .colored(colors::companyName),
    };
    return band;
}

ReportControl titleLabel(const QString &name, const QString &caption, double top, double width)
{
    // A box 10 high at `top`, spanning the whole width and centred both ways, so a long caption
    // stays centred whatever the page width.
    return ReportControl::label(name, caption, QRectF(0, top, width, 10))
        .font(16, true)
        .colored(colors::title)
        .aligned(Qt::AlignHCenter | Qt::AlignVCenter);
}

ReportBand pageFooter(PageFooterStyle style, double width, const QString &ofLabelName)
{
    ReportBand band;
    band.kind = BandKind::PageFooter;
    band.name = QStringLiteral("PageFooter");
    band.height = 10.0;
    // A zero-height rule at 1, across the width; the labels below run from 3 to 8, inside the
    // band's height of 10.
    band.controls.append(ReportControl::line(QStringLiteral("linPie"), QRectF(0, 1, width, 0)));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    // OrderPages boxes: 0–16, 16–26, 26–30 and 30–40. Only the other branch uses `ofLabelName`.
    if (style == PageFooterStyle::OrderPages) {
        band.controls.append(ReportControl::label(QStringLiteral("lblPaginaTexto"),
                                                  QStringLiteral("Página:"), QRectF(0, 3, 16, 5)));
        band.controls.append(ReportControl::label(QStringLiteral("lblPagina"), QStringLiteral("%p"),
                                                  QRectF(16, 3, 10, 5))
                                 .aligned(right));
        band.controls.append(ReportControl::label(QStringLiteral("lblBarra"), QStringLiteral("/"),
                                                  QRectF(26, 3, 4, 5))
                                 .aligned(centre));
        band.controls.append(ReportControl::label(QStringLiteral("lblPaginas"),
                                                  QStringLiteral("%P"), QRectF(30, 3, 10, 5)));
    } else {
        // The other two styles: 0–10, 11–19 and 20–30, with a gap of one between the boxes.
        band.controls.append(ReportControl::label(QStringLiteral("lblPagina"), QStringLiteral("%p"),
                                                  QRectF(0, 3, 10, 5))
                                 .aligned(right));
        band.controls.append(
            ReportControl::label(ofLabelName, QStringLiteral("de"), QRectF(11, 3, 8, 5))
                .aligned(centre));
        band.controls.append(ReportControl::label(QStringLiteral("lblPaginas"),
                                                  QStringLiteral("%P"), QRectF(20, 3, 10, 5)));
    }
    // The date box takes the right 90: from 100 to 190 in portrait and from 187 to 277 in
    // landscape, clear of the page fields, which end by 40.
    if (style != PageFooterStyle::PageOfPagesOnly) {
        band.controls.append(ReportControl::label(QStringLiteral("lblFecha"), QStringLiteral("%D"),
                                                  QRectF(width - 90, 3, 90, 5))
                                 .aligned(right));
    }
    return band;
}

} // namespace pexalo::reports
