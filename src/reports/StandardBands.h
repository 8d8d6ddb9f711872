// The bands and controls that every layout shares: the company header, the
// title, the page footer with its page and date codes, and the colours of
// titles and total boxes.
#pragma once

#include "ReportLayout.h"

#include <QColor>

namespace pexalo::reports {

namespace colors {
inline const QColor title = QColor(0, 0, 128); // dark blue
inline const QColor companyName = QColor(128, 128, 128);
inline const QColor groupTotals = QColor(230, 230, 230); // light grey box
inline const QColor grandTotals = QColor(192, 192, 192); // silver box
} // namespace colors

// Printable width in millimetres of A4 with the default 10 mm margins.
inline constexpr double portraitWidth = 190.0;
inline constexpr double landscapeWidth = 277.0;

// The report header: imgLogo and lblEmpresa (grey), which
// CargarEncabezadoReporte fills or collapses.
ReportBand companyHeader(double width = portraitWidth);

// The title of a page header: large dark-blue letters across the page.
ReportControl titleLabel(const QString &name, const QString &caption, double top = 0.0,
                         double width = portraitWidth);

enum class PageFooterStyle {
    PageOfPagesAndDate, // "%p" "de" "%P", "%D"
    OrderPages,         // "Página:" "%p" "/" "%P", "%D"
    PageOfPagesOnly,    // "%p" "de" "%P", no date
};

// The page footer with a rule above. Controls: lblPagina ("%p"), the "de"
// label (named ofLabelName, so that translating layouts can number it),
// lblPaginas ("%P"), lblFecha ("%D"); OrderPages adds lblPaginaTexto and
// names its "/" lblBarra.
ReportBand pageFooter(PageFooterStyle style = PageFooterStyle::PageOfPagesAndDate,
                      double width = portraitWidth,
                      const QString &ofLabelName = QStringLiteral("lblDe"));

} // namespace pexalo::reports
