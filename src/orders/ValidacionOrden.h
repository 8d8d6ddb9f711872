// The checks an order and a supplier price pass before they are kept: every
// check runs and each failure gives its message, in the order the user reads
// them in one box.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pexalo {

// A number as typed: "." as the decimal separator, a comma only between
// groups of thousands, blanks around it ignored. Nothing when it is not a
// number within the bound (NumeroTecleado.h).
std::optional<double> leerNumero(const QString &texto);

// What the order form holds when it is saved.
struct DatosOrden {
    QString cantidad; // as typed
    QString unidadMedida;
    QString producto; // the product box's text
    int proId = 0;
    QString lugarEntrega;
    int solicitanteId = 0;
    int secId = 0;
    int cenCosId = 0;
    bool autorizo = false; // the tick "Autorizó:"
    int autorizanteId = 0;
    bool precioAceptado = false;
};
QStringList validarOrden(const DatosOrden &datos);

// What the price editor holds when Aceptar adds or changes a line.
struct DatosPrecio {
    QString precio; // as typed
    int empId = 0;
    QString moneda;
    QString formaPago;
};
QStringList validarPrecio(const DatosPrecio &datos);

// The messages as one box shows them: each followed by a line break.
QString textoMensajes(const QStringList &mensajes);

} // namespace pexalo
