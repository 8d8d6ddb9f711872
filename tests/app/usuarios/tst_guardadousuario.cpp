// The users save without its window, on every engine: no save leaves the
// database without an active "admin" or "super" login, whether one
// workstation tries it or two try it at the same moment, each taking away
// one of the last two; two adding the same login at once store it once.
#include "UsuariosFixture.h"

#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "core/GuardadoUsuario.h"
#include "data/Conexiones.h"

#include <vector>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pexalo::ResultadoUsuario::Rechazo)

namespace {

// "admin" and "juan", both active, and "super" as the row asks.
enum class Super { Missing, Active, Deactivated };

} // namespace

Q_DECLARE_METATYPE(Super)

namespace {

void storeUsers(Super super)
{
    test::insertUser(u"admin"_s, QString(), u"Administrador"_s);
    test::insertUser(u"juan"_s, QString(), u"Juan Pérez"_s);
    if (super != Super::Missing)
        test::insertUser(u"super"_s, QString(), u"Supervisor"_s, super == Super::Deactivated);
}

// The user as the form would save it, with its password box untouched.
DatosUsuario edited(const QString &login, const QString &newLogin, bool desactivado)
{
    DatosUsuario usuario;
    usuario.usuId = test::userId(login);
    usuario.login = newLogin;
    usuario.nombre = login == u"juan"_s ? u"Juan Pérez"_s : u"Otro nombre"_s;
    usuario.desactivado = desactivado;
    return usuario;
}

// How many users may still open the users and the options.
int activeAdministrators()
{
    int count = 0;
    for (const QString &user : test::storedUsers()) {
        const QStringList fields = user.split(u'|');
        count += esLoginAdministrador(fields.at(0)) && fields.at(2) == u"0"_s ? 1 : 0;
    }
    return count;
}

} // namespace

class TestGuardadoUsuario : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

private slots:
    void initTestCase() { m_installErrors = test::prepareUsuariosEngines(); }
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        test::startUsuariosRow(engine, m_installErrors);
    }

    void cleanup() { CerrarConexion(); }

    // One save of an existing user: refused, with nothing stored, only when
    // it takes away the last active administrator login.
    void lastActiveAdministratorStays_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Super>("super");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("newLogin");
        QTest::addColumn<bool>("desactivado");
        QTest::addColumn<ResultadoUsuario::Rechazo>("falla");
        using F = ResultadoUsuario::Rechazo;
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, Super super, const QString &login,
                                 const QString &newLogin, bool desactivado, F falla) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << super << login << newLogin << desactivado << falla;
            };
            row("deactivate the last administrator", Super::Missing, u"admin"_s, u"admin"_s,
                true, F::UltimoAdministrador);
            row("rename the last administrator", Super::Missing, u"admin"_s, u"jefe"_s, false,
                F::UltimoAdministrador);
            row("rename and deactivate it", Super::Missing, u"admin"_s, u"jefe"_s, true,
                F::UltimoAdministrador);
            row("the other one is deactivated", Super::Deactivated, u"admin"_s, u"admin"_s, true,
                F::UltimoAdministrador);
            row("its name changed", Super::Missing, u"admin"_s, u"admin"_s, false, F::Ninguno);
            row("its login in capitals", Super::Missing, u"admin"_s, u"ADMIN"_s, false,
                F::Ninguno);
            row("renamed to the other administrator's login", Super::Missing, u"admin"_s,
                u"Super"_s, false, F::Ninguno);
            row("deactivate one of two administrators", Super::Active, u"admin"_s, u"admin"_s,
                true, F::Ninguno);
            row("rename one of two administrators", Super::Active, u"super"_s, u"jefe"_s, false,
                F::Ninguno);
            row("deactivate a normal user", Super::Missing, u"juan"_s, u"juan"_s, true,
                F::Ninguno);
            // A login already taken is told as such, before the rule.
            row("rename the last administrator to a taken login", Super::Missing, u"admin"_s,
                u"JUAN"_s, false, F::LoginRepetido);
        }
    }
    void lastActiveAdministratorStays()
    {
        QFETCH(Super, super);
        QFETCH(QString, login);
        QFETCH(QString, newLogin);
        QFETCH(bool, desactivado);
        QFETCH(ResultadoUsuario::Rechazo, falla);
        storeUsers(super);
        const QStringList before = test::storedUsers();

        const ResultadoUsuario resultado
            = GuardadoUsuario(*ConexionPrincipal()).guardar(edited(login, newLogin, desactivado));

        QCOMPARE(resultado.rechazo, falla);
        QCOMPARE(resultado.ok(), falla == ResultadoUsuario::Rechazo::Ninguno);
        if (falla == ResultadoUsuario::Rechazo::UltimoAdministrador)
            QCOMPARE(resultado.motivo, mensajeUltimoAdministrador);
        if (falla != ResultadoUsuario::Rechazo::Ninguno)
            QCOMPARE(test::storedUsers(), before);
        else
            QVERIFY(test::storedUsers() != before);
        QVERIFY(activeAdministrators() >= 1);
    }

    // Two workstations, each taking away one of the last two administrators
    // at the same moment, round after round: whichever order the engine
    // gives them, an administrator stays active, the database holds exactly
    // the saves said to be saved, and a save refused says why (a refusal for
    // the last administrator only when it was one: the other was saved).
    void twoWorkstationsCannotTakeAwayTheLastTwo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("first");  // "deactivate" or "rename"
        QTest::addColumn<QString>("second");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: both deactivate", qPrintable(engine.name))
                << engine << u"deactivate"_s << u"deactivate"_s;
            QTest::addRow("%s: both rename", qPrintable(engine.name))
                << engine << u"rename"_s << u"rename"_s;
            QTest::addRow("%s: one deactivates, one renames", qPrintable(engine.name))
                << engine << u"deactivate"_s << u"rename"_s;
        }
    }
    void twoWorkstationsCannotTakeAwayTheLastTwo()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QString, first);
        QFETCH(QString, second);
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(test::ejecutar(u"DELETE FROM usuarios"_s));
            storeUsers(Super::Active);
            const QList<DatosUsuario> saves = {
                edited(u"admin"_s, first == u"rename"_s ? u"jefe"_s : u"admin"_s,
                       first == u"deactivate"_s),
                edited(u"super"_s, second == u"rename"_s ? u"supervisor"_s : u"super"_s,
                       second == u"deactivate"_s),
            };
            std::vector<ResultadoUsuario> resultados(size_t(saves.size()));
            QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &station) {
                station.together();
                resultados[size_t(station.index)]
                    = GuardadoUsuario(station.connection).guardar(saves.at(station.index));
            }));
            const int administrators = activeAdministrators();
            const QString where = u"round %1: "_s.arg(round);
            QVERIFY2(administrators >= 1, qPrintable(where + u"no administrator left"_s));
            int saved = 0;
            for (const ResultadoUsuario &resultado : std::as_const(resultados)) {
                if (resultado.ok()) {
                    ++saved;
                    continue;
                }
                QVERIFY2(!resultado.motivo.isEmpty(), qPrintable(where + u"refused in silence"_s));
                if (resultado.rechazo == ResultadoUsuario::Rechazo::UltimoAdministrador) {
                    QCOMPARE(resultado.motivo, mensajeUltimoAdministrador);
                    QCOMPARE(administrators, 1);
                }
            }
            // Each save done takes one of the two away.
            QCOMPARE(administrators, 2 - saved);
        }
    }

    // Two workstations add the same login at the same moment (in other
    // letter case), round after round: one is stored, the other is refused
    // as a login that exists, the form's own words, never the database's.
    void twoWorkstationsAddTheSameLogin_data() { test::addEngineRows(); }
    void twoWorkstationsAddTheSameLogin()
    {
        QFETCH(TestEngine, engine);
        const QStringList logins{u"cajera"_s, u"CAJERA"_s};
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(test::ejecutar(u"DELETE FROM usuarios"_s));
            storeUsers(Super::Active);
            const QStringList before = test::storedUsers();
            std::vector<ResultadoUsuario> resultados(2);
            QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &station) {
                DatosUsuario usuario;
                usuario.login = logins.at(station.index);
                usuario.nombre = u"Cajera"_s;
                station.together();
                resultados[size_t(station.index)]
                    = GuardadoUsuario(station.connection).guardar(usuario);
            }));
            QCOMPARE(test::storedUsers().size(), before.size() + 1);
            QCOMPARE(resultados[0].ok() + resultados[1].ok(), 1);
            const ResultadoUsuario &refused = resultados[0].ok() ? resultados[1] : resultados[0];
            QCOMPARE(refused.rechazo, ResultadoUsuario::Rechazo::LoginRepetido);
            QCOMPARE(refused.motivo, u"El Login ingresado ya existe."_s);
        }
    }
};

PEXALO_TEST_MAIN(TestGuardadoUsuario)

#include "tst_guardadousuario.moc"
