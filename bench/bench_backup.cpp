// The start-up backup against a plain copy of the same file: the company
// database (100,000 products and documents by default; "--products=N" and
// "--documents=N" for more, about 1 GB at 1,850,000 of each) copied as the
// program copies it at start-up (the log folded into the file, the file
// copied under a read transaction, with progress), against QFile::copy of the
// same file. The backup is also timed with another workstation busy on the
// file: a reader keeping the state it read, so that the log cannot be
// emptied, and a writer saving without pause; the writer's longest save while
// the backups run is set beside its longest save alone and while the file is
// copied plainly, which keeps the disk as busy. Once measured, the backup is
// opened and must pass PRAGMA integrity_check with every document in it.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "data/SqliteFileCopy.h"
#include "platform/ProcessLocale.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {


constexpr double ratioGoal = 2.0;
// With a reader keeping the log, the pages go through SQLite one by one
// while the writer's synced saves share the disk.
constexpr double busyRatioGoal = 4.0;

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

// Another workstation on the file, each of its connections its own: a reader
// that keeps the state it read, and a writer that saves a row at a time
// without pause, each save a synced transaction as the program's.
class BusyWorkstation {
public:
    ~BusyWorkstation() { stop(); }

    // Empty when the reader reads and the writer saves.
    QString start()
    {
        pexalo::bench::SqliteFloorWriter table;
        if (!table.open(databaseFile)
            || !table.exec("CREATE TABLE IF NOT EXISTS guardados_banco "
                           "(id INTEGER PRIMARY KEY, texto TEXT)"))
            return QStringLiteral("cannot make the writer's table");
        if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &m_reader,
                            SQLITE_OPEN_READONLY, nullptr)
                != SQLITE_OK
            || sqlite3_exec(m_reader, "BEGIN; SELECT count(*) FROM ventas", nullptr, nullptr,
                            nullptr)
                != SQLITE_OK)
            return QStringLiteral("the reader cannot read");
        m_writer = std::thread([this] { save(); });
        return {};
    }

    // Stops both and folds the writer's saves into the file, so that the
    // other benchmarks copy the file they copied before.
    void stop()
    {
        sqlite3_close_v2(m_reader);
        m_reader = nullptr;
        if (!m_writer.joinable())
            return;
        m_stopping = true;
        m_writer.join();
        pexalo::bench::SqliteFloorWriter folder;
        if (folder.open(databaseFile))
            folder.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }

    // The longest save since the last call, in seconds, and the saves made.
    double takeLongestSave() { return m_longest.exchange(0); }
    int saves() const { return m_saves; }
    bool failed() const { return m_failed; }

private:
    void save()
    {
        pexalo::bench::SqliteFloorWriter writer;
        m_failed = !writer.open(databaseFile);
        while (!m_failed && !m_stopping) {
            QElapsedTimer timer;
            timer.start();
            m_failed = !(writer.exec("BEGIN IMMEDIATE")
                         && writer.run(QStringLiteral("INSERT INTO guardados_banco (texto) "
                                                      "VALUES (?)"),
                                       {QStringLiteral("venta")})
                         && writer.exec("COMMIT"));
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            if (seconds > m_longest)
                m_longest = seconds;
            ++m_saves;
        }
    }

    sqlite3 *m_reader = nullptr;
    std::thread m_writer;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_failed = false;
    std::atomic<double> m_longest = 0;
    std::atomic<int> m_saves = 0;
};

// The writer's longest save alone, while the file was copied plainly and
// while the backups ran, over every run; the times the backup's progress
// went back.
double longestSaveAlone = 0;
double longestSaveDuringPlainCopy = 0;
double longestSaveDuringBackup = 0;
int busySaves = 0;
int progressSetBacks = 0;
constexpr int writerAloneMilliseconds = 300;

void BusyBackup(benchmark::State &state)
{
    BusyWorkstation other;
    const QString error = other.start();
    if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QThread::msleep(writerAloneMilliseconds);
    longestSaveAlone = std::max(longestSaveAlone, other.takeLongestSave());
    removeCopy();
    QFile::copy(databaseFile, copyFile);
    longestSaveDuringPlainCopy = std::max(longestSaveDuringPlainCopy, other.takeLongestSave());
    for (auto _ : state) {
        state.PauseTiming();
        removeCopy();
        double last = 0;
        state.ResumeTiming();
        const pexalo::SqliteFileCopyResult copied = pexalo::copySqliteFile(
            databaseFile, copyFile, [&last](double done) {
                if (done < last)
                    ++progressSetBacks;
                last = done;
                QCoreApplication::processEvents();
            });
        if (!copied.ok) {
            state.SkipWithError(copied.error.toStdString().c_str());
            break;
        }
    }
    longestSaveDuringBackup = std::max(longestSaveDuringBackup, other.takeLongestSave());
    busySaves += other.saves();
    other.stop();
    if (other.failed())
        state.SkipWithError("the writer's save failed");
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

    pexalo::bench::registerBenchmarks(
        benchmark::kMillisecond,
        {{"PlainCopy", PlainCopy}, {"Backup", Backup}, {"BusyBackup", BusyBackup}});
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
    const pexalo::bench::Figure busy = reporter.figure("BusyBackup");
    pexalo::bench::printRatioGoal(
        "the backup, another workstation reading and saving / a plain copy", busy / plain,
        busyRatioGoal,
        "(" + std::to_string(progressSetBacks) + " times the progress went back)");
    pexalo::bench::printTime("  the backup, another workstation busy", busy);
    std::printf("  the other workstation's longest save: %s while the backups ran, %s while "
                "the file was copied plainly, %s alone (%d saves)\n",
                pexalo::bench::duration(longestSaveDuringBackup).c_str(),
                pexalo::bench::duration(longestSaveDuringPlainCopy).c_str(),
                pexalo::bench::duration(longestSaveAlone).c_str(), busySaves);
    std::printf("  the backup opened, integrity_check: %s\n", check.c_str());
    pexalo::bench::printLoad(reporter.repetitions());
    benchmark::Shutdown();
    removeCopy();
    const bool passed = check.rfind("ok,", 0) == 0;
    return pexalo::bench::exitStatus(reporter, !passed);
}
