// Quotes kept on every engine: a new quote and an edit stored exactly as the
// form lists them, the load with its customer's name and its validity, the
// refusals, a failure at each statement of a save or a deletion leaving the
// database as it was, and the window of quotes about to expire.
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "quotes/AlmacenPresupuestos.h"
#include "quotes/frmPresupuestos.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Every store, helper and statement-failure check in these tests reaches the database through this
// one connection, so a helper's read always sees what the store under test just wrote.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// Both customers are inserted again by init for each row; acme has a trade name, so a load shows
// "Acme", while legal has only a legal name, so a load falls back to "Legal S.R.L.".
constexpr int acme = 20;   // customer with a trade name
constexpr int legal = 21;  // customer known by its legal name only

// Inserts an active product priced 1 whose code is the first three letters of its description
// ("Tornillo" gets "Tor"), and returns its new id, or 0 when the insert fails so init's QVERIFY
// catches it.
int producto(const QString &descripcion, const QString &moneda)
{
    if (!ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProMoneda, ProPrecio, "
                  u"ProDesactivado) VALUES (?, ?, ?, 1, 0)"_s,
                  {descripcion.left(3), descripcion, moneda}))
        return 0;
    return db().lastInsertId().toInt();
}

// Rows come ordered by product id so the comparison doesn't depend on insert order; the expected
// strings join fields with "|" and rows with "; ", and an empty currency leaves an empty field, as
// in "id|4||1".
QString lineasGuardadas(int preId)
{
    return filas(u"SELECT ProId, PreProPrecio, PreProMoneda, PreProCantidad FROM "
                 u"presupuestos_productos WHERE PreId = ? ORDER BY ProId"_s,
                 {preId});
}

// The quote as it was stored, read back through the load's statement.
std::optional<Presupuesto> cargado(int preId)
{
    // No quote is returned when the statement fails or when the recordset has no current row, that
    // is, its position is below 1 because no quote has that id.
    Recordset fila;
    if (!db().execute(AlmacenPresupuestos::sentenciaPresupuesto(), {preId}, &fila).ok
        || fila.absolutePosition() < 1)
        return std::nullopt;
    return AlmacenPresupuestos::leer(fila);
}

// The numbers the list's grid shows, top to bottom.
QStringList numeros(const ListaDocumentos &lista)
{
    // Column 0 of the grid holds the quote number, so the result is the numbers in the order the
    // grid currently shows them.
    return filasDe(lista.findChild<QTableView *>(u"dtgLista"_s), {0});
}

QString aviso(const frmPresupuestos &lista)
{
    return lista.findChild<QPushButton *>(u"avisos"_s)->text();
}

} // namespace

class TestPresupuestos : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // The three product ids are filled by init for each row; presupuesto() and the line
    // expectations read them, so neither may run before init.
    int tornillo = 0; // currency "$"
    int clavo = 0;    // currency "U$S"
    int tuerca = 0;   // no currency

    // The baseline quote: a description with a comma and single quotes, a blank third description,
    // an emptied third other cost, and two lines given as product, price and quantity only, since
    // each line's stored currency is taken from its product, as nuevo checks.
    Presupuesto presupuesto() const
    {
        Presupuesto p;
        p.numero = u"0012"_s;
        p.lugar = u"Córdoba"_s;
        p.fecha = QDate(2025, 6, 2);
        p.saludo = u"Estimado"_s;
        p.empId = acme;
        p.descripciones = {u"Uno"_s, u"Dos, con 'comillas'"_s, QString()};
        p.otrosCostos[0] = {u"Flete"_s, 12.5, u"$"_s};
        p.otrosCostos[2] = {QString(), 0, QString()};
        p.despedida = u"Saludos"_s;
        p.firma = u"Pepe"_s;
        p.textoVigencia = u"Plazo de vigencia de la oferta:"_s;
        p.vigencia = 30;
        p.login = u"pepe"_s;
        p.lineas = {{tornillo, 10.5, 2}, {clavo, 3, 1.5}};
        return p;
    }

    // A stored quote of that number, date and validity.
    int guardado(const QString &numero, const QDate &fecha, int vigencia,
                 const QString &lugar = u"Córdoba"_s)
    {
        Presupuesto p = presupuesto();
        p.numero = numero;
        p.fecha = fecha;
        p.vigencia = vigencia;
        p.lugar = lugar;
        return AlmacenPresupuestos(db()).guardar(p) ? p.preId : 0;
    }

    // Sets the form's date before counting the warnings so the count uses the test's day; the
    // search prompt is replaced by one that returns the given text without a dialog, and the
    // administrator check always approves.
    std::unique_ptr<frmPresupuestos> lista(const QDate &hoy,
                                           const std::optional<QString> &busqueda = {})
    {
        auto made = std::make_unique<frmPresupuestos>();
        made->hoy = hoy;
        made->ContarAvisos();
        made->pedirTexto = [busqueda](QWidget *, const QString &, const QString &) {
            return busqueda;
        };
        made->confirmarAdministrador = [](QWidget *) { return true; };
        return made;
    }

    // With preId left at 0 the save inserts a new quote.
    int guardado()
    {
        Presupuesto p = presupuesto();
        return AlmacenPresupuestos(db()).guardar(p) ? p.preId : 0;
    }

private slots:
    // The data source registration returns an error text, empty on success; it points at lang.db
    // beside the test binary and is then opened as the secondary connection.
    void initTestCase()
    {
        instalarEsquemas();
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        QCOMPARE(registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb), QString());
        AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
    }

    // The number proposal of a new quote.
    void numeroPropuesto_data()
    {
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<bool>("hayPresupuesto");
        QTest::addColumn<QString>("propuesto");
        // The proposal adds one to a numeric last number and drops its leading zeros ("0012" gives
        // "13"), keeps a non-numeric one as it is ("A-7"), gives "1" when there is no quote, and
        // gives empty for an empty or null number.
        QTest::newRow("no quote") << QVariant() << false << u"1"_s;
        QTest::newRow("leading zeros") << QVariant(u"0012"_s) << true << u"13"_s;
        QTest::newRow("plain") << QVariant(u"7"_s) << true << u"8"_s;
        QTest::newRow("text") << QVariant(u"A-7"_s) << true << u"A-7"_s;
        QTest::newRow("empty") << QVariant(QString()) << true << QString();
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << true << QString();
    }
    void numeroPropuesto()
    {
        QFETCH(QVariant, ultimo);
        QFETCH(bool, hayPresupuesto);
        QFETCH(QString, propuesto);
        // hayPresupuesto false passes no value at all, which differs from a last quote whose
        // number is null.
        QCOMPARE(AlmacenPresupuestos::numeroPropuesto(hayPresupuesto ? std::optional(ultimo)
                                                                     : std::nullopt),
                 propuesto);
    }

    // numeroPropuesto has no engine column, so it must return before QFETCH(engine); the others
    // start from empty tables, deleting lines before the quotes they belong to.
    void init()
    {
        sink.messages.clear();
        if (QLatin1String(QTest::currentTestFunction()) == QLatin1String("numeroPropuesto"))
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table : {"presupuestos_productos", "presupuestos", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, "
                                 u"EmpRazonSocial, VinId, EmpDesactivado) VALUES (?, ?, ?, 1, 0)"_s;
        QVERIFY(ejecutar(contacto, {acme, u"Acme"_s, u"Acme S.A."_s}));
        QVERIFY(ejecutar(contacto, {legal, QString(), u"Legal S.R.L."_s}));
        tornillo = producto(u"Tornillo"_s, u"$"_s);
        clavo = producto(u"Clavo"_s, u"U$S"_s);
        tuerca = producto(u"Tuerca"_s, QString());
        QVERIFY(tornillo && clavo && tuerca);
        // Any warning starting "Unexpected message box" now fails the current test function.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }
    // Mirrors init: numeroPropuesto never selected an engine, so there is none to leave.
    void cleanup()
    {
        if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("numeroPropuesto"))
            dejarMotor();
    }

    // A new quote: its header and lines as given, each line with its
    // product's currency; the load gives back what was stored.
    void nuevo_data() { addEngineRows(); }
    // The stored lines keep their prices and quantities and take the currencies of their products:
    // tornillo 10.5 in "$" times 2, clavo 3 in "U$S" times 1.5; no message is shown.
    void nuevo()
    {
        const int preId = guardado();
        QVERIFY(preId > 0);
        QCOMPARE(lineasGuardadas(preId),
                 u"%1|10.5|$|2; %2|3|U$S|1.5"_s.arg(tornillo).arg(clavo));
        const std::optional<Presupuesto> p = cargado(preId);
        QVERIFY(p);
        QCOMPARE(p->preId, preId);
        QCOMPARE(p->numero, u"0012"_s);
        QCOMPARE(p->fecha, QDate(2025, 6, 2));
        QCOMPARE(p->cliente, u"Acme"_s);
        QCOMPARE(p->descripciones[1], u"Dos, con 'comillas'"_s);
        QCOMPARE(p->otrosCostos[0].importe, 12.5);
        QCOMPARE(p->otrosCostos[0].concepto, u"Flete"_s);
        QCOMPARE(p->vigencia, 30);
        QVERIFY(p->conVigencia());
        QCOMPARE(p->login, u"pepe"_s);
        QCOMPARE(sink.messages.size(), 0);
    }

    // An edit that changes a quantity, removes a line and adds one: the
    // stored lines are exactly the listed ones; the validity kept as shown.
    void edicion_data() { addEngineRows(); }
    // The edit raises tornillo from 2 to 7, drops clavo and adds tuerca, whose product has no
    // currency; the count of 1 shows the save updated the quote instead of inserting a second.
    void edicion()
    {
        const int preId = guardado();
        QVERIFY(preId > 0);
        Presupuesto p = presupuesto();
        p.preId = preId;
        p.empId = legal;
        p.lineas = {{tornillo, 10.5, 7}, {tuerca, 4, 1}};
        QVERIFY(AlmacenPresupuestos(db()).guardar(p));
        QCOMPARE(p.preId, preId);
        QCOMPARE(lineasGuardadas(preId),
                 u"%1|10.5|$|7; %2|4||1"_s.arg(tornillo).arg(tuerca));
        const std::optional<Presupuesto> leido = cargado(preId);
        QVERIFY(leido);
        QCOMPARE(leido->cliente, u"Legal S.R.L."_s);
        QCOMPARE(leido->textoVigencia, u"Plazo de vigencia de la oferta:"_s);
        QCOMPARE(leido->vigencia, 30);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos"_s), u"1"_s);
    }

    // The validity box is ticked on load only for a text and some days.
    void vigencia_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("tildada");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            // Of the four rows, only a non-empty text together with days above 0 ticks the box; a
            // text with 0 days or days with no text leave it unticked.
            QTest::addRow("%s: text and days", n.constData()) << engine << u"Vale:"_s << 5 << true;
            QTest::addRow("%s: no validity", n.constData()) << engine << QString() << 0 << false;
            QTest::addRow("%s: days 0", n.constData()) << engine << u"Vale:"_s << 0 << false;
            QTest::addRow("%s: empty text", n.constData()) << engine << QString() << 5 << false;
        }
    }
    void vigencia()
    {
        QFETCH(QString, texto);
        QFETCH(int, dias);
        QFETCH(bool, tildada);
        Presupuesto p = presupuesto();
        p.textoVigencia = texto;
        p.vigencia = dias;
        QVERIFY(AlmacenPresupuestos(db()).guardar(p));
        const std::optional<Presupuesto> leido = cargado(p.preId);
        QVERIFY(leido);
        QCOMPARE(leido->conVigencia(), tildada);
    }

    // Refused before anything is written, with one message.
    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("empId");
        QTest::addColumn<QString>("numero");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            // The two refusals are no customer (id 0) and a 13-character number; p.preId staying 0
            // and both tables empty show nothing was written.
            QTest::addRow("%s: no customer", n.constData()) << engine << 0 << u"1"_s;
            QTest::addRow("%s: number too long", n.constData())
                << engine << acme << u"1234567890123"_s;
        }
    }
    void rechazos()
    {
        QFETCH(int, empId);
        QFETCH(QString, numero);
        Presupuesto p = presupuesto();
        p.empId = empId;
        p.numero = numero;
        QVERIFY(!AlmacenPresupuestos(db()).guardar(p));
        QCOMPARE(p.preId, 0);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos"_s), u"0"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos_productos"_s), u"0"_s);
    }

    // A failure at any statement of a save, new or edit, or of a deletion
    // leaves the database as it was, with one message.
    void cadaSentenciaFalla_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("accion");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            for (const char *accion : {"new", "edit", "delete"})
                QTest::addRow("%s: %s", n.constData(), accion)
                    << engine << QString::fromLatin1(accion);
        }
    }
    void cadaSentenciaFalla()
    {
        QFETCH(QString, accion);
        // "new" starts from no quote; "edit" and "delete" start from the stored baseline, whose
        // lines are tornillo times 2 and clavo times 1.5.
        const int preId = accion == u"new"_s ? 0 : guardado();
        // The checks below expect the action to have taken effect, so the macro's last run of the
        // action succeeds after the failing ones.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            if (accion == u"delete"_s) {
                AlmacenPresupuestos(db()).eliminar(preId);
                return;
            }
            Presupuesto p = presupuesto();
            p.preId = preId;
            p.lineas = {{clavo, 3, 9}, {tuerca, 4, 1}};
            AlmacenPresupuestos(db()).guardar(p);
        });
        if (accion == u"delete"_s) {
            QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos"_s), u"0"_s);
            QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos_productos"_s), u"0"_s);
        } else {
            // After a new save or an edit only the listed lines remain: the baseline's tornillo
            // line is gone and clavo holds 9.
            QCOMPARE(filas(u"SELECT ProId, PreProCantidad FROM presupuestos_productos "
                           u"ORDER BY ProId"_s),
                     u"%1|9; %2|1"_s.arg(clavo).arg(tuerca));
        }
    }

    // The warning window: a validity of some days ending from today to today
    // plus the warning days, both included.
    void vencimiento_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("haceDias");
        QTest::addColumn<int>("vigencia");
        QTest::addColumn<int>("diasAviso");
        QTest::addColumn<int>("cuenta");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            // A quote ends on its date plus its validity; "ends today" is dated 10 days back with
            // 10 days, counted even with 0 warning days. With 5 warning days, 15 days ends on the
            // window's last day and counts, 16 ends one day past it, 9 ended yesterday. Dated 4
            // days ahead with 1 day ends in 5 days and counts; 5 ahead ends in 6 and does not.
            QTest::addRow("%s: ends today", n.constData()) << engine << 10 << 10 << 0 << 1;
            QTest::addRow("%s: ends in the warning days", n.constData())
                << engine << 10 << 15 << 5 << 1;
            QTest::addRow("%s: ends a day after them", n.constData())
                << engine << 10 << 16 << 5 << 0;
            QTest::addRow("%s: ended yesterday", n.constData()) << engine << 10 << 9 << 5 << 0;
            QTest::addRow("%s: ends in 2 of 5 days", n.constData()) << engine << 10 << 12 << 5 << 1;
            QTest::addRow("%s: dated ahead, ends the last day", n.constData())
                << engine << -4 << 1 << 5 << 1;
            QTest::addRow("%s: dated ahead, ends after the last day", n.constData())
                << engine << -5 << 1 << 5 << 0;
            QTest::addRow("%s: validity 0", n.constData()) << engine << 0 << 0 << 5 << 0;
            QTest::addRow("%s: no validity", n.constData()) << engine << 0 << -1 << 5 << 0;
        }
    }
    void vencimiento()
    {
        QFETCH(int, haceDias);
        QFETCH(int, vigencia);
        QFETCH(int, diasAviso);
        QFETCH(int, cuenta);
        const QDate hoy(2025, 3, 1); // the day before includes the end of February
        Presupuesto p = presupuesto();
        // With hoy on 1 March 2025, a quote dated 10 days back falls on 19 February, so the end
        // date is counted across a month of 28 days.
        p.fecha = hoy.addDays(-haceDias);
        // A negative validity is saved as 0 days with no text, and the update then writes a null
        // validity; every other row rewrites the same value it saved.
        p.vigencia = qMax(vigencia, 0);
        p.textoVigencia = vigencia < 0 ? QString() : p.textoVigencia;
        QVERIFY(AlmacenPresupuestos(db()).guardar(p));
        QVERIFY(ejecutar(u"UPDATE presupuestos SET PreVigencia = ? WHERE PreId = ?"_s,
                         {vigencia < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(vigencia),
                          p.preId}));
        // The count is compared inside an optional, so a failed query that returns no count fails
        // the check instead of reading as 0.
        QCOMPARE(AlmacenPresupuestos(db()).proximosAVencer(hoy, diasAviso), std::optional(cuenta));
    }

    // The list's warning: the panel counts the quotes about to expire, its
    // click lists them, a header click orders them and keeps them filtered,
    // and "Actualizar" brings every quote back in the order chosen.
    void avisos_data() { addEngineRows(); }
    void avisos()
    {
        const QDate hoy(2025, 3, 1);
        estado().DiasAviso = 5;
        // With 5 warning days: A, dated 19 February with 12 days, ends 3 March; B ends today; C
        // ended 27 February; D has 0 days and is never counted.
        QVERIFY(guardado(u"A"_s, hoy.addDays(-10), 12)); // ends in 2 days
        QVERIFY(guardado(u"B"_s, hoy.addDays(-3), 3));   // ends today
        QVERIFY(guardado(u"C"_s, hoy.addDays(-10), 8));  // ended 2 days ago
        QVERIFY(guardado(u"D"_s, hoy.addDays(-1), 0));   // no validity
        auto form = lista(hoy);
        // The grid's last two rows are B and D; the first two, A and C, share a date, so their
        // relative order is not compared.
        QCOMPARE(numeros(*form).mid(2), (QStringList{u"B"_s, u"D"_s}));
        QCOMPARE(aviso(*form), u"Hay 2 próximos a vencer. Clic para verlos."_s);
        form->sbAvisos_PanelClick();
        QCOMPARE(numeros(*form), (QStringList{u"A"_s, u"B"_s}));
        form->ordenarPorColumna(0);
        // A second click on the same column reverses the order, so B, which sorted after A, now
        // comes first.
        form->ordenarPorColumna(0);
        QCOMPARE(numeros(*form), (QStringList{u"B"_s, u"A"_s}));
        // Command 4 reloads every quote and keeps the descending order by number.
        form->cmdMenu_Click(4);
        QCOMPARE(numeros(*form), (QStringList{u"D"_s, u"C"_s, u"B"_s, u"A"_s}));
        // With 0 warning days only B, ending today, is counted; one day later B has ended and A
        // still ends 2 days off, outside the window, so there is no warning and the panel lists
        // nothing.
        estado().DiasAviso = 0;
        form->ContarAvisos();
        QCOMPARE(aviso(*form), u"Hay 1 próximos a vencer. Clic para verlos."_s);
        form->hoy = hoy.addDays(1);
        form->ContarAvisos();
        QCOMPARE(aviso(*form), u"No hay avisos."_s);
        form->sbAvisos_PanelClick();
        QCOMPARE(numeros(*form), QStringList());
    }

    // A search over place, greeting, names, number and the date as text; a
    // header click orders the result and keeps it filtered.
    void busqueda_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("hallados");
        for (const TestEngine &engine : testEngines()) {
            const QByteArray n = engine.name.toUtf8();
            // Matching ignores case, so "o'h" finds "O'Higgins" with its apostrophe; "05/03/24" is
            // a date typed day first and finds A and C, both dated 5 March 2024; "S.A." finds all
            // three through Acme's legal name; "%" is taken literally and finds only "Al 100%".
            QTest::addRow("%s: place with an apostrophe", n.constData())
                << engine << u"o'h"_s << QStringList{u"B"_s};
            QTest::addRow("%s: date as typed", n.constData())
                << engine << u"05/03/24"_s << QStringList{u"C"_s, u"A"_s};
            QTest::addRow("%s: legal name", n.constData())
                << engine << u"S.A."_s << QStringList{u"C"_s, u"B"_s, u"A"_s};
            QTest::addRow("%s: wildcard as a character", n.constData())
                << engine << u"%"_s << QStringList{u"C"_s};
        }
    }
    void busqueda()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, hallados);
        QVERIFY(guardado(u"A"_s, QDate(2024, 3, 5), 0));
        QVERIFY(guardado(u"B"_s, QDate(2024, 1, 2), 0, u"O'Higgins"_s));
        QVERIFY(guardado(u"C"_s, QDate(2024, 3, 5), 0, u"Al 100%"_s));
        auto form = lista(QDate(2025, 3, 1), texto);
        // Command 3 asks for the search text through pedirTexto, which lista replaced with the
        // row's text.
        form->cmdMenu_Click(3);
        form->ordenarPorColumna(0);
        form->ordenarPorColumna(0);
        QCOMPARE(numeros(*form), hallados);
    }

    // In another language the list's captions, tool tips and headers are
    // translated; the warning stays in Spanish.
    void traducida_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::newRow("sqlite") << testEngines().constFirst();
    }
    void traducida()
    {
        // The language is changed only while the form is built and restored before the checks, so
        // the captions are fixed at construction and the warning button still reads in Spanish.
        estado().IdiomaActual = 2;
        const auto ingles = lista(QDate(2025, 3, 1));
        estado().IdiomaActual = 1;
        QCOMPARE(ingles->windowTitle(), u"Quotes - Pexalo"_s);
        QCOMPARE(ingles->findChild<QLabel *>(u"lblTituloGrilla"_s)->text(), u"QUOTE LIST"_s);
        const QAbstractItemModel *modelo = ingles->findChild<QTableView *>(u"dtgLista"_s)->model();
        QStringList cabeceras;
        for (int column = 0; column < 4; ++column)
            cabeceras.append(modelo->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(cabeceras, (QStringList{u"Quote No."_s, u"Date"_s, u"Customer"_s,
                                         u"Entered by"_s}));
        QStringList tips;
        for (int index : {0, 1, 2, 5})
            tips.append(
                ingles->findChild<QAbstractButton *>(u"cmdMenu_%1"_s.arg(index))->toolTip());
        QCOMPARE(tips, (QStringList{u"Enter a new quote"_s, u"Change the selected quote"_s,
                                    u"Print the list of quotes"_s,
                                    u"Deletes the selected quote"_s}));
        QCOMPARE(aviso(*ingles), u"No hay avisos."_s);
    }

    // A quote without number is named by its code before it is deleted,
    // with its lines.
    void eliminar_data() { addEngineRows(); }
    void eliminar()
    {
        // A quote with an empty number is dated 5 March 2024 with no validity, so it never appears
        // in the warning count.
        const int preId = guardado(QString(), QDate(2024, 3, 5), 0);
        QVERIFY(preId > 0);
        auto form = lista(QDate(2025, 3, 1));
        // The list is reloaded and its first row, the only quote, is selected, because deletion
        // acts on the selected row.
        form->cmdMenu_Click(4);
        form->findChild<QTableView *>(u"dtgLista"_s)->setCurrentIndex(
            form->findChild<QTableView *>(u"dtgLista"_s)->model()->index(0, 0));
        // The queued Yes answers the single confirmation, which names the quote "Sin Número" and
        // gives its code because it has no number.
        sink.answers.append(MessageAnswer::Yes);
        form->cmdMenu_Click(5);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text,
                 u"Esta seguro que dese eliminar la presupuesto Sin Número, código %1"_s.arg(
                     preId));
        QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos"_s), u"0"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM presupuestos_productos"_s), u"0"_s);
        QCOMPARE(numeros(*form), QStringList());
    }
};

PEXALO_TEST_MAIN(TestPresupuestos)
#include "tst_presupuestos.moc"
