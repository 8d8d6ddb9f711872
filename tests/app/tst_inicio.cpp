// Start-up: settings and their defaults, the data folder, templates, data
// sources, the login's outcome and the automatic backup.
#include "support/BaseAbierta.h"
#include "support/FileModes.h"
#include "support/RecordingMessageSink.h"
#include "support/OwnProcess.h"
#include "support/ProgressWatch.h"
#include "support/RelojDetenido.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/AperturaBaseDatos.h"
#include "core/ArchivosPrograma.h"
#include "data/BackupPartialFile.h"
#include "data/Conexiones.h"
#include "data/Transaction.h"
#include "core/Estado.h"
#include "app/Principal.h"
#include "app/TraduccionesQt.h"
#include "forms/ProgresoTrabajo.h"
#include "platform/Carpetas.h"
#include "platform/OdbcInstaller.h"
#include "platform/OsUser.h"
#include "platform/ProgramExit.h"
#include "platform/Reloj.h"
#include "platform/cQueryReg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;

namespace {

// Thrown by the exit handler that runStartup installs, so a program exit inside Main unwinds back
// to the test instead of ending the test program; code carries the exit code, which no caller here
// inspects.
struct ProgramEnded {
    int code;
};

// Reads one setting under claveConfiguracion through a fresh cQueryReg. It reads the current
// user's hive unless another is given, so tests can tell the user's copy of a value from the
// machine's.
QString userValue(const QString &name, Hive hive = Hive::CurrentUser)
{
    return cQueryReg().GetReg(claveConfiguracion, name, hive);
}

// Stores a setting before a start so Main finds it already there; the current user's hive is the
// default, as when reading.
void setUserValue(const QString &name, const QString &value, Hive hive = Hive::CurrentUser)
{
    cQueryReg().SetReg(claveConfiguracion, name, value, hive);
}

// The folder a first start fills with the database, templates and quotes folder: Pexalo under
// ObtenerMisDocumentos(). init removes that documents folder, so each test begins without it.
QString dataFolder()
{
    return ObtenerMisDocumentos() + QStringLiteral("/Pexalo");
}

// The main data source's name is the prefix plus the OS user name in upper case; for the user root
// that gives "PEXALO_ROOT".
QString mainDataSource()
{
    return QStringLiteral("PEXALO_") + osUserName().toUpper();
}

// The data sources registered in the test's own ODBC file.
QString registeredDatabase(const QString &dataSource)
{
    // The file named by ODBCINI is read as INI, each data source a group, so the key is
    // "<name>/Database". A data source that is not there gives an empty string.
    QSettings file(qEnvironmentVariable("ODBCINI"), QSettings::IniFormat);
    return file.value(dataSource + QStringLiteral("/Database")).toString();
}

// Lines written into a settings file by hand, after what is there.
void appendToSettings(const QByteArray &lines, Hive hive)
{
    // A first start may not have made the settings folder yet, so its parent path is created
    // before the file is opened for appending. Appending keeps earlier lines, such as the idioma
    // value init writes, ahead of the hand-written ones.
    const QString path = cQueryReg::settingsFile(claveConfiguracion, hive);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this helper on failure; the test function that called it goes on to its
    // own checks.
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines);
}

// Gives the whole content, or an empty byte array when the file cannot be opened, so a missing
// file compares equal to an empty one.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Start-up with a login that succeeds as `login` (or is cancelled when empty).
struct StartupRun {
    // Set when Main leaves through the program exit handler, which the caught ProgramEnded stands
    // for; false means Main returned on its own.
    bool ended = false;
    // Set by the reopen-failure handler, which the unusable-location rows expect before the
    // program ends.
    bool locationOffered = false;
    bool languageAsked = false;
    // Whether either connection was already open at the moment the language dialog was called; the
    // language tests require false.
    bool connectionOpenWhenAsked = false;
    bool welcomeShown = false;
    bool mainWindowShown = false;
};

// Builds the start-up windows as callbacks that only record what they were asked to do, installs
// the exit and reopen-failure handlers, runs Main and turns a program exit into run.ended. The
// handlers are cleared after Main so later code outside a start does not throw.
StartupRun runStartup(const QString &login = QStringLiteral("admin"))
{
    StartupRun run;
    VentanasInicio windows;
    windows.elegirIdioma = [&] {
        run.languageAsked = true;
        run.connectionOpenWhenAsked = ConexionPrincipal() || ConexionSecundaria();
    };
    // The login dialog writes login as it stands into *typed and returns whether it is non-empty:
    // an empty login plays a cancelled dialog, so Main ends; " Pepe " is passed on with its
    // blanks.
    windows.ingresar = [login](QString *typed) {
        *typed = login;
        return !login.isEmpty();
    };
    windows.mostrarBienvenida = [&] { run.welcomeShown = true; };
    windows.mostrarPrincipal = [&] { run.mainWindowShown = true; };
    // Throwing rather than returning makes control leave Main exactly where the program asks to
    // end, so nothing after that point in Main runs.
    setProgramExitHandler([](int code) { throw ProgramEnded{code}; });
    setReopenFailureHandler([&] { run.locationOffered = true; });
    try {
        Main(windows);
    } catch (const ProgramEnded &) {
        run.ended = true;
    }
    // Empty handlers are installed again so a later exit outside runStartup does not throw a
    // ProgramEnded that nobody catches.
    setProgramExitHandler({});
    setReopenFailureHandler({});
    return run;
}

// File permissions do not bind root: as root, the row runs again in a
// program of its own as the unprivileged user "nobody". The test program and
// the files it reads beside itself are copied where that user may read them.
void runRowAsUnprivilegedUser()
{
    // getpwnam gives null when the system has no such user, and the row then fails with that
    // message instead of running.
    const passwd *nobody = getpwnam("nobody");
    QVERIFY2(nobody, "no user nobody");
    // A fresh folder under /tmp is given mode 755 below, so the unprivileged user can enter it and
    // read and run what is copied into it.
    QTemporaryDir folder(QStringLiteral("/tmp/pexalo-nobody-XXXXXX"));
    QVERIFY(folder.isValid());
    // Read, write and execute for the owner; read and execute for group and others, which is 755.
    const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::WriteOwner
        | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder.path(), readable));
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString program = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::setPermissions(program, readable));
    // The .db, .dotx and .gif files beside the program are copied next to the copy, each made
    // readable the same way, since the copy looks for them beside itself.
    for (const QString &file : programFolder.entryList(
             {QStringLiteral("*.db"), QStringLiteral("*.dotx"), QStringLiteral("*.gif")}, QDir::Files)) {
        QVERIFY(QFile::copy(programFolder.filePath(file), folder.filePath(file)));
        QVERIFY(QFile::setPermissions(folder.filePath(file), readable));
    }
    // The copy is started through setpriv, which sets the real and effective user and group ids to
    // nobody's and drops supplementary groups; "--" ends setpriv's options so the program path and
    // row follow.
    pexalo::test::runRowInOwnProcess(
        program, {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                  QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                  QStringLiteral("--")});
}

} // namespace

// QtTest runs each private slot as a test; init runs before each and cleanup after. A slot with a
// _data partner runs once per row, reading that row's columns with QFETCH.
class TestInicio : public QObject {
    Q_OBJECT

private slots:
    // Every test starts as a first start: no settings, no data, no data sources.
    void init()
    {
        // Both connections are closed and the shared Estado reset, so nothing a previous test
        // opened or read carries into this one.
        CerrarConexion();
        CerrarConexionSecundaria();
        estado() = Estado();
        const QString root = pexalo::test::testRoot();
        // The user's and machine's settings, the data-source file, the documents folder and the
        // backup folder all go, which is what makes each test a first start.
        QFile::remove(cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser));
        QFile::remove(cQueryReg::settingsFile(claveConfiguracion, Hive::LocalMachine));
        QFile::remove(qEnvironmentVariable("ODBCINI"));
        QDir(ObtenerMisDocumentos()).removeRecursively();
        QDir(root + QStringLiteral("/respaldo")).removeRecursively();
        // The language is stored as " 1", with its leading blank, the form the language rows show
        // as already chosen: " 3" there is not asked again. So no test sees the language dialog
        // unless it stores another value.
        setUserValue(QStringLiteral("idioma"), QStringLiteral(" 1"));
    }

    // Only the main connection is closed here; init closes the second one before the next test.
    void cleanup() { CerrarConexion(); }

    // Each row names one setting and the value a first start must write for it; "{data}" is
    // replaced by dataFolder() in the test, so "{data}/bd2000.db" becomes the database inside the
    // data folder.
    void firstStartWritesEveryDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString folder = QStringLiteral("{data}");
        QTest::newRow("engine") << "motor_base_datos" << "0";
        QTest::newRow("database") << "db_path" << "{data}/bd2000.db";
        QTest::newRow("quotes folder") << "doc_path" << "{data}/Presupuestos";
        QTest::newRow("backup folder") << "db_backup" << "";
        QTest::newRow("logo") << "logo_path" << "";
        QTest::newRow("company") << "empresa" << "";
        QTest::newRow("warning days") << "aviso_dias" << "0";
        QTest::newRow("single lot") << "lote_unico" << "Si";
        QTest::newRow("last login") << "ultimo_login" << "admin";
        QTest::newRow("print sales") << "imprime_ventas" << "Si";
        QTest::newRow("purchases") << "modulo_compras" << "Si";
        QTest::newRow("stock") << "modulo_stock" << "Si";
        QTest::newRow("quotes") << "modulo_presupuestos" << "Si";
        QTest::newRow("accounts") << "modulo_cuentacorriente" << "Si";
        QTest::newRow("sales") << "modulo_ventas" << "Si";
        QTest::newRow("welcome") << "mostrar_bienvenida" << "Si";
    }
    void firstStartWritesEveryDefault()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const StartupRun run = runStartup();
        QVERIFY(!run.ended);
        // contains() is checked separately because userValue returns "" both for a missing key and
        // for an empty default such as empresa, db_backup or logo_path.
        QSettings user(cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser), QSettings::IniFormat);
        QVERIFY2(user.contains(name), qPrintable(name));
        QCOMPARE(userValue(name), QString(expected).replace(QStringLiteral("{data}"), dataFolder()));
    }

    // A single first start must copy the database and every template named in nombresPlantillas
    // into the data folder, make the quotes folder and register both data sources. The main one
    // points at the copied database; the language one, PEXALO_LANG_ plus the user name, points at
    // lang.db among the program's files.
    void firstStartMakesTheDataFolderAndOpensBothConnections()
    {
        const StartupRun run = runStartup();
        QVERIFY(!run.ended);
        QVERIFY(QFile::exists(dataFolder() + QStringLiteral("/bd2000.db")));
        QVERIFY(QDir(dataFolder() + QStringLiteral("/Presupuestos")).exists());
        for (const QString &name : nombresPlantillas)
            QVERIFY2(QFile::exists(dataFolder() + QLatin1Char('/') + name), qPrintable(name));
        QCOMPARE(registeredDatabase(mainDataSource()), dataFolder() + QStringLiteral("/bd2000.db"));
        QCOMPARE(registeredDatabase(QStringLiteral("PEXALO_LANG_") + osUserName().toUpper()),
                 archivoPrograma(QStringLiteral("lang.db")));
        QVERIFY(ConexionPrincipal() && ConexionPrincipal()->isOpen());
        QVERIFY(ConexionSecundaria() && ConexionSecundaria()->isOpen());
        // The copied database must already hold a user, and the first row of usuarios is admin,
        // the default ultimo_login.
        Recordset users;
        QVERIFY(AbrirRecordset(QStringLiteral("SELECT UsuLogin FROM usuarios"), users));
        QCOMPARE(users.value(0).toString(), QStringLiteral("admin"));
        QVERIFY(run.mainWindowShown);
        QCOMPARE(estado().CarpetaBaseDatos, dataFolder());
    }

    // After a first start, the database and the invoice template get "kept" appended, the quote
    // template is removed and two settings are changed. A second start must leave both changed
    // files as they are, since they still end with "kept", bring back the missing template and
    // read the changed settings instead of writing defaults over them.
    void secondStartOverwritesNothing()
    {
        runStartup();
        // The main connection is closed before its database file is written to by hand.
        CerrarConexion();
        const QString database = dataFolder() + QStringLiteral("/bd2000.db");
        const QString invoice = dataFolder() + QStringLiteral("/factura.dotx");
        for (const QString &path : {database, invoice}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("kept");
        }
        QFile::remove(dataFolder() + QStringLiteral("/presupuesto.dotx"));
        setUserValue(QStringLiteral("empresa"), QStringLiteral("Mi Empresa"));
        setUserValue(QStringLiteral("modulo_stock"), QStringLiteral("No"));

        runStartup();
        for (const QString &path : {database, invoice}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll().endsWith("kept"), qPrintable(path));
        }
        QVERIFY(QFile::exists(dataFolder() + QStringLiteral("/presupuesto.dotx")));
        QCOMPARE(estado().NombreEmpresa, QStringLiteral("Mi Empresa"));
        QCOMPARE(estado().ModuloStock, QStringLiteral("No"));
    }

    // Starts at once on a first start copy one database and one template
    // between them: none replaces the file another may already have opened,
    // and no temporary copy is left beside it.
    void startsAtOnceCopyOneFile_data()
    {
        // Each row gives a program file and the LecturaArchivo mode passed to
        // copiarArchivoSiFalta: the empty database with Propietario, the first template with
        // Usual.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lectura");
        QTest::newRow("database") << nombreBaseVacia << int(LecturaArchivo::Propietario);
        QTest::newRow("template") << nombresPlantillas.first() << int(LecturaArchivo::Usual);
    }
    void startsAtOnceCopyOneFile()
    {
        QFETCH(QString, name);
        QFETCH(int, lectura);
        // Four starts per round over thirty rounds, each round in an emptied folder, to make it
        // likely that some copies overlap.
        constexpr int starts = 4;
        const QString folder = pexalo::test::testRoot() + QStringLiteral("/a-la-vez");
        const QString target = folder + QLatin1Char('/') + name;
        for (int round = 0; round < 30; ++round) {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
            // Every thread waits at the latch until all four have arrived, so the four calls to
            // copiarArchivoSiFalta begin together.
            std::latch together(starts);
            // The inode each thread finds at the target right after its call succeeded; it stays
            // zero when the call failed or stat did.
            std::array<ino_t, starts> opened{};
            std::array<QString, starts> errors;
            std::vector<std::thread> threads;
            for (int start = 0; start < starts; ++start) {
                threads.emplace_back([&, start] {
                    together.arrive_and_wait();
                    // On failure the thread stops with its inode left at zero, so the checks below
                    // fail for that start with the error it wrote.
                    if (!copiarArchivoSiFalta(archivoPrograma(name), target, &errors[start],
                                              LecturaArchivo(lectura), IdiomaMensajes::Espanol))
                        return;
                    struct stat status {};
                    if (::stat(QFile::encodeName(target).constData(), &status) == 0)
                        opened[start] = status.st_ino;
                });
            }
            for (std::thread &thread : threads)
                thread.join();
            // After all threads have joined, the target's inode must equal the one each start saw.
            // A different inode means the file that start found was later replaced by another
            // copy.
            struct stat status {};
            QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
            for (int start = 0; start < starts; ++start) {
                QVERIFY2(errors[start].isEmpty(), qPrintable(errors[start]));
                QVERIFY2(opened[start] == status.st_ino,
                         qPrintable(QStringLiteral("round %1: start %2 opened a file replaced since")
                                        .arg(round)
                                        .arg(start)));
            }
            // Hidden files are listed too, so a temporary copy left under a dot name would show up
            // beside the target.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
            QCOMPARE(fileText(target), fileText(archivoPrograma(name)));
        }
    }

    // A db_path set only in the machine's settings must be copied into the user's, and start-up
    // must use that file's folder and register it. No default database is copied into the data
    // folder.
    void databasePathOfTheMachineIsCopiedToTheUser()
    {
        const QString shared = pexalo::test::testRoot() + QStringLiteral("/compartida/empresa.db");
        QDir().mkpath(QFileInfo(shared).absolutePath());
        QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), shared));
        setUserValue(QStringLiteral("db_path"), shared, Hive::LocalMachine);
        runStartup();
        QCOMPARE(userValue(QStringLiteral("db_path")), shared);
        QCOMPARE(estado().CarpetaBaseDatos, QFileInfo(shared).absolutePath());
        QVERIFY(!QFile::exists(dataFolder() + QStringLiteral("/bd2000.db")));
        QCOMPARE(registeredDatabase(mainDataSource()), shared);
        QFile::remove(shared);
    }

    // A value holding a comma and one holding a semicolon, written by hand into the user's and
    // machine's files, must reach Estado whole. The user's value must also still read the same
    // after the start has written its settings.
    void handWrittenSettingsAreReadAsWritten()
    {
        appendToSettings("empresa=ACME, S.A.\n", Hive::CurrentUser);
        appendToSettings("[General]\nClaveBaseDatos=ab;cd\n", Hive::LocalMachine);
        QVERIFY(!runStartup().ended);
        QCOMPARE(estado().NombreEmpresa, QStringLiteral("ACME, S.A."));
        QCOMPARE(estado().ClaveBaseDatos, QStringLiteral("ab;cd"));
        QCOMPARE(userValue(QStringLiteral("empresa")), QStringLiteral("ACME, S.A."));
    }

    // A database place that cannot be used: the message names it, the
    // options dialog is offered, and the program ends before the login.
    void unusableDatabaseLocationIsNamed_data()
    {
        // Rows give the db_path to store, content to write there (empty for no file, "{empty
        // database}" for a copy of the program's empty database), whether to make it read-only,
        // the message's first line and the path it must name.
        QTest::addColumn<QString>("databasePath");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("named");
        // What the opening itself said, after the message: its first words.
        QTest::addColumn<QString>("reason");
        const QString root = pexalo::test::testRoot();
        const QString file = root + QStringLiteral("/datos/bd2000.db");
        const QString permission
            = QStringLiteral("No tiene suficientes permisos en la ubicación actual de la base de datos.");
        // The folder exists but the file does not: the permission message names the file itself.
        QTest::newRow("file missing") << file << QByteArray() << false << permission << file
                                      << QString();
        QTest::newRow("not a database")
            << file << QByteArray("hola\n") << false << permission << file
            << QStringLiteral("\n\nNo se pudo abrir la base de datos.\n\nError número: 0\n");
        QTest::newRow("read-only file") << file << QByteArray("{empty database}") << true
                                        << permission << file << QString();
        // A missing folder names the folder, root/no/existe, not the file path stored.
        QTest::newRow("folder missing")
            << root + QStringLiteral("/no/existe/bd2000.db") << QByteArray() << false
            << QStringLiteral("No existe la carpeta de la base de datos:") << root + QStringLiteral("/no/existe")
            << QString();
        QTest::newRow("relative path") << QStringLiteral("bd2000.db") << QByteArray() << false
                                       << QStringLiteral("La ubicación de la base de datos debe ser una ruta completa:")
                                       << QStringLiteral("bd2000.db") << QString();
    }
    void unusableDatabaseLocationIsNamed()
    {
        QFETCH(QString, databasePath);
        QFETCH(QByteArray, content);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        QFETCH(QString, named);
        QFETCH(QString, reason);
        // Permissions do not stop root, so the read-only row is run again as nobody; in that
        // program the user is no longer root and the row runs here normally.
        if (readOnly && osUserName() == QLatin1String("root")) {
            runRowAsUnprivilegedUser();
            return;
        }
        // The data folder is emptied and made again for each row, so a file from an earlier row
        // cannot satisfy this one.
        const QString folder = pexalo::test::testRoot() + QStringLiteral("/datos");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (content == "{empty database}")
            QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), databasePath));
        else if (!content.isEmpty()) {
            QFile file(databasePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Read for owner and group only, so the program cannot write the database.
        if (readOnly)
            QVERIFY(QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::ReadGroup));
        setUserValue(QStringLiteral("db_path"), databasePath);
        RecordingMessageSink sink;
        const StartupRun run = runStartup();
        // Write permission comes back right after the start and before any check, since a failing
        // QVERIFY returns at once.
        QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(run.ended);
        QVERIFY(run.locationOffered);
        QVERIFY(!run.mainWindowShown);
        QVERIFY(ConexionPrincipal() == nullptr);
        QCOMPARE(sink.messages.size(), 1);
        const QString told = sink.messages.constFirst().text;
        // With no reason the message must be exactly its line, a newline and the named path. For
        // "not a database" it must start with those followed by the opening's own words, and may
        // go on after them.
        if (reason.isEmpty())
            QCOMPARE(told, message + QLatin1Char('\n') + named);
        else
            QVERIFY2(told.startsWith(message + QLatin1Char('\n') + named + reason), qPrintable(told));
        QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Atención"));
    }

    // Each row stores a value, then gives what must be stored after the start and the Estado field
    // that must hold it. "abc" becomes 0 and is rewritten as "0"; "6.5" becomes 6 but stays
    // stored; "40000" is past a short's 32767, so it becomes 0 stored as "0"; "diez" gives IVA 0
    // but stays stored.
    void numbersAndSwitches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("warning days not a number") << "aviso_dias" << "abc" << "0" << "DiasAviso" << "0";
        QTest::newRow("warning days") << "aviso_dias" << "7" << "7" << "DiasAviso" << "7";
        QTest::newRow("half to even") << "aviso_dias" << "6.5" << "6.5" << "DiasAviso" << "6";
        QTest::newRow("beyond a short") << "aviso_dias" << "40000" << "0" << "DiasAviso" << "0";
        QTest::newRow("vat with decimals") << "iva" << "10.5" << "10.5" << "PorcentajeIva" << "10.5";
        QTest::newRow("vat not a number") << "iva" << "diez" << "diez" << "PorcentajeIva" << "0";
        QTest::newRow("switch in lower case kept") << "mostrar_bienvenida" << "si" << "si" << "MostrarBienvenida" << "si";
    }
    void numbersAndSwitches()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, storedAfter);
        QFETCH(QString, field);
        QFETCH(QString, value);
        setUserValue(name, stored);
        runStartup();
        QCOMPARE(userValue(name), storedAfter);
        const Estado &state = estado();
        // field picks which Estado member is compared: the two numbers are turned into text with
        // QString::number, and MostrarBienvenida is compared as stored.
        const QString actual = field == QLatin1String("DiasAviso") ? QString::number(state.DiasAviso)
            : field == QLatin1String("PorcentajeIva")              ? QString::number(state.PorcentajeIva)
                                                                   : state.MostrarBienvenida;
        QCOMPARE(actual, value);
    }

    // The welcome shows for "Si" only: "si", which differs just in case, and "No" both skip it.
    void welcomeOnlyForExactlySi_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Si") << "Si" << true;
        QTest::newRow("si") << "si" << false;
        QTest::newRow("No") << "No" << false;
    }
    void welcomeOnlyForExactlySi()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        setUserValue(QStringLiteral("mostrar_bienvenida"), stored);
        QCOMPARE(runStartup().welcomeShown, shown);
    }

    // An empty value, a word or "9" make the start ask for the language; " 3", stored with its
    // leading blank, is taken as chosen.
    void languageIsAskedBeforeAnyConnection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("asked");
        QTest::newRow("none") << "" << true;
        QTest::newRow("not a number") << "inglés" << true;
        QTest::newRow("out of range") << "9" << true;
        QTest::newRow("chosen with its blank") << " 3" << false;
    }
    void languageIsAskedBeforeAnyConnection()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asked);
        setUserValue(QStringLiteral("idioma"), stored);
        const StartupRun run = runStartup();
        QCOMPARE(run.languageAsked, asked);
        // Checked in every row: when the dialog is not asked the flag stays false, and when it is,
        // no connection may be open yet.
        QVERIFY(!run.connectionOpenWhenAsked);
        // The dialog callback chooses nothing, so an asked start keeps language 1, while the
        // chosen row ends with 3.
        QCOMPARE(estado().IdiomaActual, asked ? 1 : 3);
    }

    void qtTextsFollowTheStoredLanguage()
    {
        // Language 4 is stored as chosen, so the start applies it without asking, and Qt's own
        // standard button texts must follow it.
        setUserValue(QStringLiteral("idioma"), QStringLiteral(" 4"));
        QVERIFY(!runStartup().ended);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Oui"));
    }

    // Each language applied in turn, as a first start and the options'
    // language dialog apply them: Qt's texts are those of the last one.
    void qtTextsFollowEachLanguageApplied_data()
    {
        // Each row lists the languages applied in order and the Yes button text expected after the
        // last. The row ending in 2 expects Qt's untranslated "&Yes", so a translator left from
        // the French before it would make that row fail.
        QTest::addColumn<QList<int>>("languages");
        QTest::addColumn<QString>("yes");
        QTest::newRow("French") << QList<int>{4} << "&Oui";
        QTest::newRow("French twice") << QList<int>{4, 4} << "&Oui";
        QTest::newRow("French, then Spanish") << QList<int>{4, 1} << "&Sí";
        QTest::newRow("back to French") << QList<int>{4, 1, 4} << "&Oui";
        QTest::newRow("English has Qt's own") << QList<int>{4, 2} << "&Yes";
    }
    void qtTextsFollowEachLanguageApplied()
    {
        QFETCH(QList<int>, languages);
        QFETCH(QString, yes);
        // Setting IdiomaActual and calling aplicarIdiomaQt plays each language choice without a
        // start.
        for (const int language : languages) {
            estado().IdiomaActual = language;
            aplicarIdiomaQt();
        }
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    }

    void loginOutcome_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("remembered");
        // A cancelled login ends the program and leaves the remembered login "anterior"; a typed
        // login is stored exactly, blanks included.
        QTest::newRow("cancelled") << "" << true << "anterior";
        QTest::newRow("as typed, blanks included") << " Pepe " << false << " Pepe ";
    }
    void loginOutcome()
    {
        QFETCH(QString, login);
        QFETCH(bool, ended);
        QFETCH(QString, remembered);
        setUserValue(QStringLiteral("ultimo_login"), QStringLiteral("anterior"));
        const StartupRun run = runStartup(login);
        QCOMPARE(run.ended, ended);
        QCOMPARE(userValue(QStringLiteral("ultimo_login")), remembered);
        QCOMPARE(run.mainWindowShown, !ended);
        // After a cancelled login the main connection must be closed, not left open behind the
        // ended program.
        if (ended)
            QVERIFY(ConexionPrincipal() == nullptr);
    }

    // With engine 1 and a main data source already registered, start-up must use that data source
    // as it is and must not copy into the backup folder, even though db_backup names one.
    void serverEngineRegistersNothingAndMakesNoBackup()
    {
        // An existing data source of another engine is used as it is.
        const QString existing = pexalo::test::testRoot() + QStringLiteral("/servidor.db");
        QFile::remove(existing);
        QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), existing));
        // CrearDSN registers the main data source at a copy of the empty database, which the start
        // must keep pointing there.
        CrearDSN(mainDataSource(), existing);
        const QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        QDir().mkpath(backups);
        setUserValue(QStringLiteral("motor_base_datos"), QStringLiteral("1"));
        setUserValue(QStringLiteral("db_backup"), backups);
        const StartupRun run = runStartup();
        QVERIFY(!run.ended);
        QCOMPARE(registeredDatabase(mainDataSource()), existing);
        QVERIFY(QDir(backups).isEmpty());
    }

    // A data source that cannot be opened ends start-up with one message,
    // why in plain words first: a server's address and the driver's own
    // words about it stay out of it.
    void unopenableDataSourceEndsWithAMessage_data()
    {
        // Rows say whether the data source is on a server, the words the message must carry and
        // whether it must be those words and no others.
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("palabras");
        QTest::addColumn<bool>("soloEsas");
        QTest::newRow("a database file that is gone")
            << false << QStringLiteral("No se pudo abrir la base de datos.\n\nError número: 0\n")
            << false;
        // Nothing listens on port 1 of this machine: refused at once.
        QTest::newRow("a server that is down")
            << true
            << QStringLiteral("No hay conexión con el servidor de la base de datos. No se pudo "
                              "abrir la base de datos.")
            << true;
    }
    void unopenableDataSourceEndsWithAMessage()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, palabras);
        QFETCH(bool, soloEsas);
        if (servidor) {
            // The driver manager keeps what it read of the data sources: the
            // same name for another driver is read afresh in a program of its own.
            if (!pexalo::test::rowInOwnProcess()) {
                pexalo::test::runRowInOwnProcess();
                return;
            }
            QVERIFY(registerUserDataSource(
                mainDataSource(), QStringLiteral("PostgreSQL Unicode"),
                {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                 {QStringLiteral("Port"), QStringLiteral("1")},
                 {QStringLiteral("Database"), QStringLiteral("pexalo")},
                 {QStringLiteral("Username"), QStringLiteral("pexalo")}}));
        } else {
            // The main data source points at a database file that does not exist.
            CrearDSN(mainDataSource(), pexalo::test::testRoot() + QStringLiteral("/no-existe.db"));
        }
        RecordingMessageSink sink;
        // Both rows start with engine 2 and must end with one message under the program's title
        // and no main window.
        setUserValue(QStringLiteral("motor_base_datos"), QStringLiteral("2"));
        const StartupRun run = runStartup();
        QVERIFY(run.ended);
        QVERIFY(!run.mainWindowShown);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.constFirst().title, applicationTitle());
        const QString dicho = sink.messages.constFirst().text;
        if (soloEsas)
            QCOMPARE(dicho, palabras);
        else
            QVERIFY2(dicho.startsWith(palabras), qPrintable(dicho));
    }

    // Two starts with a backup folder set must leave one copy named for the day, no message, the
    // main connection open, and a copy that opens as SQLite with one user.
    void twoBackupsOnOneDayLeaveOneCopy()
    {
        const QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        QDir().mkpath(backups);
        setUserValue(QStringLiteral("db_backup"), backups);
        RecordingMessageSink sink;
        // Two starts on one day: when midnight falls between them, again.
        QDate day;
        // If the date changes during a round, the round runs again, so both starts surely fall on
        // day and the expected name is right.
        do {
            QDir(backups).removeRecursively();
            QDir().mkpath(backups);
            day = QDate::currentDate();
            runStartup();
            runStartup();
        } while (QDate::currentDate() != day);
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{nombreCopiaSeguridad(day)});
        QVERIFY(sink.messages.isEmpty());
        QVERIFY(ConexionPrincipal() && ConexionPrincipal()->isOpen());
        // The copy is a database in its own right.
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia"));
        copy.setDatabaseName(backups + QLatin1Char('/') + nombreCopiaSeguridad(day));
        QVERIFY(copy.open());
        QSqlQuery users(QStringLiteral("SELECT COUNT(*) FROM usuarios"), copy);
        QVERIFY(users.next());
        QCOMPARE(users.value(0).toInt(), 1);
    }

    // Another workstation starts on the same day, into the same folder, while
    // this one's copy is under way: neither takes the other's file.
    void backupStartedDuringAnotherLeavesOneWholeCopy()
    {
        // The wait of ProgresoTrabajo is set to zero and put back by the scope guard whichever way
        // the test ends.
        const QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        QDir(backups).removeRecursively();
        QDir().mkpath(backups);
        const QString source = archivoPrograma(QStringLiteral("bd2000.db"));
        const std::chrono::milliseconds wait = ProgresoTrabajo::espera();
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
        const auto restoreWait = qScopeGuard([wait] { ProgresoTrabajo::setEspera(wait); });
        RecordingMessageSink sink;
        bool otherRan = false;
        // A zero timer fires only when events are processed, so the second backup runs from inside
        // the first one while it is under way; otherRan proves it did run before the first
        // returned.
        QTimer::singleShot(0, [&] {
            otherRan = true;
            RealizarCopiaSeguridad(source, backups);
        });
        RealizarCopiaSeguridad(source, backups);
        QVERIFY(otherRan);
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.value(0).text));
        const QString copyName = nombreCopiaSeguridad(Reloj::hoy());
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{copyName});
        const QString connection = QStringLiteral("copia de dos equipos");
        // The guard is declared before copy, so copy is destroyed first and the connection is
        // removed only after nothing uses it.
        const auto removeConnection
            = qScopeGuard([&connection] { QSqlDatabase::removeDatabase(connection); });
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        copy.setDatabaseName(backups + QLatin1Char('/') + copyName);
        QVERIFY(copy.open());
        // integrity_check answering "ok" means the one file left is a whole database, not a mix of
        // the two copies.
        QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), copy);
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }

    // Copies left half-written by starts that were killed go at the next
    // backup, whatever day they were of; the one another workstation is still
    // writing stays, and so does every file that only looks like them.
    void abandonedPartialCopiesGo()
    {
        // The clock is stopped so the day's copy name used here is the one RealizarCopiaSeguridad
        // computes.
        const pexalo::test::RelojDetenido clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        const QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        QDir(backups).removeRecursively();
        QVERIFY(QDir().mkpath(backups));
        const QString today = nombreCopiaSeguridad(QDate(2026, 3, 14));
        const QString earlier = nombreCopiaSeguridad(QDate(2026, 3, 11));
        // Abandoned copies are the day's copy name, a six-character middle part and ".parcial",
        // for today and for an earlier day. The look-alikes differ by their base name, by a
        // missing middle part or by a further suffix, and must all stay.
        const QStringList abandoned{today + QStringLiteral(".Qm4zTa.parcial"),
                                    earlier + QStringLiteral(".b7XkPe.parcial")};
        const QStringList lookAlike{QStringLiteral("otra.db.Qm4zTa.parcial"),
                                    QStringLiteral("bd2000.db.Qm4zTa.parcial"),
                                    today + QStringLiteral(".parcial"),
                                    today + QStringLiteral(".Qm4zTa.parcial.txt")};
        // Each file gets 256 KiB of content, so nothing here is empty.
        const QByteArray halfACopy(256 * 1024, 'x');
        for (const QString &name : abandoned + lookAlike) {
            QFile file(QDir(backups).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(halfACopy), halfACopy.size());
        }
        // A link named as a copy under way, to a file that is none.
        const QString link = today + QStringLiteral(".Lnk9Zq.parcial");
        // The link has an abandoned copy's form but points at a look-alike; the link and its
        // target must both stay.
        QVERIFY(QFile::link(QDir(backups).filePath(lookAlike.first()),
                            QDir(backups).filePath(link)));
        // Another workstation's copy under way.
        const BackupPartialFile running(QDir(backups).filePath(today));
        QVERIFY2(running.error().isEmpty(), qPrintable(running.error()));

        RecordingMessageSink sink;
        RealizarCopiaSeguridad(archivoPrograma(QStringLiteral("bd2000.db")), backups);
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.value(0).text));
        // Expected after the backup: the look-alikes, the link, today's finished copy and the
        // running partial file; the two abandoned copies are gone. Both lists are sorted because
        // entryList's order need not match.
        QStringList left = lookAlike + QStringList{link, today, QFileInfo(running.fileName()).fileName()};
        left.sort();
        QStringList found = QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found.sort();
        QCOMPARE(found, left);
    }

    void failedBackupLeavesNoPartialFileAndSays_data()
    {
        // Rows give the database to copy (empty means the program's empty database) and the backup
        // folder. The missing folder lies under respaldo, so an empty respaldo afterwards shows
        // that no folder and no partial file was made.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        const QString root = pexalo::test::testRoot();
        QTest::newRow("backup folder missing") << "" << root + "/respaldo/no/existe";
        QTest::newRow("database missing") << root + "/no-existe.db" << root + "/respaldo";
        QTest::newRow("database is not a database") << root + "/odbc/odbcinst.ini" << root + "/respaldo";
    }
    void failedBackupLeavesNoPartialFileAndSays()
    {
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QDir().mkpath(pexalo::test::testRoot() + QStringLiteral("/respaldo"));
        if (source.isEmpty())
            source = archivoPrograma(QStringLiteral("bd2000.db"));
        RecordingMessageSink sink;
        RealizarCopiaSeguridad(source, folder);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.constFirst().title, QStringLiteral("Copia de seguridad automática"));
        QVERIFY(QDir(pexalo::test::testRoot() + QStringLiteral("/respaldo")).isEmpty());
    }

    // The day's copy in the backup folder that is the open database itself,
    // or a link to it, is refused in plain words, the database neither
    // replaced nor removed; an ordinary file of that name is replaced by the
    // copy, and a database named as a copy under way is left alone.
    void backupNeverReplacesTheDatabase_data()
    {
        // Rows place the open database in the backup folder under a given name or elsewhere, and
        // may put a link at the day's copy path; "=" marks a hard link. They say whether the
        // backup must be refused.
        QTest::addColumn<QString>("database"); // its name in the backup folder; "" elsewhere
        QTest::addColumn<QString>("link");     // a symbolic or hard link ("=") there to it
        QTest::addColumn<bool>("refused");
        const QString day = nombreCopiaSeguridad(QDate(2026, 3, 14));
        // The database itself has the day's copy name: refused. Named as a copy under way, with or
        // without a middle part, it is left alone and the copy is made.
        QTest::newRow("the copy's name is the database") << day << QString() << true;
        QTest::newRow("a database named as an earlier copy under way")
            << day + QStringLiteral(".parcial") << QString() << false;
        QTest::newRow("a database named as a copy a killed start left")
            << day + QStringLiteral(".Qm4zTa.parcial") << QString() << false;
        QTest::newRow("a symbolic link to the database") << QString() << day << true;
        QTest::newRow("a hard link to the database")
            << QString() << QStringLiteral("=") + day << true;
        // With neither a database name nor a link, an ordinary file is copied to the day's path
        // and the backup must replace it.
        QTest::newRow("an ordinary file of that name") << QString() << QString() << false;
    }
    void backupNeverReplacesTheDatabase()
    {
        QFETCH(QString, database);
        QFETCH(QString, link);
        QFETCH(bool, refused);
        const pexalo::test::RelojDetenido clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        // A folder of its own: a database the program opened stays its own
        // while it runs, wherever a later row would put a copy.
        QTemporaryDir folder(pexalo::test::testRoot() + QStringLiteral("/respaldo-XXXXXX"));
        const QString backups = folder.path();
        const QString day = QDir(backups).filePath(nombreCopiaSeguridad(QDate(2026, 3, 14)));
        // The database opens inside the backup folder under the row's name, or as bd2000.db under
        // the test root when the row gives no name.
        pexalo::test::BaseAbierta base(database.isEmpty() ? pexalo::test::testRoot()
                                                                + QStringLiteral("/base")
                                                          : backups,
                                       database.isEmpty() ? QStringLiteral("bd2000.db")
                                                          : database);
        QCOMPARE(base.abrir(), QString());
        if (!link.isEmpty()) {
            QVERIFY(base.enlazarEn(day, link.startsWith(u'=')
                                            ? pexalo::test::NombreDado::EnlaceFisico
                                            : pexalo::test::NombreDado::EnlaceSimbolico));
        } else if (database.isEmpty()) {
            // Only when the database is elsewhere and there is no link is an unrelated file placed
            // at the day's copy path.
            QVERIFY(QFile::copy(base.nombre(pexalo::test::NombreDado::OtroArchivo), day));
        }
        RecordingMessageSink sink;
        RealizarCopiaSeguridad(base.archivo(), backups);
        // The refusal quotes the day's path when it is a link to the database, and the database
        // file itself when the database is there.
        const QString named = database.isEmpty() ? day : base.archivo();
        QCOMPARE(sink.texts(),
                 refused ? QStringList{QStringLiteral("La copia de seguridad no se realizó: \"%1\" es "
                                                      "la base de datos que el programa está "
                                                      "usando, o uno de sus archivos. Elija otro "
                                                      "archivo.")
                                           .arg(named)}
                         : QStringList());
        // A copy made may fold the database's log into it: its locks stay.
        if (refused) {
            QCOMPARE(base.sinTocar(), QString());
        } else {
            QCOMPARE(base.cerrojos(), base.cerrojosAlAbrir());
            QSqlDatabase copy
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia"));
            copy.setDatabaseName(day);
            QVERIFY(copy.open());
            QSqlQuery rows(QStringLiteral("SELECT COUNT(*) FROM filas"), copy);
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copia"));
    }

    // The backup's progress window and its failure speak the chosen language,
    // title and text alike.
    void backupSpeaksOneLanguage_data()
    {
        // Rows give the stored language, whether the backup folder is missing and the expected
        // title and text. A progress window's title carries " - " and the program title, while a
        // failure message's title does not; %1 takes the missing folder.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString window = QStringLiteral(" - ") + applicationTitle();
        QTest::newRow("French, copied") << " 4" << false << "Sauvegarde automatique" + window
                                        << "Copie de la base de données...";
        QTest::newRow("French, no such folder")
            << " 4" << true << "Sauvegarde automatique"
            << "La sauvegarde n'a pas été effectuée : Le dossier %1 n'existe pas.";
        QTest::newRow("Spanish, copied") << " 1" << false
                                         << "Copia de seguridad automática" + window
                                         << "Copiando la base de datos...";
        QTest::newRow("Spanish, no such folder")
            << " 1" << true << "Copia de seguridad automática"
            << "La copia de seguridad no se realizó: No existe la carpeta %1.";
    }
    void backupSpeaksOneLanguage()
    {
        QFETCH(QString, idioma);
        QFETCH(bool, folderMissing);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        if (folderMissing)
            backups += QStringLiteral("/no/existe");
        else
            QDir().mkpath(backups);
        setUserValue(QStringLiteral("idioma"), idioma);
        setUserValue(QStringLiteral("db_backup"), backups);
        const std::chrono::milliseconds wait = ProgresoTrabajo::espera();
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
        const auto restoreWait = qScopeGuard([wait] { ProgresoTrabajo::setEspera(wait); });
        RecordingMessageSink sink;
        // ProgressWatch records each progress window shown during the start, with its title and
        // label.
        const pexalo::test::ProgressWatch watch;
        QVERIFY(!runStartup().ended);
        if (folderMissing) {
            QCOMPARE(sink.messages.size(), 1);
            QCOMPARE(sink.messages.constFirst().title, title);
            // The missing folder's full path is put into %1, so the text must name that exact
            // folder.
            QCOMPARE(sink.messages.constFirst().text, text.arg(backups));
        } else {
            QVERIFY(sink.messages.isEmpty());
            QVERIFY(!watch.seen.isEmpty());
            QCOMPARE(watch.seen.constFirst().title, title);
            QCOMPARE(watch.seen.constFirst().label, text);
        }
    }

    // A start that finds another workstation preparing the database (its
    // transaction holding the file) shows so in the chosen language after
    // about a second, not after the driver's whole wait, and goes on once
    // the file is free.
    void waitForAnotherWorkstationShowsAtOnce_data()
    {
        // Rows give the stored language and the label the waiting window must show in it.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("label");
        QTest::newRow("Spanish") << " 1" << "Otro equipo está preparando la base de datos...";
        QTest::newRow("French") << " 4" << "Un autre poste prépare la base de données...";
    }
    void waitForAnotherWorkstationShowsAtOnce()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, label);
        setUserValue(QStringLiteral("idioma"), idioma);
        // The database is put in the data folder before the start, owner read-write, so the start
        // opens this file instead of copying one.
        const QString database = dataFolder() + QStringLiteral("/bd2000.db");
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), database));
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
        const QString other = QStringLiteral("PEXALO_OTRO_EQUIPO");
        // A second data source for the same file plays the other workstation.
        QCOMPARE(pexalo::test::registerSqliteDataSource(other, database), QString());
        DatabaseConnection otherWorkstation;
        QVERIFY(otherWorkstation.open(other));
        // Columns of another maker: the start has them to make again.
        QVERIFY(otherWorkstation.execute(QStringLiteral("UPDATE program_keys SET Maker = 'otro'")).ok);
        // Held in an optional so reset() ends the transaction from the timer, and again after the
        // start.
        std::optional<Transaction> holding(std::in_place, otherWorkstation);
        QVERIFY(holding->begun());

        // The program answers only once its window shows: the file is let go a
        // second after that.
        QElapsedTimer clock;
        qint64 shownAfter = -1;
        QTimer look;
        // Every 50 ms the timer notes when the progress window first exists and lets the file go a
        // second later. A window seen at 900 ms frees the file after 1900 ms, a little later at
        // the next tick.
        connect(&look, &QTimer::timeout, [&] {
            if (shownAfter < 0 && pexalo::test::ProgressWatch::window())
                shownAfter = clock.elapsed();
            if (shownAfter >= 0 && clock.elapsed() > shownAfter + 1000)
                holding.reset();
        });
        const pexalo::test::ProgressWatch watch;
        look.start(50);
        clock.start();
        const StartupRun run = runStartup();
        look.stop();
        // The transaction is ended again here in case the timer never ran to let it go.
        holding.reset();
        QVERIFY(!run.ended);
        QVERIFY(run.mainWindowShown);
        // Under 2500 ms shows the window came after about a second, not after the driver's whole
        // wait.
        QVERIFY2(shownAfter >= 0 && shownAfter < 2500,
                 qPrintable(QStringLiteral("shown after %1 ms").arg(shownAfter)));
        QVERIFY(!watch.seen.isEmpty());
        QCOMPARE(watch.seen.constFirst().label, label);
    }

    // What start-up creates that holds the company's data or a secret is
    // readable by its owner alone from the moment it exists: the user's
    // settings, the data-source file, the data folder with the database and
    // the quotes folder, the backup copy. What was there keeps its mode, but
    // for the user's settings holding the database password, which start-up
    // makes the user's alone when it writes them; the machine's settings
    // file is left as it was.
    void filesHoldingDataAreTheOwnersAlone_data()
    {
        // Rows say whether everything is there beforehand, the user's settings lines written first
        // and the expected modes, listed in the order of paths below.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QByteArray>("ownSettings"); // the user's lines already there
        QTest::addColumn<QString>("modes");
        QTest::newRow("first start in a fresh home")
            << false << QByteArray()
            << "settings folder 700, settings 600, data sources 600, data folder 700, "
               "database 600, template 644, quotes folder 700, backup 600, machine 644";
        QTest::newRow("everything already there")
            << true << QByteArray()
            << "settings folder 755, settings 644, data sources 644, data folder 755, "
               "database 644, template 644, quotes folder 755, backup 644, machine 644";
        QTest::newRow("settings already there with the database password")
            << true << QByteArray("ClaveBaseDatos=secreta\n")
            << "settings folder 755, settings 600, data sources 644, data folder 755, "
               "database 644, template 644, quotes folder 755, backup 644, machine 644";
    }
    void filesHoldingDataAreTheOwnersAlone()
    {
        // The driver manager keeps the data sources it has read: a first
        // start is a program of its own.
        if (!pexalo::test::rowInOwnProcess()) {
            pexalo::test::runRowInOwnProcess();
            return;
        }
        QFETCH(bool, existing);
        QFETCH(QByteArray, ownSettings);
        QFETCH(QString, modes);
        // The usual mode of this program's files, whatever the test was started with.
        ::umask(022);
        const QString settings = cQueryReg::settingsFile(claveConfiguracion, Hive::CurrentUser);
        const QString settingsFolder = QFileInfo(settings).absolutePath();
        const QString machine = cQueryReg::settingsFile(claveConfiguracion, Hive::LocalMachine);
        const QString dataSources = qEnvironmentVariable("ODBCINI");
        const QString backups = pexalo::test::testRoot() + QStringLiteral("/respaldo");
        const QString quotes = dataFolder() + QStringLiteral("/Presupuestos");
        const QString database = dataFolder() + QStringLiteral("/bd2000.db");
        // The templates are printed from by every user of a shared database
        // folder: only the folder they lie in keeps them from others.
        const QString invoice = dataFolder() + QStringLiteral("/factura.dotx");
        appendToSettings("empresa=De la máquina\n", Hive::LocalMachine);
        // The machine's file is set to 644 and its text kept, so both its mode and its content can
        // be checked as unchanged.
        QVERIFY(pexalo::test::setMode(machine, 0644));
        const QByteArray machineText = fileText(machine);
        QString shown;
        QDate day;
        // As with the backup test, the round runs again if the date changes, so the backup path
        // built from day is the one the start writes.
        do {
            day = QDate::currentDate();
            const QString backup = backups + QLatin1Char('/') + nombreCopiaSeguridad(day);
            QDir(settingsFolder).removeRecursively();
            QDir(ObtenerMisDocumentos()).removeRecursively();
            QDir(backups).removeRecursively();
            QDir().mkpath(backups); // the folder the user chose
            setUserValue(QStringLiteral("idioma"), QStringLiteral("1"));
            setUserValue(QStringLiteral("db_backup"), backups);
            // When things exist, each is made beforehand with wide modes (folders 755, files 644)
            // and the data-source file left empty. Only the row with the password in the user's
            // settings expects settings 600.
            if (existing) {
                appendToSettings(ownSettings, Hive::CurrentUser);
                QDir().mkpath(quotes);
                QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), database));
                QVERIFY(QFile::copy(archivoPrograma(QStringLiteral("bd2000.db")), backup));
                QFile file(dataSources);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.close();
                for (const QString &folder : {settingsFolder, dataFolder(), quotes})
                    QVERIFY(pexalo::test::setMode(folder, 0755));
                for (const QString &path : {settings, dataSources, database, backup})
                    QVERIFY(pexalo::test::setMode(path, 0644));
            } else {
                QFile::remove(dataSources);
            }

            RecordingMessageSink sink;
            QVERIFY(!runStartup().ended);
            QVERIFY(sink.messages.isEmpty());
            QStringList found;
            const QList<std::pair<const char *, QString>> paths = {
                {"settings folder", settingsFolder}, {"settings", settings},
                {"data sources", dataSources},       {"data folder", dataFolder()},
                {"database", database},              {"template", invoice},
                {"quotes folder", quotes},           {"backup", backup},
                {"machine", machine}};
            // Each path is labelled and given its mode digits, then joined in the row's order so
            // one comparison checks them all.
            for (const auto &[name, path] : paths)
                found.append(QLatin1String(name) + QLatin1Char(' ') + pexalo::test::modeDigits(path));
            shown = found.join(QStringLiteral(", "));
        } while (QDate::currentDate() != day);
        QCOMPARE(shown, modes);
        // The machine's settings must also keep their exact text, not only their mode.
        QCOMPARE(fileText(machine), machineText);
    }
};

PEXALO_TEST_MAIN(TestInicio)
#include "tst_inicio.moc"
