// A box the program fills with a proposal (a quantity of 1, a document's open
// balance, a price of 0.0, the first lot): whenever the box takes the focus,
// however it gets it, its whole text is selected, so that what the user types
// replaces the proposal instead of joining it.
#pragma once

class QLineEdit;

namespace pexalo {

void seleccionarPropuesta(QLineEdit *box);

} // namespace pexalo
