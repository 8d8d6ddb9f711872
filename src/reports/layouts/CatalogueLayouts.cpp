/*
 * Builds the catalogue report definitions. Sectors, categories, depots and cost centres are simple
 * lists, and products is a command-backed list whose order can change. Products by category shows
 * a count per category, and suppliers prints one contact card per row. The simple lists go through
 * listLayout, while the grouped and card reports assemble their own bands. The abrir functions
 * open the cost-centre and supplier reports over a recordset from the caller's list, and the
 * product report only after its command is reopened with the grid's statement.
 */
#include "CatalogueLayouts.h"

namespace pexalo::reports {
namespace {

// dtrProductos, its restoreCommand option and abrirProductos all use this one command name, so
// they stay tied to the same command.
const QString listadoProductos = QStringLiteral("ListadoProductos");
const Qt::Alignment centred = Qt::AlignHCenter;

// Code, description and the deactivated flag as "Si" or "No".
QList<ListColumn> codeDescriptionFlag(const QString &code, const QString &description,
                                      const QString &flagHeading, const QString &flag)
{
    // Code spans 0 to 25 and description 28 to 148. The flag is centred from 150 to 190.
    return {{QStringLiteral("Código:"), code, 0, 25},
            {QStringLiteral("Descripción:"), description, 28, 120},
            {flagHeading, flag, 150, 40, centred, DisplayFormat::yesNo()}};
}

// One contact: each value beside its label, two to a line, in reading order.
QList<ReportControl> contactCard()
{
    // Order in this list fixes placement: even indices go in the left column and odd indices in
    // the right.
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("Código:"), QStringLiteral("EmpId")},
        {QStringLiteral("Nombre:"), QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Razón Social:"), QStringLiteral("EmpRazonSocial")},
        {QStringLiteral("Ruc:"), QStringLiteral("EmpRuc")},
        {QStringLiteral("Dirección:"), QStringLiteral("EmpDireccion")},
        {QStringLiteral("C.P:"), QStringLiteral("EmpCodigoPostal")},
        {QStringLiteral("Tel. 1:"), QStringLiteral("EmpTelefono1")},
        {QStringLiteral("Tel. 2:"), QStringLiteral("EmpTelefono2")},
        {QStringLiteral("Fax:"), QStringLiteral("EmpFax")},
        {QStringLiteral("E-mail:"), QStringLiteral("EmpEmail")},
        {QStringLiteral("URL:"), QStringLiteral("EmpURL")},
        {QStringLiteral("Zona:"), QStringLiteral("EmpZona")},
        {QStringLiteral("Ciudad:"), QStringLiteral("EmpCiudad")},
        {QStringLiteral("Provincia/Estado:"), QStringLiteral("EmpProvinciaEstado")},
        {QStringLiteral("País:"), QStringLiteral("EmpPais")},
    };
    QList<ReportControl> card;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto &[caption, column] = entries.at(i);
        // For example, i = 5 (C.P:) is on the right at top 1 + 5.5 × 2 = 12, with its label at 97
        // and its value at 132. i = 4 shares that row on the left, with its label at 0 and its
        // value from 26 to 95, clear of 97.
        const bool right = i % 2 == 1;
        const double top = 1 + 5.5 * double(i / 2);
        const double labelLeft = right ? 97 : 0;
        const double labelWidth = right ? 35 : 26;
        // The right value stretches to the page width; the left value stops at 95, before the
        // right label starts.
        const double valueWidth = right ? portraitWidth - labelLeft - labelWidth : 69;
        card.append(heading(QStringLiteral("lbl") + column, caption,
                            QRectF(labelLeft, top, labelWidth, 5)));
        card.append(ReportControl::field(QStringLiteral("txt") + column, column,
                                         QRectF(labelLeft + labelWidth, top, valueWidth, 5))
                        .growing());
    }
    // The fifteen entries fill rows 0 to 7, and País sits alone on the last row, which ends at
    // 44.5. The rule at 1 + 5.5 × 8 + 1 = 46 falls below that row and inside the band's height of
    // 48.
    card.append(ReportControl::line(QStringLiteral("linContacto"),
                                    QRectF(0, 1 + 5.5 * 8 + 1, portraitWidth, 0)));
    return card;
}

} // namespace

ReportDefinition dtrSectores()
{
    // Sectors have no deactivated flag, so the description takes the width the flag would use,
    // ending at 190.
    return {listLayout(QStringLiteral("dtrSectores"), QStringLiteral("Sectores"),
                       QStringLiteral("LISTA DE SECTORES"), QStringLiteral("Sectores_Detail"),
                       {{QStringLiteral("Código:"), QStringLiteral("SecId"), 0, 25},
                        {QStringLiteral("Descripción:"), QStringLiteral("SecDescripcion"), 28,
                         162}}),
            ReportData::heldStatement(QStringLiteral("Sectores")),
            {}};
}

ReportDefinition dtrCategorias()
{
    return {listLayout(QStringLiteral("dtrCategorias"), QStringLiteral("Categorías"),
                       QStringLiteral("LISTA DE CATEGORÍAS"), QStringLiteral("Categorias_Detail"),
                       codeDescriptionFlag(QStringLiteral("CatId"),
                                           QStringLiteral("CatDescripcion"),
                                           QStringLiteral("Desactivada:"),
                                           QStringLiteral("CatDesactivada"))),
            ReportData::heldStatement(QStringLiteral("Categorias")),
            {}};
}

ReportDefinition dtrDepositos()
{
    return {listLayout(QStringLiteral("dtrDepositos"), QStringLiteral("Depósitos"),
                       QStringLiteral("LISTA DE DEPÓSITOS"), QStringLiteral("Depositos_Detail"),
                       codeDescriptionFlag(QStringLiteral("DepId"), QStringLiteral("DepNombre"),
                                           QStringLiteral("Desactivado:"),
                                           QStringLiteral("DepDesactivado")),
                       true),
            ReportData::heldStatement(QStringLiteral("Depositos")),
            {}};
}

ReportDefinition dtrCentrosDeCosto()
{
    return {listLayout(QStringLiteral("dtrCentrosDeCosto"), QStringLiteral("Centros de Costo"),
                       QStringLiteral("LISTA DE CENTROS DE COSTO"),
                       QStringLiteral("CentrosDeCosto_Detail"),
                       codeDescriptionFlag(QStringLiteral("CenCosId"),
                                           QStringLiteral("CenCosDescripcion"),
                                           QStringLiteral("Desactivado:"),
                                           QStringLiteral("CenCosDesactivado"))),
            ReportData(),
            {}};
}

ReportDefinition dtrProductos()
{
    ReportLayout layout = listLayout(
        QStringLiteral("dtrProductos"), QStringLiteral("Productos"),
        QStringLiteral("LISTADO DE PRODUCTOS"), QStringLiteral("ListadoProductos_Detail"),
        {{QStringLiteral("Código:"), QStringLiteral("ProCodigo"), 0, 20},
         {QStringLiteral("Descripción:"), QStringLiteral("ProDescripcion"), 22, 70, Qt::AlignLeft,
          {}, true},
         {QStringLiteral("Precio:"), QStringLiteral("ProPrecio"), 94, 18},
         {QStringLiteral("Costo:"), QStringLiteral("ProCosto"), 114, 18},
         {QStringLiteral("Stock Mínimo:"), QStringLiteral("ProMinimo"), 134, 28},
         {QStringLiteral("Desactivado:"), QStringLiteral("ProDesactivado"), 164, 26, Qt::AlignLeft,
          DisplayFormat::yesNo()}});
    // The data is the ListadoProductos command, so its order can later be changed with ordered.
    // The options carry restoreCommand for that same command.
    return {layout, ReportData::command(listadoProductos),
            ReportOptions{true, nullptr, restoreCommand(listadoProductos)}};
}

ReportDefinition dtrProductosCategorias()
{
    const QString categories = QStringLiteral("Productos_Categorias");
    // The table holds UTF-8 literals, which fromUtf8 converts so that accented headings such as
    // Código and Mínimo survive.
    const struct {
        const char *heading;
        const char *column;
        double left;
        double width;
    } columns[] = {{"Código:", "ProCodigo", 0, 22},
                   {"Descripción:", "ProDescripcion", 24, 88},
                   {"Precio:", "ProPrecio", 114, 22},
                   {"Costo:", "ProCosto", 138, 22},
                   {"Stock Mínimo:", "ProMinimo", 162, 28}};
    // The group header is 15 high: the category row at 1, a rule at 7, then the column headings at
    // 8.5.
    QList<ReportControl> header{
        heading(QStringLiteral("lblCategoria"), QStringLiteral("Categoría:"), QRectF(0, 1, 22, 5)),
        ReportControl::field(QStringLiteral("txtCatDescripcion"), QStringLiteral("CatDescripcion"),
                             QRectF(22, 1, 110, 5))
            .font(9, true),
        heading(QStringLiteral("lblCatId"), QStringLiteral("Código:"), QRectF(140, 1, 16, 5)),
        ReportControl::field(QStringLiteral("txtCatId"), QStringLiteral("CatId"),
                             QRectF(156, 1, 34, 5))
            .font(9, true),
        ReportControl::line(QStringLiteral("linCategoria"), QRectF(0, 7, portraitWidth, 0)),
    };
    QList<ReportControl> detail;
    // Each column produces a heading in the group header and a field in the detail band with the
    // same left edge and width, so the two line up.
    for (const auto &column : columns) {
        const QString name = QString::fromUtf8(column.column);
        header.append(heading(QStringLiteral("lbl") + name, QString::fromUtf8(column.heading),
                              QRectF(column.left, 8.5, column.width, 5)));
        ReportControl field = ReportControl::field(QStringLiteral("txt") + name, name,
                                                   QRectF(column.left, 0.5, column.width, 5));
        // Only the description may grow, so a long description pushes the detail row down instead
        // of being cut.
        if (name == QLatin1String("ProDescripcion"))
            field.growing();
        detail.append(field);
    }

    ReportLayout layout;
    layout.name = QStringLiteral("dtrProductosCategorias");
    layout.caption = QStringLiteral("Productos agrupados por Categoría");
    // Categories form the outer level and products the inner level, so the header and footer bound
    // to categories repeat for each category.
    layout.levels = {ReportLevel::rows(categories), ReportLevel::rows(QStringLiteral("Productos"))};
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"),
                         QStringLiteral("LISTADO DE PRODUCTOS POR CATEGORIA"))}),
        band(BandKind::GroupHeader, QStringLiteral("Productos_Categorias_Header"), 15, header,
             categories),
        band(BandKind::Detail, QStringLiteral("Categorias_Detail"), 6, detail),
        band(BandKind::GroupFooter, QStringLiteral("Productos_Categorias_Footer"), 10,
             {ReportControl::box(QStringLiteral("shpCantidad"), QRectF(0, 1, portraitWidth, 6),
                                 colors::groupTotals),
              heading(QStringLiteral("lblCantidad"), QStringLiteral("Cantidad de productos:"),
                      QRectF(2, 1.5, 50, 5)),
              ReportControl::function(QStringLiteral("fnCantidad"), Aggregate::Count, {},
                                      QRectF(52, 1.5, 30, 5))
                  .font(9, true)},
             categories),
        pageFooter(),
    };
    // The held statement has the same name as the outer level it fills.
    return {layout, ReportData::heldStatement(categories), {}};
}

ReportDefinition dtrProveedores()
{
    ReportLayout layout;
    layout.name = QStringLiteral("dtrProveedores");
    layout.caption = QStringLiteral("Proveedores");
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"), QStringLiteral("LISTADO DE CONTACTOS"))}),
        band(BandKind::Detail, QStringLiteral("Contactos_Detail"), 48, contactCard()),
        pageFooter(),
    };
    // Empty data: the cards print over the recordset that abrirProveedores passes in.
    return {layout, ReportData(), ReportOptions{true, nullptr, {}}};
}

bool abrirCentrosDeCosto(const Recordset &lista)
{
    return openReport(dtrCentrosDeCosto(), lista);
}

bool abrirProveedores(const Recordset &lista)
{
    return openReport(dtrProveedores(), lista);
}

bool abrirProductos(const CommandStatement &grilla, const QString &orden, bool descendente)
{
    ReportDefinition listado = dtrProductos();
    // The sort is applied to this copy only, so the data dtrProductos returns keeps its own order.
    listado.data = listado.data.ordered(orden, descendente);
    // The report opens only if the command was reopened with the grid's statement; otherwise false
    // returns and no report is opened.
    return reopenCommand(listadoProductos, grilla) && openReport(listado);
}

} // namespace pexalo::reports
