// The rankings: each one's rows and amounts over a fixture of sales and
// purchase orders (annulled ones included) on every engine, for open, closed
// and one-sided periods; the workbook each writes, read back with an
// independent reader; and the four forms that run them.
#include "support/ConsultasPrueba.h"
#include "support/LibroXlsx.h"
#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "forms/CheckableDateEdit.h"
#include "office/ExcelVbAvanzado.h"
#include "platform/Carpetas.h"
#include "reports/rankings/Ranking.h"
#include "reports/rankings/frmBusquedaRanking.h"

#include <QDir>
#include <QScopeGuard>
#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace pexalo;
using namespace pexalo::reports;
using namespace Qt::StringLiterals;
using pexalo::test::celdaLibro;
using pexalo::test::leerLibro;
using pexalo::test::TestEngine;

// Registering both types lets the data-driven tests below hold them in QTest columns and read them
// back with QFETCH.
Q_DECLARE_METATYPE(pexalo::reports::Ranking)
Q_DECLARE_METATYPE(pexalo::reports::PeriodoRanking)

namespace {

// Runs the statement on the main connection and keeps only its success flag; any rows it returns
// are dropped.
bool ejecutar(const QString &sql, const QVariantList &valores = {})
{
    return ConexionPrincipal()->execute(sql, valores).ok;
}

// Returns the new row's generated id, or 0 when the insert failed, so callers read 0 as failure.
int insertar(const QString &sql, const QVariantList &valores)
{
    return ejecutar(sql, valores) ? ConexionPrincipal()->lastInsertId().toInt() : 0;
}

// A sale of lines {product, price, cost, quantity}.
bool venta(const QDate &fecha, int empId, bool anulada, const QList<QVariantList> &lineas)
{
    // Every sale gets the same number "V", so only VenId tells sales apart; the annulled flag is
    // stored as 1 or 0.
    const int venId = insertar(u"INSERT INTO ventas (VenNumero, VenFecha, EmpId, VenAnulada) "
                               "VALUES (?, ?, ?, ?)"_s,
                               {u"V"_s, fecha, empId, anulada ? 1 : 0});
    // When the header insert fails, no lines are written for it.
    if (venId == 0)
        return false;
    // VenId is put in front of each line, so each line must hold exactly four values in the order
    // product, price, cost, quantity to fill the five placeholders.
    for (const QVariantList &linea : lineas) {
        if (!ejecutar(u"INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCosto, "
                      "VenProCantidad) VALUES (?, ?, ?, ?, ?)"_s,
                      QVariantList{venId} + linea))
            return false;
    }
    // True only when the header and every line were written; rows written before a failure are not
    // removed here.
    return true;
}

// An order with its offered prices {price, accepted}.
bool orden(const QDateTime &fecha, int secId, int cenCosId, const QString &estado,
           const QList<QVariantList> &precios)
{
    // The order date is a date and time, so the period tests can check that an order late on the
    // last day still counts.
    const int ordId = insertar(u"INSERT INTO ordenes (OrdFecha, SecId, CenCosId, OrdEstado) "
                               "VALUES (?, ?, ?, ?)"_s,
                               {fecha, secId, cenCosId, estado});
    if (ordId == 0)
        return false;
    // Each offer gets OrdId in front, so it must give exactly {price, accepted flag}.
    for (const QVariantList &precio : precios) {
        if (!ejecutar(u"INSERT INTO precios (OrdId, PrePrecio, PreAceptado) VALUES (?, ?, ?)"_s,
                      QVariantList{ordId} + precio))
            return false;
    }
    return true;
}

// Sales (profit = (price - cost) x quantity):
//   1 Mar, Clínica Norte: Aspirina 5 x (10-6) = 20, Bisturí 1 x (100-70) = 30
//   15 Mar, Farmacia Sur: Aspirina 2 x 4 = 8, Cánula (code 00123) 3 x (50-20) = 90
//   31 Mar, Clínica Norte: Bisturí 2 x 30 = 60
//   10 Mar, Hospital Oeste, annulled: Descartable 1000, Aspirina 400
//   29 Feb, Farmacia Sur: Bisturí 10 x 30 = 300
//   1 Apr, Clínica Norte: Cánula 1 x 30 = 30
// Orders (the accepted price counts):
//   1 Mar 09:30 Compras/Administración: 100 offered, 80 accepted
//   31 Mar 18:45 Laboratorio/Administración, done: 250
//   20 Mar Compras/Producción: 40.5
//   10 Mar Mantenimiento/Producción, annulled: 5000
//   2 Apr Laboratorio/Producción: 70
//   5 Mar Mantenimiento/Administración: nothing accepted
bool llenarFixture()
{
    // Child tables are emptied before the tables they refer to (lines before sales, prices before
    // orders). This runs before every form and statement test, so each one starts from the same
    // rows.
    for (const char *tabla : {"ventas_productos", "ventas", "precios", "ordenes", "productos",
                              "contactos", "sectores", "centrosdecosto"}) {
        if (!ejecutar(u"DELETE FROM "_s + QLatin1String(tabla)))
            return false;
    }
    // Fixed ids (products 41-44, contacts 31-33, sectors 11-13, centres 21-22) let the expected
    // rows name their identifiers directly.
    const QString producto
        = u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion) VALUES (?, ?, ?)"_s;
    const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia) VALUES (?, ?)"_s;
    const QString sector = u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (?, ?)"_s;
    const QString centro
        = u"INSERT INTO centrosdecosto (CenCosId, CenCosDescripcion) VALUES (?, ?)"_s;
    // 2024 is a leap year, so 29 Feb is a valid date. marzo.addDays(14) is 15 Mar and
    // marzo.addDays(9) is 10 Mar.
    const QDate marzo(2024, 3, 1);
    // The chain stops at the first insert that fails and returns false, so init's QVERIFY fails
    // rather than the tests running on half a fixture.
    return ejecutar(producto, {41, u"A-01"_s, u"Aspirina"_s})
        && ejecutar(producto, {42, u"B-02"_s, u"Bisturí"_s})
        && ejecutar(producto, {43, u"00123"_s, u"Cánula"_s})
        && ejecutar(producto, {44, u"D-04"_s, u"Descartable"_s})
        && ejecutar(contacto, {31, u"Clínica Norte"_s})
        && ejecutar(contacto, {32, u"Farmacia Sur"_s})
        && ejecutar(contacto, {33, u"Hospital Oeste"_s})
        && ejecutar(sector, {11, u"Compras"_s}) && ejecutar(sector, {12, u"Laboratorio"_s})
        && ejecutar(sector, {13, u"Mantenimiento"_s})
        && ejecutar(centro, {21, u"Administración"_s}) && ejecutar(centro, {22, u"Producción"_s})
        && venta(marzo, 31, false, {{41, 10.0, 6.0, 5.0}, {42, 100.0, 70.0, 1.0}})
        && venta(marzo.addDays(14), 32, false, {{41, 10.0, 6.0, 2.0}, {43, 50.0, 20.0, 3.0}})
        && venta(QDate(2024, 3, 31), 31, false, {{42, 100.0, 70.0, 2.0}})
        && venta(marzo.addDays(9), 33, true, {{44, 1000.0, 0.0, 1.0}, {41, 10.0, 6.0, 100.0}})
        && venta(QDate(2024, 2, 29), 32, false, {{42, 100.0, 70.0, 10.0}})
        && venta(QDate(2024, 4, 1), 31, false, {{43, 50.0, 20.0, 1.0}})
        && orden(QDateTime(marzo, QTime(9, 30)), 11, 21, u"Pendiente"_s, {{100.0, 0}, {80.0, 1}})
        && orden(QDateTime(QDate(2024, 3, 31), QTime(18, 45)), 12, 21, u"Cumplida"_s,
                 {{250.0, 1}})
        && orden(QDateTime(QDate(2024, 3, 20), QTime(12, 0)), 11, 22, u"En trámite"_s,
                 {{40.5, 1}})
        && orden(QDateTime(QDate(2024, 3, 10), QTime(8, 0)), 13, 22, u"Anulada"_s,
                 {{5000.0, 1}})
        && orden(QDateTime(QDate(2024, 4, 2), QTime(10, 0)), 12, 22, u"Pendiente"_s,
                 {{70.0, 1}})
        && orden(QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 13, 21, u"Pendiente"_s,
                 {{15.0, 0}});
}

// The ranking's rows as "identifier|name|Total" ("null" for no Total).
QStringList filas(Recordset &rs)
{
    // Goes back to the first row before reading, so a recordset already moved elsewhere is still
    // read whole. Identifier and name are read by position and Total by name. Total is printed
    // with two decimals, so 120.5 becomes "120.50". "null" marks a row that has no accepted price.
    QStringList leidas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant total = rs.value(u"Total"_s);
        leidas.append(rs.value(0).toString() + u'|' + rs.value(1).toString() + u'|'
                      + (total.isNull() ? u"null"_s : QString::number(total.toDouble(), 'f', 2)));
    }
    return leidas;
}

// std::nullopt leaves that end of the period open. The bounds are given in the order from, to.
PeriodoRanking periodo(const std::optional<QDate> &desde, const std::optional<QDate> &hasta)
{
    return {desde, hasta};
}

// A ranking as its statement returns it.
Recordset filasRanking(const QList<QVariantList> &filas)
{
    // Values are appended row after row, so each row must give Codigo, Nombre and Total in that
    // order.
    QList<QVariant> valores;
    for (const QVariantList &fila : filas)
        valores += fila;
    return Recordset({u"Codigo"_s, u"Nombre"_s, u"Total"_s}, valores);
}

// Gives the border style of the left, top, right and bottom sides, with "-" where a side has no
// style. For example, the top-left cell of the table reads "thick thick thick -".
QString bordes(const QJsonObject &celda)
{
    QStringList lados;
    for (const char *lado : {"left", "top", "right", "bottom"}) {
        const QJsonValue estilo = celda.value(QLatin1String(lado));
        lados.append(estilo.isString() ? estilo.toString() : u"-"_s);
    }
    return lados.join(u' ');
}

} // namespace

class tst_Rankings : public QObject {
    Q_OBJECT

private slots:
    // The schema is installed on each engine up front and each engine's error is kept by name
    // instead of failing here. That way init fails only the tests that use a broken engine.
    void initTestCase()
    {
        m_installErrors = test::instalarEsquemaEnCadaMotor();
        // The translations the program ships, for the forms in other languages.
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        // lang.db is expected beside the test executable. Opening it as the secondary connection
        // is what lets the language tests find their translations.
        const QString error = test::registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
    }

    // Closes the translation connection opened in initTestCase.
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // The statements run on the row's engine; the forms on SQLite.
    void init()
    {
        // The test name decides whether a database is needed. Only "sentencias" and the
        // "formulario" tests get a connection and a fresh fixture.
        const QByteArray prueba = QTest::currentTestFunction();
        // The forms always run on the first listed engine.
        TestEngine motor = test::testEngines().first();
        if (prueba == "sentencias") {
            QFETCH(TestEngine, engine);
            PEXALO_REQUIRE_ENGINE(engine);
            motor = engine;
        } else if (!prueba.startsWith("formulario")) {
            return;
        }
        // An engine missing from the hash gives an empty string, so it counts as installed.
        const QString installError = m_installErrors.value(motor.name);
        QVERIFY2(installError.isEmpty(), qPrintable(u"schema not installed: "_s + installError));
        AbrirConexion(motor.dataSource);
        QVERIFY(llenarFixture());
    }

    void cleanup()
    {
        // Restores language 1 after every test, so a test that switched languages does not change
        // the next test's expected texts. CerrarConexion also runs after tests that opened no
        // connection, or that closed it themselves.
        estado().IdiomaActual = 1;
        CerrarConexion();
    }

    void sentencias_data()
    {
        // Rows are created per engine: 14 cases for each engine, each with its own engine in the
        // first column.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Ranking>("ranking");
        QTest::addColumn<PeriodoRanking>("periodo");
        QTest::addColumn<QStringList>("esperadas");

        const QDate primero(2024, 3, 1);
        const QDate ultimo(2024, 3, 31);
        const PeriodoRanking abierto = periodo(std::nullopt, std::nullopt);
        const PeriodoRanking marzo = periodo(primero, ultimo);
        for (const TestEngine &engine : test::testEngines()) {
            // The row is named "engine: case" and already carries the engine, so each case streams
            // ranking, period and expected rows in column order.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // Profits: Bisturí 30 + 60 + 300 = 390, Cánula 90 + 30 = 120, Aspirina 20 + 8 = 28.
            // Descartable appears only in the annulled sale, so it has no row, and the annulled
            // 400 for Aspirina is not counted.
            row("products, open period, annulled sale left out")
                << Ranking::Productos << abierto
                << QStringList{u"B-02|Bisturí|390.00"_s, u"00123|Cánula|120.00"_s,
                               u"A-01|Aspirina|28.00"_s};
            // 29 Feb and 1 Apr fall outside. Cánula 90 and Bisturí 30 + 60 = 90 tie, and the tie
            // is ordered by code, so "00123" comes before "B-02".
            row("products, March with both ends, equal amounts by code")
                << Ranking::Productos << marzo
                << QStringList{u"00123|Cánula|90.00"_s, u"B-02|Bisturí|90.00"_s,
                               u"A-01|Aspirina|28.00"_s};
            // From 15 Mar with no upper end: Cánula 90 + 30 on 1 Apr = 120, Bisturí 60 on 31 Mar,
            // Aspirina 8.
            row("products, from the 15th on")
                << Ranking::Productos << periodo(QDate(2024, 3, 15), std::nullopt)
                << QStringList{u"00123|Cánula|120.00"_s, u"B-02|Bisturí|60.00"_s,
                               u"A-01|Aspirina|8.00"_s};
            // The upper bound includes its own day: Bisturí 300 on 29 Feb + 30 on 1 Mar = 330,
            // Aspirina 20.
            row("products, up to the 1st of March inclusive")
                << Ranking::Productos << periodo(std::nullopt, primero)
                << QStringList{u"B-02|Bisturí|330.00"_s, u"A-01|Aspirina|20.00"_s};
            // Equal bounds select that single day: only the 31 Mar sale, Bisturí 2 × 30 = 60.
            row("products, one day") << Ranking::Productos << periodo(ultimo, ultimo)
                                     << QStringList{u"B-02|Bisturí|60.00"_s};
            // Reversed bounds give no rows rather than an error.
            row("products, lower bound after the upper")
                << Ranking::Productos << periodo(ultimo, primero) << QStringList();
            // Farmacia Sur 8 + 90 + 300 = 398 and Clínica Norte 20 + 30 + 60 + 30 = 140. Hospital
            // Oeste has only the annulled sale, so it has no row.
            row("customers, open period, annulled sale left out")
                << Ranking::Clientes << abierto
                << QStringList{u"32|Farmacia Sur|398.00"_s, u"31|Clínica Norte|140.00"_s};
            // In March, Clínica Norte 50 + 60 = 110 and Farmacia Sur 8 + 90 = 98.
            row("customers, March")
                << Ranking::Clientes << marzo
                << QStringList{u"31|Clínica Norte|110.00"_s, u"32|Farmacia Sur|98.00"_s};
            // Only accepted prices count. Laboratorio 250 + 70 = 320 and Compras 80 + 40.5 =
            // 120.50 (the 100 offered is not counted). Mantenimiento's 5000 order is annulled and
            // its other order has nothing accepted, so it keeps a row with no Total, placed last.
            row("sectors, open period, annulled order left out, unpriced last")
                << Ranking::Sectores << abierto
                << QStringList{u"12|Laboratorio|320.00"_s, u"11|Compras|120.50"_s,
                               u"13|Mantenimiento|null"_s};
            // The 18:45 order on 31 Mar is inside a period ending 31 Mar, so a date-only upper
            // bound covers the whole day. The 2 Apr order of 70 drops out.
            row("sectors, March, the last day's evening order in")
                << Ranking::Sectores << marzo
                << QStringList{u"12|Laboratorio|250.00"_s, u"11|Compras|120.50"_s,
                               u"13|Mantenimiento|null"_s};
            // The 09:30 order on 1 Mar is in. Mantenimiento's only unannulled order is on 5 Mar,
            // so it has no row at all here.
            row("sectors, up to the 1st, its morning order in")
                << Ranking::Sectores << periodo(std::nullopt, primero)
                << QStringList{u"11|Compras|80.00"_s};
            // Administración 80 + 250 = 330 (its 5 Mar order adds nothing) and Producción 40.5 +
            // 70 = 110.50. The annulled 5000 is left out.
            row("cost centres, open period")
                << Ranking::CentrosDeCosto << abierto
                << QStringList{u"21|Administración|330.00"_s, u"22|Producción|110.50"_s};
            // In March the 2 Apr order of 70 is out, so Producción falls to 40.50.
            row("cost centres, March")
                << Ranking::CentrosDeCosto << marzo
                << QStringList{u"21|Administración|330.00"_s, u"22|Producción|40.50"_s};
            // Only the 2 Apr order is on or after 1 Apr. Administración has no order there, so it
            // has no row.
            row("cost centres, after March") << Ranking::CentrosDeCosto
                                             << periodo(QDate(2024, 4, 1), std::nullopt)
                                             << QStringList{u"22|Producción|70.00"_s};
        }
    }

    void sentencias()
    {
        QFETCH(Ranking, ranking);
        QFETCH(PeriodoRanking, periodo);
        QFETCH(QStringList, esperadas);
        // The statement carries its SQL and its bound values, and both go to the open connection.
        // The comparison is of whole lists, so row order is checked as well as totals.
        const CommandStatement sentencia = sentenciaRanking(ranking, periodo);
        Recordset rs;
        QVERIFY(AbrirRecordset(sentencia.sql, rs, sentencia.values));
        QCOMPARE(filas(rs), esperadas);
    }

    // The dates in the chosen language's short form, whatever the machine's.
    void textoDelPeriodo_data()
    {
        // idioma is the language id put into estado().IdiomaActual; the expected texts fix which
        // date layout each id gives.
        QTest::addColumn<int>("idioma");
        QTest::addColumn<PeriodoRanking>("periodo");
        QTest::addColumn<QString>("texto");
        const QDate desde(2026, 11, 14);
        const QDate hasta(2026, 12, 14);
        QTest::newRow("both ends") << 1 << periodo(desde, hasta) << u"14/11/26 - 14/12/26"_s;
        QTest::newRow("both ends, English") << 2 << periodo(desde, hasta)
                                            << u"11/14/26 - 12/14/26"_s;
        // With only a lower end, this row expects a four-digit year and Spanish wording.
        QTest::newRow("lower end only, Portuguese") << 3 << periodo(desde, std::nullopt)
                                                    << u"Desde el 14/11/2026"_s;
        QTest::newRow("upper end only") << 1 << periodo(std::nullopt, hasta)
                                        << u"Hasta el 14/12/26"_s;
        // An open period gives an empty text, which leaves the workbook's period cell empty.
        QTest::newRow("open") << 1 << periodo(std::nullopt, std::nullopt) << QString();
    }

    void textoDelPeriodo()
    {
        QFETCH(int, idioma);
        QFETCH(PeriodoRanking, periodo);
        QFETCH(QString, texto);
        // The language is global state; cleanup sets it back to 1.
        estado().IdiomaActual = idioma;
        QCOMPARE(textoPeriodo(periodo), texto);
    }

    // Each column is wide enough for the codes, names, amounts and headings
    // it holds; the title runs on over the empty cells beside it.
    void anchoDeLasColumnas()
    {
        // abrirLibro reports success without opening anything, so the test only inspects the file
        // written to the temporary folder.
        QTemporaryDir carpeta;
        ExcelVbAvanzado excel;
        excel.abrirLibro = [](const QString &) { return true; };
        excel.setArchivo(carpeta.filePath(u"ranking.xlsx"_s));
        const QString nombre = u"Crema hidratante para manos con aloe vera, 250 ml"_s;
        const QString codigo = u"PRD-2026-000123"_s;
        // One long code, one long name and an amount with five decimals, beside a row of
        // one-letter values, so each column's width has to follow its widest content.
        Recordset rs = filasRanking({{codigo, nombre, 2988197.80765}, {u"A"_s, u"B"_s, 1.0}});
        const PeriodoRanking noviembre = periodo(QDate(2026, 11, 14), QDate(2026, 12, 14));
        escribirRanking(excel, Ranking::CentrosDeCosto, rs, noviembre);

        QString error;
        const QJsonObject libro = leerLibro(excel.archivo(), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        // Widths are looked up by sheet name, then by column letter.
        const QJsonObject anchos = libro.value(u"widths")
                                       .toObject()
                                       .value(u"INVERSION POR CENTRO DE COSTO")
                                       .toObject();
        // Gives 0 for a column with no recorded width, so a missing width fails the lower-bound
        // checks.
        const auto ancho = [&](const char *columna) {
            return anchos.value(QLatin1String(columna)).toDouble();
        };
        // Widths count characters of the default font; capitals and bold run wider.
        QVERIFY2(ancho("A") >= u"PERIODO: "_s.size() && ancho("A") < 20,
                 qPrintable(QString::number(ancho("A"))));
        // With language 1 the period text is "14/11/26 - 14/12/26", 19 characters.
        QVERIFY(ancho("B") >= textoPeriodo(noviembre).size());
        QVERIFY(ancho("B") >= codigo.size() * 1.1);
        // The name has 49 characters, so column C must be at least 53.9 wide.
        QVERIFY(ancho("C") >= nombre.size() * 1.1);
        QVERIFY(ancho("D") >= u"GANANCIAS"_s.size() * 1.2);
        // The amount is expected to be shown rounded to three decimals, 11 characters.
        QVERIFY(ancho("D") >= u"2988197.808"_s.size());
    }

    // A ranking of three rows: the title, the period, the framed headings, the
    // rows as they are (a code of digits and a formula-like name stay text),
    // the table's frame and the pie over the names and amounts.
    void libro()
    {
        QTemporaryDir carpeta;
        ExcelVbAvanzado excel;
        QString abierto;
        // Records the path handed to abrirLibro, so the test can check that the file written is
        // the file opened.
        excel.abrirLibro = [&abierto](const QString &path) {
            abierto = path;
            return true;
        };
        excel.setArchivo(carpeta.filePath(u"ranking.xlsx"_s));
        Recordset rs = filasRanking({{u"00123"_s, u"Cánula"_s, 120.0},
                                {u"B-02"_s, u"=1+1"_s, 90.5},
                                {u"A-01"_s, u"Aspirina"_s, 28.0}});
        // The recordset is left on its last row, yet all three rows are expected in the sheet, so
        // the writer must go back to the first row itself.
        rs.moveLast();
        QList<QPair<int, int>> avance;
        const PeriodoRanking marzo = periodo(QDate(2024, 3, 1), QDate(2024, 3, 31));
        escribirRanking(excel, Ranking::Productos, rs, marzo,
                        [&avance](int escritas, int total) { avance.append({escritas, total}); });
        QCOMPARE(abierto, excel.archivo());
        QCOMPARE(avance, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

        QString error;
        const QJsonObject libro = leerLibro(excel.archivo(), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        const QString hoja = u"RANKING DE PRODUCTOS"_s;
        // The data sheet comes first, then a separate chart sheet named "Gráfico1".
        QCOMPARE(libro.value(u"sheets").toArray(), QJsonArray({hoja, u"Gráfico1"_s}));
        const auto valor = [&](const char *celda) {
            return celdaLibro(libro, hoja, QLatin1String(celda)).value(u"value").toVariant();
        };
        const auto tipo = [&](const char *celda) {
            return celdaLibro(libro, hoja, QLatin1String(celda)).value(u"type").toString();
        };
        QCOMPARE(valor("A1"), QVariant(hoja));
        QCOMPARE(celdaLibro(libro, hoja, u"A1"_s).value(u"font").toString(), u"Arial Black"_s);
        QCOMPARE(valor("A3"), QVariant(u"PERIODO: "_s));
        QCOMPARE(valor("B3"), QVariant(textoPeriodo(marzo)));
        // The headings sit in B5:D5, so the rows start at row 6 in columns B to D.
        for (const auto &[celda, titulo] : {std::pair{"B5", "CÓDIGO"}, std::pair{"C5", "NOMBRE"},
                                           std::pair{"D5", "GANANCIAS"}}) {
            const QJsonObject encabezado = celdaLibro(libro, hoja, QLatin1String(celda));
            QCOMPARE(encabezado.value(u"value").toString(), QString::fromUtf8(titulo));
            QVERIFY(encabezado.value(u"bold").toBool());
            QCOMPARE(encabezado.value(u"align").toString(), u"center"_s);
            QCOMPARE(bordes(encabezado), u"medium medium medium medium"_s);
        }
        // A code made of digits stays text ("00123", type s) rather than becoming the number 123.
        // A name that looks like a formula stays text, while the amount is written as a number.
        QCOMPARE(valor("B6"), QVariant(u"00123"_s));
        QCOMPARE(tipo("B6"), u"s"_s);
        QCOMPARE(valor("C7"), QVariant(u"=1+1"_s));
        QCOMPARE(tipo("C7"), u"s"_s);
        QCOMPARE(valor("D7").toDouble(), 90.5);
        QCOMPARE(tipo("D7"), u"n"_s);
        QCOMPARE(valor("C8"), QVariant(u"Aspirina"_s));

        // The frame of rows 6-8 has thick lines on both sides of every column, thick top on the
        // first row and thick bottom on the last row. Row 9, below the table, has none.
        QCOMPARE(bordes(celdaLibro(libro, hoja, u"B6"_s)), u"thick thick thick -"_s);
        QCOMPARE(bordes(celdaLibro(libro, hoja, u"C7"_s)), u"thick - thick -"_s);
        QCOMPARE(bordes(celdaLibro(libro, hoja, u"D8"_s)), u"thick - thick thick"_s);
        QCOMPARE(bordes(celdaLibro(libro, hoja, u"B9"_s)), u"- - - -"_s);

        // The pie's names come from C6:C8 and its values from D6:D8, the three data rows, with
        // percentages shown.
        const QJsonArray graficos
            = libro.value(u"charts").toObject().value(u"Gráfico1").toArray();
        QCOMPARE(graficos.size(), 1);
        const QJsonObject torta = graficos.first().toObject();
        QCOMPARE(torta.value(u"type").toString(), u"pie3DChart"_s);
        QCOMPARE(torta.value(u"title").toString(), u"GANANCIA POR PRODUCTO"_s);
        const QJsonObject serie = torta.value(u"series").toArray().first().toObject();
        QCOMPARE(serie.value(u"categories").toString(), u"'RANKING DE PRODUCTOS'!$C$6:$C$8"_s);
        QCOMPARE(serie.value(u"values").toString(), u"'RANKING DE PRODUCTOS'!$D$6:$D$8"_s);
        QVERIFY(serie.value(u"percent").toBool());
    }

    // Each ranking names its sheet and its chart; an empty one writes its
    // title, period and headings, and neither a frame nor a chart.
    void cadaRanking_data()
    {
        // An empty chart title marks rows where no chart is expected.
        QTest::addColumn<Ranking>("ranking");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<QString>("grafico");
        QTest::addColumn<bool>("vacio");
        QTest::newRow("products") << Ranking::Productos << "RANKING DE PRODUCTOS"
                                  << "GANANCIA POR PRODUCTO" << false;
        QTest::newRow("customers") << Ranking::Clientes << "RANKING DE CLIENTES"
                                   << "GANANCIA POR CLIENTE" << false;
        // For both investment rankings the chart title is the same as the sheet name.
        QTest::newRow("sectors") << Ranking::Sectores << "INVERSION POR SECTOR"
                                 << "INVERSION POR SECTOR" << false;
        QTest::newRow("cost centres") << Ranking::CentrosDeCosto << "INVERSION POR CENTRO DE COSTO"
                                      << "INVERSION POR CENTRO DE COSTO" << false;
        QTest::newRow("products, empty") << Ranking::Productos << "RANKING DE PRODUCTOS" << ""
                                         << true;
        QTest::newRow("cost centres, empty") << Ranking::CentrosDeCosto
                                             << "INVERSION POR CENTRO DE COSTO" << "" << true;
    }

    void cadaRanking()
    {
        QFETCH(Ranking, ranking);
        QFETCH(QString, hoja);
        QFETCH(QString, grafico);
        QFETCH(bool, vacio);
        QTemporaryDir carpeta;
        ExcelVbAvanzado excel;
        excel.abrirLibro = [](const QString &) { return true; };
        excel.setArchivo(carpeta.filePath(u"ranking.xlsx"_s));
        // The single row has the integer code 7, which must read back as 7.
        Recordset rs = vacio ? filasRanking({}) : filasRanking({{7, u"Uno"_s, 10.0}});
        // With an open period the period text is empty, so B3 is left blank.
        escribirRanking(excel, ranking, rs, periodo(std::nullopt, std::nullopt));

        QString error;
        const QJsonObject libro = leerLibro(excel.archivo(), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        QCOMPARE(celdaLibro(libro, hoja, u"A1"_s).value(u"value").toString(), hoja);
        // The amount heading reads "GANANCIAS" for every ranking, including the investment ones.
        QCOMPARE(celdaLibro(libro, hoja, u"D5"_s).value(u"value").toString(), u"GANANCIAS"_s);
        QVERIFY(celdaLibro(libro, hoja, u"B3"_s).isEmpty());
        if (vacio) {
            // An empty ranking adds no chart sheet, yet its heading row keeps the medium frame and
            // nothing is written from row 6 on.
            QCOMPARE(libro.value(u"sheets").toArray(), QJsonArray({hoja}));
            QCOMPARE(bordes(celdaLibro(libro, hoja, u"B5"_s)), u"medium medium medium medium"_s);
            QVERIFY(celdaLibro(libro, hoja, u"B6"_s).isEmpty());
            QVERIFY(celdaLibro(libro, hoja, u"D6"_s).isEmpty());
        } else {
            const QJsonObject torta = libro.value(u"charts")
                                          .toObject()
                                          .value(u"Gráfico1")
                                          .toArray()
                                          .first()
                                          .toObject();
            QCOMPARE(torta.value(u"title").toString(), grafico);
            QCOMPARE(celdaLibro(libro, hoja, u"B6"_s).value(u"value").toInt(), 7);
        }
    }

    // Each form opens on the last thirty days, the report layout chosen, under
    // its own caption.
    void formularioAlAbrir_data()
    {
        QTest::addColumn<Ranking>("ranking");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("products") << Ranking::Productos << "frmBusquedaRankingProductos"
                                  << "Reporte de Ganancias por Producto - Pexalo";
        QTest::newRow("customers") << Ranking::Clientes << "frmBusquedaRankingClientes"
                                   << "Reporte de Ganancias por Cliente - Pexalo";
        QTest::newRow("sectors") << Ranking::Sectores << "frmBusquedaRankingSectores"
                                 << "Reporte de Inversión por Sector - Pexalo";
        QTest::newRow("cost centres")
            << Ranking::CentrosDeCosto << "frmBusquedaRankingCentrosDeCosto"
            << "Reporte de Inversión por Centro de Costo - Pexalo";
    }

    void formularioAlAbrir()
    {
        QFETCH(Ranking, ranking);
        QFETCH(QString, nombre);
        QFETCH(QString, titulo);
        // The clock is held at the last second of 14 Mar 2026. Thirty days earlier is 12 Feb 2026,
        // since February 2026 has 28 days.
        const QDate hoy(2026, 3, 14);
        const test::RelojDetenido reloj(QDateTime(hoy, QTime(23, 59, 59)));
        frmBusquedaRanking form(ranking);
        QCOMPARE(form.objectName(), nombre);
        QCOMPARE(form.windowTitle(), titulo);
        QCOMPARE(desde(form)->fecha(), QDate(2026, 2, 12));
        QCOMPARE(hasta(form)->fecha(), hoy);
        QVERIFY(listado(form)->isChecked());
        // The frame caption is checked in Spanish because cleanup has set the language back to 1.
        QCOMPARE(form.findChild<QGroupBox *>(u"fraFecha"_s)->title(), u"Filtro por Fecha"_s);
    }

    // "Listado" hands the layout its ranking and the form stays for another run.
    void formularioListado()
    {
        frmBusquedaRanking form(Ranking::Clientes);
        QString layout;
        QStringList entregadas;
        // Captures the layout name and the rows handed over. filas needs a recordset it can move
        // through, so it reads a copy.
        form.abrirListado = [&](const ReportDefinition &definicion, const Recordset &filasDadas) {
            layout = definicion.layout.name;
            Recordset copia = filasDadas;
            entregadas = filas(copia);
            return true;
        };
        bool libroAbierto = false;
        form.abrirLibro = [&libroAbierto](const QString &) { return libroAbierto = true; };
        form.show();
        // March on the SQLite fixture gives the same two customers and totals as the statement
        // test for March.
        desde(form)->setFecha(QDate(2024, 3, 1));
        hasta(form)->setFecha(QDate(2024, 3, 31));
        aceptar(form);
        QCOMPARE(layout, u"dtrRankingClientes"_s);
        QCOMPARE(entregadas,
                 (QStringList{u"31|Clínica Norte|110.00"_s, u"32|Farmacia Sur|98.00"_s}));
        // The list output must not open a workbook, and the form stays open after OK.
        QVERIFY(!libroAbierto);
        QVERIFY(form.isVisible());
    }

    // "Gráfico" writes a workbook in the documents folder, with the period the
    // pickers give, opens it and tells where it is, in the chosen language.
    void formularioGrafico_data()
    {
        // An invalid date in inicio or fin leaves that picker empty, and that end of the period
        // open.
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("aviso");
        const QDate primero(2024, 3, 1);
        const QDate ultimo(2024, 3, 31);
        const QString guardada = u"La planilla se guardó en \"%1\"."_s;
        QTest::newRow("both ends") << primero << ultimo
                                   << QStringList{u"00123"_s, u"B-02"_s, u"A-01"_s} << 1
                                   << guardada;
        // With no lower end and 1 Mar as the upper end: Bisturí 300 + 30 and Aspirina 20, as in
        // the statement test up to 1 Mar.
        QTest::newRow("upper end only") << QDate() << primero
                                        << QStringList{u"B-02"_s, u"A-01"_s} << 1 << guardada;
        // Open period: Bisturí 390, Cánula 120, Aspirina 28.
        QTest::newRow("open period") << QDate() << QDate()
                                     << QStringList{u"B-02"_s, u"00123"_s, u"A-01"_s} << 1
                                     << guardada;
        // Reversed bounds give no rows, so the workbook is expected to have no chart.
        QTest::newRow("nothing in it") << ultimo << primero << QStringList() << 1 << guardada;
        QTest::newRow("in English") << primero << ultimo
                                    << QStringList{u"00123"_s, u"B-02"_s, u"A-01"_s} << 2
                                    << u"The spreadsheet was saved to \"%1\"."_s;
    }

    void formularioGrafico()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fin);
        QFETCH(QStringList, codigos);
        QFETCH(int, idioma);
        QFETCH(QString, aviso);
        estado().IdiomaActual = idioma;
        // Puts language 1 back however the test ends, before cleanup runs.
        const auto espanol = qScopeGuard([] { estado().IdiomaActual = 1; });
        test::RecordingMessageSink sink;
        frmBusquedaRanking form(Ranking::Productos);
        bool listadoAbierto = false;
        form.abrirListado = [&listadoAbierto](const ReportDefinition &, const Recordset &) {
            return listadoAbierto = true;
        };
        QString abierto;
        form.abrirLibro = [&abierto](const QString &path) {
            abierto = path;
            return true;
        };
        form.show();
        desde(form)->setFecha(inicio);
        hasta(form)->setFecha(fin);
        // The chart option is chosen before OK, so the workbook path runs instead of the list
        // path.
        grafico(form)->click();
        aceptar(form);
        QVERIFY(!listadoAbierto);
        QCOMPARE(QFileInfo(abierto).absolutePath(), ObtenerMisDocumentos());
        // The message quotes the opened path with native separators, translated into the row's
        // language.
        QCOMPARE(sink.texts(), QStringList{aviso.arg(QDir::toNativeSeparators(abierto))});

        QString error;
        const QJsonObject libro = leerLibro(abierto, &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        const QString hoja = u"RANKING DE PRODUCTOS"_s;
        // Builds the expected period the way the pickers give it: an invalid date leaves that end
        // unset.
        PeriodoRanking elegido;
        if (inicio.isValid())
            elegido.desde = inicio;
        if (fin.isValid())
            elegido.hasta = fin;
        QCOMPARE(celdaLibro(libro, hoja, u"B3"_s).value(u"value").toString(),
                 textoPeriodo(elegido));
        QStringList escritos;
        // Reads one row past the expected count, so an extra written row would appear in escritos.
        // Empty cells are skipped.
        for (int fila = 6; fila < 6 + codigos.size() + 1; ++fila) {
            const QJsonObject codigo = celdaLibro(libro, hoja, u"B%1"_s.arg(fila));
            if (!codigo.isEmpty())
                escritos.append(codigo.value(u"value").toString());
        }
        QCOMPARE(escritos, codigos);
        // The charts entry is empty exactly when no rows were written.
        QCOMPARE(libro.value(u"charts").toObject().isEmpty(), codigos.isEmpty());
    }

    // A workbook nothing can open is reported, naming where it was saved.
    void formularioGraficoSinPrograma()
    {
        frmBusquedaRanking form(Ranking::Sectores);
        form.abrirLibro = [](const QString &) { return false; };
        form.show();
        // The chart output is chosen and the lower date cleared before OK. The sink is created
        // only now, so only the message raised by OK is counted.
        grafico(form)->click();
        desde(form)->setFecha(QDate());
        test::RecordingMessageSink sink;
        aceptar(form);
        QCOMPARE(sink.messages.size(), 1);
        // When the workbook cannot be opened, the single message must still name the documents
        // folder it was saved in.
        QVERIFY2(sink.messages.first().text.contains(ObtenerMisDocumentos()),
                 qPrintable(sink.messages.first().text));
        QVERIFY(form.isVisible());
    }

    // A ranking that cannot be read has said so; nothing is shown.
    void formularioSinBaseDeDatos()
    {
        frmBusquedaRanking form(Ranking::Productos);
        bool mostrado = false;
        form.abrirListado = [&mostrado](const ReportDefinition &, const Recordset &) {
            return mostrado = true;
        };
        form.show();
        // The main connection is closed after the form is shown, so reading the ranking fails at
        // OK. Exactly one message is expected and the list is never shown.
        CerrarConexion();
        test::RecordingMessageSink sink;
        aceptar(form);
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(!mostrado);
    }

    // In another language the form translates its caption, labels and
    // buttons, and keeps the frame's and the outputs' Spanish captions.
    void formularioEnOtroIdioma_data()
    {
        // The language ids used here are 2, 4 and 6.
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("textos");
        // These three captions are expected in Spanish in every language.
        const QStringList enEspanol{u"Filtro por Fecha"_s, u"Listado"_s, u"Gráfico"_s};
        QTest::newRow("English") << 2
                                 << QStringList{u"Investment by sector report - Pexalo"_s,
                                                u"From:"_s, u"To:"_s, u"Type:"_s, u"OK"_s,
                                                u"Cancel"_s, u"Writing the spreadsheet..."_s}
                                        + enEspanol;
        QTest::newRow("Français") << 4
                                  << QStringList{u"Rapport des investissements par secteur - Pexalo"_s,
                                                 u"Du :"_s, u"Au :"_s, u"Type :"_s, u"OK"_s,
                                                 u"Annuler"_s,
                                                 u"Écriture de la feuille de calcul..."_s}
                                         + enEspanol;
        QTest::newRow("Español (España)")
            << 6
            << QStringList{u"Informe de inversión por sector - Pexalo"_s, u"Desde:"_s,
                           u"Hasta:"_s, u"Tipo:"_s, u"Aceptar"_s, u"Cancelar"_s,
                           u"Escribiendo la hoja de cálculo..."_s}
                   + enEspanol;
    }

    void formularioEnOtroIdioma()
    {
        QFETCH(int, idioma);
        QFETCH(QStringList, textos);
        estado().IdiomaActual = idioma;
        frmBusquedaRanking form(Ranking::Sectores);
        // A name is looked up as a button first and as a label otherwise.
        const auto texto = [&form](const char *nombre) {
            return form.findChild<QAbstractButton *>(QLatin1String(nombre))
                ? form.findChild<QAbstractButton *>(QLatin1String(nombre))->text()
                : form.findChild<QLabel *>(QLatin1String(nombre))->text();
        };
        // The progress text is checked through Traducir directly, on the wording the form uses
        // while writing, because it only appears during a run.
        const QStringList leidos{form.windowTitle(), texto("lblLabels_0"), texto("lblLabels_1"),
                                 texto("lblLabels_2"), texto("cmdAceptar"), texto("cmdCancelar"),
                                 Traducir(u"Escribiendo la planilla..."_s),
                                 form.findChild<QGroupBox *>(u"fraFecha"_s)->title(),
                                 texto("optTipo_0"), texto("optTipo_1")};
        QCOMPARE(leidos, textos);
    }

    void formularioCancelar()
    {
        frmBusquedaRanking form(Ranking::CentrosDeCosto);
        form.show();
        // Cancel hides the form.
        form.findChild<QPushButton *>(u"cmdCancelar"_s)->click();
        QVERIFY(!form.isVisible());
    }

private:
    // Each helper finds a control by object name and returns null when the form has no child of
    // that name and type.
    static CheckableDateEdit *desde(const QWidget &form)
    {
        return form.findChild<CheckableDateEdit *>(u"dtpDesde"_s);
    }
    static CheckableDateEdit *hasta(const QWidget &form)
    {
        return form.findChild<CheckableDateEdit *>(u"dtpHasta"_s);
    }
    static QRadioButton *listado(const QWidget &form)
    {
        return form.findChild<QRadioButton *>(u"optTipo_0"_s);
    }
    static QRadioButton *grafico(const QWidget &form)
    {
        return form.findChild<QRadioButton *>(u"optTipo_1"_s);
    }
    static void aceptar(const QWidget &form)
    {
        form.findChild<QPushButton *>(u"cmdAceptar"_s)->click();
    }

    // Install error per engine name, filled in initTestCase. A name that is absent or has an empty
    // error counts as installed.
    QHash<QString, QString> m_installErrors;
};

PEXALO_TEST_MAIN(tst_Rankings)
#include "tst_rankings.moc"
