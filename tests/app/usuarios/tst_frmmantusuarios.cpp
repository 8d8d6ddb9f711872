// The users maintenance driven as an administrator drives it, on every engine:
// the command bar after each command, passwords kept when untouched and
// replaced by their hash when typed (checked through the login itself), the
// stored password never shown, logins required and unique without regard to
// letter case, deactivation, and the permissions form it opens.
#include "support/FormDriver.h"
#include "UsuariosFixture.h"

#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEnvironment.h"

#include "app/usuarios/frmMantUsuarios.h"
#include "app/usuarios/frmPermisosUsuario.h"
#include "data/Conexiones.h"
#include "forms/Controles.h"
#include "core/Estado.h"
#include "core/Usuarios.h"
#include "platform/MessageSink.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <memory>
#include <optional>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// This is juan's password, stored as a hash in init. Tests log in with it to show whether the old
// password still works.
const QString oldPassword = u"Vieja.1"_s;

// This button opens the permissions form. enabledControls reports its state as the last part of
// the string it returns.
QPushButton *permisos(const QWidget *form)
{
    return form->findChild<QPushButton *>(u"cmdPermisos"_s);
}

// Makes a row of the grid current, as a click on it does.
void choose(QWidget *form, int row)
{
    QTableView *view = grid(form);
    // Column 0 is enough to make the row current. Tests rely on the form loading that user into
    // its fields when the current index changes.
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Searches column 0 row by row for an exact, case-sensitive match of the login. Returns -1 when no
// row matches.
int rowOf(const QWidget *form, const QString &login)
{
    const QAbstractItemModel *model = grid(form)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == login)
            return row;
    }
    return -1;
}

void chooseLogin(QWidget *form, const QString &login)
{
    const int row = rowOf(form, login);
    // If no row matches, this check returns from chooseLogin only, so the calling test goes on
    // without a row being chosen.
    QVERIFY2(row >= 0, qPrintable(u"no row for "_s + login));
    choose(form, row);
}

// The enabled buttons, fields and cmdPermisos, as
// "Nuevo Editar ... | txtFields_1 ... | cmdPermisos".
QString enabledControls(const QWidget *form)
{
    QStringList buttons;
    // The loop stops when commandButton returns null, so the captions come out in the order of the
    // bar.
    for (int index = 0; QAbstractButton *found = commandButton(form, index); ++index) {
        if (found->isEnabled())
            buttons.append(found->text());
    }
    QStringList fields;
    // Field 0 (the id) is never expected enabled, so expected strings start at txtFields_1.
    for (int index = 0; QLineEdit *box = field(form, index); ++index) {
        if (box->isEnabled())
            fields.append(box->objectName());
    }
    // The deactivation check box is listed after the text fields, as in "txtFields_3
    // chkDesactivado".
    if (flag(form)->isEnabled())
        fields.append(flag(form)->objectName());
    // When no field is enabled the middle part is empty, so a browsing form gives "Nuevo Editar
    // Actualizar Atras |  | cmdPermisos", with two spaces between the bars.
    return buttons.join(u' ') + u" | "_s + fields.join(u' ') + u" |"_s
        + (permisos(form)->isEnabled() ? u" cmdPermisos"_s : QString());
}

// Every text the form shows: its boxes, labels, buttons and grid cells.
QStringList shownTexts(const QWidget *form)
{
    QStringList texts;
    // The password box is included here, so a stored hash copied into it would be caught.
    for (const QLineEdit *box : form->findChildren<QLineEdit *>())
        texts.append(box->text());
    for (const QLabel *label : form->findChildren<QLabel *>())
        texts.append(label->text());
    for (const QAbstractButton *control : form->findChildren<QAbstractButton *>())
        texts.append(control->text() + control->toolTip());
    texts.append(test::gridRows(grid(form)));
    return texts;
}

} // namespace

class TestFrmMantUsuarios : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

    std::unique_ptr<frmMantUsuarios> open()
    {
        // The form is shown so that visibility, focus and window activation behave as they do for
        // a user. The unique_ptr deletes it when the test ends.
        auto form = std::make_unique<frmMantUsuarios>();
        form->show();
        return form;
    }

    // Saves the user shown with a new name, after typing a password when given.
    static void editAndSave(QWidget *form, const QString &name,
                            const std::optional<QString> &password = std::nullopt)
    {
        // With no password given, the password box is never typed into, which is the "untouched"
        // case the password tests need.
        press(form, u"Editar"_s);
        type(field(form, 3), name);
        if (password)
            type(field(form, 2), *password);
        press(form, u"Guardar"_s);
    }

private slots:
    // The schema is installed once for the whole run, and the error for each engine is kept for
    // init to check.
    void initTestCase() { m_installErrors = test::prepareUsuariosEngines(); }
    // Closes the language connection that prepareUsuariosEngines opened.
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Each engine row starts with two users: "admin" without a password and
    // "juan" with a hash of oldPassword.
    void init()
    {
        // Because init fetches an "engine" column, every test's _data function has to provide one.
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        test::startUsuariosRow(engine, m_installErrors);
        // A null QVariant of type QString stores admin's password as NULL, not as an empty string.
        test::insertUser(u"admin"_s, QVariant(QMetaType::fromType<QString>()), u"Administrador"_s);
        test::insertUser(u"juan"_s, CodificarPassword(oldPassword), u"Juan Pérez"_s);
        // Any warning that starts with this text fails the current test, so a message box that a
        // test does not expect cannot pass unnoticed.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    // Closes the main connection that startUsuariosRow opened for this row.
    void cleanup() { CerrarConexion(); }

    // ------------------------------------------------------------ the window

    void opensWithItsBarAndList_data() { test::addEngineRows(); }
    void opensWithItsBarAndList()
    {
        auto form = open();
        QCOMPARE(form->windowTitle(), u"Mantenimiento de Usuarios - "_s + applicationTitle());
        QStringList captions;
        for (int index = 0; QAbstractButton *found = commandButton(form.get(), index); ++index)
            captions.append(found->text() + u'/' + found->toolTip());
        QCOMPARE(captions, QStringList({u"Nuevo/"_s, u"Editar/"_s,
                                        u"Guardar/Guardar los cambios"_s,
                                        u"Actualizar/Muestra todos los datos"_s,
                                        u"Cancelar/Cancela la operación"_s,
                                        u"Atras/Volver al menú principal"_s}));
        // By name, the first row shown in the fields.
        QCOMPARE(test::gridRows(grid(form.get())),
                 QStringList({u"admin|Administrador"_s, u"juan|Juan Pérez"_s}));
        // The id field shows admin's UsuId because admin is the first row when sorted by name.
        QCOMPARE(field(form.get(), 0)->text(), QString::number(test::userId(u"admin"_s)));
        QCOMPARE(field(form.get(), 1)->text(), u"admin"_s);
        QCOMPARE(field(form.get(), 3)->text(), u"Administrador"_s);
        // The password is typed masked. The checks that follow pin the three length limits: login
        // 20, password 10, name 50.
        QCOMPARE(field(form.get(), 2)->echoMode(), QLineEdit::Password);
        QCOMPARE(field(form.get(), 1)->maxLength(), 20);
        QCOMPARE(field(form.get(), 2)->maxLength(), 10);
        QCOMPARE(field(form.get(), 3)->maxLength(), 50);
    }

    void commandBarFollowsTheState_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // Adding differs from editing in that chkDesactivado and cmdPermisos stay disabled.
        const QString browsing = u"Nuevo Editar Actualizar Atras |  | cmdPermisos"_s;
        const QString adding = u"Guardar Cancelar Atras | txtFields_1 txtFields_2 txtFields_3 |"_s;
        const QString editing
            = u"Guardar Cancelar Atras | txtFields_1 txtFields_2 txtFields_3 chkDesactivado | "
              "cmdPermisos"_s;
        for (const TestEngine &engine : test::testEngines()) {
            // Row names read "engine: case", so a failure names both the engine and the case.
            auto row = [&](const char *name, const QStringList &steps, const QString &result) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << steps << result;
            };
            row("opened", {}, browsing);
            row("Nuevo", {u"Nuevo"_s}, adding);
            row("Editar", {u"Editar"_s}, editing);
            row("Nuevo, Guardar", {u"Nuevo"_s, u"login:ana"_s, u"name:Ana"_s, u"Guardar"_s},
                browsing);
            // With no login typed, Guardar is refused and the form stays adding. The next row
            // shows the same for "JUAN", which is taken because it matches juan without regard to
            // case.
            row("Nuevo, Guardar refused", {u"Nuevo"_s, u"Guardar"_s}, adding);
            row("Nuevo, Guardar of a taken login",
                {u"Nuevo"_s, u"login:JUAN"_s, u"name:Otro Juan"_s, u"Guardar"_s}, adding);
            row("Editar, Guardar", {u"Editar"_s, u"Guardar"_s}, browsing);
            // "name:" with nothing after it types an empty name, so saving the edited user is
            // refused and the form stays editing.
            row("Editar, Guardar refused", {u"Editar"_s, u"name:"_s, u"Guardar"_s}, editing);
            row("Actualizar", {u"Actualizar"_s}, browsing);
            row("Nuevo, Cancelar", {u"Nuevo"_s, u"Cancelar"_s}, browsing);
            row("Editar, Cancelar", {u"Editar"_s, u"Cancelar"_s}, browsing);
            // Disabled buttons do nothing.
            row("Nuevo, Actualizar", {u"Nuevo"_s, u"Actualizar"_s}, adding);
            row("Guardar while browsing", {u"Guardar"_s}, browsing);
            // Choosing a row while adding shows that user, whose permissions
            // may then be opened.
            row("Nuevo, a row chosen", {u"Nuevo"_s, u"row:1"_s}, adding + u" cmdPermisos"_s);
        }
    }
    void commandBarFollowsTheState()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        RecordingMessageSink messages; // the refused Guardar's
        auto form = open();
        for (const QString &step : steps) {
            // "login:ana" types "ana" into field 1. "name:" writes into field 3. "row:1" chooses
            // grid row 1. Any other step is pressed as a button caption.
            if (step.startsWith(u"login:"))
                type(field(form.get(), 1), step.mid(6));
            else if (step.startsWith(u"name:"))
                type(field(form.get(), 3), step.mid(5));
            else if (step.startsWith(u"row:"))
                choose(form.get(), step.mid(4).toInt());
            else
                press(form.get(), step);
        }
        QCOMPARE(enabledControls(form.get()), expected);
        // Each refused Guardar raises one message and the other rows raise none, so no row may
        // record more than one.
        QVERIFY(messages.messages.size() <= 1);
    }

    void withoutUsersThePermissionsStayClosed_data() { test::addEngineRows(); }
    void withoutUsersThePermissionsStayClosed()
    {
        // Removes the users that init just inserted; the grants were already emptied in
        // startUsuariosRow.
        QVERIFY(test::ejecutar(u"DELETE FROM usuarios"_s));
        auto form = open();
        // Nor Editar: there is no user to change.
        QCOMPARE(enabledControls(form.get()), u"Nuevo Actualizar Atras |  |"_s);
        press(form.get(), u"Nuevo"_s);
        press(form.get(), u"Cancelar"_s);
        // After Nuevo and then Cancelar with no users, the bar must come back exactly as it was
        // when the form opened.
        QCOMPARE(enabledControls(form.get()), u"Nuevo Actualizar Atras |  |"_s);
    }

    void enterMovesToTheNextBox_data() { test::addEngineRows(); }
    void enterMovesToTheNextBox()
    {
        auto form = open();
        form->activateWindow();
        // The window must be active before the focus checks, because QApplication::focusWidget
        // reports focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        press(form.get(), u"Nuevo"_s);
        QCOMPARE(QApplication::focusWidget(), field(form.get(), 1));
        // Return moves focus from the login box to the password box, then to the name box.
        QTest::keyClick(field(form.get(), 1), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field(form.get(), 2));
        QTest::keyClick(field(form.get(), 2), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field(form.get(), 3));
    }

    // ------------------------------------------------------------ passwords

    void untouchedPasswordIsKept_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: a hashed password", qPrintable(engine.name))
                << engine << u"juan"_s << oldPassword;
            // admin has a NULL password, so the login check that follows uses an empty password.
            QTest::addRow("%s: no password (Null)", qPrintable(engine.name))
                << engine << u"admin"_s << QString();
        }
    }
    void untouchedPasswordIsKept()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        const int usuId = test::userId(login);
        // The stored value is read before the form opens, so it can be compared with the value
        // after the save.
        const QVariant before = test::storedPassword(usuId);
        auto form = open();
        chooseLogin(form.get(), login);
        editAndSave(form.get(), u"Nombre cambiado"_s);
        // A successful save puts the form back in EstadoConsulta, the browsing state.
        QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoConsulta);

        const QVariant after = test::storedPassword(usuId);
        // Null-ness and text are compared separately, so a NULL that turns into an empty string,
        // or the reverse, still fails.
        QCOMPARE(after.isNull(), before.isNull());
        QCOMPARE(after.toString(), before.toString());
        QVERIFY(test::storedUsers().contains(login + u"|Nombre cambiado|0"_s));
        // The untouched password still lets the user in: oldPassword for juan, an empty password
        // for admin.
        QCOMPARE(test::loginRefusal(login, password), QString());
    }

    void typedPasswordReplacesTheStoredOne_data() { test::addEngineRows(); }
    void typedPasswordReplacesTheStoredOne()
    {
        const int usuId = test::userId(u"juan"_s);
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        editAndSave(form.get(), u"Juan Pérez"_s, u"Nueva#2ñ"_s);

        const QString stored = test::storedPassword(usuId).toString();
        // The stored text has to be an encoded argon2id hash; the failure message prints what was
        // actually stored.
        QVERIFY2(stored.startsWith(u"$argon2id$"_s), qPrintable(stored));
        QVERIFY(verificarPassword(stored, u"Nueva#2ñ"_s));
        QVERIFY(!verificarPassword(stored, oldPassword));
        QCOMPARE(test::loginRefusal(u"juan"_s, u"Nueva#2ñ"_s), QString());
        // Logging in with the old password is now refused with the password message, not the login
        // message.
        QCOMPARE(test::loginRefusal(u"juan"_s, oldPassword), u"Password incorrecta!"_s);
    }

    // A password box edited down to nothing stores no password.
    void passwordEditedToNothingIsRemoved_data() { test::addEngineRows(); }
    void passwordEditedToNothingIsRemoved()
    {
        const int usuId = test::userId(u"juan"_s);
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        press(form.get(), u"Editar"_s);
        type(field(form.get(), 2), u"x"_s);
        // Backspace empties the box after it was typed into. That makes the box edited but empty,
        // which is different from never touching it.
        QTest::keyClick(field(form.get(), 2), Qt::Key_Backspace);
        press(form.get(), u"Guardar"_s);

        // The check uses toString, so both NULL and an empty string pass as "no password".
        QCOMPARE(test::storedPassword(usuId).toString(), QString());
        // With the password removed, juan now logs in with an empty password.
        QCOMPARE(test::loginRefusal(u"juan"_s, QString()), QString());
        QCOMPARE(test::loginRefusal(u"juan"_s, oldPassword), u"Password incorrecta!"_s);
    }

    void newUserIsStoredWithItsHash_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("password");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: with a password", qPrintable(engine.name)) << engine << u"Ana-2024"_s;
            QTest::addRow("%s: without one", qPrintable(engine.name)) << engine << QString();
        }
    }
    void newUserIsStoredWithItsHash()
    {
        QFETCH(QString, password);
        auto form = open();
        press(form.get(), u"Nuevo"_s);
        // The login is typed with leading and trailing blanks, to show they are trimmed before
        // storing.
        type(field(form.get(), 1), u"  ana  "_s);
        type(field(form.get(), 2), password);
        type(field(form.get(), 3), u"Ana Gómez"_s);
        press(form.get(), u"Guardar"_s);

        // Stored with its login trimmed, active; the grid shows its first row.
        QCOMPARE(test::storedUsers().constLast(), u"ana|Ana Gómez|0"_s);
        const QString stored = test::storedPassword(test::userId(u"ana"_s)).toString();
        // The stored value starts with the hash prefix only when a password was typed.
        QCOMPARE(stored.startsWith(u"$argon2id$"_s), !password.isEmpty());
        // Logging in as "ANA" works, so the login check also ignores letter case.
        QCOMPARE(test::loginRefusal(u"ANA"_s, password), QString());
        if (!password.isEmpty())
            QCOMPARE(test::loginRefusal(u"ana"_s, QString()), u"Password incorrecta!"_s);
        // After the save, the form shows the grid's first row, admin, not the user it just added.
        QCOMPARE(field(form.get(), 1)->text(), u"admin"_s);
        // The grid is sorted by login, so "ana" comes between "admin" and "juan".
        QCOMPARE(test::gridRows(grid(form.get())),
                 QStringList({u"admin|Administrador"_s, u"ana|Ana Gómez"_s, u"juan|Juan Pérez"_s}));
    }

    // The password box holds only what is typed; no text of the form ever
    // holds the stored value, whatever the user does.
    void storedPasswordIsNeverShown_data() { test::addEngineRows(); }
    void storedPasswordIsNeverShown()
    {
        const QString stored = test::storedPassword(test::userId(u"juan"_s)).toString();
        // juan's row holds a hash, so the checks below search for a real, non-empty value.
        QVERIFY(!stored.isEmpty());
        auto form = open();
        // Checks that the password box is empty and that no shown text contains the hash or its
        // prefix. The step name goes into the failure message. A failed check returns from the
        // lambda only.
        const auto neverShown = [&](const char *after) {
            QVERIFY2(field(form.get(), 2)->text().isEmpty(), after);
            for (const QString &text : shownTexts(form.get())) {
                QVERIFY2(!text.contains(stored), after);
                QVERIFY2(!text.contains(u"$argon2"_s), after);
            }
        };
        neverShown("load");
        chooseLogin(form.get(), u"juan"_s);
        neverShown("row chosen");
        press(form.get(), u"Editar"_s);
        neverShown("Editar");
        type(field(form.get(), 2), u"abc"_s);
        // Choosing another row while editing, with "abc" typed, must not bring either user's
        // stored password into the form.
        chooseLogin(form.get(), u"admin"_s);
        neverShown("another row while editing");
        chooseLogin(form.get(), u"juan"_s);
        // This saves juan after the row change, with a password box the row change had emptied.
        press(form.get(), u"Guardar"_s);
        neverShown("Guardar");
        press(form.get(), u"Actualizar"_s);
        chooseLogin(form.get(), u"juan"_s);
        neverShown("Actualizar");
        // The typed text was dropped with the row change: the password stays.
        QCOMPARE(test::storedPassword(test::userId(u"juan"_s)).toString(), stored);
    }

    // ------------------------------------------------------------ logins

    void requiredFieldsAreChecked_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        for (const TestEngine &engine : test::testEngines()) {
            // The QByteArray is kept in a variable so that the pointer from constData stays valid
            // while the rows are added.
            const QByteArray e = engine.name.toUtf8();
            QTest::addRow("%s: no login", e.constData())
                << engine << QString() << u"Ana"_s << u"Debe ingresar el Login del usuario"_s;
            // A login made only of blanks is refused the same way as an empty one, so the check
            // looks at the trimmed login.
            QTest::addRow("%s: blank login", e.constData())
                << engine << u"   "_s << u"Ana"_s << u"Debe ingresar el Login del usuario"_s;
            QTest::addRow("%s: no name", e.constData())
                << engine << u"ana"_s << QString() << u"Debe ingresar el Nombre del usuario"_s;
        }
    }
    void requiredFieldsAreChecked()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QStringList before = test::storedUsers();
        RecordingMessageSink messages;
        auto form = open();
        press(form.get(), u"Nuevo"_s);
        type(field(form.get(), 1), login);
        type(field(form.get(), 3), name);
        press(form.get(), u"Guardar"_s);

        // Exactly one message is recorded, and its title is the application title.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages.constFirst().title, applicationTitle());
        QCOMPARE(test::storedUsers(), before);
        // After the refusal the form stays editing and keeps the name that was typed.
        QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 3)->text(), name);
    }

    void loginsAreUniqueWithoutRegardToCase_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("edited"); // empty: a new user
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("refused");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &edited, const QString &login,
                           bool refused) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << edited << login << refused;
            };
            row("new, same login", {}, u"juan"_s, true);
            row("new, in capitals", {}, u"JUAN"_s, true);
            row("new, with blanks", {}, u" Juan "_s, true);
            // "ÑANDÚ" matches the lowercase "ñandú" inserted below, so the case-blind comparison
            // has to cover accented letters too.
            row("new, accented capitals", {}, u"ÑANDÚ"_s, true);
            row("new, another login", {}, u"juana"_s, false);
            row("renamed to another's login", u"admin"_s, u"Juan"_s, true);
            // Renaming juan to "JUAN" matches only juan's own row, so the rename is accepted.
            row("renamed to its own login in capitals", u"juan"_s, u"JUAN"_s, false);
        }
    }
    void loginsAreUniqueWithoutRegardToCase()
    {
        QFETCH(QString, edited);
        QFETCH(QString, login);
        QFETCH(bool, refused);
        // This user is inserted after init, so every row of this test starts with three users.
        test::insertUser(u"ñandú"_s, QString(), u"Ñandú"_s);
        const QStringList before = test::storedUsers();
        RecordingMessageSink messages;
        auto form = open();
        // A new user needs a name to pass the required-field check. An edited user keeps the name
        // it already has.
        if (edited.isEmpty()) {
            press(form.get(), u"Nuevo"_s);
            type(field(form.get(), 3), u"Otro usuario"_s);
        } else {
            chooseLogin(form.get(), edited);
            press(form.get(), u"Editar"_s);
        }
        type(field(form.get(), 1), login);
        press(form.get(), u"Guardar"_s);

        if (refused) {
            QCOMPARE(messages.texts(), QStringList{u"El Login ingresado ya existe."_s});
            QCOMPARE(messages.messages.constFirst().title, u"Verifique"_s);
            QCOMPARE(messages.messages.constFirst().icon, MessageIcon::Information);
            QCOMPARE(test::storedUsers(), before);
            QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoEdicion);
            QCOMPARE(field(form.get(), 1)->text(), login);
        } else {
            QCOMPARE(messages.texts(), QStringList());
            QVERIFY(test::storedUsers() != before);
            // The count grows by one only for a new user; a rename keeps the same number of users.
            QCOMPARE(test::storedUsers().size(), before.size() + (edited.isEmpty() ? 1 : 0));
            QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoConsulta);
        }
    }

    void deactivatedUserCannotLogIn_data() { test::addEngineRows(); }
    void deactivatedUserCannotLogIn()
    {
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        press(form.get(), u"Editar"_s);
        // Clicking the check box sets it, because juan starts active.
        flag(form.get())->click();
        press(form.get(), u"Guardar"_s);
        QVERIFY(test::storedUsers().contains(u"juan|Juan Pérez|1"_s));
        // A deactivated user is refused with the login message, even with the right password.
        QCOMPARE(test::loginRefusal(u"juan"_s, oldPassword), u"Login incorrecto!"_s);

        // The row shows its flag; clearing it lets the user in again.
        chooseLogin(form.get(), u"juan"_s);
        // Choosing the row again loads the stored flag into the check box.
        QVERIFY(flag(form.get())->isChecked());
        press(form.get(), u"Editar"_s);
        flag(form.get())->click();
        press(form.get(), u"Guardar"_s);
        QCOMPARE(test::loginRefusal(u"juan"_s, oldPassword), QString());
    }

    // The only administrator deactivated in the form: the refusal in the
    // chosen language, the form still editing what was typed, nothing stored.
    void lastAdministratorIsRefusedInTheForm_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // The language number is written to estado().IdiomaActual: 1 for the Spanish rows, 4 for
        // the French ones.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: Spanish", qPrintable(engine.name))
                << engine << 1 << u"Atención"_s
                << u"Debe quedar al menos un usuario admin o super activo: este usuario no "
                   "puede desactivarse ni cambiar su Login."_s;
            QTest::addRow("%s: French", qPrintable(engine.name))
                << engine << 4 << u"Attention"_s
                << u"Au moins un utilisateur admin ou super actif doit subsister : cet "
                   "utilisateur ne peut être ni désactivé ni changer d'identifiant."_s;
        }
    }
    void lastAdministratorIsRefusedInTheForm()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // This overrides the 1 that startUsuariosRow set; the next row's startUsuariosRow sets it
        // back to 1.
        estado().IdiomaActual = language;
        const QStringList before = test::storedUsers();
        auto form = open();
        chooseLogin(form.get(), u"admin"_s);
        press(form.get(), u"Editar"_s);
        flag(form.get())->click();
        // The sink is created only now, so only Guardar's message is recorded.
        RecordingMessageSink messages;
        press(form.get(), u"Guardar"_s);

        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages.constFirst().title, title);
        QCOMPARE(messages.messages.constFirst().icon, MessageIcon::Information);
        QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoEdicion);
        QVERIFY(flag(form.get())->isChecked());
        QCOMPARE(test::storedUsers(), before);
        // Because nothing was stored, admin still gets in with an empty password.
        QCOMPARE(test::loginRefusal(u"admin"_s, QString()), QString());
    }

    // ------------------------------------------------------------ leaving edits

    // A user another workstation deleted while it was being edited: the form
    // says so, stays editing what was typed and stores nothing.
    void failedSaveKeepsTheEdit_data() { test::addEngineRows(); }
    void failedSaveKeepsTheEdit()
    {
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        // juan is deleted after the form has loaded that row, so the form still holds a user that
        // no longer exists.
        QVERIFY(test::ejecutar(u"DELETE FROM usuarios WHERE UsuLogin = 'juan'"_s));
        // The snapshot is taken after the delete, so it already lacks juan; any later insert or
        // update would change it.
        const QStringList before = test::storedUsers();
        RecordingMessageSink messages;
        editAndSave(form.get(), u"Juan Pérez"_s);

        QCOMPARE(messages.texts(),
                 QStringList{u"El registro que estaba modificando ya no existe."_s});
        QCOMPARE(form->estadoFormulario(), MantenimientoBase::EstadoFormulario::EstadoEdicion);
        // The name typed before the failed save is still in the field.
        QCOMPARE(field(form.get(), 3)->text(), u"Juan Pérez"_s);
        QCOMPARE(test::storedUsers(), before);
    }

    // A new user and an edited one with a typed password: whichever
    // statement of Guardar the database refuses (the login's and the stored
    // password's look-ups included), nothing is stored, the refusal is shown
    // and the form keeps what was typed; the run that goes through stores it.
    void everyStatementOfASaveMayFail_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("editing");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: new", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: edited", qPrintable(engine.name)) << engine << true;
        }
    }
    void everyStatementOfASaveMayFail()
    {
        QFETCH(bool, editing);
        auto form = open();
        RecordingMessageSink messages;
        if (editing) {
            chooseLogin(form.get(), u"juan"_s);
            press(form.get(), u"Editar"_s);
        } else {
            press(form.get(), u"Nuevo"_s);
            type(field(form.get(), 1), u"ana"_s);
        }
        type(field(form.get(), 2), u"Nueva#2"_s);
        type(field(form.get(), 3), u"Ana Gómez"_s);
        // The lambda checks, before each press of Guardar, that the form is still editing with the
        // typed name. This makes every attempt start from the same state as the first one.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            *ConexionPrincipal(),
            [&] {
                QCOMPARE(form->estadoFormulario(),
                         MantenimientoBase::EstadoFormulario::EstadoEdicion);
                QCOMPARE(field(form.get(), 3)->text(), u"Ana Gómez"_s);
                press(form.get(), u"Guardar"_s);
            },
            {}, test::RefusalBoxes::AtLeastOne);
        // After the run that succeeds, the edit gives juan the new name, leaving 2 users, while a
        // new user adds "ana", making 3. The new password then lets that user in.
        const QString login = editing ? u"juan"_s : u"ana"_s;
        QVERIFY(test::storedUsers().contains(login + u"|Ana Gómez|0"_s));
        QCOMPARE(test::storedUsers().size(), editing ? 2 : 3);
        QCOMPARE(test::loginRefusal(login, u"Nueva#2"_s), QString());
    }

    void cancelarStoresNothing_data() { test::addEngineRows(); }
    void cancelarStoresNothing()
    {
        const QStringList before = test::storedUsers();
        // juan's stored hash is captured so it can be compared after both cancels.
        const QString password = test::storedPassword(test::userId(u"juan"_s)).toString();
        auto form = open();
        press(form.get(), u"Nuevo"_s);
        type(field(form.get(), 1), u"pedro"_s);
        type(field(form.get(), 3), u"Pedro"_s);
        press(form.get(), u"Cancelar"_s);
        // The grid's first row is shown again.
        QCOMPARE(field(form.get(), 1)->text(), u"admin"_s);

        chooseLogin(form.get(), u"juan"_s);
        press(form.get(), u"Editar"_s);
        type(field(form.get(), 2), u"otra"_s);
        type(field(form.get(), 3), u"Otro nombre"_s);
        // Cancelar while editing drops both the typed password and the typed name. The form goes
        // back to the first row with the password box empty.
        press(form.get(), u"Cancelar"_s);
        QCOMPARE(test::storedUsers(), before);
        QCOMPARE(test::storedPassword(test::userId(u"juan"_s)).toString(), password);
        QCOMPARE(field(form.get(), 1)->text(), u"admin"_s);
        QVERIFY(field(form.get(), 2)->text().isEmpty());
    }

    void atrasWhileEditingStoresNothing_data() { test::addEngineRows(); }
    void atrasWhileEditingStoresNothing()
    {
        const QStringList before = test::storedUsers();
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        press(form.get(), u"Editar"_s);
        type(field(form.get(), 3), u"Otro nombre"_s);
        // Atras while editing hides the form without saving what was typed.
        press(form.get(), u"Atras"_s);
        QVERIFY(!form->isVisible());
        QCOMPARE(test::storedUsers(), before);
    }

    // ------------------------------------------------------------ permissions

    void permisosOpensForTheUserShown_data() { test::addEngineRows(); }
    void permisosOpensForTheUserShown()
    {
        const int juan = test::userId(u"juan"_s);
        auto form = open();
        chooseLogin(form.get(), u"juan"_s);
        QString shownLogin;
        // The handler is registered before the click, because the click blocks in exec() until the
        // dialog closes. The handler is what acts on the dialog while it is open.
        test::whenModal<frmPermisosUsuario>([&](frmPermisosUsuario *dialog) {
            shownLogin = dialog->findChild<QLabel *>(u"lblUsuario"_s)->text();
            auto *modulos = dialog->findChild<QComboBox *>(u"dtcModulos"_s);
            auto *permisosCombo = dialog->findChild<QComboBox *>(u"dtcPermisos"_s);
            modulos->setCurrentIndex(modulos->findText(u"Stock"_s));
            // setCurrentIndex does not emit activated, so the signal is emitted by hand to make
            // the dialog react as it would to a user's choice.
            emit modulos->activated(modulos->currentIndex());
            permisosCombo->setCurrentIndex(permisosCombo->findText(u"Todo"_s));
            emit permisosCombo->activated(permisosCombo->currentIndex());
            dialog->findChild<QPushButton *>(u"cmdAgregar"_s)->click();
            // cmdAtras closes the dialog, which lets exec() return to the click.
            dialog->findChild<QPushButton *>(u"cmdAtras"_s)->click();
        });
        permisos(form.get())->click();

        QCOMPARE(shownLogin, u"juan"_s);
        QVERIFY(TienePermiso(juan, u"Stock"_s, u"Todo"_s));
        // The grant went to juan alone: admin still has no Stock permission, and the form stays
        // open.
        QVERIFY(!TienePermisoModulo(test::userId(u"admin"_s), u"Stock"_s));
        QVERIFY(form->isVisible());
    }
};

PEXALO_TEST_MAIN(TestFrmMantUsuarios)

#include "tst_frmmantusuarios.moc"
