// One error reported by the database for a failed operation.
#pragma once

#include <QString>

namespace pexalo {

enum class ErrorKind {
    DuplicateKey,
    Constraint,
    Busy,
    // The server is out of reach: the connection broke or could not be made
    // again. Never run again on the same connection; the next action reconnects.
    ConnectionLost,
    // A number beyond what the program stores (LimiteNumerico.h), refused
    // before it reached the engine, or by the engine's own arithmetic.
    OutOfRange,
    // The embedded database's file was removed or replaced under the program
    // (a backup restored over it): what it writes would go to the old file,
    // lost. Nothing more is saved until the program starts again.
    FileMoved,
    Other,
};

struct DatabaseError {
    QString sqlState;
    int nativeCode = 0;
    QString message;
};

} // namespace pexalo
