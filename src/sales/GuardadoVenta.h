// The save of a sale: one or more sale documents of at most fifteen lines,
// numbered one after another, each line with the stock it takes and its
// customer movement, each document with its summary movement, its link to it
// and, for a credit sale, its debtor entry; everything in one transaction.
#pragma once

#include "forms/LineasDocumento.h"
#include "documents/GuardadoDocumento.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

// One stored sale document.
struct DocumentoVenta {
    int venId = 0;
    QString numero;
};

// A stored sale or sales-return document as its printing takes it: its id
// and the header the form showed when it was stored.
struct DocumentoImpreso {
    int id = 0;
    QString tipoDocumento;
    QString numero;
    QString cliente;
    QString ruc;
    QString direccion;
    QDate fecha;
};

struct Venta {
    QString tipoDocumento;
    QString numero; // the first document's number, as typed
    QDate fecha;
    int depId = 0;
    // "Remito:" as typed ("" for none), and the note the form took its lines
    // from (0: the first live note with that number).
    QString remNumero;
    int remId = 0;
    int empId = 0;
    QString login;
    // The contact data the user agreed to write back, stored first.
    std::optional<DatosContacto> contacto;
    // Each line's movido is set once the save has taken its stock.
    QList<LineaDocumento> lineas;
    // Set by the save: the documents stored, in order.
    QList<DocumentoVenta> documentos;
};

class GuardadoVenta {
public:
    explicit GuardadoVenta(DatabaseConnection &connection);

    // Stores the new sale. Lines that the delivery note named in "Remito:"
    // holds (its product, from its lot) took their stock with the note and
    // move nothing (stored as not moved); every other line leaves the sale's
    // warehouse and its lot. Refused before anything is written when
    // "Remito:" names no live delivery note, when the lines ask for more than
    // the note holds of a product less what the sales carrying its number
    // (not annulled) already took, when several documents need a number that
    // cannot be counted on, when a line that moves stock has no lot, or when
    // a lot is short. False, with its message shown once and nothing written,
    // when refused or failed.
    bool guardar(Venta &venta);

private:
    DatabaseConnection &m_db;
};

} // namespace pexalo
