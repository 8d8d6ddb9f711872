// The sale save on every engine: what a sale writes (documents of at most
// fifteen lines, lines, stock, customer movements, the summary and its link,
// the debtor entry of a credit sale), a sale made from a delivery note,
// refusals that store nothing, a failure at each statement leaving the
// database as it was, two workstations selling from one lot at once, the
// annulment of a sale giving its open amount back once, a receipt against a
// sale annulled meanwhile, and four workstations selling, buying and
// annulling on shared lots without a deadlock.
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/PasosTransaccion.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "documents/GuardadoDevolucion.h"
#include "sales/DevolucionVenta.h"
#include "sales/GuardadoVenta.h"
#include "purchases/GuardadoCompra.h"
#include "receipts/ServicioRecibos.h"

#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <functional>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

constexpr int cliente = 20; // customers
constexpr int otroCliente = 21;
constexpr int central = 1; // warehouse

Venta venta(const QString &tipo, const QList<LineaDocumento> &lineas)
{
    Venta v;
    v.tipoDocumento = tipo;
    v.numero = u"7"_s;
    v.fecha = QDate(2025, 6, 2);
    v.depId = central;
    v.empId = cliente;
    v.login = u"pepe"_s;
    v.lineas = lineas;
    return v;
}

// What a stored sale document amounts to: its movements, its link to its
// summary, its debtor entry and its lines.
QString estadoVenta(int venId)
{
    const QString enlace = filas(u"SELECT CASE WHEN V.CtaId = 0 THEN 'no link' "
                                 u"WHEN C.CtaConcepto LIKE 'Venta seg%' AND C.VenId = V.VenId "
                                 u"THEN 'linked' ELSE 'wrong link' END FROM ventas V "
                                 u"LEFT JOIN cuenta_corriente C ON C.CtaId = V.CtaId "
                                 u"WHERE V.VenId = ?"_s,
                                 {venId});
    return u"movements: %1 / %2 / debtor: %3 / lines: %4"_s.arg(
        filas(u"SELECT CtaConcepto, CtaDebe, CtaHaber FROM cuenta_corriente "
              u"WHERE VenId = ? ORDER BY CtaId"_s,
              {venId}),
        enlace, filas(u"SELECT EmpId, Importe FROM deudores WHERE VenId = ?"_s, {venId}),
        filas(u"SELECT ProId, VenProCosto, VenProPrecio, VenProMoneda, VenProIVA, "
              u"VenProCantidad, VenProBajaStock, LotId FROM ventas_productos WHERE VenId = ? "
              u"ORDER BY ProId"_s,
              {venId}));
}

// A receipt of 10 from the customer paying the sale.
Recibo recibo(int venId, const QString &numero)
{
    Recibo r;
    r.empId = cliente;
    r.numero = numero;
    r.fecha = QDate(2025, 6, 5);
    r.importe = u"10"_s;
    r.docId = venId;
    r.login = u"pepe"_s;
    return r;
}

// The sale's debtor entry, to the cent.
QString deudor(int venId)
{
    const QVariant importe = valor(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId});
    return importe.isValid() ? QString::number(importe.toDouble(), 'f', 2) : u"none"_s;
}

QString cantidades(const TresProductos &p)
{
    return filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?, ?) ORDER BY LotId"_s,
                 {p.loteTornillo, p.loteClavo, p.loteExento})
        + u" / "_s
        + filas(u"SELECT ProId, DepCantidad FROM depositos_productos WHERE ProId IN (?, ?, ?) "
                u"ORDER BY ProId"_s,
                {p.tornillo, p.clavo, p.exento});
}

// A session outside the program that holds a lot and then asks for the
// warehouse's totals, the other way round from the saves. It takes the lot
// once the last round's saves are done and before this round's start, and
// asks for the totals once a save waits for the lot, holding its own totals:
// each round meets a deadlock. It writes
// a little first, so that MariaDB ends a save rather than it when they meet
// (the engine ends the transaction that has written less; PostgreSQL ends the
// one that has waited longest). Rolled back: it leaves nothing.
void tomarAlReves(Workstation &puesto, int lotId)
{
    DatabaseConnection &connection = puesto.connection;
    puesto.together(); // the last round's saves are done
    Transaction transaccion(connection);
    Recordset filas;
    bool ok = transaccion.begun();
    for (int i = 0; ok && i < 5; ++i) {
        ok = connection.execute(u"INSERT INTO categorias (CatDescripcion) VALUES (?)"_s,
                                {u"Ajena %1"_s.arg(i)})
                 .ok;
    }
    const QString bloqueo = connection.dialect().rowLockClause();
    ok = ok
        && connection.execute(u"SELECT LotId FROM lotes WHERE LotId = ?"_s + bloqueo, {lotId}, &filas)
               .ok;
    puesto.together(); // the round's saves start
    ok = ok && waitUntilAnotherSessionWaits(connection);
    ok = ok
        && connection.execute(u"SELECT ProId FROM depositos_productos WHERE DepId = ?"_s + bloqueo,
                              {central}, &filas)
               .ok;
    transaccion.rollback();
}

// The deadlocks the engine has broken so far: on the whole MariaDB server,
// in this database on PostgreSQL.
int bloqueosMutuos(const TestEngine &engine)
{
    return valor(engine.name == u"mariadb"
                     ? u"SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                       u"WHERE VARIABLE_NAME = 'INNODB_DEADLOCKS'"_s
                     : u"SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()"_s)
        .toInt();
}

} // namespace

// What a row of a table does to the sale before it is saved; false when a
// step of its own failed.
using Preparacion = std::function<bool(Venta &)>;
Q_DECLARE_METATYPE(Preparacion)

class TestGuardadoVenta : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    TresProductos p;

    QString ids(QString texto) const
    {
        return texto.replace(u"{T}"_s, QString::number(p.tornillo))
            .replace(u"{C}"_s, QString::number(p.clavo))
            .replace(u"{E}"_s, QString::number(p.exento))
            .replace(u"{LT}"_s, QString::number(p.loteTornillo))
            .replace(u"{LC}"_s, QString::number(p.loteClavo))
            .replace(u"{LE}"_s, QString::number(p.loteExento));
    }

    // A credit sale of one Clavo at 55 (VAT 0): 55 owed.
    int ventaDe55()
    {
        Venta v = venta(u"Crédito"_s, {lineaDocumento(p.clavo, u"Clavo"_s, 55, 1, p.loteClavo)});
        return GuardadoVenta(db()).guardar(v) ? v.documentos.first().venId : 0;
    }

    QList<LineaDocumento> dosLineas() const
    {
        return {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 5, p.loteTornillo),
                lineaDocumento(p.clavo, u"Clavo"_s, 3, 2, p.loteClavo)};
    }

    // Lines of products of their own (VAT 0, 20 in their lot and warehouse),
    // one of each at 1: a document holds a product once.
    QList<LineaDocumento> otrasLineas(int cuantas)
    {
        QList<LineaDocumento> lineas;
        for (int i = 0; i < cuantas; ++i) {
            const Articulo otro = nuevoArticulo({u"Otro %1"_s.arg(i)}, central, 20);
            if (!otro.proId)
                return {};
            lineas.append(lineaDocumento(otro.proId, otro.descripcion, 1, 1, otro.lote));
        }
        return lineas;
    }

    // A delivery note "R-1" of 5 Tornillo from the central warehouse, its
    // stock already taken; the id of the note.
    int remito(bool anulado = false)
    {
        if (!ejecutar(u"INSERT INTO remitos (RemNumero, RemFecha, DepIdOrigen, EmpId, UsuLogin, "
                      u"RemAnulado) VALUES ('R-1', ?, ?, ?, 'pepe', ?)"_s,
                      {QDate(2025, 6, 1), central, cliente, anulado ? 1 : 0}))
            return 0;
        const int remId = db().lastInsertId().toInt();
        if (!ejecutar(u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, "
                      u"RemProCantidad, RemProBajaStock, LotId) VALUES (?, ?, 10, 5, ?, ?)"_s,
                      {remId, p.tornillo, anulado ? 0 : 1, p.loteTornillo}))
            return 0;
        return remId;
    }

private slots:
    void initTestCase() { instalarEsquemas(); }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table : {"ventas_productos", "ventas", "cuenta_corriente", "deudores",
                                  "remitos_productos", "remitos", "contactos",
                                  "ventas_devoluciones_productos", "ventas_devoluciones",
                                  "recibos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        estado().ModuloCuentaCorriente = u"Si"_s;
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                                 u"EmpDesactivado) VALUES (?, ?, 1, 0)"_s;
        QVERIFY(ejecutar(contacto, {cliente, u"Farmacia Sur"_s}));
        QVERIFY(ejecutar(contacto, {otroCliente, u"Clínica Este"_s}));
        // 20 of each in its lot and in the warehouse.
        p = tresProductos(central, 20);
        QVERIFY(p.loteTornillo && p.loteClavo && p.loteExento);
        sink.messages.clear();
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // A new sale of one document: stock out of the warehouse and the lots,
    // one movement per line (with VAT, in Haber), the summary with the total
    // in Debe and its link, and the debtor entry of a credit sale, only with
    // the current-account module on.
    void nueva_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("lineas"); // "two", "negative VAT"
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("stock");
        const QString dos = u"movements: Tornillo  5 u|0|55; Clavo  2 kg|0|6; "
                            u"Venta según %1 número 7|61|0 / linked / debtor: %2 / "
                            u"lines: {T}|1|10|$|10|5|1|{LT}; {C}|1|3|$|0|2|1|{LC}"_s;
        const QString dosStock = u"15; 18; 20 / {T}|15; {C}|18; {E}|20"_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("cash") << u"Contado"_s << u"Si"_s << u"two"_s
                          << dos.arg(u"Contado"_s, QString()) << dosStock;
            *fila("credit") << u"Crédito"_s << u"Si"_s << u"two"_s
                            << dos.arg(u"Crédito"_s, u"20|61"_s) << dosStock;
            *fila("credit card") << u"Crédito - Con tarjeta"_s << u"Si"_s << u"two"_s
                                 << dos.arg(u"Crédito - Con tarjeta"_s, u"20|61"_s) << dosStock;
            *fila("module off") << u"Crédito"_s << u"No"_s << u"two"_s
                                << u"movements: Tornillo  5 u|0|55; Clavo  2 kg|0|6 / no link / "
                                   u"debtor:  / lines: {T}|1|10|$|10|5|1|{LT}; "
                                   u"{C}|1|3|$|0|2|1|{LC}"_s
                                << dosStock;
            *fila("negative VAT: total without it, movement with it")
                << u"Crédito"_s << u"Si"_s << u"negative VAT"_s
                << u"movements: Exento  2 u|0|18; Venta según Crédito número 7|20|0 / linked / "
                   u"debtor: 20|20 / lines: {E}|1|10|$|-10|2|1|{LE}"_s
                << u"20; 20; 18 / {T}|20; {C}|20; {E}|18"_s;
        }
    }
    void nueva()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, modulo);
        QFETCH(QString, lineas);
        QFETCH(QString, esperado);
        QFETCH(QString, stock);
        estado().ModuloCuentaCorriente = modulo;
        Venta v = venta(tipo,
                        lineas == u"two"
                            ? dosLineas()
                            : QList{lineaDocumento(p.exento, u"Exento"_s, 10, 2, p.loteExento)});
        QVERIFY(GuardadoVenta(db()).guardar(v));
        QCOMPARE(v.documentos.size(), 1);
        QCOMPARE(v.documentos.first().numero, u"7"_s);
        for (const LineaDocumento &guardada : std::as_const(v.lineas))
            QVERIFY(guardada.movido);
        QCOMPARE(estadoVenta(v.documentos.first().venId), ids(esperado));
        QCOMPARE(cantidades(p), ids(stock));
        QCOMPARE(filas(u"SELECT TipDocDescripcion, VenNumero, DepIdOrigen, RemNumero, EmpId, "
                       u"UsuLogin, VenAnulada FROM ventas WHERE VenId = ?"_s,
                       {v.documentos.first().venId}),
                 tipo + u"|7|1||20|pepe|0"_s);
        QCOMPARE(sink.messages.size(), 0);
    }

    // Sixteen lines make two documents of fifteen and one, numbered one after
    // the other, each with its own total, summary, link and debtor entry.
    void dieciseisLineas_data() { addEngineRows(); }
    void dieciseisLineas()
    {
        QList<LineaDocumento> lineas = otrasLineas(15);
        QCOMPARE(lineas.size(), 15);
        lineas.append(lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 1, p.loteTornillo));
        Venta v = venta(u"Crédito"_s, lineas);
        v.numero = u"0099"_s;
        QVERIFY(GuardadoVenta(db()).guardar(v));
        QCOMPARE(v.documentos.size(), 2);
        QCOMPARE(v.documentos.at(0).numero, u"0099"_s);
        QCOMPARE(v.documentos.at(1).numero, u"100"_s);
        const int primero = v.documentos.at(0).venId;
        const int segundo = v.documentos.at(1).venId;
        QVERIFY(primero != segundo);
        QCOMPARE(filas(u"SELECT VenNumero FROM ventas ORDER BY VenId"_s), u"0099; 100"_s);
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(VenProCantidad) FROM ventas_productos "
                       u"WHERE VenId = ?"_s,
                       {primero}),
                 u"15|15"_s);
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaDebe FROM cuenta_corriente "
                       u"WHERE CtaConcepto LIKE 'Venta seg%' ORDER BY CtaId"_s),
                 u"Venta según Crédito número 0099|15; Venta según Crédito número 100|11"_s);
        QVERIFY(estadoVenta(primero).contains(u"/ linked /"_s));
        QVERIFY(estadoVenta(segundo).contains(u"/ linked /"_s));
        QCOMPARE(filas(u"SELECT VenId, Importe FROM deudores ORDER BY VenId"_s),
                 u"%1|15; %2|11"_s.arg(primero).arg(segundo));
        QCOMPARE(filas(u"SELECT COUNT(*) FROM cuenta_corriente WHERE VenId = ?"_s, {segundo}),
                 u"2"_s);
        QCOMPARE(cantidades(p), ids(u"19; 20; 20 / {T}|19; {C}|20; {E}|20"_s));
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(LotCantidad) FROM lotes WHERE LotCantidad = 19"_s),
                 u"16|304"_s);
    }

    // A sale made from a delivery note: the note's lines left with the note
    // and are stored as not moved, with their lot; a line added by hand moves.
    void desdeRemito_data() { addEngineRows(); }
    void desdeRemito()
    {
        const int remId = remito();
        QVERIFY(remId);
        Venta v = venta(u"Contado"_s, dosLineas());
        v.remNumero = u" R-1 "_s;
        v.remId = remId;
        QVERIFY(GuardadoVenta(db()).guardar(v));
        QVERIFY(!v.lineas.at(0).movido);
        QVERIFY(v.lineas.at(1).movido);
        const int venId = v.documentos.first().venId;
        QCOMPARE(filas(u"SELECT RemNumero FROM ventas WHERE VenId = ?"_s, {venId}), u"R-1"_s);
        QCOMPARE(filas(u"SELECT ProId, VenProBajaStock, LotId FROM ventas_productos "
                       u"WHERE VenId = ? ORDER BY ProId"_s,
                       {venId}),
                 ids(u"{T}|0|{LT}; {C}|1|{LC}"_s));
        QCOMPARE(cantidades(p), ids(u"20; 18; 20 / {T}|20; {C}|18; {E}|20"_s));
        // The movements do not depend on where the goods left from.
        QCOMPARE(filas(u"SELECT SUM(CtaHaber) FROM cuenta_corriente WHERE VenId = ?"_s, {venId}),
                 u"61"_s);
        // Annulling it gives back only what the sale itself took.
        QVERIFY(AnularDocumento(DocumentoAnulable::Venta, venId));
        QCOMPARE(cantidades(p), ids(u"20; 20; 20 / {T}|20; {C}|18; {E}|20"_s));
    }

    // Refused before anything is written, with one message: a "Remito:" that
    // names no delivery note or an annulled one, more than fifteen lines with
    // a number that cannot be counted on, a line without a lot, a short lot.
    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Preparacion>("preparar");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso, Preparacion preparar) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << std::move(preparar));
            };
            *fila("no such delivery note", [this](Venta &v) {
                v.remNumero = u"R-9"_s;
                return remito() != 0;
            }) << u"Atención: El remito R-9 no existe o está anulado."_s;
            *fila("annulled delivery note", [this](Venta &v) {
                v.remNumero = u"R-1"_s;
                return remito(true) != 0;
            }) << u"Atención: El remito R-1 no existe o está anulado."_s;
            *fila("sixteen lines, number not whole", [this](Venta &v) {
                v.numero = u"A-7"_s;
                v.lineas += otrasLineas(14);
                return true;
            }) << u"Atención: El documento tiene más de 15 líneas"_s;
            *fila("line without a lot", [](Venta &v) {
                v.lineas[1].lote = 0;
                return true;
            }) << u"Atención: El producto Clavo no tiene Lote."_s;
            *fila("lot short", [](Venta &v) {
                v.lineas[1].cantidad = 21;
                return true;
            }) << u"Verifique: El Stock del Lote seleccionado no es suficiente para quitar la "
                  u"cantidad ingresada.\nProducto: Clavo - Lote: {LC}"_s;
            *fila("number too long", [](Venta &v) {
                v.numero = u"1234567890123"_s;
                return true;
            }) << u"Atención: El texto \"1234567890123\" es demasiado largo"_s;
        }
    }
    void rechazos()
    {
        QFETCH(Preparacion, preparar);
        QFETCH(QString, mensaje);
        Venta v = venta(u"Crédito"_s, dosLineas());
        QVERIFY(preparar(v));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        QVERIFY(!GuardadoVenta(db()).guardar(v));
        QCOMPARE(sink.messages.size(), 1);
        const QString visto = sink.messages.first().title + u": "_s + sink.messages.first().text;
        QVERIFY2(visto.startsWith(ids(mensaje)), qPrintable(visto));
        QVERIFY(v.documentos.isEmpty());
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }

    // A failure at any statement of the save leaves the database as it was,
    // with one message: a credit sale of two documents, from a delivery note
    // with a line added by hand, writing the customer's data back.
    void cadaSentenciaFalla_data() { addEngineRows(); }
    void cadaSentenciaFalla()
    {
        const int remId = remito();
        QVERIFY(remId);
        QList<LineaDocumento> lineas = dosLineas() + otrasLineas(14);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            Venta v = venta(u"Crédito"_s, lineas);
            v.remNumero = u"R-1"_s;
            v.contacto = DatosContacto{cliente, u"Farmacia Sur S.A."_s, u"30-1"_s, u"Calle 1"_s};
            GuardadoVenta(db()).guardar(v);
        });
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(Importe) FROM deudores"_s), u"2|75"_s);
        QCOMPARE(filas(u"SELECT EmpNombreFantasia FROM contactos WHERE EmpId = ?"_s, {cliente}),
                 u"Farmacia Sur S.A."_s);
        QCOMPARE(cantidades(p), ids(u"20; 18; 20 / {T}|20; {C}|18; {E}|20"_s));
        QCOMPARE(filas(u"SELECT COUNT(*) FROM lotes WHERE LotCantidad = 19"_s), u"14"_s);
    }

    // Two workstations sell from the same lot at once, more than it holds:
    // nothing is lost, the lot never goes below zero, every stored sale has
    // its own key and its own summary.
    void dosPuestos_data() { addEngineRows(); }
    void dosPuestos()
    {
        QFETCH(TestEngine, engine);
        constexpr int porPuesto = 10;
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 15 WHERE LotId = ?"_s,
                         {p.loteTornillo}));
        std::atomic<int> guardadas = 0;
        std::atomic<int> rechazadas = 0;
        const int proId = p.tornillo;
        const int lotId = p.loteTornillo;
        // Refusals are expected here: each workstation's is counted.
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            for (int i = 0; i < porPuesto; ++i) {
                puesto.together();
                Venta v = venta(u"Crédito"_s, {lineaDocumento(proId, u"Tornillo"_s, 10, 1, lotId)});
                if (GuardadoVenta(connection).guardar(v) && v.documentos.size() == 1)
                    ++guardadas;
                else
                    ++rechazadas;
            }
        }));
        QCOMPARE(guardadas.load(), 15);
        QCOMPARE(rechazadas.load(), 5);
        QCOMPARE(mensajes.titles, QStringList(5, u"Verifique"_s));
        QCOMPARE(filas(u"SELECT COUNT(*), COUNT(DISTINCT VenId) FROM ventas"_s), u"15|15"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM deudores"_s), u"15"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM ventas V JOIN cuenta_corriente C "
                       u"ON C.CtaId = V.CtaId AND C.VenId = V.VenId"_s),
                 u"15"_s);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lotId}), u"0"_s);
        QCOMPARE(filas(u"SELECT DepCantidad FROM depositos_productos WHERE ProId = ?"_s, {proId}),
                 u"5"_s);
    }

    // The return of a credit sale made from a delivery note: the goods go back
    // into the lots the sale named (also those the note moved), the debtor
    // entry is lowered once by the return's total and given back once by its
    // annulment, which is refused while a lot no longer holds the goods.
    void devolucion_data() { addEngineRows(); }
    void devolucion()
    {
        const int remId = remito();
        QVERIFY(remId);
        Venta v = venta(u"Crédito"_s, dosLineas());
        v.remNumero = u"R-1"_s;
        QVERIFY(GuardadoVenta(db()).guardar(v));
        const int venId = v.documentos.first().venId;
        QCOMPARE(cantidades(p), ids(u"20; 18; 20 / {T}|20; {C}|18; {E}|20"_s));

        const DescriptorDevolucion descriptor = devolucionVenta();
        Devolucion d;
        d.tipoDocumento = u"Nota de crédito"_s;
        d.numero = u"1"_s;
        d.fecha = QDate(2025, 6, 3);
        d.idReferido = venId;
        d.numeroReferido = u"7"_s;
        d.empId = cliente;
        d.login = u"pepe"_s;
        d.lineas = {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 2, p.loteTornillo),
                    lineaDocumento(p.clavo, u"Clavo"_s, 3, 1, p.loteClavo)};
        QVERIFY(GuardadoDevolucion(db(), descriptor).guardar(d));
        const int devId = d.devIds.first();
        QCOMPARE(cantidades(p), ids(u"22; 19; 20 / {T}|22; {C}|19; {E}|20"_s));
        QCOMPARE(filas(u"SELECT ProId, DevProPrecio, DevProAltaStock, LotId FROM "
                       u"ventas_devoluciones_productos WHERE DevId = ? ORDER BY ProId"_s,
                       {devId}),
                 ids(u"{T}|10|1|{LT}; {C}|3|1|{LC}"_s));
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaDebe, CtaHaber, VenId FROM cuenta_corriente "
                       u"WHERE CtaFecha = ? ORDER BY CtaId"_s,
                       {QDate(2025, 6, 3)}),
                 u"Tornillo  2 u|22|0|0; Clavo  1 kg|3|0|0; "
                 u"Devolución según Nota de crédito número 1|0|25|0"_s);
        QCOMPARE(filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}), u"36"_s);

        // Refused while a lot no longer holds what came back: nothing changes.
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 1 WHERE LotId = ?"_s,
                         {p.loteTornillo}));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        QString rechazo;
        QVERIFY(!anularDevolucionVenta(db(), devId, &rechazo));
        QVERIFY2(rechazo.startsWith(u"No es posible anular la devolución"_s), qPrintable(rechazo));
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 22 WHERE LotId = ?"_s,
                         {p.loteTornillo}));

        for (int vez = 0; vez < 2; ++vez) {
            rechazo.clear();
            QVERIFY(anularDevolucionVenta(db(), devId, &rechazo));
            QCOMPARE(rechazo, QString());
            QCOMPARE(filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}), u"61"_s);
            // Lots given back; warehouse totals as the return left them.
            QCOMPARE(cantidades(p), ids(u"20; 18; 20 / {T}|22; {C}|19; {E}|20"_s));
            QCOMPARE(filas(u"SELECT DevAnulada FROM ventas_devoluciones WHERE DevId = ?"_s,
                           {devId}),
                     u"1"_s);
        }
        QCOMPARE(sink.messages.size(), 0);
    }

    // A failure at any statement of a sales return's save, of the sale's
    // annulment that the live return refuses, and of the return's
    // annulment, leaves the database as it was, with one message.
    void devolucionCadaSentenciaFalla_data() { addEngineRows(); }
    void devolucionCadaSentenciaFalla()
    {
        Venta v = venta(u"Crédito"_s, dosLineas());
        QVERIFY(GuardadoVenta(db()).guardar(v));
        const int venId = v.documentos.first().venId;
        const DescriptorDevolucion descriptor = devolucionVenta();
        const auto devolucion = [&] {
            Devolucion d;
            d.tipoDocumento = u"Nota de crédito"_s;
            d.numero = u"1"_s;
            d.fecha = QDate(2025, 6, 3);
            d.idReferido = venId;
            d.numeroReferido = u"7"_s;
            d.empId = cliente;
            d.login = u"pepe"_s;
            d.lineas = {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 2, p.loteTornillo),
                        lineaDocumento(p.clavo, u"Clavo"_s, 3, 1, p.loteClavo)};
            return d;
        };
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            Devolucion d = devolucion();
            GuardadoDevolucion(db(), descriptor).guardar(d);
        });
        QCOMPARE(filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}), u"36"_s);
        const int devId
            = valor(u"SELECT DevId FROM ventas_devoluciones WHERE VenId = ?"_s, {venId}).toInt();
        QVERIFY(devId);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            AnularDocumento(DocumentoAnulable::Venta, venId);
        });
        QCOMPARE(filas(u"SELECT VenAnulada FROM ventas WHERE VenId = ?"_s, {venId}), u"0"_s);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] { anularDevolucionVenta(devId); });
        QCOMPARE(filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}), u"61"_s);
        // An annulment gives lots back; warehouse totals stay as the return left them.
        QCOMPARE(cantidades(p), ids(u"15; 18; 20 / {T}|17; {C}|19; {E}|20"_s));
    }

    // A failure at any statement of a credit sale's annulment leaves the
    // database as it was, with one message; the run that goes through gives
    // the stock back and settles the debtor entry once.
    void anularCadaSentenciaFalla_data() { addEngineRows(); }
    void anularCadaSentenciaFalla()
    {
        Venta v = venta(u"Crédito"_s, dosLineas());
        QVERIFY(GuardadoVenta(db()).guardar(v));
        const int venId = v.documentos.first().venId;
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] { AnularDocumento(DocumentoAnulable::Venta, venId); });
        QCOMPARE(filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}), u"0"_s);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?) ORDER BY LotId"_s,
                       {p.loteTornillo, p.loteClavo}),
                 u"20; 20"_s);
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaDebe FROM cuenta_corriente WHERE CtaId = "
                       u"(SELECT CtaId FROM ventas WHERE VenId = ?)"_s,
                       {venId}),
                 u"Anulado|0"_s);
    }

    // Annulling a credit sale gives its stock back and settles its debtor
    // entry, once, however often it is annulled.
    void anular_data() { addEngineRows(); }
    void anular()
    {
        Venta v = venta(u"Crédito"_s, dosLineas());
        QVERIFY(GuardadoVenta(db()).guardar(v));
        const int venId = v.documentos.first().venId;
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY(AnularDocumento(DocumentoAnulable::Venta, venId));
            QCOMPARE(filas(u"SELECT EmpId, Importe FROM deudores WHERE VenId = ?"_s, {venId}),
                     u"20|0"_s);
            // Lots given back; warehouse totals as the sale left them.
            QCOMPARE(cantidades(p), ids(u"20; 20; 20 / {T}|15; {C}|18; {E}|20"_s));
            QCOMPARE(filas(u"SELECT VenAnulada FROM ventas WHERE VenId = ?"_s, {venId}), u"1"_s);
        }
        QCOMPARE(sink.messages.size(), 0);
    }

    // A receipt against a credit sale of 55 that the receipt form listed but
    // that changed since: annulled meanwhile, or another customer's. Refused
    // inside the save, saying why, and nothing is written; the debtor entry
    // of an annulled sale stays settled.
    void reciboSobreVentaCambiada_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << QString::fromLatin1(caso));
            };
            *fila("live") << u"saved, receipts 1, debtor 45.00, messages: "_s;
            *fila("annulled")
                << u"refused, receipts 0, debtor 0.00, messages: El documento elegido fue anulado "
                   u"y ya no admite recibos. No se guardó nada."_s;
            *fila("another customer's")
                << u"refused, receipts 0, debtor 55.00, messages: El documento elegido ya no "
                   u"existe o no es de este contacto. No se guardó nada."_s;
        }
    }
    void reciboSobreVentaCambiada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, esperado);
        const int venId = ventaDe55();
        QVERIFY(venId);
        if (caso == u"annulled")
            QVERIFY(AnularDocumento(db(), DocumentoAnulable::Venta, venId));
        Recibo r = recibo(venId, u"R-1"_s);
        if (caso == u"another customer's")
            r.empId = otroCliente;
        const bool guardado = ServicioRecibos(db(), Cuenta::Clientes).guardar(r);
        QCOMPARE(u"%1, receipts %2, debtor %3, messages: %4"_s.arg(
                     guardado ? u"saved"_s : u"refused"_s, filas(u"SELECT COUNT(*) FROM recibos"_s),
                     deudor(venId), sink.texts().join(u" / "_s)),
                 esperado);
    }

    // A receipt and the annulment of the sale it pays, at the same moment on
    // two workstations, ten rounds. Whichever comes first, the debtor entry
    // of the annulled sale ends settled (never below zero), and a receipt
    // refused says the sale was annulled.
    void reciboYAnulacionALaVez_data() { addEngineRows(); }
    void reciboYAnulacionALaVez()
    {
        QFETCH(TestEngine, engine);
        constexpr int rondas = 10;
        QList<int> ventas;
        for (int i = 0; i < rondas; ++i) {
            ventas.append(ventaDe55());
            QVERIFY(ventas.last() > 0);
        }
        std::atomic<int> fallidas = 0;
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            for (int i = 0; i < rondas; ++i) {
                puesto.together();
                if (puesto.index == 0) {
                    Recibo r = recibo(ventas.at(i), u"R-%1"_s.arg(i));
                    ServicioRecibos(puesto.connection, Cuenta::Clientes).guardar(r);
                } else if (!AnularDocumento(puesto.connection, DocumentoAnulable::Venta, ventas.at(i))) {
                    ++fallidas;
                }
            }
        }));
        int mal = 0;
        for (const int venId : std::as_const(ventas))
            mal += deudor(venId) == u"0.00"_s ? 0 : 1;
        const QString anulada
            = u"El documento elegido fue anulado y ya no admite recibos. No se guardó nada."_s;
        QCOMPARE(u"failed annulments %1, wrong rounds %2, receipts and refusals %3, "
                 u"other messages %4"_s.arg(fallidas.load())
                     .arg(mal)
                     .arg(valor(u"SELECT COUNT(*) FROM recibos"_s).toInt() + mensajes.texts.size())
                     .arg(mensajes.texts.size() - mensajes.texts.count(anulada)),
                 u"failed annulments 0, wrong rounds 0, receipts and refusals %1, "
                 u"other messages 0"_s.arg(rondas));
    }

    // Four workstations at once, ten rounds, on two products whose lots run
    // the other way round (the first product's lot has the higher key): two
    // sell one of each in opposite line orders, one buys three of each, one
    // annuls a sale of one of each stored before. No save is refused for a
    // deadlock, and lots and totals end exact: each round takes 2 out of each
    // lot and total, brings 3 in, and gives 1 back to each lot (an annulment
    // leaves the totals).
    void cuatroPuestos_data() { addEngineRows(); }
    void cuatroPuestos()
    {
        QFETCH(TestEngine, engine);
        constexpr int rondas = 10;
        const int primero = nuevoProductoDocumento({u"Primero"_s});
        const int segundo = nuevoProductoDocumento({u"Segundo"_s});
        const int loteSegundo = nuevoLote(segundo, central, 100);
        const int lotePrimero = nuevoLote(primero, central, 100);
        QVERIFY(primero && segundo && loteSegundo && lotePrimero);
        for (const int proId : {primero, segundo})
            QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                             u"VALUES (?, ?, 100)"_s,
                             {central, proId}));
        const LineaDocumento unoPrimero = lineaDocumento(primero, u"Primero"_s, 2, 1, lotePrimero);
        const LineaDocumento unoSegundo = lineaDocumento(segundo, u"Segundo"_s, 2, 1, loteSegundo);
        QList<int> aAnular;
        for (int i = 0; i < rondas; ++i) {
            Venta v = venta(u"Crédito"_s, {unoPrimero, unoSegundo});
            QVERIFY(GuardadoVenta(db()).guardar(v));
            aAnular.append(v.documentos.first().venId);
        }
        std::atomic<int> fallidas = 0;
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 4, [&](Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            for (int i = 0; i < rondas; ++i) {
                puesto.together();
                bool hecho = false;
                if (puesto.index < 2) {
                    const QList<LineaDocumento> lineas = puesto.index == 0
                        ? QList<LineaDocumento>{unoPrimero, unoSegundo}
                        : QList<LineaDocumento>{unoSegundo, unoPrimero};
                    Venta v = venta(u"Crédito"_s, lineas);
                    hecho = GuardadoVenta(connection).guardar(v);
                } else if (puesto.index == 2) {
                    Compra c;
                    c.tipoDocumento = u"Factura"_s;
                    c.numero = u"C-%1"_s.arg(i);
                    c.fecha = QDate(2025, 6, 2);
                    c.empId = otroCliente;
                    c.depId = central;
                    c.login = u"pepe"_s;
                    c.lineas = {lineaDocumento(segundo, u"Segundo"_s, 1, 3, loteSegundo),
                                lineaDocumento(primero, u"Primero"_s, 1, 3, lotePrimero)};
                    hecho = GuardadoCompra(connection).guardar(c);
                } else {
                    hecho = AnularDocumento(connection, DocumentoAnulable::Venta, aAnular.at(i));
                }
                if (!hecho)
                    ++fallidas;
            }
        }));
        QCOMPARE(u"failed %1, messages %2, lots %3, totals %4"_s.arg(fallidas.load())
                     .arg(mensajes.texts.join(u" / "_s))
                     .arg(filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?) "
                                u"ORDER BY LotId"_s,
                                {loteSegundo, lotePrimero}),
                          filas(u"SELECT DepCantidad FROM depositos_productos WHERE ProId IN "
                                u"(?, ?) ORDER BY ProId"_s,
                                {primero, segundo})),
                 u"failed 0, messages , lots 110; 110, totals 100; 100"_s);
    }

    // Four workstations selling from the same two lots, forty rounds: each
    // sale takes 1 to 3 units of both lots, two workstations listing them in
    // the one order and two in the other, and every third round each
    // workstation annuls its oldest sale instead. Meanwhile a session outside
    // the program takes a lot and then the totals, the other way round, so
    // that the engine ends a save now and then to break a deadlock and the
    // save runs again. No statement is waited for long after the lock wait
    // (the watchdog names it), every save and annulment is done, and lots
    // and totals end exact.
    void ningunaEsperaSinFin_data() { addEngineRows({u"postgresql"_s, u"mariadb"_s}); }
    void ningunaEsperaSinFin()
    {
        QFETCH(TestEngine, engine);
        constexpr int rondas = 40;
        constexpr int vendedores = 4;
        const int primero = nuevoProductoDocumento({u"Primero"_s});
        const int segundo = nuevoProductoDocumento({u"Segundo"_s});
        const int loteSegundo = nuevoLote(segundo, central, 1000);
        const int lotePrimero = nuevoLote(primero, central, 1000);
        QVERIFY(primero && segundo && lotePrimero && loteSegundo);
        for (const int proId : {primero, segundo})
            QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                             u"VALUES (?, ?, 1000)"_s,
                             {central, proId}));
        const auto cantidad = [](int ronda, int puesto, int lote) {
            return 1 + (ronda + puesto * (lote + 1)) % 3;
        };
        const auto anula = [](int ronda) { return ronda % 3 == 2; };
        // What the plan leaves, worked out apart from the program: every sale
        // leaves the totals, and the lots unless annulled (the oldest first,
        // one every third round).
        int vendido[2] = {0, 0};
        int anulado[2] = {0, 0};
        for (int puesto = 0; puesto < vendedores; ++puesto) {
            QList<int> ventas;
            for (int ronda = 0; ronda < rondas; ++ronda) {
                if (anula(ronda)) {
                    const int vendida = ventas.takeFirst();
                    for (int lote : {0, 1})
                        anulado[lote] += cantidad(vendida, puesto, lote);
                } else {
                    ventas.append(ronda);
                    for (int lote : {0, 1})
                        vendido[lote] += cantidad(ronda, puesto, lote);
                }
            }
        }
        std::atomic<int> fallidas = 0;
        std::atomic<int> conflictosAntesDeTiempo = 0;
        const int bloqueosAntes = bloqueosMutuos(engine);
        WorkstationMessages mensajes;
        QString espera;
        const bool terminados = onWorkstations(engine, vendedores + 1, [&](Workstation &puesto) {
            QList<int> propias;
            for (int ronda = 0; ronda < rondas; ++ronda) {
                if (puesto.index == vendedores) {
                    tomarAlReves(puesto, lotePrimero);
                    continue;
                }
                puesto.together(); // the last round is done
                puesto.together(); // the session outside holds the lot
                bool hecho = false;
                const quint64 transaccionesAntes = puesto.connection.transactionSerial();
                if (anula(ronda)) {
                    hecho = AnularDocumento(puesto.connection, DocumentoAnulable::Venta, propias.takeFirst());
                } else {
                    const LineaDocumento a = lineaDocumento(
                        primero, u"Primero"_s, 2, cantidad(ronda, puesto.index, 0), lotePrimero);
                    const LineaDocumento b = lineaDocumento(
                        segundo, u"Segundo"_s, 2, cantidad(ronda, puesto.index, 1), loteSegundo);
                    Venta v = venta(u"Crédito"_s, puesto.index % 2 ? QList{b, a} : QList{a, b});
                    hecho = GuardadoVenta(puesto.connection).guardar(v);
                    propias.append(hecho ? v.documentos.first().venId : 0);
                }
                if (!hecho)
                    ++fallidas;
                // A conflict reaches the user only once every run it is given has met one.
                const quint64 corridas = puesto.connection.transactionSerial() - transaccionesAntes;
                if (!hecho && puesto.connection.lastErrorKind() == ErrorKind::Conflict
                    && corridas < quint64(PasosTransaccion::vecesEnConflicto))
                    ++conflictosAntesDeTiempo;
            }
        }, &espera);
        QVERIFY2(terminados, qPrintable(espera));
        // The saves did meet deadlocks (the server's count lags a moment on PostgreSQL).
        QTRY_VERIFY(bloqueosMutuos(engine) > bloqueosAntes);
        QCOMPARE(u"failed %1, conflicts told with runs left %2, messages %3, lots %4, totals %5"_s
                     .arg(fallidas.load())
                     .arg(conflictosAntesDeTiempo.load())
                     .arg(mensajes.texts.join(u" / "_s))
                     .arg(filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?) "
                                u"ORDER BY LotId"_s,
                                {lotePrimero, loteSegundo}),
                          filas(u"SELECT DepCantidad FROM depositos_productos WHERE ProId IN "
                                u"(?, ?) ORDER BY ProId"_s,
                                {primero, segundo})),
                 u"failed 0, conflicts told with runs left 0, messages , lots %1; %2, "
                 u"totals %3; %4"_s
                     .arg(1000 - vendido[1] + anulado[1])
                     .arg(1000 - vendido[0] + anulado[0])
                     .arg(1000 - vendido[0])
                     .arg(1000 - vendido[1]));
    }
};

PEXALO_TEST_MAIN(TestGuardadoVenta)
#include "tst_guardadoventa.moc"
