/*
 * Builds the document listings as report definitions: purchases, delivery notes, sales, returns, a
 * single delivery note or sale, and movements. Each starts as a Diseno that holds only what
 * differs between them. documentLayout turns every Diseno into the same stack of bands over three
 * levels (total row, documents, lines) and adds the computed line amount SUBTOTAL, which the
 * document totals and grand totals sum. definicion pairs that layout with a loader that asks
 * ConsultasDocumentos for the statement when the rows are read, so the filter captured at creation
 * decides the rows. The public dtr functions fill in the Diseno and the filter; the abrir
 * functions open the result.
 */
#include "DocumentLayouts.h"

#include "core/FormRegistry.h"
#include "forms/Controles.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace pexalo::reports {
namespace {

// Vertical step from one row of document fields to the next; textHeight is the height of each
// label and field, which leaves a 0.5 gap between rows.
constexpr double lineHeight = 5.5;
constexpr double textHeight = 5.0;

// A document field beside its label; a wide one takes a row of its own and
// grows with its text.
struct Campo {
    // Text printed to the left of the value.
    QString etiqueta;
    // Column shown; it also names the label control, as "lbl" followed by this column.
    QString columna;
    DisplayFormat formato = {};
    // A wide field starts a row of its own, takes the width left after its label and grows with
    // its text; documentHeader never puts another field beside it.
    bool ancho = false;
};

// The labels of the grand totals, in their order.
struct Totales {
    // Each text captions one row of totalFooter, top to bottom: the amount of every line of the
    // kind, the count of documents listed, the sum of the quantity column, and the sum of SUBTOTAL
    // over the lines listed.
    QString general;
    QString documentos;
    QString cantidad;
    QString reporte;
};

// What tells one document layout from another: the rest is the one structure.
struct Diseno {
    // Layout name, the same as the dtr function that builds it.
    QString nombre;
    QString caption;
    bool captionAlone = false;
    QString titulo;
    // Band names: "Facturas" gives Facturas_Header, TotalFacturas_Footer ...
    QString bandas;
    // Names of the total row, document and line levels. In every definition built here the total
    // level also names the command the rows are loaded from.
    QString nivelTotal;
    QString nivelDocumentos;
    QString nivelLineas;
    QList<Campo> campos;
    // The labels of the number, date and description stand right-aligned.
    bool etiquetasALaDerecha = false;
    QString etiquetaPrecio;
    // Columns of the line's quantity, price and currency; quantity and price also feed SUBTOTAL
    // and the quantity grand total.
    QString cantidad;
    QString precio;
    QString moneda;
    // The line's product code and description wrap onto further lines.
    bool codigoCrece = false;
    bool descripcionCrece = false;
    // The document's "Total:" grouped in thousands.
    bool totalAgrupado = false;
    // Left empty for a single delivery note or sale; totalFooter then gives an empty band.
    std::optional<Totales> totales;
    // Set only by remitos(), and it makes documentLayout rename the labels through numberLabels.
    bool traduce = false;
};

// Amounts print with two decimals; the grouped variant, used for the grand totals and the purchase
// total, also groups thousands.
const DisplayFormat twoDecimals = DisplayFormat::number(2);
const DisplayFormat twoDecimalsGrouped = DisplayFormat::number(2, true);
const DisplayFormat shortDate = DisplayFormat::date(QStringLiteral("d-MMM-yy"));

// The document's fields, two to a row, wide ones on their own row; then a
// rule and the headings of the lines.
ReportBand documentHeader(const Diseno &d)
{
    // A rule across the page above the document's fields.
    QList<ReportControl> controls{
        ReportControl::line(QStringLiteral("linDocumento"), QRectF(0, 0.5, portraitWidth, 0))};
    const QStringList aLaDerecha{QStringLiteral("Número:"), QStringLiteral("Fecha:"),
                                 QStringLiteral("Descripción:")};
    // Worked example for purchases' six fields: Código at 1.5 in column 0, Número at 1.5 in column
    // 1, Fecha and Proveedor at 7, Tipo Doc. at 12.5 in column 0. Descripción is wide, so it moves
    // to 18 and the next top becomes 23.5; the headings go at 25 and the band is 31 high.
    double top = 1.5;
    int columna = 0;
    for (const Campo &campo : d.campos) {
        // A wide field that follows a lone narrow one first closes that half-filled row.
        if (campo.ancho && columna == 1) {
            top += lineHeight;
            columna = 0;
        }
        // The second column starts at 96, with its value at 130; every label is 33 wide, with its
        // value 34 further right.
        const double left = columna == 0 ? 0.0 : 96.0;
        const double valueWidth = campo.ancho ? portraitWidth - 34 : 60.0;
        ReportControl label = ReportControl::label(QStringLiteral("lbl") + campo.columna,
                                                   campo.etiqueta,
                                                   QRectF(left, top, 33, textHeight))
                                  .font(9, true);
        // Only the captions listed in aLaDerecha are right-aligned, and only in layouts that set
        // etiquetasALaDerecha (purchases alone).
        if (d.etiquetasALaDerecha && aLaDerecha.contains(campo.etiqueta))
            label.aligned(Qt::AlignRight | Qt::AlignTop);
        ReportControl value = columnField(
            campo.columna, QRectF(left + 34, top, valueWidth, textHeight), campo.formato);
        if (campo.ancho)
            value.growing();
        controls << label << value;
        // A wide field, or the second of a pair, closes the row; otherwise the next field goes to
        // column 1.
        if (campo.ancho || columna == 1) {
            top += lineHeight;
            columna = 0;
        } else {
            columna = 1;
        }
    }
    // A narrow field left alone in column 0 still takes a full row.
    if (columna == 1)
        top += lineHeight;

    // The line headings sit 1.5 below the last row, under a rule at 0.5. Their left edges and
    // widths match the fields of lineDetail, so a change to one needs the same change to the
    // other.
    const double headings = top + 1.5;
    const auto heading_ = [&](const QString &name, const QString &caption, double left,
                              double width, bool alignRight = false) {
        ReportControl made = heading(name, caption, QRectF(left, headings, width, textHeight));
        return alignRight ? rightAligned(made) : made;
    };
    controls << ReportControl::line(QStringLiteral("linLineas"),
                                    QRectF(0, top + 0.5, portraitWidth, 0))
             << heading_(QStringLiteral("lblProCodigo"), QStringLiteral("Código:"), 0, 24)
             << heading_(QStringLiteral("lblProDescripcion"), QStringLiteral("Producto:"), 26, 58)
             << heading_(QStringLiteral("lblCantidad"), QStringLiteral("Cant.:"), 86, 18, true)
             << heading_(QStringLiteral("lblPrecio"), d.etiquetaPrecio, 106, 20, true)
             << heading_(QStringLiteral("lblSubTotal"), QStringLiteral("Sub Total:"), 128, 24, true)
             << heading_(QStringLiteral("lblProUnidadMedida"), QStringLiteral("Medida:"), 156, 16)
             << heading_(QStringLiteral("lblMoneda"), QStringLiteral("Moneda:"), 174, 16);
    // The band is tall enough for the headings plus 1 and repeats for each row of the documents
    // level.
    return band(BandKind::GroupHeader, d.bandas + QStringLiteral("_Header"),
                headings + textHeight + 1, controls, d.nivelDocumentos);
}

ReportBand lineDetail(const Diseno &d)
{
    const double top = 0.5;
    // Uses the same positions and widths as the Código and Producto headings.
    ReportControl codigo = columnField(QStringLiteral("ProCodigo"), QRectF(0, top, 24, textHeight));
    ReportControl descripcion
        = columnField(QStringLiteral("ProDescripcion"), QRectF(26, top, 58, textHeight));
    // Growing fields are measured on every line: only where the layout wraps them.
    if (d.codigoCrece)
        codigo.growing();
    if (d.descripcionCrece)
        descripcion.growing();
    // The band is 6 high, with every field at 0.5. SUBTOTAL is not a column of any statement: it
    // is the amount documentLayout adds through ComputedAmount::lineAmount from the quantity and
    // price columns.
    return band(
        BandKind::Detail, d.bandas + QStringLiteral("_Productos_Detail"), 6,
        {codigo, descripcion,
         rightAligned(columnField(d.cantidad, QRectF(86, top, 18, textHeight), twoDecimals)),
         rightAligned(columnField(d.precio, QRectF(106, top, 20, textHeight), twoDecimals)),
         rightAligned(columnField(QStringLiteral("SUBTOTAL"), QRectF(128, top, 24, textHeight),
                                  twoDecimals)),
         columnField(QStringLiteral("ProUnidadMedida"), QRectF(156, top, 16, textHeight)),
         columnField(d.moneda, QRectF(174, top, 16, textHeight))});
}

ReportBand documentFooter(const Diseno &d)
{
    // Printed after each document's lines: a shaded box with the sum of that document's SUBTOTAL
    // values, grouped in thousands only where totalAgrupado is set.
    return band(
        BandKind::GroupFooter, d.bandas + QStringLiteral("_Footer"), 9,
        {ReportControl::box(QStringLiteral("shpTotal"), QRectF(100, 1, 90, 7), colors::groupTotals),
         rightAligned(ReportControl::label(QStringLiteral("lblTotal"), QStringLiteral("Total:"),
                                           QRectF(102, 2, 46, textHeight)))
             .font(9, true),
         rightAligned(ReportControl::function(QStringLiteral("fnTotal"), Aggregate::Sum,
                                              QStringLiteral("SUBTOTAL"),
                                              QRectF(150, 2, 38, textHeight),
                                              d.totalAgrupado ? twoDecimalsGrouped : twoDecimals))
             .font(9, true)},
        d.nivelDocumentos);
}

// The grand totals: every document of the kind (the amounts of all their
// lines), the documents and quantity listed, and the amount of the lines
// listed.
ReportBand totalFooter(const Diseno &d)
{
    const QString name = QStringLiteral("Total") + d.bandas + QStringLiteral("_Footer");
    // Without totals the total level still gets its footer band, with no controls and height 0, so
    // the band names are the same in every layout.
    if (!d.totales)
        return band(BandKind::GroupFooter, name, 0, {}, d.nivelTotal);
    // Builds one row: a right-aligned caption 148 wide, and the value moved to x 150 with width
    // 38, whatever geometry it came with.
    const auto line
        = [](const QString &label, const QString &caption, double top, ReportControl value) {
              value.geometry = QRectF(150, top, 38, textHeight);
              return QList<ReportControl>{
                  rightAligned(ReportControl::label(QStringLiteral("lbl") + label, caption,
                                                    QRectF(0, top, 148, textHeight)))
                      .font(9, true),
                  rightAligned(value).font(9, true)};
          };
    // The box runs from 1 to 23 and holds four rows at 2, 7, 12 and 17, five apart, in a band 24
    // high.
    QList<ReportControl> controls{ReportControl::box(
        QStringLiteral("shpTotalGeneral"), QRectF(0, 1, portraitWidth, 22), colors::grandTotals)};
    // The general amount comes from totalOfEveryLine, fed by everyLineAmount over the Importes
    // rows, which no filter narrows. The count covers rows of the documents level only, and the
    // last row sums SUBTOTAL over the lines listed.
    controls << line(QStringLiteral("General"), d.totales->general, 2,
                     totalOfEveryLine(QStringLiteral("fnTotalGeneral"), twoDecimalsGrouped))
             << line(QStringLiteral("CantidadDocumentos"), d.totales->documentos, 7,
                     ReportControl::function(QStringLiteral("fnCantidadDocumentos"),
                                             Aggregate::Count, {}, {}, DisplayFormat::whole())
                         .of(d.nivelDocumentos))
             << line(QStringLiteral("CantidadTotal"), d.totales->cantidad, 12,
                     ReportControl::function(QStringLiteral("fnCantidadTotal"), Aggregate::Sum,
                                             d.cantidad, {}, twoDecimalsGrouped))
             << line(QStringLiteral("ImporteTotal"), d.totales->reporte, 17,
                     ReportControl::function(QStringLiteral("fnImporteTotal"), Aggregate::Sum,
                                             QStringLiteral("SUBTOTAL"), {}, twoDecimalsGrouped));
    return band(BandKind::GroupFooter, name, 24, controls, d.nivelTotal);
}

// Translating layouts number every label Etiqueta1, Etiqueta2 ... (the page
// codes and the company name aside), so that all of them are translated.
void numberLabels(ReportLayout &layout)
{
    // The company name and the page and date labels keep their own names.
    const QStringList kept{QStringLiteral("lblEmpresa"), QStringLiteral("lblPagina"),
                           QStringLiteral("lblPaginas"), QStringLiteral("lblFecha")};
    // The number runs across the bands in their order, so adding or moving any label renumbers
    // every label after it.
    int number = 0;
    for (ReportBand &each : layout.bands) {
        for (ReportControl &control : each.controls) {
            if (control.kind == ControlKind::Label && !kept.contains(control.name))
                control.name = QStringLiteral("Etiqueta%1").arg(++number);
        }
    }
    layout.translatesLabels = true;
}

ReportLayout documentLayout(const Diseno &d)
{
    ReportLayout layout;
    layout.name = d.nombre;
    layout.caption = d.caption;
    layout.captionAlone = d.captionAlone;
    // The three levels in order: total row, documents, lines; bands and aggregates refer to them
    // by these names.
    layout.levels = {ReportLevel::rows(d.nivelTotal), ReportLevel::rows(d.nivelDocumentos),
                     ReportLevel::rows(d.nivelLineas)};
    // The bands run in this order, which numberLabels follows. The total level's header is empty
    // and has height 0.
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"), d.titulo)}),
        band(BandKind::GroupHeader, QStringLiteral("Total") + d.bandas + QStringLiteral("_Header"),
             0, {}, d.nivelTotal),
        documentHeader(d),
        lineDetail(d),
        documentFooter(d),
        totalFooter(d),
        pageFooter(),
    };
    // Each line's amount and each total as the printed documents state them.
    layout.amounts = {ComputedAmount::lineAmount(d.nivelLineas, QStringLiteral("SUBTOTAL"),
                                                 d.cantidad, d.precio),
                      everyLineAmount()};
    // Numbering runs last, once every band and label exists.
    if (d.traduce)
        numberLabels(layout);
    return layout;
}

// Labels shared by delivery notes, sales and returns; only the count of documents differs by
// caller.
Totales egresos(const QString &documentos)
{
    return {QStringLiteral("IMPORTE TOTAL DE EGRESOS (GENERAL):"), documentos,
            QStringLiteral("CANTIDAD TOTAL DE EGRESOS:"),
            QStringLiteral("IMPORTE TOTAL DE EGRESOS (REPORTE):")};
}

// The purchases layout has six fields, costs in place of prices, a wrapping code and description,
// and a grouped document total.
Diseno compras()
{
    Diseno d;
    d.nombre = QStringLiteral("dtrFacturas");
    d.caption = QStringLiteral("Compras");
    d.titulo = QStringLiteral("LISTADO DE COMPRAS");
    d.bandas = QStringLiteral("Facturas");
    d.nivelTotal = QStringLiteral("TotalFacturas");
    d.nivelDocumentos = QStringLiteral("Facturas");
    d.nivelLineas = QStringLiteral("Facturas_Productos");
    d.campos = {{QStringLiteral("Código:"), QStringLiteral("FacId")},
                {QStringLiteral("Número:"), QStringLiteral("FacNumero")},
                {QStringLiteral("Fecha:"), QStringLiteral("FacFecha"), shortDate},
                {QStringLiteral("Proveedor:"), QStringLiteral("EmpNombreFantasia")},
                {QStringLiteral("Tipo Doc.:"), QStringLiteral("TipDocDescripcion")},
                {QStringLiteral("Descripción:"), QStringLiteral("FacDescripcion"), {}, true}};
    d.etiquetasALaDerecha = true;
    d.etiquetaPrecio = QStringLiteral("Costo:");
    d.cantidad = QStringLiteral("FacProCantidad");
    d.precio = QStringLiteral("FacProCosto");
    d.moneda = QStringLiteral("FacProMoneda");
    d.codigoCrece = true;
    d.descripcionCrece = true;
    d.totalAgrupado = true;
    d.totales = Totales{QStringLiteral("IMPORTE TOTAL DE COMPRAS (GENERAL):"),
                        QStringLiteral("CANTIDAD COMPRAS (DOCUMENTOS):"),
                        QStringLiteral("CANTIDAD TOTAL DE INGRESOS:"),
                        QStringLiteral("IMPORTE TOTAL DE COMPRAS (REPORTE):")};
    return d;
}

// The delivery-note, sale and return layouts: "Remitos" bands, price lines.
Diseno egreso(const QString &nombre, const QString &nivel, const QString &prefijo)
{
    Diseno d;
    d.nombre = nombre;
    d.bandas = QStringLiteral("Remitos");
    // For example, nivel "Ventas" gives TotalVentas, Ventas and Ventas_Productos, and prefijo
    // "Ven" gives VenId, VenNumero, VenProCantidad and the other column names.
    d.nivelTotal = QStringLiteral("Total") + nivel;
    d.nivelDocumentos = nivel;
    d.nivelLineas = nivel + QStringLiteral("_Productos");
    d.campos = {{QStringLiteral("Código:"), prefijo + QStringLiteral("Id")},
                {QStringLiteral("Número:"), prefijo + QStringLiteral("Numero")},
                {QStringLiteral("Fecha:"), prefijo + QStringLiteral("Fecha"), shortDate},
                {QStringLiteral("Cliente:"), QStringLiteral("EmpNombreFantasia")}};
    d.etiquetaPrecio = QStringLiteral("Precio:");
    d.cantidad = prefijo + QStringLiteral("ProCantidad");
    d.precio = prefijo + QStringLiteral("ProPrecio");
    d.moneda = prefijo + QStringLiteral("ProMoneda");
    // Every egreso starts with the "CANTIDAD REMITOS:" count caption; listaRemitos replaces it.
    d.totales = egresos(QStringLiteral("CANTIDAD REMITOS:"));
    return d;
}

Diseno remitos(const QString &nombre)
{
    // Adds four narrow fields and two wide ones after the four from egreso. The eight narrow
    // fields fill four rows, and the wide ones take rows five and six.
    Diseno d = egreso(nombre, QStringLiteral("Remitos"), QStringLiteral("Rem"));
    d.campos << Campo{QStringLiteral("Presupuesto:"), QStringLiteral("PreNumero")}
             << Campo{QStringLiteral("Solicitante:"), QStringLiteral("RemNomSolicitante")}
             << Campo{QStringLiteral("Sector:"), QStringLiteral("SecDescripcion")}
             << Campo{QStringLiteral("Núm. Ficha:"), QStringLiteral("RemNumFicha")}
             << Campo{QStringLiteral("Observaciones:"), QStringLiteral("RemObservaciones"), {},
                      true}
             << Campo{QStringLiteral("Números de Serie:"), QStringLiteral("RemFicha"), {}, true};
    d.descripcionCrece = true;
    d.traduce = true;
    return d;
}

// Rows set for this opening from the statement of the moment; the command
// gets its own statement back when the window closes.
ReportDefinition definicion(const Diseno &diseno, const QString &comando,
                            std::function<CommandStatement()> sentencia)
{
    // The loader runs when the rows are read and builds the statement at that moment from the
    // captured function. comando and sentencia are captured by value, so the loader does not
    // depend on the caller's variables.
    const ReportData data = ReportData::fromLoader(
        [comando, sentencia](RecordTree &rows, const ReportData::Stopped &stopped) {
            return ReportData::command(comando, sentencia()).load(rows, stopped);
        });
    // The third part gives the command its own statement back when the report window closes.
    return {documentLayout(diseno), data, settingItsStatement(comando)};
}

// Names of the commands that the rows are loaded from; each also names its layout's total level.
const QString totalFacturas = QStringLiteral("TotalFacturas");
const QString totalRemitos = QStringLiteral("TotalRemitos");
const QString totalVentas = QStringLiteral("TotalVentas");

// The filter is copied into the lambda, so later changes to the caller's filter do not reach the
// report.
ReportDefinition facturas(const FiltroReporteCompras &filtro)
{
    return definicion(compras(), totalFacturas,
                      [filtro] { return ConsultasDocumentos::compras(filtro); });
}

ReportDefinition listaRemitos(const FiltroReporteRemitos &filtro)
{
    Diseno d = remitos(QStringLiteral("dtrRemitos2"));
    d.caption = QStringLiteral("Listado de Remitos");
    d.captionAlone = true;
    d.titulo = QStringLiteral("LISTADO DE REMITOS");
    // egreso always sets totales, so the optional holds a value here.
    d.totales->documentos = QStringLiteral("CANTIDAD DE REMITOS:");
    return definicion(d, totalRemitos, [filtro] { return ConsultasDocumentos::remitos(filtro); });
}

ReportDefinition ventas(const FiltroReporteVentas &filtro)
{
    Diseno d
        = egreso(QStringLiteral("dtrVentas2"), QStringLiteral("Ventas"), QStringLiteral("Ven"));
    d.caption = QStringLiteral("Ventas");
    d.titulo = QStringLiteral("LISTADO DE VENTAS");
    return definicion(d, totalVentas, [filtro] { return ConsultasDocumentos::ventas(filtro); });
}

ReportDefinition devoluciones(const QString &nombre, const QString &caption, bool captionAlone,
                              const QString &nivel, std::function<CommandStatement()> sentencia)
{
    Diseno d = egreso(nombre, nivel, QStringLiteral("Dev"));
    d.caption = caption;
    d.captionAlone = captionAlone;
    d.titulo = QStringLiteral("LISTADO DE DEVOLUCIONES");
    // For example, "Facturas_Devoluciones" gives TotalFacturasDevoluciones, which is also the
    // command loaded. The line level stays Facturas_Devoluciones_Productos, the name
    // ConsultasDocumentos gives its line level.
    d.nivelTotal = QStringLiteral("Total") + QString(nivel).remove(QLatin1Char('_'));
    return definicion(d, d.nivelTotal, std::move(sentencia));
}

} // namespace

ReportDefinition dtrFacturas()
{
    // An empty filter sets no criterion, so every purchase is listed.
    return facturas({});
}

ReportDefinition dtrFacturas(const FiltroReporteCompras &filtro)
{
    return facturas(filtro);
}

ReportDefinition dtrFacturasDevoluciones2()
{
    // Purchase returns show their caption alone; sales returns do not.
    return devoluciones(QStringLiteral("dtrFacturasDevoluciones2"),
                        QStringLiteral("Devoluciones de Compras"), true,
                        QStringLiteral("Facturas_Devoluciones"),
                        &ConsultasDocumentos::devolucionesCompra);
}

ReportDefinition dtrRemitos2()
{
    return listaRemitos({});
}

ReportDefinition dtrRemitos2(const FiltroReporteRemitos &filtro)
{
    return listaRemitos(filtro);
}

ReportDefinition dtrVentas2()
{
    return ventas({});
}

ReportDefinition dtrVentas2(const FiltroReporteVentas &filtro)
{
    return ventas(filtro);
}

ReportDefinition dtrVentasDevoluciones2()
{
    return devoluciones(QStringLiteral("dtrVentasDevoluciones2"),
                        QStringLiteral("Devoluciones de Ventas"), false,
                        QStringLiteral("Ventas_Devoluciones"),
                        &ConsultasDocumentos::devolucionesVenta);
}

ReportDefinition dtrRemito(int remId)
{
    Diseno d = remitos(QStringLiteral("dtrRemito"));
    d.caption = QStringLiteral("Remito");
    d.captionAlone = true;
    d.titulo = QStringLiteral("REMITO");
    // A single note has no grand totals, so its total footer band stays empty.
    d.totales.reset();
    return definicion(d, totalRemitos, [remId] { return ConsultasDocumentos::remito(remId); });
}

ReportDefinition dtrVenta(int remId)
{
    // A sale is printed from a delivery note, with the Remitos levels and columns, loaded through
    // the TotalRemitos command.
    Diseno d = egreso(QStringLiteral("dtrVenta"), QStringLiteral("Remitos"), QStringLiteral("Rem"));
    d.caption = QStringLiteral("Venta");
    d.titulo = QStringLiteral("VENTA");
    // Replaces the fields: there is no Cliente and no wide field, so six narrow fields fill three
    // rows.
    d.campos = {{QStringLiteral("Código:"), QStringLiteral("RemId")},
                {QStringLiteral("Número:"), QStringLiteral("RemNumero")},
                {QStringLiteral("Fecha:"), QStringLiteral("RemFecha"), shortDate},
                {QStringLiteral("Presupuesto:"), QStringLiteral("PreNumero")},
                {QStringLiteral("Solicitante:"), QStringLiteral("RemNomSolicitante")},
                {QStringLiteral("Sector:"), QStringLiteral("SecDescripcion")}};
    d.totales.reset();
    return definicion(d, totalRemitos, [remId] { return ConsultasDocumentos::remito(remId); });
}

ReportDefinition dtrFacturasRemitos()
{
    Diseno d;
    d.nombre = QStringLiteral("dtrFacturasRemitos");
    d.caption = QStringLiteral("Movimientos");
    d.titulo = QStringLiteral("LISTADO DE MOVIMIENTOS");
    d.bandas = QStringLiteral("FacturasRemitos");
    d.nivelTotal = QStringLiteral("TotalFacturasRemitos");
    d.nivelDocumentos = QStringLiteral("FacturasRemitos");
    d.nivelLineas = QStringLiteral("FacturasRemitos_Productos");
    d.campos = {{QStringLiteral("Tipo:"), QStringLiteral("Tipo")},
                {QStringLiteral("Código:"), QStringLiteral("Id")},
                {QStringLiteral("Número:"), QStringLiteral("Numero")},
                {QStringLiteral("Fecha:"), QStringLiteral("Fecha"), shortDate}};
    d.etiquetaPrecio = QStringLiteral("Importe:");
    d.cantidad = QStringLiteral("Cantidad");
    d.precio = QStringLiteral("Importe");
    d.moneda = QStringLiteral("Moneda");
    // One total row per kind: delivery notes, then purchases.
    d.totales = Totales{QStringLiteral("IMPORTE TOTAL (GENERAL):"),
                        QStringLiteral("CANTIDAD DE DOCUMENTOS:"),
                        QStringLiteral("CANTIDAD TOTAL:"),
                        QStringLiteral("IMPORTE TOTAL (REPORTE):")};
    // No filter and no loader: the rows are those of the statement the TotalFacturasRemitos
    // command holds at loading, and nothing is restored on closing.
    return {documentLayout(d), ReportData::heldStatement(QStringLiteral("TotalFacturasRemitos")),
            {}};
}

int remitoMostrado()
{
    // Reads the code shown in the first txtFields control of the form the registry returns for
    // frmDetalleRemito.
    QWidget *form = FormRegistry::instance().openForm(QStringLiteral("frmDetalleRemito"));
    const auto *codigo = form ? control<QLineEdit>(form, QStringLiteral("txtFields"), 0) : nullptr;
    // toInt gives 0 for an empty or non-numeric code. So 0 means no note, as it does when the form
    // or the control is missing.
    return codigo ? codigo->text().trimmed().toInt() : 0;
}

ReportViewer *viewerOfRemitoMostrado(ReportDefinition (*definition)(int remId))
{
    const int remId = remitoMostrado();
    // Without a positive id no viewer is built and null is returned.
    return remId > 0 ? viewerOf(definition(remId)) : nullptr;
}

bool abrirFacturas(const FiltroReporteCompras &filtro)
{
    return openReport(dtrFacturas(filtro));
}

bool abrirRemitos(const FiltroReporteRemitos &filtro)
{
    return openReport(dtrRemitos2(filtro));
}

bool abrirVentas(const FiltroReporteVentas &filtro)
{
    return openReport(dtrVentas2(filtro));
}

bool abrirRemito(int remId)
{
    // An id of zero or less opens nothing and returns false without building the definition.
    return remId > 0 && openReport(dtrRemito(remId));
}

} // namespace pexalo::reports
