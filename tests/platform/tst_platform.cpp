// The settings store, the documents folder, data-source registration, the
// desktop's message box, the file dialogs and the print dialog's file list.
#include "support/BaseAbierta.h"
#include "support/FileModes.h"
#include "support/HerramientaSqlite.h"
#include "support/ModalDialogs.h"
#include "support/OwnProcess.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "data/DatabaseConnection.h"
#include "platform/Carpetas.h"
#include "platform/ChildEnvironment.h"
#include "platform/DialogosArchivo.h"
#include "platform/ExclusiveFileLock.h"
#include "platform/MessageSink.h"
#include "platform/OdbcInstaller.h"
#include "platform/OwnerOnly.h"
#include "platform/cQueryReg.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::NombreDado;

Q_DECLARE_METATYPE(pexalo::UsoDialogo)

namespace {
const QString programKey = QStringLiteral("Software\\VELQO Software\\Pexalo");

// Shows the dialog until its file list has read its folder and told each
// file's type; false when it never did. A dialog already up (a modal one)
// may have read its folder already: its list then holds files.
bool mostradoConSuLista(QDialog &dialog)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const bool up = dialog.isVisible();
    dialog.show();
    const auto read = [&] {
        return !loaded.isEmpty() || (up && model->rowCount(model->index(model->rootPath())) > 0);
    };
    if (!QTest::qWaitForWindowExposed(&dialog) || !QTest::qWaitFor(read))
        return false;
    // The types and icons are found after the listing.
    QTest::qWait(500);
    return true;
}

// A row for each name of the open database a file of the program's own may
// be given: the database, a symbolic or hard link to it, its log, its shared
// memory.
void filasDeLaBase()
{
    QTest::addColumn<NombreDado>("nombre");
    for (const auto &[fila, nombre, rechazado] : pexalo::test::nombresDados()) {
        if (rechazado)
            QTest::newRow(fila) << nombre;
    }
}

// The locale variables of an environment, "NAME=value", sorted.
QStringList localeVariables(const QProcessEnvironment &environment)
{
    QStringList variables;
    for (const QString &name : environment.keys()) {
        if (name == u"LANG"_s || name == u"LANGUAGE"_s || name.startsWith(u"LC_"_s))
            variables.append(name + u'=' + environment.value(name));
    }
    variables.sort();
    return variables;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void settingsFilesLiveInTheirScopes()
    {
        QVERIFY(cQueryReg::settingsFile(programKey, Hive::CurrentUser)
                    .endsWith(QStringLiteral("/home/.config/VELQO Software/Pexalo.ini")));
        QVERIFY(cQueryReg::settingsFile(programKey, Hive::LocalMachine)
                    .endsWith(QStringLiteral("/etc-xdg/VELQO Software/Pexalo.ini")));
    }

    void readsBackWhatItWrites_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty text creates the value") << QString();
        QTest::newRow("digits stay text") << QStringLiteral("007");
        QTest::newRow("path with blanks and ñ") << QStringLiteral("/home/año nuevo/bd2000.db");
        QTest::newRow("separators of the file format") << QStringLiteral("a=b;c,d [e] \"f\" \\g");
        QTest::newRow("blanks at the ends") << QStringLiteral(" Pepe ");
        QTest::newRow("quotes around the whole") << QStringLiteral("\"entre comillas\"");
    }
    void readsBackWhatItWrites()
    {
        QFETCH(QString, value);
        cQueryReg reg;
        QCOMPARE(reg.SetReg(programKey, QStringLiteral("valor"), value, Hive::CurrentUser), 0L);
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("valor"), Hive::CurrentUser), value);
        QSettings file(cQueryReg::settingsFile(programKey, Hive::CurrentUser), QSettings::IniFormat);
        QVERIFY(file.contains(QStringLiteral("valor")));
    }

    // What people write into the files by hand reads as they wrote it.
    void readsHandWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << QByteArray("[General]\nempresa=ACME, S.A.\n") << "empresa" << "ACME, S.A.";
        QTest::newRow("semicolon") << QByteArray("ClaveBaseDatos=ab;cd\n") << "ClaveBaseDatos" << "ab;cd";
        QTest::newRow("hash, at sign, equals") << QByteArray("ClaveBaseDatos=@a#b=c\n") << "ClaveBaseDatos"
                                               << "@a#b=c";
        QTest::newRow("backslashes") << QByteArray("db_path=\\\\servidor\\datos\\bd.db\n") << "db_path"
                                     << "\\\\servidor\\datos\\bd.db";
        QTest::newRow("blanks around dropped") << QByteArray("empresa =  Mi Empresa  \n") << "empresa"
                                               << "Mi Empresa";
        QTest::newRow("quotes keep blanks") << QByteArray("ultimo_login=\" Pepe \"\n") << "ultimo_login"
                                            << " Pepe ";
        QTest::newRow("quote inside kept") << QByteArray("empresa=La \"Casa\" S.A.\n") << "empresa"
                                           << "La \"Casa\" S.A.";
        QTest::newRow("UTF-8") << QByteArray("empresa=Ñandú y Cía.\n") << "empresa" << "Ñandú y Cía.";
        QTest::newRow("byte-order mark and CR LF") << QByteArray("\xEF\xBB\xBF" "empresa=ACME\r\niva=21\r\n")
                                                   << "empresa" << "ACME";
        QTest::newRow("name in another case") << QByteArray("claveBASEdatos=x\n") << "ClaveBaseDatos" << "x";
        QTest::newRow("empty") << QByteArray("empresa=\niva=21\n") << "empresa" << "";
        QTest::newRow("commented out") << QByteArray("; empresa=vieja\n# empresa=otra\n") << "empresa" << "";
        QTest::newRow("another section is not ours")
            << QByteArray("[Otra]\nempresa=x\n[General]\niva=21\n") << "empresa" << "";
        QTest::newRow("before and in General")
            << QByteArray("iva=21\n[General]\nempresa=ACME\n") << "empresa" << "ACME";
        QTest::newRow("named twice: the first")
            << QByteArray("empresa=ACME\n[General]\nEMPRESA=Otra\n") << "empresa" << "ACME";
    }
    void readsHandWrittenValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString path = cQueryReg::settingsFile(programKey, Hive::LocalMachine);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file);
        written.close();
        QCOMPARE(cQueryReg().GetReg(programKey, name, Hive::LocalMachine), expected);
        // Read with every other value at once, it reads the same.
        QCOMPARE(cQueryReg().snapshot(programKey, Hive::LocalMachine).GetReg(name), expected);
    }

    void writingKeepsEveryOtherLine()
    {
        const QString path = cQueryReg::settingsFile(programKey, Hive::LocalMachine);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; puesto a mano\nClaveBaseDatos=ab;cd\n[Otra]\nx=1\n");
        file.close();
        cQueryReg reg;
        QCOMPARE(reg.SetReg(programKey, QStringLiteral("empresa"), QStringLiteral("ACME, S.A."),
                            Hive::LocalMachine), 0L);
        QCOMPARE(reg.SetReg(programKey, QStringLiteral("clavebasedatos"), QStringLiteral("ef;gh"),
                            Hive::LocalMachine), 0L);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("; puesto a mano\nClaveBaseDatos=ef;gh\nempresa=ACME, S.A.\n"
                                            "[Otra]\nx=1\n"));
    }

    // A settings file of the user that holds a secret is the user's alone
    // after any write to it, whatever mode it had; without one it keeps its
    // mode. The machine's file is for every user of the machine.
    void secretMakesTheUserFileOwnerOnly_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("machine");
        QTest::addColumn<QString>("written"); // empresa=
        QTest::addColumn<QString>("expected");
        const QByteArray password = "ClaveBaseDatos=secreta\nempresa=ACME\n";
        QTest::newRow("database password") << password << 0644 << false << "Otra" << "600";
        QTest::newRow("database password, the text already there")
            << password << 0644 << false << "ACME" << "600";
        QTest::newRow("database password, the group's file") << password << 0660 << false
                                                             << "Otra" << "600";
        QTest::newRow("old password shift") << QByteArray("desplazamientoclave = 7\n") << 0644
                                            << false << "Otra" << "600";
        QTest::newRow("password under another section")
            << QByteArray("[Otra]\nClaveBaseDatos=secreta\n") << 0644 << false << "Otra" << "600";
        QTest::newRow("no secret") << QByteArray("empresa=ACME\n") << 0644 << false << "Otra"
                                   << "644";
        QTest::newRow("password named with no text")
            << QByteArray("ClaveBaseDatos=\n") << 0644 << false << "Otra" << "644";
        QTest::newRow("password commented out")
            << QByteArray("; ClaveBaseDatos=secreta\n") << 0644 << false << "Otra" << "644";
        QTest::newRow("the machine's file") << password << 0644 << true << "Otra" << "644";
    }

    void secretMakesTheUserFileOwnerOnly()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, mode);
        QFETCH(bool, machine);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        const Hive hive = machine ? Hive::LocalMachine : Hive::CurrentUser;
        const QString path = cQueryReg::settingsFile(programKey, hive);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        QVERIFY(pexalo::test::setMode(path, mode));
        QCOMPARE(cQueryReg().SetReg(programKey, QStringLiteral("empresa"), written, hive), 0L);
        QCOMPARE(pexalo::test::modeDigits(path), expected);
        QFile::remove(path);
    }

    void lineBreakIsRefused()
    {
        cQueryReg reg;
        reg.SetReg(programKey, QStringLiteral("empresa"), QStringLiteral("ACME"), Hive::CurrentUser);
        QVERIFY(reg.SetReg(programKey, QStringLiteral("empresa"), QStringLiteral("a\nb=c"), Hive::CurrentUser) != 0);
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("empresa"), Hive::CurrentUser), QStringLiteral("ACME"));
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("b"), Hive::CurrentUser), QString());
    }

    void scopesAreSeparate()
    {
        cQueryReg reg;
        reg.SetReg(programKey, QStringLiteral("db_path"), QStringLiteral("/sistema.db"), Hive::LocalMachine);
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("db_path"), Hive::CurrentUser), QString());
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("db_path"), Hive::LocalMachine),
                 QStringLiteral("/sistema.db"));
    }

    void missingKeyOrValueReadsEmpty()
    {
        cQueryReg reg;
        QCOMPARE(reg.GetReg(QStringLiteral("Software\\Nadie\\Nada"), QStringLiteral("x"), Hive::CurrentUser),
                 QString());
        QCOMPARE(reg.GetReg(programKey, QStringLiteral("no_existe"), Hive::CurrentUser), QString());
    }

    void unwritableScopeReportsAndChangesNothing()
    {
        // A file where the key's folder should be: no one, root included, can write there.
        const QString key = QStringLiteral("Software\\Bloqueado\\Pexalo");
        const QString folder = QFileInfo(cQueryReg::settingsFile(key, Hive::LocalMachine)).absolutePath();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cQueryReg reg;
        QVERIFY(reg.SetReg(key, QStringLiteral("nuevo"), QStringLiteral("x"), Hive::LocalMachine) != 0);
        QCOMPARE(reg.GetReg(key, QStringLiteral("nuevo"), Hive::LocalMachine), QString());
    }

    void documentsFolderIsCreatedInsideHome()
    {
        const QString documents = ObtenerMisDocumentos();
        QVERIFY(documents.startsWith(pexalo::test::testRoot()));
        QVERIFY(QFileInfo(documents).isDir());
        QVERIFY(!documents.endsWith(QLatin1Char('/')));
    }

    // A file dialog lists the database, its log and its shared memory, or
    // starts at one of them; had it opened one to tell its type, closing it
    // would have released the program's locks on it. Qt builds a dialog at
    // the folder its last dialog was at, or, before the first, at the one its
    // settings name (in a program of its own: the last folder is the
    // process's), before any type provider can be given.
    void fileDialogsLeaveTheDatabaseLocked_data()
    {
        QTest::addColumn<UsoDialogo>("uso");
        QTest::addColumn<QString>("inicio"); // inside the database's folder; "" for none
        QTest::addColumn<QString>("antes");  // "dialog": another was left at the database's
                                             // folder; "settings": Qt's name the database;
                                             // "link", "hard link": Qt's settings file is
                                             // one to the database
        const auto abrir = UsoDialogo::AbrirArchivo;
        const auto guardar = UsoDialogo::GuardarArchivo;
        const auto carpeta = UsoDialogo::ElegirCarpeta;
        QTest::newRow("open a file, at the folder") << abrir << u"."_s << QString();
        QTest::newRow("open a file, at the database") << abrir << u"bd2000.db"_s << QString();
        QTest::newRow("save a file, at the folder") << guardar << u"."_s << QString();
        QTest::newRow("save a file, at the database") << guardar << u"bd2000.db"_s << QString();
        QTest::newRow("save a file, at its shared memory")
            << guardar << u"bd2000.db-shm"_s << QString();
        QTest::newRow("choose a folder, at the folder") << carpeta << u"."_s << QString();
        QTest::newRow("choose a folder, at the database") << carpeta << u"bd2000.db"_s << QString();
        QTest::newRow("open a file, the last one left at the folder")
            << abrir << QString() << u"dialog"_s;
        QTest::newRow("choose a folder, the last one left at the folder")
            << carpeta << QString() << u"dialog"_s;
        QTest::newRow("open a file, Qt's settings name the database")
            << abrir << QString() << u"settings"_s;
        QTest::newRow("open a file, Qt's settings file a link to the database")
            << abrir << u"."_s << u"link"_s;
        QTest::newRow("save a file, Qt's settings file a hard link to the database")
            << guardar << u"."_s << u"hard link"_s;
    }
    void fileDialogsLeaveTheDatabaseLocked()
    {
        QFETCH(UsoDialogo, uso);
        QFETCH(QString, inicio);
        QFETCH(QString, antes);
        // Qt's settings, once read or moved aside, stay so in the process.
        if (!antes.isEmpty() && antes != u"dialog"_s && !pexalo::test::rowInOwnProcess()) {
            pexalo::test::runRowInOwnProcess();
            return;
        }
        const QString folder = pexalo::test::testRoot() + u"/dialogos"_s;
        pexalo::test::BaseAbierta base(folder);
        QCOMPARE(base.abrir(), QString());
        const QString database = base.archivo();
        if (antes == u"dialog"_s) {
            const auto anterior = crearDialogoArchivo(nullptr, {}, uso, folder);
            QVERIFY(mostradoConSuLista(*anterior));
        } else if (antes == u"settings"_s) {
            QSettings qt(QSettings::UserScope, u"QtProject"_s);
            qt.setValue(u"FileDialog/lastVisited"_s, QUrl::fromLocalFile(database).toString());
        } else if (!antes.isEmpty()) {
            const QString qtSettings
                = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + u"/QtProject.conf"_s;
            QFile::remove(qtSettings);
            QVERIFY(QDir().mkpath(QFileInfo(qtSettings).absolutePath()));
            QVERIFY(base.enlazarEn(qtSettings, antes == u"link"_s ? NombreDado::EnlaceSimbolico
                                                                : NombreDado::EnlaceFisico));
        }

        const QString start = inicio.isEmpty() ? QString() : QDir(folder).filePath(inicio);
        {
            const auto dialog = crearDialogoArchivo(nullptr, {}, uso, start);
            QVERIFY(mostradoConSuLista(*dialog));
            QCOMPARE(base.cerrojos(), base.cerrojosAlAbrir());
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(base.cerrojos(), base.cerrojosAlAbrir());
        QCOMPARE(base.sinTocar(), QString());
    }

    // The type column of a file dialog speaks the language of the dialog's
    // other words, Qt's translations loaded: folders and the root as well as
    // files.
    void fileDialogTypesInOneLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("entry"); // under a folder of the test's own; "/" the root
        QTest::addColumn<QString>("type");
        QTest::newRow("French: a folder") << u"fr"_s << u"carpeta"_s << u"Dossier"_s;
        QTest::newRow("Spanish: a folder") << u"es"_s << u"carpeta"_s << u"Carpeta"_s;
        QTest::newRow("Italian: the root") << u"it"_s << u"/"_s << u"Unità"_s;
        QTest::newRow("French: a link to nothing") << u"fr"_s << u"enlace"_s << u"Raccourci"_s;
        QTest::newRow("French: a file its name tells nothing of")
            << u"fr"_s << u"datos"_s << u"Fichier"_s;
        QTest::newRow("English: a folder") << u"en"_s << u"carpeta"_s << u"Folder"_s;
    }
    void fileDialogTypesInOneLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, entry);
        QFETCH(QString, type);
        const QString folder = pexalo::test::testRoot() + u"/tipos"_s;
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + u"/carpeta"_s));
        QFile datos(folder + u"/datos"_s);
        QVERIFY(datos.open(QIODevice::WriteOnly));
        datos.close();
        QVERIFY(QFile::link(folder + u"/no-existe"_s, folder + u"/enlace"_s));
        QTranslator qt;
        QVERIFY(qt.load(u"qtbase_"_s + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        // Qt's English file holds nothing: its words are the sources.
        QVERIFY(qt.isEmpty() || QCoreApplication::installTranslator(&qt));
        const auto quitar = qScopeGuard([&qt] { QCoreApplication::removeTranslator(&qt); });

        const auto dialog = crearDialogoArchivo(nullptr, {}, UsoDialogo::AbrirArchivo, folder);
        const QString path = entry == u"/" ? entry : folder + u'/' + entry;
        QCOMPARE(dialog->iconProvider()->type(QFileInfo(path)), type);
    }

    // Qt's print dialog lists the home folder for its "print to file" name
    // box as it opens; a database kept there must keep its locks.
    void printDialogLeavesTheDatabaseLocked()
    {
        pexalo::test::BaseAbierta base(QDir::homePath());
        QCOMPARE(base.abrir(), QString());

        QPrinter printer;
        QPrintDialog dialog(&printer);
        prepararDialogoImpresion(dialog);
        QVERIFY(mostradoConSuLista(dialog));
        QCOMPARE(base.cerrojos(), base.cerrojosAlAbrir());
    }

    // The print dialog's "..." beside the file name starts at the name in the
    // box: a dialog of Qt's own would read that file as it is built. What the
    // user chooses goes into the box.
    void printDialogBrowseLeavesTheDatabaseLocked_data()
    {
        QTest::addColumn<QString>("enLaCaja"); // inside the database's folder
        QTest::addColumn<QString>("elegido");  // "" to cancel
        QTest::addColumn<QString>("queda");
        QTest::newRow("the database, cancelled") << u"bd2000.db"_s << QString() << u"bd2000.db"_s;
        QTest::newRow("its log, cancelled") << u"bd2000.db-wal"_s << QString() << u"bd2000.db-wal"_s;
        QTest::newRow("the database, another chosen")
            << u"bd2000.db"_s << u"informe.pdf"_s << u"informe.pdf"_s;
        QTest::newRow("a new file, chosen")
            << u"informe.pdf"_s << u"informe.pdf"_s << u"informe.pdf"_s;
    }
    void printDialogBrowseLeavesTheDatabaseLocked()
    {
        QFETCH(QString, enLaCaja);
        QFETCH(QString, elegido);
        QFETCH(QString, queda);
        const QString folder = pexalo::test::testRoot() + u"/imprimir"_s;
        pexalo::test::BaseAbierta base(folder);
        QCOMPARE(base.abrir(), QString());

        QPrinter printer;
        printer.setOutputFileName(QDir(folder).filePath(enLaCaja));
        QPrintDialog dialog(&printer);
        prepararDialogoImpresion(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *browse = dialog.findChild<QAbstractButton *>(u"fileBrowser"_s);
        auto *name = dialog.findChild<QLineEdit *>(u"filename"_s);
        QVERIFY(browse && name);
        QStringList whileOpen;
        pexalo::test::whenModal<QFileDialog>([&](QFileDialog *browsing) {
            if (!mostradoConSuLista(*browsing))
                return;
            whileOpen = base.cerrojos();
            if (elegido.isEmpty()) {
                QTest::keyClick(browsing, Qt::Key_Escape);
                return;
            }
            auto *typed = browsing->findChild<QLineEdit *>(u"fileNameEdit"_s);
            typed->selectAll();
            QTest::keyClicks(typed, elegido);
            QTest::keyClick(typed, Qt::Key_Return);
        });
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Space);
        QCOMPARE(whileOpen, base.cerrojosAlAbrir());
        QCOMPARE(base.cerrojos(), base.cerrojosAlAbrir());
        QCOMPARE(name->text(), QDir(folder).filePath(queda));
    }

    void registersUserDataSourceInTheTestFile()
    {
        QString error;
        QVERIFY2(registerUserDataSource(QStringLiteral("PEXALO_PRUEBA"), QStringLiteral("SQLite3"),
                                        {{QStringLiteral("Database"), QStringLiteral("/tmp/año x/b.db")}},
                                        &error),
                 qPrintable(error));
        QFile file(qEnvironmentVariable("ODBCINI"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("[PEXALO_PRUEBA]")));
        QVERIFY(text.contains(QStringLiteral("/tmp/año x/b.db")));
        // Registering again replaces the old entry.
        QVERIFY(registerUserDataSource(QStringLiteral("PEXALO_PRUEBA"), QStringLiteral("SQLite3"),
                                       {{QStringLiteral("Database"), QStringLiteral("/tmp/otra.db")}}));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString again = QString::fromUtf8(file.readAll());
        QVERIFY(again.contains(QStringLiteral("/tmp/otra.db")));
        QCOMPARE(again.count(QStringLiteral("[PEXALO_PRUEBA]")), 1);
    }

    // Each folder makeOwnerOnlyPath creates is its owner's alone, while the
    // one it starts from keeps its mode; guards may nest, and once the last
    // one ends files get the process's usual mode again.
    void ownerOnlyCreationLeavesWhatWasThere()
    {
        const QString root = pexalo::test::testRoot() + QStringLiteral("/propios");
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        QVERIFY(pexalo::test::setMode(root, 0755));
        const mode_t usualMask = ::umask(022);
        QVERIFY(makeOwnerOnlyPath(root + QStringLiteral("/a/b")));
        QStringList modes;
        {
            const OwnerOnlyCreation outer;
            {
                const OwnerOnlyCreation inner;
            }
            QFile inside(root + QStringLiteral("/dentro"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
        }
        QFile after(root + QStringLiteral("/despues"));
        QVERIFY(after.open(QIODevice::WriteOnly));
        ::umask(usualMask);
        for (const QString &name : {QString(), u"/a"_s, u"/a/b"_s, u"/dentro"_s, u"/despues"_s})
            modes.append(pexalo::test::modeDigits(root + name));
        QCOMPARE(modes, QStringList({u"755"_s, u"700"_s, u"700"_s, u"600"_s, u"644"_s}));
    }

    // A lock is never a file of the open database, by whatever name: a
    // descriptor on one, closed, would release the locks SQLite holds on it.
    void lockIsNeverTheDatabase_data() { filasDeLaBase(); }
    void lockIsNeverTheDatabase()
    {
        QFETCH(NombreDado, nombre);
        pexalo::test::BaseAbierta base(pexalo::test::testRoot() + u"/cerrojos"_s);
        QCOMPARE(base.abrir(), QString());
        const QString path = base.nombre(nombre);
        {
            const ExclusiveFileLock lock(path, 0);
            QVERIFY(!lock.held());
            QVERIFY(lock.refusedAsDatabaseFile());
            QVERIFY2(lock.error().startsWith(path), qPrintable(lock.error()));
        }
        QCOMPARE(base.sinTocar(), QString());
    }

    // A lock's name that is a symbolic link is not followed: where it leads
    // is neither made nor opened.
    void lockFollowsNoLink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("a link to an ordinary file") << true;
        QTest::newRow("a link to a missing file") << false;
    }
    void lockFollowsNoLink()
    {
        QFETCH(bool, targetExists);
        const QString folder = pexalo::test::testRoot() + u"/cerrojo-enlazado"_s;
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/destino"_s;
        if (targetExists)
            QVERIFY(pexalo::test::makeFileWithMode(target, 0600));
        const QString path = folder + u"/cerrojo.lock"_s;
        QVERIFY(QFile::link(target, path));
        {
            const ExclusiveFileLock lock(path, 0);
            QVERIFY(!lock.held());
            QVERIFY(!lock.refusedAsDatabaseFile());
            QVERIFY2(lock.error().startsWith(path), qPrintable(lock.error()));
        }
        QCOMPARE(QFileInfo::exists(target), targetExists);
    }

    // A settings file that leads to the open database is neither read (the
    // descriptor's close would release its locks) nor written (the database
    // would be replaced): it reads as empty and a write fails.
    void settingsFileIsNeverTheDatabase_data() { filasDeLaBase(); }
    void settingsFileIsNeverTheDatabase()
    {
        QFETCH(NombreDado, nombre);
        // A database made at the file's name stays noted while the process runs.
        if (!pexalo::test::rowInOwnProcess()) {
            pexalo::test::runRowInOwnProcess();
            return;
        }
        const QString path = cQueryReg::settingsFile(programKey, Hive::CurrentUser);
        QString error;
        const QString apart = pexalo::test::testRoot() + u"/base-aparte"_s;
        const auto base = pexalo::test::baseConNombreEn(path, nombre, apart, &error);
        QVERIFY2(base, qPrintable(error));
        const cQueryReg reg;
        QCOMPARE(reg.GetReg(programKey, u"db_path"_s, Hive::CurrentUser), QString());
        QVERIFY(!reg.snapshot(programKey, Hive::CurrentUser).contains(u"db_path"_s));
        QVERIFY(reg.SetReg(programKey, u"db_path"_s, u"/otra.db"_s, Hive::CurrentUser) != 0);
        QCOMPARE(base->sinTocar(), QString());
    }

    // The user's data-source file, which the driver manager reads as it
    // connects and as it is asked, and its lock, taken while it is written:
    // neither is opened when it leads to the open database. Registering
    // refuses, naming it; connecting by a data source's name refuses while
    // the data-source file is one.
    void userDataSourceFileIsNeverTheDatabase_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<NombreDado>("nombre");
        for (const auto &[fila, nombre, rechazado] : pexalo::test::nombresDados()) {
            // A database connected to through the file cannot be the file itself.
            if (rechazado && nombre != NombreDado::Base)
                QTest::addRow("the data-source file, %s", fila) << false << nombre;
            if (rechazado)
                QTest::addRow("its lock, %s", fila) << true << nombre;
        }
    }
    void userDataSourceFileIsNeverTheDatabase()
    {
        QFETCH(bool, lock);
        QFETCH(NombreDado, nombre);
        // The driver manager keeps what it read of the file: a process of its own.
        if (!pexalo::test::rowInOwnProcess()) {
            pexalo::test::runRowInOwnProcess();
            return;
        }
        const QString file = userDataSourceFile();
        const QString fixed = lock ? file + u".lock"_s : file;
        QString error;
        const QString apart = pexalo::test::testRoot() + u"/base-aparte"_s;
        const auto base = pexalo::test::baseConNombreEn(fixed, nombre, apart, &error);
        QVERIFY2(base, qPrintable(error));

        QString refusal;
        const OdbcAttributes otra{{u"Database"_s, pexalo::test::testRoot() + u"/otra.db"_s}};
        QVERIFY(!registerUserDataSource(u"PEXALO_OTRA"_s, u"SQLite3"_s, otra, &refusal));
        QVERIFY2(refusal.startsWith(fixed), qPrintable(refusal));
        dataSourceAttribute(u"PEXALO_BASE_ABIERTA"_s, u"Driver"_s);
        DatabaseConnection connection;
        const bool connected = connection.open(u"PEXALO_BASE_ABIERTA"_s);
        // Its lock is no matter there.
        QVERIFY2(connected == lock, qPrintable(connection.openError()));
        QCOMPARE(connection.openError().contains(fixed), !lock);
        QCOMPARE(base->sinTocar(), QString());
    }

    // A program the program starts on files it names reads and makes names
    // in UTF-8: one started from a process whose locale gives no UTF-8
    // character set gets LC_CTYPE=C.UTF-8, every other category as it was.
    void childEnvironmentHasUtf8_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("started");
        const QStringList utf8{u"LC_CTYPE=C.UTF-8"_s};
        QTest::newRow("no locale at all") << QStringList() << utf8;
        QTest::newRow("LANG=C") << QStringList{u"LANG=C"_s} << QStringList{u"LANG=C"_s} + utf8;
        QTest::newRow("LANG=POSIX, messages of their own")
            << QStringList{u"LANG=POSIX"_s, u"LC_MESSAGES=C.UTF-8"_s}
            << QStringList{u"LANG=POSIX"_s, u"LC_CTYPE=C.UTF-8"_s, u"LC_MESSAGES=C.UTF-8"_s};
        QTest::newRow("a UTF-8 locale spelled otherwise") << QStringList{u"LANG=C.utf8"_s}
                                                          << QStringList{u"LANG=C.utf8"_s};
        QTest::newRow("LC_CTYPE decides over LANG")
            << QStringList{u"LANG=C"_s, u"LC_CTYPE=C.UTF-8"_s}
            << QStringList{u"LANG=C"_s, u"LC_CTYPE=C.UTF-8"_s};
        QTest::newRow("LC_CTYPE=C over a UTF-8 LANG")
            << QStringList{u"LANG=C.UTF-8"_s, u"LC_CTYPE=C"_s}
            << QStringList{u"LANG=C.UTF-8"_s, u"LC_CTYPE=C.UTF-8"_s};
        QTest::newRow("a UTF-8 locale the system lacks")
            << QStringList{u"LANG=xx_XX.UTF-8"_s} << QStringList{u"LANG=xx_XX.UTF-8"_s} + utf8;
        QTest::newRow("a Latin-1 locale")
            << QStringList{u"LANG=es_AR.ISO-8859-1"_s}
            << QStringList{u"LANG=es_AR.ISO-8859-1"_s} + utf8;
        QTest::newRow("LC_ALL=C gives way to each category")
            << QStringList{u"LANG=C.UTF-8"_s, u"LC_ALL=C"_s, u"LC_NUMERIC=C.UTF-8"_s}
            << QStringList{u"LANG=C.UTF-8"_s,      u"LC_ADDRESS=C"_s,     u"LC_COLLATE=C"_s,
                           u"LC_CTYPE=C.UTF-8"_s,  u"LC_IDENTIFICATION=C"_s,
                           u"LC_MEASUREMENT=C"_s,  u"LC_MESSAGES=C"_s,    u"LC_MONETARY=C"_s,
                           u"LC_NAME=C"_s,         u"LC_NUMERIC=C"_s,     u"LC_PAPER=C"_s,
                           u"LC_TELEPHONE=C"_s,    u"LC_TIME=C"_s};
        QTest::newRow("a UTF-8 LC_ALL") << QStringList{u"LANG=C"_s, u"LC_ALL=C.UTF-8"_s}
                                        << QStringList{u"LANG=C"_s, u"LC_ALL=C.UTF-8"_s};
        QTest::newRow("an empty LC_ALL counts as none")
            << QStringList{u"LANG=C.UTF-8"_s, u"LC_ALL="_s}
            << QStringList{u"LANG=C.UTF-8"_s, u"LC_ALL="_s};
        QTest::newRow("the language list kept")
            << QStringList{u"LANGUAGE=es:en"_s} << QStringList{u"LANGUAGE=es:en"_s} + utf8;
    }
    void childEnvironmentHasUtf8()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, started);
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, u"/usr/bin"_s);
        for (const QString &variable : std::as_const(given))
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const QProcessEnvironment child = withUtf8CharacterSet(environment);
        started.sort();
        QCOMPARE(localeVariables(child), started);
        QCOMPARE(child.value(u"PATH"_s), u"/usr/bin"_s);
    }

    // The desktop's box shows the message as plain text: none of it can be
    // selected, so it never opens looking selected.
    void messageTextIsPlain()
    {
        MessageSink *previous = setMessageSink(nullptr);
        QStringList selectable;
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            for (const QLabel *label : box->findChildren<QLabel *>()) {
                if (label->textInteractionFlags() & Qt::TextSelectableByMouse)
                    selectable.append(label->text());
            }
            box->accept();
        });
        const QString text = QStringLiteral(
            "Debe salir y volver a ingresar al programa para que los cambios surtan efecto.");
        showMessage(text, QStringLiteral("Cambios en la configuración"), MessageIcon::Information);
        setMessageSink(previous);
        QCOMPARE(shown, text);
        QCOMPARE(selectable, QStringList());
    }
};

PEXALO_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
