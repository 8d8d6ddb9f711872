// The stock forms in another language, with the translations the program
// ships: every text they pass through the translation has its row in
// lang.db, and the texts they keep in Spanish stay so.
#include "EntornoStock.h"

#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "documents/frmAgregarProducto.h"
#include "stock/frmBusquedaLotes.h"
#include "stock/frmBusquedaStock.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>

#include <memory>

using namespace pexalo;
using pexalo::test::TestEngine;

namespace {

const QString translationDataSource = QStringLiteral("PEXALO_LANG_TEST");

std::unique_ptr<QWidget> crear(const QString &form)
{
    // The form name is compared exactly, and any name other than the first two builds a
    // frmBusquedaStock, so a misspelt name in the data is read from that form.
    if (form == QLatin1String("frmAgregarProducto")) {
        auto dialog = std::make_unique<frmAgregarProducto>();
        dialog->agregando = false;
        dialog->txtCantidad(); // loads it
        return dialog;
    }
    if (form == QLatin1String("frmBusquedaLotes"))
        return std::make_unique<frmBusquedaLotes>();
    return std::make_unique<frmBusquedaStock>();
}

// "text", "toolTip" or "header:N" of a control; the form's caption for "".
QString leer(QWidget *form, const QString &name, const QString &aspecto)
{
    // An empty control name reads the form itself. findChild searches all descendants by object
    // name, so controls inside frames are found too.
    QWidget *widget = name.isEmpty() ? form : form->findChild<QWidget *>(name);
    if (!widget)
        return QStringLiteral("<no control>");
    // The caption row is recognised by its empty control name alone, so its "caption" aspect is
    // never examined.
    if (name.isEmpty())
        return widget->windowTitle();
    if (aspecto == QLatin1String("toolTip"))
        return widget->toolTip();
    // "header:" is seven characters long, so mid(7) is the column number: "header:3" gives column
    // 3, the fourth header. A non-numeric tail gives 0.
    if (aspecto.startsWith(QLatin1String("header:"))) {
        auto *grid = qobject_cast<QTableView *>(widget);
        return grid->model()->headerData(aspecto.mid(7).toInt(), Qt::Horizontal).toString();
    }
    // The casts run in this order: labels, then every button kind (push, check, radio), then group
    // boxes. So a "text" row for a frame compares the group box's title.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return frame->title();
    // The sentinel strings make QCOMPARE show a readable mismatch instead of failing silently on
    // an empty text.
    return QStringLiteral("<no text>");
}

} // namespace

class TestTraduccionStock : public QObject {
    Q_OBJECT

    test::RecordingMessageSink sink;

private slots:
    void initTestCase()
    {
        // Every engine's schema is put in place once, before any form is built.
        test::instalarEsquemas();
        // lang.db is looked for beside the test executable.
        const QString langDb = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
        // An empty string means the data source was registered.
        const QString error = test::registerSqliteDataSource(translationDataSource, langDb);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(translationDataSource, {});
    }

    // This closes the translation connection opened in initTestCase.
    void cleanupTestCase() { ConexionSecundaria()->close(); }

    // The translations do not depend on the engine: the forms load over SQLite.
    void init()
    {
        // The language is set before each row so the forms built in textos() read translated
        // texts. cleanup puts back the value 1.
        estado().IdiomaActual = 2;
        estado().LoteUnico = QStringLiteral("No");
        // The first engine of the run serves every row, and dejarMotor in cleanup releases it.
        test::usarMotor(test::testEngines().constFirst());
        // The pattern "." matches any non-empty message, so any warning while a form is built
        // fails that row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    }

    void cleanup()
    {
        estado().IdiomaActual = 1;
        test::dejarMotor();
    }

    void textos_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("aspecto");
        QTest::addColumn<QString>("esperado");
        const auto row = [](const char *form, const char *control, const char *aspecto,
                            const QString &esperado) {
            // The tag joins form, control and aspect. The caption rows have an empty control,
            // giving tags such as "frmAgregarProducto  caption" with two spaces.
            QTest::addRow("%s %s %s", form, control, aspecto)
                << QString::fromLatin1(form) << QString::fromLatin1(control)
                << QString::fromLatin1(aspecto) << esperado;
        };
        // Every expected caption is the translated title followed by this suffix.
        const QString titulo = QStringLiteral(" - ") + applicationTitle();

        const char *agregar = "frmAgregarProducto";
        row(agregar, "", "caption", QStringLiteral("Add product") + titulo);
        // Plain literals convert to the lambda's QString parameter. Captions are built as QString
        // so titulo can be appended.
        row(agregar, "lblLabels_0", "text", "Quantity:");
        row(agregar, "lblLabels_1", "text", "Batch:");
        row(agregar, "lblLabels_2", "text", "Code:");
        row(agregar, "lblLabels_3", "text", "Batch number:");
        row(agregar, "lblLabels_4", "text", "Received:");
        row(agregar, "lblLabels_5", "text", "Expiry:");
        row(agregar, "lblLabels_6", "text", "Location:");
        row(agregar, "fraTipoEgreso", "text", "Type of outgoing movement:");
        row(agregar, "fraNuevoLote", "text", "New batch");
        row(agregar, "optTipos_0", "text", "Outgoing / Sale");
        row(agregar, "optTipos_1", "text", "Another batch:");
        row(agregar, "cmdNuevoLote", "toolTip", "Add a new batch");
        row(agregar, "cmdNuevoLote2", "toolTip", "Add a new batch");
        row(agregar, "cmdGuardarLote", "toolTip", "Save the changes");
        row(agregar, "cmdCancelarLote", "toolTip", "Cancels the operation");
        row(agregar, "lblLotes", "text", "SELECT THE BATCH");
        row(agregar, "dtgLotes", "header:0", "Batch");
        row(agregar, "dtgLotes", "header:1", "Number");
        row(agregar, "dtgLotes", "header:2", "Location");
        row(agregar, "dtgLotes", "header:3", "Quantity");
        row(agregar, "dtgLotes", "header:4", "Date received");
        row(agregar, "dtgLotes", "header:5", "Expiry date");
        row(agregar, "cmdAceptar", "text", "OK");
        row(agregar, "cmdCancelar", "text", "Cancel");

        const char *lotes = "frmBusquedaLotes";
        row(lotes, "", "caption", QStringLiteral("Filtered report") + titulo);
        row(lotes, "cmdAceptar", "text", "OK");
        row(lotes, "cmdImprimirResumido", "text", "Print summary");
        row(lotes, "cmdImprimirDetallado", "text", "Print in detail");
        row(lotes, "cmdCancelar", "text", "Cancel");
        row(lotes, "lblProductos", "text", "PRODUCT LIST");
        row(lotes, "dtgProductos", "header:0", "Code");
        row(lotes, "dtgProductos", "header:1", "Product description");
        row(lotes, "dtgProductos", "header:2", "Minimum stock");
        row(lotes, "dtgProductos", "header:3", "Quantity in stock");
        // These rows expect Spanish: the text reaches the form unchanged even with the language
        // switched.
        row(lotes, "chkFiltroCategoria", "text", "Filtro por Categoría:");
        row(lotes, "chkFiltroUbicacion", "text", "Filtro por Ubicación:");

        const char *stock = "frmBusquedaStock";
        row(stock, "", "caption", QStringLiteral("Custom search") + titulo);
        row(stock, "lblLabels_0", "text", "Products with stock LESS than:");
        row(stock, "lblLabels_1", "text", "units.");
        row(stock, "lblLabels_2", "text", "Products with stock GREATER than:");
        row(stock, "lblLabels_3", "text", "units.");
        row(stock, "cmdBuscar", "text", "Search");
        row(stock, "cmdImprimir", "text", "Print");
        row(stock, "cmdCerrar", "text", "Back");
        // These three rows likewise expect the form's own Spanish text, not a translation.
        row(stock, "chkFiltroRamos", "text", "Productos de la categoría:");
        row(stock, "chkFiltroVencidos", "text", "Productos vencidos");
        row(stock, "lblStock", "text", "RESULTADOS DE LA BUSQUEDA");
    }
    void textos()
    {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(QString, aspecto);
        QFETCH(QString, esperado);
        // Each row builds a fresh form, and the unique_ptr destroys it at the end, so rows share
        // no widget state.
        const std::unique_ptr<QWidget> widget = crear(form);
        QCOMPARE(leer(widget.get(), control, aspecto), esperado);
    }
};

PEXALO_TEST_MAIN(TestTraduccionStock)
#include "tst_traduccionstock.moc"
