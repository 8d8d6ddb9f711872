// The save of a delivery note: its row and texts, its lines with the stock
// they take out of the origin warehouse and their lots, into the destination
// warehouse and, for a line with another lot, into that lot through the
// automatic incoming entry. New notes and edits, one transaction each.
#pragma once

#include "forms/LineasDocumento.h"

#include <QDate>
#include <QList>
#include <QString>

namespace pexalo {

class DatabaseConnection;

// The live sales that carry a note's number (its one parameter), by their
// number and key: while there is one, the note can be neither renamed nor
// annulled.
extern const QString ventasDelRemito;

struct Remito {
    int remId = 0; // 0 for a new note; set by the save
    QString numero;
    QDate fecha;
    int depIdOrigen = 0;
    // A new note's "Otro Depósito:" warehouse, 0 for "Salida / Venta"; an
    // edit moves the lines it adds to the destination stored with the note.
    int depIdDestino = 0;
    QString preNumero;
    int empId = 0; // 0: no customer
    int secId = 0;
    QString solicitante;
    QString login;
    QString observaciones;
    QString numFicha;
    QString ficha; // the serial sheet
    // Each line's movido is set once the save has moved its stock.
    QList<LineaDocumento> lineas;
};

class GuardadoRemito {
public:
    explicit GuardadoRemito(DatabaseConnection &connection);

    // Stores the note, new or edited. A new note writes its observations,
    // file number and serial sheet only when they hold text; an edit always
    // rewrites them and stores and moves only the lines the note lacks. An
    // annulled note is refused, and so is a new number for a note a live
    // sale invoiced. False, with its message shown once and nothing written,
    // when refused or failed.
    bool guardar(Remito &remito);

private:
    DatabaseConnection &m_db;
};

} // namespace pexalo
