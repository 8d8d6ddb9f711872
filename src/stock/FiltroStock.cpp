/*
 * Builds the SQL and bound values of the stock listings. These are the product list and the lot
 * summary, a rewrite of the stored total-stock report's statement tree, and the stock search with
 * its optional filters. productosConStock supplies the shared product condition, and
 * Dialect::sameText makes each location comparison. limiteUnidades reads a typed unit limit. One
 * process-wide lot report filter is stored by publicarFiltroReporteLotes and copied out by
 * filtroReporteLotes.
 */
#include "FiltroStock.h"

#include "core/NumeroTecleado.h"
#include "data/Dialect.h"

// Locations compare as Access compared them: without regard to letter case,
// and a lot without a location is at the empty location, which is what the
// location lists show for it. Values are always bound, so quotes, "%" and "_"
// in a location are plain characters.

namespace pexalo {
namespace {

// Letter case aside as every other comparison of texts: by the engine's rule.
QString enUbicacionLote(const Dialect &dialect)
{
    // For queries where lotes is aliased L; enUbicacion serves subqueries on unaliased lotes.
    return dialect.sameText(QStringLiteral("COALESCE(L.LotUbicacion, '')"));
}

QString enUbicacion(const Dialect &dialect)
{
    return dialect.sameText(QStringLiteral("COALESCE(LotUbicacion, '')"));
}

// The empty location bound as an empty text: a null QString would bind Null,
// which matches nothing.
QString ubicacionBuscada(const QString &ubicacion)
{
    // e.g. a null QString binds "", so lots with a null location match through the COALESCE.
    return ubicacion.isNull() ? QStringLiteral("") : ubicacion;
}

// The products S1 to S3 list: active, in the category, and holding stock in
// some lot (at the location).
struct Condiciones {
    QString sql;
    QVariantList valores;
};

Condiciones productosConStock(const Dialect &dialect, const std::optional<int> &catId,
                              const std::optional<QString> &ubicacion)
{
    Condiciones made;
    // Values are appended in placeholder order: category first, then location.
    made.sql = QStringLiteral("P.ProDesactivado = 0");
    if (catId) {
        made.sql += QStringLiteral(" AND P.CatId = ?");
        made.valores.append(*catId);
    }
    made.sql += QStringLiteral(" AND P.ProId IN (SELECT ProId FROM lotes WHERE LotCantidad > 0");
    if (ubicacion) {
        made.sql += QStringLiteral(" AND ") + enUbicacion(dialect);
        // With a category too, the location is taken without its surrounding blanks.
        made.valores.append(ubicacionBuscada(catId ? ubicacion->trimmed() : *ubicacion));
    }
    made.sql += QLatin1Char(')');
    return made;
}

// Depth-first, parent before children. Returns the first statement whose name matches without
// regard to case, or nullptr when none does.
CommandStatement *nivel(CommandStatement &level, const QString &name)
{
    if (level.name.compare(name, Qt::CaseInsensitive) == 0)
        return &level;
    for (CommandStatement &child : level.children) {
        if (CommandStatement *found = nivel(child, name))
            return found;
    }
    return nullptr;
}

FiltroReporteLotes &filtroPublicado()
{
    // A single filter for the whole process, made on first use.
    static FiltroReporteLotes filtro;
    return filtro;
}

} // namespace

CommandStatement FiltroStock::listaProductos(const Dialect &dialect,
                                             const std::optional<int> &catId,
                                             const std::optional<QString> &ubicacion)
{
    CommandStatement made;
    // With neither filter, the rows of cantidad_stock are matched to products by description.
    if (!catId && !ubicacion) {
        made.sql = QStringLiteral(
            "SELECT P.ProCodigo, P.ProUnidadMedida, C.* FROM cantidad_stock C "
            "INNER JOIN productos P ON C.PRODESCRIPCION = P.ProDescripcion "
            "ORDER BY LOWER(P.ProDescripcion)");
        return made;
    }
    const Condiciones condiciones = productosConStock(dialect, catId, ubicacion);
    // The quantity is the stock of every lot of the product, wherever it lies.
    made.sql = QStringLiteral(
                   "SELECT P.ProCodigo, P.ProDescripcion, P.CatId, P.ProMinimo, "
                   "SUM(L.LotCantidad) AS CANTIDAD, P.ProUnidadMedida "
                   "FROM productos P, lotes L WHERE ")
        + condiciones.sql
        + QStringLiteral(" AND P.ProId = L.ProId "
                         "GROUP BY P.ProCodigo, P.ProDescripcion, P.CatId, P.ProMinimo, "
                         "P.ProUnidadMedida");
    // Summing per product gives, e.g., lots of 4 and 6 a CANTIDAD of 10.
    made.values = condiciones.valores;
    return made;
}

CommandStatement FiltroStock::resumenLotes(const Dialect &dialect,
                                           const std::optional<int> &catId,
                                           const std::optional<QString> &ubicacion)
{
    CommandStatement made;
    made.sql = QStringLiteral(
        "SELECT P.ProId, P.ProCodigo, P.ProDescripcion, P.ProUnidadMedida, P.ProMinimo, "
        "L.LotId, L.LotNumero, L.LotCantidad, L.LotUbicacion, L.LotIngreso, L.LotVencimiento, "
        "L.DepId, D.DepNombre "
        "FROM productos P INNER JOIN lotes L ON L.ProId = P.ProId "
        "LEFT JOIN depositos D ON D.DepId = L.DepId");
    // Two conditions apply: the product must have stock at the location, then each lot listed must
    // itself lie there.
    if (catId || ubicacion) {
        const Condiciones condiciones = productosConStock(dialect, catId, ubicacion);
        made.sql += QStringLiteral(" WHERE ") + condiciones.sql;
        made.values = condiciones.valores;
        if (ubicacion) {
            made.sql += QStringLiteral(" AND ") + enUbicacionLote(dialect);
            // The lot's comparison needs the location bound a second time. e.g. [catId, "A"]
            // becomes [catId, "A", "A"], reusing the trimmed value when a category is set.
            made.values.append(made.values.constLast());
        }
    }
    // Within a product, lots with no entry date come first, then by date, then by LotId.
    made.sql += QStringLiteral(
        " ORDER BY LOWER(P.ProDescripcion), CASE WHEN L.LotIngreso IS NULL THEN 0 ELSE 1 END, "
        "L.LotIngreso, L.LotId");
    return made;
}

std::optional<CommandStatement> FiltroStock::totalStock(const Dialect &dialect,
                                                        const CommandStatement &stored,
                                                        const FiltroReporteLotes &filtro)
{
    // With neither filter on there is no rewritten statement.
    if (!filtro.chkFiltroCategoria && !filtro.chkFiltroUbicacion)
        return std::nullopt;
    CommandStatement made = stored;
    CommandStatement *productos = nivel(made, QStringLiteral("Productos_Lotes"));
    CommandStatement *lotes = nivel(made, QStringLiteral("Lotes"));
    // Both levels must be in the stored tree; without them a release build gives nullopt.
    Q_ASSERT(productos && lotes);
    if (!productos || !lotes)
        return std::nullopt;

    const QString ubicacion = ubicacionBuscada(filtro.dtcUbicaciones.toString());
    // The products level is rebuilt from scratch, so its old values are dropped.
    productos->sql = QStringLiteral(
        "SELECT 1 AS Expr1000, P.* FROM productos P WHERE P.ProDesactivado = 0");
    productos->values.clear();
    if (filtro.chkFiltroCategoria) {
        productos->sql += QStringLiteral(" AND P.CatId = ?");
        productos->values.append(filtro.dtcCategorias.toInt());
    }
    if (filtro.chkFiltroUbicacion) {
        productos->sql += QStringLiteral(" AND P.ProId IN (SELECT ProId FROM lotes WHERE ")
            + enUbicacion(dialect) + QLatin1Char(')');
        productos->values.append(ubicacion);
        // With a location, lots are limited to it; otherwise the stored lots level is kept as it
        // was.
        lotes->sql = QStringLiteral(
                         "SELECT DISTINCT L.*, P.ProCosto, "
                         "P.ProCosto * L.LotCantidad AS SubTotal "
                         "FROM lotes L, productos P WHERE L.ProId = P.ProId AND ")
            + enUbicacionLote(dialect) + QStringLiteral(" ORDER BY L.LotIngreso");
        lotes->values = {ubicacion};
    } else {
        // Without a location, a product qualifies when it has any lot row at all, whatever its
        // quantity.
        productos->sql += QStringLiteral(" AND P.ProId IN (SELECT ProId FROM lotes)");
    }
    productos->sql += QStringLiteral(" ORDER BY LOWER(P.ProDescripcion)");
    return made;
}

CommandStatement FiltroStock::busquedaStock(const Dialect &dialect, const FiltroBusquedaStock &filtro,
                                            const QDate &hoy)
{
    CommandStatement made;
    made.sql = QStringLiteral("SELECT * FROM productos P, lotes L, depositos D "
                              "WHERE P.ProId = L.ProId AND L.DepId = D.DepId");
    if (filtro.catId) {
        made.sql += QStringLiteral(" AND P.CatId = ?");
        made.values.append(*filtro.catId);
    }
    if (filtro.depId) {
        made.sql += QStringLiteral(" AND L.DepId = ?");
        made.values.append(*filtro.depId);
    }
    if (filtro.ubicacion) {
        made.sql += QStringLiteral(" AND ") + enUbicacionLote(dialect);
        made.values.append(ubicacionBuscada(*filtro.ubicacion));
    }
    // Each filter adds one AND condition, so the filters that are set all apply together.
    if (filtro.debajoDelMinimo)
        made.sql += QStringLiteral(" AND P.ProMinimo > L.LotCantidad");
    if (filtro.enElMinimo)
        made.sql += QStringLiteral(" AND P.ProMinimo = L.LotCantidad");
    if (filtro.vencidos) {
        // By date alone: a lot that expires today is still good today.
        made.sql += QStringLiteral(" AND L.LotVencimiento < ?");
        made.values.append(hoy);
    }
    if (filtro.menorQue) {
        made.sql += QStringLiteral(" AND L.LotCantidad < ?");
        made.values.append(*filtro.menorQue);
    }
    if (filtro.mayorQue) {
        made.sql += QStringLiteral(" AND L.LotCantidad > ?");
        made.values.append(*filtro.mayorQue);
    }
    return made;
}

std::optional<double> FiltroStock::limiteUnidades(const QString &texto)
{
    const std::optional<double> numero = leerNumeroTecleado(texto, Coma::Agrupa).leido();
    // An unreadable number, or one of 0.5 or less, sets no limit; e.g. 0.6 gives 0.6.
    if (!numero || *numero <= 0.5)
        return std::nullopt;
    return numero;
}

void publicarFiltroReporteLotes(const FiltroReporteLotes &filtro)
{
    // The whole shared filter is replaced; readers get copies.
    filtroPublicado() = filtro;
}

FiltroReporteLotes filtroReporteLotes()
{
    return filtroPublicado();
}

} // namespace pexalo
