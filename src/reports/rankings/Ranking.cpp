/*
 * Turns each of the four rankings into a grouped SQL statement and writes a fetched ranking to a
 * spreadsheet. fuente gives each ranking its columns, joined tables, date column and the condition
 * that leaves annulled rows out. sentenciaRanking appends the period bounds as bound values and
 * orders the groups. definicionRanking holds the fixed names and titles, which escribirRanking
 * uses to title the sheet and chart. It writes rows from row 6 down, reports progress for each
 * row, then frames the rows and charts them.
 */
#include "Ranking.h"

#include "core/Formatos.h"
#include "office/ExcelVbAvanzado.h"
#include "reports/layouts/RankingLayouts.h"

#include <QLocale>

namespace pexalo::reports {
namespace {

// How a ranking reads its source: the identifier and name columns, the
// amount, the tables, the date column and what leaves annulled rows out.
struct Fuente {
    QString identificador;
    QString nombre;
    QString importe;
    QString tablas;
    QString fecha;
    // Condition text that opens the WHERE clause; its ? marks take valoresVigente in order, before
    // any date value sentenciaRanking appends.
    QString vigente;
    QVariantList valoresVigente;
};

// Profit for each sold line is (price − cost) × quantity, summed per group: price 12, cost 8 and
// quantity 5 add 20.
const QString ganancia
    = QStringLiteral("SUM((vp.VenProPrecio - vp.VenProCosto) * vp.VenProCantidad)");
// Investment adds the accepted prices from the orders view; a group whose prices are all Null sums
// to Null.
const QString inversion = QStringLiteral("SUM(o.PrePrecio)");

Fuente fuente(Ranking ranking)
{
    const QString ventaVigente = QStringLiteral("v.VenAnulada = 0");
    // An order with no state counts as valid. Without the IS NULL test, NULL <> ? would be unknown
    // and those orders would drop out. Only the bound state is excluded.
    const QString ordenVigente = QStringLiteral("(o.OrdEstado IS NULL OR o.OrdEstado <> ?)");
    const QVariantList anulada = {QStringLiteral("Anulada")};
    // Both order rankings read this view under alias o, which their column names and conditions
    // rely on.
    const QString ordenes = QStringLiteral("v_ordenes_preciosaceptados o");
    switch (ranking) {
    case Ranking::Productos:
        // Sales are reached through their lines, so each sale line adds its own profit to its
        // product.
        return {QStringLiteral("p.ProCodigo"), QStringLiteral("p.ProDescripcion"), ganancia,
                QStringLiteral("productos p INNER JOIN ventas_productos vp ON p.ProId = vp.ProId "
                               "INNER JOIN ventas v ON vp.VenId = v.VenId"),
                QStringLiteral("v.VenFecha"), ventaVigente, {}};
    case Ranking::Clientes:
        // Joined from customer to sale to sale line, so a customer's profit adds up every line of
        // every valid sale.
        return {QStringLiteral("c.EmpId"), QStringLiteral("c.EmpNombreFantasia"), ganancia,
                QStringLiteral("contactos c INNER JOIN ventas v ON v.EmpId = c.EmpId "
                               "INNER JOIN ventas_productos vp ON v.VenId = vp.VenId"),
                QStringLiteral("v.VenFecha"), ventaVigente, {}};
    case Ranking::Sectores:
        return {QStringLiteral("o.SecId"), QStringLiteral("o.SecDescripcion"), inversion, ordenes,
                QStringLiteral("o.OrdFecGestion"), ordenVigente, anulada};
    case Ranking::CentrosDeCosto:
        return {QStringLiteral("o.CenCosId"), QStringLiteral("o.CenCosDescripcion"), inversion,
                ordenes, QStringLiteral("o.OrdFecGestion"), ordenVigente, anulada};
    }
    // All four enum values return above, so this is reached only with a value outside the enum.
    Q_UNREACHABLE();
}

QString fechaCortaDelIdioma(const QDate &fecha)
{
    // Dates follow the short form of the current locale.
    return localeActual().toString(fecha, QLocale::ShortFormat);
}

} // namespace

const DefinicionRanking &definicionRanking(Ranking ranking)
{
    // Each definition is built once, on the first call, and returned by reference, so callers may
    // keep the reference.
    static const DefinicionRanking productos{
        QStringLiteral("frmBusquedaRankingProductos"),
        QStringLiteral("Reporte de Ganancias por Producto"),
        QStringLiteral("RANKING DE PRODUCTOS"), QStringLiteral("GANANCIA POR PRODUCTO"),
        dtrRankingProductos};
    static const DefinicionRanking clientes{
        QStringLiteral("frmBusquedaRankingClientes"),
        QStringLiteral("Reporte de Ganancias por Cliente"),
        QStringLiteral("RANKING DE CLIENTES"), QStringLiteral("GANANCIA POR CLIENTE"),
        dtrRankingClientes};
    static const DefinicionRanking sectores{
        QStringLiteral("frmBusquedaRankingSectores"),
        QStringLiteral("Reporte de Inversión por Sector"),
        QStringLiteral("INVERSION POR SECTOR"), QStringLiteral("INVERSION POR SECTOR"),
        dtrRankingSectores};
    static const DefinicionRanking centros{
        QStringLiteral("frmBusquedaRankingCentrosDeCosto"),
        QStringLiteral("Reporte de Inversión por Centro de Costo"),
        QStringLiteral("INVERSION POR CENTRO DE COSTO"),
        QStringLiteral("INVERSION POR CENTRO DE COSTO"), dtrRankingCentrosDeCosto};
    switch (ranking) {
    case Ranking::Productos: return productos;
    case Ranking::Clientes: return clientes;
    case Ranking::Sectores: return sectores;
    case Ranking::CentrosDeCosto: return centros;
    }
    Q_UNREACHABLE();
}

CommandStatement sentenciaRanking(Ranking ranking, const PeriodoRanking &periodo)
{
    const Fuente f = fuente(ranking);
    QString condicion = f.vigente;
    QVariantList valores = f.valoresVigente;
    // Each bound appends one clause and its value in the same order as the ? marks: the vigente
    // values first (the annulled state for orders), then desde, then hasta.
    if (periodo.desde) {
        condicion += QStringLiteral(" AND ") + f.fecha + QStringLiteral(" >= ?");
        valores.append(*periodo.desde);
    }
    // Before the next day: the whole last day, whatever time a row may carry.
    if (periodo.hasta) {
        condicion += QStringLiteral(" AND ") + f.fecha + QStringLiteral(" < ?");
        // With hasta on the 31st, the statement binds the 1st of the next month with <, so rows at
        // any time on the 31st are still included.
        valores.append(periodo.hasta->addDays(1));
    }
    // Engines disagree on where Null sorts: a group without an amount (orders
    // without an accepted price) goes last on all. Equal amounts by identifier.
    CommandStatement sentencia;
    // The identifier and name are both grouped because both are selected. ORDER BY sorts on a 0/1
    // key that puts Null totals last, then on column 3 (Total) descending, then on column 1
    // (identifier) ascending.
    sentencia.sql = QStringLiteral("SELECT %1, %2, %3 AS Total FROM %4 WHERE %5 GROUP BY %1, %2 "
                                   "ORDER BY CASE WHEN %3 IS NULL THEN 1 ELSE 0 END, 3 DESC, 1")
                        .arg(f.identificador, f.nombre, f.importe, f.tablas, condicion);
    sentencia.values = valores;
    return sentencia;
}

QString textoPeriodo(const PeriodoRanking &periodo)
{
    // Each side is written only when that bound is set; both unset gives an empty string.
    if (periodo.desde && periodo.hasta)
        return fechaCortaDelIdioma(*periodo.desde) + QStringLiteral(" - ")
            + fechaCortaDelIdioma(*periodo.hasta);
    if (periodo.desde)
        return QStringLiteral("Desde el ") + fechaCortaDelIdioma(*periodo.desde);
    if (periodo.hasta)
        return QStringLiteral("Hasta el ") + fechaCortaDelIdioma(*periodo.hasta);
    return {};
}

void escribirRanking(ExcelVbAvanzado &excel, Ranking ranking, Recordset &filas,
                     const PeriodoRanking &periodo,
                     const std::function<void(int escritas, int total)> &avance)
{
    const DefinicionRanking &definicion = definicionRanking(ranking);
    const QString &titulo = definicion.tituloHoja;
    excel.Crear();
    excel.NewBook();
    // The sheet is renamed to the ranking title and selected before any cell is written, so the
    // title in A1 and the rows all land on it.
    excel.RenameSheet(1, titulo);
    excel.SelSheet(titulo);
    excel.SetCell(titulo, QStringLiteral("A1"));
    excel.FormatoTitulo(QStringLiteral("A1"));
    excel.SetCell(QStringLiteral("PERIODO: "), QStringLiteral("A3"));
    excel.SetCell(textoPeriodo(periodo), QStringLiteral("B3"));
    excel.SetCell(QStringLiteral("CÓDIGO"), QStringLiteral("B5"), true, true);
    excel.SetCell(QStringLiteral("NOMBRE"), QStringLiteral("C5"), true, true);
    excel.SetCell(QStringLiteral("GANANCIAS"), QStringLiteral("D5"), true, true);
    excel.Encuadrar(QStringLiteral("B5:B5"));
    excel.Encuadrar(QStringLiteral("C5:C5"));
    excel.Encuadrar(QStringLiteral("D5:D5"));

    // total is given to avance along with the running count, so the caller can show 1 of total, 2
    // of total, and so on.
    const int total = filas.recordCount();
    // Total is looked up by name, while the identifier and name are read at positions 0 and 1,
    // matching the order of the SELECT.
    const int importe = filas.fieldIndex(QStringLiteral("Total"));
    const int primera = 6;
    int fila = primera;
    for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
        const QString numero = QString::number(fila);
        excel.SetCell(filas.value(0), QStringLiteral("B") + numero);
        excel.SetCell(filas.value(1), QStringLiteral("C") + numero);
        excel.SetCell(filas.value(importe), QStringLiteral("D") + numero);
        ++fila;
        // fila has already been advanced, so fila − primera is the number of rows written: 1 after
        // the first row.
        if (avance)
            avance(fila - primera, total);
    }
    // An empty ranking has no table to frame and nothing to chart.
    if (fila > primera) {
        // fila is one past the last row written: three rows fill rows 6 to 8, so ultima is 8 and
        // the frame is B6:D8.
        const QString ultima = QString::number(fila - 1);
        excel.ReCuadrar(QStringLiteral("B6:D") + ultima);
        // The chart takes names from C6 down and amounts down to D of the last row, titled with
        // the chart title from the ranking's definition.
        excel.CrearGraficoTorta(QStringLiteral("C6"), QStringLiteral("D") + ultima, titulo,
                                definicion.tituloGrafico);
    }
    excel.Mostrar();
}

} // namespace pexalo::reports
