// The delivery-note list frmRemitos: every note with its customer, if any,
// the way into the delivery-note entry form, and the annulment of a note.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

class DatabaseConnection;

DescriptorLista listaRemitos();

// Annuls the note in one transaction through the stock service: its lots
// get back what it took, the automatic incoming entries come back out of the
// other lots (refused when one was consumed), the note is flagged. True when
// done (also for a note annulled already); else its refusal or failure shown once.
bool anularRemitoMostrando(DatabaseConnection &connection, int remId);

} // namespace pexalo
