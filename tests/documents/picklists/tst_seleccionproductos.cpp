// The document forms' product-picking frame on every engine: the active
// products in the order its search compares them, the incremental search
// (letter case, accents, continuing from the current row, Backspace, past
// the end), the bar-code box, the advanced search with LIKE's own characters
// and a quote, and the edit-product button.
#include "PickListFixture.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/SeleccionProductos.h"
#include "core/FormRegistry.h"
#include "data/Conexiones.h"
#include "forms/EnterAsTab.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

// Lets std::optional<FiltroProductos> be used as a data column, where a disengaged value stands
// for a cancelled advanced search.
Q_DECLARE_METATYPE(std::optional<pexalo::FiltroProductos>)

namespace {

// The fixture's active products in the frame's order.
const QStringList activos{
    u"Alcohol 70% etílico"_s, u"Algodón ¡Oferta!"_s, u"Amoxicilina 250 mg"_s,
    u"Aspirina 500 mg"_s,     u"Crema 70 por ciento"_s, u"Gasa 10_10 estéril"_s,
    u"Gasa 10x10 común"_s,    u"Ibuprofeno 400 mg"_s,   u"Jarabe O'Neill"_s,
    u"Tubo 3\\4 pulgada"_s,   u"Tubo 34 pulgada"_s};

// The caption shown after Backspace clears the search.
const QString sinBusqueda = u"DOBLE CLIC PARA AGREGAR PRODUCTOS"_s;

// The caption while a search is running; for example, "cr" gives "Búsqueda: cr (BackSapce comienza
// de nuevo)".
QString enBusqueda(const QString &texto)
{
    return u"Búsqueda: "_s + texto + u" (BackSapce comienza de nuevo)"_s;
}

// The frame in a window of its own that moves on with Enter, as a document
// form does, with a box after it to take the focus.
struct Ventana {
    // The layout is parented to the window, so the window owns the frame and the trailing box;
    // Enter-as-Tab is installed only after both are added, and configurar comes before cargar
    // fills the grid.
    Ventana()
    {
        auto *layout = new QVBoxLayout(&ventana);
        marco = new SeleccionProductos;
        layout->addWidget(marco);
        layout->addWidget(new QLineEdit);
        EnterAsTab::install(&ventana);
        marco->configurar(u"o doble clic para agregar productos a la compra"_s, true);
        marco->cargar();
    }

    // All three controls are found by object name inside the frame.
    QTableView *grilla() const { return marco->findChild<QTableView *>(u"dtgProductos"_s); }
    QLabel *leyenda() const { return marco->findChild<QLabel *>(u"lblCaptionProductos"_s); }
    QLineEdit *codigo() const { return marco->findChild<QLineEdit *>(u"txtCodigoBarraAgregar"_s); }
    // When no row is current this converts to an empty string, which the tests compare against
    // QString() together with hayActual.
    QString actual() const { return marco->valorActual(u"ProDescripcion"_s).toString(); }

    // Keeps the second field of each grid row, the description; for example, "880001|Jarabe
    // O'Neill|30|20" gives "Jarabe O'Neill".
    QStringList listados() const
    {
        QStringList descripciones;
        for (const QString &fila : test::gridRows(grilla()))
            descripciones.append(fila.section(u'|', 1, 1));
        return descripciones;
    }

    // Makes current the description cell of the row holding that text; the QVERIFY records a
    // failure when the text is not listed.
    void elegirFila(const QString &descripcion)
    {
        const int fila = int(listados().indexOf(descripcion));
        QVERIFY(fila >= 0);
        grilla()->setCurrentIndex(grilla()->model()->index(fila, 1));
    }

    // Keys as typed in the grid; "\b" is Backspace.
    void teclear(QWidget *control, const QString &teclas)
    {
        for (const QChar tecla : teclas) {
            if (tecla == u'\b')
                QTest::keyClick(control, Qt::Key_Backspace);
            else
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(tecla), {});
        }
    }

    QWidget ventana;
    // Points into ventana, which deletes it.
    SeleccionProductos *marco = nullptr;
};

} // namespace

class TestSeleccionProductos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_prepared;
    // Shared by every row of this class, and emptied in init.
    RecordingMessageSink sink;

private slots:
    void initTestCase() { m_prepared = test::prepareEngines(test::Fixture::Products); }

    // Every test here has an engine column; the row fails with that engine's preparation error
    // text when it is not empty.
    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        const QString error = m_prepared.value(engine.name);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexion(engine.dataSource);
        sink.messages.clear();
    }

    void cleanup() { CerrarConexion(); }

    void lista_data() { test::addEngineRows(); }

    // Every active product, described in the order the search compares, the
    // first one current; the caption empty until a key is pressed.
    void lista()
    {
        Ventana v;
        QCOMPARE(v.listados(), activos);
        QCOMPARE(v.actual(), activos.first());
        QCOMPARE(v.leyenda()->text(), QString());
        // The ninth grid row is the Jarabe product, shown with its code first.
        QCOMPARE(test::gridRows(v.grilla()).value(8), u"880001|Jarabe O'Neill|30|20"_s);
        QCOMPARE(v.grilla()->model()->headerData(0, Qt::Horizontal).toString(), u"Código"_s);
    }

    void busquedaIncremental_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("leyenda");
        for (const TestEngine &engine : test::testEngines()) {
            const auto fila = [&](const char *caso) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine;
            };
            fila("one letter") << QString() << u"a"_s << activos.at(0) << enBusqueda(u"a"_s);
            fila("letters narrow") << QString() << u"alg"_s << u"Algodón ¡Oferta!"_s
                                   << enBusqueda(u"alg"_s);
            fila("letter case aside") << QString() << u"AMO"_s << u"Amoxicilina 250 mg"_s
                                      << enBusqueda(u"AMO"_s);
            fila("accented as typed") << QString() << u"algodó"_s << u"Algodón ¡Oferta!"_s
                                      << enBusqueda(u"algodó"_s);
            fila("quote") << QString() << u"jarabe o'"_s << u"Jarabe O'Neill"_s
                          << enBusqueda(u"jarabe o'"_s);
            // "b" falls between "Aspirina 500 mg" and "Crema 70 por ciento" and lands on the
            // latter, the next description in the frame's order.
            fila("between two descriptions") << QString() << u"b"_s << u"Crema 70 por ciento"_s
                                             << enBusqueda(u"b"_s);
            // Starting on Ibuprofeno, "a" stays there, because the search goes on from the current
            // row rather than from the top.
            fila("continues from the current row") << u"Ibuprofeno 400 mg"_s << u"a"_s
                                                   << u"Ibuprofeno 400 mg"_s << enBusqueda(u"a"_s);
            // With "zz" past every description no row is current, yet the caption still shows the
            // text.
            fila("past every description") << QString() << u"zz"_s << QString()
                                           << enBusqueda(u"zz"_s);
            fila("after the end, more finds nothing") << QString() << u"za"_s << QString()
                                                      << enBusqueda(u"za"_s);
            fila("Backspace starts again") << u"Ibuprofeno 400 mg"_s << u"ib\b"_s
                                           << activos.first() << sinBusqueda;
            // "z\bg": Backspace drops the failed "z" and "g" searches afresh, reaching the first
            // Gasa.
            fila("Backspace after the end") << QString() << u"z\bg"_s << u"Gasa 10_10 estéril"_s
                                            << enBusqueda(u"g"_s);
            fila("Backspace with nothing typed") << u"Tubo 34 pulgada"_s << u"\b"_s
                                                 << activos.first() << sinBusqueda;
        }
    }

    void busquedaIncremental()
    {
        QFETCH(QString, desde);
        QFETCH(QString, teclas);
        QFETCH(QString, actual);
        QFETCH(QString, leyenda);
        Ventana v;
        if (!desde.isEmpty())
            v.elegirFila(desde);
        v.teclear(v.grilla(), teclas);
        QCOMPARE(v.actual(), actual);
        QCOMPARE(v.marco->hayActual(), !actual.isEmpty());
        QCOMPARE(v.leyenda()->text(), leyenda);
        // The search text is whatever follows the last Backspace; for example, "z\bg" gives "g"
        // and "ib\b" gives "".
        QCOMPARE(v.marco->textoBusqueda(), teclas.section(u'\b', -1));
    }

    // Enter and a double click in the grid add the current product; the
    // search text stays and Enter moves on. Reading the list again starts the
    // search again.
    void agregarDesdeLaGrilla_data() { test::addEngineRows(); }

    void agregarDesdeLaGrilla()
    {
        Ventana v;
        v.ventana.show();
        v.ventana.activateWindow();
        // The window must be active for the focus check after Enter to mean anything.
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        QSignalSpy agregar(v.marco, &SeleccionProductos::agregarProducto);
        v.grilla()->setFocus();
        v.teclear(v.grilla(), u"cr"_s);
        // Enter adds once, and Enter-as-Tab moves the focus on to the bar-code box inside the
        // frame.
        QTest::keyClick(v.grilla(), Qt::Key_Return);
        QCOMPARE(agregar.size(), 1);
        QCOMPARE(QApplication::focusWidget(), v.codigo());
        QCOMPARE(v.actual(), u"Crema 70 por ciento"_s);
        QCOMPARE(v.marco->textoBusqueda(), u"cr"_s);
        // A double click is a press and release, then the second press.
        const QPoint celda = v.grilla()->visualRect(v.grilla()->model()->index(2, 1)).center();
        // The first click makes row 2, Amoxicilina, current; the double click then adds it,
        // bringing the count to two.
        QTest::mouseClick(v.grilla()->viewport(), Qt::LeftButton, {}, celda);
        QTest::mouseDClick(v.grilla()->viewport(), Qt::LeftButton, {}, celda);
        QCOMPARE(agregar.size(), 2);
        QCOMPARE(v.actual(), activos.at(2));
        // Reloading clears the search text and goes back to the first row, but the caption keeps
        // the last search, "cr".
        v.marco->cargar();
        QCOMPARE(v.marco->textoBusqueda(), QString());
        QCOMPARE(v.actual(), activos.first());
        QCOMPARE(v.leyenda()->text(), enBusqueda(u"cr"_s));
    }

    void codigoDeBarras_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("agrega");
        QTest::addColumn<QString>("actual");
        for (const TestEngine &engine : test::testEngines()) {
            const auto fila = [&](const char *caso) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine;
            };
            // The test starts on the last row, so code 779003 shows that the lookup also finds
            // rows above the current one.
            fila("found above the current row") << u"779003"_s << true << u"Ibuprofeno 400 mg"_s;
            fila("blanks around") << u"  880001 "_s << true << u"Jarabe O'Neill"_s;
            // An unknown, deactivated or quoted code still emits the add and empties the box, but
            // leaves no row current.
            fila("deactivated product") << u"990013"_s << true << QString();
            fila("no such code") << u"000000"_s << true << QString();
            fila("quote in the code") << u"88'0001"_s << true << QString();
            // An empty or blank box emits nothing, keeps its text and leaves the current row as it
            // was.
            fila("empty box") << QString() << false << u"Tubo 34 pulgada"_s;
            fila("blanks only") << u"   "_s << false << u"Tubo 34 pulgada"_s;
        }
    }

    // Enter in the bar-code box makes its product current and adds it; the
    // box is emptied, found or not.
    void codigoDeBarras()
    {
        QFETCH(QString, tecleado);
        QFETCH(bool, agrega);
        QFETCH(QString, actual);
        Ventana v;
        v.elegirFila(activos.last());
        QSignalSpy agregar(v.marco, &SeleccionProductos::agregarProducto);
        v.codigo()->setText(tecleado);
        QTest::keyClick(v.codigo(), Qt::Key_Return);
        QCOMPARE(agregar.size(), agrega ? 1 : 0);
        QCOMPARE(v.actual(), actual);
        QCOMPARE(v.codigo()->text(), agrega ? QString() : tecleado);
    }

    void busquedaAvanzada_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<std::optional<FiltroProductos>>("filtro");
        QTest::addColumn<QStringList>("listados");
        // Builds a filter with only the description filled in.
        const auto descripcion = [](const QString &texto) {
            FiltroProductos filtro;
            filtro.descripcion = texto;
            return std::optional<FiltroProductos>(filtro);
        };
        for (const TestEngine &engine : test::testEngines()) {
            const auto fila = [&](const char *caso) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine;
            };
            fila("percent sign") << descripcion(u"70%"_s) << QStringList{u"Alcohol 70% etílico"_s};
            fila("underscore") << descripcion(u"10_10"_s) << QStringList{u"Gasa 10_10 estéril"_s};
            fila("quote") << descripcion(u"o'neill"_s) << QStringList{u"Jarabe O'Neill"_s};
            fila("active products only") << descripcion(u"aspirina"_s)
                                         << QStringList{u"Aspirina 500 mg"_s};
            // A filter with nothing filled lists every active product, and a cancelled dialog
            // leaves the grid as it was, which is also every active product.
            fila("nothing filled") << std::optional<FiltroProductos>(FiltroProductos{})
                                   << activos;
            fila("nothing matches") << descripcion(u"nada"_s) << QStringList{};
            fila("cancelled") << std::optional<FiltroProductos>() << activos;
        }
    }

    // The dialog's criteria narrow the grid to the active products they let
    // through; the frame says first that its own dialog is coming.
    void busquedaAvanzada()
    {
        QFETCH(std::optional<FiltroProductos>, filtro);
        QFETCH(QStringList, listados);
        Ventana v;
        // Typing "gas" first shows that an applied filter clears the search text while the caption
        // keeps it, and that a cancel keeps the text.
        v.teclear(v.grilla(), u"gas"_s);
        QSignalSpy propio(v.marco, &SeleccionProductos::dialogoPropio);
        // Returns the row's filter only if dialogoPropio was emitted exactly once before the
        // request; otherwise it cancels, and rows that expect a narrowed grid fail.
        v.marco->pedirFiltro = [filtro, &propio](QWidget *) {
            // The form hears of the dialog before it opens.
            return propio.size() == 1 ? filtro : std::optional<FiltroProductos>();
        };
        v.marco->findChild<QToolButton *>(u"cmdBusquedaAvanzada"_s)->click();
        QCOMPARE(propio.size(), 1);
        QCOMPARE(v.listados(), listados);
        QCOMPARE(v.marco->textoBusqueda(), filtro ? QString() : u"gas"_s);
        QCOMPARE(v.leyenda()->text(), enBusqueda(u"gas"_s));
        // Even a filter that matches nothing raises no message.
        QCOMPARE(sink.messages.size(), 0);
    }

    // The edit-product button shows the product form, or says there is no
    // product to edit.
    void editarProducto_data() { test::addEngineRows(); }

    void editarProducto()
    {
        // It is static so that the captureless factory can count calls, and it is reset on each
        // row because it keeps its value across rows.
        static int mostrados;
        mostrados = 0;
        // The factory counts how many times the product form is created for this name.
        FormRegistry::instance().registerForm(u"frmMantProductos"_s, [] {
            ++mostrados;
            return new QWidget;
        });
        Ventana v;
        auto *editar = v.marco->findChild<QToolButton *>(u"cmdEditarProducto"_s);
        QCOMPARE(editar->toolTip(), u"Editar el Producto seleccionado"_s);
        editar->click();
        QCOMPARE(mostrados, 1);
        delete FormRegistry::instance().openForm(u"frmMantProductos"_s);
        // A "nada" filter empties the grid, leaving no current product, so the second click only
        // shows the Information message and creates no form.
        FiltroProductos ninguno;
        ninguno.descripcion = u"nada"_s;
        v.marco->pedirFiltro = [ninguno](QWidget *) { return std::optional(ninguno); };
        v.marco->findChild<QToolButton *>(u"cmdBusquedaAvanzada"_s)->click();
        editar->click();
        QCOMPARE(mostrados, 1);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text, u"No se han ingresado productos"_s);
        QCOMPARE(sink.messages.first().title, u"Verifique"_s);
        QCOMPARE(sink.messages.first().icon, MessageIcon::Information);
    }
};

PEXALO_TEST_MAIN(TestSeleccionProductos)
#include "tst_seleccionproductos.moc"
