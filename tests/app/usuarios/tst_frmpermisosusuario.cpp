// The permissions form on every engine: what it shows at load, the module and
// permission combos with their descriptions, grants and revocations seen at
// once by TienePermiso and TienePermisoModulo, a repeated grant that changes
// nothing and says nothing, and the refusal without a module and permission.
#include "UsuariosFixture.h"

#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "app/usuarios/frmPermisosUsuario.h"
#include "data/Conexiones.h"
#include "data/StatementFailure.h"
#include "core/Usuarios.h"
#include "platform/MessageSink.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <memory>

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

QComboBox *modulos(const QWidget *form)
{
    return form->findChild<QComboBox *>(u"dtcModulos"_s);
}

QComboBox *permisos(const QWidget *form)
{
    return form->findChild<QComboBox *>(u"dtcPermisos"_s);
}

QString label(const QWidget *form, const QString &name)
{
    return form->findChild<QLabel *>(name)->text();
}

QTableView *grid(const QWidget *form)
{
    return form->findChild<QTableView *>(u"dtgLista"_s);
}

void click(QWidget *form, const QString &name)
{
    form->findChild<QPushButton *>(name)->click();
}

// Picks an entry of a data combo as the user does; "" picks nothing.
void pick(QComboBox *combo, const QString &text)
{
    // An empty text gives index -1, which clears the selection. A text with no match also gives -1
    // from findText, but the QVERIFY2 reports it by name. For example, pick(combo, "") clears the
    // combo, while pick(combo, "Nada") fails the check.
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    QVERIFY2(text.isEmpty() || index >= 0, qPrintable(u"no entry "_s + text));
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal a user's choice sends. It is
    // emitted here so the form reacts as it would to a click. It is emitted only for a real entry,
    // so clearing a combo triggers none of those reactions.
    if (index >= 0)
        emit combo->activated(index);
}

// Texts are collected in the combo's own order, so each comparison against a QStringList checks
// the order as well as the contents.
QStringList entries(const QComboBox *combo)
{
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index)
        texts.append(combo->itemText(index));
    return texts;
}

// The module goes first because choosing a module refills the permission combo. A permission
// picked before the module would be lost in that refill.
void choose(QWidget *form, const QString &module, const QString &permission)
{
    pick(modulos(form), module);
    pick(permisos(form), permission);
}

} // namespace

class TestFrmPermisosUsuario : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;
    // These hold ids returned by insertUser, set again in init for every data row.
    int m_juan = 0;
    int m_ana = 0;

    // The form is shown before it is returned. The unique_ptr destroys it when the test function
    // ends.
    std::unique_ptr<frmPermisosUsuario> open(int usuId, const QString &login)
    {
        auto form = std::make_unique<frmPermisosUsuario>(usuId, login);
        form->show();
        return form;
    }

private slots:
    // Engines are prepared once per run. The errors it returns are handed to startUsuariosRow at
    // the start of each row.
    void initTestCase() { m_installErrors = test::prepareUsuariosEngines(); }
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Each engine row starts with two users; ana holds Ventas "Todo".
    void init()
    {
        // init runs before every data row and reads that row's "engine" column. Every _data
        // function must therefore provide it, either through addEngineRows or through its own
        // columns.
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        test::startUsuariosRow(engine, m_installErrors);
        m_juan = test::insertUser(u"juan"_s, QString(), u"Juan Pérez"_s);
        m_ana = test::insertUser(u"ana"_s, QString(), u"Ana Gómez"_s);
        // ana's grant (ModId 5, PerId 11) exists in every row. Later tests use it to show that
        // changes to juan leave another user's grants alone.
        QVERIFY(test::ejecutar(u"INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES (?, 5, 11)"_s,
                          {m_ana}));
        // From here on, any warning beginning with this text fails the current test.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    // The main connection closes after every row. The secondary connection closes only once, in
    // cleanupTestCase.
    void cleanup() { CerrarConexion(); }

    void loadShowsTheUserAndItsGrants_data() { test::addEngineRows(); }
    void loadShowsTheUserAndItsGrants()
    {
        // juan gets ModId 3 / PerId 9 and ModId 1 / PerId 2. The grid must show exactly these two
        // rows, without ana's Ventas row.
        QVERIFY(test::ejecutar(u"INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES (?, 3, 9), "
                          "(?, 1, 2)"_s,
                          {m_juan, m_juan}));
        auto form = open(m_juan, u"juan"_s);
        QCOMPARE(form->windowTitle(), u"Permisos de acceso - "_s + applicationTitle());
        QCOMPARE(label(form.get(), u"lblUsuario"_s), u"juan"_s);
        QCOMPARE(entries(modulos(form.get())),
                 QStringList({u"Contactos"_s, u"Compras"_s, u"Stock"_s, u"Presupuestos"_s,
                              u"Ventas"_s, u"Herramientas"_s}));
        // At load no module is chosen, and the permission combo stays empty until a module is
        // picked.
        QCOMPARE(modulos(form.get())->currentIndex(), -1);
        QCOMPARE(permisos(form.get())->count(), 0);
        // Only this user's grants.
        QCOMPARE(test::gridRows(grid(form.get())),
                 QStringList({u"juan|Contactos|Solo lectura"_s, u"juan|Stock|Limitado"_s}));
    }

    void moduleFillsItsPermissions_data() { test::addEngineRows(); }
    void moduleFillsItsPermissions()
    {
        // These give PerId 3 and PerId 6 their own descriptions. The checks below can then tell
        // which permission each label reads from.
        QVERIFY(test::ejecutar(u"UPDATE permisos SET Descripcion = ? WHERE PerId = 3"_s,
                          {u"Todas las órdenes de compra"_s}));
        QVERIFY(test::ejecutar(u"UPDATE permisos SET Descripcion = ? WHERE PerId = 6"_s,
                          {u"Autoriza órdenes"_s}));
        // This adds module 7 with no permissions, to exercise the empty case further down.
        QVERIFY(test::ejecutar(u"INSERT INTO modulos (ModId, Nombre) VALUES (7, ?)"_s, {u"Vacío"_s}));
        auto form = open(m_juan, u"juan"_s);

        pick(modulos(form.get()), u"Compras"_s);
        QCOMPARE(entries(permisos(form.get())),
                 QStringList({u"Todo"_s, u"Solicitar"_s, u"Pasar a En trámite"_s, u"Autorizar"_s,
                              u"Pasar a Cumplida"_s}));
        // Picking a module fills the permission combo but leaves no permission chosen.
        QCOMPARE(permisos(form.get())->currentIndex(), -1);
        // The module's description is its first permission's.
        QCOMPARE(label(form.get(), u"lblDescripcionModulo"_s), u"Todas las órdenes de compra"_s);
        pick(permisos(form.get()), u"Autorizar"_s);
        QCOMPARE(label(form.get(), u"lblDescripcionPermiso"_s), u"Autoriza órdenes"_s);

        // A module without permissions leaves both empty.
        pick(modulos(form.get()), u"Vacío"_s);
        QCOMPARE(permisos(form.get())->count(), 0);
        QCOMPARE(label(form.get(), u"lblDescripcionModulo"_s), QString());
        // The extra module is deleted only if every check above passed, because a failing QCOMPARE
        // returns first.
        QVERIFY(test::ejecutar(u"DELETE FROM modulos WHERE ModId = 7"_s));
    }

    // However long the descriptions, each control keeps its own room: the
    // descriptions above the grid, the grid above the buttons.
    void longDescriptionsKeepTheLayout_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // The layout check runs on the first engine only.
        QTest::newRow("sqlite") << test::testEngines().constFirst();
    }
    void longDescriptionsKeepTheLayout()
    {
        // As long as the column holds.
        const QString longText = QStringList(7, u"Todas las operaciones de compras"_s).join(u' ');
        // Every ModId 2 permission gets the long text. Both the module label, which reads the
        // first permission, and the Autorizar label then show it.
        QVERIFY(test::ejecutar(u"UPDATE permisos SET Descripcion = ? WHERE ModId = 2"_s, {longText}));
        auto form = open(m_juan, u"juan"_s);
        // The test waits for the window to be exposed so the layout has real sizes before anything
        // is measured.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        choose(form.get(), u"Compras"_s, u"Autorizar"_s);
        // Posted events are flushed and then processed, so layout requests caused by the new label
        // texts take effect before the geometries are read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        // Each control's top-left corner is mapped into form coordinates. Controls inside nested
        // layouts measure from their own parents, so this is needed to compare them.
        const auto geometry = [&form](const QString &name) {
            const auto *control = form->findChild<QWidget *>(name);
            return QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        };
        // QRect::bottom is top + height - 1, so a strict < means the two controls do not overlap
        // by even one pixel.
        QVERIFY(geometry(u"lblDescripcionModulo"_s).bottom() < geometry(u"lblLabels_2"_s).top());
        QVERIFY(geometry(u"lblDescripcionPermiso"_s).bottom() < geometry(u"dtgLista"_s).top());
        QVERIFY(geometry(u"dtgLista"_s).bottom() < geometry(u"cmdAtras"_s).top());
        QVERIFY(geometry(u"cmdAtras"_s).bottom() < form->height());
    }

    void grantsAndRevocationsCountAtOnce_data() { test::addEngineRows(); }
    void grantsAndRevocationsCountAtOnce()
    {
        // This records every message shown while it lives. The empty list checked at the end means
        // no step produced a message.
        RecordingMessageSink messages;
        auto form = open(m_juan, u"juan"_s);
        // Each TienePermisoModulo and TienePermiso call right after a click checks the stored
        // grants directly, with no reopening of the form.
        QVERIFY(!TienePermisoModulo(m_juan, u"Contactos"_s));

        choose(form.get(), u"Contactos"_s, u"Solo lectura"_s);
        click(form.get(), u"cmdAgregar"_s);
        QVERIFY(TienePermisoModulo(m_juan, u"Contactos"_s));
        QVERIFY(TienePermiso(m_juan, u"Contactos"_s, u"Solo lectura"_s));
        QVERIFY(!TienePermiso(m_juan, u"Contactos"_s, u"Todo"_s));
        QCOMPARE(test::gridRows(grid(form.get())), QStringList{u"juan|Contactos|Solo lectura"_s});

        choose(form.get(), u"Stock"_s, u"Todo"_s);
        click(form.get(), u"cmdAgregar"_s);
        QVERIFY(TienePermiso(m_juan, u"Stock"_s, u"Todo"_s));

        choose(form.get(), u"Contactos"_s, u"Solo lectura"_s);
        click(form.get(), u"cmdQuitar"_s);
        QVERIFY(!TienePermisoModulo(m_juan, u"Contactos"_s));
        QVERIFY(TienePermiso(m_juan, u"Stock"_s, u"Todo"_s));
        QCOMPARE(test::gridRows(grid(form.get())), QStringList{u"juan|Stock|Todo"_s});

        // Another user's grants are left alone.
        QVERIFY(TienePermiso(m_ana, u"Ventas"_s, u"Todo"_s));
        QCOMPARE(messages.texts(), QStringList());
    }

    // A grant or a revocation the database refuses is told, changes nothing,
    // and leaves the grid showing what the user holds: no list read again
    // that could show every permission gone.
    void refusedChangeKeepsTheGrid_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("permiso");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: grant", qPrintable(engine.name))
                << engine << u"cmdAgregar"_s << u"Contactos"_s << u"Solo lectura"_s;
            QTest::addRow("%s: revocation", qPrintable(engine.name))
                << engine << u"cmdQuitar"_s << u"Stock"_s << u"Todo"_s;
        }
    }
    void refusedChangeKeepsTheGrid()
    {
        QFETCH(QString, boton);
        QFETCH(QString, modulo);
        QFETCH(QString, permiso);
        RecordingMessageSink messages;
        auto form = open(m_juan, u"juan"_s);
        // A first grant made without any failure gives the grid a row that the refused change must
        // leave in place.
        choose(form.get(), u"Stock"_s, u"Todo"_s);
        click(form.get(), u"cmdAgregar"_s);
        QCOMPARE(messages.texts(), QStringList());

        choose(form.get(), modulo, permiso);
        {
            StatementFailure failure(*ConexionPrincipal(), 1);
            click(form.get(), boton);
            // fired() proves the click reached the database and met the failure, so the checks
            // below test a refused change rather than one never attempted.
            QVERIFY(failure.fired());
        }
        QVERIFY(TienePermiso(m_juan, u"Stock"_s, u"Todo"_s));
        QVERIFY(!TienePermisoModulo(m_juan, u"Contactos"_s));
        QCOMPARE(test::gridRows(grid(form.get())), QStringList{u"juan|Stock|Todo"_s});
        // At least one message is required. Only the opening sentences are fixed, so any text
        // after the blank line may vary.
        QVERIFY(!messages.messages.isEmpty());
        for (const QString &texto : messages.texts())
            QVERIFY2(texto.startsWith(u"La base de datos no pudo completar la operación. No se "
                                      "guardó nada.\n\n"_s),
                     qPrintable(texto));
    }

    void repeatedGrantIsHarmless_data() { test::addEngineRows(); }
    void repeatedGrantIsHarmless()
    {
        RecordingMessageSink messages;
        auto form = open(m_juan, u"juan"_s);
        choose(form.get(), u"Compras"_s, u"Autorizar"_s);
        click(form.get(), u"cmdAgregar"_s);
        // This clicks Agregar a second time on the same form with the same selection.
        click(form.get(), u"cmdAgregar"_s);
        // Granted again from a fresh form too.
        auto again = open(m_juan, u"juan"_s);
        choose(again.get(), u"Compras"_s, u"Autorizar"_s);
        click(again.get(), u"cmdAgregar"_s);

        QCOMPARE(messages.texts(), QStringList());
        // After three grants juan has a single stored row, ModId 2 / PerId 6, alongside ana's own
        // row.
        QCOMPARE(test::storedGrants(),
                 QStringList({u"%1|2|6"_s.arg(m_juan), u"%1|5|11"_s.arg(m_ana)}));
        QCOMPARE(test::gridRows(grid(again.get())), QStringList{u"juan|Compras|Autorizar"_s});
        QVERIFY(TienePermiso(m_juan, u"Compras"_s, u"Autorizar"_s));

        // One revocation takes it away.
        click(again.get(), u"cmdQuitar"_s);
        QVERIFY(!TienePermisoModulo(m_juan, u"Compras"_s));
        QCOMPARE(messages.texts(), QStringList());
    }

    void revokingWhatIsNotHeldChangesNothing_data() { test::addEngineRows(); }
    void revokingWhatIsNotHeldChangesNothing()
    {
        RecordingMessageSink messages;
        auto form = open(m_juan, u"juan"_s);
        choose(form.get(), u"Ventas"_s, u"Todo"_s);
        click(form.get(), u"cmdQuitar"_s);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(test::storedGrants(), QStringList{u"%1|5|11"_s.arg(m_ana)});
        QCOMPARE(test::gridRows(grid(form.get())), QStringList());
    }

    void moduleAndPermissionAreRequired_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("button");
        for (const TestEngine &engine : test::testEngines()) {
            // The UTF-8 bytes are kept in e so constData stays valid while the three row names are
            // built.
            const QByteArray e = engine.name.toUtf8();
            // The Quitar case picks Ventas, which ana does hold, so the refusal must come from the
            // missing permission and not from an absence of anything to revoke.
            QTest::addRow("%s: Agregar, nothing chosen", e.constData())
                << engine << QString() << u"cmdAgregar"_s;
            QTest::addRow("%s: Agregar, module only", e.constData())
                << engine << u"Stock"_s << u"cmdAgregar"_s;
            QTest::addRow("%s: Quitar, module only", e.constData())
                << engine << u"Ventas"_s << u"cmdQuitar"_s;
        }
    }
    void moduleAndPermissionAreRequired()
    {
        QFETCH(QString, module);
        QFETCH(QString, button);
        // This snapshot lets the end of the test prove the refusal stored nothing.
        const QStringList before = test::storedGrants();
        RecordingMessageSink messages;
        auto form = open(m_ana, u"ana"_s);
        pick(modulos(form.get()), module);
        click(form.get(), button);
        // Exactly one message is shown, with the text, title and icon checked in turn.
        QCOMPARE(messages.texts(), QStringList{u"Debe seleccionar Módulo y Permiso"_s});
        QCOMPARE(messages.messages.constFirst().title, u"Atención"_s);
        QCOMPARE(messages.messages.constFirst().icon, MessageIcon::Information);
        QCOMPARE(test::storedGrants(), before);
    }

    // Choosing a granted row shows its module and permission, ready for Quitar.
    void gridRowChoosesItsModuleAndPermission_data() { test::addEngineRows(); }
    void gridRowChoosesItsModuleAndPermission()
    {
        QVERIFY(test::ejecutar(u"INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES (?, 2, 4)"_s,
                          {m_ana}));
        auto form = open(m_ana, u"ana"_s);
        QCOMPARE(test::gridRows(grid(form.get())),
                 QStringList({u"ana|Compras|Solicitar"_s, u"ana|Ventas|Todo"_s}));
        QTableView *view = grid(form.get());
        view->setCurrentIndex(view->model()->index(1, 0));
        QCOMPARE(modulos(form.get())->currentText(), u"Ventas"_s);
        QCOMPARE(permisos(form.get())->currentText(), u"Todo"_s);
        QCOMPARE(entries(permisos(form.get())), QStringList{u"Todo"_s});

        view->setCurrentIndex(view->model()->index(0, 0));
        QCOMPARE(modulos(form.get())->currentText(), u"Compras"_s);
        QCOMPARE(permisos(form.get())->currentText(), u"Solicitar"_s);
        // Quitar acts on the module and permission chosen through the grid row, so it removes
        // Compras / Solicitar.
        click(form.get(), u"cmdQuitar"_s);
        QVERIFY(!TienePermisoModulo(m_ana, u"Compras"_s));
        QCOMPARE(test::gridRows(grid(form.get())), QStringList{u"ana|Ventas|Todo"_s});
    }

    void atrasClosesTheForm_data() { test::addEngineRows(); }
    void atrasClosesTheForm()
    {
        auto form = open(m_juan, u"juan"_s);
        click(form.get(), u"cmdAtras"_s);
        // Atras hides the form and empties the grid's model. The unique_ptr keeps the widget alive
        // so both can still be checked.
        QVERIFY(!form->isVisible());
        QCOMPARE(grid(form.get())->model()->rowCount(), 0);
    }
};

PEXALO_TEST_MAIN(TestFrmPermisosUsuario)

#include "tst_frmpermisosusuario.moc"
