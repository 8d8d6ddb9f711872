/*
 * Defines the stock reports over two layouts. The detailed layout nests four levels: the
 * TotalStock command, its products, each product's warehouses and each warehouse's lots. It values
 * each lot at cost times quantity, with sums per product and a grand footer. dtrLotes reloads
 * TotalStock at every opening, with the published lot filter applied to its stored statement,
 * while dtrStock2 reads the statement the command already holds. The summary layout has one row
 * per lot over the command Stock. abrirLotes publishes the filter before dtrLotes loads, and
 * abrirStockResumen reopens Stock with the grid's statement before dtrStockResumen opens.
 */
#include "StockLayouts.h"

#include "data/DataEnvironment.h"

namespace pexalo::reports {
namespace {

// Command names shared by several places: TotalStock is the detailed layout's root level and
// group, and the loader and options refer to it by this name; Stock feeds both summary reports.
const QString totalStock = QStringLiteral("TotalStock");
const QString stock = QStringLiteral("Stock");

// A total line of the footers: its label right-aligned beside its value.
QList<ReportControl> totalLine(const QString &name, const QString &caption, double top,
                               ReportControl value)
{
    // Every value sits at x 150, 38 wide, right of a label spanning 0 to 148, so all footer totals
    // line up on the right; only top differs, e.g. 1 and 6 in the product footer.
    value.geometry = QRectF(150, top, 38, 5);
    value.aligned(Qt::AlignRight | Qt::AlignTop).font(9, true);
    // The label is named "lbl" plus the given name (lblSubTotal beside fnSubTotal), which keeps
    // control names distinct across all the total lines.
    return {ReportControl::label(QStringLiteral("lbl") + name, caption, QRectF(0, top, 148, 5))
                .aligned(Qt::AlignRight | Qt::AlignTop)
                .font(9, true),
            value};
}

// Products that have lots, each with its warehouse rows, and under each
// warehouse row the product's lots held there; sums per product and over every
// lot listed, beside the value of all stock, which no filter narrows.
ReportLayout detailedStockLayout(const QString &name)
{
    // Whole numbers with grouping for quantities and the minimum, a short day-month-year date for
    // lot dates, and two decimals for money.
    const DisplayFormat wholeGrouped = DisplayFormat::whole(true);
    const DisplayFormat shortDate = DisplayFormat::date(QStringLiteral("d-MMM-yy"));
    const DisplayFormat twoDecimals = DisplayFormat::number(2);
    const QString products = QStringLiteral("Productos_Lotes");
    const QString warehouses = QStringLiteral("Depositos_Productos");

    // The box starts 0.5 down and is 11 high, holding the two lines at tops 1 and 6 (each 5 high,
    // ending at 11) inside the 14-high product footer.
    QList<ReportControl> productFooter{ReportControl::box(
        QStringLiteral("shpSubTotal"), QRectF(0, 0.5, portraitWidth, 11), colors::groupTotals)};
    // Placed in the product footer, both sums add the lots under one product: lots of 10 and 5
    // units show 15, and their SubTotals add up to the product's value.
    productFooter
        << totalLine(QStringLiteral("CantidadProducto"),
                     QStringLiteral("CANTIDAD DE PRODUCTOS EN STOCK:"), 1,
                     ReportControl::function(QStringLiteral("fnCantidadProducto"),
                                             Aggregate::Sum, QStringLiteral("LotCantidad"), {}))
        << totalLine(QStringLiteral("SubTotal"), QStringLiteral("SUB TOTAL:"), 6,
                     ReportControl::function(QStringLiteral("fnSubTotal"), Aggregate::Sum,
                                             QStringLiteral("SubTotal"), {}, twoDecimals));

    // A 22-high box from top 1 holds four total lines at 2, 7, 12 and 17, the last ending at 22
    // inside the 24-high footer.
    QList<ReportControl> totalFooter{ReportControl::box(
        QStringLiteral("shpTotal"), QRectF(0, 1, portraitWidth, 22), colors::grandTotals)};
    // The valuation comes from totalOfEveryLine, while the other three aggregate the listed lots:
    // three lots valued 10, 20 and 30 give a count of 3 and an average of 20.00.
    totalFooter
        << totalLine(QStringLiteral("Valorizacion"),
                     QStringLiteral("VALORIZACION EN BASE AL COSTO DEL STOCK EN EXISTENCIA:"), 2,
                     totalOfEveryLine(QStringLiteral("fnTotalGeneral"), twoDecimals))
        << totalLine(QStringLiteral("TotalUnidades"), QStringLiteral("TOTAL DE UNIDADES EN STOCK:"),
                     7,
                     ReportControl::function(QStringLiteral("fnTotalUnidades"), Aggregate::Sum,
                                             QStringLiteral("LotCantidad"), {}))
        << totalLine(QStringLiteral("CantidadLotes"), QStringLiteral("CANTIDAD DE LOTES:"), 12,
                     ReportControl::function(QStringLiteral("fnCantidadLotes"), Aggregate::Count,
                                             {}, {}))
        << totalLine(QStringLiteral("Promedio"), QStringLiteral("IMPORTE PROMEDIO POR LOTE:"), 17,
                     ReportControl::function(QStringLiteral("fnPromedio"), Aggregate::Average,
                                             QStringLiteral("SubTotal"), {}, twoDecimals));

    ReportLayout layout;
    layout.name = name;
    layout.caption = QStringLiteral("Listado detallado de Stock");
    // The order of levels is the nesting: each group band below names the level it belongs to, and
    // the innermost level, Lotes, is printed by the detail band.
    layout.levels = {ReportLevel::rows(totalStock), ReportLevel::rows(products),
                     ReportLevel::rows(warehouses), ReportLevel::rows(QStringLiteral("Lotes"))};
    // Group headers run outermost first and footers innermost first. The zero-height TotalStock
    // header exists only so its group can carry the grand-total footer, and the empty warehouse
    // footer closes its group without printing.
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"), QStringLiteral("LISTADO DE STOCK"))}),
        band(BandKind::GroupHeader, QStringLiteral("TotalStock_Header"), 0, {}, totalStock),
        band(BandKind::GroupHeader, QStringLiteral("Productos_Lotes_Header"), 13,
             {ReportControl::line(QStringLiteral("linProducto"), QRectF(0, 0.5, portraitWidth, 0)),
              lineLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código:"), 0, 1.5, 16)
                  .font(9, true),
              columnField(QStringLiteral("ProCodigo"), 16, 1.5, 34).font(9, true),
              lineLabel(QStringLiteral("lblDescripcion"), QStringLiteral("Descripción:"), 52, 1.5,
                        24)
                  .font(9, true),
              columnField(QStringLiteral("ProDescripcion"), 76, 1.5, 114).font(9, true),
              lineLabel(QStringLiteral("lblPrecio"), QStringLiteral("Precio:"), 0, 7, 16),
              columnField(QStringLiteral("ProPrecio"), 16, 7, 34),
              lineLabel(QStringLiteral("lblCosto"), QStringLiteral("Costo actual:"), 52, 7, 24),
              columnField(QStringLiteral("ProCosto"), 76, 7, 34),
              lineLabel(QStringLiteral("lblMinimo"), QStringLiteral("Stock Mínimo:"), 112, 7, 26),
              columnField(QStringLiteral("ProMinimo"), 138, 7, 30, wholeGrouped)
                  .colored(colors::title)},
             products),
        band(BandKind::GroupHeader, QStringLiteral("Depositos_Productos_Header"), 11,
             {lineLabel(QStringLiteral("lblLotes"), QStringLiteral("LOTES"), 6, 0.5, 30)
                  .font(9, true)
                  .colored(colors::title),
              lineLabel(QStringLiteral("lblDeposito"), QStringLiteral("Depósito:"), 6, 5.5, 20),
              columnField(QStringLiteral("DepNombre"), 26, 5.5, 90).growing(),
              lineLabel(QStringLiteral("lblCantidad"), QStringLiteral("Cantidad:"), 120, 5.5, 20),
              columnField(QStringLiteral("DepCantidad"), 140, 5.5, 40)},
             warehouses),
        band(BandKind::Detail, QStringLiteral("Lotes_Detail"), 11,
             {lineLabel(QStringLiteral("lblLotId"), QStringLiteral("Código:"), 12, 0.5, 16),
              columnField(QStringLiteral("LotId"), 28, 0.5, 20),
              lineLabel(QStringLiteral("lblLotNumero"), QStringLiteral("Núm. Lote:"), 50, 0.5, 22),
              columnField(QStringLiteral("LotNumero"), 72, 0.5, 36),
              lineLabel(QStringLiteral("lblLotCantidad"), QStringLiteral("Cantidad en Stock:"), 110,
                        0.5, 36),
              columnField(QStringLiteral("LotCantidad"), 146, 0.5, 30, wholeGrouped),
              lineLabel(QStringLiteral("lblLotIngreso"), QStringLiteral("Ingreso:"), 12, 5.5, 16),
              columnField(QStringLiteral("LotIngreso"), 28, 5.5, 20, shortDate),
              lineLabel(QStringLiteral("lblLotVencimiento"), QStringLiteral("Fecha Venc.:"), 50,
                        5.5, 22),
              columnField(QStringLiteral("LotVencimiento"), 72, 5.5, 36, shortDate),
              lineLabel(QStringLiteral("lblLotUbicacion"), QStringLiteral("Ubicación:"), 110, 5.5,
                        22),
              columnField(QStringLiteral("LotUbicacion"), 132, 5.5, 58)}),
        band(BandKind::GroupFooter, QStringLiteral("Depositos_Productos_Footer"), 0, {},
             warehouses),
        band(BandKind::GroupFooter, QStringLiteral("Productos_Lotes_Footer"), 14, productFooter,
             products),
        band(BandKind::GroupFooter, QStringLiteral("TotalStock_Footer"), 24, totalFooter,
             totalStock),
        pageFooter(),
    };
    // A lot's value as a document states a line's amount, its cost × its
    // quantity to the cent; the valuation adds every lot's.
    layout.amounts = {
        ComputedAmount::lineAmount(QStringLiteral("Lotes"), QStringLiteral("SubTotal"),
                                   QStringLiteral("LotCantidad"), QStringLiteral("ProCosto")),
        everyLineAmount(),
    };
    // The two amounts feed the footers: SubTotal for the per-product sum and the lot average, and
    // the every-line amount for the valuation.
    return layout;
}

// One row per lot with its product and warehouse, over the command Stock.
ReportLayout summaryStockLayout(const QString &name)
{
    // Six columns from x 0 to 190, each starting 2 after the previous one ends; only the quantity
    // is right-aligned.
    return listLayout(
        name, QStringLiteral("Stock Resumido"), QStringLiteral("LISTADO DE STOCK"),
        QStringLiteral("Stock_Detail"),
        {{QStringLiteral("Código:"), QStringLiteral("ProCodigo"), 0, 24, Qt::AlignLeft, {}, true},
         {QStringLiteral("Descripción:"), QStringLiteral("ProDescripcion"), 26, 58, Qt::AlignLeft,
          {}, true},
         {QStringLiteral("Cantidad:"), QStringLiteral("LotCantidad"), 86, 20, Qt::AlignRight},
         {QStringLiteral("Medida:"), QStringLiteral("ProUnidadMedida"), 110, 20, Qt::AlignLeft, {},
          true},
         {QStringLiteral("Depósito:"), QStringLiteral("DepNombre"), 132, 28, Qt::AlignLeft, {},
          true},
         {QStringLiteral("Ubicación:"), QStringLiteral("LotUbicacion"), 162, 28, Qt::AlignLeft, {},
          true}});
}

} // namespace

// The filter is read inside the loader, when rows are loaded, not when this definition is built,
// so the filter published before opening is the one applied.
ReportDefinition dtrLotes()
{
    // Built anew at every opening from the stored statement, narrowed by the
    // filter of this moment; released, the command gets its own statement back.
    const ReportData data = ReportData::fromLoader([](RecordTree &rows,
                                                      const ReportData::Stopped &stopped) {
        // Starting from the stored statement every time means a filter from an earlier opening is
        // never applied on top of this one.
        const CommandStatement stored = dtrAdedi().command(totalStock).storedStatement();
        // Without its connection the command fails with its own words.
        QString error;
        const DatabaseConnection *connection = dtrAdedi().connection(&error);
        // With a connection, the filter is written in that connection's dialect; when FiltroStock
        // gives no statement, the stored one is used unfiltered. Without a connection, the stored
        // statement goes ahead and loading reports the failure.
        const CommandStatement statement
            = connection ? FiltroStock::totalStock(connection->dialect(), stored,
                                                   filtroReporteLotes())
                               .value_or(stored)
                         : stored;
        // Loads TotalStock with the chosen statement into rows, and stops when stopped says so.
        return ReportData::command(totalStock, statement).load(rows, stopped);
    });
    return {detailedStockLayout(QStringLiteral("dtrLotes")), data, settingItsStatement(totalStock)};
}

ReportDefinition dtrStock2()
{
    // There is no loader and no filter: every product with lots is read with the statement
    // TotalStock already holds.
    return {detailedStockLayout(QStringLiteral("dtrStock2")),
            ReportData::heldStatement(totalStock), {}};
}

ReportDefinition dtrStockResumen()
{
    ReportLayout layout = summaryStockLayout(QStringLiteral("dtrStockResumen"));
    // Eleven numbered labels; the footer's "de" is numbered 20.
    const QList<std::pair<QString, QString>> numbering{
        {QStringLiteral("lblTitulo"), QStringLiteral("Etiqueta1")},
        {QStringLiteral("lblColumna1"), QStringLiteral("Etiqueta2")},
        {QStringLiteral("lblColumna2"), QStringLiteral("Etiqueta3")},
        {QStringLiteral("lblColumna3"), QStringLiteral("Etiqueta4")},
        {QStringLiteral("lblColumna4"), QStringLiteral("Etiqueta5")},
        {QStringLiteral("lblColumna5"), QStringLiteral("Etiqueta6")},
        {QStringLiteral("lblColumna6"), QStringLiteral("Etiqueta7")},
        {QStringLiteral("lblPagina"), QStringLiteral("Etiqueta8")},
        {QStringLiteral("lblPaginas"), QStringLiteral("Etiqueta9")},
        {QStringLiteral("lblFecha"), QStringLiteral("Etiqueta10")},
        {QStringLiteral("lblDe"), QStringLiteral("Etiqueta20")},
    };
    // Every plain name listed must exist in the summary layout, because the pointer returned by
    // control is dereferenced without a check.
    for (const auto &[plain, numbered] : numbering)
        layout.control(plain)->name = numbered;
    layout.translatesLabels = true;
    // restoreCommand(stock) goes in the options for Stock, which abrirStockResumen has just
    // reopened with the grid's statement.
    return {layout, ReportData::command(stock),
            ReportOptions{false, nullptr, restoreCommand(stock)}};
}

ReportDefinition dtrStockPorUbicacion()
{
    // Same data and options as dtrStockResumen, but the controls keep their plain names and labels
    // are not translated.
    return {summaryStockLayout(QStringLiteral("dtrStockPorUbicacion")),
            ReportData::command(stock), ReportOptions{false, nullptr, restoreCommand(stock)}};
}

bool abrirLotes(const FiltroReporteLotes &filtro)
{
    // Must come first: dtrLotes reads the published filter when its rows load.
    publicarFiltroReporteLotes(filtro);
    return openReport(dtrLotes());
}

bool abrirStockResumen(const CommandStatement &grilla)
{
    // Short-circuits: if Stock cannot be reopened with the grid's statement, no report opens and
    // false is returned.
    return reopenCommand(stock, grilla) && openReport(dtrStockResumen());
}

} // namespace pexalo::reports
