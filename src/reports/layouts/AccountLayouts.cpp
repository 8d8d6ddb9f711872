/*
 * Builds the current-account report definitions, each pairing a layout with its data and options.
 * movementsLayout serves both movement reports and adds a balance column only for customers. The
 * debtor and creditor lists use two levels, contacts and then their documents, and a loader builds
 * their statement from the list's present filter at each opening. receiptsLayout feeds both
 * receipt lists. The customer list reads from an inline SQL statement and the supplier list from a
 * held statement.
 */
#include "AccountLayouts.h"

#include "accounts/ConsultasCuenta.h"

#include "data/DataEnvironment.h"

namespace pexalo::reports {
namespace {

// Three lines per movement under the headings, closed by a rule; customers
// also show the movement's balance value. No sums.
ReportLayout movementsLayout(const QString &name, bool clientes)
{
    // The format gives the day without a leading zero, the abbreviated month and a two-digit year,
    // so the date fits the 22-wide date column.
    const DisplayFormat shortDate = DisplayFormat::date(QStringLiteral("d-MMM-yy"));
    // The headings sit at top 14 and the closing rule sits at 20, inside a page header 22 high.
    QList<ReportControl> header{
        titleLabel(QStringLiteral("lblTitulo"), QStringLiteral("LISTADO DE MOVIMIENTOS")),
        heading(QStringLiteral("lblId"), QStringLiteral("#"), QRectF(0, 14, 14, 5)),
        heading(QStringLiteral("lblFecha"), QStringLiteral("Fecha"), QRectF(16, 14, 22, 5)),
        heading(QStringLiteral("lblDocumento"), QStringLiteral("Documento"), QRectF(40, 14, 40, 5)),
        heading(QStringLiteral("lblNumero"), QStringLiteral("Número"), QRectF(82, 14, 30, 5)),
        rightAligned(
            heading(QStringLiteral("lblDebe"), QStringLiteral("Debe"), QRectF(114, 14, 24, 5))),
        rightAligned(
            heading(QStringLiteral("lblHaber"), QStringLiteral("Haber"), QRectF(140, 14, 24, 5))),
        ReportControl::line(QStringLiteral("linEncabezado"), QRectF(0, 20, portraitWidth, 0)),
    };
    // The detail lays out three text lines at tops 0.5, 5.5 and 10.5, each 5 high, with the dotted
    // rule at 16 inside a band 17 high. Only the concept may grow when its text runs long.
    QList<ReportControl> detail{
        columnField(QStringLiteral("CtaId"), 0, 0.5, 14),
        columnField(QStringLiteral("CtaFecha"), 16, 0.5, 22, shortDate),
        columnField(QStringLiteral("TipDocDescripcion"), 40, 0.5, 40),
        columnField(QStringLiteral("NroDoc"), 82, 0.5, 30),
        rightAligned(columnField(QStringLiteral("CtaDebe"), 114, 0.5, 24)),
        rightAligned(columnField(QStringLiteral("CtaHaber"), 140, 0.5, 24)),
        lineLabel(QStringLiteral("lblContacto"), QStringLiteral("Contacto:"), 16, 5.5, 22),
        columnField(QStringLiteral("EmpNombreFantasia"), 40, 5.5, 150),
        lineLabel(QStringLiteral("lblConcepto"), QStringLiteral("Concepto:"), 16, 10.5, 22),
        columnField(QStringLiteral("CtaConcepto"), 40, 10.5, 150).growing(),
        ReportControl::line(QStringLiteral("linPuntos"), QRectF(0, 16, portraitWidth, 0)),
    };
    if (clientes) {
        // The Saldo heading is inserted before the last element, so the header's closing rule
        // stays at the end of the list.
        header.insert(header.size() - 1,
                      rightAligned(heading(QStringLiteral("lblSaldo"), QStringLiteral("Saldo"),
                                           QRectF(166, 14, 24, 5))));
        // Saldo is placed at 166, just right of the Haber column, which ends at 164 (140 + 24).
        detail.append(rightAligned(columnField(QStringLiteral("CtaSaldo"), 166, 0.5, 24)));
    }
    detail.last().lineWidth = 0.1;

    ReportLayout layout;
    layout.name = name;
    layout.caption = QStringLiteral("Cuenta Corriente");
    // Bands are listed in print order: company header, page header, the movement detail, then the
    // page footer.
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 22, header),
        band(BandKind::Detail, QStringLiteral("CtaCteDocumentos_Detail"), 17, detail),
        pageFooter(),
    };
    return layout;
}

// Contacts, and under each its open documents with their sum.
ReportLayout openDocumentsLayout(Cuenta cuenta)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    // The contact level name also serves as the command name and as the data member the group
    // bands bind to.
    const QString contactos = clientes ? QStringLiteral("Deudores") : QStringLiteral("Acreedores");
    const QString documentos = clientes ? QStringLiteral("Deudores_Ventas")
                                        : QStringLiteral("Acreedores_Facturas");
    const QString numero = clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero");
    const QString fecha = clientes ? QStringLiteral("VenFecha") : QStringLiteral("FacFecha");
    const DisplayFormat twoDecimals = DisplayFormat::number(2);

    ReportLayout layout;
    layout.name = clientes ? QStringLiteral("dtrDeudores") : QStringLiteral("dtrAcreedores");
    layout.caption = clientes ? QStringLiteral("Deudores") : QStringLiteral("Acreedores");
    // The first level is contacts and the second is their documents, so the group header and
    // footer bound to contactos repeat once for each contact.
    layout.levels = {ReportLevel::rows(contactos), ReportLevel::rows(documentos)};
    layout.bands = {
        companyHeader(),
        band(BandKind::PageHeader, QStringLiteral("PageHeader"), 14,
             {titleLabel(QStringLiteral("lblTitulo"),
                         clientes ? QStringLiteral("LISTA DE DEUDORES")
                                  : QStringLiteral("LISTA DE ACREEDORES"))}),
        band(
            BandKind::GroupHeader, QStringLiteral("Acreedores_Header"), 14,
            {lineLabel(QStringLiteral("lblContacto"),
                       clientes ? QStringLiteral("Cliente:") : QStringLiteral("Proveedor:"), 0, 0.5,
                       22)
                 .font(9, true),
             columnField(QStringLiteral("EmpNombreFantasia"), 24, 0.5, 166).font(9, true).growing(),
             ReportControl::line(QStringLiteral("linContacto"), QRectF(0, 6, portraitWidth, 0)),
             heading(QStringLiteral("lblDocumento"), QStringLiteral("Documento"),
                     QRectF(6, 7.5, 60, 5)),
             heading(QStringLiteral("lblNumero"), QStringLiteral("Número"), QRectF(68, 7.5, 40, 5)),
             heading(QStringLiteral("lblFecha"), QStringLiteral("Fecha"), QRectF(110, 7.5, 30, 5)),
             rightAligned(heading(QStringLiteral("lblImporte"), QStringLiteral("Importe"),
                                  QRectF(150, 7.5, 40, 5)))},
            contactos),
        band(BandKind::Detail, QStringLiteral("Acreedores_Facturas_Detail"), 6,
             {columnField(QStringLiteral("TipDocDescripcion"), 6, 0.5, 60),
              columnField(numero, 68, 0.5, 40).growing(),
              columnField(fecha, 110, 0.5, 30, DisplayFormat::date(QStringLiteral("d-MMM-yy"))),
              rightAligned(columnField(QStringLiteral("Importe"), 150, 0.5, 40, twoDecimals))}),
        band(BandKind::GroupFooter, QStringLiteral("Acreedores_Footer"), 9,
             {ReportControl::box(QStringLiteral("shpTotal"), QRectF(100, 1, 90, 7),
                                 colors::groupTotals),
              rightAligned(
                  lineLabel(QStringLiteral("lblTotal"), QStringLiteral("Total:"), 102, 2, 40))
                  .font(9, true),
              // The open amounts summed as stored, as the account windows sum them.
              rightAligned(ReportControl::function(QStringLiteral("fnTotal"),
                                                   Aggregate::SumAsStored,
                                                   QStringLiteral("Importe"), QRectF(150, 2, 40, 5),
                                                   twoDecimals))
                  .font(9, true)},
             contactos),
        pageFooter(),
    };
    return layout;
}

ReportDefinition openDocuments(Cuenta cuenta)
{
    // The name picked here is used both for the command the loader runs and for
    // settingItsStatement.
    const QString command = cuenta == Cuenta::Clientes ? QStringLiteral("Deudores")
                                                       : QStringLiteral("Acreedores");
    // Read at every opening: the filter of the list as it is shown now.
    const ReportData data = ReportData::fromLoader(
        [cuenta, command](RecordTree &rows, const ReportData::Stopped &stopped) {
            // cuenta and command are captured by value, so the loader stays usable after
            // openDocuments returns. At each load it builds the pending-documents statement from
            // the current filtroPendientes, runs it through the named command and fills rows,
            // passing stopped on.
            return ReportData::command(command, ConsultasCuenta::reportePendientes(
                                                    cuenta, filtroPendientes(cuenta)))
                .load(rows, stopped);
        });
    return {openDocumentsLayout(cuenta), data, settingItsStatement(command)};
}

ReportLayout receiptsLayout(const QString &name, bool clientes)
{
    // Each entry gives the heading, column, left edge and width, then optionally the alignment,
    // the display format and a trailing flag. The columns run left to right from 0 to 190. Only
    // the document heading and column change between the customer and supplier lists.
    return listLayout(
        name, QStringLiteral("Recibos"), QStringLiteral("LISTADO DE RECIBOS"),
        QStringLiteral("Recibos_Detail"),
        {{QStringLiteral("Número:"), QStringLiteral("RecNumero"), 0, 18},
         {QStringLiteral("Fecha:"), QStringLiteral("RecFecha"), 20, 20, Qt::AlignLeft,
          DisplayFormat::date(QStringLiteral("d-MMM-yy"))},
         {QStringLiteral("Cliente:"), QStringLiteral("EmpNombreFantasia"), 42, 44, Qt::AlignLeft,
          {}, true},
         {QStringLiteral("Importe:"), QStringLiteral("RecImporte"), 88, 24, Qt::AlignRight,
          DisplayFormat::number(2)},
         {clientes ? QStringLiteral("Doc.Venta:") : QStringLiteral("Doc.Compra:"),
          clientes ? QStringLiteral("VenNumero") : QStringLiteral("FacNumero"), 114, 26,
          Qt::AlignLeft, {}, true},
         {QStringLiteral("Anulado:"), QStringLiteral("RecAnulado"), 142, 16, Qt::AlignHCenter,
          DisplayFormat::yesNo()},
         {QStringLiteral("Ingresó:"), QStringLiteral("UsuLogin"), 160, 30, Qt::AlignLeft, {},
          true}});
}

} // namespace

ReportDefinition dtrCtaCte()
{
    // Passing true adds the Saldo heading and field. The data and options are left empty.
    return {movementsLayout(QStringLiteral("dtrCtaCte"), true), {}, {}};
}

ReportDefinition dtrCtaCteProveedores()
{
    // Passing false leaves out the Saldo column; the rest matches the customer layout.
    return {movementsLayout(QStringLiteral("dtrCtaCteProveedores"), false), {}, {}};
}

ReportDefinition dtrDeudores()
{
    // The same builder serves both lists; Cuenta::Clientes selects the debtor names and the sale
    // number and date columns.
    return openDocuments(Cuenta::Clientes);
}

ReportDefinition dtrAcreedores()
{
    return openDocuments(Cuenta::Proveedores);
}

ReportDefinition dtrRecibos()
{
    // The customer receipts with their customer and, as the list shows it, the
    // paid sale's number through the receipt's link (none once annulled).
    return {receiptsLayout(QStringLiteral("dtrRecibos"), true),
            ReportData::statement(QStringLiteral(
                "SELECT R.RecId, R.RecNumero, R.RecFecha, C.EmpNombreFantasia, R.RecImporte, "
                "V.VenNumero, R.RecAnulado, R.UsuLogin FROM recibos R "
                "LEFT JOIN ventas V ON R.CtaIdSobre = V.CtaId AND R.CtaIdSobre <> 0 "
                "LEFT JOIN contactos C ON R.EmpId = C.EmpId ORDER BY R.RecFecha, R.RecId")),
            {}};
}

ReportDefinition dtrRecibosProveedores()
{
    // This list reads its rows from the held statement CRecibosProveedores instead of an inline
    // query.
    return {receiptsLayout(QStringLiteral("dtrRecibosProveedores"), false),
            ReportData::heldStatement(QStringLiteral("CRecibosProveedores")), {}};
}

} // namespace pexalo::reports
