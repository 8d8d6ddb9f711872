// The start-up backup against a plain copy of the same file: the company
// database (100,000 products and documents by default; "--products=N" and
// "--documents=N" for more, about 1 GB at 1,850,000 of each) copied as the
// program copies it at start-up (the log folded into the file, the file
// copied under a read transaction, with progress), against QFile::copy of the
// same file. Once measured, the backup is opened and must pass
// PRAGMA integrity_check with every document in it.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "data/SqliteFileCopy.h"
#include "platform/ProcessLocale.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {


constexpr double ratioGoal = 2.0;

QString databaseFile;
QString copyFile;
int progressCalls = 0;

void removeCopy()
{
    QFile::remove(copyFile);
}

void PlainCopy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeCopy();
        state.ResumeTiming();
        if (!QFile::copy(databaseFile, copyFile)) {
            state.SkipWithError("the plain copy failed");
            break;
        }
    }
}

void Backup(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeCopy();
        progressCalls = 0;
        state.ResumeTiming();
        const pexalo::SqliteFileCopyResult copied = pexalo::copySqliteFile(
            databaseFile, copyFile, [](double) {
                ++progressCalls;
                QCoreApplication::processEvents();
            });
        if (!copied.ok) {
            state.SkipWithError(copied.error.toStdString().c_str());
            break;
        }
    }
}

// "ok" and the documents in the copy, or what went wrong.
std::string checkCopy()
{
    removeCopy();
    const pexalo::SqliteFileCopyResult copied = pexalo::copySqliteFile(databaseFile, copyFile);
    if (!copied.ok)
        return "the backup failed: " + copied.error.toStdString();
    sqlite3 *database = nullptr;
    std::string verdict = "cannot open the copy";
    if (sqlite3_open_v2(QFile::encodeName(copyFile).constData(), &database, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(database,
                           "SELECT (SELECT integrity_check FROM pragma_integrity_check), "
                           "(SELECT count(*) FROM facturas) + (SELECT count(*) FROM ventas)",
                           -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            verdict = std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                + ", " + std::to_string(sqlite3_column_int(statement, 1)) + " documents";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return verdict;
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::None))
        return 1;
    QCoreApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    std::vector<char *> arguments(argv, argv + argc);
    pexalo::bench::CompanyDatabaseSize size;
    if (!pexalo::bench::takeSizeFlags(arguments, size))
        return 1;
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
        return 1;

    copyFile = pexalo::bench::benchRoot() + QStringLiteral("/copia.db");
    pexalo::bench::BenchDatabase company;
    company.size = size;
    databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;
    const double megabytes = double(QFileInfo(databaseFile).size()) / (1024 * 1024);

    pexalo::bench::registerBenchmarks(benchmark::kMillisecond,
                                      {{"PlainCopy", PlainCopy}, {"Backup", Backup}});
    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);

    const std::string check = checkCopy();
    std::printf("\nGoal (a database of %.0f MB; %d products, %d documents):\n", megabytes,
                size.products, size.documents);
    const pexalo::bench::Figure backup = reporter.figure("Backup");
    const pexalo::bench::Figure plain = reporter.figure("PlainCopy");
    pexalo::bench::printRatioGoal("start-up backup / a plain copy of the file", backup / plain,
                                  ratioGoal, "(" + std::to_string(progressCalls)
                                                 + " progress steps)");
    pexalo::bench::printTime("  the start-up backup", backup);
    pexalo::bench::printTime("  floor: QFile::copy of the same file", plain);
    std::printf("  the backup opened, integrity_check: %s\n", check.c_str());
    pexalo::bench::printLoad(reporter.repetitions());
    benchmark::Shutdown();
    removeCopy();
    const bool passed = check.rfind("ok,", 0) == 0;
    return pexalo::bench::exitStatus(reporter, !passed);
}
