// Passing purchase orders to another state: who may pass them to "En trámite"
// and "Cumplida" (a permission of the purchase-order module), which orders may
// go there (authorised ones), and the change itself, all chosen orders in one
// transaction. Nothing here shows a message box.
#pragma once

#include "AlmacenOrdenes.h"

#include <QList>
#include <QString>

#include <optional>

namespace pexalo {

class DatabaseConnection;

struct ResultadoCambioEstado {
    ResultadoOrden resultado;
    // The chosen orders left as they were because they are not authorised,
    // in the order given.
    QList<int> noAutorizadas;
};

class CambioEstadoOrdenes {
public:
    explicit CambioEstadoOrdenes(DatabaseConnection &connection);

    // True for the states that need a permission and an authorised order.
    static bool requiereAutorizacion(const QString &estado);
    // The permission of module 2 each guarded state needs; 0 for the others.
    static int permisoDe(const QString &estado);

    // The ProcesadoId the change writes for the login (compared without
    // regard to letter case): its UsuId when it holds the state's permission,
    // 0 for a state that needs none; nothing when it lacks the permission.
    // *fallo holds the database's words when the read failed.
    std::optional<int> procesadoPor(const QString &estado, const QString &login,
                                    QString *fallo = nullptr);

    // Writes the state and procesadoId to every order given; for a guarded
    // state only to the authorised ones, the others are named in the result.
    // An empty or unknown state writes nothing.
    ResultadoCambioEstado cambiar(const QString &estado, int procesadoId,
                                  const QList<int> &ordIds);

private:
    DatabaseConnection &m_connection;
};

} // namespace pexalo
