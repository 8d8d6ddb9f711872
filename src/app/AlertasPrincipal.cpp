#include "AlertasPrincipal.h"

#include <QDate>

namespace pexalo {
namespace {

// The alert views name the product code first; an older database whose view
// does not gets it through the product description.
std::unique_ptr<ListRead> alertRows(const QString &plain, const QString &withCode,
                                    const QVariantList &values = {})
{
    std::unique_ptr<ListRead> rows = AbrirLista(plain, values);
    if (!rows)
        return rows;
    const Recordset &first = rows->firstRows();
    if (first.fieldCount() > 0 && first.fieldName(0).toUpper() != QLatin1String("PROCODIGO")) {
        rows.reset();
        rows = AbrirLista(withCode, values);
    }
    return rows;
}

} // namespace

std::unique_ptr<ListRead> LeerStockMinimo()
{
    return alertRows(
        QStringLiteral("SELECT * FROM cantidad_stock WHERE PROMINIMO>CANTIDAD"),
        QStringLiteral("SELECT P.PROCODIGO, C.* FROM cantidad_stock C INNER JOIN productos P "
                       "ON C.PRODESCRIPCION=P.PRODESCRIPCION WHERE C.PROMINIMO>C.CANTIDAD"));
}

std::unique_ptr<ListRead> LeerVencimientos(int diasAviso)
{
    const QVariantList ultimoDia{QDate::currentDate().addDays(diasAviso)};
    return alertRows(
        QStringLiteral("SELECT * FROM venc_proximo WHERE LOTVENCIMIENTO <= ?"),
        QStringLiteral("SELECT P.PROCODIGO, V.* FROM venc_proximo V INNER JOIN productos P "
                       "ON V.PRODESCRIPCION=P.PRODESCRIPCION WHERE V.LOTVENCIMIENTO <= ?"),
        ultimoDia);
}

} // namespace pexalo
