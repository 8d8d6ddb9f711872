// One error reported by the database for a failed operation.
#pragma once

#include <QString>

namespace pexalo {

enum class ErrorKind { DuplicateKey, Constraint, Busy, Other };

struct DatabaseError {
    QString sqlState;
    int nativeCode = 0;
    QString message;
};

} // namespace pexalo
