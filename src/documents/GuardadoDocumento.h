// The one way a stock document is stored: every statement of its save in one
// transaction, saved queries checked after each call, keys from the engine,
// stock through the stock-movement service, and the refusal or failure shown
// once, after the transaction has ended. Purchases, returns, delivery notes,
// sales and receipts build their saves on it, with the postings below.
#pragma once

#include "data/PasosTransaccion.h"
#include "forms/LineasDocumento.h"
#include "documents/MovimientoStock.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>

namespace pexalo {

class DatabaseConnection;

// The contact data a user typed over a picked contact, to be written back.
struct DatosContacto {
    int empId = 0;
    QString nombreFantasia;
    QString ruc;
    QString direccion;
};

// What a line takes from its product at the moment of the save.
struct DatosProducto {
    double costo = 0.0;
    QString moneda;
    double iva = 0.0;
    QString unidad;
};

class GuardadoDocumento : public PasosTransaccion {
public:
    // A document's save unless told otherwise (an annulment, a deletion...).
    explicit GuardadoDocumento(DatabaseConnection &connection,
                               Operacion operacion = Operacion::Guardar);

    // Runs the body in one transaction: committed when it returns true;
    // otherwise (or when the commit fails) everything is rolled back and
    // the refusal or the failure is shown once. True when committed. The
    // body is made of the steps of PasosTransaccion and those below.
    bool guardar(const std::function<bool()> &cuerpo);
    // Runs a check made of reads before the user confirms a deletion or an
    // annulment, outside any transaction (the action checks again in its
    // own): true when it passes; otherwise its refusal or failure is shown
    // as guardar() shows it. Steps made for a check take Operacion::Leer:
    // a failure then says that nothing could be read, not that nothing was saved.
    bool comprobar(const std::function<bool()> &cuerpo);

    // A stock movement of a line: false when it refused or failed.
    bool mover(const ResultadoStock &resultado);
    MovimientoStock &stock() { return m_stock; }

    // The products of the lines, read in one statement. A product deleted
    // meanwhile is missing: it gives no cost, currency, VAT or unit.
    bool leerProductos(const QList<LineaDocumento> &lineas,
                       QHash<int, DatosProducto> &productos);
    // Refuses a line that names no lot (taken from a document that did not
    // store one), naming its product.
    bool conLote(const LineaDocumento &linea);
    // Refuses, in the words of a number out of range, lines whose amount,
    // quantity or total (amount times quantity), or a document whose total
    // (with its other amounts), the database could not hold: reports and
    // printed documents multiply and sum them where no total is stored.
    bool cifrasAdmitidas(const QList<LineaDocumento> &lineas, double otrosImportes = 0.0);
    // Which lines the save stores and moves: every line of a new document;
    // of one stored before, those whose product it does not hold yet, asked
    // of the saved query `existe` (the document's key, the ProId) that counts
    // its lines of the product. One flag a line, in order.
    bool lineasNuevas(const QList<LineaDocumento> &lineas, int documento, bool nuevo,
                      const QString &existe, QList<bool> &guardar);

    // A customer movement (cuenta_corriente, Debe before Haber) and a supplier
    // movement (cuenta_corriente_proveedores, Haber before Debe); *ctaId gets
    // the movement's key when asked for.
    bool movimientoCliente(const QString &concepto, const QDate &fecha, double debe,
                           double haber, int venId, int *ctaId = nullptr);
    bool movimientoProveedor(const QString &concepto, const QDate &fecha, double haber,
                             double debe, int facId, int *ctaId = nullptr);
    // The numbers of the documents the lines are stored in, one per 15 lines
    // from the typed one: refused when several are needed and the typed one
    // is not a whole number, or when one is longer than `largo` characters.
    bool numerosDeDocumentos(const QString &numeroTipeado, qsizetype lineas, int largo,
                             QStringList &numeros);
    // Refuses a text longer than its column holds (a box limits typing
    // only; what the program put there may be longer).
    bool cabe(const QString &texto, int largo);
    // Writes back the contact data the user agreed to store; refused when a
    // value is longer than its column.
    bool actualizarContacto(const DatosContacto &datos);

    // A line's amount on the contact's account, VAT included, and its share
    // of the document's total (without VAT when the rate is 0 or below).
    static double importeLinea(double cantidad, double precio, double iva);
    static double totalLinea(double cantidad, double precio, double iva);
    // A credit document: its type is exactly "Crédito" or "Crédito - Con tarjeta".
    static bool esCredito(const QString &tipoDocumento);
    // A quantity as the movements' concepts write it: a blank for the plus
    // sign, "." as the separator, at most 15 significant digits, no zero
    // before the separator, never an exponent (" 5", " .5", "-2.5", " .00001").
    static QString cantidadConcepto(double cantidad);
    // The concept of a line's movement: "Tornillo  5 u".
    static QString conceptoLinea(const QString &descripcion, double cantidad,
                                 const QString &unidad);
    // Asked before the save when the user typed over the picked contact's
    // data: true to store them ("Guardar Cliente", Yes or No).
    static bool guardarDatosCliente();

private:
    MovimientoStock m_stock;
};

} // namespace pexalo
