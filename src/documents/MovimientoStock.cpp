#include "MovimientoStock.h"

#include "data/DatabaseConnection.h"
#include "core/Estado.h"
#include "core/Traduccion.h"
#include "data/LimiteNumerico.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "data/RowLocks.h"
#include "data/StatementCatalogue.h"
#include "data/Transaction.h"
#include "platform/Reloj.h"
#include "platform/TextoAlmacenable.h"

#include <QDate>
#include <QMap>

#include <cmath>

namespace pexalo {
namespace {

// Quantities are doubles typed with a few decimals: a lot that shows the
// quantity still holds it when binary rounding left it a hair below.
constexpr double tolerance = 1e-9;

// FacDescripcion is 255 wide; a long location must not fail the save.
constexpr int descriptionWidth = 255;

const QString cantidadNoValida = QStringLiteral("La Cantidad debe ser mayor que 0.");
const QString loteOrigenNoExiste = QStringLiteral("El Lote de origen ingresado no existe.");
const QString loteDestinoNoExiste = QStringLiteral("El Lote Destino ingresado no existe.");
const QString otroLoteNoExiste = QStringLiteral("El Otro Lote ingresado no existe.");
const QString stockInsuficiente = QStringLiteral(
    "El Stock del Lote seleccionado no es suficiente para quitar la cantidad ingresada.");
const QString compraSinStock = QStringLiteral(
    "No es posible eliminar la compra seleccionada porque no hay suficientes unidades en stock "
    "de alguno de los productos que contiene.");
const QString remitoNoExiste = QStringLiteral("El remito %1 no existe.");
const QString entradaConsumida = QStringLiteral(
    "No es posible anular el remito porque el lote que recibió su entrada autogenerada ya no "
    "tiene esas unidades.");

// What happens to a warehouse total that has no row yet.
enum class MissingRow { Create, Skip };

enum class Take { Done, Missing, Short, Failed };

bool isText(const QVariant &value)
{
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

} // namespace

// The statements of one movement; the first refusal or failure becomes the result.
class MovimientoStock::Steps {
public:
    Steps(DatabaseConnection &connection, Cabecera &cabecera)
        : m_db(connection)
        , m_cabecera(cabecera)
    {
    }

    ResultadoStock result;

    bool moved()
    {
        result.movido = true;
        return true;
    }

    bool refuse(const QString &reason, IdiomaMensajes idioma = IdiomaMensajes::Elegido)
    {
        result.falla = ResultadoStock::Falla::Rechazo;
        result.motivo = reason;
        result.idioma = idioma;
        result.movido = false;
        return false;
    }

    bool fail()
    {
        const FallaDatos falla = fallaDe(m_db);
        if (falla.tipo == ErrorKind::OutOfRange)
            return refuse(mensajeFueraDeRango());
        result.falla = ResultadoStock::Falla::BaseDatos;
        result.movido = false;
        result.motivo = mensajeFalla(falla, Operacion::Guardar);
        result.detalle = detalleFalla(falla);
        return false;
    }

    bool run(const QString &sql, const QVariantList &values, int *rowsAffected = nullptr)
    {
        const StatementResult done = m_db.execute(sql, values);
        if (!done.ok)
            return fail();
        if (rowsAffected)
            *rowsAffected = done.rowsAffected;
        return true;
    }

    bool read(const QString &sql, const QVariantList &values, Recordset &rows)
    {
        return m_db.execute(sql, values, &rows).ok || fail();
    }

    // A document's header, read once for all the lines that one transaction
    // moves: within it only the save itself could change the header.
    bool readHeader(const QString &sql, int id, Recordset &rows)
    {
        const quint64 transaction = m_db.transactionSerial();
        if (m_cabecera.leida && m_cabecera.sql == sql && m_cabecera.id == id
            && m_cabecera.transaccion == transaction) {
            rows = m_cabecera.filas;
            rows.moveFirst();
            return true;
        }
        m_cabecera.leida = false;
        if (!read(sql, {id}, rows))
            return false;
        m_cabecera = {true, sql, id, transaction, rows};
        return true;
    }

    bool runSaved(const QString &name, const QVariantList &values, int *rowsAffected = nullptr)
    {
        const SavedQuery *query = StatementCatalogue::program().find(name, m_db.dialect().name());
        if (!query) {
            result.falla = ResultadoStock::Falla::BaseDatos;
            result.motivo = mensajeFalla(ErrorKind::Other, Operacion::Guardar);
            result.detalle = QStringLiteral("No se encontró la consulta guardada '%1'.").arg(name);
            return false;
        }
        return run(query->sql, values, rowsAffected);
    }

    bool checkLine(const LineaStock &linea)
    {
        return (std::isfinite(linea.cantidad) && linea.cantidad > 0.0)
            || refuse(cantidadNoValida, IdiomaMensajes::Espanol);
    }

    // Whoever creates the single lot of a product waits here for anyone else
    // doing so, so that two saves never both find it missing. The lock lasts
    // until the transaction ends; the product row keeps its values.
    bool lockProduct(int proId)
    {
        return run(QStringLiteral("UPDATE productos SET ProDesactivado = ProDesactivado "
                                  "WHERE ProId = ?"),
                   {proId});
    }

    bool addToWarehouse(const QVariant &depId, int proId, double quantity, MissingRow missing)
    {
        // Adding or creating is one statement that two saves cannot both take
        // for an insert.
        if (missing == MissingRow::Create)
            return runSaved(QStringLiteral("deposito_producto_sumar_cantidad"),
                            {depId, proId, quantity});
        int rows = 0;
        if (!run(QStringLiteral("UPDATE depositos_productos "
                                "SET DepCantidad = COALESCE(DepCantidad, 0) + ? "
                                "WHERE DepId = ? AND ProId = ?"),
                 {quantity, depId, proId}, &rows))
            return false;
        Q_ASSERT(rows <= 1); // keyed by warehouse and product
        return true;
    }

    // A lot never takes in more than the program stores (LimiteNumerico.h):
    // the test and the change are one statement, as for a take.
    bool addToLot(int lotId, int proId, double quantity, const QString &missingReason)
    {
        int rows = 0;
        if (!run(QStringLiteral("UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) + ? "
                                "WHERE LotId = ? AND ProId = ? AND COALESCE(LotCantidad, 0) <= ?"),
                 {quantity, lotId, proId, limiteNumerico - quantity}, &rows))
            return false;
        if (rows == 1)
            return true;
        Recordset lot;
        if (!read(QStringLiteral("SELECT LotId FROM lotes WHERE LotId = ? AND ProId = ?"),
                  {lotId, proId}, lot))
            return false;
        // The line is named in the language of the sentence it follows.
        if (lot.absolutePosition() > 0)
            return refuse(mensajeFueraDeRango()
                          + lineDetail(proId, lotId, IdiomaMensajes::Elegido));
        return refuse(missingReason + lineDetail(proId, lotId), IdiomaMensajes::Espanol);
    }

    // Takes the quantity out of a lot of the product only when the lot holds it.
    // The test and the change are one statement, so a save that took from the
    // lot first, on another workstation, is seen.
    Take tryTakeFromLot(int lotId, int proId, double quantity)
    {
        int rows = 0;
        if (!run(QStringLiteral("UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) - ? "
                                "WHERE LotId = ? AND ProId = ? AND COALESCE(LotCantidad, 0) >= ?"),
                 {quantity, lotId, proId, quantity - tolerance}, &rows))
            return Take::Failed;
        if (rows == 1)
            return Take::Done;
        Recordset lot;
        if (!read(QStringLiteral("SELECT LotId FROM lotes WHERE LotId = ? AND ProId = ?"),
                  {lotId, proId}, lot))
            return Take::Failed;
        return lot.absolutePosition() > 0 ? Take::Short : Take::Missing;
    }

    bool takeFromLot(const LineaStock &linea)
    {
        switch (tryTakeFromLot(linea.lotId, linea.proId, linea.cantidad)) {
        case Take::Done:
            return true;
        case Take::Missing:
            return refuse(loteOrigenNoExiste + lineDetail(linea.proId, linea.lotId),
                          IdiomaMensajes::Espanol);
        case Take::Short:
            return refuse(stockInsuficiente + lineDetail(linea.proId, linea.lotId),
                          IdiomaMensajes::Espanol);
        case Take::Failed:
            break;
        }
        return false;
    }

    // Rows taken ahead of their changes (RowLocks.h).
    bool lockInKeyOrder(const QString &table, const QString &key, const QList<int> &ids,
                        const QString &condition = {}, const QVariantList &conditionValues = {})
    {
        return lockRowsInKeyOrder(m_db, table, key, ids, condition, conditionValues) || fail();
    }

    bool lockLots(const QList<int> &lotIds)
    {
        return lockInKeyOrder(QStringLiteral("lotes"), QStringLiteral("LotId"), lotIds);
    }

    // Give-backs skip a lot that no longer exists.
    bool giveBackToLot(const QVariant &lotId, double quantity)
    {
        return run(QStringLiteral("UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) + ? "
                                  "WHERE LotId = ?"),
                   {quantity, lotId});
    }

    // A conditional update that changes the row only when nobody changed it
    // first: *claimed tells whether this transaction got it. What an annulment
    // or deletion gives back, it gives back only for what it claimed.
    bool claim(const QString &sql, const QVariantList &values, bool &claimed)
    {
        int rows = 0;
        if (!run(sql, values, &rows))
            return false;
        Q_ASSERT(rows <= 1); // keyed by document (and product)
        claimed = rows == 1;
        return true;
    }

    // The automatic incoming entry of a note's line comes back out of the other
    // lot, when its line still counts as moved; refused when that lot no
    // longer holds it (a lot that is gone holds nothing to take).
    bool takeBackAutomaticEntry(int remId, int proId)
    {
        Recordset entries;
        // The note's entries first (ix_facturas_remid), then their line by
        // its key: CROSS JOIN keeps SQLite from starting at every purchase
        // line of the product instead, a number that grows with the history.
        if (!read(QStringLiteral("SELECT fp.FacId, fp.LotId, fp.FacProCantidad "
                                 "FROM facturas f CROSS JOIN facturas_productos fp "
                                 "WHERE fp.FacId = f.FacId AND f.RemId = ? AND fp.ProId = ? "
                                 "AND fp.FacProAltaStock <> 0"),
                  {remId, proId}, entries))
            return false;
        for (entries.moveFirst(); !entries.eof(); entries.moveNext()) {
            bool claimed = false;
            if (!claim(QStringLiteral("UPDATE facturas_productos SET FacProAltaStock = 0 "
                                      "WHERE FacId = ? AND ProId = ? AND FacProAltaStock <> 0"),
                       {entries.value(0), proId}, claimed))
                return false;
            if (!claimed)
                continue;
            const int lotId = entries.value(1).toInt();
            switch (tryTakeFromLot(lotId, proId, entries.value(2).toDouble())) {
            case Take::Done:
            case Take::Missing:
                break;
            case Take::Short:
                return refuse(Traducir(entradaConsumida)
                              + lineDetail(proId, lotId, IdiomaMensajes::Elegido));
            case Take::Failed:
                return false;
            }
        }
        return true;
    }

    // A purchase of its own, without supplier, carries the line's quantity into
    // the other lot. Its RemId and its one product tie it to the note's line.
    bool automaticEntry(int remId, const QVariant &depIdOrigen, const LineaStock &linea,
                        int otroLote)
    {
        Recordset lot;
        if (!read(QStringLiteral("SELECT LotUbicacion, LotNumero, DepId FROM lotes "
                                 "WHERE LotId = ? AND ProId = ?"),
                  {otroLote, linea.proId}, lot))
            return false;
        if (lot.absolutePosition() < 1)
            return refuse(otroLoteNoExiste + lineDetail(linea.proId, otroLote),
                          IdiomaMensajes::Espanol);
        const QString numero = lot.value(1).toString().trimmed();
        const QString reference = numero.isEmpty() || numero == QLatin1String("0")
            ? QString::number(otroLote)
            : lot.value(1).toString();
        const QString description = QStringLiteral("Entrada Autogenerada a ")
            + lot.value(0).toString() + QLatin1Char('(') + reference + QLatin1Char(')');
        const QVariant depId = lot.value(2).isNull() ? depIdOrigen : lot.value(2);

        Recordset product;
        if (!read(QStringLiteral("SELECT ProCosto, ProMoneda, ProIVA FROM productos "
                                 "WHERE ProId = ?"),
                  {linea.proId}, product))
            return false;
        const bool found = product.absolutePosition() > 0;

        if (!runSaved(QStringLiteral("Factura_Insertar"),
                      {QStringLiteral("Factura"), QStringLiteral(""), Reloj::hoy(),
                       primerosCaracteres(description, descriptionWidth), 0, depId, estado().LoginActual}))
            return false;
        const int facId = m_db.lastInsertId().toInt();
        if (facId <= 0)
            return fail();
        int rows = 0;
        if (!run(QStringLiteral("UPDATE facturas SET RemId = ? WHERE FacId = ?"), {remId, facId},
                 &rows))
            return false;
        if (rows != 1)
            return refuse(
                Traducir(QStringLiteral("No se pudo registrar la entrada autogenerada.")));
        if (!runSaved(QStringLiteral("Factura_Producto_Insertar"),
                      {facId, linea.proId, found ? product.value(0) : QVariant(),
                       found ? product.value(1) : QVariant(), found ? product.value(2) : QVariant(),
                       linea.cantidad, 1, otroLote}))
            return false;
        if (!addToLot(otroLote, linea.proId, linea.cantidad, otroLoteNoExiste))
            return false;
        result.facIdEntrada = facId;
        return true;
    }

    // Names the line a refusal is about, in a save of many lines: after the
    // stock rules' own Spanish sentences in Spanish, after a sentence of the
    // chosen language in that language.
    QString lineDetail(int proId, int lotId, IdiomaMensajes idioma = IdiomaMensajes::Espanol)
    {
        Recordset product;
        QString name = QString::number(proId);
        if (m_db.execute(QStringLiteral("SELECT ProDescripcion FROM productos WHERE ProId = ?"),
                         {proId}, &product)
                .ok
            && product.absolutePosition() > 0 && isText(product.value(0)))
            name = product.value(0).toString();
        return u'\n'
            + Traducir(QStringLiteral("Producto: %1 - Lote: %2"), idioma)
                  .arg(name, QString::number(lotId));
    }

private:
    DatabaseConnection &m_db;
    Cabecera &m_cabecera;
};

MovimientoStock::MovimientoStock(DatabaseConnection &connection)
    : m_connection(connection)
{
}

bool MovimientoStock::loteUnicoActivo()
{
    return estado().LoteUnico == QLatin1String("Si");
}

ResultadoStock MovimientoStock::inTransaction(const std::function<bool(Steps &)> &body)
{
    Steps steps(m_connection, m_cabecera);
    Transaction transaction(m_connection);
    if (!transaction.begun()) {
        steps.fail();
        return steps.result;
    }
    if (!body(steps)) {
        Q_ASSERT(!steps.result.ok());
        // Inside a caller's transaction this marks the whole save failed.
        transaction.rollback();
        return steps.result;
    }
    if (!transaction.commit())
        steps.fail();
    return steps.result;
}

ResultadoStock MovimientoStock::tomarEnOrden(const FilasStock &filas)
{
    if (m_connection.dialect().rowLockClause().isEmpty())
        return {};
    return inTransaction([&](Steps &s) {
        // Each total once, created when any line creates it.
        QMap<std::pair<int, int>, bool> totales;
        for (const FilasStock::Total &total : filas.totales) {
            if (total.depId != 0)
                totales[{total.depId, total.proId}] |= total.crear;
        }
        for (auto it = totales.cbegin(); it != totales.cend();) {
            const int depId = it.key().first;
            QList<int> productos;
            bool crea = false;
            auto fin = it;
            for (; fin != totales.cend() && fin.key().first == depId; ++fin) {
                productos.append(fin.key().second);
                crea = crea || fin.value();
            }
            if (!crea) {
                if (!s.lockInKeyOrder(QStringLiteral("depositos_productos"),
                                      QStringLiteral("ProId"), productos,
                                      QStringLiteral("DepId = ?"), {depId}))
                    return false;
            } else {
                // An insert-or-update of nothing takes a total, missing or not, without
                // holding the gap around a missing one as a locking read would.
                for (; it != fin; ++it) {
                    const bool taken = it.value()
                        ? s.addToWarehouse(depId, it.key().second, 0.0, MissingRow::Create)
                        : s.lockInKeyOrder(QStringLiteral("depositos_productos"),
                                           QStringLiteral("ProId"), {it.key().second},
                                           QStringLiteral("DepId = ?"), {depId});
                    if (!taken)
                        return false;
                }
            }
            it = fin;
        }
        return s.lockLots(filas.lotes);
    });
}

ResultadoStock MovimientoStock::altaCompra(int facId, const LineaStock &linea)
{
    return inTransaction([&](Steps &s) {
        if (!s.checkLine(linea))
            return false;
        // The warehouse the purchase was stored with, whatever a form shows while editing.
        Recordset purchase;
        if (!s.readHeader(QStringLiteral("SELECT DepId FROM facturas WHERE FacId = ?"), facId,
                          purchase))
            return false;
        if (purchase.absolutePosition() < 1 || purchase.value(0).isNull()) {
            return s.refuse(Traducir(QStringLiteral("La compra %1 no existe o no tiene depósito."))
                                .arg(facId));
        }
        return s.addToWarehouse(purchase.value(0), linea.proId, linea.cantidad, MissingRow::Create)
            && s.addToLot(linea.lotId, linea.proId, linea.cantidad, loteDestinoNoExiste)
            && s.moved();
    });
}

ResultadoStock MovimientoStock::bajaDevolucionCompra(int facIdReferida, const LineaStock &linea)
{
    return inTransaction([&](Steps &s) {
        if (!s.checkLine(linea))
            return false;
        Recordset purchase;
        if (!s.readHeader(QStringLiteral("SELECT DepId FROM facturas WHERE FacId = ?"),
                          facIdReferida, purchase))
            return false;
        if (purchase.absolutePosition() < 1)
            return true;
        return s.addToWarehouse(purchase.value(0), linea.proId, -linea.cantidad, MissingRow::Skip)
            && s.takeFromLot(linea) && s.moved();
    });
}

ResultadoStock MovimientoStock::bajaRemito(int remId, int depIdDestino, const LineaStock &linea,
                                           int otroLote)
{
    return inTransaction([&](Steps &s) {
        if (!s.checkLine(linea))
            return false;
        Recordset note;
        if (!s.readHeader(QStringLiteral("SELECT DepIdOrigen FROM remitos WHERE RemId = ?"), remId,
                          note))
            return false;
        if (note.absolutePosition() < 1)
            return s.refuse(Traducir(remitoNoExiste).arg(remId));
        const QVariant origen = note.value(0);
        if (depIdDestino != 0
            && !s.addToWarehouse(depIdDestino, linea.proId, linea.cantidad, MissingRow::Create))
            return false;
        if (!s.addToWarehouse(origen, linea.proId, -linea.cantidad, MissingRow::Skip)
            || !s.takeFromLot(linea))
            return false;
        if (otroLote > 0 && !s.automaticEntry(remId, origen, linea, otroLote))
            return false;
        return s.moved();
    });
}

ResultadoStock MovimientoStock::bajaVenta(int venId, const LineaStock &linea)
{
    return salidaVenta(venId, linea, true);
}

ResultadoStock MovimientoStock::bajaVentaFueraDeRemito(int venId, const LineaStock &linea)
{
    return salidaVenta(venId, linea, false);
}

ResultadoStock MovimientoStock::salidaVenta(int venId, const LineaStock &linea, bool segunRemito)
{
    return inTransaction([&](Steps &s) {
        if (!s.checkLine(linea))
            return false;
        Recordset sale;
        if (!s.readHeader(
                QStringLiteral("SELECT DepIdOrigen, RemNumero FROM ventas WHERE VenId = ?"), venId,
                sale))
            return false;
        if (sale.absolutePosition() < 1)
            return s.refuse(Traducir(QStringLiteral("La venta %1 no existe.")).arg(venId));
        if (segunRemito && isText(sale.value(1)))
            return true;
        return s.addToWarehouse(sale.value(0), linea.proId, -linea.cantidad, MissingRow::Skip)
            && s.takeFromLot(linea) && s.moved();
    });
}

ResultadoStock MovimientoStock::altaDevolucionVenta(int venIdReferida, const LineaStock &linea)
{
    return inTransaction([&](Steps &s) {
        if (!s.checkLine(linea))
            return false;
        Recordset sale;
        if (!s.readHeader(QStringLiteral("SELECT DepIdOrigen FROM ventas WHERE VenId = ?"),
                          venIdReferida, sale))
            return false;
        if (sale.absolutePosition() < 1)
            return true;
        return s.addToWarehouse(sale.value(0), linea.proId, linea.cantidad, MissingRow::Skip)
            && s.addToLot(linea.lotId, linea.proId, linea.cantidad, loteDestinoNoExiste)
            && s.moved();
    });
}

ResultadoStock MovimientoStock::anularRemito(int remId)
{
    return inTransaction([&](Steps &s) {
        // The note is claimed first: of two workstations annulling it at once,
        // the one that finds it annulled already gives nothing back.
        bool claimed = false;
        if (!s.claim(QStringLiteral("UPDATE remitos SET RemAnulado = 1 "
                                    "WHERE RemId = ? AND RemAnulado = 0"),
                     {remId}, claimed))
            return false;
        if (!claimed) {
            Recordset note;
            if (!s.read(QStringLiteral("SELECT RemId FROM remitos WHERE RemId = ?"), {remId}, note))
                return false;
            return note.absolutePosition() > 0
                || s.refuse(Traducir(remitoNoExiste).arg(remId));
        }
        Recordset lines;
        if (!s.read(QStringLiteral("SELECT ProId, LotId, RemProCantidad FROM remitos_productos "
                                   "WHERE RemId = ? AND RemProBajaStock <> 0 ORDER BY ProId"),
                    {remId}, lines))
            return false;
        // The lines give back to their lots and take out of the other lots
        // of their automatic entries: all of those are taken first, as every
        // save takes them, before the lines.
        Recordset entries;
        if (!s.read(QStringLiteral("SELECT fp.LotId FROM facturas f "
                                   "INNER JOIN facturas_productos fp ON fp.FacId = f.FacId "
                                   "WHERE f.RemId = ? AND fp.FacProAltaStock <> 0"),
                    {remId}, entries))
            return false;
        QList<int> lots;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext())
            lots.append(lines.value(1).toInt());
        for (entries.moveFirst(); !entries.eof(); entries.moveNext())
            lots.append(entries.value(0).toInt());
        if (!s.lockLots(lots))
            return false;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            const int proId = lines.value(0).toInt();
            if (!s.claim(QStringLiteral("UPDATE remitos_productos SET RemProBajaStock = 0 "
                                        "WHERE RemId = ? AND ProId = ? AND RemProBajaStock <> 0"),
                         {remId, proId}, claimed))
                return false;
            if (claimed
                && (!s.takeBackAutomaticEntry(remId, proId)
                    || !s.giveBackToLot(lines.value(1), lines.value(2).toDouble())))
                return false;
        }
        return true;
    });
}

ResultadoStock MovimientoStock::quitarCompra(int facId)
{
    return inTransaction([&](Steps &s) {
        Recordset lines;
        if (!s.read(QStringLiteral("SELECT ProId, LotId, FacProCantidad FROM facturas_productos "
                                   "WHERE FacId = ? AND FacProAltaStock <> 0 ORDER BY ProId"),
                    {facId}, lines))
            return false;
        // The lots first, as every save takes them, before the lines.
        QList<int> lots;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext())
            lots.append(lines.value(1).toInt());
        if (!s.lockLots(lots))
            return false;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            const int proId = lines.value(0).toInt();
            // A line that another workstation took back (or deleted) meanwhile is not claimed.
            bool claimed = false;
            if (!s.claim(QStringLiteral("UPDATE facturas_productos SET FacProAltaStock = 0 "
                                        "WHERE FacId = ? AND ProId = ? AND FacProAltaStock <> 0"),
                         {facId, proId}, claimed))
                return false;
            if (!claimed)
                continue;
            switch (s.tryTakeFromLot(lines.value(1).toInt(), proId, lines.value(2).toDouble())) {
            case Take::Done:
                break;
            case Take::Missing:
            case Take::Short:
                return s.refuse(compraSinStock, IdiomaMensajes::Espanol);
            case Take::Failed:
                return false;
            }
        }
        return true;
    });
}

int MovimientoStock::primerLote(int proId, int depId)
{
    // A lot without an entry date counts as the first, as it always has.
    Recordset lots;
    const StatementResult read = m_connection.execute(
        QStringLiteral("SELECT LotId FROM lotes WHERE ProId = ? AND DepId = ? "
                       "ORDER BY CASE WHEN LotIngreso IS NULL THEN 0 ELSE 1 END, "
                       "LotIngreso, LotId"),
        {proId, depId}, &lots);
    return read.ok && lots.absolutePosition() > 0 ? lots.value(0).toInt() : 0;
}

ResultadoStock MovimientoStock::loteUnico(int proId, int depId)
{
    return inTransaction([&](Steps &s) {
        if (!s.lockProduct(proId))
            return false;
        s.result.lotId = primerLote(proId, depId);
        if (s.result.lotId > 0)
            return true;
        const QDate today = Reloj::hoy();
        if (!s.runSaved(QStringLiteral("Lote_Insertar"), {proId, depId, QStringLiteral(""), today,
                                                          today, QStringLiteral("Empresa"), 0.0}))
            return false;
        s.result.lotId = m_connection.lastInsertId().toInt();
        return s.result.lotId > 0 || s.fail();
    });
}

} // namespace pexalo
