#include "DataEnvironmentCommands.h"

// Conventions of these statements, which run unchanged on SQLite, PostgreSQL
// and MariaDB:
// - tables in lower case as created (MariaDB tells letter case in table names);
// - Yes/No columns tested with "= 0";
// - text lists ordered by LOWER(column), so that every engine orders "alfa"
//   before "Zeta" as the users expect, and the incremental searches of the
//   grids, which compare without regard to case, find what they look for;
// - hierarchical commands are levels related in the program: the constant
//   column Expr1000 (1 in every row) hangs every document under the single
//   total row;
// - the lists of documents, lines and products that nothing edits through
//   the data environment are read-only: documents and products are written
//   only by their own saves (one transaction, stock through the movement
//   service), and lines have two-column keys.

namespace pexalo {
namespace {

using Kind = UpdatableTable::Kind;

CommandStatement statement(const char *sql, std::vector<CommandStatement> children = {},
                           QVariantList values = {})
{
    CommandStatement made;
    made.sql = QString::fromUtf8(sql);
    made.values = std::move(values);
    made.children = std::move(children);
    return made;
}

CommandStatement level(const char *name, const char *parentColumn, const char *childColumn,
                       const char *sql, std::vector<CommandStatement> children = {})
{
    CommandStatement made = statement(sql, std::move(children));
    made.name = QString::fromUtf8(name);
    made.parentColumn = QString::fromUtf8(parentColumn);
    made.childColumn = QString::fromUtf8(childColumn);
    return made;
}

// A total row, its documents under it and each document's lines under them;
// under the total row too, every line's Cantidad and Precio (Importes), from
// which the reports add up the amount of every document of the kind as the
// printed documents state a line's amount.
CommandStatement documentTotals(const char *totalSql, const char *amountsSql,
                                const char *documents, const char *documentSql, const char *lines,
                                const char *lineSql, const char *documentKey)
{
    return statement(totalSql,
                     {level(documents, "Expr1000", "Expr1000", documentSql,
                            {level(lines, documentKey, documentKey, lineSql)}),
                      level("Importes", "Expr1000", "Expr1000", amountsSql)});
}

UpdatableTable table(const char *name, const char *key, bool autonumber,
                     QList<UpdatableTable::Column> columns)
{
    return UpdatableTable{QString::fromUtf8(name), QString::fromUtf8(key), autonumber,
                          std::move(columns)};
}

UpdatableTable::Column column(const char *name, Kind kind)
{
    return {QString::fromUtf8(name), kind};
}

} // namespace

QList<CommandDefinition> dataEnvironmentCommands()
{
    QList<CommandDefinition> commands;
    auto add = [&commands](const char *name, CommandStatement stored,
                           std::optional<UpdatableTable> writes = std::nullopt) {
        commands.append({QString::fromUtf8(name), std::move(stored), std::move(writes)});
    };

    add("Sectores", statement("SELECT * FROM sectores ORDER BY LOWER(SecDescripcion)"),
        table("sectores", "SecId", true,
              {column("SecId", Kind::Integer), column("SecDescripcion", Kind::Text),
               column("SecDesactivado", Kind::YesNo)}));

    add("Categorias", statement("SELECT * FROM categorias ORDER BY LOWER(CatDescripcion)"),
        table("categorias", "CatId", true,
              {column("CatId", Kind::Integer), column("CatDescripcion", Kind::Text),
               column("CatDesactivada", Kind::YesNo)}));

    add("Productos_Categorias",
        statement("SELECT * FROM categorias ORDER BY LOWER(CatDescripcion)",
                  {level("Productos", "CatId", "CatId",
                         "SELECT * FROM productos WHERE ProDesactivado = 0 "
                         "ORDER BY LOWER(ProDescripcion)")}));

    add("ListadoProductos",
        statement(
            "SELECT * FROM productos WHERE ProDesactivado = 0 ORDER BY LOWER(ProDescripcion)"));

    // A delivery note without a customer or a sector is listed with them empty.
    add("TotalRemitos",
        documentTotals("SELECT 1 AS Expr1000, SUM(RP.RemProPrecio * RP.RemProCantidad) AS TOTAL "
                       "FROM remitos R INNER JOIN remitos_productos RP ON R.RemId = RP.RemId",
                       "SELECT 1 AS Expr1000, RP.RemProCantidad AS Cantidad, "
                       "RP.RemProPrecio AS Precio "
                       "FROM remitos R INNER JOIN remitos_productos RP ON R.RemId = RP.RemId",
                       "Remitos",
                       "SELECT 1 AS Expr1000, R.*, S.*, C.EmpNombreFantasia "
                       "FROM remitos R LEFT JOIN sectores S ON R.SecId = S.SecId "
                       "LEFT JOIN contactos C ON R.EmpId = C.EmpId "
                       "ORDER BY R.RemFecha ASC, R.RemId",
                       "Remitos_Productos",
                       "SELECT RP.*, P.*, RP.RemProPrecio * RP.RemProCantidad AS SUBTOTAL "
                       "FROM remitos_productos RP, productos P WHERE RP.ProId = P.ProId",
                       "RemId"));

    // Lots relate to a warehouse row by product and warehouse together, so that
    // a product held in two warehouses lists each lot once, under its own. The
    // warehouse rows are those the lots lie in, with the warehouse total when
    // one is stored: a lot whose warehouse has no total row is listed too.
    // Each lot carries its product's cost, and the total row every lot's
    // quantity and cost (Importes), for the report to value them as the
    // printed documents value a line.
    add("TotalStock",
        statement(
            "SELECT 1 AS Expr1000, SUM(P.ProCosto * L.LotCantidad) AS TotalGeneral "
            "FROM lotes L, productos P WHERE L.ProId = P.ProId",
            {level("Productos_Lotes", "Expr1000", "Expr1000",
                   "SELECT 1 AS Expr1000, P.* FROM productos P WHERE P.ProDesactivado = 0 "
                   "AND P.ProId IN (SELECT ProId FROM lotes) ORDER BY LOWER(P.ProDescripcion)",
                   {level("Depositos_Productos", "ProId", "ProId",
                          "SELECT L.DepId, L.ProId, DP.DepCantidad, D.DepNombre "
                          "FROM (SELECT DISTINCT ProId, DepId FROM lotes) L "
                          "LEFT JOIN depositos_productos DP "
                          "ON DP.DepId = L.DepId AND DP.ProId = L.ProId "
                          "LEFT JOIN depositos D ON D.DepId = L.DepId "
                          "ORDER BY CASE WHEN D.DepNombre IS NULL THEN 1 ELSE 0 END, "
                          "LOWER(D.DepNombre), L.DepId",
                          {level("Lotes", "ProId, DepId", "ProId, DepId",
                                 "SELECT DISTINCT L.*, P.ProCosto, "
                                 "P.ProCosto * L.LotCantidad AS SubTotal "
                                 "FROM lotes L, productos P WHERE L.ProId = P.ProId "
                                 "ORDER BY L.LotIngreso")})}),
             level("Importes", "Expr1000", "Expr1000",
                   "SELECT 1 AS Expr1000, L.LotCantidad AS Cantidad, P.ProCosto AS Precio "
                   "FROM lotes L, productos P WHERE L.ProId = P.ProId")}));

    add("CFacturas", statement("SELECT * FROM facturas"));

    add("CRemitos", statement("SELECT * FROM remitos"));

    add("CProductos", statement("SELECT * FROM productos ORDER BY LOWER(ProDescripcion)"));

    add("CStockMinimo", statement("SELECT * FROM cantidad_stock WHERE PROMINIMO > CANTIDAD"));

    add("CVencidos", statement("SELECT * FROM venc_proximo"));

    add("Usuarios", statement("SELECT * FROM usuarios"),
        table("usuarios", "UsuId", true,
              {column("UsuId", Kind::Integer), column("UsuLogin", Kind::Text),
               column("UsuPassword", Kind::Text), column("UsuNombre", Kind::Text),
               column("UsuDesactivado", Kind::YesNo)}));

    add("CCantidadStock", statement("SELECT * FROM cantidad_stock ORDER BY LOWER(PRODESCRIPCION)"));

    // Each name once whatever its letter case (names compare without regard
    // to case everywhere); the missing name first, on every engine.
    add("Solicitantes",
        statement("SELECT MIN(RemNomSolicitante) AS REMNOMSOLICITANTE FROM remitos "
                  "GROUP BY LOWER(RemNomSolicitante) "
                  "ORDER BY CASE WHEN LOWER(RemNomSolicitante) IS NULL THEN 0 ELSE 1 END, "
                  "LOWER(RemNomSolicitante)"));

    add("Stock",
        statement("SELECT * FROM productos P, lotes L, depositos D "
                  "WHERE P.ProId = L.ProId AND L.DepId = D.DepId"));

    // Each value once whatever its letter case; the missing value first.
    add("UnidadesDeMedida",
        statement("SELECT MIN(ProUnidadMedida) AS PROUNIDADMEDIDA FROM productos "
                  "GROUP BY LOWER(ProUnidadMedida) "
                  "ORDER BY CASE WHEN LOWER(ProUnidadMedida) IS NULL THEN 0 ELSE 1 END, "
                  "LOWER(ProUnidadMedida)"));

    add("Monedas",
        statement("SELECT MIN(ProMoneda) AS PROMONEDA FROM productos GROUP BY LOWER(ProMoneda) "
                  "ORDER BY CASE WHEN LOWER(ProMoneda) IS NULL THEN 0 ELSE 1 END, "
                  "LOWER(ProMoneda)"));

    add("CLotes", statement("SELECT * FROM lotes"),
        table("lotes", "LotId", true,
              {column("LotId", Kind::Integer), column("ProId", Kind::Integer),
               column("DepId", Kind::Integer), column("LotNumero", Kind::Text),
               column("LotCantidad", Kind::Double), column("LotIngreso", Kind::Date),
               column("LotVencimiento", Kind::Date), column("LotUbicacion", Kind::Text)}));

    // The purchases report sets this statement, or the same with its filter,
    // before every opening.
    add("TotalFacturas",
        documentTotals("SELECT 1 AS Expr1000, SUM(FP.FacProCosto * FP.FacProCantidad) AS TOTAL "
                       "FROM facturas F INNER JOIN facturas_productos FP ON F.FacId = FP.FacId",
                       "SELECT 1 AS Expr1000, FP.FacProCantidad AS Cantidad, "
                       "FP.FacProCosto AS Precio "
                       "FROM facturas F INNER JOIN facturas_productos FP ON F.FacId = FP.FacId",
                       "Facturas",
                       "SELECT 1 AS Expr1000, F.*, V.* FROM facturas F, contactos V "
                       "WHERE F.EmpId = V.EmpId ORDER BY F.FacFecha ASC",
                       "Facturas_Productos",
                       "SELECT FP.*, P.*, FP.FacProCosto * FP.FacProCantidad AS SUBTOTAL "
                       "FROM facturas_productos FP, productos P WHERE FP.ProId = P.ProId",
                       "FacId"));

    add("CFacturas_Productos",
        statement("SELECT FP.*, P.*, FP.FacProCosto * FP.FacProCantidad AS SUBTOTAL "
                  "FROM facturas_productos FP, productos P WHERE FP.ProId = P.ProId"));

    add("CRemitos_Productos",
        statement("SELECT RP.*, P.*, RP.RemProPrecio * RP.RemProCantidad AS SUBTOTAL "
                  "FROM remitos_productos RP, productos P WHERE RP.ProId = P.ProId"));

    add("CLotesUbicaciones",
        statement(
            "SELECT MIN(LotUbicacion) AS LOTUBICACION FROM lotes GROUP BY LOWER(LotUbicacion) "
            "ORDER BY CASE WHEN LOWER(LotUbicacion) IS NULL THEN 0 ELSE 1 END, "
            "LOWER(LotUbicacion)"));

    add("CProductosActivos",
        statement(
            "SELECT * FROM productos WHERE ProDesactivado = 0 ORDER BY LOWER(ProDescripcion)"));

    add("CCategoriasActivas",
        statement(
            "SELECT * FROM categorias WHERE CatDesactivada = 0 ORDER BY LOWER(CatDescripcion)"));

    // Two total rows, delivery notes (Ident 1, lines at their price) and
    // purchases (Ident 2, lines at their cost), each with its documents and
    // their lines, and every line of its kind (Importes). A delivery note and
    // a purchase may share a number as Id, so the levels relate on Ident and
    // Id together.
    add("TotalFacturasRemitos",
        statement(
            "SELECT 1 AS Ident, SUM(RP.RemProPrecio * RP.RemProCantidad) AS TOTAL "
            "FROM remitos R INNER JOIN remitos_productos RP ON R.RemId = RP.RemId "
            "UNION ALL "
            "SELECT 2 AS Ident, SUM(FP.FacProCosto * FP.FacProCantidad) AS TOTAL "
            "FROM facturas F INNER JOIN facturas_productos FP ON F.FacId = FP.FacId "
            "ORDER BY Ident",
            {level("FacturasRemitos", "Ident", "Ident",
                   "SELECT 1 AS Ident, 'Remito' AS Tipo, RemId AS Id, RemNumero AS Numero, "
                   "RemFecha AS Fecha, UsuLogin AS Login FROM remitos "
                   "UNION ALL "
                   "SELECT 2 AS Ident, 'Compra' AS Tipo, FacId AS Id, FacNumero AS Numero, "
                   "FacFecha AS Fecha, UsuLogin AS Login FROM facturas "
                   "ORDER BY Ident, Fecha, Id",
                   {level("FacturasRemitos_Productos", "Ident, Id", "Ident, Id",
                          "SELECT 1 AS Ident, RP.RemId AS Id, RP.RemProCantidad AS Cantidad, "
                          "RP.RemProPrecio AS Importe, RP.RemProMoneda AS Moneda, "
                          "RP.RemProPrecio * RP.RemProCantidad AS SUBTOTAL, P.* "
                          "FROM remitos_productos RP INNER JOIN productos P "
                          "ON RP.ProId = P.ProId "
                          "UNION ALL "
                          "SELECT 2 AS Ident, FP.FacId AS Id, FP.FacProCantidad AS Cantidad, "
                          "FP.FacProCosto AS Importe, FP.FacProMoneda AS Moneda, "
                          "FP.FacProCosto * FP.FacProCantidad AS SUBTOTAL, P.* "
                          "FROM facturas_productos FP INNER JOIN productos P "
                          "ON FP.ProId = P.ProId")}),
             level("Importes", "Ident", "Ident",
                   "SELECT 1 AS Ident, RP.RemProCantidad AS Cantidad, RP.RemProPrecio AS Precio "
                   "FROM remitos R INNER JOIN remitos_productos RP ON R.RemId = RP.RemId "
                   "UNION ALL "
                   "SELECT 2 AS Ident, FP.FacProCantidad AS Cantidad, FP.FacProCosto AS Precio "
                   "FROM facturas F INNER JOIN facturas_productos FP ON F.FacId = FP.FacId")}));

    // One total row per quote, each related to its own quote only: its lines
    // once and its other costs once. The rows print in this level's order,
    // so it is the quotes' order, oldest first; a quote without its customer
    // has no row here either.
    add("TotalPresupuestos",
        statement(
            "SELECT R.PreId AS PREID, "
            "COALESCE((SELECT SUM(RP.PreProPrecio * RP.PreProCantidad) "
            "FROM presupuestos_productos RP WHERE RP.PreId = R.PreId), 0) "
            "+ COALESCE(R.PreOtroPrecio1, 0) + COALESCE(R.PreOtroPrecio2, 0) "
            "+ COALESCE(R.PreOtroPrecio3, 0) AS TOTAL "
            "FROM presupuestos R INNER JOIN contactos C ON R.EmpId = C.EmpId "
            "ORDER BY R.PreFecha ASC, R.PreId",
            {level("Presupuestos", "PREID", "PreId",
                   "SELECT p.*, p.PreSaludo || ' ' || c.EmpNombreFantasia AS Saludo, "
                   "p.PreOtroPrecio1 + p.PreOtroPrecio2 + p.PreOtroPrecio3 AS TotalOtrosCostos, "
                   "c.EmpNombreFantasia, c.EmpRuc, c.EmpDireccion "
                   "FROM presupuestos p INNER JOIN contactos c ON p.EmpId = c.EmpId "
                   "ORDER BY p.PreFecha ASC",
                   {level("Presupuestos_Productos", "PreId", "PreId",
                          "SELECT RP.*, RP.PreProPrecio * RP.PreProCantidad AS SUBTOTAL, P.* "
                          "FROM presupuestos_productos RP, productos P "
                          "WHERE RP.ProId = P.ProId")})}));

    add("CVinculosActivos",
        statement(
            "SELECT * FROM vinculos WHERE VinDesactivado = 0 ORDER BY LOWER(VinDescripcion)"));

    add("TotalVentas",
        documentTotals("SELECT 1 AS Expr1000, SUM(RP.VenProPrecio * RP.VenProCantidad) AS TOTAL "
                       "FROM ventas R INNER JOIN ventas_productos RP ON R.VenId = RP.VenId",
                       "SELECT 1 AS Expr1000, RP.VenProCantidad AS Cantidad, "
                       "RP.VenProPrecio AS Precio "
                       "FROM ventas R INNER JOIN ventas_productos RP ON R.VenId = RP.VenId",
                       "Ventas",
                       "SELECT 1 AS Expr1000, R.*, C.EmpNombreFantasia FROM ventas R, contactos C "
                       "WHERE R.EmpId = C.EmpId ORDER BY R.VenFecha ASC",
                       "Ventas_Productos",
                       "SELECT RP.*, P.*, RP.VenProPrecio * RP.VenProCantidad AS SUBTOTAL "
                       "FROM ventas_productos RP, productos P WHERE RP.ProId = P.ProId",
                       "VenId"));

    add("TotalVentasDevoluciones",
        documentTotals(
            "SELECT 1 AS Expr1000, SUM(RP.DevProPrecio * RP.DevProCantidad) AS TOTAL "
            "FROM ventas_devoluciones R "
            "INNER JOIN ventas_devoluciones_productos RP ON R.DevId = RP.DevId",
            "SELECT 1 AS Expr1000, RP.DevProCantidad AS Cantidad, RP.DevProPrecio AS Precio "
            "FROM ventas_devoluciones R "
            "INNER JOIN ventas_devoluciones_productos RP ON R.DevId = RP.DevId",
            "Ventas_Devoluciones",
            "SELECT 1 AS Expr1000, R.*, C.EmpNombreFantasia FROM ventas_devoluciones R, "
            "contactos C WHERE R.EmpId = C.EmpId ORDER BY R.DevFecha ASC",
            "Ventas_Devoluciones_Productos",
            "SELECT RP.*, P.*, RP.DevProPrecio * RP.DevProCantidad AS SUBTOTAL "
            "FROM ventas_devoluciones_productos RP, productos P WHERE RP.ProId = P.ProId",
            "DevId"));

    add("TotalFacturasDevoluciones",
        documentTotals(
            "SELECT 1 AS Expr1000, SUM(RP.DevProPrecio * RP.DevProCantidad) AS TOTAL "
            "FROM facturas_devoluciones R "
            "INNER JOIN facturas_devoluciones_productos RP ON R.DevId = RP.DevId",
            "SELECT 1 AS Expr1000, RP.DevProCantidad AS Cantidad, RP.DevProPrecio AS Precio "
            "FROM facturas_devoluciones R "
            "INNER JOIN facturas_devoluciones_productos RP ON R.DevId = RP.DevId",
            "Facturas_Devoluciones",
            "SELECT 1 AS Expr1000, R.*, C.EmpNombreFantasia FROM facturas_devoluciones R, "
            "contactos C WHERE R.EmpId = C.EmpId ORDER BY R.DevFecha ASC",
            "Facturas_Devoluciones_Productos",
            "SELECT RP.*, P.*, RP.DevProPrecio * RP.DevProCantidad AS SUBTOTAL "
            "FROM facturas_devoluciones_productos RP, productos P WHERE RP.ProId = P.ProId",
            "DevId"));

    // The warehouse code is typed by the user, not numbered by the engine.
    add("Depositos", statement("SELECT * FROM depositos ORDER BY LOWER(DepNombre)"),
        table("depositos", "DepId", false,
              {column("DepId", Kind::Integer), column("DepNombre", Kind::Text),
               column("DepDireccion", Kind::Text), column("DepDesactivado", Kind::YesNo)}));

    add("CRecibos",
        statement("SELECT R.RecId, R.RecNumero, R.RecFecha, C.EmpNombreFantasia, R.RecImporte, "
                  "V.VenNumero, R.RecAnulado, R.UsuLogin, R.CtaId "
                  "FROM recibos R LEFT JOIN ventas V ON R.CtaIdSobre = V.CtaId "
                  "AND R.CtaIdSobre <> 0 "
                  "LEFT JOIN contactos C ON R.EmpId = C.EmpId"));

    add("CRecibosProveedores",
        statement("SELECT R.RecId, R.RecNumero, R.RecFecha, C.EmpNombreFantasia, R.RecImporte, "
                  "F.FacNumero, R.RecAnulado, R.UsuLogin, R.CtaId "
                  "FROM recibos_proveedores R LEFT JOIN facturas F ON R.CtaIdSobre = F.CtaId "
                  "AND R.CtaIdSobre <> 0 "
                  "LEFT JOIN contactos C ON R.EmpId = C.EmpId"));

    add("Acreedores",
        statement("SELECT EmpId, EmpNombreFantasia FROM contactos",
                  {level("Acreedores_Facturas", "EmpId", "EmpId",
                         "SELECT F.EmpId, F.TipDocDescripcion, F.FacNumero, F.FacFecha, A.Importe "
                         "FROM facturas F INNER JOIN acreedores A ON F.FacId = A.FacId")}));

    add("Deudores",
        statement("SELECT EmpId, EmpNombreFantasia FROM contactos",
                  {level("Deudores_Ventas", "EmpId", "EmpId",
                         "SELECT V.EmpId, V.TipDocDescripcion, V.VenNumero, V.VenFecha, D.Importe "
                         "FROM ventas V INNER JOIN deudores D ON V.VenId = D.VenId "
                         "WHERE V.VenAnulada = 0")}));

    // The document types of purchases, for the purchases report filter's list.
    add("TiposDocumento",
        statement("SELECT TipDocDescripcion FROM \"tipos de documento\" WHERE TipDocOperacion = ? "
                  "ORDER BY LOWER(TipDocDescripcion)",
                  {}, {QStringLiteral("Compra")}));

    return commands;
}

} // namespace pexalo
