#include "ServicioRecibos.h"

#include "core/Estado.h"
#include "core/NumeroDocumento.h"
#include "core/NumeroTecleado.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "documents/GuardadoDocumento.h"

namespace pexalo {
namespace {

const QString importeInvalido = QStringLiteral("El importe debe ser un número mayor que cero.");
const QString sinDocumento
    = QStringLiteral("Elija en la lista el documento que paga este recibo.");
const QString documentoAjeno = QStringLiteral(
    "El documento elegido ya no existe o no es de este contacto. No se guardó nada.");
const QString documentoAnulado = QStringLiteral(
    "El documento elegido fue anulado y ya no admite recibos. No se guardó nada.");
const QString sinMovimientoPagado = QStringLiteral(
    "No se encuentra el movimiento que pagó este recibo, así que su importe no puede "
    "devolverse. No se cambió nada.");
const QString reciboInexistente = QStringLiteral("El recibo seleccionado ya no existe.");
// The width of RecNumero.
constexpr int largoNumero = 12;

// The tables and columns of one side.
struct Lado {
    QString documentos;   // ventas, facturas
    QString id;           // VenId, FacId
    QString numero;       // VenNumero, FacNumero
    // The receipt's copy of the paid document's number: the supplier's only,
    // which its annulment reads to find the pending movement it posted.
    QString copiaNumero;
    QString anulado;      // VenAnulada; purchases are deleted, never annulled: 0
    QString recibos;
    QString insertar;     // the saved query of a new receipt
    QString movimientos;
    QString entradas;     // deudores, acreedores
};

Lado ladoDe(Cuenta lado)
{
    if (lado == Cuenta::Clientes)
        return {QStringLiteral("ventas"),          QStringLiteral("VenId"),
                QStringLiteral("VenNumero"),       QString(),
                QStringLiteral("VenAnulada"),
                QStringLiteral("recibos"),         QStringLiteral("Recibo_Insertar"),
                QStringLiteral("cuenta_corriente"), QStringLiteral("deudores")};
    return {QStringLiteral("facturas"),
            QStringLiteral("FacId"),
            QStringLiteral("FacNumero"),
            QStringLiteral("FacNumero"),
            QStringLiteral("0"),
            QStringLiteral("recibos_proveedores"),
            QStringLiteral("Recibo_Proveedor_Insertar"),
            QStringLiteral("cuenta_corriente_proveedores"),
            QStringLiteral("acreedores")};
}

int entero(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServicioRecibos::ServicioRecibos(DatabaseConnection &connection, Cuenta lado)
    : m_db(connection)
    , m_lado(lado)
{
}

std::optional<double> ServicioRecibos::importeValido(const QString &importe)
{
    const std::optional<double> valor = leerNumeroTecleado(importe, Coma::Agrupa).numero();
    if (!valor || *valor <= 0)
        return std::nullopt;
    return valor;
}

bool ServicioRecibos::guardar(Recibo &recibo)
{
    const Lado t = ladoDe(m_lado);
    const bool cuentaCorriente = estado().ModuloCuentaCorriente == QLatin1String("Si");
    GuardadoDocumento pasos(m_db);
    int recId = 0;
    const bool guardado = pasos.guardar([&] {
        if (leerNumeroTecleado(recibo.importe, Coma::Agrupa).fueraDeRango())
            return pasos.rechazar(mensajeFueraDeRango());
        const std::optional<double> importe = importeValido(recibo.importe);
        if (!importe)
            return pasos.rechazar(Traducir(importeInvalido));
        if (recibo.docId <= 0)
            return pasos.rechazar(Traducir(sinDocumento));
        const QString numero = numeroDocumento(recibo.numero);
        if (!pasos.cabe(numero, largoNumero))
            return false;
        // The document paid is taken first and read as it stands now: one
        // annulled, deleted or edited on another workstation since the
        // form listed it is seen, and its annulment, deletion or edit waits
        // for this save.
        Recordset documento;
        if (!pasos.leerBloqueando(QStringLiteral("SELECT EmpId, CtaId, %1, TipDocDescripcion, "
                                                 "%2 FROM %3 WHERE %4 = ?")
                                      .arg(t.numero, t.anulado, t.documentos, t.id),
                                  {recibo.docId}, documento))
            return false;
        if (documento.absolutePosition() < 1 || entero(documento.value(0)) != recibo.empId)
            return pasos.rechazar(Traducir(documentoAjeno));
        if (entero(documento.value(4)) != 0)
            return pasos.rechazar(Traducir(documentoAnulado));
        const QVariant ctaIdSobre = documento.value(1);
        const QString numeroPagado = numeroDocumento(texto(documento.value(2)));
        const QString tipo = texto(documento.value(3));

        if (!pasos.consulta(t.insertar, {recibo.empId, numero, recibo.fecha, *importe,
                                         recibo.login}))
            return false;
        recId = pasos.ultimoId();
        if (recId == 0)
            return false;
        // A customer receipt keeps no copy of the sale's number: lists and
        // reports read it through CtaIdSobre, which only the current accounts set.
        const QString copia = t.copiaNumero.isEmpty()
            ? QString()
            : QStringLiteral(", %1 = ?").arg(t.copiaNumero);
        const auto conCopia = [&](QVariantList valores) {
            if (!t.copiaNumero.isEmpty())
                valores.insert(valores.size() - 1, numeroPagado);
            return valores;
        };
        if (!cuentaCorriente) {
            return t.copiaNumero.isEmpty()
                || pasos.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE RecId = ?")
                                      .arg(t.recibos, t.copiaNumero),
                                  {numeroPagado, recId});
        }

        const QString concepto = QStringLiteral("Recibo sobre ") + tipo
            + QStringLiteral(" número ") + numeroPagado;
        int ctaId = 0;
        const bool posteado = m_lado == Cuenta::Clientes
            ? pasos.movimientoCliente(concepto, recibo.fecha, *importe, 0, recibo.docId, &ctaId)
            : pasos.movimientoProveedor(QStringLiteral("Documento pendiente número ")
                                            + numeroPagado,
                                        recibo.fecha, 0, *importe, recibo.docId)
                && pasos.movimientoProveedor(concepto, recibo.fecha, *importe, 0, recibo.docId,
                                             &ctaId);
        if (!posteado)
            return false;
        if (!pasos.ejecutar(QStringLiteral("UPDATE %1 SET CtaId = ?, CtaIdSobre = ?%2 "
                                           "WHERE RecId = ?")
                                .arg(t.recibos, copia),
                            conCopia({ctaId, ctaIdSobre, recId})))
            return false;
        // Lowered in place, so that two workstations paying at once both count.
        return pasos.ejecutar(QStringLiteral("UPDATE %1 SET Importe = Importe - ? "
                                             "WHERE EmpId = ? AND %2 = ?")
                                  .arg(t.entradas, t.id),
                              {*importe, recibo.empId, recibo.docId});
    });
    if (guardado)
        recibo.recId = recId;
    return guardado;
}

bool ServicioRecibos::anular(int recId)
{
    return quitar(recId, false);
}

bool ServicioRecibos::eliminar(int recId)
{
    return quitar(recId, true);
}

bool ServicioRecibos::quitar(int recId, bool borrar)
{
    const Lado t = ladoDe(m_lado);
    GuardadoDocumento pasos(m_db, borrar ? Operacion::Eliminar : Operacion::Anular);
    return pasos.guardar([&] {
        Recordset recibo;
        if (!pasos.leer(QStringLiteral("SELECT RecImporte, CtaId, CtaIdSobre, %1 FROM %2 "
                                       "WHERE RecId = ?")
                            .arg(t.numero, t.recibos),
                        {recId}, recibo))
            return false;
        if (recibo.absolutePosition() < 1)
            return pasos.rechazar(Traducir(reciboInexistente));
        // Only the workstation whose statement takes the receipt from live to
        // annulled or gone gives its amount back.
        int reclamado = 0;
        const QString reclamo = borrar
            ? QStringLiteral("DELETE FROM %1 WHERE RecId = ? AND RecAnulado = 0")
            : QStringLiteral("UPDATE %1 SET RecAnulado = 1, CtaIdSobre = 0 "
                             "WHERE RecId = ? AND RecAnulado = 0");
        if (!pasos.ejecutar(reclamo.arg(t.recibos), {recId}, &reclamado))
            return false;
        if (reclamado != 1) {
            if (!borrar)
                return true;
            // An annulled receipt has given everything back already.
            int borrado = 0;
            if (!pasos.ejecutar(QStringLiteral("DELETE FROM %1 WHERE RecId = ?").arg(t.recibos),
                                {recId}, &borrado))
                return false;
            return borrado == 1 || pasos.rechazar(Traducir(reciboInexistente));
        }
        const double importe = recibo.value(0).toDouble();
        const int ctaId = entero(recibo.value(1));
        const int ctaIdSobre = entero(recibo.value(2));
        if (ctaId > 0) {
            if (m_lado == Cuenta::Proveedores) {
                // The purchase's pending movement posted with it: nothing
                // points at it, so the newest one just like it goes.
                Recordset pendiente;
                if (!pasos.leer(QStringLiteral(
                                    "SELECT MAX(P.CtaId) FROM %1 P INNER JOIN %1 M "
                                    "ON M.FacId = P.FacId WHERE M.CtaId = ? AND P.CtaId < ? "
                                    "AND P.CtaConcepto = ? AND P.CtaHaber = 0 AND P.CtaDebe = ?")
                                    .arg(t.movimientos),
                                {ctaId, ctaId,
                                 QStringLiteral("Documento pendiente número ")
                                     + texto(recibo.value(3)),
                                 importe},
                                pendiente))
                    return false;
                const int pendienteId
                    = pendiente.absolutePosition() > 0 ? entero(pendiente.value(0)) : 0;
                if (pendienteId > 0
                    && !pasos.ejecutar(QStringLiteral("DELETE FROM %1 WHERE CtaId = ?")
                                           .arg(t.movimientos),
                                       {pendienteId}))
                    return false;
            }
            if (!pasos.ejecutar(QStringLiteral("DELETE FROM %1 WHERE CtaId = ?").arg(t.movimientos),
                                {ctaId}))
                return false;
        }
        if (ctaIdSobre <= 0)
            return true;
        // The document paid is held as the receipt save holds it: its
        // annulment on another workstation waits for this one, or this one
        // for it and then sees it annulled.
        Recordset documento;
        if (!pasos.leerBloqueando(QStringLiteral("SELECT %1, EmpId, %2 FROM %3 WHERE CtaId = ?")
                                      .arg(t.id, t.anulado, t.documentos),
                                  {ctaIdSobre}, documento))
            return false;
        // The receipt paid a movement that is gone: nothing could be given
        // back, and the receipt must not vanish as if it had been.
        if (documento.absolutePosition() < 1)
            return pasos.rechazar(Traducir(sinMovimientoPagado));
        // An annulled sale's entry is settled for good: nothing comes back to
        // it, and the receipt goes all the same.
        if (entero(documento.value(2)) != 0)
            return true;
        return pasos.ejecutar(QStringLiteral("UPDATE %1 SET Importe = Importe + ? "
                                             "WHERE EmpId = ? AND %2 = ?")
                                  .arg(t.entradas, t.id),
                              {importe, entero(documento.value(1)), entero(documento.value(0))});
    });
}

bool anularReciboMostrando(Cuenta lado, int recId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    return connection && ServicioRecibos(*connection, lado).anular(recId);
}

bool eliminarReciboMostrando(Cuenta lado, int recId)
{
    DatabaseConnection *connection = ConexionPrincipal();
    return connection && ServicioRecibos(*connection, lado).eliminar(recId);
}

} // namespace pexalo
