// The lines of a document while its form shows them: one item per product
// of the form's list, keyed "P" + ProId. A number's cell shows it in the
// chosen language and keeps its value beside the text (Qt::UserRole), which
// is what every reader takes. Lines are added through the form's quantity
// dialog, merged, reduced and removed here; the saves read them. Each kind of
// document shows its own columns of those below.
#pragma once

#include "ConfiguracionDocumento.h"
#include "PedirTexto.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace pexalo {

class DocumentoBase;

// The product current in the form's product grid.
struct ProductoLinea {
    int proId = 0;
    QString codigo;
    QString descripcion;
    double iva = 0.0;
    double costo = 0.0;
    double precio = 0.0;
};

// What the lot-quantity dialog is asked, and what it answers.
struct PedidoLinea {
    int proId = 0;
    int depId = 0;
    bool entrada = true;     // the quantity enters a lot; false: it leaves one
    bool soloSalida = false; // "Salida / Venta" chosen and "Otro Lote:" disabled
};
struct RespuestaLinea {
    bool cancelado = true;
    QString cantidad; // as typed, "." as the decimal separator
    int lote = 0;
    int otroLote = 0; // the delivery note's "Otro Lote:", 0 for none
};
using PedirLinea = std::function<RespuestaLinea(QWidget *owner, const PedidoLinea &pedido)>;

// One line as the saves read it.
struct LineaDocumento {
    int proId = 0;
    QString descripcion;
    double importe = 0.0;  // "Costo" or "Precio"
    double cantidad = 0.0;
    bool movido = false;   // "Alta" / "Baja" shows "Si"
    int lote = 0;          // 0: the line names no lot
    int otroLote = 0;
};

// Where a stored document's lines are: their table, the column of the
// document's key, and the columns of the amount, quantity and moved flag
// (empty for lines that never move stock and name no lot).
struct LineasGuardadas {
    QString tabla;
    QString campoDocumento;
    QString importe;
    QString cantidad;
    QString movido;
};

class LineasDocumento : public QObject {
    Q_OBJECT

public:
    // What a column of a form's list holds; each kind shows some of them, in
    // this order ("Otro Lote" only the delivery note, the quote no VAT, flag
    // or lot).
    enum Columna { Codigo, Producto, Iva, Importe, Cantidad, SubTotal, Movido, Lote, OtroLote };

    // A double click or Enter in the list removes a quantity of its line.
    LineasDocumento(DocumentoBase &documento, TipoDocumento tipo, QTreeWidget *lista);

    // The lot-quantity dialog; the form sets it (frmAgregarProducto).
    PedirLinea pedirLinea;
    // The quantity to remove is asked here; the desktop's box unless replaced.
    PedirTextoPropuesto pedirTexto = cuadroDeTextoPropuesto;

    // The product (nothing when the grid has no current row) becomes a line
    // or is merged into its line, through the dialog for the warehouse depId
    // (the document's, or the referenced document's for returns). Refused,
    // with a message, without a warehouse where the form needs one, on another
    // user's stored document, when the stored document moved the product's
    // stock, and when the product is listed with another lot.
    void AgregarLinea(const std::optional<ProductoLinea> &producto, int depId);
    // Takes the quantity the user answers off the selected line; removes the
    // line when that is all of it. The stored-document guards as above.
    void QuitarCantidad();

    // A line as the forms load it from a stored or referenced document: one
    // cell per column the form shows, numbers with "." (numeroConPunto; the
    // quantity may be as typed: its decimals are shown as typed, 2.50 as
    // 2,50 in Spanish), the moved flag as "Si" or "No" (shown in the form's
    // language) or empty for none.
    void agregarLinea(int proId, const QStringList &celdas);
    // The list shows the stored document's lines: each product's own code,
    // description and current VAT (not the VAT stored with the line), the
    // stored amount and quantity, and the lot of a line that moved stock.
    // A failed read has shown its error and leaves the list empty.
    void cargarGuardadas(const LineasGuardadas &origen, int id);
    QList<LineaDocumento> lineas() const;
    // The save stored the line (its position in lineas()) and moved its stock.
    void marcarMovida(int posicion);

    // A number as a line is handed over: "." as the separator, at most 15
    // significant digits, no trailing zeros, never an exponent.
    static QString textoNumero(double valor);
    // A number handed over or typed, "." as the separator; nothing when it is
    // none or not finite. A number beyond the bound is read as it is: the
    // save refuses it.
    static std::optional<double> leerNumero(const QString &texto);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Reglas;
    const Reglas &reglas() const;
    QTreeWidgetItem *linea(int proId) const;
    // The position of the column in this kind's list; -1 when it has none.
    int columnaDe(Columna columna) const;
    QString celda(const QTreeWidgetItem *item, Columna columna) const;
    // The value a number's cell keeps; nothing for an empty one.
    std::optional<double> numero(const QTreeWidgetItem *item, Columna columna) const;
    // A number into its cell: its value kept, its text in the chosen
    // language with at least `decimales` decimals.
    void escribirNumero(QTreeWidgetItem *item, Columna columna, double valor,
                        int decimales = 0) const;
    // The moved flag: kept beside its cell, which shows it in the form's language.
    void escribirMovido(QTreeWidgetItem *item, bool movido) const;
    // A line's cells in this kind's columns, from the cells of every column.
    QStringList celdas(const QStringList &todas) const;
    // The stored document's guards, for the product; false after a refusal
    // (its message shown) or a failed look-up.
    bool permitido(int proId, const QString &rechazoDueno, const QString &rechazoStock);
    void aviso(const QString &texto);
    // A message of the program's own: its title in the chosen language too.
    void avisoTraducido(const QString &texto);

    DocumentoBase &m_documento;
    TipoDocumento m_tipo;
    IdiomaMensajes m_idioma;
    QTreeWidget *m_lista;
};

} // namespace pexalo
