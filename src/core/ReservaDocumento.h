// The credit document a return or a receipt refers to (a sale or a purchase),
// taken for the rest of the open transaction before anything is given back to
// or taken from its debtor or creditor entry, so that its annulment or deletion
// on another workstation waits for this one and then finds what it did.
#pragma once

#include <QString>

namespace pexalo {

// Where such a document lies: its table, its key and its annulled flag (empty
// for a document that is deleted rather than annulled).
struct DocumentoReferido {
    QString tabla;
    QString columnaId;
    QString columnaAnulado;

    static DocumentoReferido venta();
    static DocumentoReferido compra();

    // One statement, the document's key bound: an update that changes nothing
    // and matches exactly one row while the document exists and is not
    // annulled (rows matched, as the program counts them on every engine),
    // holding that row until the transaction ends.
    QString sentenciaReservar() const;
};

} // namespace pexalo
