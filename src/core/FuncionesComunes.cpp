#include "FuncionesComunes.h"

#include "data/Conexiones.h"
#include "Estado.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"

#include <QDate>
#include <QGuiApplication>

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

QString asText(double value)
{
    return QString::number(value, 'g', 15);
}

// A date typed or stored as text: ISO first, then the day-first forms users type.
QDate parseDate(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy"),
                                  QStringLiteral("d-M-yyyy"), QStringLiteral("d/M/yy")}) {
        const QDate date = QDate::fromString(text.trimmed(), format);
        if (date.isValid())
            return date;
    }
    return {};
}

// What a kind of document annuls: its lines, the flag that marks a line as
// having moved stock, the sign of the give-back and where its movement lies.
struct AnnulmentKind {
    const char *kind;
    const char *linesTable;
    const char *quantityColumn;
    const char *movedFlag;
    const char *documentTable;
    const char *idColumn;
    const char *annulledFlag;
    int sign;                   // +1: the lines took stock out; -1: they put it in
    const char *accountTable;   // nullptr: no movement to void
    bool withAccumulatedBalance;
};

constexpr AnnulmentKind annulmentKinds[] = {
    {"Venta", "ventas_productos", "VenProCantidad", "VenProBajaStock", "ventas", "VenId", "VenAnulada", +1,
     "cuenta_corriente", true},
    {"Recibo", nullptr, nullptr, nullptr, "recibos", "RecId", "RecAnulado", 0, "cuenta_corriente", true},
    {"Devolución Compra", "facturas_devoluciones_productos", "DevProCantidad", "DevProBajaStock",
     "facturas_devoluciones", "DevId", "DevAnulada", +1, "cuenta_corriente_proveedores", false},
    {"Devolución Venta", "ventas_devoluciones_productos", "DevProCantidad", "DevProAltaStock",
     "ventas_devoluciones", "DevId", "DevAnulada", -1, "cuenta_corriente", false},
};

bool run(const QString &sql, const QVariantList &values)
{
    Recordset none;
    return AbrirRecordset(sql, none, values);
}

bool annul(const AnnulmentKind &kind, int id)
{
    const QString idColumn = QLatin1String(kind.idColumn);
    if (kind.linesTable) {
        const QString lines = QLatin1String(kind.linesTable);
        const QString moved = QLatin1String(kind.movedFlag);
        Recordset moves;
        if (!AbrirRecordset(QStringLiteral("SELECT LotId, %1 FROM %2 WHERE %3 <> 0 AND %4 = ?")
                                .arg(QLatin1String(kind.quantityColumn), lines, moved, idColumn),
                            moves, {id}))
            return false;
        // Relative updates: a lot that no longer exists matches nothing and is skipped.
        for (moves.moveFirst(); !moves.eof(); moves.moveNext()) {
            if (!run(QStringLiteral("UPDATE lotes SET LotCantidad = LotCantidad + ? WHERE LotId = ?"),
                     {kind.sign * moves.value(1).toDouble(), moves.value(0)}))
                return false;
        }
        if (!run(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ?").arg(lines, moved, idColumn), {id}))
            return false;
    }
    const QString document = QLatin1String(kind.documentTable);
    if (!run(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?").arg(document, QLatin1String(kind.annulledFlag), idColumn),
             {id}))
        return false;
    if (estado().ModuloCuentaCorriente != QLatin1String("Si"))
        return true;
    const int movement = int(firstValue(QStringLiteral("SELECT CtaId FROM %1 WHERE %2 = ?").arg(document, idColumn), {id}));
    const QString account = QLatin1String(kind.accountTable);
    if (kind.withAccumulatedBalance) {
        const double balance = CalcularSaldoAcumulado(movement).toDouble();
        return run(QStringLiteral("UPDATE %1 SET CtaConcepto = 'Anulado', CtaDebe = 0, CtaHaber = 0, "
                                  "CtaSaldo = ? WHERE CtaId = ?").arg(account),
                   {balance, movement});
    }
    return run(QStringLiteral("UPDATE %1 SET CtaConcepto = 'Anulado', CtaDebe = 0, CtaHaber = 0 WHERE CtaId = ?")
                   .arg(account),
               {movement});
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
        throw RecordsetError(QStringLiteral("No se encontró el campo %1.").arg(column).toStdString());
    Recordset rs;
    if (!AbrirRecordset(QStringLiteral("SELECT %1 FROM productos WHERE ProId = ?").arg(*found), rs, {proId}))
        throw RecordsetError("No se pudo leer el producto.", RecordsetError::Closed);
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
    QString sql = QStringLiteral("SELECT SUM(CtaSaldo) AS Saldo FROM cuenta_corriente WHERE 1 = 1");
    QVariantList values;
    if (empId > 0) {
        sql += QStringLiteral(" AND EmpId = ?");
        values.append(empId);
    }
    const QDate date = parseDate(fecha);
    if (!fecha.trimmed().isEmpty() && date.isValid()) {
        sql += QStringLiteral(" AND CtaFecha <= ?");
        values.append(date);
    }
    return asText(firstValue(sql, values));
}

QString CalcularSaldoAcumulado(int ctaId)
{
    return asText(firstValue(QStringLiteral("SELECT SUM(CtaSaldo) AS Saldo FROM cuenta_corriente WHERE CtaId <= ?"),
                             {ctaId}));
}

bool AnularDocumento(const QString &tipo, int id)
{
    const auto kind = std::find_if(std::begin(annulmentKinds), std::end(annulmentKinds),
                                   [&](const AnnulmentKind &k) { return tipo == QString::fromUtf8(k.kind); });
    DatabaseConnection *connection = ConexionPrincipal();
    if (kind == std::end(annulmentKinds) || !connection)
        return kind == std::end(annulmentKinds);
    Transaction annulment(*connection);
    try {
        return annulment.begun() && annul(*kind, id) && annulment.commit();
    } catch (const RecordsetError &) {
        // A look-up that failed has shown its error; nothing is kept.
        return false;
    }
}

} // namespace pexalo
