// The company's SQLite file stands alone: the standard sqlite3 tool checks,
// dumps, reloads and writes a file the program made and used, and the
// program then keeps its rules over what the tool wrote (unique descriptions
// letter case aside, the grids' order), whether it wrote before the program
// started or while it runs, with copies of its own or none, and over copies
// and keys that another maker made. A file of the first schema version is
// brought to the current one when the program opens it, once however many
// workstations open it at the same moment.
#include "support/HerramientaSqlite.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "core/AperturaBaseDatos.h"
#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/ListRead.h"
#include "data/ProgramColumns.h"
#include "data/RowOrder.h"
#include "data/SchemaInstaller.h"
#include "data/SessionTriggers.h"
#include "data/SqlScript.h"
#include "data/TextSearch.h"
#include "data/Transaction.h"
#include "platform/ProgramExit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <limits>
#include <optional>

using namespace pexalo;
using pexalo::test::described;
using pexalo::test::ToolRun;
using pexalo::test::sqliteTool;
using namespace Qt::StringLiterals;

namespace {

const QString dataSource = u"PEXALO_ARCHIVO_SOLO"_s;

// What the program's end throws in these tests.
struct ProgramEnded {
    int code = 0;
};
const QString oldDataSource = u"PEXALO_ARCHIVO_VIEJO"_s;

bool execute(const QString &sql, const QVariantList &values = {})
{
    const bool ok = ConexionPrincipal()->execute(sql, values).ok;
    if (!ok)
        qWarning("%s: %s", qPrintable(sql),
                 qPrintable(ConexionPrincipal()->lastErrors().value(0).message));
    return ok;
}

int count(const QString &sql, const QVariantList &values = {})
{
    Recordset rows;
    if (!ConexionPrincipal()->execute(sql, values, &rows).ok || rows.absolutePosition() < 1)
        return -1;
    return rows.value(0).toInt();
}

// The products' ids as the grids list them, and as the grids order them once read.
QPair<QList<int>, QList<int>> productOrders()
{
    QPair<QList<int>, QList<int>> orders;
    Recordset listed;
    ConexionPrincipal()->execute(u"SELECT ProId, ProDescripcion FROM productos ORDER BY "_s
                                     + OrdenDeGrilla(u"ProDescripcion"_s, u"ProId"_s),
                                 {}, &listed);
    for (listed.moveFirst(); !listed.eof(); listed.moveNext())
        orders.first.append(listed.value(0).toInt());
    Recordset byKey;
    ConexionPrincipal()->execute(u"SELECT ProId, ProDescripcion FROM productos ORDER BY ProId"_s,
                                 {}, &byKey);
    for (const int row : rowOrder(byKey, u"ProDescripcion"_s, false))
        orders.second.append(byKey.valueAt(row, 0).toInt());
    return orders;
}

// Rows whose folded copy or collation key is not what the program makes of
// their text, in every table that has them.
int rowsNotAsTheProgramMakesThem()
{
    return count(u"SELECT (SELECT COUNT(*) FROM categorias WHERE CatClave IS NOT "
                 "pexalo_casefold(CatDescripcion)) + (SELECT COUNT(*) FROM sectores WHERE "
                 "SecClave IS NOT pexalo_casefold(SecDescripcion)) + (SELECT COUNT(*) FROM "
                 "usuarios WHERE UsuClave IS NOT pexalo_casefold(UsuLogin)) + (SELECT COUNT(*) "
                 "FROM productos WHERE ProClave IS NOT pexalo_casefold(ProDescripcion) OR "
                 "ProOrden IS NOT pexalo_clave_grilla(ProDescripcion))"_s);
}

// Whether the program takes the text into the table, tried and rolled back;
// a refusal must be the unique rule's.
bool takes(const QString &table, const QString &column, const QString &text)
{
    DatabaseConnection &db = *ConexionPrincipal();
    Transaction transaction(db);
    if (!transaction.begun())
        return false;
    const bool written
        = db.execute(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(table, column), {text}).ok;
    const ErrorKind kind = db.lastErrorKind();
    transaction.rollback();
    if (!written && kind != ErrorKind::DuplicateKey)
        qWarning("refused, but not as a repeated text: %s",
                 qPrintable(db.lastErrors().value(0).message));
    return written;
}

// A file of the first schema version with categories and products in it,
// its data source registered.
QString firstVersionFile(const QString &name, const QString &source)
{
    const QString file = test::testRoot() + u'/' + name;
    QFile::remove(file);
    if (const QString error = test::registerSqliteDataSource(source, file); !error.isEmpty())
        return error;
    DatabaseConnection old;
    if (!old.open(source))
        return old.openError();
    QFile script(QFINDTESTDATA("esquema_sqlite_v1.sql"));
    if (!script.open(QIODevice::ReadOnly))
        return u"esquema_sqlite_v1.sql cannot be read"_s;
    for (const QString &statement : splitSqlScript(QString::fromUtf8(script.readAll()))) {
        if (!old.execute(statement).ok)
            return statement;
    }
    for (const QString &category : {u"Cafés"_s, u"Ñandú"_s}) {
        if (!old.execute(u"INSERT INTO categorias (CatDescripcion) VALUES (?)"_s, {category}).ok)
            return category;
    }
    for (const QString &product :
         {u"Zapallo"_s, u"ácido"_s, u"Oso"_s, u"Ñandú"_s, u"nandu"_s, u"Acido"_s}) {
        if (!old.execute(u"INSERT INTO productos (ProDescripcion) VALUES (?)"_s, {product}).ok)
            return product;
    }
    return schemaVersion(old) == 1 ? QString() : u"not of the first version"_s;
}

} // namespace

class TestArchivoSqlite : public QObject {
    Q_OBJECT

    QString m_file;
    QString m_reloaded;
    test::RecordingMessageSink m_sink;

private slots:
    // The shipped empty file, used by the program (named statements, a
    // rename), then checked, dumped, reloaded and written by the tool.
    void initTestCase()
    {
        m_file = test::testRoot() + u"/solo.db"_s;
        m_reloaded = test::testRoot() + u"/recargado.db"_s;
        QFile::remove(m_file);
        QFile::remove(m_reloaded);
        QVERIFY(QFile::copy(archivoPrograma(u"bd2000.db"_s), m_file));
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(test::registerSqliteDataSource(dataSource, m_file), QString());
        AbrirConexion(dataSource);
        Recordset none;
        bool ok = false;
        for (const QString &category : {u"Tornillos"_s, u"Cafés"_s}) {
            EjecutarConsulta(u"categoria_insertar"_s, none, {category}, &ok);
            QVERIFY(ok);
        }
        EjecutarConsulta(u"sector_insertar"_s, none, {u"Depósito"_s}, &ok);
        QVERIFY(ok);
        for (const QString &product : {u"Té verde"_s, u"Ñandú azul"_s, u"azúcar"_s, u"Aceite"_s}) {
            EjecutarConsulta(u"producto_insertar"_s, none,
                             {u"C-"_s + product.left(3), product, 1, u"u"_s, 10.0, 5.0, u"$"_s,
                              21.0, 0, 0, 0, 0},
                             &ok);
            QVERIFY(ok);
        }
        QVERIFY(execute(u"UPDATE productos SET ProDescripcion = ? WHERE ProDescripcion = ?"_s,
                        {u"Aceite de oliva"_s, u"Aceite"_s}));
        CerrarConexion();

        const ToolRun checked = sqliteTool(m_file, "PRAGMA integrity_check;\nPRAGMA quick_check;\n");
        QVERIFY2(checked.exitCode == 0 && checked.err.isEmpty(), qPrintable(described(checked)));
        QCOMPARE(checked.out, u"ok\nok"_s);

        const ToolRun dumped = sqliteTool(m_file, ".dump\n");
        QVERIFY2(dumped.exitCode == 0 && dumped.err.isEmpty(), qPrintable(described(dumped)));
        QVERIFY(dumped.out.contains(u"Ñandú azul"_s));
        const ToolRun reloaded = sqliteTool(m_reloaded, dumped.out.toUtf8()
                                                            + "\nPRAGMA integrity_check;\n"
                                                              "SELECT COUNT(*) FROM productos;\n");
        QVERIFY2(reloaded.exitCode == 0 && reloaded.err.isEmpty(), qPrintable(described(reloaded)));
        QCOMPARE(reloaded.out, u"ok\n4"_s);

        const ToolRun written = sqliteTool(
            m_file, u"INSERT INTO categorias (CatDescripcion) VALUES ('Herramientas');\n"
                    "UPDATE categorias SET CatDescripcion = 'Cafés de Colombia' "
                    "WHERE CatDescripcion = 'Cafés';\n"
                    "INSERT INTO productos (ProCodigo, ProDescripcion, ProPrecio) "
                    "VALUES ('T1', 'Yerba mate', 3.5);\n"
                    "UPDATE productos SET ProDescripcion = 'Ñandú rojo', ProPrecio = 12.5 "
                    "WHERE ProDescripcion = 'Ñandú azul';\n"
                    "PRAGMA integrity_check;\n"_s.toUtf8());
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));
        QCOMPARE(written.out, u"ok"_s);

        AbrirConexion(dataSource);
    }

    void cleanupTestCase() { CerrarConexion(); }

    // A copy of the file as the program and the tool left it, its data
    // source registered; the program's connection closed meanwhile.
    QString copyOfTheFile(const QString &name, const QString &source)
    {
        CerrarConexion();
        const QString copy = test::testRoot() + u'/' + name;
        QFile::remove(copy);
        if (!QFile::copy(m_file, copy))
            return {};
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return test::registerSqliteDataSource(source, copy).isEmpty() ? copy : QString();
    }

    // No schema object of the shipped file names anything of the program's.
    void schemaNamesNothingOfTheProgram()
    {
        QCOMPARE(count(u"SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%pexalo%'"_s), 0);
        QCOMPARE(count(u"SELECT MAX(version) FROM schema_version"_s), currentSchemaVersion);
    }

    // Whoever wrote the first text (the program, the tool, the tool's
    // rename), the same text in other letter case is refused, and found by
    // the program's look-up; the text a rename left is free again.
    void repeatedTextsAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        const QString categorias = u"categorias"_s;
        const QString catDescripcion = u"CatDescripcion"_s;
        const QString productos = u"productos"_s;
        const QString proDescripcion = u"ProDescripcion"_s;
        QTest::newRow("category the program wrote") << categorias << catDescripcion
                                                    << u"TORNILLOS"_s << true;
        QTest::newRow("category the tool wrote") << categorias << catDescripcion
                                                 << u"herramientas"_s << true;
        QTest::newRow("category the tool renamed") << categorias << catDescripcion
                                                   << u"CAFÉS DE COLOMBIA"_s << true;
        QTest::newRow("category name a rename left") << categorias << catDescripcion
                                                     << u"cafés"_s << false;
        QTest::newRow("sector the program wrote") << u"sectores"_s << u"SecDescripcion"_s
                                                  << u"DEPÓSITO"_s << true;
        QTest::newRow("product the program wrote") << productos << proDescripcion
                                                   << u"TÉ VERDE"_s << true;
        QTest::newRow("product the program renamed") << productos << proDescripcion
                                                     << u"aceite DE OLIVA"_s << true;
        QTest::newRow("product the tool wrote") << productos << proDescripcion
                                                << u"YERBA MATE"_s << true;
        QTest::newRow("product the tool renamed") << productos << proDescripcion
                                                  << u"ñandú ROJO"_s << true;
        QTest::newRow("product name a rename left") << productos << proDescripcion
                                                    << u"ÑANDÚ AZUL"_s << false;
        QTest::newRow("login the file ships") << u"usuarios"_s << u"UsuLogin"_s << u"ADMIN"_s
                                              << true;
    }
    void repeatedTextsAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        DatabaseConnection &db = *ConexionPrincipal();
        QCOMPARE(count(u"SELECT COUNT(*) FROM %1 WHERE "_s.arg(table)
                           + sameTextCondition(db.dialect(), column),
                       {text}),
                 refused ? 1 : 0);
        Transaction transaction(db);
        QVERIFY(transaction.begun());
        const bool written = db.execute(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(table, column),
                                        {text})
                                 .ok;
        const ErrorKind kind = db.lastErrorKind();
        transaction.rollback();
        QCOMPARE(!written, refused);
        if (refused)
            QCOMPARE(kind, ErrorKind::DuplicateKey);
    }

    // The rows the tool wrote or renamed take their place in the grids' order.
    void toolRowsListInTheGridsOrder()
    {
        QCOMPARE(count(u"SELECT COUNT(*) FROM productos WHERE ProOrden IS NULL"_s), 0);
        const auto [listed, ordered] = productOrders();
        QCOMPARE(listed.size(), 5);
        QCOMPARE(listed, ordered);
    }

    // A file of the first schema version, with rows in it, is brought to
    // the current one when the program opens it: nothing of the program's
    // left in its schema, the tool checks it, and the rules hold.
    void firstVersionFileIsUpgradedOnOpening()
    {
        const QString file = test::testRoot() + u"/version1.db"_s;
        QCOMPARE(firstVersionFile(u"version1.db"_s, oldDataSource), QString());
        AbrirConexion(oldDataSource);
        QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%pexalo%'"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                       "('ix_ventas_remnumero', 'ix_facturas_remid', 'ix_cuenta_corriente_saldo', "
                       "'ix_facturas_devoluciones_facid', 'ix_ventas_devoluciones_venid')"_s),
                 5);
        QCOMPARE(count(u"SELECT COUNT(*) FROM categorias WHERE "_s
                           + sameTextCondition(ConexionPrincipal()->dialect(), u"CatDescripcion"_s),
                       {u"ÑANDÚ"_s}),
                 1);
        QVERIFY(!ConexionPrincipal()
                     ->execute(u"INSERT INTO categorias (CatDescripcion) VALUES ('CAFÉS')"_s)
                     .ok);
        QCOMPARE(ConexionPrincipal()->lastErrorKind(), ErrorKind::DuplicateKey);
        QVERIFY(execute(u"INSERT INTO productos (ProDescripcion) VALUES ('Ñu')"_s));
        const auto [listed, ordered] = productOrders();
        QCOMPARE(listed.size(), 7);
        QCOMPARE(listed, ordered);
        CerrarConexion();
        const ToolRun checked = sqliteTool(
            file, "PRAGMA integrity_check;\nINSERT INTO categorias (CatDescripcion) VALUES ('x');\n");
        QVERIFY2(checked.exitCode == 0 && checked.err.isEmpty(), qPrintable(described(checked)));
        QCOMPARE(checked.out, u"ok"_s);
        AbrirConexion(dataSource);
    }

    // Eight workstations start at once on a file of the first version: one
    // brings it up to date in one transaction, the others wait for it, find
    // it done and go on.
    void startsAtOnceUpgradeTheFileOnce()
    {
        const QString source = u"PEXALO_ARCHIVO_OCHO"_s;
        QCOMPARE(firstVersionFile(u"ocho.db"_s, source), QString());
        constexpr int starts = 8;
        std::vector<QString> errors(starts);
        std::vector<char> upgraded(starts, 0);
        QString why;
        QVERIFY2(test::onWorkstations(
                     test::TestEngine{u"sqlite"_s, source, {}}, starts,
                     [&](test::Workstation &station) {
                         station.together();
                         QString error;
                         upgraded[size_t(station.index)] = upgradeSchema(station.connection, &error);
                         errors[size_t(station.index)] = error;
                     },
                     &why),
                 qPrintable(why));
        for (int start = 0; start < starts; ++start)
            QVERIFY2(upgraded[size_t(start)], qPrintable(errors[size_t(start)]));
        CerrarConexion();
        AbrirConexion(source);
        QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
        QCOMPARE(rowsNotAsTheProgramMakesThem(), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM program_keys"_s), 1);
        QVERIFY(!takes(u"productos"_s, u"ProDescripcion"_s, u"ÑANDÚ"_s));
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // A start on a file of the first version that another program holds
    // (its write transaction open) waits its turn, telling its progress from
    // about a second on and every few tenths of a second after, so that its
    // window shows and keeps painting; once the file is free it brings it up
    // to date and goes on. Still held after the whole wait (shortened here),
    // the start ends saying that another program holds the database, its
    // place named, not that the place lacks permissions; the file stays as
    // it was.
    void startWaitsWhileAnotherProgramHoldsTheFile_data()
    {
        QTest::addColumn<int>("heldMilliseconds"); // 0: held past the whole wait
        QTest::newRow("held for two seconds") << 2000;
        QTest::newRow("held past the whole wait") << 0;
    }
    void startWaitsWhileAnotherProgramHoldsTheFile()
    {
        QFETCH(int, heldMilliseconds);
        CerrarConexion();
        const QString source = u"PEXALO_ARCHIVO_ESPERA"_s;
        QCOMPARE(firstVersionFile(u"espera.db"_s, source), QString());
        const QString file = test::testRoot() + u"/espera.db"_s;
        DatabaseConnection other;
        QVERIFY(other.open(source));
        std::optional<Transaction> holding(std::in_place, other);
        QVERIFY(holding->begun());

        const std::chrono::milliseconds wait = longestUpgradeWait();
        setLongestUpgradeWait(std::chrono::milliseconds(3000));
        setProgramExitHandler([](int code) { throw ProgramEnded{code}; });
        const auto restore = qScopeGuard([wait] {
            setLongestUpgradeWait(wait);
            setProgramExitHandler({});
        });
        m_sink.messages.clear();
        QList<qint64> told;
        QElapsedTimer start;
        start.start();
        const WorkProgress progress = [&](qint64, qint64 total) {
            if (total == 0)
                told.append(start.elapsed());
            if (heldMilliseconds > 0 && start.elapsed() >= heldMilliseconds)
                holding.reset();
        };
        bool ended = false;
        try {
            AbrirConexionConPassword(source, {}, file, progress);
        } catch (const ProgramEnded &) {
            ended = true;
        }
        holding.reset();

        QVERIFY(!told.isEmpty());
        QVERIFY2(told.first() < 2000, qPrintable(u"first told after %1 ms"_s.arg(told.first())));
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY2(told.at(i) - told.at(i - 1) < 1000,
                     qPrintable(u"told after %1 ms, then %2 ms"_s.arg(told.at(i - 1))
                                    .arg(told.at(i))));
        QCOMPARE(ended, heldMilliseconds == 0);
        if (ended) {
            QCOMPARE(m_sink.messages.size(), 1);
            const QString text = m_sink.messages.constFirst().text;
            QVERIFY2(text.startsWith(u"Otro programa tiene ocupada la base de datos. No se pudo "
                                     "abrir la base de datos. Espere a que ese programa termine "
                                     "o ciérrelo, e intente nuevamente.\n"_s
                                     + file + u"\n\n"_s),
                     qPrintable(text));
            QVERIFY2(!text.contains(u"permisos"_s), qPrintable(text));
            QCOMPARE(schemaVersion(other), 1);
        } else {
            QCOMPARE(m_sink.messages.size(), 0);
            QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
            QCOMPARE(rowsNotAsTheProgramMakesThem(), 0);
        }
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // What the tool writes while the program has the file open: a row
    // without its copy, one that brings a copy of its own, a rename. The
    // program refuses the tool's text in another letter case at once, takes
    // a text that only a stale copy held, and lists the products in their
    // place.
    void toolRowsWhileTheProgramRuns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("taken");
        const QString productos = u"productos"_s;
        const QString proDescripcion = u"ProDescripcion"_s;
        QTest::newRow("category without its copy")
            << u"categorias"_s << u"CatDescripcion"_s
            << QByteArray("INSERT INTO categorias (CatDescripcion) VALUES ('Martillos');")
            << u"MARTILLOS"_s << QString();
        QTest::newRow("sector without its copy")
            << u"sectores"_s << u"SecDescripcion"_s
            << QByteArray("INSERT INTO sectores (SecDescripcion) VALUES ('Órdenes');")
            << u"órdenes"_s << QString();
        QTest::newRow("login without its copy")
            << u"usuarios"_s << u"UsuLogin"_s
            << QByteArray("INSERT INTO usuarios (UsuLogin) VALUES ('Cajero');") << u"CAJERO"_s
            << QString();
        QTest::newRow("product without its copy")
            << productos << proDescripcion
            << QByteArray("INSERT INTO productos (ProDescripcion) VALUES ('Martillos');")
            << u"MARTILLOS"_s << QString();
        QTest::newRow("product with a copy of another text")
            << productos << proDescripcion
            << QByteArray("INSERT INTO productos (ProDescripcion, ProClave, ProOrden) "
                          "VALUES ('Leche', 'yogur', X'00');")
            << u"LECHE"_s << u"YOGUR"_s;
        QTest::newRow("product renamed")
            << productos << proDescripcion
            << QByteArray("UPDATE productos SET ProDescripcion = 'Clavos' "
                          "WHERE ProDescripcion = 'Té verde';")
            << u"CLAVOS"_s << u"TÉ VERDE"_s;
    }
    void toolRowsWhileTheProgramRuns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QByteArray, tool);
        QFETCH(QString, refused);
        QFETCH(QString, taken);
        const QString source = u"PEXALO_ARCHIVO_EN_USO"_s;
        const QString copy = copyOfTheFile(u"en_uso.db"_s, source);
        QVERIFY(!copy.isEmpty());
        AbrirConexion(source);
        const ToolRun written = sqliteTool(copy, tool);
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));

        QCOMPARE(count(u"SELECT COUNT(*) FROM %1 WHERE "_s.arg(table)
                           + sameTextCondition(ConexionPrincipal()->dialect(), column),
                       {refused}),
                 1);
        QVERIFY(!takes(table, column, refused));
        if (!taken.isEmpty())
            QVERIFY(takes(table, column, taken));
        const auto [listed, ordered] = productOrders();
        QCOMPARE(listed, ordered);
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // A start makes every copy and key again where the file says another
    // maker made them (another ICU, the raw bytes of a collator that could
    // not be made), or the record is not this file's own (a dump edited and
    // loaded into a new file, its copies written as the tool found them).
    void startMakesTheColumnsAgain_data()
    {
        QTest::addColumn<bool>("throughDump");
        QTest::addColumn<QByteArray>("tool");
        QTest::newRow("keys of another ICU")
            << false
            << QByteArray("UPDATE program_keys SET Maker = 'Unicode 1; ICU 1.0, collator 1.0 es';\n"
                          "UPDATE productos SET ProOrden = CAST(ProId AS BLOB);\n");
        QTest::newRow("keys of the raw bytes")
            << false
            << QByteArray("UPDATE program_keys SET Maker = 'UTF-8';\n"
                          "UPDATE productos SET ProOrden = CAST(ProDescripcion AS BLOB);\n");
        QTest::newRow("record of another file")
            << false
            << QByteArray("PRAGMA user_version = 7;\nUPDATE usuarios SET UsuClave = 'otro';\n");
        QTest::newRow("dump edited and loaded into a new file") << true << QByteArray();
    }
    void startMakesTheColumnsAgain()
    {
        QFETCH(bool, throughDump);
        QFETCH(QByteArray, tool);
        const QString source = u"PEXALO_ARCHIVO_REHECHO"_s;
        const QString copy = copyOfTheFile(u"rehecho.db"_s, source);
        QVERIFY(!copy.isEmpty());
        if (throughDump) {
            const ToolRun dumped = sqliteTool(m_file, ".dump\n");
            QVERIFY2(dumped.exitCode == 0 && dumped.err.isEmpty(), qPrintable(described(dumped)));
            QVERIFY(dumped.out.contains(u"'Té verde'"_s));
            QVERIFY(dumped.out.contains(u"'té verde'"_s));
            QFile::remove(copy);
            tool = QString(dumped.out).replace(u"'Té verde'"_s, u"'Yogur'"_s).toUtf8();
        }
        const ToolRun written = sqliteTool(copy, tool);
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));

        AbrirConexion(source);
        QCOMPARE(rowsNotAsTheProgramMakesThem(), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM program_keys WHERE Maker = ?"_s,
                       {programColumnsMaker()}),
                 1);
        const auto [listed, ordered] = productOrders();
        QCOMPARE(listed, ordered);
        if (throughDump) {
            QVERIFY(takes(u"productos"_s, u"ProDescripcion"_s, u"TÉ VERDE"_s));
            QVERIFY(!takes(u"productos"_s, u"ProDescripcion"_s, u"YOGUR"_s));
        }
        // Made once: the next start only reads.
        QVERIFY(programColumnsMade(*ConexionPrincipal()));
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // Products another tool wrote with keys of any size, far apart, up to
    // the largest SQLite takes, get their copies and keys at the next start,
    // whether it fills those left empty or makes every row again (the file
    // says another maker made them); the progress reaches its total.
    void toolRowsOfAnyKeyAreMade_data()
    {
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<bool>("again");
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        QTest::newRow("keys 7 and 10^12") << QList<qint64>{7, 1000000000000} << false;
        QTest::newRow("keys 7 and 10^14") << QList<qint64>{7, 100000000000000} << false;
        QTest::newRow("keys 2^31 and 2^32 + 1") << QList<qint64>{2147483648, 4294967297} << false;
        QTest::newRow("key 7 and the largest") << QList<qint64>{7, largest - 1, largest} << false;
        QTest::newRow("the smallest and the largest key")
            << QList<qint64>{smallest, -1, largest} << false;
        QTest::newRow("made again: key 7 and the largest") << QList<qint64>{7, largest} << true;
        QTest::newRow("made again: 10^12 and 10^14")
            << QList<qint64>{1000000000000, 100000000000000} << true;
    }
    void toolRowsOfAnyKeyAreMade()
    {
        QFETCH(QList<qint64>, keys);
        QFETCH(bool, again);
        const QString source = u"PEXALO_ARCHIVO_CLAVES"_s;
        const QString copy = copyOfTheFile(u"claves.db"_s, source);
        QVERIFY(!copy.isEmpty());
        QByteArray tool;
        for (const qint64 key : std::as_const(keys))
            tool += "INSERT INTO productos (ProId, ProCodigo, ProDescripcion) VALUES ("
                + QByteArray::number(key) + ", 'K', 'Clave " + QByteArray::number(key) + "');\n";
        if (again)
            tool += "UPDATE program_keys SET Maker = 'otro';\n";
        const ToolRun written = sqliteTool(copy, tool);
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));

        qint64 done = -1;
        qint64 total = -1;
        AbrirConexion(source, {}, [&](qint64 stepsDone, qint64 steps) {
            done = stepsDone;
            total = steps;
        });
        QCOMPARE(count(u"SELECT COUNT(*) FROM productos WHERE ProDescripcion LIKE 'Clave %' "
                       "AND ProClave IS NOT NULL AND ProOrden IS NOT NULL"_s),
                 int(keys.size()));
        QCOMPARE(rowsNotAsTheProgramMakesThem(), 0);
        QVERIFY(total > 0);
        QCOMPARE(done, total);
        QVERIFY(programColumnsMade(*ConexionPrincipal()));
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // Fifty thousand products another tool wrote get their copies and keys
    // at the program's next start in one transaction, telling its progress,
    // in seconds (one at a time, they took most of a minute).
    void manyToolRowsAreMadeInOneGo()
    {
        const QString source = u"PEXALO_ARCHIVO_LLENO"_s;
        const QString copy = copyOfTheFile(u"lleno.db"_s, source);
        QVERIFY(!copy.isEmpty());
        const ToolRun written = sqliteTool(
            copy, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                  "INSERT INTO productos (ProCodigo, ProDescripcion, CatId) "
                  "SELECT 'H' || i, 'Herramienta ' || (i * 7919 % 50000), 1 FROM n;\n");
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));

        qint64 done = -1;
        qint64 total = -1;
        QElapsedTimer start;
        start.start();
        AbrirConexion(source, {}, [&](qint64 stepsDone, qint64 steps) {
            done = stepsDone;
            total = steps;
        });
        const qint64 elapsed = start.elapsed();
        qInfo("50,000 products made in %lld ms", elapsed);
        QVERIFY2(elapsed < 20000, qPrintable(u"%1 ms"_s.arg(elapsed)));
        QVERIFY(total > 0);
        QCOMPARE(done, total);
        QCOMPARE(rowsNotAsTheProgramMakesThem(), 0);
        QVERIFY(programColumnsMade(*ConexionPrincipal()));
        CerrarConexion();
        AbrirConexion(dataSource);
    }
};

PEXALO_TEST_MAIN(TestArchivoSqlite)
#include "tst_archivosqlite.moc"
