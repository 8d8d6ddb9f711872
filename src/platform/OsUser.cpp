/*
 * Reads the effective user's name from the password database, else from USER.
 */
#include "OsUser.h"

#include <pwd.h>
#include <unistd.h>

namespace pexalo {

QString osUserName()
{
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace pexalo
