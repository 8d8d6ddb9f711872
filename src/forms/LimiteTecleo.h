// The typing limit of a text box: the user cannot type or paste more
// characters than the column holds, while a text the program puts in the box
// (a loaded row) is never cut; the save still refuses what the column cannot
// hold.
#pragma once

class QLineEdit;

namespace pexalo {

// Characters as the database counts them, not UTF-16 units.
void limitarTecleo(QLineEdit *box, int characters);

} // namespace pexalo
