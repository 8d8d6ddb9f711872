// The movement rule of stock: how each line of a purchase, purchase return,
// delivery note, sale and sales return changes its lot and the warehouse
// totals, how a delivery note's annulment and a purchase's deletion give lot
// quantities back, and the automatic lot of the single-lot mode.
#pragma once

#include "data/IdiomaMensajes.h"
#include "data/Recordset.h"

#include <QList>
#include <QString>

#include <functional>

namespace pexalo {

class DatabaseConnection;

// One document line as the movement sees it.
struct LineaStock {
    int proId = 0;
    int lotId = 0;
    double cantidad = 0.0;
};

// The warehouse totals and lots that the lines of one save are about to
// change, for MovimientoStock::tomarEnOrden().
struct FilasStock {
    struct Total {
        int depId = 0;
        int proId = 0;
        // A total the movement creates when missing (into a warehouse).
        bool crear = false;
    };
    QList<Total> totales;
    QList<int> lotes;
};

// What a movement did. When it did not succeed its changes are undone and the
// caller's transaction is marked failed, so that the whole save rolls back.
struct ResultadoStock {
    enum class Falla {
        Ninguna,
        Rechazo,   // a stock rule refused it; motivo says why, for a "Verifique" box
        BaseDatos, // the database failed or stayed busy; motivo holds its words
    };

    Falla falla = Falla::Ninguna;
    QString motivo;
    // A database failure: the engine's own words behind motivo (MensajesDatos.h).
    QString detalle;
    // The language of a refusal's words: the lot dialog's own sentences,
    // told again when the save checks the lot, stay Spanish; the program's
    // own are translated.
    IdiomaMensajes idioma = IdiomaMensajes::Elegido;
    // The moved flag the line is stored with: 1 only when it moved stock.
    bool movido = false;
    // The lot of loteUnico(); the automatic incoming entry (a purchase) of bajaRemito().
    int lotId = 0;
    int facIdEntrada = 0;

    bool ok() const { return falla == Falla::Ninguna; }
    int banderaMovido() const { return movido ? 1 : 0; }
};

// Every call runs inside the connection's transaction: the caller's when it has
// one open (the save, annulment or deletion it belongs to), its own otherwise.
// Quantities change by relative updates, so two workstations moving the same
// lot or total at once lose nothing. Nothing here shows a message box.
//
// A save calls the movement of a line first and then inserts the line with
// banderaMovido(); lines already stored are never moved again. One object
// reads a document's header once for all the lines it moves within the
// caller's transaction; a save that changes the header after its first line
// uses a new object for the lines that follow.
class MovimientoStock {
public:
    explicit MovimientoStock(DatabaseConnection &connection);

    // The setting "Si" (exactly) of the single-lot mode.
    static bool loteUnicoActivo();

    // Takes the rows of the totals and lots before the first line of a save
    // moves: the totals first, then the lots, each in ascending key order, so
    // that two saves sharing some of them wait for each other instead of
    // deadlocking. A total to be created is created here, empty. Where the
    // transaction holds the whole database already nothing is sent.
    // Annulments and deletions, which change lots only, take them the same
    // way before they claim their lines.
    ResultadoStock tomarEnOrden(const FilasStock &filas);

    // Purchase line, new or added to a stored purchase: into the warehouse the
    // purchase was stored with (its total created when missing) and into the lot.
    ResultadoStock altaCompra(int facId, const LineaStock &linea);

    // Purchase-return line: out of the warehouse of the purchase chosen as its
    // reference and out of the lot, which must hold the quantity. Without that
    // purchase nothing moves and the line is stored as not moved.
    ResultadoStock bajaDevolucionCompra(int facIdReferida, const LineaStock &linea);

    // Delivery-note line: out of the note's origin warehouse and out of the lot,
    // which must hold the quantity; into the total of depIdDestino when it is
    // not 0 ("Otro Depósito:", created when missing); and, when otroLote is
    // above 0, into that lot through an automatic incoming entry linked to the
    // note's line.
    ResultadoStock bajaRemito(int remId, int depIdDestino, const LineaStock &linea,
                              int otroLote = 0);

    // Sale line: out of the sale's warehouse and out of the lot, which must hold
    // the quantity, unless the sale comes from a delivery note: that one already
    // took the stock, so nothing moves and the line is stored as not moved.
    ResultadoStock bajaVenta(int venId, const LineaStock &linea);
    // Sale line that the delivery note named by the sale does not hold (added
    // by hand): out of the sale's warehouse and the lot, as a sale without note.
    ResultadoStock bajaVentaFueraDeRemito(int venId, const LineaStock &linea);

    // Sales-return line: into the warehouse of the sale chosen as its reference
    // and into the lot. Without that sale nothing moves (stored as not moved).
    ResultadoStock altaDevolucionVenta(int venIdReferida, const LineaStock &linea);

    // Annuls a delivery note: its moved lines go back into their lots, the
    // automatic incoming entries of those lines come back out of the other lots,
    // every flag is cleared and the note is flagged annulled. Warehouse totals
    // stay. Refused when another lot no longer holds what its entry brought in.
    // The note and each flag are claimed before anything is given back, so a
    // note annulled already (here or on another workstation at the same moment)
    // gives nothing back.
    ResultadoStock anularRemito(int remId);

    // The stock part of deleting a purchase: its moved lines come back out of
    // their lots and are flagged as not moved. Refused, changing nothing, when a
    // lot holds less than its line brought in (a missing lot holds nothing).
    // Only the lines whose flag this call cleared come back out.
    ResultadoStock quitarCompra(int facId);

    // The first lot of the product in the warehouse (earliest entry date, then
    // the lowest id), 0 when there is none.
    int primerLote(int proId, int depId);

    // The single-lot mode's lot: the first lot, or the lot created for it when
    // there is none (location "Empresa", no number, entered and expiring today,
    // quantity 0). Two workstations asking at once get the same single lot.
    // Called when a line is added, before the save opens its transaction.
    ResultadoStock loteUnico(int proId, int depId);

private:
    class Steps;
    // The header last read, and the transaction it was read in.
    struct Cabecera {
        bool leida = false;
        QString sql;
        int id = 0;
        quint64 transaccion = 0;
        Recordset filas;
    };
    // A sale line out of stock; with segunRemito, nothing moves for a sale
    // that names a delivery note.
    ResultadoStock salidaVenta(int venId, const LineaStock &linea, bool segunRemito);
    // Runs the body inside the connection's transaction; false from it rolls it back.
    ResultadoStock inTransaction(const std::function<bool(Steps &)> &body);

    DatabaseConnection &m_connection;
    Cabecera m_cabecera;
};

} // namespace pexalo
