// The statements of the current-account views, built from one filter object
// with every value bound: the customer and supplier movements with their
// figure, the debtors and creditors with their balance, and the two-level
// rows their reports print. Each search builds afresh from its own filter, so
// filters never accumulate.
#pragma once

#include "data/Command.h"
#include "documents/Cuenta.h"
#include "data/Recordset.h"

#include <QDate>

#include <optional>

namespace pexalo {

// What the current-account filter dialog chose: a contact (0 for none) and
// the first and last day of a range (a null date leaves that bound open).
// Both days are included.
struct FiltroCuentaCorriente {
    int empId = 0;
    QDate desde;
    QDate hasta;
};

class ConsultasCuenta {
public:
    // The list of movements of the view, narrowed by the filter when given.
    static CommandStatement movimientos(Cuenta cuenta,
                                        const std::optional<FiltroCuentaCorriente> &filtro);
    // The figure over the same rows: customers the sum of Haber less Debe,
    // suppliers the sum of Debe alone. One row; Null when no row is listed.
    static CommandStatement cifraMovimientos(Cuenta cuenta,
                                             const std::optional<FiltroCuentaCorriente> &filtro);

    // The same figure over rows of the list, as the statement sums them:
    // what the form shows once the list is read, without summing the view
    // again. Null when nothing was summed.
    static QVariant sumarMovimientos(Cuenta cuenta, const Recordset &filas);

    // The open documents (debtors or creditors) with contact, type, number,
    // date and open amount, annulled sales left out; the date range applies
    // to the document's date.
    static CommandStatement pendientes(Cuenta cuenta,
                                       const std::optional<FiltroCuentaCorriente> &filtro);
    // The sum of the open amounts listed, as Saldo.
    static CommandStatement saldoPendientes(Cuenta cuenta,
                                            const std::optional<FiltroCuentaCorriente> &filtro);
    // The same sum over rows of the list.
    static QVariant sumarPendientes(const Recordset &filas);
    // The report's rows: every contact (customers and suppliers alike; only
    // the filter's contact when it names one), and under each (related on
    // EmpId) its listed documents, none for many. Level names are those of the
    // data environment's commands Deudores and Acreedores.
    static CommandStatement reportePendientes(Cuenta cuenta,
                                              const std::optional<FiltroCuentaCorriente> &filtro);
};

// The filter of the debtors or creditors list as it is shown, for its report
// to read while it prepares; nullopt while the list shows everything.
void publicarFiltroPendientes(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro);
std::optional<FiltroCuentaCorriente> filtroPendientes(Cuenta cuenta);

} // namespace pexalo
