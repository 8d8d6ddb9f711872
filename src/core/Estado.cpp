/*
 * Holds the single process-wide Estado, made on first call.
 */
#include "Estado.h"

namespace pexalo {

Estado &estado()
{
    static Estado state;
    return state;
}

} // namespace pexalo
