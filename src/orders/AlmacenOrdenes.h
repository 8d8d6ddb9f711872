// Where purchase orders are stored: an order with its supplier prices loaded
// by its identifier, saved, and deleted. Each save and each deletion is one
// transaction (every statement or none); nothing here shows a message box,
// the caller shows the result's words once, after the transaction ended.
#pragma once

#include "OrdenCompra.h"

#include "data/PasosTransaccion.h"

#include <QList>
#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

// Rechazo: the order may not be written as it is, motivo says why;
// BaseDatos: the database failed or stayed busy, motivo holds its words.
using ResultadoOrden = ResultadoPasos;

class AlmacenOrdenes {
public:
    explicit AlmacenOrdenes(DatabaseConnection &connection);

    // The order with its product's description and its prices in the order
    // they were stored. Nothing when no such order exists, or its product is
    // gone; *fallo tells a database failure (its words) from that.
    std::optional<OrdenCompra> cargar(int ordId, QString *fallo = nullptr);

    // A new order (ordId 0) is inserted as "Pendiente" with its prices and
    // gets its engine-given identifier. A stored one is updated and its prices
    // replaced by the list's, unless it was loaded authorised and stays so:
    // then only its authoriser is written. An update is refused when the order
    // no longer exists or its authorisation changed since it was loaded. On
    // failure nothing is written and the order keeps its identifier.
    ResultadoOrden guardar(OrdenCompra &orden);

    // Deletes the orders and their prices, all or none.
    ResultadoOrden eliminar(const QList<int> &ordIds);

private:
    DatabaseConnection &m_connection;
};

} // namespace pexalo
