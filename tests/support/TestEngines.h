// The database engines the engine tests run against: an SQLite file always,
// and the throwaway PostgreSQL and MariaDB servers that ./test starts. Each
// test program gets fresh databases of its own, reached by data-source name.
#pragma once

#include "platform/OdbcInstaller.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace pexalo::test {

struct TestEngine {
    QString name;       // "sqlite", "postgresql", "mariadb"
    QString dataSource; // registered in the test's own ODBC file
    QString missing;    // why the engine is not available; empty when it is
};

// One entry per engine, its database created and its data source registered
// on first call.
const QList<TestEngine> &testEngines();

// Adds one QTest data row per engine, with a column "engine" (TestEngine).
void addEngineRows();
// The same for the named engines only ("postgresql", "mariadb"...).
void addEngineRows(const QStringList &names);

// For the current data row: skips (or fails under CI) when the engine's
// server is missing. Call first in a data-driven test.
#define PEXALO_REQUIRE_ENGINE(engine)                                                              \
    do {                                                                                           \
        if (!(engine).missing.isEmpty()) {                                                         \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                QFAIL(qPrintable((engine).missing));                                               \
            QSKIP(qPrintable((engine).missing));                                                   \
        }                                                                                          \
    } while (false)

// A fresh database on the server ("postgresql" or "mariadb") listening on the
// port, with the data source registered for it.
TestEngine serverEngine(const QString &name, const QString &port, const QString &dataSource);

// Registers another data source for the server engine's database, as the
// engine's own but for the attributes given (another login, say); the
// error, empty when registered.
QString registerDataSourceLike(const TestEngine &engine, const QString &dataSource,
                               const OdbcAttributes &changed);
// The same, connecting through the loopback port given (a relay, TcpRelay.h),
// or to a port where nothing answers.
QString registerDataSourceOnPort(const TestEngine &engine, const QString &dataSource,
                                 quint16 port);

// Creates a fresh SQLite database file and registers a data source for it.
QString registerSqliteDataSource(const QString &dataSource, const QString &file);

} // namespace pexalo::test

Q_DECLARE_METATYPE(pexalo::test::TestEngine)
