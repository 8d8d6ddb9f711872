// Who runs the program, as the operating system knows them.
#pragma once

#include <QString>

namespace pexalo {

// The login name of the effective user, as the system spells it.
QString osUserName();

} // namespace pexalo
