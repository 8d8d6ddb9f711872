// The save of a purchase: its row, its lines with the stock they bring into
// the purchase's warehouse and lots, the supplier's current-account movements
// and, for a credit purchase, the creditor entry. New purchases and edits of
// stored ones; everything in one transaction through GuardadoDocumento.
#pragma once

#include "forms/LineasDocumento.h"

#include <QDate>
#include <QList>
#include <QString>

namespace pexalo {

class DatabaseConnection;

struct Compra {
    int facId = 0; // 0 for a new purchase; set by the save
    QString tipoDocumento;
    QString numero;
    QDate fecha;
    QString descripcion;
    int empId = 0;
    int depId = 0; // a new purchase's warehouse; a stored one keeps its own
    QString login;
    // Each line's movido is set once the save has moved its stock.
    QList<LineaDocumento> lineas;
};

class GuardadoCompra {
public:
    explicit GuardadoCompra(DatabaseConnection &connection);

    // Stores the purchase, new or edited. An edit re-posts every movement,
    // stores and moves only the lines the purchase lacks, and changes the
    // creditor entry by the difference of the totals, moving it to a new
    // supplier; it is refused once a receipt paid the purchase. An edit holds
    // the purchase before it reads anything of it, so a receipt, a deletion
    // or another edit on another workstation comes before or after it, never
    // in between. False, with its message shown once and nothing written,
    // when refused or failed.
    bool guardar(Compra &compra);

private:
    DatabaseConnection &m_db;
};

} // namespace pexalo
