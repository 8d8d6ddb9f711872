// Registering the user's data sources: the data-source file read and changed
// as unixODBC reads it, where that file is, and several processes of one user
// registering at once (a double click), each then connecting by the name.
#include "support/FileModes.h"
#include "support/HerramientaSqlite.h"
#include "support/TestEnvironment.h"

#include "platform/DataSourceFileText.h"
#include "platform/OdbcInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <odbcinst.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <pwd.h>
#include <unistd.h>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

// The test program started with it registers a data source and reads
// through it, as a start of the program does: the processes of the tests.
const char registeringOption[] = "--registrar";

// The attributes start-up writes for an SQLite file.
OdbcAttributes attributesFor(const QString &database)
{
    return {{u"Database"_s, database}, {u"Timeout"_s, u"5000"_s}, {u"NoCreat"_s, u"1"_s}};
}

// Registers the data source and reads through it; false, told on the errors,
// when either failed.
bool registerAndRead(const QString &name, const QString &database)
{
    QString error;
    if (!registerUserDataSource(name, u"SQLite3"_s, attributesFor(database), &error)) {
        std::fprintf(stderr, "registering %s: %s\n", qPrintable(name), qPrintable(error));
        return false;
    }
    bool read = false;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(u"QODBC"_s, u"registrada"_s);
        connection.setDatabaseName(name);
        if (connection.open()) {
            QSqlQuery query(connection);
            read = query.exec(u"SELECT COUNT(*) FROM prueba"_s) && query.next();
            if (!read)
                std::fprintf(stderr, "reading: %s\n", qPrintable(query.lastError().text()));
        } else {
            std::fprintf(stderr, "connecting to %s: %s\n", qPrintable(name),
                         qPrintable(connection.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(u"registrada"_s);
    return read;
}

// One of the processes: says it is ready, waits for the word to go (a byte on
// its input) so that all of them start together, then registers and reads
// each data source in turn (name, database, name, database...).
int registerAndReadEach(const QStringList &sources)
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    for (qsizetype i = 0; i + 1 < sources.size(); i += 2) {
        if (!registerAndRead(sources.at(i), sources.at(i + 1)))
            return 1;
    }
    return 0;
}

// A value as unixODBC reads it from the file at that path; "<none>" when
// the data source or the key is not there.
QString readByUnixOdbc(const QString &file, const QByteArray &section, const QByteArray &key)
{
    char value[1024] = {};
    SQLGetPrivateProfileString(section.constData(), key.constData(), "<none>", value, sizeof value,
                               QFile::encodeName(file).constData());
    return QString::fromUtf8(value);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A data source of the user's own, as a person writes one.
const QByteArray usersOwn = "; mis fuentes de datos\n"
                            "[Contabilidad]\r\n"
                            "Driver = PostgreSQL Unicode\r\n"
                            "# el puerto del servidor\n"
                            "Servername=localhost\n"
                            "Port=5432\n";

enum class Before { NoFile, UsersOwn, LinkToUsersOwn };

// The data source the cases on the file's text read and write.
const DataSourceFileText::Entries sqliteA{{"Driver", "SQLite3"}, {"Database", "/a.db"}};

} // namespace

Q_DECLARE_METATYPE(Before)

class TestOdbcInstaller : public QObject {
    Q_OBJECT

private slots:
    // What a registration finds already there decides whether it writes:
    // it must read the file as the driver manager will.
    void findsWhatUnixOdbcReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("the same values") << "[A]\nDriver=SQLite3\nDatabase=/a.db\n"_ba;
        QTest::newRow("another key beside them")
            << "[A]\nDriver=SQLite3\nDatabase=/a.db\nTimeout=5000\n"_ba;
        QTest::newRow("blanks and letter case in the names")
            << "[ a ]\n driver = SQLite3 \nDATABASE=/a.db\r\n"_ba;
        QTest::newRow("a value differs") << "[A]\nDriver=SQLite3\nDatabase=/b.db\n"_ba;
        QTest::newRow("a key missing") << "[A]\nDriver=SQLite3\n"_ba;
        QTest::newRow("a key without its value") << "[A]\nDriver=SQLite3\nDatabase\n"_ba;
        QTest::newRow("in another data source") << "[B]\nDriver=SQLite3\nDatabase=/a.db\n"_ba;
        QTest::newRow("commented out") << "[A]\nDriver=SQLite3\n;Database=/a.db\n"_ba;
        QTest::newRow("the first copy is the one read")
            << "[A]\nDriver=SQLite3\n\n[A]\nDriver=SQLite3\nDatabase=/a.db\n"_ba;
        QTest::newRow("the first line of a key is the one read")
            << "[A]\nDriver=SQLite3\nDatabase=/b.db\nDatabase=/a.db\n"_ba;
        QTest::newRow("a header without its bracket") << "[B]\nk=v\n[A\nDriver=SQLite3\n"
                                                         "Database=/a.db\n"_ba;
    }

    void findsWhatUnixOdbcReads()
    {
        QFETCH(QByteArray, text);
        const QString file = pexalo::test::testRoot() + u"/leido-"_s
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".ini"_s;
        QVERIFY(write(file, text));
        const bool read = readByUnixOdbc(file, "A", "Driver") == u"SQLite3"_s
            && readByUnixOdbc(file, "A", "Database") == u"/a.db"_s;
        QCOMPARE(DataSourceFileText(text).holds("A", sqliteA), read);
    }

    // The data source is written anew, alone and once, and unixODBC reads it;
    // every line that is not its own stays as it was.
    void rewritesItsOwnLinesAlone_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray written = "[A]\nDriver=SQLite3\nDatabase=/a.db\n";
        QTest::newRow("no file") << QByteArray() << written;
        QTest::newRow("after another, without a last line end")
            << "[B]\nDriver=x"_ba << "[B]\nDriver=x\n\n"_ba + written;
        QTest::newRow("in its place, the others kept")
            << "; mine\n[B]\r\nDriver = x\r\n\r\n[a]\nDriver=old\nTimeout=1\n"
               "# about C\n[C]\nk=v\n"_ba
            << "; mine\n[B]\r\nDriver = x\r\n\r\n"_ba + written + "# about C\n[C]\nk=v\n"_ba;
        QTest::newRow("its second copy goes")
            << "[A]\nDriver=old\n\n[B]\nDriver=x\n\n[A]\nDatabase=/b.db\n\n"_ba
            << written + "\n[B]\nDriver=x\n\n\n"_ba;
        QTest::newRow("a torn line of its own")
            << "[A]\nDriver=SQLite3\natabase=/a.db\nDatabase=/b.db\n"_ba << written;
    }

    void rewritesItsOwnLinesAlone()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray text = DataSourceFileText(before).withSection("A", sqliteA);
        QCOMPARE(text, after);
        const QString file = pexalo::test::testRoot() + u"/escrito-"_s
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".ini"_s;
        QVERIFY(write(file, text));
        QCOMPARE(readByUnixOdbc(file, "A", "Database"), u"/a.db"_s);
    }

    // Where unixODBC looks: ODBCINI, else the account's home in the password
    // database, whatever HOME says (the tests' HOME is a folder of their own).
    void findsTheFileWhereUnixOdbcDoes_data()
    {
        QTest::addColumn<QByteArray>("odbcini");
        QTest::addColumn<QString>("file"); // "{account}": the account's home
        QTest::newRow("named by ODBCINI")
            << "/tmp/x/mis fuentes.ini"_ba << u"/tmp/x/mis fuentes.ini"_s;
        QTest::newRow("ODBCINI empty") << QByteArray() << u"{account}/.odbc.ini"_s;
    }

    void findsTheFileWhereUnixOdbcDoes()
    {
        QFETCH(QByteArray, odbcini);
        QFETCH(QString, file);
        const passwd *account = getpwuid(getuid());
        QVERIFY(account);
        QVERIFY(QDir::homePath() != QFile::decodeName(account->pw_dir));
        const QByteArray before = qgetenv("ODBCINI");
        const auto restore = qScopeGuard([&before] { qputenv("ODBCINI", before); });
        qputenv("ODBCINI", odbcini);
        file.replace(u"{account}"_s, QFile::decodeName(account->pw_dir));
        QCOMPARE(userDataSourceFile(), file);
    }

    // Registered anew within the same second, a data source is read anew by
    // this process: by its installer and by the driver that opens it.
    void readsItsDataSourceAnewAtOnce()
    {
        const QString folder = pexalo::test::testRoot() + u"/de-nuevo"_s;
        QVERIFY(QDir().mkpath(folder));
        for (const QString &table : {u"uno"_s, u"dos"_s}) {
            const QString database = folder + u"/"_s + table + u".db"_s;
            const pexalo::test::ToolRun made
                = pexalo::test::sqliteTool(database, "CREATE TABLE " + table.toUtf8() + " (x);");
            QVERIFY2(made.exitCode == 0, qPrintable(pexalo::test::described(made)));
            QString error;
            QVERIFY2(registerUserDataSource(u"PEXALO_OTRA"_s, u"SQLite3"_s, attributesFor(database),
                                            &error),
                     qPrintable(error));
            QCOMPARE(dataSourceAttribute(u"PEXALO_OTRA"_s, u"Database"_s), database);
            {
                QSqlDatabase connection = QSqlDatabase::addDatabase(u"QODBC"_s, u"otra"_s);
                connection.setDatabaseName(u"PEXALO_OTRA"_s);
                QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
                QSqlQuery query(connection);
                QVERIFY2(query.exec(u"SELECT COUNT(*) FROM "_s + table),
                         qPrintable(query.lastError().text()));
            }
            QSqlDatabase::removeDatabase(u"otra"_s);
        }
    }

    // Starts at the same moment, again and again: every one registers and
    // reads through its data source, and the file holds every data source
    // whole, with the user's own lines as they were.
    void registersAtOnce_data()
    {
        QTest::addColumn<int>("processes");
        // Each process registers both data sources, one after the other, as
        // start-up does; or data source i % 2 alone.
        QTest::addColumn<bool>("eachItsOwn");
        QTest::addColumn<Before>("before");
        QTest::newRow("2, no file yet") << 2 << false << Before::NoFile;
        QTest::newRow("4, no file yet") << 4 << false << Before::NoFile;
        QTest::newRow("2, beside the user's own") << 2 << false << Before::UsersOwn;
        QTest::newRow("4, beside the user's own") << 4 << false << Before::UsersOwn;
        QTest::newRow("2, through a symbolic link") << 2 << false << Before::LinkToUsersOwn;
        QTest::newRow("2, each its own") << 2 << true << Before::NoFile;
        QTest::newRow("4, each one of two, beside the user's own") << 4 << true << Before::UsersOwn;
    }

    void registersAtOnce()
    {
        QFETCH(int, processes);
        QFETCH(bool, eachItsOwn);
        QFETCH(Before, before);
        const QString row = pexalo::test::testRoot() + u"/a-la-vez-"_s
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(QDir().mkpath(row));
        QStringList databases;
        constexpr int dataSources = 2;
        for (int d = 0; d < dataSources; ++d) {
            databases.append(row + u"/base %1.db"_s.arg(d));
            const pexalo::test::ToolRun made
                = pexalo::test::sqliteTool(databases.last(), "CREATE TABLE prueba (x);");
            QVERIFY2(made.exitCode == 0, qPrintable(pexalo::test::described(made)));
        }
        const auto name = [](int d) { return u"PEXALO_PRUEBA_%1"_s.arg(d); };

        constexpr int rounds = 20;
        for (int round = 1; round <= rounds; ++round) {
            const QString folder = row + u"/vuelta %1"_s.arg(round);
            QVERIFY(QDir().mkpath(folder + u"/datos"_s));
            const QString odbcini = folder + u"/odbc.ini"_s;
            const QString file
                = before == Before::LinkToUsersOwn ? folder + u"/datos/odbc.ini"_s : odbcini;
            if (before != Before::NoFile) {
                QVERIFY(write(file, usersOwn));
                QVERIFY(pexalo::test::setMode(file, 0640));
            }
            if (before == Before::LinkToUsersOwn)
                QVERIFY(QFile::link(u"datos/odbc.ini"_s, odbcini));

            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"ODBCINI"_s, odbcini);
            std::vector<std::unique_ptr<QProcess>> started;
            for (int i = 0; i < processes; ++i) {
                auto process = std::make_unique<QProcess>();
                process->setProcessEnvironment(environment);
                QStringList arguments{QString::fromLatin1(registeringOption)};
                for (int d = 0; d < dataSources; ++d) {
                    if (!eachItsOwn || d == i % dataSources)
                        arguments << name(d) << databases.at(d);
                }
                process->start(QCoreApplication::applicationFilePath(), arguments);
                started.push_back(std::move(process));
            }
            for (const auto &process : started) {
                QVERIFY(process->waitForStarted());
                while (!process->canReadLine())
                    QVERIFY2(process->waitForReadyRead(30000), "a process never got ready");
                QCOMPARE(process->readLine(), "ready\n"_ba);
            }
            // Written now, not when each one's end is waited for.
            for (const auto &process : started) {
                process->write("g");
                QVERIFY(process->waitForBytesWritten());
            }
            for (const auto &process : started) {
                QVERIFY(process->waitForFinished(60000));
                QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                         qPrintable(u"round %1: %2"_s.arg(round).arg(
                             QString::fromLocal8Bit(process->readAllStandardError()))));
            }

            // Each data source once, each value as unixODBC reads it.
            const QByteArray text = contents(file);
            const QByteArray said = "round " + QByteArray::number(round) + ":\n" + text;
            QStringList expected;
            QStringList found;
            for (int d = 0; d < dataSources; ++d) {
                const QByteArray section = name(d).toUtf8();
                expected << name(d) + u" once"_s;
                const qsizetype copies = text.count('[' + section + ']');
                found << (copies == 1 ? name(d) + u" once"_s : name(d) + u" %1 times"_s.arg(copies));
                const OdbcAttributes entries
                    = OdbcAttributes{{u"Driver"_s, u"SQLite3"_s}} + attributesFor(databases.at(d));
                for (const auto &[key, value] : entries) {
                    expected << name(d) + u'.' + key + u'=' + value;
                    found << name(d) + u'.' + key + u'='
                            + readByUnixOdbc(file, section, key.toUtf8());
                }
            }
            QVERIFY2(found == expected, said.constData());
            if (before == Before::NoFile) {
                QCOMPARE(pexalo::test::modeDigits(file), u"600"_s);
            } else {
                QVERIFY2(text.startsWith(usersOwn), said.constData());
                QCOMPARE(pexalo::test::modeDigits(file), u"640"_s);
            }
            if (before == Before::LinkToUsersOwn)
                QCOMPARE(QFileInfo(odbcini).symLinkTarget(), file);
        }
    }
};

int main(int argc, char *argv[])
{
    // A process of registersAtOnce: it works on the file its test names in
    // ODBCINI, so it makes no test environment of its own.
    if (argc > 1 && std::strcmp(argv[1], registeringOption) == 0) {
        QCoreApplication app(argc, argv);
        return registerAndReadEach(app.arguments().mid(2));
    }
    return pexalo::test::runTestProgram(argc, argv, [&](QApplication &) {
        TestOdbcInstaller test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_odbcinstaller.moc"
