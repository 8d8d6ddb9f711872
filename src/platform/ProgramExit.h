// The one way the program ends on its own initiative (a cancelled login, a
// database that cannot be reopened, "Salir"). Tests replace the handler.
#pragma once

#include <functional>

namespace pexalo {

[[noreturn]] void endProgram(int exitCode);

// Replaces what endProgram does; an empty function restores std::exit.
// A replacement must not return (tests throw).
void setProgramExitHandler(std::function<void(int)> handler);

} // namespace pexalo
