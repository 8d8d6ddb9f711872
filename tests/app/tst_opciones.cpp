// The options dialog: what it loads, what Aceptar writes and refuses, the
// browse buttons, Cancelar, and the dialog shown when the database cannot be
// reopened.
#include "support/BaseAbierta.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "core/AperturaBaseDatos.h"
#include "data/Conexiones.h"
#include "core/Configuracion.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "app/frmIdioma.h"
#include "app/frmOpciones.h"
#include "platform/ProgramExit.h"
#include "platform/cQueryReg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <iterator>
#include <utility>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;

namespace {

// Thrown by the exit handler that failedReopenShowsTheDialogThenEnds installs, so the program's
// end unwinds back into the test's catch instead of ending the process; code carries the exit code
// that was passed in.
struct ProgramEnded {
    int code;
};

// Reads a setting under claveConfiguracion from the given scope, the current user's by default;
// tests compare it after Aceptar to see what the dialog actually wrote.
QString value(const QString &name, Hive hive = Hive::CurrentUser)
{
    return cQueryReg().GetReg(claveConfiguracion, name, hive);
}

// Writes a setting under the same key; init seeds valid values with it, and tests pass
// Hive::LocalMachine to show which scope the dialog ignores.
void setValue(const QString &name, const QString &text, Hive hive = Hive::CurrentUser)
{
    cQueryReg().SetReg(claveConfiguracion, name, text, hive);
}

// Returns the current user's settings file as raw bytes, or an empty array when the file cannot be
// opened, so a test can compare the whole file before and after and catch any write at all.
QByteArray userSettingsFile()
{
    QFile file(cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test's own files and folders; "@" in a table stands for it.
QString root()
{
    return pexalo::test::testRoot() + QStringLiteral("/opciones");
}

QString expand(QString text)
{
    // Replaces every '@' with root(), so "@/nueva" becomes root() + "/nueva"; tables keep the "@"
    // form, and both typed and expected values pass through here so they match.
    return text.replace(QLatin1Char('@'), root());
}

// Finds a child by object name and returns null when none matches; callers dereference the result
// at once, so each name used in these tests must be a real object name in the form.
QLineEdit *box(const frmOpciones &form, const char *name)
{
    return form.findChild<QLineEdit *>(QLatin1String(name));
}

QCheckBox *check(const frmOpciones &form, const char *name)
{
    return form.findChild<QCheckBox *>(QLatin1String(name));
}

QPushButton *button(const frmOpciones &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

// Types a file's name into the box and presses Aceptar: the setting takes it,
// or keeps what it held and the user reads the refusal of a file that is the
// open database; the dialog closes either way.
void aceptarConNombre(const char *caja, const QString &ajuste, const QString &nombre,
                      bool rechazado)
{
    // Read before the dialog exists, so a refused name can be checked against the value it must
    // have kept.
    const QString before = value(ajuste);
    RecordingMessageSink sink;
    frmOpciones form;
    // Shown so that Aceptar closes a dialog that is open, and result() then reports how it closed.
    form.show();
    box(form, caja)->setText(nombre);
    button(form, "cmdOK")->click();
    // Accepted: the setting holds the name exactly as typed; refused: it still holds before.
    QCOMPARE(value(ajuste), rechazado ? before : nombre);
    // A refusal produces exactly one message, with the typed name in place of %1; acceptance
    // produces none.
    QCOMPARE(sink.texts(),
             rechazado ? QStringList{QStringLiteral("\"%1\" es la base de datos que el programa "
                                                    "está usando, o uno de sus archivos. Elija "
                                                    "otro archivo.")
                                         .arg(nombre)}
                       : QStringList());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// The refusals Aceptar shows, compared exactly, including the space before each "\n"; every one is
// shown with the title "Verifique".
const QString dbNoDrive = QStringLiteral(
    "La ubicación de la base de datos no es correcta. \nDebe comenzar con la letra de la unidad. "
    "Por ejemplo: H:\\carpeta\\bd2000.mdb");
const QString dbMissing
    = QStringLiteral("La ubicación de la base de datos no es correcta. \nVerifique que el archivo existe.");
const QString quotesNoDrive = QStringLiteral(
    "La ubicación de la carpeta de presupuestos no es correcta. \nDebe comenzar con la letra de la unidad. "
    "Por ejemplo: H:\\carpeta_presupuestos");
const QString quotesMissing
    = QStringLiteral("La ubicación de los presupuestos no es correcta. \nVerifique que la carpeta existe.");
const QString vatWrong = QStringLiteral(
    "El porcentaje de I.V.A. no es correcto. \nDebe ser un número con punto decimal. Por ejemplo: 10.5");
const QString daysWrong = QStringLiteral(
    "La cantidad de días de aviso no es correcta. \nDebe ser un número entero de días. Por ejemplo: 30");
// Expected after Aceptar whenever reiniciar is set, titled "Cambios en la configuración".
const QString restart
    = QStringLiteral("Debe salir y volver a ingresar al programa para que los cambios surtan efecto.");

// Parallel arrays of seven: index i pairs a check box with the setting it writes, e.g. index 3 is
// chkStock and modulo_stock; tests index both with the same i.
const char *const switchBoxes[] = {"chkLoteUnico",    "chkImprimeVentas",   "chkOrdenesDeCompra", "chkStock",
                                   "chkPresupuestos", "chkCuentaCorriente", "chkVentas"};
const char *const switchValues[] = {"lote_unico",          "imprime_ventas",         "modulo_compras", "modulo_stock",
                                    "modulo_presupuestos", "modulo_cuentacorriente", "modulo_ventas"};

// Answers the next modal window once it runs: `answer` gets it.
void whenModalShows(std::function<void(QWidget *)> answer, int triesLeft = 500)
{
    // Polls every 10 ms with single-shot timers: each try answers the active modal window, or
    // reschedules itself with one try fewer, so it gives up silently after 501 tries, about 5 s.
    // Timers only fire while an event loop runs, so this must be armed before the call that blocks
    // in a modal dialog.
    QTimer::singleShot(10, [answer = std::move(answer), triesLeft]() mutable {
        // answer gets whatever window is the topmost modal one, not necessarily the expected
        // dialog, so the callback checks the type itself.
        if (QWidget *modal = QApplication::activeModalWidget())
            answer(modal);
        else if (triesLeft > 0)
            whenModalShows(std::move(answer), triesLeft - 1);
    });
}

} // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after each one, and
// feeds each slot the rows of its _data slot.
class TestOpciones : public QObject {
    Q_OBJECT

private slots:
    // Every test starts from stored settings that are all valid.
    void init()
    {
        // Both scopes' files and the whole folder go first, so a value or file left by an earlier
        // test or run cannot change what the next one loads.
        QFile::remove(cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser));
        QFile::remove(cQueryReg::settingsFile(claveConfiguracion, Hive::LocalMachine));
        QDir(root()).removeRecursively();
        // datos and nueva hold databases, presupuestos and nuevos are quote folders and respaldo a
        // backup folder; validation checks that these exist.
        for (const char *folder : {"/datos", "/nueva", "/presupuestos", "/nuevos", "/respaldo"})
            QVERIFY(QDir().mkpath(root() + QLatin1String(folder)));
        // Opening for writing creates each file empty; the QFile closes it when it leaves scope at
        // the end of each pass.
        for (const char *file : {"/datos/bd2000.db", "/nueva/bd2000.db"}) {
            QFile database(root() + QLatin1String(file));
            QVERIFY(database.open(QIODevice::WriteOnly));
        }
        setValue(QStringLiteral("db_path"), expand(QStringLiteral("@/datos/bd2000.db")));
        setValue(QStringLiteral("doc_path"), expand(QStringLiteral("@/presupuestos")));
        setValue(QStringLiteral("iva"), QStringLiteral("21"));
        setValue(QStringLiteral("aviso_dias"), QStringLiteral("15"));
        // startupReadsWhatIsSaved expects CargarConfiguracion not to ask for a language while this
        // value is stored.
        setValue(QStringLiteral("idioma"), QStringLiteral(" 1"));
    }

    void cleanup()
    {
        // Forms closed by a test are deleted before the next one looks for them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void loadShowsTheUsersValues()
    {
        // Values stored for the local machine below must not show: the boxes read the current
        // user's db_path and empresa, not the machine's.
        setValue(QStringLiteral("empresa"), QStringLiteral("Comercial Sur"));
        setValue(QStringLiteral("logo_path"), QStringLiteral("/img/logo.png"));
        setValue(QStringLiteral("iva"), QString());
        setValue(QStringLiteral("db_path"), QStringLiteral("/otra/bd2000.db"), Hive::LocalMachine);
        setValue(QStringLiteral("empresa"), QStringLiteral("De la máquina"), Hive::LocalMachine);
        // Never shown: the boxes are already filled once the constructor returns.
        frmOpciones form;
        QCOMPARE(box(form, "txtNombreEmpresa")->text(), QStringLiteral("Comercial Sur"));
        QCOMPARE(box(form, "txtUbicacionLogo")->text(), QStringLiteral("/img/logo.png"));
        QCOMPARE(box(form, "txtUbicacion")->text(), expand(QStringLiteral("@/datos/bd2000.db")));
        QCOMPARE(box(form, "txtUbicacionPresupuestos")->text(), expand(QStringLiteral("@/presupuestos")));
        QCOMPARE(box(form, "txtAvisoDias")->text(), QStringLiteral("15"));
        // A missing VAT empties the box: its design "0.0" is not a stored value.
        QCOMPARE(box(form, "txtIVA")->text(), QString());
    }

    // The first four columns are typed into the boxes, the next four are what must be stored
    // afterwards, and messages are the expected refusals in order. A refused field keeps its old
    // stored value while the others still take theirs: in "relative database", db_path stays oldDb
    // but doc_path becomes newQuotes.
    void aceptarWritesWhatIsValid_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("quotes");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("storedDatabase");
        QTest::addColumn<QString>("storedQuotes");
        QTest::addColumn<QString>("storedVat");
        QTest::addColumn<QString>("storedDays");
        QTest::addColumn<QStringList>("messages");

        const QString oldDb = QStringLiteral("@/datos/bd2000.db");
        const QString newDb = QStringLiteral("@/nueva/bd2000.db");
        const QString oldQuotes = QStringLiteral("@/presupuestos");
        const QString newQuotes = QStringLiteral("@/nuevos");
        QTest::newRow("all valid") << newDb << newQuotes << "10.5" << "30" << newDb << newQuotes << "10.5" << "30"
                                   << QStringList{};
        // Surrounding blanks are removed before checking and storing: " 7 " is stored as "7".
        QTest::newRow("blanks trimmed") << "  " + newDb + " " << " " + newQuotes + "  " << " 7 " << " 5 " << newDb
                                        << newQuotes << "7" << "5" << QStringList{};
        QTest::newRow("relative database") << "datos/bd2000.db" << newQuotes << "21" << "15" << oldDb << newQuotes
                                           << "21" << "15" << QStringList{dbNoDrive};
        QTest::newRow("bare file name") << "bd2000.db" << newQuotes << "21" << "15" << oldDb << newQuotes << "21"
                                        << "15" << QStringList{dbNoDrive};
        QTest::newRow("drive letter") << "H:\\carpeta\\bd2000.db" << newQuotes << "21" << "15" << oldDb
                                      << newQuotes << "21" << "15" << QStringList{dbNoDrive};
        QTest::newRow("missing database") << "@/nueva/no-existe.db" << newQuotes << "21" << "15" << oldDb
                                          << newQuotes << "21" << "15" << QStringList{dbMissing};
        // An existing folder fails the database check with dbMissing; "file as quotes" is the
        // reverse case and gets quotesMissing.
        QTest::newRow("folder as database") << "@/nueva" << newQuotes << "21" << "15" << oldDb << newQuotes
                                            << "21" << "15" << QStringList{dbMissing};
        QTest::newRow("relative quotes") << newDb << "presupuestos" << "21" << "15" << newDb << oldQuotes << "21"
                                         << "15" << QStringList{quotesNoDrive};
        // An empty quotes folder gets the no-drive message, not the missing one.
        QTest::newRow("empty quotes") << newDb << "" << "21" << "15" << newDb << oldQuotes << "21" << "15"
                                      << QStringList{quotesNoDrive};
        QTest::newRow("missing quotes") << newDb << "@/no-existe" << "21" << "15" << newDb << oldQuotes << "21"
                                        << "15" << QStringList{quotesMissing};
        QTest::newRow("file as quotes") << newDb << newDb << "21" << "15" << newDb << oldQuotes << "21" << "15"
                                        << QStringList{quotesMissing};
        QTest::newRow("vat abc") << newDb << newQuotes << "abc" << "15" << newDb << newQuotes << "21" << "15"
                                 << QStringList{vatWrong};
        // Only a decimal point is accepted; "10,5" is refused and iva keeps "21".
        QTest::newRow("vat decimal comma") << newDb << newQuotes << "10,5" << "15" << newDb << newQuotes << "21"
                                           << "15" << QStringList{vatWrong};
        QTest::newRow("vat negative") << newDb << newQuotes << "-5" << "15" << newDb << newQuotes << "21" << "15"
                                      << QStringList{vatWrong};
        // An empty VAT is accepted and stored empty, unlike "abc"; "days empty" below behaves the
        // same for aviso_dias.
        QTest::newRow("vat empty") << newDb << newQuotes << "" << "15" << newDb << newQuotes << "" << "15"
                                   << QStringList{};
        QTest::newRow("days abc") << newDb << newQuotes << "21" << "abc" << newDb << newQuotes << "21" << "15"
                                  << QStringList{daysWrong};
        // Days must be a whole number of zero or more; "7.5" and "-7" are both refused.
        QTest::newRow("days decimal") << newDb << newQuotes << "21" << "7.5" << newDb << newQuotes << "21" << "15"
                                      << QStringList{daysWrong};
        QTest::newRow("days negative") << newDb << newQuotes << "21" << "-7" << newDb << newQuotes << "21" << "15"
                                       << QStringList{daysWrong};
        QTest::newRow("days empty") << newDb << newQuotes << "21" << "" << newDb << newQuotes << "21" << ""
                                    << QStringList{};
        // All four fields refused at once: four messages in field order, database first, and all
        // four stored values kept.
        QTest::newRow("every refusal") << "bd2000.db" << "@/no-existe" << "x" << "y" << oldDb << oldQuotes << "21"
                                       << "15" << QStringList{dbNoDrive, quotesMissing, vatWrong, daysWrong};
    }
    void aceptarWritesWhatIsValid()
    {
        QFETCH(QString, database);
        QFETCH(QString, quotes);
        QFETCH(QString, vat);
        QFETCH(QString, days);
        QFETCH(QString, storedDatabase);
        QFETCH(QString, storedQuotes);
        QFETCH(QString, storedVat);
        QFETCH(QString, storedDays);
        QFETCH(QStringList, messages);

        RecordingMessageSink sink;
        frmOpciones form;
        form.show();
        box(form, "txtUbicacion")->setText(expand(database));
        box(form, "txtUbicacionPresupuestos")->setText(expand(quotes));
        box(form, "txtIVA")->setText(vat);
        box(form, "txtAvisoDias")->setText(days);
        // Padded on purpose: empresa and logo_path must be stored trimmed whatever happens to the
        // other fields.
        box(form, "txtNombreEmpresa")->setText(QStringLiteral("  Comercial Sur S.A.  "));
        box(form, "txtUbicacionLogo")->setText(QStringLiteral(" /img/logo.png "));
        button(form, "cmdOK")->click();

        // Expected values are expanded too, since the rows hold "@" paths.
        QCOMPARE(value(QStringLiteral("db_path")), expand(storedDatabase));
        QCOMPARE(value(QStringLiteral("doc_path")), expand(storedQuotes));
        QCOMPARE(value(QStringLiteral("iva")), storedVat);
        QCOMPARE(value(QStringLiteral("aviso_dias")), storedDays);
        // A refusal does not stop the save: the rest is written and the dialog closes.
        QCOMPARE(value(QStringLiteral("empresa")), QStringLiteral("Comercial Sur S.A."));
        QCOMPARE(value(QStringLiteral("logo_path")), QStringLiteral("/img/logo.png"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        QCOMPARE(sink.texts(), messages);
        // std::as_const keeps the range-for from detaching the recorded list; every refusal must
        // carry the same title and icon.
        for (const Message &message : std::as_const(sink.messages)) {
            QCOMPARE(message.title, QStringLiteral("Verifique"));
            QCOMPARE(message.icon, MessageIcon::Information);
        }
    }

    // A logo that is the open database, its log, its shared memory or a link
    // to it is refused at Aceptar in plain words, the stored one kept; an
    // ordinary picture is stored.
    void logoIsNeverTheDatabase_data() { pexalo::test::filasDeNombresDados(); }
    void logoIsNeverTheDatabase()
    {
        QFETCH(pexalo::test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        // The database is opened at root()/base, inside the folder init clears, and abrir must
        // report no error, an empty string.
        pexalo::test::BaseAbierta base(root() + QStringLiteral("/base"));
        QCOMPARE(base.abrir(), QString());
        // A known logo is stored first, so a refused name can be checked against it.
        setValue(QStringLiteral("logo_path"), QStringLiteral("/img/logo.png"));
        aceptarConNombre("txtUbicacionLogo", QStringLiteral("logo_path"), base.nombre(nombre),
                         rechazado);
        // After the dialog has closed, sinTocar must also report nothing, the empty string.
        QCOMPARE(base.sinTocar(), QString());
    }

    // The database's location typed as the open database's log or shared
    // memory, by its name or a link (the file dialog offers neither, but a
    // typed name is a file): refused at Aceptar, the stored location kept,
    // SQLite's locks on the database still held. The database itself, by any
    // name, is a fit location.
    void databaseLocationIsNeverItsLog_data()
    {
        QTest::addColumn<pexalo::test::NombreDado>("nombre");
        // When true, a symbolic link to the chosen file is typed instead of the file's own name.
        QTest::addColumn<bool>("enlace"); // typed as a symbolic link to that name
        QTest::addColumn<bool>("rechazado");
        using pexalo::test::NombreDado;
        QTest::newRow("its log") << NombreDado::Registro << false << true;
        QTest::newRow("its shared memory") << NombreDado::MemoriaCompartida << false << true;
        QTest::newRow("a link to its log") << NombreDado::Registro << true << true;
        QTest::newRow("the database") << NombreDado::Base << false << false;
        // A link to the database itself is accepted, like the database's own name.
        QTest::newRow("a link to the database") << NombreDado::Base << true << false;
    }
    void databaseLocationIsNeverItsLog()
    {
        QFETCH(pexalo::test::NombreDado, nombre);
        QFETCH(bool, enlace);
        QFETCH(bool, rechazado);
        pexalo::test::BaseAbierta base(root() + QStringLiteral("/base"));
        QCOMPARE(base.abrir(), QString());
        QString location = base.nombre(nombre);
        if (enlace) {
            // The link lives beside the database; init removes the folder before every row, so
            // QFile::link never finds an old link in its way.
            const QString link = root() + QStringLiteral("/base/ubicacion.db");
            QVERIFY(QFile::link(location, link));
            location = link;
        }
        // When accepted, db_path must hold the link's path as typed, not the path it points to.
        aceptarConNombre("txtUbicacion", QStringLiteral("db_path"), location, rechazado);
        QCOMPARE(base.sinTocar(), QString());
    }

    // The stored strings are read back as numbers at startup: ".5" gives 0.5, "10." gives 10.0,
    // and empty strings give 0.0 and 0.
    void startupReadsWhatIsSaved_data()
    {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("days");
        QTest::addColumn<double>("porcentajeIva");
        QTest::addColumn<int>("diasAviso");
        QTest::newRow("decimals") << "10.5" << "30" << 10.5 << 30;
        QTest::newRow("whole") << "21" << "0" << 21.0 << 0;
        QTest::newRow("leading point") << ".5" << "999" << 0.5 << 999;
        QTest::newRow("trailing point") << "10." << "7" << 10.0 << 7;
        QTest::newRow("empty") << "" << "" << 0.0 << 0;
    }
    void startupReadsWhatIsSaved()
    {
        QFETCH(QString, vat);
        QFETCH(QString, days);
        QFETCH(double, porcentajeIva);
        QFETCH(int, diasAviso);

        // The form is never shown, yet cmdOK still saves; the empty sink confirms that every value
        // passed the checks.
        RecordingMessageSink sink;
        frmOpciones form;
        box(form, "txtUbicacion")->setText(expand(QStringLiteral("@/nueva/bd2000.db")));
        box(form, "txtUbicacionPresupuestos")->setText(expand(QStringLiteral("@/nuevos")));
        // Checked so that the backup box and its text count; backupCheckGovernsTheBackupFolder
        // shows that unchecking clears it.
        check(form, "chkRespaldoAutomatico")->setChecked(true);
        box(form, "txtUbicacionRespaldo")->setText(expand(QStringLiteral("@/respaldo")));
        box(form, "txtUbicacionLogo")->setText(QStringLiteral("/img/logo.png"));
        box(form, "txtNombreEmpresa")->setText(QStringLiteral("Comercial Sur"));
        box(form, "txtIVA")->setText(vat);
        box(form, "txtAvisoDias")->setText(days);
        // Only these two switches are turned off; init stores no switch values, and an absent
        // value loads checked, so the other five are written "Si".
        check(form, "chkStock")->setChecked(false);
        check(form, "chkVentas")->setChecked(false);
        button(form, "cmdOK")->click();
        QVERIFY(sink.messages.isEmpty());

        // The global state is reset so every value checked below must come from
        // CargarConfiguracion, not from earlier tests.
        estado() = Estado();
        bool languageAsked = false;
        // The callback only flags that it ran; a language prompt would fail the test.
        CargarConfiguracion([&] { languageAsked = true; });
        const Estado &state = estado();
        QVERIFY(!languageAsked);
        QCOMPARE(state.RutaBaseDatos, expand(QStringLiteral("@/nueva/bd2000.db")));
        QCOMPARE(state.CarpetaPresupuestos, expand(QStringLiteral("@/nuevos")));
        QCOMPARE(state.CarpetaRespaldo, expand(QStringLiteral("@/respaldo")));
        QCOMPARE(state.RutaLogo, QStringLiteral("/img/logo.png"));
        QCOMPARE(state.NombreEmpresa, QStringLiteral("Comercial Sur"));
        QCOMPARE(state.PorcentajeIva, porcentajeIva);
        QCOMPARE(state.DiasAviso, diasAviso);
        QCOMPARE(state.LoteUnico, QStringLiteral("Si"));
        QCOMPARE(state.ImprimeVentas, QStringLiteral("Si"));
        QCOMPARE(state.ModuloCompras, QStringLiteral("Si"));
        QCOMPARE(state.ModuloStock, QStringLiteral("No"));
        QCOMPARE(state.ModuloPresupuestos, QStringLiteral("Si"));
        QCOMPARE(state.ModuloCuentaCorriente, QStringLiteral("Si"));
        QCOMPARE(state.ModuloVentas, QStringLiteral("No"));
    }

    void switchesAreOffOnlyForAnExactNo_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        // One row per switch stored as "No", which loads unchecked; addRow names each row, e.g.
        // "modulo_stock No".
        for (int i = 0; i < int(std::size(switchBoxes)); ++i)
            QTest::addRow("%s No", switchValues[i]) << i << "No" << false;
        // The remaining rows all use index 3, modulo_stock: only the exact "No" unchecks, while
        // "no", "NO", "Si" and "" leave the box checked.
        QTest::newRow("lower-case no") << 3 << "no" << true;
        QTest::newRow("upper-case NO") << 3 << "NO" << true;
        QTest::newRow("Si") << 3 << "Si" << true;
        QTest::newRow("empty") << 3 << "" << true;
    }
    void switchesAreOffOnlyForAnExactNo()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        const QString name = QLatin1String(switchValues[index]);
        // Only the chosen switch is stored for the user; the others stay absent and so load
        // checked.
        setValue(name, stored);
        // The machine's scope is not where the switches live.
        for (const char *other : switchValues)
            setValue(QLatin1String(other), QStringLiteral("No"), Hive::LocalMachine);

        {
            // Each form lives in its own block, so it is destroyed before the settings are read
            // and before the next form loads them.
            frmOpciones form;
            for (int i = 0; i < int(std::size(switchBoxes)); ++i)
                QCOMPARE(check(form, switchBoxes[i])->isChecked(), i == index ? checked : true);
            // Aceptar writes every switch as "Si" or "No": a stored "no" loads checked and comes
            // back as "Si".
            button(form, "cmdOK")->click();
        }
        for (int i = 0; i < int(std::size(switchValues)); ++i) {
            const bool on = i == index ? checked : true;
            QCOMPARE(value(QLatin1String(switchValues[i])), on ? QStringLiteral("Si") : QStringLiteral("No"));
        }

        // Clicking the box turns the written value over.
        {
            frmOpciones form;
            // One click toggles the box, so the value written is the opposite of the one loaded:
            // checked true leads to "No".
            check(form, switchBoxes[index])->click();
            button(form, "cmdOK")->click();
        }
        QCOMPARE(value(name), checked ? QStringLiteral("No") : QStringLiteral("Si"));
    }

    void backupCheckGovernsTheBackupFolder()
    {
        // A stored backup folder makes the box load checked, with its text box and browse button
        // enabled.
        setValue(QStringLiteral("db_backup"), expand(QStringLiteral("@/respaldo")));
        {
            frmOpciones form;
            QVERIFY(check(form, "chkRespaldoAutomatico")->isChecked());
            QVERIFY(box(form, "txtUbicacionRespaldo")->isEnabled());
            QVERIFY(button(form, "cmdExaminarRespaldo")->isEnabled());
            // Unchecking clears the folder text and disables both controls; Aceptar then stores
            // the empty string.
            check(form, "chkRespaldoAutomatico")->click();
            QCOMPARE(box(form, "txtUbicacionRespaldo")->text(), QString());
            QVERIFY(!box(form, "txtUbicacionRespaldo")->isEnabled());
            QVERIFY(!button(form, "cmdExaminarRespaldo")->isEnabled());
            button(form, "cmdOK")->click();
        }
        QCOMPARE(value(QStringLiteral("db_backup")), QString());
        // The empty value now stored leaves the box off at the next showing.
        frmOpciones form;
        // An empty db_backup loads unchecked, and both controls disabled.
        QVERIFY(!check(form, "chkRespaldoAutomatico")->isChecked());
        QVERIFY(!box(form, "txtUbicacionRespaldo")->isEnabled());
        QVERIFY(!button(form, "cmdExaminarRespaldo")->isEnabled());
    }

    void browseButtons_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("answer");
        // For each of the four browse buttons there is a "chosen" row and a "cancelled" row:
        // choosing "/elegido" replaces the text, while an empty answer leaves "/anterior". Folder
        // rows carry an empty filter that is never compared.
        QTest::addColumn<QString>("expected");

        struct Browse {
            const char *button, *box;
            bool folder;
            const char *title, *filter;
        };
        const Browse browses[] = {
            {"cmdExaminar", "txtUbicacion", false, "Seleccione la ubicación de la Base de Datos",
             "Bases de Datos SQLite (*.db)"},
            {"cmdExaminarLogo", "txtUbicacionLogo", false, "Seleccione la ubicación del logo de su empresa",
             "Archivos de imágen (*.gif *.jpg *.png *.bmp)"},
            {"cmdExaminarPresupuestos", "txtUbicacionPresupuestos", true,
             "Seleccione la carpeta destino para los presupuestos", ""},
            {"cmdExaminarRespaldo", "txtUbicacionRespaldo", true, "Seleccione la carpeta destino", ""},
        };
        for (const Browse &b : browses) {
            QTest::addRow("%s chosen", b.button) << b.button << b.box << b.folder << QString::fromUtf8(b.title)
                                                 << QString::fromUtf8(b.filter) << "/elegido" << "/elegido";
            QTest::addRow("%s cancelled", b.button) << b.button << b.box << b.folder
                                                    << QString::fromUtf8(b.title) << QString::fromUtf8(b.filter)
                                                    << "" << "/anterior";
        }
    }
    void browseButtons()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, boxName);
        QFETCH(bool, folder);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, answer);
        QFETCH(QString, expected);

        // Without a stored backup folder, cmdExaminarRespaldo loads disabled and clicking it would
        // do nothing.
        setValue(QStringLiteral("db_backup"), QStringLiteral("/anterior"));
        frmOpciones form;
        QLineEdit *target = form.findChild<QLineEdit *>(boxName);
        // Every target starts as "/anterior", so the file chooser must receive it as the current
        // value, and a cancel must leave it in place.
        target->setText(QStringLiteral("/anterior"));
        QStringList fileCalls;
        QStringList folderCalls;
        QWidget *owner = nullptr;
        // The chooser hooks are replaced by lambdas that capture by reference, record their
        // arguments and parent, and return answer; no real dialog opens.
        form.elegirArchivo = [&](QWidget *parent, const QString &t, const QString &f, const QString &current) {
            fileCalls << t << f << current;
            owner = parent;
            return answer;
        };
        form.elegirCarpeta = [&](QWidget *parent, const QString &t) {
            folderCalls << t;
            owner = parent;
            return answer;
        };
        form.findChild<QPushButton *>(buttonName)->click();

        // Whichever chooser runs must get the form itself as its parent.
        QCOMPARE(owner, static_cast<QWidget *>(&form));

        if (folder) {
            QCOMPARE(folderCalls, QStringList{title});
            QVERIFY(fileCalls.isEmpty());
        } else {
            // The file chooser gets the title, the filter and the box's current text, in that
            // order.
            QCOMPARE(fileCalls, (QStringList{title, filter, QStringLiteral("/anterior")}));
            QVERIFY(folderCalls.isEmpty());
        }
        QCOMPARE(target->text(), expected);
    }

    void closingWithoutAceptarWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar") << "cancel";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    void closingWithoutAceptarWritesNothing()
    {
        QFETCH(QString, how);
        // A stored backup folder keeps the backup box enabled, so its typed text is live too.
        setValue(QStringLiteral("db_backup"), expand(QStringLiteral("@/respaldo")));
        const QByteArray before = userSettingsFile();

        RecordingMessageSink sink;
        frmOpciones form;
        // With reiniciar set, any path through Aceptar would show the restart message, and the
        // empty sink rules that out.
        form.reiniciar = true;
        form.show();
        // Every box gets a new existing folder path and every switch is flipped, so any save at
        // all would change the file.
        for (const char *name : {"txtUbicacion", "txtUbicacionPresupuestos", "txtUbicacionRespaldo",
                                 "txtUbicacionLogo", "txtNombreEmpresa", "txtIVA", "txtAvisoDias"})
            box(form, name)->setText(expand(QStringLiteral("@/nueva")));
        for (const char *name : switchBoxes)
            check(form, name)->click();
        // Three ways out: the Cancelar button, the Esc key, and close() as the title bar's close
        // box does; each must reject without writing.
        if (how == QLatin1String("cancel"))
            button(form, "cmdCancel")->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();

        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // The settings file must be byte for byte the same as before.
        QCOMPARE(userSettingsFile(), before);
        QVERIFY(sink.messages.isEmpty());
    }

    void restartMessage_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("reiniciar");
        QTest::addColumn<QStringList>("messages");
        // A form created for the menu must already have reiniciar true and show the restart
        // message.
        QTest::newRow("opened from the menu") << true << true << QStringList{restart};
        QTest::newRow("reiniciar true") << false << true << QStringList{restart};
        QTest::newRow("reiniciar false") << false << false << QStringList{};
    }
    void restartMessage()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, reiniciar);
        QFETCH(QStringList, messages);

        RecordingMessageSink sink;
        // own keeps a directly built form alive until the test ends; form points to whichever form
        // the row uses.
        std::unique_ptr<frmOpciones> own;
        frmOpciones *form = nullptr;
        if (fromMenu) {
            // The main window shows the registered form modeless and sets nothing.
            FormRegistry &forms = FormRegistry::instance();
            // The form comes from frmOpciones::crear through the registry; it must come back
            // non-modal with reiniciar already true, since nothing here sets it.
            forms.registerForm(QStringLiteral("frmOpciones"), [] { return frmOpciones::crear(); });
            form = qobject_cast<frmOpciones *>(forms.show(QStringLiteral("frmOpciones")));
            QVERIFY(form);
            QVERIFY(!form->isModal());
        } else {
            own = std::make_unique<frmOpciones>();
            own->reiniciar = reiniciar;
            form = own.get();
        }
        QCOMPARE(form->reiniciar, reiniciar);
        // init's settings are valid, so the restart message is the only one Aceptar can show, or
        // none when reiniciar is false.
        button(*form, "cmdOK")->click();
        QCOMPARE(sink.texts(), messages);
        for (const Message &message : std::as_const(sink.messages)) {
            QCOMPARE(message.title, QStringLiteral("Cambios en la configuración"));
            QCOMPARE(message.icon, MessageIcon::Information);
        }
    }

    void languageButtonOpensTheLanguageDialogModeless()
    {
        frmOpciones form;
        form.show();
        button(form, "cmdIdioma")->click();
        // The language dialog must be a child of the options form, visible and not modal.
        auto *language = form.findChild<frmIdioma *>();
        QVERIFY(language);
        QVERIFY(language->isVisible());
        QVERIFY(!language->isModal());
        language->close();
    }

    void failedReopenShowsTheDialogThenEnds()
    {
        RecordingMessageSink sink;
        bool shown = false;
        bool modal = false;
        bool reiniciar = false;
        bool dialogOpenAtEnd = true;
        // Armed before the blocking call: it runs inside the modal loop, closes any other modal
        // window and then stops polling, or records the options dialog's state and presses
        // Aceptar.
        whenModalShows([&](QWidget *window) {
            auto *form = qobject_cast<frmOpciones *>(window);
            if (!form) {
                window->close();
                return;
            }
            shown = true;
            modal = form->isModal();
            reiniciar = form->reiniciar;
            button(*form, "cmdOK")->click();
        });
        // The exit handler notes whether any modal window is still open when the program ends,
        // then throws ProgramEnded so control returns here.
        frmOpciones::instalarEnReconexion();
        setProgramExitHandler([&](int code) {
            dialogOpenAtEnd = QApplication::activeModalWidget() != nullptr;
            throw ProgramEnded{code};
        });
        bool ended = false;
        try {
            // Opening is expected to fail here and end the program through the handler.
            AbrirConexionConPassword(QStringLiteral("PEXALO_NO_EXISTE"), QStringLiteral("clave"));
        } catch (const ProgramEnded &) {
            ended = true;
        }
        // Both handlers are reset to empty functions so later tests run without them.
        setProgramExitHandler({});
        setReopenFailureHandler({});

        QVERIFY(shown);
        QVERIFY(modal);
        QVERIFY(reiniciar);
        QVERIFY(ended);
        // The dialog must be closed before the program ends.
        QVERIFY(!dialogOpenAtEnd);
        // The message the user knows, what stopped the opening after it,
        // then the options' own.
        const QStringList told = sink.texts();
        // Exactly two messages: the first is matched only by its prefix, and the second is the
        // restart message.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.at(0).startsWith(QStringLiteral(
                     "No tiene suficientes permisos en la ubicación actual de la base de datos."
                     "\n\nNo se pudo abrir la base de datos.\n\nError número: 0\n")),
                 qPrintable(told.at(0)));
        QCOMPARE(told.at(1), restart);
    }
};

PEXALO_TEST_MAIN(TestOpciones)
#include "tst_opciones.moc"
