#include "ConsultasDocumentos.h"

#include "core/NumeroDocumento.h"
#include "data/TextSearch.h"

#include <QStringList>

// Conditions name only columns of the document itself, so that the same
// conditions narrow the documents and the lines read under them. Texts are
// compared as Access compared them, without regard to letter case; "contains"
// searches take "%", "_" and "'" as the characters typed.

namespace pexalo::reports {
namespace {

// How one kind of document is read. "$" stands for the alias of the
// documents' table: the document level's own, or that of the lines' look-up
// of the documents listed. The program works out each line's amount
// (ComputedAmount): no statement multiplies a quantity by a price.
struct Documento {
    QString importes; // under the total row: every line's Cantidad and Precio
    QString nivel;    // the document level's name
    QString columnas; // of the document level
    QString origen;   // the documents' table joined with their contact (and sector)
    QString tabla;
    QString fecha;    // the date column, ordering the documents
    QString clave;
    QString nivelLineas;
    QString lineas; // the line level, ending in a WHERE clause; lines aliased RP
};

// Every line of the documents of a table, whatever the filter: the lines the
// "GENERAL" amount adds up.
QString importesDe(const QString &tabla, const QString &clave, const QString &cantidad,
                   const QString &precio)
{
    return QStringLiteral("SELECT 1 AS Expr1000, RP.%3 AS Cantidad, RP.%4 AS Precio "
                          "FROM %1 R INNER JOIN %1_productos RP ON R.%2 = RP.%2")
        .arg(tabla, clave, cantidad, precio);
}

const Documento compra{
    importesDe(QStringLiteral("facturas"), QStringLiteral("FacId"),
               QStringLiteral("FacProCantidad"), QStringLiteral("FacProCosto")),
    QStringLiteral("Facturas"),
    QStringLiteral("1 AS Expr1000, $.*, V.*"),
    QStringLiteral("facturas $ INNER JOIN contactos V ON $.EmpId = V.EmpId"),
    QStringLiteral("facturas"),
    QStringLiteral("FacFecha"),
    QStringLiteral("FacId"),
    QStringLiteral("Facturas_Productos"),
    QStringLiteral("SELECT RP.*, P.* "
                   "FROM facturas_productos RP INNER JOIN productos P ON RP.ProId = P.ProId "
                   "WHERE 1 = 1"),
};

const Documento remitoDoc{
    importesDe(QStringLiteral("remitos"), QStringLiteral("RemId"),
               QStringLiteral("RemProCantidad"), QStringLiteral("RemProPrecio")),
    QStringLiteral("Remitos"),
    QStringLiteral("1 AS Expr1000, $.*, S.*, C.EmpNombreFantasia"),
    QStringLiteral("remitos $ LEFT JOIN sectores S ON $.SecId = S.SecId "
                   "LEFT JOIN contactos C ON $.EmpId = C.EmpId"),
    QStringLiteral("remitos"),
    QStringLiteral("RemFecha"),
    QStringLiteral("RemId"),
    QStringLiteral("Remitos_Productos"),
    QStringLiteral("SELECT RP.*, P.* "
                   "FROM remitos_productos RP INNER JOIN productos P ON RP.ProId = P.ProId "
                   "WHERE 1 = 1"),
};

const Documento venta{
    importesDe(QStringLiteral("ventas"), QStringLiteral("VenId"),
               QStringLiteral("VenProCantidad"), QStringLiteral("VenProPrecio")),
    QStringLiteral("Ventas"),
    QStringLiteral("1 AS Expr1000, $.*, C.EmpNombreFantasia"),
    QStringLiteral("ventas $ INNER JOIN contactos C ON $.EmpId = C.EmpId"),
    QStringLiteral("ventas"),
    QStringLiteral("VenFecha"),
    QStringLiteral("VenId"),
    QStringLiteral("Ventas_Productos"),
    QStringLiteral("SELECT RP.*, P.* "
                   "FROM ventas_productos RP INNER JOIN productos P ON RP.ProId = P.ProId "
                   "WHERE 1 = 1"),
};

Documento devolucion(const QString &tabla, const QString &nivel)
{
    return {importesDe(tabla, QStringLiteral("DevId"), QStringLiteral("DevProCantidad"),
                       QStringLiteral("DevProPrecio")),
            nivel,
            QStringLiteral("1 AS Expr1000, $.*, C.EmpNombreFantasia"),
            tabla + QStringLiteral(" $ INNER JOIN contactos C ON $.EmpId = C.EmpId"),
            tabla,
            QStringLiteral("DevFecha"),
            QStringLiteral("DevId"),
            nivel + QStringLiteral("_Productos"),
            QStringLiteral("SELECT RP.*, P.* "
                           "FROM %1_productos RP INNER JOIN productos P ON RP.ProId = P.ProId "
                           "WHERE 1 = 1")
                .arg(tabla)};
}

// The conditions on one kind of document.
class Condiciones {
public:
    explicit Condiciones(const Documento &documento)
        : m_documento(documento)
    {
    }

    void agregar(const QString &condicion, const QVariantList &valores = {})
    {
        m_condiciones.append(condicion);
        m_valores.append(valores);
    }

    // Both days included: the last one as "before the next day", so that a
    // date stored with a time of day is still in its day.
    void fechas(const QDate &desde, const QDate &hasta)
    {
        const QString columna = QStringLiteral("$.") + m_documento.fecha;
        if (desde.isValid())
            agregar(columna + QStringLiteral(" >= ?"), {desde});
        if (hasta.isValid())
            agregar(columna + QStringLiteral(" < ?"), {hasta.addDays(1)});
    }

    // The text as given: callers trim it (a number as numbers are looked up).
    void igual(const QString &columna, const QString &texto)
    {
        if (!texto.isEmpty())
            agregar(sameTextCondition(QStringLiteral("$.") + columna), {texto});
    }

    // The text as given: callers trim it where blanks do not count.
    void contiene(const QString &columna, const QString &texto)
    {
        if (!texto.isEmpty())
            agregar(containsCondition(QStringLiteral("$.") + columna), {containsPattern(texto)});
    }

    void contacto(const std::optional<int> &empId)
    {
        if (!empId)
            return;
        // A cancelled pick names no contact, and no document has none: not
        // even one stored without a contact (0).
        if (*empId <= 0)
            agregar(QStringLiteral("1 = 0"));
        else
            agregar(QStringLiteral("$.EmpId = ?"), {*empId});
    }

    void identificador(const QString &columna, const std::optional<int> &id)
    {
        if (id)
            agregar(QStringLiteral("$.%1 = ?").arg(columna), {*id});
    }

    // Documents with a line meeting the condition on the line table's columns.
    void conLinea(const QString &condicion, const QVariantList &valores)
    {
        agregar(QStringLiteral("$.%1 IN (SELECT %1 FROM %2_productos WHERE %3)")
                    .arg(m_documento.clave, m_documento.tabla, condicion),
                valores);
    }

    CommandStatement armar() const
    {
        const Documento &d = m_documento;
        const QString donde = m_condiciones.join(QStringLiteral(" AND "));

        CommandStatement documentos;
        documentos.name = d.nivel;
        documentos.parentColumn = QStringLiteral("Expr1000");
        documentos.childColumn = QStringLiteral("Expr1000");
        documentos.sql = conAlias(QStringLiteral("SELECT ") + d.columnas + QStringLiteral(" FROM ")
                                      + d.origen,
                                  QStringLiteral("R"));
        if (!donde.isEmpty())
            documentos.sql += QStringLiteral(" WHERE ") + conAlias(donde, QStringLiteral("R"));
        documentos.sql += QStringLiteral(" ORDER BY R.%1 ASC, R.%2").arg(d.fecha, d.clave);
        documentos.values = m_valores;

        // Only the lines of the documents listed are read.
        CommandStatement lineas;
        lineas.name = d.nivelLineas;
        lineas.parentColumn = d.clave;
        lineas.childColumn = d.clave;
        lineas.sql = d.lineas;
        if (!donde.isEmpty()) {
            lineas.sql += QStringLiteral(" AND RP.%1 IN (SELECT D.%1 FROM %2 WHERE %3)")
                              .arg(d.clave, conAlias(d.origen, QStringLiteral("D")),
                                   conAlias(donde, QStringLiteral("D")));
            lineas.values = m_valores;
        }
        documentos.children.push_back(lineas);

        CommandStatement importes;
        importes.name = QStringLiteral("Importes");
        importes.parentColumn = QStringLiteral("Expr1000");
        importes.childColumn = QStringLiteral("Expr1000");
        importes.sql = d.importes;

        CommandStatement total;
        total.sql = QStringLiteral("SELECT 1 AS Expr1000");
        total.children.push_back(documentos);
        total.children.push_back(importes);
        return total;
    }

private:
    static QString conAlias(QString texto, const QString &alias)
    {
        return texto.replace(QLatin1Char('$'), alias);
    }

    const Documento &m_documento;
    QStringList m_condiciones;
    QVariantList m_valores;
};

} // namespace

CommandStatement ConsultasDocumentos::compras(const FiltroReporteCompras &filtro)
{
    Condiciones condiciones(compra);
    condiciones.fechas(filtro.desde, filtro.hasta);
    condiciones.igual(QStringLiteral("TipDocDescripcion"), filtro.tipoDocumento.trimmed());
    condiciones.igual(QStringLiteral("FacNumero"), numeroDocumento(filtro.numero));
    condiciones.contacto(filtro.empId);
    if (filtro.proId)
        condiciones.conLinea(QStringLiteral("ProId = ?"), {*filtro.proId});
    return condiciones.armar();
}

CommandStatement ConsultasDocumentos::ventas(const FiltroReporteVentas &filtro)
{
    Condiciones condiciones(venta);
    condiciones.fechas(filtro.desde, filtro.hasta);
    condiciones.igual(QStringLiteral("VenNumero"), numeroDocumento(filtro.numero));
    condiciones.contacto(filtro.empId);
    if (filtro.proId)
        condiciones.conLinea(QStringLiteral("ProId = ?"), {*filtro.proId});
    return condiciones.armar();
}

CommandStatement ConsultasDocumentos::remitos(const FiltroReporteRemitos &filtro)
{
    Condiciones condiciones(remitoDoc);
    condiciones.fechas(filtro.desde, filtro.hasta);
    condiciones.igual(QStringLiteral("RemNumero"), numeroDocumento(filtro.numero));
    condiciones.contacto(filtro.empId);
    condiciones.contiene(QStringLiteral("RemNomSolicitante"), filtro.solicitante.trimmed());
    if (filtro.proId && filtro.lotId)
        condiciones.conLinea(QStringLiteral("ProId = ? AND LotId = ?"),
                             {*filtro.proId, *filtro.lotId});
    else if (filtro.proId)
        condiciones.conLinea(QStringLiteral("ProId = ?"), {*filtro.proId});
    condiciones.contiene(QStringLiteral("RemFicha"), filtro.numSerie);
    condiciones.identificador(QStringLiteral("SecId"), filtro.secId);
    return condiciones.armar();
}

CommandStatement ConsultasDocumentos::remito(int remId)
{
    Condiciones condiciones(remitoDoc);
    condiciones.identificador(QStringLiteral("RemId"), remId);
    return condiciones.armar();
}

CommandStatement ConsultasDocumentos::devolucionesCompra()
{
    const Documento documento = devolucion(QStringLiteral("facturas_devoluciones"),
                                           QStringLiteral("Facturas_Devoluciones"));
    return Condiciones(documento).armar();
}

CommandStatement ConsultasDocumentos::devolucionesVenta()
{
    const Documento documento = devolucion(QStringLiteral("ventas_devoluciones"),
                                           QStringLiteral("Ventas_Devoluciones"));
    return Condiciones(documento).armar();
}

CommandStatement ConsultasDocumentos::presupuestos(std::optional<int> preId)
{
    // Every level narrowed to the one quote, so that no other quote's total
    // row prints an empty space.
    const auto restricted = [&preId](CommandStatement &level, const QString &column) {
        level.sql = level.sql.arg(preId ? QStringLiteral(" WHERE %1 = ?").arg(column) : QString());
        if (preId)
            level.values = {*preId};
    };
    // One row per quote, related to its own quote only.
    CommandStatement total;
    total.sql = QStringLiteral(
        "SELECT R.PreId AS PREID "
        "FROM presupuestos R INNER JOIN contactos C ON R.EmpId = C.EmpId%1 "
        "ORDER BY R.PreFecha ASC, R.PreId");
    restricted(total, QStringLiteral("R.PreId"));

    CommandStatement quote;
    quote.name = QStringLiteral("Presupuestos");
    quote.parentColumn = QStringLiteral("PREID");
    quote.childColumn = QStringLiteral("PreId");
    quote.sql = QStringLiteral(
        "SELECT p.*, p.PreSaludo || ' ' || c.EmpNombreFantasia AS Saludo, "
        "c.EmpNombreFantasia, c.EmpRuc, c.EmpDireccion "
        "FROM presupuestos p INNER JOIN contactos c ON p.EmpId = c.EmpId%1 "
        "ORDER BY p.PreFecha ASC");
    restricted(quote, QStringLiteral("p.PreId"));

    CommandStatement lines;
    lines.name = QStringLiteral("Presupuestos_Productos");
    lines.parentColumn = QStringLiteral("PreId");
    lines.childColumn = QStringLiteral("PreId");
    lines.sql = QStringLiteral(
        "SELECT RP.*, P.* "
        "FROM presupuestos_productos RP INNER JOIN productos P ON RP.ProId = P.ProId%1");
    restricted(lines, QStringLiteral("RP.PreId"));

    quote.children.push_back(lines);
    total.children.push_back(quote);
    return total;
}

} // namespace pexalo::reports
