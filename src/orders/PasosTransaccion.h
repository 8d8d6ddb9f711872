// The statements of one save, annulment or deletion of orders inside one
// transaction: the first refusal or database failure is kept with its words,
// every later step then does nothing, and the whole transaction rolls back.
#pragma once

#include "AlmacenOrdenes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace pexalo {

class DatabaseConnection;
class Recordset;

class PasosTransaccion {
public:
    explicit PasosTransaccion(DatabaseConnection &connection);

    // A statement with its values bound; *rowsAffected when given.
    bool ejecutar(const QString &sql, const QVariantList &values, int *rowsAffected = nullptr);
    // A saved query by name, for the connection's engine.
    bool consulta(const QString &name, const QVariantList &values);
    bool leer(const QString &sql, const QVariantList &values, Recordset &rows);
    // The key the engine gave the last insert; 0 (and failed) when none.
    int ultimoId();
    // Ends the steps with a refusal: nothing is written.
    bool rechazar(const QString &motivo);
    // Ends the steps with the connection's last errors.
    bool fallar();

    ResultadoOrden resultado;

private:
    DatabaseConnection &m_db;
};

// Runs the steps in one transaction of the connection (joining the caller's
// when one is open): committed when the body returns true, rolled back
// otherwise or when the commit fails.
ResultadoOrden enTransaccion(DatabaseConnection &connection,
                             const std::function<bool(PasosTransaccion &)> &body);

} // namespace pexalo
