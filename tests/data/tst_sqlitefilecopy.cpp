// The copy of an SQLite file in use: whatever other connections hold on it
// (committed rows still in the log, a reader that keeps the log, a write
// under way), the copy opens, passes integrity_check and holds exactly the
// committed rows; a file that cannot be copied says why. A copy made while
// the program's own connections are open on the file leaves them their locks,
// so that the file's other users still see what the program saves; so does a
// file dialog the user opens on the file. Another program saving throughout
// the copy, with or without a reader keeping an older state, never keeps it
// from ending, nor keeps out what was saved before it began, also when the
// copy is asked for through a link to the file.
#include "support/HerramientaSqlite.h"
#include "support/ModalDialogs.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "app/frmOpciones.h"
#include "core/Estado.h"
#include "data/DatabaseConnection.h"
#include "data/SqliteFileCopy.h"
#include "platform/cQueryReg.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <memory>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

// A connection of another program on the same file.
class Other {
public:
    explicit Other(const QString &file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Its log is folded only when asked, so that committed rows stay there.
        run("PRAGMA journal_mode=WAL");
        run("PRAGMA wal_autocheckpoint=0");
    }
    ~Other() { sqlite3_close_v2(m_database); }
    bool run(const char *sql)
    {
        return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_database = nullptr;
};

// The table of each case, its first 1,000 rows, and 500 rows more.
const char *const tableOfRows = "CREATE TABLE filas (id INTEGER PRIMARY KEY, texto TEXT)";
const char *const thousandRows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 1000) INSERT INTO filas (texto) "
                                 "SELECT printf('fila %d', i) FROM n";
const char *const fiveHundredMore = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < 500) INSERT INTO filas (texto) "
                                    "SELECT 'más' FROM n";

// The first row a query gives on a file, its values as text; empty when the
// file cannot be read.
QStringList firstRow(const QString &file, const char *query)
{
    sqlite3 *database = nullptr;
    QStringList row;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(database, query, -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                row.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return row;
}

// "ok" and the rows of the copy's table, or what failed.
QString contents(const QString &file)
{
    const QStringList row = firstRow(file, "SELECT (SELECT integrity_check FROM "
                                           "pragma_integrity_check), (SELECT count(*) FROM filas)");
    return row.isEmpty() ? u"cannot open"_s : row.join(u' ');
}

// A save of another workstation: a row, and the count of the rows saved, in
// one transaction; a copy that holds part of a save holds counts that differ.
const char *const tableOfSaves = "CREATE TABLE guardados (n INTEGER)";
const char *const noSavesYet = "INSERT INTO guardados VALUES (0)";
const QByteArray oneSave = "BEGIN IMMEDIATE; INSERT INTO filas (texto) VALUES ('venta'); "
                           "UPDATE guardados SET n = n + 1; COMMIT;\n";
// About 40 MB, so that copying page by page takes many steps.
const char *const tableOfPages = "CREATE TABLE relleno (datos BLOB)";
const char *const manyPages = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 10000) INSERT INTO relleno SELECT randomblob(4000) FROM n";
// Far longer than a copy of the file takes, however busy the machine.
constexpr int copyEndsWithin = 60000;

// The options dialog, its location of the database set to `database`: the
// user goes to the "..." beside it and presses it, looks at the file dialog
// until it has listed the folder, and leaves it with Escape.
void browseDatabaseInOptions(const QString &database)
{
    cQueryReg().SetReg(claveConfiguracion, u"db_path"_s, database, Hive::CurrentUser);
    frmOpciones options;
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    auto *browse = options.findChild<QPushButton *>(u"cmdExaminar"_s);
    QVERIFY(browse);
    bool listed = false;
    test::whenModal<QFileDialog>([&listed](QFileDialog *dialog) {
        auto *list = dialog->findChild<QFileSystemModel *>();
        listed = list && QTest::qWaitFor([list] {
            return list->rowCount(list->index(list->rootPath())) > 0;
        });
        // The files' types are told after the listing.
        QTest::qWait(500);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    browse->setFocus();
    QTest::keyClick(browse, Qt::Key_Space);
    QVERIFY(listed);
}

} // namespace

class TestSqliteFileCopy : public QObject {
    Q_OBJECT

    QString m_folder;
    QString m_source;
    QString m_target;

private slots:
    void init()
    {
        m_folder = test::testRoot() + u"/copia"_s;
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
        m_source = m_folder + u"/bd2000.db"_s;
        m_target = m_folder + u"/copia.db"_s;
    }

    void inUse_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("expected");
        // 1,000 rows committed and folded into the file before each case.
        QTest::newRow("nobody else on the file") << 0 << u"ok 1000"_s;
        QTest::newRow("committed rows still in the log") << 1 << u"ok 1500"_s;
        QTest::newRow("a reader keeping the log") << 2 << u"ok 1500"_s;
        QTest::newRow("a write under way") << 3 << u"ok 1000"_s;
    }
    void inUse()
    {
        QFETCH(int, situation);
        QFETCH(QString, expected);
        Other writer(m_source);
        QVERIFY(writer.run(tableOfRows));
        QVERIFY(writer.run(thousandRows));
        QVERIFY(writer.run("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::unique_ptr<Other> reader;
        if (situation == 1) {
            QVERIFY(writer.run(fiveHundredMore));
        } else if (situation == 2) {
            QVERIFY(writer.run(fiveHundredMore));
            reader = std::make_unique<Other>(m_source);
            QVERIFY(reader->run("BEGIN"));
            QVERIFY(reader->run("SELECT count(*) FROM filas"));
        } else if (situation == 3) {
            QVERIFY(writer.run("BEGIN IMMEDIATE"));
            QVERIFY(writer.run(fiveHundredMore));
        }
        double last = -1;
        bool rising = true;
        const SqliteFileCopyResult copied = copySqliteFile(m_source, m_target, [&](double done) {
            rising = rising && done >= last;
            last = done;
        });
        QVERIFY2(copied.ok, qPrintable(copied.error));
        QVERIFY(rising);
        QCOMPARE(last, 1.0);
        QCOMPARE(contents(m_target), expected);
        if (situation == 3)
            QVERIFY(writer.run("COMMIT"));
    }

    // The program's connection is open on the file, and has read it, when the
    // copy is made; then another workstation opens the file and leaves, the
    // program saves a row, and a third workstation reads the file. Had the
    // program lost its locks, the second would have taken itself for the
    // file's last user and removed the log: the program's row would have gone
    // into a log nobody else reads.
    void programKeepsItsLocks_data()
    {
        QTest::addColumn<bool>("readerKeepsLog");
        // "" when the program does not copy the file: the user opens the
        // options' "..." beside the database's location instead, and cancels.
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("seenByAThird");
        QTest::newRow("the log folded, the file copied") << false << u"ok 1000"_s << u"1001"_s;
        QTest::newRow("a reader keeping the log, the pages copied")
            << true << u"ok 1500"_s << u"1501"_s;
        QTest::newRow("the options' \"...\" at the database, cancelled")
            << false << QString() << u"1001"_s;
    }
    void programKeepsItsLocks()
    {
        QFETCH(bool, readerKeepsLog);
        QFETCH(QString, copied);
        QFETCH(QString, seenByAThird);
        {
            Other maker(m_source);
            QVERIFY(maker.run(tableOfRows));
            QVERIFY(maker.run(thousandRows));
        }
        const QString dataSource = u"PEXALO_COPIA_EN_USO"_s;
        QCOMPARE(test::registerSqliteDataSource(dataSource, m_source), QString());
        DatabaseConnection program;
        QVERIFY2(program.open(dataSource), qPrintable(program.openError()));
        QVERIFY(program.execute(u"SELECT count(*) FROM filas"_s).ok);
        std::unique_ptr<Other> reader;
        if (readerKeepsLog) {
            reader = std::make_unique<Other>(m_source);
            QVERIFY(reader->run(fiveHundredMore));
            QVERIFY(reader->run("BEGIN"));
            QVERIFY(reader->run("SELECT count(*) FROM filas"));
        }
        const QStringList locks = test::locksHeldOn(m_source);
        QVERIFY(!locks.isEmpty());

        if (copied.isEmpty()) {
            browseDatabaseInOptions(m_source);
        } else {
            const SqliteFileCopyResult copy = copySqliteFile(m_source, m_target);
            QVERIFY2(copy.ok, qPrintable(copy.error));
            QCOMPARE(contents(m_target), copied);
        }
        QCOMPARE(test::locksHeldOn(m_source), locks);

        reader.reset();
        const test::ToolRun second = test::sqliteTool(m_source, "SELECT count(*) FROM filas;\n");
        QVERIFY2(second.exitCode == 0, qPrintable(test::described(second)));
        QVERIFY(program.execute(u"INSERT INTO filas (texto) VALUES ('venta 7')"_s).ok);
        const test::ToolRun third = test::sqliteTool(m_source, "SELECT count(*) FROM filas;\n");
        QVERIFY2(third.exitCode == 0, qPrintable(test::described(third)));
        QCOMPARE(third.out, seenByAThird);
    }

    // Another workstation saves without stopping, from before the copy begins
    // until it ends, in a program of its own; a reader may keep the state it
    // read, so that the log cannot be emptied. Each save changes the file
    // under a copy that is made page by page. The copy may be asked for
    // through a link to the file, whose log SQLite keeps beside the file.
    void endsWhileAnotherSaves_data()
    {
        QTest::addColumn<int>("reader"); // none, in this program, in a program of its own
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("nobody else reading") << 0 << false;
        QTest::newRow("a reader keeping its state") << 1 << false;
        QTest::newRow("reached by a link, another program's reader keeping the log")
            << 2 << true;
    }
    void endsWhileAnotherSaves()
    {
        QFETCH(int, reader);
        QFETCH(bool, throughLink);
        {
            Other maker(m_source);
            QVERIFY(maker.run(tableOfRows));
            QVERIFY(maker.run(tableOfSaves));
            QVERIFY(maker.run(noSavesYet));
            QVERIFY(maker.run(tableOfPages));
            QVERIFY(maker.run(manyPages));
        }
        std::unique_ptr<Other> readerHere;
        std::unique_ptr<test::RunningSqliteTool> readerElsewhere;
        if (reader == 1) {
            readerHere = std::make_unique<Other>(m_source);
            QVERIFY(readerHere->run("BEGIN"));
            QVERIFY(readerHere->run("SELECT count(*) FROM filas"));
        } else if (reader == 2) {
            readerElsewhere = std::make_unique<test::RunningSqliteTool>(m_source);
            QVERIFY2(readerElsewhere->error().isEmpty(), qPrintable(readerElsewhere->error()));
            readerElsewhere->feed("BEGIN;\nSELECT count(*) FROM filas;\n.print leyendo\n");
            QVERIFY(readerElsewhere->waitForLine(u"leyendo"_s));
        }
        const QString source = throughLink ? m_folder + u"/enlace.db"_s : m_source;
        if (throughLink)
            QVERIFY(QFile::link(m_source, source));
        test::RunningSqliteTool writer(m_source);
        QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
        // One save after the other, without pause, none waiting for the disk.
        writer.feed(".timeout 5000\nPRAGMA synchronous=OFF;\n");
        const QByteArray someSaves = oneSave.repeated(200);
        // Saves committed before the copy begins, as a reader sees them.
        int savedBefore = 0;
        QDeadlineTimer saving(copyEndsWithin);
        while (savedBefore < 20 && !saving.hasExpired()) {
            writer.keepFed(someSaves);
            QThread::msleep(2);
            savedBefore = firstRow(m_source, "SELECT n FROM guardados").value(0).toInt();
        }
        QVERIFY(savedBefore >= 20);

        SqliteFileCopyResult copied;
        double last = -1;
        bool rising = true;
        std::unique_ptr<QThread> copying(QThread::create([&] {
            copied = copySqliteFile(source, m_target, [&](double done) {
                rising = rising && done >= last;
                last = done;
            });
        }));
        copying->start();
        QDeadlineTimer bound(copyEndsWithin);
        while (!copying->wait(2) && !bound.hasExpired())
            writer.keepFed(someSaves);
        const bool ended = copying->isFinished();
        // Once the saves stop, a copy that started again and again ends too.
        const test::ToolRun saves = writer.finish();
        copying->wait();
        readerHere.reset();
        readerElsewhere.reset();
        QVERIFY2(saves.exitCode == 0, qPrintable(test::described(saves)));
        QVERIFY2(ended, "the copy did not end while another workstation saved");
        QVERIFY2(copied.ok, qPrintable(copied.error));
        QVERIFY(rising);
        QCOMPARE(last, 1.0);
        const QStringList copy = firstRow(
            m_target, "SELECT (SELECT integrity_check FROM pragma_integrity_check), "
                      "(SELECT count(*) FROM filas), (SELECT n FROM guardados)");
        QCOMPARE(copy.value(0), u"ok"_s);
        QCOMPARE(copy.value(2), copy.value(1));
        QVERIFY2(copy.value(1).toInt() >= savedBefore,
                 qPrintable(u"%1 saves copied, %2 made before"_s.arg(copy.value(1)).arg(savedBefore)));
    }

    void cannotCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such database") << u"no-existe.db"_s << u"copia.db"_s
                                          << u"No se encontró la base de datos"_s;
        QTest::newRow("not a database") << u"texto.db"_s << u"copia.db"_s << u"not a database"_s;
        QTest::newRow("no such folder for the copy")
            << u"bd2000.db"_s << u"falta/copia.db"_s << u"copia.db"_s;
    }
    void cannotCopy()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, error);
        {
            Other database(m_folder + u"/bd2000.db"_s);
            QVERIFY(database.run("CREATE TABLE filas (id INTEGER PRIMARY KEY)"));
        }
        QFile text(m_folder + u"/texto.db"_s);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(8192, 'x'));
        text.close();
        const SqliteFileCopyResult copied
            = copySqliteFile(m_folder + u'/' + source, m_folder + u'/' + target);
        QVERIFY(!copied.ok);
        QVERIFY(!copied.busy);
        QVERIFY2(copied.error.contains(error), qPrintable(copied.error));
    }
};

PEXALO_TEST_MAIN(TestSqliteFileCopy)
#include "tst_sqlitefilecopy.moc"
