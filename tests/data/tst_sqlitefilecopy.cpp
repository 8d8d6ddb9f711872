// The copy of an SQLite file in use: whatever other connections hold on it
// (committed rows still in the log, a reader that keeps the log, a write
// under way), the copy opens, passes integrity_check and holds exactly the
// committed rows; a file that cannot be copied says why.
#include "support/TestEnvironment.h"

#include "data/SqliteFileCopy.h"

#include <QDir>
#include <QFile>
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

} // namespace

class TestSqliteFileCopy : public QObject {
    Q_OBJECT

    QString m_folder;

private slots:
    void init()
    {
        m_folder = test::testRoot() + u"/copia"_s;
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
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
        const QString source = m_folder + u"/bd2000.db"_s;
        const QString target = m_folder + u"/copia.db"_s;
        Other writer(source);
        QVERIFY(writer.run("CREATE TABLE filas (id INTEGER PRIMARY KEY, texto TEXT)"));
        QVERIFY(writer.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 1000) INSERT INTO filas (texto) SELECT printf('fila %d', i) "
                           "FROM n"));
        QVERIFY(writer.run("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::unique_ptr<Other> reader;
        const char *more = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 500) INSERT INTO filas (texto) SELECT 'más' FROM n";
        if (situation == 1) {
            QVERIFY(writer.run(more));
        } else if (situation == 2) {
            QVERIFY(writer.run(more));
            reader = std::make_unique<Other>(source);
            QVERIFY(reader->run("BEGIN"));
            QVERIFY(reader->run("SELECT count(*) FROM filas"));
        } else if (situation == 3) {
            QVERIFY(writer.run("BEGIN IMMEDIATE"));
            QVERIFY(writer.run(more));
        }
        double last = -1;
        bool rising = true;
        const SqliteFileCopyResult copied = copySqliteFile(source, target, [&](double done) {
            rising = rising && done >= last;
            last = done;
        });
        QVERIFY2(copied.ok, qPrintable(copied.error));
        QVERIFY(rising);
        QCOMPARE(last, 1.0);
        QCOMPARE(contents(target), expected);
        if (situation == 3)
            QVERIFY(writer.run("COMMIT"));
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
