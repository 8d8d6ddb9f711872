// The four rankings over a period: profit from sales by product and by
// customer, investment from the accepted prices of purchase orders by sector
// and by cost centre. Each gives its statement with the dates bound, and
// writes its rows to a spreadsheet with a pie chart.
//
// Annulled sales and annulled orders are left out; both bounds of the period
// take in their whole day.
#pragma once

#include "data/Command.h"
#include "data/Recordset.h"
#include "reports/layouts/LayoutParts.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace pexalo {
class ExcelVbAvanzado;
}

namespace pexalo::reports {

enum class Ranking { Productos, Clientes, Sectores, CentrosDeCosto };

// What tells the four rankings apart, besides their statements.
struct DefinicionRanking {
    QString formulario;    // the form's name in the registry
    QString titulo;        // the form's caption
    QString tituloHoja;    // the sheet's name and its title in A1
    QString tituloGrafico; // the pie chart's title
    ReportDefinition (*reporte)();
};

const DefinicionRanking &definicionRanking(Ranking ranking);

// A bound left unset leaves that side of the period open.
struct PeriodoRanking {
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
};

// The ranking's rows: identifier, name and Total (a sum; Null when nothing in
// it has an amount), one per identifier and name, the largest Total first and
// rows without one last.
CommandStatement sentenciaRanking(Ranking ranking, const PeriodoRanking &periodo);

// The period as the spreadsheet states it, the dates in the chosen
// language's short form: "d1 - d2", "Desde el d1", "Hasta el d2", or "" for
// an open period.
QString textoPeriodo(const PeriodoRanking &periodo);

// Writes the rows of `filas`, from its first, into a new workbook of `excel`
// under the ranking's title, the period and the headings "CÓDIGO", "NOMBRE",
// "GANANCIAS", framed, with a pie of the amounts by name on a chart sheet,
// then shows it. A ranking without rows writes its headings and neither the
// table's frame nor the chart. `avance` hears of each row written and how many
// there are. Throws what the spreadsheet throws.
void escribirRanking(ExcelVbAvanzado &excel, Ranking ranking, Recordset &filas,
                     const PeriodoRanking &periodo,
                     const std::function<void(int escritas, int total)> &avance = {});

} // namespace pexalo::reports
