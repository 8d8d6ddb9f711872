// The product pick list driven as the purchase-order form uses it, on every
// engine: the products whose description holds the text as typed, deactivated
// ones included, with their category's name; typing a character picks at
// once while moving keys move; the close box is Cancel.
#include "PickListFixture.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/frmGrillaProductos.h"
#include "data/Conexiones.h"

#include <QPushButton>
#include <QTableView>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// Every test reaches the grid through this object name, so the dialog's product table must keep
// the name "dtgProductos".
QTableView *grid(QDialog *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("dtgProductos"));
}

// Turns a selection into one comparable line, such as "picked 1 [Aspirina 500 mg]" or, after a
// cancel, "cancelled 0 []", because the tests expect a cancelled selection to carry no id and no
// description.
QString describe(const SeleccionProducto &picked)
{
    return QStringLiteral("%1 %2 [%3]")
        .arg(picked.cancelado ? QStringLiteral("cancelled") : QStringLiteral("picked"))
        .arg(picked.proid)
        .arg(picked.descripcion);
}

} // namespace

// Each test opens the dialog through frmGrillaProductos::elegir and drives it from a whenModal
// callback, so the callback must be registered before elegir is called and must close the dialog,
// or elegir would not return.
class TestGrillaProductos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_prepared;

private slots:
    // Prepares every engine once with the product fixture, and keeps the result per engine name
    // for init to use on each data row.
    void initTestCase() { m_prepared = test::prepareEngines(test::Fixture::Products); }

    // Runs before every data row with the whole preparation map, so the row's engine is in use
    // before the dialog reads products.
    void init() { test::usarMotorConEsquema(m_prepared); }

    // Closing after each row lets the next row open a different engine.
    void cleanup() { CerrarConexion(); }

    // Rows as shown: description | unit | category.
    void listsProductsContainingTheText_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // One row per engine and case, named with the engine first, for example "<engine>:
        // apostrophe".
        for (const TestEngine &engine : test::testEngines()) {
            // Returns the row so the caller can stream text and expected after the engine, in the
            // order the columns were added.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // An empty text lists all twelve products, deactivated ones included, and the trailing
            // empty field marks a product with no category.
            row("every product, in alphabetical order")
                << QString()
                << QStringList{QStringLiteral("Alcohol 70% etílico|litro|"),
                               QStringLiteral("Algodón ¡Oferta!|unidad|Analgésicos"),
                               QStringLiteral("Amoxicilina 250 mg|frasco|Antibióticos"),
                               QStringLiteral("Aspirina 500 mg|caja|Analgésicos"),
                               QStringLiteral("Aspirina Infantil|blíster|Analgésicos"),
                               QStringLiteral("Crema 70 por ciento|pomo|Antibióticos"),
                               QStringLiteral("Gasa 10_10 estéril|unidad|Discontinuada"),
                               QStringLiteral("Gasa 10x10 común|unidad|Analgésicos"),
                               QStringLiteral("Ibuprofeno 400 mg|Caja x 20|Analgésicos"),
                               QStringLiteral("Jarabe O'Neill|frasco|Antibióticos"),
                               QStringLiteral("Tubo 3\\4 pulgada|unidad|"),
                               QStringLiteral("Tubo 34 pulgada|unidad|")};
            // Both Aspirina rows come back although the purchase frame's active list holds only
            // "Aspirina 500 mg", so "Aspirina Infantil" is the deactivated one.
            row("deactivated product included, letter case aside")
                << QStringLiteral("ASPIRINA")
                << QStringList{QStringLiteral("Aspirina 500 mg|caja|Analgésicos"),
                               QStringLiteral("Aspirina Infantil|blíster|Analgésicos")};
            row("apostrophe") << QStringLiteral("o'n")
                              << QStringList{QStringLiteral("Jarabe O'Neill|frasco|Antibióticos")};
            // "70%" must not act as a wildcard: as one, "70%" would also match "Crema 70 por
            // ciento".
            row("percent sign is a character")
                << QStringLiteral("70%")
                << QStringList{QStringLiteral("Alcohol 70% etílico|litro|")};
            // As a one-character wildcard, "_" would also let "10_10" match "Gasa 10x10 común".
            row("underscore is a character")
                << QStringLiteral("10_10")
                << QStringList{QStringLiteral("Gasa 10_10 estéril|unidad|Discontinuada")};
            // "3\4" must match only the literal backslash and not "Tubo 34 pulgada", which it
            // would if the backslash were taken as an escape.
            row("backslash is a character")
                << QStringLiteral("3\\4")
                << QStringList{QStringLiteral("Tubo 3\\4 pulgada|unidad|")};
            // No match still opens the dialog, with an empty grid.
            row("nothing matches") << QStringLiteral("zzz") << QStringList();
        }
    }
    void listsProductsContainingTheText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QStringList shown;
        // The rows are read while the dialog is open, then it is rejected so that elegir returns.
        test::whenModal<QDialog>([&](QDialog *dialog) {
            shown = test::gridRows(grid(dialog));
            dialog->reject();
        });
        // Blocks until the callback has closed the dialog, so shown is filled by the time of the
        // compare.
        frmGrillaProductos::elegir(text);
        QCOMPARE(shown, expected);
    }

    // The list for "aspirina" holds two rows and stands on the first. A key
    // that leaves the list open is followed by Enter.
    void typingACharacterPicks_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        // For "aspirina" the first row is product 1 and the second is product 8.
        const QString first = QStringLiteral("picked 1 [Aspirina 500 mg]");
        const QString second = QStringLiteral("picked 8 [Aspirina Infantil]");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, int key, const QString &expected) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << key << expected;
            };
            // Letter, digit, space, Enter, Escape and Backspace all pick the current row at once,
            // so even Escape yields the first product rather than a cancel.
            row("letter", Qt::Key_X, first);
            row("digit", Qt::Key_7, first);
            row("space", Qt::Key_Space, first);
            row("Enter", Qt::Key_Return, first);
            row("Escape", Qt::Key_Escape, first);
            row("Backspace", Qt::Key_Backspace, first);
            // Down and Page Down only move to the second row, and the Enter that follows picks it.
            row("down arrow moves", Qt::Key_Down, second);
            row("page down moves", Qt::Key_PageDown, second);
        }
    }
    void typingACharacterPicks()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        test::whenModal<QDialog>([key](QDialog *dialog) {
            QTest::keyClick(grid(dialog), Qt::Key(key));
            // A key that already picked has closed the dialog, so Enter is sent only when it is
            // still open.
            if (dialog->isVisible())
                QTest::keyClick(grid(dialog), Qt::Key_Return);
        });
        QCOMPARE(describe(frmGrillaProductos::elegir(QStringLiteral("aspirina"))), expected);
    }

    void closeBoxIsCancelAfterAPick_data() { test::addEngineRows(); }
    void closeBoxIsCancelAfterAPick()
    {
        // "A" picks the current first "gasa" row, product 6, "Gasa 10_10 estéril".
        test::whenModal<QDialog>([](QDialog *dialog) { QTest::keyClick(grid(dialog), Qt::Key_A); });
        QCOMPARE(describe(frmGrillaProductos::elegir(QStringLiteral("gasa"))),
                 QStringLiteral("picked 6 [Gasa 10_10 estéril]"));
        // The close box on a fresh call gives "cancelled 0 []", so nothing from the earlier pick
        // carries into the next elegir.
        test::whenModal<QDialog>([](QDialog *dialog) { dialog->close(); });
        QCOMPARE(describe(frmGrillaProductos::elegir(QStringLiteral("gasa"))),
                 QStringLiteral("cancelled 0 []"));
    }

    void seleccionarOnAnEmptyListKeepsItOpen_data() { test::addEngineRows(); }
    void seleccionarOnAnEmptyListKeepsItOpen()
    {
        // Collects the messages raised during elegir so their text and title can be checked; it
        // has to exist before the dialog opens.
        RecordingMessageSink sink;
        bool openAfterwards = false;
        test::whenModal<QDialog>([&](QDialog *dialog) {
            // "nada" leaves the grid empty, so picking shows the warning and the dialog stays
            // open; the visibility is read before Cancel closes it.
            QTest::keyClick(grid(dialog), Qt::Key_A);
            openAfterwards = dialog->isVisible();
            // Cancel is what makes elegir return here, with a cancelled selection.
            dialog->findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->click();
        });
        const SeleccionProducto picked = frmGrillaProductos::elegir(QStringLiteral("nada"));
        QVERIFY(openAfterwards);
        QVERIFY(picked.cancelado);
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("No ha seleccionado ningún Producto de la lista.")});
        QCOMPARE(sink.messages.at(0).title, QStringLiteral("Seleccionar"));
    }
};

PEXALO_TEST_MAIN(TestGrillaProductos)
#include "tst_frmgrillaproductos.moc"
