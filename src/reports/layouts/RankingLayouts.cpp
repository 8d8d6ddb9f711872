/*
 * Builds the four ranking list reports from one shared shape: a code column, a name column and an
 * amount column read from Total. Each public builder only passes ranking the report's name,
 * caption, title, identifier column, name heading and name column. abrirRanking then opens
 * whichever definition it is handed, over the recordset the ranking form passes.
 */
#include "RankingLayouts.h"

namespace pexalo::reports {
namespace {

// Columns start at x 0, 28 and 142 with widths 25, 112 and 48, so the name ends at 140 and the
// amount, shown with two decimals, ends at 190.
ReportDefinition ranking(const QString &name, const QString &caption, const QString &title,
                         const QString &code, const QString &nameHeading,
                         const QString &nameColumn)
{
    // "Ganancias" heads the amount in all four, investment included.
    ReportLayout layout = listLayout(
        name, caption, title, QStringLiteral("Ranking_Detail"),
        {{QStringLiteral("Código"), code, 0, 25},
         {nameHeading, nameColumn, 28, 112, Qt::AlignLeft, {}, true},
         {QStringLiteral("Ganancias"), QStringLiteral("Total"), 142, 48, Qt::AlignHCenter,
          DisplayFormat::number(2, true)}});
    // The definition carries an empty ReportData; the rows come from the recordset that
    // abrirRanking hands to openReport.
    return {layout, ReportData(), ReportOptions{true, nullptr, {}}};
}

} // namespace

ReportDefinition dtrRankingProductos()
{
    return ranking(QStringLiteral("dtrRankingProductos"), QStringLiteral("Ranking de Productos"),
                   QStringLiteral("RANKING DE PRODUCTOS"), QStringLiteral("ProCodigo"),
                   QStringLiteral("Descripción del producto"), QStringLiteral("ProDescripcion"));
}

ReportDefinition dtrRankingClientes()
{
    return ranking(QStringLiteral("dtrRankingClientes"), QStringLiteral("Ganancias por Cliente"),
                   QStringLiteral("GANANCIAS POR CLIENTE"), QStringLiteral("EmpId"),
                   QStringLiteral("Nombre"), QStringLiteral("EmpNombreFantasia"));
}

ReportDefinition dtrRankingSectores()
{
    return ranking(QStringLiteral("dtrRankingSectores"), QStringLiteral("Inversión por Sector"),
                   QStringLiteral("INVERSIÓN POR SECTOR"), QStringLiteral("SecId"),
                   QStringLiteral("Nombre"), QStringLiteral("SecDescripcion"));
}

ReportDefinition dtrRankingCentrosDeCosto()
{
    return ranking(QStringLiteral("dtrRankingCentrosDeCosto"),
                   QStringLiteral("Inversión por Centro de Costo"),
                   QStringLiteral("INVERSIÓN POR CENTRO DE COSTO"), QStringLiteral("CenCosId"),
                   QStringLiteral("Nombre"), QStringLiteral("CenCosDescripcion"));
}

bool abrirRanking(const ReportDefinition &layout, const Recordset &ranking)
{
    // The layout and the rows arrive separately, so any of the four definitions can be shown over
    // any ranking recordset that has the columns it names.
    return openReport(layout, ranking);
}

} // namespace pexalo::reports
