// Users: the password transform and its one verify function, the login and
// the administrator confirmation driven as a user drives them, and the
// permission tests, on every engine.
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "data/Conexiones.h"
#include "core/Estado.h"
#include "data/SchemaInstaller.h"
#include "core/Usuarios.h"
#include "app/frmLogin.h"
#include "forms/frmVerificaUsuario.h"
#include "platform/cQueryReg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sodium.h>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

// How a fixture user's password is kept in usuarios.UsuPassword.
enum class Stored { Null, Empty, Hash, OldTransform };

// Name under which the shipped lang.db is registered as a SQLite data source in initTestCase, and
// then opened as the secondary connection that the login reads its translated texts from.
const QString translationDataSource = QStringLiteral("PEXALO_LANG_TEST");

// Turns a fixture kind into the value written to UsuPassword. Null gives a null QVariant of string
// type, so the column is written as NULL rather than as an empty string, which is the distinction
// between the Null and Empty rows of the login test.
QVariant storedValue(Stored kind, const QString &secret)
{
    switch (kind) {
    case Stored::Null: return QVariant(QMetaType::fromType<QString>());
    case Stored::Empty: return QStringLiteral("");
    case Stored::Hash: return CodificarPassword(secret);
    case Stored::OldTransform: return codificarPasswordAnterior(secret);
    }
    return {};
}

// A hash made with costs other than the program's own.
QString hashWithOtherCosts(const QString &secret)
{
    // crypto_pwhash_str writes a NUL-terminated ASCII string into the STRBYTES buffer, so
    // fromLatin1 reads it up to that NUL. If libsodium reports failure, an empty string is
    // returned instead.
    const QByteArray bytes = secret.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(hash);
}

// Writes a setting under claveConfiguracion in the current-user hive. The tests use it for
// DesplazamientoClave, which the old transform reads; writing an empty QString puts back the
// default shift.
void setInstallationValue(const QString &name, const QString &value)
{
    cQueryReg().SetReg(claveConfiguracion, name, value, Hive::CurrentUser);
}

// Only the ok flag of the result is kept, so a caller learns that a statement failed but not why.
bool run(const QString &sql, const QVariantList &values = {})
{
    return ConexionPrincipal()->execute(sql, values).ok;
}

// UsuNombre repeats the login, and the deactivated flag is stored as 1 or 0. The password goes in
// as given, so a null QVariant becomes SQL NULL.
void insertUser(int id, const QString &login, const QVariant &password, bool deactivated = false)
{
    QVERIFY(run(QStringLiteral("INSERT INTO usuarios (UsuId, UsuLogin, UsuPassword, UsuNombre, "
                               "UsuDesactivado) VALUES (?, ?, ?, ?, ?)"),
                {id, login, password, login, deactivated ? 1 : 0}));
}

// Reads the password column back as a QVariant, so callers can tell NULL from an empty string.
QVariant storedPassword(int id)
{
    Recordset rs;
    AbrirRecordset(QStringLiteral("SELECT UsuPassword FROM usuarios WHERE UsuId = ?"), rs, {id});
    return rs.value(0);
}

// A missing control ends the whole test run through qFatal instead of failing one row. The widget
// type defaults to QWidget for callers that only need something to send keys to.
template<class Widget = QWidget>
Widget *control(QWidget *form, const char *name)
{
    Widget *found = form->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Types into both boxes of a dialog and presses its Aceptar.
void attempt(QWidget *dialog, const QString &login, const QString &password)
{
    // The click runs the dialog's Aceptar handler synchronously, so its message boxes, state
    // changes and visibility can be checked as soon as this returns.
    control<QLineEdit>(dialog, "txtLogin")->setText(login);
    control<QLineEdit>(dialog, "txtPassword")->setText(password);
    control<QPushButton>(dialog, "cmdOK")->click();
}

// The box that has the focus, with its whole text selected: what a refused
// attempt must leave; "" when that does not hold.
QString selectedBox(QWidget *dialog)
{
    // A null cast means the focus is not on a line edit, and a partial selection also yields "";
    // either way the comparison in the caller fails.
    auto *box = qobject_cast<QLineEdit *>(dialog->focusWidget());
    if (!box || box->selectedText() != box->text())
        return {};
    return box->objectName();
}

// Waiting until the window is active is needed because key clicks and focusWidget only reflect
// real focus in an active window; without it, selectedBox and the Enter tests would see no focused
// box.
void showAndActivate(QWidget *dialog)
{
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

} // namespace

// Registers the enum with the meta-type system, which QTest::addColumn<Stored> and QFETCH require.
Q_DECLARE_METATYPE(Stored)

class TestLogin : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;

private slots:
    void initTestCase()
    {
        // sodium_init returns 0 on first initialisation and 1 if it already ran; only a negative
        // value is a failure.
        QVERIFY(sodium_init() >= 0);
        // The schema is installed once per engine for the whole run, skipping engines whose
        // missing text is non-empty. init then only empties the user tables for each row.
        for (const TestEngine &engine : test::testEngines()) {
            if (!engine.missing.isEmpty())
                continue;
            AbrirConexion(engine.dataSource);
            QString error;
            QVERIFY2(installSchema(*ConexionPrincipal(), &error), qPrintable(error));
            CerrarConexion();
        }
        // The translations the program ships, for the login's own texts.
        const QString langDb = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
        const QString error = test::registerSqliteDataSource(translationDataSource, langDb);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The secondary connection stays open for every test and is closed only in
        // cleanupTestCase.
        AbrirConexionSecundaria(translationDataSource, {});
    }

    void cleanupTestCase() { ConexionSecundaria()->close(); }

    // Each engine row starts with no users and no permissions, in Spanish,
    // with a user already logged in that nothing here may replace.
    void init()
    {
        // The sentinel login "previo" with id 99 lets each test prove that a refused, cancelled or
        // confirmation-only attempt leaves the current user untouched.
        sink.messages.clear();
        estado().IdiomaActual = 1;
        estado().UltimoLogin.clear();
        estado().LoginActual = QStringLiteral("previo");
        estado().UsuIdActual = 99;
        // Puts back the default shift, so a value left by a transform row cannot leak into later
        // tests.
        setInstallationValue(QStringLiteral("DesplazamientoClave"), QString());
        // The password functions' own tests have no engine column.
        const QByteArray function = QTest::currentTestFunction();
        // A null data tag means the test function has no data rows; the transform and verify tests
        // have rows but no engine column, so QFETCH of engine would fail for them.
        if (!QTest::currentDataTag() || function.startsWith("transform")
            || function.startsWith("verify"))
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        AbrirConexion(engine.dataSource);
        // Clearing both tables lets each row insert its fixed ids such as 7 or 1 afresh;
        // permissions are removed first, then users.
        QVERIFY(run(QStringLiteral("DELETE FROM usuarios_permisos")));
        QVERIFY(run(QStringLiteral("DELETE FROM usuarios")));
    }

    void cleanup() { CerrarConexion(); }

    void transformOfOldDatabases_data()
    {
        // Each row sets DesplazamientoClave and encodes a password. The rows expect every
        // character's ANSI code raised by the shift, with a default of 3: "Abc1" becomes "Def4",
        // and with setting 5, "abc" becomes "fgh".
        QTest::addColumn<QString>("shiftSetting");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << QString() << QString() << QString() << true;
        QTest::newRow("default shift")
            << QString() << QStringLiteral("Abc1") << QStringLiteral("Def4") << true;
        QTest::newRow("shift from the setting")
            << QStringLiteral("5") << QStringLiteral("abc") << QStringLiteral("fgh") << true;
        QTest::newRow("setting not a number keeps the default")
            << QStringLiteral("x") << QStringLiteral("abc") << QStringLiteral("def") << true;
        // A setting of 0, like a non-numeric one, falls back to the default shift of 3 instead of
        // leaving the text unchanged.
        QTest::newRow("setting 0 keeps the default")
            << QStringLiteral("0") << QStringLiteral("abc") << QStringLiteral("def") << true;
        // Traced with the default shift: € is ANSI 128 and becomes 131 (ƒ), while } is 125 and
        // becomes 128 (€). The codes are taken from the ANSI code page, not from Unicode.
        QTest::newRow("euro sign is ANSI 128")
            << QString() << QStringLiteral("€") << QStringLiteral("ƒ") << true;
        QTest::newRow("into the ANSI punctuation")
            << QString() << QStringLiteral("}") << QStringLiteral("€") << true;
        QTest::newRow("latin letters")
            << QString() << QStringLiteral("ñü") << QStringLiteral("ôÿ") << true;
        // Ā has no ANSI code, so it is read as '?' (63), which shifted by 3 gives 66, 'B'.
        QTest::newRow("character outside the code page reads as ?")
            << QString() << QStringLiteral("Ā") << QStringLiteral("B") << true;
        // ý is 253, and 253 + 3 = 256 no longer fits a byte, so the whole encoding fails: it
        // returns an empty string and the flag is false.
        QTest::newRow("raised above 255 fails")
            << QString() << QStringLiteral("aý") << QString() << false;
    }
    void transformOfOldDatabases()
    {
        QFETCH(QString, shiftSetting);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        setInstallationValue(QStringLiteral("DesplazamientoClave"), shiftSetting);
        // The flag starts as the opposite of the expected value, so the comparison proves the
        // function wrote it instead of leaving it as it was.
        bool encoded = !ok;
        QCOMPARE(codificarPasswordAnterior(password, &encoded), expected);
        QCOMPARE(encoded, ok);
    }

    void transformMakesSaltedHashes()
    {
        // An empty password encodes to an empty string, not to a hash of nothing.
        QCOMPARE(CodificarPassword(QString()), QString());
        const QString secret = QStringLiteral("Ñandú 1€");
        const QString first = CodificarPassword(secret);
        const QString second = CodificarPassword(secret);
        QVERIFY(first.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(first.size() <= 255);
        // Two encodings of the same secret differ because each draws its own salt, yet both must
        // verify.
        QVERIFY(first != second);
        QVERIFY(verificarPassword(first, secret) && verificarPassword(second, secret));
        // Encoding and verifying must raise no message box.
        QVERIFY(sink.messages.isEmpty());
    }

    void verifyPassword_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("needsUpgrade");
        const QString secret = QStringLiteral("Secreto1");
        // The hash and the old value are computed once when the rows are built, and are shared by
        // every row that uses them.
        const QString hash = CodificarPassword(secret);
        const QString old = codificarPasswordAnterior(secret);
        const QVariant null(QMetaType::fromType<QString>());
        // A NULL or empty stored value accepts only an empty typed password. A single blank is not
        // treated as empty.
        QTest::newRow("null, nothing typed") << null << QString() << true << false;
        QTest::newRow("null, something typed") << null << secret << false << false;
        QTest::newRow("empty, nothing typed") << QVariant(QString()) << QString() << true << false;
        QTest::newRow("empty, a blank typed")
            << QVariant(QString()) << QStringLiteral(" ") << false << false;
        QTest::newRow("hash, right") << QVariant(hash) << secret << true << false;
        QTest::newRow("hash, other letter case")
            << QVariant(hash) << secret.toLower() << false << false;
        QTest::newRow("hash, trailing blank")
            << QVariant(hash) << secret + QLatin1Char(' ') << false << false;
        QTest::newRow("hash, nothing typed") << QVariant(hash) << QString() << false << false;
        // Typing the stored hash must fail, which shows the stored value is never compared as
        // plain text.
        QTest::newRow("hash, the hash itself typed") << QVariant(hash) << hash << false << false;
        // A hash with other costs still matches but asks for an upgrade, just as an old-transform
        // value does.
        QTest::newRow("hash of other costs, right")
            << QVariant(hashWithOtherCosts(secret)) << secret << true << true;
        // A string with the argon2id prefix that does not parse gives no match and no upgrade,
        // rather than an error.
        QTest::newRow("hash string that does not parse")
            << QVariant(QStringLiteral("$argon2id$v=19$roto")) << secret << false << false;
        QTest::newRow("old transform, right") << QVariant(old) << secret << true << true;
        QTest::newRow("old transform, other letter case")
            << QVariant(old) << secret.toLower() << false << false;
        QTest::newRow("old transform, the stored value typed")
            << QVariant(old) << old << false << false;
        QTest::newRow("old transform, nothing typed")
            << QVariant(old) << QString() << false << false;
        QTest::newRow("old transform, accents and euro")
            << QVariant(codificarPasswordAnterior(QStringLiteral("Contraseña€")))
            << QStringLiteral("Contraseña€") << true << true;
        // ý cannot be encoded by the old transform, so it cannot match any stored old value and
        // asks for no upgrade.
        QTest::newRow("old transform, a password it cannot encode")
            << QVariant(QStringLiteral("xyz")) << QStringLiteral("ý") << false << false;
    }
    void verifyPassword()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QFETCH(bool, needsUpgrade);
        // Same inverted start as in the transform test, so the upgrade flag must be written on
        // every path.
        bool upgrade = !needsUpgrade;
        QCOMPARE(verificarPassword(stored, typed, &upgrade), matches);
        QCOMPARE(upgrade, needsUpgrade);
    }

    // The user "Juan" (id 7) is stored as the row says; the login is typed as
    // the row says. An empty message means the login succeeds.
    void login_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("deactivated");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString secret = QStringLiteral("Secreto1");
        const QString wrongLogin = QStringLiteral("Login incorrecto!");
        const QString wrongPassword = QStringLiteral("Password incorrecta!");
        for (const TestEngine &engine : test::testEngines()) {
            // Each row is tagged with the engine name and starts with the engine column, which
            // init fetches to open that engine's connection.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // Per the rows, the login is matched ignoring letter case and surrounding blanks,
            // while the password must match exactly.
            row("as stored")
                << Stored::Hash << false << QStringLiteral("Juan") << secret << QString();
            row("login in small letters")
                << Stored::Hash << false << QStringLiteral("juan") << secret << QString();
            row("login in capitals")
                << Stored::Hash << false << QStringLiteral("JUAN") << secret << QString();
            row("blanks around the login")
                << Stored::Hash << false << QStringLiteral("  jUAN ") << secret << QString();
            row("password in other letter case")
                << Stored::Hash << false << QStringLiteral("Juan") << secret.toUpper()
                << wrongPassword;
            row("no password typed")
                << Stored::Hash << false << QStringLiteral("Juan") << QString() << wrongPassword;
            row("unknown login")
                << Stored::Hash << false << QStringLiteral("Juana") << secret << wrongLogin;
            row("empty login") << Stored::Hash << false << QString() << secret << wrongLogin;
            row("null password, nothing typed")
                << Stored::Null << false << QStringLiteral("juan") << QString() << QString();
            row("null password, something typed")
                << Stored::Null << false << QStringLiteral("juan") << secret << wrongPassword;
            row("empty password, nothing typed")
                << Stored::Empty << false << QStringLiteral("juan") << QString() << QString();
            row("empty password, a blank typed")
                << Stored::Empty << false << QStringLiteral("juan") << QStringLiteral(" ")
                << wrongPassword;
            row("old transform, right")
                << Stored::OldTransform << false << QStringLiteral("JUAN") << secret << QString();
            row("old transform, other letter case")
                << Stored::OldTransform << false << QStringLiteral("juan") << secret.toLower()
                << wrongPassword;
            // A deactivated user is refused as an unknown login, even with the right password or
            // with no password stored.
            row("deactivated, right password")
                << Stored::Hash << true << QStringLiteral("Juan") << secret << wrongLogin;
            row("deactivated, no password")
                << Stored::Null << true << QStringLiteral("Juan") << QString() << wrongLogin;
        }
    }
    void login()
    {
        QFETCH(Stored, stored);
        QFETCH(bool, deactivated);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Only hashed and old-transform users get a secret; the Null and Empty fixtures ignore it.
        const QString secret = stored == Stored::Hash || stored == Stored::OldTransform
                                   ? QStringLiteral("Secreto1")
                                   : QString();
        const QVariant before = storedValue(stored, secret);
        insertUser(7, QStringLiteral("Juan"), before, deactivated);

        frmLogin dialog;
        showAndActivate(&dialog);
        attempt(&dialog, login, password);

        const bool succeeds = message.isEmpty();
        // texts() holds the message bodies in order; a success raises none, and a refusal raises
        // exactly the row's message.
        QCOMPARE(sink.texts(), succeeds ? QStringList() : QStringList{message});
        QCOMPARE(dialog.LoginSucceeded(), succeeds);
        // A successful login hides the dialog, while a refusal keeps it open for another attempt.
        QCOMPARE(dialog.isVisible(), !succeeds);
        // On success the current login is the text as typed, blanks and letter case included (for
        // example "  jUAN "), not the stored "Juan".
        QCOMPARE(estado().LoginActual, succeeds ? login : QStringLiteral("previo"));
        QCOMPARE(estado().UsuIdActual, succeeds ? 7 : 99);
        if (!succeeds) {
            QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Login"));
            // A refused login leaves the login box focused and selected; a refused password leaves
            // the password box focused and selected.
            const bool loginRefused = message.startsWith(QLatin1String("Login"));
            QCOMPARE(selectedBox(&dialog),
                     loginRefused ? QStringLiteral("txtLogin") : QStringLiteral("txtPassword"));
        }

        // An old value that let the user in is a hash from now on, and the
        // same password still opens; anything else is left as it was.
        const QVariant after = storedPassword(7);
        // The second dialog is never shown: attempt drives it directly, and the typed password
        // must now match the new hash.
        if (succeeds && stored == Stored::OldTransform) {
            QVERIFY(after.toString().startsWith(QLatin1String("$argon2id$")));
            frmLogin again;
            attempt(&again, login, password);
            QVERIFY(again.LoginSucceeded());
        } else {
            // Both the text and the null-ness are compared, because a NULL and an empty string
            // give the same toString().
            QCOMPARE(after.toString(), before.toString());
            QCOMPARE(after.isNull(), before.isNull());
        }
    }

    // "ÁLVARO" is stored: its login is typed in any letter case, every letter
    // folded alike on every engine, but an accent left out is another login.
    void loginFoldsEveryLetter_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("succeeds");
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray name = engine.name.toUtf8();
            QTest::addRow("%s: small letters", name.constData())
                << engine << QStringLiteral("álvaro") << true;
            QTest::addRow("%s: first capital", name.constData())
                << engine << QStringLiteral("Álvaro") << true;
            QTest::addRow("%s: accent left out", name.constData())
                << engine << QStringLiteral("ALVARO") << false;
        }
    }
    void loginFoldsEveryLetter()
    {
        QFETCH(QString, login);
        QFETCH(bool, succeeds);
        // The stored login has a capital accented letter and a NULL password, so only the login
        // decides the outcome. The rows expect Á to fold to á on every engine.
        insertUser(7, QStringLiteral("ÁLVARO"), QVariant(QMetaType::fromType<QString>()));
        frmLogin dialog;
        showAndActivate(&dialog);
        attempt(&dialog, login, QString());
        QCOMPARE(dialog.LoginSucceeded(), succeeds);
        QCOMPARE(sink.texts(), succeeds ? QStringList() : QStringList{QStringLiteral("Login incorrecto!")});
    }

    void loginTakesAnyNumberOfAttempts_data() { test::addEngineRows(); }
    void loginTakesAnyNumberOfAttempts()
    {
        // The password hash is built from lower-case "clave", so the later "Clave" is refused.
        insertUser(3, QStringLiteral("ana"), CodificarPassword(QStringLiteral("clave")));
        estado().UltimoLogin = QStringLiteral("ana");
        frmLogin dialog;
        // UltimoLogin fills the login box when the dialog is constructed, before it is shown.
        QCOMPARE(control<QLineEdit>(&dialog, "txtLogin")->text(), QStringLiteral("ana"));
        showAndActivate(&dialog);
        QStringList refusedIn;
        // The three refusals are a wrong letter case, an unknown login and a trailing blank on the
        // password. Each leaves the dialog open, with the box at fault selected, and the fourth
        // attempt still succeeds.
        attempt(&dialog, QStringLiteral("ana"), QStringLiteral("Clave"));
        refusedIn << selectedBox(&dialog);
        attempt(&dialog, QStringLiteral("anna"), QStringLiteral("clave"));
        refusedIn << selectedBox(&dialog);
        attempt(&dialog, QStringLiteral("ana"), QStringLiteral("clave "));
        refusedIn << selectedBox(&dialog);
        QCOMPARE(refusedIn, (QStringList{QStringLiteral("txtPassword"), QStringLiteral("txtLogin"),
                                         QStringLiteral("txtPassword")}));
        attempt(&dialog, QStringLiteral("ana"), QStringLiteral("clave"));
        QVERIFY(dialog.LoginSucceeded());
        QCOMPARE(sink.texts(), (QStringList{QStringLiteral("Password incorrecta!"),
                                            QStringLiteral("Login incorrecto!"),
                                            QStringLiteral("Password incorrecta!")}));
        // The id of the user who finally got in replaces the sentinel 99.
        QCOMPARE(estado().UsuIdActual, 3);
    }

    void loginCancelled_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("how");
        for (const TestEngine &engine : test::testEngines()) {
            for (const char *how : {"Cancelar", "Esc", "close box"})
                QTest::addRow("%s: %s", qPrintable(engine.name), how)
                    << engine << QString::fromLatin1(how);
        }
    }
    void loginCancelled()
    {
        QFETCH(QString, how);
        // With a NULL password, the typed login alone would succeed if it were accepted, so any
        // success here would come from the cancellation path.
        insertUser(3, QStringLiteral("ana"), QVariant(QMetaType::fromType<QString>()));
        frmLogin dialog;
        showAndActivate(&dialog);
        // A right login typed but not accepted does not count.
        control<QLineEdit>(&dialog, "txtLogin")->setText(QStringLiteral("ana"));
        // The three cancel paths are the Cancelar button, Escape in a box, and closing the window.
        // All must reject the dialog without any message.
        if (how == QLatin1String("Cancelar"))
            QTest::mouseClick(control<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(control(&dialog, "txtLogin"), Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(dialog.isHidden());
        QVERIFY(!dialog.LoginSucceeded());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(estado().LoginActual, QStringLiteral("previo"));
        QVERIFY(sink.messages.isEmpty());
    }

    // Enter in the login box presses Aceptar, the default button.
    void loginEnterPressesAceptar_data() { test::addEngineRows(); }
    void loginEnterPressesAceptar()
    {
        // With a NULL password, Return after the login is enough to log in if it reaches Aceptar.
        insertUser(3, QStringLiteral("ana"), QVariant(QMetaType::fromType<QString>()));
        frmLogin dialog;
        showAndActivate(&dialog);
        QLineEdit *login = control<QLineEdit>(&dialog, "txtLogin");
        // keyClicks sends key events to the box, so it is focused first to match how a user types.
        login->setFocus();
        QTest::keyClicks(login, QStringLiteral("ana"));
        QTest::keyClick(login, Qt::Key_Return);
        QVERIFY(dialog.LoginSucceeded());
    }

    // Start-up's entry: one modal showing, the login box's text handed back.
    void ingresar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("accept");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: accepted", qPrintable(engine.name)) << engine << true;
            QTest::addRow("%s: close box", qPrintable(engine.name)) << engine << false;
        }
    }
    void ingresar()
    {
        QFETCH(bool, accept);
        insertUser(3, QStringLiteral("Ana"), CodificarPassword(QStringLiteral("clave")));
        // The single-shot timer fires only once ingresar's modal loop is running, so
        // activeModalWidget finds the login dialog. The lambda then answers it, either accepting
        // with a padded upper-case login or closing it.
        QTimer::singleShot(0, this, [accept] {
            auto *dialog = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (accept)
                attempt(dialog, QStringLiteral("ANA "), QStringLiteral("clave"));
            else
                dialog->close();
        });
        // The sentinel shows that ingresar writes the out-parameter only when the login is
        // accepted.
        QString typed = QStringLiteral("untouched");
        QCOMPARE(frmLogin::ingresar(&typed), accept);
        // The typed text, with its trailing blank, is handed back unchanged, and the same raw text
        // becomes LoginActual.
        QCOMPARE(typed, accept ? QStringLiteral("ANA ") : QStringLiteral("untouched"));
        QCOMPARE(estado().LoginActual, accept ? QStringLiteral("ANA ") : QStringLiteral("previo"));
        QCOMPARE(estado().UsuIdActual, accept ? 3 : 99);
    }

    // The login speaks the chosen language, its caption without the
    // application title; the administrator confirmation stays in Spanish.
    void loginTranslatesItsTexts_data() { test::addEngineRows(); }
    void loginTranslatesItsTexts()
    {
        insertUser(3, QStringLiteral("ana"), QVariant(QMetaType::fromType<QString>()));
        // With language 4 chosen, the expected texts below are the ones lang.db holds for it, read
        // through the secondary connection. The dialog is never shown, because only texts are
        // read.
        estado().IdiomaActual = 4;
        frmLogin dialog;
        const QStringList texts
            = {dialog.windowTitle(), control<QLabel>(&dialog, "lblLabels_0")->text(),
               control<QLabel>(&dialog, "lblLabels_1")->text(),
               control<QPushButton>(&dialog, "cmdOK")->text(),
               control<QPushButton>(&dialog, "cmdCancel")->text()};
        QCOMPARE(texts, (QStringList{QStringLiteral("Connexion"), QStringLiteral("&Identifiant :"),
                                     QStringLiteral("&Mot de passe :"), QStringLiteral("OK"),
                                     QStringLiteral("Annuler")}));
        // An unknown login gives the translated login message. Then ana, who has a NULL password,
        // typing "x" gives the translated password message.
        attempt(&dialog, QStringLiteral("nadie"), QString());
        attempt(&dialog, QStringLiteral("ana"), QStringLiteral("x"));
        frmVerificaUsuario confirmation;
        // No user juan exists in this row, so the confirmation refuses the login, and its message
        // stays in Spanish.
        attempt(&confirmation, QStringLiteral("juan"), QString());
        QCOMPARE(sink.texts(), (QStringList{QStringLiteral("Identifiant incorrect!"),
                                            QStringLiteral("Mot de passe incorrect!"),
                                            QStringLiteral("Login incorrecto!")}));
        QCOMPARE(confirmation.windowTitle(), QStringLiteral("Usuario Administrador requerido"));
        QCOMPARE(control<QLabel>(&confirmation, "Label1")->text(),
                 QStringLiteral(
                     "Para  Eliminar datos se requiere permiso del Administrador o Supervisor "
                     "del sistema. Por favor solicite autorización para realizar la operación:"));
    }

    // A failed look-up is reported and the dialog stays open, nobody logged
    // in. The login shows the query function's boxes first; the confirmation
    // only the handler's error.
    void lookUpFailureKeepsTheDialogOpen_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("confirmation");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: login", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: confirmation", qPrintable(engine.name)) << engine << true;
        }
    }
    void lookUpFailureKeepsTheDialogOpen()
    {
        QFETCH(bool, confirmation);
        // Both dialogs are held as QDialog, so one body drives either through the shared control
        // names.
        std::unique_ptr<QDialog> dialog;
        if (confirmation)
            dialog = std::make_unique<frmVerificaUsuario>();
        else
            dialog = std::make_unique<frmLogin>();
        showAndActivate(dialog.get());
        // Renaming the table makes the user look-up fail on every engine without dropping data.
        QVERIFY(run(QStringLiteral("ALTER TABLE usuarios RENAME TO usuarios_fuera")));
        attempt(dialog.get(), QStringLiteral("admin"), QString());
        // The table is renamed back before any check, because a failing check returns early and
        // would otherwise leave later rows without a usuarios table.
        QVERIFY(run(QStringLiteral("ALTER TABLE usuarios_fuera RENAME TO usuarios")));

        QVERIFY(!sink.messages.isEmpty());
        // The handler's own warning is raised last and uses the application title. Taking it off
        // leaves only the query function's boxes, which exist for the login and not for the
        // confirmation.
        const Message handlerError = sink.messages.takeLast();
        QCOMPARE(handlerError.icon, MessageIcon::Warning);
        QCOMPARE(handlerError.title, applicationTitle());
        QCOMPARE(sink.messages.isEmpty(), confirmation);
        for (const Message &box : std::as_const(sink.messages))
            QVERIFY2(box.text.startsWith(QStringLiteral("La base de datos no pudo completar la operación. No se pudieron leer los datos.\n\nError número: ")), qPrintable(box.text));
        // The dialog must stay open and no one may be logged in after the failure.
        QVERIFY(dialog->isVisible());
        QCOMPARE(estado().LoginActual, QStringLiteral("previo"));
    }

    // Fixture: admin and super active, juan a valid user who is no
    // administrator. Each row leaves the current user alone.
    void confirmation_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("adminDeactivated");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString wrongLogin = QStringLiteral("Login incorrecto!");
        const QString wrongPassword = QStringLiteral("Password incorrecta!");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            // admin and super are accepted; super's password is stored with the old transform.
            // juan, a valid user, is refused as an unknown login.
            row("admin") << false << QStringLiteral("admin") << QStringLiteral("Adm1n")
                         << QString();
            row("admin in capitals")
                << false << QStringLiteral("ADMIN") << QStringLiteral("Adm1n") << QString();
            row("super, old transform")
                << false << QStringLiteral("Super") << QStringLiteral("Sup3r") << QString();
            row("admin, password in other case")
                << false << QStringLiteral("admin") << QStringLiteral("adm1n") << wrongPassword;
            row("super, no password")
                << false << QStringLiteral("super") << QString() << wrongPassword;
            // Unlike the login dialog, which trims blanks, the confirmation refuses a login with a
            // leading blank.
            row("admin with a leading blank")
                << false << QStringLiteral(" admin") << QStringLiteral("Adm1n") << wrongLogin;
            row("valid user who is no administrator")
                << false << QStringLiteral("juan") << QStringLiteral("Juan1") << wrongLogin;
            row("deactivated admin")
                << true << QStringLiteral("admin") << QStringLiteral("Adm1n") << wrongLogin;
        }
    }
    void confirmation()
    {
        QFETCH(bool, adminDeactivated);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        insertUser(1, QStringLiteral("admin"), CodificarPassword(QStringLiteral("Adm1n")),
                   adminDeactivated);
        insertUser(2, QStringLiteral("super"), codificarPasswordAnterior(QStringLiteral("Sup3r")));
        insertUser(3, QStringLiteral("juan"), CodificarPassword(QStringLiteral("Juan1")));
        // juan is made the current user, so each row can show that a confirmation, even a
        // successful one, never replaces him.
        estado().LoginActual = QStringLiteral("juan");
        estado().UsuIdActual = 3;

        // instancia returns one shared dialog that survives across rows, so any state a row leaves
        // on it carries into the next.
        frmVerificaUsuario *dialog = frmVerificaUsuario::instancia();
        showAndActivate(dialog);
        attempt(dialog, login, password);

        const bool succeeds = message.isEmpty();
        QCOMPARE(sink.texts(), succeeds ? QStringList() : QStringList{message});
        QCOMPARE(dialog->LoginSucceeded(), succeeds);
        QCOMPARE(dialog->isVisible(), !succeeds);
        QCOMPARE(estado().LoginActual, QStringLiteral("juan"));
        QCOMPARE(estado().UsuIdActual, 3);
        if (!succeeds) {
            QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Login"));
            const bool loginRefused = message.startsWith(QLatin1String("Login"));
            QCOMPARE(selectedBox(dialog),
                     loginRefused ? QStringLiteral("txtLogin") : QStringLiteral("txtPassword"));
            // A refused attempt leaves the shared dialog open, so it is hidden here to keep it
            // from staying visible into the next row.
            dialog->hide();
        }
        // super's old value is upgraded to an argon2id hash only when super is the one confirmed;
        // every other row leaves it as stored.
        QCOMPARE(storedPassword(2).toString().startsWith(QLatin1String("$argon2id$")),
                 succeeds && login.toLower() == QLatin1String("super"));
    }

    // Every use of the shared dialog starts with empty boxes and nothing
    // confirmed, whatever the previous use left.
    void confirmationStartsAfreshEachTime_data() { test::addEngineRows(); }
    void confirmationStartsAfreshEachTime()
    {
        insertUser(1, QStringLiteral("admin"), QVariant(QMetaType::fromType<QString>()));
        int showings = 0;
        QStringList boxesAtShowing;
        // Each answer queues a reply to the next modal showing and must be called before
        // confirmar, which blocks in its own loop. The lambda captures the counters by reference;
        // it runs during confirmar, while they are still in scope.
        const auto answer = [&](bool accept) {
            QTimer::singleShot(0, this, [&, accept] {
                auto *dialog
                    = qobject_cast<frmVerificaUsuario *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                ++showings;
                boxesAtShowing << control<QLineEdit>(dialog, "txtLogin")->text()
                                      + control<QLineEdit>(dialog, "txtPassword")->text();
                if (accept) {
                    // admin has a NULL password, so typing "Admin" with nothing in the password
                    // box confirms.
                    attempt(dialog, QStringLiteral("Admin"), QString());
                } else {
                    // Typing before closing leaves text in the login box, so the third showing
                    // proves it was cleared.
                    control<QLineEdit>(dialog, "txtLogin")->setText(QStringLiteral("admin"));
                    dialog->close();
                }
            });
        };
        answer(true);
        QVERIFY(frmVerificaUsuario::confirmar());
        answer(false);
        QVERIFY(!frmVerificaUsuario::confirmar());
        answer(true);
        QVERIFY(frmVerificaUsuario::confirmar());
        QCOMPARE(showings, 3);
        // Every showing began with both boxes empty, whether the previous one accepted or closed.
        QCOMPARE(boxesAtShowing, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(frmVerificaUsuario::instancia(), frmVerificaUsuario::instancia());
        QCOMPARE(estado().LoginActual, QStringLiteral("previo"));
    }

    // Enter moves through the boxes; from the password, the last of them, it
    // presses Aceptar.
    void confirmationEnterMovesOn_data() { test::addEngineRows(); }
    void confirmationEnterMovesOn()
    {
        insertUser(1, QStringLiteral("admin"), CodificarPassword(QStringLiteral("Adm1n")));
        frmVerificaUsuario *dialog = frmVerificaUsuario::instancia();
        showAndActivate(dialog);
        const auto focused = [] {
            QWidget *widget = QApplication::focusWidget();
            return widget ? widget->objectName() : QString();
        };
        // The login box has the focus on showing.
        QStringList focus{focused()};
        QTest::keyClicks(control(dialog, "txtLogin"), QStringLiteral("admin"));
        // Return in the login box moves the focus to the password box without accepting, unlike in
        // the login dialog.
        QTest::keyClick(control(dialog, "txtLogin"), Qt::Key_Return);
        focus << focused();
        QTest::keyClicks(control(dialog, "txtPassword"), QStringLiteral("Adm1n"));
        QCOMPARE(focus, (QStringList{QStringLiteral("txtLogin"), QStringLiteral("txtPassword")}));
        // Keypad Enter from the password box accepts the dialog and hides it, without any message.
        QTest::keyClick(control(dialog, "txtPassword"), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(sink.messages.isEmpty());
        QVERIFY(dialog->LoginSucceeded());
        QVERIFY(dialog->isHidden());
    }

    void confirmationCancelled_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("how");
        for (const TestEngine &engine : test::testEngines()) {
            for (const char *how : {"Cancelar", "Esc", "close box"})
                QTest::addRow("%s: %s", qPrintable(engine.name), how)
                    << engine << QString::fromLatin1(how);
        }
    }
    void confirmationCancelled()
    {
        QFETCH(QString, how);
        // With a NULL password, typing "admin" would confirm if it were accepted, so a success
        // could come only from a wrong cancel path.
        insertUser(1, QStringLiteral("admin"), QVariant(QMetaType::fromType<QString>()));
        frmVerificaUsuario *dialog = frmVerificaUsuario::instancia();
        showAndActivate(dialog);
        control<QLineEdit>(dialog, "txtLogin")->setText(QStringLiteral("admin"));
        if (how == QLatin1String("Cancelar"))
            QTest::mouseClick(control<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(control(dialog, "txtLogin"), Qt::Key_Escape);
        else
            dialog->close();
        // Each cancel path must hide the shared dialog, unconfirmed and with no message.
        QVERIFY(dialog->isHidden());
        QVERIFY(!dialog->LoginSucceeded());
        QVERIFY(sink.messages.isEmpty());
    }

    // User 5 holds only "Solo lectura" on Contactos and "Todo" on Stock; user 6 nothing.
    void permissions_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("usuId");
        QTest::addColumn<QString>("modulo");
        // An empty permission selects TienePermisoModulo; any other value selects TienePermiso for
        // that module.
        QTest::addColumn<QString>("permiso"); // empty: the module test
        QTest::addColumn<bool>("expected");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine;
            };
            row("module through a read-only permission")
                << 5 << QStringLiteral("Contactos") << QString() << true;
            row("module through Todo") << 5 << QStringLiteral("Stock") << QString() << true;
            row("module without a permission")
                << 5 << QStringLiteral("Compras") << QString() << false;
            // Module and permission names are matched ignoring letter case, per these rows.
            row("module name in other letter case")
                << 5 << QStringLiteral("CONTACTOS") << QString() << true;
            row("unknown module") << 5 << QStringLiteral("Nada") << QString() << false;
            row("module, user without permissions")
                << 6 << QStringLiteral("Contactos") << QString() << false;
            // User id 0 stands for nobody logged in, and it holds no module or permission.
            row("module, nobody logged in")
                << 0 << QStringLiteral("Contactos") << QString() << false;
            row("the permission held")
                << 5 << QStringLiteral("Contactos") << QStringLiteral("Solo lectura") << true;
            // Holding one permission on a module grants the module test, but not the module's
            // other permissions.
            row("another permission of the same module")
                << 5 << QStringLiteral("Contactos") << QStringLiteral("Todo") << false;
            row("the same name on the module where it is held")
                << 5 << QStringLiteral("Stock") << QStringLiteral("Todo") << true;
            row("a permission held on another module")
                << 5 << QStringLiteral("Stock") << QStringLiteral("Solo lectura") << false;
            row("permission in other letter case")
                << 5 << QStringLiteral("stock") << QStringLiteral("TODO") << true;
            row("permission, user without permissions")
                << 6 << QStringLiteral("Stock") << QStringLiteral("Todo") << false;
            row("permission, nobody logged in")
                << 0 << QStringLiteral("Stock") << QStringLiteral("Todo") << false;
        }
    }
    void permissions()
    {
        QFETCH(int, usuId);
        QFETCH(QString, modulo);
        QFETCH(QString, permiso);
        QFETCH(bool, expected);
        insertUser(5, QStringLiteral("vendedor"), QVariant(QMetaType::fromType<QString>()));
        insertUser(6, QStringLiteral("invitado"), QVariant(QMetaType::fromType<QString>()));
        // The two rows are the holdings the comment above permissions_data describes; user 6 gets
        // none.
        QVERIFY(run(QStringLiteral("INSERT INTO usuarios_permisos (UsuId, ModId, PerId) "
                                   "VALUES (5, 1, 2), (5, 3, 8)")));
        const bool held = permiso.isEmpty() ? TienePermisoModulo(usuId, modulo)
                                            : TienePermiso(usuId, modulo, permiso);
        QCOMPARE(held, expected);
        QVERIFY(sink.messages.isEmpty());
    }

    void permissionTestThatFailsGivesFalse_data() { test::addEngineRows(); }
    void permissionTestThatFailsGivesFalse()
    {
        // Dropping the table makes both permission queries fail.
        QVERIFY(run(QStringLiteral("DROP TABLE usuarios_permisos")));
        // When the module test returns false, as it must here, the permission test runs too. Each
        // failure must give false and raise a database error box.
        const bool held = TienePermisoModulo(1, QStringLiteral("Contactos"))
                          || TienePermiso(1, QStringLiteral("Stock"), QStringLiteral("Todo"));
        // The table is recreated before any check, so a failing check cannot leave later rows
        // without it. Its columns match those the permissions rows insert.
        QVERIFY(run(QStringLiteral("CREATE TABLE usuarios_permisos (UsuId INTEGER NOT NULL, "
                                   "ModId INTEGER NOT NULL, PerId INTEGER NOT NULL, "
                                   "PRIMARY KEY (UsuId, ModId, PerId))")));
        QVERIFY(!held);
        QVERIFY(!sink.messages.isEmpty());
        // Only the first box is checked. When both queries fail, there can be more than one.
        QVERIFY2(sink.messages.constFirst().text.startsWith(QStringLiteral("La base de datos no pudo completar la operación. No se pudieron leer los datos.\n\nError número: ")),
                 qPrintable(sink.messages.constFirst().text));
    }
};

PEXALO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
