// How a receipt is tied to the credit document it pays: the documents of a
// contact still open to a receipt, with what remains of each, and the live
// receipts that pay one document. Both sides, customers (sales) and
// suppliers (purchases), read them from here and nowhere else.
#pragma once

#include "Cuenta.h"

#include "data/Command.h"

namespace pexalo {

// A contact's credit documents with an open amount, oldest first: the id
// (VenId or FacId), TipDocDescripcion, the number, the date, CtaDebe (the
// posted total) and Saldo. Saldo is the total less what live receipts paid
// on it, and never more than the debtor or creditor entry, which returns
// lowered too; a Saldo below half a cent is settled and not listed.
CommandStatement sentenciaPendientes(Cuenta lado, int empId);

// The live (not annulled) receipts that pay the document (VenId or FacId):
// one row each, its RecId. A document with a row is paid.
CommandStatement sentenciaPagos(Cuenta lado, int docId);

} // namespace pexalo
