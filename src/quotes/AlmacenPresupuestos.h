// Where quotes are kept: the save of a quote with its lines (new or edited,
// the lines stored exactly as the form lists them), the deletion of a quote,
// the statements that load one and the count of quotes about to expire.
// Saves and deletions run in one transaction through GuardadoDocumento.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace pexalo {

class DatabaseConnection;
class Dialect;
class Recordset;

struct LineaPresupuesto {
    int proId = 0;
    double precio = 0.0;
    double cantidad = 0.0;
};

struct OtroCosto {
    QString concepto;
    double importe = 0.0;
    QString moneda;
};

struct Presupuesto {
    int preId = 0; // 0 for a new quote; set by the save
    QString numero;
    QString lugar;
    QDate fecha;
    QString saludo;
    int empId = 0;
    QString cliente; // the customer's shown name, read by the load only
    std::array<QString, 3> descripciones;
    std::array<OtroCosto, 3> otrosCostos;
    QString despedida;
    QString firma;
    QString textoVigencia; // "" and 0 for a quote without validity
    int vigencia = 0;
    QString login;
    QList<LineaPresupuesto> lineas;

    // The form ticks its validity box only for both a text and some days.
    bool conVigencia() const { return vigencia > 0 && !textoVigencia.isEmpty(); }
};

class AlmacenPresupuestos {
public:
    explicit AlmacenPresupuestos(DatabaseConnection &connection);

    // Stores the quote and replaces its stored lines by presupuesto.lineas,
    // each with its product's currency of now. Refused without a customer or
    // with a number longer than its column. False, with its message shown
    // once and nothing written, when refused or failed.
    bool guardar(Presupuesto &presupuesto);
    // Deletes the quote and its lines. False, its message shown once, when
    // nothing was deleted.
    bool eliminar(int preId);

    // The number proposed for a new quote after the newest one (nothing when
    // there is no quote): "1" without a quote, its number plus one when that
    // is a number, else its number unchanged, so an empty one stays empty.
    static QString numeroPropuesto(const std::optional<QVariant> &ultimo);
    // The quotes' numbers, newest first.
    static QString sentenciaNumeros();

    // The stored quote with its customer's name (the trade name, or the legal
    // one when that is empty); one value, the PreId.
    static QString sentenciaPresupuesto();
    // Its lines, in the order the database gives them; one value, the PreId.
    static QString sentenciaLineas();
    // The header of a row of sentenciaPresupuesto().
    static Presupuesto leer(const Recordset &fila);

    // The quotes about to expire: a validity of some days that ends from
    // today to today plus diasAviso, both days included. A condition on the
    // alias P with its date values, given by valoresVencimiento().
    static QString condicionVencimiento(const Dialect &dialect);
    static QVariantList valoresVencimiento(const QDate &hoy, int diasAviso);
    // How many listed quotes (those with a customer) are about to expire;
    // nothing when the count failed.
    std::optional<int> proximosAVencer(const QDate &hoy, int diasAviso);

private:
    DatabaseConnection &m_db;
};

} // namespace pexalo
