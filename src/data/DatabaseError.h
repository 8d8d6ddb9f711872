// One error reported by the database for a failed operation.
#pragma once

#include <QString>

namespace pexalo {

// What went wrong, as the user is told it (MensajesDatos.h): each engine's
// dialect sorts its own errors into these kinds.
enum class ErrorKind {
    DuplicateKey,
    Constraint,
    // Another workstation held what was needed for longer than the wait.
    Busy,
    // The engine ended the transaction for a deadlock or a serialization
    // conflict with another workstation; run again, it may succeed.
    Conflict,
    // The server is out of reach: the connection broke or could not be made
    // again. Never run again on the same connection; the next action reconnects.
    ConnectionLost,
    // A number beyond what the program stores (LimiteNumerico.h), refused
    // before it reached the engine, or by the engine's own arithmetic.
    OutOfRange,
    DiskFull,
    // The database, its file or its folder takes no writes.
    ReadOnly,
    // The disk failed to read or write the database file.
    IoError,
    // The embedded database's file was moved, renamed, removed or replaced
    // under the program (a backup restored over it): what it writes would go
    // to the old file, lost. Nothing more is saved until the program starts again.
    FileMoved,
    // A text longer than its column holds.
    TooLong,
    // A text the database cannot store in its character set.
    Encoding,
    // The server refused the user or the password.
    AccessDenied,
    // The server went out of reach at the commit itself: whether it kept the
    // transaction is not known (nor could it be asked once connected again).
    CommitUnknown,
    // The same, but once connected again the program asked the server (by
    // the transaction's mark, CommitMark.h) and nothing was kept.
    CommitNotKept,
    Other,
};

struct DatabaseError {
    QString sqlState;
    int nativeCode = 0;
    QString message;
};

} // namespace pexalo
