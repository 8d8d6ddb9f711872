// What the purchase-order list reads and how it shows it: the orders of one
// state with an optional search on the description, the chosen orders for a
// print, the colours of a row, and the sums of the accepted prices by currency.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace pexalo {

class DatabaseConnection;

struct SentenciaOrdenes {
    QString sql;
    QVariantList valores;
};

// The orders of a state whose description contains the text (all of them
// when it is empty), from the view of orders with their accepted price.
SentenciaOrdenes sentenciaVista(const DatabaseConnection &connection, const QString &estado,
                                const QString &busqueda = {});
// The chosen orders, whatever their state.
SentenciaOrdenes sentenciaSeleccion(const QList<int> &ordIds);

// How a row is drawn: every column blue for an authorised order; in the
// "Pendiente" view the date red, over the blue, when more whole days than the
// threshold lie between the order's date and today.
struct ColoresFila {
    bool azul = false;
    bool fechaRoja = false;
};
ColoresFila coloresFila(int autorizanteId, const QDateTime &fecha, const QString &vista,
                        const QDate &hoy, int umbralDias);

// The overdue threshold: the setting "DiasAtrasoOrdenes" when it holds a whole
// number of days from 0 up, else 0.
int diasAtrasoOrdenes();

struct SumaMoneda {
    QString moneda;
    double suma = 0.0;
};
// The accepted prices of the orders summed by currency, in currency order;
// orders without an accepted price are left out. Nothing when the read
// failed (*fallo holds the database's words).
std::optional<QList<SumaMoneda>> sumarPorMoneda(DatabaseConnection &connection,
                                                const QList<int> &ordIds,
                                                QString *fallo = nullptr);
// The message of the sums: per currency the sum, to the cent as the printed
// documents round money (half a cent away from zero, on the sum as written in
// decimal), a blank and the currency, each line ended by CR LF.
QString textoSumas(const QList<SumaMoneda> &sumas);

} // namespace pexalo
