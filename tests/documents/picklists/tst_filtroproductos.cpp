// The product filter and its one builder on every engine: each criterion
// alone and together, typed texts searched as the characters typed (quotes,
// wildcards, the escape character, backslashes) without regard to letter
// case, the forms' own conditions and joined statements.
#include "PickListFixture.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/FiltroProductos.h"
#include "data/Conexiones.h"


using namespace pexalo;
using pexalo::test::TestEngine;

// Registering FiltroProductos with Qt's meta-type system lets it serve as a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(pexalo::FiltroProductos)

namespace {

// The ProIds a statement returns, in order.
QList<int> ids(const SentenciaSql &sentencia)
{
    // Returns {-1} when the statement cannot be opened. No expected list holds -1, so a statement
    // that fails never matches, not even the rows that expect no products.
    QList<int> found;
    Recordset rs;
    if (!AbrirRecordset(sentencia.sql, rs, sentencia.valores))
        return {-1};
    // Column 0 holds the ProId the statements here select. Rows are read from first to eof, in the
    // order the statement's ORDER BY gives.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        found.append(rs.value(0).toInt());
    CerrarRecordset(rs);
    return found;
}

// Only the code is set; every other criterion keeps its default, which the "nothing filled" row
// shows filters nothing.
FiltroProductos codigo(const QString &text)
{
    FiltroProductos filtro;
    filtro.codigo = text;
    return filtro;
}

FiltroProductos descripcion(const QString &text)
{
    FiltroProductos filtro;
    filtro.descripcion = text;
    return filtro;
}

} // namespace

class TestFiltroProductos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_prepared;

private slots:
    // The schema and rows are installed once for the whole run. m_prepared keeps each engine's
    // error, empty when that engine is ready.
    void initTestCase() { m_prepared = test::prepareEngines(test::Fixture::Products); }

    // Each data row chooses its own engine from the results kept by initTestCase.
    void init() { test::usarMotorConEsquema(m_prepared); }

    // Closing after every row means the next row's init starts with no connection open.
    void cleanup() { CerrarConexion(); }

    // The fixture's products: 1 Aspirina 500 mg, 2 Amoxicilina, 3 Ibuprofeno,
    // 4 Jarabe O'Neill, 5 Alcohol 70% etílico, 6 Gasa 10_10 estéril, 7 Gasa
    // 10x10 común, 8 Aspirina Infantil (deactivated), 9 Crema 70 por ciento,
    // 10 Tubo 3\4 pulgada, 11 Tubo 34 pulgada, 12 Algodón ¡Oferta!.
    void search_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<FiltroProductos>("filtro");
        QTest::addColumn<QStringList>("fixed");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> every{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // The fixed condition a document form adds. It drops only product 8, the deactivated one.
        const QStringList active{QStringLiteral("ProDesactivado = 0")};
        for (const TestEngine &engine : test::testEngines()) {
            // Names each row "engine: case" and fills its first column. The caller then streams
            // filtro, fixed and expected in that order.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // The one filter is reused; f = {} resets it before each criterion tried alone.
            FiltroProductos f;
            row("nothing filled lists every product") << f << QStringList() << every;
            row("nothing filled, a document form's active products")
                << f << active << QList<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
            row("code contained") << codigo(QStringLiteral("12")) << QStringList()
                                  << QList<int>{5, 6, 7};
            row("description contained")
                << descripcion(QStringLiteral("aspirina")) << QStringList() << QList<int>{1, 8};
            row("description in capitals")
                << descripcion(QStringLiteral("ASPIRINA")) << QStringList() << QList<int>{1, 8};
            // The same text as above. The fixed condition now drops the deactivated Aspirina
            // Infantil.
            row("description, active only")
                << descripcion(QStringLiteral("aspirina")) << active << QList<int>{1};
            row("apostrophe") << descripcion(QStringLiteral("'")) << QStringList() << QList<int>{4};
            row("apostrophe, other letter case")
                << descripcion(QStringLiteral("o'NEILL")) << QStringList() << QList<int>{4};
            // Were % a wildcard, "70%" would also match 9, "Crema 70 por ciento"; only 5 holds the
            // character.
            row("percent sign is a character")
                << descripcion(QStringLiteral("70%")) << QStringList() << QList<int>{5};
            // Were _ a wildcard, "10_10" would also match 7, "Gasa 10x10 común".
            row("underscore is a character")
                << descripcion(QStringLiteral("10_10")) << QStringList() << QList<int>{6};
            // Were the backslash taken as an escape, "3\4" would become "34" and match 11, "Tubo
            // 34 pulgada".
            row("backslash is a character")
                << descripcion(QStringLiteral("3\\4")) << QStringList() << QList<int>{10};
            row("exclamation mark is a character")
                << descripcion(QStringLiteral("oferta!")) << QStringList() << QList<int>{12};
            // The quotes stay inside the searched value, so the statement runs and matches
            // nothing. ids would give {-1}, not an empty list, had the statement failed.
            row("statement text typed is only text")
                << descripcion(QStringLiteral("x' OR '1'='1")) << QStringList() << QList<int>{};
            f = {};
            f.catId = 1;
            row("category") << f << QStringList() << QList<int>{1, 3, 7, 8, 12};
            f = {};
            f.costo = 7.25;
            row("cost") << f << QStringList() << QList<int>{3};
            f = {};
            f.precio = 25.5;
            row("price") << f << QStringList() << QList<int>{2};
            f = {};
            f.unidadMedida = QStringLiteral("CAJA");
            // "CAJA" matches any unit that contains caja in any letter case.
            row("unit contained, letter case aside") << f << QStringList() << QList<int>{1, 3};
            f = {};
            f.moneda = QStringLiteral("usd");
            row("currency") << f << QStringList() << QList<int>{3, 4};
            f = {};
            f.minimo = 5;
            row("minimum stock") << f << QStringList() << QList<int>{1, 3, 8};
            f = {};
            f.minimo = 5;
            row("minimum stock, active only") << f << active << QList<int>{1, 3};
            f = codigo(QStringLiteral("779"));
            f.catId = 1;
            row("code and category") << f << QStringList() << QList<int>{1, 3};
            f = descripcion(QStringLiteral("gasa"));
            f.catId = 1;
            row("description and category") << f << QStringList() << QList<int>{7};
            f = {};
            f.codigo = QStringLiteral("779003");
            f.descripcion = QStringLiteral("ibuprofeno");
            f.catId = 1;
            f.costo = 7.25;
            f.precio = 12;
            f.unidadMedida = QStringLiteral("caja");
            f.moneda = QStringLiteral("USD");
            f.minimo = 5;
            // Product 3 meets all eight criteria and the active condition.
            row("all eight") << f << active << QList<int>{3};
            // Changing only the price leaves no product, so each criterion is required alongside
            // the others.
            f.precio = 13;
            row("all eight, one of them off") << f << active << QList<int>{};
        }
    }
    void search()
    {
        QFETCH(FiltroProductos, filtro);
        QFETCH(QStringList, fixed);
        QFETCH(QList<int>, expected);
        // The filter's conditions go between the given SELECT and the trailing ORDER BY. The
        // ordering makes the id order fixed for QCOMPARE.
        const SentenciaSql sentencia
            = sentenciaProductos(QStringLiteral("SELECT ProId FROM productos"), filtro, fixed,
                                 QStringLiteral("ORDER BY ProId"));
        QCOMPARE(ids(sentencia), expected);
    }

    // A form that joins categorias names its product columns by an alias;
    // CatId would otherwise be ambiguous.
    void narrowsAJoinedStatementThroughItsAlias_data() { test::addEngineRows(); }
    void narrowsAJoinedStatementThroughItsAlias()
    {
        FiltroProductos filtro = descripcion(QStringLiteral("a"));
        filtro.catId = 2;
        // The alias "P" qualifies the product columns in the condition. The values come back in
        // sentencia.valores and must travel with the SQL.
        const SentenciaSql condicion = condicionProductos(filtro, QStringLiteral("P"));
        // The condition is appended straight after WHERE. This works because the filter has two
        // criteria, so the condition text is not empty.
        const SentenciaSql joined{
            QStringLiteral("SELECT P.ProId FROM productos P LEFT JOIN categorias C "
                           "ON C.CatId = P.CatId WHERE ")
                + condicion.sql + QStringLiteral(" ORDER BY P.ProId"),
            condicion.valores};
        // These are category 2's products whose description holds an "a" in any letter case.
        QCOMPARE(ids(joined), (QList<int>{2, 4, 9}));
    }
};

PEXALO_TEST_MAIN(TestFiltroProductos)
#include "tst_filtroproductos.moc"
