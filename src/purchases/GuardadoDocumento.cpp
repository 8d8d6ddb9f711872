/*
 * Runs a document save as one transaction and shows its failure only after the transaction has
 * ended. Each step returns false and records in m_falla either a refusal, with its reason and
 * title, or a database failure, with its number and text. guardar rolls back when the body returns
 * false, then picks the box from what was recorded. Helpers post customer and supplier movements,
 * check text widths against column sizes and build a line's concept text.
 */
#include "GuardadoDocumento.h"

#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/StatementCatalogue.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"

#include <QStringList>

#include <cmath>

namespace pexalo {
namespace {

// The number of the "Error número: " box of a failure the engine gave no number for.
constexpr qint64 errorGeneral = -2147467259;

// Reason used when the body fails without recording one, and when the engine gives no message.
const QString pasoAnteriorFallido
    = QStringLiteral("La base de datos rechazó un paso anterior; no se guardó nada.");
// Used for a Busy error, and for a transaction that could not begin without an engine message.
const QString baseOcupada = QStringLiteral(
    "La base de datos está ocupada por otro usuario y no se guardó nada. Intente nuevamente.");

} // namespace

// The stock mover shares the connection, so its steps run inside the same transaction.
GuardadoDocumento::GuardadoDocumento(DatabaseConnection &connection)
    : m_db(connection)
    , m_stock(connection)
{
}

bool GuardadoDocumento::guardar(const std::function<bool()> &cuerpo)
{
    // Cleared so that a reused object starts with no failure left from an earlier save.
    m_falla = Falla::Ninguna;
    {
        // Scoped so the transaction has ended before any box is shown.
        Transaction transaccion(m_db);
        if (!transaccion.begun()) {
            fallar();
            // A begin that failed with no engine message is reported as a busy database.
            if (m_motivo == pasoAnteriorFallido)
                m_motivo = baseOcupada;
        } else if (!cuerpo()) {
            transaccion.rollback();
            // A body that returns false without recording why still counts as a database failure.
            if (m_falla == Falla::Ninguna) {
                m_falla = Falla::BaseDatos;
                m_motivo = pasoAnteriorFallido;
            }
        } else if (!transaccion.commit()) {
            fallar();
        }
    }
    // Shown once the transaction has ended, so that no box waits while it holds locks.
    switch (m_falla) {
    case Falla::Ninguna: return true;
    case Falla::Rechazo: showMessage(m_motivo, m_titulo, MessageIcon::Information); break;
    case Falla::BaseDatos:
        // The failure's number goes into the error box; a refusal uses its own title instead.
        showMessage(errorBoxText(m_numeroError, m_motivo), applicationTitle(),
                    MessageIcon::Critical);
        break;
    }
    return false;
}

bool GuardadoDocumento::consulta(const QString &nombre, const QVariantList &valores,
                                 Recordset *filas)
{
    // Found by name for this connection's dialect; an unknown name, or a parameter count other
    // than valores' size, fails without running anything.
    const SavedQuery *query = StatementCatalogue::program().find(nombre, m_db.dialect().name());
    if (!query || query->parameterCount != valores.size()) {
        m_falla = Falla::BaseDatos;
        m_numeroError = errorGeneral;
        m_motivo = QStringLiteral("La consulta guardada '%1' no existe o recibió %2 parámetros.")
                       .arg(nombre)
                       .arg(valores.size());
        return false;
    }
    // fallar always returns false, so this yields the execution's result after recording any
    // failure.
    return m_db.execute(query->sql, valores, filas).ok || fallar();
}

bool GuardadoDocumento::ejecutar(const QString &sql, const QVariantList &valores,
                                 int *filasAfectadas)
{
    const StatementResult hecho = m_db.execute(sql, valores);
    if (!hecho.ok)
        return fallar();
    // Written only on success; ajustarAcreedor uses it to choose between an update and an insert.
    if (filasAfectadas)
        *filasAfectadas = hecho.rowsAffected;
    return true;
}

bool GuardadoDocumento::leer(const QString &sql, const QVariantList &valores, Recordset &filas)
{
    return m_db.execute(sql, valores, &filas).ok || fallar();
}

int GuardadoDocumento::ultimoId()
{
    const int id = m_db.lastInsertId().toInt();
    // An id of 0 or less is recorded as a failure and returned as 0, which callers take as the end
    // of the save.
    if (id <= 0) {
        fallar();
        return 0;
    }
    return id;
}

bool GuardadoDocumento::mover(const ResultadoStock &resultado)
{
    switch (resultado.falla) {
    case ResultadoStock::Falla::Ninguna: return true;
    case ResultadoStock::Falla::Rechazo:
        // A stock refusal is shown under the title "Verifique".
        return rechazar(resultado.motivo, QStringLiteral("Verifique"));
    case ResultadoStock::Falla::BaseDatos:
        m_falla = Falla::BaseDatos;
        m_numeroError = errorGeneral;
        // The stock's own reason when it gave one, else the generic one; numbered errorGeneral.
        m_motivo = resultado.motivo.isEmpty() ? pasoAnteriorFallido : resultado.motivo;
        return false;
    }
    return false;
}

bool GuardadoDocumento::leerProductos(const QList<LineaDocumento> &lineas,
                                      QHash<int, DatosProducto> &productos)
{
    // No lines: nothing is read, so no empty IN () is sent.
    if (lineas.isEmpty())
        return true;
    // One placeholder per line, duplicates included: three lines give "IN (?, ?, ?)".
    QStringList marcas;
    QVariantList ids;
    for (const LineaDocumento &linea : lineas) {
        marcas.append(QStringLiteral("?"));
        ids.append(linea.proId);
    }
    Recordset filas;
    if (!leer(QStringLiteral("SELECT ProId, ProCosto, ProMoneda, ProIVA, ProUnidadMedida FROM "
                             "productos WHERE ProId IN (%1)")
                  .arg(marcas.join(QStringLiteral(", "))),
              ids, filas))
        return false;
    for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
        // A product not found gets no entry; readers using value() then get a default
        // DatosProducto.
        DatosProducto &datos = productos[filas.value(0).toInt()];
        datos.costo = filas.value(1).toDouble();
        // A null currency or unit becomes an empty string.
        datos.moneda = filas.value(2).isNull() ? QString() : filas.value(2).toString();
        datos.iva = filas.value(3).toDouble();
        datos.unidad = filas.value(4).isNull() ? QString() : filas.value(4).toString();
    }
    return true;
}

bool GuardadoDocumento::conLote(const LineaDocumento &linea)
{
    // Lot 0 means the line has none.
    if (linea.lote != 0)
        return true;
    return rechazar(QStringLiteral("El producto %1 no tiene Lote. Quítelo y vuelva a agregarlo "
                                   "eligiendo su Lote.")
                        .arg(linea.descripcion));
}

bool GuardadoDocumento::rechazar(const QString &motivo, const QString &titulo)
{
    m_falla = Falla::Rechazo;
    m_motivo = motivo;
    m_titulo = titulo;
    return false;
}

bool GuardadoDocumento::fallar()
{
    m_falla = Falla::BaseDatos;
    const QList<DatabaseError> &errores = m_db.lastErrors();
    QStringList palabras;
    for (const DatabaseError &error : errores)
        palabras.append(error.message);
    // The first error's number, or errorGeneral when there is no error or its number is 0.
    m_numeroError = errores.isEmpty() || errores.first().nativeCode == 0
        ? errorGeneral
        : errores.first().nativeCode;
    // Busy wins over the engine's text; otherwise every message, one per line.
    if (m_db.lastErrorKind() == ErrorKind::Busy)
        m_motivo = baseOcupada;
    else if (palabras.isEmpty())
        m_motivo = pasoAnteriorFallido;
    else
        m_motivo = palabras.join(QLatin1Char('\n'));
    return false;
}

bool GuardadoDocumento::movimientoCliente(const QString &concepto, const QDate &fecha, double debe,
                                          double haber, int venId, int *ctaId)
{
    if (!consulta(QStringLiteral("cuenta_corriente_insertar"),
                  {concepto, fecha, debe, haber, venId}))
        return false;
    // ctaId, when asked for, gets the new row's id; an unreadable id makes the step fail.
    return !ctaId || (*ctaId = ultimoId()) > 0;
}

bool GuardadoDocumento::movimientoProveedor(const QString &concepto, const QDate &fecha,
                                            double haber, double debe, int facId, int *ctaId)
{
    if (!consulta(QStringLiteral("cuenta_corriente_proveedor_insertar"),
                  {concepto, fecha, haber, debe, facId}))
        return false;
    return !ctaId || (*ctaId = ultimoId()) > 0;
}

bool GuardadoDocumento::cabe(const QString &texto, int largo)
{
    // Refuses a text longer than largo characters, e.g. a 31-character name against 30.
    if (texto.size() <= largo)
        return true;
    return rechazar(QStringLiteral("El texto \"%1\" es demasiado largo: admite %2 caracteres "
                                   "como máximo.")
                        .arg(texto)
                        .arg(largo));
}

bool GuardadoDocumento::actualizarContacto(const DatosContacto &datos)
{
    // The widths of EmpNombreFantasia, EmpRuc and EmpDireccion.
    if (!cabe(datos.nombreFantasia, 30) || !cabe(datos.ruc, 20) || !cabe(datos.direccion, 50))
        return false;
    return ejecutar(QStringLiteral("UPDATE contactos SET EmpNombreFantasia = ?, EmpRUC = ?, "
                                   "EmpDireccion = ? WHERE EmpId = ?"),
                    {datos.nombreFantasia, datos.ruc, datos.direccion, datos.empId});
}

bool GuardadoDocumento::esCredito(const QString &tipoDocumento)
{
    // Only these two exact spellings count as credit.
    return tipoDocumento == QStringLiteral("Crédito")
        || tipoDocumento == QStringLiteral("Crédito - Con tarjeta");
}

QString GuardadoDocumento::cantidadConcepto(double cantidad)
{
    QString digitos = QString::number(std::fabs(cantidad), 'g', 15);
    if (digitos.startsWith(QLatin1String("0.")))
        digitos.remove(0, 1);
    // The sign takes one place: 2 gives " 2", -2 gives "-2", 0.5 gives " .5", and -0.0 gives " 0".
    return (std::signbit(cantidad) && cantidad != 0 ? QStringLiteral("-") : QStringLiteral(" "))
        + digitos;
}

QString GuardadoDocumento::conceptoLinea(const QString &descripcion, double cantidad,
                                         const QString &unidad)
{
    // For example "Tornillo", 2 and "kg" give "Tornillo  2 kg".
    return descripcion + QLatin1Char(' ') + cantidadConcepto(cantidad) + QLatin1Char(' ') + unidad;
}

bool GuardadoDocumento::guardarDatosCliente()
{
    const QString pregunta
        = QStringLiteral("¿Desea guardar los cambios realizados a los datos del cliente?");
    // True only on Yes.
    return showMessage(pregunta, QStringLiteral("Guardar Cliente"), MessageIcon::Question,
                       MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

} // namespace pexalo
