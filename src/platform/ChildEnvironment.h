// The environment of a program started on files the program names (the
// document converter, the print command, the desktop's openers). The program
// names files in UTF-8 whatever the locale; a child left in the C locale
// reads a name it is handed in another character set, and makes folders and
// files under other names than those the program then looks for.
#pragma once

#include <QProcessEnvironment>

namespace pexalo {

// `environment` with a UTF-8 character set where the locale variables that
// decide it (LC_ALL, else LC_CTYPE, else LANG) give none: unset, C, POSIX, or
// a locale whose character set is another or that the system does not have.
// Then LC_CTYPE becomes C.UTF-8; when LC_ALL decided, it gives way to each
// other category set to its value, so the user's language, numbers and dates
// stay as they were. Any other environment is returned as it is.
QProcessEnvironment withUtf8CharacterSet(QProcessEnvironment environment);

} // namespace pexalo
