// The users save without its window, on every engine: no save leaves the
// database without an active "admin" or "super" login, whether one
// workstation tries it or two try it at the same moment, each taking away
// one of the last two.
#include "UsuariosFixture.h"

#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "core/GuardadoUsuario.h"
#include "data/Conexiones.h"

#include <atomic>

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
    // at the same moment: one is saved and the other refused, round after
    // round, and one administrator stays active.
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
        QStringList outcomes;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(test::ejecutar(u"DELETE FROM usuarios"_s));
            storeUsers(Super::Active);
            const QList<DatosUsuario> saves = {
                edited(u"admin"_s, first == u"rename"_s ? u"jefe"_s : u"admin"_s,
                       first == u"deactivate"_s),
                edited(u"super"_s, second == u"rename"_s ? u"supervisor"_s : u"super"_s,
                       second == u"deactivate"_s),
            };
            std::atomic<int> saved = 0;
            std::atomic<int> refused = 0;
            QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &station) {
                station.together();
                const ResultadoUsuario resultado
                    = GuardadoUsuario(station.connection).guardar(saves.at(station.index));
                if (resultado.ok())
                    ++saved;
                else if (resultado.rechazo == ResultadoUsuario::Rechazo::UltimoAdministrador)
                    ++refused;
                else
                    qWarning("workstation %d: %s", station.index, qPrintable(resultado.motivo));
            }));
            outcomes.append(u"saved %1, refused %2, administrators %3"_s.arg(saved.load())
                                .arg(refused.load())
                                .arg(activeAdministrators()));
        }
        QCOMPARE(outcomes, QStringList(rounds, u"saved 1, refused 1, administrators 1"_s));
    }
};

PEXALO_TEST_MAIN(TestGuardadoUsuario)

#include "tst_guardadousuario.moc"
