// The company's SQLite file stands alone: the standard sqlite3 tool checks,
// dumps, reloads and writes a file the program made and used, and the
// program then keeps its rules over what the tool wrote (unique descriptions
// letter case aside, the grids' order). A file of the first schema version
// is brought to the current one when the program opens it.
#include "support/HerramientaSqlite.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/ListRead.h"
#include "data/RowOrder.h"
#include "data/SchemaInstaller.h"
#include "data/SqlScript.h"
#include "data/TextSearch.h"
#include "data/Transaction.h"

#include <QFile>
#include <QTest>

using namespace pexalo;
using pexalo::test::described;
using pexalo::test::ToolRun;
using pexalo::test::sqliteTool;
using namespace Qt::StringLiterals;

namespace {

const QString dataSource = u"PEXALO_ARCHIVO_SOLO"_s;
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
        QFile::remove(file);
        QCOMPARE(test::registerSqliteDataSource(oldDataSource, file), QString());
        {
            DatabaseConnection old;
            QVERIFY2(old.open(oldDataSource), qPrintable(old.openError()));
            QFile script(QFINDTESTDATA("esquema_sqlite_v1.sql"));
            QVERIFY(script.open(QIODevice::ReadOnly));
            for (const QString &statement : splitSqlScript(QString::fromUtf8(script.readAll())))
                QVERIFY2(old.execute(statement).ok, qPrintable(statement));
            QCOMPARE(schemaVersion(old), 1);
            for (const QString &category : {u"Cafés"_s, u"Ñandú"_s})
                QVERIFY(old.execute(u"INSERT INTO categorias (CatDescripcion) VALUES (?)"_s,
                                    {category})
                            .ok);
            for (const QString &product : {u"Zapallo"_s, u"ácido"_s, u"Oso"_s, u"Ñandú"_s,
                                           u"nandu"_s, u"Acido"_s})
                QVERIFY(old.execute(u"INSERT INTO productos (ProDescripcion) VALUES (?)"_s,
                                    {product})
                            .ok);
        }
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
};

PEXALO_TEST_MAIN(TestArchivoSqlite)
#include "tst_archivosqlite.moc"
