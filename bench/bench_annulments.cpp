// A sale annulment and a delivery-note annulment through the program's own
// functions, on a company with a short history (10,000 current-account
// movements, sales, delivery notes and purchases) and on one with a long
// history (500,000 of each): each annulment reads what an index bounds, so
// the long history's goal is at most 1.3 times the short one's. On the SQLite
// file always, and on PostgreSQL and MariaDB when ./test's servers are there
// (under CI a server that is there and fails fails the run).
// "--short=N" and "--long=N" set the two sizes; the smoke test uses small ones.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "sales/ListaRemitos.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using pexalo::DatabaseConnection;
using pexalo::Recordset;

constexpr double ratioGoal = 1.3;
constexpr int iterations = 40;
// The documents each history holds for the benchmark to annul: enough for
// the iterations of every repetition (at most 10).
constexpr int annullable = 10 * iterations;

pexalo::bench::FailingMessageSink messageSink;

struct History {
    const char *name;
    int rows;
    QString dataSource;
    // The server the history is kept on; none for an SQLite file.
    std::optional<pexalo::bench::ServerEngine> server;
    // The next sale and delivery note to annul.
    int nextSale = 0;
    int lastSale = 0;
    int nextNote = 0;
    int lastNote = 0;
};

int shortRows = 10000;
int longRows = 500000;

// An engine's two histories, and what its figures are named by.
struct EngineHistories {
    const char *engine;
    History shortHistory;
    History longHistory;
};
// The engines measured, SQLite first; a list, as the benchmarks keep pointers.
std::list<EngineHistories> engines;

// The numbers 1 to n as rows of `n(i)`, in a form every engine the program
// writes to reads.
QString numbers(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) ")
        .arg(n);
}

// The history: `rows` of each kind of document, none of them touching the
// documents to annul, then those documents: sales on credit with their
// debtor entry and account movement, and delivery notes that no sale names,
// each with one line that took one unit from the lot. The documents that
// others name are given their keys: an engine may leave gaps in keys it
// numbers itself for a statement of many rows.
QStringList historyStatements(int rows)
{
    const QString many = numbers(rows);
    const QString few = numbers(annullable);
    return {
        QStringLiteral("INSERT INTO depositos (DepId, DepNombre) VALUES (1, 'Central')"),
        QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion) VALUES ('P1', 'Yerba')"),
        QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso) "
                       "SELECT ProId, 1, 'L1', 1000000, '2024-01-01' FROM productos"),
        QStringLiteral("INSERT INTO cuenta_corriente (CtaId, CtaConcepto, CtaFecha, CtaDebe, "
                       "CtaHaber, VenId, CtaSaldo, EmpId) ")
            + many + QStringLiteral("SELECT i, 'Venta', '2024-01-01', 10, 0, i, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO ventas (VenId, TipDocDescripcion, VenNumero, VenFecha, "
                       "DepIdOrigen, RemNumero, EmpId, VenAnulada, CtaId) ")
            + many
            + QStringLiteral("SELECT i, 'Crédito', 'V' || i, '2024-01-01', 1, 'H' || i, 1, 0, i "
                             "FROM n"),
        QStringLiteral("INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad, "
                       "VenProBajaStock, LotId) ")
            + many + QStringLiteral("SELECT i, 1, 10, 1, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO remitos (RemId, RemNumero, RemFecha, DepIdOrigen, RemAnulado) ")
            + many + QStringLiteral("SELECT i, 'H' || i, '2024-01-01', 1, 0 FROM n"),
        QStringLiteral("INSERT INTO remitos_productos (RemId, ProId, RemProCantidad, "
                       "RemProBajaStock, LotId) ")
            + many + QStringLiteral("SELECT i, 1, 1, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, EmpId, "
                       "DepId, RemId) ")
            + many + QStringLiteral("SELECT 'Contado', 'F' || i, '2024-01-01', 2, 1, 0 FROM n"),
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) ") + many
            + QStringLiteral("SELECT 1, i, 10 FROM n"),
        // The documents to annul, after the history.
        QStringLiteral("INSERT INTO cuenta_corriente (CtaId, CtaConcepto, CtaFecha, CtaDebe, "
                       "CtaHaber, VenId, CtaSaldo, EmpId) ")
            + few
            + QStringLiteral("SELECT %1 + i, 'Venta', '2024-06-01', 100, 0, %1 + i, 0, 1 FROM n")
                  .arg(rows),
        QStringLiteral("INSERT INTO ventas (VenId, TipDocDescripcion, VenNumero, VenFecha, "
                       "DepIdOrigen, EmpId, VenAnulada, CtaId) ")
            + few
            + QStringLiteral("SELECT %1 + i, 'Crédito', 'A' || i, '2024-06-01', 1, 1, 0, %1 + i "
                             "FROM n")
                  .arg(rows),
        QStringLiteral("INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad, "
                       "VenProBajaStock, LotId) ")
            + few + QStringLiteral("SELECT %1 + i, 1, 100, 1, 1, 1 FROM n").arg(rows),
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) ") + few
            + QStringLiteral("SELECT 1, %1 + i, 100 FROM n").arg(rows),
        QStringLiteral("INSERT INTO remitos (RemId, RemNumero, RemFecha, DepIdOrigen, RemAnulado) ")
            + few + QStringLiteral("SELECT %1 + i, 'A' || i, '2024-06-01', 1, 0 FROM n").arg(rows),
        QStringLiteral("INSERT INTO remitos_productos (RemId, ProId, RemProCantidad, "
                       "RemProBajaStock, LotId) ")
            + few + QStringLiteral("SELECT %1 + i, 1, 1, 1, 1 FROM n").arg(rows),
    };
}

// The history's database, empty, with the program's schema; null, with what
// failed printed, when it cannot be made.
std::unique_ptr<DatabaseConnection> emptyDatabase(const History &history)
{
    QString error;
    if (history.server) {
        const QString prefix = QStringLiteral("bench_annulments_%1_").arg(history.rows);
        auto db = pexalo::bench::createServerDatabase(*history.server, prefix, history.dataSource,
                                                      &error);
        if (!db)
            std::fprintf(stderr, "cannot make the %s database: %s\n", history.name,
                         qPrintable(error));
        return db;
    }
    const QString file = pexalo::bench::benchRoot() + QStringLiteral("/%1.db").arg(history.rows);
    QFile::remove(file);
    if (!QFile::copy(pexalo::archivoPrograma(QStringLiteral("bd2000.db")), file)
        || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner)
        || !pexalo::bench::addSystemDataSource(history.dataSource, file, &error)) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(file), qPrintable(error));
        return nullptr;
    }
    auto db = std::make_unique<DatabaseConnection>();
    if (!db->open(history.dataSource)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(db->openError()));
        return nullptr;
    }
    return db;
}

bool buildHistory(History &history)
{
    const std::unique_ptr<DatabaseConnection> database = emptyDatabase(history);
    if (!database)
        return false;
    DatabaseConnection &db = *database;
    // MariaDB stops a recursive list of numbers at 1,000 rows unless told otherwise.
    if (history.server == pexalo::bench::ServerEngine::Mariadb
        && !db.execute(QStringLiteral("SET SESSION max_recursive_iterations = %1")
                           .arg(history.rows + annullable))
                .ok) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastErrors().value(0).message));
        return false;
    }
    for (const QString &statement : historyStatements(history.rows)) {
        if (!db.execute(statement).ok) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(statement),
                         qPrintable(db.lastErrors().value(0).message));
            return false;
        }
    }
    history.nextSale = history.rows + 1;
    history.lastSale = history.rows + annullable;
    history.nextNote = history.rows + 1;
    history.lastNote = history.rows + annullable;
    // The program's own inserts get keys past the given ones; and as the
    // server's own vacuuming leaves the tables, their statistics read.
    if (history.server == pexalo::bench::ServerEngine::Postgres
        && (!db.execute(pexalo::bench::keysPastGivenOnes()).ok
            || !db.execute(QStringLiteral("VACUUM ANALYZE")).ok)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastErrors().value(0).message));
        return false;
    }
    std::printf("%s history: %d movements, sales, delivery notes and purchases\n", history.name,
                history.rows);
    return true;
}

// The program's connection on the history's database, as a start on it opens it.
bool use(const History &history, benchmark::State &state)
{
    static const History *current = nullptr;
    if (current == &history && pexalo::ConexionPrincipal())
        return true;
    try {
        pexalo::AbrirConexion(history.dataSource);
    } catch (const pexalo::ConnectionError &error) {
        state.SkipWithError(error.what());
        return false;
    }
    current = &history;
    return true;
}

void annulSales(benchmark::State &state, History &history)
{
    if (!use(history, state))
        return;
    for (auto _ : state) {
        if (history.nextSale > history.lastSale) {
            state.SkipWithError("no sale left to annul");
            return;
        }
        if (!pexalo::AnularDocumento(*pexalo::ConexionPrincipal(), pexalo::DocumentoAnulable::Venta,
                                     history.nextSale++)) {
            state.SkipWithError("the sale annulment failed");
            return;
        }
    }
}

void annulNotes(benchmark::State &state, History &history)
{
    if (!use(history, state))
        return;
    for (auto _ : state) {
        if (history.nextNote > history.lastNote) {
            state.SkipWithError("no delivery note left to annul");
            return;
        }
        if (!pexalo::anularRemitoMostrando(*pexalo::ConexionPrincipal(), history.nextNote++)) {
            state.SkipWithError("the delivery-note annulment failed");
            return;
        }
    }
}

// Each engine's histories on the SQLite file and on the servers ./test
// started; false when a history that should be there could not be made.
bool buildEngines()
{
    using pexalo::bench::ServerEngine;
    struct Candidate {
        const char *engine;
        std::optional<ServerEngine> server;
    };
    const Candidate candidates[] = {{"SQLite", std::nullopt},
                                    {"PostgreSQL", ServerEngine::Postgres},
                                    {"MariaDB", ServerEngine::Mariadb}};
    for (const Candidate &candidate : candidates) {
        const char *portVariable =
            candidate.server ? pexalo::bench::testServerPortVariable(*candidate.server) : nullptr;
        if (portVariable && qEnvironmentVariableIsEmpty(portVariable)) {
            std::printf("%s: not measured, no test server (%s unset)\n", candidate.engine,
                        portVariable);
            continue;
        }
        const QString source = QStringLiteral("PEXALO_BENCH_%1_").arg(QLatin1String(candidate.engine)
                                                                         .toString()
                                                                         .toUpper());
        EngineHistories &histories = engines.emplace_back(EngineHistories{
            candidate.engine,
            {"short", shortRows, source + QStringLiteral("CORTA"), candidate.server},
            {"long", longRows, source + QStringLiteral("LARGA"), candidate.server}});
        if (!buildHistory(histories.shortHistory) || !buildHistory(histories.longHistory))
            return false;
    }
    return true;
}

std::string figureName(const EngineHistories &histories, const History &history,
                       const char *annulment)
{
    return std::string(histories.engine) + "/" + (&history == &histories.shortHistory ? "Short" : "Long")
        + "/" + annulment;
}

// The stored outcome of the annulments, so that a fast run is a right one.
bool annulmentsLeftTheirMark(const History &history)
{
    DatabaseConnection db;
    Recordset rows;
    if (!db.open(history.dataSource)
        || !db.execute(QStringLiteral("SELECT (SELECT COUNT(*) FROM ventas WHERE VenAnulada <> 0), "
                                      "(SELECT COUNT(*) FROM cuenta_corriente "
                                      "WHERE CtaConcepto = 'Anulado'), "
                                      "(SELECT COUNT(*) FROM remitos WHERE RemAnulado <> 0)"),
                       {}, &rows)
                .ok
        || rows.absolutePosition() < 1)
        return false;
    const int sales = history.nextSale - history.rows - 1;
    const int notes = history.nextNote - history.rows - 1;
    return rows.value(0).toInt() == sales && rows.value(1).toInt() == sales
        && rows.value(2).toInt() == notes;
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::None))
        return 1;
    QCoreApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    pexalo::setMessageSink(&messageSink);

    std::vector<char *> arguments(argv, argv + argc);
    for (int *rows : {&shortRows, &longRows}) {
        const char *flag = rows == &shortRows ? "--short=" : "--long=";
        const QString value = pexalo::bench::takeFlag(arguments, flag);
        if (value.isNull())
            continue;
        bool ok = false;
        *rows = value.toInt(&ok);
        if (!ok || *rows <= 0) {
            std::fprintf(stderr, "%s needs a positive number\n", flag);
            return 1;
        }
    }
    if (!pexalo::bench::initializeBenchmarks(arguments, 5, pexalo::bench::Interleaving::Random))
        return 1;

    pexalo::estado().ModuloCuentaCorriente = QStringLiteral("Si");
    pexalo::estado().LoginActual = QStringLiteral("admin");
    if (!buildEngines())
        return 1;

    // A fixed number of annulments per repetition: each one uses a document up.
    using Annulment = void (*)(benchmark::State &, History &);
    const std::pair<const char *, Annulment> annulments[] = {{"SaleAnnulment", annulSales},
                                                             {"NoteAnnulment", annulNotes}};
    for (EngineHistories &histories : engines) {
        for (History *history : {&histories.shortHistory, &histories.longHistory}) {
            for (const auto &[name, annul] : annulments) {
                benchmark::RegisterBenchmark(
                    figureName(histories, *history, name).c_str(),
                    [history, annul = annul](benchmark::State &state) { annul(state, *history); })
                    ->Iterations(iterations)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    pexalo::CerrarConexion();

    std::printf("\nAnnulments, %d against %d rows of history:\n", longRows, shortRows);
    for (const EngineHistories &histories : engines) {
        const auto figure = [&](const History &history, const char *annulment) {
            return reporter.figure(figureName(histories, history, annulment));
        };
        std::printf("%s:\n", histories.engine);
        for (const auto &[annulment, what] :
             {std::pair<const char *, std::string>{"SaleAnnulment", "  sale annulment"},
              std::pair<const char *, std::string>{"NoteAnnulment", "  note annulment"}}) {
            const pexalo::bench::Figure shortFigure = figure(histories.shortHistory, annulment);
            const pexalo::bench::Figure longFigure = figure(histories.longHistory, annulment);
            pexalo::bench::printTime(what + ", short history", shortFigure);
            pexalo::bench::printTime(what + ", long history", longFigure);
            pexalo::bench::printRatioGoal(what + ", long history / short",
                                          longFigure / shortFigure, ratioGoal);
        }
    }
    pexalo::bench::printLoad(reporter.repetitions());
    for (const EngineHistories &histories : engines) {
        for (const History *history : {&histories.shortHistory, &histories.longHistory}) {
            if (!annulmentsLeftTheirMark(*history)) {
                std::fprintf(stderr, "the %s %s history's annulments are not all stored\n",
                             histories.engine, history->name);
                return 1;
            }
        }
    }
    return reporter.failed() || messageSink.failed ? 1 : 0;
}
