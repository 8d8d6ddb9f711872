/*
 * Stores and reads quotes. guardar runs one closure through GuardadoDocumento. The closure checks
 * the customer, lengths and figures, inserts or updates the header with the named queries, deletes
 * the old lines, reads the products' currencies in one statement, and inserts each line with its
 * currency. valoresCabecera builds the header values in a fixed order, and the named queries take
 * them by position. Static helpers give the statements and the row reading used to load a quote,
 * the proposed number, and the expiry condition with its four values.
 */
#include "AlmacenPresupuestos.h"

#include "documents/GuardadoDocumento.h"

#include "forms/DocumentoBase.h"

#include "core/NumeroDocumento.h"
#include "data/DatabaseConnection.h"
#include "data/Dialect.h"
#include "data/Recordset.h"

#include <QHash>
#include <QStringList>

namespace pexalo {
namespace {

// Column widths checked by cabe before anything is written.
constexpr int largoNumero = 12; // presupuestos.PreNumero
constexpr int largoLogin = 20;  // presupuestos.UsuLogin

// The quote form's messages are Spanish in every language, their title too.
const QString atencion = QStringLiteral("Atención");

QString texto(const Recordset &fila, const QString &campo)
{
    const QVariant valor = fila.value(campo);
    return valor.isNull() ? QString() : valor.toString();
}

// The currencies of the lines' products, read in one statement.
bool leerMonedas(GuardadoDocumento &pasos, const QList<LineaPresupuesto> &lineas,
                 QHash<int, QString> &monedas)
{
    // No lines: nothing is queried and the map stays empty.
    if (lineas.isEmpty())
        return true;
    // One placeholder per line, bound in the same order; three lines give "?, ?, ?". A repeated
    // ProId just repeats a value in the IN list.
    QStringList marcas;
    QVariantList ids;
    for (const LineaPresupuesto &linea : lineas) {
        marcas.append(QStringLiteral("?"));
        ids.append(linea.proId);
    }
    Recordset filas;
    if (!pasos.leer(QStringLiteral("SELECT ProId, ProMoneda FROM productos WHERE ProId IN (%1)")
                        .arg(marcas.join(QStringLiteral(", "))),
                    ids, filas))
        return false;
    // A product missing from productos gets no entry, so monedas.value later gives an empty
    // currency; a null currency is stored as empty too.
    for (filas.moveFirst(); !filas.eof(); filas.moveNext())
        monedas.insert(filas.value(0).toInt(),
                       filas.value(1).isNull() ? QString() : filas.value(1).toString());
    return true;
}

// The lines as the document's amounts and quantities.
QList<LineaDocumento> cifras(const QList<LineaPresupuesto> &lineas)
{
    // Only price and quantity are copied; the other LineaDocumento members keep their defaults.
    QList<LineaDocumento> leidas;
    for (const LineaPresupuesto &linea : lineas) {
        LineaDocumento leida;
        leida.importe = linea.precio;
        leida.cantidad = linea.cantidad;
        leidas.append(leida);
    }
    return leidas;
}

// Sums all three other-cost amounts, including those with an empty concept.
double otrosImportes(const Presupuesto &p)
{
    double suma = 0.0;
    for (const OtroCosto &otro : p.otrosCostos)
        suma += otro.importe;
    return suma;
}

QVariantList valoresCabecera(const Presupuesto &p)
{
    // Delivery notes name the quote by its number.
    QVariantList valores{numeroDocumento(p.numero), p.lugar, p.fecha, p.saludo, p.empId};
    // Totals 22 values: 5 leading ones, 3 descriptions, 3 times concept, amount and currency (9),
    // then farewell, signature, validity text, validity days and login. The update appends PreId
    // as a 23rd.
    for (const QString &descripcion : p.descripciones)
        valores.append(descripcion);
    for (const OtroCosto &otro : p.otrosCostos)
        valores << otro.concepto << otro.importe << otro.moneda;
    valores << p.despedida << p.firma << p.textoVigencia << p.vigencia << p.login;
    return valores;
}

} // namespace

AlmacenPresupuestos::AlmacenPresupuestos(DatabaseConnection &connection)
    : m_db(connection)
{
}

bool AlmacenPresupuestos::guardar(Presupuesto &presupuesto)
{
    GuardadoDocumento pasos(m_db);
    // A local copy, so a failed save leaves presupuesto.preId unchanged; it is written back only
    // when the whole save succeeded.
    int preId = presupuesto.preId;
    const bool hecho = pasos.guardar([&] {
        if (presupuesto.empId <= 0)
            return pasos.rechazar(
                QStringLiteral("Los siguientes datos son requeridos: \nCliente\n"), atencion,
                IdiomaMensajes::Espanol);
        // The number is checked in the form numeroDocumento gives, which is the form
        // valoresCabecera stores.
        if (!pasos.cabe(numeroDocumento(presupuesto.numero), largoNumero)
            || !pasos.cabe(presupuesto.login, largoLogin)
            || !pasos.cifrasAdmitidas(cifras(presupuesto.lineas), otrosImportes(presupuesto)))
            return false;
        const QVariantList cabecera = valoresCabecera(presupuesto);
        if (presupuesto.preId == 0) {
            if (!pasos.consulta(QStringLiteral("Presupuesto_Insertar"), cabecera))
                return false;
            // An id of 0 after the insert is treated as a failure.
            preId = pasos.ultimoId();
            if (preId == 0)
                return false;
        } else {
            Recordset existe;
            if (!pasos.leer(QStringLiteral("SELECT PreId FROM presupuestos WHERE PreId = ?"),
                            {presupuesto.preId}, existe))
                return false;
            // No row means another user deleted the quote, and the save is refused before anything
            // is written.
            if (existe.absolutePosition() < 1)
                return pasos.rechazar(
                    QStringLiteral("El presupuesto ya no existe: otro usuario lo eliminó. No se "
                                   "guardó nada."),
                    atencion, IdiomaMensajes::Espanol);
            if (!pasos.consulta(QStringLiteral("Presupuesto_Actualizar"),
                                QVariantList(cabecera) << presupuesto.preId))
                return false;
            // The lines are stored as the form lists them: changed and
            // removed lines included.
            if (!pasos.ejecutar(
                    QStringLiteral("DELETE FROM presupuestos_productos WHERE PreId = ?"),
                    {presupuesto.preId}))
                return false;
        }
        // Currencies are read at save time, so each line stores its product's currency of now.
        QHash<int, QString> monedas;
        if (!leerMonedas(pasos, presupuesto.lineas, monedas))
            return false;
        // Every line is inserted under preId, the new id or the edited one; duplicate products
        // give duplicate rows. std::as_const keeps the range loop from detaching the QList.
        for (const LineaPresupuesto &linea : std::as_const(presupuesto.lineas)) {
            if (!pasos.consulta(QStringLiteral("Presupuesto_Producto_Insertar"),
                                {preId, linea.proId, linea.precio, monedas.value(linea.proId),
                                 linea.cantidad}))
                return false;
        }
        return true;
    });
    if (hecho)
        presupuesto.preId = preId;
    return hecho;
}

bool AlmacenPresupuestos::eliminar(int preId)
{
    GuardadoDocumento pasos(m_db, Operacion::Eliminar);
    return pasos.guardar([&] {
        // Lines go first, then the header; the && stops at the first statement that fails.
        return pasos.ejecutar(QStringLiteral("DELETE FROM presupuestos_productos WHERE PreId = ?"),
                              {preId})
            && pasos.ejecutar(QStringLiteral("DELETE FROM presupuestos WHERE PreId = ?"), {preId});
    });
}

QString AlmacenPresupuestos::numeroPropuesto(const std::optional<QVariant> &ultimo)
{
    if (!ultimo)
        return QStringLiteral("1");
    // Null or blank, such as "   ", gives an empty proposal; any other value goes to the general
    // rule.
    if (ultimo->isNull() || ultimo->toString().trimmed().isEmpty())
        return QString();
    return DocumentoBase::numeroPropuesto(*ultimo);
}

QString AlmacenPresupuestos::sentenciaNumeros()
{
    // Ordered by PreId, not by number, so the first row is the quote inserted last.
    return QStringLiteral("SELECT PreNumero FROM presupuestos ORDER BY PreId DESC");
}

QString AlmacenPresupuestos::sentenciaPresupuesto()
{
    // With an INNER JOIN, a quote whose EmpId matches no contact gives no row.
    return QStringLiteral(
        "SELECT P.*, CASE WHEN C.EmpNombreFantasia = '' OR C.EmpNombreFantasia IS NULL "
        "THEN C.EmpRazonSocial ELSE C.EmpNombreFantasia END AS NomCliente "
        "FROM presupuestos P INNER JOIN contactos C ON P.EmpId = C.EmpId WHERE P.PreId = ?");
}

QString AlmacenPresupuestos::sentenciaLineas()
{
    return QStringLiteral("SELECT * FROM presupuestos_productos WHERE PreId = ?");
}

Presupuesto AlmacenPresupuestos::leer(const Recordset &fila)
{
    Presupuesto p;
    p.preId = fila.value(QStringLiteral("PreId")).toInt();
    p.numero = texto(fila, QStringLiteral("PreNumero"));
    p.lugar = texto(fila, QStringLiteral("PreLugar"));
    p.fecha = fila.value(QStringLiteral("PreFecha")).toDate();
    p.saludo = texto(fila, QStringLiteral("PreSaludo"));
    p.empId = fila.value(QStringLiteral("EmpId")).toInt();
    p.cliente = texto(fila, QStringLiteral("NomCliente"));
    // The numbered columns run 1 to 3, matching the three-element arrays.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        p.descripciones[k] = texto(fila, QStringLiteral("PreDescripcion") + n);
        p.otrosCostos[k].concepto = texto(fila, QStringLiteral("PreOtroConcepto") + n);
        // A null amount reads as 0.
        p.otrosCostos[k].importe = fila.value(QStringLiteral("PreOtroPrecio") + n).toDouble();
        p.otrosCostos[k].moneda = texto(fila, QStringLiteral("PreOtroMoneda") + n);
    }
    p.despedida = texto(fila, QStringLiteral("PreDespedida"));
    p.firma = texto(fila, QStringLiteral("PreFirma"));
    p.textoVigencia = texto(fila, QStringLiteral("PreTextoVigencia"));
    p.vigencia = fila.value(QStringLiteral("PreVigencia")).toInt();
    p.login = texto(fila, QStringLiteral("UsuLogin"));
    return p;
}

QString AlmacenPresupuestos::condicionVencimiento(const Dialect &dialect)
{
    // No quote older than the longest validity ends from today on, and none
    // from the window's last day on ends inside it (a validity is a day at
    // least): the dates index finds the few that may, instead of every quote
    // being read.
    return QStringLiteral("P.PreVigencia > 0 AND P.PreFecha >= %1 AND P.PreFecha < ? "
                          "AND %2 BETWEEN ? AND ?")
        .arg(dialect.datePlusDays(QStringLiteral("?"),
                                  QStringLiteral("-(SELECT MAX(PreVigencia) FROM presupuestos)")),
             dialect.datePlusDays(QStringLiteral("P.PreFecha"), QStringLiteral("P.PreVigencia")));
}

QVariantList AlmacenPresupuestos::valoresVencimiento(const QDate &hoy, int diasAviso)
{
    // A negative diasAviso is clamped, leaving only today. For today the 10th and diasAviso 5, the
    // values are 10, 15, 10, 15, so a quote from the 1st with 12 days matches.
    const QDate fin = hoy.addDays(qMax(diasAviso, 0));
    return {hoy, fin, hoy, fin};
}

std::optional<int> AlmacenPresupuestos::proximosAVencer(const QDate &hoy, int diasAviso)
{
    Recordset cuenta;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM presupuestos P INNER JOIN contactos C "
                                       "ON P.EmpId = C.EmpId WHERE ")
        + condicionVencimiento(m_db.dialect());
    // A failed statement or a missing row gives nothing, rather than 0.
    if (!m_db.execute(sql, valoresVencimiento(hoy, diasAviso), &cuenta).ok
        || cuenta.absolutePosition() < 1)
        return std::nullopt;
    return cuenta.value(0).toInt();
}

} // namespace pexalo
