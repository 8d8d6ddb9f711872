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
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/KeyRange.h"
#include "data/ListRead.h"
#include "data/ProgramColumns.h"
#include "data/RowOrder.h"
#include "data/SchemaInstaller.h"
#include "data/SessionTriggers.h"
#include "data/SqlScript.h"
#include "data/TextSearch.h"
#include "data/Transaction.h"
#include "platform/ProgramExit.h"
#include "sales/GuardadoVenta.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

    // Products another tool wrote with keys far apart, up to the largest a
    // key may be, get their copies and keys at the next start, whether it
    // fills those left empty or makes every row again (the file says another
    // maker made them); the progress reaches its total.
    void toolRowsOfAnyKeyAreMade_data()
    {
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<bool>("again");
        constexpr qint64 largest = std::numeric_limits<qint32>::max();
        constexpr qint64 smallest = std::numeric_limits<qint32>::min();
        QTest::newRow("keys 7 and 10^9") << QList<qint64>{7, 1000000000} << false;
        QTest::newRow("keys 7 and 2^30") << QList<qint64>{7, 1073741824} << false;
        QTest::newRow("keys 2^30 and 2^31 - 2") << QList<qint64>{1073741824, 2147483646} << false;
        QTest::newRow("key 7 and the largest") << QList<qint64>{7, largest - 1, largest} << false;
        QTest::newRow("the smallest and the largest key")
            << QList<qint64>{smallest, -1, largest} << false;
        QTest::newRow("made again: key 7 and the largest") << QList<qint64>{7, largest} << true;
        QTest::newRow("made again: 10^9 and 2^30")
            << QList<qint64>{1000000000, 1073741824} << true;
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

    // Keys are 32-bit, as the servers declare them: the tool is refused a
    // key beyond that range at its insert or its update, of a product and of
    // a sale's line, at once and naming the column; the ends of the range are
    // taken. A key that is the table's row number is refused under each of
    // the row number's names too, in any letter case, quoted or not, set
    // alone or among other columns, or by an insert's conflict.
    void toolKeysBeyondTheRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("tool"); // K stands for the key
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<bool>("refused");
        struct Write {
            const char *name;
            const char *column;
            const char *tool;
        };
        const Write writes[] = {
            {"product inserted", "productos.ProId",
             "INSERT INTO productos (ProId, ProCodigo, ProDescripcion) VALUES (K, 'K', 'Clave');"},
            {"product renumbered", "productos.ProId",
             "UPDATE productos SET ProId = K WHERE ProDescripcion = 'Té verde';"},
            {"sale line inserted", "ventas_productos.ProId",
             "INSERT INTO ventas_productos (VenId, ProId) VALUES (1, K);"},
            {"sale line's product changed", "ventas_productos.ProId",
             "INSERT INTO ventas_productos (VenId, ProId) VALUES (2, 1);\n"
             "UPDATE ventas_productos SET ProId = K WHERE VenId = 2;"},
            {"product inserted by its row number", "productos.ProId",
             "INSERT INTO productos (rowid, ProCodigo, ProDescripcion) VALUES (K, 'K', 'Clave');"},
            {"product renumbered through rowid", "productos.ProId",
             "UPDATE productos SET rowid = K WHERE ProDescripcion = 'Té verde';"},
            {"product renumbered through oid", "productos.ProId",
             "UPDATE productos SET oid = K WHERE ProDescripcion = 'Té verde';"},
            {"product renumbered through _rowid_", "productos.ProId",
             "UPDATE productos SET _rowid_ = K WHERE ProDescripcion = 'Té verde';"},
            {"sale renumbered through ROWID", "ventas.VenId",
             "INSERT INTO ventas (VenNumero) VALUES ('R');\n"
             "UPDATE ventas SET ROWID = K WHERE VenNumero = 'R';"},
            {"lot renumbered through \"Oid\" among other columns", "lotes.LotId",
             "INSERT INTO lotes (ProId, LotNumero) VALUES (1, 'R');\n"
             "UPDATE lotes SET LotCantidad = 3, \"Oid\" = K WHERE LotNumero = 'R';"},
            {"purchase renumbered through [_ROWID_] in a row of values", "facturas.FacId",
             "INSERT INTO facturas (FacNumero) VALUES ('R');\n"
             "UPDATE facturas SET (FacNumero, [_ROWID_]) = ('S', K) WHERE FacNumero = 'R';"},
            {"user renumbered through rowid by an insert's conflict", "usuarios.UsuId",
             "INSERT INTO usuarios (UsuId, UsuLogin) SELECT UsuId, UsuLogin FROM usuarios "
             "WHERE UsuLogin = 'admin' ON CONFLICT (UsuId) DO UPDATE SET rowid = K;"},
        };
        const std::pair<const char *, qint64> keys[] = {
            {"2^31 - 1", 2147483647},
            {"-2^31", -2147483648LL},
            {"2^31", 2147483648LL},
            {"2^32 + 7", 4294967303LL},
            {"2^63 - 1", std::numeric_limits<qint64>::max()},
            {"-2^31 - 1", -2147483649LL},
        };
        for (const Write &write : writes) {
            for (const auto &[name, key] : keys) {
                QTest::addRow("%s, key %s", write.name, name)
                    << QByteArray(write.tool).replace('K', QByteArray::number(key))
                    << QString::fromLatin1(write.column) << key
                    << (key < std::numeric_limits<qint32>::min()
                        || key > std::numeric_limits<qint32>::max());
            }
        }
    }
    void toolKeysBeyondTheRangeAreRefused()
    {
        QFETCH(QByteArray, tool);
        QFETCH(QString, column);
        QFETCH(qint64, key);
        QFETCH(bool, refused);
        const QString copy = copyOfTheFile(u"rango.db"_s, u"PEXALO_ARCHIVO_RANGO"_s);
        QVERIFY(!copy.isEmpty());
        const ToolRun written = sqliteTool(copy, tool);
        if (refused) {
            QVERIFY2(written.exitCode != 0, qPrintable(described(written)));
            QVERIFY2(written.err.contains(u"key out of range: "_s + column), qPrintable(written.err));
        } else {
            QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));
        }
        const ToolRun stored = sqliteTool(copy, "SELECT COUNT(*) FROM "
                                                    + column.section(u'.', 0, 0).toUtf8() + " WHERE "
                                                    + column.section(u'.', 1).toUtf8() + " = "
                                                    + QByteArray::number(key) + ";\n");
        QCOMPARE(stored.out, refused ? u"0"_s : u"1"_s);
        AbrirConexion(dataSource);
    }

    // A file that already holds a key beyond the range (a guard dropped or
    // replaced, an old file without guards, or a row number written past
    // guards that stand: the tool's triggers switched off, or a dump edited
    // and loaded again, which makes its triggers after its rows) is told at
    // start: the table, the key, and that the program that wrote it must
    // change it. The start ends there, the file byte for byte as it was,
    // whatever journal another tool left it with (the program's own
    // write-ahead log, or a rollback journal, which the program would switch
    // in the file's header), and no log or journal beside it. Once the tool
    // has removed the row, the next start opens it, in the write-ahead log
    // from then on.
    void startOnAKeyBeyondTheRangeIsTold_data()
    {
        QTest::addColumn<bool>("firstVersion");
        QTest::addColumn<bool>("dumped"); // the tool's rows go into a dump loaded again
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("mend");
        struct Case {
            const char *name;
            bool firstVersion;
            bool dumped;
            const char *tool;
            const char *table;
            const char *column;
            const char *value;
            const char *mend;
        };
        const Case cases[] = {
            {"product 2^32 + 7, the tool's triggers off", false, false,
             ".dbconfig enable_trigger off\n"
             "INSERT INTO productos (ProId, ProDescripcion) VALUES (4294967303, 'G');",
             "productos", "ProId", "4294967303", "DELETE FROM productos WHERE ProId = 4294967303;"},
            {"sale -2^31 - 1, the tool's triggers off", false, false,
             ".dbconfig enable_trigger off\n"
             "INSERT INTO ventas (VenNumero) VALUES ('FUERA');\n"
             "UPDATE ventas SET VenId = -2147483649 WHERE VenNumero = 'FUERA';",
             "ventas", "VenId", "-2147483649", "DELETE FROM ventas WHERE VenNumero = 'FUERA';"},
            {"user 2^53 + 1 in a dump edited and loaded again", false, true,
             "INSERT INTO usuarios (UsuId, UsuLogin) VALUES (9007199254740993, 'g');", "usuarios",
             "UsuId", "9007199254740993", "DELETE FROM usuarios WHERE UsuId = 9007199254740993;"},
            {"product 2^31, its guard dropped", false, false,
             "DROP TRIGGER tr_productos_rango_alta;\n"
             "INSERT INTO productos (ProId, ProDescripcion) VALUES (2147483648, 'G');",
             "productos", "ProId", "2147483648", "DELETE FROM productos WHERE ProId = 2147483648;"},
            {"sale line of product 2^32 + 7, its guard dropped", false, false,
             "DROP TRIGGER tr_ventas_productos_rango_alta;\n"
             "INSERT INTO ventas_productos (VenId, ProId) VALUES (1, 4294967303);",
             "ventas_productos", "ProId", "4294967303",
             "DELETE FROM ventas_productos WHERE ProId = 4294967303;"},
            {"delivery line's lot -2^31 - 1, its guard dropped", false, false,
             "DROP TRIGGER tr_remitos_productos_rango_cambio;\n"
             "INSERT INTO remitos_productos (RemId, ProId, LotId) VALUES (1, 1, 1);\n"
             "UPDATE remitos_productos SET LotId = -2147483649;",
             "remitos_productos", "LotId", "-2147483649",
             "UPDATE remitos_productos SET LotId = 1;"},
            {"lot 2^63 - 1, its guard replaced by another", false, false,
             "DROP TRIGGER tr_lotes_rango_alta;\n"
             "CREATE TRIGGER tr_lotes_rango_alta AFTER INSERT ON lotes BEGIN SELECT 1; END;\n"
             "INSERT INTO lotes (LotId, ProId) VALUES (9223372036854775807, 1);",
             "lotes", "LotId", "9223372036854775807",
             "DELETE FROM lotes WHERE LotId = 9223372036854775807;"},
            {"file of the first version, lot of product 2^32 + 7", true, false,
             "INSERT INTO lotes (ProId, LotNumero) VALUES (4294967303, 'G');", "lotes", "ProId",
             "4294967303",
             // The first version's trigger counted the lot's product in stock_productos.
             "DELETE FROM lotes WHERE ProId = 4294967303;\n"
             "DELETE FROM stock_productos WHERE ProId = 4294967303;"},
        };
        const std::pair<const char *, QByteArray> journals[] = {
            {"write-ahead log", QByteArray("PRAGMA journal_mode=WAL;\n")},
            {"rollback journal", QByteArray("PRAGMA journal_mode=DELETE;\n")},
        };
        for (const Case &c : cases) {
            for (const auto &[journal, switched] : journals) {
                QTest::addRow("%s, %s", c.name, journal)
                    << c.firstVersion << c.dumped
                    << switched + c.tool << QString::fromLatin1(c.table)
                    << QString::fromLatin1(c.column) << QString::fromLatin1(c.value)
                    << QByteArray(c.mend);
            }
        }
    }
    void startOnAKeyBeyondTheRangeIsTold()
    {
        QFETCH(bool, firstVersion);
        QFETCH(bool, dumped);
        QFETCH(QByteArray, tool);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QByteArray, mend);
        const QString source = u"PEXALO_ARCHIVO_FUERA"_s;
        QString file;
        if (firstVersion) {
            CerrarConexion();
            QCOMPARE(firstVersionFile(u"fuera.db"_s, source), QString());
            file = test::testRoot() + u"/fuera.db"_s;
        } else {
            file = copyOfTheFile(u"fuera.db"_s, source);
            QVERIFY(!file.isEmpty());
        }
        if (dumped) {
            const ToolRun dump = sqliteTool(file, ".dump\n");
            QVERIFY2(dump.exitCode == 0 && dump.err.isEmpty(), qPrintable(described(dump)));
            QByteArray edited = dump.out.toUtf8();
            const qsizetype triggers = edited.indexOf("CREATE TRIGGER");
            QVERIFY(triggers > 0);
            // The tool's rows among the dump's own, before its triggers.
            edited.insert(triggers, tool.mid(tool.indexOf(";\n") + 2) + '\n');
            tool = tool.left(tool.indexOf(";\n") + 2) + edited;
            QVERIFY(QFile::remove(file));
        }
        const ToolRun written = sqliteTool(file, tool);
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));
        const auto contents = [&file] {
            QFile read(file);
            return read.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(read.readAll(), QCryptographicHash::Sha256).toHex()
                : QByteArray();
        };
        const auto besideTheFile = [&file] {
            QStringList found;
            for (const char *suffix : {"-wal", "-journal", "-shm"}) {
                if (QFileInfo::exists(file + QLatin1String(suffix)))
                    found << QLatin1String(suffix);
            }
            return found;
        };
        const QByteArray before = contents();
        QVERIFY(!before.isEmpty());
        QCOMPARE(besideTheFile(), QStringList());

        setProgramExitHandler([](int code) { throw ProgramEnded{code}; });
        const auto restore = qScopeGuard([] { setProgramExitHandler({}); });
        m_sink.messages.clear();
        bool ended = false;
        try {
            AbrirConexionConPassword(source, {}, file);
        } catch (const ProgramEnded &) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(m_sink.texts(),
                 QStringList{u"La tabla %1 de la base de datos tiene la clave %2 = %3, fuera del "
                             "rango que el programa admite (de -2147483648 a 2147483647). La "
                             "escribió otro programa: cámbiela con ese programa y vuelva a iniciar "
                             "este. El programa no abrió la base de datos ni cambió nada en ella."
                             "\n%4"_s.arg(table, column, value, file)});
        QCOMPARE(contents(), before);
        QCOMPARE(besideTheFile(), QStringList());

        const ToolRun mended = sqliteTool(file, mend);
        QVERIFY2(mended.exitCode == 0 && mended.err.isEmpty(), qPrintable(described(mended)));
        m_sink.messages.clear();
        try {
            AbrirConexionConPassword(source, {}, file);
        } catch (const ProgramEnded &) {
            QFAIL(qPrintable(m_sink.texts().join(u'\n')));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"_s), 1);
        QCOMPARE(count(u"SELECT synchronous FROM pragma_synchronous"_s), 2);
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // A whole number beyond an int in a column typed int (a key written with
    // the tool's triggers switched off, past the guards) is read whole, never
    // cut to another number: from the column and from an expression.
    void wholeNumbersBeyondAnIntReadWhole_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("7") << qint64(7);
        QTest::newRow("2^31 - 1") << qint64(2147483647);
        QTest::newRow("2^31") << qint64(2147483648);
        QTest::newRow("2^32 + 7") << qint64(4294967303);
        QTest::newRow("-2^31 - 1") << qint64(-2147483649);
        QTest::newRow("2^63 - 1") << std::numeric_limits<qint64>::max();
    }
    void wholeNumbersBeyondAnIntReadWhole()
    {
        QFETCH(qint64, value);
        const QString source = u"PEXALO_ARCHIVO_ENTERO"_s;
        const QString copy = copyOfTheFile(u"entero.db"_s, source);
        QVERIFY(!copy.isEmpty());
        const ToolRun written = sqliteTool(
            copy, ".dbconfig enable_trigger off\nINSERT INTO lotes (ProId, LotNumero) VALUES ("
                      + QByteArray::number(value) + ", 'ENTERO');\n");
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));
        DatabaseConnection connection;
        QVERIFY2(connection.open(source, {}, DatabaseConnection::Use::ReadOnly),
                 qPrintable(connection.openError()));
        Recordset read;
        QVERIFY(connection.execute(u"SELECT ProId, ProId + 0 FROM lotes WHERE LotNumero = 'ENTERO'"_s,
                                   {}, &read)
                    .ok);
        QCOMPARE(read.recordCount(), 1);
        const bool fits = value >= std::numeric_limits<int>::min()
            && value <= std::numeric_limits<int>::max();
        for (int field = 0; field < 2; ++field) {
            QCOMPARE(read.value(field).toLongLong(), value);
            QCOMPARE(read.value(field).metaType(),
                     fits ? QMetaType::fromType<int>() : QMetaType::fromType<qlonglong>());
        }
        connection.close();
        AbrirConexion(dataSource);
    }

    // A product the tool wrote with the largest key sells as itself: the
    // sale stores that product and takes its lot, product 7's lot untouched
    // (a key of 2^32 + 7, read in 32 bits, had sold as product 7).
    void productOfTheLargestKeySellsAsItself()
    {
        const QString source = u"PEXALO_ARCHIVO_MAYOR"_s;
        const QString copy = copyOfTheFile(u"mayor.db"_s, source);
        QVERIFY(!copy.isEmpty());
        const ToolRun written = sqliteTool(
            copy, "INSERT INTO depositos (DepId, DepNombre) VALUES (1, 'Central');\n"
                  "INSERT INTO productos (ProId, ProCodigo, ProDescripcion, ProPrecio) "
                  "VALUES (2147483647, 'MAYOR', 'Clave mayor', 5);\n"
                  "INSERT INTO productos (ProId, ProCodigo, ProDescripcion, ProPrecio) "
                  "VALUES (7, 'SIETE', 'Clave siete', 5);\n"
                  "INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                  "VALUES (2147483647, 1, 'L-MAYOR', 10);\n"
                  "INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) "
                  "VALUES (7, 1, 'L-SIETE', 10);\n");
        QVERIFY2(written.exitCode == 0 && written.err.isEmpty(), qPrintable(described(written)));
        AbrirConexion(source);
        Recordset picked;
        QVERIFY(ConexionPrincipal()->execute(u"SELECT P.ProId, L.LotId FROM productos P "
                                             "INNER JOIN lotes L ON L.ProId = P.ProId "
                                             "WHERE P.ProCodigo = 'MAYOR'"_s,
                                             {}, &picked)
                    .ok);
        QCOMPARE(picked.recordCount(), 1);
        QCOMPARE(picked.value(0).toInt(), 2147483647);
        estado().LoginActual = u"admin"_s;
        Venta venta;
        venta.tipoDocumento = u"Contado"_s;
        venta.numero = u"1"_s;
        venta.fecha = QDate(2025, 6, 2);
        venta.depId = 1;
        venta.login = u"admin"_s;
        LineaDocumento linea;
        linea.proId = picked.value(0).toInt();
        linea.descripcion = u"Clave mayor"_s;
        linea.importe = 5;
        linea.cantidad = 1;
        linea.lote = picked.value(1).toInt();
        venta.lineas = {linea};
        m_sink.messages.clear();
        QVERIFY2(GuardadoVenta(*ConexionPrincipal()).guardar(venta),
                 qPrintable(m_sink.texts().join(u'\n')));
        QCOMPARE(count(u"SELECT COUNT(*) FROM ventas_productos WHERE ProId = 2147483647"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ventas_productos"_s), 1);
        Recordset lots;
        QVERIFY(ConexionPrincipal()->execute(u"SELECT LotNumero, LotCantidad FROM lotes "
                                             "ORDER BY LotNumero"_s,
                                             {}, &lots)
                    .ok);
        QCOMPARE(lots.recordCount(), 2);
        QCOMPARE(lots.valueAt(0, 0).toString(), u"L-MAYOR"_s);
        QCOMPARE(lots.valueAt(0, 1).toDouble(), 9.0);
        QCOMPARE(lots.valueAt(1, 1).toDouble(), 10.0);
        CerrarConexion();
        AbrirConexion(dataSource);
    }

    // The guards are made from the schema, a pair for each table with keys,
    // and every key column is guarded, the whole numbers that are no key
    // left alone, a key that is the row number under each of its names: the
    // build's file has them, and a file whose guards another tool dropped or
    // changed, or an earlier version made, gets them back at its next start.
    void guardsAreMadeFromTheSchema_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::newRow("as shipped") << QByteArray();
        // The earlier version's guard listed the key by its own name only.
        const ToolRun shipped = sqliteTool(m_file, "SELECT sql FROM sqlite_master "
                                                   "WHERE name = 'tr_productos_rango_cambio';\n");
        QVERIFY2(shipped.exitCode == 0 && shipped.out.contains(u", rowid, oid, _rowid_ ON"_s),
                 qPrintable(described(shipped)));
        QTest::newRow("a guard of the earlier version")
            << (u"DROP TRIGGER tr_productos_rango_cambio;\n"_s
                + QString(shipped.out).remove(u", rowid, oid, _rowid_"_s) + u";\n"_s)
                   .toUtf8();
        QTest::newRow("a guard dropped") << QByteArray("DROP TRIGGER tr_lotes_rango_cambio;\n");
        QTest::newRow("a guard of another making")
            << QByteArray("DROP TRIGGER tr_lotes_rango_alta;\n"
                          "CREATE TRIGGER tr_lotes_rango_alta AFTER INSERT ON lotes BEGIN "
                          "SELECT 1; END;\n");
        QTest::newRow("a guard on a table without keys")
            << QByteArray("CREATE TABLE notas (Texto TEXT);\n"
                          "CREATE TRIGGER tr_notas_rango_alta AFTER INSERT ON notas BEGIN "
                          "SELECT 1; END;\n");
    }
    void guardsAreMadeFromTheSchema()
    {
        QFETCH(QByteArray, tool);
        const QString source = u"PEXALO_ARCHIVO_GUARDAS"_s;
        const QString copy = copyOfTheFile(u"guardas.db"_s, source);
        QVERIFY(!copy.isEmpty());
        if (!tool.isEmpty()) {
            const ToolRun written = sqliteTool(copy, tool);
            QVERIFY2(written.exitCode == 0 && written.err.isEmpty(),
                     qPrintable(described(written)));
        }
        AbrirConexion(source);
        DatabaseConnection &db = *ConexionPrincipal();
        KeysFound keys;
        QVERIFY(findKeys(db, &keys));
        QVERIFY(keys.guardsMade);
        // Every whole-number column named as a key, and only those, is guarded.
        Recordset columns;
        QVERIFY(db.execute(u"SELECT m.name, c.name FROM sqlite_master m, "
                           "pragma_table_info(m.name) c WHERE m.type = 'table' "
                           "AND upper(c.type) IN ('INT', 'INTEGER') ORDER BY 1, 2"_s,
                           {}, &columns)
                    .ok);
        QStringList guarded;
        QStringList unguarded;
        for (columns.moveFirst(); !columns.eof(); columns.moveNext()) {
            const QString table = columns.value(0).toString();
            const QString column = columns.value(1).toString();
            const bool inBoth
                = count(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                        "(?, ?) AND instr(sql, ?) > 0"_s,
                        {u"tr_%1_rango_alta"_s.arg(table), u"tr_%1_rango_cambio"_s.arg(table),
                         u"'key out of range: %1.%2 "_s.arg(table, column)})
                == 2;
            (inBoth ? guarded : unguarded).append(table + u'.' + column);
        }
        // Each product's stock, kept by the lots' triggers, is read by no key.
        QCOMPARE(unguarded, (QStringList{u"presupuestos.PreVigencia"_s, u"productos.ProMinimo"_s,
                                         u"program_keys.FileStamp"_s,
                                         u"schema_version.version"_s,
                                         u"stock_productos.ProId"_s}));
        QVERIFY(guarded.contains(u"ordenes.SolicitanteId"_s));
        QVERIFY(guarded.contains(u"recibos.CtaIdSobre"_s));
        QVERIFY(guarded.contains(u"remitos.DepIdDestino"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                       "AND name GLOB 'tr_*_rango_*'"_s),
                 2 * count(u"SELECT COUNT(DISTINCT m.name) FROM sqlite_master m, "
                           "pragma_table_info(m.name) c WHERE m.type = 'table' AND c.name GLOB "
                           "'*Id*' AND upper(c.type) IN ('INT', 'INTEGER') "
                           "AND m.name <> 'stock_productos'"_s));
        CerrarConexion();
        const std::pair<QByteArray, QString> refusals[] = {
            {"INSERT INTO lotes (ProId) VALUES (1);\n"
             "UPDATE lotes SET DepId = 3000000000 WHERE ProId = 1;\n",
             u"key out of range: lotes.DepId"_s},
            {"UPDATE productos SET rowid = 4294967303 WHERE ProDescripcion = 'Té verde';\n",
             u"key out of range: productos.ProId"_s}};
        for (const auto &[write, words] : refusals) {
            const ToolRun refused = sqliteTool(copy, write);
            QVERIFY2(refused.exitCode != 0 && refused.err.contains(words),
                     qPrintable(described(refused)));
        }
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
