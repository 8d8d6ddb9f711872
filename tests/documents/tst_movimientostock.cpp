// The stock movement rule on every engine: what each kind of document line does
// to its lot and to the warehouse totals, refusals that leave the whole save
// unwritten, annulments and deletions that give back exactly what moved, the
// single lot, and two workstations saving against the same rows at once.
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "data/Conexiones.h"
#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/SchemaInstaller.h"
#include "data/Transaction.h"
#include "documents/MovimientoStock.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <optional>

using namespace pexalo;
using pexalo::test::TestEngine;

namespace {

// Each kind has a header insert in nuevaCabecera, a stock call in moverLinea and a line insert in
// guardarLinea. The kinds ending in SinCompra and SinVenta are returns that refer to no document.
// VentaDesdeRemito is a sale that carries a delivery-note number, and RemitoOtroDeposito a note
// with a destination warehouse.
enum class Documento {
    Compra,
    DevolucionCompra,
    DevolucionCompraSinCompra,
    Remito,
    RemitoOtroDeposito,
    Venta,
    VentaDesdeRemito,
    DevolucionVenta,
    DevolucionVentaSinVenta,
};

// The lot a refused line names.
enum class LoteLinea { DelProducto, Borrado, DeOtroProducto, OtroLoteBorrado };

// Compared with the first line of a refusal's motivo.
const QString stockInsuficiente = QStringLiteral(
    "El Stock del Lote seleccionado no es suficiente para quitar la cantidad ingresada.");
const QString loteOrigenNoExiste = QStringLiteral("El Lote de origen ingresado no existe.");

// The main connection, used by every helper here; only the workstation cases use connections of
// their own.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// One counter for the whole run, shared by every helper. Because all cases write into the same
// database, codes, names, numbers and warehouse ids never repeat; the first call returns 1.
int siguiente()
{
    static int numero = 0;
    return ++numero;
}

// For example, texto("P") gives "P1" on the first call of the run.
QString texto(const char *prefix)
{
    return QString::fromLatin1(prefix) + QString::number(siguiente());
}

// Runs one of the named statements with its values and fails the case, naming the statement, when
// it does not succeed.
void ejecutar(const char *consulta, const QVariantList &valores)
{
    Recordset rs;
    bool ok = false;
    EjecutarConsulta(QString::fromLatin1(consulta), rs, valores, &ok);
    QVERIFY2(ok, consulta);
}

// Returns the id of the inserted row, or 0 when the statement failed; callers test for a value
// above 0.
int insertar(const char *consulta, const QVariantList &valores)
{
    Recordset rs;
    bool ok = false;
    EjecutarConsulta(QString::fromLatin1(consulta), rs, valores, &ok);
    return ok ? UltimoIdInsertado().toInt() : 0;
}

// The first value a statement returns, as the cases write it: "none" without a row.
QString valor(const char *sql, const QVariantList &valores)
{
    Recordset rs;
    if (!db().execute(QString::fromLatin1(sql), valores, &rs).ok || rs.absolutePosition() < 1)
        return QStringLiteral("none");
    return QString::number(rs.value(0).toDouble());
}

// The lot's quantity, or "none" when the lot is gone.
QString lote(int lotId)
{
    return valor("SELECT LotCantidad FROM lotes WHERE LotId = ?", {lotId});
}

// The warehouse total of a product, or "none" when the product has no row in that warehouse.
QString total(int depId, int proId)
{
    return valor("SELECT DepCantidad FROM depositos_productos WHERE DepId = ? AND ProId = ?",
                 {depId, proId});
}

// A new product with a code and a name no other call gives.
int nuevoProducto()
{
    return insertar("producto_insertar", {texto("P"), texto("Producto "), 0, QStringLiteral("u"),
                                          10.0, 6.0, QStringLiteral("$"), 22.0, 0, 0, 0, 0});
}

// Warehouse ids start above 1000 and grow with the counter; the insert's outcome is not checked.
int nuevoDeposito()
{
    const int depId = 1000 + siguiente();
    db().execute(QStringLiteral("INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                                "VALUES (?, ?, 0)"),
                 {depId, texto("Depósito ")});
    return depId;
}

// The expiry is one year after the entry date. The location is "Empresa" unless another is passed.
int nuevoLote(int proId, int depId, double cantidad, const QString &numeroLote = {},
              const QString &ubicacion = QStringLiteral("Empresa"),
              const QDate &ingreso = QDate::currentDate())
{
    return insertar("Lote_Insertar", {proId, depId, numeroLote, ingreso, ingreso.addYears(1),
                                      ubicacion, cantidad});
}

// Creates the product's row in the warehouse with that total. Cases that leave it out exercise the
// paths where the row is missing.
void ponerTotal(int depId, int proId, double cantidad)
{
    ejecutar("deposito_producto_insertar_cantidad", {depId, proId, cantidad});
}

// The default number is built on each call, so every purchase gets its own; a shared number is
// passed in only where two documents must share it.
int nuevaCompra(int depId, const QString &facNumero = texto("F"))
{
    return insertar("Factura_Insertar", {QStringLiteral("Contado"), facNumero, QDate::currentDate(),
                                         QStringLiteral("compra"), 0, depId,
                                         QStringLiteral("prueba")});
}

// remNumero stays empty except for a sale made from a delivery note.
int nuevaVenta(int depId, const QString &remNumero = {}, const QString &venNumero = texto("V"))
{
    return insertar("Venta_Insertar", {QStringLiteral("Contado"), venNumero, QDate::currentDate(),
                                       depId, remNumero, 0, QStringLiteral("prueba")});
}

// A destination of 0 is a note out of the company.
int nuevoRemito(int origen, int destino)
{
    return insertar("Remito_Insertar", {texto("R"), QDate::currentDate(), origen, destino,
                                        QString(), 0, 0, QString(), QStringLiteral("prueba")});
}

// consulta chooses between the purchase-return and the sales-return insert.
int nuevaDevolucion(const char *consulta)
{
    return insertar(consulta, {QStringLiteral("Devolución"), texto("D"), QDate::currentDate(),
                               texto("N"), 0, QStringLiteral("prueba")});
}

// A product with a lot of 20 in a warehouse, and a second warehouse.
struct Escenario {
    int proId = nuevoProducto();
    int origen = nuevoDeposito();
    int destino = nuevoDeposito();
    int lotId = nuevoLote(proId, origen, 20);
};

// A stored document: its id, the document a return refers to (0: none found)
// and a delivery note's destination warehouse.
struct Cabecera {
    int id = 0;
    int referido = 0;
    int destino = 0;
};

// For a return, id is the return's own header and referido a new purchase or sale in the origin
// warehouse; the kinds without one leave referido 0. Only RemitoOtroDeposito sets a destination.
Cabecera nuevaCabecera(Documento documento, const Escenario &e)
{
    switch (documento) {
    case Documento::Compra:
        return {nuevaCompra(e.origen)};
    case Documento::DevolucionCompra:
        return {nuevaDevolucion("Factura_Devolucion_Insertar"), nuevaCompra(e.origen)};
    case Documento::DevolucionCompraSinCompra:
        return {nuevaDevolucion("Factura_Devolucion_Insertar")};
    case Documento::Remito:
        return {nuevoRemito(e.origen, 0)};
    case Documento::RemitoOtroDeposito:
        return {nuevoRemito(e.origen, e.destino), 0, e.destino};
    case Documento::Venta:
        return {nuevaVenta(e.origen)};
    case Documento::VentaDesdeRemito:
        return {nuevaVenta(e.origen, QStringLiteral("R-12"))};
    case Documento::DevolucionVenta:
        return {nuevaDevolucion("Venta_Devolucion_Insertar"), nuevaVenta(e.origen)};
    case Documento::DevolucionVentaSinVenta:
        return {nuevaDevolucion("Venta_Devolucion_Insertar")};
    }
    return {};
}

// Returns move stock through the document they refer to, not through their own header. Delivery
// notes also pass the destination and the other lot, which is 0 when there is none.
ResultadoStock moverLinea(MovimientoStock &stock, Documento documento, const Cabecera &cabecera,
                          const LineaStock &linea, int otroLote = 0)
{
    switch (documento) {
    case Documento::Compra:
        return stock.altaCompra(cabecera.id, linea);
    case Documento::DevolucionCompra:
    case Documento::DevolucionCompraSinCompra:
        return stock.bajaDevolucionCompra(cabecera.referido, linea);
    case Documento::Remito:
    case Documento::RemitoOtroDeposito:
        return stock.bajaRemito(cabecera.id, cabecera.destino, linea, otroLote);
    case Documento::Venta:
    case Documento::VentaDesdeRemito:
        return stock.bajaVenta(cabecera.id, linea);
    case Documento::DevolucionVenta:
    case Documento::DevolucionVentaSinVenta:
        return stock.altaDevolucionVenta(cabecera.referido, linea);
    }
    return {};
}

// The line insert of each kind, with the flag its movement gave.
void guardarLinea(Documento documento, int docId, const LineaStock &l, int movido)
{
    const QString moneda = QStringLiteral("$");
    switch (documento) {
    case Documento::Compra:
        ejecutar("Factura_Producto_Insertar",
                 {docId, l.proId, 6.0, moneda, 22.0, l.cantidad, movido, l.lotId});
        return;
    case Documento::DevolucionCompra:
    case Documento::DevolucionCompraSinCompra:
        ejecutar("factura_devolucion_producto_insertar",
                 {docId, l.proId, 6.0, 10.0, moneda, 22.0, l.cantidad, movido, l.lotId});
        return;
    case Documento::Remito:
    case Documento::RemitoOtroDeposito:
        ejecutar("Remito_Producto_Insertar",
                 {docId, l.proId, 10.0, 6.0, moneda, 22.0, l.cantidad, movido, l.lotId});
        return;
    case Documento::Venta:
    case Documento::VentaDesdeRemito:
        ejecutar("venta_producto_insertar",
                 {docId, l.proId, 6.0, 10.0, moneda, 22.0, l.cantidad, movido, l.lotId});
        return;
    case Documento::DevolucionVenta:
    case Documento::DevolucionVentaSinVenta:
        ejecutar("venta_devolucion_producto_insertar",
                 {docId, l.proId, 6.0, 10.0, moneda, 22.0, l.cantidad, movido, l.lotId});
        return;
    }
}

// A document of one line stored in a save of its own, as its form stores it:
// the line moves, then it is inserted with the flag the movement gave. The
// document's id, 0 when the save failed.
int guardar(MovimientoStock &stock, Documento documento, const Escenario &e,
            const LineaStock &linea, int otroLote = 0, ResultadoStock *resultado = nullptr)
{
    // The header is created inside the same save, so it shares the save's outcome. A refused
    // movement returns 0 before commit is reached.
    Transaction save(db());
    const Cabecera cabecera = nuevaCabecera(documento, e);
    const ResultadoStock movimiento = moverLinea(stock, documento, cabecera, linea, otroLote);
    if (resultado)
        *resultado = movimiento;
    if (!movimiento.ok())
        return 0;
    guardarLinea(documento, cabecera.id, linea, movimiento.banderaMovido());
    return save.commit() ? cabecera.id : 0;
}

} // namespace

// Lets both enums serve as data columns.
Q_DECLARE_METATYPE(Documento)
Q_DECLARE_METATYPE(LoteLinea)

class TestMovimientoStock : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

private slots:
    // One database per engine for the whole program; every case makes products,
    // warehouses and lots of its own, so the order the cases run in does not matter.
    void initTestCase()
    {
        // Set before any schema is installed, so every engine is prepared with the same login and
        // module setting.
        estado().LoginActual = QStringLiteral("prueba");
        estado().ModuloCuentaCorriente = QStringLiteral("No");
        // Install errors are kept for each engine; init hands them to usarMotorConEsquema.
        m_installErrors = test::instalarEsquemaEnCadaMotor();
    }

    void init()
    {
        // initTestCase has no data tag, so the engine is chosen only for the data-driven cases,
        // which are all the others.
        if (QTest::currentDataTag())
            test::usarMotorConEsquema(m_installErrors);
    }

    void cleanup() { CerrarConexion(); }

    // A lot of 20, an origin total of 50 when its row exists, a destination
    // total of 7 when its row exists, and one line of 5.
    void movesLotAndTotalsByDocumentKind_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Documento>("documento");
        QTest::addColumn<bool>("filaOrigen");
        QTest::addColumn<bool>("filaDestino");
        QTest::addColumn<QString>("esperado");
        struct Row {
            const char *name;
            Documento documento;
            bool filaOrigen;
            bool filaDestino;
            const char *esperado;
        };
        const Row rows[] = {
            {"purchase", Documento::Compra, true, false,
             "lot 25, origin 55, destination none, moved 1"},
            {"purchase creates the warehouse row", Documento::Compra, false, false,
             "lot 25, origin 5, destination none, moved 1"},
            {"purchase return", Documento::DevolucionCompra, true, false,
             "lot 15, origin 45, destination none, moved 1"},
            {"purchase return skips a missing row", Documento::DevolucionCompra, false, false,
             "lot 15, origin none, destination none, moved 1"},
            {"purchase return without its purchase", Documento::DevolucionCompraSinCompra, true,
             false, "lot 20, origin 50, destination none, moved 0"},
            {"delivery note out of the company", Documento::Remito, true, true,
             "lot 15, origin 45, destination 7, moved 1"},
            {"delivery note skips a missing origin row", Documento::Remito, false, false,
             "lot 15, origin none, destination none, moved 1"},
            {"delivery note to another warehouse", Documento::RemitoOtroDeposito, true, true,
             "lot 15, origin 45, destination 12, moved 1"},
            {"delivery note creates the destination row", Documento::RemitoOtroDeposito, true,
             false, "lot 15, origin 45, destination 5, moved 1"},
            {"delivery note, only the destination row", Documento::RemitoOtroDeposito, false,
             false, "lot 15, origin none, destination 5, moved 1"},
            {"sale", Documento::Venta, true, false,
             "lot 15, origin 45, destination none, moved 1"},
            {"sale skips a missing row", Documento::Venta, false, false,
             "lot 15, origin none, destination none, moved 1"},
            {"sale from a delivery note", Documento::VentaDesdeRemito, true, false,
             "lot 20, origin 50, destination none, moved 0"},
            {"sales return", Documento::DevolucionVenta, true, false,
             "lot 25, origin 55, destination none, moved 1"},
            {"sales return skips a missing row", Documento::DevolucionVenta, false, false,
             "lot 25, origin none, destination none, moved 1"},
            {"sales return without its sale", Documento::DevolucionVentaSinVenta, true, false,
             "lot 20, origin 50, destination none, moved 0"},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.documento << row.filaOrigen << row.filaDestino
                    << QString::fromLatin1(row.esperado);
            }
        }
    }
    void movesLotAndTotalsByDocumentKind()
    {
        QFETCH(Documento, documento);
        QFETCH(bool, filaOrigen);
        QFETCH(bool, filaDestino);
        QFETCH(QString, esperado);
        const Escenario e;
        if (filaOrigen)
            ponerTotal(e.origen, e.proId, 50);
        if (filaDestino)
            ponerTotal(e.destino, e.proId, 7);
        MovimientoStock stock(db());
        ResultadoStock resultado;
        // The failure text shows why the movement was refused.
        QVERIFY2(guardar(stock, documento, e, {e.proId, e.lotId, 5}, 0, &resultado) > 0,
                 qPrintable(resultado.motivo));
        QCOMPARE(QStringLiteral("lot %1, origin %2, destination %3, moved %4")
                     .arg(lote(e.lotId), total(e.origen, e.proId), total(e.destino, e.proId))
                     .arg(resultado.banderaMovido()),
                 esperado);
    }

    // Two documents share a number; the return moves the warehouse of the one chosen.
    void returnMovesTheWarehouseOfTheChosenDocument_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("deCompra");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: purchase return", qPrintable(engine.name))
                << engine << true << QStringLiteral("first 50, chosen 45");
            QTest::addRow("%s: sales return", qPrintable(engine.name))
                << engine << false << QStringLiteral("first 50, chosen 55");
        }
    }
    void returnMovesTheWarehouseOfTheChosenDocument()
    {
        QFETCH(bool, deCompra);
        QFETCH(QString, esperado);
        const Escenario e;
        ponerTotal(e.origen, e.proId, 50);
        ponerTotal(e.destino, e.proId, 50);
        const QString compartido = texto("N");
        const LineaStock linea{e.proId, e.lotId, 5};
        MovimientoStock stock(db());
        ResultadoStock resultado;
        // Two purchases, or two sales, share one number in different warehouses; the return refers
        // by id to the second one. Only that one's warehouse moves: 50−5=45 for a purchase return,
        // 50+5=55 for a sales return, while the first stays 50.
        if (deCompra) {
            nuevaCompra(e.origen, compartido);
            resultado = stock.bajaDevolucionCompra(nuevaCompra(e.destino, compartido), linea);
        } else {
            nuevaVenta(e.origen, {}, compartido);
            resultado = stock.altaDevolucionVenta(nuevaVenta(e.destino, {}, compartido), linea);
        }
        QVERIFY2(resultado.ok(), qPrintable(resultado.motivo));
        QCOMPARE(QStringLiteral("first %1, chosen %2")
                     .arg(total(e.origen, e.proId), total(e.destino, e.proId)),
                 esperado);
    }

    // A note out of the company takes 5 from a lot of 20 into another lot of 3.
    // "%1" in the description stands for the other lot's id.
    void deliveryNoteIntoAnotherLotEntersItThroughAPurchase_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("numeroLote");
        QTest::addColumn<QString>("descripcion");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: named by its number", qPrintable(engine.name))
                << engine << QStringLiteral("A12")
                << QStringLiteral("Entrada Autogenerada a Estantería 3(A12)");
            QTest::addRow("%s: number 0", qPrintable(engine.name))
                << engine << QStringLiteral("0")
                << QStringLiteral("Entrada Autogenerada a Estantería 3(%1)");
            QTest::addRow("%s: no number", qPrintable(engine.name))
                << engine << QString() << QStringLiteral("Entrada Autogenerada a Estantería 3(%1)");
        }
    }
    void deliveryNoteIntoAnotherLotEntersItThroughAPurchase()
    {
        QFETCH(QString, numeroLote);
        QFETCH(QString, descripcion);
        const Escenario e;
        ponerTotal(e.origen, e.proId, 50);
        // The other lot is in the same warehouse at "Estantería 3", holding 3.
        const int otroLote =
            nuevoLote(e.proId, e.origen, 3, numeroLote, QStringLiteral("Estantería 3"));
        MovimientoStock stock(db());
        ResultadoStock resultado;
        const int remId = guardar(stock, Documento::Remito, e, {e.proId, e.lotId, 5}, otroLote,
                                  &resultado);
        QVERIFY2(remId > 0, qPrintable(resultado.motivo));
        // 20−5=15 leaves the lot, the other lot gets 3+5=8, and the origin total goes from 50 to
        // 45.
        QCOMPARE(QStringLiteral("lot %1, other lot %2, origin %3")
                     .arg(lote(e.lotId), lote(otroLote), total(e.origen, e.proId)),
                 QStringLiteral("lot 15, other lot 8, origin 45"));

        Recordset entrada;
        // The movement records the entry into the other lot as a purchase, whose id comes back in
        // facIdEntrada.
        db().execute(QStringLiteral("SELECT f.TipDocDescripcion, f.FacNumero, f.FacDescripcion, "
                                    "f.RemId, fp.ProId, fp.FacProCantidad, fp.LotId, "
                                    "fp.FacProAltaStock "
                                    "FROM facturas f "
                                    "INNER JOIN facturas_productos fp ON fp.FacId = f.FacId "
                                    "WHERE f.FacId = ?"),
                     {resultado.facIdEntrada}, &entrada);
        // The row count comes first, so a second line in the entry purchase also fails the
        // comparison.
        QStringList valores{QString::number(entrada.recordCount())};
        for (int i = 0; i < entrada.fieldCount(); ++i)
            valores.append(entrada.value(i).toString());
        // The entry is a "Factura" with no number, whose description names the location and the
        // lot number. It points at the delivery note and holds one line of 5 into the other lot,
        // flagged as moved. A lot numbered "0" or with no number is named by its id instead.
        const QStringList esperado{QStringLiteral("1"),
                                   QStringLiteral("Factura"),
                                   QString(),
                                   QString(descripcion).replace(QLatin1String("%1"),
                                                                QString::number(otroLote)),
                                   QString::number(remId),
                                   QString::number(e.proId),
                                   QStringLiteral("5"),
                                   QString::number(otroLote),
                                   QStringLiteral("1")};
        QCOMPARE(valores, esperado);
    }

    // The note took 5 from a lot of 20 into another lot of 3, and 2 from a
    // second product's lot of 10 out of the company.
    void deliveryNoteAnnulmentGivesBackExactlyOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : test::testEngines()) {
            // Annulling gives 5 back to the lot (20) and takes them from the other lot (3), and
            // gives the second lot back its 2 (10). The origin total stays at 45, every flag goes
            // to 0 and the note is marked annulled.
            QTest::addRow("%s: entry still in its lot", qPrintable(engine.name))
                << engine << QString()
                << QStringLiteral("lots 20 3 10, origin 45, moved 0, entry 0, annulled 1");
            // The entry was already deleted and its 5 taken back out of the other lot, so the
            // annulment restores only the lots of the note. The entry's row is gone and reads
            // "none".
            QTest::addRow("%s: entry already deleted", qPrintable(engine.name))
                << engine << QStringLiteral("delete the entry")
                << QStringLiteral("lots 20 3 10, origin 45, moved 0, entry none, annulled 1");
            // After 6 are sold, the other lot holds 2 (8−6), fewer than the 5 the entry put there.
            // The annulment changes nothing, the flags stay set (1+1=2), and the note stays
            // unannulled.
            QTest::addRow("%s: entry sold meanwhile", qPrintable(engine.name))
                << engine << QStringLiteral("sell 6 from the other lot")
                << QStringLiteral("lots 15 2 8, origin 39, moved 2, entry 1, annulled 0");
        }
    }
    void deliveryNoteAnnulmentGivesBackExactlyOnce()
    {
        QFETCH(QString, antes);
        QFETCH(QString, esperado);
        const Escenario e;
        const int segundoProducto = nuevoProducto();
        ponerTotal(e.origen, e.proId, 50);
        const int otroLote = nuevoLote(e.proId, e.origen, 3);
        const int segundoLote = nuevoLote(segundoProducto, e.origen, 10);
        MovimientoStock stock(db());
        const int remId = nuevoRemito(e.origen, 0);
        int entrada = 0;
        {
            // Both lines go in one save: the first into the other lot through an entry purchase,
            // the second out of the company.
            Transaction save(db());
            const LineaStock primera{e.proId, e.lotId, 5};
            const ResultadoStock alOtroLote = stock.bajaRemito(remId, 0, primera, otroLote);
            QVERIFY2(alOtroLote.ok(), qPrintable(alOtroLote.motivo));
            guardarLinea(Documento::Remito, remId, primera, alOtroLote.banderaMovido());
            const LineaStock segunda{segundoProducto, segundoLote, 2};
            const ResultadoStock fuera = stock.bajaRemito(remId, 0, segunda);
            QVERIFY2(fuera.ok(), qPrintable(fuera.motivo));
            guardarLinea(Documento::Remito, remId, segunda, fuera.banderaMovido());
            QVERIFY(save.commit());
            entrada = alOtroLote.facIdEntrada;
        }
        if (antes == QLatin1String("delete the entry")) {
            // The same order a purchase deletion keeps: its stock is taken back, then its lines
            // and its header are deleted, in one transaction.
            Transaction deletion(db());
            QVERIFY(stock.quitarCompra(entrada).ok());
            for (const char *tabla : {"facturas_productos", "facturas"}) {
                QVERIFY(db().execute(QStringLiteral("DELETE FROM %1 WHERE FacId = ?")
                                         .arg(QLatin1String(tabla)),
                                     {entrada})
                            .ok);
            }
            QVERIFY(deletion.commit());
        } else if (!antes.isEmpty()) {
            QVERIFY(guardar(stock, Documento::Venta, e, {e.proId, otroLote, 6}) > 0);
        }
        // One snapshot of every quantity and flag the annulment could touch.
        const auto estadoRemito = [&] {
            return QStringLiteral("lots %1 %2 %3, origin %4, moved %5, entry %6, annulled %7")
                .arg(lote(e.lotId), lote(otroLote), lote(segundoLote), total(e.origen, e.proId),
                     valor("SELECT SUM(RemProBajaStock) FROM remitos_productos WHERE RemId = ?",
                           {remId}),
                     valor("SELECT FacProAltaStock FROM facturas_productos WHERE FacId = ?",
                           {entrada}),
                     valor("SELECT RemAnulado FROM remitos WHERE RemId = ?", {remId}));
        };
        stock.anularRemito(remId);
        const QString anulado = estadoRemito();
        // A second annulment must leave everything exactly as the first did.
        stock.anularRemito(remId);
        QCOMPARE(estadoRemito(), anulado);
        QCOMPARE(anulado, esperado);
    }

    // A lot of 20 and a line of 5; the lot and the warehouse total after the
    // save, after the annulment and after annulling again. An annulment gives
    // lots back and leaves warehouse totals as the save left them.
    void annulmentGivesBackOnlyMovedLines_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Documento>("documento");
        QTest::addColumn<std::optional<DocumentoAnulable>>("tipo");
        QTest::addColumn<QString>("esperado");
        struct Row {
            const char *name;
            Documento documento;
            std::optional<DocumentoAnulable> tipo; // none for a delivery note
            const char *esperado;
        };
        // Annulment gives the lot back (15→20, or 25→20 for a sales return) and leaves the total
        // where the save put it. Lines saved with flag 0 give nothing back, and annulling again
        // changes nothing.
        const Row rows[] = {
            {"sale", Documento::Venta, DocumentoAnulable::Venta,
             "saved 15 (total 15), annulled 20 (total 15), again 20 (total 15)"},
            {"sale from a delivery note", Documento::VentaDesdeRemito, DocumentoAnulable::Venta,
             "saved 20 (total 20), annulled 20 (total 20), again 20 (total 20)"},
            {"purchase return", Documento::DevolucionCompra, DocumentoAnulable::DevolucionCompra,
             "saved 15 (total 15), annulled 20 (total 15), again 20 (total 15)"},
            {"purchase return without its purchase", Documento::DevolucionCompraSinCompra,
             DocumentoAnulable::DevolucionCompra,
             "saved 20 (total 20), annulled 20 (total 20), again 20 (total 20)"},
            {"sales return", Documento::DevolucionVenta, DocumentoAnulable::DevolucionVenta,
             "saved 25 (total 25), annulled 20 (total 25), again 20 (total 25)"},
            {"sales return without its sale", Documento::DevolucionVentaSinVenta,
             DocumentoAnulable::DevolucionVenta,
             "saved 20 (total 20), annulled 20 (total 20), again 20 (total 20)"},
            {"delivery note", Documento::Remito, std::nullopt,
             "saved 15 (total 15), annulled 20 (total 15), again 20 (total 15)"},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.documento << row.tipo << QString::fromLatin1(row.esperado);
            }
        }
    }
    void annulmentGivesBackOnlyMovedLines()
    {
        QFETCH(Documento, documento);
        QFETCH(std::optional<DocumentoAnulable>, tipo);
        QFETCH(QString, esperado);
        const Escenario e;
        // The total row exists for every row of this case, so its value after the save shows the
        // save moved it.
        ponerTotal(e.origen, e.proId, 20);
        MovimientoStock stock(db());
        const int docId = guardar(stock, documento, e, {e.proId, e.lotId, 5});
        QVERIFY(docId > 0);
        const auto cantidades = [&] {
            return QStringLiteral("%1 (total %2)").arg(lote(e.lotId), total(e.origen, e.proId));
        };
        const QString guardado = cantidades();
        const auto anular = [&] {
            // Documents with an annulment kind go through AnularDocumento; delivery notes go
            // through anularRemito.
            if (tipo)
                QVERIFY(AnularDocumento(*tipo, docId));
            else
                QVERIFY(stock.anularRemito(docId).ok());
        };
        anular();
        const QString anulado = cantidades();
        anular();
        QCOMPARE(QStringLiteral("saved %1, annulled %2, again %3")
                     .arg(guardado, anulado, cantidades()),
                 esperado);
    }

    // One save of two lines: the first takes 4 from another product's lot of 10,
    // the second is refused; nothing of the save stays.
    void refusedLineLeavesTheSaveUnwritten_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Documento>("documento");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<LoteLinea>("loteLinea");
        QTest::addColumn<QString>("motivo");
        struct Row {
            const char *name;
            Documento documento;
            double cantidad;
            LoteLinea loteLinea;
            QString motivo;
        };
        // Each refused line: more than the lot's 20 units, a lot that no longer exists, another
        // product's lot, zero units, or a deleted other lot for a note.
        const Row rows[] = {
            {"purchase return larger than the lot", Documento::DevolucionCompra, 26,
             LoteLinea::DelProducto, stockInsuficiente},
            {"delivery note larger than the lot", Documento::Remito, 26, LoteLinea::DelProducto,
             stockInsuficiente},
            {"sale larger than the lot", Documento::Venta, 26, LoteLinea::DelProducto,
             stockInsuficiente},
            {"sale from a lot that is gone", Documento::Venta, 5, LoteLinea::Borrado,
             loteOrigenNoExiste},
            {"sale from another product's lot", Documento::Venta, 5, LoteLinea::DeOtroProducto,
             loteOrigenNoExiste},
            {"sale of nothing", Documento::Venta, 0, LoteLinea::DelProducto,
             QStringLiteral("La Cantidad debe ser mayor que 0.")},
            {"purchase into a lot that is gone", Documento::Compra, 5, LoteLinea::Borrado,
             QStringLiteral("El Lote Destino ingresado no existe.")},
            {"delivery note into another lot that is gone", Documento::RemitoOtroDeposito, 5,
             LoteLinea::OtroLoteBorrado, QStringLiteral("El Otro Lote ingresado no existe.")},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.documento << row.cantidad << row.loteLinea << row.motivo;
            }
        }
    }
    void refusedLineLeavesTheSaveUnwritten()
    {
        QFETCH(Documento, documento);
        QFETCH(double, cantidad);
        QFETCH(LoteLinea, loteLinea);
        QFETCH(QString, motivo);
        const Escenario e;
        const int otroProducto = nuevoProducto();
        ponerTotal(e.origen, e.proId, 50);
        ponerTotal(e.origen, otroProducto, 50);
        const int loteOtroProducto = nuevoLote(otroProducto, e.origen, 10);
        // Created and then deleted, so its id names no lot.
        const int borrado = nuevoLote(e.proId, e.origen, 0);
        db().execute(QStringLiteral("DELETE FROM lotes WHERE LotId = ?"), {borrado});
        LineaStock rechazada{e.proId, e.lotId, cantidad};
        int otroLote = 0;
        if (loteLinea == LoteLinea::Borrado)
            rechazada.lotId = borrado;
        else if (loteLinea == LoteLinea::DeOtroProducto)
            rechazada.lotId = loteOtroProducto;
        else if (loteLinea == LoteLinea::OtroLoteBorrado)
            otroLote = borrado;
        // Counted before the save, so an entry purchase that outlived the refusal would show.
        const QString comprasAntes = valor("SELECT COUNT(*) FROM facturas", {});

        MovimientoStock stock(db());
        ResultadoStock resultado;
        bool confirmado = true;
        {
            Transaction save(db());
            const Cabecera cabecera = nuevaCabecera(documento, e);
            const LineaStock primera{otroProducto, loteOtroProducto, 4};
            // The first line of the save succeeds, and its line row is inserted with flag 1.
            QVERIFY(moverLinea(stock, documento, cabecera, primera).ok());
            guardarLinea(documento, cabecera.id, primera, 1);
            resultado = moverLinea(stock, documento, cabecera, rechazada, otroLote);
            // After a refused line the save cannot be committed, which undoes the first line and
            // the header as well.
            confirmado = save.commit();
        }
        // A refusal has no partial effect and its reason comes first in motivo.
        QCOMPARE(resultado.falla, ResultadoStock::Falla::Rechazo);
        QVERIFY(!resultado.movido);
        QCOMPARE(resultado.motivo.section(QLatin1Char('\n'), 0, 0), motivo);
        QVERIFY(!confirmado);
        // Both lots keep 20 and 10, both totals keep 50, the second warehouse gets no row, and no
        // purchase stays.
        QCOMPARE(QStringLiteral("lots %1 %2, totals %3 %4 %5, purchases %6")
                     .arg(lote(e.lotId), lote(loteOtroProducto), total(e.origen, e.proId),
                          total(e.origen, otroProducto), total(e.destino, otroProducto),
                          valor("SELECT COUNT(*) FROM facturas", {})),
                 QStringLiteral("lots 20 10, totals 50 50 none, purchases ") + comprasAntes);
    }

    // A purchase of two lines, 10 into lot A and 4 into lot B, is deleted.
    void purchaseDeletionTakesBackOrRefuses_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<double>("vendidoDeB");
        QTest::addColumn<QString>("esperado");
        const QString sinStock = QStringLiteral(
            "No es posible eliminar la compra seleccionada porque no hay suficientes unidades en "
            "stock de alguno de los productos que contiene.");
        for (const TestEngine &engine : test::testEngines()) {
            // Deleting takes 10 from lot A and 4 from lot B, leaving both at 0. The totals the
            // purchase created, 10 and 4, stay, and every flag goes to 0.
            QTest::addRow("%s: lots still hold it", qPrintable(engine.name))
                << engine << 0.0 << QStringLiteral("taken back; lots 0 0, totals 10 4, moved 0");
            // With 3 sold, lot B holds 1, below its line of 4, so the whole deletion is refused.
            // Lot A also keeps its 10 and both flags stay set.
            QTest::addRow("%s: lot B sold below the line", qPrintable(engine.name))
                << engine << 3.0 << sinStock + QStringLiteral("; lots 10 1, totals 10 4, moved 2");
        }
    }
    void purchaseDeletionTakesBackOrRefuses()
    {
        QFETCH(double, vendidoDeB);
        QFETCH(QString, esperado);
        const Escenario a;
        const Escenario b;
        // Both new lots are in a's origin warehouse, where the purchase goes.
        const int loteA = nuevoLote(a.proId, a.origen, 0);
        const int loteB = nuevoLote(b.proId, a.origen, 0);
        MovimientoStock stock(db());
        const int facId = nuevaCompra(a.origen);
        {
            Transaction save(db());
            for (const LineaStock &linea :
                 {LineaStock{a.proId, loteA, 10}, LineaStock{b.proId, loteB, 4}}) {
                QVERIFY(stock.altaCompra(facId, linea).ok());
                guardarLinea(Documento::Compra, facId, linea, 1);
            }
            QVERIFY(save.commit());
        }
        // The sale's header is in b's origin, which has no row for the product, so the total read
        // for b's product in a's origin stays 4.
        if (vendidoDeB > 0)
            QVERIFY(guardar(stock, Documento::Venta, b, {b.proId, loteB, vendidoDeB}) > 0);
        const ResultadoStock resultado = stock.quitarCompra(facId);
        QCOMPARE(QStringLiteral("%1; lots %2 %3, totals %4 %5, moved %6")
                     .arg(resultado.ok() ? QStringLiteral("taken back") : resultado.motivo,
                          lote(loteA), lote(loteB), total(a.origen, a.proId),
                          total(a.origen, b.proId),
                          valor("SELECT SUM(FacProAltaStock) FROM facturas_productos "
                                "WHERE FacId = ?",
                                {facId})),
                 esperado);
    }

    // Three lines of one document in one transaction: the header is read
    // once, and each line sends two statements, its warehouse total (created
    // by the first purchase line, summed by the next) and its lot. Outside a
    // transaction every line reads the header again.
    void entryLinesReadTheHeaderOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("compra");
        QTest::addColumn<bool>("enTransaccion");
        QTest::addColumn<int>("sentencias");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : test::testEngines()) {
            // A purchase in one transaction: 1 header read and 2 statements for each of the 3
            // lines, 7 in all. Three lines of 2 put 26 in the lot and 6 in the total the first
            // line created.
            QTest::addRow("%s: purchase", qPrintable(engine.name))
                << engine << true << true << 7 << QStringLiteral("lot 26, total 6");
            // A sale also sends 7 statements and leaves 20−6=14 in the lot and 50−6=44 in the
            // total.
            QTest::addRow("%s: sale", qPrintable(engine.name))
                << engine << false << true << 7 << QStringLiteral("lot 14, total 44");
            // With a transaction for each line, every line reads the header again: 3 × (1+2) = 9.
            QTest::addRow("%s: purchase, a transaction per line", qPrintable(engine.name))
                << engine << true << false << 9 << QStringLiteral("lot 26, total 6");
        }
    }
    void entryLinesReadTheHeaderOnce()
    {
        QFETCH(bool, compra);
        QFETCH(bool, enTransaccion);
        QFETCH(int, sentencias);
        QFETCH(QString, esperado);
        const Escenario e;
        if (!compra)
            ponerTotal(e.origen, e.proId, 50);
        const int documento = compra ? nuevaCompra(e.origen) : nuevaVenta(e.origen);
        MovimientoStock stock(db());
        // The outer transaction exists only in the rows that want one.
        std::optional<Transaction> save;
        if (enTransaccion)
            save.emplace(db());
        qint64 enviadas = 0;
        for (int linea = 0; linea < 3; ++linea) {
            const qint64 antes = db().statementsSent();
            const ResultadoStock movido = compra
                ? stock.altaCompra(documento, {e.proId, e.lotId, 2})
                : stock.bajaVenta(documento, {e.proId, e.lotId, 2});
            QVERIFY2(movido.ok(), qPrintable(movido.motivo));
            // A transaction of its own begins and ends around the line: not counted.
            enviadas += db().statementsSent() - antes
                - (enTransaccion ? 0 : (db().dialect().beginsWithStatement() ? 2 : 1));
        }
        if (save)
            QVERIFY(save->commit());
        QCOMPARE(enviadas, qint64(sentencias));
        QCOMPARE(QStringLiteral("lot %1, total %2").arg(lote(e.lotId), total(e.origen, e.proId)),
                 esperado);
    }

    // Entry dates of the lots already there, in days before today; the index
    // of the lot expected, -1 for a new one.
    void singleLotIsTheFirstOrCreatedOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QList<int>>("diasAtras");
        QTest::addColumn<int>("esperado");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: no lot yet", qPrintable(engine.name))
                << engine << QList<int>{} << -1;
            // 9 days back is the earliest entry, index 1.
            QTest::addRow("%s: the earliest entry", qPrintable(engine.name))
                << engine << QList<int>{3, 9, 5} << 1;
            // With equal entry dates the lot stored first, which has the lower id, is chosen.
            QTest::addRow("%s: same entry date, lowest id", qPrintable(engine.name))
                << engine << QList<int>{4, 4} << 0;
        }
    }
    void singleLotIsTheFirstOrCreatedOnce()
    {
        QFETCH(QList<int>, diasAtras);
        QFETCH(int, esperado);
        const int proId = nuevoProducto();
        const int depId = nuevoDeposito();
        // An older lot of the product in another warehouse is never the one.
        nuevoLote(proId, nuevoDeposito(), 0, {}, {}, QDate::currentDate().addDays(-30));
        QList<int> lotes;
        for (int dias : diasAtras)
            lotes.append(nuevoLote(proId, depId, 1, {}, {}, QDate::currentDate().addDays(-dias)));
        MovimientoStock stock(db());
        const ResultadoStock pedido = stock.loteUnico(proId, depId);
        // Asking twice must give the same lot, not create a second one.
        const ResultadoStock repetido = stock.loteUnico(proId, depId);
        QVERIFY2(pedido.ok() && repetido.ok(), qPrintable(pedido.motivo + repetido.motivo));
        QCOMPARE(repetido.lotId, pedido.lotId);
        if (esperado >= 0) {
            QCOMPARE(pedido.lotId, lotes.at(esperado));
            return;
        }
        // For a product without lots, a purchase of 10 into the returned id shows the lot exists.
        // The query then checks it is the only lot, with no number, both dates today, at
        // "Empresa", holding 10.
        QVERIFY(stock.altaCompra(nuevaCompra(depId), {proId, pedido.lotId, 10}).ok());
        Recordset creado;
        db().execute(QStringLiteral("SELECT LotId, LotNumero, LotIngreso, LotVencimiento, "
                                    "LotUbicacion, LotCantidad FROM lotes "
                                    "WHERE ProId = ? AND DepId = ?"),
                     {proId, depId}, &creado);
        const QString hoy = QDate::currentDate().toString(Qt::ISODate);
        const QStringList valores{QString::number(creado.recordCount()),
                                  creado.value(0).toString(),
                                  creado.value(1).toString(),
                                  creado.value(2).toDate().toString(Qt::ISODate),
                                  creado.value(3).toDate().toString(Qt::ISODate),
                                  creado.value(4).toString(),
                                  creado.value(5).toString()};
        const QStringList esperados{QStringLiteral("1"), QString::number(pedido.lotId), QString(),
                                    hoy, hoy, QStringLiteral("Empresa"), QStringLiteral("10")};
        QCOMPARE(valores, esperados);
    }

    // Two workstations sell 12 units each, one at a time and both at the same
    // moment, from one lot of 15. Without a warehouse row nothing but the lot
    // orders the two.
    void twoWorkstationsTakingFromOneLotLoseNothing_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("conFila");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : test::testEngines()) {
            // 24 attempts of 1 unit against 15: exactly 15 sell, 9 are refused, nothing fails, and
            // the total goes from 100 to 85.
            QTest::addRow("%s: warehouse row", qPrintable(engine.name))
                << engine << true
                << QStringLiteral("sold 15, refused 9, failed 0, lot 0, total 85");
            QTest::addRow("%s: no warehouse row", qPrintable(engine.name))
                << engine << false
                << QStringLiteral("sold 15, refused 9, failed 0, lot 0, total none");
        }
    }
    void twoWorkstationsTakingFromOneLotLoseNothing()
    {
        QFETCH(TestEngine, engine);
        QFETCH(bool, conFila);
        QFETCH(QString, esperado);
        const Escenario e;
        db().execute(QStringLiteral("UPDATE lotes SET LotCantidad = 15 WHERE LotId = ?"),
                     {e.lotId});
        if (conFila)
            ponerTotal(e.origen, e.proId, 100);
        const int venId = nuevaVenta(e.origen);
        std::atomic<int> vendidas = 0;
        std::atomic<int> rechazadas = 0;
        std::atomic<int> fallidas = 0;
        QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            MovimientoStock stock(connection);
            for (int i = 0; i < 12; ++i) {
                // Each attempt of one workstation meets the other's at together() and runs in its
                // own transaction.
                puesto.together();
                Transaction save(connection);
                const ResultadoStock resultado = stock.bajaVenta(venId, {e.proId, e.lotId, 1});
                // A refusal is counted apart from a failed movement or commit; the expected string
                // allows none of the latter.
                if (resultado.falla == ResultadoStock::Falla::Rechazo)
                    ++rechazadas;
                else if (resultado.ok() && save.commit())
                    ++vendidas;
                else
                    ++fallidas;
            }
        }));
        QCOMPARE(QStringLiteral("sold %1, refused %2, failed %3, lot %4, total %5")
                     .arg(vendidas.load())
                     .arg(rechazadas.load())
                     .arg(fallidas.load())
                     .arg(lote(e.lotId), total(e.origen, e.proId)),
                 esperado);
    }

    // Ten rounds: each time two workstations annul the same stored delivery
    // note or sale, or delete the same purchase, at the same moment. A lot of
    // 20 saw a line of 5; it must end where one annulment or deletion leaves
    // it, every round.
    void twoWorkstationsAnnullingOneDocumentGiveBackOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("total"); // the warehouse's, of 20, as the save left it
        for (const TestEngine &engine : test::testEngines()) {
            // The warehouse total each save leaves from 20: 15 after a note or a sale, 25 after a
            // purchase.
            for (const auto &[tipo, total] : {std::pair{"Remito", "15"}, std::pair{"Compra", "25"},
                                              std::pair{"Venta", "15"}}) {
                QTest::addRow("%s: %s", qPrintable(engine.name), tipo)
                    << engine << QString::fromLatin1(tipo) << QString::fromLatin1(total);
            }
        }
    }
    void twoWorkstationsAnnullingOneDocumentGiveBackOnce()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QString, tipo);
        QFETCH(QString, total);
        constexpr int rondas = 10;
        const Documento documento = tipo == QLatin1String("Remito") ? Documento::Remito
            : tipo == QLatin1String("Compra")                       ? Documento::Compra
                                                                    : Documento::Venta;
        struct Ronda {
            int lotId = 0;
            int docId = 0;
            int depId = 0;
            int proId = 0;
        };
        QList<Ronda> guardadas;
        MovimientoStock stock(db());
        // All rounds are stored on the main connection before the workstations start, each with a
        // scenario of its own.
        for (int i = 0; i < rondas; ++i) {
            const Escenario e;
            ponerTotal(e.origen, e.proId, 20);
            const int docId = guardar(stock, documento, e, {e.proId, e.lotId, 5});
            QVERIFY(docId > 0);
            guardadas.append({e.lotId, docId, e.origen, e.proId});
        }
        std::atomic<int> fallidas = 0;
        QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &estacion) {
            DatabaseConnection &connection = estacion.connection;
            MovimientoStock puesto(connection);
            for (const Ronda &ronda : guardadas) {
                estacion.together();
                Transaction anulacion(connection);
                bool ok = false;
                if (documento == Documento::Remito) {
                    // Both workstations annul or delete the same document in each round. The one
                    // that comes second must still succeed without giving anything back a second
                    // time.
                    ok = puesto.anularRemito(ronda.docId).ok();
                } else if (documento == Documento::Venta) {
                    ok = AnularDocumento(connection, DocumentoAnulable::Venta, ronda.docId);
                } else {
                    // The deletion of a purchase: its stock, then its rows.
                    ok = puesto.quitarCompra(ronda.docId).ok();
                    // A workstation whose deletes find no rows still counts as succeeding, so only
                    // statements that fail count as failures.
                    for (const char *tabla : {"facturas_productos", "facturas"}) {
                        ok = ok
                            && connection
                                   .execute(QStringLiteral("DELETE FROM %1 WHERE FacId = ?")
                                                .arg(QLatin1String(tabla)),
                                            {ronda.docId})
                                   .ok;
                    }
                }
                if (!ok || !anulacion.commit())
                    ++fallidas;
            }
        }));
        // The purchase put 5 in and its deletion takes them out; the note and the
        // sale took 5 and their annulment gives them back: 20 either way.
        // Neither changes the warehouse total the save left.
        int mal = 0;
        int totalesMal = 0;
        for (const Ronda &ronda : guardadas) {
            mal += lote(ronda.lotId) == QLatin1String("20") ? 0 : 1;
            // Qualified with :: because the local string total hides the helper of the same name.
            totalesMal += ::total(ronda.depId, ronda.proId) == total ? 0 : 1;
        }
        QCOMPARE(QStringLiteral("failed %1, wrong lots in %2 of %3 rounds, wrong totals in %4")
                     .arg(fallidas.load())
                     .arg(mal)
                     .arg(rondas)
                     .arg(totalesMal),
                 QStringLiteral("failed 0, wrong lots in 0 of %1 rounds, wrong totals in 0")
                     .arg(rondas));
    }

    // Two workstations buy one unit of each of 20 products at the same moment,
    // into a warehouse that has no row for any of them yet.
    void twoWorkstationsCreateOneWarehouseRow_data() { test::addEngineRows(); }
    void twoWorkstationsCreateOneWarehouseRow()
    {
        QFETCH(TestEngine, engine);
        const int depId = nuevoDeposito();
        const int facId = nuevaCompra(depId);
        QList<LineaStock> lineas;
        for (int i = 0; i < 20; ++i) {
            const int proId = nuevoProducto();
            // Each product gets a lot of 0 in the new warehouse, with no total row yet.
            lineas.append({proId, nuevoLote(proId, depId, 0), 1});
        }
        std::atomic<int> fallidas = 0;
        QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            MovimientoStock stock(connection);
            for (const LineaStock &linea : lineas) {
                puesto.together();
                Transaction save(connection);
                // Both workstations buy one unit of the same product at the same moment, each in
                // its own transaction.
                if (!stock.altaCompra(facId, linea).ok() || !save.commit())
                    ++fallidas;
            }
        }));
        // Both buys of every product must succeed, sharing one row per product: 20 rows holding 40
        // units, matching the 40 in the lots.
        QCOMPARE(QStringLiteral("failed %1, rows %2, in them %3, in the lots %4")
                     .arg(fallidas.load())
                     .arg(valor("SELECT COUNT(*) FROM depositos_productos WHERE DepId = ?",
                                {depId}),
                          valor("SELECT SUM(DepCantidad) FROM depositos_productos WHERE DepId = ?",
                                {depId}),
                          valor("SELECT SUM(LotCantidad) FROM lotes WHERE DepId = ?", {depId})),
                 QStringLiteral("failed 0, rows 20, in them 40, in the lots 40"));
    }

    // Two workstations add the first line of each of 20 products at the same
    // moment, in the single-lot mode.
    void twoWorkstationsGetTheSameSingleLot_data() { test::addEngineRows(); }
    void twoWorkstationsGetTheSameSingleLot()
    {
        QFETCH(TestEngine, engine);
        const int depId = nuevoDeposito();
        QList<int> productos;
        for (int i = 0; i < 20; ++i)
            productos.append(nuevoProducto());
        std::atomic<int> fallidas = 0;
        std::atomic<int> distintos = 0;
        QHash<int, int> elegidos;
        // Both workstations write to elegidos, so each access holds the mutex.
        QMutex guardia;
        QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            MovimientoStock stock(connection);
            for (int proId : productos) {
                puesto.together();
                // Called without a surrounding transaction, so loteUnico must create the lot on
                // its own.
                const ResultadoStock lote = stock.loteUnico(proId, depId);
                if (!lote.ok()) {
                    ++fallidas;
                    continue;
                }
                QMutexLocker locked(&guardia);
                // Counts a product that was given two different lots.
                if (elegidos.contains(proId) && elegidos.value(proId) != lote.lotId)
                    ++distintos;
                elegidos.insert(proId, lote.lotId);
            }
        }));
        // No failures, no product with two lots, and exactly one lot per product, 20 in all.
        QCOMPARE(QStringLiteral("failed %1, different %2, lots %3")
                     .arg(fallidas.load())
                     .arg(distintos.load())
                     .arg(valor("SELECT COUNT(*) FROM lotes WHERE DepId = ?", {depId})),
                 QStringLiteral("failed 0, different 0, lots 20"));
    }
};

PEXALO_TEST_MAIN(TestMovimientoStock)
#include "tst_movimientostock.moc"
