// The business functions shared by many forms: product and lot values,
// customer balances, the error box, and the annulment of documents.
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "data/Conexiones.h"
#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/SchemaInstaller.h"

#include <QSet>

#include <stdexcept>
#include <tuple>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// Runs one statement on the main connection and returns the key the engine generated for the row.
// Any failure stops the whole run with the first reported error, so a broken fixture shows up here
// and not as a puzzling assertion further on.
QVariant insert(const QString &sql, const QVariantList &values)
{
    DatabaseConnection &db = *ConexionPrincipal();
    if (!db.execute(sql, values).ok)
        qFatal("fixture insert failed: %s", qPrintable(db.lastErrors().value(0).message));
    return db.lastInsertId();
}

QVariant single(const QString &sql, const QVariantList &values)
{
    Recordset rs;
    if (!ConexionPrincipal()->execute(sql, values, &rs).ok)
        qFatal("fixture read failed: %s", qPrintable(ConexionPrincipal()->lastErrors().value(0).message));
    // A position above zero is taken to mean the recordset stands on a row.
    return rs.absolutePosition() > 0 ? rs.value(0) : QVariant();
}

// A document of a kind with two lines on one lot: one that moved stock and
// one that did not (a sale made from a delivery note), and its movement.
struct Document {
    // Key of the document row, which points at the movement through its CtaId column.
    int id = 0;
    // The one lot both lines draw on. It belongs to the first of the two products.
    int lotId = 0;
    // Key of the account movement the document points at. It starts with concept 'Venta' and a
    // debit of 50.
    int movementId = 0;
};

// Table and column names that differ by kind: the document table and its key, the line table, its
// quantity column, the flag that marks a line as having moved stock, the annulled flag and the
// account table. For receipts, lines, quantity and moved are empty.
struct KindTables {
    QString document, idColumn, lines, quantity, moved, annulled, account;
};

// A sale and a sales return post to the customer account; a purchase return posts to the supplier
// account. A sales return marks its lines with an "AltaStock" flag, while the other two kinds use
// "BajaStock".
KindTables tablesOf(DocumentoAnulable kind)
{
    switch (kind) {
    case DocumentoAnulable::Venta:
        return {"ventas", "VenId", "ventas_productos", "VenProCantidad", "VenProBajaStock", "VenAnulada", "cuenta_corriente"};
    case DocumentoAnulable::DevolucionCompra:
        return {"facturas_devoluciones", "DevId", "facturas_devoluciones_productos", "DevProCantidad",
                "DevProBajaStock", "DevAnulada", "cuenta_corriente_proveedores"};
    case DocumentoAnulable::DevolucionVenta:
        return {"ventas_devoluciones", "DevId", "ventas_devoluciones_productos", "DevProCantidad",
                "DevProAltaStock", "DevAnulada", "cuenta_corriente"};
    // A receipt falls out of the switch to the shared return below.
    case DocumentoAnulable::Recibo: break;
    }
    // Reached by Recibo, and by any value the switch does not list. It has no line table, so no
    // stock can move.
    return {"recibos", "RecId", {}, {}, {}, "RecAnulado", "cuenta_corriente"};
}

// Builds one document of the given kind: two products, a lot of the first product in warehouse 1
// holding lotQuantity, and a warehouse total equal to it. It also adds a movement of 50 and the
// document pointing at that movement. When the kind has lines, it adds one line of moved quantity
// flagged 1 and one of notMoved flagged 0, both on that lot.
Document makeDocument(DocumentoAnulable kind, double lotQuantity, double moved, double notMoved)
{
    // Counts calls within the process so that each call's products get their own descriptions. For
    // example, the third call makes P3a and P3b.
    static int serial = 0;
    ++serial;
    const KindTables t = tablesOf(kind);
    Document doc;
    const int first = insert("INSERT INTO productos (ProDescripcion) VALUES (?)", {QString("P%1a").arg(serial)}).toInt();
    const int second = insert("INSERT INTO productos (ProDescripcion) VALUES (?)", {QString("P%1b").arg(serial)}).toInt();
    doc.lotId = insert("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) VALUES (?, 1, 'L', ?)",
                       {first, lotQuantity}).toInt();
    // The warehouse total beside the lot, which an annulment leaves as it is.
    if (!ConexionPrincipal()
             ->execute("INSERT INTO depositos_productos (DepId, ProId, DepCantidad) VALUES (1, ?, ?)",
                       {first, lotQuantity})
             .ok)
        qFatal("fixture insert failed: the warehouse total");
    // The debit of 50 is the value a voided movement is expected to drop to 0.
    doc.movementId = insert(QString("INSERT INTO %1 (CtaConcepto, CtaDebe, CtaHaber) VALUES ('Venta', 50, 0)").arg(t.account), {}).toInt();
    doc.id = insert(QString("INSERT INTO %1 (CtaId) VALUES (?)").arg(t.document), {doc.movementId}).toInt();
    // Receipts have no line table, so they get no lines.
    if (!t.lines.isEmpty()) {
        const QString line = QString("INSERT INTO %1 (%2, ProId, %3, %4, LotId) VALUES (?, ?, ?, ?, ?)")
                                 .arg(t.lines, t.idColumn, t.quantity, t.moved);
        // Only this line carries the moved flag. Its quantity is the one an annulment gives back
        // to the lot.
        insert(line, {doc.id, first, moved, 1, doc.lotId});
        // The line with the flag at 0 moved no stock. The annulment must leave its quantity where
        // it is, even though it names the same lot.
        insert(line, {doc.id, second, notMoved, 0, doc.lotId});
    }
    return doc;
}

// The warehouse total of a document's lot's product.
double warehouseTotal(int lotId)
{
    // Finds the warehouse row by the lot's own product and warehouse, so it always tracks the row
    // made beside that lot.
    return single("SELECT D.DepCantidad FROM depositos_productos D, lotes L WHERE L.LotId = ? "
                  "AND D.ProId = L.ProId AND D.DepId = L.DepId",
                  {lotId})
        .toDouble();
}

} // namespace

// Each data row runs on one database engine. init opens the main connection for that engine before
// the row and cleanup closes it after, so no connection carries over between rows.
class TestFuncionesComunes : public QObject {
    Q_OBJECT

private slots:
    // Every data-driven test but the error box runs on an engine.
    void init()
    {
        // Runs without a data tag need no engine. errorBox has data but no engine column, so
        // fetching "engine" there would fail.
        if (!QTest::currentDataTag() || qstrcmp(QTest::currentTestFunction(), "errorBox") == 0)
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        // Every row opens its own main connection, and cleanup closes it again.
        AbrirConexion(engine.dataSource);
        // The schema is installed once per engine in the process. Later rows reuse the same tables
        // and the data earlier rows left behind, which is why each fixture makes fresh products
        // and the balance test empties its table.
        static QSet<QString> installed;
        if (!installed.contains(engine.name)) {
            QString error;
            QVERIFY2(installSchema(*ConexionPrincipal(), &error), qPrintable(error));
            installed.insert(engine.name);
        }
    }

    // Runs after every row, including rows that failed, so the next row's init always starts with
    // no connection open.
    void cleanup() { CerrarConexion(); }

    // account goes into the current-account module setting. lotBefore and lotAfter are the lot's
    // quantity before and after annulment. voided says whether the movement must end as 'Anulado'
    // with a debit of 0.
    void annulment_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<DocumentoAnulable>("kind");
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("lotBefore");
        QTest::addColumn<double>("lotAfter");
        QTest::addColumn<bool>("voided");
        for (const TestEngine &engine : test::testEngines()) {
            // Names every row "engine: case" and pushes the engine first, so each row below only
            // adds the remaining columns.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // Lines: 3 moved, 5 not moved.
            row("sale gives back only its moved line") << DocumentoAnulable::Venta << "Si" << 10.0 << 13.0 << true;
            row("sale without current account keeps the movement") << DocumentoAnulable::Venta << "No" << 10.0 << 13.0 << false;
            row("purchase return puts the goods back") << DocumentoAnulable::DevolucionCompra << "Si" << 10.0 << 13.0 << true;
            row("sales return takes them out, below zero if need be") << DocumentoAnulable::DevolucionVenta << "Si" << 1.0 << -2.0 << true;
            row("receipt has no stock") << DocumentoAnulable::Recibo << "Si" << 10.0 << 10.0 << true;
        }
    }
    // Annuls the same document twice and expects true both times. Because the first call clears
    // every moved flag, the second finds nothing to give back, and the lot must show a single
    // move.
    void annulment()
    {
        QFETCH(DocumentoAnulable, kind);
        QFETCH(QString, account);
        QFETCH(double, lotBefore);
        QFETCH(double, lotAfter);
        QFETCH(bool, voided);
        // The setting is changed on the shared state, and each row sets it again before building
        // its document.
        estado().ModuloCuentaCorriente = account;
        const Document doc = makeDocument(kind, lotBefore, 3, 5);
        const KindTables t = tablesOf(kind);
        QVERIFY(AnularDocumento(kind, doc.id));
        QVERIFY(AnularDocumento(kind, doc.id)); // the second one moves nothing
        QCOMPARE(single("SELECT LotCantidad FROM lotes WHERE LotId = ?", {doc.lotId}).toDouble(), lotAfter);
        // Only the lot changes. The warehouse total stays at its starting value.
        QCOMPARE(warehouseTotal(doc.lotId), lotBefore);
        QCOMPARE(single(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(t.annulled, t.document, t.idColumn), {doc.id}).toInt(), 1);
        // After annulment no line of the document may still be flagged as having moved stock. That
        // is what makes the second call a no-op.
        if (!t.lines.isEmpty()) {
            QCOMPARE(single(QString("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 <> 0").arg(t.lines, t.idColumn, t.moved),
                            {doc.id}).toInt(),
                     0);
        }
        const QString movementConcept = single(QString("SELECT CtaConcepto FROM %1 WHERE CtaId = ?").arg(t.account),
                                       {doc.movementId}).toString();
        // With the module set to "No", the movement keeps concept 'Venta' and its 50. Otherwise it
        // becomes 'Anulado' with a debit of 0.
        QCOMPARE(movementConcept, voided ? QStringLiteral("Anulado") : QStringLiteral("Venta"));
        QCOMPARE(single(QString("SELECT CtaDebe FROM %1 WHERE CtaId = ?").arg(t.account), {doc.movementId}).toDouble(),
                 voided ? 0.0 : 50.0);
    }

    void failedAnnulmentChangesNothing_data() { test::addEngineRows(); }
    // Renaming the account table makes the account step fail after the stock steps have already
    // run. The test checks that the whole annulment is undone together: lot, warehouse total and
    // annulled flag all stay as they were.
    void failedAnnulmentChangesNothing()
    {
        estado().ModuloCuentaCorriente = QStringLiteral("Si");
        const Document doc = makeDocument(DocumentoAnulable::Venta, 10, 3, 5);
        // The movement table is gone: the last step fails, and the lots must
        // not keep what the earlier steps gave back.
        QVERIFY(ConexionPrincipal()->execute("ALTER TABLE cuenta_corriente RENAME TO cuenta_corriente_x").ok);
        RecordingMessageSink sink;
        // No box may wait for the user while the annulment holds its locks.
        int shownInsideTheTransaction = 0;
        // Counts each message shown while the main connection still has a transaction open.
        sink.onShow = [&](const Message &) {
            shownInsideTheTransaction += ConexionPrincipal()->inTransaction() ? 1 : 0;
        };
        const bool annulled = AnularDocumento(DocumentoAnulable::Venta, doc.id);
        // The table is renamed back before any check. A failed QVERIFY returns at once, and the
        // broken schema would otherwise stay for every later row on this engine.
        QVERIFY(ConexionPrincipal()->execute("ALTER TABLE cuenta_corriente_x RENAME TO cuenta_corriente").ok);
        QVERIFY(!annulled);
        // The failure must be reported to the user, but only after the transaction has ended.
        QVERIFY(!sink.messages.isEmpty());
        QCOMPARE(shownInsideTheTransaction, 0);
        QCOMPARE(single("SELECT LotCantidad FROM lotes WHERE LotId = ?", {doc.lotId}).toDouble(), 10.0);
        QCOMPARE(warehouseTotal(doc.lotId), 10.0);
        QCOMPARE(single("SELECT VenAnulada FROM ventas WHERE VenId = ?", {doc.id}).toInt(), 0);
    }

    void productAndLotValues_data() { test::addEngineRows(); }
    // Reads single product fields by column name and lot quantities.
    void productAndLotValues()
    {
        const int product = insert("INSERT INTO productos (ProDescripcion, ProIVA) VALUES ('Sin código', 21)", {}).toInt();
        const int other = insert("INSERT INTO productos (ProDescripcion) VALUES ('Otro')", {}).toInt();
        const int lot = insert("INSERT INTO lotes (ProId, DepId, LotCantidad) VALUES (?, 1, 7.5)", {product}).toInt();
        QCOMPARE(ObtenerCampoProducto(product, QStringLiteral("ProCodigo")), QString());
        // The column name is matched whatever its letter case. The result is a variant here, so it
        // is converted before comparing.
        QCOMPARE(ObtenerCampoProducto(product, QStringLiteral("proiva")).toDouble(), 21.0);
        // A product key with no row gives an empty value, not an exception.
        QCOMPARE(ObtenerCampoProducto(999999, QStringLiteral("ProDescripcion")), QString());
        // A name that is no column throws RecordsetError rather than returning empty.
        QVERIFY_THROWS_EXCEPTION(RecordsetError, ObtenerCampoProducto(product, QStringLiteral("1; DROP TABLE productos")));
        QCOMPARE(ObtenerCantidadLote(product, lot), 7.5);
        // A lot read through a product it does not belong to gives 0.
        QCOMPARE(ObtenerCantidadLote(other, lot), 0.0);
    }

    // Movements of 100 on 1 March 2026 and 40.5 on 2 March (customers 1 and
    // 2), and -30 on 5 March (customer 1); the balance of one customer (0:
    // all of them) up to the date typed, or, for a row naming a movement,
    // the balance accumulated up to that movement. A date that cannot be
    // read is refused, never taken as no date at all.
    void customerBalanceUpToADate_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("movimientos");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QString>("fecha");
        // Rows with a value above 0 call CalcularSaldoAcumulado for that movement instead of
        // CalcularSaldoCliente.
        QTest::addColumn<int>("hastaMovimiento"); // 1-based; 0: by customer and date
        QTest::addColumn<QString>("saldo"); // "refused": the call throws
        struct Row {
            const char *name;
            int cliente;
            const char *fecha;
            const char *saldo;
            int hastaMovimiento = 0;
            bool movimientos = true;
        };
        // Traced totals: no date gives 100 + 40.5 - 30 = 110.5. Customer 1 alone gives 100 - 30 =
        // 70. Up to the second movement's day gives 140.5. The rows fix the reading of each form:
        // slashes read day first with either year length, dashes with a two-digit year read month
        // first, and dashes with a four-digit year read day first.
        const Row rows[] = {
            {"no movements at all", 0, "", "0", 0, false},
            {"no date", 0, "", "110.5"},
            {"one customer", 1, "", "70"},
            {"one customer up to a date", 1, "2/3/2026", "100"},
            {"ISO", 0, "2026-03-02", "140.5"},
            {"month first, two-digit year", 0, "03-2-26", "140.5"},
            {"month first without zero", 0, "3-1-26", "100"},
            {"day first", 0, "2/3/2026", "140.5"},
            {"day first, two-digit year", 0, "5/3/26", "110.5"},
            {"day first with dashes", 0, "1-3-2026", "100"},
            {"before every movement", 0, "2026-02-28", "0"},
            {"no such day", 0, "2026-02-30", "refused"},
            {"not a date", 0, "mañana", "refused"},
            {"a date and more", 0, "2026-03-02 x", "refused"},
            {"accumulated up to the first movement", 0, "", "100", 1},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.movimientos << row.cliente << QString::fromUtf8(row.fecha)
                    << row.hastaMovimiento << QString::fromLatin1(row.saldo);
            }
        }
    }
    // Runs each row on a fresh set of three movements.
    void customerBalanceUpToADate()
    {
        QFETCH(bool, movimientos);
        QFETCH(int, cliente);
        QFETCH(QString, fecha);
        QFETCH(int, hastaMovimiento);
        QFETCH(QString, saldo);
        // The table is emptied on each row because the schema and its rows persist between rows on
        // one engine.
        ConexionPrincipal()->execute("DELETE FROM cuenta_corriente");
        QList<int> ids;
        if (movimientos) {
            for (const auto &[customer, date, balance] :
                 {std::tuple{1, QDate(2026, 3, 1), 100.0}, std::tuple{2, QDate(2026, 3, 2), 40.5},
                  std::tuple{1, QDate(2026, 3, 5), -30.0}})
                ids.append(insert("INSERT INTO cuenta_corriente (EmpId, CtaFecha, CtaSaldo) "
                                  "VALUES (?, ?, ?)",
                                  {customer, date, balance})
                               .toInt());
        }
        QString actual;
        try {
            // hastaMovimiento is 1-based into the keys just inserted. For example, 1 names the
            // movement of 100, whose accumulated balance is "100".
            actual = hastaMovimiento > 0 ? CalcularSaldoAcumulado(ids.at(hastaMovimiento - 1))
                                         : CalcularSaldoCliente(cliente, fecha);
        } catch (const std::invalid_argument &refused) {
            actual = QStringLiteral("refused");
            // The refusal must quote the text the user typed.
            QVERIFY(QString::fromStdString(refused.what()).contains(fecha));
        }
        // Compared as strings, so the expected values also fix the format: "70" and "110.5", with
        // no trailing zeros.
        QCOMPARE(actual, saldo);
    }

    // number is the value passed to MostrarError. text is the single message expected, and icon is
    // the MessageIcon it must carry.
    void errorBox_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // For the number this row calls "no current row", the passed text is replaced and no icon
        // is shown.
        QTest::newRow("no current row") << 3021 << "Seleccione primero una empresa" << int(MessageIcon::None);
        QTest::newRow("any other") << 5 << "Llamada a procedimiento no válida" << int(MessageIcon::Warning);
    }
    // Needs no database: init returns early for this function.
    void errorBox()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, icon);
        RecordingMessageSink sink;
        MostrarError(number, QStringLiteral("Llamada a procedimiento no válida"));
        QCOMPARE(sink.texts(), QStringList{text});
        QCOMPARE(int(sink.messages.constFirst().icon), icon);
        // Every error box carries the application title, whatever the number.
        QCOMPARE(sink.messages.constFirst().title, applicationTitle());
    }
};

PEXALO_TEST_MAIN(TestFuncionesComunes)
#include "tst_funcionescomunes.moc"
