// The statements of the document reports, built from the filter a report
// filter hands over, with every value bound: each report's three levels, the
// total row, the documents listed under it, oldest first, and their lines;
// and, under the total row too, the quantity and price of every line of the
// kind ("Importes"), which no filter narrows, for the "GENERAL" amount.
#pragma once

#include "data/Command.h"

#include <QDate>
#include <QString>

#include <optional>

namespace pexalo::reports {

// What the purchase report filter chose. Every criterion that is set narrows
// the purchases; a default filter lists them all. Dates are the first and
// last day listed (both included); a null date leaves that side open. Texts
// are compared without their surrounding blanks and without regard to case;
// an empty text sets no criterion.
struct FiltroReporteCompras {
    QDate desde;
    QDate hasta;
    QString tipoDocumento;
    QString numero;
    // The supplier picked; 0 after a cancelled pick, which keeps no purchase.
    std::optional<int> empId;
    // Purchases with a line of this product.
    std::optional<int> proId;
};

// What the delivery-note report filter chose, on the same rules.
struct FiltroReporteRemitos {
    QDate desde;
    QDate hasta;
    QString numero;
    // The customer picked; 0 after a cancelled pick, which keeps no note.
    std::optional<int> empId;
    // Contained in the note's requester.
    QString solicitante;
    // Notes with a line of this product; with a lot, a line that took that lot.
    std::optional<int> proId;
    std::optional<int> lotId;
    // Contained in the note's serial numbers, as typed (blanks count).
    QString numSerie;
    std::optional<int> secId;
};

// What the sales report filter chose, on the same rules.
struct FiltroReporteVentas {
    QDate desde;
    QDate hasta;
    QString numero;
    // The customer picked; 0 after a cancelled pick, which keeps no sale.
    std::optional<int> empId;
    std::optional<int> proId;
};

class ConsultasDocumentos {
public:
    // Purchases (TotalFacturas) and sales (TotalVentas) with their supplier
    // or customer; a document whose contact is missing is not listed.
    static CommandStatement compras(const FiltroReporteCompras &filtro = {});
    static CommandStatement ventas(const FiltroReporteVentas &filtro = {});
    // Delivery notes (TotalRemitos) with their sector and customer; a note
    // without either is listed with them empty.
    static CommandStatement remitos(const FiltroReporteRemitos &filtro = {});
    // The one stored delivery note, with its lines.
    static CommandStatement remito(int remId);
    // Every purchase return (TotalFacturasDevoluciones) or sales return
    // (TotalVentasDevoluciones) with its contact.
    static CommandStatement devolucionesCompra();
    static CommandStatement devolucionesVenta();
    // Quotes (TotalPresupuestos): one top row per quote, the quote under it
    // with its customer, salutation and other costs, and its lines; oldest
    // first, a quote whose customer is missing not listed.
    // With an id, that quote alone.
    static CommandStatement presupuestos(std::optional<int> preId = std::nullopt);
};

} // namespace pexalo::reports
