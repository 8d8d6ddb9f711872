// A document's number as it is stored and looked up, wherever it was typed:
// without leading or trailing white space (Qt's, the no-break space included),
// so that "R-1 " names the same document as "R-1" on every engine.
#pragma once

#include <QString>

namespace pexalo {

inline QString numeroDocumento(const QString &tecleado)
{
    return tecleado.trimmed();
}

} // namespace pexalo
