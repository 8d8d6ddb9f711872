// The statements of the stock searches and stock reports, built from the
// criteria a user chose with every value bound: the stock report filter's
// lists and the reports it opens, and the stock search over lots.
#pragma once

#include "data/Command.h"
#include "platform/Reloj.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace pexalo {

class Dialect;

// What the stock report filter (frmBusquedaLotes) shows and what its detailed
// report reads, named after the form's four controls.
struct FiltroReporteLotes {
    bool chkFiltroCategoria = false;
    QVariant dtcCategorias; // the chosen CatId; invalid when none is chosen
    bool chkFiltroUbicacion = false;
    QVariant dtcUbicaciones; // the chosen location text; invalid when none is chosen
};

// The stock search (frmBusquedaStock): each criterion that is set narrows
// the lots.
struct FiltroBusquedaStock {
    std::optional<int> catId;
    std::optional<int> depId;
    std::optional<QString> ubicacion;
    bool debajoDelMinimo = false;
    bool enElMinimo = false;
    bool vencidos = false;
    std::optional<double> menorQue;
    std::optional<double> mayorQue;
};

class FiltroStock {
public:
    // The product list of the stock report filter: the stock of every product
    // when neither criterion is given; otherwise the active products that have
    // a lot with stock (at the location, when given) in the category (when
    // given), each with the stock of all its lots.
    static CommandStatement listaProductos(const Dialect &dialect, const std::optional<int> &catId,
                                           const std::optional<QString> &ubicacion);

    // The rows of the summary report for the same list: one row per lot of
    // each listed product (only its lots at the location, when given) with
    // its warehouse.
    static CommandStatement resumenLotes(const Dialect &dialect, const std::optional<int> &catId,
                                         const std::optional<QString> &ubicacion);

    // The detailed report's statement (TotalStock) for a filter: the stored
    // statement with its product level narrowed to the category and the
    // location and its lot level to the location. nullopt when neither box is
    // checked: the command then keeps the statement it holds.
    static std::optional<CommandStatement> totalStock(const Dialect &dialect,
                                                      const CommandStatement &stored,
                                                      const FiltroReporteLotes &filtro);

    // The stock search: every lot in an existing warehouse that meets every
    // criterion set. A lot expires the day after its expiry date.
    static CommandStatement busquedaStock(const Dialect &dialect, const FiltroBusquedaStock &filtro,
                                          const QDate &hoy = Reloj::hoy());

    // A quantity bound of the stock search: the number typed ("." as the
    // decimal separator) when it is above 0.5; nullopt leaves the bound out.
    static std::optional<double> limiteUnidades(const QString &texto);
};

// The filter the stock report filter last handed to its detailed report, for
// the layout to read while it initialises.
void publicarFiltroReporteLotes(const FiltroReporteLotes &filtro);
FiltroReporteLotes filtroReporteLotes();

} // namespace pexalo
