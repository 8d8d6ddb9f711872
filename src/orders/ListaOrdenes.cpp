/*
 * Builds the queries behind the purchase-order list and works out what the list shows.
 * sentenciaVista and sentenciaSeleccion return SQL over v_ordenes_preciosaceptados with its bound
 * values, either by state and search text or by chosen identifiers. coloresFila picks a row's
 * colours, and diasAtrasoOrdenes reads the overdue threshold. sumarPorMoneda totals the chosen
 * orders' prices per currency, and textoSumas turns the totals into lines.
 */
#include "ListaOrdenes.h"

#include "OrdenCompra.h"

#include "core/Configuracion.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "data/TextSearch.h"

#include <QStringList>

namespace pexalo {
namespace {

const QString vista = QStringLiteral("SELECT * FROM v_ordenes_preciosaceptados");

// "?, ?, ?" with the identifiers as their values.
QString marcadores(const QList<int> &ordIds, QVariantList &valores)
{
    // Appends one value per identifier after any values already there, so placeholders and values
    // stay in step.
    QStringList marcas;
    for (const int ordId : ordIds) {
        marcas.append(QStringLiteral("?"));
        valores.append(ordId);
    }
    return marcas.join(QStringLiteral(", "));
}

} // namespace

SentenciaOrdenes sentenciaVista(const DatabaseConnection &connection, const QString &estado,
                                const QString &busqueda)
{
    // The state is the first value, and the search pattern, when there is one, follows its
    // placeholder.
    SentenciaOrdenes sentencia{vista + QStringLiteral(" WHERE OrdEstado = ?"), {estado}};
    if (!busqueda.isEmpty()) {
        sentencia.sql += QStringLiteral(" AND ")
            + containsCondition(connection.dialect(), QStringLiteral("OrdDescripcion"));
        sentencia.valores.append(containsPattern(busqueda));
    }
    // The engines return a view's rows in no promised order.
    sentencia.sql += QStringLiteral(" ORDER BY OrdId");
    return sentencia;
}

SentenciaOrdenes sentenciaSeleccion(const QList<int> &ordIds)
{
    SentenciaOrdenes sentencia;
    sentencia.sql = vista + QStringLiteral(" WHERE OrdId IN (")
        + marcadores(ordIds, sentencia.valores) + QStringLiteral(") ORDER BY OrdId");
    return sentencia;
}

ColoresFila coloresFila(int autorizanteId, const QDateTime &fecha, const QString &vistaActual,
                        const QDate &hoy, int umbralDias)
{
    ColoresFila colores;
    colores.azul = autorizanteId > 0;
    // A row is red only in the Pendiente view. With umbralDias 7, an order dated 10 days before
    // hoy is red, and one dated exactly 7 days before is not.
    colores.fechaRoja = vistaActual == estados::pendiente && fecha.isValid()
        && fecha.date().daysTo(hoy) > umbralDias;
    return colores;
}

int diasAtrasoOrdenes()
{
    bool ok = false;
    const int dias = leerAjusteInstalacion(QStringLiteral("DiasAtrasoOrdenes")).trimmed().toInt(&ok);
    // A missing, non-numeric or negative setting gives 0.
    return ok && dias >= 0 ? dias : 0;
}

std::optional<QList<SumaMoneda>> sumarPorMoneda(DatabaseConnection &connection,
                                                const QList<int> &ordIds, QString *fallo)
{
    if (fallo)
        fallo->clear();
    QList<SumaMoneda> sumas;
    // An empty selection returns an empty list without a query, and fallo stays empty.
    if (ordIds.isEmpty())
        return sumas;
    QVariantList valores;
    const QString sql
        = QStringLiteral("SELECT SUM(PrePrecio) AS Suma, PreMoneda "
                         "FROM v_ordenes_preciosaceptados WHERE OrdId IN (")
        + marcadores(ordIds, valores)
        + QStringLiteral(") AND PrePrecio IS NOT NULL GROUP BY PreMoneda ORDER BY PreMoneda");
    Recordset rows;
    if (!connection.execute(sql, valores, &rows).ok) {
        if (fallo)
            *fallo = mensajeFallaConDetalle(fallaDe(connection), Operacion::Leer);
        return std::nullopt;
    }
    // Column 1 holds the currency and column 0 the sum. The rows come sorted by currency, and NULL
    // prices are left out.
    for (; !rows.eof(); rows.moveNext())
        sumas.append({rows.value(1).toString(), rows.value(0).toDouble()});
    return sumas;
}

QString textoSumas(const QList<SumaMoneda> &sumas)
{
    QLocale locale = localeActual();
    // Here 1234.5 prints as 1234.50 with no thousands separator, and the decimal mark follows the
    // locale. Every total ends with CR LF, the last one too.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString texto;
    for (const SumaMoneda &suma : sumas) {
        // To the cent as the printed documents round it (2.675 is 2.68).
        texto += locale.toString(redondeoImpreso(suma.suma, 2), 'f', 2) + QLatin1Char(' ')
            + suma.moneda + QStringLiteral("\r\n");
    }
    return texto;
}

} // namespace pexalo
