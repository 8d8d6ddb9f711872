// What a benchmark program sets up before it measures: a temporary home,
// settings scopes and ODBC files of its own (the real user's are never read
// or written), and a company database filled to a realistic size.
#pragma once

#include "platform/MessageSink.h"

#include <QString>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pexalo {
class DatabaseConnection;
}

namespace pexalo::bench {

// A message box during a benchmark means a step failed: it is printed and
// fails the run, so that a failing step cannot pass for a fast one.
class FailingMessageSink final : public MessageSink {
public:
    MessageAnswer show(const Message &message) override;
    bool failed = false;
};

// Where a program's windows are drawn: it has none, or offscreen unless
// QT_QPA_PLATFORM names a platform.
enum class Display { None, Offscreen };

// Creates the process's temporary folder and points HOME, the XDG folders and
// ODBC at it, and sets the display's platform. Call first in main: before the
// application object, which reads some of them, and before any ODBC call,
// which fixes where ODBC looks. The folder is removed at exit unless
// PEXALO_KEEP_BENCH_FILES is set. False, with what failed printed.
bool prepareBenchProgram(Display display);

// The process's temporary folder.
QString benchRoot();

// Adds a system data source for an SQLite file to the benchmark's own ODBC
// folder. A system one survives forgetUserFiles(), which a first start needs.
bool addSystemDataSource(const QString &name, const QString &databaseFile, QString *error);

// Removes what a program run leaves in the user's scope (home, settings, user
// data sources), so that the next start is a first start.
bool forgetUserFiles(QString *error);

// A real company's size: a hundred thousand products, documents and lots.
struct CompanyDatabaseSize {
    int documents = 100000; // half purchases, half sales, one line each
    int lots = 100000;
    int products = 100000;
    int warehouses = 4;
    int contacts = 40;
    // Also the other lists' documents, one per purchase or sale: returns,
    // delivery notes, receipts, quotes, current-account movements, debtors
    // and creditors, so that every list holds documents / 2 rows.
    bool everyList = false;
};

// A PostgreSQL statement for rows given their keys: each key column's
// identity moves past the highest, so that the program's own inserts get new ones.
QString keysPastGivenOnes();

// The database servers ./test starts beside the SQLite file.
enum class ServerEngine { Postgres, Mariadb };

// The variable ./test names its server's port by, for each engine.
const char *testServerPortVariable(ServerEngine engine);

// An empty database of its own on ./test's server of that engine
// (PEXALO_TEST_PG_PORT, PEXALO_TEST_MARIADB_PORT), named prefix + the time,
// with the program's schema, reached by the user data source `dataSource`
// as an installation reaches it. nullptr with *why set when there is no
// server or a step fails.
std::unique_ptr<DatabaseConnection> createServerDatabase(ServerEngine engine, const QString &prefix,
                                                         const QString &dataSource, QString *why);

// A database of its own on the PostgreSQL test server (PEXALO_TEST_PG_PORT),
// named prefix + the time, with the schema and, made by the server itself, the
// company CompanyFiller makes in the SQLite file, of the size asked for: the
// warehouses, contacts, products and lots, each lot holding lotQuantity and
// each warehouse total the sum of its lots, the purchases and sales, and with
// everyList the other lists' documents. nullptr with *why set when there is no
// server or a step fails.
std::unique_ptr<DatabaseConnection> buildPostgresCompanyDatabase(const CompanyDatabaseSize &size,
                                                                 const QString &prefix,
                                                                 double lotQuantity, QString *why);

// Registers a user data source for the PostgreSQL database `company` is open
// on, as an installation that reaches a server has one, so that the program
// connects to it by name (AbrirConexion).
bool addPostgresDataSource(const QString &name, DatabaseConnection &company, QString *error);

// Under CI with ./test's PostgreSQL server, a PostgreSQL database that could
// not be made fails the run: true, with `why` printed, when the run must stop.
bool postgresRequired(const QString &why);

// The engines a benchmark measures the program's windows on: the SQLite file
// always, and a PostgreSQL database of the same size when ./test's server is
// there, each reached by its data source as an installation reaches it.
enum class Engine { Sqlite, Postgres };

// Where an engine's figures are kept: "Postgres/FirstScreen/Sales".
std::string keyOf(Engine engine, const std::string &benchmark);

// Builds the PostgreSQL company database (named prefix + the time) and
// registers the data source useEngine() reaches it by, printing how long the
// filling took. False, with *why set, when there is no server or a step fails.
bool preparePostgresEngine(const CompanyDatabaseSize &size, const QString &prefix,
                           double lotQuantity, QString *why);

// Points the program's connection at the engine's database (the SQLite file
// through sqliteSource), as starting the program on that data source does,
// unless it is there already. False, with the run marked failed, when it
// cannot be opened.
bool useEngine(Engine engine, const QString &sqliteSource, benchmark::State &state);

// Copies the program's empty company database to path and fills it through
// Qt's SQLite driver. False with *error set on any failure.
bool buildCompanyDatabase(const QString &path, const CompanyDatabaseSize &size, QString *error);

// Runs a script of statements (each ending with ";" at the end of a line) on
// the database: a way to try an index or view change before the schema has it.
bool applySqlFile(const QString &databasePath, const QString &sqlFile, QString *error);

// The SQL the program saves under `name`, in the connection's dialect; empty
// when there is none.
QString savedSql(const DatabaseConnection &connection, const char *name);

// The database a benchmark program measures on, and how it is reached.
struct BenchDatabase {
    // The file; empty for the company folder's database under benchRoot(),
    // where an installation keeps it.
    QString file;
    // A company database of this size is built in the file; none when the
    // program fills the file itself.
    std::optional<CompanyDatabaseSize> size;
    // Run on the database once it is built (--try-sql=); null for none.
    QString trialScript;
    // The system data sources registered for the file and for the program's
    // lang.db; empty for none.
    QString dataSource;
    QString translationSource;
    // Opens ConexionPrincipal on dataSource and the translation connection
    // on translationSource.
    bool connect = false;
};

// Sets up what `database` asks for, in this order: the file's folder, the
// company database (printing its size and how long the filling took), the
// trial script, the data sources and the connections. The database file; an
// empty string, with what failed printed, when a step fails.
QString setUpDatabase(const BenchDatabase &database);

// The floor most benchmarks set their figures against: one statement on the
// database file through SQLite's C interface, prepared once, its values bound
// as the program binds them, every value of a row read as what it is.
class SqliteFloorStatement {
public:
    SqliteFloorStatement(const QString &databaseFile, const QString &sql,
                         const QVariantList &values = {});
    ~SqliteFloorStatement();
    SqliteFloorStatement(const SqliteFloorStatement &) = delete;
    SqliteFloorStatement &operator=(const SqliteFloorStatement &) = delete;

    // Empty when the file opened and the statement prepared.
    QString error() const { return m_error; }
    // Reads the first `limit` rows (every row for 0) and resets the
    // statement; the rows read, -1 when a step failed.
    int read(int limit = 0);
    // Steps through every row, handing each to `row` (the statement standing
    // on it), which reads what it keeps, and resets the statement; the rows,
    // -1 when a step failed.
    int read(const std::function<void(sqlite3_stmt *)> &row);

private:
    template <typename Row>
    int readRows(int limit, const Row &row);

    sqlite3 *m_database = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};

// The floor of a save: statements written to the database file through
// SQLite's C interface, each prepared once and kept, its values bound in order
// (whole numbers, reals, anything else as text). Counts what it runs.
class SqliteFloorWriter {
public:
    SqliteFloorWriter() = default;
    ~SqliteFloorWriter();
    SqliteFloorWriter(const SqliteFloorWriter &) = delete;
    SqliteFloorWriter &operator=(const SqliteFloorWriter &) = delete;

    // Opens the file for writing in WAL mode with synchronous=FULL, as the
    // program's own connection runs; false when it cannot.
    bool open(const QString &databaseFile);
    // Runs SQL without values (BEGIN, COMMIT, a setup change).
    bool exec(const char *sql);
    // Runs a statement with its values bound in order, to its end.
    bool run(const QString &sql, std::initializer_list<QVariant> values);
    bool run(const QString &sql, const QVariantList &values);
    // The key of the last row inserted.
    qint64 lastKey() const;
    // The statements run since the file was opened, exec() and run() alike.
    qint64 statements() const { return m_statements; }

private:
    bool runPrepared(const QString &sql, std::span<const QVariant> values);

    sqlite3 *m_database = nullptr;
    std::map<QString, sqlite3_stmt *> m_prepared;
    qint64 m_statements = 0;
};

// Binds the values in order (whole numbers, reals, anything else as text),
// steps the statement to its end and resets it; false when a step failed.
bool runSqliteStatement(sqlite3_stmt *statement, std::span<const QVariant> values);

// The seconds `work` took; *ok turns false when it failed (and stays so).
double secondsOf(const std::function<bool()> &work, bool *ok);

// Takes "--name=value" out of the arguments (so that the benchmark library
// does not refuse it) and gives the value; a null string when it is absent.
QString takeFlag(std::vector<char *> &arguments, const char *prefix);

// "--documents=N" (lots follow it) and "--products=N" through takeFlag into
// the size; false, with the message printed, when a value is not a positive
// number.
bool takeSizeFlags(std::vector<char *> &arguments, CompanyDatabaseSize &size);

// The process's memory in bytes, as the system counts it (resident set): now,
// and the most it held since resetPeakMemory(), which also gives the
// allocator's free memory back so that "now" is a fair starting point.
qint64 residentBytes();
qint64 peakResidentBytes();
void resetPeakMemory();

// How the repetitions run by default: each benchmark's together, or shuffled
// among the others' so that both sides of a ratio see the same machine load.
enum class Interleaving { None, Random };

// Hands the arguments left after the program's own flags to the benchmark
// library, with `repetitions` (the median is steadier than one run on a busy
// machine) and the interleaving unless the command line gives them. False
// when the library does not know an argument (it says which).
bool initializeBenchmarks(std::vector<char *> &arguments, int repetitions,
                          Interleaving interleaving);

// Registers each named benchmark, timed by the clock on the wall (what a user
// waits) and shown in `unit`.
using BenchmarkFunction = void (*)(benchmark::State &);
void registerBenchmarks(benchmark::TimeUnit unit,
                        std::initializer_list<std::pair<const char *, BenchmarkFunction>> benchmarks);

} // namespace pexalo::bench
