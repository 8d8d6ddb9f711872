// A purchase order as the order form edits it and the order store writes it:
// one product in a quantity, where and for whom, who authorised it, and the
// competing supplier prices of which at most one is accepted.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace pexalo {

// One supplier price of the price list. Dates and the price are kept as data;
// what the list shows is made from them, never read back.
struct PrecioOrden {
    // The line's number, unique within the list: the PreId of a loaded price,
    // a number above every other line's for a line added in the form.
    int linea = 0;
    int empId = 0;
    QString proveedor;
    QString contacto;
    double precio = 0.0;
    // The price as typed or loaded, which the list shows.
    QString precioTexto;
    QString moneda;
    QString formaPago;
    QDate fecha;
    QDate vigencia;
    bool aceptado = false;
};

// The stored states of an order, in the order the list offers them.
namespace estados {
inline const QString pendiente = QStringLiteral("Pendiente");
inline const QString enTramite = QStringLiteral("En trámite");
inline const QString cumplida = QStringLiteral("Cumplida");
inline const QString anulada = QStringLiteral("Anulada");
inline const QStringList todos = {pendiente, enTramite, cumplida, anulada};
} // namespace estados

struct OrdenCompra {
    int ordId = 0; // 0 until the order is first stored
    QDateTime fecha;
    QString usuLogin; // who entered it; never changed by an update
    int proId = 0;
    QString proDescripcion;
    double cantidad = 0.0;
    QString unidadMedida;
    QString lugarEntrega;
    QString prioridad;
    QString comentario;
    int solicitanteId = 0;
    int autorizanteId = 0; // 0: not authorised
    int secId = 0;
    int cenCosId = 0;
    QString estado;
    QList<PrecioOrden> precios;
    // The authoriser the order had when it was loaded: an update stores only
    // when the database still holds that one.
    int autorizanteCargado = 0;

    bool autorizada() const { return autorizanteId > 0; }
    bool tienePrecioAceptado() const;
};

// The number of a line added to the list: above every line it holds.
int siguienteLinea(const QList<PrecioOrden> &precios);

// A new line, or the line chosen (by its number) changed: an accepted line
// leaves every other line not accepted.
void aplicarPrecio(QList<PrecioOrden> &precios, PrecioOrden precio);

} // namespace pexalo
