#include "Traduccion.h"

namespace pexalo {

QString Traducir(const QString &texto)
{
    return texto;
}

} // namespace pexalo
