// A copy of an SQLite database file that other connections may be using,
// made as fast as the file can be copied: the write-ahead log is folded into
// the file first, and the file's bytes are read, through the file handle
// SQLite opened, while a read transaction that sees the file alone keeps
// every other connection from writing into it. When the log cannot be emptied
// (another program keeps reading or writing), SQLite's online backup copies,
// page by page, what that one read transaction sees, which no commit of
// another connection changes: the copy ends however busy the file is.
// Either way the copy is the database at one moment; nothing is rebuilt, and
// no other connection's save waits for more than a moment. Only SQLite opens
// the file, its log and its shared memory, so the program's own connections
// keep their locks.
#pragma once

#include <QString>

#include <functional>

namespace pexalo {

struct SqliteFileCopyResult {
    bool ok = false;
    // Still in use by another connection after the wait: nothing was copied.
    bool busy = false;
    QString error;
};

// Copies `source` into `target` (created or replaced; the caller removes it
// when the copy fails). `progress` is called now and then with the share
// done, from 0 to 1, so that a window can show it and stay responsive.
SqliteFileCopyResult copySqliteFile(const QString &source, const QString &target,
                                    const std::function<void(double done)> &progress = {});

} // namespace pexalo
