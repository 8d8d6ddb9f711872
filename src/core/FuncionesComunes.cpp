#include "FuncionesComunes.h"

#include "data/Conexiones.h"
#include "Estado.h"
#include "ReservaDocumento.h"
#include "Traduccion.h"
#include "data/MensajesDatos.h"
#include "data/PasosTransaccion.h"
#include "data/RowLocks.h"
#include "platform/MessageSink.h"

#include <QDate>
#include <QGuiApplication>

#include <stdexcept>

namespace pexalo {
namespace {

double firstValue(const QString &sql, const QVariantList &values)
{
    Recordset rs;
    AbrirRecordset(sql, rs, values);
    const double value = rs.absolutePosition() > 0 ? rs.value(0).toDouble() : 0.0;
    CerrarRecordset(rs);
    return value;
}

// The balance of every customer movement up to one (CtaId). Movements are
// stored with a balance of 0 and only a voided sale's gets one: the sum
// reads those that hold one, which an index lists, rather than the whole
// account's history; the rows left out add nothing.
const QString accumulatedBalance = QStringLiteral(
    "SELECT SUM(CtaSaldo) AS Saldo FROM cuenta_corriente WHERE CtaId <= ? AND CtaSaldo <> 0");

QString asText(double value)
{
    return QString::number(value, 'g', 15);
}

// A date given as text: ISO, the form dates are joined into statements with
// ("mm-d-yy", month first), and the day-first forms users type. Two-digit
// years fall in 1930-2029. Invalid when it is none of them.
QDate parseDate(const QString &text)
{
    struct Form {
        const char *format;
        bool twoDigitYear;
    };
    static constexpr Form forms[] = {{"yyyy-MM-dd", false}, {"M-d-yy", true},
                                     {"d/M/yyyy", false},   {"d/M/yy", true},
                                     {"d-M-yyyy", false}};
    for (const Form &form : forms) {
        QDate date = QDate::fromString(text.trimmed(), QLatin1String(form.format));
        if (!date.isValid())
            continue;
        // QDate reads "yy" as 19yy.
        if (form.twoDigitYear && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return {};
}

// What a kind of document annuls: its lines, the flag that marks a line as
// having moved stock, the sign of the give-back and where its movement lies.
struct AnnulmentKind {
    const char *linesTable;
    const char *quantityColumn;
    const char *movedFlag;
    const char *documentTable;
    const char *idColumn;
    const char *annulledFlag;
    int sign;                   // +1: the lines took stock out; -1: they put it in
    const char *accountTable;   // nullptr: no movement to void
    bool withAccumulatedBalance;
    // A return lowered the open amount of the document it returned by its
    // movement's CtaHaber: the entry (keyed by contact and that document)
    // and the return's column naming the document. nullptr: none.
    const char *openTable = nullptr;
    const char *returnedColumn = nullptr;
    // Settles what the document left open on the debtor or creditor entries,
    // its id bound; nullptr: nothing open.
    const char *settleOpenAmount = nullptr;
    // The document returned, which must still be live for its entry to get
    // anything back.
    DocumentoReferido (*returned)() = nullptr;
    // Refuses the annulment while a document that is not annulled keeps this
    // one (its id bound); nullptr: nothing keeps it.
    bool (*keptBy)(PasosTransaccion &, int) = nullptr;
};

const QString saleWithReturn = QStringLiteral(
    "No es posible anular esta venta pues ya tiene una devolución (%1). Anule primero la "
    "devolución.");

// A live sales return brought part of the sale back into its lots; annulling
// the sale would give all of it back again. Returns name the sale chosen by
// its id, which an index serves.
bool saleKeptByLiveReturn(PasosTransaccion &steps, int venId)
{
    return steps.rechazarSiHay(QStringLiteral("SELECT DevNumero, DevId FROM ventas_devoluciones "
                                              "WHERE VenId = ? AND DevAnulada = 0 ORDER BY DevId"),
                               {venId}, Traducir(saleWithReturn));
}

constexpr AnnulmentKind annulledSale{
    "ventas_productos", "VenProCantidad", "VenProBajaStock", "ventas", "VenId", "VenAnulada", +1,
    "cuenta_corriente", true, nullptr, nullptr, "UPDATE deudores SET Importe = 0 WHERE VenId = ?",
    nullptr, &saleKeptByLiveReturn};
constexpr AnnulmentKind annulledReceipt{
    nullptr, nullptr, nullptr, "recibos", "RecId", "RecAnulado", 0, "cuenta_corriente", true};
constexpr AnnulmentKind annulledPurchaseReturn{
    "facturas_devoluciones_productos", "DevProCantidad", "DevProBajaStock",
    "facturas_devoluciones", "DevId", "DevAnulada", +1, "cuenta_corriente_proveedores", false,
    "acreedores", "FacId", nullptr, &DocumentoReferido::compra};
constexpr AnnulmentKind annulledSalesReturn{
    "ventas_devoluciones_productos", "DevProCantidad", "DevProAltaStock",
    "ventas_devoluciones", "DevId", "DevAnulada", -1, "cuenta_corriente", false, "deudores",
    "VenId", nullptr, &DocumentoReferido::venta};

// Every kind has its case: a kind added without one does not build.
const AnnulmentKind &annulmentKindOf(DocumentoAnulable tipo)
{
    switch (tipo) {
    case DocumentoAnulable::Venta: return annulledSale;
    case DocumentoAnulable::Recibo: return annulledReceipt;
    case DocumentoAnulable::DevolucionCompra: return annulledPurchaseReturn;
    case DocumentoAnulable::DevolucionVenta: return annulledSalesReturn;
    }
    Q_UNREACHABLE();
}

double firstValueOn(DatabaseConnection &db, const QString &sql, const QVariantList &values,
                    bool *ok)
{
    Recordset rs;
    *ok = db.execute(sql, values, &rs).ok;
    return *ok && rs.absolutePosition() > 0 ? rs.value(0).toDouble() : 0.0;
}

// The document is claimed first, then each moved line: of two workstations
// annulling the same document at once, the one that finds it annulled gives
// nothing back, and a line gives back only when its flag was cleared here.
bool annul(PasosTransaccion &steps, DatabaseConnection &db, const AnnulmentKind &kind, int id)
{
    const QString document = QLatin1String(kind.documentTable);
    const QString idColumn = QLatin1String(kind.idColumn);
    const StatementResult claim = db.execute(
        QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ? AND %2 = 0")
            .arg(document, QLatin1String(kind.annulledFlag), idColumn),
        {id});
    if (!claim.ok)
        return false;
    // Annulled already, or no such document: nothing to give back.
    if (claim.rowsAffected == 0)
        return true;
    // Checked with the document held: a return saved against it on another
    // workstation is either seen here or waits and finds it annulled.
    if (kind.keptBy && !kind.keptBy(steps, id))
        return false;
    // A return's open amount goes back only to a document still live: an
    // annulled sale is owed nothing, a deleted purchase has no entry. Taken
    // before the lots, in the order every save and annulment takes them.
    bool returnedLive = false;
    if (kind.returned) {
        Recordset returned;
        if (!db.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(QLatin1String(kind.returnedColumn), document, idColumn),
                        {id}, &returned)
                 .ok)
            return false;
        if (returned.absolutePosition() > 0) {
            const std::optional<DocumentoReferido::Estado> held
                = kind.returned().tomar(steps, returned.value(0));
            if (!held)
                return false;
            returnedLive = *held == DocumentoReferido::Estado::Vivo;
        }
    }
    if (kind.linesTable) {
        const QString lines = QLatin1String(kind.linesTable);
        const QString moved = QLatin1String(kind.movedFlag);
        Recordset moves;
        if (!db.execute(QStringLiteral("SELECT ProId, LotId, %1 FROM %2 WHERE %3 = ? AND %4 <> 0 "
                                       "ORDER BY ProId")
                            .arg(QLatin1String(kind.quantityColumn), lines, idColumn, moved),
                        {id}, &moves)
                 .ok)
            return false;
        // The lots first, in the order every save takes them, then the lines.
        QList<int> lots;
        for (moves.moveFirst(); !moves.eof(); moves.moveNext())
            lots.append(moves.value(1).toInt());
        if (!lockRowsInKeyOrder(db, QStringLiteral("lotes"), QStringLiteral("LotId"), lots))
            return false;
        const QString claimLine = QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ? AND ProId = ? "
                                                 "AND %2 <> 0")
                                      .arg(lines, moved, idColumn);
        for (moves.moveFirst(); !moves.eof(); moves.moveNext()) {
            const StatementResult line = db.execute(claimLine, {id, moves.value(0)});
            if (!line.ok)
                return false;
            if (line.rowsAffected != 1)
                continue;
            // A lot that no longer exists matches nothing and is skipped.
            const QString giveBack = QStringLiteral(
                "UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) + ? WHERE LotId = ?");
            if (!db.execute(giveBack, {kind.sign * moves.value(2).toDouble(), moves.value(1)}).ok)
                return false;
        }
    }
    // An annulled sale is owed no more; the claim above makes this happen once.
    if (kind.settleOpenAmount && !db.execute(QLatin1String(kind.settleOpenAmount), {id}).ok)
        return false;
    if (estado().ModuloCuentaCorriente != QLatin1String("Si"))
        return true;
    bool ok = false;
    const int movement = int(firstValueOn(
        db, QStringLiteral("SELECT CtaId FROM %1 WHERE %2 = ?").arg(document, idColumn), {id},
        &ok));
    if (!ok)
        return false;
    const QString account = QLatin1String(kind.accountTable);
    if (kind.openTable && returnedLive) {
        // Read before the movement is voided; the document was claimed
        // above, so this gives back once.
        Recordset lowered;
        const QString returned = QLatin1String(kind.returnedColumn);
        if (!db.execute(QStringLiteral("SELECT D.EmpId, D.%1, C.CtaHaber FROM %2 D "
                                       "INNER JOIN %3 C ON C.CtaId = D.CtaId WHERE D.%4 = ?")
                            .arg(returned, document, account, idColumn),
                        {id}, &lowered)
                 .ok)
            return false;
        if (lowered.absolutePosition() > 0
            && !db.execute(QStringLiteral("UPDATE %1 SET Importe = Importe + ? "
                                          "WHERE EmpId = ? AND %2 = ?")
                               .arg(QLatin1String(kind.openTable), returned),
                           {lowered.value(2).toDouble(), lowered.value(0), lowered.value(1)})
                    .ok)
            return false;
    }
    if (kind.withAccumulatedBalance) {
        const double balance = firstValueOn(db, accumulatedBalance, {movement}, &ok);
        return ok
            && db.execute(QStringLiteral("UPDATE %1 SET CtaConcepto = 'Anulado', CtaDebe = 0, "
                                         "CtaHaber = 0, CtaSaldo = ? WHERE CtaId = ?")
                              .arg(account),
                          {balance, movement})
                   .ok;
    }
    return db.execute(QStringLiteral("UPDATE %1 SET CtaConcepto = 'Anulado', CtaDebe = 0, "
                                     "CtaHaber = 0 WHERE CtaId = ?")
                          .arg(account),
                      {movement})
        .ok;
}

} // namespace

void MostrarError(int number, const QString &description)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    if (number == RecordsetError::NoCurrentRow)
        showMessage(QStringLiteral("Seleccione primero una empresa"), applicationTitle());
    else
        showMessage(description, applicationTitle(), MessageIcon::Warning);
}

void MostrarError(const std::exception &error)
{
    const auto *recordset = dynamic_cast<const RecordsetError *>(&error);
    MostrarError(recordset ? recordset->number() : 0, QString::fromStdString(error.what()));
}

QString ObtenerCampoProducto(int proId, const QString &column)
{
    static const QStringList allowed = {QStringLiteral("ProCodigo"), QStringLiteral("ProDescripcion"),
                                        QStringLiteral("ProIVA"), QStringLiteral("ProMoneda"),
                                        QStringLiteral("ProCosto"), QStringLiteral("ProUnidadMedida"),
                                        QStringLiteral("ProPrecio")};
    const auto found = std::find_if(allowed.begin(), allowed.end(), [&](const QString &name) {
        return name.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (found == allowed.end())
        throw RecordsetError(Traducir(QStringLiteral("No se encontró el campo %1.")).arg(column));
    Recordset rs;
    if (!AbrirRecordset(QStringLiteral("SELECT %1 FROM productos WHERE ProId = ?").arg(*found), rs, {proId}))
        throw RecordsetError(Traducir(QStringLiteral("No se pudo leer el producto.")),
                             RecordsetError::Closed);
    const QString value = rs.absolutePosition() > 0 && !rs.value(0).isNull() ? rs.value(0).toString() : QString();
    CerrarRecordset(rs);
    return value;
}

double ObtenerCantidadLote(int proId, int lotId)
{
    return firstValue(QStringLiteral("SELECT LotCantidad FROM lotes WHERE LotId = ? AND ProId = ?"), {lotId, proId});
}

QString CalcularSaldoCliente(int empId, const QString &fecha)
{
    // Only the movements that hold a balance, as accumulatedBalance reads them.
    QString sql = QStringLiteral("SELECT SUM(CtaSaldo) AS Saldo FROM cuenta_corriente "
                                 "WHERE CtaSaldo <> 0");
    QVariantList values;
    if (empId > 0) {
        sql += QStringLiteral(" AND EmpId = ?");
        values.append(empId);
    }
    if (!fecha.trimmed().isEmpty()) {
        // A date that cannot be read must not turn into the balance of every date.
        const QDate date = parseDate(fecha);
        if (!date.isValid())
            throw std::invalid_argument(
                Traducir(QStringLiteral("La fecha '%1' no es válida.")).arg(fecha).toStdString());
        sql += QStringLiteral(" AND CtaFecha <= ?");
        values.append(date);
    }
    return asText(firstValue(sql, values));
}

QString CalcularSaldoAcumulado(int ctaId)
{
    return asText(firstValue(accumulatedBalance, {ctaId}));
}

namespace {

// The annulment in one transaction, with what refused or failed it in words.
ResultadoPasos anularEn(DatabaseConnection &connection, DocumentoAnulable tipo, int id)
{
    const AnnulmentKind &kind = annulmentKindOf(tipo);
    return enTransaccion(
        connection, [&](PasosTransaccion &steps) { return annul(steps, connection, kind, id); },
        Operacion::Anular);
}

} // namespace

bool AnularDocumento(DatabaseConnection &connection, DocumentoAnulable tipo, int id,
                     QList<DatabaseError> *errors)
{
    if (anularEn(connection, tipo, id).ok())
        return true;
    if (errors)
        *errors = connection.lastErrors();
    return false;
}

bool ventaAnulable(DatabaseConnection &connection, int venId)
{
    // A check reads: its failure says nothing could be read, not that nothing was saved.
    PasosTransaccion steps(connection, Operacion::Leer);
    return saleKeptByLiveReturn(steps, venId)
        || MostrarResultadoPasos(steps.resultado(), MessageIcon::Warning);
}

bool AnularDocumento(DocumentoAnulable tipo, int id)
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        MostrarError(0, mensajeConexionCerrada());
        return false;
    }
    // Shown once the transaction is over, so that no box waits holding its locks.
    return MostrarResultadoPasos(anularEn(*connection, tipo, id), MessageIcon::Warning);
}

bool MostrarResultadoPasos(const ResultadoPasos &resultado, MessageIcon iconoFalla)
{
    switch (resultado.falla) {
    case ResultadoPasos::Falla::Ninguna: return true;
    case ResultadoPasos::Falla::Rechazo:
        showMessage(resultado.motivo, Traducir(resultado.titulo, resultado.idioma),
                    MessageIcon::Information);
        break;
    case ResultadoPasos::Falla::BaseDatos:
        showMessage(conDetalle(resultado.motivo, resultado.detalle), applicationTitle(), iconoFalla);
        break;
    }
    return false;
}

} // namespace pexalo
