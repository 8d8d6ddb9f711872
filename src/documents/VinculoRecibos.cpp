/*
 * Builds the two receipt-link queries for either account side by filling one SQL text with the
 * table and column names that tablas() picks, so customers and suppliers share the same joins,
 * grouping and filters. sentenciaPendientes lists a contact's open credit documents with what
 * remains of each, and sentenciaPagos lists the receipts not annulled that pay one document.
 */
#include "VinculoRecibos.h"

namespace pexalo {
namespace {

// Half a cent: money is compared in cents.
constexpr double medioCentavo = 0.005;

// Table and column names for one side; every value comes from the literals in tablas() and is
// pasted into the SQL text with arg().
struct Tablas {
    const char *documentos;
    const char *id;
    const char *numero;
    const char *fecha;
    const char *movimientos;
    const char *recibos;
    const char *entradas;
    const char *anulado; // the document's annulled flag, when it has one
};

Tablas tablas(Cuenta lado)
{
    if (lado == Cuenta::Clientes)
        return {"ventas", "VenId", "VenNumero", "VenFecha", "cuenta_corriente", "recibos",
                "deudores", "VenAnulada"};
    // Purchases have no annulled column, so anulado is nullptr here and no annulled filter is
    // added for suppliers.
    return {"facturas", "FacId", "FacNumero", "FacFecha", "cuenta_corriente_proveedores",
            "recibos_proveedores", "acreedores", nullptr};
}

} // namespace

CommandStatement sentenciaPendientes(Cuenta lado, int empId)
{
    const Tablas t = tablas(lado);
    // The posted debit less the receipts on that movement; COALESCE keeps the whole CtaDebe for a
    // document with no receipt rows.
    const QString pagado = QStringLiteral("C.CtaDebe - COALESCE(SUM(R.RecImporte), 0)");
    // The lower of the two: CtaDebe 100 with receipts of 30 and an entry of 50 gives 50; with no
    // entry row it gives 70.
    const QString saldo = QStringLiteral("CASE WHEN E.Importe IS NOT NULL AND E.Importe < %1 "
                                         "THEN E.Importe ELSE %1 END")
                              .arg(pagado);
    QString sql = QStringLiteral(
                      "SELECT D.%2, D.TipDocDescripcion, D.%3, D.%4, C.CtaDebe, %9 AS Saldo "
                      "FROM (%5 C INNER JOIN %1 D ON C.CtaId = D.CtaId) "
                      "LEFT JOIN %6 R ON C.CtaId = R.CtaIdSobre "
                      "LEFT JOIN %7 E ON E.EmpId = D.EmpId AND E.%2 = D.%2 "
                      "WHERE (D.TipDocDescripcion = ? OR D.TipDocDescripcion = ?) "
                      "AND D.EmpId = ?%8 "
                      "GROUP BY D.%2, D.TipDocDescripcion, D.%3, D.%4, C.CtaDebe, E.Importe "
                      "HAVING %9 >= ? ORDER BY D.%4 ASC, D.%2 ASC")
                      .arg(QLatin1String(t.documentos), QLatin1String(t.id),
                           QLatin1String(t.numero), QLatin1String(t.fecha),
                           QLatin1String(t.movimientos), QLatin1String(t.recibos),
                           QLatin1String(t.entradas),
                           t.anulado ? QStringLiteral(" AND D.%1 = 0").arg(QLatin1String(t.anulado))
                                     : QString(),
                           saldo);
    // Parameters in placeholder order: the two credit kinds, the contact, then the threshold; a
    // Saldo of 0.004 fails HAVING >= 0.005 and is dropped.
    return {sql,
            {QStringLiteral("Crédito"), QStringLiteral("Crédito - Con tarjeta"), empId,
             medioCentavo}};
}

CommandStatement sentenciaPagos(Cuenta lado, int docId)
{
    const Tablas t = tablas(lado);
    return {QStringLiteral("SELECT R.RecId FROM %1 R INNER JOIN %2 C ON C.CtaId = R.CtaIdSobre "
                           "WHERE C.%3 = ? AND R.RecAnulado = 0")
                .arg(QLatin1String(t.recibos), QLatin1String(t.movimientos),
                     QLatin1String(t.id)),
            {docId}};
}

} // namespace pexalo
