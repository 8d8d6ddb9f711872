// Runs a test under the locale its environment names (LANG, from LOCPATH),
// and only when that locale loads and writes a decimal comma: the C library
// falls back to the C locale without a word when a locale does not load, and
// the test would then pass having tested the decimal point.
// Usage: in_decimal_comma_locale PROGRAM [ARGUMENT...]
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

const char *environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "(unset)";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: in_decimal_comma_locale PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (!std::setlocale(LC_ALL, "")) {
        std::fprintf(stderr,
                     "in_decimal_comma_locale: the locale LANG=%s did not load (LOCPATH=%s): "
                     "the C library would run the test in the C locale, with a decimal point. "
                     "Make it with: cmake --build <build folder> --target test_locale\n",
                     environmentValue("LANG"), environmentValue("LOCPATH"));
        return 1;
    }
    const char *decimalPoint = std::localeconv()->decimal_point;
    if (std::strcmp(decimalPoint, ",") != 0) {
        std::fprintf(stderr,
                     "in_decimal_comma_locale: the locale LANG=%s writes the decimal point "
                     "\"%s\", not a decimal comma\n",
                     environmentValue("LANG"), decimalPoint);
        return 1;
    }
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "in_decimal_comma_locale: cannot run %s: %s\n", argv[1],
                 std::strerror(errno));
    return 1;
}
