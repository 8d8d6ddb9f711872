// A box's typing limit limits what the user types, never what the program
// puts in it: a loaded number or a picked name longer than the limit is shown
// whole, and the save refuses what its column cannot hold.
#pragma once

#include <QString>

class QLineEdit;

namespace pexalo {

// Limits typing in the box to `largo` characters (0: no limit).
void limitarTipeo(QLineEdit *box, int largo);

// Puts text into a limited box whole; typing stays limited to what it then
// holds or to the limit, whichever is longer.
void ponerTexto(QLineEdit *box, const QString &text);

} // namespace pexalo
