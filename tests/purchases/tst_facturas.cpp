// The purchase list on every engine, driven as a user drives it: the order
// of its rows on load, after "Actualizar" and after header clicks; the search
// with characters that mean something to SQL and by date; the owner check;
// the administrator and the confirmation before a delete; and the delete of
// a purchase itself: refused while a receipt pays it, a return returns it or
// a lot is short, and otherwise all of it or nothing.
#include "support/DocumentDriver.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "forms/ListaDocumentos.h"
#include "purchases/EliminacionCompra.h"
#include "purchases/ListaFacturas.h"
#include "purchases/frmDetalleFactura.h"

#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Refusal text shown when a moved line's lot holds fewer units than the line brought in. Case "one
// short lot among several" builds a lot of 2.5 against a line of 3, and case "a missing lot"
// deletes the lot.
const QString sinStock = u"No es posible eliminar la compra seleccionada porque no hay "
                         u"suficientes unidades en stock de alguno de los productos que "
                         u"contiene."_s;
// Refusal text for a purchase that a non-annulled row of recibos_proveedores refers to. In
// eliminar, an annulled receipt (RecAnulado 1) does not trigger it.
const QString conRecibo = u"No es posible eliminar esta compra pues ya tiene un recibo de pago."_s;
// Refusal text for a non-annulled return. "D-1" matches the DevNumero that devolucion() always
// stores.
const QString conDevolucion = u"No es posible eliminar esta compra pues ya tiene una devolución "
                              u"(D-1). Anule primero la devolución."_s;

// The main connection, used for lastInsertId after an insert and for the raw reads in
// estadoCompras.
DatabaseConnection &db()
{
    // Dereferenced without a check, so it needs a connection opened by usarMotor in init.
    return *ConexionPrincipal();
}

// A null QVariant typed as QString. It stores a purchase without a number or without a login,
// which the grid shows as "-" in the number column.
const QVariant nulo = QVariant(QMetaType::fromType<QString>());

// Inserts one purchase in deposit 1 and returns its new FacId, or 0 if the insert failed; init
// rejects any 0.
int compra(const QString &tipo, const QVariant &numero, const QDate &fecha,
           const QString &descripcion, int empId, const QVariant &login)
{
    // The values bind in the order of the column list, so tipo, numero, fecha, descripcion, empId,
    // login.
    if (!ejecutar(u"INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, "
                  u"EmpId, DepId, UsuLogin) VALUES (?, ?, ?, ?, ?, 1, ?)"_s,
                  {tipo, numero, fecha, descripcion, empId, login}))
        return 0;
    // Read right after the insert on the same connection, so it is the FacId of this purchase.
    return db().lastInsertId().toInt();
}

// The list's grid, found by object name; the header clicks and row selection go through it.
QTableView *grilla(const ListaDocumentos &lista)
{
    return lista.findChild<QTableView *>(u"dtgLista"_s);
}

// The numbers the grid shows, top to bottom ("-" for none).
QStringList numeros(const ListaDocumentos &lista)
{
    // Column 1 is "Número", as the header check in ventana shows.
    QStringList shown = filasDe(grilla(lista), {1});
    for (QString &numero : shown) {
        if (numero.isEmpty())
            numero = u"-"_s;
    }
    return shown;
}

// Selects the first row whose number is the given one; the failure message names the number looked
// for.
void elegirFila(ListaDocumentos &lista, const QString &numero)
{
    const QStringList shown = numeros(lista);
    // indexOf gives -1 when the number is not shown, which the check below turns into a failure.
    const int fila = int(shown.indexOf(numero));
    QVERIFY2(fila >= 0, qPrintable(numero));
    // Only the current index is set, in column 0; Editar and Eliminar then act on that row.
    grilla(lista)->setCurrentIndex(grilla(lista)->model()->index(fila, 0));
}

// A line of a purchase, moved into its lot as a stored purchase's line was.
bool linea(int facId, int proId, int lotId, double cantidad, bool movida = true)
{
    // Cost 10, currency '$' and IVA 21 are fixed. FacProAltaStock is 1 for a moved line and 0 for
    // one that never moved stock.
    return ejecutar(u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProMoneda, "
                    u"FacProIVA, FacProCantidad, FacProAltaStock, LotId) "
                    u"VALUES (?, ?, 10, '$', 21, ?, ?, ?)"_s,
                    {facId, proId, cantidad, movida ? 1 : 0, lotId});
}

// A return D-1 of the purchase, annulled or not.
bool devolucion(int facId, bool anulada)
{
    // Bound to purchase 100% of supplier 10 by FacNumero and EmpId, and by FacId; DevAnulada holds
    // 1 or 0.
    return ejecutar(u"INSERT INTO facturas_devoluciones (TipDocDescripcion, DevNumero, DevFecha, "
                    u"FacNumero, EmpId, UsuLogin, DevAnulada, FacId) "
                    u"VALUES ('Factura', 'D-1', ?, '100%', 10, 'pepe', ?, ?)"_s,
                    {QDate(2024, 4, 1), anulada ? 1 : 0, facId});
}

// A supplier movement of the purchase; its CtaId.
int movimiento(int facId, double debe, double haber)
{
    // The concept and date are fixed; debe and haber tell a debit from a credit. eliminar uses one
    // of each for the same purchase.
    if (!ejecutar(u"INSERT INTO cuenta_corriente_proveedores (CtaConcepto, CtaFecha, CtaDebe, "
                  u"CtaHaber, FacId) VALUES ('Compra', ?, ?, ?, ?)"_s,
                  {QDate(2024, 3, 5), debe, haber, facId}))
        return 0;
    // Returns the new CtaId, which eliminar passes to a receipt as CtaIdSobre, or 0 on failure.
    return db().lastInsertId().toInt();
}

// Snapshots every table a delete touches as one string, so a refusal or failure is checked by
// equality with the text taken before. Tables are joined by " / ", rows by ", " and cells by a
// space. For example, lots 5 and 6 holding 6 and 0 give "5 6, 6 0".
QString estadoCompras()
{
    // One recordset is reused for every statement.
    Recordset rows;
    QStringList texts;
    // Each query has an ORDER BY, so the string does not depend on the engine's row order.
    const QStringList statements{
        u"SELECT LotId, LotCantidad FROM lotes ORDER BY LotId"_s,
        u"SELECT FacId FROM facturas ORDER BY FacId"_s,
        u"SELECT FacId, ProId, FacProAltaStock FROM facturas_productos ORDER BY FacId, ProId"_s,
        u"SELECT FacId, CtaDebe, CtaHaber FROM cuenta_corriente_proveedores ORDER BY CtaId"_s,
        u"SELECT EmpId, FacId, Importe FROM acreedores ORDER BY FacId"_s,
    };
    for (const QString &sql : statements) {
        QStringList table;
        // Any failed read yields "<failed>", which never equals a real snapshot.
        if (!db().execute(sql, {}, &rows).ok)
            return u"<failed>"_s;
        for (; !rows.eof(); rows.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rows.fieldCount(); ++i)
                cells.append(QString::number(rows.value(i).toDouble()));
            table.append(cells.join(u' '));
        }
        texts.append(table.join(u", "_s));
    }
    return texts.join(u" / "_s);
}

} // namespace

// Test cases run once per engine row. init reads the engine and seeds the same two suppliers and
// five purchases before every case.
class TestFacturas : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // FacIds of the seeded purchases in insert order: 0 is "100%", 1 is "A_1", 2 has no number, 3
    // is "2002" and 4 is "B-7".
    QList<int> m_compras;
    // How often the administrator was asked, and the answer given.
    int m_preguntasAdministrador = 0;
    // init resets this to true and the question count to 0, so each case starts with an
    // administrator who confirms.
    bool m_administradorConfirma = true;

    // A list whose input box answers the text and whose administrator
    // confirmation answers m_administradorConfirma.
    std::unique_ptr<ListaDocumentos> lista(const std::optional<QString> &busqueda = {})
    {
        // A fresh list each call, so a language set in estado() just before construction is the
        // one it shows.
        auto made = std::make_unique<ListaDocumentos>(listaFacturas());
        // An empty optional acts as a cancelled input box; a text is returned as given, blanks
        // included.
        made->pedirTexto = [busqueda](QWidget *, const QString &prompt, const QString &title) {
            // The warning matches the failOnWarning pattern set in init, so an unexpected prompt
            // or title fails the case instead of only printing.
            if (prompt != u"Si busca por fecha utilice el formato: dd/mm/yy"_s
                || title != u"Ingrese el texto a buscar:"_s)
                qWarning("Unexpected input box %s / %s", qPrintable(prompt), qPrintable(title));
            return busqueda;
        };
        // Captures this, so the list must not outlive the test object; every list here is a local
        // that goes away within its case.
        made->confirmarAdministrador = [this](QWidget *) {
            ++m_preguntasAdministrador;
            return m_administradorConfirma;
        };
        return made;
    }

private slots:
    // Runs once before all engine rows.
    void initTestCase()
    {
        // instalarEsquemas is called here, once for the whole run.
        instalarEsquemas();
        // The language database is expected beside the test binary; the empty-string result means
        // registration succeeded.
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        QCOMPARE(registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb), QString());
        AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
        // Editar and Nueva open the entry form by this name, and dueno and cleanup look it up by
        // the same name.
        FormRegistry::instance().registerForm(u"frmDetalleFactura"_s,
                                              [] { return new frmDetalleFactura; });
    }

    void init()
    {
        // Fetched in init, so every test's data must have an "engine" column, including the
        // single-row sqlite cases.
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Deletes child rows before their purchases. lotes is not in this list.
        for (const char *table : {"facturas_productos", "facturas", "contactos", "acreedores",
                                  "cuenta_corriente_proveedores", "recibos_proveedores",
                                  "facturas_devoluciones"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // The current user is "pepe", so purchases logged as "pepe" or "PEPE" belong to this user
        // and "otro" or none do not.
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        sink.messages.clear();
        sink.answers.clear();
        m_preguntasAdministrador = 0;
        m_administradorConfirma = true;
        QVERIFY(nuevoDeposito(1, u"Central"_s));
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                                 u"EmpDesactivado) VALUES (?, ?, 2, 0)"_s;
        // EmpId 10 and 12 are the suppliers the seeded purchases name; 0 and 99 have no contact
        // row.
        QVERIFY(ejecutar(contacto, {10, u"Droguería Norte"_s}));
        QVERIFY(ejecutar(contacto, {12, u"Distribuidora OESTE"_s}));
        // Every value tells the rows apart in the column it sorts.
        m_compras = {
            compra(u"Factura"_s, u"100%"_s, QDate(2024, 3, 5), u"Caja 'grande'"_s, 10, u"pepe"_s),
            compra(u"Crédito"_s, u"A_1"_s, QDate(2023, 12, 31), u"Tornillos"_s, 0, u"PEPE"_s),
            compra(u"Contado"_s, nulo, QDate(2024, 1, 15), u"ñandú"_s, 12, u"otro"_s),
            compra(u"Ajuste"_s, u"2002"_s, QDate(2024, 3, 5), u"Arandelas"_s, 99, nulo),
            compra(u"Boleta"_s, u"B-7"_s, QDate(2024, 2, 29), u"Ñoquis"_s, 10, u"pepe"_s),
        };
        QVERIFY(!m_compras.contains(0));
        // Set after seeding, so it covers only warnings raised by the test body.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected"_s));
    }

    void cleanup()
    {
        // The entry form is a top-level window opened through the registry, so it is closed here
        // rather than by the list.
        if (QWidget *open = FormRegistry::instance().openForm(u"frmDetalleFactura"_s))
            open->close();
        // Flushes deleteLater calls before the engine is dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dejarMotor();
    }

    void ventana_data() { addEngineRows(); }

    // The window as designed: caption, buttons and headers; the rows as the
    // database gives them, by date once "Actualizar" is pressed.
    void ventana()
    {
        // Built with no search text, which is enough because no Buscar is pressed.
        const auto form = lista();
        QCOMPARE(form->objectName(), u"frmFacturas"_s);
        QCOMPARE(form->windowTitle(), u"Compras - Pexalo"_s);
        QStringList botones;
        // Buttons are read by index until commandButton returns null. The list fixes the index
        // order used elsewhere: 0 Nueva, 1 Editar, 2 Imprimir, 3 Buscar, 4 Actualizar, 5 Eliminar.
        for (int index = 0; QAbstractButton *boton = commandButton(form.get(), index); ++index)
            botones.append(boton->text() + u'/' + boton->toolTip());
        QCOMPARE(botones, (QStringList{u"Nueva/Ingresar una nueva factura"_s,
                                       u"Editar/Modificar la factura seleccionada"_s,
                                       u"Imprimir/Imprimir la lista de facturas"_s,
                                       u"Buscar/Buscar por la descripción"_s,
                                       u"Actualizar/Muestra todos los datos"_s,
                                       u"Eliminar/Elimina la Factura seleccionada"_s,
                                       u"Atras/Volver al menú principal"_s}));
        QStringList encabezados;
        const QAbstractItemModel *modelo = grilla(*form)->model();
        for (int column = 0; column < modelo->columnCount(); ++column)
            encabezados.append(modelo->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(encabezados, (QStringList{u"Tipo Doc."_s, u"Número"_s, u"Fecha"_s,
                                           u"Descripción"_s, u"Ingresó"_s}));
        // The load order is left to the database, so only the count and one full row are checked.
        QStringList cargadas = numeros(*form);
        QCOMPARE(cargadas.size(), 5);
        // The date shows as dd-mmm-yy with a Spanish month, as in "31-dic-23", and the login shows
        // as stored, in upper case.
        QCOMPARE(filasDe(grilla(*form), {0, 1, 2, 3, 4}).value(cargadas.indexOf(u"A_1"_s)),
                 u"Crédito|A_1|31-dic-23|Tornillos|PEPE"_s);
        // Actualizar reads again ordered by date: 31-12-23 A_1, 15-01-24 no number, 29-02-24 B-7,
        // then the two of 05-03-24.
        press(form.get(), 4);
        // The two purchases of one day keep the database's order.
        QStringList porFecha = numeros(*form);
        QCOMPARE(porFecha.mid(0, 3), (QStringList{u"A_1"_s, u"-"_s, u"B-7"_s}));
        // The tied pair is compared as a set, so either order passes.
        QCOMPARE(QSet<QString>(porFecha.begin() + 3, porFecha.end()),
                 (QSet<QString>{u"100%"_s, u"2002"_s}));
        // Imprimir opens the layout by name; none is built yet: nothing shows.
        press(form.get(), 2);
        // A message here would mean the missing layout reached the user as an error.
        QVERIFY(sink.messages.isEmpty());
    }

    void traducida_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // Runs on the first engine only.
        QTest::newRow("sqlite") << testEngines().constFirst();
    }

    // In another language every caption, tool tip and header is translated
    // from the program's own texts.
    void traducida()
    {
        // The Spanish list must be built while IdiomaActual is still 1.
        const auto espanol = lista();
        // Language 2 is the one whose texts the checks below expect in English.
        estado().IdiomaActual = 2;
        const auto ingles = lista();
        // Reset at once, so the value does not leak into later cases; both lists keep the texts
        // they were built with.
        estado().IdiomaActual = 1;
        QCOMPARE(ingles->windowTitle(), u"Purchases - Pexalo"_s);
        QCOMPARE(ingles->findChild<QLabel *>(u"lblTituloGrilla"_s)->text(), u"PURCHASE LIST"_s);
        QCOMPARE(grilla(*ingles)->model()->headerData(0, Qt::Horizontal).toString(),
                 u"Doc. type"_s);
        QStringList iguales;
        // Seven buttons, each with text and tool tip; any pair equal in both languages is
        // collected with its index.
        for (int index = 0; index < 7; ++index) {
            // Each entry pairs a getter of the button with the name used in the failure list.
            for (const auto &[texto, de] :
                 {std::pair{&QAbstractButton::text, "text"}, {&QAbstractButton::toolTip, "tip"}}) {
                const QString antes = (commandButton(espanol.get(), index)->*texto)();
                if ((commandButton(ingles.get(), index)->*texto)() == antes)
                    iguales.append(QString::number(index) + u' ' + QLatin1String(de));
            }
        }
        // Five headers, matching the five columns checked in ventana.
        for (int column = 0; column < 5; ++column) {
            const QString antes = grilla(*espanol)->model()->headerData(column, Qt::Horizontal).toString();
            if (grilla(*ingles)->model()->headerData(column, Qt::Horizontal).toString() == antes)
                iguales.append(antes);
        }
        // An empty list means nothing was left untranslated; otherwise the failure names what
        // stayed the same.
        QCOMPARE(iguales, QStringList());
    }

    void botonesMuestranSuTexto_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("idioma");
        const char *const idiomas[] = {"Español", "English", "Português", "Français", "Italiano",
                                       "Español (España)", "Español (México)"};
        // Row names come from idiomas at index idioma - 1, so languages 1 to 7 each get a readable
        // name.
        for (int idioma = 1; idioma <= 7; ++idioma)
            QTest::newRow(idiomas[idioma - 1]) << testEngines().constFirst() << idioma;
    }

    // A caption longer than the Spanish ("Rechercher", "Supprimer") widens its
    // button instead of being cut short.
    void botonesMuestranSuTexto()
    {
        QFETCH(int, idioma);
        // The language is set only for construction and reset right after, as in traducida.
        estado().IdiomaActual = idioma;
        const auto form = lista();
        estado().IdiomaActual = 1;
        QStringList cortados;
        for (int index = 0; QAbstractButton *boton = commandButton(form.get(), index); ++index) {
            // A button narrower than its size hint would clip its caption.
            if (boton->width() < boton->sizeHint().width())
                cortados.append(boton->text());
        }
        QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(u", "_s)));
    }

    void orden_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QList<int>>("clics");
        QTest::addColumn<QStringList>("esperado");
        // Each header sequence runs on every engine.
        for (const TestEngine &engine : testEngines()) {
            const auto row = [&](const char *name, QList<int> clics, QStringList esperado) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << clics << esperado;
            };
            // The number order puts the null first, then "100%", "2002", "A_1" and "B-7".
            const QStringList porNumero{u"-"_s, u"100%"_s, u"2002"_s, u"A_1"_s, u"B-7"_s};
            QStringList alReves = porNumero;
            std::reverse(alReves.begin(), alReves.end());
            // Types ascending are Ajuste, Boleta, Contado, Crédito, Factura, so the numbers read
            // 2002, B-7, -, A_1, 100%.
            row("first click on the first column ascends", {0},
                {u"2002"_s, u"B-7"_s, u"-"_s, u"A_1"_s, u"100%"_s});
            row("first click on another column ascends", {1}, porNumero);
            row("the same column again descends", {1, 1}, alReves);
            row("a third click ascends again", {1, 1, 1}, porNumero);
            // Descriptions ascending with "ñ" after "n": Arandelas, Caja 'grande', ñandú, Ñoquis,
            // Tornillos, so 2002, 100%, -, B-7, A_1.
            row("another column starts ascending", {1, 1, 3},
                {u"2002"_s, u"100%"_s, u"-"_s, u"B-7"_s, u"A_1"_s});
            // Two clicks leave column 3 descending, yet the first click on column 1 still ascends.
            row("after a descending column, another ascends", {3, 3, 1}, porNumero);
            // Returning to column 0 after one click on column 1 ascends by type, not descends.
            row("back to the first column", {1, 0},
                {u"2002"_s, u"B-7"_s, u"-"_s, u"A_1"_s, u"100%"_s});
        }
    }

    // Header clicks order the fetched rows with the Spanish collation
    // (letter case aside, "ñ" after "n"), and never read them again.
    void orden()
    {
        QFETCH(QList<int>, clics);
        QFETCH(QStringList, esperado);
        const auto form = lista();
        // A purchase stored meanwhile shows only after a reading.
        QVERIFY(compra(u"Zeta"_s, u"Z-9"_s, QDate(2025, 1, 1), u"Zeta"_s, 10, u"pepe"_s));
        for (const int columna : clics)
            grilla(*form)->horizontalHeader()->sectionClicked(columna);
        QCOMPARE(numeros(*form), esperado);
    }

    void busqueda_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        for (const TestEngine &engine : testEngines()) {
            const auto row = [&](const char *name, const QString &texto, QStringList esperado) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << texto << esperado;
            };
            // The search runs on every engine. "0%" finds only "100%", whereas a wildcard would
            // also match "2002" and other rows holding a "0".
            row("percent is a character", u"0%"_s, {u"100%"_s});
            // As a wildcard, "a_" would match "Caja" or "Arandelas". Taken literally and ignoring
            // case, it matches only "A_1".
            row("underscore is a character", u"a_"_s, {u"A_1"_s});
            row("quote is a character", u"'GRANDE'"_s, {u"100%"_s});
            // "05/03/24" matches the two purchases of 5 March 2024, so the date is compared in the
            // dd/mm/yy form the prompt asks for.
            row("date as dd/mm/yy", u"05/03/24"_s, {u"100%"_s, u"2002"_s});
            row("part of a date", u"/12/"_s, {u"A_1"_s});
            row("a whole number, which no date holds", u"2002"_s, {u"2002"_s});
            // "oeste" finds the purchase of supplier 12, "Distribuidora OESTE", whose number is
            // null.
            row("supplier name, letter case aside", u"oeste"_s, {u"-"_s});
            row("document type", u"crédito"_s, {u"A_1"_s});
            // Trimmed, the text becomes "Ñoquis", the description of B-7.
            row("blanks around are dropped", u"  Ñoquis "_s, {u"B-7"_s});
        }
    }

    // The search is a bound contains over number, type, description, date
    // and supplier; its rows come in the list's order.
    void busqueda()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        // The input box answers texto for the Buscar press.
        const auto form = lista(texto);
        press(form.get(), 3);
        QStringList shown = numeros(*form);
        // Both lists are sorted, so only which rows match is checked, not their order.
        shown.sort();
        esperado.sort();
        QCOMPARE(shown, esperado);
        QVERIFY(sink.messages.isEmpty());
        // A header click after a search shows the whole list.
        grilla(*form)->horizontalHeader()->sectionClicked(1);
        QCOMPARE(numeros(*form),
                 (QStringList{u"-"_s, u"100%"_s, u"2002"_s, u"A_1"_s, u"B-7"_s}));
    }

    void busquedaSinResultado_data() { addEngineRows(); }

    // Nothing found: the message, then the whole list; cancelling or an
    // empty text reads nothing.
    void busquedaSinResultado()
    {
        // The text matches none of the seeded rows.
        auto form = lista(u"no existe"_s);
        // Two clicks leave the Número column descending before the search.
        grilla(*form)->horizontalHeader()->sectionClicked(1);
        grilla(*form)->horizontalHeader()->sectionClicked(1);
        // Inserted after the first read; it appears below only because the failed search reads the
        // list again.
        QVERIFY(compra(u"Zeta"_s, u"Z-9"_s, QDate(2025, 1, 1), u"Zeta"_s, 10, u"pepe"_s));
        press(form.get(), 3);
        // A search with no match shows this message.
        QCOMPARE(sink.texts(), QStringList{u"No hay Ingresos con esos datos"_s});
        QCOMPARE(sink.messages.value(0).title, u"Resultados de la búsqueda"_s);
        // The reread list still has Z-9 and keeps the descending number order from the two clicks.
        QCOMPARE(numeros(*form), (QStringList{u"Z-9"_s, u"B-7"_s, u"A_1"_s, u"2002"_s,
                                              u"100%"_s, u"-"_s}));
        sink.messages.clear();
        // Both a cancelled box and a blank text must leave the list untouched.
        for (const std::optional<QString> &nada : {std::optional<QString>(), std::optional(u"  "_s)}) {
            form = lista(nada);
            const QStringList antes = numeros(*form);
            // A row inserted here would show up if the list were read again.
            QVERIFY(compra(u"Otra"_s, u"Y"_s, QDate(2025, 1, 2), u"Otra"_s, 10, u"pepe"_s));
            press(form.get(), 3);
            QCOMPARE(numeros(*form), antes);
        }
        QVERIFY(sink.messages.isEmpty());
    }

    // Back at the list after the program changed data (a purchase stored in
    // its entry form), it reads what it shows again: the whole list, or the
    // search shown. With nothing changed it reads nothing.
    void alVolver_data()
    {
        // Cases for the list without a search and after a search.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        for (const TestEngine &engine : test::testEngines()) {
            // Without a search, the inserted Z-1 joins all five rows.
            QTest::addRow("%s: the whole list", qPrintable(engine.name))
                << engine << QString() << QStringList{u"-"_s, u"100%"_s, u"2002"_s, u"A_1"_s, u"B-7"_s}
                << QStringList{u"-"_s, u"100%"_s, u"2002"_s, u"A_1"_s, u"B-7"_s, u"Z-1"_s};
            // A search for "tornillo" shows A_1. Z-1's description "Tornillos finos" also matches
            // it, so the reread search shows both.
            QTest::addRow("%s: a search", qPrintable(engine.name))
                << engine << u"tornillo"_s << QStringList{u"A_1"_s}
                << QStringList{u"A_1"_s, u"Z-1"_s};
        }
    }
    void alVolver()
    {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        const auto form = lista(busqueda);
        // An empty busqueda skips Buscar and leaves the whole list shown.
        if (!busqueda.isEmpty())
            press(form.get(), 3);
        QWidget otra;
        // Showing and activating a window and waiting until it is active. Every switch between the
        // list and another window goes through this.
        const auto activar = [](QWidget *window) {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        const auto mostrados = [&form] {
            QStringList shown = numeros(*form);
            shown.sort();
            return shown;
        };
        QVERIFY(activar(form.get()));
        // Each read of the list resets the grid's model, so the reset count tells how often it was
        // read.
        QSignalSpy leida(grilla(*form)->model(), &QAbstractItemModel::modelReset);
        QVERIFY(activar(&otra));
        QVERIFY(activar(form.get()));
        // Leaving and returning with nothing inserted causes no read.
        QCOMPARE(leida.count(), 0);
        QCOMPARE(mostrados(), antes);
        QVERIFY(activar(&otra));
        // The purchase is inserted while the other window is active.
        QVERIFY(compra(u"Contado"_s, u"Z-1"_s, QDate(2024, 4, 1), u"Tornillos finos"_s, 10,
                       u"pepe"_s));
        QVERIFY(activar(form.get()));
        // A single reset when the list is active again.
        QCOMPARE(leida.count(), 1);
        QCOMPARE(mostrados(), despues);
        QVERIFY(sink.messages.isEmpty());
    }

    void dueno_data() { addEngineRows(); }

    // Only the user who entered a purchase opens it (letter case aside);
    // one without a stored login opens for nobody.
    void dueno()
    {
        const auto form = lista();
        // Purchase "-" belongs to "otro" and "2002" has no login, so neither opens for "pepe".
        for (const QString &ajena : {u"-"_s, u"2002"_s}) {
            sink.messages.clear();
            elegirFila(*form, ajena);
            press(form.get(), 1);
            QCOMPARE(sink.texts(), QStringList{u"Usted no tiene permiso para modificar este Ingreso."_s});
            QCOMPARE(sink.messages.value(0).title, u"Atención"_s);
            // The refusal is an information message, and no entry form is opened.
            QVERIFY(sink.messages.value(0).icon == MessageIcon::Information);
            QVERIFY(!FormRegistry::instance().openForm(u"frmDetalleFactura"_s));
        }
        sink.messages.clear();
        // A_1 was entered as "PEPE"; the case-insensitive match lets "pepe" open it.
        elegirFila(*form, u"A_1"_s);
        press(form.get(), 1);
        QVERIFY(sink.messages.isEmpty());
        auto *entrada = qobject_cast<frmDetalleFactura *>(
            FormRegistry::instance().openForm(u"frmDetalleFactura"_s));
        QVERIFY(entrada);
        QVERIFY(!entrada->agregando);
        // The entry form's field 0 holds the FacId and field 1 the number.
        QCOMPARE(field(entrada, 0)->text(), QString::number(m_compras.at(1)));
        QCOMPARE(field(entrada, 1)->text(), u"A_1"_s);
        // Nueva replaces it by a new purchase.
        press(form.get(), 0);
        QCOMPARE(FormRegistry::instance().openForm(u"frmDetalleFactura"_s), entrada);
        QVERIFY(entrada->agregando);
        QCOMPARE(field(entrada, 1)->text(), QString());
    }

    void listaVacia_data() { addEngineRows(); }

    // An empty list: Editar does nothing; Eliminar asks the administrator
    // first and only then says there is nothing to delete.
    void listaVacia()
    {
        // Only purchases are removed; the suppliers from init remain.
        QVERIFY(ejecutar(u"DELETE FROM facturas"_s));
        const auto form = lista();
        press(form.get(), 1);
        QVERIFY(sink.messages.isEmpty());
        // A refused administrator check stops Eliminar silently, before the empty list is looked
        // at.
        m_administradorConfirma = false;
        press(form.get(), 5);
        QCOMPARE(m_preguntasAdministrador, 1);
        QVERIFY(sink.messages.isEmpty());
        m_administradorConfirma = true;
        // Each press asks the administrator again; the answer is not remembered.
        press(form.get(), 5);
        QCOMPARE(m_preguntasAdministrador, 2);
        QCOMPARE(sink.texts(), QStringList{u"No hay nada para borrar"_s});
        QCOMPARE(sink.messages.value(0).title, u"Pexalo"_s);
    }

    void confirmacion_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("compra");
        QTest::addColumn<QString>("pregunta");
        for (const TestEngine &engine : testEngines()) {
            // Purchase index 0 is numbered "100%". Index 2 has no number, so its question shows
            // "%1", replaced by its FacId.
            QTest::addRow("%s: numbered", qPrintable(engine.name))
                << engine << u"100%"_s << 0 << u"Esta seguro que dese eliminar el Documento Nro. 100%"_s;
            QTest::addRow("%s: without number", qPrintable(engine.name))
                << engine << u"-"_s << 2
                << u"Esta seguro que dese eliminar el Documento Sin Número, código %1"_s;
        }
    }

    // The question names the number, or the code of a purchase without one;
    // No deletes nothing, Yes deletes and reads the list again.
    void confirmacion()
    {
        QFETCH(QString, numero);
        QFETCH(int, compra);
        QFETCH(QString, pregunta);
        const int facId = m_compras.at(compra);
        const auto form = lista();
        elegirFila(*form, numero);
        // The recording sink answers No to the confirmation.
        sink.answers = {MessageAnswer::No};
        press(form.get(), 5);
        QCOMPARE(sink.texts(),
                 QStringList{pregunta.contains(u"%1"_s) ? pregunta.arg(facId) : pregunta});
        QCOMPARE(sink.messages.value(0).title, u"Confirme que desea hacer"_s);
        QVERIFY(sink.messages.value(0).icon == MessageIcon::None);
        QVERIFY(sink.messages.value(0).buttons == MessageButtons::YesNo);
        // No deletes nothing, so all five purchases remain.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM facturas"_s).toInt(), 5);
        sink.messages.clear();
        elegirFila(*form, numero);
        // With the answers used up, this press goes ahead and deletes.
        press(form.get(), 5);
        // The confirmation is the only message of a delete that succeeds.
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM facturas WHERE FacId = ?"_s, {facId}).toInt(), 0);
        // The list is read again after the delete, showing four rows without the deleted number.
        QCOMPARE(numeros(*form).size(), 4);
        QVERIFY(!numeros(*form).contains(numero));
        // One administrator question for each press of Eliminar.
        QCOMPARE(m_preguntasAdministrador, 2);
    }

    void eliminar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            const auto row = [&](const char *caso, const QString &mensaje) {
                QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                    << engine << QString::fromLatin1(caso) << mensaje;
            };
            // An empty message means the delete must succeed.
            row("deleted", {});
            row("one short lot among several", u"Verifique: "_s + sinStock);
            row("a missing lot", u"Verifique: "_s + sinStock);
            row("paid by a receipt", u"Atención: "_s + conRecibo);
            // An annulled receipt or return does not block the delete.
            row("an annulled receipt", {});
            row("returned", u"Atención: "_s + conDevolucion);
            row("an annulled return", {});
            // The purchase is gone before the delete starts.
            row("deleted meanwhile", u"Atención: La compra seleccionada ya no existe."_s);
        }
    }

    // A purchase goes with its lines, the stock its moved lines brought, its
    // supplier movements and its creditor entry; a refusal changes nothing.
    void eliminar()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        // Four products, three lots in deposit 1, with units chosen so the expected snapshot can
        // be worked out.
        const int yerba = nuevoProducto(u"Yerba"_s);
        const int azucar = nuevoProducto(u"Azúcar"_s);
        const int arroz = nuevoProducto(u"Arroz"_s);
        const int sal = nuevoProducto(u"Sal"_s);
        const int loteYerba = nuevoLote(yerba, 1, 10);
        const int loteAzucar = nuevoLote(azucar, 1, 5);
        // For the short case the Arroz lot holds 2.5, less than the 3 its line brought, so the
        // delete is refused.
        const int loteArroz = nuevoLote(arroz, 1, caso == u"one short lot among several"_s ? 2.5 : 3);
        const int facId = m_compras.at(0);
        // The second purchase shares the Yerba lot and must keep all its rows.
        const int otra = m_compras.at(4);
        QVERIFY(linea(facId, yerba, loteYerba, 4));
        QVERIFY(linea(facId, azucar, loteAzucar, 5)); // the lot ends at 0
        QVERIFY(linea(facId, arroz, loteArroz, 3));
        // Points at the Yerba lot but never moved stock, so deleting it must not take 7 more units
        // from that lot.
        QVERIFY(linea(facId, sal, loteYerba, 7, false)); // never moved stock
        QVERIFY(linea(otra, yerba, loteYerba, 1));
        QVERIFY(movimiento(facId, 0, 48.4));
        // The debit movement's CtaId links the receipt through CtaIdSobre below.
        const int resumen = movimiento(facId, 48.4, 0);
        QVERIFY(movimiento(otra, 12.1, 0));
        QVERIFY(ejecutar(u"INSERT INTO acreedores (EmpId, FacId, Importe) VALUES (10, ?, 48.4), "
                         u"(10, ?, 12.1)"_s,
                         {facId, otra}));
        if (caso == u"a missing lot"_s)
            QVERIFY(ejecutar(u"DELETE FROM lotes WHERE LotId = ?"_s, {loteArroz}));
        if (caso == u"paid by a receipt"_s || caso == u"an annulled receipt"_s) {
            QVERIFY(ejecutar(u"INSERT INTO recibos_proveedores (RecNumero, RecFecha, EmpId, "
                             u"RecImporte, FacNumero, RecAnulado, UsuLogin, CtaId, CtaIdSobre) "
                             u"VALUES ('1', ?, 10, 10, '100%', ?, 'pepe', 0, ?)"_s,
                             {QDate(2024, 4, 1), caso == u"an annulled receipt"_s ? 1 : 0,
                              resumen}));
        }
        if (caso == u"returned"_s || caso == u"an annulled return"_s)
            QVERIFY(devolucion(facId, caso == u"an annulled return"_s));
        if (caso == u"deleted meanwhile"_s)
            QVERIFY(ejecutar(u"DELETE FROM facturas WHERE FacId = ?"_s, {facId}));
        // Taken after each case's setup, so a refused delete must leave exactly this.
        const QString antes = estadoCompras();

        // Called directly, without the list or its questions.
        const bool hecho = eliminarCompraMostrando(facId);

        QCOMPARE(hecho, mensaje.isEmpty());
        QStringList mostrados;
        // Every message shown must be informational; each is recorded as "title: text".
        for (const Message &shown : std::as_const(sink.messages)) {
            QVERIFY(shown.icon == MessageIcon::Information);
            mostrados.append(shown.title + u": "_s + shown.text);
        }
        QCOMPARE(mostrados, mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        if (!hecho) {
            QCOMPARE(estadoCompras(), antes);
            return;
        }
        // After the delete, the lots hold Yerba 10 - 4 = 6, Azúcar 5 - 5 = 0 and Arroz 3 - 3 = 0,
        // and the Sal line took nothing. Purchases 1 to 3 remain along with the other purchase,
        // which keeps its Yerba line (altaStock 1), its 12.1 debit and its 12.1 creditor entry.
        QCOMPARE(estadoCompras(),
                 u"%1 6, %2 0, %3 0 / %4, %5, %6, %7 / %7 %8 1 / %7 12.1 0 / 10 %7 12.1"_s
                     .arg(loteYerba)
                     .arg(loteAzucar)
                     .arg(loteArroz)
                     .arg(m_compras.at(1))
                     .arg(m_compras.at(2))
                     .arg(m_compras.at(3))
                     .arg(otra)
                     .arg(yerba));
    }

    void rechazoSinPregunta_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("recibo");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            // Each case runs on every engine, with a non-annulled receipt or a non-annulled
            // return.
            QTest::addRow("%s: paid by a receipt", qPrintable(engine.name))
                << engine << true << conRecibo;
            QTest::addRow("%s: returned", qPrintable(engine.name))
                << engine << false << conDevolucion;
        }
    }

    // A purchase a receipt paid or a return returns is refused once the
    // administrator confirmed and the row is known, before the question:
    // nobody confirms what cannot be done.
    void rechazoSinPregunta()
    {
        QFETCH(bool, recibo);
        QFETCH(QString, mensaje);
        const int facId = m_compras.at(0);
        if (recibo) {
            // The receipt points at this debit movement through CtaIdSobre, as in eliminar.
            const int resumen = movimiento(facId, 48.4, 0);
            QVERIFY(ejecutar(u"INSERT INTO recibos_proveedores (RecNumero, RecFecha, EmpId, "
                             u"RecImporte, FacNumero, RecAnulado, UsuLogin, CtaId, CtaIdSobre) "
                             u"VALUES ('1', ?, 10, 10, '100%', 0, 'pepe', 0, ?)"_s,
                             {QDate(2024, 4, 1), resumen}));
        } else {
            QVERIFY(devolucion(facId, false));
        }
        const auto form = lista();
        elegirFila(*form, u"100%"_s);
        press(form.get(), 5);
        // The administrator was asked once, and the only message is the refusal, so no
        // confirmation question was shown.
        QCOMPARE(m_preguntasAdministrador, 1);
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(sink.messages.value(0).title, u"Atención"_s);
        // The purchase is still there.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM facturas WHERE FacId = ?"_s, {facId}).toInt(), 1);
    }

    void eliminarFallando_data() { addEngineRows(); }

    // Whichever statement of the delete fails, nothing changes and one
    // message says so.
    void eliminarFallando()
    {
        const int yerba = nuevoProducto(u"Yerba"_s);
        const int azucar = nuevoProducto(u"Azúcar"_s);
        const int facId = m_compras.at(0);
        // Lots of 10 and 5 with moved lines of 4 and 5.
        QVERIFY(linea(facId, yerba, nuevoLote(yerba, 1, 10), 4));
        QVERIFY(linea(facId, azucar, nuevoLote(azucar, 1, 5), 5));
        QVERIFY(movimiento(facId, 0, 48.4));
        QVERIFY(movimiento(facId, 48.4, 0));
        QVERIFY(ejecutar(u"INSERT INTO acreedores (EmpId, FacId, Importe) VALUES (10, ?, 48.4)"_s,
                         {facId}));
        // The delete is run with statement failures on the main connection; the test's comment
        // states what each failure must leave.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] { eliminarCompraMostrando(facId); });
        // By the end the purchase, its lines and the units they brought are gone: 10 - 4 + 5 - 5 =
        // 6 units left across the lots.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM facturas WHERE FacId = ?"_s, {facId}).toInt(), 0);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM facturas_productos"_s).toInt(), 0);
        QCOMPARE(valor(u"SELECT SUM(LotCantidad) FROM lotes"_s).toDouble(), 6.0);
    }
};

// The test runs under the project's own main macro.
PEXALO_TEST_MAIN(TestFacturas)
#include "tst_facturas.moc"
