/*
 * Builds, once per test program, the list of engines the engine tests run against: an SQLite file
 * data source always, and PostgreSQL and MariaDB when their port variables are set. For a server
 * engine, a fresh database is created over an admin connection string, then a user data source is
 * registered for it. A failure at any step is kept as text in the engine's `missing` rather than
 * thrown. Further helpers register more data sources that copy an engine's attributes, changing
 * only those given, and add one QTest data row per engine.
 */
#include "TestEngines.h"

#include "TestEnvironment.h"
#include "data/DatabaseConnection.h"
#include "platform/OdbcInstaller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>

#include <algorithm>

namespace pexalo::test {
namespace {

QString uniqueDatabaseName()
{
    // The process id and the millisecond clock modulo 10^8 keep programs and reruns apart: pid
    // 4321 at 1700000012345 ms gives "t4321_12345", and the leading letter makes it a valid bare
    // identifier.
    return QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(
        QDateTime::currentMSecsSinceEpoch() % 100000000);
}

// Creates a database on a server through a connection without a data source.
QString createServerDatabase(const QString &adminConnection, const QString &database)
{
    // Connects by driver string, not data-source name, since the database to register does not
    // exist yet.
    DatabaseConnection admin;
    if (!admin.open(adminConnection))
        return QStringLiteral("cannot reach the server: ") + admin.openError();
    // The name is appended unquoted, which lets a caller add clauses after it, as mariaDbEngine()
    // does.
    if (!admin.execute(QStringLiteral("CREATE DATABASE ") + database).ok)
        return QStringLiteral("cannot create database: ") + admin.lastErrors().value(0).message;
    return {};
}

TestEngine postgresEngine(const QString &port, const QString &dataSource)
{
    // `missing` starts empty and takes the creation error, if any.
    TestEngine engine{QStringLiteral("postgresql"), dataSource, {}};
    const QString database = uniqueDatabaseName();
    engine.missing = createServerDatabase(
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=pexalo;"
                       "UID=pexalo;CommLog=0;BoolsAsChar=0")
            .arg(port),
        database);
    // A data source is registered only for a database that was created.
    if (engine.missing.isEmpty()) {
        registerUserDataSource(engine.dataSource, QStringLiteral("PostgreSQL Unicode"),
                               {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("Port"), port},
                                {QStringLiteral("Database"), database},
                                {QStringLiteral("Username"), QStringLiteral("pexalo")},
                                {QStringLiteral("CommLog"), QStringLiteral("0")},
                                {QStringLiteral("BoolsAsChar"), QStringLiteral("0")}});
    }
    return engine;
}

TestEngine mariaDbEngine(const QString &port, const QString &dataSource)
{
    TestEngine engine{QStringLiteral("mariadb"), dataSource, {}};
    const QString database = uniqueDatabaseName();
    engine.missing = createServerDatabase(
        QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=%1;UID=pexalo").arg(port),
        database + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
    if (engine.missing.isEmpty()) {
        registerUserDataSource(engine.dataSource, QStringLiteral("MariaDB Unicode"),
                               {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("Port"), port},
                                {QStringLiteral("Database"), database},
                                {QStringLiteral("User"), QStringLiteral("pexalo")},
                                // Rows matched, not rows changed, as the other engines count.
                                {QStringLiteral("Option"), QStringLiteral("2")}});
    }
    return engine;
}

// The shared server whose port ./test put in the variable.
TestEngine sharedServerEngine(const QString &name, const char *portVariable,
                              const QString &dataSource)
{
    const QString port = qEnvironmentVariable(portVariable);
    // An unset or empty variable yields an engine marked missing, and no server is contacted.
    if (port.isEmpty())
        return {name, dataSource,
                QStringLiteral("no %1 test server (%2 unset)").arg(name, QLatin1String(portVariable))};
    return serverEngine(name, port, dataSource);
}

} // namespace

TestEngine serverEngine(const QString &name, const QString &port, const QString &dataSource)
{
    // Any name other than "postgresql" is built as MariaDB.
    return name == QLatin1String("postgresql") ? postgresEngine(port, dataSource)
                                               : mariaDbEngine(port, dataSource);
}

QString registerDataSourceLike(const TestEngine &engine, const QString &dataSource,
                               const OdbcAttributes &changed)
{
    const bool postgres = engine.name == QLatin1String("postgresql");
    // The same keys that postgresEngine() and mariaDbEngine() register, so that a copy carries
    // everything they set.
    const QStringList keys = postgres
        ? QStringList{QStringLiteral("Servername"), QStringLiteral("Port"),
                      QStringLiteral("Database"), QStringLiteral("Username"),
                      QStringLiteral("CommLog"), QStringLiteral("BoolsAsChar")}
        : QStringList{QStringLiteral("Server"), QStringLiteral("Port"),
                      QStringLiteral("Database"), QStringLiteral("User"),
                      QStringLiteral("Option")};
    // The given attributes come first; each key they lack is read back from the engine's own data
    // source.
    OdbcAttributes attributes = changed;
    for (const QString &key : keys) {
        const bool given = std::any_of(changed.begin(), changed.end(),
                                       [&key](const auto &pair) { return pair.first == key; });
        if (!given)
            attributes.append({key, dataSourceAttribute(engine.dataSource, key)});
    }
    QString error;
    // The driver is copied too, so the new data source uses the engine's.
    registerUserDataSource(dataSource, dataSourceAttribute(engine.dataSource, QStringLiteral("Driver")),
                           attributes, &error);
    return error;
}

QString registerDataSourceOnPort(const TestEngine &engine, const QString &dataSource,
                                 quint16 port)
{
    // Only the port changes: database, login and options stay the engine's.
    return registerDataSourceLike(engine, dataSource,
                                  {{QStringLiteral("Port"), QString::number(port)}});
}

QString registerSqliteDataSource(const QString &dataSource, const QString &file)
{
    QString error;
    registerUserDataSource(dataSource, QStringLiteral("SQLite3"),
                           {{QStringLiteral("Database"), file},
                            {QStringLiteral("Timeout"), QStringLiteral("5000")}},
                           &error);
    return error;
}

const QList<TestEngine> &testEngines()
{
    // Initialized on first call only, so databases are created and data sources registered once
    // per program.
    static const QList<TestEngine> engines = [] {
        TestEngine sqlite{QStringLiteral("sqlite"), QStringLiteral("PEXALO_TEST_SQLITE"), {}};
        sqlite.missing = registerSqliteDataSource(sqlite.dataSource,
                                                  testRoot() + QStringLiteral("/engine-test.db"));
        return QList<TestEngine>{
            sqlite,
            sharedServerEngine(QStringLiteral("postgresql"), "PEXALO_TEST_PG_PORT",
                               QStringLiteral("PEXALO_TEST_PG")),
            sharedServerEngine(QStringLiteral("mariadb"), "PEXALO_TEST_MARIADB_PORT",
                               QStringLiteral("PEXALO_TEST_MARIADB"))};
    }();
    return engines;
}

void addEngineRows()
{
    QTest::addColumn<TestEngine>("engine");
    // Each row is named after its engine, which makes the engine show in QTest's output.
    for (const TestEngine &engine : testEngines())
        QTest::newRow(qPrintable(engine.name)) << engine;
}

void addEngineRows(const QStringList &names)
{
    QTest::addColumn<TestEngine>("engine");
    for (const TestEngine &engine : testEngines()) {
        // A name matching no engine simply adds no row.
        if (names.contains(engine.name))
            QTest::newRow(qPrintable(engine.name)) << engine;
    }
}

} // namespace pexalo::test
