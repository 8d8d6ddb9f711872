#include "SqliteFileCopy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace pexalo {
namespace {

// As long as a connection of the program waits for a busy file.
constexpr int busyMilliseconds = 5000;
constexpr int pauseMilliseconds = 20;
constexpr qint64 bytesPerChunk = qint64(8) << 20;
constexpr int pagesPerStep = 2048;

class Connection {
public:
    ~Connection() { sqlite3_close_v2(database); }
    sqlite3 *database = nullptr;
};

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

SqliteFileCopyResult failure(sqlite3 *database, int rc)
{
    SqliteFileCopyResult result;
    result.busy = isBusy(rc);
    result.error = database ? QString::fromUtf8(sqlite3_errmsg(database))
                            : QString::fromUtf8(sqlite3_errstr(rc));
    return result;
}

// Frames still in the write-ahead log, by the log file's size. Asked while a
// read transaction is open, a log of no size means that the transaction reads
// the file alone: no connection empties a log that a reader still reads. The
// log is the one SQLite keeps for the file it opened, links followed, not one
// beside the name the copy was given; when SQLite names none, the log is
// taken to hold frames.
bool logIsEmpty(sqlite3 *database)
{
    const char *file = sqlite3_db_filename(database, "main");
    const char *logName = file && *file ? sqlite3_filename_wal(file) : nullptr;
    if (!logName || !*logName)
        return false;
    const QFileInfo log(QFile::decodeName(logName));
    return !log.exists() || log.size() == 0;
}

// Reads the file's first page: a file that is no database says so, and the
// connection learns whether the file keeps a write-ahead log (until then a
// checkpoint does nothing).
int readSchema(sqlite3 *database)
{
    return sqlite3_exec(database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// Folds what it can of the log into the file, and empties the log when
// nobody else is in it at this moment. It waits for no one: a checkpoint that waits for readers
// does so holding the log's write lock, and every other workstation's save
// would wait with it.
void emptyLog(sqlite3 *database)
{
    sqlite3_busy_timeout(database, 0);
    sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(database, busyMilliseconds);
}

// Starts a read transaction: what it sees stays as it is until it ends,
// whatever other connections commit, and while its pages are only in the
// file no connection writes into the file (SQLite's rule for a reader that
// reads no log).
int beginRead(sqlite3 *database)
{
    int rc = sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = readSchema(database);
    return rc;
}

// Copies the file's bytes through the handle SQLite opened for the
// connection. A descriptor of the program's own on the file would release,
// once closed, every lock the process holds on it (POSIX locks belong to the
// process and the file, not to a descriptor): another workstation would then
// take itself for the file's last user and remove the log under this one.
SqliteFileCopyResult copyBytes(sqlite3 *database, const QString &target,
                               const std::function<void(double)> &progress)
{
    SqliteFileCopyResult result;
    const auto readFailure = [&result, database](int rc) {
        result.error = QString::fromUtf8(sqlite3_db_filename(database, "main"))
            + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc));
        return result;
    };
    sqlite3_file *in = nullptr;
    int rc = sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &in);
    if (rc != SQLITE_OK || !in || !in->pMethods)
        return readFailure(rc == SQLITE_OK ? SQLITE_NOTFOUND : rc);
    sqlite3_int64 total = 0;
    rc = in->pMethods->xFileSize(in, &total);
    if (rc != SQLITE_OK)
        return readFailure(rc);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = target + QStringLiteral(": ") + out.errorString();
        return result;
    }
    QByteArray buffer(int(std::min<sqlite3_int64>(bytesPerChunk, std::max<sqlite3_int64>(total, 1))),
                      Qt::Uninitialized);
    for (sqlite3_int64 done = 0; done < total;) {
        const int chunk = int(std::min<sqlite3_int64>(buffer.size(), total - done));
        rc = in->pMethods->xRead(in, buffer.data(), chunk, done);
        if (rc != SQLITE_OK)
            return readFailure(rc);
        if (out.write(buffer.constData(), chunk) != chunk) {
            result.error = target + QStringLiteral(": ") + out.errorString();
            return result;
        }
        done += chunk;
        if (progress)
            progress(double(done) / double(total));
    }
    if (!out.flush()) {
        result.error = target + QStringLiteral(": ") + out.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

// The online backup, the pages copied a step at a time, all of them read in
// the source connection's read transaction: a commit of another connection
// would otherwise make the backup start again from the first page, and
// commits that keep coming would keep it from ever ending.
SqliteFileCopyResult backupPages(sqlite3 *source, const QString &target,
                                 const std::function<void(double)> &progress)
{
    Connection copy;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy.database,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return failure(copy.database, rc);
    // The copy is a temporary file until it is renamed: no journal of its own.
    sqlite3_exec(copy.database, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(copy.database, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(copy.database, "main", source, "main");
    if (!backup)
        return failure(copy.database, sqlite3_errcode(copy.database));
    QDeadlineTimer deadline(busyMilliseconds);
    do {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        const int pages = sqlite3_backup_pagecount(backup);
        if (progress && pages > 0)
            progress(1.0 - double(sqlite3_backup_remaining(backup)) / pages);
        if (isBusy(rc)) {
            if (deadline.hasExpired())
                break;
            QThread::msleep(pauseMilliseconds);
        } else {
            deadline.setRemainingTime(busyMilliseconds);
        }
    } while (rc == SQLITE_OK || isBusy(rc));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return failure(copy.database, rc);
    SqliteFileCopyResult result;
    result.ok = true;
    return result;
}

} // namespace

SqliteFileCopyResult copySqliteFile(const QString &source, const QString &target,
                                    const std::function<void(double)> &progress)
{
    if (!QFileInfo(source).isFile()) {
        SqliteFileCopyResult result;
        result.error = QStringLiteral("No se encontró la base de datos %1.").arg(source);
        return result;
    }
    Connection original;
    const QByteArray path = QFile::encodeName(source);
    int rc = sqlite3_open_v2(path.constData(), &original.database, SQLITE_OPEN_READWRITE, nullptr);
    bool writable = rc == SQLITE_OK;
    if (!writable) {
        // A file this user may only read is copied as it stands.
        sqlite3_close_v2(original.database);
        original.database = nullptr;
        rc = sqlite3_open_v2(path.constData(), &original.database, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            return failure(original.database, rc);
    }
    sqlite3_busy_timeout(original.database, busyMilliseconds);
    rc = readSchema(original.database);
    if (rc != SQLITE_OK)
        return failure(original.database, rc);
    if (writable)
        emptyLog(original.database);
    rc = beginRead(original.database);
    if (rc != SQLITE_OK) {
        const SqliteFileCopyResult failed = failure(original.database, rc);
        sqlite3_exec(original.database, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    // Read with an empty log, this transaction sees the file alone, and the
    // file stays as it is until the transaction ends. Otherwise the log still
    // holds what this transaction sees: its pages are copied one by one.
    const SqliteFileCopyResult copied = logIsEmpty(original.database)
        ? copyBytes(original.database, target, progress)
        : backupPages(original.database, target, progress);
    sqlite3_exec(original.database, "COMMIT", nullptr, nullptr, nullptr);
    return copied;
}

} // namespace pexalo
