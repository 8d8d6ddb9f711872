// The purchase-order windows driven as a user does, on SQLite: the order form
// (its mode taken when it opens, the checks in one box, the price editor, the
// authoriser's password, the lock of an authorised order, Atras, print), the
// password dialog, the order list (colours, ticks, deletion, sums, search,
// print options), the state-change dialog and the state filter.
#include "EntornoOrdenes.h"

#include "support/FormDriver.h"
#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/Conexiones.h"
#include "data/StatementFailure.h"
#include "orders/AlmacenOrdenes.h"
#include "orders/ModeloOrdenes.h"
#include "orders/frmFiltrar.h"
#include "orders/frmOrden.h"
#include "orders/frmOrdenes.h"
#include "orders/frmProcesar.h"
#include "orders/frmVerificarUsuario.h"
#include "core/Traduccion.h"
#include "reports/ReportEngine.h"
#include "reports/ReportViewer.h"
#include "reports/layouts/OrderLayouts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;
namespace fijo = pexalo::test::fijo;
using pexalo::test::ordenDePrueba;
using pexalo::test::precioDePrueba;

namespace {

// Looks the control up by object name among all descendants of the form, at any depth. A missing
// name stops the whole run through qFatal, so a renamed control is reported at once instead of as
// a null pointer crash later.
template<class Control>
Control *hijo(const QWidget *form, const char *name)
{
    auto *found = form->findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The texts of the lang.db the build makes, in the language given, while it
// lives; then Spanish again, without them.
class TextosDeLangDb {
public:
    // Registers the lang.db next to the test executable as a SQLite data source, opens it as the
    // secondary connection and switches the current language. The translated captions are read
    // from that connection, so the language must be set while it is open.
    explicit TextosDeLangDb(int idioma = 1)
    {
        const QString fuente = QStringLiteral("PEXALO_LANG_ORDENES");
        const QString error = test::registerSqliteDataSource(
            fuente, QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(fuente, {});
        estado().IdiomaActual = idioma;
    }
    // Resets the language to 1 before closing the secondary connection. A test that fails or
    // returns early while the object lives still leaves the next test on the language that init
    // and the Spanish expectations assume.
    ~TextosDeLangDb()
    {
        estado().IdiomaActual = 1;
        CerrarConexionSecundaria();
    }
    // Copying is deleted: two objects would each reset the language and close the same secondary
    // connection when destroyed.
    TextosDeLangDb(const TextosDeLangDb &) = delete;
    TextosDeLangDb &operator=(const TextosDeLangDb &) = delete;
};

// The order list's grid, read and ticked as a user sees and clicks it.
struct GrillaOrdenes {
    // Binds to the list window's grdLista tree view; every read goes through its current model, so
    // it still works after the list reloads.
    explicit GrillaOrdenes(const QWidget *lista)
        : vista(hijo<QTreeView>(lista, "grdLista"))
    {
    }
    // Counts top-level rows only, one per order the current view shows.
    int filas() const { return vista->model()->rowCount(); }
    QModelIndex celda(int fila, int columna) const { return vista->model()->index(fila, columna); }
    // Ticks or unticks column 0 through CheckStateRole, which is the path a click on the row's box
    // takes in the model. A refused setData fails the test; the QVERIFY returns from this helper
    // only.
    void marcar(int fila, bool marcada = true) const
    {
        QVERIFY(vista->model()->setData(celda(fila, 0), marcada ? Qt::Checked : Qt::Unchecked,
                                        Qt::CheckStateRole));
    }
    QString texto(int fila, int columna) const { return celda(fila, columna).data().toString(); }
    // Reads the row's ForegroundRole brush. When the model gives no brush, the default QBrush
    // colour is black, which is why listColours counts "neither blue nor red" as black.
    QColor color(int fila, int columna) const
    {
        return celda(fila, columna).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    QTreeView *vista;
};

// Chooses the row that shows the text, as a user picking it does.
void elegir(QComboBox *lista, const QString &texto)
{
    // findText matches the whole text, case-sensitively; -1 fails with the text in the message.
    const int fila = lista->findText(texto);
    QVERIFY2(fila >= 0, qPrintable(texto));
    // setCurrentIndex only emits currentIndexChanged. The forms react to activated, the signal of
    // a real pick, so it is emitted by hand; the authoriser's password check runs only this way.
    lista->setCurrentIndex(fila);
    emit lista->activated(fila);
}

// Takes the order by value because guardar fills in ordId on success. Returns 0 on failure, which
// is why callers check the result is greater than 0.
int guardada(OrdenCompra orden)
{
    // Stores through the same main connection the forms read, so a form opened afterwards sees the
    // order.
    AlmacenOrdenes almacen(*ConexionPrincipal());
    return almacen.guardar(orden).ok() ? orden.ordId : 0;
}

// Each box becomes "title: text", and boxes are joined by " | ". A sink with no messages gives an
// empty string, so comparing with QString() asserts that no box appeared.
QString mensajes(const RecordingMessageSink &sink)
{
    QStringList textos;
    for (const Message &message : sink.messages)
        textos.append(message.title + QStringLiteral(": ") + message.text);
    return textos.join(QStringLiteral(" | "));
}

// The names of the order form's inputs that are enabled.
QStringList habilitados(const QWidget *form)
{
    // Sixteen inputs, in form order. The result keeps this order, so the expected lists in the
    // tests must follow it too. dtcAutorizantes comes last.
    const char *const nombres[] = {
        "dtpFecha",     "txtDescripcion",    "txtCantidad",     "dtcUnidades",
        "dtcLugarDeEntrega", "dtcSolicitantes", "cboPrioridades", "txtComentario",
        "dtcSectores",  "dtcCentrosDeCosto", "grdPrecios",      "txtProveedor",
        "txtPrecio",    "cmdAceptar",        "chkAutorizo",     "dtcAutorizantes"};
    QStringList enabled;
    for (const char *nombre : nombres) {
        // hijo aborts the run if any of these names is missing from the form.
        if (hijo<QWidget>(form, nombre)->isEnabled())
            enabled.append(QLatin1String(nombre));
    }
    return enabled;
}

// The command bar's enabled buttons by caption.
QString comandos(const QWidget *form)
{
    QStringList enabled;
    // Walks the command bar by index until commandButton returns null. Disabled buttons are
    // skipped, so entry mode reads "Guardar,G + N,Cancelar,Atras" and view mode reads
    // "Nueva,Editar,Imprimir,Atras".
    for (int index = 0; QAbstractButton *button = test::commandButton(form, index); ++index) {
        if (button->isEnabled())
            enabled.append(button->text());
    }
    return enabled.join(QLatin1Char(','));
}

// The order form as a user finds it, with its pick lists and the password
// check answered by the test.
struct Formulario {
    // The form belongs to this struct and is destroyed with it, not through the registry. Tests
    // that need the registered instance use FormRegistry instead.
    std::unique_ptr<frmOrden> form = std::make_unique<frmOrden>();
    // Appended on every password check, repeats included, so three checks of Beto give three
    // entries.
    QList<int> verificados;     // the users whose password was asked for
    // The answer every stubbed password check returns. Tests flip it just before a choice to
    // simulate a wrong or cancelled password.
    bool passwordCorrecta = true;
    // The pick list's answer when the product search runs, naming the fixture's ream with its
    // stored description.
    SeleccionProducto producto{false, fijo::resma, QStringLiteral("Resma A4 100% \"blanca\"")};
    // The supplier pick list's answer: the fixture's second supplier, which also shows up as the
    // supplier text in the price lines.
    SeleccionContacto proveedor{false, fijo::libreria, QStringLiteral("Librería Ñandú"), {}, {}};

    // Sets the mode members before show(), because the form reads them when it opens (see
    // modeIsTakenWhenOpened). The callbacks capture this, so a Formulario must stay where it was
    // built and never be copied or moved.
    explicit Formulario(bool agregando = true, int ordid = 0)
    {
        form->agregando = agregando;
        form->ordid = ordid;
        // Replaces the modal password dialog with a recorder that answers from passwordCorrecta,
        // so choosing an authoriser never blocks the test.
        form->verificarUsuario = [this](int usuId) {
            verificados.append(usuId);
            return passwordCorrecta;
        };
        // The pick lists are replaced the same way; the searched text is ignored here and a fixed
        // choice is returned.
        form->elegirProducto = [this](const QString &) { return producto; };
        form->elegirProveedor = [this](const QString &) { return proveedor; };
        form->show();
    }

    void press(const QString &caption) const { test::press(form.get(), caption); }

    // Fills exactly the five values whose absence the "nothing typed" row of checksInOneBox
    // reports. Sector and cost centre are not touched because a new order already proposes them.
    void llenar() const
    {
        // Typed with a dot: the boxes a user types into take "." whatever the language, while the
        // grids display the language's separator.
        test::type(hijo<QLineEdit>(form.get(), "txtCantidad"), QStringLiteral("3.5"));
        hijo<QComboBox>(form.get(), "dtcUnidades")->setEditText(QStringLiteral("Caja"));
        hijo<QToolButton>(form.get(), "cmdBuscarProducto")->click();
        hijo<QComboBox>(form.get(), "dtcLugarDeEntrega")->setEditText(QStringLiteral("Oficina"));
        // The requester is picked through the activated path so the form records the choice as a
        // user's pick.
        elegir(hijo<QComboBox>(form.get(), "dtcSolicitantes"), QStringLiteral("Ana Solicitante"));
    }

    // Builds one price line as a user does. The supplier comes from the pick list (a typed
    // supplier is refused, see priceEditor); cmdAceptar then adds the line, or replaces the line
    // chosen in the grid.
    void agregarPrecio(const QString &precio, const QString &moneda, bool aceptado) const
    {
        hijo<QToolButton>(form.get(), "cmdBuscarProveedor")->click();
        test::type(hijo<QLineEdit>(form.get(), "txtPrecio"), precio);
        hijo<QComboBox>(form.get(), "dtcMoneda")->setEditText(moneda);
        hijo<QComboBox>(form.get(), "dtcFormaDePago")->setEditText(QStringLiteral("Contado"));
        hijo<QCheckBox>(form.get(), "chkAceptado")->setChecked(aceptado);
        hijo<QPushButton>(form.get(), "cmdAceptar")->click();
    }
};

// Columns 2, 4, 5 and 9 hold supplier, price, currency and the accepted Yes/No. For example, a
// line at 9.5 euros ticked in Spanish reads "Librería Ñandú 9,5 EUR Si".
QStringList lineasDePrecios(const QWidget *form)
{
    QStringList lineas;
    const QTreeWidget *lista = hijo<QTreeWidget>(form, "grdPrecios");
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        lineas.append(item->text(2) + QLatin1Char(' ') + item->text(4) + QLatin1Char(' ')
                      + item->text(5) + QLatin1Char(' ') + item->text(9));
    }
    return lineas;
}

// The texts of the named items of a modal report, read while it is open;
// the report is then closed.
QStringList leerReporte(QObject *context, const QString &layout, const QStringList &items,
                        const std::function<void()> &abrir)
{
    // Stays "<not opened>" when no viewer for the layout became visible while abrir ran, so the
    // comparison fails with a readable value.
    QStringList leidos{QStringLiteral("<not opened>")};
    // Other modal dialogs may come first: the report is awaited.
    QTimer espera;
    // Polls every 10 ms. Ticks are delivered only inside the nested event loop of a modal window
    // that abrir opens, since the test itself is blocked in that call.
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, context, [&] {
        reports::ReportViewer *viewer = reports::ReportViewer::find(layout);
        // Keeps waiting while the viewer is missing or hidden, for example while the print options
        // dialog is still up.
        if (!viewer || !viewer->isVisible())
            return;
        // Stops before reading, so no later tick reads again after the viewer is closed.
        espera.stop();
        leidos.clear();
        // Collects in page order and then item order within each page, not in the order of items.
        // In printsTheStoredOrder, txtPrePrecio comes out before txtProveedor although it is asked
        // for after it. In listPrints, one date, description and price are read per printed row.
        for (const reports::ReportPage &page : viewer->pageModel().pages) {
            for (const reports::PageItem &item : page.items) {
                if (items.contains(item.name))
                    leidos.append(item.text);
            }
        }
        // Closing the viewer ends its modal loop, which lets abrir return.
        viewer->close();
    });
    espera.start();
    abrir();
    // Also stops the timer when the report never opened, so it does not outlive this call.
    espera.stop();
    return leidos;
}

// Runs pdftotext with -layout and writes to standard output ("-"). Layout mode keeps a label and
// its value on one line, which the \s+ patterns in orderReports rely on. A timeout after 30 s or a
// nonzero exit returns a marker that no pattern matches.
QString pdfATexto(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The first page's size in points, as the PDF states it.
QString tamanoPagina(const QString &path)
{
    // Parses pdfinfo's "Page size: W x H" line and rounds both sides. A4 portrait gives "595x842"
    // and landscape gives "842x595". A timeout or no match gives an empty string.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000))
        return {};
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                                             .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return size.hasMatch() ? QString::number(qRound(size.captured(1).toDouble())) + QLatin1Char('x')
            + QString::number(qRound(size.captured(2).toDouble()))
                           : QString();
}

} // namespace

class TestFormOrdenes : public QObject {
    Q_OBJECT

    TestEngine m_engine;

private slots:
    void initTestCase()
    {
        // The order tests run on the first configured engine only; the schema is still installed
        // on every engine.
        m_engine = test::testEngines().constFirst();
        PEXALO_REQUIRE_ENGINE(m_engine);
        // Errors come back keyed by engine name, and only this engine's error fails the setup.
        const QHash<QString, QString> errores = test::instalarEsquemaEnCadaMotor();
        QVERIFY2(errores.value(m_engine.name).isEmpty(), qPrintable(errores.value(m_engine.name)));
        // Opens the main connection that the forms, AlmacenOrdenes and test::filas all share.
        AbrirConexion(m_engine.dataSource);
        estado().IdiomaActual = 1;
        // Registers factories under the names the forms use to open each other. The list's "abrir"
        // and "nueva", forms.show and the print commands all look these names up; the two reports
        // are registered as their viewers.
        FormRegistry &forms = FormRegistry::instance();
        forms.registerForm(QStringLiteral("frmOrden"), [] { return new frmOrden; });
        forms.registerForm(QStringLiteral("frmOrdenes"), [] { return new frmOrdenes; });
        forms.registerForm(QStringLiteral("frmFiltrar"), [] { return new frmFiltrar; });
        forms.registerForm(QStringLiteral("dtrOrden"),
                           [] { return reports::viewerOf(reports::dtrOrden()); });
        forms.registerForm(QStringLiteral("dtrOrdenes"),
                           [] { return reports::viewerOf(reports::dtrOrdenes()); });
    }

    void init()
    {
        // Ana is the owner recorded by ordenDePrueba, so Editar is allowed unless a test changes
        // the login.
        estado().LoginActual = QStringLiteral("ana");
        // Empties the order tables and loads the fixture again, so each test starts with no orders
        // and the same users, sectors and suppliers.
        QVERIFY(test::prepararEmpresa());
        // Any warning that begins with "Unexpected message box" fails the current test, so a box
        // that no test expected cannot pass unnoticed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
    }

    void cleanup()
    {
        // An order left open in entry asks whether to save it: not here.
        RecordingMessageSink cierre;
        // Answers No to every question that closing the forms below raises, so a form still in
        // entry stores nothing between tests.
        cierre.answers = {MessageAnswer::No};
        for (const char *name : {"frmFiltrar", "frmOrden", "frmOrdenes"}) {
            if (QWidget *open = FormRegistry::instance().openForm(QLatin1String(name)))
                open->close();
        }
        // Flushes the deferred deletions so the closed forms are destroyed before the next test
        // and the registry no longer reports them as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ------------------------------------------------------------ the order form

    // The form reads what it opens when it loads: showing it again, with the
    // members changed, neither loads that order nor turns the new order being
    // entered into an update.
    void modeIsTakenWhenOpened()
    {
        // An order that exists, so a form that wrongly loaded ordid would show it and fail the
        // checks that follow.
        const int stored = guardada(ordenDePrueba());
        RecordingMessageSink sink;
        FormRegistry &forms = FormRegistry::instance();
        // Sets the member before the first show, through the instance the registry will show.
        forms.form<frmOrden>(QStringLiteral("frmOrden"))->agregando = true;
        auto *form = qobject_cast<frmOrden *>(forms.show(QStringLiteral("frmOrden")));
        QVERIFY(form && form->nuevaOrden());
        // The product is changed to the toner so that the second save can be told apart from the
        // stored ream by its ProId.
        form->elegirProducto = [](const QString &) {
            return SeleccionProducto{false, fijo::toner, QStringLiteral("Tóner Ñandú")};
        };
        // Changes the members while the form is open; showing it again must neither reload nor
        // switch to updating the stored order.
        form->agregando = false;
        form->ordid = stored;
        QCOMPARE(forms.show(QStringLiteral("frmOrden")), form);
        QVERIFY(form->nuevaOrden());
        QCOMPARE(hijo<QLabel>(form, "lblNumeroDeOrden")->text(), QString());

        test::type(hijo<QLineEdit>(form, "txtCantidad"), QStringLiteral("2"));
        hijo<QComboBox>(form, "dtcUnidades")->setEditText(QStringLiteral("Unidad"));
        hijo<QToolButton>(form, "cmdBuscarProducto")->click();
        hijo<QComboBox>(form, "dtcLugarDeEntrega")->setEditText(QStringLiteral("Oficina"));
        elegir(hijo<QComboBox>(form, "dtcSolicitantes"), QStringLiteral("Ana Solicitante"));
        test::press(form, QStringLiteral("Guardar"));
        QCOMPARE(mensajes(sink), QString());
        // "1; 2" is the stored ream followed by the new toner order (test::filas joins rows with
        // "; "). Had the save updated the stored order, it would read "2".
        QCOMPARE(test::filas(QStringLiteral("SELECT ProId FROM ordenes ORDER BY OrdId")),
                 QStringLiteral("1; 2"));
        // After saving, the form shows the order it stored: ordid follows the new number and
        // agregando turns false.
        QVERIFY(form->ordenMostrada() > stored);
        QCOMPARE(form->ordid, form->ordenMostrada());
        QVERIFY(!form->agregando);
    }

    // A new order is stored with its prices and the time it was saved at;
    // the form then shows its number, locked.
    void newOrderSaved()
    {
        // The stopped clock makes the saved time exact to the second. The stored fecha must equal
        // it, not the time the date box shows.
        const QDateTime guardadaA(QDate(2026, 3, 14), QTime(23, 59, 59));
        const test::RelojDetenido reloj(guardadaA);
        RecordingMessageSink sink;
        Formulario f;
        // A new order opens in entry mode with only these four commands.
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Guardar,G + N,Cancelar,Atras"));
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtLogin")->text(), QStringLiteral("ana"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "cboPrioridades")->currentText(),
                 QStringLiteral("Normal"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcSectores")->currentText(),
                 QStringLiteral("Compras"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcCentrosDeCosto")->currentText(),
                 QStringLiteral("Administración"));
        f.llenar();
        // Two prices: the first not accepted, the second accepted.
        f.agregarPrecio(QStringLiteral("12.50"), QStringLiteral("USD"), false);
        f.agregarPrecio(QStringLiteral("11"), QStringLiteral("USD"), true);
        f.press(QStringLiteral("Guardar"));
        QCOMPARE(mensajes(sink), QString());

        const int ordId = f.form->ordenMostrada();
        QVERIFY(ordId > 0);
        QCOMPARE(hijo<QLabel>(f.form.get(), "lblNumeroDeOrden")->text(), QString::number(ordId));
        // After saving, the form switches to view mode, and an empty habilitados means every input
        // is locked.
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Nueva,Editar,Imprimir,Atras"));
        QCOMPARE(habilitados(f.form.get()), QStringList());
        AlmacenOrdenes almacen(*ConexionPrincipal());
        const std::optional<OrdenCompra> orden = almacen.cargar(ordId);
        QVERIFY(orden);
        QCOMPARE(orden->fecha, guardadaA);
        QCOMPARE(orden->cantidad, 3.5);
        QCOMPARE(orden->unidadMedida, QStringLiteral("Caja"));
        QCOMPARE(orden->usuLogin, QStringLiteral("ana"));
        QCOMPARE(orden->precios.size(), 2);
        // Price lines are stored in entry order, so the first is the 12.50 one.
        QCOMPARE(orden->precios.at(0).precio, 12.5);
        QVERIFY(orden->precios.at(1).aceptado);

        // G + N after a save starts an empty order; the saved one stays.
        f.press(QStringLiteral("Editar"));
        // G + N saves the unchanged order and starts a blank one. The count of 1 shows that this
        // second save updated the stored order rather than adding a row.
        f.press(QStringLiteral("G + N"));
        QVERIFY(f.form->nuevaOrden());
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtCantidad")->text(), QString());
        QCOMPARE(lineasDePrecios(f.form.get()), QStringList());
        QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM ordenes")), QStringLiteral("1"));
    }

    // A save the database refuses at any statement writes nothing, shows one
    // message and leaves the form entering what was typed; a refused deletion
    // leaves the list with its orders.
    void refusedWriteShowsOneMessage()
    {
        // The sink outlives the form so that close questions during destruction are still
        // recorded.
        RecordingMessageSink sink;
        {
            Formulario f;
            f.llenar();
            f.agregarPrecio(QStringLiteral("10"), QStringLiteral("USD"), true);
            // The lambda is run once for each statement the save issues, with that statement
            // refused. Its checks before the press therefore also hold after every refused
            // attempt: the form is still entering, with the typed quantity and its one price line.
            PEXALO_VERIFY_EACH_STATEMENT_FAILURE(*ConexionPrincipal(), [&] {
                QVERIFY(f.form->nuevaOrden());
                QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtCantidad")->text(),
                         QStringLiteral("3.5"));
                QCOMPARE(lineasDePrecios(f.form.get()).size(), 1);
                QCOMPARE(comandos(f.form.get()), QStringLiteral("Guardar,G + N,Cancelar,Atras"));
                f.press(QStringLiteral("Guardar"));
            });
            // After the block the order stands stored with its one price, so the last press, with
            // nothing refused, saved what had survived the refusals.
            QVERIFY(!f.form->nuevaOrden());
            QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM precios")),
                     QStringLiteral("1"));
        }
        sink.messages.clear();
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        // The list shows just the one order stored above; ticking it makes it the deletion's
        // target.
        grilla.marcar(0);
        {
            // The statement after the transaction's start.
            StatementFailure falla(*ConexionPrincipal(), 2);
            lista.tbrPrincipal_ButtonClick(QStringLiteral("eliminar"));
            QVERIFY(falla.fired());
        }
        // Exactly the confirmation and one error box. The failure must not also raise a second
        // report or a success message.
        QCOMPARE(sink.messages.size(), 2); // the question, then the one failure
        QCOMPARE(sink.messages.at(1).icon, MessageIcon::Critical);
        // The price row and the grid row both remain, so the refused statement left the order and
        // its prices in place.
        QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM precios")), QStringLiteral("1"));
        QCOMPARE(grilla.filas(), 1);
    }

    // Every check runs; the messages come in one box, warning icon, "Atención".
    void checksInOneBox_data()
    {
        QTest::addColumn<bool>("sinSector");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("texto");
        // With no quantity, the quantity message is "requerida"; the sector is still proposed, so
        // no sector line appears.
        QTest::newRow("nothing typed")
            << false << QString()
            << QStringLiteral("La Cantidad es requerida.\nLa Unidad de Compra es requerida.\n"
                              "El Producto es requerido.\nEl Lugar de Entrega es requerido.\n"
                              "El Solicitante es requerido.\n");
        // A non-numeric quantity gets its own message, and a cleared sector adds the last line.
        // Each line ends with "\n".
        QTest::newRow("no sector, quantity abc")
            << true << QStringLiteral("abc")
            << QStringLiteral("La Cantidad debe ser un valor numérico.\n"
                              "La Unidad de Compra es requerida.\nEl Producto es requerido.\n"
                              "El Lugar de Entrega es requerido.\nEl Solicitante es requerido.\n"
                              "El Sector es requerido.\n");
    }
    void checksInOneBox()
    {
        QFETCH(bool, sinSector);
        QFETCH(QString, cantidad);
        QFETCH(QString, texto);
        RecordingMessageSink sink;
        Formulario f;
        if (sinSector)
            hijo<QComboBox>(f.form.get(), "dtcSectores")->setCurrentIndex(-1);
        // Typing an empty string leaves the quantity blank for the "nothing typed" row.
        test::type(hijo<QLineEdit>(f.form.get(), "txtCantidad"), cantidad);
        f.press(QStringLiteral("Guardar"));
        // All failed checks arrive together in a single box, never one box per check.
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.at(0).text, texto);
        QCOMPARE(sink.messages.at(0).title, QStringLiteral("Atención"));
        QCOMPARE(sink.messages.at(0).icon, MessageIcon::Warning);
        // A refused save stays in entry mode and writes no order.
        QVERIFY(f.form->nuevaOrden());
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Guardar,G + N,Cancelar,Atras"));
        QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM ordenes")), QStringLiteral("0"));
    }

    // The price editor: the cleared editor's four messages, an accepted line
    // unticking the others, a chosen line changed in place, Quitar.
    void priceEditor()
    {
        RecordingMessageSink sink;
        Formulario f;
        // Pressing cmdAceptar on the untouched editor reports all four missing values in one box.
        hijo<QPushButton>(f.form.get(), "cmdAceptar")->click();
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: La Precio debe ser mayor que cero.\nEl Proveedor es "
                                "requerido.\nLa Moneda es requerida.\nLa Forma de Pago es "
                                "requerida.\n"));
        sink.messages.clear();

        // A supplier typed without the pick list is no supplier.
        test::type(hijo<QLineEdit>(f.form.get(), "txtProveedor"), QStringLiteral("Papelera"));
        test::type(hijo<QLineEdit>(f.form.get(), "txtPrecio"), QStringLiteral("5"));
        hijo<QComboBox>(f.form.get(), "dtcMoneda")->setEditText(QStringLiteral("USD"));
        hijo<QComboBox>(f.form.get(), "dtcFormaDePago")->setEditText(QStringLiteral("Contado"));
        hijo<QPushButton>(f.form.get(), "cmdAceptar")->click();
        QCOMPARE(mensajes(sink), QStringLiteral("Atención: El Proveedor es requerido.\n"));
        sink.messages.clear();

        f.agregarPrecio(QStringLiteral("10"), QStringLiteral("USD"), true);
        // Adding an accepted line unticks every other line, so the 10 USD line turns "No".
        f.agregarPrecio(QStringLiteral("9.5"), QStringLiteral("EUR"), true);
        // The grid shows the Spanish "9,5" although "9.5" was typed; the editor box keeps ".".
        QCOMPARE(lineasDePrecios(f.form.get()),
                 (QStringList{QStringLiteral("Librería Ñandú 10 USD No"),
                              QStringLiteral("Librería Ñandú 9,5 EUR Si")}));
        // After a line is added, the price box resets to "0.00".
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtPrecio")->text(), QStringLiteral("0.00"));

        // A line chosen and changed is replaced; the next Aceptar adds.
        QTreeWidget *lista = hijo<QTreeWidget>(f.form.get(), "grdPrecios");
        lista->setCurrentItem(lista->topLevelItem(0));
        // itemClicked is emitted by hand because setCurrentItem does not emit it, and the form
        // loads the chosen line into the editor on that signal.
        emit lista->itemClicked(lista->topLevelItem(0), 2);
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtPrecio")->text(), QStringLiteral("10"));
        test::type(hijo<QLineEdit>(f.form.get(), "txtPrecio"), QStringLiteral("8"));
        hijo<QCheckBox>(f.form.get(), "chkAceptado")->setChecked(true);
        // With a line chosen, Aceptar replaces it in place, and its tick unticks the 9.5 EUR line.
        hijo<QPushButton>(f.form.get(), "cmdAceptar")->click();
        QCOMPARE(lineasDePrecios(f.form.get()),
                 (QStringList{QStringLiteral("Librería Ñandú 8 USD Si"),
                              QStringLiteral("Librería Ñandú 9,5 EUR No")}));
        // The replacement cleared the choice, so this Aceptar adds a third line.
        f.agregarPrecio(QStringLiteral("7"), QStringLiteral("ARS"), false);
        QCOMPARE(lineasDePrecios(f.form.get()).size(), 3);

        // Quitar asks, then removes the selected line only.
        sink.answers = {MessageAnswer::No, MessageAnswer::Yes};
        lista->setCurrentItem(lista->topLevelItem(1));
        hijo<QPushButton>(f.form.get(), "cmdQuitar")->click();
        QCOMPARE(lineasDePrecios(f.form.get()).size(), 3);
        hijo<QPushButton>(f.form.get(), "cmdQuitar")->click();
        // Only the selected middle line is removed, and the other two keep their order.
        QCOMPARE(lineasDePrecios(f.form.get()),
                 (QStringList{QStringLiteral("Librería Ñandú 8 USD Si"),
                              QStringLiteral("Librería Ñandú 7 ARS No")}));
        QCOMPARE(sink.messages.at(0).text,
                 QStringLiteral("¿Confirma que desea quitar el precio seleccionado?"));
        QCOMPARE(sink.messages.at(0).title, QStringLiteral("Quitar precio"));
        // Unique numbers after a removal.
        f.agregarPrecio(QStringLiteral("6"), QStringLiteral("ARS"), false);
        QSet<int> numeros;
        for (const PrecioOrden &precio : f.form->precios())
            numeros.insert(precio.linea);
        QCOMPARE(numeros.size(), 3);

        sink.messages.clear();
        // Yes to each of the three removals, each time taking whatever line is now first.
        sink.answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes};
        for (int i = 0; i < 3; ++i) {
            lista->setCurrentItem(lista->topLevelItem(0));
            hijo<QPushButton>(f.form.get(), "cmdQuitar")->click();
        }
        sink.messages.clear();
        // On an empty grid, Quitar asks nothing and only warns.
        hijo<QPushButton>(f.form.get(), "cmdQuitar")->click();
        QCOMPARE(mensajes(sink), QStringLiteral("Atención: No hay precios para quitar."));
    }

    // Enter in the product and supplier boxes opens their pick lists with
    // the box's text, then moves on.
    void enterOpensThePickLists()
    {
        Formulario f;
        QStringList buscados;
        // These recorders check that each pick list receives the text typed in its box.
        f.form->elegirProducto = [&](const QString &texto) {
            buscados.append(QStringLiteral("product: ") + texto);
            return f.producto;
        };
        f.form->elegirProveedor = [&](const QString &texto) {
            buscados.append(QStringLiteral("supplier: ") + texto);
            return f.proveedor;
        };
        // Key clicks go to the focused widget, so the form must be the active window first.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QLineEdit *producto = hijo<QLineEdit>(f.form.get(), "txtDescripcion");
        test::type(producto, QStringLiteral("resma"));
        // Return in the product box and keypad Enter in the supplier box both open their pick
        // list.
        QTest::keyClick(producto, Qt::Key_Return);
        QLineEdit *proveedor = hijo<QLineEdit>(f.form.get(), "txtProveedor");
        test::type(proveedor, QStringLiteral("libre"));
        QTest::keyClick(proveedor, Qt::Key_Enter);
        QCOMPARE(buscados, (QStringList{"product: resma", "supplier: libre"}));
        QCOMPARE(producto->text(), QStringLiteral("Resma A4 100% \"blanca\""));
        QCOMPARE(proveedor->text(), QStringLiteral("Librería Ñandú"));
        // After the choice, focus leaves the supplier box.
        QVERIFY(!proveedor->hasFocus());
    }

    // Every choice of an authoriser asks for that user's password; a
    // cancelled check leaves no authoriser and the tick off.
    void authoriserChoiceAsksThePassword()
    {
        RecordingMessageSink sink;
        Formulario f;
        QCheckBox *tick = hijo<QCheckBox>(f.form.get(), "chkAutorizo");
        QComboBox *autorizantes = hijo<QComboBox>(f.form.get(), "dtcAutorizantes");
        // The authoriser box stays disabled until the tick is on.
        QVERIFY(!autorizantes->isEnabled());
        QStringList ofrecidos;
        for (int i = 0; i < autorizantes->count(); ++i)
            ofrecidos.append(autorizantes->itemText(i));
        // Only these two are offered. Dora holds the same permission as Beto but is deactivated,
        // so she is not listed.
        QCOMPARE(ofrecidos, (QStringList{QStringLiteral("Beto Autorizante"),
                                         QStringLiteral("Carla Compras")}));
        tick->click();
        QVERIFY(autorizantes->isEnabled());

        f.passwordCorrecta = false;
        // A failed check clears the choice and turns the tick off.
        elegir(autorizantes, QStringLiteral("Beto Autorizante"));
        QCOMPARE(autorizantes->currentIndex(), -1);
        QVERIFY(!tick->isChecked());

        tick->click();
        f.passwordCorrecta = true;
        elegir(autorizantes, QStringLiteral("Beto Autorizante"));
        elegir(autorizantes, QStringLiteral("Beto Autorizante"));
        // Three checks: the failed one, then one for each of the two picks of the same user.
        // Picking the already-chosen user still asks again.
        QCOMPARE(f.verificados, (QList<int>{fijo::beto, fijo::beto, fijo::beto}));
        QCOMPARE(autorizantes->currentText(), QStringLiteral("Beto Autorizante"));

        // Authorised without an accepted price: the save refuses.
        f.llenar();
        f.agregarPrecio(QStringLiteral("10"), QStringLiteral("USD"), false);
        // The tick and authoriser are accepted, but the save is refused because no price line is
        // accepted.
        f.press(QStringLiteral("Guardar"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: No es posible autorizar esta Orden porque no tiene un "
                                "precio Aceptado.\n"));
        // A new order is never locked, whoever authorised it.
        QVERIFY(hijo<QLineEdit>(f.form.get(), "txtCantidad")->isEnabled());
    }

    // An authorised order: Editar by its owner shows the lock and leaves
    // only the authorisation open; Atras then asks nothing.
    void authorisedOrderIsLocked_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("autorizanteGuardado");
        QTest::addColumn<QStringList>("abiertos");
        // Every input except dtcAutorizantes. Once unticked with the password, the order is
        // unlocked, and the authoriser box follows the now-cleared tick.
        const QStringList todos{
            "dtpFecha",    "txtDescripcion",    "txtCantidad", "dtcUnidades",
            "dtcLugarDeEntrega", "dtcSolicitantes", "cboPrioridades", "txtComentario",
            "dtcSectores", "dtcCentrosDeCosto", "grdPrecios",  "txtProveedor",
            "txtPrecio",   "cmdAceptar",        "chkAutorizo"};
        // The expected AutorizanteId after saving: 12 is Beto, 13 is Carla, 0 is none.
        QTest::newRow("saved as it is") << "nothing" << "12"
                                        << QStringList{"chkAutorizo", "dtcAutorizantes"};
        QTest::newRow("unticked with the authoriser's password") << "untick" << "0" << todos;
        QTest::newRow("unticked without it") << "untick, wrong password" << "12"
                                             << QStringList{"chkAutorizo", "dtcAutorizantes"};
        QTest::newRow("authoriser clicked, check cancelled") << "click, cancel" << "0"
                                                             << QStringList{"chkAutorizo",
                                                                            "dtcAutorizantes"};
        QTest::newRow("another authoriser") << "other" << "13"
                                            << QStringList{"chkAutorizo", "dtcAutorizantes"};
    }
    void authorisedOrderIsLocked()
    {
        QFETCH(QString, accion);
        QFETCH(QString, autorizanteGuardado);
        QFETCH(QStringList, abiertos);
        OrdenCompra orden = ordenDePrueba({precioDePrueba(fijo::papelera, 10, "USD", true)});
        // An upper-case login, while the current login is "ana": Editar is still granted because
        // the owner check ignores case.
        orden.usuLogin = QStringLiteral("ANA");
        orden.autorizanteId = fijo::beto;
        const int ordId = guardada(orden);
        QVERIFY(ordId > 0);

        RecordingMessageSink sink;
        Formulario f(false, ordId);
        QCheckBox *tick = hijo<QCheckBox>(f.form.get(), "chkAutorizo");
        // The stored authorisation is loaded as the tick plus the authoriser's name.
        QVERIFY(tick->isChecked());
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcAutorizantes")->currentText(),
                 QStringLiteral("Beto Autorizante"));
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Nueva,Editar,Imprimir,Atras"));
        // Editar on an authorised order shows the lock message, yet still enters edit mode with
        // only the authorisation inputs open.
        f.press(QStringLiteral("Editar"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: La orden ya fué autorizada, no se pueden realizar "
                                "cambios."));
        QCOMPARE(habilitados(f.form.get()), (QStringList{"chkAutorizo", "dtcAutorizantes"}));
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Guardar,G + N,Cancelar,Imprimir,Atras"));

        if (accion.startsWith(QLatin1String("untick"))) {
            // Unticking asks for the authoriser's password. With the right one the order unlocks;
            // with a wrong one the tick still comes off, but the save keeps Beto (12) and the lock
            // stays.
            f.passwordCorrecta = !accion.contains(QLatin1String("wrong"));
            tick->click();
            QVERIFY(!tick->isChecked());
        } else if (accion == QLatin1String("click, cancel")) {
            // A cancelled check on a pick clears the tick, and saving stores no authoriser.
            f.passwordCorrecta = false;
            elegir(hijo<QComboBox>(f.form.get(), "dtcAutorizantes"),
                   QStringLiteral("Beto Autorizante"));
            QVERIFY(!tick->isChecked());
        } else if (accion == QLatin1String("other")) {
            // Picking Carla with the right password saves her id instead.
            elegir(hijo<QComboBox>(f.form.get(), "dtcAutorizantes"),
                   QStringLiteral("Carla Compras"));
        }
        QCOMPARE(habilitados(f.form.get()), abiertos);
        sink.messages.clear();
        f.press(QStringLiteral("Guardar"));
        QCOMPARE(mensajes(sink), QString());
        // Quantity and owner login come back unchanged in every row; only AutorizanteId depends on
        // the action.
        QCOMPARE(test::filas(QStringLiteral("SELECT AutorizanteId, OrdCantidad, UsuLogin "
                                            "FROM ordenes")),
                 autorizanteGuardado + QStringLiteral("|3.5|ANA"));
    }

    // Atras asks to save only while the quantity box is open and the user
    // changed something.
    void backAsksWhileTheQuantityIsOpen()
    {
        // An authorised order, so its quantity stays locked even after Editar.
        OrdenCompra autorizada = ordenDePrueba({precioDePrueba(fijo::papelera, 1, "USD", true)});
        autorizada.autorizanteId = fijo::beto;
        const int ordId = guardada(autorizada);
        RecordingMessageSink sink;
        {
            Formulario f(false, ordId);
            // In view mode, Atras closes without asking.
            f.press(QStringLiteral("Atras"));
            QVERIFY(!f.form->isVisible());
            QCOMPARE(mensajes(sink), QString());
        }
        {
            Formulario f(false, ordId);
            // After Editar on an authorised order the quantity box is still locked, so Atras asks
            // nothing.
            f.press(QStringLiteral("Editar"));
            sink.messages.clear();
            f.press(QStringLiteral("Atras"));
            QVERIFY(!f.form->isVisible());
            QCOMPARE(mensajes(sink), QString());
        }
        {
            // A new order as the form proposes it holds nothing typed.
            Formulario f;
            f.press(QStringLiteral("Atras"));
            QVERIFY(!f.form->isVisible());
            QCOMPARE(mensajes(sink), QString());
        }
        {
            // A quantity typed: the question; Yes with missing values keeps
            // the form open.
            Formulario f;
            // Typing a quantity counts as a change, so Atras asks to save.
            test::type(hijo<QLineEdit>(f.form.get(), "txtCantidad"), QStringLiteral("3"));
            sink.answers = {MessageAnswer::Yes};
            f.press(QStringLiteral("Atras"));
            QVERIFY(f.form->isVisible());
            QCOMPARE(sink.messages.at(0).text, QStringLiteral("¿Desea guardar los cambios?"));
            QCOMPARE(sink.messages.at(0).title, QStringLiteral("Guardar"));
            // The second message is the missing-values warning from the attempted save, which
            // keeps the form open.
            QCOMPARE(sink.messages.size(), 2);
            sink.answers = {MessageAnswer::No};
            // No closes without saving.
            f.press(QStringLiteral("Atras"));
            QVERIFY(!f.form->isVisible());
        }
        // Only the authorised order from the start is stored.
        QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM ordenes")), QStringLiteral("1"));
    }

    // Coming back to the form from another window after the program changed
    // data reads its lists again: a requester permission and a cost centre
    // added meanwhile are offered, and what the user chose stays chosen, a
    // sector deactivated since included. With nothing changed it reads nothing.
    void listsReadAgainOnActivation()
    {
        Formulario f;
        // Shows, activates and waits for a window to become active; the form rereads its lists on
        // that activation change.
        const auto activar = [](QWidget *window) {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        QVERIFY(activar(f.form.get()));
        QWidget otra;
        {
            // A failure index far beyond any statement here, so it never fires and only counts
            // statements. Zero counted means an activation with nothing changed reads nothing.
            StatementFailure cuenta(*ConexionPrincipal(), 1000);
            QVERIFY(activar(&otra));
            QVERIFY(activar(f.form.get()));
            QCOMPARE(cuenta.statementsCounted(), 0);
        }
        // Choices made before the data changes below, to check that they survive the reread.
        elegir(hijo<QComboBox>(f.form.get(), "dtcSectores"), QStringLiteral("Ventas"));
        elegir(hijo<QComboBox>(f.form.get(), "dtcSolicitantes"), QStringLiteral("Ana Solicitante"));
        hijo<QComboBox>(f.form.get(), "dtcUnidades")->setEditText(QStringLiteral("Caja"));
        // Changes made behind the form's back: a new cost centre, Eva given the requester
        // permission in module 2, and the chosen sector Ventas deactivated.
        QVERIFY(test::ejecutar(QStringLiteral("INSERT INTO centrosdecosto (CenCosId, "
                                              "CenCosDescripcion, CenCosDesactivado) "
                                              "VALUES (3, 'Laboratorio', 0)")));
        QVERIFY(test::ejecutar(QStringLiteral("INSERT INTO usuarios_permisos (UsuId, ModId, PerId) "
                                              "VALUES (15, 2, 4)")));
        QVERIFY(test::ejecutar(QStringLiteral("UPDATE sectores SET SecDesactivado = 1 "
                                              "WHERE SecId = 2")));
        QVERIFY(activar(&otra));
        QVERIFY(activar(f.form.get()));
        QVERIFY(hijo<QComboBox>(f.form.get(), "dtcCentrosDeCosto")->findText(
                    QStringLiteral("Laboratorio")) >= 0);
        QVERIFY(hijo<QComboBox>(f.form.get(), "dtcSolicitantes")->findText(
                    QStringLiteral("Eva Presupuestos")) >= 0);
        // The deactivated sector stays chosen after the reread rather than vanishing from the box.
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcSectores")->currentText(),
                 QStringLiteral("Ventas"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcSolicitantes")->currentText(),
                 QStringLiteral("Ana Solicitante"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcCentrosDeCosto")->currentText(),
                 QStringLiteral("Administración"));
        QCOMPARE(hijo<QComboBox>(f.form.get(), "dtcUnidades")->currentText(),
                 QStringLiteral("Caja"));
        // Hidden so the extra window does not remain active into cleanup.
        otra.hide();
    }

    // Editar compares the logins without regard to letter case; Cancelar of
    // an edit shows the stored values again.
    void ownerAndCancel()
    {
        OrdenCompra orden = ordenDePrueba();
        // Mixed-case owner, to test the case-blind comparison on Editar.
        orden.usuLogin = QStringLiteral("Ana");
        const int ordId = guardada(orden);
        RecordingMessageSink sink;
        Formulario f(false, ordId);
        // Beto is not the owner, so Editar is refused and the form stays in view mode.
        estado().LoginActual = QStringLiteral("beto");
        f.press(QStringLiteral("Editar"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: Usted no tiene permiso para modificar este Documento."));
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Nueva,Editar,Imprimir,Atras"));

        // "ANA" matches "Ana", so Editar now enters edit mode without any message.
        estado().LoginActual = QStringLiteral("ANA");
        sink.messages.clear();
        f.press(QStringLiteral("Editar"));
        QCOMPARE(mensajes(sink), QString());
        test::type(hijo<QLineEdit>(f.form.get(), "txtCantidad"), QStringLiteral("99"));
        // Cancelar drops the typed 99, reloads the stored 3.5 and returns to locked view mode.
        f.press(QStringLiteral("Cancelar"));
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtCantidad")->text(), QStringLiteral("3.5"));
        QCOMPARE(comandos(f.form.get()), QStringLiteral("Nueva,Editar,Imprimir,Atras"));
        QCOMPARE(habilitados(f.form.get()), QStringList());
    }

    // An order that is not found shows "0" and nothing else, locked.
    void orderNotFound()
    {
        // No order with this number exists in the tables emptied by init.
        Formulario f(false, 4711);
        // The number label shows "0"; the inputs stay empty and locked, and the form is not in
        // entry mode.
        QCOMPARE(hijo<QLabel>(f.form.get(), "lblNumeroDeOrden")->text(), QStringLiteral("0"));
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtCantidad")->text(), QString());
        QCOMPARE(habilitados(f.form.get()), QStringList());
        QVERIFY(!f.form->nuevaOrden());
    }

    // Imprimir prints the order as stored, not what the form shows, its
    // figures in the chosen language whatever the machine's locale.
    void printsTheStoredOrder_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("precio");
        // Spanish prints a decimal comma and English a dot; the price prints with two decimals.
        QTest::newRow("Spanish") << 1 << QStringLiteral("3,5") << QStringLiteral("99,90");
        QTest::newRow("English") << 2 << QStringLiteral("3.5") << QStringLiteral("99.90");
    }
    void printsTheStoredOrder()
    {
        QFETCH(int, idioma);
        QFETCH(QString, cantidad);
        QFETCH(QString, precio);
        // The captions in another language are read from the built lang.db.
        const TextosDeLangDb textos;
        const int ordId = guardada(ordenDePrueba({precioDePrueba(fijo::libreria, 99.9, "USD",
                                                                 true)}));
        Formulario f(false, ordId);
        f.press(QStringLiteral("Editar"));
        // 77 is typed but never saved. The report must print the stored 3.5.
        test::type(hijo<QLineEdit>(f.form.get(), "txtCantidad"), QStringLiteral("77"));
        // The form's buttons keep the captions they were made with.
        estado().IdiomaActual = idioma;
        const QStringList leidos = leerReporte(
            this, QStringLiteral("dtrOrden"),
            {QStringLiteral("txtOrdId"), QStringLiteral("txtOrdFecha"), QStringLiteral("txtOrdHora"),
             QStringLiteral("txtOrdCantidad"), QStringLiteral("txtProveedor"),
             QStringLiteral("txtPrePrecio"), QStringLiteral("txtNomAutorizante")},
            [&] { f.press(QStringLiteral("Imprimir")); });
        // Fields in layout order. The date and time come from ordenDePrueba, and the authoriser
        // prints empty because the order has none.
        QCOMPARE(leidos, (QStringList{QString::number(ordId), QStringLiteral("14/03/2025"),
                                      QStringLiteral("09:26"), cantidad, precio,
                                      QStringLiteral("Librería Ñandú"), QString()}));
    }

    // The password dialog: the user's login shown, a wrong password refused
    // with its message and another try, the right one accepted.
    void passwordDialog()
    {
        RecordingMessageSink sink;
        // The dialog looks up the user's login, shows it and disables the box.
        frmVerificarUsuario dialog(fijo::beto);
        QCOMPARE(hijo<QLineEdit>(&dialog, "txtLogin")->text(), QStringLiteral("beto"));
        QVERIFY(!hijo<QLineEdit>(&dialog, "txtLogin")->isEnabled());
        // open() shows the dialog as window-modal without blocking, so the test can type into it.
        dialog.open();
        test::type(hijo<QLineEdit>(&dialog, "txtPassword"), QStringLiteral("mala"));
        // A wrong password shows the Autenticación message, and the dialog stays open for another
        // try.
        hijo<QPushButton>(&dialog, "cmdOK")->click();
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Autenticación: La contraseña no es válida. Vuelva a intentarlo"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.autorizado);
        // "clave" matches Beto's stored hash from hashClave, so the dialog authorises and closes.
        test::type(hijo<QLineEdit>(&dialog, "txtPassword"), QStringLiteral("clave"));
        hijo<QPushButton>(&dialog, "cmdOK")->click();
        QVERIFY(dialog.autorizado);
        QVERIFY(!dialog.isVisible());

        // An id no user has gets an empty login, and Cancel leaves the dialog unauthorised.
        frmVerificarUsuario nadie(999);
        QCOMPARE(hijo<QLineEdit>(&nadie, "txtLogin")->text(), QString());
        nadie.open();
        hijo<QPushButton>(&nadie, "cmdCancel")->click();
        QVERIFY(!nadie.autorizado);
    }

    // A stored order's figures: the price grid's prices whole, never with an
    // exponent nor cut by their column, and its Yes/No, in the chosen
    // language as the list shows them; the boxes typed into (the quantity, a
    // chosen line's price) with ".".
    void storedFigures_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("linea"); // supplier, price, currency, accepted
        QTest::addColumn<QString>("cajas"); // the quantity, then the chosen line's price
        // 0.00001 would print with an exponent in some number formats. The grid must show every
        // digit, and the typed boxes must show it with ".".
        QTest::newRow("Spanish: a tiny price")
            << 1 << 3.5 << 0.00001 << QStringLiteral("Papelera Sur 0,00001 USD Si")
            << QStringLiteral("3.5 0.00001");
        // Language 4 shows the accepted flag as "Oui"; the million price must not be rounded or
        // cut.
        QTest::newRow("French: a price of millions, a tiny quantity")
            << 4 << 0.00001 << 1234587.25 << QStringLiteral("Papelera Sur 1234587,25 USD Oui")
            << QStringLiteral("0.00001 1234587.25");
        QTest::newRow("English") << 2 << 2.0 << 9.5 << QStringLiteral("Papelera Sur 9.5 USD Yes")
                                 << QStringLiteral("2 9.5");
    }
    void storedFigures()
    {
        QFETCH(int, idioma);
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, linea);
        QFETCH(QString, cajas);
        // Set before the form is built, so the grid's number format and its Yes/No follow the
        // language.
        const TextosDeLangDb textos(idioma);
        OrdenCompra orden = ordenDePrueba({precioDePrueba(fijo::papelera, precio, "USD", true)});
        orden.cantidad = cantidad;
        const int ordId = guardada(orden);
        QVERIFY(ordId > 0);
        Formulario f(false, ordId);
        QCOMPARE(lineasDePrecios(f.form.get()), QStringList{linea});
        QTreeWidget *lista = hijo<QTreeWidget>(f.form.get(), "grdPrecios");
        // Whole on the screen too: its column is as wide as it needs.
        const int margenes = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        // QTRY waits for a column width that may only be adjusted after later events.
        QTRY_VERIFY(lista->columnWidth(4)
                    >= lista->fontMetrics().horizontalAdvance(lista->topLevelItem(0)->text(4))
                        + margenes);
        lista->setCurrentItem(lista->topLevelItem(0));
        // Choosing the line loads its price into the editor, which uses "." and all of its digits.
        emit lista->itemClicked(lista->topLevelItem(0), 2);
        QCOMPARE(hijo<QLineEdit>(f.form.get(), "txtCantidad")->text() + QLatin1Char(' ')
                     + hijo<QLineEdit>(f.form.get(), "txtPrecio")->text(),
                 cajas);
    }

    // ------------------------------------------------------------ the order list

    // The quantity and the accepted price read whole, with the chosen
    // language's separator, and their columns (and the date's) as wide as
    // they need; an order without an accepted price shows 0.
    void listFigures_data()
    {
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("cantidadTexto");
        QTest::addColumn<QString>("importe");
        QTest::newRow("price accepted")
            << true << 3.5 << 1234.5 << QStringLiteral("3,5") << QStringLiteral("1234,5");
        // With no price accepted, the amount column shows 0, not the quoted price.
        QTest::newRow("no price accepted")
            << false << 3.5 << 1234.5 << QStringLiteral("3,5") << QStringLiteral("0");
        QTest::newRow("millions, wider than the designed columns")
            << true << 1234587.25 << 1234587.25 << QStringLiteral("1234587,25")
            << QStringLiteral("1234587,25");
    }
    void listFigures()
    {
        QFETCH(bool, aceptado);
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, cantidadTexto);
        QFETCH(QString, importe);
        OrdenCompra orden
            = ordenDePrueba({precioDePrueba(fijo::papelera, precio, "USD", aceptado)});
        orden.cantidad = cantidad;
        guardada(orden);
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        QCOMPARE(grilla.filas(), 1);
        // Column 2 is the quantity and column 5 the accepted price, both with the Spanish comma.
        QCOMPARE(grilla.texto(0, 2), cantidadTexto);
        QCOMPARE(grilla.texto(0, 5), importe);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        const QTreeView *vista = grilla.vista;
        const int margenes = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        // Column 1 is the date; all three columns must be at least as wide as their text.
        for (const int columna : {1, 2, 5}) {
            const QString texto = grilla.texto(0, columna);
            QTRY_VERIFY2(vista->columnWidth(columna)
                             >= vista->fontMetrics().horizontalAdvance(texto) + margenes,
                         qPrintable(texto));
        }
    }

    // A figure far down a long list is measured when a scroll brings it into
    // view: its column is never cut where it shows.
    void listFigureFarDownALongList()
    {
        // One order with its price, to be copied next.
        guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 5, "USD", true)}));
        const QString columnas = QStringLiteral(
            "OrdFecha, UsuLogin, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, "
            "OrdLugarEntrega, OrdPrioridad, SolicitanteId, AutorizanteId, SecId, CenCosId, "
            "OrdEstado, ProcesadoId");
        // Each INSERT … SELECT copies every row of ordenes, doubling it. Eleven rounds turn 1 row
        // into 2^11 = 2048. OrdId is left out so that the copies get new numbers. Prices are not
        // copied.
        for (int copia = 0; copia < 11; ++copia) { // 2048 orders
            // AbrirRecordset is used here to run the INSERT; its result set is not used.
            Recordset nada;
            QVERIFY(AbrirRecordset(QStringLiteral("INSERT INTO ordenes (%1) SELECT %1 FROM ordenes")
                                       .arg(columnas),
                                   nada));
        }
        // Stored last, so it is row 2048 of 2049 in this view.
        OrdenCompra grande = ordenDePrueba({precioDePrueba(fijo::papelera, 1234587.25, "USD", true)});
        grande.cantidad = 1234587.25;
        QVERIFY(guardada(grande) > 0);
        frmOrdenes lista;
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        const GrillaOrdenes grilla(&lista);
        // Waits until all 2049 rows are in the model.
        QTRY_COMPARE(grilla.filas(), 2049);
        QCOMPARE(grilla.texto(2048, 2), QStringLiteral("1234587,25"));
        // Brings the last row into view; its cells are measured only once they show.
        grilla.vista->scrollToBottom();
        const QTreeView *vista = grilla.vista;
        const int margenes = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (const int columna : {2, 5}) {
            const QString texto = grilla.texto(2048, columna);
            QTRY_VERIFY2(vista->columnWidth(columna)
                             >= vista->fontMetrics().horizontalAdvance(texto) + margenes,
                         qPrintable(texto));
        }
    }

    // A window made taller shows rows no scroll brought into view: the widest
    // figure among them widens its column, in every language.
    void listFigureAWindowMadeTallerShows_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<bool>("maximizada");
        // Each language twice: once with the window made taller and once maximised.
        const std::pair<const char *, int> idiomas[] = {
            {"Spanish", 1}, {"English", 2}, {"French", 4}, {"Spanish (Argentina)", 6}};
        for (const auto &[nombre, idioma] : idiomas) {
            QTest::addRow("%s: made taller", nombre) << idioma << false;
            QTest::addRow("%s: maximised", nombre) << idioma << true;
        }
    }
    void listFigureAWindowMadeTallerShows()
    {
        QFETCH(int, idioma);
        QFETCH(bool, maximizada);
        const TextosDeLangDb textos(idioma);
        // Forty orders, more than a 464-pixel-high window shows.
        for (int orden = 0; orden < 40; ++orden)
            QVERIFY(guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 5, "USD", true)})) > 0);
        frmOrdenes lista;
        lista.resize(lista.width(), 464);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        const GrillaOrdenes grilla(&lista);
        QTreeView *vista = grilla.vista;
        QTRY_COMPARE(grilla.filas(), 40);
        // The order just below the rows in view becomes the large one.
        const QModelIndex ultimaEnVista = vista->indexAt(QPoint(0, vista->viewport()->height() - 1));
        QVERIFY(ultimaEnVista.isValid());
        const int fila = ultimaEnVista.row() + 1;
        QVERIFY(fila < 40);
        // The order's number is taken from the model, because the row may move once the list
        // rereads.
        const int ordId = qobject_cast<const ModeloOrdenes *>(vista->model())->ordId(fila);
        Recordset nada;
        // Enlarges that order's quantity and price directly in the database, behind the list's
        // back.
        QVERIFY(AbrirRecordset(QStringLiteral("UPDATE ordenes SET OrdCantidad = 1234587.25 "
                                              "WHERE OrdId = ?"),
                               nada, {ordId}));
        QVERIFY(AbrirRecordset(QStringLiteral("UPDATE precios SET PrePrecio = 1234587.25 "
                                              "WHERE OrdId = ?"),
                               nada, {ordId}));
        // Rereads view 0 so the list shows the enlarged figures.
        lista.elegirVista(0);
        QTRY_COMPARE(grilla.filas(), 40);
        // Looks the order up by its number each time, since row positions can change after a
        // reread.
        const auto celda = [&](int columna) {
            for (int i = 0; i < grilla.filas(); ++i) {
                if (qobject_cast<const ModeloOrdenes *>(vista->model())->ordId(i) == ordId)
                    return grilla.celda(i, columna);
            }
            return QModelIndex();
        };
        // A cell counts as whole when its visible width reaches its size hint.
        const auto entera = [&](int columna) {
            return vista->visualRect(celda(columna)).width()
                >= vista->sizeHintForIndex(celda(columna)).width();
        };
        // Lets pending layout settle, so that the precondition below is checked on the final
        // widths.
        QTest::qWait(20);
        // Precondition: the large row is still below the viewport, and its column has not yet
        // widened for it.
        QVERIFY(vista->visualRect(celda(ModeloOrdenes::Cantidad)).top()
                >= vista->viewport()->height());
        QVERIFY(!entera(ModeloOrdenes::Cantidad));

        if (maximizada)
            lista.showMaximized();
        else
            lista.resize(lista.width(), 1000);
        // Waits until the taller window shows the row; its columns must then widen without any
        // scroll.
        QTRY_VERIFY(vista->visualRect(celda(ModeloOrdenes::Cantidad)).bottom()
                    < vista->viewport()->height());
        for (const int columna : {ModeloOrdenes::Cantidad, ModeloOrdenes::Importe})
            QTRY_VERIFY2(entera(columna), qPrintable(celda(columna).data().toString()));
    }

    // Blue rows for authorised orders, a red date for an overdue pending one.
    void listColours()
    {
        // The clock is stopped at noon today, so "three days ago" is a fixed distance from it.
        const test::RelojDetenido reloj(QDateTime(QDate::currentDate(), QTime(12, 0)));
        const auto conFecha = [](int autorizanteId, int diasAtras) {
            OrdenCompra orden = ordenDePrueba({precioDePrueba(fijo::papelera, 5, "USD", true)});
            orden.autorizanteId = autorizanteId;
            // Reloj::hoy() is the stopped clock's date, so the ages do not depend on when the test
            // runs.
            orden.fecha = QDateTime(Reloj::hoy().addDays(-diasAtras), QTime(8, 0));
            return guardada(orden);
        };
        // Stored in this order, which is the row order the expected colours assume.
        conFecha(0, 0);
        conFecha(fijo::beto, 0);
        conFecha(0, 3);
        conFecha(fijo::beto, 3);
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        QCOMPARE(grilla.filas(), 4);
        QStringList colores;
        for (int i = 0; i < grilla.filas(); ++i) {
            const auto color = [&grilla, i](int column) {
                const QColor c = grilla.color(i, column);
                return c == Qt::blue ? QStringLiteral("blue")
                       : c == Qt::red ? QStringLiteral("red")
                                      : QStringLiteral("black");
            };
            // Column 1 is the date; 4 and 7 stand for the row's other cells.
            colores.append(color(1) + QLatin1Char('/') + color(4) + QLatin1Char('/') + color(7));
        }
        // The date turns red on both three-day-old orders, authorised or not. Authorised rows are
        // blue in their other cells, and a blue date appears only when the order is not overdue.
        QCOMPARE(colores, (QStringList{"black/black/black", "blue/blue/blue", "red/black/black",
                                       "red/blue/blue"}));
        // The accepted 5 shows as "5", without decimals.
        QCOMPARE(grilla.texto(0, 5), QStringLiteral("5"));
    }

    // Deletion asks once for the ticked orders and takes their prices too;
    // No deletes nothing and says nothing more.
    void listDeletion()
    {
        QList<int> ids;
        // Prices that are not accepted, so the deletion must remove price rows regardless of the
        // accepted flag.
        for (int i = 0; i < 4; ++i)
            ids.append(guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 5, "USD")})));
        RecordingMessageSink sink;
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        // With nothing ticked, the list warns and asks nothing.
        lista.tbrPrincipal_ButtonClick(QStringLiteral("eliminar"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Verifique: No ha seleccionado ninguna Orden de Compra."));
        for (int i : {0, 2, 3})
            grilla.marcar(i);
        sink.messages.clear();
        // No deletes nothing, and no further message follows.
        sink.answers = {MessageAnswer::No};
        lista.tbrPrincipal_ButtonClick(QStringLiteral("eliminar"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Eliminar: ¿Está seguro que desea eliminar la/s Orden/es de "
                                "Compra seleccionada/s?"));
        QCOMPARE(test::filas(QStringLiteral("SELECT COUNT(*) FROM ordenes")), QStringLiteral("4"));
        sink.messages.clear();
        // No answer is queued now and the deletion goes ahead. Only the question is shown: no
        // success box.
        lista.tbrPrincipal_ButtonClick(QStringLiteral("eliminar"));
        QCOMPARE(sink.messages.size(), 1);
        // Only the unticked second order remains, and its prices alone remain in precios.
        QCOMPARE(test::filas(QStringLiteral("SELECT OrdId FROM ordenes")),
                 QString::number(ids.at(1)));
        QCOMPARE(test::filas(QStringLiteral("SELECT DISTINCT OrdId FROM precios")),
                 QString::number(ids.at(1)));
        QCOMPARE(grilla.filas(), 1);
    }

    // An empty view, the sums of ticked orders, a search within the view.
    void listCommands()
    {
        RecordingMessageSink sink;
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        // Four commands on an empty list give three messages; "otra" shows none.
        lista.tbrPrincipal_ButtonClick(QStringLiteral("abrir"));
        lista.tbrPrincipal_ButtonClick(QStringLiteral("eliminar"));
        lista.tbrPrincipal_ButtonClick(QStringLiteral("sumar"));
        lista.tbrPrincipal_ButtonClick(QStringLiteral("otra"));
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: No hay Ordenes de Compra para seleccionar. | "
                                "Atención: No hay Ordenes de Compra para seleccionar. | "
                                "Verifique: No ha seleccionado ninguna Orden de Compra."));

        // Two USD prices, 10.25 and 0.5, one EUR price of 4, and a toner order without prices.
        guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 10.25, "USD", true)}));
        guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 4, "EUR", true)}));
        guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 0.5, "USD", true)}));
        OrdenCompra toner = ordenDePrueba();
        toner.proId = fijo::toner;
        guardada(toner);
        // Rereads the list the window already built, so the new orders appear.
        lista.CargarOrdenes();
        for (int i = 0; i < grilla.filas(); ++i)
            grilla.marcar(i);
        sink.messages.clear();
        lista.tbrPrincipal_ButtonClick(QStringLiteral("sumar"));
        // Sums per currency, with two decimals and one line per currency ending in CRLF: 10.25 +
        // 0.5 = 10,75 USD, and 4,00 EUR alone.
        QCOMPARE(mensajes(sink), QStringLiteral("Suma de precios: 4,00 EUR\r\n10,75 USD\r\n"));
        QCOMPARE(sink.messages.at(0).icon, MessageIcon::Information);

        // Only the toner order stays ticked, and it has no prices, so there is nothing to sum.
        grilla.marcar(0, false);
        grilla.marcar(1, false);
        grilla.marcar(2, false);
        sink.messages.clear();
        lista.tbrPrincipal_ButtonClick(QStringLiteral("sumar"));
        QCOMPARE(mensajes(sink), QStringLiteral("Atención: No hay datos para mostrar"));

        QStringList preguntas;
        // Replaces the text-input box, recording its prompt and title.
        lista.pedirTexto = [&preguntas](QWidget *, const QString &prompt, const QString &title) {
            preguntas.append(title + QStringLiteral(": ") + prompt);
            return std::optional<QString>(QStringLiteral("Ñandú"));
        };
        lista.tbrPrincipal_ButtonClick(QStringLiteral("buscar"));
        QCOMPARE(preguntas, QStringList{"Búsqueda por descripción: Ingrese el texto a buscar:"});
        // The search is by product description: only the toner's description holds "Ñandú". The
        // supplier name alone does not match.
        QCOMPARE(grilla.filas(), 1);
        QCOMPARE(grilla.texto(0, 4), QStringLiteral("Tóner Ñandú"));
        // An empty optional is a cancelled input box, which drops the search and shows all four
        // orders again.
        lista.pedirTexto = [](QWidget *, const QString &, const QString &) {
            return std::optional<QString>();
        };
        lista.tbrPrincipal_ButtonClick(QStringLiteral("buscar"));
        QCOMPARE(grilla.filas(), 4);
        // State index 3 shows none, since every order here is still in the first state.
        hijo<QComboBox>(&lista, "cboEstado")->setCurrentIndex(3);
        QCOMPARE(grilla.filas(), 0);
    }

    // "abrir" opens the selected order, whatever is ticked; "nueva" a new one.
    void listOpensTheOrderForm()
    {
        guardada(ordenDePrueba());
        const int segunda = guardada(ordenDePrueba());
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        // Row 0 is ticked but row 1 is current; "abrir" opens the current row.
        grilla.marcar(0);
        grilla.vista->setCurrentIndex(grilla.celda(1, 0));
        lista.tbrPrincipal_ButtonClick(QStringLiteral("abrir"));
        auto *orden = qobject_cast<frmOrden *>(
            FormRegistry::instance().openForm(QStringLiteral("frmOrden")));
        QVERIFY(orden);
        QVERIFY(!orden->nuevaOrden());
        QCOMPARE(orden->ordenMostrada(), segunda);
        orden->close();
        // Destroys the closed form so that the registry builds a fresh one for "nueva".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lista.tbrPrincipal_ButtonClick(QStringLiteral("nueva"));
        orden = qobject_cast<frmOrden *>(FormRegistry::instance().openForm(QStringLiteral("frmOrden")));
        QVERIFY(orden && orden->nuevaOrden());
    }

    // Printing the ticked orders lists them landscape and keeps the ticks;
    // printing the view after a search prints what was found.
    void listPrints()
    {
        guardada(ordenDePrueba({precioDePrueba(fijo::papelera, 10, "USD", true)}));
        OrdenCompra toner = ordenDePrueba({precioDePrueba(fijo::libreria, 20, "EUR", true)});
        toner.proId = fijo::toner;
        guardada(toner);
        guardada(ordenDePrueba());
        frmOrdenes lista;
        const GrillaOrdenes grilla(&lista);
        // Ticks the toner order and the ream order that has no price.
        grilla.marcar(1);
        grilla.marcar(2);

        const auto imprimir = [&](int opcion) {
            // Posted before the print command opens its options dialog, and run once that dialog's
            // loop starts. Any other modal window is left alone.
            QTimer::singleShot(0, this, [opcion] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal || modal->objectName() != QLatin1String("frmImprimirOpciones"))
                    return;
                // Option 1 prints the ticked orders and option 0 prints the current view, as the
                // two results below show.
                hijo<QRadioButton>(modal, opcion == 0 ? "optOpciones_0" : "optOpciones_1")
                    ->setChecked(true);
                hijo<QPushButton>(modal, "cmdAceptar")->click();
            });
            return leerReporte(this, QStringLiteral("dtrOrdenes"),
                               {QStringLiteral("txtProDescripcion"), QStringLiteral("txtPrePrecio"),
                                QStringLiteral("txtOrdFecha")},
                               [&] { lista.tbrPrincipal_ButtonClick(QStringLiteral("imprimir")); });
        };
        // Per row: date, description and price. The priceless order prints an empty price.
        QCOMPARE(imprimir(1), (QStringList{"14/03/25 09:26", "Tóner Ñandú", "20,00",
                                           "14/03/25 09:26", "Resma A4 100% \"blanca\"", ""}));
        // Printing leaves the ticks in place.
        QCOMPARE(lista.ordenesMarcadas().size(), 2);
        QCOMPARE(reports::dtrOrdenes().layout.orientation, QPageLayout::Landscape);

        lista.pedirTexto = [](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(QStringLiteral("tóner"));
        };
        lista.tbrPrincipal_ButtonClick(QStringLiteral("buscar"));
        // After the search the view holds only the toner order, and that is all option 0 prints.
        QCOMPARE(imprimir(0), (QStringList{"14/03/25 09:26", "Tóner Ñandú", "20,00"}));
    }

    // A return from another window reads the view again, ticks and search
    // dropped; the window's own input box and print leave it as it was.
    void listReloadsOnReturn()
    {
        guardada(ordenDePrueba());
        OrdenCompra toner = ordenDePrueba();
        toner.proId = fijo::toner;
        guardada(toner);
        frmOrdenes lista;
        QWidget otra;
        const auto activar = [](QWidget *window) {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        QVERIFY(activar(&lista));
        const GrillaOrdenes grilla(&lista);
        grilla.marcar(0);
        // Leaving for another window and coming back rereads the list and drops the tick.
        QVERIFY(activar(&otra));
        QVERIFY(activar(&lista));
        QCOMPARE(lista.ordenesMarcadas(), QList<int>());

        lista.pedirTexto = [](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(QStringLiteral("Tóner"));
        };
        lista.tbrPrincipal_ButtonClick(QStringLiteral("buscar"));
        // The activation the input box gives back on the desktop.
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&lista, &activation);
        QCOMPARE(grilla.filas(), 1);

        grilla.marcar(0);
        // Cancels the print options, so printing ends without a report.
        QTimer::singleShot(0, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                hijo<QPushButton>(modal, "cmdCancelar")->click();
        });
        lista.tbrPrincipal_ButtonClick(QStringLiteral("imprimir"));
        // Returning from the print dialog keeps both the tick and the search.
        QVERIFY(activar(&lista));
        QCOMPARE(lista.ordenesMarcadas().size(), 1);
        QCOMPARE(grilla.filas(), 1);

        // A real return from another window rereads: both orders show again, unticked.
        QVERIFY(activar(&otra));
        QVERIFY(activar(&lista));
        QCOMPARE(grilla.filas(), 2);
        QCOMPARE(lista.ordenesMarcadas(), QList<int>());
    }

    // ------------------------------------------------------------ state changes

    // No state writes nothing; a refusal and a No leave the dialog open for
    // another choice; Yes changes the orders and names the unauthorised.
    void stateChangeDialog()
    {
        OrdenCompra autorizada = ordenDePrueba({precioDePrueba(fijo::papelera, 1, "USD", true)});
        autorizada.autorizanteId = fijo::beto;
        const int una = guardada(autorizada);
        const int sinAutorizar = guardada(ordenDePrueba());
        RecordingMessageSink sink;
        // One authorised order and one that is not, both still pending.
        frmProcesar dialogo({una, sinAutorizar});
        dialogo.open();
        QComboBox *estados = hijo<QComboBox>(&dialogo, "cboEstado");
        // No state is chosen at first, and Aceptar with none does nothing and says nothing.
        QCOMPARE(estados->currentIndex(), -1);
        QPushButton *aceptar = hijo<QPushButton>(&dialogo, "cmdAceptar");
        aceptar->click();
        QCOMPARE(mensajes(sink), QString());
        QVERIFY(dialogo.isVisible());

        // Index 1 is "En trámite". Ana holds no permission to pass orders to it, so the dialog
        // refuses and stays open.
        estados->setCurrentIndex(1);
        aceptar->click();
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Atención: Usted no está autorizado a pasar Ordenes de Compra al "
                                "estado En trámite."));
        QVERIFY(dialogo.isVisible());

        // Carla holds that permission in module 2; her login is written in upper case, and it
        // still matches.
        estado().LoginActual = QStringLiteral("CARLA");
        sink.messages.clear();
        // No to the confirmation leaves both orders pending and the dialog open.
        sink.answers = {MessageAnswer::No};
        aceptar->click();
        QCOMPARE(mensajes(sink),
                 QStringLiteral("Confirme: ¿ Está seguro que desea pasar a En trámite las Ordenes "
                                "de Compra seleccionadas ?"));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(test::filas(QStringLiteral("SELECT DISTINCT OrdEstado FROM ordenes")),
                 QStringLiteral("Pendiente"));

        sink.messages.clear();
        // No answer is queued now and the change goes ahead. The confirmation is followed by a
        // note naming the unauthorised order, and the dialog closes.
        aceptar->click();
        QCOMPARE(sink.messages.size(), 2);
        QCOMPARE(sink.messages.at(1).text,
                 QStringLiteral("No es posible pasar a En trámite la Orden Numero: %1 porque no "
                                "está autorizada.")
                     .arg(sinAutorizar));
        QCOMPARE(sink.messages.at(1).icon, MessageIcon::None);
        QVERIFY(!dialogo.isVisible());
        // Only the authorised order moves, and it records Carla's id (13) as ProcesadoId. The
        // other stays pending with 0.
        QCOMPARE(test::filas(QStringLiteral("SELECT OrdEstado, ProcesadoId FROM ordenes "
                                            "ORDER BY OrdId")),
                 QStringLiteral("En trámite|13; Pendiente|0"));
    }
    // ------------------------------------------------------------ reports

    // One order as a sheet: its number, date and time, price and names; what
    // the order lacks prints empty; the footer's date at the left and
    // "Página: p / P" at the right. The list of orders is landscape.
    void orderReports()
    {
        OrdenCompra completa = ordenDePrueba({precioDePrueba(fijo::libreria, 1234.5, "USD", true)});
        completa.autorizanteId = fijo::beto;
        const int conTodo = guardada(completa);
        // An order without prices, so its price and supplier must print empty.
        const int sinPrecio = guardada(ordenDePrueba());
        // Runs a query into a Recordset; a failed query yields empty rows, which the PDF checks
        // then reveal.
        const auto filas = [](const QString &sql, const QVariantList &values) {
            Recordset rows;
            AbrirRecordset(sql, rows, values);
            return rows;
        };
        const QString hoja = test::testRoot() + QStringLiteral("/orden.pdf");
        // Renders both orders through the single-order layout into one PDF, one sheet each.
        QVERIFY(reports::renderToPdf(
            reports::dtrOrden().layout,
            filas(QStringLiteral("SELECT * FROM v_ordenes_preciosaceptados WHERE OrdId IN (?, ?) "
                                 "ORDER BY OrdId"),
                  {conTodo, sinPrecio}),
            hoja));
        const QString texto = pdfATexto(hoja);
        const QStringList enOrden{
            QStringLiteral("Fecha:\\s+14/03/2025\\s+ORDEN DE COMPRA Nº:\\s+%1\\s+Hora:\\s+09:26")
                .arg(conTodo),
            QStringLiteral("Detalle:\\s+Resma A4 100% \"blanca\""),
            QStringLiteral("Cantidad:\\s+3.5\\s+Caja\\s+USD\\s+1234.50"),
            QStringLiteral("Proveedor:\\s+Librería Ñandú"),
            QStringLiteral("Solicitante:\\s+Ana Solicitante\\s+Centro de Costo:\\s+Administración"),
            QStringLiteral("Autorizó:\\s+Beto Autorizante\\s+Sector:\\s+Compras"),
            QStringLiteral("Prioridad:\\s+Urgente\\s+Entregar en:\\s+Depósito central"),
            QStringLiteral("Comentario:\\s+Para el cierre d'año"),
            QStringLiteral("ORDEN DE COMPRA Nº:\\s+%1").arg(sinPrecio),
            QStringLiteral("Cantidad:\\s+3.5\\s+Caja\\s*\\n"),
            QStringLiteral("Proveedor:\\s*\\n"),
            QStringLiteral("Autorizó:\\s+Sector:"),
            QStringLiteral("\\S.*\\s+Página:\\s+1\\s+/\\s+1"),
        };
        // Each pattern is searched from where the previous match ended, so the texts must appear
        // in this order: the full order's sheet, then the priceless one, then the footer.
        qsizetype desde = 0;
        for (const QString &patron : enOrden) {
            const QRegularExpressionMatch hallado = QRegularExpression(patron).match(texto, desde);
            QVERIFY2(hallado.hasMatch(), qPrintable(patron + QStringLiteral(" in\n") + texto));
            desde = hallado.capturedEnd();
        }
        // No "0.00" anywhere: a missing price prints empty, never as zero.
        QVERIFY(!texto.contains(QStringLiteral("0.00")));
        // The single-order sheet is portrait A4.
        QCOMPARE(tamanoPagina(hoja), QStringLiteral("595x842"));

        const QString lista = test::testRoot() + QStringLiteral("/ordenes.pdf");
        QVERIFY(reports::renderToPdf(
            reports::dtrOrdenes().layout,
            filas(QStringLiteral("SELECT * FROM v_ordenes_preciosaceptados ORDER BY OrdId"), {}),
            lista));
        const QString listado = pdfATexto(lista);
        // The listing's headers followed by both orders' rows. The priceless order goes straight
        // from its description to its sector.
        QVERIFY2(QRegularExpression(QStringLiteral(
                     "ORDENES DE COMPRA\\s+Fecha y Hora\\s+Cantidad\\s+Unidad de Compra\\s+Detalle"
                     "\\s+Precio\\s+Moneda\\s+Sector\\s+Centro de Costo\\s+14/03/25 09:26\\s+3.5\\s+"
                     "Caja\\s+Resma A4 100% \"blanca\"\\s+1234.50\\s+USD\\s+Compras\\s+"
                     "Administración\\s+14/03/25 09:26\\s+3.5\\s+Caja\\s+Resma A4 100% \"blanca\""
                     "\\s+Compras"))
                     .match(listado)
                     .hasMatch(),
                 qPrintable(listado));
        // The listing of orders is landscape A4.
        QCOMPARE(tamanoPagina(lista), QStringLiteral("842x595"));
    }

    // ------------------------------------------------------------ languages

    // The state filter, shown through the registry as nothing in the program
    // shows it: the three states the list may show ("Anulada" is not
    // offered), the first chosen; Filtrar shows the list with the orders of
    // the chosen state, read anew, and closes; Atras only closes.
    void stateFilter_data()
    {
        QTest::addColumn<QString>("antes");   // the list's view before; empty: not open
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("despues"); // the list's view and its rows; empty: not open
        QTest::newRow("Pendiente, list not open")
            << QString() << QStringLiteral("Pendiente") << QStringLiteral("cmdFiltrar")
            << QStringLiteral("Pendiente: 1");
        QTest::newRow("En trámite, list on another view")
            << QStringLiteral("Pendiente") << QStringLiteral("En trámite")
            << QStringLiteral("cmdFiltrar") << QStringLiteral("En trámite: 1");
        QTest::newRow("Cumplida, list already on it, read anew")
            << QStringLiteral("Cumplida") << QStringLiteral("Cumplida")
            << QStringLiteral("cmdFiltrar") << QStringLiteral("Cumplida: 2");
        QTest::newRow("Atras, list not open") << QString() << QStringLiteral("Cumplida")
                                              << QStringLiteral("cmdAtras") << QString();
        QTest::newRow("Atras, list on another view")
            << QStringLiteral("Pendiente") << QStringLiteral("Cumplida")
            << QStringLiteral("cmdAtras") << QStringLiteral("Pendiente: 1");
    }
    void stateFilter()
    {
        QFETCH(QString, antes);
        QFETCH(QString, elegido);
        QFETCH(QString, boton);
        QFETCH(QString, despues);
        // Stores an order and sets its state directly, to fill every state the list can filter on.
        const auto enEstado = [](const QString &estado) {
            const int ordId = guardada(ordenDePrueba());
            QVERIFY(ordId > 0);
            QVERIFY(ConexionPrincipal()
                        ->execute(QStringLiteral("UPDATE ordenes SET OrdEstado = ? WHERE OrdId = ?"),
                                  {estado, ordId})
                        .ok);
        };
        // One order per state, so each view starts with 1 row.
        for (const QString &estado : estados::todos)
            enEstado(estado);
        FormRegistry &forms = FormRegistry::instance();
        // Reads "state: rows" from the open list, or an empty string when the list is not open.
        const auto vista = [&forms] {
            QWidget *lista = forms.openForm(QStringLiteral("frmOrdenes"));
            return lista ? hijo<QComboBox>(lista, "cboEstado")->currentText() + QStringLiteral(": ")
                    + QString::number(GrillaOrdenes(lista).filas())
                         : QString();
        };
        if (!antes.isEmpty()) {
            auto *lista = qobject_cast<frmOrdenes *>(forms.show(QStringLiteral("frmOrdenes")));
            QVERIFY(lista);
            elegir(hijo<QComboBox>(lista, "cboEstado"), antes);
            QCOMPARE(vista(), antes + QStringLiteral(": 1"));
            // A change the list has not read yet.
            enEstado(estados::cumplida);
        }

        RecordingMessageSink sink;
        // Shown through the registry, with its title and prompt checked in Spanish.
        QWidget *filtro = forms.show(QStringLiteral("frmFiltrar"));
        QVERIFY(filtro);
        QCOMPARE(filtro->windowTitle(), QStringLiteral("Filtrar - Pexalo"));
        QCOMPARE(hijo<QLabel>(filtro, "lblFiltrarPor")->text(),
                 QStringLiteral("Seleccione el Estado para Filtrar:"));
        QComboBox *estadosFiltro = hijo<QComboBox>(filtro, "cboFiltrarPor");
        QVERIFY(!estadosFiltro->isEditable());
        QStringList ofrecidos;
        for (int i = 0; i < estadosFiltro->count(); ++i)
            ofrecidos.append(estadosFiltro->itemText(i));
        QCOMPARE(ofrecidos, (QStringList{QStringLiteral("Pendiente"), QStringLiteral("En trámite"),
                                         QStringLiteral("Cumplida")}));
        QCOMPARE(estadosFiltro->currentText(), QStringLiteral("Pendiente"));
        elegir(estadosFiltro, elegido);
        // Filtrar or Atras, pressed by the row's button name.
        hijo<QPushButton>(filtro, qPrintable(boton))->click();
        // Flushes the deferred deletion so openForm confirms the filter is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!forms.openForm(QStringLiteral("frmFiltrar")));
        // Filtrar leaves the list open on the chosen state, freshly read; Atras leaves the list as
        // it was, or still not open.
        QCOMPARE(vista(), despues);
        QCOMPARE(mensajes(sink), QString());
    }

    // The captions, labels, command bar and headers that the order windows
    // translate; the texts they keep in Spanish stay so.
    void translated()
    {
        // Language 2 is read from lang.db, and the English texts below come from it.
        const TextosDeLangDb textos(2);
        Formulario f;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Purchase order details - Pexalo"));
        QCOMPARE(hijo<QLabel>(f.form.get(), "lblLabels_0")->text(), QStringLiteral("Order number:"));
        QCOMPARE(hijo<QLabel>(f.form.get(), "lblLabels_16")->text(), QStringLiteral("Payment terms:"));
        // Button 3 is the English caption that stands where "G + N" is in Spanish.
        QCOMPARE(test::commandButton(f.form.get(), 3)->text(), QStringLiteral("S + N"));
        QCOMPARE(test::commandButton(f.form.get(), 0)->toolTip(),
                 QStringLiteral("Enter a new purchase order"));
        QCOMPARE(hijo<QTreeWidget>(f.form.get(), "grdPrecios")->headerItem()->text(8),
                 QStringLiteral("Valid until"));
        // These two captions are not translated and keep their Spanish text.
        QCOMPARE(hijo<QLabel>(f.form.get(), "lblPrecio")->text(), QStringLiteral("Precio:"));
        QCOMPARE(hijo<QCheckBox>(f.form.get(), "chkAutorizo")->text(), QStringLiteral("Autorizó:"));

        frmOrdenes lista;
        QCOMPARE(lista.windowTitle(), QStringLiteral("Purchase orders - Pexalo"));
        QCOMPARE(hijo<QAction>(&lista, "abrir")->toolTip(),
                 QStringLiteral("Open the selected purchase order"));
        QCOMPARE(GrillaOrdenes(&lista).vista->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Qty"));
        // State names stay in Spanish in the filter box.
        QCOMPARE(hijo<QComboBox>(&lista, "cboEstado")->itemText(1), QStringLiteral("En trámite"));
        // The report captions are translated through Traducir when they are read, not stored
        // translated in the layouts.
        QCOMPARE(Traducir(reports::dtrOrdenes().layout.caption), QStringLiteral("Order report"));
        QCOMPARE(Traducir(reports::dtrOrden().layout.caption), QStringLiteral("Purchase order"));
    }
};

PEXALO_TEST_MAIN(TestFormOrdenes)
#include "tst_formordenes.moc"
