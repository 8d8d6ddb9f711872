// The contact pick list driven as callers use it, on every engine: which
// contacts each kind lists (deactivated ones too), the search text matched
// as typed in either name, what a pick hands back, and every way out other
// than Seleccionar being Cancel with nothing from an earlier use.
#include "PickListFixture.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "data/Conexiones.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// The first three ways accept the current row; the last three are the ways out that must act as
// Cancel.
enum class Way { Button, Enter, DoubleClick, Cancelar, CloseBox, Escape };

QTableView *grid(QDialog *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("dtgContactos"));
}

// The trade names the list shows, in order.
QStringList names(QDialog *dialog)
{
    // gridRows joins each row's cells with "|", and section 0 is the first cell, the trade name.
    QStringList shown;
    for (const QString &row : test::gridRows(grid(dialog)))
        shown.append(row.section(QLatin1Char('|'), 0, 0));
    return shown;
}

// Makes the row with that trade name current, as a click does.
void choose(QDialog *dialog, const QString &name)
{
    const int row = names(dialog).indexOf(name);
    if (row < 0) {
        // init makes any warning that starts with "no row" fail the test row, so a mistyped pick
        // name cannot pass silently.
        qWarning("no row %s", qPrintable(name));
        return;
    }
    QTableView *view = grid(dialog);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // A click at the middle of the row's first cell makes it current, as a user's click would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

void leave(QDialog *dialog, Way way)
{
    QTableView *view = grid(dialog);
    switch (way) {
    case Way::Button:
        dialog->findChild<QPushButton *>(QStringLiteral("cmdSeleccionar"))->click();
        break;
    case Way::Enter:
        // Return is sent to the grid itself, where a user would press it.
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case Way::DoubleClick: {
        // Double-clicks the current row, so the row chosen beforehand, or the grid's initial
        // current row, is the one taken.
        const QRect cell = view->visualRect(view->currentIndex());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    case Way::Cancelar:
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->click();
        break;
    case Way::CloseBox:
        dialog->close();
        break;
    case Way::Escape:
        QTest::keyClick(view, Qt::Key_Escape);
        break;
    }
}

// One use of the shared list: the contacts it offered, and what it handed back.
SeleccionContacto use(const QString &tipo, const QString &text, const QString &pick, Way way,
                      QStringList *offered = nullptr)
{
    // elegir blocks in exec(), so the action is set up first. The lambda copies its arguments,
    // including the offered pointer, and records the names before any pick is made.
    test::whenModal<QDialog>([=](QDialog *dialog) {
        if (offered)
            *offered = names(dialog);
        if (!pick.isEmpty())
            choose(dialog, pick);
        leave(dialog, way);
    });
    return frmGrillaContactos::elegir(tipo, text);
}

QString describe(const SeleccionContacto &picked)
{
    // Two .arg calls fill %1 and %2, then one call fills %3 to %5, e.g. "picked 2 [Droguería
    // Norte] [] []".
    return QStringLiteral("%1 %2 [%3] [%4] [%5]")
        .arg(picked.cancelado ? QStringLiteral("cancelled") : QStringLiteral("picked"))
        .arg(picked.empid)
        .arg(picked.nombrefantasia, picked.ruc, picked.direccion);
}

} // namespace

// Way must be registered with Qt's meta-type system to serve as a QTest data column.
Q_DECLARE_METATYPE(Way)

class TestGrillaContactos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_prepared;

private slots:
    void initTestCase() { m_prepared = test::prepareEngines(test::Fixture::Contacts); }

    void init()
    {
        // The warning rule below is only installed when the row's engine is usable.
        if (!test::usarMotorConEsquema(m_prepared))
            return;
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^no row")));
    }

    void cleanup() { CerrarConexion(); }

    // The list is shared, so each row follows a use of another kind: the kind
    // asked for is the only one that counts. Contacts of the fixture by kind:
    // customers Almacén Centro, O'Higgins Mayorista, Polo Verde and Cliente de
    // Baja (deactivated); suppliers Droguería Norte, Ahorro 100% Natural, Ñandú
    // Insumos and Proveedor Inactivo (deactivated); both Distribuidora Oeste
    // and Punto_Venta. Deactivated contacts are offered, so that the report
    // filters reach their documents.
    void listsContactsOfTheKindAsked_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList suppliers{QStringLiteral("Ahorro 100% Natural"),
                                    QStringLiteral("Distribuidora Oeste"),
                                    QStringLiteral("Droguería Norte"),
                                    QStringLiteral("Ñandú Insumos"),
                                    QStringLiteral("Proveedor Inactivo"),
                                    QStringLiteral("Punto_Venta")};
        const QStringList customers{QStringLiteral("Almacén Centro"),
                                    QStringLiteral("Cliente de Baja"),
                                    QStringLiteral("Distribuidora Oeste"),
                                    QStringLiteral("O'Higgins Mayorista"),
                                    QStringLiteral("Polo Verde"), QStringLiteral("Punto_Venta")};
        const QStringList everyone{
            QStringLiteral("Ahorro 100% Natural"), QStringLiteral("Almacén Centro"),
            QStringLiteral("Cliente de Baja"),     QStringLiteral("Distribuidora Oeste"),
            QStringLiteral("Droguería Norte"),     QStringLiteral("Ñandú Insumos"),
            QStringLiteral("O'Higgins Mayorista"), QStringLiteral("Polo Verde"),
            QStringLiteral("Proveedor Inactivo"),  QStringLiteral("Punto_Venta")};
        const QString clientes = QStringLiteral("Clientes");
        const QString proveedores = QStringLiteral("Proveedores");
        const QString todos = QStringLiteral("Todos");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            row("suppliers") << clientes << proveedores << QString() << suppliers;
            row("customers") << proveedores << clientes << QString() << customers;
            row("all") << clientes << todos << QString() << everyone;
            // An empty kind, used right after Customers, lists everyone and does not keep the
            // earlier kind.
            row("no kind after customers is all") << clientes << QString() << QString() << everyone;
            row("trade name, letter case aside") << todos << proveedores << QStringLiteral("NORTE")
                                                 << QStringList{QStringLiteral("Droguería Norte")};
            // "hnos" appears only in Distribuidora Oeste's legal name, so this row shows that the
            // legal name is searched too.
            row("legal name") << todos << clientes << QStringLiteral("hnos")
                              << QStringList{QStringLiteral("Distribuidora Oeste")};
            row("customer searched among suppliers")
                << todos << proveedores << QStringLiteral("Polo") << QStringList();
            row("deactivated supplier by its name")
                << todos << proveedores << QStringLiteral("Inactivo")
                << QStringList{QStringLiteral("Proveedor Inactivo")};
            row("deactivated customer by its legal name")
                << todos << todos << QStringLiteral("Baja SA")
                << QStringList{QStringLiteral("Cliente de Baja")};
            row("deactivated customer among suppliers")
                << todos << proveedores << QStringLiteral("Baja") << QStringList();
            row("apostrophe") << clientes << todos << QStringLiteral("o'h")
                              << QStringList{QStringLiteral("O'Higgins Mayorista")};
            // Taken as a wildcard, "%" would match every contact; only one name holds the
            // character.
            row("percent sign is a character")
                << clientes << todos << QStringLiteral("%")
                << QStringList{QStringLiteral("Ahorro 100% Natural")};
            // Taken as a wildcard, "o_V" would also match "Polo Verde", whose "o V" fits it in any
            // letter case.
            row("underscore is a character") << clientes << todos << QStringLiteral("o_V")
                                             << QStringList{QStringLiteral("Punto_Venta")};
        }
    }
    void listsContactsOfTheKindAsked()
    {
        QFETCH(QString, previous);
        QFETCH(QString, tipo);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // A first use of another kind, cancelled, leaves the shared list loaded for that kind
        // before the use being checked.
        use(previous, QString(), QString(), Way::Cancelar);
        QStringList offered;
        use(tipo, text, QString(), Way::Cancelar, &offered);
        QCOMPARE(offered, expected);
    }

    void handsBackThePickedContact_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("expected");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            row("Seleccionar") << QString() << QStringLiteral("Almacén Centro") << Way::Button
                               << QStringLiteral("picked 1 [Almacén Centro] [20-11111111-2] "
                                                 "[Calle 1 234]");
            row("Enter, no tax id or address")
                << QString() << QStringLiteral("Droguería Norte") << Way::Enter
                << QStringLiteral("picked 2 [Droguería Norte] [] []");
            row("double click") << QString() << QStringLiteral("Distribuidora Oeste")
                                << Way::DoubleClick
                                << QStringLiteral("picked 3 [Distribuidora Oeste] [30-2] [Ruta 5]");
            // With no pick, the grid's first row is current, and "oeste" leaves only Distribuidora
            // Oeste in the list.
            row("Enter at once takes the first row")
                << QStringLiteral("oeste") << QString() << Way::Enter
                << QStringLiteral("picked 3 [Distribuidora Oeste] [30-2] [Ruta 5]");
        }
    }
    void handsBackThePickedContact()
    {
        QFETCH(QString, text);
        QFETCH(QString, pick);
        QFETCH(Way, way);
        QFETCH(QString, expected);
        QCOMPARE(describe(use(QStringLiteral("Todos"), text, pick, way)), expected);
    }

    // Each way out but Seleccionar is Cancel, even right after a pick and
    // with another row current.
    void everyOtherWayOutIsCancel_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Way>("way");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: Cancelar", qPrintable(engine.name)) << engine << Way::Cancelar;
            QTest::addRow("%s: close box", qPrintable(engine.name)) << engine << Way::CloseBox;
            QTest::addRow("%s: Escape", qPrintable(engine.name)) << engine << Way::Escape;
        }
    }
    void everyOtherWayOutIsCancel()
    {
        QFETCH(Way, way);
        // A first use picks Almacén Centro, so the shared list holds a pick from an earlier use.
        use(QStringLiteral("Todos"), QString(), QStringLiteral("Almacén Centro"), Way::Button);
        const SeleccionContacto picked
            = use(QStringLiteral("Todos"), QString(), QStringLiteral("Polo Verde"), way);
        // The empty result shows that neither the earlier pick nor the current Polo Verde row
        // leaks into a cancelled result.
        QCOMPARE(describe(picked), QStringLiteral("cancelled 0 [] [] []"));
    }

    void seleccionarOnAnEmptyListKeepsItOpen_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Way>("way");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: Seleccionar", qPrintable(engine.name)) << engine << Way::Button;
            QTest::addRow("%s: Enter", qPrintable(engine.name)) << engine << Way::Enter;
        }
    }
    void seleccionarOnAnEmptyListKeepsItOpen()
    {
        QFETCH(Way, way);
        RecordingMessageSink sink;
        bool openAfterwards = false;
        test::whenModal<QDialog>([&](QDialog *dialog) {
            leave(dialog, way);
            // Read inside the modal action while exec() still runs. Cancelar then closes the
            // dialog so elegir can return.
            openAfterwards = dialog->isVisible();
            leave(dialog, Way::Cancelar);
        });
        const SeleccionContacto picked
            = frmGrillaContactos::elegir(QStringLiteral("Todos"), QStringLiteral("nadie"));
        QVERIFY(openAfterwards);
        QVERIFY(picked.cancelado);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.at(0).text,
                 QStringLiteral("No ha seleccionado ningún Contacto de la lista."));
        QCOMPARE(sink.messages.at(0).title, QStringLiteral("Seleccionar"));
        QCOMPARE(sink.messages.at(0).icon, MessageIcon::Information);
    }

    // The purchase-order form's own list leaves the shared one as it was;
    // both close their rows once the caller has its answer.
    void ownListLeavesTheSharedOneAlone_data() { test::addEngineRows(); }
    void ownListLeavesTheSharedOneAlone()
    {
        // Leaves the shared list holding Clientes and contact 1, to be checked after the separate
        // list is used.
        use(QStringLiteral("Clientes"), QString(), QStringLiteral("Almacén Centro"), Way::Button);
        QDialog *ownDialog = nullptr;
        test::whenModal<QDialog>([&](QDialog *dialog) {
            ownDialog = dialog;
            choose(dialog, QStringLiteral("Droguería Norte"));
            leave(dialog, Way::Button);
        });
        // Instancia::Nueva asks for a dialog of its own instead of the shared one.
        const SeleccionContacto own
            = frmGrillaContactos::elegir(QStringLiteral("Proveedores"), QString(), nullptr,
                                         frmGrillaContactos::Instancia::Nueva);
        frmGrillaContactos *shared = frmGrillaContactos::instancia();
        QVERIFY(ownDialog != shared);
        QCOMPARE(describe(own), QStringLiteral("picked 2 [Droguería Norte] [] []"));
        // The shared list keeps the kind and the pick from its own earlier use.
        QCOMPARE(shared->tipo + QLatin1Char(' ') + QString::number(shared->empid),
                 QStringLiteral("Clientes 1"));
        QCOMPARE(names(shared), QStringList());
    }
};

PEXALO_TEST_MAIN(TestGrillaContactos)
#include "tst_frmgrillacontactos.moc"
