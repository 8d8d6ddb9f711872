// Purchase orders without a window, on every engine: saving and loading an
// order with its supplier prices, the lock of an authorised order, deletion;
// the authoriser's password; who may pass orders to which state; the list's
// rows, colours and sums by currency; and the checks of the order and of a
// supplier price.
#include "EntornoOrdenes.h"

#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "orders/AlmacenOrdenes.h"
#include "orders/CambioEstadoOrdenes.h"
#include "orders/ListaOrdenes.h"
#include "orders/MensajeFalla.h"
#include "orders/ValidacionOrden.h"
#include "orders/frmVerificarUsuario.h"

#include <QRegularExpression>

using namespace pexalo;
using pexalo::test::TestEngine;
using namespace Qt::StringLiterals;
namespace fijo = pexalo::test::fijo;
using pexalo::test::ordenDePrueba;
using pexalo::test::precioDePrueba;

namespace {

// Returns the main connection opened by init(). Only the cases whose data tag names an engine have
// one, and only those cases call this.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// One price as a line of text: supplier, contact, price, currency, payment terms and the validity
// span, then " aceptado" only for the accepted line. An unaccepted line ends at its last validity
// date, as in tresPreciosCargados.
QString describir(const PrecioOrden &p)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6..%7%8")
        .arg(p.proveedor, p.contacto, QString::number(p.precio), p.moneda, p.formaPago,
             p.fecha.toString(Qt::ISODate), p.vigencia.toString(Qt::ISODate),
             p.aceptado ? QStringLiteral(" aceptado") : QString());
}

// An order as loaded, every value the form shows.
QString describir(const OrdenCompra &o)
{
    // Each price is described in list order, so a case also checks the order in which the prices
    // come back.
    QStringList precios;
    for (const PrecioOrden &precio : o.precios)
        precios.append(describir(precio));
    // The nine QStrings fill %1 to %9 in one call. Each later single .arg() fills the lowest
    // placeholder still left, so the four ids go to %10 to %13. The last call fills %14 and %15.
    return QStringLiteral("%1 by %2: %3 %4 of %5 (%6) to %7, %8, \"%9\", requester %10, "
                          "authoriser %11, sector %12, centre %13, %14; prices: %15")
        .arg(o.fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), o.usuLogin,
             QString::number(o.cantidad), o.unidadMedida, o.proDescripcion,
             QString::number(o.proId), o.lugarEntrega, o.prioridad, o.comentario)
        .arg(o.solicitanteId)
        .arg(o.autorizanteId)
        .arg(o.secId)
        .arg(o.cenCosId)
        .arg(o.estado, precios.join(QStringLiteral(", ")));
}

QString cargada(int ordId)
{
    AlmacenOrdenes almacen(db());
    QString fallo;
    // The reason is checked before the optional, so a failed load shows its reason rather than
    // looking like a missing order.
    const std::optional<OrdenCompra> orden = almacen.cargar(ordId, &fallo);
    if (!fallo.isEmpty())
        return QStringLiteral("<failed: ") + fallo + QLatin1Char('>');
    return orden ? describir(*orden) : QStringLiteral("<none>");
}

// Every stored row of the order tables, so that a case can tell that nothing
// else was written.
QString instantanea()
{
    // The rows are ordered by their identifiers, so two snapshots compare equal only when no row
    // of either table was added, removed or changed in the listed columns.
    return test::filas(QStringLiteral(
               "SELECT OrdId, UsuLogin, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, "
               "OrdLugarEntrega, OrdPrioridad, SolicitanteId, AutorizanteId, SecId, CenCosId, "
               "OrdEstado, ProcesadoId FROM ordenes ORDER BY OrdId"))
        + QStringLiteral(" / ")
        + test::filas(QStringLiteral("SELECT PreId, OrdId, EmpId, PreContacto, PrePrecio, "
                                     "PreMoneda, PreFormaPago, PreAceptado FROM precios "
                                     "ORDER BY PreId"));
}

// test::filas gives the result as text, so a single COUNT(*) cell is read back as a number.
int contar(const QString &sql, const QVariantList &values = {})
{
    return test::filas(sql, values).toInt();
}

// The price identifiers of one order in ascending order. The cases use them to check how many
// lines were stored and whether a save wrote them anew.
QList<int> preIds(int ordId)
{
    // test::filas separates rows with "; ". SkipEmptyParts turns an order without prices into an
    // empty list instead of a list holding 0.
    QList<int> ids;
    for (const QString &id :
         test::filas(QStringLiteral("SELECT PreId FROM precios WHERE OrdId = ? ORDER BY PreId"),
                     {ordId})
             .split(QStringLiteral("; "), Qt::SkipEmptyParts))
        ids.append(id.toInt());
    // The list is empty when the order has no price rows.
    return ids;
}

// A stored order of the fixture: its identifier, 0 when the save failed.
int guardada(OrdenCompra orden)
{
    // The order is taken by value: guardar writes the new identifier into this copy, and the
    // function returns it from there.
    AlmacenOrdenes almacen(db());
    const ResultadoOrden resultado = almacen.guardar(orden);
    // The warning is enough to fail the case, because init() makes any warning a failure. A
    // fixture that cannot be stored is therefore never mistaken for an expected 0.
    if (!resultado.ok())
        qWarning("save failed: %s", qPrintable(resultado.motivo));
    // A failed save yields 0, which the callers reject with QVERIFY(id > 0).
    return resultado.ok() ? orden.ordId : 0;
}

// Two suppliers and two currencies, with only the second line accepted. The refused-save case
// unaccepts index 1, the lock case drops the last line, and the sum case takes just the first
// line.
const QList<PrecioOrden> tresPrecios{
    precioDePrueba(fijo::papelera, 120.5, QStringLiteral("USD")),
    precioDePrueba(fijo::libreria, 99.9, QStringLiteral("USD"), true),
    precioDePrueba(fijo::papelera, 700000, QStringLiteral("Gs.")),
};

// tresPrecios as describir() prints it after a load, in list order. The dates come from
// precioDePrueba.
const QString tresPreciosCargados
    = QStringLiteral("Papelera Sur Sra. López 120.5 USD 30 días 2025-03-10..2025-04-10, "
                     "Librería Ñandú Sra. López 99.9 USD 30 días 2025-03-10..2025-04-10 aceptado, "
                     "Papelera Sur Sra. López 700000 Gs. 30 días 2025-03-10..2025-04-10");

// %1 is the authoriser and %2 the price lines. Callers fill them with .arg(int) and then
// .arg(QString); for example, .arg(0) describes an order that is not authorised.
const QString ordenCargada
    = QStringLiteral("2025-03-14 09:26:53 by ana: 3.5 Caja of Resma A4 100% \"blanca\" (1) to "
                     "Depósito central, Urgente, \"Para el cierre d'año\", requester 11, "
                     "authoriser %1, sector 1, centre 1, Pendiente; prices: %2");

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the two check inputs as values of a
// data column.
Q_DECLARE_METATYPE(pexalo::DatosOrden)
Q_DECLARE_METATYPE(pexalo::DatosPrecio)

class TestOrdenes : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

private slots:
    // Runs once, before every case: it sets the language and login shared by all cases and
    // installs the schema on each engine. Install errors are kept by engine name, so only that
    // engine's cases fail, from init().
    void initTestCase()
    {
        // Language 1 is the one the sum texts expect with a decimal comma. sumsReadAsPrinted
        // switches away from it and sets it back.
        estado().IdiomaActual = 1;
        estado().LoginActual = QStringLiteral("ana");
        // Engines whose schema installed leave no entry in the hash, so value() in init() yields
        // an empty string for them.
        m_installErrors = test::instalarEsquemaEnCadaMotor();
    }

    // The cases on the database name their engine first in their data tag;
    // the others need none.
    void init()
    {
        // A database case's tag is either the engine name alone or "engine: case". The ":" match
        // keeps an engine whose name starts another engine's name from taking that engine's rows.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const auto engines = test::testEngines();
        const auto found = std::find_if(engines.begin(), engines.end(), [&tag](const TestEngine &e) {
            return tag == e.name || tag.startsWith(e.name + QLatin1Char(':'));
        });
        // Cases whose tag names no engine, such as the colour, threshold and check cases, run with
        // no connection and stop here.
        if (found == engines.end())
            return;
        const TestEngine &engine = *found;
        PEXALO_REQUIRE_ENGINE(engine);
        // A schema that failed to install fails each of that engine's cases here, with the reason,
        // before any statement runs.
        const QString installError = m_installErrors.value(engine.name);
        QVERIFY2(installError.isEmpty(), qPrintable(QStringLiteral("schema: ") + installError));
        // Every database case starts on a fresh connection to its engine and on the company data
        // prepared by the next line.
        AbrirConexion(engine.dataSource);
        QVERIFY(test::prepararEmpresa());
        // From here on any warning, matched by "." against any text, fails the current case. That
        // includes guardada's warning on a refused fixture save.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    }

    // Each database case gets its own connection, which is closed even when the case failed
    // midway.
    void cleanup()
    {
        // Cases that returned early from init() opened no connection, so there is nothing to
        // close.
        if (ConexionPrincipal())
            CerrarConexion();
    }

    // ------------------------------------------------------------ save and load

    // A new order is stored "Pendiente" with its engine-given identifier, its
    // time of day and its prices in the order of the list; loading it gives
    // back every value.
    void newOrderWithItsPrices_data() { test::addEngineRows(); }
    // A new order is stored once and read back once. The comparisons cover the generated
    // identifier, every loaded value and ProcesadoId.
    void newOrderWithItsPrices()
    {
        // A copy, so that guardar can write the assigned identifier into it.
        OrdenCompra orden = ordenDePrueba(tresPrecios);
        AlmacenOrdenes almacen(db());
        const ResultadoOrden resultado = almacen.guardar(orden);
        QVERIFY2(resultado.ok(), qPrintable(resultado.motivo));
        QVERIFY(orden.ordId > 0);
        // The identifier guardar reports must be the one the engine stored, here the only, and so
        // the largest, row.
        QCOMPARE(test::filas(QStringLiteral("SELECT MAX(OrdId) FROM ordenes")),
                 QString::number(orden.ordId));
        // A new order carries no authoriser (the 0) and is "Pendiente". Its prices come back in
        // the order of tresPrecios.
        QCOMPARE(cargada(orden.ordId), ordenCargada.arg(0).arg(tresPreciosCargados));
        // A fresh order has no processor recorded yet.
        QCOMPARE(test::filas(QStringLiteral("SELECT ProcesadoId FROM ordenes WHERE OrdId = ?"),
                             {orden.ordId}),
                 QStringLiteral("0"));
        // One price row per line of the list.
        QCOMPARE(preIds(orden.ordId).size(), 3);
    }

    // Saving a loaded order replaces its prices by the list: a removed line
    // is gone, a changed one changed, an added one added, every one under a
    // new identifier; the owner stays whoever entered it.
    void editReplacesThePrices_data() { test::addEngineRows(); }
    // One edit that removes, changes and adds price lines at once. The old price identifiers are
    // compared with the new ones, and a second order checks that only this order's prices are
    // touched.
    void editReplacesThePrices()
    {
        // The stored order whose prices are edited below.
        const int ordId = guardada(ordenDePrueba(tresPrecios));
        QVERIFY(ordId > 0);
        // The price identifiers before the edit. After the edit none of them may remain.
        const QList<int> antes = preIds(ordId);
        // A second order with a single price. Its line must survive both saves of the first order.
        const int otraId = guardada(ordenDePrueba({precioDePrueba(fijo::libreria, 5, "ARS")}));
        QVERIFY(otraId > 0);

        AlmacenOrdenes almacen(db());
        std::optional<OrdenCompra> orden = almacen.cargar(ordId);
        QVERIFY(orden);
        // This drops the 120.5 USD line, so the formerly accepted 99.9 USD line is now at index 0.
        orden->precios.removeFirst();
        orden->precios[0].precio = 88.25;
        // Adding an accepted line clears the acceptance of the others, as priceList shows. In the
        // expected text only the 10 EUR line still says " aceptado", and the 88.25 line no longer
        // does.
        aplicarPrecio(orden->precios, precioDePrueba(fijo::papelera, 10, QStringLiteral("EUR"),
                                                     true));
        // The quantity and date are kept as edited (12, 2025-03-15 18:05:00). The changed login is
        // not: the expected text still says "by ana".
        orden->cantidad = 12;
        orden->usuLogin = QStringLiteral("otro");
        orden->fecha = QDateTime(QDate(2025, 3, 15), QTime(18, 5, 0));
        const ResultadoOrden resultado = almacen.guardar(*orden);
        QVERIFY2(resultado.ok(), qPrintable(resultado.motivo));

        QCOMPARE(cargada(ordId),
                 QStringLiteral("2025-03-15 18:05:00 by ana: 12 Caja of Resma A4 100% \"blanca\" "
                                "(1) to Depósito central, Urgente, \"Para el cierre d'año\", "
                                "requester 11, authoriser 0, sector 1, centre 1, Pendiente; "
                                "prices: Librería Ñandú Sra. López 88.25 USD 30 días "
                                "2025-03-10..2025-04-10, Papelera Sur Sra. López 700000 Gs. "
                                "30 días 2025-03-10..2025-04-10, Papelera Sur Sra. López 10 EUR "
                                "30 días 2025-03-10..2025-04-10 aceptado"));
        // Still three lines, but none of them under an identifier from before the edit.
        const QList<int> despues = preIds(ordId);
        QCOMPARE(despues.size(), 3);
        for (const int preId : antes)
            QVERIFY(!despues.contains(preId));
        QCOMPARE(preIds(otraId).size(), 1);
        // No order was added by saving an existing one.
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM ordenes")), 2);

        // Every line removed: no price stays.
        orden = almacen.cargar(ordId);
        // An empty list is saved as no price rows at all. The other order's line is left in place.
        orden->precios.clear();
        QVERIFY(almacen.guardar(*orden).ok());
        QCOMPARE(preIds(ordId).size(), 0);
        QCOMPARE(preIds(otraId).size(), 1);
    }

    // An order loaded authorised that stays authorised changes nothing but its
    // authoriser; taking the authorisation away opens every value again.
    void authorisedOrderIsLocked_data() { test::addEngineRows(); }
    // The same order is saved twice: first while it stays authorised, then with the authorisation
    // taken away.
    void authorisedOrderIsLocked()
    {
        OrdenCompra nueva = ordenDePrueba(tresPrecios);
        // The order is stored already authorised, so the next load sees it as locked.
        nueva.autorizanteId = fijo::beto;
        const int ordId = guardada(nueva);
        QVERIFY(ordId > 0);
        // The price identifiers at the start. The locked save must leave them as they are.
        const QList<int> precios = preIds(ordId);

        AlmacenOrdenes almacen(db());
        std::optional<OrdenCompra> orden = almacen.cargar(ordId);
        // The load records the authoriser it read. The save compares the order against this value.
        QCOMPARE(orden->autorizanteCargado, fijo::beto);
        // These edits are dropped on save. Only the authoriser change to fijo::carla is kept.
        orden->cantidad = 99;
        orden->precios.removeLast();
        orden->autorizanteId = fijo::carla;
        QVERIFY(almacen.guardar(*orden).ok());
        // The quantity is still 3.5 and all three prices are still there; only the authoriser
        // differs.
        QCOMPARE(cargada(ordId), ordenCargada.arg(fijo::carla).arg(tresPreciosCargados));
        // Same identifiers, so the locked save did not rewrite the price rows either.
        QCOMPARE(preIds(ordId), precios);

        orden = almacen.cargar(ordId);
        // Without an authoriser the order opens again, so the quantity and the removed line are
        // both saved.
        orden->autorizanteId = 0;
        orden->cantidad = 99;
        orden->precios.removeLast();
        QVERIFY(almacen.guardar(*orden).ok());
        QVERIFY2(cargada(ordId).contains(QStringLiteral(": 99 Caja of")), qPrintable(cargada(ordId)));
        QVERIFY(cargada(ordId).contains(QStringLiteral("authoriser 0,")));
        // The remaining two lines of the three.
        QCOMPARE(preIds(ordId).size(), 2);
    }

    // Saves that are refused write nothing and keep the order's identifier.
    void refusedSaveWritesNothing_data()
    {
        // Each row is tagged "engine: case" so that init() finds the engine and opens it.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        // Each case paired with the exact message the refusal must carry.
        const QList<std::pair<const char *, const char *>> casos{
            {"authorised without an accepted price",
             "No es posible autorizar esta Orden porque no tiene un precio Aceptado."},
            {"authorised meanwhile on another workstation",
             "La orden ya fué autorizada, no se pueden realizar cambios."},
            {"authoriser changed meanwhile on another workstation",
             "La autorización de la Orden de Compra cambió en otro puesto. Vuelva a abrirla."},
            {"deleted meanwhile", "La Orden de Compra ya no existe."},
        };
        // Every case runs on every engine.
        for (const TestEngine &engine : test::testEngines()) {
            for (const auto &[caso, motivo] : casos)
                QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                    << engine << QString::fromUtf8(caso) << QString::fromUtf8(motivo);
        }
    }
    // Each case builds the order, lets another workstation change it if the case says so,
    // snapshots both tables, makes this workstation's edit, and checks that the refused save wrote
    // nothing.
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        OrdenCompra inicial = ordenDePrueba(tresPrecios);
        // The order is stored authorised first, so that the other workstation below can take the
        // authorisation away.
        if (caso.startsWith(QLatin1String("authoriser changed")))
            inicial.autorizanteId = fijo::beto;
        // The order this workstation loads before the other workstation acts.
        const int ordId = guardada(inicial);
        QVERIFY(ordId > 0);
        AlmacenOrdenes almacen(db());
        std::optional<OrdenCompra> orden = almacen.cargar(ordId);
        QVERIFY(orden);

        // What another workstation did after this one loaded the order.
        if (caso.startsWith(QLatin1String("authorised meanwhile")))
            QVERIFY(test::ejecutar(QStringLiteral("UPDATE ordenes SET AutorizanteId = ?"),
                                   {fijo::beto}));
        else if (caso.startsWith(QLatin1String("authoriser changed")))
            QVERIFY(test::ejecutar(QStringLiteral("UPDATE ordenes SET AutorizanteId = 0")));
        else if (caso.startsWith(QLatin1String("deleted")))
            QVERIFY(almacen.eliminar({ordId}).ok());
        // The snapshot is taken after the other workstation's change, so the comparison below
        // judges only the refused save.
        const QString antes = instantanea();

        // A change that would be written if the save were accepted.
        orden->cantidad = 42;
        // Index 1 is the only accepted line of tresPrecios, so the order is left with no accepted
        // price.
        if (caso.startsWith(QLatin1String("authorised without")))
            orden->precios[1].aceptado = false;
        // In these two cases this workstation authorises with fijo::carla. In the "meanwhile"
        // cases, the order this workstation loaded was unauthorised when it was loaded.
        if (caso.startsWith(QLatin1String("authorised without"))
            || caso.startsWith(QLatin1String("authoriser changed")))
            orden->autorizanteId = fijo::carla;
        const ResultadoOrden resultado = almacen.guardar(*orden);
        // A refusal, as opposed to a failure while writing; the message must match the case's text
        // exactly.
        QCOMPARE(resultado.falla, ResultadoOrden::Falla::Rechazo);
        QCOMPARE(resultado.motivo, motivo);
        // A refused save of an existing order leaves its identifier untouched.
        QCOMPARE(orden->ordId, ordId);
        QCOMPARE(instantanea(), antes);

        // A new order refused keeps no identifier.
        OrdenCompra nueva = ordenDePrueba({precioDePrueba(fijo::papelera, 1, "USD")});
        // Authorised with a single unaccepted price, so this save is refused as well.
        nueva.autorizanteId = fijo::beto;
        QCOMPARE(almacen.guardar(nueva).falla, ResultadoOrden::Falla::Rechazo);
        // The identifier stays 0, and the tables are still equal to the snapshot.
        QCOMPARE(nueva.ordId, 0);
        QCOMPARE(instantanea(), antes);
    }

    // No order, or an order whose product is gone: nothing is loaded.
    void loadFindsNothing_data() { test::addEngineRows(); }
    // Two ways for a load to find nothing: an identifier with no order, and an order whose product
    // row is gone.
    void loadFindsNothing()
    {
        // The only order in the table, so the next identifier up belongs to no order.
        const int ordId = guardada(ordenDePrueba());
        QCOMPARE(cargada(ordId + 1), QStringLiteral("<none>"));
        QVERIFY(test::ejecutar(QStringLiteral("DELETE FROM productos WHERE ProId = ?"),
                               {fijo::resma}));
        QCOMPARE(cargada(ordId), QStringLiteral("<none>"));
    }

    // Deleting orders deletes their prices with them, and nothing else.
    void deletionTakesThePrices_data() { test::addEngineRows(); }
    // Three orders with three prices each. Deleting the first two must leave only the third order
    // and its three lines.
    void deletionTakesThePrices()
    {
        const int una = guardada(ordenDePrueba(tresPrecios));
        const int otra = guardada(ordenDePrueba(tresPrecios));
        const int queda = guardada(ordenDePrueba(tresPrecios));
        QVERIFY(una > 0 && otra > 0 && queda > 0);
        AlmacenOrdenes almacen(db());
        // Several orders are deleted in one call.
        const ResultadoOrden resultado = almacen.eliminar({una, otra});
        QVERIFY2(resultado.ok(), qPrintable(resultado.motivo));
        // One row left, so the result is just that identifier.
        QCOMPARE(test::filas(QStringLiteral("SELECT OrdId FROM ordenes")), QString::number(queda));
        QCOMPARE(test::filas(QStringLiteral("SELECT DISTINCT OrdId FROM precios")),
                 QString::number(queda));
        // The kept order still has all three of its lines.
        QCOMPARE(preIds(queda).size(), 3);
    }
    // A failure at any statement of a save, a deletion or a state change
    // leaves the database as it was and is told once, as the windows tell it;
    // the run without one then does the whole change.
    void failureAtAnyStatement_data()
    {
        // Rows tagged "engine: case", as init() expects.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        const char *const casos[] = {
            "new order with three prices",
            "edit replacing three prices by two",
            "authorised order given another authoriser",
            "two orders deleted",
            "three orders passed to En trámite, one not authorised",
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const char *caso : casos)
                QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                    << engine << QString::fromUtf8(caso);
        }
    }
    // Each branch sets up the stored starting state, then sets three things: accion, the change
    // under test; resultado, a reader of the tables; and esperado, what that reader gives once the
    // change is complete.
    void failureAtAnyStatement()
    {
        QFETCH(QString, caso);
        AlmacenOrdenes almacen(db());
        std::function<ResultadoOrden()> accion;
        std::function<QString()> resultado;
        QString esperado;
        OrdenCompra orden = ordenDePrueba(tresPrecios);
        QList<int> ids;
        // The order is captured by reference, so the identifier guardar assigns is the one
        // resultado loads.
        if (caso.startsWith(QLatin1String("new"))) {
            accion = [&] { return almacen.guardar(orden); };
            resultado = [&] { return cargada(orden.ordId); };
            esperado = ordenCargada.arg(0).arg(tresPreciosCargados);
        } else if (caso.startsWith(QLatin1String("edit"))) {
            // The order is stored and reloaded first, so the action saves an order loaded from the
            // database, with its price identifiers.
            QVERIFY(almacen.guardar(orden).ok());
            orden = *almacen.cargar(orden.ordId);
            orden.precios.removeFirst();
            orden.cantidad = 8;
            accion = [&] { return almacen.guardar(orden); };
            resultado = [&] {
                return QString::number(preIds(orden.ordId).size()) + QLatin1Char(' ')
                    + test::filas(QStringLiteral("SELECT OrdCantidad FROM ordenes"));
            };
            // Expected: 2 price lines left and quantity 8, read from the only order in the table.
            esperado = QStringLiteral("2 8");
        } else if (caso.startsWith(QLatin1String("authorised"))) {
            // Stored authorised by fijo::beto and then saved with fijo::carla. In a locked order
            // only the authoriser may change, so the single row must end with carla's id.
            orden.autorizanteId = fijo::beto;
            QVERIFY(almacen.guardar(orden).ok());
            orden.autorizanteId = fijo::carla;
            accion = [&] { return almacen.guardar(orden); };
            resultado = [] { return test::filas(QStringLiteral("SELECT AutorizanteId FROM ordenes")); };
            esperado = QString::number(fijo::carla);
        } else if (caso.startsWith(QLatin1String("two"))) {
            // Three orders; the first two are deleted and the third remains.
            ids = {guardada(orden), guardada(orden), guardada(orden)};
            accion = [&] { return almacen.eliminar(ids.mid(0, 2)); };
            resultado = [] {
                return test::filas(QStringLiteral("SELECT DISTINCT OrdId FROM precios"))
                    + QLatin1Char(' ') + test::filas(QStringLiteral("SELECT OrdId FROM ordenes"));
            };
            // Expected: the third identifier, once as the only order holding prices and once as
            // the only order left. Both %1 are filled by the same .arg().
            esperado = QStringLiteral("%1 %1").arg(ids.value(2));
        } else {
            // The second of the three orders is saved unauthorised.
            for (int i = 0; i < 3; ++i) {
                OrdenCompra una = orden;
                una.autorizanteId = i == 1 ? 0 : fijo::beto;
                ids.append(guardada(una));
            }
            // A new CambioEstadoOrdenes is built on each run of the action.
            accion = [&] {
                CambioEstadoOrdenes cambio(db());
                return cambio.cambiar(estados::enTramite, fijo::carla, ids).resultado;
            };
            resultado = [] {
                return test::filas(QStringLiteral("SELECT OrdEstado FROM ordenes ORDER BY OrdId"));
            };
            // Expected: the unauthorised second order stays "Pendiente" while the other two pass.
            esperado = QStringLiteral("En trámite; Pendiente; En trámite");
        }
        // Records the messages mostrarFalla sends during the runs below.
        test::RecordingMessageSink sink;
        // The action reports a failure only through mostrarFalla, as the windows do, so the
        // recorded messages show how it was told.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            const ResultadoOrden hecho = accion();
            if (!hecho.ok())
                mostrarFalla(hecho);
        });
        // Checked after the last run of the action, when the whole change must be in place.
        QCOMPARE(resultado(), esperado);
    }

    // ------------------------------------------------------------ authorisation

    // The authoriser's password through the one verification: a deactivated
    // user never passes, and a password of the old transform passes once and
    // is stored as a hash from then on.
    void authoriserPassword_data()
    {
        // hashDespues: after the check, whether the stored password starts with "$argon2".
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("usuId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("hashDespues");
        struct Row {
            const char *name;
            int usuId;
            const char *password;
            bool valido;
            bool hashDespues;
        };
        // The deactivated user keeps its hash even though it is refused. A wrong password of the
        // old transform keeps the old value. For a user that does not exist, no row is read, so
        // nothing counts as a hash.
        const Row rows[] = {
            {"right password", fijo::beto, "clave", true, true},
            {"wrong password", fijo::beto, "Clave", false, true},
            {"empty password against a hash", fijo::beto, "", false, true},
            {"deactivated user, right password", fijo::dora, "clave", false, true},
            {"old transform, right password: upgraded", fijo::carla, "vieja", true, true},
            {"old transform, wrong password: kept", fijo::carla, "Vieja", false, false},
            {"no password stored, empty typed", fijo::ana, "", true, false},
            {"no password stored, something typed", fijo::ana, "x", false, false},
            {"no such user", 999, "clave", false, false},
        };
        // Each row runs on every engine, under an "engine: row" tag.
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows)
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.usuId << QString::fromUtf8(row.password) << row.valido
                    << row.hashDespues;
        }
    }
    // One check of the password, then a look at the stored value to see whether it is now a hash.
    void authoriserPassword()
    {
        QFETCH(int, usuId);
        QFETCH(QString, password);
        QFETCH(bool, valido);
        QFETCH(bool, hashDespues);
        // The check is static, so the case calls it without building the form.
        QCOMPARE(frmVerificarUsuario::passwordValido(usuId, password), valido);
        const QString stored = test::filas(QStringLiteral("SELECT UsuPassword FROM usuarios "
                                                          "WHERE UsuId = ?"),
                                           {usuId});
        QCOMPARE(stored.startsWith(QLatin1String("$argon2")), hashDespues);
        // A password that passed must pass again against whatever is now stored. For the upgraded
        // old-transform row, this proves the new hash accepts the same password.
        if (valido && hashDespues)
            QVERIFY(frmVerificarUsuario::passwordValido(usuId, password));
    }

    // ------------------------------------------------------------ state changes

    // Who may pass orders to which state: the login letter case aside, the
    // permission of module 2 the state needs, none for the other states.
    void stateChangePermission_data()
    {
        // procesadoPor: -1 means refused, 0 means allowed with no processor recorded, and
        // otherwise the id recorded as processor.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("procesadoPor"); // -1: refused
        struct Row {
            const char *name;
            const char *login;
            // A reference to an estados constant, which outlives the loop over the rows.
            const QString &estado;
            int procesadoPor;
        };
        // Rows of "Pendiente" and "Anulada" are allowed for anyone, unknown logins included, with
        // processor 0. The letter-case rows pass for "CARLA" and "Fede". The quote row must be
        // refused without any error.
        const Row rows[] = {
            {"everything, other letter case, En trámite", "CARLA", estados::enTramite,
             fijo::carla},
            {"everything, Cumplida", "carla", estados::cumplida, fijo::carla},
            {"permission 5 only, En trámite", "Fede", estados::enTramite, fijo::fede},
            {"permission 5 only, Cumplida", "fede", estados::cumplida, -1},
            {"permission 7 only, Cumplida", "gabi", estados::cumplida, fijo::gabi},
            {"permission 5 in another module, En trámite", "gabi", estados::enTramite, -1},
            {"requester, En trámite", "ana", estados::enTramite, -1},
            {"requester, Pendiente", "ana", estados::pendiente, 0},
            {"requester, Anulada", "ana", estados::anulada, 0},
            {"unknown login, Anulada", "nadie", estados::anulada, 0},
            {"unknown login, Cumplida", "nadie", estados::cumplida, -1},
            {"login with a quote", "o'brien", estados::cumplida, -1},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows)
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << QString::fromUtf8(row.login) << row.estado << row.procesadoPor;
        }
    }
    // Asks who would be recorded as processor for one state and login.
    void stateChangePermission()
    {
        QFETCH(QString, login);
        QFETCH(QString, estado);
        QFETCH(int, procesadoPor);
        CambioEstadoOrdenes cambio(db());
        QString fallo;
        // An empty optional means the login may not pass orders to that state.
        const std::optional<int> procesado = cambio.procesadoPor(estado, login, &fallo);
        // A refusal is not an error, so fallo must stay empty even for the login holding a quote.
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QCOMPARE(procesado.value_or(-1), procesadoPor);
    }

    // Three chosen orders, the second not authorised, and one not chosen: a
    // guarded state passes the authorised ones and names the other; the
    // others pass all with ProcesadoId 0; no state writes nothing.
    void stateChange_data()
    {
        // esperado lists "position|OrdEstado|ProcesadoId" for the four orders in the order they
        // were stored. noAutorizadas gives the comma-joined positions that the change names.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("noAutorizadas");
        // The guarded states pass positions 1 and 3, record 13, and name 2. "Anulada" and
        // "Pendiente" pass all three chosen orders with ProcesadoId 0. With no state, or a blank
        // one, nothing changes, so every 7 stays. Position 4 is never chosen and keeps its 0.
        const QList<std::tuple<const char *, QString, const char *, const char *>> casos{
            {"En trámite", estados::enTramite,
             "1|En trámite|13; 2|Pendiente|7; 3|En trámite|13; 4|Pendiente|0", "2"},
            {"Cumplida", estados::cumplida,
             "1|Cumplida|13; 2|Pendiente|7; 3|Cumplida|13; 4|Pendiente|0", "2"},
            {"Anulada", estados::anulada,
             "1|Anulada|0; 2|Anulada|0; 3|Anulada|0; 4|Pendiente|0", ""},
            {"back to Pendiente", estados::pendiente,
             "1|Pendiente|0; 2|Pendiente|0; 3|Pendiente|0; 4|Pendiente|0", ""},
            {"no state chosen", QString(),
             "1|Pendiente|7; 2|Pendiente|7; 3|Pendiente|7; 4|Pendiente|0", ""},
            {"an empty-looking state", QStringLiteral(" "),
             "1|Pendiente|7; 2|Pendiente|7; 3|Pendiente|7; 4|Pendiente|0", ""},
        };
        // Each row runs on every engine.
        for (const TestEngine &engine : test::testEngines()) {
            for (const auto &[name, estado, esperado, noAutorizadas] : casos)
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << estado << QString::fromUtf8(esperado)
                    << QString::fromLatin1(noAutorizadas);
        }
    }
    // Four orders (the second unauthorised), the first three chosen for the change, then the table
    // read back with positions in place of identifiers.
    void stateChange()
    {
        QFETCH(QString, estado);
        QFETCH(QString, esperado);
        QFETCH(QString, noAutorizadas);
        QList<int> ids;
        // The second order, at position 2, is saved without an authoriser.
        for (int i = 0; i < 4; ++i) {
            OrdenCompra orden = ordenDePrueba(tresPrecios);
            orden.autorizanteId = i == 1 ? 0 : fijo::beto;
            ids.append(guardada(orden));
        }
        // ProcesadoId 7 on the three chosen orders, so the result shows which ones were reset to
        // 0, set to a processor, or left alone.
        QVERIFY(test::ejecutar(QStringLiteral("UPDATE ordenes SET ProcesadoId = 7 WHERE OrdId <> ?"),
                               {ids.last()}));
        CambioEstadoOrdenes cambio(db());
        // Only the first three identifiers are passed; the fourth is the order not chosen.
        const ResultadoCambioEstado resultado = cambio.cambiar(estado, fijo::carla, ids.mid(0, 3));
        // Refusing the unauthorised order is not a failure of the call; that order is only named
        // in noAutorizadas.
        QVERIFY2(resultado.resultado.ok(), qPrintable(resultado.resultado.motivo));

        // The orders numbered 1 to 4 in the order they were stored.
        QString estados = test::filas(QStringLiteral("SELECT OrdId, OrdEstado, ProcesadoId "
                                                     "FROM ordenes ORDER BY OrdId"));
        // Positions, 1 to 4, of the orders the result names as not authorised.
        QStringList nombradas;
        // The regex matches an identifier only at the start or after "; ", followed by "|".
        // Identifiers rise in the order of storing, so each replacing number i+1 is below every
        // identifier still to be replaced and no replacement hits an earlier one; for example, ids
        // 5..8 become 1..4.
        for (int i = 0; i < ids.size(); ++i) {
            estados.replace(QRegularExpression(QStringLiteral("(^|; )%1\\|").arg(ids.at(i))),
                            QStringLiteral("\\1%1|").arg(i + 1));
            // The identifiers the result names are translated to their positions too.
            if (resultado.noAutorizadas.contains(ids.at(i)))
                nombradas.append(QString::number(i + 1));
        }
        QCOMPARE(estados, esperado);
        QCOMPARE(nombradas.join(QLatin1Char(',')), noAutorizadas);
    }

    // ------------------------------------------------------------ the list

    // Blue for an authorised order; in the "Pendiente" view a red date for one
    // older than the threshold, over the blue.
    void rowColours_data()
    {
        // diasAtras -1 stands for an order dated tomorrow. Threshold 0 makes any earlier day late.
        QTest::addColumn<int>("autorizanteId");
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<QString>("colores");
        QTest::newRow("pending today") << 0 << 0 << estados::pendiente << 0 << "black";
        QTest::newRow("pending yesterday, no threshold") << 0 << 1 << estados::pendiente << 0
                                                         << "red date";
        QTest::newRow("authorised today") << fijo::beto << 0 << estados::pendiente << 0 << "blue";
        QTest::newRow("authorised and overdue: red date, blue rest")
            << fijo::beto << 5 << estados::pendiente << 0 << "blue, red date";
        QTest::newRow("threshold 2, two days old") << 0 << 2 << estados::pendiente << 2 << "black";
        QTest::newRow("threshold 2, three days old")
            << 0 << 3 << estados::pendiente << 2 << "red date";
        QTest::newRow("overdue in another view") << fijo::beto << 30 << estados::enTramite << 0
                                                 << "blue";
        QTest::newRow("dated tomorrow") << 0 << -1 << estados::pendiente << 0 << "black";
    }
    // coloresFila is a pure function of authoriser, date, view, today and threshold, so this case
    // needs no database.
    void rowColours()
    {
        QFETCH(int, autorizanteId);
        QFETCH(int, diasAtras);
        QFETCH(QString, vista);
        QFETCH(int, umbral);
        QFETCH(QString, colores);
        // A fixed "today", so the result never depends on the day the test runs.
        const QDate hoy(2025, 3, 1);
        // Late in the day: only whole days count, not hours.
        const QDateTime fecha(hoy.addDays(-diasAtras), QTime(23, 59, 0));
        // For example, with threshold 2, an order two days old stays black and one three days old
        // gets the red date; a red date and blue can both apply.
        const ColoresFila fila = coloresFila(autorizanteId, fecha, vista, hoy, umbral);
        QStringList partes;
        if (fila.azul)
            partes << QStringLiteral("blue");
        if (fila.fechaRoja)
            partes << QStringLiteral("red date");
        // No colour reads as "black"; otherwise the parts are joined as "blue, red date".
        QCOMPARE(partes.isEmpty() ? QStringLiteral("black") : partes.join(QStringLiteral(", ")),
                 colores);
    }

    // The threshold is a setting; anything but a whole number of days is 0.
    void overdueThreshold_data()
    {
        // Each row sets the installation setting to this text and expects this number of days.
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<int>("dias");
        QTest::newRow("unset") << QString() << 0;
        QTest::newRow("three days") << QStringLiteral("3") << 3;
        QTest::newRow("blanks around") << QStringLiteral(" 4 ") << 4;
        QTest::newRow("negative") << QStringLiteral("-2") << 0;
        QTest::newRow("not a number") << QStringLiteral("tres") << 0;
    }
    // Writes the setting, reads the threshold, then clears the setting again.
    void overdueThreshold()
    {
        QFETCH(QString, ajuste);
        QFETCH(int, dias);
        // The setting is stored under DiasAtrasoOrdenes, the key diasAtrasoOrdenes reads.
        test::ponerAjusteInstalacion(QStringLiteral("DiasAtrasoOrdenes"), ajuste);
        QCOMPARE(diasAtrasoOrdenes(), dias);
        // Cleared at the end, so the following rows and cases read an unset threshold.
        test::ponerAjusteInstalacion(QStringLiteral("DiasAtrasoOrdenes"), QString());
    }

    // The sum of the accepted prices by currency; orders without an accepted
    // price count for nothing.
    void sumByCurrency_data() { test::addEngineRows(); }
    // Orders that are selected, unselected, or without an accepted price. Three sums are checked:
    // mixed currencies, a half-cent case and an empty result.
    void sumByCurrency()
    {
        // Each order gets an unaccepted 999 XXX line beside the accepted one. XXX never appears in
        // a sum, so only accepted lines count.
        const auto conPrecio = [](double precio, const char *moneda) {
            return guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 999, "XXX"),
                                           precioDePrueba(fijo::libreria, precio, moneda, true)}));
        };
        const int usd1 = conPrecio(100.1, "USD");
        const int usd2 = conPrecio(0.2, "USD");
        const int eur = conPrecio(50, "EUR");
        // Only the first line of tresPrecios, which is not accepted.
        const int sinAceptado = guardada(ordenDePrueba(tresPrecios.mid(0, 1)));
        const int sinPrecios = guardada(ordenDePrueba());
        // An ARS order that is never selected, so ARS must not appear.
        const int otra = conPrecio(7, "ARS");
        // 1 + 0.005 is the double of 1.005, a hair below the half cent.
        const int gbp1 = conPrecio(1, "GBP");
        // A second GBP order, so that 1 and 0.005 are summed into one GBP total.
        const int gbp2 = conPrecio(0.005, "GBP");
        // Any 0 here means one of the fixture saves failed.
        QVERIFY(usd1 && usd2 && eur && sinAceptado && sinPrecios && otra && gbp1 && gbp2);

        QString fallo;
        // Selection: USD 100.1 + 0.2 = 100.30 and EUR 50. The orders without an accepted price add
        // nothing; the currencies come out sorted, each line ending in "\r\n" with a decimal
        // comma.
        std::optional<QList<SumaMoneda>> sumas
            = sumarPorMoneda(db(), {usd1, sinAceptado, eur, usd2, sinPrecios}, &fallo);
        QVERIFY2(sumas, qPrintable(fallo));
        QCOMPARE(textoSumas(*sumas), QStringLiteral("50,00 EUR\r\n100,30 USD\r\n"));

        sumas = sumarPorMoneda(db(), {gbp1, gbp2}, &fallo);
        QVERIFY2(sumas, qPrintable(fallo));
        // 1 + 0.005 reads as 1,01: the half cent rounds up even though the double is just below
        // it.
        QCOMPARE(textoSumas(*sumas), QStringLiteral("1,01 GBP\r\n"));

        sumas = sumarPorMoneda(db(), {sinAceptado, sinPrecios}, &fallo);
        QVERIFY2(sumas, qPrintable(fallo));
        // Orders without an accepted price give an empty list, not a line with 0.
        QVERIFY(sumas->isEmpty());
    }

    // A sum reads as the printed documents round money: to the cent, half a
    // cent away from zero, on the sum as written in decimal, in the chosen
    // language, without grouping.
    void sumsReadAsPrinted_data()
    {
        // idioma 1 writes a decimal comma and idioma 2 a decimal point.
        QTest::addColumn<double>("suma");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::newRow("2.675, stored below the half") << 2.675 << 1 << u"2,68 USD\r\n"_s;
        QTest::newRow("1.005, stored below the half") << 1.005 << 1 << u"1,01 USD\r\n"_s;
        QTest::newRow("80.025 in English") << 80.025 << 2 << u"80.03 USD\r\n"_s;
        QTest::newRow("just below the half") << 2.67499 << 1 << u"2,67 USD\r\n"_s;
        QTest::newRow("negative half cent") << -1.005 << 1 << u"-1,01 USD\r\n"_s;
        QTest::newRow("sum noise is no tie") << 0.1 + 0.2 << 1 << u"0,30 USD\r\n"_s;
        QTest::newRow("thousands, not grouped") << 1234567.125 << 1 << u"1234567,13 USD\r\n"_s;
    }
    // Formats a single USD sum in the row's language.
    void sumsReadAsPrinted()
    {
        QFETCH(double, suma);
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        // The language is restored before the comparison, because a failing QCOMPARE returns at
        // once and would leave it changed for later cases.
        estado().IdiomaActual = idioma;
        const QString escrito = textoSumas({{u"USD"_s, suma}});
        estado().IdiomaActual = 1;
        QCOMPARE(escrito, texto);
    }

    // A view lists its state's orders; a search finds the text as typed
    // within the description, letter case aside, within the view.
    void viewAndSearch_data()
    {
        // encontradas gives the labels of the found orders in the order the statement returns
        // them.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("encontradas");
        // The search cases check that "%" and "_" are matched as typed characters, and that quotes
        // are treated as text.
        const QList<std::tuple<const char *, QString, const char *, const char *>> casos{
            {"the whole view", estados::pendiente, "", "resma, tóner, clips"},
            {"another view", estados::anulada, "", "resma anulada"},
            {"letter case", estados::pendiente, "RESMA", "resma"},
            {"a percent sign as typed", estados::pendiente, "100%", "resma"},
            {"an underscore is no wildcard", estados::pendiente, "10_", ""},
            {"a quote", estados::pendiente, "d'a", "clips"},
            {"a double quote", estados::pendiente, "\"blanca\"", "resma"},
            {"beyond ASCII", estados::pendiente, "Ñandú", "tóner"},
            {"only within the view", estados::anulada, "tóner", ""},
        };
        // Each row runs on every engine.
        for (const TestEngine &engine : test::testEngines()) {
            for (const auto &[name, estado, busqueda, encontradas] : casos)
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << estado << QString::fromUtf8(busqueda)
                    << QString::fromUtf8(encontradas);
        }
    }
    // Four orders over three products, one of them annulled, then a view statement executed with
    // its bound values.
    void viewAndSearch()
    {
        QFETCH(QString, estado);
        QFETCH(QString, busqueda);
        QFETCH(QString, encontradas);
        // A third product whose description holds a quote; the '' in the SQL literal stores a
        // single quote.
        QVERIFY(test::ejecutar(QStringLiteral(
            "INSERT INTO productos (ProId, ProCodigo, ProDescripcion, ProDesactivado) "
            "VALUES (3, 'C-1', 'Clips d''Amico', 0)")));
        // Identifier to label, so that the found rows can be compared by name.
        QHash<int, QString> nombres;
        // Each order is a test order with only its product changed.
        const auto nueva = [&](int proId, const QString &nombre) {
            OrdenCompra orden = ordenDePrueba();
            orden.proId = proId;
            nombres.insert(guardada(orden), nombre);
        };
        nueva(fijo::resma, QStringLiteral("resma"));
        nueva(fijo::toner, QStringLiteral("tóner"));
        nueva(3, QStringLiteral("clips"));
        // A second order of the resma product, annulled below, so it appears only in the "Anulada"
        // view.
        nueva(fijo::resma, QStringLiteral("resma anulada"));
        CambioEstadoOrdenes cambio(db());
        // Annulled with processor 0. nombres.key finds the identifier from the label.
        QVERIFY(cambio.cambiar(estados::anulada, 0, {nombres.key(QStringLiteral("resma anulada"))})
                    .resultado.ok());

        // The statement and its values come separately; the search text travels as a bound value.
        const SentenciaOrdenes sentencia = sentenciaVista(db(), estado, busqueda);
        Recordset rows;
        // Executed as built, with the same bound values.
        QVERIFY(db().execute(sentencia.sql, sentencia.valores, &rows).ok);
        QStringList halladas;
        for (; !rows.eof(); rows.moveNext())
            halladas.append(nombres.value(rows.value(QStringLiteral("OrdId")).toInt()));
        QCOMPARE(halladas.join(QStringLiteral(", ")), encontradas);
    }

    // ------------------------------------------------------------ checks

    // Every check runs; the messages come in the order of the checks.
    void orderChecks_data()
    {
        // Each row gives the typed form data and the expected messages, in check order.
        QTest::addColumn<DatosOrden>("datos");
        QTest::addColumn<QStringList>("mensajes");
        // A form that passes every check; the other rows change it.
        DatosOrden completa;
        completa.cantidad = QStringLiteral("2.5");
        completa.unidadMedida = QStringLiteral("Caja");
        completa.producto = QStringLiteral("Resma");
        completa.proId = fijo::resma;
        completa.lugarEntrega = QStringLiteral("Depósito");
        completa.solicitanteId = fijo::ana;
        completa.secId = fijo::compras;
        completa.cenCosId = fijo::administracion;
        QTest::newRow("complete") << completa << QStringList{};
        // Changes only the typed quantity of the complete form.
        const auto conCantidad = [&](const char *cantidad) {
            DatosOrden d = completa;
            d.cantidad = QString::fromLatin1(cantidad);
            return d;
        };
        // "." is the decimal separator of every typed amount; a comma groups thousands.
        QTest::newRow("quantity with a decimal comma")
            << conCantidad(" 2,5 ") << QStringList{"La Cantidad debe ser un valor numérico."};
        // "1,250" is read as 1250, so it passes.
        QTest::newRow("quantity with a thousands comma") << conCantidad("1,250") << QStringList{};
        QTest::newRow("quantity 0") << conCantidad("0")
                                    << QStringList{"La Cantidad debe ser mayor que cero."};
        QTest::newRow("quantity -1") << conCantidad("-1")
                                     << QStringList{"La Cantidad debe ser mayor que cero."};
        QTest::newRow("quantity abc") << conCantidad("abc")
                                      << QStringList{"La Cantidad debe ser un valor numérico."};
        QTest::newRow("quantity blank") << conCantidad("  ")
                                        << QStringList{"La Cantidad es requerida."};
        // 1e12 is a number, but too large to store, so the message is the out-of-range text
        // instead of "not numeric".
        QTest::newRow("quantity beyond what is stored") << conCantidad("1000000000000")
                                                        << QStringList{textoFueraDeRango()};
        QTest::newRow("quantity of infinity") << conCantidad("inf")
                                              << QStringList{"La Cantidad debe ser un valor numérico."};
        // Product text with no picked product id counts as no product.
        QTest::newRow("a product typed, never picked") << [&] {
            DatosOrden d = completa;
            d.proId = 0;
            return d;
        }() << QStringList{"El Producto es requerido."};
        // An empty form fails all seven required-field checks, each reported in order.
        QTest::newRow("nothing at all")
            << DatosOrden{}
            << QStringList{"La Cantidad es requerida.", "La Unidad de Compra es requerida.",
                           "El Producto es requerido.", "El Lugar de Entrega es requerido.",
                           "El Solicitante es requerido.", "El Sector es requerido.",
                           "El Centro de Costo es requerido."};
        // Ticking "authorised" requires an authoriser to be chosen.
        QTest::newRow("ticked without an authoriser") << [&] {
            DatosOrden d = completa;
            d.autorizo = true;
            return d;
        }() << QStringList{"Debe seleccionar quién autorizó la Orden de Compra."};
        // Two messages at once, and the missing unit comes before the missing accepted price.
        QTest::newRow("authoriser without an accepted price, and no unit") << [&] {
            DatosOrden d = completa;
            d.autorizo = true;
            d.autorizanteId = fijo::beto;
            d.unidadMedida = QStringLiteral(" ");
            return d;
        }() << QStringList{"La Unidad de Compra es requerida.",
                           "No es posible autorizar esta Orden porque no tiene un precio "
                           "Aceptado."};
        QTest::newRow("authorised with an accepted price") << [&] {
            DatosOrden d = completa;
            d.autorizo = true;
            d.autorizanteId = fijo::beto;
            d.precioAceptado = true;
            return d;
        }() << QStringList{};
    }
    // validarOrden returns the list of messages; an empty list means the form passes.
    void orderChecks()
    {
        QFETCH(DatosOrden, datos);
        QFETCH(QStringList, mensajes);
        QCOMPARE(validarOrden(datos), mensajes);
    }

    // DatosPrecio holds the typed price, the supplier id, the currency and the payment terms, in
    // that order. textoMensajes ends each message with "\n".
    void priceChecks_data()
    {
        QTest::addColumn<DatosPrecio>("datos");
        QTest::addColumn<QString>("texto");
        // The cleared editor fails four checks at once: price "0.0", supplier 0, and no currency
        // or payment terms.
        QTest::newRow("the cleared editor")
            << DatosPrecio{QStringLiteral("0.0"), 0, {}, {}}
            << QStringLiteral("La Precio debe ser mayor que cero.\nEl Proveedor es requerido.\n"
                              "La Moneda es requerida.\nLa Forma de Pago es requerida.\n");
        QTest::newRow("no price") << DatosPrecio{QString(), 1, "USD", "Contado"}
                                  << QStringLiteral("El Precio es requerido.\n");
        QTest::newRow("not a number") << DatosPrecio{QStringLiteral("1.2.3"), 1, "USD", "Contado"}
                                      << QStringLiteral("El Precio debe ser un valor numérico.\n");
        // 1e13 parses but exceeds what can be stored, so it gets the out-of-range text.
        QTest::newRow("beyond what is stored")
            << DatosPrecio{QStringLiteral("1e13"), 1, "USD", "Contado"}
            << textoFueraDeRango() + QLatin1Char('\n');
        // 1e400 does not fit in a double, so it counts as not numeric rather than out of range.
        QTest::newRow("too large for any number")
            << DatosPrecio{QStringLiteral("1e400"), 1, "USD", "Contado"}
            << QStringLiteral("El Precio debe ser un valor numérico.\n");
        QTest::newRow("complete") << DatosPrecio{QStringLiteral("12.50"), 1, "USD", "Contado"}
                                  << QString();
        QTest::newRow("decimal comma") << DatosPrecio{QStringLiteral("12,50"), 1, "USD", "Contado"}
                                       << QStringLiteral("El Precio debe ser un valor numérico.\n");
        // A thousands comma is accepted, so "1,250" passes with no message.
        QTest::newRow("thousands comma")
            << DatosPrecio{QStringLiteral("1,250"), 1, "USD", "Contado"} << QString();
    }

    // A typed quantity or price as the order stores it: "." as the decimal
    // separator, as every typed amount of the program.
    void typedNumber_data()
    {
        // "none" in numero stands for an empty optional.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("numero"); // "none": not a number
        QTest::newRow("decimal point") << QStringLiteral("2.5") << QStringLiteral("2.5");
        QTest::newRow("blanks around") << QStringLiteral(" 7 ") << QStringLiteral("7");
        QTest::newRow("thousands comma") << QStringLiteral("1,250") << QStringLiteral("1250");
        QTest::newRow("decimal comma") << QStringLiteral("1,25") << QStringLiteral("none");
        QTest::newRow("infinite") << QStringLiteral("inf") << QStringLiteral("none");
        // Parses as 1e12, which is beyond the same bound as the quantity check, so it is no
        // number.
        QTest::newRow("beyond the bound") << QStringLiteral("1,000,000,000,000")
                                          << QStringLiteral("none");
        QTest::newRow("words") << QStringLiteral("doce") << QStringLiteral("none");
    }
    // QString::number prints the result in its shortest form, for example 1250 or 2.5.
    void typedNumber()
    {
        QFETCH(QString, texto);
        QFETCH(QString, numero);
        const std::optional<double> leido = leerNumero(texto);
        QCOMPARE(leido ? QString::number(*leido) : QStringLiteral("none"), numero);
    }
    // The price check's messages joined into one text; a price that passes gives an empty string.
    void priceChecks()
    {
        QFETCH(DatosPrecio, datos);
        QFETCH(QString, texto);
        QCOMPARE(textoMensajes(validarPrecio(datos)), texto);
    }

    // An accepted line leaves every other line not accepted; a chosen line
    // is changed in place; new lines get numbers no other line has.
    void priceList()
    {
        // A list starting from one loaded line, to which lines are added, changed and removed
        // through aplicarPrecio.
        QList<PrecioOrden> lista;
        // The loaded line is accepted, so accepting a later line must clear it.
        PrecioOrden cargada = precioDePrueba(fijo::papelera, 10, QStringLiteral("USD"), true);
        cargada.linea = 2; // a loaded price keeps its PreId as its number
        lista.append(cargada);
        // A new line takes the next free number: 3.
        aplicarPrecio(lista, precioDePrueba(fijo::libreria, 11, QStringLiteral("USD")));
        aplicarPrecio(lista, precioDePrueba(fijo::libreria, 12, QStringLiteral("USD"), true));
        const auto resumen = [&lista] {
            QStringList lineas;
            for (const PrecioOrden &p : std::as_const(lista))
                lineas.append(QStringLiteral("%1:%2%3").arg(p.linea).arg(p.precio).arg(
                    p.aceptado ? QStringLiteral("*") : QString()));
            return lineas.join(QLatin1Char(' '));
        };
        QCOMPARE(resumen(), QStringLiteral("2:10 3:11 4:12*"));
        PrecioOrden cambiada = lista.at(1);
        cambiada.precio = 9;
        cambiada.aceptado = true;
        aplicarPrecio(lista, cambiada);
        QCOMPARE(resumen(), QStringLiteral("2:10 3:9* 4:12"));
        // Un-accepting the line leaves no line accepted at all.
        cambiada.aceptado = false;
        aplicarPrecio(lista, cambiada);
        QCOMPARE(resumen(), QStringLiteral("2:10 3:9 4:12"));
        lista.removeLast();
        aplicarPrecio(lista, precioDePrueba(fijo::papelera, 13, QStringLiteral("EUR")));
        QCOMPARE(resumen(), QStringLiteral("2:10 3:9 4:13"));
    }
};

// Generates main() for the TestOrdenes cases.
PEXALO_TEST_MAIN(TestOrdenes)
#include "tst_ordenes.moc"
