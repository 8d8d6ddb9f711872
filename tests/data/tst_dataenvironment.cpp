// The data environment on every engine: one shared command per name whose
// re-set statement holds for all its users, one current row for every bound
// grid and field, lists that show one column and give another, adding and
// changing rows through updatable commands, and hierarchical commands.
#include "support/RecordingMessageSink.h"
#include "support/ConsultasPrueba.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "forms/CommandBinding.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "core/Estado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

using namespace pexalo;
using pexalo::test::ejecutar;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// Tables the tests fill; each test starts with them empty (but for the
// administrator, whom the schema ships).
QStringList filledTables()
{
    return u"sectores categorias productos lotes depositos depositos_productos contactos "
           "remitos remitos_productos ventas ventas_productos ventas_devoluciones "
           "ventas_devoluciones_productos facturas facturas_productos facturas_devoluciones "
           "facturas_devoluciones_productos presupuestos "
           "presupuestos_productos recibos"_s.split(u' ');
}

bool runAll(const QStringList &statements)
{
    return std::all_of(statements.begin(), statements.end(),
                       [](const QString &sql) { return ejecutar(sql); });
}

QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    Recordset rs;
    if (!ConexionPrincipal()->execute(sql, values, &rs).ok || rs.absolutePosition() < 1)
        return u"<failed>"_s;
    return rs.value(0);
}

// A value as text the same on every engine: dates in ISO form, numbers by value.
QString text(const QVariant &value)
{
    if (value.isNull())
        return u"<Null>"_s;
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    bool number = false;
    const double asNumber = value.toDouble(&number);
    if (number && value.metaType().id() != QMetaType::QString)
        return QString::number(asNumber);
    return value.toString();
}

QStringList texts(const RecordTree &level, const QString &field)
{
    QStringList values;
    for (int row = 0; row < level.rowCount(); ++row)
        values.append(text(level.value(row, field)));
    return values;
}

QStringList texts(Command &command, const QString &field)
{
    QStringList values;
    for (int row = 0; row < command.recordCount(); ++row)
        values.append(text(command.value(row, field)));
    return values;
}

QStringList itemTexts(const QComboBox &list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items.append(list.itemText(row));
    return items;
}

QString headerText(const QTableView &grid, int visual)
{
    const int logical = grid.horizontalHeader()->logicalIndex(visual);
    return grid.model()->headerData(logical, Qt::Horizontal).toString();
}

void clickRow(QTableView &grid, int row)
{
    const QModelIndex cell = grid.model()->index(row, grid.horizontalHeader()->logicalIndex(0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

} // namespace

class TestDataEnvironment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_installErrors = test::instalarEsquemaEnCadaMotor();
    }

    // Every test gets empty tables and a data environment of its own on the
    // row's engine, as the program gets one at start-up.
    void init()
    {
        if (!QTest::currentDataTag())
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        const QString installError = m_installErrors.value(engine.name);
        QVERIFY2(installError.isEmpty(), qPrintable(u"schema not installed: "_s + installError));
        AbrirConexion(engine.dataSource);
        for (const QString &table : filledTables())
            QVERIFY(ejecutar(u"DELETE FROM "_s + table));
        QVERIFY(ejecutar(u"DELETE FROM usuarios WHERE UsuId <> 1"_s));
        m_environment = std::make_unique<DataEnvironment>();
        m_environment->setDataSource(engine.dataSource);
        // A database error box that no test asked for is a failure.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        m_environment.reset();
        CerrarConexion();
    }

    // ------------------------------------------------------------ statements

    void everyCommandOpensOnItsStoredStatement_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        const QStringList names = DataEnvironment().commandNames();
        for (const TestEngine &engine : test::testEngines()) {
            for (const QString &name : names)
                QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(name))
                    << engine << name;
        }
    }
    void everyCommandOpensOnItsStoredStatement()
    {
        QFETCH(QString, command);
        Command &opened = m_environment->command(command);
        QVERIFY2(opened.open(), qPrintable(opened.lastErrorText()));
    }

    void purchaseDocumentTypes_data() { test::addEngineRows(); }
    void purchaseDocumentTypes()
    {
        QCOMPARE(
            texts(m_environment->command(u"TiposDocumento"_s), u"TipDocDescripcion"_s),
            (QStringList{u"Contado"_s, u"Crédito"_s, u"Crédito - Con tarjeta"_s, u"Factura"_s}));
    }

    void statementSetByOneUserHoldsForEveryUser_data() { test::addEngineRows(); }
    void statementSetByOneUserHoldsForEveryUser()
    {
        QVERIFY(runAll({u"INSERT INTO sectores (SecDescripcion) VALUES ('Compras')"_s,
                        u"INSERT INTO sectores (SecDescripcion) VALUES ('O''Higgins')"_s,
                        u"INSERT INTO sectores (SecDescripcion) VALUES ('Ventas')"_s}));
        // A report filter's list, bound while the sectors form searches.
        QTableView list;
        bind(&list, m_environment->command(u"SECTORES"_s));
        QCOMPARE(list.model()->rowCount(), 3);

        Command &search = m_environment->command(u"Sectores"_s);
        search.close();
        QVERIFY(search.setStatement(u"SELECT * FROM sectores WHERE SecDescripcion = ?"_s,
                                    {u"O'Higgins"_s}));
        QVERIFY(search.open());
        QCOMPARE(list.model()->rowCount(), 1);

        // The report closes and opens the command again: the search holds.
        Command &report = m_environment->command(u"sectores"_s);
        report.close();
        QVERIFY(report.open());
        QCOMPARE(texts(report, u"SecDescripcion"_s), QStringList{u"O'Higgins"_s});
        QCOMPARE(list.model()->rowCount(), 1);
    }

    void rowsAreReadAgainOnlyWhenReopened_data() { test::addEngineRows(); }
    void rowsAreReadAgainOnlyWhenReopened()
    {
        Command &products = m_environment->command(u"CProductosActivos"_s);
        QCOMPARE(products.recordCount(), 0);
        // Written and committed by the main connection, which is not the
        // data environment's.
        QVERIFY(ejecutar(u"INSERT INTO productos (ProDescripcion) VALUES (?)"_s, {u"Yerba"_s}));
        QCOMPARE(products.recordCount(), 0);
        QVERIFY(products.requery());
        QCOMPARE(texts(products, u"ProDescripcion"_s), QStringList{u"Yerba"_s});
    }

    void statementCannotBeSetWhileOpen_data() { test::addEngineRows(); }
    void statementCannotBeSetWhileOpen()
    {
        QVERIFY(ejecutar(u"INSERT INTO categorias (CatDescripcion) VALUES ('Bebidas')"_s));
        Command &categories = m_environment->command(u"Categorias"_s);
        QVERIFY(categories.open());
        const QString held = categories.statement().sql;
        const QString other = u"SELECT * FROM categorias WHERE CatId = ?"_s;

        QVERIFY(!categories.setStatement(other, {0}));
        QVERIFY(!categories.lastErrorText().isEmpty());
        QCOMPARE(categories.statement().sql, held);
        QVERIFY(!categories.open());
        QCOMPARE(categories.recordCount(), 1);

        categories.close();
        QVERIFY(categories.setStatement(other, {0}));
        QVERIFY(categories.open());
        QCOMPARE(categories.recordCount(), 0);
    }

    // A grid over a command shows each number with every digit, in the
    // chosen language, never an exponent; whole numbers and texts as they are.
    void gridsShowEveryDigit_data() { test::addEngineRows(); }
    void gridsShowEveryDigit()
    {
        QVERIFY(runAll(
            {u"INSERT INTO productos (ProId, ProDescripcion, ProPrecio, ProMinimo) "
             "VALUES (1, 'Martillo', 1234587.25, 7)"_s,
             u"INSERT INTO productos (ProId, ProDescripcion, ProPrecio, ProMinimo) "
             "VALUES (2, 'Lote al límite', 999999999999, 0)"_s,
             u"INSERT INTO productos (ProId, ProDescripcion, ProPrecio, ProMinimo) "
             "VALUES (3, 'Polvo', 0.00001, 0)"_s}));
        Command &stock = m_environment->command(u"Stock"_s);
        stock.close();
        QVERIFY(stock.setStatement(u"SELECT ProDescripcion, ProPrecio, ProMinimo FROM productos "
                                   "ORDER BY ProId"_s));
        QTableView grid;
        bind(&grid, stock);
        QVERIFY(stock.open());
        // The text the grid paints: its delegate's, over the model's value.
        const auto shown = [&grid](int column) {
            const auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegate());
            QStringList cells;
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                cells.append(delegate->displayText(grid.model()->index(row, column).data(),
                                                   grid.locale()));
            return cells;
        };
        const auto restore = qScopeGuard([] { estado().IdiomaActual = 1; });
        estado().IdiomaActual = 4;
        QCOMPARE(shown(1), (QStringList{u"1234587,25"_s, u"999999999999"_s, u"0,00001"_s}));
        estado().IdiomaActual = 2;
        QCOMPARE(shown(1), (QStringList{u"1234587.25"_s, u"999999999999"_s, u"0.00001"_s}));
        QCOMPARE(shown(0).value(1), u"Lote al límite"_s);
        QCOMPARE(shown(2).value(0), u"7"_s);
    }

    void failingStatementIsLeftToTheCaller_data() { test::addEngineRows(); }
    void failingStatementIsLeftToTheCaller()
    {
        RecordingMessageSink sink;
        Command &stock = m_environment->command(u"Stock"_s);
        QTableView grid;
        bind(&grid, stock);
        stock.close();
        QVERIFY(stock.setStatement(u"SELECT * FROM no_existe"_s));
        QVERIFY(!stock.open());
        QVERIFY(!stock.isOpen());
        QVERIFY(!stock.lastErrors().isEmpty());
        QCOMPARE(grid.model()->rowCount(), 0);
        QVERIFY(sink.messages.isEmpty());
    }

    // A reading stopped midway (a report the user stopped) keeps none of its
    // rows: the command stays closed, without an error or a message, the
    // grids bound to it empty; the next opening reads everything. Two
    // categories with five products between them: the stop comes before the
    // nth row asked for, counting the end of each level as one.
    void stoppedReadingLeavesTheCommandClosed_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("stopAt");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: before the first row", qPrintable(engine.name)) << engine << 1;
            QTest::addRow("%s: after a category", qPrintable(engine.name)) << engine << 2;
            QTest::addRow("%s: among the products", qPrintable(engine.name)) << engine << 6;
        }
    }
    void stoppedReadingLeavesTheCommandClosed()
    {
        QFETCH(int, stopAt);
        QVERIFY(runAll({u"INSERT INTO categorias (CatId, CatDescripcion) VALUES (1, 'Bebidas')"_s,
                        u"INSERT INTO categorias (CatId, CatDescripcion) VALUES (2, 'Almacen')"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Soda', 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('agua', 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Vino', 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Fideos', 2)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Arroz', 2)"_s}));
        RecordingMessageSink sink;
        Command &categories = m_environment->command(u"Productos_Categorias"_s);
        QTableView grid;
        bind(&grid, categories);
        categories.close();
        int asked = 0;
        QVERIFY(!categories.open([&asked, stopAt] { return ++asked >= stopAt; }));
        QCOMPARE(asked, stopAt);
        QVERIFY(!categories.isOpen());
        QVERIFY(categories.lastErrors().isEmpty());
        QCOMPARE(grid.model()->rowCount(), 0);
        QVERIFY(sink.messages.isEmpty());

        QVERIFY(categories.open([] { return false; }));
        QCOMPARE(texts(categories.tree(), u"CatDescripcion"_s),
                 (QStringList{u"Almacen"_s, u"Bebidas"_s}));
        QCOMPARE(texts(categories.tree().child(1, u"Productos"_s), u"ProDescripcion"_s),
                 (QStringList{u"agua"_s, u"Soda"_s, u"Vino"_s}));
        QCOMPARE(grid.model()->rowCount(), 2);
    }

    void closingTheEnvironmentClosesEveryCommand_data() { test::addEngineRows(); }
    void closingTheEnvironmentClosesEveryCommand()
    {
        Command &sectors = m_environment->command(u"Sectores"_s);
        Command &stock = m_environment->command(u"TotalStock"_s);
        QVERIFY(sectors.open());
        QVERIFY(stock.open());
        m_environment->cerrarConexion();
        QVERIFY(!sectors.isOpen());
        QVERIFY(!stock.isOpen());
        QVERIFY(!m_environment->isConnectionOpen());
        QVERIFY(!sectors.open());
        QVERIFY(!m_environment->isConnectionOpen());
    }

    // ------------------------------------------------------------ bound controls

    void boundControlsShareOneCurrentRow_data() { test::addEngineRows(); }
    void boundControlsShareOneCurrentRow()
    {
        QVERIFY(runAll({u"INSERT INTO sectores (SecDescripcion) VALUES ('Gamma')"_s,
                        u"INSERT INTO sectores (SecDescripcion) VALUES ('beta')"_s,
                        u"INSERT INTO sectores (SecDescripcion) VALUES ('Alfa')"_s}));
        Command &sectors = m_environment->command(u"Sectores"_s);
        QTableView form;
        QTableView report;
        QLineEdit description;
        bind(&form, sectors, {{u"Descripción"_s, u"SecDescripcion"_s}, {u"Código"_s, u"SecId"_s}});
        bind(&report, sectors);
        bind(&description, sectors, u"SecDescripcion"_s);
        form.resize(400, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Rows in description order whatever the letter case; the first is current.
        QCOMPARE(texts(sectors, u"SecDescripcion"_s),
                 (QStringList{u"Alfa"_s, u"beta"_s, u"Gamma"_s}));
        QCOMPARE(description.text(), u"Alfa"_s);
        QCOMPARE(report.currentIndex().row(), 0);

        clickRow(form, 2);
        QCOMPARE(sectors.currentRow(), 2);
        QCOMPARE(report.currentIndex().row(), 2);
        QCOMPARE(description.text(), u"Gamma"_s);

        sectors.moveFirst();
        QCOMPARE(form.currentIndex().row(), 0);
        QCOMPARE(report.currentIndex().row(), 0);
        QCOMPARE(description.text(), u"Alfa"_s);

        QVERIFY(sectors.find(u"SecDescripcion"_s, Recordset::Comparison::Equal, u"BETA"_s));
        QCOMPARE(form.currentIndex().row(), 1);
        QCOMPARE(report.selectionModel()->selectedRows().value(0).row(), 1);
        QCOMPARE(description.text(), u"beta"_s);

        QVERIFY(!sectors.find(u"SecDescripcion"_s, Recordset::Comparison::Equal, u"Delta"_s));
        QVERIFY(sectors.eof());
        QVERIFY(!form.currentIndex().isValid());
        QVERIFY(description.text().isEmpty());

        // The form's grid shows its own columns and captions; the other, every field.
        QCOMPARE(headerText(form, 0), u"Descripción"_s);
        QCOMPARE(headerText(form, 1), u"Código"_s);
        QVERIFY(form.horizontalHeader()->isSectionHidden(sectors.fieldIndex(u"SecDesactivado"_s)));
        QCOMPARE(headerText(report, 0).toLower(), u"secid"_s);
    }

    void listShowsOneColumnAndGivesAnother_data() { test::addEngineRows(); }
    void listShowsOneColumnAndGivesAnother()
    {
        QVERIFY(runAll(
            {u"INSERT INTO categorias (CatDescripcion) VALUES ('bebidas')"_s,
             u"INSERT INTO categorias (CatDescripcion, CatDesactivada) VALUES ('Carnes', 1)"_s,
             u"INSERT INTO categorias (CatDescripcion) VALUES ('Almacen')"_s}));
        const int almacen
            = scalar(u"SELECT CatId FROM categorias WHERE CatDescripcion = 'Almacen'"_s).toInt();
        const int bebidas
            = scalar(u"SELECT CatId FROM categorias WHERE CatDescripcion = 'bebidas'"_s).toInt();
        Command &active = m_environment->command(u"CCategoriasActivas"_s);
        QComboBox list;
        ListBinding *categories = bind(&list, active, u"CatDescripcion"_s, u"CatId"_s);

        QCOMPARE(itemTexts(list), (QStringList{u"Almacen"_s, u"bebidas"_s}));
        QCOMPARE(list.currentIndex(), -1);
        QVERIFY(categories->boundText().isEmpty());

        list.setCurrentIndex(1);
        QCOMPARE(categories->boundValue().toInt(), bebidas);
        // The list's choice is its own: the command's current row stays.
        QCOMPARE(active.currentRow(), 0);

        categories->setBoundText(QString::number(almacen));
        QCOMPARE(list.currentText(), u"Almacen"_s);
        QVERIFY(active.requery());
        QCOMPARE(categories->boundText(), QString::number(almacen));

        // Read again without the chosen row: nothing is chosen.
        active.close();
        QVERIFY(active.setStatement(u"SELECT * FROM categorias WHERE CatId = ?"_s, {bebidas}));
        QVERIFY(active.open());
        QCOMPARE(itemTexts(list), QStringList{u"bebidas"_s});
        QCOMPARE(list.currentIndex(), -1);
        QVERIFY(categories->boundText().isEmpty());

        // A list that takes typing gives what was typed when no row holds it.
        QVERIFY(ejecutar(u"INSERT INTO lotes (LotUbicacion) VALUES ('Estante A')"_s));
        QComboBox locations;
        locations.setEditable(true);
        ListBinding *location = bind(&locations, m_environment->command(u"CLotesUbicaciones"_s),
                                     u"LOTUBICACION"_s, u"LOTUBICACION"_s);
        locations.setEditText(u"Pasillo 9"_s);
        QCOMPARE(location->boundText(), u"Pasillo 9"_s);
        location->setBoundText(u"estante a"_s);
        QCOMPARE(locations.currentText(), u"Estante A"_s);
    }

    // ------------------------------------------------------------ editing

    void newRowIsWrittenToItsTable_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("entered");
        QTest::addColumn<QVariantMap>("stored");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("sector") << u"Sectores"_s << u"sectores"_s << u"SecId"_s
                          << QVariantMap{{u"SecDescripcion"_s, u"Mantenimiento"_s}}
                          << QVariantMap{{u"SecDescripcion"_s, u"Mantenimiento"_s},
                                         {u"SecDesactivado"_s, u"0"_s}};
            row("deactivated category")
                << u"Categorias"_s << u"categorias"_s << u"CatId"_s
                << QVariantMap{{u"CatDescripcion"_s, u"Limpieza"_s}, {u"CatDesactivada"_s, true}}
                << QVariantMap{{u"CatDescripcion"_s, u"Limpieza"_s}, {u"CatDesactivada"_s, u"1"_s}};
            row("warehouse with a typed code")
                << u"Depositos"_s << u"depositos"_s << u"DepId"_s
                << QVariantMap{{u"DepId"_s, u" 12"_s}, {u"DepNombre"_s, u"Central"_s}}
                << QVariantMap{{u"DepId"_s, u"12"_s},
                               {u"DepNombre"_s, u"Central"_s},
                               {u"DepDireccion"_s, u"<Null>"_s}};
            row("lot") << u"CLotes"_s << u"lotes"_s << u"LotId"_s
                       << QVariantMap{{u"ProId"_s, 7},
                                      {u"DepId"_s, 1},
                                      {u"LotNumero"_s, u"L-1"_s},
                                      {u"LotCantidad"_s, u"0"_s},
                                      {u"LotIngreso"_s, QDate(2026, 3, 1)},
                                      {u"LotVencimiento"_s, QDate(2027, 2, 28)},
                                      {u"LotUbicacion"_s, u"Estante A"_s}}
                       << QVariantMap{{u"ProId"_s, u"7"_s},
                                      {u"LotNumero"_s, u"L-1"_s},
                                      {u"LotCantidad"_s, u"0"_s},
                                      {u"LotIngreso"_s, u"2026-03-01"_s},
                                      {u"LotVencimiento"_s, u"2027-02-28"_s}};
            row("user") << u"Usuarios"_s << u"usuarios"_s << u"UsuId"_s
                        << QVariantMap{{u"UsuLogin"_s, u"maria"_s},
                                       {u"UsuNombre"_s, u"María Pérez"_s}}
                        << QVariantMap{{u"UsuLogin"_s, u"maria"_s},
                                       {u"UsuNombre"_s, u"María Pérez"_s},
                                       {u"UsuDesactivado"_s, u"0"_s}};
        }
    }
    void newRowIsWrittenToItsTable()
    {
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QVariantMap, entered);
        QFETCH(QVariantMap, stored);
        Command &editing = m_environment->command(command);
        const int rows = editing.recordCount();
        QVERIFY(editing.addNew());
        QCOMPARE(editing.recordCount(), rows + 1);
        for (auto value = entered.cbegin(); value != entered.cend(); ++value)
            QVERIFY2(editing.setValue(value.key(), value.value()),
                     qPrintable(editing.lastErrorText()));
        QCOMPARE(editing.update(), UpdateResult::Saved);

        // The new row is current, with the key the engine gave it.
        QCOMPARE(editing.editMode(), Command::EditMode::None);
        QCOMPARE(editing.recordCount(), rows + 1);
        const QVariant id = editing.value(key);
        QVERIFY(id.toLongLong() > 0);
        for (auto value = stored.cbegin(); value != stored.cend(); ++value) {
            const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(value.key(), table, key);
            QCOMPARE(text(scalar(sql, {id})), value.value().toString());
        }
    }

    void duplicateIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QVariantMap>("entered");
        QTest::addColumn<QString>("table");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("sector in other letter case")
                << u"Sectores"_s << u"INSERT INTO sectores (SecDescripcion) VALUES ('Ventas')"_s
                << QVariantMap{{u"SecDescripcion"_s, u"VENTAS"_s}} << u"sectores"_s;
            row("category in other letter case")
                << u"Categorias"_s
                << u"INSERT INTO categorias (CatDescripcion) VALUES ('Bebidas')"_s
                << QVariantMap{{u"CatDescripcion"_s, u"bebidas"_s}} << u"categorias"_s;
            row("warehouse code")
                << u"Depositos"_s
                << u"INSERT INTO depositos (DepId, DepNombre) VALUES (3, 'Norte')"_s
                << QVariantMap{{u"DepId"_s, u"3"_s}, {u"DepNombre"_s, u"Sur"_s}} << u"depositos"_s;
            row("login in other letter case")
                << u"Usuarios"_s
                << u"UPDATE usuarios SET UsuNombre = 'Administrador' WHERE UsuId = 1"_s
                << QVariantMap{{u"UsuLogin"_s, u"ADMIN"_s}} << u"usuarios"_s;
        }
    }
    void duplicateIsRefusedAndNothingStored()
    {
        QFETCH(QString, command);
        QFETCH(QString, existing);
        QFETCH(QVariantMap, entered);
        QFETCH(QString, table);
        QVERIFY(ejecutar(existing));
        const QString count = u"SELECT COUNT(*) FROM "_s + table;
        const int storedBefore = scalar(count).toInt();
        Command &editing = m_environment->command(command);
        const int rows = editing.recordCount();
        QVERIFY(editing.addNew());
        for (auto value = entered.cbegin(); value != entered.cend(); ++value)
            QVERIFY(editing.setValue(value.key(), value.value()));

        QCOMPARE(editing.update(), UpdateResult::Duplicate);
        QCOMPARE(scalar(count).toInt(), storedBefore);
        // The row stays pending until the form cancels it.
        QCOMPARE(editing.editMode(), Command::EditMode::Adding);
        editing.cancelUpdate();
        QCOMPARE(editing.recordCount(), rows);
        QCOMPARE(scalar(count).toInt(), storedBefore);
    }

    void boundFieldsEditTheCurrentRow_data() { test::addEngineRows(); }
    void boundFieldsEditTheCurrentRow()
    {
        QVERIFY(runAll({u"INSERT INTO categorias (CatDescripcion) VALUES ('Bebidas')"_s,
                        u"INSERT INTO categorias (CatDescripcion) VALUES ('Almacen')"_s}));
        Command &categories = m_environment->command(u"Categorias"_s);
        QTableView grid;
        QLineEdit description;
        QCheckBox deactivated;
        bind(&grid, categories);
        bind(&description, categories, u"CatDescripcion"_s);
        bind(&deactivated, categories, u"CatDesactivada"_s);
        categories.moveLast();
        const QVariant bebidas = categories.value(u"CatId"_s);

        description.selectAll();
        QTest::keyClicks(&description, u"Bebidas y jugos"_s);
        deactivated.click();
        QCOMPARE(categories.editMode(), Command::EditMode::Editing);
        QCOMPARE(categories.update(), UpdateResult::Saved);
        QCOMPARE(categories.value(u"CatId"_s), bebidas);
        QCOMPARE(grid.currentIndex().row(), categories.currentRow());
        QCOMPARE(texts(categories, u"CatDescripcion"_s),
                 (QStringList{u"Almacen"_s, u"Bebidas y jugos"_s}));
        QCOMPARE(
            text(scalar(u"SELECT CatDesactivada FROM categorias WHERE CatId = ?"_s, {bebidas})),
            u"1"_s);

        // Another category's name, in other letter case: refused, nothing written.
        description.selectAll();
        QTest::keyClicks(&description, u"ALMACEN"_s);
        QCOMPARE(categories.update(), UpdateResult::Duplicate);
        categories.cancelUpdate();
        QCOMPARE(description.text(), u"Bebidas y jugos"_s);
        QVERIFY(deactivated.isChecked());
        QCOMPARE(scalar(u"SELECT CatDescripcion FROM categorias WHERE CatId = ?"_s, {bebidas})
                     .toString(),
                 u"Bebidas y jugos"_s);
    }

    void pendingChangeIsDroppedByCancelOrMove_data() { test::addEngineRows(); }
    void pendingChangeIsDroppedByCancelOrMove()
    {
        QVERIFY(runAll({u"INSERT INTO depositos (DepId, DepNombre) VALUES (1, 'Central')"_s,
                        u"INSERT INTO depositos (DepId, DepNombre) VALUES (2, 'Norte')"_s}));
        Command &warehouses = m_environment->command(u"Depositos"_s);
        QTableView grid;
        QLineEdit name;
        bind(&grid, warehouses);
        bind(&name, warehouses, u"DepNombre"_s);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        clickRow(grid, 1);

        QVERIFY(warehouses.addNew());
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.currentIndex().row(), 2);
        QVERIFY(name.text().isEmpty());
        QVERIFY(warehouses.setValue(u"DepId"_s, 3));
        QTest::keyClicks(&name, u"Sur"_s);
        warehouses.cancelUpdate();
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(warehouses.currentRow(), 1);
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(name.text(), u"Norte"_s);

        // Choosing another row while editing leaves the edited one as stored.
        name.selectAll();
        QTest::keyClicks(&name, u"Oeste"_s);
        clickRow(grid, 0);
        QCOMPARE(warehouses.editMode(), Command::EditMode::None);
        QCOMPARE(texts(warehouses, u"DepNombre"_s), (QStringList{u"Central"_s, u"Norte"_s}));
        QCOMPARE(name.text(), u"Central"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM depositos"_s).toInt(), 2);
    }

    // Lists that nothing edits: documents and products are written by their
    // own saves only.
    void readOnlyCommandRefusesChanges_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("field");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            const QString product
                = u"INSERT INTO productos (ProId, ProDescripcion) VALUES (1, 'Yerba')"_s;
            row("active products") << u"CProductosActivos"_s << product << u"ProDescripcion"_s;
            row("products") << u"CProductos"_s << product << u"ProDescripcion"_s;
            row("purchases") << u"CFacturas"_s
                             << u"INSERT INTO facturas (FacNumero) VALUES ('F-1')"_s
                             << u"FacNumero"_s;
            row("delivery notes") << u"CRemitos"_s
                                  << u"INSERT INTO remitos (RemNumero) VALUES ('R-1')"_s
                                  << u"RemNumero"_s;
        }
    }
    void readOnlyCommandRefusesChanges()
    {
        QFETCH(QString, command);
        QFETCH(QString, insert);
        QFETCH(QString, field);
        QVERIFY(ejecutar(insert));
        Command &rows = m_environment->command(command);
        const QString before = text(rows.value(0, field));
        QVERIFY(!rows.addNew());
        QVERIFY(!rows.setValue(field, u"Mate"_s));
        QCOMPARE(rows.update(), UpdateResult::Failed);
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(text(rows.value(0, field)), before);
    }

    // ------------------------------------------------------------ lists

    void activeListsLeaveOutDeactivatedRows_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("flag");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("active products") << u"CProductosActivos"_s << u"productos"_s
                                   << u"ProDescripcion"_s << u"ProDesactivado"_s;
            row("product list") << u"ListadoProductos"_s << u"productos"_s << u"ProDescripcion"_s
                                << u"ProDesactivado"_s;
            row("active categories") << u"CCategoriasActivas"_s << u"categorias"_s
                                     << u"CatDescripcion"_s << u"CatDesactivada"_s;
        }
    }
    void activeListsLeaveOutDeactivatedRows()
    {
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, flag);
        const QString insert = u"INSERT INTO %1 (%2, %3) VALUES (?, ?)"_s.arg(table, field, flag);
        QVERIFY(ejecutar(insert, {u"Gamma"_s, 0}));
        QVERIFY(ejecutar(insert, {u"Alfa"_s, 1}));
        QVERIFY(ejecutar(insert, {u"beta"_s, 0}));
        QCOMPARE(texts(m_environment->command(command), field),
                 (QStringList{u"beta"_s, u"Gamma"_s}));
    }

    // What each list reads, by its stored statement. Unordered lists are
    // compared sorted.
    void listsReadTheirRows_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QStringList>("expected");
        const QString product = u"INSERT INTO productos (ProId, ProDescripcion, ProMinimo, "
                                "ProSinVencimiento, ProDesactivado) VALUES "_s;
        const QString inDays = QDate::currentDate().addDays(3).toString(Qt::ISODate);
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        const QStringList lines{
            product + u"(1, 'Tornillo', 0, 1, 0)"_s,
            product + u"(2, 'Tuerca', 0, 1, 0)"_s,
            u"INSERT INTO facturas (FacId, FacNumero) VALUES (1, 'F-1')"_s,
            u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProCantidad) "
            "VALUES (1, 1, 2.5, 4), (1, 2, 3, 1)"_s,
            u"INSERT INTO remitos (RemId, RemNumero) VALUES (1, 'R-1')"_s,
            u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, RemProCantidad) "
            "VALUES (1, 2, 10, 2)"_s};
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("products, deactivated too, by description")
                << u"CProductos"_s
                << QStringList{product + u"(1, 'Gamma', 0, 1, 0)"_s,
                               product + u"(2, 'Alfa', 0, 1, 1)"_s,
                               product + u"(3, 'beta', 0, 1, 0)"_s}
                << u"ProDescripcion"_s << true
                << QStringList{u"Alfa"_s, u"beta"_s, u"Gamma"_s};
            row("purchases") << u"CFacturas"_s
                             << QStringList{u"INSERT INTO facturas (FacNumero) VALUES ('F-2')"_s,
                                            u"INSERT INTO facturas (FacNumero) VALUES ('F-1')"_s}
                             << u"FacNumero"_s << false << QStringList{u"F-1"_s, u"F-2"_s};
            row("delivery notes, annulled too")
                << u"CRemitos"_s
                << QStringList{u"INSERT INTO remitos (RemNumero) VALUES ('R-1')"_s,
                               u"INSERT INTO remitos (RemNumero, RemAnulado) VALUES ('R-2', 1)"_s}
                << u"RemNumero"_s << false << QStringList{u"R-1"_s, u"R-2"_s};
            row("products under their minimum")
                << u"CStockMinimo"_s
                << QStringList{product + u"(1, 'Bajo', 10, 1, 0)"_s,
                               product + u"(2, 'Justo', 4, 1, 0)"_s,
                               product + u"(3, 'Sin lotes', 1, 1, 0)"_s,
                               u"INSERT INTO lotes (ProId, DepId, LotCantidad) VALUES (1, 1, 4), "
                               "(2, 1, 4)"_s}
                << u"PRODESCRIPCION"_s << false << QStringList{u"Bajo"_s, u"Sin lotes"_s};
            row("lots close to expiry")
                << u"CVencidos"_s
                << QStringList{product + u"(1, 'Leche', 0, 0, 0)"_s,
                               u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, "
                               "LotVencimiento) VALUES (1, 1, 'pronto', 2, '%1'), "
                               "(1, 1, 'vencido', 2, '%2'), (1, 1, 'vacío', 0, '%1')"_s.arg(
                                   inDays, yesterday)}
                << u"LOTNUMERO"_s << false << QStringList{u"pronto"_s};
            row("active relation kinds")
                << u"CVinculosActivos"_s
                << QStringList{u"INSERT INTO vinculos (VinId, VinDescripcion, VinDesactivado) "
                               "VALUES (4, 'Anterior', 1)"_s}
                << u"VinDescripcion"_s << true
                << QStringList{u"Cliente"_s, u"Cliente y Proveedor"_s, u"Proveedor"_s};
            row("purchase lines with their subtotal")
                << u"CFacturas_Productos"_s << lines << u"SUBTOTAL"_s << false
                << QStringList{u"10"_s, u"3"_s};
            row("purchase lines with their product")
                << u"CFacturas_Productos"_s << lines << u"ProDescripcion"_s << false
                << QStringList{u"Tornillo"_s, u"Tuerca"_s};
            row("delivery-note lines with their subtotal")
                << u"CRemitos_Productos"_s << lines << u"SUBTOTAL"_s << false
                << QStringList{u"20"_s};
            // A receipt without a sale or a customer is listed all the same.
            const QStringList receipts{
                u"INSERT INTO contactos (EmpId, EmpNombreFantasia) VALUES (1, 'Acme')"_s,
                u"INSERT INTO ventas (VenId, VenNumero, EmpId, CtaId) VALUES (1, 'V-1', 1, 7)"_s,
                u"INSERT INTO recibos (RecNumero, EmpId, RecImporte, CtaIdSobre) "
                "VALUES ('C-1', 1, 50, 7), ('C-2', 9, 20, 0)"_s};
            row("customer receipts with their sale")
                << u"CRecibos"_s << receipts << u"VenNumero"_s << false
                << QStringList{u"<Null>"_s, u"V-1"_s};
            row("customer receipts with their customer")
                << u"CRecibos"_s << receipts << u"EmpNombreFantasia"_s << false
                << QStringList{u"<Null>"_s, u"Acme"_s};
        }
    }
    void listsReadTheirRows()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, setup);
        QFETCH(QString, field);
        QFETCH(bool, ordered);
        QFETCH(QStringList, expected);
        QVERIFY(ejecutar(u"DELETE FROM vinculos WHERE VinId > 3"_s));
        QVERIFY(runAll(setup));
        QStringList values = texts(m_environment->command(command), field);
        if (!ordered)
            values.sort();
        QCOMPARE(values, expected);
        QVERIFY(ejecutar(u"DELETE FROM vinculos WHERE VinId > 3"_s));
    }

    // Each value once whatever its letter case, the missing value first.
    void valuesAreListedOnceInOrder_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("column");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("units of measure") << u"UnidadesDeMedida"_s << u"ProUnidadMedida"_s;
            row("currencies") << u"Monedas"_s << u"ProMoneda"_s;
        }
    }
    void valuesAreListedOnceInOrder()
    {
        QFETCH(QString, command);
        QFETCH(QString, column);
        const QVariantList values{u"litro"_s, u"Kg"_s, QVariant(), u"KG"_s, u"Litro"_s,
                                  u"Ñandú"_s};
        for (int i = 0; i < values.size(); ++i) {
            QVERIFY(ejecutar(u"INSERT INTO productos (ProDescripcion, %1) VALUES (?, ?)"_s.arg(column),
                        {u"P%1"_s.arg(i), values.at(i)}));
        }
        QStringList listed = texts(m_environment->command(command), column);
        for (QString &value : listed)
            value = value.toLower();
        QCOMPARE(listed, (QStringList{u"<null>"_s, u"kg"_s, u"litro"_s, u"ñandú"_s}));
    }

    void requestersAreListedOnceInOrder_data() { test::addEngineRows(); }
    void requestersAreListedOnceInOrder()
    {
        for (const QVariant &name :
             QVariantList{u"bruno"_s, u"Carla"_s, u"Ana"_s, QVariant(), u"ANA"_s, u"bruno"_s})
            QVERIFY(ejecutar(u"INSERT INTO remitos (RemNomSolicitante) VALUES (?)"_s, {name}));
        QStringList names
            = texts(m_environment->command(u"Solicitantes"_s), u"RemNomSolicitante"_s);
        for (QString &name : names)
            name = name.toLower();
        QCOMPARE(names, (QStringList{u"<null>"_s, u"ana"_s, u"bruno"_s, u"carla"_s}));
    }

    // ------------------------------------------------------------ hierarchies

    void productsHangUnderTheirOwnCategory_data() { test::addEngineRows(); }
    void productsHangUnderTheirOwnCategory()
    {
        QVERIFY(runAll({u"INSERT INTO categorias (CatId, CatDescripcion) VALUES (1, 'Bebidas')"_s,
                        u"INSERT INTO categorias (CatId, CatDescripcion) VALUES (2, 'Almacen')"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Soda', 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Fideos', 2)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId, ProDesactivado) "
                        "VALUES ('Vino', 1, 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('agua', 1)"_s,
                        u"INSERT INTO productos (ProDescripcion, CatId) VALUES ('Arroz', 2)"_s,
                        u"INSERT INTO productos (ProDescripcion) VALUES ('Sal')"_s}));
        const RecordTree &categories = m_environment->command(u"Productos_Categorias"_s).tree();
        QCOMPARE(texts(categories, u"CatDescripcion"_s), (QStringList{u"Almacen"_s, u"Bebidas"_s}));
        const QString products = u"Productos"_s;
        QCOMPARE(texts(categories.child(0, products), u"ProDescripcion"_s),
                 (QStringList{u"Arroz"_s, u"Fideos"_s}));
        QCOMPARE(texts(categories.child(1, products), u"ProDescripcion"_s),
                 (QStringList{u"agua"_s, u"Soda"_s}));
    }

    // Quotes oldest first, each total counting its lines and its other costs
    // once (a quote without lines too); a quote whose customer is gone is not
    // listed.
    void oneTotalRowPerQuote_data() { test::addEngineRows(); }
    void oneTotalRowPerQuote()
    {
        QVERIFY(runAll(
            {u"INSERT INTO contactos (EmpId, EmpNombreFantasia) VALUES (1, 'Acme')"_s,
             u"INSERT INTO productos (ProId, ProDescripcion) VALUES (1, 'Tornillo')"_s,
             u"INSERT INTO productos (ProId, ProDescripcion) VALUES (2, 'Tuerca')"_s,
             u"INSERT INTO presupuestos (PreId, PreNumero, PreFecha, PreSaludo, EmpId, "
             "PreOtroPrecio1, PreOtroPrecio2, PreOtroPrecio3) "
             "VALUES (1, 'P-1', '2026-03-05', 'Estimados', 1, 4, 0, 0)"_s,
             u"INSERT INTO presupuestos (PreId, PreNumero, PreFecha, PreSaludo, EmpId) "
             "VALUES (2, 'P-2', '2026-03-01', 'Hola', 1)"_s,
             u"INSERT INTO presupuestos (PreId, PreNumero, PreFecha, PreSaludo, EmpId, "
             "PreOtroPrecio1, PreOtroPrecio2, PreOtroPrecio3) "
             "VALUES (3, 'P-3', '2026-03-03', 'Hola', 1, 5, 1.5, 0.5)"_s,
             u"INSERT INTO presupuestos (PreId, PreNumero, PreFecha, PreSaludo, EmpId) "
             "VALUES (4, 'P-4', '2026-02-01', 'Hola', 9)"_s,
             u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProCantidad) "
             "VALUES (1, 1, 10, 2)"_s,
             u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProCantidad) "
             "VALUES (1, 2, 5, 1)"_s,
             u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProCantidad) "
             "VALUES (2, 1, 3, 3)"_s,
             u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProCantidad) "
             "VALUES (4, 1, 1, 1)"_s}));
        const RecordTree &totals = m_environment->command(u"TotalPresupuestos"_s).tree();
        QCOMPARE(texts(totals, u"PREID"_s), (QStringList{u"2"_s, u"3"_s, u"1"_s}));
        QCOMPARE(texts(totals, u"TOTAL"_s), (QStringList{u"9"_s, u"7"_s, u"29"_s}));
        for (int row = 0; row < totals.rowCount(); ++row) {
            const RecordTree quote = totals.child(row, u"Presupuestos"_s);
            QCOMPARE(texts(quote, u"PreId"_s), QStringList{text(totals.value(row, u"PREID"_s))});
            const RecordTree lines = quote.child(0, u"Presupuestos_Productos"_s);
            QCOMPARE(texts(lines, u"PreId"_s),
                     QStringList(lines.rowCount(), text(totals.value(row, u"PREID"_s))));
        }
        QCOMPARE(totals.child(0, u"Presupuestos"_s).value(0, u"Saludo"_s).toString(),
                 u"Hola Acme"_s);
        QCOMPARE(texts(totals.child(1, u"Presupuestos"_s), u"TotalOtrosCostos"_s),
                 QStringList{u"7"_s});
        const RecordTree last = totals.child(2, u"Presupuestos"_s);
        QCOMPARE(last.value(0, u"Saludo"_s).toString(), u"Estimados Acme"_s);
        QCOMPARE(texts(last, u"TotalOtrosCostos"_s), QStringList{u"4"_s});
        QCOMPARE(texts(last.child(0, u"Presupuestos_Productos"_s), u"SUBTOTAL"_s),
                 (QStringList{u"20"_s, u"5"_s}));
    }

    void documentsHangUnderTheSingleTotalRow_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("insertDocument"); // key, date
        QTest::addColumn<QString>("insertLine"); // document, product, amount, quantity
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&engine](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), label) << engine;
            };
            row("delivery notes")
                << u"TotalRemitos"_s << u"Remitos"_s << u"Remitos_Productos"_s << u"RemId"_s
                << u"INSERT INTO remitos (RemId, RemFecha, EmpId, SecId) VALUES (?, ?, 1, 1)"_s
                << u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, RemProCantidad) "
                   "VALUES (?, ?, ?, ?)"_s;
            row("sales")
                << u"TotalVentas"_s << u"Ventas"_s << u"Ventas_Productos"_s << u"VenId"_s
                << u"INSERT INTO ventas (VenId, VenFecha, EmpId) VALUES (?, ?, 1)"_s
                << u"INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad) "
                   "VALUES (?, ?, ?, ?)"_s;
            row("sales returns")
                << u"TotalVentasDevoluciones"_s << u"Ventas_Devoluciones"_s
                << u"Ventas_Devoluciones_Productos"_s << u"DevId"_s
                << u"INSERT INTO ventas_devoluciones (DevId, DevFecha, EmpId) VALUES (?, ?, 1)"_s
                << u"INSERT INTO ventas_devoluciones_productos (DevId, ProId, DevProPrecio, "
                   u"DevProCantidad) "
                   "VALUES (?, ?, ?, ?)"_s;
            row("purchase returns")
                << u"TotalFacturasDevoluciones"_s << u"Facturas_Devoluciones"_s
                << u"Facturas_Devoluciones_Productos"_s << u"DevId"_s
                << u"INSERT INTO facturas_devoluciones (DevId, DevFecha, EmpId) VALUES (?, ?, 1)"_s
                << u"INSERT INTO facturas_devoluciones_productos (DevId, ProId, DevProPrecio, "
                   u"DevProCantidad) "
                   "VALUES (?, ?, ?, ?)"_s;
            row("purchases")
                << u"TotalFacturas"_s << u"Facturas"_s << u"Facturas_Productos"_s << u"FacId"_s
                << u"INSERT INTO facturas (FacId, FacFecha, EmpId) VALUES (?, ?, 1)"_s
                << u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProCantidad) "
                   "VALUES (?, ?, ?, ?)"_s;
        }
    }
    void documentsHangUnderTheSingleTotalRow()
    {
        QFETCH(QString, command);
        QFETCH(QString, documents);
        QFETCH(QString, lines);
        QFETCH(QString, key);
        QFETCH(QString, insertDocument);
        QFETCH(QString, insertLine);
        QVERIFY(runAll({u"INSERT INTO contactos (EmpId, EmpNombreFantasia) VALUES (1, 'Acme')"_s,
                        u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (1, 'Ventas')"_s,
                        u"INSERT INTO productos (ProId, ProDescripcion) VALUES (1, 'Tornillo')"_s,
                        u"INSERT INTO productos (ProId, ProDescripcion) VALUES (2, 'Tuerca')"_s}));
        QVERIFY(ejecutar(insertDocument, {1, QDate(2026, 1, 10)}));
        QVERIFY(ejecutar(insertDocument, {2, QDate(2026, 1, 5)}));
        QVERIFY(ejecutar(insertLine, {1, 1, 10.0, 2.0}));
        QVERIFY(ejecutar(insertLine, {1, 2, 1.5, 4.0}));
        QVERIFY(ejecutar(insertLine, {2, 1, 7.0, 1.0}));

        const RecordTree &total = m_environment->command(command).tree();
        QCOMPARE(total.rowCount(), 1);
        QCOMPARE(text(total.value(0, u"TOTAL"_s)), u"33"_s);
        const RecordTree documentRows = total.child(0, documents);
        QCOMPARE(texts(documentRows, key), (QStringList{u"2"_s, u"1"_s}));
        QCOMPARE(documentRows.value(0, u"EmpNombreFantasia"_s).toString(), u"Acme"_s);
        QCOMPARE(texts(documentRows.child(0, lines), u"SUBTOTAL"_s), QStringList{u"7"_s});
        QStringList subtotals = texts(documentRows.child(1, lines), u"SUBTOTAL"_s);
        subtotals.sort();
        QCOMPARE(subtotals, (QStringList{u"20"_s, u"6"_s}));
    }

    // Delivery notes at their price and purchases at their cost, each under
    // its own total row, each document's lines under it even where a delivery
    // note and a purchase share an identifier.
    void deliveryNotesAndPurchasesHangUnderTheirTotals_data() { test::addEngineRows(); }
    void deliveryNotesAndPurchasesHangUnderTheirTotals()
    {
        QVERIFY(runAll(
            {u"INSERT INTO productos (ProId, ProDescripcion) VALUES (1, 'Tornillo')"_s,
             u"INSERT INTO productos (ProId, ProDescripcion) VALUES (2, 'Tuerca')"_s,
             u"INSERT INTO remitos (RemId, RemNumero, RemFecha, UsuLogin) "
             "VALUES (1, 'R-1', '2026-01-10', 'ana')"_s,
             u"INSERT INTO remitos (RemId, RemNumero, RemFecha) VALUES (2, 'R-2', '2026-01-05')"_s,
             u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, RemProCantidad, "
             "RemProMoneda) VALUES (1, 1, 10, 2, '$'), (2, 2, 1.5, 4, '$')"_s,
             u"INSERT INTO facturas (FacId, FacNumero, FacFecha) VALUES (1, 'F-1', '2026-01-07')"_s,
             u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProCantidad, "
             "FacProMoneda) VALUES (1, 2, 3, 5, 'U$S')"_s}));
        const RecordTree &totals = m_environment->command(u"TotalFacturasRemitos"_s).tree();
        QCOMPARE(texts(totals, u"Ident"_s), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(texts(totals, u"TOTAL"_s), (QStringList{u"26"_s, u"15"_s}));

        const RecordTree notes = totals.child(0, u"FacturasRemitos"_s);
        QCOMPARE(texts(notes, u"Numero"_s), (QStringList{u"R-2"_s, u"R-1"_s}));
        QCOMPARE(texts(notes, u"Tipo"_s), (QStringList{u"Remito"_s, u"Remito"_s}));
        QCOMPARE(texts(notes, u"Login"_s), (QStringList{u"<Null>"_s, u"ana"_s}));
        const RecordTree firstNote = notes.child(1, u"FacturasRemitos_Productos"_s);
        QCOMPARE(texts(firstNote, u"ProDescripcion"_s), QStringList{u"Tornillo"_s});
        QCOMPARE(texts(firstNote, u"Importe"_s), QStringList{u"10"_s});
        QCOMPARE(texts(firstNote, u"SUBTOTAL"_s), QStringList{u"20"_s});

        const RecordTree purchases = totals.child(1, u"FacturasRemitos"_s);
        QCOMPARE(texts(purchases, u"Tipo"_s), QStringList{u"Compra"_s});
        QCOMPARE(texts(purchases, u"Id"_s), QStringList{u"1"_s});
        const RecordTree purchaseLines = purchases.child(0, u"FacturasRemitos_Productos"_s);
        QCOMPARE(texts(purchaseLines, u"ProDescripcion"_s), QStringList{u"Tuerca"_s});
        QCOMPARE(texts(purchaseLines, u"Cantidad"_s), QStringList{u"5"_s});
        QCOMPARE(texts(purchaseLines, u"Moneda"_s), QStringList{u"U$S"_s});
    }

    void stockHangsProductsWarehousesAndLots_data() { test::addEngineRows(); }
    void stockHangsProductsWarehousesAndLots()
    {
        QVERIFY(runAll(
            {u"INSERT INTO depositos (DepId, DepNombre) VALUES (1, 'Central')"_s,
             u"INSERT INTO productos (ProId, ProDescripcion, ProCosto) VALUES (1, 'Tornillo', 2)"_s,
             u"INSERT INTO productos (ProId, ProDescripcion, ProCosto) VALUES (2, 'Tuerca', 3)"_s,
             u"INSERT INTO productos (ProId, ProDescripcion, ProCosto, ProDesactivado) "
             "VALUES (3, 'Arandela', 5, 1)"_s,
             u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) VALUES (1, 1, 6)"_s,
             u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso) "
             "VALUES (1, 1, 'B', 4, '2026-02-01')"_s,
             u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso) "
             "VALUES (1, 1, 'A', 2, '2026-01-01')"_s,
             u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) VALUES (3, 1, 'C', 10)"_s}));
        const RecordTree &total = m_environment->command(u"TotalStock"_s).tree();
        QCOMPARE(total.rowCount(), 1);
        // Valued over every lot; listed, the active products that have lots.
        QCOMPARE(text(total.value(0, u"TotalGeneral"_s)), u"62"_s);
        const RecordTree products = total.child(0, u"Productos_Lotes"_s);
        QCOMPARE(texts(products, u"ProDescripcion"_s), QStringList{u"Tornillo"_s});
        const RecordTree warehouses = products.child(0, u"Depositos_Productos"_s);
        QCOMPARE(texts(warehouses, u"DepNombre"_s), QStringList{u"Central"_s});
        const RecordTree lots = warehouses.child(0, u"Lotes"_s);
        QCOMPARE(texts(lots, u"LotNumero"_s), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(texts(lots, u"SubTotal"_s), (QStringList{u"4"_s, u"8"_s}));
    }

private:
    QHash<QString, QString> m_installErrors;
    std::unique_ptr<DataEnvironment> m_environment;
};

PEXALO_TEST_MAIN(TestDataEnvironment)
#include "tst_dataenvironment.moc"
