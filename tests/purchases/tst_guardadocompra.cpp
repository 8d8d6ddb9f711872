// The purchase save and the document-save service on every engine: what a new
// purchase and an edit write (lines, stock, supplier movements, the creditor
// entry and its link), refusals that store nothing, a failure at each
// statement leaving the database as it was, two workstations saving
// purchases of one product at once, and a purchase edited or deleted while a
// receipt pays it or another workstation edits it.
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "documents/DivisionDocumentos.h"
#include "purchases/EliminacionCompra.h"
#include "purchases/GuardadoCompra.h"
#include "documents/GuardadoDocumento.h"
#include "receipts/ServicioRecibos.h"

#include <QRegularExpression>

#include <atomic>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Every check in the main thread reads and writes through this main connection; the workstation
// tests give each save its own `puesto.connection` instead.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// `init` inserts contacts with these exact keys, and the expected rows carry them as text, e.g.
// "10|61" for a debt to Norte and "12|55" after an edit moves it to Oeste. The warehouse key 1
// shows up in the same way as the `DepId` of stored purchases.
constexpr int norte = 10; // suppliers
constexpr int oeste = 12;
constexpr int central = 1; // warehouse

// Every purchase starts with number A-1, so summaries read "Compra según <tipo> número A-1".
// `editar` and the edit rows overwrite `facId`, `numero`, `fecha`, `depId` or the `movido` flags
// after this returns.
Compra compra(const QString &tipo, int empId, const QList<LineaDocumento> &lineas)
{
    Compra c;
    c.tipoDocumento = tipo;
    c.numero = u"A-1"_s;
    c.fecha = QDate(2025, 6, 2);
    c.descripcion = u"Pedido de junio"_s;
    c.empId = empId;
    c.depId = central;
    c.login = u"pepe"_s;
    c.lineas = lineas;
    return c;
}

// A receipt of 10 from Norte paying the purchase.
Recibo recibo(int facId, const QString &numero)
{
    Recibo r;
    r.empId = norte;
    r.numero = numero;
    r.fecha = QDate(2025, 6, 5);
    // The amount is text. `reciboYCambioALaVez` expects the creditor entry to end up at the
    // summary less exactly this 10.
    r.importe = u"10"_s;
    r.docId = facId;
    r.login = u"pepe"_s;
    return r;
}

// What a stored purchase amounts to: its movements, its link to its summary,
// its creditor entries and its lines.
QString estadoCompra(int facId)
{
    // `CtaId` 0 reads as "no link". A joined summary whose concept starts with "Compra seg" reads
    // as linked. Anything else reads as "wrong link", including a `CtaId` that points at no row,
    // because the LEFT JOIN then yields a null concept that LIKE does not match.
    const QString enlace = filas(u"SELECT CASE WHEN F.CtaId = 0 THEN 'no link' "
                                 u"WHEN C.CtaConcepto LIKE 'Compra seg%' THEN 'linked' "
                                 u"ELSE 'wrong link' END FROM facturas F "
                                 u"LEFT JOIN cuenta_corriente_proveedores C ON C.CtaId = F.CtaId "
                                 u"WHERE F.FacId = ?"_s,
                                 {facId});
    // Everything goes into one string so that a single QCOMPARE shows every table that differs.
    // Movement rows come in `CtaId` order, so line movements precede the summary when they were
    // inserted first.
    return u"movements: %1 / %2 / creditor: %3 / lines: %4"_s.arg(
        filas(u"SELECT CtaConcepto, CtaHaber, CtaDebe FROM cuenta_corriente_proveedores "
              u"WHERE FacId = ? ORDER BY CtaId"_s,
              {facId}),
        enlace,
        filas(u"SELECT EmpId, Importe FROM acreedores WHERE FacId = ? ORDER BY EmpId"_s, {facId}),
        filas(u"SELECT ProId, FacProCosto, FacProMoneda, FacProIVA, FacProCantidad, "
              u"FacProAltaStock FROM facturas_productos WHERE FacId = ? ORDER BY ProId"_s,
              {facId}));
}

QString cantidades(const TresProductos &p)
{
    // The three lots come in `LotId` order and the expected strings read them as Tornillo, Clavo,
    // Exento. Then every `depositos_productos` row follows, e.g. "5; 2; 0 / {T}|5; {C}|2" after
    // buying 5 Tornillo and 2 Clavo.
    return filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?, ?) ORDER BY LotId"_s,
                 {p.loteTornillo, p.loteClavo, p.loteExento})
        + u" / "_s
        + filas(u"SELECT ProId, DepCantidad FROM depositos_productos ORDER BY ProId"_s);
}

} // namespace

// Each slot runs once per engine row. `init` rebuilds suppliers, warehouse and the three products,
// and `sink` records every message box so a test can count and read them instead of showing them.
class TestGuardadoCompra : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // Refilled in `init` for every database test. The three tests that touch no database leave it
    // as an earlier test left it.
    TresProductos p;

    QList<LineaDocumento> dosLineas() const
    {
        // 5 Tornillo at 10 with VAT 10 make a movement of 55. 2 Clavo at 3 with VAT 0 make 6.
        // Together they give the summary of 61 that the expected rows use.
        return {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 5, p.loteTornillo),
                lineaDocumento(p.clavo, u"Clavo"_s, 3, 2, p.loteClavo)};
    }

    // A credit purchase of 5 Tornillo at 10 from Norte, stored through the save.
    int compraGuardada()
    {
        // The stored debt is 5 × 10 plus 10% VAT, i.e. 55 owed to Norte. The edit and concurrency
        // tests start from this figure.
        Compra c = compra(u"Crédito"_s, norte,
                          {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 5, p.loteTornillo)});
        // Returns 0 on refusal, so callers' QVERIFY(facId) catches a failed setup; on success the
        // save has filled `c.facId`.
        return GuardadoCompra(db()).guardar(c) ? c.facId : 0;
    }

private slots:
    // Schemas are installed once; the engine for each row is chosen later, in `init`.
    void initTestCase() { instalarEsquemas(); }

    // The number-text tables touch no database.
    static bool sinBase()
    {
        // `init` and `cleanup` ask this because those three slots have no engine column, so
        // QFETCH(engine) would fail there. The names must match the slot names exactly.
        const QLatin1String caso(QTest::currentTestFunction());
        return caso == QLatin1String("conceptoLinea") || caso == QLatin1String("esCredito")
            || caso == QLatin1String("numerosDeDocumentos");
    }

    // Documents of at most fifteen lines, numbered one after another.
    void numerosDeDocumentos_data()
    {
        // A typed number is accepted when it can be continued across the extra documents. Any text
        // is accepted when one document suffices.
        QTest::addColumn<QString>("tipeado");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("15 lines, one document") << u"7"_s << 15 << QStringList{u"7"_s} << true;
        QTest::newRow("16 lines, two") << u"7"_s << 16 << QStringList{u"7"_s, u"8"_s} << true;
        QTest::newRow("31 lines, three") << u"99"_s << 31 << QStringList{u"99"_s, u"100"_s, u"101"_s} << true;
        // The first document keeps the text as typed. The following ones continue the numeric
        // value, so "0012" is followed by "13" and not by "0013".
        QTest::newRow("leading zeros kept on the first only")
            << u"0012"_s << 16 << QStringList{u"0012"_s, u"13"_s} << true;
        // The no-break space counts as white space, so it is trimmed like the ordinary trailing
        // space.
        QTest::newRow("white space around the number dropped")
            << u"\u00A07 "_s << 16 << QStringList{u"7"_s, u"8"_s} << true;
        QTest::newRow("no lines, one document") << u"A-1"_s << 0 << QStringList{u"A-1"_s} << true;
        QTest::newRow("text, one document") << u"A-1"_s << 15 << QStringList{u"A-1"_s} << true;
        // From here on each row needs a second number that cannot be derived from the text, so the
        // result is empty and `aceptado` is false.
        QTest::newRow("text, two documents") << u"A-1"_s << 16 << QStringList() << false;
        QTest::newRow("decimal, two documents") << u"12.5"_s << 16 << QStringList() << false;
        QTest::newRow("negative, two documents") << u"-3"_s << 16 << QStringList() << false;
        QTest::newRow("empty, two documents") << QString() << 16 << QStringList() << false;
        QTest::newRow("too large to count on")
            << u"18446744073709551615"_s << 16 << QStringList() << false;
    }
    void numerosDeDocumentos()
    {
        QFETCH(QString, tipeado);
        QFETCH(int, lineas);
        QFETCH(QStringList, numeros);
        QFETCH(bool, aceptado);
        // An empty optional means the typed number was refused.
        const std::optional<QStringList> hechos = pexalo::numerosDeDocumentos(tipeado, lineas);
        QCOMPARE(hechos.has_value(), aceptado);
        if (aceptado)
            QCOMPARE(*hechos, numeros);
        for (int linea : {0, 14, 15, 29, 30})
            QCOMPARE(empiezaDocumento(linea), linea % 15 == 0);
    }

    void init()
    {
        // Cleared before the early return as well, so the database-free tests also start with no
        // recorded messages.
        sink.messages.clear();
        if (sinBase())
            return;
        QFETCH(TestEngine, engine);
        // Runs before any table is touched, so a row whose engine is unavailable stops here and
        // leaves the database alone.
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Empties every table the purchases, receipts and contacts tests write, so each row starts
        // without purchases, creditor entries or receipts. `cuenta_corriente` is not in the list,
        // which is why `movimientos` deletes what it writes there.
        for (const char *table : {"facturas_productos", "facturas", "cuenta_corriente_proveedores",
                                  "acreedores", "recibos_proveedores", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // These are the defaults: saving as pepe with the current-account module on. The "module
        // off" row of `nueva` overrides the second one.
        estado().LoginActual = u"pepe"_s;
        estado().ModuloCuentaCorriente = u"Si"_s;
        // Drops whatever was recorded during the cleanup above, so each test counts only the
        // messages its own save raises.
        sink.messages.clear();
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                                 u"EmpDesactivado) VALUES (?, ?, 2, 0)"_s;
        QVERIFY(ejecutar(contacto, {norte, u"Droguería Norte"_s}));
        QVERIFY(ejecutar(contacto, {oeste, u"Distribuidora Oeste"_s}));
        // Empty lots: the purchases bring the stock.
        p = tresProductos(central, 0);
        QVERIFY(p.loteTornillo && p.loteClavo && p.loteExento);
        // From here on, any warning whose text starts with "Unexpected message box" fails the
        // current test.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        // Pairs with `usarMotor` in `init`. The database-free tests never chose an engine, so they
        // have none to leave.
        if (!sinBase())
            dejarMotor();
    }

    void conceptoLinea_data()
    {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("concepto");
        // The quantity is written without a leading zero and with a sign position, blank when not
        // negative. That gives the two spaces in "Tornillo  5 u" and the minus sign in "Tornillo
        // -.25 u" for -0.25.
        QTest::newRow("whole") << 5.0 << u"Tornillo  5 u"_s;
        QTest::newRow("decimal") << 2.5 << u"Tornillo  2.5 u"_s;
        QTest::newRow("below one: no leading zero") << 0.5 << u"Tornillo  .5 u"_s;
        QTest::newRow("zero") << 0.0 << u"Tornillo  0 u"_s;
        QTest::newRow("negative") << -0.25 << u"Tornillo -.25 u"_s;
        // One third is cut to 15 significant digits. 0.00001 on the next row is written out in
        // full instead of as 1e-05.
        QTest::newRow("15 significant digits") << 1.0 / 3 << u"Tornillo  .333333333333333 u"_s;
        QTest::newRow("tiny: no exponent") << 0.00001 << u"Tornillo  .00001 u"_s;
    }
    void conceptoLinea()
    {
        QFETCH(double, cantidad);
        QFETCH(QString, concepto);
        QCOMPARE(GuardadoDocumento::conceptoLinea(u"Tornillo"_s, cantidad, u"u"_s), concepto);
    }

    void esCredito_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("credito");
        QTest::newRow("credit") << u"Crédito"_s << true;
        QTest::newRow("card") << u"Crédito - Con tarjeta"_s << true;
        // Only the exact capitalised, accented "Crédito" types count as credit. The lower-case and
        // unaccented spellings are not, and `nueva` checks that the lower-case one writes no
        // creditor entry.
        QTest::newRow("lower case") << u"crédito"_s << false;
        QTest::newRow("without accent") << u"Credito"_s << false;
        QTest::newRow("invoice") << u"Factura"_s << false;
    }
    void esCredito()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, credito);
        QCOMPARE(GuardadoDocumento::esCredito(tipo), credito);
    }

    // A new purchase: its lines in stock, one movement per line (with VAT),
    // the summary with the total and its link, and the creditor entry of a
    // credit purchase, only with the current-account module on.
    void nueva_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("lineas"); // "two", "negative VAT", "half", "none"
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("stock");
        // %1 is the document type and %2 the creditor row. A cash "Factura" leaves %2 empty, so
        // nothing follows "creditor: ".
        const QString dos = u"movements: Tornillo  5 u|55|0; Clavo  2 kg|6|0; "
                            u"Compra según %1 número A-1|0|61 / linked / creditor: %2 / "
                            u"lines: {T}|10|$|10|5|1; {C}|3|$|0|2|1"_s;
        // Empty lots end at 5 Tornillo and 2 Clavo, and the two warehouse rows match them.
        const QString dosStock = u"5; 2; 0 / {T}|5; {C}|2"_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                // Returns the row's address because the lambda's deduced return type would
                // otherwise drop the reference `addRow` gives. Each `*fila(...) << ...` then keeps
                // streaming columns into the same row.
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("cash") << u"Factura"_s << u"Si"_s << u"two"_s
                          << dos.arg(u"Factura"_s, QString()) << dosStock;
            *fila("credit") << u"Crédito"_s << u"Si"_s << u"two"_s
                            << dos.arg(u"Crédito"_s, u"10|61"_s) << dosStock;
            *fila("credit card") << u"Crédito - Con tarjeta"_s << u"Si"_s << u"two"_s
                                 << dos.arg(u"Crédito - Con tarjeta"_s, u"10|61"_s) << dosStock;
            *fila("credit in lower case") << u"crédito"_s << u"Si"_s << u"two"_s
                                          << dos.arg(u"crédito"_s, QString()) << dosStock;
            *fila("module off") << u"Crédito"_s << u"No"_s << u"two"_s
                                << u"movements: Tornillo  5 u|55|0; Clavo  2 kg|6|0 / no link / "
                                   u"creditor:  / lines: {T}|10|$|10|5|1; {C}|3|$|0|2|1"_s
                                << dosStock;
            *fila("negative VAT") << u"Crédito"_s << u"Si"_s << u"negative VAT"_s
                                  << u"movements: Exento  2 u|18|0; Compra según Crédito número "
                                     u"A-1|0|20 / linked / creditor: 10|20 / "
                                     u"lines: {E}|10|$|-10|2|1"_s
                                  << u"0; 0; 2 / {E}|2"_s;
            *fila("half a unit") << u"Factura"_s << u"Si"_s << u"half"_s
                                 << u"movements: Tornillo  .5 u|5.5|0; Compra según Factura "
                                    u"número A-1|0|5.5 / linked / creditor:  / "
                                    u"lines: {T}|10|$|10|0.5|1"_s
                                 << u"0.5; 0; 0 / {T}|0.5"_s;
            *fila("no lines") << u"Crédito"_s << u"Si"_s << u"none"_s
                              << u"movements: Compra según Crédito número A-1|0|0 / linked / "
                                 u"creditor: 10|0 / lines: "_s
                              << u"0; 0; 0 / "_s;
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
        QList<LineaDocumento> l;
        // The "none" case matches no branch and leaves `l` empty.
        if (lineas == u"two")
            l = dosLineas();
        else if (lineas == u"negative VAT")
            l = {lineaDocumento(p.exento, u"Exento"_s, 10, 2, p.loteExento)};
        else if (lineas == u"half")
            l = {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 0.5, p.loteTornillo)};
        Compra c = compra(tipo, norte, l);
        QVERIFY(GuardadoCompra(db()).guardar(c));
        QVERIFY(c.facId > 0);
        // The save flags each line it stored and moved, and `editar` relies on this flag to skip
        // lines already in stock.
        for (const LineaDocumento &guardada : std::as_const(c.lineas))
            QVERIFY(guardada.movido);
        // Product keys differ between runs, so the placeholders in the expected text are replaced
        // with this row's keys.
        const auto ids = [&](QString texto) {
            return texto.replace(u"{T}"_s, QString::number(p.tornillo))
                .replace(u"{C}"_s, QString::number(p.clavo))
                .replace(u"{E}"_s, QString::number(p.exento));
        };
        QCOMPARE(estadoCompra(c.facId), ids(esperado));
        QCOMPARE(cantidades(p), ids(stock));
        // The header row keeps the type as given, so "crédito" in lower case is stored as typed,
        // along with supplier 10, warehouse 1 and login pepe.
        QCOMPARE(filas(u"SELECT TipDocDescripcion, FacNumero, FacDescripcion, EmpId, DepId, "
                       u"UsuLogin FROM facturas WHERE FacId = ?"_s,
                       {c.facId}),
                 tipo + u"|A-1|Pedido de junio|10|1|pepe"_s);
        QCOMPARE(sink.messages.size(), 0);
    }

    // Editing the stored credit purchase of 5 Tornillo (55 owed to Norte):
    // its movements posted afresh, only added lines stored and moved, the
    // creditor entry changed by the difference and moved with the supplier.
    void editar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("proveedor");
        QTest::addColumn<bool>("agregaClavo");
        // Only the differences between rows matter here. Adding Clavo raises the summary from 55
        // to 61, so the creditor entry rises by 6: 55 becomes 61, or 40 left by returns becomes
        // 46.
        QTest::addColumn<double>("acreedorAntes"); // as returns left it
        QTest::addColumn<QString>("acreedor");
        QTest::addColumn<QString>("stock");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("unchanged") << u"Crédito"_s << norte << false << 55.0 << u"10|55"_s
                               << u"5; 0; 0 / {T}|5"_s;
            *fila("a line added") << u"Crédito"_s << norte << true << 55.0 << u"10|61"_s
                                  << u"5; 2; 0 / {T}|5; {C}|2"_s;
            *fila("a line added after a return") << u"Crédito"_s << norte << true << 40.0
                                                 << u"10|46"_s << u"5; 2; 0 / {T}|5; {C}|2"_s;
            *fila("another supplier") << u"Crédito"_s << oeste << false << 55.0 << u"12|55"_s
                                      << u"5; 0; 0 / {T}|5"_s;
            *fila("another supplier, a line added, after a return")
                << u"Crédito"_s << oeste << true << 40.0 << u"12|46"_s
                << u"5; 2; 0 / {T}|5; {C}|2"_s;
            *fila("no longer credit") << u"Factura"_s << norte << true << 55.0 << u"10|55"_s
                                      << u"5; 2; 0 / {T}|5; {C}|2"_s;
        }
    }
    void editar()
    {
        QFETCH(QString, tipo);
        QFETCH(int, proveedor);
        QFETCH(bool, agregaClavo);
        QFETCH(double, acreedorAntes);
        QFETCH(QString, acreedor);
        QFETCH(QString, stock);
        const int facId = compraGuardada();
        QVERIFY(facId);
        // Rewrites the creditor amount the stored purchase left, to stand for returns already made
        // against it.
        QVERIFY(ejecutar(u"UPDATE acreedores SET Importe = ? WHERE FacId = ?"_s,
                         {acreedorAntes, facId}));
        // Without `agregaClavo`, only the Tornillo line is kept, so the edit adds no line.
        Compra c = compra(tipo, proveedor, agregaClavo ? dosLineas() : dosLineas().mid(0, 1));
        c.facId = facId;
        c.numero = u"A-2"_s;
        c.fecha = QDate(2025, 6, 9);
        // `DepId` is still 1 when checked below, because the stored warehouse wins over the 0
        // given here.
        c.depId = 0; // a stored purchase keeps its own warehouse
        // Marks Tornillo as already in stock, so the edit neither stores it again nor moves its 5
        // units a second time.
        c.lineas[0].movido = true;
        QVERIFY(GuardadoCompra(db()).guardar(c));
        QCOMPARE(c.facId, facId);
        // The last line is Clavo when added, or Tornillo otherwise. Either way it must come back
        // flagged as moved.
        QVERIFY(c.lineas.last().movido);
        const QString total = agregaClavo ? u"61"_s : u"55"_s;
        QString movimientos = u"Tornillo  5 u|55|0; "_s;
        if (agregaClavo)
            movimientos += u"Clavo  2 kg|6|0; "_s;
        // The summary carries the new number, A-2, and the new total.
        movimientos += u"Compra según %1 número A-2|0|%2"_s.arg(tipo, total);
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaHaber, CtaDebe FROM cuenta_corriente_proveedores "
                       u"WHERE FacId = ? ORDER BY CtaId"_s,
                       {facId}),
                 movimientos);
        // Only movements dated June 9 come from this edit. One per line plus the summary gives 3
        // with Clavo and 2 without, showing every movement was posted again with the edit's date.
        QCOMPARE(filas(u"SELECT COUNT(*) FROM cuenta_corriente_proveedores WHERE CtaFecha = ?"_s,
                       {QDate(2025, 6, 9)}),
                 QString::number(agregaClavo ? 3 : 2));
        QVERIFY(estadoCompra(facId).contains(u"/ linked /"_s));
        QCOMPARE(filas(u"SELECT EmpId, Importe FROM acreedores WHERE FacId = ?"_s, {facId}),
                 acreedor);
        QString esperado = stock;
        esperado.replace(u"{T}"_s, QString::number(p.tornillo))
            .replace(u"{C}"_s, QString::number(p.clavo));
        QCOMPARE(cantidades(p), esperado);
        QCOMPARE(filas(u"SELECT FacNumero, EmpId, DepId FROM facturas WHERE FacId = ?"_s,
                       {facId}),
                 u"A-2|%1|1"_s.arg(proveedor));
        QCOMPARE(sink.messages.size(), 0);
    }

    // Refusals store nothing and say why once: a purchase a receipt paid, a
    // line without a lot, a lot that is gone, a purchase another workstation
    // deleted.
    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                // The case name is also streamed as a column, so the test branches on the same
                // text that names the row.
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << QString::fromLatin1(caso));
            };
            *fila("paid by a receipt")
                << u"Atención: No es posible modificar esta compra pues ya tiene un recibo de pago."_s;
            *fila("line without a lot")
                << u"Atención: El producto Clavo no tiene Lote. Quítelo y vuelva a agregarlo "
                   u"eligiendo su Lote."_s;
            *fila("lot gone") << u"Verifique: "_s;
            *fila("purchase deleted")
                << u"Atención: La compra ya no existe: otro usuario la eliminó. No se guardó nada."_s;
        }
    }
    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        const int facId = compraGuardada();
        QVERIFY(facId);
        QList<LineaDocumento> lineas = dosLineas();
        // As in a real edit, the stored Tornillo line is flagged as moved and Clavo is the added
        // line.
        lineas[0].movido = true;
        if (caso == u"paid by a receipt") {
            // A live receipt (`RecAnulado` 0) is tied to the purchase by the purchase's own
            // summary key in `CtaIdSobre`.
            QVERIFY(ejecutar(u"INSERT INTO recibos_proveedores (RecNumero, EmpId, RecImporte, "
                             u"RecAnulado, CtaIdSobre) SELECT '1', 10, 5, 0, CtaId FROM facturas "
                             u"WHERE FacId = ?"_s,
                             {facId}));
        } else if (caso == u"line without a lot") {
            lineas[1].lote = 0;
        } else if (caso == u"lot gone") {
            QVERIFY(ejecutar(u"DELETE FROM lotes WHERE LotId = ?"_s, {p.loteClavo}));
        } else {
            QVERIFY(ejecutar(u"DELETE FROM facturas WHERE FacId = ?"_s, {facId}));
        }
        // Taken after the case's own setup, so the comparison below sees only what the refused
        // save might have written.
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        // The edit switches to supplier Oeste, so any partial write would show up in the snapshot
        // as a changed supplier.
        Compra c = compra(u"Crédito"_s, oeste, lineas);
        c.facId = facId;
        QVERIFY(!GuardadoCompra(db()).guardar(c));
        QCOMPARE(sink.messages.size(), 1);
        const QString visto = sink.messages.first().title + u": "_s + sink.messages.first().text;
        QVERIFY2(visto.startsWith(mensaje), qPrintable(visto));
        QCOMPARE(c.facId, facId);
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
        // A receipt that was annulled paid nothing: the edit goes through.
        if (caso == u"paid by a receipt") {
            // The same `c` that was just refused is saved again after annulling the receipt, and
            // now goes through.
            sink.messages.clear();
            QVERIFY(ejecutar(u"UPDATE recibos_proveedores SET RecAnulado = 1"_s));
            QVERIFY(GuardadoCompra(db()).guardar(c));
        }
    }

    // A purchase whose numbers the database could not hold is refused in the
    // words of a number out of range and stores nothing: a quantity, a line's
    // total, the document's total, a line's amount with its VAT, a lot that
    // would take in more than that. A lot filled exactly to the bound is stored.
    void cifrasFueraDeRango_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<double>("enLote");
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QStringList>("productos");
        QTest::addColumn<QString>("mensaje");
        const QString fuera = textoFueraDeRango();
        const QStringList clavo{u"clavo"_s};
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso, double enLote, double costo, double cantidad,
                                  const QStringList &productos, const QString &mensaje) {
                QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                    << engine << enLote << costo << cantidad << productos << mensaje;
            };
            // The rows sit on either side of the amount the last row expects to store,
            // 999,999,999,999. A quantity of 1e12 is refused, while a lot reaching exactly that
            // amount is stored.
            fila("a quantity beyond", 0, 1, 1e12, clavo, u"Atención: "_s + fuera);
            // Cost 1e7 times quantity 1e6 gives a line total of 1e13.
            fila("a line's total beyond", 0, 1e7, 1e6, clavo, u"Atención: "_s + fuera);
            // Two lines of 6e11 each pass alone, but the document total of 1.2e12 does not.
            fila("the document's total beyond", 0, 1, 6e11, {u"clavo"_s, u"exento"_s},
                 u"Atención: "_s + fuera);
            // 9.5e11 alone would pass, but with Tornillo's 10% VAT it becomes 1.045e12.
            fila("a line's amount with its VAT beyond", 0, 1, 9.5e11, {u"tornillo"_s},
                 u"Atención: "_s + fuera);
            // The lot already holds 6e11, and taking in 5e11 more would make 1.1e12.
            fila("a lot that would take in more", 6e11, 1, 5e11, clavo,
                 u"Verifique: "_s + fuera + u"\nProducto: Clavo - Lote: "_s);
            // An empty message marks the one row expected to be stored.
            fila("a lot filled to the bound", 5e11, 1, 499'999'999'999.0, clavo, QString());
        }
    }
    void cifrasFueraDeRango()
    {
        QFETCH(double, enLote);
        QFETCH(double, costo);
        QFETCH(double, cantidad);
        QFETCH(QStringList, productos);
        QFETCH(QString, mensaje);
        // Loads the Clavo lot with what it holds before the purchase; the other rows start from 0.
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = ? WHERE LotId = ?"_s,
                         {enLote, p.loteClavo}));
        QList<LineaDocumento> lineas;
        if (productos.contains(u"tornillo"_s))
            lineas.append(lineaDocumento(p.tornillo, u"Tornillo"_s, costo, cantidad, p.loteTornillo));
        if (productos.contains(u"clavo"_s))
            lineas.append(lineaDocumento(p.clavo, u"Clavo"_s, costo, cantidad, p.loteClavo));
        if (productos.contains(u"exento"_s))
            lineas.append(lineaDocumento(p.exento, u"Exento"_s, costo, cantidad, p.loteExento));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        Compra c = compra(u"Crédito"_s, norte, lineas);
        const bool guardada = GuardadoCompra(db()).guardar(c);
        // The save must succeed exactly when the row expects no message.
        QCOMPARE(guardada, mensaje.isEmpty());
        if (guardada) {
            QCOMPARE(sink.messages.size(), 0);
            // 5e11 already held plus 499,999,999,999 bought makes 999,999,999,999.
            QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {p.loteClavo})
                         .toDouble(),
                     999'999'999'999.0);
            return;
        }
        QCOMPARE(sink.messages.size(), 1);
        const QString visto = sink.messages.first().title + u": "_s + sink.messages.first().text;
        QVERIFY2(visto.startsWith(mensaje), qPrintable(visto));
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }

    // The service on an outgoing line: a lot short of the quantity refuses
    // the line, and the document stored before it in the same save goes too.
    void lineaRechazada_data() { addEngineRows(); }
    void lineaRechazada()
    {
        // Three units in the lot leave the sale below short of the 5 it takes out.
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 3 WHERE LotId = ?"_s, {p.loteTornillo}));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        GuardadoDocumento pasos(db());
        // The callback's statements form one save. Returning false from it, or a refused stock
        // movement, discards the sale already inserted, which is why the snapshot below must be
        // unchanged.
        const bool guardado = pasos.guardar([&] {
            if (!pasos.ejecutar(u"INSERT INTO ventas (VenNumero, DepIdOrigen, UsuLogin) "
                                u"VALUES ('1', ?, 'pepe')"_s,
                                {central}))
                return false;
            // `ultimoId` gives the key of the sale just inserted, which the stock movement needs.
            const int venId = pasos.ultimoId();
            return venId > 0
                && pasos.mover(pasos.stock().bajaVenta(venId, {p.tornillo, p.loteTornillo, 5}));
        });
        QVERIFY(!guardado);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().title, u"Verifique"_s);
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }

    // The two accounts take their amounts in different orders; each movement
    // gives back its own key.
    void movimientos_data() { addEngineRows(); }
    void movimientos()
    {
        GuardadoDocumento pasos(db());
        int cliente = 0;
        int proveedor = 0;
        QVERIFY(pasos.guardar([&] {
            // The customer call is given 10, 2, 7 and stores debe 10, haber 2, `VenId` 7. The
            // supplier call is given 3, 4, 9 and stores debe 4, haber 3, `FacId` 9, so its first
            // amount lands in haber.
            return pasos.movimientoCliente(u"Venta"_s, QDate(2025, 6, 2), 10, 2, 7, &cliente)
                && pasos.movimientoProveedor(u"Compra"_s, QDate(2025, 6, 3), 3, 4, 9, &proveedor);
        }));
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaDebe, CtaHaber, VenId FROM cuenta_corriente "
                       u"WHERE CtaId = ?"_s,
                       {cliente}),
                 u"Venta|10|2|7"_s);
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaDebe, CtaHaber, FacId "
                       u"FROM cuenta_corriente_proveedores WHERE CtaId = ?"_s,
                       {proveedor}),
                 u"Compra|4|3|9"_s);
        // `init` does not empty `cuenta_corriente`, so the customer movement is removed here to
        // keep later rows free of it.
        QVERIFY(ejecutar(u"DELETE FROM cuenta_corriente WHERE CtaId = ?"_s, {cliente}));
    }

    // The typed contact data: asked once, written back bound as typed, and
    // refused whole when longer than its column, counted in characters as the
    // engines count them (an emoji is one) in the text as stored (without
    // what no engine keeps: NUL, a lone surrogate).
    void datosCliente_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");
        // One emoji is two UTF-16 code units in a QString but counts as one character. 29 x's plus
        // the emoji therefore fit the 30-character column, while 30 plus the emoji do not.
        const QString emoji = u"\U0001F600"_s;
        const auto demasiadoLargo = [](const QString &nombre) {
            return u"El texto \""_s + nombre
                + u"\" es demasiado largo: admite 30 caracteres como máximo."_s;
        };
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("quotes and accents") << u"O'Brien \"Ñandú\" 100%"_s
                                        << u"O'Brien \"Ñandú\" 100%|20-1234|Calle 5"_s
                                        << QString();
            *fila("longer than the column") << QString(31, u'x') << u"Droguería Norte||"_s
                                            << demasiadoLargo(QString(31, u'x'));
            *fila("30 characters, the last an emoji")
                << QString(29, u'x') + emoji
                << QString(29, u'x') + emoji + u"|20-1234|Calle 5"_s << QString();
            *fila("31 characters, the last an emoji")
                << QString(30, u'x') + emoji << u"Droguería Norte||"_s
                << demasiadoLargo(QString(30, u'x') + emoji);
            *fila("30 characters and a NUL") << QString(30, u'x') + QChar(0)
                                             << QString(30, u'x') + u"|20-1234|Calle 5"_s
                                             << QString();
            *fila("a NUL and a lone surrogate")
                << u"Nor"_s + QChar(0) + u"te"_s + QChar(0xD800)
                << u"Norte|20-1234|Calle 5"_s << QString();
        }
    }
    void datosCliente()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        // The recorded answer No makes the first call decline. The second call, with no answer
        // queued, returns true.
        sink.answers = {MessageAnswer::No};
        QVERIFY(!GuardadoDocumento::guardarDatosCliente());
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text,
                 u"¿Desea guardar los cambios realizados a los datos del cliente?"_s);
        QCOMPARE(sink.messages.first().title, u"Guardar Cliente"_s);
        QCOMPARE(sink.messages.first().icon, MessageIcon::Question);
        QCOMPARE(sink.messages.first().buttons, MessageButtons::YesNo);
        QVERIFY(GuardadoDocumento::guardarDatosCliente());
        sink.messages.clear();
        GuardadoDocumento pasos(db());
        const bool escrito = pasos.guardar([&] {
            // Runs inside a save so that a name that is too long refuses the whole step with one
            // message and writes nothing.
            return pasos.actualizarContacto({norte, nombre, u"20-1234"_s, u"Calle 5"_s});
        });
        QCOMPARE(escrito, mensaje.isEmpty());
        QCOMPARE(sink.texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        // Unset columns read "null" and are turned to empty text, so they compare like the
        // expected empty fields.
        QCOMPARE(filas(u"SELECT EmpNombreFantasia, EmpRuc, EmpDireccion FROM contactos "
                       u"WHERE EmpId = ?"_s,
                       {norte})
                     .replace(u"null"_s, QString()),
                 guardado);
    }

    // A failure at any statement of a new purchase's save or of an edit's
    // leaves the database as it was, with one message.
    void cadaSentenciaFalla_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("edicion");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: new purchase", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: edit", qPrintable(engine.name)) << engine << true;
        }
    }
    void cadaSentenciaFalla()
    {
        QFETCH(bool, edicion);
        // An edit starts from the stored credit purchase of 5 Tornillo owed to Norte. A new
        // purchase starts from nothing.
        const int facId = edicion ? compraGuardada() : 0;
        QList<LineaDocumento> lineas = dosLineas();
        lineas[0].movido = edicion;
        // The macro runs the save repeatedly, failing one statement at a time, and checks the
        // database each time. The checks after it expect the state of one complete save.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            Compra c = compra(u"Crédito"_s, edicion ? oeste : norte, lineas);
            c.facId = facId;
            GuardadoCompra(db()).guardar(c);
        });
        // A complete edit moves the 61 owed to Oeste (12), while a new purchase owes it to Norte
        // (10).
        QCOMPARE(filas(u"SELECT EmpId, Importe FROM acreedores"_s),
                 edicion ? u"12|61"_s : u"10|61"_s);
        // Either way, Tornillo ends at 5 and Clavo at 2. The edit's Tornillo was already in stock
        // and is not moved again.
        QCOMPARE(cantidades(p), u"5; 2; 0 / %1|5; %2|2"_s.arg(p.tornillo).arg(p.clavo));
    }

    // Two workstations store purchases of the same product into the same lot
    // at the same moment: every purchase stored, each with its own key, and
    // the lot and the warehouse hold exactly what they bought.
    void dosPuestos_data() { addEngineRows(); }
    void dosPuestos()
    {
        QFETCH(TestEngine, engine);
        constexpr int porPuesto = 10;
        // Both workstations increment this counter from their own threads, so it is atomic.
        std::atomic<int> fallidas = 0;
        const int proId = p.tornillo;
        const int lotId = p.loteTornillo;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            for (int i = 0; i < porPuesto; ++i) {
                // Lines both workstations up before each save, so the two purchases into the same
                // lot happen at the same moment.
                puesto.together();
                Compra c = compra(u"Crédito"_s, norte,
                                  {lineaDocumento(proId, u"Tornillo"_s, 10, 1.5, lotId)});
                if (!GuardadoCompra(connection).guardar(c) || c.facId <= 0)
                    ++fallidas;
            }
        }));
        QCOMPARE(fallidas.load(), 0);
        // 2 workstations × 10 purchases gives 20 rows, each with its own key.
        QCOMPARE(filas(u"SELECT COUNT(*), COUNT(DISTINCT FacId) FROM facturas"_s), u"20|20"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM acreedores"_s), u"20"_s);
        // Counts purchases whose link points to a summary movement of that same purchase, so a
        // link crossed between the two workstations would not count.
        QCOMPARE(filas(u"SELECT COUNT(*) FROM facturas F JOIN cuenta_corriente_proveedores C "
                       u"ON C.CtaId = F.CtaId AND C.FacId = F.FacId"_s),
                 u"20"_s);
        // 20 purchases of 1.5 units bring 30 into the lot that started empty, and the same into
        // the warehouse.
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lotId}), u"30"_s);
        QCOMPARE(filas(u"SELECT DepCantidad FROM depositos_productos WHERE ProId = ?"_s, {proId}),
                 u"30"_s);
    }

    // A receipt paying the purchase and, at the same moment on another
    // workstation, its deletion or an edit, ten rounds. Either may come
    // first; what must never be left is a live receipt for a purchase that
    // is gone, or one linked to a movement the edit replaced (annulling it
    // would give nothing back). The creditor entry is always the summary
    // less the receipt.
    void reciboYCambioALaVez_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("eliminar");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: deletion", qPrintable(engine.name)) << engine << true;
            QTest::addRow("%s: edit", qPrintable(engine.name)) << engine << false;
        }
    }
    void reciboYCambioALaVez()
    {
        QFETCH(TestEngine, engine);
        QFETCH(bool, eliminar);
        constexpr int rondas = 10;
        QList<int> compras;
        for (int i = 0; i < rondas; ++i) {
            // All purchases exist before the workstations start, so both act on the same `facId`
            // in each round.
            compras.append(compraGuardada());
            QVERIFY(compras.last() > 0);
        }
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            for (int i = 0; i < rondas; ++i) {
                const int facId = compras.at(i);
                puesto.together();
                // Workstation 0 pays 10 on the purchase. Workstation 1 deletes it or edits it to 6
                // Tornillo, i.e. 60 plus VAT = 66.
                if (puesto.index == 0) {
                    Recibo r = recibo(facId, u"R-%1"_s.arg(i));
                    ServicioRecibos(puesto.connection, Cuenta::Proveedores).guardar(r);
                } else if (eliminar) {
                    eliminarCompra(puesto.connection, facId);
                } else {
                    Compra c = compra(
                        u"Crédito"_s, norte,
                        {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 6, p.loteTornillo)});
                    c.facId = facId;
                    c.lineas[0].movido = true;
                    GuardadoCompra(puesto.connection).guardar(c);
                }
            }
        }));
        int mal = 0;
        for (int i = 0; i < rondas; ++i) {
            // The five counts are: purchase present, live receipt, receipt tied to the purchase's
            // current summary, creditor equal to that summary less 10, and creditor rows.
            const QString ronda = filas(
                u"SELECT (SELECT COUNT(*) FROM facturas WHERE FacId = ?), "
                u"(SELECT COUNT(*) FROM recibos_proveedores WHERE RecNumero = ? "
                u"AND RecAnulado = 0), "
                u"(SELECT COUNT(*) FROM recibos_proveedores R INNER JOIN facturas F "
                u"ON F.CtaId = R.CtaIdSobre WHERE R.RecNumero = ? AND F.FacId = ?), "
                u"(SELECT COUNT(*) FROM acreedores A INNER JOIN cuenta_corriente_proveedores C "
                u"ON C.FacId = A.FacId INNER JOIN facturas F ON F.CtaId = C.CtaId "
                u"WHERE A.FacId = ? AND ABS(A.Importe - (C.CtaDebe - 10)) < 0.005), "
                u"(SELECT COUNT(*) FROM acreedores WHERE FacId = ?)"_s,
                {compras.at(i), u"R-%1"_s.arg(i), u"R-%1"_s.arg(i), compras.at(i), compras.at(i),
                 compras.at(i)});
            // Purchase, live receipt, receipt linked to its summary, creditor
            // at the summary less the receipt, creditor entries: all of it
            // paid, or (a deletion first) nothing of it left.
            mal += ronda == u"1|1|1|1|1"_s || (eliminar && ronda == u"0|0|0|0|0"_s) ? 0 : 1;
        }
        // These are the only refusals allowed: a deletion stopped by the receipt, a receipt whose
        // purchase is gone, or an edit stopped by the receipt. Any other text counts against the
        // test.
        const QStringList esperados = eliminar
            ? QStringList{u"No es posible eliminar esta compra pues ya tiene un recibo de pago."_s,
                          u"El documento elegido ya no existe o no es de este contacto. "
                          u"No se guardó nada."_s}
            : QStringList{
                u"No es posible modificar esta compra pues ya tiene un recibo de pago."_s};
        int otros = 0;
        for (const QString &texto : std::as_const(mensajes.texts))
            otros += esperados.contains(texto) ? 0 : 1;
        // Both figures go into one comparison so that a failure reports them together.
        QCOMPARE(u"wrong rounds %1, other messages %2"_s.arg(mal).arg(otros),
                 u"wrong rounds 0, other messages 0"_s);
        // A deletion and a receipt always refuse one another.
        if (eliminar)
            QCOMPARE(mensajes.texts.size(), rondas);
    }

    // Two workstations edit the same stored purchase at the same moment, ten
    // rounds: both edits stand, one after the other, so the purchase keeps
    // one set of movements and its creditor entry is the last summary.
    void dosEdicionesALaVez_data() { addEngineRows(); }
    void dosEdicionesALaVez()
    {
        QFETCH(TestEngine, engine);
        constexpr int rondas = 10;
        QList<int> compras;
        for (int i = 0; i < rondas; ++i) {
            compras.append(compraGuardada());
            QVERIFY(compras.last() > 0);
        }
        std::atomic<int> fallidas = 0;
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            for (const int facId : std::as_const(compras)) {
                puesto.together();
                // Workstation 0 edits to 6 Tornillo and workstation 1 to 7. At 10 with 10% VAT
                // they give summaries of 66 and 77, so either may be the last one stored.
                Compra c = compra(u"Crédito"_s, norte,
                                  {lineaDocumento(p.tornillo, u"Tornillo"_s, 10, 6 + puesto.index,
                                         p.loteTornillo)});
                c.facId = facId;
                // Both edits mark the line as already moved, so neither adds stock. The lot stays
                // at the 5 each stored purchase brought: 50 for ten purchases.
                c.lineas[0].movido = true;
                if (!GuardadoCompra(puesto.connection).guardar(c))
                    ++fallidas;
            }
        }));
        int mal = 0;
        for (const int facId : std::as_const(compras)) {
            // One line movement and one summary; the entry is the summary (66 or 77).
            const QString compra = filas(
                u"SELECT (SELECT COUNT(*) FROM cuenta_corriente_proveedores WHERE FacId = ?), "
                u"(SELECT COUNT(*) FROM acreedores A INNER JOIN facturas F ON F.FacId = A.FacId "
                u"INNER JOIN cuenta_corriente_proveedores C ON C.CtaId = F.CtaId "
                u"WHERE A.FacId = ? AND ABS(A.Importe - C.CtaDebe) < 0.005 "
                u"AND (ABS(C.CtaDebe - 66) < 0.005 OR ABS(C.CtaDebe - 77) < 0.005))"_s,
                {facId, facId});
            // "2|1" means the purchase has exactly one line movement and one summary, and its
            // creditor entry equals that summary, which is 66 or 77.
            mal += compra == u"2|1"_s ? 0 : 1;
        }
        // Neither save may fail or show a message, because concurrent edits are expected to run
        // one after the other.
        QCOMPARE(u"failed %1, wrong rounds %2, messages %3"_s.arg(fallidas.load())
                     .arg(mal)
                     .arg(mensajes.texts.size()),
                 u"failed 0, wrong rounds 0, messages 0"_s);
        // Both edits added no line: the stock the purchases brought stays.
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {p.loteTornillo}),
                 QString::number(5 * rondas));
    }

    // A receipt whose paid movement is gone (an edit of old replaced it):
    // annulling or deleting it cannot give its amount back, so it is
    // refused, saying so, and nothing changes.
    void reciboSinMovimientoPagado_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("borrar");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: annulment", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: deletion", qPrintable(engine.name)) << engine << true;
        }
    }
    void reciboSinMovimientoPagado()
    {
        QFETCH(bool, borrar);
        const int facId = compraGuardada();
        QVERIFY(facId);
        Recibo r = recibo(facId, u"R-1"_s);
        ServicioRecibos servicio(db(), Cuenta::Proveedores);
        QVERIFY(servicio.guardar(r));
        // Stores a second summary, posted directly into the table, to take the place of the one
        // the receipt paid.
        QVERIFY(ejecutar(u"INSERT INTO cuenta_corriente_proveedores (CtaConcepto, CtaFecha, "
                         u"CtaHaber, CtaDebe, FacId) VALUES ('Compra según Crédito número A-1', "
                         u"?, 0, 55, ?)"_s,
                         {QDate(2025, 6, 2), facId}));
        // `ejecutar` writes through `db()`, so the main connection's last insert gives the new
        // movement's key.
        const int nuevo = db().lastInsertId().toInt();
        // Removes the summary the receipt paid and then links the purchase to the new one. This
        // leaves the receipt tied to a movement that no longer exists.
        QVERIFY(ejecutar(u"DELETE FROM cuenta_corriente_proveedores WHERE CtaId = "
                         u"(SELECT CtaId FROM facturas WHERE FacId = ?)"_s,
                         {facId}));
        QVERIFY(ejecutar(u"UPDATE facturas SET CtaId = ? WHERE FacId = ?"_s, {nuevo, facId}));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        sink.messages.clear();
        // Annulling and deleting both have to refuse here.
        QVERIFY(!(borrar ? servicio.eliminar(r.recId) : servicio.anular(r.recId)));
        QCOMPARE(sink.texts(),
                 QStringList{u"No se encuentra el movimiento que pagó este recibo, así que su "
                             u"importe no puede devolverse. No se cambió nada."_s});
        // The refusal must leave every table exactly as it was before the call.
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }
};

PEXALO_TEST_MAIN(TestGuardadoCompra)
#include "tst_guardadocompra.moc"
