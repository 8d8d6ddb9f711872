// The receipts of one side (customers or suppliers): storing a receipt
// against the credit document chosen in its pending list, and annulling or
// deleting one. Each runs in one transaction through GuardadoDocumento: all
// of it or nothing, its refusal or failure shown once after it has ended.
// What a receipt takes off the debtor or creditor entry, its annulment or
// deletion gives back exactly once.
#pragma once

#include "documents/VinculoRecibos.h"

#include <QDate>
#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

struct Recibo {
    int empId = 0;
    QString numero;
    QDate fecha;
    // The amount as typed: a number above zero, "." as the separator.
    QString importe;
    // The document chosen in the pending list (VenId or FacId); 0 for none.
    int docId = 0;
    QString login;
    // Set by the save: the receipt's RecId.
    int recId = 0;
};

class ServicioRecibos {
public:
    ServicioRecibos(DatabaseConnection &connection, Cuenta lado);

    // Stores the receipt against its document, which must still exist,
    // belong to the receipt's contact and not be annulled, as read once the
    // save holds it (an annulment, edit or deletion on another workstation
    // waits for the save, or the save for it). With the current-account
    // module on it posts the receipt's movement (suppliers: the document's
    // pending movement, then the receipt's), links the receipt to it and to
    // the document's movement, and lowers the document's debtor or creditor
    // entry. The amount is refused before anything is written unless it is
    // a number above zero. False when refused or failed: nothing is stored.
    bool guardar(Recibo &recibo);

    // Annuls the receipt: its movements go, its link to the document is
    // cleared and its amount goes back to the entry, unless the document was
    // annulled since (its entry stays settled). A receipt already annulled
    // changes nothing; one whose paid movement is gone is refused, as its
    // amount could not go back. False when refused or failed.
    bool anular(int recId);
    // Deletes the receipt, giving back what a live one took, as anular does.
    bool eliminar(int recId);

    // The amount as typed, when it is a number above zero within the bound.
    static std::optional<double> importeValido(const QString &importe);

private:
    bool quitar(int recId, bool borrar);

    DatabaseConnection &m_db;
    Cuenta m_lado;
};

// The list's annul and delete steps on the main connection.
bool anularReciboMostrando(Cuenta lado, int recId);
bool eliminarReciboMostrando(Cuenta lado, int recId);

} // namespace pexalo
