// A database server that goes away mid-session, on PostgreSQL and MariaDB:
// the save it interrupts is told in plain words and leaves nothing behind;
// while the server is away every save says so; once it is back, the next
// save opens the connection again, with the data source and password it was
// first opened with, and saves. The servers are this program's own, stopped
// and started without disturbing those the other test programs share.
#include "CompraDePrueba.h"
#include "support/ConsultasPrueba.h"
#include "support/OwnServers.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/SchemaInstaller.h"
#include "data/StatementFailure.h"

#include <QHash>
#include <QScopeGuard>

#include <limits>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Reconnecting must give it again: the MariaDB account refuses a connection without it.
const QString clave = u"Clave2025"_s;

// Where the server goes away.
enum class Caida {
    Comienzo,  // just before the save's first statement
    Mitad,     // just before a statement halfway through
    Commit,    // just before the commit
    EnReposo,  // stopped and started again between two saves
};

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// The purchases, the lot and the supplier's account as they stand.
QString estadoCompras()
{
    return filas(u"SELECT FacNumero FROM facturas ORDER BY FacNumero"_s) + u" / "_s
        + filas(u"SELECT LotCantidad FROM lotes"_s) + u" / "_s
        + filas(u"SELECT COUNT(*) FROM cuenta_corriente_proveedores"_s) + u" / "_s
        + filas(u"SELECT Importe FROM acreedores ORDER BY FacId"_s);
}

} // namespace

class TestReconnection : public QObject {
    Q_OBJECT

    OwnServers servers;
    QHash<QString, TestEngine> engines;
    RecordingMessageSink sink;
    CompraDePrueba fixture;

    bool comprar(const QString &numero) { return fixture.comprar(db(), numero); }

private slots:
    void initTestCase()
    {
        for (const QString &name : {u"postgresql"_s, u"mariadb"_s}) {
            const TestEngine engine = servers.engine(name, u"PEXALO_OWN_"_s + name.toUpper());
            engines.insert(name, engine);
            if (!engine.missing.isEmpty())
                continue;
            AbrirConexion(engine.dataSource);
            QString error;
            QVERIFY2(installSchema(db(), &error), qPrintable(error));
            // PostgreSQL's throwaway server trusts every local connection.
            if (name == QLatin1String("mariadb"))
                QVERIFY(ejecutar(u"SET PASSWORD = PASSWORD('%1')"_s.arg(clave)));
            CerrarConexion();
        }
    }

    void init()
    {
        QFETCH(QString, motor);
        const TestEngine engine = engines.value(motor);
        PEXALO_REQUIRE_ENGINE(engine);
        try {
            AbrirConexion(engine.dataSource, clave);
        } catch (const ConnectionError &error) {
            QFAIL(error.what());
        }
        QVERIFY(fixture.preparar());
        sink.messages.clear();
    }

    void cleanup() { CerrarConexion(); }

    void serverGoesAway_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<Caida>("caida");
        for (const QString &motor : {u"postgresql"_s, u"mariadb"_s}) {
            const auto row = [&](const char *name, Caida caida) {
                QTest::addRow("%s: %s", qPrintable(motor), name) << motor << caida;
            };
            row("before the first statement", Caida::Comienzo);
            row("halfway through the save", Caida::Mitad);
            row("before the commit", Caida::Commit);
            row("stopped and started between two saves", Caida::EnReposo);
        }
    }
    void serverGoesAway()
    {
        QFETCH(QString, motor);
        QFETCH(Caida, caida);
        int sentencias = 0;
        {
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(comprar(u"A-1"_s));
            sentencias = contadas.statementsCounted();
        }
        QCOMPARE(estadoCompras(), u"A-1 / 5 / 2 / 50"_s);

        if (caida == Caida::EnReposo) {
            QVERIFY(servers.stop(motor));
            QVERIFY(servers.start(motor));
            // The broken connection shows at the first statement that uses it.
            QVERIFY(!comprar(u"A-2"_s));
        } else {
            const int posicion = caida == Caida::Comienzo ? 1
                : caida == Caida::Mitad                   ? sentencias / 2
                                                          : sentencias;
            bool detenido = false;
            {
                StatementFailure caidaServidor(db(), posicion,
                                               [&] { detenido = servers.stop(motor); });
                QVERIFY(!comprar(u"A-2"_s));
                QVERIFY(caidaServidor.fired());
            }
            QVERIFY(detenido);
            // Away still: the next save tries to connect again and says so.
            QVERIFY(!comprar(u"A-2"_s));
            QVERIFY(servers.start(motor));
        }
        const int avisos = caida == Caida::EnReposo ? 1 : 2;
        QCOMPARE(sink.messages.size(), avisos);
        // The plain words alone: the driver's, which name the server, stay in the log.
        // A commit sent as the server went away may have been kept: the
        // server, still away, cannot be asked.
        for (qsizetype i = 0; i < sink.messages.size(); ++i) {
            const bool commitEnviado = caida == Caida::Commit && i == 0;
            QCOMPARE(sink.messages.at(i).text,
                     commitEnviado
                         ? textoFalla(ErrorKind::CommitUnknown, Operacion::Guardar)
                         : u"No hay conexión con el servidor de la base de datos. No se "
                           "guardó nada. Cuando el servidor esté disponible, intente "
                           "nuevamente: el programa volverá a conectarse."_s);
        }

        QVERIFY(comprar(u"A-3"_s));
        QCOMPARE(sink.messages.size(), avisos);
        QCOMPARE(estadoCompras(), u"A-1; A-3 / 10 / 4 / 50; 50"_s);
    }

    // The MariaDB server stops answering in the middle of a save, its
    // connection open and its replies never coming, as a server hung or cut
    // off behind a network that still takes the packets. The save ends once
    // the connection's read timeout has passed, told in plain words as a lost
    // server, and leaves nothing behind; once the server answers again, the
    // next save connects afresh and saves.
    void serverStopsAnswering_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::newRow("mariadb") << u"mariadb"_s;
    }
    void serverStopsAnswering()
    {
        int sentencias = 0;
        {
            StatementFailure contadas(db(), std::numeric_limits<int>::max());
            QVERIFY(comprar(u"A-1"_s));
            sentencias = contadas.statementsCounted();
        }
        bool congelado = false;
        const auto deshielo = qScopeGuard([&] {
            if (congelado)
                servers.thaw();
        });
        {
            StatementFailure silencio(db(), sentencias / 2, [&] { congelado = servers.freeze(); });
            QVERIFY(!comprar(u"A-2"_s));
            QVERIFY(silencio.fired());
        }
        QVERIFY(congelado);
        QVERIFY(servers.thaw());
        congelado = false;
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text,
                 u"No hay conexión con el servidor de la base de datos. No se guardó nada. "
                 "Cuando el servidor esté disponible, intente nuevamente: el programa volverá a "
                 "conectarse."_s);

        QVERIFY(comprar(u"A-3"_s));
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(estadoCompras(), u"A-1; A-3 / 10 / 4 / 50; 50"_s);
    }
};

PEXALO_TEST_MAIN(TestReconnection)
#include "tst_reconnection.moc"
