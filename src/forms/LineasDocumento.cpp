/*
 * Keeps a document form's lines in a QTreeWidget, with rules chosen by the document type. Those
 * rules decide which columns show, whether the amount is cost or price, whether a warehouse is
 * required, what the lot dialog is told, and which stored-line query guards changes. Each item
 * keeps "P"+ProId in column 0's UserRole. Each numeric cell keeps its value in UserRole beside its
 * text, so numero() and lineas() read values, never text. AgregarLinea and QuitarCantidad (double
 * click or Enter) first ask permitido(). cargarGuardadas() refills the list from stored rows, and
 * marcarMovida() flags a line by its position.
 */
#include "LineasDocumento.h"

#include "DocumentoBase.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "core/NumeroTecleado.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/LimiteNumerico.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace pexalo {

// What differs from one form's lines to another's.
struct LineasDocumento::Reglas {
    bool usaCosto = false;       // the amount column holds ProCosto; ProPrecio otherwise
    bool pruebaDeposito = false; // no line without a warehouse chosen
    bool entrada = true;         // the dialog's quantity enters a lot
    // Passed, with entrada, to the lot-quantity dialog.
    bool soloSalida = true;
    QString rechazoAgregar;      // the owner refusal of AgregarLinea
    QString guardia;             // the stored lines of the document, by id and ProId
    QString bandera;             // the stored line's moved flag
    QString verbo;               // "dado de alta" / "dado de Baja"
    QString cabeceraMovido;      // "Alta" / "Baja"
    // The columns the list shows, in order.
    QList<Columna> columnas{Codigo, Producto, Iva, Importe, Cantidad, SubTotal, Movido, Lote};
};

namespace {

const QString atencion = QStringLiteral("Atención");
const QString rechazoDocumento
    = QStringLiteral("Usted no tiene permiso para modificar este Documento.");
const QString rechazoEgreso = QStringLiteral("Usted no tiene permiso para modificar este Egreso.");
const QString alta = QStringLiteral("alta");
const QString baja = QStringLiteral("Baja");
const QString cabeceraAlta = QStringLiteral("Alta");

// The columns that hold numbers.
bool esNumero(LineasDocumento::Columna columna)
{
    return columna == LineasDocumento::Iva || columna == LineasDocumento::Importe
        || columna == LineasDocumento::Cantidad || columna == LineasDocumento::SubTotal;
}

// The decimals a number was written with ("2.50": 2); none for an exponent.
int decimalesEscritos(const QString &texto)
{
    const QString numero = texto.trimmed();
    const qsizetype punto = numero.lastIndexOf(u'.');
    if (punto < 0 || numero.contains(u'e', Qt::CaseInsensitive))
        return 0;
    return int(numero.size() - punto - 1);
}

QString guardia(const QString &tabla, const QString &clave)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND ProId = ?").arg(tabla, clave);
}

} // namespace

// Each rule set is a function static built once, in field order: usaCosto, pruebaDeposito,
// entrada, soloSalida, rechazoAgregar, guardia, bandera, verbo, cabeceraMovido, then columnas only
// where it differs from the default. For example, the delivery-note rules add OtroLote as a ninth
// column.
const LineasDocumento::Reglas &LineasDocumento::reglas() const
{
    // Purchases come in; a purchase return goes out of the purchase's lot.
    static const Reglas compra{
        true, true, true, false, rechazoDocumento,
        guardia(QStringLiteral("facturas_productos"), QStringLiteral("FacId")),
        QStringLiteral("FacProAltaStock"), alta, cabeceraAlta};
    // A purchase return and a sales return use the "Baja" verb but keep the "Alta" header for the
    // moved column.
    static const Reglas devolucionCompra{
        false, false, false, true, rechazoEgreso,
        guardia(QStringLiteral("facturas_devoluciones_productos"), QStringLiteral("DevId")),
        QStringLiteral("DevProBajaStock"), baja, cabeceraAlta};
    static const Reglas remito{
        false, true, false, false, rechazoEgreso,
        guardia(QStringLiteral("remitos_productos"), QStringLiteral("RemId")),
        QStringLiteral("RemProBajaStock"), baja, baja,
        {Codigo, Producto, Iva, Importe, Cantidad, SubTotal, Movido, Lote, OtroLote}};
    // Quotes move no stock: their lines have no VAT, flag or lot, and only the
    // owner check guards a stored one.
    static const Reglas presupuesto{
        false, false, true, false,
        QStringLiteral("Usted no tiene permiso para modificar este Presupuesto."), {}, {}, {}, {},
        {Codigo, Producto, Importe, Cantidad, SubTotal}};
    static const Reglas venta{false, true, false, true, rechazoEgreso,
                              guardia(QStringLiteral("ventas_productos"), QStringLiteral("VenId")),
                              QStringLiteral("VenProBajaStock"), baja, baja};
    static const Reglas devolucionVenta{
        false, false, true, true, rechazoEgreso,
        guardia(QStringLiteral("ventas_devoluciones_productos"), QStringLiteral("DevId")),
        QStringLiteral("DevProAltaStock"), baja, cabeceraAlta};
    switch (m_tipo) {
    case TipoDocumento::Compra: return compra;
    case TipoDocumento::DevolucionCompra: return devolucionCompra;
    case TipoDocumento::Remito: return remito;
    case TipoDocumento::Venta: return venta;
    case TipoDocumento::DevolucionVenta: return devolucionVenta;
    case TipoDocumento::Presupuesto: return presupuesto;
    }
    // Reached only for a value outside the enumeration, which then gets the purchase rules.
    return compra;
}

// Parented to the list, so it is destroyed with it. The language comes from the document type's
// configuration and is used for the Yes/No of the moved column.
LineasDocumento::LineasDocumento(DocumentoBase &documento, TipoDocumento tipo, QTreeWidget *lista)
    : QObject(lista)
    , m_documento(documento)
    , m_tipo(tipo)
    , m_idioma(ConfiguracionDocumento::de(tipo).idioma())
    , m_lista(lista)
{
    Q_ASSERT(lista);
    const Reglas &r = reglas();
    // celdas() indexes this full list by each Columna's value, so the nine headers must stay in
    // the order of those values.
    const QStringList cabeceras = celdas(
        {QStringLiteral("Código"), QStringLiteral("Producto"), QStringLiteral("I.V.A."),
         r.usaCosto ? QStringLiteral("Costo") : QStringLiteral("Precio"),
         QStringLiteral("Cantidad"), QStringLiteral("Sub Total"), r.cabeceraMovido,
         QStringLiteral("Lote"), QStringLiteral("Otro Lote")});
    // A designed list keeps its own (perhaps translated) headers.
    if (lista->columnCount() < cabeceras.size())
        lista->setHeaderLabels(cabeceras);
    // A double click and Enter both remove a quantity from the current line.
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this] { QuitarCantidad(); });
    lista->installEventFilter(this);
}

bool LineasDocumento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lista && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter removes a quantity, then moves on as in every form.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QuitarCantidad();
    }
    // The key is never consumed here, so the list and any other filter still receive it.
    return QObject::eventFilter(watched, event);
}

QString LineasDocumento::textoNumero(double valor)
{
    return numeroConPunto(valor);
}

std::optional<double> LineasDocumento::leerNumero(const QString &texto)
{
    // A number beyond the bound stays what it is, for the save to refuse:
    // read as no number, it would be stored as 0 without a word.
    return leerNumeroTecleado(texto, Coma::Agrupa).leido();
}

void LineasDocumento::aviso(const QString &texto)
{
    showMessage(texto, atencion, MessageIcon::Information);
}

void LineasDocumento::avisoTraducido(const QString &texto)
{
    showMessage(texto, Traducir(atencion), MessageIcon::Information);
}

int LineasDocumento::columnaDe(Columna columna) const
{
    // Gives -1 for a column this form does not show. Every accessor below then returns empty,
    // nothing or does nothing.
    return static_cast<int>(reglas().columnas.indexOf(columna));
}

QString LineasDocumento::celda(const QTreeWidgetItem *item, Columna columna) const
{
    const int columnaLista = columnaDe(columna);
    return columnaLista < 0 ? QString() : item->text(columnaLista);
}

// Reads the value kept in UserRole, not the shown text. A cell whose text was not a number has no
// value, so callers fall back with value_or(0).
std::optional<double> LineasDocumento::numero(const QTreeWidgetItem *item, Columna columna) const
{
    const int columnaLista = columnaDe(columna);
    const QVariant valor = columnaLista < 0 ? QVariant() : item->data(columnaLista, Qt::UserRole);
    if (!valor.isValid())
        return std::nullopt;
    return valor.toDouble();
}

// Value and text are written together so the two never disagree.
void LineasDocumento::escribirNumero(QTreeWidgetItem *item, Columna columna, double valor,
                                     int decimales) const
{
    const int columnaLista = columnaDe(columna);
    if (columnaLista < 0)
        return;
    item->setData(columnaLista, Qt::UserRole, valor);
    item->setText(columnaLista, textoDecimal(valor, decimales));
}

void LineasDocumento::escribirMovido(QTreeWidgetItem *item, bool movido) const
{
    const int columnaLista = columnaDe(Movido);
    if (columnaLista < 0)
        return;
    item->setData(columnaLista, Qt::UserRole, movido);
    item->setText(columnaLista, siNo(movido, m_idioma));
}

QStringList LineasDocumento::celdas(const QStringList &todas) const
{
    QStringList propias;
    for (const Columna columna : reglas().columnas)
        propias.append(todas.value(columna));
    return propias;
}

// Finds a product's line by its key, so ProId 42 matches "P42". AgregarLinea adds to an existing
// line, so a product has at most one.
QTreeWidgetItem *LineasDocumento::linea(int proId) const
{
    const QString clave = QStringLiteral("P") + QString::number(proId);
    for (int fila = 0; fila < m_lista->topLevelItemCount(); ++fila) {
        QTreeWidgetItem *item = m_lista->topLevelItem(fila);
        if (item->data(0, Qt::UserRole).toString() == clave)
            return item;
    }
    return nullptr;
}

// A new document allows every change. For a stored one, the stored login must match the current
// one, ignoring case. Then, for types with a guard query, the document's stored line for that
// product is read. The change is refused when that line's moved flag is nonzero.
bool LineasDocumento::permitido(int proId, const QString &rechazoDueno, const QString &rechazoStock)
{
    if (m_documento.agregando)
        return true;
    const int id = m_documento.idDocumento();
    const std::optional<QString> login = m_documento.ObtenerLoginDocumento(id);
    // The login look-up failed, and its error has already been shown.
    if (!login)
        return false;
    if (login->toUpper() != estado().LoginActual.toUpper()) {
        aviso(rechazoDueno);
        return false;
    }
    // Lines that never move stock have nothing stored to guard.
    if (reglas().guardia.isEmpty())
        return true;
    Recordset guardada;
    // A failed look-up has shown its error; the line stays as it was.
    if (!AbrirRecordset(reglas().guardia, guardada, {id, proId}))
        return false;
    // A positive position is taken as the stored line existing. A line added since the last save
    // has none, so it passes.
    const bool movida = guardada.absolutePosition() > 0
        && guardada.value(reglas().bandera).toInt() != 0;
    CerrarRecordset(guardada);
    if (movida) {
        aviso(rechazoStock);
        return false;
    }
    return true;
}

void LineasDocumento::AgregarLinea(const std::optional<ProductoLinea> &producto, int depId)
{
    const Reglas &r = reglas();
    // The warehouse check comes before anything else, even before the product is looked at.
    if (r.pruebaDeposito && depId == 0) {
        showMessage(Traducir(QStringLiteral(
                        "Antes de agregar productos debe seleccionar el Depósito de Destino")),
                    Traducir(atencion), MessageIcon::Information);
        return;
    }
    // No product, or ProId 0, ends silently.
    if (!producto || producto->proId == 0)
        return;
    if (!permitido(producto->proId, r.rechazoAgregar,
                   QStringLiteral("No es posible agregar unidades a un Producto que ya fue %1 en "
                                  "el Stock.")
                       .arg(r.verbo == alta ? QStringLiteral("dado de alta")
                                            : QStringLiteral("dado de Baja")))) {
        return;
    }
    // The form must set pedirLinea before any line is added.
    Q_ASSERT_X(pedirLinea, "LineasDocumento", "the form set no lot-quantity dialog");
    const RespuestaLinea respuesta
        = pedirLinea(&m_documento, {producto->proId, depId, r.entrada, r.soloSalida});
    if (respuesta.cancelado)
        return;
    const std::optional<double> cantidad = leerNumero(respuesta.cantidad);
    // A quantity that cannot be read ends the add without a message.
    if (!cantidad)
        return;
    const double importe = r.usaCosto ? producto->costo : producto->precio;
    // A line whose quantity or total the database could not hold is refused
    // here, before the save would refuse the whole document.
    const auto admitida = [this](double cantidadLinea, double importeLinea) {
        if (numeroAdmitido(cantidadLinea) && numeroAdmitido(cantidadLinea * importeLinea))
            return true;
        avisoTraducido(mensajeFueraDeRango());
        return false;
    };
    // An existing line keeps its own amount, not the product's current one. For example, 2 at 10.5
    // plus another 3 gives 5, with a subtotal of 52.5.
    if (QTreeWidgetItem *item = linea(producto->proId)) {
        // The line keeps its first lot: a quantity meant for another lot
        // would otherwise land silently in this one.
        const bool otroLote
            = (columnaDe(Lote) >= 0 && celda(item, Lote) != QString::number(respuesta.lote))
            || (columnaDe(OtroLote) >= 0
                && celda(item, OtroLote) != QString::number(respuesta.otroLote));
        // The lot is compared as text with the dialog's number, and only for the lot columns this
        // form shows.
        if (otroLote) {
            avisoTraducido(Traducir(QStringLiteral("El producto ya figura en el documento con "
                                                   "otro Lote. Para usar otro Lote, quite "
                                                   "primero su línea.")));
            return;
        }
        const double suma = numero(item, Cantidad).value_or(0) + *cantidad;
        const double importeLinea = numero(item, Importe).value_or(0);
        if (!admitida(suma, importeLinea))
            return;
        escribirNumero(item, Cantidad, suma);
        escribirNumero(item, SubTotal, suma * importeLinea);
        return;
    }
    // A new line is checked against its amount. Its quantity cell gets the text as typed, so
    // agregarLinea keeps the decimals written: "2.50" shows two.
    if (!admitida(*cantidad, importe))
        return;
    agregarLinea(producto->proId,
                 celdas({producto->codigo, producto->descripcion, textoNumero(producto->iva),
                         textoNumero(importe), respuesta.cantidad,
                         textoNumero(*cantidad * importe), QStringLiteral("No"),
                         QString::number(respuesta.lote), QString::number(respuesta.otroLote)}));
}

void LineasDocumento::QuitarCantidad()
{
    QTreeWidgetItem *item = m_lista->currentItem();
    if (m_lista->topLevelItemCount() == 0 || !item)
        return;
    // Drops the "P" of the key, so "P42" gives 42.
    const int proId = item->data(0, Qt::UserRole).toString().mid(1).trimmed().toInt();
    // The owner refusal here is the document message for every type, not rechazoAgregar.
    if (!permitido(proId, rechazoDocumento,
                   QStringLiteral("No es posible quitar unidades a un Producto que ya fue %1 en "
                                  "el Stock.")
                       .arg(reglas().verbo == alta ? QStringLiteral("dado de alta")
                                                   : QStringLiteral("dado de Baja")))) {
        return;
    }
    const std::optional<QString> respuesta
        = pedirTexto(&m_documento, QStringLiteral("Ingrese la cantidad que desea quitar:"),
                     QStringLiteral("Cantidad"), QStringLiteral("1"));
    // "." separates the decimals: "1,000" is not a thousand, nor "0,5" a half.
    if (respuesta && respuesta->contains(u',')) {
        aviso(mensajeComaDecimal());
        return;
    }
    // A cancelled dialog, or text that is not a number, ends silently.
    const std::optional<double> quitar = respuesta ? leerNumero(*respuesta) : std::nullopt;
    if (!quitar)
        return;
    if (*quitar <= 0) {
        aviso(QStringLiteral("La cantidad a quitar debe ser un número mayor que cero"));
        return;
    }
    const double cantidad = numero(item, Cantidad).value_or(0);
    // Removing as many units as the line holds, or more, deletes the whole line. For example,
    // removing 3 from 2 deletes it.
    if (*quitar >= cantidad) {
        delete item;
        return;
    }
    const double resto = cantidad - *quitar;
    escribirNumero(item, Cantidad, resto);
    // The subtotal is recomputed from the line's stored amount.
    escribirNumero(item, SubTotal, resto * numero(item, Importe).value_or(0));
}

void LineasDocumento::agregarLinea(int proId, const QStringList &celdas)
{
    auto *item = new QTreeWidgetItem(m_lista, celdas);
    item->setData(0, Qt::UserRole, QStringLiteral("P") + QString::number(proId));
    // Numbers come with "."; a text that is none stays as it is, read as none.
    for (const Columna columna : reglas().columnas) {
        if (!esNumero(columna))
            continue;
        const QString texto = celda(item, columna);
        if (const std::optional<double> valor = leerNumero(texto))
            escribirNumero(item, columna, *valor, decimalesEscritos(texto));
    }
    // Only the exact text "Si" counts as moved. Any other non-empty text is stored as not moved.
    const QString movido = celda(item, Movido);
    if (!movido.isEmpty())
        escribirMovido(item, movido == QLatin1String("Si"));
}

// Clears the list, then refills it with the stored lines of document id. When origen.movido is
// empty, the query selects a constant 0 for both the flag and the lot. The LEFT JOIN keeps lines
// whose product row is missing; their code, description and VAT come back null and show empty.
void LineasDocumento::cargarGuardadas(const LineasGuardadas &origen, int id)
{
    m_lista->clear();
    const bool conStock = !origen.movido.isEmpty();
    Recordset filas;
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.%1, L.%2, %3, %4, P.ProCodigo, "
                                       "P.ProDescripcion, P.ProIVA FROM %5 L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.%6 = ?")
                            .arg(origen.importe, origen.cantidad,
                                 conStock ? QStringLiteral("L.") + origen.movido
                                          : QStringLiteral("0"),
                                 conStock ? QStringLiteral("L.LotId") : QStringLiteral("0"),
                                 origen.tabla, origen.campoDocumento),
                        filas, {id}))
        return;
    const auto texto = [](const QVariant &valor) {
        return valor.isNull() ? QString() : valor.toString();
    };
    // Query positions: 0 ProId, 1 amount, 2 quantity, 3 moved flag, 4 lot, 5 code, 6 description,
    // 7 VAT.
    for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
        const double importe = filas.value(1).toDouble();
        const double cantidad = filas.value(2).toDouble();
        const bool movida = filas.value(3).toInt() != 0;
        const QVariant iva = filas.value(7);
        agregarLinea(filas.value(0).toInt(),
                     celdas({texto(filas.value(5)), texto(filas.value(6)),
                             iva.isNull() ? QString() : numeroConPunto(iva.toDouble()),
                             numeroConPunto(importe), numeroConPunto(cantidad),
                             numeroConPunto(cantidad * importe),
                             movida ? QStringLiteral("Si") : QStringLiteral("No"),
                             movida ? texto(filas.value(4)) : QString()}));
    }
    CerrarRecordset(filas);
}

// Built from the UserRole values; a number that cannot be read becomes 0. Lot cells are parsed
// from their text, so an empty or hidden cell gives 0.
QList<LineaDocumento> LineasDocumento::lineas() const
{
    QList<LineaDocumento> todas;
    for (int fila = 0; fila < m_lista->topLevelItemCount(); ++fila) {
        const QTreeWidgetItem *item = m_lista->topLevelItem(fila);
        LineaDocumento l;
        l.proId = item->data(0, Qt::UserRole).toString().mid(1).toInt();
        l.descripcion = celda(item, Producto);
        l.importe = numero(item, Importe).value_or(0);
        l.cantidad = numero(item, Cantidad).value_or(0);
        const int movido = columnaDe(Movido);
        l.movido = movido >= 0 && item->data(movido, Qt::UserRole).toBool();
        l.lote = celda(item, Lote).trimmed().toInt();
        l.otroLote = celda(item, OtroLote).trimmed().toInt();
        todas.append(l);
    }
    return todas;
}

void LineasDocumento::marcarMovida(int posicion)
{
    // topLevelItem returns null for a position out of range, and then nothing is marked.
    if (QTreeWidgetItem *item = m_lista->topLevelItem(posicion))
        escribirMovido(item, true);
}

} // namespace pexalo
