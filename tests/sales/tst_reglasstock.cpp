// The rules that keep stock right when one document depends on another, on
// every engine: sequences of documents saved, annulled and deleted one after
// another, with the lots, the warehouse total and what the user was told at
// the end; and the same pairs of actions taken by two workstations at once.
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
#include "documents/DescriptorDevolucion.h"
#include "documents/GuardadoDevolucion.h"
#include "purchases/EliminacionCompra.h"
#include "purchases/GuardadoCompra.h"
#include "sales/GuardadoRemito.h"
#include "sales/GuardadoVenta.h"
#include "sales/ListaRemitos.h"
#include "stock/BajaLote.h"

#include <QRegularExpression>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

constexpr int central = 1; // warehouse
constexpr int proveedor = 10;
constexpr int cliente = 20;

// The documents the steps save, each of Tornillo out of or into one lot.
Compra compra(const QString &numero, int tornillo, double cantidad, int lote)
{
    Compra c;
    c.tipoDocumento = u"Factura"_s;
    c.numero = numero;
    c.fecha = QDate(2025, 6, 2);
    c.empId = proveedor;
    c.depId = central;
    c.login = u"pepe"_s;
    c.lineas = {lineaDocumento(tornillo, u"Tornillo"_s, 4, cantidad, lote)};
    return c;
}

Remito remito(const QString &numero, int tornillo, double cantidad, int lote, int otroLote = 0)
{
    Remito r;
    r.numero = numero;
    r.fecha = QDate(2025, 6, 3);
    r.depIdOrigen = central;
    r.empId = cliente;
    r.login = u"pepe"_s;
    r.lineas = {lineaDocumento(tornillo, u"Tornillo"_s, 9, cantidad, lote, otroLote)};
    return r;
}

// A sale from the note when one is named (its lines are the note's).
Venta venta(const QString &numero, int tornillo, double cantidad, int lote,
            const QString &remNumero = {}, int remId = 0)
{
    Venta v;
    v.tipoDocumento = u"Contado"_s;
    v.numero = numero;
    v.fecha = QDate(2025, 6, 4);
    v.depId = central;
    v.remNumero = remNumero;
    v.remId = remId;
    v.empId = cliente;
    v.login = u"pepe"_s;
    v.lineas = {lineaDocumento(tornillo, u"Tornillo"_s, 9, cantidad, lote)};
    return v;
}

Devolucion devolucion(const QString &numero, int facId, int tornillo, double cantidad, int lote)
{
    Devolucion d;
    d.tipoDocumento = u"Factura"_s;
    d.numero = numero;
    d.fecha = QDate(2025, 6, 5);
    d.idReferido = facId;
    d.numeroReferido = u"A-1"_s;
    d.empId = proveedor;
    d.login = u"pepe"_s;
    d.lineas = {lineaDocumento(tornillo, u"Tornillo"_s, 4, cantidad, lote)};
    return d;
}

const DescriptorDevolucion &devolucionesDeCompra()
{
    static const DescriptorDevolucion descriptor = devolucionCompra();
    return descriptor;
}

// The pairs of actions two workstations take at the same moment.
enum class Carrera {
    BajaLoteYCompra,
    BajaLoteYRemito,
    AnulacionRemitoYVenta,
    DosVentasDeUnRemito,
    BajaCompraYDevolucion,
};

} // namespace

class TestReglasStock : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    int tornillo = 0;
    int lote1 = 0; // 10 in Central, as its warehouse total
    int lote2 = 0; // empty, in Central

    QString cantidadLote(int lotId) const
    {
        const QVariant cantidad
            = valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lotId});
        return cantidad.isValid() ? QString::number(cantidad.toDouble()) : u"-"_s;
    }

    QString total() const
    {
        return filas(u"SELECT DepCantidad FROM depositos_productos WHERE DepId = ? AND ProId = ?"_s,
                     {central, tornillo});
    }

    // A round of two workstations as "first|second": whether the first
    // action (the lot's deletion, the note's annulment, the first sale from
    // the note, the purchase's deletion) stood, and whether the second did; a
    // lot kept holds just what the document brought.
    QString desenlace(Carrera carrera, int id, const QString &numero) const
    {
        switch (carrera) {
        case Carrera::BajaLoteYCompra:
        case Carrera::BajaLoteYRemito: {
            const QString cantidad = cantidadLote(id);
            const QString documento = carrera == Carrera::BajaLoteYCompra
                ? u"SELECT COUNT(*) FROM facturas WHERE FacNumero = ?"_s
                : u"SELECT COUNT(*) FROM remitos WHERE RemNumero = ?"_s;
            const QString numeroDocumento
                = (carrera == Carrera::BajaLoteYCompra ? u"A-"_s : u"R-"_s) + numero;
            return (cantidad == u"-" ? u"1|"_s : u"0|"_s)
                + filas(documento, {numeroDocumento})
                + (cantidad == u"-" || cantidad == u"5" ? QString() : u" lot "_s + cantidad);
        }
        case Carrera::AnulacionRemitoYVenta:
            return filas(u"SELECT RemAnulado FROM remitos WHERE RemId = ?"_s, {id}) + u"|"_s
                + filas(u"SELECT COUNT(*) FROM ventas WHERE VenNumero = ? AND VenAnulada = 0"_s,
                        {u"V-"_s + numero});
        case Carrera::DosVentasDeUnRemito:
            return filas(u"SELECT COUNT(*) FROM ventas WHERE VenNumero = ?"_s,
                         {u"V-"_s + numero + u"a"_s})
                + u"|"_s
                + filas(u"SELECT COUNT(*) FROM ventas WHERE VenNumero = ?"_s,
                        {u"V-"_s + numero + u"b"_s});
        case Carrera::BajaCompraYDevolucion:
            return filas(u"SELECT 1 - COUNT(*) FROM facturas WHERE FacId = ?"_s, {id}) + u"|"_s
                + filas(u"SELECT COUNT(*) FROM facturas_devoluciones WHERE FacId = ? "
                        u"AND DevAnulada = 0"_s,
                        {id});
        }
        return {};
    }

    QString vistos() const
    {
        QStringList textos;
        for (const Message &mensaje : sink.messages)
            textos.append(mensaje.title + u": "_s + mensaje.text);
        return textos.join(u" | "_s);
    }

private slots:
    void initTestCase() { instalarEsquemas(); }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table :
             {"remitos_productos", "remitos", "facturas_productos", "facturas", "ventas_productos",
              "ventas", "facturas_devoluciones_productos", "facturas_devoluciones",
              "cuenta_corriente", "cuenta_corriente_proveedores", "deudores", "acreedores",
              "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().ModuloCuentaCorriente = u"Si"_s;
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        for (const int empId : {proveedor, cliente})
            QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                             u"EmpDesactivado) VALUES (?, 'Sur', 1, 0)"_s,
                             {empId}));
        const Articulo articulo = nuevoArticulo({u"Tornillo"_s, 10, 4}, central, 10);
        tornillo = articulo.proId;
        lote1 = articulo.lote;
        lote2 = nuevoLote(tornillo, central, 0, u"B-2"_s);
        QVERIFY(tornillo && lote1 && lote2);
        sink.messages.clear();
        sink.answers.clear();
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // Documents saved, annulled and deleted one after another, from lot 1
    // (10, its warehouse total 10) and the empty lot 2, each step as its form
    // runs it: the lots and the total at the end, and every message shown.
    // A note a live sale invoiced keeps its goods out; a purchase with a live
    // return keeps its stock in; a lot a document brought stock into stays,
    // and a document cannot bring stock into a lot that is gone.
    void secuencias_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("esperado"); // lot 1, lot 2 ("-": gone) / total / messages
        const QString facturado = u"Atención: No es posible anular el remito porque la venta V-1 "
                                  u"lo facturó. Anule primero la venta."_s;
        const QString devuelta = u"Atención: No es posible eliminar esta compra pues ya tiene "
                                 u"una devolución (D-1). Anule primero la devolución."_s;
        const QString conStock
            = u"Atención: No es posible eliminar el Lote porque su cantidad en stock no es 0."_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso, const QStringList &pasos) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine << pasos);
            };
            *fila("note invoiced, then annulled", {u"remito"_s, u"venta del remito"_s,
                                                   u"anular remito"_s})
                << u"5, 0 / 5 / "_s + facturado;
            *fila("sale annulled, then its note",
                  {u"remito"_s, u"venta del remito"_s, u"anular venta"_s, u"anular remito"_s})
                << u"10, 0 / 5 / "_s;
            // A sale names its note by number: renumbered, the note could be
            // invoiced again.
            *fila("note invoiced, then renumbered",
                  {u"remito"_s, u"venta del remito"_s, u"renumerar remito"_s,
                   u"venta del remito"_s})
                << u"5, 0 / 5 / Atención: No es posible cambiar el número del remito porque la "
                   u"venta V-1 lo facturó. Anule primero la venta. | Verifique: El remito R-1 "
                   u"tiene 5 de Tornillo en el lote {L1} y otras ventas ya facturaron 5: la venta "
                   u"no puede llevar 5. Corrija la cantidad."_s;
            *fila("sale annulled, then its note renumbered",
                  {u"remito"_s, u"venta del remito"_s, u"anular venta"_s, u"renumerar remito"_s})
                << u"5, 0 / 5 / "_s;
            *fila("note annulled after a sale of its own",
                  {u"remito"_s, u"venta"_s, u"anular remito"_s})
                << u"7, 0 / 2 / "_s;
            *fila("note without number annulled after a sale of its own",
                  {u"remito sin número"_s, u"venta"_s, u"anular remito"_s})
                << u"7, 0 / 2 / "_s;
            *fila("purchase returned, then deleted",
                  {u"compra"_s, u"devolución"_s, u"eliminar compra"_s})
                << u"14, 0 / 14 / "_s + devuelta;
            *fila("return annulled, then its purchase deleted",
                  {u"compra"_s, u"devolución"_s, u"anular devolución"_s, u"eliminar compra"_s})
                << u"10, 0 / 14 / "_s;
            *fila("purchase into the empty lot, then the lot deleted",
                  {u"compra en lote 2"_s, u"eliminar lote 2"_s})
                << u"10, 5 / 15 / "_s + conStock;
            *fila("lot deleted, then a purchase into it",
                  {u"eliminar lote 2"_s, u"compra en lote 2"_s})
                << u"10, - / 10 / Verifique: El Lote Destino ingresado no existe.\n"
                   u"Producto: Tornillo - Lote: {L2}"_s;
            *fila("note into the empty lot, then the lot deleted",
                  {u"remito al lote 2"_s, u"eliminar lote 2"_s})
                << u"5, 5 / 5 / "_s + conStock;
            *fila("lot deleted, then a note into it", {u"eliminar lote 2"_s, u"remito al lote 2"_s})
                << u"10, - / 10 / Verifique: El Otro Lote ingresado no existe.\n"
                   u"Producto: Tornillo - Lote: {L2}"_s;
            *fila("everything undone, then the lot deleted",
                  {u"remito al lote 2"_s, u"venta del remito"_s, u"anular venta"_s,
                   u"anular remito"_s, u"eliminar lote 2"_s})
                << u"10, - / 5 / "_s;
        }
    }
    void secuencias()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, esperado);
        int facId = 0;
        int remId = 0;
        int venId = 0;
        int devId = 0;
        for (const QString &paso : std::as_const(pasos)) {
            if (paso == u"compra" || paso == u"compra en lote 2") {
                Compra c = compra(u"A-1"_s, tornillo, 5, paso == u"compra" ? lote1 : lote2);
                GuardadoCompra(db()).guardar(c);
                facId = c.facId;
            } else if (paso.startsWith(u"remito")) {
                Remito r = remito(paso == u"remito sin número" ? QString() : u"R-1"_s, tornillo, 5,
                                  lote1, paso == u"remito al lote 2" ? lote2 : 0);
                GuardadoRemito(db()).guardar(r);
                remId = r.remId;
            } else if (paso == u"renumerar remito") {
                // As the form stores the edit: the stored line as loaded.
                Remito r = remito(u"R-2"_s, tornillo, 5, lote1);
                r.remId = remId;
                r.lineas[0].movido = true;
                GuardadoRemito(db()).guardar(r);
            } else if (paso == u"venta del remito" || paso == u"venta") {
                const bool delRemito = paso == u"venta del remito";
                Venta v = venta(delRemito ? u"V-1"_s : u"V-2"_s, tornillo, delRemito ? 5 : 3,
                                lote1, delRemito ? u"R-1"_s : QString(), delRemito ? remId : 0);
                if (GuardadoVenta(db()).guardar(v))
                    venId = v.documentos.first().venId;
            } else if (paso == u"devolución") {
                Devolucion d = devolucion(u"D-1"_s, facId, tornillo, 1, lote1);
                if (GuardadoDevolucion(db(), devolucionesDeCompra()).guardar(d))
                    devId = d.devIds.first();
            } else if (paso == u"anular venta") {
                AnularDocumento(DocumentoAnulable::Venta, venId);
            } else if (paso == u"anular devolución") {
                AnularDocumento(DocumentoAnulable::DevolucionCompra, devId);
            } else if (paso == u"anular remito") {
                anularRemitoMostrando(db(), remId);
            } else if (paso == u"eliminar compra") {
                eliminarCompra(db(), facId);
            } else if (paso == u"eliminar lote 2") {
                eliminarLote(lote2);
            } else {
                QFAIL(qPrintable(u"unknown step: "_s + paso));
            }
        }
        QCOMPARE(u"%1, %2 / %3 / %4"_s.arg(cantidadLote(lote1), cantidadLote(lote2), total(),
                                           vistos()),
                 QString(esperado)
                     .replace(u"{L1}"_s, QString::number(lote1))
                     .replace(u"{L2}"_s, QString::number(lote2)));
    }

    // The annulment of a note that a sale made from it no longer holds (the
    // sale is annulled), and the deletion of a purchase whose return is
    // annulled: a failure at each of their statements, the checks included,
    // leaves the database as it was and is told once.
    void cadaSentenciaFalla_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("remito");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: note annulled", qPrintable(engine.name)) << engine << true;
            QTest::addRow("%s: purchase deleted", qPrintable(engine.name)) << engine << false;
        }
    }
    void cadaSentenciaFalla()
    {
        QFETCH(bool, remito);
        if (remito) {
            Remito r = ::remito(u"R-1"_s, tornillo, 5, lote1);
            QVERIFY(GuardadoRemito(db()).guardar(r));
            Venta v = venta(u"V-1"_s, tornillo, 5, lote1, u"R-1"_s, r.remId);
            QVERIFY(GuardadoVenta(db()).guardar(v));
            QVERIFY(AnularDocumento(DocumentoAnulable::Venta, v.documentos.first().venId));
            PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(),
                                                 [&] { anularRemitoMostrando(db(), r.remId); });
        } else {
            Compra c = compra(u"A-1"_s, tornillo, 5, lote1);
            QVERIFY(GuardadoCompra(db()).guardar(c));
            Devolucion d = devolucion(u"D-1"_s, c.facId, tornillo, 1, lote1);
            QVERIFY(GuardadoDevolucion(db(), devolucionesDeCompra()).guardar(d));
            QVERIFY(AnularDocumento(DocumentoAnulable::DevolucionCompra, d.devIds.first()));
            PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] { eliminarCompra(db(), c.facId); });
        }
        QCOMPARE(cantidadLote(lote1), u"10"_s);
    }

    // Twenty rounds: each time two workstations take a pair of actions that
    // exclude each other at the same moment. Either may come first, and the
    // other must then be refused with its own words: what must never be left
    // is a lot deleted that a document brought stock into, or kept without
    // the user told why, a note annulled while a live sale holds its goods,
    // a note invoiced twice, or a purchase deleted under a live return. Lot 1
    // ends as the rounds that stood left it.
    void aLaVez_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Carrera>("carrera");
        QTest::addColumn<QStringList>("mensajes"); // each round tells one of them, once
        // What a round leaves in lot 1 when its first action stood, and when
        // its second did (relative to what the setting up took).
        QTest::addColumn<double>("primeraEnLote1");
        QTest::addColumn<double>("segundaEnLote1");
        const QString loteConStock
            = u"No es posible eliminar el Lote porque su cantidad en stock no es 0."_s;
        const QString loteMovido
            = u"No es posible eliminar el Lote porque hay documentos que movieron su stock."_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso, Carrera carrera) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << carrera);
            };
            *fila("lot deleted while a purchase brings stock into it", Carrera::BajaLoteYCompra)
                << QStringList{u"El Lote Destino ingresado no existe."_s, loteConStock, loteMovido}
                << 0.0 << 0.0;
            *fila("lot deleted while a note brings stock into it", Carrera::BajaLoteYRemito)
                << QStringList{u"El Otro Lote ingresado no existe."_s, loteConStock, loteMovido}
                << 0.0 << -5.0;
            *fila("note annulled while a sale is made from it", Carrera::AnulacionRemitoYVenta)
                << QStringList{u"El remito R-"_s,
                               u"No es posible anular el remito porque la venta V-"_s}
                << 0.0 << -1.0;
            // The note of one took its unit whichever sale invoiced it.
            *fila("two sales from one note", Carrera::DosVentasDeUnRemito)
                << QStringList{u"El remito R-"_s} << -1.0 << -1.0;
            *fila("purchase deleted while a return is saved against it",
                  Carrera::BajaCompraYDevolucion)
                << QStringList{u"El documento de compra no existe"_s,
                               u"No es posible eliminar esta compra pues ya tiene una "
                               u"devolución (D-"_s}
                << 0.0 << 4.0;
        }
    }
    void aLaVez()
    {
        QFETCH(TestEngine, engine);
        QFETCH(Carrera, carrera);
        QFETCH(QStringList, mensajes);
        QFETCH(double, primeraEnLote1);
        QFETCH(double, segundaEnLote1);
        constexpr int rondas = 20;
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 1000 WHERE LotId = ?"_s, {lote1}));
        // Per round: the empty lot, or the note or purchase stored before it.
        QList<int> ids;
        for (int i = 0; i < rondas; ++i) {
            const QString numero = QString::number(i);
            int id = 0;
            if (carrera == Carrera::AnulacionRemitoYVenta
                || carrera == Carrera::DosVentasDeUnRemito) {
                Remito r = remito(u"R-"_s + numero, tornillo, 1, lote1);
                id = GuardadoRemito(db()).guardar(r) ? r.remId : 0;
            } else if (carrera == Carrera::BajaCompraYDevolucion) {
                Compra c = compra(u"A-"_s + numero, tornillo, 5, lote1);
                id = GuardadoCompra(db()).guardar(c) ? c.facId : 0;
            } else {
                id = nuevoLote(tornillo, central, 0, u"C-"_s + numero);
            }
            QVERIFY(id > 0);
            ids.append(id);
        }
        WorkstationMessages vistos;
        QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
            DatabaseConnection &conexion = puesto.connection;
            for (int i = 0; i < rondas; ++i) {
                const QString numero = QString::number(i);
                const int id = ids.at(i);
                puesto.together();
                switch (carrera) {
                case Carrera::BajaLoteYCompra:
                case Carrera::BajaLoteYRemito:
                    if (puesto.index == 0) {
                        eliminarLote(conexion, id);
                    } else if (carrera == Carrera::BajaLoteYCompra) {
                        Compra c = compra(u"A-"_s + numero, tornillo, 5, id);
                        GuardadoCompra(conexion).guardar(c);
                    } else {
                        Remito r = remito(u"R-"_s + numero, tornillo, 5, lote1, id);
                        GuardadoRemito(conexion).guardar(r);
                    }
                    break;
                case Carrera::AnulacionRemitoYVenta:
                    if (puesto.index == 0) {
                        anularRemitoMostrando(conexion, id);
                    } else {
                        Venta v = venta(u"V-"_s + numero, tornillo, 1, lote1, u"R-"_s + numero, id);
                        GuardadoVenta(conexion).guardar(v);
                    }
                    break;
                case Carrera::DosVentasDeUnRemito: {
                    Venta v = venta(u"V-"_s + numero + (puesto.index == 0 ? u"a"_s : u"b"_s),
                                    tornillo, 1, lote1, u"R-"_s + numero, id);
                    GuardadoVenta(conexion).guardar(v);
                    break;
                }
                case Carrera::BajaCompraYDevolucion:
                    if (puesto.index == 0) {
                        eliminarCompra(conexion, id);
                    } else {
                        Devolucion d = devolucion(u"D-"_s + numero, id, tornillo, 1, lote1);
                        GuardadoDevolucion(conexion, devolucionesDeCompra()).guardar(d);
                    }
                    break;
                }
            }
        }));
        int mal = 0;
        double lote = 1000;
        for (int i = 0; i < rondas; ++i) {
            const QString ronda = desenlace(carrera, ids.at(i), QString::number(i));
            mal += ronda == u"1|0" || ronda == u"0|1" ? 0 : 1;
            lote += ronda == u"1|0" ? primeraEnLote1 : ronda == u"0|1" ? segundaEnLote1 : 0;
        }
        QStringList otros;
        for (const QString &texto : std::as_const(vistos.texts)) {
            if (std::none_of(mensajes.cbegin(), mensajes.cend(),
                             [&](const QString &m) { return texto.startsWith(m); }))
                otros.append(texto);
        }
        otros.removeDuplicates();
        QCOMPARE(u"wrong rounds %1, messages %2, lot 1 %3, other messages: %4"_s.arg(mal)
                     .arg(vistos.texts.size())
                     .arg(cantidadLote(lote1), otros.join(u" | "_s)),
                 u"wrong rounds 0, messages %1, lot 1 %2, other messages: "_s.arg(rondas).arg(
                     QString::number(lote)));
    }
};

PEXALO_TEST_MAIN(TestReglasStock)
#include "tst_reglasstock.moc"
