/*
 * Builds the SQL for the customer and supplier current-account views from an optional filter, with
 * every filter value bound as a ? parameter. condicion turns the filter into WHERE clauses over
 * whichever columns a query names, condicionMovimientos adds an index-friendly CtaId subquery when
 * a contact is chosen, and hecho joins the SQL and its values into a CommandStatement. sumar
 * repeats SQL SUM's Null rules over rows already read, so a form can show a figure without
 * querying again. Two static filters, one per account, hold the filter of the debtors or creditors
 * list for its report to read.
 */
#include "ConsultasCuenta.h"

#include <functional>

namespace pexalo {
namespace {

// The columns each side's clauses name: the contact, and the date of the row.
struct Columnas {
    QString contacto;
    QString fecha;
};

// The values are in the same order as the ? placeholders in sql, so anything appended to sql must
// append its values in the same order.
struct Condicion {
    QString sql; // "" when nothing narrows; else " WHERE ..." clauses
    QVariantList valores;
};

// A nullopt filter gives empty sql and no values, so the statement lists everything. An empId of 0
// or less, or a null date, adds no clause. Example: empId 5, a valid desde and a null hasta give "
// WHERE EmpId = ? AND CtaFecha >= ?" with the values [5, desde].
Condicion condicion(const std::optional<FiltroCuentaCorriente> &filtro, const Columnas &columnas)
{
    Condicion made;
    if (!filtro)
        return made;
    QStringList clausulas;
    if (filtro->empId > 0) {
        clausulas.append(columnas.contacto + QStringLiteral(" = ?"));
        made.valores.append(filtro->empId);
    }
    if (filtro->desde.isValid()) {
        clausulas.append(columnas.fecha + QStringLiteral(" >= ?"));
        made.valores.append(filtro->desde);
    }
    if (filtro->hasta.isValid()) {
        clausulas.append(columnas.fecha + QStringLiteral(" <= ?"));
        made.valores.append(filtro->hasta);
    }
    if (!clausulas.isEmpty())
        made.sql = QStringLiteral(" WHERE ") + clausulas.join(QStringLiteral(" AND "));
    return made;
}

QString vista(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes ? QStringLiteral("cuenta_corriente_documentos")
                                      : QStringLiteral("cuenta_corriente_proveedores_documentos");
}

const Columnas deMovimientos{QStringLiteral("EmpId"), QStringLiteral("CtaFecha")};

// The movements that may belong to a contact, found by index: the view names
// a movement's contact by the first of its own, its receipt's, its return's
// and its document's. The view's EmpId still decides; this only keeps the
// search from joining every movement to learn it.
QString movimientosPosibles(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes
        ? QStringLiteral(
              "CtaId IN (SELECT CtaId FROM cuenta_corriente WHERE EmpId = ? "
              "UNION ALL SELECT CtaId FROM recibos WHERE EmpId = ? "
              "UNION ALL SELECT CtaId FROM ventas_devoluciones WHERE EmpId = ? "
              "UNION ALL SELECT m.CtaId FROM cuenta_corriente m "
              "INNER JOIN ventas v ON v.VenId = m.VenId WHERE v.EmpId = ?)")
        : QStringLiteral(
              "CtaId IN (SELECT CtaId FROM recibos_proveedores WHERE EmpId = ? "
              "UNION ALL SELECT CtaId FROM facturas_devoluciones WHERE EmpId = ? "
              "UNION ALL SELECT m.CtaId FROM cuenta_corriente_proveedores m "
              "INNER JOIN facturas f ON f.FacId = m.FacId WHERE f.EmpId = ?)");
}

Condicion condicionMovimientos(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    Condicion made = condicion(filtro, deMovimientos);
    // Appending " AND " is valid here because empId > 0 means condicion has already written "
    // WHERE EmpId = ?", so sql is never empty at this point.
    if (filtro && filtro->empId > 0) {
        const QString posibles = movimientosPosibles(cuenta);
        made.sql += QStringLiteral(" AND ") + posibles;
        // One empId is bound for each ? in the subquery: four for customers and three for
        // suppliers. The count is taken from the string itself, so it follows any edit to the
        // subquery.
        for (qsizetype i = posibles.count(QLatin1Char('?')); i > 0; --i)
            made.valores.append(filtro->empId);
    }
    return made;
}

// The sum of a column's values (or of Haber less Debe) over the rows, as SQL
// sums: a row whose value is Null adds nothing; Null when none added.
QVariant sumar(const Recordset &filas, const std::function<QVariant(int fila)> &valor)
{
    // A closed recordset gives Null, the same result as a sum over no rows.
    if (!filas.isOpen())
        return {};
    double suma = 0;
    bool alguna = false;
    for (int fila = 0; fila < filas.recordCount(); ++fila) {
        const QVariant sumando = valor(fila);
        // alguna tells a set that is empty or all Null (Null) apart from a real sum of zero (0.0).
        if (sumando.isNull())
            continue;
        suma += sumando.toDouble();
        alguna = true;
    }
    return alguna ? QVariant(suma) : QVariant();
}

// These are the alias-qualified names from documentosPendientes: the contact is taken from the
// debtors or creditors row, and the date from the sale or the purchase.
Columnas dePendientes(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes ? Columnas{QStringLiteral("D.EmpId"), QStringLiteral("V.VenFecha")}
                                      : Columnas{QStringLiteral("A.EmpId"), QStringLiteral("F.FacFecha")};
}

// The open documents joined to their document: debtors D with sales V,
// creditors A with purchases F. An annulled sale owes nothing and is left out.
QString documentosPendientes(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes
        ? QStringLiteral("deudores D INNER JOIN ventas V "
                         "ON D.VenId = V.VenId AND V.VenAnulada = 0")
        : QStringLiteral("acreedores A INNER JOIN facturas F ON A.FacId = F.FacId");
}

QString columnasDocumento(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes
        ? QStringLiteral("V.TipDocDescripcion, V.VenNumero, V.VenFecha, D.Importe")
        : QStringLiteral("F.TipDocDescripcion, F.FacNumero, F.FacFecha, A.Importe");
}

// The condition's clauses go last, so the base SQL must end where a WHERE may follow.
CommandStatement hecho(const QString &sql, const Condicion &donde)
{
    CommandStatement made;
    made.sql = sql + donde.sql;
    made.values = donde.valores;
    return made;
}

// Function-local statics, one per account, that live until the program ends. Every Cuenta other
// than Clientes uses the creditors filter.
std::optional<FiltroCuentaCorriente> &publicado(Cuenta cuenta)
{
    static std::optional<FiltroCuentaCorriente> deudores;
    static std::optional<FiltroCuentaCorriente> acreedores;
    return cuenta == Cuenta::Clientes ? deudores : acreedores;
}

} // namespace

CommandStatement ConsultasCuenta::movimientos(Cuenta cuenta,
                                              const std::optional<FiltroCuentaCorriente> &filtro)
{
    return hecho(QStringLiteral("SELECT * FROM ") + vista(cuenta),
                 condicionMovimientos(cuenta, filtro));
}

CommandStatement
ConsultasCuenta::cifraMovimientos(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    const QString suma = cuenta == Cuenta::Clientes
        ? QStringLiteral("SELECT SUM(CtaHaber - CtaDebe) AS saldo FROM ")
        : QStringLiteral("SELECT SUM(CtaDebe) AS Total FROM ");
    return hecho(suma + vista(cuenta), condicionMovimientos(cuenta, filtro));
}

QVariant ConsultasCuenta::sumarMovimientos(Cuenta cuenta, const Recordset &filas)
{
    // The field indexes are looked up once, before the loop. They are -1 on a closed recordset,
    // but sumar returns before it calls valor in that case.
    const int debe = filas.isOpen() ? filas.fieldIndex(QStringLiteral("CtaDebe")) : -1;
    const int haber = filas.isOpen() ? filas.fieldIndex(QStringLiteral("CtaHaber")) : -1;
    if (cuenta == Cuenta::Proveedores)
        return sumar(filas, [&](int fila) { return filas.valueAt(fila, debe); });
    return sumar(filas, [&](int fila) {
        const QVariant entra = filas.valueAt(fila, haber);
        const QVariant sale = filas.valueAt(fila, debe);
        // A row is skipped when either side is Null, matching SQL, where CtaHaber - CtaDebe is
        // Null and SUM ignores it. Example: Haber 100 and Debe Null add nothing, not 100.
        return entra.isNull() || sale.isNull() ? QVariant()
                                               : QVariant(entra.toDouble() - sale.toDouble());
    });
}

QVariant ConsultasCuenta::sumarPendientes(const Recordset &filas)
{
    const int importe = filas.isOpen() ? filas.fieldIndex(QStringLiteral("Importe")) : -1;
    return sumar(filas, [&](int fila) { return filas.valueAt(fila, importe); });
}

CommandStatement ConsultasCuenta::pendientes(Cuenta cuenta,
                                             const std::optional<FiltroCuentaCorriente> &filtro)
{
    // The document alias (V for sales, F for purchases) supplies the EmpId that joins to
    // contactos.
    const QString documento = cuenta == Cuenta::Clientes ? QStringLiteral("V") : QStringLiteral("F");
    // The parentheses keep the document join whole before contactos is joined, and the filter
    // clauses follow the whole FROM.
    return hecho(QStringLiteral("SELECT C.EmpNombreFantasia, ") + columnasDocumento(cuenta)
                     + QStringLiteral(" FROM (") + documentosPendientes(cuenta)
                     + QStringLiteral(") INNER JOIN contactos C ON ") + documento
                     + QStringLiteral(".EmpId = C.EmpId"),
                 condicion(filtro, dePendientes(cuenta)));
}

CommandStatement ConsultasCuenta::saldoPendientes(Cuenta cuenta,
                                                  const std::optional<FiltroCuentaCorriente> &filtro)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    // Same FROM and the same condition as pendientes, so the balance matches the rows that are
    // listed.
    return hecho(QStringLiteral("SELECT SUM(") + (clientes ? QStringLiteral("D") : QStringLiteral("A"))
                     + QStringLiteral(".Importe) AS Saldo FROM (") + documentosPendientes(cuenta)
                     + QStringLiteral(") INNER JOIN contactos C ON ") + (clientes ? QStringLiteral("V") : QStringLiteral("F"))
                     + QStringLiteral(".EmpId = C.EmpId"),
                 condicion(filtro, dePendientes(cuenta)));
}

CommandStatement
ConsultasCuenta::reportePendientes(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    const QString documento = clientes ? QStringLiteral("V") : QStringLiteral("F");
    // The full filter, dates included, narrows only the child level, whose FROM has the D/A and
    // V/F aliases that dePendientes names.
    const Condicion documentos = condicion(filtro, dePendientes(cuenta));

    // Every contact, customers and suppliers alike, prints its header, even
    // without a document under it; a search for one contact prints that one.
    CommandStatement made;
    made.sql = QStringLiteral("SELECT C.EmpId, C.EmpNombreFantasia FROM contactos C");
    // The parent takes only the contact clause. A date range narrows the documents, never the
    // contacts, so a contact with no document in the range still prints its header.
    if (filtro && filtro->empId > 0) {
        made.sql += QStringLiteral(" WHERE C.EmpId = ?");
        made.values.append(filtro->empId);
    }
    // LOWER makes the order ignore case, and EmpId orders contacts whose names are equal.
    made.sql += QStringLiteral(" ORDER BY LOWER(C.EmpNombreFantasia), C.EmpId");

    CommandStatement nivel;
    nivel.name = clientes ? QStringLiteral("Deudores_Ventas") : QStringLiteral("Acreedores_Facturas");
    // Child rows hang under the parent row with the same EmpId. The child SELECT puts the
    // document's EmpId first so that the column exists on both levels.
    nivel.parentColumn = QStringLiteral("EmpId");
    nivel.childColumn = QStringLiteral("EmpId");
    // Documents are ordered by their date and then by their number.
    nivel.sql = QStringLiteral("SELECT ") + documento + QStringLiteral(".EmpId, ")
        + columnasDocumento(cuenta) + QStringLiteral(" FROM ") + documentosPendientes(cuenta)
        + documentos.sql + QStringLiteral(" ORDER BY ") + dePendientes(cuenta).fecha
        + QStringLiteral(", ") + documento
        + (clientes ? QStringLiteral(".VenNumero") : QStringLiteral(".FacNumero"));
    nivel.values = documentos.valores;
    made.children.push_back(nivel);
    return made;
}

void publicarFiltroPendientes(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    // Replaces the stored filter whole; passing nullopt clears it.
    publicado(cuenta) = filtro;
}

std::optional<FiltroCuentaCorriente> filtroPendientes(Cuenta cuenta)
{
    return publicado(cuenta);
}

} // namespace pexalo
