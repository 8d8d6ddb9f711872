// The advanced product search driven as a user drives it: what is typed
// becomes the filter the caller gets (trimmed, a blank box left out, the
// category only when ticked), the lists it offers, numbers that do not read
// as numbers, every way out but Aceptar as Cancel, its translated texts and
// Enter as Tab.
#include "PickListFixture.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/frmBuscarProductos.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "core/Estado.h"
#include "platform/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

// Needed again here because this file builds its own test program and uses FiltroProductos as a
// data column.
Q_DECLARE_METATYPE(pexalo::FiltroProductos)

namespace {

// The name under which lang.db is registered and opened as the secondary connection in
// initTestCase.
const QString translationDataSource = QStringLiteral("PEXALO_LANG_TEST");

// What the user does in the dialog; empty texts are left untouched.
struct Typing {
    QString codigo;
    QString descripcion;
    // fill clicks chkCategoria once when this is set, before any category is chosen.
    bool tick = false;
    // Chosen with findText. A name the list lacks gives index -1 and clears the choice.
    QString categoria; // chosen from the list
    // A second click on chkCategoria after the category is chosen, so the choice is made and then
    // withdrawn.
    bool untickAfterwards = false;
    QString costo;
    QString precio;
    // The text is chosen from the list when it exactly matches an item, otherwise typed key by
    // key.
    QString unidad; // typed, or chosen when the list holds it
    QString moneda;
    QString minimo;
};

template<class Control>
Control *control(QWidget *dialog, const QString &name)
{
    // qFatal ends the whole run when the named child is missing. A renamed control therefore stops
    // the tests at once instead of failing later on a null pointer.
    auto *found = dialog->findChild<Control *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// setText fills the box without key events. An empty text leaves the dialog's own initial text in
// place.
void typeInto(QWidget *dialog, const QString &name, const QString &text)
{
    if (!text.isEmpty())
        control<QLineEdit>(dialog, name)->setText(text);
}

// findText matches whole items with case-sensitive comparison by default. " usd" is therefore no
// item of a list holding "USD", and is typed as the user would type it.
void chooseOrType(QWidget *dialog, const QString &name, const QString &text)
{
    if (text.isEmpty())
        return;
    auto *list = control<QComboBox>(dialog, name);
    const int row = list->findText(text);
    if (row >= 0) {
        list->setCurrentIndex(row);
    } else {
        list->setFocus();
        QTest::keyClicks(list, text);
    }
}

// The category is chosen between the two possible clicks on chkCategoria. This order is what lets
// a row choose a category and then untick it.
void fill(QWidget *dialog, const Typing &typing)
{
    typeInto(dialog, QStringLiteral("txtCodigo"), typing.codigo);
    typeInto(dialog, QStringLiteral("txtDescripcion"), typing.descripcion);
    if (typing.tick)
        control<QCheckBox>(dialog, QStringLiteral("chkCategoria"))->click();
    if (!typing.categoria.isEmpty()) {
        auto *list = control<QComboBox>(dialog, QStringLiteral("dtcCategorias"));
        list->setCurrentIndex(list->findText(typing.categoria));
    }
    if (typing.untickAfterwards)
        control<QCheckBox>(dialog, QStringLiteral("chkCategoria"))->click();
    typeInto(dialog, QStringLiteral("txtCosto"), typing.costo);
    typeInto(dialog, QStringLiteral("txtPrecio"), typing.precio);
    chooseOrType(dialog, QStringLiteral("dtcUnidades"), typing.unidad);
    chooseOrType(dialog, QStringLiteral("dtcMonedas"), typing.moneda);
    typeInto(dialog, QStringLiteral("txtStockMinimo"), typing.minimo);
}

// The items in list order, so a comparison also checks the order the dialog fills them in.
QStringList items(const QComboBox *list)
{
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown.append(list->itemText(row));
    return shown;
}

} // namespace

// Typing must be registered with Qt's meta-type system before it can be a QTest data column.
Q_DECLARE_METATYPE(Typing)

namespace QTest {
// QCOMPARE on two filters prints this on a mismatch. QTest frees the string with delete[], hence
// qstrdup.
template<>
char *toString(const pexalo::FiltroProductos &filtro)
{
    // An unset criterion prints as "-". A set text is quoted, so an empty but present description
    // shows as "" and stays distinct from one that is missing.
    const auto text = [](const std::optional<QString> &value) {
        return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("-");
    };
    // Generic, so the same lambda serves the optional category id, cost, price and minimum.
    const auto number
        = [](const auto &value) { return value ? QString::number(*value) : QStringLiteral("-"); };
    return qstrdup(
        qPrintable(QStringLiteral("codigo %1 descripcion %2 catId %3 costo %4 precio %5 "
                                  "unidad %6 moneda %7 minimo %8")
                       .arg(text(filtro.codigo), text(filtro.descripcion), number(filtro.catId),
                            number(filtro.costo), number(filtro.precio), text(filtro.unidadMedida),
                            text(filtro.moneda), number(filtro.minimo))));
}
} // namespace QTest

class TestBuscarProductos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_prepared;
    // Built fresh in init for each row and reset in cleanup, so no row sees lists loaded on
    // another engine.
    std::unique_ptr<DataEnvironment> m_environment;

private slots:
    void initTestCase()
    {
        m_prepared = test::prepareEngines(test::Fixture::Products);
        // lang.db is looked for beside the test executable.
        const QString langDb = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
        const QString error = test::registerSqliteDataSource(translationDataSource, langDb);
        // Without the translation database, no row could build the dialog's texts, so a failed
        // registration stops the whole test case.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(translationDataSource, {});
    }

    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Each row runs in Spanish on its engine, with a data environment of its own.
    void init()
    {
        // estado() holds the language for the whole program, and translatesItsTexts changes it.
        // Each row therefore resets it to 1, Spanish, before anything else.
        estado().IdiomaActual = 1;
        // Only when the engine could be used does the row go on to build a data environment.
        if (!test::usarMotorConEsquema(m_prepared))
            return;
        // init runs once per data row, so QFETCH here reads the current row's engine.
        QFETCH(TestEngine, engine);
        m_environment = std::make_unique<DataEnvironment>();
        m_environment->setDataSource(engine.dataSource);
    }

    void cleanup()
    {
        // The environment is destroyed before its connection is closed.
        m_environment.reset();
        CerrarConexion();
    }

    // Categories: 1 Analgésicos, 2 Antibióticos.
    void aceptarHandsBackWhatWasTyped_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<FiltroProductos>("expected");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            Typing typing;
            FiltroProductos f;
            row("nothing filled") << typing << f;
            typing = {};
            typing.codigo = QStringLiteral("  12 ");
            f = {};
            f.codigo = QStringLiteral("12");
            row("code trimmed") << typing << f;
            typing = {};
            // Three spaces trim to nothing, yet the description is still handed back, set to an
            // empty string. An untouched box leaves it unset.
            typing.descripcion = QStringLiteral("   ");
            f = {};
            f.descripcion = QString();
            row("blanks only still count") << typing << f;
            typing = {};
            // The quote, % and _ come back exactly as typed; this dialog does not escape them.
            typing.descripcion = QStringLiteral("Jarabe O'Neill 10%_");
            f = {};
            f.descripcion = QStringLiteral("Jarabe O'Neill 10%_");
            row("description as typed") << typing << f;
            typing = {};
            typing.tick = true;
            typing.categoria = QStringLiteral("Antibióticos");
            f = {};
            f.catId = 2;
            row("category ticked and chosen") << typing << f;
            // The typing is reused from the row above, so only the untick differs, and the
            // expected filter has no category.
            typing.untickAfterwards = true;
            row("category chosen, then unticked") << typing << FiltroProductos();
            typing = {};
            typing.tick = true;
            row("category ticked, none chosen") << typing << FiltroProductos();
            typing = {};
            typing.costo = QStringLiteral("7.25");
            // " 12 " is trimmed before it is read, giving a price of 12.
            typing.precio = QStringLiteral(" 12 ");
            typing.minimo = QStringLiteral("5");
            f = {};
            f.costo = 7.25;
            f.precio = 12;
            f.minimo = 5;
            row("numbers") << typing << f;
            typing = {};
            typing.unidad = QStringLiteral("frasco");
            // Not an item, so it is typed. It comes back trimmed, in the letter case typed
            // ("usd").
            typing.moneda = QStringLiteral(" usd");
            f = {};
            f.unidadMedida = QStringLiteral("frasco");
            f.moneda = QStringLiteral("usd");
            row("unit chosen, currency typed") << typing << f;
            typing = {};
            typing.codigo = QStringLiteral("779003");
            typing.descripcion = QStringLiteral("ibuprofeno");
            typing.tick = true;
            typing.categoria = QStringLiteral("Analgésicos");
            typing.costo = QStringLiteral("7.25");
            typing.precio = QStringLiteral("12");
            // An exact item of the units list, so chooseOrType picks it instead of typing it.
            typing.unidad = QStringLiteral("Caja x 20");
            typing.moneda = QStringLiteral("USD");
            typing.minimo = QStringLiteral("5");
            f = {};
            f.codigo = QStringLiteral("779003");
            f.descripcion = QStringLiteral("ibuprofeno");
            f.catId = 1;
            f.costo = 7.25;
            f.precio = 12;
            f.unidadMedida = QStringLiteral("Caja x 20");
            f.moneda = QStringLiteral("USD");
            f.minimo = 5;
            row("all eight") << typing << f;
        }
    }
    void aceptarHandsBackWhatWasTyped()
    {
        QFETCH(Typing, typing);
        QFETCH(FiltroProductos, expected);
        std::optional<FiltroProductos> filtro;
        // buscar blocks in exec() until the dialog closes, so the action must be set up before the
        // call. It then runs while the dialog is shown.
        test::whenModal<frmBuscarProductos>([&](frmBuscarProductos *dialog) {
            fill(dialog, typing);
            control<QPushButton>(dialog, QStringLiteral("cmdAceptar"))->click();
        });
        // Only an engaged result means the user accepted.
        filtro = frmBuscarProductos::buscar(*m_environment);
        QVERIFY(filtro.has_value());
        QCOMPARE(*filtro, expected);
    }

    void everyOtherWayOutIsCancel_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("way");
        for (const TestEngine &engine : test::testEngines()) {
            for (const char *way : {"Cancelar", "close box", "Escape"})
                QTest::addRow("%s: %s", qPrintable(engine.name), way)
                    << engine << QString::fromLatin1(way);
        }
    }
    void everyOtherWayOutIsCancel()
    {
        QFETCH(QString, way);
        // Text is typed first, so a cancel with a filled box must still hand back nothing.
        test::whenModal<frmBuscarProductos>([way](frmBuscarProductos *dialog) {
            typeInto(dialog, QStringLiteral("txtDescripcion"), QStringLiteral("aspirina"));
            if (way == QLatin1String("Cancelar"))
                control<QPushButton>(dialog, QStringLiteral("cmdCancelar"))->click();
            else if (way == QLatin1String("close box"))
                dialog->close();
            else
                QTest::keyClick(control<QLineEdit>(dialog, QStringLiteral("txtDescripcion")),
                                Qt::Key_Escape);
        });
        // Each way out leaves buscar with no filter at all, not an empty one.
        QVERIFY(!frmBuscarProductos::buscar(*m_environment).has_value());
    }

    // Only active products' units and currencies, and active categories.
    void offersWhatActiveProductsUse_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            const QStringList units{QStringLiteral("caja"),   QStringLiteral("Caja x 20"),
                                    QStringLiteral("frasco"), QStringLiteral("litro"),
                                    QStringLiteral("pomo"),   QStringLiteral("unidad")};
            row("units") << QStringLiteral("dtcUnidades") << units;
            row("currencies") << QStringLiteral("dtcMonedas")
                              << QStringList{QStringLiteral("ARS"), QStringLiteral("USD")};
            row("categories") << QStringLiteral("dtcCategorias")
                              << QStringList{QStringLiteral("Analgésicos"),
                                             QStringLiteral("Antibióticos")};
        }
    }
    void offersWhatActiveProductsUse()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        // The lists are read right after construction, without showing the dialog.
        frmBuscarProductos dialog(*m_environment);
        QCOMPARE(items(control<QComboBox>(&dialog, list)), expected);
    }

    void refusesANumberItCannotRead_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // Each of these texts is refused: the decimal comma, the grouped thousands, a lone
            // sign, and "inf", which some number parsers would read as infinity.
            row("cost in letters") << QStringLiteral("txtCosto") << QStringLiteral("diez");
            row("price with a decimal comma")
                << QStringLiteral("txtPrecio") << QStringLiteral("12,5");
            row("price grouped") << QStringLiteral("txtPrecio") << QStringLiteral("1,250.00");
            row("minimum stock, a sign alone")
                << QStringLiteral("txtStockMinimo") << QStringLiteral("-");
            row("minimum stock, infinity")
                << QStringLiteral("txtStockMinimo") << QStringLiteral("inf");
        }
    }
    void refusesANumberItCannotRead()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        // Collects the messages raised while it lives, so their texts can be compared.
        RecordingMessageSink sink;
        frmBuscarProductos dialog(*m_environment);
        // Focus is only checked reliably once the window is active, hence the wait.
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        typeInto(&dialog, box, typed);
        // The refused number must raise exactly one message, leave the dialog open and put focus
        // back on the box that holds it.
        control<QPushButton>(&dialog, QStringLiteral("cmdAceptar"))->click();
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral(
                     "Ingrese un número, con el punto (.) como separador decimal.")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), box);
    }

    // The texts in each language; a language without its own wording keeps
    // the Spanish one.
    void translatesItsTexts_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        // The texts do not depend on the engine, so one engine's row per language is enough.
        const TestEngine sqlite = test::testEngines().at(0);
        const auto row = [&](const char *name, int language, const QStringList &expected) {
            QTest::newRow(name) << sqlite << language << expected;
        };
        // Caption, the code's label, the cost's label, the unit's label, Aceptar.
        row("Español", 1,
            {QStringLiteral("Búsqueda avanzada de productos "), QStringLiteral("Código de barra:"),
             QStringLiteral("Costo:"), QStringLiteral("Unidad de Medida:"),
             QStringLiteral("Aceptar")});
        row("English", 2,
            {QStringLiteral("Advanced product search "), QStringLiteral("Barcode:"),
             QStringLiteral("Cost:"), QStringLiteral("Unit of measure:"), QStringLiteral("OK")});
        row("Português", 3,
            {QStringLiteral("Pesquisa avançada de produtos "), QStringLiteral("Código de barras:"),
             QStringLiteral("Custo:"), QStringLiteral("Unidade de medida:"), QStringLiteral("OK")});
        row("Français", 4,
            {QStringLiteral("Recherche avancée de produits "), QStringLiteral("Code-barres :"),
             QStringLiteral("Coût :"), QStringLiteral("Unité de mesure :"), QStringLiteral("OK")});
        row("Italiano", 5,
            {QStringLiteral("Ricerca avanzata dei prodotti "), QStringLiteral("Codice a barre:"),
             QStringLiteral("Costo:"), QStringLiteral("Unità di misura:"), QStringLiteral("OK")});
        // Spain's wording differs from the default Spanish in the code's and cost's labels.
        row("Español (España)", 6,
            {QStringLiteral("Búsqueda avanzada de productos "), QStringLiteral("Código de barras:"),
             QStringLiteral("Coste:"), QStringLiteral("Unidad de medida:"),
             QStringLiteral("Aceptar")});
        row("Español (México)", 7,
            {QStringLiteral("Búsqueda avanzada de productos "), QStringLiteral("Código de barras:"),
             QStringLiteral("Costo:"), QStringLiteral("Unidad de medida:"),
             QStringLiteral("Aceptar")});
    }
    void translatesItsTexts()
    {
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        // The texts are read when the dialog is built, so the language is set before construction.
        // init sets it back to 1 for the next row.
        estado().IdiomaActual = language;
        frmBuscarProductos dialog(*m_environment);
        // For Español the caption becomes "Búsqueda avanzada de productos  - " followed by the
        // application title, with two spaces before the dash.
        expected[0] += QStringLiteral(" - ") + applicationTitle();
        const QStringList shown{
            dialog.windowTitle(), control<QLabel>(&dialog, QStringLiteral("lblLabels_0"))->text(),
            control<QLabel>(&dialog, QStringLiteral("lblLabels_4"))->text(),
            control<QLabel>(&dialog, QStringLiteral("lblLabels_7"))->text(),
            control<QPushButton>(&dialog, QStringLiteral("cmdAceptar"))->text()};
        QCOMPARE(shown, expected);
    }

    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const TestEngine sqlite = test::testEngines().at(0);
        QTest::newRow("code to description")
            << sqlite << QStringLiteral("txtCodigo") << QStringLiteral("txtDescripcion");
        QTest::newRow("cost to price")
            << sqlite << QStringLiteral("txtCosto") << QStringLiteral("txtPrecio");
        QTest::newRow("unit to currency")
            << sqlite << QStringLiteral("dtcUnidades") << QStringLiteral("dtcMonedas");
        QTest::newRow("currency to minimum stock")
            << sqlite << QStringLiteral("dtcMonedas") << QStringLiteral("txtStockMinimo");
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        frmBuscarProductos dialog(*m_environment);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Found as a plain QWidget, so the same row form serves both line edits and lists.
        QWidget *start = control<QWidget>(&dialog, from);
        start->setFocus();
        // For an editable list, focus sits on the list's inner line edit, so Return is sent to
        // whatever actually holds focus.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QWidget *focused = dialog.focusWidget();
        // An editable list's own line edit stands for the list.
        if (focused && qobject_cast<QComboBox *>(focused->parentWidget()))
            focused = focused->parentWidget();
        // No focus at all compares as an empty name and fails.
        QCOMPARE(focused ? focused->objectName() : QString(), to);
        // Return moves focus but must not accept or close the dialog.
        QVERIFY(dialog.isVisible());
    }
};

PEXALO_TEST_MAIN(TestBuscarProductos)
#include "tst_frmbuscarproductos.moc"
