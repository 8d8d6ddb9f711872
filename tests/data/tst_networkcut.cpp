// The network between a workstation and its PostgreSQL or MariaDB server
// goes away, through a relay the test cuts (no root needed): in the middle of
// a save, just before its commit reaches the server, or after the server
// committed and before its answer came back; and comes back at once, or not.
// The save is told as what the server did with it (saved, not saved, or not
// known, never "nothing saved" for a commit that may have been kept), in the
// words of what the user did and of where to look whether it was done; the
// server soon lets go of the rows the cut transaction held, so that another
// workstation saves; a workstation that connects meanwhile does not wait for
// the cut transaction's mark; two workstations making the table of marks at
// once both mark their commits; and connecting to a server that does not
// answer gives up in bounded time.
#include "CompraDePrueba.h"
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TcpRelay.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "catalogue/productos/Productos.h"
#include "core/Estado.h"
#include "data/CommitMark.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "data/StatementFailure.h"
#include "platform/MessageSink.h"
#include "purchases/EliminacionCompra.h"
#include "receipts/ServicioRecibos.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>

#include <barrier>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Short enough for a test, long enough for a save on a busy machine.
constexpr Dialect::ServerWaits esperasDePrueba{3, 3};
// Each server session's lock wait (the dialects' sessions set it).
constexpr qint64 esperaDeBloqueoMs = 10000;

// Where the network goes away.
enum class Corte {
    Mitad,          // just before a statement halfway through the save
    AntesDelCommit, // just before the commit: it never reaches the server
    SinRespuesta,   // the server commits; its answer never comes back
};

// What the user does when the network goes away: a document's save or
// deletion (a purchase, from its form and its list), a document's annulment
// (a supplier's receipt, from its list), a save or a deletion in the product
// window.
enum class Cambio {
    GuardarCompra,
    EliminarCompra,
    AnularRecibo,
    GuardarProducto,
    EliminarProducto
};

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

quint16 puertoCompartido(const QString &motor)
{
    return quint16(qEnvironmentVariableIntValue(motor == u"postgresql"_s ? "PEXALO_TEST_PG_PORT"
                                                                         : "PEXALO_TEST_MARIADB_PORT"));
}

// One row per server engine.
void filaPorServidor()
{
    QTest::addColumn<QString>("nombreMotor");
    for (const QString &motor : {u"postgresql"_s, u"mariadb"_s})
        QTest::newRow(qPrintable(motor)) << motor;
}

// The purchases and the lot as they stand.
QString estadoCompras()
{
    return filas(u"SELECT FacNumero FROM facturas ORDER BY FacNumero"_s) + u" / "_s
        + filas(u"SELECT LotCantidad FROM lotes"_s);
}

} // namespace

Q_DECLARE_METATYPE(Cambio)

class TestNetworkCut : public QObject {
    Q_OBJECT

    QHash<QString, QString> preparacion;
    QHash<QString, std::shared_ptr<TcpRelay>> relays;
    RecordingMessageSink sink;
    CompraDePrueba fixture;

    static TestEngine motor(const QString &nombre)
    {
        for (const TestEngine &engine : testEngines()) {
            if (engine.name == nombre)
                return engine;
        }
        return {};
    }

    bool comprar(DatabaseConnection &connection, const QString &numero)
    {
        return fixture.comprar(connection, numero);
    }

    // A receipt of 20 paid to the supplier against the purchase; its RecId, 0 when refused.
    static int pagar(int facId, const QString &numero)
    {
        Recibo recibo;
        recibo.empId = CompraDePrueba::proveedor;
        recibo.numero = numero;
        recibo.fecha = QDate(2024, 4, 2);
        recibo.importe = u"20"_s;
        recibo.docId = facId;
        recibo.login = u"pepe"_s;
        return ServicioRecibos(db(), Cuenta::Proveedores).guardar(recibo) ? recibo.recId : 0;
    }

private slots:
    void initTestCase()
    {
        Dialect::setServerWaits(esperasDePrueba);
        abrirTraducciones(u"PEXALO_CORTE_LANG"_s);
        preparacion = instalarEsquemaEnCadaMotor();
        for (const QString &nombre : {u"postgresql"_s, u"mariadb"_s}) {
            const TestEngine engine = motor(nombre);
            if (!engine.missing.isEmpty() || !preparacion.value(nombre).isEmpty())
                continue;
            auto relay = std::make_shared<TcpRelay>(puertoCompartido(nombre));
            QVERIFY(relay->port() != 0);
            QCOMPARE(registerDataSourceOnPort(engine, u"PEXALO_RELAY_"_s + nombre.toUpper(),
                                              relay->port()),
                     QString());
            relays.insert(nombre, relay);
        }
    }

    void init()
    {
        QFETCH(QString, nombreMotor);
        const TestEngine engine = motor(nombreMotor);
        PEXALO_REQUIRE_ENGINE(engine);
        QVERIFY2(preparacion.value(nombreMotor).isEmpty(),
                 qPrintable(preparacion.value(nombreMotor)));
        if (relays.contains(nombreMotor)) {
            relays[nombreMotor]->setCutOff(false);
            AbrirConexion(u"PEXALO_RELAY_"_s + nombreMotor.toUpper());
        } else {
            AbrirConexion(engine.dataSource);
        }
        QVERIFY(fixture.preparar({u"commit_marks"_s, u"recibos_proveedores"_s}));
        sink.messages.clear();
    }

    void cleanup()
    {
        estado().IdiomaActual = 1;
        CerrarConexion();
    }

    // Saves A-1, then A-2 with the network going away; another workstation,
    // connected straight to the server, then saves B-1 on the same lot, and
    // once the network is back A-3 is saved.
    void saveCutFromItsServer_data()
    {
        QTest::addColumn<QString>("nombreMotor");
        QTest::addColumn<Corte>("corte");
        QTest::addColumn<bool>("sigueCortada");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("compras");
        const QString perdida = textoFalla(ErrorKind::ConnectionLost, Operacion::Guardar);
        const QString noGuardada = textoFalla(ErrorKind::CommitNotKept, Operacion::Guardar);
        const QString incierta = textoFalla(ErrorKind::CommitUnknown, Operacion::Guardar);
        const QString sinA2 = u"A-1; A-3; B-1 / 15"_s;
        const QString conA2 = u"A-1; A-2; A-3; B-1 / 20"_s;
        for (const QString &motor : {u"postgresql"_s, u"mariadb"_s}) {
            const auto row = [&](const char *name, Corte corte, bool sigue, const QString &mensaje,
                                 const QString &compras) {
                QTest::addRow("%s: %s", qPrintable(motor), name)
                    << motor << corte << sigue << mensaje << compras;
            };
            row("halfway, still cut", Corte::Mitad, true, perdida, sinA2);
            row("before the commit, back at once", Corte::AntesDelCommit, false, noGuardada, sinA2);
            row("before the commit, still cut", Corte::AntesDelCommit, true, incierta, sinA2);
            row("answer lost, back at once", Corte::SinRespuesta, false, QString(), conA2);
            row("answer lost, still cut", Corte::SinRespuesta, true, incierta, conA2);
        }
    }
    void saveCutFromItsServer()
    {
        QFETCH(QString, nombreMotor);
        QFETCH(Corte, corte);
        QFETCH(bool, sigueCortada);
        QFETCH(QString, mensaje);
        QFETCH(QString, compras);
        TcpRelay &relay = *relays.value(nombreMotor);
        int sentencias = 0;
        {
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(comprar(db(), u"A-1"_s));
            sentencias = contadas.statementsCounted();
        }

        const auto cortar = [&] {
            relay.setCutOff(sigueCortada);
            relay.cut();
        };
        bool guardada = false;
        if (corte == Corte::SinRespuesta) {
            relay.setCutOff(sigueCortada);
            relay.cutBeforeAnswerTo("COMMIT");
            // Still cut, the connection in use stays until its commit.
            guardada = comprar(db(), u"A-2"_s);
        } else {
            StatementFailure caida(db(), corte == Corte::Mitad ? sentencias / 2 : sentencias,
                                   cortar);
            guardada = comprar(db(), u"A-2"_s);
            QVERIFY(caida.fired());
        }
        QCOMPARE(guardada, mensaje.isEmpty());
        QCOMPARE(sink.messages.size(), mensaje.isEmpty() ? 0 : 1);
        if (!mensaje.isEmpty())
            QCOMPARE(sink.messages.first().text, mensaje);

        // The server ends the cut transaction after its idle bound, well
        // within the other workstation's lock wait.
        DatabaseConnection otroPuesto;
        QVERIFY2(otroPuesto.open(motor(nombreMotor).dataSource), qPrintable(otroPuesto.openError()));
        QElapsedTimer espera;
        espera.start();
        QVERIFY(comprar(otroPuesto, u"B-1"_s));
        QVERIFY(espera.elapsed() < esperaDeBloqueoMs);

        relay.setCutOff(false);
        QVERIFY(comprar(db(), u"A-3"_s));
        QCOMPARE(sink.messages.size(), mensaje.isEmpty() ? 0 : 1);
        QCOMPARE(estadoCompras(), compras);
    }

    // A workstation cut off just before its commit leaves its transaction, and
    // the mark written in it, on the server until the server ends it; another
    // workstation connecting meanwhile is not kept waiting for that mark, and
    // still clears the marks older than two days as it connects.
    void connectingPassesACutSessionsMark_data() { filaPorServidor(); }
    void connectingPassesACutSessionsMark()
    {
        QFETCH(QString, nombreMotor);
        TcpRelay &relay = *relays.value(nombreMotor);
        // The server ends the cut transaction well after a connection is
        // made here: whoever waited for its mark would wait that long.
        constexpr int retenidaSegundos = 8;
        constexpr qint64 conexionMs = 3000;
        CerrarConexion();
        Dialect::setServerWaits(
            {.idleTransaction = retenidaSegundos, .connect = esperasDePrueba.connect});
        const auto restaurar = qScopeGuard([] { Dialect::setServerWaits(esperasDePrueba); });
        AbrirConexion(u"PEXALO_RELAY_"_s + nombreMotor.toUpper());
        int sentencias = 0;
        {
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(comprar(db(), u"A-1"_s));
            sentencias = contadas.statementsCounted();
        }
        QVERIFY(db().execute(u"INSERT INTO commit_marks (Token, MadeAt) VALUES ('viejo', ?)"_s,
                             {QDateTime::currentDateTime().addDays(-3)})
                    .ok);
        {
            StatementFailure caida(db(), sentencias, [&relay] {
                relay.setCutOff(true);
                relay.cut();
            });
            QVERIFY(!comprar(db(), u"A-2"_s));
            QVERIFY(caida.fired());
        }
        QElapsedTimer espera;
        espera.start();
        DatabaseConnection otroPuesto;
        QVERIFY2(otroPuesto.open(motor(nombreMotor).dataSource), qPrintable(otroPuesto.openError()));
        QVERIFY2(espera.elapsed() < conexionMs, qPrintable(u"%1 ms"_s.arg(espera.elapsed())));
        QVERIFY(otroPuesto.marksCommits());
        Recordset viejas;
        QVERIFY(otroPuesto.execute(u"SELECT COUNT(*) FROM commit_marks WHERE Token = 'viejo'"_s, {},
                                   &viejas)
                    .ok);
        QCOMPARE(viejas.value(0).toInt(), 0);
    }

    // Two workstations starting at once on a database made before the table
    // of marks: each makes it, or finds it made by the other, and marks its
    // commits. A few rounds, so that the two meet where one finds no table
    // and the other has just made it.
    void marksTableMadeTogether_data() { filaPorServidor(); }
    void marksTableMadeTogether()
    {
        QFETCH(QString, nombreMotor);
        const QString dataSource = motor(nombreMotor).dataSource;
        const Dialect &dialect = db().dialect();
        for (int vuelta = 0; vuelta < 5; ++vuelta) {
            QVERIFY(db().execute(u"DROP TABLE commit_marks"_s).ok);
            std::barrier<> juntos(2);
            bool marcan[2] = {false, false};
            QString fallas[2];
            const auto puesto = [&](int indice) {
                const QString nombre = u"puesto-%1"_s.arg(indice);
                {
                    QSqlDatabase database = QSqlDatabase::addDatabase(u"QODBC"_s, nombre);
                    database.setDatabaseName(dataSource);
                    const bool abierta = database.open();
                    fallas[indice] = database.lastError().text();
                    juntos.arrive_and_wait();
                    marcan[indice] = abierta && CommitMark::prepareTable(database, dialect);
                }
                QSqlDatabase::removeDatabase(nombre);
            };
            std::thread primero(puesto, 0);
            std::thread segundo(puesto, 1);
            primero.join();
            segundo.join();
            QVERIFY2(marcan[0] && marcan[1],
                     qPrintable(u"round %1 %2 %3"_s.arg(vuelta + 1).arg(fallas[0], fallas[1])));
        }
    }

    // What the user did, told back when its commit's answer never came, or
    // when the commit never reached the server: a save, a deletion, an
    // annulment, and where to look whether it was done (the document's list, the product
    // window's own list), in the chosen language, under the program's title.
    void cambioCortado_data()
    {
        QTest::addColumn<QString>("nombreMotor");
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<Corte>("corte");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("mensaje");
        // What the server then holds: the purchases, the products but the
        // fixture's, and the receipts with their annulled flag.
        QTest::addColumn<QString>("queda");
        const QString perdida = u"Se perdió la conexión con el servidor de la base de datos "
                                "mientras se confirmaba "_s;
        const QString antes = u" Antes de intentarlo de nuevo, cuando el servidor esté "
                              "disponible, "_s;
        for (const QString &motor : {u"postgresql"_s, u"mariadb"_s}) {
            const auto fila = [&](const char *nombre, Cambio cambio, Corte corte, int idioma,
                                  const QString &mensaje, const QString &queda) {
                QTest::addRow("%s: %s", qPrintable(motor), nombre)
                    << motor << cambio << corte << idioma << mensaje << queda;
            };
            fila("a purchase saved, answer lost", Cambio::GuardarCompra, Corte::SinRespuesta, 1,
                 perdida + u"el guardado, y el programa no pudo comprobar si se guardó."_s
                     + antes + u"abra la lista del documento y compruebe si el cambio ya "
                               "figura."_s,
                 u"A-1; A-2 /  / "_s);
            fila("a purchase deleted, answer lost", Cambio::EliminarCompra, Corte::SinRespuesta,
                 1,
                 perdida + u"la eliminación, y el programa no pudo comprobar si se eliminó."_s
                     + antes + u"abra la lista del documento y compruebe si todavía figura."_s,
                 u" /  / "_s);
            fila("a purchase deleted, its commit never sent", Cambio::EliminarCompra,
                 Corte::AntesDelCommit, 1,
                 perdida + u"la eliminación. El programa volvió a conectarse y comprobó que no "
                           "se eliminó nada. Intente nuevamente."_s,
                 u"A-1 /  / "_s);
            fila("a receipt annulled, answer lost", Cambio::AnularRecibo, Corte::SinRespuesta, 1,
                 perdida + u"la anulación, y el programa no pudo comprobar si el documento quedó "
                           "anulado."_s
                     + antes + u"abra la lista del documento y compruebe si ya figura anulado."_s,
                 u"A-1 /  / R-1|1; R-2|1"_s);
            fila("a receipt annulled, its commit never sent, in Italian", Cambio::AnularRecibo,
                 Corte::AntesDelCommit, 5,
                 u"La connessione al server del database si è interrotta mentre "
                 "l'annullamento veniva confermato. Il programma si è riconnesso e ha verificato "
                 "che il documento non è stato annullato. Riprovare."_s,
                 u"A-1 /  / R-1|0; R-2|1"_s);
            fila("a product saved, answer lost", Cambio::GuardarProducto, Corte::SinRespuesta, 1,
                 perdida + u"el guardado, y el programa no pudo comprobar si se guardó."_s
                     + antes + u"vuelva a abrir esta ventana y compruebe si el cambio ya figura "
                               "en su lista."_s,
                 u" / Gasa / "_s);
            fila("a product deleted, answer lost, in French", Cambio::EliminarProducto,
                 Corte::SinRespuesta, 4,
                 u"La connexion au serveur de base de données a été perdue pendant la "
                 "confirmation de la suppression, et le programme n'a pas pu vérifier si elle a "
                 "eu lieu. Avant de réessayer, lorsque le serveur sera de nouveau disponible, "
                 "rouvrez cette fenêtre et vérifiez s'il figure encore dans sa liste."_s,
                 u" /  / "_s);
        }
    }
    void cambioCortado()
    {
        QFETCH(QString, nombreMotor);
        QFETCH(Cambio, cambio);
        QFETCH(Corte, corte);
        QFETCH(int, idioma);
        QFETCH(QString, mensaje);
        QFETCH(QString, queda);
        TcpRelay &relay = *relays.value(nombreMotor);
        QVERIFY(ejecutar(u"DELETE FROM categorias"_s));
        QVERIFY(ejecutar(u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) "
                         u"VALUES (1, 'Insumos', 0)"_s));
        const QString fijo = filas(u"SELECT ProId FROM productos"_s).replace(u"; "_s, u", "_s);
        Producto gasa;
        gasa.descripcion = u"Gasa"_s;
        gasa.catId = 1;
        if (cambio == Cambio::EliminarProducto)
            QCOMPARE(guardarProducto(gasa), ResultadoGuardado::Guardado);
        if (cambio != Cambio::GuardarProducto && cambio != Cambio::EliminarProducto)
            QVERIFY(comprar(db(), u"A-1"_s));
        const int facId = valor(u"SELECT FacId FROM facturas"_s).toInt();
        int recId = 0;
        int sentencias = 0;
        if (cambio == Cambio::AnularRecibo) {
            recId = pagar(facId, u"R-1"_s);
            const int otro = pagar(facId, u"R-2"_s);
            QVERIFY(recId != 0 && otro != 0);
            // The statements of a receipt's annulment, counted on the other receipt.
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(ServicioRecibos(db(), Cuenta::Proveedores).anular(otro));
            sentencias = contadas.statementsCounted();
        } else if (corte == Corte::AntesDelCommit) {
            // The statements of a purchase's deletion, counted on another purchase.
            QVERIFY(comprar(db(), u"B-1"_s));
            const int otra = valor(u"SELECT FacId FROM facturas WHERE FacNumero = 'B-1'"_s).toInt();
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(eliminarCompra(db(), otra));
            sentencias = contadas.statementsCounted();
        }
        sink.messages.clear();

        estado().IdiomaActual = idioma;
        std::optional<StatementFailure> caida;
        if (corte == Corte::SinRespuesta) {
            relay.setCutOff(true);
            relay.cutBeforeAnswerTo("COMMIT");
        } else {
            caida.emplace(db(), sentencias, [&relay] {
                relay.setCutOff(false);
                relay.cut();
            });
        }
        switch (cambio) {
        case Cambio::GuardarCompra: QVERIFY(!comprar(db(), u"A-2"_s)); break;
        case Cambio::EliminarCompra: QVERIFY(!eliminarCompra(db(), facId)); break;
        case Cambio::AnularRecibo:
            QVERIFY(!ServicioRecibos(db(), Cuenta::Proveedores).anular(recId));
            break;
        case Cambio::GuardarProducto:
            QCOMPARE(guardarProducto(gasa), ResultadoGuardado::Fallo);
            break;
        case Cambio::EliminarProducto: QVERIFY(!eliminarProducto(gasa.proId.toInt()).ok); break;
        }
        estado().IdiomaActual = 1;
        if (caida)
            QVERIFY(caida->fired());
        caida.reset();
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text, mensaje);
        QCOMPARE(sink.messages.first().title, applicationTitle());

        relay.setCutOff(false);
        CerrarConexion();
        AbrirConexion(u"PEXALO_RELAY_"_s + nombreMotor.toUpper());
        QCOMPARE(filas(u"SELECT FacNumero FROM facturas ORDER BY FacNumero"_s) + u" / "_s
                     + filas(u"SELECT ProDescripcion FROM productos WHERE ProId NOT IN (%1) "
                             u"ORDER BY ProId"_s.arg(fijo))
                     + u" / "_s
                     + filas(u"SELECT RecNumero, RecAnulado FROM recibos_proveedores "
                             u"ORDER BY RecNumero"_s),
                 queda);
    }

    // Connecting to a server that does not answer gives up after the bound,
    // told as a server out of reach.
    void connectingGivesUp_data()
    {
        QTest::addColumn<QString>("nombreMotor");
        QTest::addColumn<UnansweredPort::Silence>("silencio");
        for (const QString &motor : {u"postgresql"_s, u"mariadb"_s}) {
            QTest::addRow("%s: no answer to connecting", qPrintable(motor))
                << motor << UnansweredPort::Silence::AtConnecting;
            QTest::addRow("%s: connected, the server never speaks", qPrintable(motor))
                << motor << UnansweredPort::Silence::AfterConnecting;
        }
    }
    void connectingGivesUp()
    {
        QFETCH(QString, nombreMotor);
        QFETCH(UnansweredPort::Silence, silencio);
        CerrarConexion();
        const UnansweredPort mudo(silencio);
        QVERIFY(mudo.port() != 0);
        const QString origen = u"PEXALO_SILENT_"_s + nombreMotor.toUpper();
        QCOMPARE(registerDataSourceOnPort(motor(nombreMotor), origen, mudo.port()), QString());
        DatabaseConnection conexion;
        QElapsedTimer espera;
        espera.start();
        QVERIFY(!conexion.open(origen));
        QVERIFY2(espera.elapsed() < (esperasDePrueba.connect + 4) * 1000,
                 qPrintable(u"%1 ms"_s.arg(espera.elapsed())));
        QCOMPARE(fallaAlAbrir(conexion).tipo, ErrorKind::ConnectionLost);
    }
};

PEXALO_TEST_MAIN(TestNetworkCut)
#include "tst_networkcut.moc"
