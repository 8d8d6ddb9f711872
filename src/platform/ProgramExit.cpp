/*
 * Keeps one replaceable exit handler in a function-local static; endProgram calls it when set,
 * then calls std::exit regardless.
 */
#include "ProgramExit.h"

#include <cstdlib>

namespace pexalo {
namespace {
std::function<void(int)> &exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void endProgram(int exitCode)
{
    if (exitHandler())
        exitHandler()(exitCode);
    std::exit(exitCode);
}

void setProgramExitHandler(std::function<void(int)> handler)
{
    exitHandler() = std::move(handler);
}

} // namespace pexalo
