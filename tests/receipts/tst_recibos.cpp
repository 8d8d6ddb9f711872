// Receipts on every engine: which credit documents a contact still owes and
// how much (to the cent), the save of a receipt and everything it refuses
// before writing, the annulment and deletion that give the amount back to the
// debtor or creditor entry exactly once, each all or nothing, two
// workstations paying one sale at once, and the receipt lists' commands.
#include "PickListFixture.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/MensajesDatos.h"
#include "data/Transaction.h"
#include "forms/ListaDocumentos.h"
#include "receipts/ListaRecibos.h"
#include "receipts/ServicioRecibos.h"
#include "receipts/frmDetalleRecibo.h"
#include "reports/ReportEngine.h"
#include "reports/layouts/AccountLayouts.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <atomic>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Every helper here reads and writes through the main connection. Only the two-workstation test
// saves through other connections, and it still checks the results through this one.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// The value true names the customer side. Rows pass !clientes for the supplier side, so a single
// bool picks the tables, the Ven or Fac prefix and the Cuenta throughout.
const bool clientes = true;

Cuenta ladoDe(bool esCliente)
{
    return esCliente ? Cuenta::Clientes : Cuenta::Proveedores;
}

// The name fills both the trade name and the legal name. A failed insert returns 0, so the
// caller's QVERIFY on a positive id catches it before any document is made for the contact.
int contacto(const QString &nombre)
{
    if (!ejecutar(u"INSERT INTO contactos (EmpNombreFantasia, EmpRazonSocial) VALUES (?, ?)"_s,
                  {nombre, nombre}))
        return 0;
    return db().lastInsertId().toInt();
}

// A credit document as a save with the current-account module leaves it: the
// document, its summary movement (Debe the total) and its debtor or creditor
// entry. Its VenId or FacId.
int documentoCredito(bool esCliente, const QString &numero, int empId, double total,
                     const QString &tipo = u"Crédito"_s)
{
    // Sales live in ventas with Ven columns and purchases in facturas with Fac columns, so one
    // function builds either side by substituting table and prefix.
    const QString tabla = esCliente ? u"ventas"_s : u"facturas"_s;
    const QString prefijo = esCliente ? u"Ven"_s : u"Fac"_s;
    // Every document is dated 2024-03-01, a month before the receipts that recibo() builds.
    if (!ejecutar(u"INSERT INTO %1 (TipDocDescripcion, %2Numero, %2Fecha, EmpId) "
                  u"VALUES (?, ?, ?, ?)"_s.arg(tabla, prefijo),
                  {tipo, numero, QDate(2024, 3, 1), empId}))
        return 0;
    const int docId = db().lastInsertId().toInt();
    // This is the summary movement: Debe holds the total and Haber holds 0, linked back by VenId
    // or FacId, with the concept "Documento " plus the number.
    if (!ejecutar(u"INSERT INTO %1 (CtaConcepto, CtaFecha, CtaDebe, CtaHaber, %2Id) "
                  u"VALUES (?, ?, ?, 0, ?)"_s.arg(esCliente ? u"cuenta_corriente"_s
                                                           : u"cuenta_corriente_proveedores"_s,
                                                 prefijo),
                  {u"Documento "_s + numero, QDate(2024, 3, 1), total, docId}))
        return 0;
    // The document's CtaId is pointed at its movement; savedReceiptRows counts a receipt as linked
    // only when its CtaIdSobre equals this id. For example, documentoCredito(true, "A-1", Ana,
    // 100) leaves the sale, a cuenta_corriente row "Documento A-1" at 100/0, and a deudores entry
    // of 100.
    const int ctaId = db().lastInsertId().toInt();
    if (!ejecutar(u"UPDATE %1 SET CtaId = ? WHERE %2Id = ?"_s.arg(tabla, prefijo), {ctaId, docId})
        || !ejecutar(u"INSERT INTO %1 (EmpId, %2Id, Importe) VALUES (?, ?, ?)"_s.arg(
                         esCliente ? u"deudores"_s : u"acreedores"_s, prefijo),
                     {empId, docId, total}))
        return 0;
    // Any failed step returns 0 instead of an id, so callers can QVERIFY the result.
    return docId;
}

// The value is formatted fixed with two decimals, so 65 reads "65.00" and -2 reads "-2.00". When
// no row was found, the QVariant is invalid and the result is "none".
QString importe(const QVariant &value)
{
    return value.isValid() ? QString::number(value.toDouble(), 'f', 2) : u"none"_s;
}

// The debtor or creditor entry of the document.
QString entrada(bool esCliente, int docId)
{
    // The customer side reads deudores by VenId and the supplier side reads acreedores by FacId.
    return importe(valor(u"SELECT Importe FROM %1 WHERE %2 = ?"_s.arg(
                             esCliente ? u"deudores"_s : u"acreedores"_s,
                             esCliente ? u"VenId"_s : u"FacId"_s),
                         {docId}));
}

// The contact's pending list as "number balance" lines.
QString pendientes(bool esCliente, int empId)
{
    // The statement is the program's own, so the test sees exactly what the receipt form offers.
    // Column 2 is the number and Saldo is read by name. A failed statement yields "<failed>", and
    // an empty list yields an empty string, which is why paid-off rows expect " / 0.00".
    const CommandStatement sentencia = sentenciaPendientes(ladoDe(esCliente), empId);
    Recordset filas;
    if (!db().execute(sentencia.sql, sentencia.values, &filas).ok)
        return u"<failed>"_s;
    QStringList lineas;
    for (; !filas.eof(); filas.moveNext())
        lineas.append(filas.value(2).toString() + u' ' + importe(filas.value(u"Saldo"_s)));
    return lineas.join(u", "_s);
}

// The amount stays as typed text, so the save's own validation judges it. Receipts are dated
// 2024-04-02, after the documents they pay.
Recibo recibo(int empId, int docId, const QString &monto, const QString &numero = u"R-1"_s)
{
    Recibo made;
    made.empId = empId;
    made.numero = numero;
    made.fecha = QDate(2024, 4, 2);
    made.importe = monto;
    made.docId = docId;
    made.login = u"pepe"_s;
    return made;
}

// This returns only the save's result. The new RecId stays in the local Recibo, so tests that need
// it call ultimoRecibo.
bool pagar(bool esCliente, int empId, int docId, const QString &monto)
{
    Recibo hecho = recibo(empId, docId, monto);
    return ServicioRecibos(db(), ladoDe(esCliente)).guardar(hecho);
}

// The receipt just saved is taken to be the highest RecId. savedReceiptRows checks that against
// the recId the save filled in.
int ultimoRecibo(bool esCliente)
{
    return valor(u"SELECT MAX(RecId) FROM %1"_s.arg(esCliente ? u"recibos"_s
                                                              : u"recibos_proveedores"_s))
        .toInt();
}

// The supplier's figure on its current account: what its movements owe.
QString cifraProveedor(int facId)
{
    // A supplier receipt adds a Debe movement of its amount, so the sum rises with each live
    // receipt. In annulThenDeleteGivesBackOnce it goes from 100 to 135 with receipts of 30 and 5,
    // and to 105 once the 30 is annulled.
    return importe(
        valor(u"SELECT SUM(CtaDebe) FROM cuenta_corriente_proveedores WHERE FacId = ?"_s, {facId}));
}

} // namespace

// Each data row re-creates the two contacts, so m_ana and m_beto hold that row's ids. The sink
// collects the messages the code under test shows.
class TestRecibos : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    int m_ana = 0;
    int m_beto = 0;

private slots:
    // The entry form is registered on the customer side for tests that take it from the registry.
    // The two report names open plain widgets carrying the report's name, so doubleClickPrints can
    // find an opened list without rendering it.
    void initTestCase()
    {
        instalarEsquemas();
        FormRegistry::instance().registerForm(u"frmDetalleRecibo"_s, [] {
            return new frmDetalleRecibo(Cuenta::Clientes);
        });
        // The printed lists, as windows the test can see opened.
        for (const QString &reporte : {u"dtrRecibos"_s, u"dtrRecibosProveedores"_s}) {
            FormRegistry::instance().registerForm(reporte, [reporte] {
                auto *ventana = new QWidget;
                ventana->setObjectName(reporte);
                return ventana;
            });
        }
    }

    // Each row runs on its own engine and begins with these tables emptied. The current-account
    // module is on and the login is pepe, since the savedReceiptRows expectations carry that
    // login.
    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table :
             {"cuenta_corriente", "cuenta_corriente_proveedores", "deudores", "acreedores",
              "recibos", "recibos_proveedores", "ventas", "facturas", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().ModuloCuentaCorriente = u"Si"_s;
        estado().LoginActual = u"pepe"_s;
        sink.messages.clear();
        // Both recorded messages and queued answers are cleared, so a row never sees another row's
        // dialog traffic.
        sink.answers.clear();
        m_ana = contacto(u"Ana"_s);
        m_beto = contacto(u"Beto"_s);
        QVERIFY(m_ana > 0 && m_beto > 0);
    }

    // Windows the registry still holds are deleted before the engine is left, so the next row
    // finds none of them already open.
    void cleanup()
    {
        for (const QString &nombre :
             {u"frmDetalleRecibo"_s, u"dtrRecibos"_s, u"dtrRecibosProveedores"_s}) {
            if (QWidget *open = FormRegistry::instance().openForm(nombre))
                delete open;
        }
        dejarMotor();
    }

    // Receipts paid one after another against a document of a total; what
    // the pending list then shows and what the entry holds.
    void pendingAmounts_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<double>("total");
        // The amounts here are worked to the cent. Paying 0.07 and then 123.38 of 123.45 leaves
        // exactly 0.00, and the document drops off the pending list.
        QTest::addColumn<double>("entradaRebajada"); // a return lowered the entry to it; 0: none
        QTest::addColumn<QStringList>("pagos");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : testEngines()) {
            const char *e = qPrintable(engine.name);
            QTest::addRow("%s: sale not paid", e)
                << engine << clientes << 123.45 << 0.0 << QStringList() << u"A-1 123.45 / 123.45"_s;
            QTest::addRow("%s: sale paid 0.07 + 123.38 of 123.45", e)
                << engine << clientes << 123.45 << 0.0 << QStringList{u"0.07"_s, u"123.38"_s}
                << u" / 0.00"_s;
            QTest::addRow("%s: sale paid in part", e)
                << engine << clientes << 123.45 << 0.0 << QStringList{u"23.4"_s}
                << u"A-1 100.05 / 100.05"_s;
            // 100 less 33.33 less 66.66 leaves 0.01. A single cent still keeps the sale listed as
            // pending.
            QTest::addRow("%s: sale paid in two parts, one cent left", e)
                << engine << clientes << 100.0 << 0.0 << QStringList{u"33.33"_s, u"66.66"_s}
                << u"A-1 0.01 / 0.01"_s;
            // Overpaying leaves a negative entry, -2.00 here, and the sale is no longer offered.
            QTest::addRow("%s: sale overpaid", e)
                << engine << clientes << 10.0 << 0.0 << QStringList{u"12"_s} << u" / -2.00"_s;
            // The entry, not the document's total, is what receipts reduce. Lowered from 100 to
            // 70, then paid 20, the sale shows 50.00.
            QTest::addRow("%s: sale a return lowered", e)
                << engine << clientes << 100.0 << 70.0 << QStringList{u"20"_s}
                << u"A-1 50.00 / 50.00"_s;
            QTest::addRow("%s: purchase paid 0.07 + 123.38 of 123.45", e)
                << engine << !clientes << 123.45 << 0.0 << QStringList{u"0.07"_s, u"123.38"_s}
                << u" / 0.00"_s;
            QTest::addRow("%s: purchase paid in part", e)
                << engine << !clientes << 200.0 << 0.0 << QStringList{u"50.5"_s}
                << u"A-1 149.50 / 149.50"_s;
            // Purchases work the same way: 200 lowered to 160, then paid 60, leaves 100.00 pending
            // and in the entry.
            QTest::addRow("%s: purchase a return lowered", e)
                << engine << !clientes << 200.0 << 160.0 << QStringList{u"60"_s}
                << u"A-1 100.00 / 100.00"_s;
        }
    }
    void pendingAmounts()
    {
        QFETCH(bool, esCliente);
        QFETCH(double, total);
        QFETCH(double, entradaRebajada);
        QFETCH(QStringList, pagos);
        QFETCH(QString, esperado);
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, total);
        QVERIFY(docId > 0);
        // This lowers the entry directly, as a return would, without storing any return document.
        if (entradaRebajada > 0)
            QVERIFY(ejecutar(u"UPDATE %1 SET Importe = ?"_s.arg(esCliente ? u"deudores"_s
                                                                           : u"acreedores"_s),
                             {entradaRebajada}));
        for (const QString &pago : std::as_const(pagos))
            QVERIFY(pagar(esCliente, m_ana, docId, pago));
        // Every payment in the row must save without showing a message.
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(pendientes(esCliente, m_ana) + u" / "_s + entrada(esCliente, docId), esperado);
    }

    // Only the contact's own credit documents are offered, and only those
    // with a movement; a cash sale, another customer's sale and an annulled
    // one never are.
    void pendingListsOnlyTheContactsCreditDocuments_data() { addEngineRows(); }
    void pendingListsOnlyTheContactsCreditDocuments()
    {
        // The card-credit type is still a credit document and is offered. The Contado sale A-3,
        // Beto's B-1 and the annulled A-4 are not. The expected order, A-2 before A-1, is the
        // order the pending statement returns.
        QVERIFY(documentoCredito(clientes, u"A-2"_s, m_ana, 20, u"Crédito - Con tarjeta"_s) > 0);
        QVERIFY(documentoCredito(clientes, u"A-1"_s, m_ana, 10) > 0);
        QVERIFY(documentoCredito(clientes, u"A-3"_s, m_ana, 30, u"Contado"_s) > 0);
        QVERIFY(documentoCredito(clientes, u"B-1"_s, m_beto, 40) > 0);
        const int anulada = documentoCredito(clientes, u"A-4"_s, m_ana, 50);
        // The annulled flag is set straight in the table, so this checks only the pending list's
        // filter and not the annulment.
        QVERIFY(ejecutar(u"UPDATE ventas SET VenAnulada = 1 WHERE VenId = ?"_s, {anulada}));
        QCOMPARE(pendientes(clientes, m_ana), u"A-2 20.00, A-1 10.00"_s);
        QCOMPARE(pendientes(clientes, m_beto), u"B-1 40.00"_s);
    }

    // What the save refuses, before anything is written: one message, the
    // database as it was.
    void refusedReceiptsWriteNothing_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("conDocumento");
        QTest::addColumn<bool>("deOtro");
        QTest::addColumn<QString>("mensaje");
        // The same text is expected for every malformed or non-positive amount, including a
        // decimal comma and "inf".
        const QString invalido = u"El importe debe ser un número mayor que cero."_s;
        const QString sinDocumento = u"Elija en la lista el documento que paga este recibo."_s;
        const QString ajeno
            = u"El documento elegido ya no existe o no es de este contacto. No se guardó nada."_s;
        for (const TestEngine &engine : testEngines()) {
            const char *e = qPrintable(engine.name);
            for (const bool esCliente : {true, false}) {
                const char *lado = esCliente ? "customer" : "supplier";
                QTest::addRow("%s: %s, amount abc", e, lado)
                    << engine << esCliente << u"abc"_s << true << false << invalido;
                QTest::addRow("%s: %s, amount 0", e, lado)
                    << engine << esCliente << u"0"_s << true << false << invalido;
                QTest::addRow("%s: %s, amount -5", e, lado)
                    << engine << esCliente << u"-5"_s << true << false << invalido;
                QTest::addRow("%s: %s, amount empty", e, lado)
                    << engine << esCliente << u""_s << true << false << invalido;
                QTest::addRow("%s: %s, amount with a comma", e, lado)
                    << engine << esCliente << u"12,50"_s << true << false << invalido;
                QTest::addRow("%s: %s, amount of infinity", e, lado)
                    << engine << esCliente << u"inf"_s << true << false << invalido;
                // Values such as 1e13 parse as positive numbers but fall outside what the column
                // stores. They get the range message instead.
                QTest::addRow("%s: %s, amount beyond what is stored", e, lado)
                    << engine << esCliente << u"1e13"_s << true << false << textoFueraDeRango();
                QTest::addRow("%s: %s, no document chosen", e, lado)
                    << engine << esCliente << u"10"_s << false << false << sinDocumento;
                // With deOtro set, the document belongs to Beto while the receipt names Ana.
                QTest::addRow("%s: %s, another contact's document", e, lado)
                    << engine << esCliente << u"10"_s << true << true << ajeno;
            }
        }
    }
    void refusedReceiptsWriteNothing()
    {
        QFETCH(bool, esCliente);
        QFETCH(QString, monto);
        QFETCH(bool, conDocumento);
        QFETCH(bool, deOtro);
        QFETCH(QString, mensaje);
        // The document always exists, so any refusal comes from the amount, from the missing
        // docId, or from the document's owner.
        const int docId = documentoCredito(esCliente, u"B-1"_s, deOtro ? m_beto : m_ana, 100);
        QVERIFY(docId > 0);
        // Every schema table is captured before the save, so the check covers every table, not
        // just the receipt tables.
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        Recibo intento = recibo(m_ana, conDocumento ? docId : 0, monto);
        QVERIFY(!ServicioRecibos(db(), ladoDe(esCliente)).guardar(intento));
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
        // A refused save must not fill in an id.
        QCOMPARE(intento.recId, 0);
    }

    // What one receipt writes, by side and current-account module. A customer
    // receipt keeps no copy of the sale's number ("-"): it is read through the
    // receipt's link; a supplier receipt keeps the purchase's, which its
    // annulment reads.
    void savedReceiptRows_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<bool>("moduloCuentas");
        // Each expected value reads: receipt number, login, copied document number ("-" when
        // empty), linked or unlinked, then every movement as "concept Debe Haber", then the entry.
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : testEngines()) {
            const char *e = qPrintable(engine.name);
            QTest::addRow("%s: customer", e)
                << engine << clientes << true
                << u"receipt 7 pepe - linked / Documento A-1 100 0; Recibo sobre Crédito "
                   u"número A-1 30 0 / entry 70.00"_s;
            QTest::addRow("%s: supplier", e)
                << engine << !clientes << true
                << u"receipt 7 pepe A-1 linked / Documento A-1 100 0; Documento pendiente "
                   u"número A-1 30 0; Recibo sobre Crédito número A-1 0 30 / entry 70.00"_s;
            // With the module off, no movement is added, the receipt is left unlinked, and the
            // entry keeps the full 100.00.
            QTest::addRow("%s: customer, module off", e)
                << engine << clientes << false
                << u"receipt 7 pepe - unlinked / Documento A-1 100 0 / entry 100.00"_s;
            QTest::addRow("%s: supplier, module off", e)
                << engine << !clientes << false
                << u"receipt 7 pepe A-1 unlinked / Documento A-1 100 0 / entry 100.00"_s;
        }
    }
    void savedReceiptRows()
    {
        QFETCH(bool, esCliente);
        QFETCH(bool, moduloCuentas);
        QFETCH(QString, esperado);
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, 100);
        // The module is switched only after documentoCredito, so the document has its movement and
        // entry on both settings.
        estado().ModuloCuentaCorriente = moduloCuentas ? u"Si"_s : u"No"_s;
        Recibo hecho = recibo(m_ana, docId, u"30"_s, u"7"_s);
        QVERIFY(ServicioRecibos(db(), ladoDe(esCliente)).guardar(hecho));
        QCOMPARE(hecho.recId, ultimoRecibo(esCliente));
        const QString tabla = esCliente ? u"recibos"_s : u"recibos_proveedores"_s;
        const QString numero = esCliente ? u"VenNumero"_s : u"FacNumero"_s;
        const QString movimientos
            = esCliente ? u"cuenta_corriente"_s : u"cuenta_corriente_proveedores"_s;
        Recordset fila;
        // The document is joined by its id to give its CtaId. The receipt's own movement is
        // left-joined, so a receipt without one still returns a row.
        QVERIFY(db().execute(u"SELECT R.RecNumero, R.UsuLogin, R.%1, R.CtaIdSobre, D.CtaId, "
                             u"R.CtaId, M.CtaId FROM %2 R "
                             u"INNER JOIN %3 D ON D.%4 = ? "
                             u"LEFT JOIN %5 M ON M.CtaId = R.CtaId "
                             u"WHERE R.RecId = ?"_s.arg(numero, tabla,
                                                        esCliente ? u"ventas"_s : u"facturas"_s,
                                                        esCliente ? u"VenId"_s : u"FacId"_s,
                                                        movimientos),
                             {docId, hecho.recId}, &fila)
                    .ok);
        // A positive position means the receipt row was found.
        QVERIFY(fila.absolutePosition() > 0);
        // A receipt counts as linked when CtaIdSobre points at the document's movement and its own
        // CtaId is set and names an existing movement. A missing movement reads as null, which
        // fails the equality.
        const bool enlazado = fila.value(3).toInt() == fila.value(4).toInt()
            && !fila.value(5).isNull() && fila.value(5).toInt() == fila.value(6).toInt();
        const QString copia = fila.value(2).toString();
        QString hechoTexto = u"receipt %1 %2 %3 %4"_s.arg(fila.value(0).toString(),
                                                         fila.value(1).toString(),
                                                         copia.isEmpty() ? u"-"_s : copia,
                                                         enlazado ? u"linked"_s : u"unlinked"_s);
        Recordset movs;
        QVERIFY(db().execute(u"SELECT CtaConcepto, CtaDebe, CtaHaber FROM %1 ORDER BY CtaId"_s.arg(
                                 movimientos),
                             {}, &movs)
                    .ok);
        QStringList lineas;
        for (; !movs.eof(); movs.moveNext())
            lineas.append(u"%1 %2 %3"_s.arg(movs.value(0).toString())
                              .arg(movs.value(1).toDouble())
                              .arg(movs.value(2).toDouble()));
        QCOMPARE(hechoTexto + u" / "_s + lineas.join(u"; "_s) + u" / entry "_s
                     + entrada(esCliente, docId),
                 esperado);
    }

    // Each statement of a save, an annulment and a deletion refused in turn:
    // the database stays as it was and one message says why.
    void eachStatementFailureLeavesNothing_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<QString>("accion");
        for (const TestEngine &engine : testEngines()) {
            for (const bool esCliente : {true, false}) {
                for (const char *accion : {"save", "annul", "delete", "delete annulled"}) {
                    QTest::addRow("%s: %s %s", qPrintable(engine.name),
                                  esCliente ? "customer" : "supplier", accion)
                        << engine << esCliente << QString::fromLatin1(accion);
                }
            }
        }
    }
    void eachStatementFailureLeavesNothing()
    {
        QFETCH(bool, esCliente);
        QFETCH(QString, accion);
        // Each row starts from a document of 100, so the expected entries show how many times 30
        // was taken off or given back.
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, 100);
        ServicioRecibos servicio(db(), ladoDe(esCliente));
        if (accion == u"save"_s) {
            PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
                Recibo intento = recibo(m_ana, docId, u"30"_s);
                servicio.guardar(intento);
            });
            // After the save has been put through every refused statement, the entry is expected
            // at 70.00: 100 less one receipt of 30, not two or more.
            QCOMPARE(entrada(esCliente, docId), u"70.00"_s);
            return;
        }
        QVERIFY(pagar(esCliente, m_ana, docId, u"30"_s));
        const int recId = ultimoRecibo(esCliente);
        // For this row the receipt is annulled beforehand, so the refusals hit the deletion of an
        // already annulled receipt.
        if (accion == u"delete annulled"_s)
            QVERIFY(servicio.anular(recId));
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            if (accion == u"annul"_s)
                servicio.anular(recId);
            else
                servicio.eliminar(recId);
        });
        // 100.00 means the 30 came back exactly once. In the "delete annulled" row it came back at
        // the annulment, so the deletion must add nothing.
        QCOMPARE(entrada(esCliente, docId), u"100.00"_s);
    }

    // The same receipt annulled, annulled again and deleted: the entry gets
    // the amount back once, the movements go, and the supplier's figure is
    // what it was before the receipt.
    void annulThenDeleteGivesBackOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: customer", qPrintable(engine.name)) << engine << clientes;
            QTest::addRow("%s: supplier", qPrintable(engine.name)) << engine << !clientes;
        }
    }
    void annulThenDeleteGivesBackOnce()
    {
        QFETCH(bool, esCliente);
        // The supplier figure is taken before any receipt, so the end of the test can require the
        // same figure again.
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, 100);
        const QString figuraAntes = esCliente ? QString() : cifraProveedor(docId);
        QVERIFY(pagar(esCliente, m_ana, docId, u"30"_s));
        const int recId = ultimoRecibo(esCliente);
        // Another receipt on the same document stays paid throughout.
        QVERIFY(pagar(esCliente, m_ana, docId, u"5"_s));
        const QString tabla = esCliente ? u"recibos"_s : u"recibos_proveedores"_s;
        const QString movimientos
            = esCliente ? u"cuenta_corriente"_s : u"cuenta_corriente_proveedores"_s;
        // Each step records the entry, the pending list, the side's movement count and the
        // receipt's RecAnulado. Once the row is deleted, the query gives an invalid value and the
        // step shows "gone".
        const auto paso = [&] {
            return u"entry %1, pending %2, movements %3, receipt %4"_s.arg(
                entrada(esCliente, docId), pendientes(esCliente, m_ana),
                valor(u"SELECT COUNT(*) FROM %1"_s.arg(movimientos)).toString(),
                valor(u"SELECT RecAnulado FROM %1 WHERE RecId = ?"_s.arg(tabla), {recId})
                        .isValid()
                    ? valor(u"SELECT RecAnulado FROM %1 WHERE RecId = ?"_s.arg(tabla), {recId})
                          .toString()
                    : u"gone"_s);
        };
        QStringList pasos{paso()};
        ServicioRecibos servicio(db(), ladoDe(esCliente));
        // The 30 comes back: 65 becomes 95. Movements drop by one per receipt on the customer side
        // and by two on the supplier side.
        QVERIFY(servicio.anular(recId));
        pasos.append(paso());
        if (!esCliente)
            QCOMPARE(cifraProveedor(docId), u"105.00"_s);
        // A second annulment still reports success but changes nothing, as the third expected step
        // shows.
        QVERIFY(servicio.anular(recId));
        pasos.append(paso());
        // Deleting the annulled receipt removes its row, but the entry stays at 95.00.
        QVERIFY(servicio.eliminar(recId));
        pasos.append(paso());
        QCOMPARE(sink.texts(), QStringList());
        // The customer's movements: the sale's and each live receipt's; the
        // supplier's: the purchase's and two per live receipt.
        const QString antes = esCliente ? u"3"_s : u"5"_s;
        const QString despues = esCliente ? u"2"_s : u"3"_s;
        QCOMPARE(pasos, (QStringList{
                            u"entry 65.00, pending A-1 65.00, movements %1, receipt 0"_s.arg(antes),
                            u"entry 95.00, pending A-1 95.00, movements %1, receipt 1"_s.arg(despues),
                            u"entry 95.00, pending A-1 95.00, movements %1, receipt 1"_s.arg(despues),
                            u"entry 95.00, pending A-1 95.00, movements %1, receipt gone"_s.arg(
                                despues),
                        }));
        // Deleting the other, live receipt gives its 5 back too.
        QVERIFY(servicio.eliminar(ultimoRecibo(esCliente)));
        // The 5 of the live receipt comes back as well, returning the entry to the full 100.00.
        QCOMPARE(entrada(esCliente, docId), u"100.00"_s);
        if (!esCliente)
            QCOMPARE(cifraProveedor(docId), figuraAntes);
    }

    // Ten rounds of two workstations paying the same sale at the same moment:
    // every receipt counts on the debtor entry, to the cent.
    void twoWorkstationsPayingOneSale_data() { addEngineRows(); }
    void twoWorkstationsPayingOneSale()
    {
        QFETCH(TestEngine, engine);
        const int venId = documentoCredito(clientes, u"A-1"_s, m_ana, 100);
        // This is atomic because both workstations' callbacks may count a failure at the same
        // moment.
        std::atomic<int> fallidos = 0;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            ServicioRecibos servicio(connection, Cuenta::Clientes);
            for (int i = 0; i < 10; ++i) {
                // Each of the ten saves waits for the other workstation, so every round pays the
                // sale twice at once.
                puesto.together();
                Recibo hecho = recibo(m_ana, venId, u"1.10"_s);
                if (!servicio.guardar(hecho))
                    ++fallidos;
            }
        }));
        // Twenty receipts of 1.10 make 22, and 100 less 22 is 78.00. A lost update would leave the
        // entry above 78 while the count still reads 20.
        QCOMPARE(u"failed %1, receipts %2, entry %3, pending %4"_s.arg(fallidos.load())
                     .arg(valor(u"SELECT COUNT(*) FROM recibos"_s).toInt())
                     .arg(entrada(clientes, venId), pendientes(clientes, m_ana)),
                 u"failed 0, receipts 20, entry 78.00, pending A-1 78.00"_s);
    }

    // The lists' Anular and Eliminar: the administrator, then the question
    // with the receipt's number (or "Sin Número" and its code), then the
    // step; an annulled receipt stays listed without its document.
    void listAnnulsAndDeletes_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        // Button 4 is the list's Anular and button 5 is Eliminar. An annulled receipt stays listed
        // with its amount, no document and "Si". A deleted one leaves no row, so the expected rows
        // are empty.
        QTest::addColumn<int>("boton");
        QTest::addColumn<bool>("conNumero");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<QString>("filas");
        for (const TestEngine &engine : testEngines()) {
            const char *e = qPrintable(engine.name);
            for (const bool esCliente : {true, false}) {
                const char *lado = esCliente ? "customer" : "supplier";
                QTest::addRow("%s: %s annul", e, lado)
                    << engine << esCliente << 4 << true
                    << u"Esta seguro que desea Anular el Recibo Nro. R-1"_s
                    << u"R-1 Ana 30,00 - Si"_s;
                QTest::addRow("%s: %s annul without number", e, lado)
                    << engine << esCliente << 4 << false
                    << u"Esta seguro que desea Anular el Recibo Sin Número, código %1"_s
                    << u"- Ana 30,00 - Si"_s;
                QTest::addRow("%s: %s delete", e, lado)
                    << engine << esCliente << 5 << true
                    << u"Esta seguro que desea Eliminar el Recibo Nro. R-1"_s << QString();
                QTest::addRow("%s: %s delete without number", e, lado)
                    << engine << esCliente << 5 << false
                    << u"Esta seguro que desea Eliminar el Recibo Sin Número, código %1"_s
                    << QString();
            }
        }
    }
    void listAnnulsAndDeletes()
    {
        QFETCH(bool, esCliente);
        QFETCH(int, boton);
        QFETCH(bool, conNumero);
        QFETCH(QString, pregunta);
        QFETCH(QString, filas);
        // A document posted without a movement must not show beside an
        // annulled receipt.
        QVERIFY(ejecutar(u"INSERT INTO %1 (TipDocDescripcion, %2Numero, EmpId, CtaId) "
                         u"VALUES ('Contado', 'X-9', ?, 0)"_s.arg(
                             esCliente ? u"ventas"_s : u"facturas"_s,
                             esCliente ? u"Ven"_s : u"Fac"_s),
                         {m_ana}));
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, 100);
        Recibo hecho = recibo(m_ana, docId, u"30"_s, conNumero ? u"R-1"_s : QString());
        QVERIFY(ServicioRecibos(db(), ladoDe(esCliente)).guardar(hecho));
        // The number is cleared in the table itself, so the list and the question see a receipt
        // without one.
        if (!conNumero)
            QVERIFY(ejecutar(u"UPDATE %1 SET RecNumero = NULL"_s.arg(
                esCliente ? u"recibos"_s : u"recibos_proveedores"_s)));
        ListaDocumentos lista(listaRecibos(ladoDe(esCliente)));
        int administrador = 0;
        // The administrator check is replaced by a counter that always grants, so the test can
        // require exactly one check per command.
        lista.confirmarAdministrador = [&administrador](QWidget *) {
            ++administrador;
            return true;
        };
        auto *grilla = lista.findChild<QTableView *>(u"dtgLista"_s);
        QVERIFY(grilla);
        QCOMPARE(grilla->model()->rowCount(), 1);
        // Before the command, column 4 shows the paid document A-1. After an annulment it must
        // show nothing.
        QCOMPARE(filasDe(grilla, {4}), QStringList{u"A-1"_s});
        lista.cmdMenu_Click(boton);
        QCOMPARE(administrador, 1);
        if (!conNumero)
            pregunta = pregunta.arg(hecho.recId);
        // The only message expected is the confirmation question. For a receipt without a number,
        // it names the RecId instead.
        QCOMPARE(sink.texts(), QStringList{pregunta});
        // The rows come back joined by '|'. Empty cells are shown as "-" so a missing document is
        // visible. The amount appears with a decimal comma, as in "30,00".
        QStringList mostradas = filasDe(grilla, {0, 2, 3, 4, 5});
        for (QString &fila : mostradas) {
            QStringList celdas = fila.split(u'|');
            for (QString &celda : celdas)
                celda = celda.isEmpty() ? u"-"_s : celda;
            fila = celdas.join(u' ');
        }
        QCOMPARE(mostradas.join(u", "_s), filas);
        // Annulled or deleted, the receipt gives its 30 back, and the entry returns to the full
        // 100.00.
        QCOMPARE(entrada(esCliente, docId), u"100.00"_s);
    }

    // The printed receipt lists: each receipt once; the paid document's number
    // read through the receipt's link, so none once annulled, whatever
    // documents were posted without a movement; "Anulado" as Si or No.
    void printedListShowsThePaidDocumentAndYesNo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: customer", qPrintable(engine.name)) << engine << clientes;
            QTest::addRow("%s: supplier", qPrintable(engine.name)) << engine << !clientes;
        }
    }
    void printedListShowsThePaidDocumentAndYesNo()
    {
        QFETCH(bool, esCliente);
        const int docId = documentoCredito(esCliente, u"A-1"_s, m_ana, 100);
        QVERIFY(docId > 0);
        const QString prefijo = esCliente ? u"Ven"_s : u"Fac"_s;
        // The Contado Z-9 has CtaId 0, like a document posted without a movement. The report must
        // not pair it with the annulled receipt.
        QVERIFY(ejecutar(u"INSERT INTO %1 (TipDocDescripcion, %2Numero, %2Fecha, EmpId, CtaId) "
                         u"VALUES ('Contado', 'Z-9', ?, ?, 0)"_s.arg(
                             esCliente ? u"ventas"_s : u"facturas"_s, prefijo),
                         {QDate(2024, 3, 2), m_ana}));
        ServicioRecibos servicio(db(), ladoDe(esCliente));
        Recibo pagado = recibo(m_ana, docId, u"30"_s, u"R-1"_s);
        Recibo anulado = recibo(m_ana, docId, u"20"_s, u"R-2"_s);
        // R-1 for 30 stays live and R-2 for 20 is annulled, so the report shows one of each.
        QVERIFY(servicio.guardar(pagado) && servicio.guardar(anulado));
        QVERIFY(servicio.anular(anulado.recId));

        const reports::ReportDefinition definicion
            = esCliente ? reports::dtrRecibos() : reports::dtrRecibosProveedores();
        const QString pdf = testRoot() + u"/recibos.pdf"_s;
        // The report is rendered to a PDF with a Spanish locale and a fixed date, then read back
        // as text, so the check covers what is printed rather than the query.
        QVERIFY(reports::renderToPdf(definicion.layout, definicion.data, pdf,
                                     reports::ReportContext(QLocale(QLocale::Spanish), QLocale::c(),
                                                            QDate(2025, 5, 7))));
        QProcess pdftotext;
        pdftotext.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        // The pdftotext run must finish within 30 seconds and exit with 0. Otherwise no lines
        // would be compared.
        QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
        QStringList recibos;
        for (const QString &linea : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n')) {
            const QString palabras = linea.simplified();
            // Lines starting with "R-" are receipt rows. Each one reduces to its number, the paid
            // document it shows (A-1, Z-9 or "-"), and "Si" or "No", with "1/0" meaning neither
            // word was printed.
            if (palabras.startsWith(u"R-"_s))
                recibos.append(palabras.section(u' ', 0, 0) + u' '
                               + (palabras.contains(u"A-1"_s)   ? u"A-1"_s
                                  : palabras.contains(u"Z-9"_s) ? u"Z-9"_s
                                                                : u"-"_s)
                               + u' ' + (palabras.contains(u" Si "_s)   ? u"Si"_s
                                         : palabras.contains(u" No "_s) ? u"No"_s
                                                                        : u"1/0"_s));
        }
        // Sorting makes the check independent of the report's row order. Exactly one line per
        // receipt is expected.
        recibos.sort();
        QCOMPARE(recibos, (QStringList{u"R-1 A-1 No"_s, u"R-2 - Si"_s}));
    }

    // A double click on a receipt prints its side's list.
    void doubleClickPrints_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<QString>("reporte");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: customer", qPrintable(engine.name))
                << engine << clientes << u"dtrRecibos"_s;
            QTest::addRow("%s: supplier", qPrintable(engine.name))
                << engine << !clientes << u"dtrRecibosProveedores"_s;
        }
    }
    void doubleClickPrints()
    {
        QFETCH(bool, esCliente);
        QFETCH(QString, reporte);
        QVERIFY(pagar(esCliente, m_ana, documentoCredito(esCliente, u"A-1"_s, m_ana, 100),
                      u"30"_s));
        ListaDocumentos lista(listaRecibos(ladoDe(esCliente)));
        auto *grilla = lista.findChild<QTableView *>(u"dtgLista"_s);
        QCOMPARE(grilla->model()->rowCount(), 1);
        // A double click on the first cell must open the registered window named after this side's
        // report.
        emit grilla->doubleClicked(grilla->model()->index(0, 0));
        QWidget *abierto = FormRegistry::instance().openForm(reporte);
        QVERIFY(abierto && abierto->isVisible());
    }

    // The entry form: the number proposed after the last receipt, and a
    // receipt refused for its amount leaves the form as typed, still entering.
    void formProposesNumberAndKeepsARefusedReceipt_data() { addEngineRows(); }
    void formProposesNumberAndKeepsARefusedReceipt()
    {
        // This receipt is inserted directly with the number '0012' and is the only receipt before
        // the form saves one.
        QVERIFY(ejecutar(u"INSERT INTO recibos (RecNumero, EmpId, RecImporte) "
                         u"VALUES ('0012', ?, 1)"_s,
                         {m_ana}));
        const int docId = documentoCredito(clientes, u"A-1"_s, m_ana, 100);
        QVERIFY(docId > 0);
        auto *form = FormRegistry::instance().form<frmDetalleRecibo>(u"frmDetalleRecibo"_s);
        QVERIFY(form);
        form->agregando = true;
        // With agregando set, loading record 0 starts a new receipt. The proposed number is 13,
        // the one after '0012', without the leading zeros.
        form->CargarRec(0);
        auto *numero = form->findChild<QLineEdit *>(u"txtFields_1"_s);
        auto *cliente = form->findChild<QLineEdit *>(u"txtCliente"_s);
        auto *documento = form->findChild<QLineEdit *>(u"txtFields_2"_s);
        auto *monto = form->findChild<QLineEdit *>(u"txtFields_5"_s);
        QCOMPARE(numero->text(), u"13"_s);
        cliente->setText(u"Ana"_s);
        // The chosen contact's id is carried in the Tag property alongside the typed name.
        cliente->setProperty("Tag", QString::number(m_ana));
        form->Actualizar();
        // Picking the first pending row fills the document number and its whole balance as the
        // amount, here A-1 100.00.
        form->elegirFila(0);
        QCOMPARE(documento->text() + u' ' + monto->text(), u"A-1 100.00"_s);
        monto->setText(u"abc"_s);
        // Command 1 saves. The refused "abc" shows one message, keeps the form in edit mode and
        // writes nothing, so the count stays at the one inserted receipt.
        form->cmdMenu_Click(1);
        QCOMPARE(sink.texts(), QStringList{u"El importe debe ser un número mayor que cero."_s});
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoEdicion);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM recibos"_s).toInt(), 1);
        monto->setText(u"40"_s);
        form->cmdMenu_Click(1);
        // The accepted 40 switches the form to viewing and takes the entry from 100 down to 60.00.
        QCOMPARE(form->estadoFormulario(), DocumentoBase::EstadoFormulario::EstadoConsulta);
        QCOMPARE(entrada(clientes, docId), u"60.00"_s);
        // The list is read again after the save.
        auto *grilla = form->findChild<QTableView *>(u"dtgVentas"_s);
        QCOMPARE(filasDe(grilla, {1, 4}), QStringList{u"A-1|60,00"_s});
    }

    // The entry form's contact and G+N: picking another contact drops the
    // document chosen from the previous one's list; after G+N the customer
    // form starts afresh, while the supplier form keeps its supplier and
    // shows the balances the save left.
    void formPickAndSaveAndNew_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("esCliente");
        QTest::addColumn<QString>("despues");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: customer", qPrintable(engine.name))
                << engine << clientes << u"- - - -"_s;
            QTest::addRow("%s: supplier", qPrintable(engine.name))
                << engine << !clientes << u"Beto - - B-1|30,00"_s;
        }
    }
    void formPickAndSaveAndNew()
    {
        QFETCH(bool, esCliente);
        QFETCH(QString, despues);
        // Every contact is set to VinId 3 and left active before the form's contact list is
        // opened.
        QVERIFY(ejecutar(u"UPDATE contactos SET VinId = 3, EmpDesactivado = 0"_s));
        QVERIFY(documentoCredito(esCliente, u"A-1"_s, m_ana, 100) > 0);
        QVERIFY(documentoCredito(esCliente, u"B-1"_s, m_beto, 50) > 0);
        // The form is built directly for the row's side rather than taken from the registry, which
        // holds only the customer form.
        frmDetalleRecibo form(ladoDe(esCliente));
        form.agregando = true;
        form.CargarRec(0);
        form.show();
        auto *cliente = form.findChild<QLineEdit *>(u"txtCliente"_s);
        auto *numero = form.findChild<QLineEdit *>(u"txtFields_1"_s);
        auto *documento = form.findChild<QLineEdit *>(u"txtFields_2"_s);
        auto *monto = form.findChild<QLineEdit *>(u"txtFields_5"_s);
        auto *grilla = form.findChild<QTableView *>();
        // Only the first two letters are typed. When the modal list opens, the handler selects the
        // row beginning with the full name and '|', or the first row if none matches, and clicks
        // cmdSeleccionar. The Return key opens the list.
        const auto elegirContacto = [&](const QString &nombre) {
            cliente->setText(nombre.left(2));
            whenModal<QDialog>([nombre](QDialog *lista) {
                auto *filas = lista->findChild<QTableView *>();
                const int fila = int(gridRows(filas).indexOf(
                    QRegularExpression(u"^"_s + nombre + u"\\|"_s)));
                filas->setCurrentIndex(filas->model()->index(qMax(fila, 0), 0));
                lista->findChild<QPushButton *>(u"cmdSeleccionar"_s)->click();
            });
            QTest::keyClick(cliente, Qt::Key_Return);
        };
        // A snapshot shows contact, document, amount and pending rows (columns 1 and 4), with any
        // empty part shown as "-".
        const auto mostrado = [&] {
            QStringList partes{cliente->text(), documento->text(), monto->text(),
                               filasDe(grilla, {1, 4}).join(u';')};
            for (QString &parte : partes)
                parte = parte.isEmpty() ? u"-"_s : parte;
            return partes.join(u' ');
        };
        elegirContacto(u"Ana"_s);
        form.elegirFila(0);
        QStringList pasos{mostrado()};
        // Picking Beto after choosing Ana's A-1 must clear both the document and the amount, and
        // show only Beto's B-1 at 50.
        elegirContacto(u"Beto"_s);
        pasos.append(mostrado());
        form.elegirFila(0);
        numero->setText(u"R-9"_s);
        monto->setText(u"20"_s);
        // Command 2 is G+N. Beto's B-1 is paid 20, after which the customer form is all empty,
        // while the supplier form keeps Beto and shows B-1 down to 30,00.
        form.cmdMenu_Click(2);
        pasos.append(mostrado());
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(pasos, (QStringList{u"Ana A-1 100.00 A-1|100,00"_s, u"Beto - - B-1|50,00"_s,
                                     despues}));
        // On both sides, Beto's entry must end at 50 less the 20 paid, which is 30.00.
        QCOMPARE(entrada(esCliente, valor(u"SELECT %1 FROM %2 WHERE EmpId = ?"_s.arg(
                                              esCliente ? u"VenId"_s : u"FacId"_s,
                                              esCliente ? u"ventas"_s : u"facturas"_s),
                                          {m_beto})
                                        .toInt()),
                 u"30.00"_s);
    }
};

PEXALO_TEST_MAIN(TestRecibos)
#include "tst_recibos.moc"
