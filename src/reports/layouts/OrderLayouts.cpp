/*
 * Builds the two purchase-order layouts: dtrOrden, one sheet per detail row with the order number,
 * date and time, a shaded quantity and price strip, the supplier and a framed block of requester,
 * authoriser, cost centre, sector, priority and delivery place; and dtrOrdenes, a landscape list
 * whose headings and fields come from one column table. Both end with orderFooter, a rearranged
 * standard order footer. Both return an empty ReportData with modal options, so the rows shown are
 * those handed over through openReport with rows.
 */
#include "OrderLayouts.h"

namespace pexalo::reports {
namespace {

// Height of every caption and value on these layouts.
constexpr double line = 5.0;

// Both layouts: the date at the left, "Página: p / P" at the right.
ReportBand orderFooter(double width)
{
    // Rearranges the standard footer: lblFecha goes to the left edge, left-aligned, and every
    // other label is pushed right by width - 40 added to its own left, e.g. a label at 10 on a
    // width W ends at W - 30. Controls that are not labels keep their place.
    ReportBand footer = pageFooter(PageFooterStyle::OrderPages, width);
    const double pages = width - 40;
    for (ReportControl &control : footer.controls) {
        if (control.name == QLatin1String("lblFecha")) {
            control.geometry.moveLeft(0);
            control.alignment = Qt::AlignLeft | Qt::AlignTop;
        } else if (control.kind == ControlKind::Label) {
            control.geometry.moveLeft(pages + control.geometry.left());
        }
    }
    return footer;
}

// A caption in bold with its value beside it.
void labelled(QList<ReportControl> &controls, const QString &name, const QString &caption,
              const QString &column, double left, double top, double captionWidth,
              double valueWidth)
{
    // The caption takes captionWidth from left and the value starts right after it, e.g. left 96
    // and caption 32 put the value at 128.
    controls.append(heading(name, caption, QRectF(left, top, captionWidth, line)));
    controls.append(columnField(column, QRectF(left + captionWidth, top, valueWidth, line)));
}

} // namespace

ReportDefinition dtrOrden()
{
    // Currency from 120 to 150 and price from 152 to 188, both right-aligned at the right end of
    // the quantity strip.
    const double right = 120;
    // The title is right-aligned in 0 to 100 and the order number starts at 102, so the two read
    // as one line.
    QList<ReportControl> sheet{
        titleLabel(QStringLiteral("lblTitulo"), QStringLiteral("ORDEN DE COMPRA Nº:"), 0, 100)
            .aligned(Qt::AlignRight | Qt::AlignVCenter),
        columnField(QStringLiteral("OrdId"), QRectF(102, 0, 30, 10))
            .font(16, true)
            .colored(colors::title)
            .aligned(Qt::AlignLeft | Qt::AlignVCenter),
        heading(QStringLiteral("lblFecha"), QStringLiteral("Fecha:"), QRectF(145, 0, 15, line)),
        columnField(QStringLiteral("OrdFecha"), QRectF(160, 0, 30, line),
                    DisplayFormat::date(QStringLiteral("dd/MM/yyyy"))),
        heading(QStringLiteral("lblHora"), QStringLiteral("Hora:"), QRectF(145, 6, 15, line)),
        ReportControl::field(QStringLiteral("txtOrdHora"), QStringLiteral("OrdFecha"),
                             QRectF(160, 6, 30, line),
                             DisplayFormat::date(QStringLiteral("HH:mm"))),
        ReportControl::box(QStringLiteral("boxCantidad"), QRectF(0, 25, portraitWidth, 8),
                           colors::groupTotals),
        heading(QStringLiteral("lblCantidad"), QStringLiteral("Cantidad:"),
                QRectF(2, 26.5, 20, line)),
        columnField(QStringLiteral("OrdCantidad"), QRectF(22, 26.5, 25, line)),
        columnField(QStringLiteral("OrdUnidadMedida"), QRectF(48, 26.5, 60, line)),
        columnField(QStringLiteral("PreMoneda"), QRectF(right, 26.5, 30, line))
            .aligned(Qt::AlignRight | Qt::AlignTop),
        columnField(QStringLiteral("PrePrecio"), QRectF(right + 32, 26.5, 36, line),
                    DisplayFormat::number(2))
            .aligned(Qt::AlignRight | Qt::AlignTop),
    };
    // Detalle sits at 17 between the title lines and the quantity strip (25 to 33), the supplier
    // at 37 below the strip; both values run from 22 to 190.
    labelled(sheet, QStringLiteral("lblDetalle"), QStringLiteral("Detalle:"),
             QStringLiteral("ProDescripcion"), 0, 17, 22, 168);
    labelled(sheet, QStringLiteral("lblProveedor"), QStringLiteral("Proveedor:"),
             QStringLiteral("Proveedor"), 0, 37, 22, 168);
    // Who asked, who authorised, where it is charged and delivered, framed together.
    const double top = 45;
    // Three rows 7 apart inside the frame (tops 47, 54, 61, each 5 high); the last ends at 66 and
    // the frame closes at 45 + 21 + 1 = 67.
    const double bottom = top + 3 * 7 + 1;
    // Zero height or width makes each of the four controls a horizontal or vertical rule of the
    // frame.
    sheet.append(ReportControl::line(QStringLiteral("linMarcoArriba"),
                                     QRectF(0, top, portraitWidth, 0)));
    sheet.append(ReportControl::line(QStringLiteral("linMarcoAbajo"),
                                     QRectF(0, bottom, portraitWidth, 0)));
    sheet.append(ReportControl::line(QStringLiteral("linMarcoIzquierda"),
                                     QRectF(0, top, 0, bottom - top)));
    sheet.append(ReportControl::line(QStringLiteral("linMarcoDerecha"),
                                     QRectF(portraitWidth, top, 0, bottom - top)));
    // Left column: captions at 2, values 26 to 94; right column: captions at 96, values 128 to
    // 188.
    labelled(sheet, QStringLiteral("lblSolicitante"), QStringLiteral("Solicitante:"),
             QStringLiteral("NomSolicitante"), 2, top + 2, 24, 68);
    labelled(sheet, QStringLiteral("lblCentroDeCosto"), QStringLiteral("Centro de Costo:"),
             QStringLiteral("CenCosDescripcion"), 96, top + 2, 32, 60);
    labelled(sheet, QStringLiteral("lblAutorizo"), QStringLiteral("Autorizó:"),
             QStringLiteral("NomAutorizante"), 2, top + 9, 24, 68);
    labelled(sheet, QStringLiteral("lblSector"), QStringLiteral("Sector:"),
             QStringLiteral("SecDescripcion"), 96, top + 9, 32, 60);
    labelled(sheet, QStringLiteral("lblPrioridad"), QStringLiteral("Prioridad:"),
             QStringLiteral("OrdPrioridad"), 2, top + 16, 24, 68);
    labelled(sheet, QStringLiteral("lblEntregar"), QStringLiteral("Entregar en:"),
             QStringLiteral("OrdLugarEntrega"), 96, top + 16, 32, 60);
    // The comment starts 4 below the frame, at 71, and may grow over several lines.
    sheet.append(heading(QStringLiteral("lblComentario"), QStringLiteral("Comentario:"),
                         QRectF(0, bottom + 4, 24, line)));
    sheet.append(
        columnField(QStringLiteral("OrdComentario"), QRectF(24, bottom + 4, 166, line)).growing());

    ReportLayout layout;
    layout.name = QStringLiteral("dtrOrden");
    layout.caption = QStringLiteral("Orden de Compra");
    // The page header is empty and 0 high; the detail band is 67 + 4 + 5 + 4 = 80, leaving 4 below
    // the comment's first line.
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 0, {}),
        band(BandKind::Detail, QStringLiteral("Ordenes_Detail"), bottom + 4 + line + 4, sheet),
        orderFooter(portraitWidth),
    };
    // Empty data: the order rows come from the opener.
    return {layout, ReportData(), ReportOptions{true, nullptr, {}}};
}

ReportDefinition dtrOrdenes()
{
    // Headings are read as UTF-8 and field names as Latin-1 when the controls are made.
    struct Column {
        const char *heading;
        const char *column;
        double left;
        double width;
        Qt::Alignment alignment;
        DisplayFormat format;
    };
    // Left edges leave 1 or 2 between columns; the last column ends at 240 + 37 = 277.
    const Column columns[] = {
        {"Fecha y Hora", "OrdFecha", 0, 30, Qt::AlignLeft,
         DisplayFormat::date(QStringLiteral("dd/MM/yy HH:mm"))},
        {"Cantidad", "OrdCantidad", 31, 20, Qt::AlignHCenter, {}},
        {"Unidad de Compra", "OrdUnidadMedida", 52, 37, Qt::AlignLeft, {}},
        {"Detalle", "ProDescripcion", 90, 65, Qt::AlignLeft, {}},
        {"Precio", "PrePrecio", 156, 25, Qt::AlignRight, DisplayFormat::number(2)},
        {"Moneda", "PreMoneda", 183, 18, Qt::AlignLeft, {}},
        {"Sector", "SecDescripcion", 202, 37, Qt::AlignLeft, {}},
        {"Centro de Costo", "CenCosDescripcion", 240, 37, Qt::AlignLeft, {}},
    };
    // Headings at 14, the rule at 14 + 5 + 1 = 20 and the page header 22 high, 2 below the rule.
    const double headingTop = 14;
    QList<ReportControl> header{titleLabel(QStringLiteral("lblTitulo"),
                                           QStringLiteral("ORDENES DE COMPRA"), 0,
                                           landscapeWidth)};
    QList<ReportControl> detail;
    for (const Column &column : columns) {
        const QString name = QString::fromLatin1(column.column);
        const Qt::Alignment top = column.alignment | Qt::AlignTop;
        // Each heading is "lbl" plus the field's column, e.g. lblOrdFecha over txtOrdFecha.
        header.append(heading(QStringLiteral("lbl") + name, QString::fromUtf8(column.heading),
                              QRectF(column.left, headingTop, column.width, line))
                          .aligned(top));
        ReportControl value
            = columnField(name, QRectF(column.left, 0.5, column.width, line), column.format)
                  .aligned(top);
        // Only the description may wrap; every other value stays on one line in its 6-high row.
        if (name == QLatin1String("ProDescripcion"))
            value.growing();
        detail.append(value);
    }
    header.append(ReportControl::line(QStringLiteral("linEncabezado"),
                                      QRectF(0, headingTop + line + 1, landscapeWidth, 0)));

    ReportLayout layout;
    layout.name = QStringLiteral("dtrOrdenes");
    layout.caption = QStringLiteral("Reporte de Ordenes");
    layout.orientation = QPageLayout::Landscape;
    layout.bands = {
        companyHeader(landscapeWidth),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), headingTop + line + 3, header),
        band(BandKind::Detail, QStringLiteral("Ordenes_Detail"), 6, detail),
        orderFooter(landscapeWidth),
    };
    return {layout, ReportData(), ReportOptions{true, nullptr, {}}};
}

} // namespace pexalo::reports
