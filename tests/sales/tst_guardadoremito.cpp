// The delivery-note save and annulment on every engine: what a new note and
// an edit write (texts, lines, stock out of the origin, into the destination
// and, through the automatic incoming entry, into another lot), refusals that
// store nothing, a failure at each statement leaving the database as it was,
// the annulment giving back once, and two workstations taking out of one lot.
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "sales/GuardadoRemito.h"
#include "sales/ListaRemitos.h"

#include <QRegularExpression>

#include <atomic>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// All checks in this file read through the main connection, except those in dosPuestos, where each
// workstation saves through its own connection.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// Fixed ids that init writes into the warehouse, contact and sector tables.
constexpr int central = 1; // warehouses
constexpr int norte = 2;
constexpr int cliente = 20;
constexpr int sector = 3;

} // namespace

// Calls GuardadoRemito and anularRemitoMostrando directly. It compares flattened query results, in
// which "|" separates columns and "; " separates rows, against expected strings with the product
// ids filled in.
class TestGuardadoRemito : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    int tornillo = 0; // cost 4, VAT 10
    int clavo = 0;    // cost 1, VAT 21
    int loteTornillo = 0; // 10 in Central
    int loteClavo = 0;    // 10 in Central
    int loteNorte = 0;    // Tornillo, 0 in Norte

    // Every note goes out of Central for customer 20 and sector 3. Only the destination and the
    // lines vary.
    Remito remito(int destino, const QList<LineaDocumento> &lineas) const
    {
        Remito r;
        r.numero = u"R-1"_s;
        r.fecha = QDate(2025, 6, 2);
        r.depIdOrigen = central;
        r.depIdDestino = destino;
        r.empId = cliente;
        r.secId = sector;
        r.solicitante = u"Ana"_s;
        r.login = u"pepe"_s;
        r.lineas = lineas;
        return r;
    }

    // Tornillo is 3 at price 10 from its lot, optionally with a second lot. Clavo is 2 at price 2
    // from its lot.
    QList<LineaDocumento> dosLineas(int otroLote = 0) const
    {
        return {lineaDocumento(tornillo, u"Tornillo"_s, 10, 3, loteTornillo, otroLote),
                lineaDocumento(clavo, u"Clavo"_s, 2, 2, loteClavo)};
    }

    // Replaces {T}, {C} and {LN} with this row's generated ids, so the expected strings stay
    // independent of id assignment.
    QString ids(QString texto) const
    {
        return texto.replace(u"{T}"_s, QString::number(tornillo))
            .replace(u"{C}"_s, QString::number(clavo))
            .replace(u"{LN}"_s, QString::number(loteNorte));
    }

    // Lots Tornillo, Clavo, Norte; then the warehouse totals.
    QString stock() const
    {
        // Lot quantities come first, in LotId order; after the " / " come the per-warehouse totals
        // per product.
        return filas(u"SELECT LotCantidad FROM lotes WHERE LotId IN (?, ?, ?) ORDER BY LotId"_s,
                     {loteTornillo, loteClavo, loteNorte})
            + u" / "_s
            + filas(u"SELECT DepId, ProId, DepCantidad FROM depositos_productos "
                    u"ORDER BY DepId, ProId"_s);
    }

    // The automatic incoming entries: description, contact, warehouse, link, line.
    QString entradas() const
    {
        // Each automatic incoming entry joined to its lines. FacProAltaStock shows whether the
        // line is still counted as received.
        return filas(u"SELECT F.FacDescripcion, F.EmpId, F.DepId, F.RemId, L.ProId, L.LotId, "
                     u"L.FacProCantidad, L.FacProAltaStock FROM facturas F "
                     u"JOIN facturas_productos L ON L.FacId = F.FacId ORDER BY F.FacId"_s);
    }

    QString cabecera(int remId) const
    {
        return filas(u"SELECT RemNumero, DepIdOrigen, DepIdDestino, PreNumero, EmpId, SecId, "
                     u"RemNomSolicitante, UsuLogin, RemAnulado, RemObservaciones, RemNumFicha, "
                     u"RemFicha FROM remitos WHERE RemId = ?"_s,
                     {remId});
    }

    QString lineas(int remId) const
    {
        return filas(u"SELECT ProId, RemProPrecio, RemProCosto, RemProMoneda, RemProIVA, "
                     u"RemProCantidad, RemProBajaStock, LotId FROM remitos_productos "
                     u"WHERE RemId = ? ORDER BY ProId"_s,
                     {remId});
    }

    // Saves dosLineas to the given destination and returns the new id, or 0 when refused.
    int guardado(int destino = 0, int otroLote = 0)
    {
        Remito r = remito(destino, dosLineas(otroLote));
        return GuardadoRemito(db()).guardar(r) ? r.remId : 0;
    }

private slots:
    void initTestCase() { instalarEsquemas(); }

    void init()
    {
        sink.messages.clear();
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table : {"remitos_productos", "remitos", "facturas_productos",
                                  "facturas", "contactos", "sectores"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        QVERIFY(nuevoDeposito(norte, u"Norte"_s));
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                         u"EmpDesactivado) VALUES (?, 'Clínica Sur', 1, 0)"_s,
                         {cliente}));
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) "
                         u"VALUES (?, 'Guardia', 0)"_s,
                         {sector}));
        const Articulo conTornillo = nuevoArticulo({u"Tornillo"_s, 10, 4}, central, 10);
        const Articulo conClavo = nuevoArticulo({u"Clavo"_s, 21, 1}, central, 10);
        tornillo = conTornillo.proId;
        clavo = conClavo.proId;
        loteTornillo = conTornillo.lote;
        loteClavo = conClavo.lote;
        loteNorte = nuevoLote(tornillo, norte, 0, u"A12"_s);
        QVERIFY(loteTornillo && loteClavo && loteNorte);
        // Cleared again because the fixture helpers may post messages while creating articles and
        // lots.
        sink.messages.clear();
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // A new note of 3 Tornillo and 2 Clavo out of Central: where the stock
    // goes, and the automatic entry into another lot, named by the lot's
    // number, or by its id when the number is "0" or empty.
    void nuevo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("destino");
        // "-" means the Norte lot is not used as the second lot. An empty string stores an empty
        // lot number.
        QTest::addColumn<QString>("numeroOtroLote"); // "-": no other lot
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("entrada");
        // Out of the company: lots 10−3 = 7 and 10−2 = 8, and Central's totals drop by the same
        // amounts.
        const QString fuera = u"7; 8; 0 / 1|{T}|7; 1|{C}|8"_s;
        // To Norte: Central's totals drop as before and Norte's totals gain 3 Tornillo and 2
        // Clavo.
        const QString aNorte = u"1|{T}|7; 1|{C}|8; 2|{T}|3; 2|{C}|2"_s;
        // Description, contact 0, warehouse 2, note id, product, second lot, quantity 3 and a
        // received flag of 1. The lot number "0" or an empty number falls back to the lot id.
        const QString entrada = u"Entrada Autogenerada a Empresa(%1)|0|2|{R}|{T}|{LN}|3|1"_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                // Returns the row stream's address, so each call can go on with its own columns
                // after the engine.
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("out of the company") << 0 << u"-"_s << fuera << QString();
            *fila("to another warehouse") << norte << u"-"_s << u"7; 8; 0 / "_s + aNorte
                                          << QString();
            *fila("into another lot with a number")
                << norte << u"A12"_s << u"7; 8; 3 / "_s + aNorte << entrada.arg(u"A12"_s);
            *fila("into another lot numbered 0")
                << norte << u"0"_s << u"7; 8; 3 / "_s + aNorte << entrada.arg(u"{LN}"_s);
            *fila("into another lot without number")
                << norte << QString() << u"7; 8; 3 / "_s + aNorte << entrada.arg(u"{LN}"_s);
            *fila("same origin and destination")
                << central << u"-"_s << u"7; 8; 0 / 1|{T}|10; 1|{C}|10"_s << QString();
        }
    }
    void nuevo()
    {
        QFETCH(int, destino);
        QFETCH(QString, numeroOtroLote);
        QFETCH(QString, stock);
        QFETCH(QString, entrada);
        const bool conOtroLote = numeroOtroLote != u"-";
        if (conOtroLote)
            QVERIFY(ejecutar(u"UPDATE lotes SET LotNumero = ? WHERE LotId = ?"_s,
                             {numeroOtroLote, loteNorte}));
        Remito r = remito(destino, dosLineas(conOtroLote ? loteNorte : 0));
        QVERIFY(GuardadoRemito(db()).guardar(r));
        QVERIFY(r.remId > 0);
        // Every line of a successful save is marked moved.
        for (const LineaDocumento &l : std::as_const(r.lineas))
            QVERIFY(l.movido);
        // PreNumero is empty, and observations, serial number and sheet are NULL when none were
        // given.
        QCOMPARE(cabecera(r.remId),
                 u"R-1|1|%1||20|3|Ana|pepe|0|null|null|null"_s.arg(destino));
        QCOMPARE(lineas(r.remId), ids(u"{T}|10|4|$|10|3|1|%1; {C}|2|1|$|21|2|1|%2"_s)
                                      .arg(loteTornillo)
                                      .arg(loteClavo));
        QCOMPARE(this->stock(), ids(stock));
        QCOMPARE(entradas(), ids(entrada).replace(u"{R}"_s, QString::number(r.remId)));
        QCOMPARE(sink.messages.size(), 0);
    }

    // The texts of a new note are written only when they hold text; a note
    // without customer, lines or quote is stored as it is.
    void nuevoTextos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("observaciones");
        QTest::addColumn<QString>("ficha");
        QTest::addColumn<QString>("esperado");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: none", qPrintable(engine.name))
                << engine << QString() << QString() << u"null|null|null"_s;
            QTest::addRow("%s: all, quotes and line breaks", qPrintable(engine.name))
                << engine << u"Entregar 'hoy'"_s << u"SN-1\r\nSN-2"_s
                << u"Entregar 'hoy'|F-7|SN-1\r\nSN-2"_s;
            // The column holds 255 characters; an emoji is one.
            const QString largo = QString(254, u'x') + u"\U0001F600"_s;
            QTest::addRow("%s: observations of 255 characters, the last an emoji",
                          qPrintable(engine.name))
                << engine << largo << QString() << largo + u"|null|null"_s;
        }
    }
    void nuevoTextos()
    {
        QFETCH(QString, observaciones);
        QFETCH(QString, ficha);
        QFETCH(QString, esperado);
        Remito r = remito(0, {});
        r.empId = 0;
        r.observaciones = observaciones;
        // The serial-sheet number is set only together with sheet text, so the "none" row keeps
        // both NULL.
        r.numFicha = ficha.isEmpty() ? QString() : u"F-7"_s;
        r.ficha = ficha;
        QVERIFY(GuardadoRemito(db()).guardar(r));
        QCOMPARE(filas(u"SELECT EmpId, RemObservaciones, RemNumFicha, RemFicha FROM remitos "
                       u"WHERE RemId = ?"_s,
                       {r.remId}),
                 u"0|"_s + esperado);
        QCOMPARE(lineas(r.remId), QString());
        // A note without lines leaves every lot and total as init created them.
        QCOMPARE(stock(), ids(u"10; 10; 0 / 1|{T}|10; 1|{C}|10"_s));
    }

    // Editing the stored note of 3 Tornillo to Norte: the header and the
    // three texts rewritten (emptied too), only the added line stored and
    // moved, into the stored destination and another lot.
    void editar_data() { addEngineRows(); }
    void editar()
    {
        Remito r = remito(norte, {lineaDocumento(tornillo, u"Tornillo"_s, 10, 3, loteTornillo)});
        r.observaciones = u"Primera"_s;
        r.numFicha = u"F-1"_s;
        r.ficha = u"SN-1"_s;
        QVERIFY(GuardadoRemito(db()).guardar(r));
        const int remId = r.remId;
        // The edit passes destination 0, yet the header keeps Norte. Stock shows that the added
        // Clavo went into the stored destination.
        Remito e = remito(0, {lineaDocumento(tornillo, u"Tornillo"_s, 10, 3, 0),
                              lineaDocumento(clavo, u"Clavo"_s, 2, 2, loteClavo, 0)});
        e.remId = remId;
        // A stored line marked moved is not moved again, so Tornillo stays at 7 rather than 4.
        e.lineas[0].movido = true; // as the form loads a stored line
        e.numero = u"R-2"_s;
        e.empId = 0;
        e.preNumero = u"P-9"_s;
        e.ficha = u"SN-1"_s;
        QVERIFY(GuardadoRemito(db()).guardar(e));
        QCOMPARE(e.remId, remId);
        QVERIFY(e.lineas[1].movido);
        // Observations and serial number are emptied, not made NULL, and the sheet keeps SN-1.
        QCOMPARE(cabecera(remId), u"R-2|1|2|P-9|0|3|Ana|pepe|0|||SN-1"_s);
        QCOMPARE(lineas(remId), ids(u"{T}|10|4|$|10|3|1|%1; {C}|2|1|$|21|2|1|%2"_s)
                                    .arg(loteTornillo)
                                    .arg(loteClavo));
        QCOMPARE(stock(), ids(u"7; 8; 0 / 1|{T}|7; 1|{C}|8; 2|{T}|3; 2|{C}|2"_s));
        QCOMPARE(sink.messages.size(), 0);
    }

    // Refusals store nothing and say why once.
    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << QString::fromLatin1(caso));
            };
            *fila("line without a lot")
                << u"Atención: El producto Clavo no tiene Lote. Quítelo y vuelva a agregarlo "
                   u"eligiendo su Lote."_s;
            *fila("lot short") << u"Verifique: "_s;
            *fila("edit of an annulled note")
                << u"Atención: Este remito está anulado y no puede modificarse. No se guardó "
                   u"nada."_s;
            *fila("edit of a deleted note")
                << u"Atención: El remito ya no existe: otro usuario lo eliminó. No se guardó "
                   u"nada."_s;
            *fila("observations too long") << u"Atención: El texto \""_s;
        }
    }
    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        Remito r = remito(norte, dosLineas());
        if (caso == u"line without a lot") {
            // Clavo without a lot.
            r.lineas[1].lote = 0;
        } else if (caso == u"lot short") {
            // Clavo 11 exceeds its lot's 10.
            r.lineas[1].cantidad = 11;
        } else if (caso == u"observations too long") {
            // 256 characters, one more than the column holds.
            r.observaciones = QString(256, u'x');
        } else {
            const int remId = guardado(norte);
            QVERIFY(remId);
            if (caso == u"edit of an annulled note")
                QVERIFY(anularRemitoMostrando(db(), remId));
            else
                QVERIFY(ejecutar(u"DELETE FROM remitos WHERE RemId = ?"_s, {remId}));
            r.remId = remId;
            // After both removals only the new single Tornillo line is left, so the refusal comes
            // from the stored note's state and not from its lines.
            r.lineas.append(lineaDocumento(tornillo, u"Tornillo"_s, 1, 1, loteTornillo));
            r.lineas.removeFirst();
            r.lineas.removeFirst();
        }
        // Every schema table is captured before the save and compared after it, proving the
        // refusal wrote nothing.
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        const int remIdAntes = r.remId;
        QVERIFY(!GuardadoRemito(db()).guardar(r));
        QCOMPARE(sink.messages.size(), 1);
        const QString visto = sink.messages.first().title + u": "_s + sink.messages.first().text;
        // Compared only by prefix, because the lot-short and long-text messages go on with
        // details.
        QVERIFY2(visto.startsWith(mensaje), qPrintable(visto));
        // A refused new note keeps remId 0, and a refused edit keeps its id.
        QCOMPARE(r.remId, remIdAntes);
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }

    // A failure at any statement of a new note's save (with its automatic
    // entry) or of an edit's leaves the database as it was, with one message.
    void cadaSentenciaFalla_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("edicion");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: new note", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: edit", qPrintable(engine.name)) << engine << true;
        }
    }
    void cadaSentenciaFalla()
    {
        QFETCH(bool, edicion);
        int remId = 0;
        if (edicion) {
            // In the edit row a stored note already moved 2 Clavo to Norte before the failing
            // saves run.
            Remito r = remito(norte, {lineaDocumento(clavo, u"Clavo"_s, 2, 2, loteClavo)});
            QVERIFY(GuardadoRemito(db()).guardar(r));
            remId = r.remId;
        }
        QList<LineaDocumento> l = dosLineas(loteNorte);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            Remito r = remito(norte, l);
            r.remId = remId;
            r.observaciones = u"Obs"_s;
            GuardadoRemito(db()).guardar(r);
        });
        // Both rows expect the same stock and a single A12 entry once the macro has finished with
        // the closure.
        QCOMPARE(stock(), ids(u"7; 8; 3 / 1|{T}|7; 1|{C}|8; 2|{T}|3; 2|{C}|2"_s));
        QCOMPARE(filas(u"SELECT COUNT(*) FROM facturas WHERE FacDescripcion = ?"_s,
                       {u"Entrada Autogenerada a Empresa(A12)"_s}),
                 u"1"_s);
    }

    // The annulment gives the lots back and takes the automatic entry back
    // out of the other lot, once; warehouse totals stay. An entry already
    // consumed refuses it, changing nothing.
    void anular_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("consumida");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: entry in the other lot", qPrintable(engine.name))
                << engine << false;
            QTest::addRow("%s: entry consumed", qPrintable(engine.name)) << engine << true;
        }
    }
    void anular()
    {
        QFETCH(bool, consumida);
        const int remId = guardado(norte, loteNorte);
        QVERIFY(remId);
        const QString totales = u" / 1|{T}|7; 1|{C}|8; 2|{T}|3; 2|{C}|2"_s;
        // Norte's lot is lowered to 1, below the 3 the entry put there, so taking the entry back
        // cannot succeed.
        if (consumida)
            QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 1 WHERE LotId = ?"_s, {loteNorte}));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        QCOMPARE(anularRemitoMostrando(db(), remId), !consumida);
        if (consumida) {
            QCOMPARE(sink.messages.size(), 1);
            QCOMPARE(sink.messages.first().title, u"Verifique"_s);
            QVERIFY(snapshot(db(), schemaTables(db())) == antes);
            return;
        }
        QCOMPARE(sink.messages.size(), 0);
        // The lots return to 10, 10 and 0, while the warehouse totals stay as the save left them.
        QCOMPARE(stock(), ids(u"10; 10; 0"_s + totales));
        QCOMPARE(filas(u"SELECT RemAnulado FROM remitos WHERE RemId = ?"_s, {remId}), u"1"_s);
        // RemProBajaStock is 0 on both lines after the annulment.
        QCOMPARE(lineas(remId).count(u"|0|"_s), 2);
        // The entry line's received flag drops from 1 to 0.
        QCOMPARE(entradas(), ids(u"Entrada Autogenerada a Empresa(A12)|0|2|%1|{T}|{LN}|3|0"_s)
                                 .arg(remId));
        // A second annulment gives nothing back.
        QVERIFY(anularRemitoMostrando(db(), remId));
        QCOMPARE(stock(), ids(u"10; 10; 0"_s + totales));
    }

    void anularCadaSentenciaFalla_data() { addEngineRows(); }
    void anularCadaSentenciaFalla()
    {
        const int remId = guardado(norte, loteNorte);
        QVERIFY(remId);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] { anularRemitoMostrando(db(), remId); });
        // The expected state is that of a completed annulment: lots back, totals unchanged.
        QCOMPARE(stock(), ids(u"10; 10; 0 / 1|{T}|7; 1|{C}|8; 2|{T}|3; 2|{C}|2"_s));
    }

    // Two workstations save notes out of one lot at once: never below zero,
    // every note that was stored took its quantity, the others nothing.
    void dosPuestos_data() { addEngineRows(); }
    void dosPuestos()
    {
        QFETCH(TestEngine, engine);
        // Two workstations each try 8 notes of 1 from a lot of 10.
        constexpr int porPuesto = 8;
        std::atomic<int> guardadas = 0;
        const int proId = tornillo;
        const int lotId = loteTornillo;
        WorkstationMessages mensajes;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            DatabaseConnection &connection = puesto.connection;
            for (int i = 0; i < porPuesto; ++i) {
                puesto.together();
                Remito r = remito(0, {lineaDocumento(proId, u"Tornillo"_s, 10, 1, lotId)});
                // Counted only when the save reports success and has assigned an id.
                if (GuardadoRemito(connection).guardar(r) && r.remId > 0)
                    ++guardadas;
            }
        }));
        // 10 in the lot, 16 notes of 1: exactly 10 stored, the rest refused.
        QCOMPARE(guardadas.load(), 10);
        QCOMPARE(filas(u"SELECT COUNT(*), COUNT(DISTINCT RemId) FROM remitos"_s), u"10|10"_s);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lotId}), u"0"_s);
        QCOMPARE(filas(u"SELECT DepCantidad FROM depositos_productos WHERE DepId = ? "
                       u"AND ProId = ?"_s,
                       {central, proId}),
                 u"0"_s);
        // The six refusals each produced one Verifique message.
        QCOMPARE(mensajes.titles, QStringList(6, u"Verifique"_s));
    }
};

PEXALO_TEST_MAIN(TestGuardadoRemito)
#include "tst_guardadoremito.moc"
