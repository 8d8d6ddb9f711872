// The network between a workstation and its PostgreSQL or MariaDB server
// goes away, through a relay the test cuts (no root needed): in the middle of
// a save, just before its commit reaches the server, or after the server
// committed and before its answer came back; and comes back at once, or not.
// The save is told as what the server did with it (saved, not saved, or not
// known, never "nothing saved" for a commit that may have been kept); the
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

#include "data/CommitMark.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "data/StatementFailure.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>

#include <barrier>
#include <limits>
#include <memory>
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

private slots:
    void initTestCase()
    {
        Dialect::setServerWaits(esperasDePrueba);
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
        QVERIFY(fixture.preparar({u"commit_marks"_s}));
        sink.messages.clear();
    }

    void cleanup() { CerrarConexion(); }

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
