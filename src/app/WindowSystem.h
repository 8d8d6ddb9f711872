// Whether the program can show its windows, asked before the application
// object is built: Qt ends the process when none of the platforms it tries
// opens, so the program looks first, the way Qt will, and says so instead.
#pragma once

namespace pexalo {

// False when every platform Qt would try with these arguments and this
// environment needs a display that does not answer: an X display that
// refuses or is not there, a Wayland socket that is missing or a Wayland
// platform that is not installed. A platform that needs no display
// (offscreen, minimal, a frame buffer) is taken at its word.
bool windowSystemReachable(int argc, char *argv[]);

} // namespace pexalo
