// Tells the form registry how every form of the program is made, so that the
// main window's menus can open them.
#pragma once

namespace pexalo {

void registrarFormularios();

} // namespace pexalo
