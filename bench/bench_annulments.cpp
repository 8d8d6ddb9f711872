// A sale annulment and a delivery-note annulment through the program's own
// functions, on a company with a short history (10,000 current-account
// movements, sales, delivery notes and purchases) and on one with a long
// history (500,000 of each): each annulment reads what an index bounds, so
// the long history's goal is at most 1.3 times the short one's.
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
#include "sales/ListaRemitos.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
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
    // The next sale and delivery note to annul.
    int nextSale = 0;
    int lastSale = 0;
    int nextNote = 0;
    int lastNote = 0;
};

History shortHistory{"Short", 10000, QStringLiteral("PEXALO_BENCH_CORTA")};
History longHistory{"Long", 500000, QStringLiteral("PEXALO_BENCH_LARGA")};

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
// each with one line that took one unit from the lot.
QStringList historyStatements(int rows)
{
    const QString many = numbers(rows);
    const QString few = numbers(annullable);
    return {
        QStringLiteral("INSERT INTO depositos (DepId, DepNombre) VALUES (1, 'Central')"),
        QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion) VALUES ('P1', 'Yerba')"),
        QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso) "
                       "SELECT ProId, 1, 'L1', 1000000, '2024-01-01' FROM productos"),
        QStringLiteral("INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, CtaDebe, CtaHaber, "
                       "VenId, CtaSaldo, EmpId) ")
            + many + QStringLiteral("SELECT 'Venta', '2024-01-01', 10, 0, i, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, "
                       "RemNumero, EmpId, VenAnulada, CtaId) ")
            + many
            + QStringLiteral("SELECT 'Crédito', 'V' || i, '2024-01-01', 1, 'H' || i, 1, 0, i "
                             "FROM n"),
        QStringLiteral("INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad, "
                       "VenProBajaStock, LotId) ")
            + many + QStringLiteral("SELECT i, 1, 10, 1, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO remitos (RemNumero, RemFecha, DepIdOrigen, RemAnulado) ")
            + many + QStringLiteral("SELECT 'H' || i, '2024-01-01', 1, 0 FROM n"),
        QStringLiteral("INSERT INTO remitos_productos (RemId, ProId, RemProCantidad, "
                       "RemProBajaStock, LotId) ")
            + many + QStringLiteral("SELECT i, 1, 1, 0, 1 FROM n"),
        QStringLiteral("INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, EmpId, "
                       "DepId, RemId) ")
            + many + QStringLiteral("SELECT 'Contado', 'F' || i, '2024-01-01', 2, 1, 0 FROM n"),
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) ") + many
            + QStringLiteral("SELECT 1, i, 10 FROM n"),
        // The documents to annul, after the history.
        QStringLiteral("INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, CtaDebe, CtaHaber, "
                       "VenId, CtaSaldo, EmpId) ")
            + few
            + QStringLiteral("SELECT 'Venta', '2024-06-01', 100, 0, %1 + i, 0, 1 FROM n").arg(rows),
        QStringLiteral("INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, "
                       "EmpId, VenAnulada, CtaId) ")
            + few
            + QStringLiteral("SELECT 'Crédito', 'A' || i, '2024-06-01', 1, 1, 0, %1 + i FROM n")
                  .arg(rows),
        QStringLiteral("INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad, "
                       "VenProBajaStock, LotId) ")
            + few + QStringLiteral("SELECT %1 + i, 1, 100, 1, 1, 1 FROM n").arg(rows),
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) ") + few
            + QStringLiteral("SELECT 1, %1 + i, 100 FROM n").arg(rows),
        QStringLiteral("INSERT INTO remitos (RemNumero, RemFecha, DepIdOrigen, RemAnulado) ") + few
            + QStringLiteral("SELECT 'A' || i, '2024-06-01', 1, 0 FROM n"),
        QStringLiteral("INSERT INTO remitos_productos (RemId, ProId, RemProCantidad, "
                       "RemProBajaStock, LotId) ")
            + few + QStringLiteral("SELECT %1 + i, 1, 1, 1, 1 FROM n").arg(rows),
    };
}

bool buildHistory(History &history)
{
    const QString file = pexalo::bench::benchRoot() + QStringLiteral("/%1.db").arg(history.rows);
    QString error;
    QFile::remove(file);
    if (!QFile::copy(pexalo::archivoPrograma(QStringLiteral("bd2000.db")), file)
        || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner)
        || !pexalo::bench::addSystemDataSource(history.dataSource, file, &error)) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(file), qPrintable(error));
        return false;
    }
    DatabaseConnection db;
    if (!db.open(history.dataSource)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(db.openError()));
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

void ShortSaleAnnulment(benchmark::State &state) { annulSales(state, shortHistory); }
void LongSaleAnnulment(benchmark::State &state) { annulSales(state, longHistory); }
void ShortNoteAnnulment(benchmark::State &state) { annulNotes(state, shortHistory); }
void LongNoteAnnulment(benchmark::State &state) { annulNotes(state, longHistory); }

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
    QString error;
    if (!pexalo::bench::prepareBenchEnvironment(&error)) {
        std::fprintf(stderr, "cannot prepare the benchmark's folders: %s\n",
                     error.toStdString().c_str());
        return 1;
    }
    QCoreApplication application(argc, argv);
    pexalo::setMessageSink(&messageSink);

    std::vector<char *> arguments(argv, argv + argc);
    for (History *history : {&shortHistory, &longHistory}) {
        const QString flag = history == &shortHistory ? QStringLiteral("--short=")
                                                      : QStringLiteral("--long=");
        const QString value = pexalo::bench::takeFlag(arguments, flag.toLatin1().constData());
        if (value.isNull())
            continue;
        bool ok = false;
        history->rows = value.toInt(&ok);
        if (!ok || history->rows <= 0) {
            std::fprintf(stderr, "%s needs a positive number\n", qPrintable(flag));
            return 1;
        }
    }
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_repetitions=5");
    pexalo::bench::addDefaultFlag(arguments, "--benchmark_enable_random_interleaving=true");
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data()))
        return 1;

    pexalo::estado().ModuloCuentaCorriente = QStringLiteral("Si");
    pexalo::estado().LoginActual = QStringLiteral("admin");
    if (!buildHistory(shortHistory) || !buildHistory(longHistory))
        return 1;

    // A fixed number of annulments per repetition: each one uses a document up.
    using Annulment = void (*)(benchmark::State &);
    const std::pair<const char *, Annulment> annulments[] = {
        {"Short/SaleAnnulment", ShortSaleAnnulment},
        {"Long/SaleAnnulment", LongSaleAnnulment},
        {"Short/NoteAnnulment", ShortNoteAnnulment},
        {"Long/NoteAnnulment", LongNoteAnnulment}};
    for (const auto &[name, function] : annulments)
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    pexalo::bench::GoalReporter reporter;
    pexalo::bench::noteStartLoad();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    pexalo::CerrarConexion();

    const auto figure = [&reporter](const char *name) { return reporter.figure(name); };
    std::printf("\nAnnulments, %d against %d rows of history (SQLite):\n", longHistory.rows,
                shortHistory.rows);
    pexalo::bench::printTime("sale annulment, short history", figure("Short/SaleAnnulment"));
    pexalo::bench::printTime("sale annulment, long history", figure("Long/SaleAnnulment"));
    pexalo::bench::printRatioGoal("sale annulment, long history / short",
                                  figure("Long/SaleAnnulment") / figure("Short/SaleAnnulment"),
                                  ratioGoal);
    pexalo::bench::printTime("note annulment, short history", figure("Short/NoteAnnulment"));
    pexalo::bench::printTime("note annulment, long history", figure("Long/NoteAnnulment"));
    pexalo::bench::printRatioGoal("note annulment, long history / short",
                                  figure("Long/NoteAnnulment") / figure("Short/NoteAnnulment"),
                                  ratioGoal);
    pexalo::bench::printLoad(reporter.repetitions());
    for (const History *history : {&shortHistory, &longHistory}) {
        if (!annulmentsLeftTheirMark(*history)) {
            std::fprintf(stderr, "the %s history's annulments are not all stored\n",
                         history->name);
            return 1;
        }
    }
    return reporter.failed() || messageSink.failed ? 1 : 0;
}
