/*
 * Builds the quote layouts from one description, Diseno: dtrPresupuestos2 is the list and
 * dtrPresupuesto one quote, both over the TotalPresupuestos command with levels TotalPresupuestos,
 * Presupuestos and Presupuestos_Productos. Each quote prints a header with place, date, greeting
 * and three description lines, one row per product, and a footer with the sum of the line
 * subtotals, up to three other costs with their total, the farewell and the signature. Rows are
 * read when the report is prepared, from the statement ConsultasDocumentos::presupuestos builds,
 * and the options give the command its own statement back when the opening ends.
 */
#include "QuoteLayouts.h"

#include "ConsultasDocumentos.h"

namespace pexalo::reports {
namespace {

constexpr double textHeight = 5.0;
const QString comando = QStringLiteral("TotalPresupuestos");
const DisplayFormat twoDecimals = DisplayFormat::number(2);

// What the single quote prints differently from the list.
struct Diseno {
    QString nombre;
    QString titulo;
    DisplayFormat fecha;
    // "Productos:" above the lines, "Otros costos:" and a second "Total:"
    // always, instead of a heading only over other costs that are filled.
    bool unaSola = false;
    DisplayFormat otrosPrecios;
    DisplayFormat totalOtros;
    PageFooterStyle pie = PageFooterStyle::PageOfPagesAndDate;
};

ReportBand quoteHeader(const Diseno &d)
{
    QList<ReportControl> controls{
        rightAligned(columnField(QStringLiteral("PreLugar"), QRectF(0, 1, 108, textHeight))),
        columnField(QStringLiteral("PreFecha"), QRectF(110, 1, 80, textHeight), d.fecha),
        columnField(QStringLiteral("Saludo"), QRectF(0, 9, portraitWidth, textHeight)).growing(),
    };
    // Description lines at 16, 22 and 28; the loop leaves top at 34.
    double top = 16;
    for (int n = 1; n <= 3; ++n, top += 6)
        controls << columnField(QStringLiteral("PreDescripcion%1").arg(n),
                                QRectF(0, top, portraitWidth, textHeight))
                        .growing();
    // The single quote adds "Productos:" at 35 and moves top to 41, so the header band is 42 high
    // against 35 for the list.
    if (d.unaSola) {
        controls << heading(QStringLiteral("lblProductos"), QStringLiteral("Productos:"),
                            QRectF(0, top + 1, 40, textHeight));
        top += 7;
    }
    // A group header of level Presupuestos, printed before each quote's product rows.
    return band(BandKind::GroupHeader, QStringLiteral("Presupuestos_Header"), top + 1, controls,
                QStringLiteral("Presupuestos"));
}

ReportBand lineDetail()
{
    // Seven columns spanning 0 to 190; SUBTOTAL is not read but filled by the lineAmount entry
    // quoteLayout declares.
    const double top = 0.5;
    return band(
        BandKind::Detail, QStringLiteral("Presupuestos_Costos_Detail"), 6,
        {columnField(QStringLiteral("ProCodigo"), QRectF(0, top, 24, textHeight)),
         columnField(QStringLiteral("ProDescripcion"), QRectF(26, top, 64, textHeight)).growing(),
         rightAligned(columnField(QStringLiteral("PreProCantidad"), QRectF(92, top, 18, textHeight),
                                  twoDecimals)),
         columnField(QStringLiteral("ProUnidadMedida"), QRectF(112, top, 18, textHeight)),
         columnField(QStringLiteral("PreProMoneda"), QRectF(132, top, 12, textHeight)),
         rightAligned(columnField(QStringLiteral("PreProPrecio"), QRectF(146, top, 20, textHeight),
                                  twoDecimals)),
         rightAligned(columnField(QStringLiteral("SUBTOTAL"), QRectF(168, top, 22, textHeight),
                                  twoDecimals))});
}

ReportBand quoteFooter(const Diseno &d)
{
    QList<ReportControl> controls{
        ReportControl::box(QStringLiteral("shpTotal"), QRectF(100, 1, 90, 7), colors::groupTotals),
        rightAligned(ReportControl::label(QStringLiteral("lblTotal"), QStringLiteral("Total:"),
                                          QRectF(102, 2, 46, textHeight)))
            .font(9, true),
        rightAligned(ReportControl::function(QStringLiteral("fnTotal"), Aggregate::Sum,
                                             QStringLiteral("SUBTOTAL"),
                                             QRectF(150, 2, 38, textHeight), twoDecimals))
            .font(9, true),
    };
    // The heading takes the same place in both styles; only its caption and its condition differ.
    const QRectF headingRect(0, 11, 80, textHeight);
    if (d.unaSola) {
        controls << heading(QStringLiteral("lblOtrosCostos"), QStringLiteral("Otros costos:"),
                            headingRect);
    } else {
        // In the list the heading has no colon and prints only when one of the three concepts is
        // filled.
        controls << heading(QStringLiteral("lblOtrosCostos"), QStringLiteral("Otros costos"),
                            headingRect)
                        .onlyWhenFilled({QStringLiteral("PreOtroConcepto1"),
                                         QStringLiteral("PreOtroConcepto2"),
                                         QStringLiteral("PreOtroConcepto3")});
    }
    // Other costs at 17, 23 and 29; top ends at 35, where the total sits, with the farewell at 43
    // and the signature at 50 in the right half. The band is 35 + 21 = 56 high, one below the
    // signature.
    double top = 17;
    for (int n = 1; n <= 3; ++n, top += 6) {
        controls << columnField(QStringLiteral("PreOtroConcepto%1").arg(n),
                                QRectF(0, top, 120, textHeight))
                        .growing()
                 << rightAligned(columnField(QStringLiteral("PreOtroPrecio%1").arg(n),
                                             QRectF(122, top, 30, textHeight), d.otrosPrecios))
                 << columnField(QStringLiteral("PreOtroMoneda%1").arg(n),
                                QRectF(154, top, 36, textHeight));
    }
    if (d.unaSola) {
        controls << rightAligned(ReportControl::label(QStringLiteral("lblTotalOtrosCostos"),
                                                      QStringLiteral("Total:"),
                                                      QRectF(70, top, 50, textHeight)))
                        .font(9, true);
    }
    // Filled by the totalOf entry over PreOtroPrecio1 to 3, shown in each style's own totalOtros
    // format.
    controls << rightAligned(columnField(QStringLiteral("TotalOtrosCostos"),
                                         QRectF(122, top, 30, textHeight), d.totalOtros))
             << columnField(QStringLiteral("PreDespedida"),
                            QRectF(0, top + 8, portraitWidth, textHeight))
                    .growing()
             << columnField(QStringLiteral("PreFirma"),
                            QRectF(portraitWidth / 2, top + 15, portraitWidth / 2, textHeight))
                    .growing();
    return band(BandKind::GroupFooter, QStringLiteral("Presupuestos_Footer"), top + 21, controls,
                QStringLiteral("Presupuestos"));
}

ReportLayout quoteLayout(const Diseno &d)
{
    ReportLayout layout;
    layout.name = d.nombre;
    layout.caption = QStringLiteral("Presupuesto");
    layout.levels = {ReportLevel::rows(comando), ReportLevel::rows(QStringLiteral("Presupuestos")),
                     ReportLevel::rows(QStringLiteral("Presupuestos_Productos"))};
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"), d.titulo)}),
        // Space before each quote.
        band(BandKind::GroupHeader, QStringLiteral("TotalPresupuestos_Header"), 8, {}, comando),
        quoteHeader(d),
        lineDetail(),
        quoteFooter(d),
        band(BandKind::GroupFooter, QStringLiteral("TotalPresupuestos_Footer"), 0, {}, comando),
        pageFooter(d.pie),
    };
    // A line's amount and the other costs' total as the quote document states them.
    layout.amounts = {
        ComputedAmount::lineAmount(QStringLiteral("Presupuestos_Productos"),
                                   QStringLiteral("SUBTOTAL"), QStringLiteral("PreProCantidad"),
                                   QStringLiteral("PreProPrecio")),
        ComputedAmount::totalOf(QStringLiteral("Presupuestos"), QStringLiteral("TotalOtrosCostos"),
                                {QStringLiteral("PreOtroPrecio1"), QStringLiteral("PreOtroPrecio2"),
                                 QStringLiteral("PreOtroPrecio3")}),
    };
    return layout;
}

// The rows read for this opening; the command is closed and given its own
// statement back when the window closes.
ReportDefinition definicion(const Diseno &diseno, std::optional<int> preId)
{
    // preId is captured by value and the loader runs only when the report is prepared, handing on
    // the stop check so a long reading can be stopped.
    const ReportData data
        = ReportData::fromLoader([preId](RecordTree &rows, const ReportData::Stopped &stopped) {
              return ReportData::command(comando, ConsultasDocumentos::presupuestos(preId))
                  .load(rows, stopped);
          });
    return {quoteLayout(diseno), data, settingItsStatement(comando)};
}

} // namespace

ReportDefinition dtrPresupuestos2()
{
    Diseno d;
    d.nombre = QStringLiteral("dtrPresupuestos2");
    d.titulo = QStringLiteral("LISTADO DE PRESUPUESTOS");
    // The list shows other prices in the whole format; date and other-costs total keep the
    // default.
    d.otrosPrecios = DisplayFormat::whole();
    return definicion(d, std::nullopt);
}

ReportDefinition dtrPresupuesto(int preId)
{
    Diseno d;
    d.nombre = QStringLiteral("dtrPresupuesto");
    d.titulo = QStringLiteral("PRESUPUESTO");
    // The single quote prints a long Spanish date, two decimals on other costs and their total,
    // and a footer with pages only.
    d.fecha = DisplayFormat::longSpanishDate();
    d.unaSola = true;
    d.otrosPrecios = twoDecimals;
    d.totalOtros = twoDecimals;
    d.pie = PageFooterStyle::PageOfPagesOnly;
    return definicion(d, preId);
}

bool abrirPresupuesto(int preId)
{
    // A zero or negative id returns false at once, without building the definition or opening
    // anything.
    return preId > 0 && openReport(dtrPresupuesto(preId));
}

} // namespace pexalo::reports
