// The delivery-note list frmRemitos: every note with its customer, if any,
// the way into the delivery-note entry form, and the annulment of a note.
#pragma once

#include "forms/DescriptorLista.h"

namespace pexalo {

class DatabaseConnection;

DescriptorLista listaRemitos();

// The check before the annulment is confirmed: false, with its reason shown,
// when a sale that is not annulled carries the note's number (its goods were
// sold, not the lots' to get back). The annulment checks again.
bool remitoAnulable(DatabaseConnection &connection, int remId);

// Annuls the note in one transaction through the stock service: its lots
// get back what it took, the automatic incoming entries come back out of the
// other lots (refused when one was consumed), the note is flagged. Refused
// while a live sale carries its number; the note is held first, so that a
// sale made from it at the same moment comes before the check or finds it
// annulled. True when done (also for a note annulled already); else its
// refusal or failure shown once.
bool anularRemitoMostrando(DatabaseConnection &connection, int remId);

} // namespace pexalo
