// The copy of an SQLite file in use: whatever other connections hold on it
// (committed rows still in the log, a reader that keeps the log, a write
// under way), the copy opens, passes integrity_check and holds exactly the
// committed rows; a file that cannot be copied says why. A copy made while
// the program's own connections are open on the file leaves them their locks,
// so that the file's other users still see what the program saves; so does a
// file dialog the user opens on the file.
#include "support/HerramientaSqlite.h"
#include "support/ModalDialogs.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "app/frmOpciones.h"
#include "core/Estado.h"
#include "data/DatabaseConnection.h"
#include "data/SqliteFileCopy.h"
#include "platform/cQueryReg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>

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

// "ok" and the rows of the copy's table, or what failed.
QString contents(const QString &file)
{
    sqlite3 *database = nullptr;
    QString found = u"cannot open"_s;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(database,
                           "SELECT (SELECT integrity_check FROM pragma_integrity_check), "
                           "(SELECT count(*) FROM filas)",
                           -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            found = QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                + u' ' + QString::number(sqlite3_column_int(statement, 1));
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return found;
}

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
