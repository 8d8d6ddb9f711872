#include "LineasDocumento.h"

#include "DocumentoBase.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTreeWidget>

namespace pexalo {

// What differs from one form's lines to another's.
struct LineasDocumento::Reglas {
    bool usaCosto = false;       // column 3 holds ProCosto; ProPrecio otherwise
    bool pruebaDeposito = false; // no line without a warehouse chosen
    bool entrada = true;         // the dialog's quantity enters a lot
    bool soloSalida = true;
    bool otroLote = false;       // column 8 "Otro Lote"
    QString rechazoAgregar;      // the owner refusal of AgregarLinea
    QString guardia;             // the stored lines of the document, by id and ProId
    QString bandera;             // the stored line's moved flag
    QString verbo;               // "dado de alta" / "dado de Baja"
    QString cabeceraMovido;      // "Alta" / "Baja"
};

namespace {

const QString atencion = QStringLiteral("Atención");
const QString rechazoDocumento
    = QStringLiteral("Usted no tiene permiso para modificar este Documento.");
const QString rechazoEgreso = QStringLiteral("Usted no tiene permiso para modificar este Egreso.");
const QString alta = QStringLiteral("alta");
const QString baja = QStringLiteral("Baja");
const QString cabeceraAlta = QStringLiteral("Alta");

QString guardia(const QString &tabla, const QString &clave)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND ProId = ?").arg(tabla, clave);
}

} // namespace

const LineasDocumento::Reglas &LineasDocumento::reglas() const
{
    // Purchases come in; a purchase return goes out of the purchase's lot.
    static const Reglas compra{
        true, true, true, false, false, rechazoDocumento,
        guardia(QStringLiteral("facturas_productos"), QStringLiteral("FacId")),
        QStringLiteral("FacProAltaStock"), alta, cabeceraAlta};
    static const Reglas devolucionCompra{
        false, false, false, true, false, rechazoEgreso,
        guardia(QStringLiteral("facturas_devoluciones_productos"), QStringLiteral("DevId")),
        QStringLiteral("DevProBajaStock"), baja, cabeceraAlta};
    static const Reglas remito{
        false, true, false, false, true, rechazoEgreso,
        guardia(QStringLiteral("remitos_productos"), QStringLiteral("RemId")),
        QStringLiteral("RemProBajaStock"), baja, baja};
    static const Reglas venta{false, true, false, true, false, rechazoEgreso,
                              guardia(QStringLiteral("ventas_productos"), QStringLiteral("VenId")),
                              QStringLiteral("VenProBajaStock"), baja, baja};
    static const Reglas devolucionVenta{
        false, false, true, true, false, rechazoEgreso,
        guardia(QStringLiteral("ventas_devoluciones_productos"), QStringLiteral("DevId")),
        QStringLiteral("DevProAltaStock"), baja, cabeceraAlta};
    switch (m_tipo) {
    case TipoDocumento::Compra: return compra;
    case TipoDocumento::DevolucionCompra: return devolucionCompra;
    case TipoDocumento::Remito: return remito;
    case TipoDocumento::Venta: return venta;
    case TipoDocumento::DevolucionVenta: return devolucionVenta;
    }
    return compra;
}

LineasDocumento::LineasDocumento(DocumentoBase &documento, TipoDocumento tipo, QTreeWidget *lista)
    : QObject(lista)
    , m_documento(documento)
    , m_tipo(tipo)
    , m_lista(lista)
{
    Q_ASSERT(lista);
    const Reglas &r = reglas();
    QStringList cabeceras{QStringLiteral("Código"),   QStringLiteral("Producto"),
                          QStringLiteral("I.V.A."),   r.usaCosto ? QStringLiteral("Costo")
                                                                 : QStringLiteral("Precio"),
                          QStringLiteral("Cantidad"), QStringLiteral("Sub Total"),
                          r.cabeceraMovido,           QStringLiteral("Lote")};
    if (r.otroLote)
        cabeceras.append(QStringLiteral("Otro Lote"));
    // A designed list keeps its own (perhaps translated) headers.
    if (lista->columnCount() < cabeceras.size())
        lista->setHeaderLabels(cabeceras);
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
    return QObject::eventFilter(watched, event);
}

QString LineasDocumento::textoNumero(double valor)
{
    return numeroLinea(valor);
}

std::optional<double> LineasDocumento::leerNumero(const QString &texto)
{
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

void LineasDocumento::aviso(const QString &texto)
{
    showMessage(texto, atencion, MessageIcon::Information);
}

QTreeWidgetItem *LineasDocumento::linea(int proId) const
{
    const QString clave = QStringLiteral("P") + QString::number(proId);
    for (int fila = 0; fila < m_lista->topLevelItemCount(); ++fila) {
        QTreeWidgetItem *item = m_lista->topLevelItem(fila);
        if (item->data(Codigo, Qt::UserRole).toString() == clave)
            return item;
    }
    return nullptr;
}

bool LineasDocumento::permitido(int proId, const QString &rechazoDueno, const QString &rechazoStock)
{
    if (m_documento.agregando)
        return true;
    const int id = m_documento.idDocumento();
    const std::optional<QString> login = m_documento.ObtenerLoginDocumento(id);
    if (!login)
        return false;
    if (login->toUpper() != estado().LoginActual.toUpper()) {
        aviso(rechazoDueno);
        return false;
    }
    Recordset guardada;
    // A failed look-up has shown its error; the line stays as it was.
    if (!AbrirRecordset(reglas().guardia, guardada, {id, proId}))
        return false;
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
    if (r.pruebaDeposito && depId == 0) {
        showMessage(Traducir(QStringLiteral(
                        "Antes de agregar productos debe seleccionar el Depósito de Destino")),
                    Traducir(atencion), MessageIcon::Information);
        return;
    }
    if (!producto || producto->proId == 0)
        return;
    if (!permitido(producto->proId, r.rechazoAgregar,
                   QStringLiteral("No es posible agregar unidades a un Producto que ya fue %1 en "
                                  "el Stock.")
                       .arg(r.verbo == alta ? QStringLiteral("dado de alta")
                                            : QStringLiteral("dado de Baja")))) {
        return;
    }
    Q_ASSERT_X(pedirLinea, "LineasDocumento", "the form set no lot-quantity dialog");
    const RespuestaLinea respuesta
        = pedirLinea(&m_documento, {producto->proId, depId, r.entrada, r.soloSalida});
    if (respuesta.cancelado)
        return;
    const std::optional<double> cantidad = leerNumero(respuesta.cantidad);
    if (!cantidad)
        return;
    const double importe = r.usaCosto ? producto->costo : producto->precio;
    if (QTreeWidgetItem *item = linea(producto->proId)) {
        // The line keeps its first lot: a quantity meant for another lot
        // would otherwise land silently in this one.
        const bool otroLote = item->text(Lote) != QString::number(respuesta.lote)
            || (r.otroLote && item->text(OtroLote) != QString::number(respuesta.otroLote));
        if (otroLote) {
            aviso(QStringLiteral("El producto ya figura en el documento con otro Lote. Para "
                                 "usar otro Lote, quite primero su línea."));
            return;
        }
        const double suma = leerNumero(item->text(Cantidad)).value_or(0) + *cantidad;
        item->setText(Cantidad, textoNumero(suma));
        item->setText(SubTotal,
                      textoNumero(suma * leerNumero(item->text(Importe)).value_or(0)));
        return;
    }
    QStringList celdas{producto->codigo,
                       producto->descripcion,
                       textoNumero(producto->iva),
                       textoNumero(importe),
                       respuesta.cantidad,
                       textoNumero(*cantidad * importe),
                       QStringLiteral("No"),
                       QString::number(respuesta.lote)};
    if (r.otroLote)
        celdas.append(QString::number(respuesta.otroLote));
    agregarLinea(producto->proId, celdas);
}

void LineasDocumento::QuitarCantidad()
{
    QTreeWidgetItem *item = m_lista->currentItem();
    if (m_lista->topLevelItemCount() == 0 || !item)
        return;
    const int proId = item->data(Codigo, Qt::UserRole).toString().mid(1).trimmed().toInt();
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
    const std::optional<double> quitar = respuesta ? leerNumero(*respuesta) : std::nullopt;
    if (!quitar)
        return;
    if (*quitar <= 0) {
        aviso(QStringLiteral("La cantidad a quitar debe ser un número mayor que cero"));
        return;
    }
    const double cantidad = leerNumero(item->text(Cantidad)).value_or(0);
    if (*quitar >= cantidad) {
        delete item;
        return;
    }
    const double resto = cantidad - *quitar;
    item->setText(Cantidad, textoNumero(resto));
    item->setText(SubTotal, textoNumero(resto * leerNumero(item->text(Importe)).value_or(0)));
}

void LineasDocumento::agregarLinea(int proId, const QStringList &celdas)
{
    auto *item = new QTreeWidgetItem(m_lista, celdas);
    item->setData(Codigo, Qt::UserRole, QStringLiteral("P") + QString::number(proId));
}

void LineasDocumento::cargarGuardadas(const LineasGuardadas &origen, int id)
{
    m_lista->clear();
    Recordset filas;
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.%1, L.%2, L.%3, L.LotId, P.ProCodigo, "
                                       "P.ProDescripcion, P.ProIVA FROM %4 L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.%5 = ?")
                            .arg(origen.importe, origen.cantidad, origen.movido, origen.tabla,
                                 origen.campoDocumento),
                        filas, {id}))
        return;
    const auto texto = [](const QVariant &valor) {
        return valor.isNull() ? QString() : valor.toString();
    };
    for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
        const double importe = filas.value(1).toDouble();
        const double cantidad = filas.value(2).toDouble();
        const bool movida = filas.value(3).toInt() != 0;
        const QVariant iva = filas.value(7);
        agregarLinea(filas.value(0).toInt(),
                     {texto(filas.value(5)), texto(filas.value(6)),
                      iva.isNull() ? QString() : numeroLinea(iva.toDouble()), numeroLinea(importe),
                      numeroLinea(cantidad), numeroLinea(cantidad * importe),
                      movida ? QStringLiteral("Si") : QStringLiteral("No"),
                      movida ? texto(filas.value(4)) : QString()});
    }
    CerrarRecordset(filas);
}

QList<LineaDocumento> LineasDocumento::lineas() const
{
    QList<LineaDocumento> todas;
    for (int fila = 0; fila < m_lista->topLevelItemCount(); ++fila) {
        const QTreeWidgetItem *item = m_lista->topLevelItem(fila);
        LineaDocumento l;
        l.proId = item->data(Codigo, Qt::UserRole).toString().mid(1).toInt();
        l.descripcion = item->text(Producto);
        l.importe = leerNumero(item->text(Importe)).value_or(0);
        l.cantidad = leerNumero(item->text(Cantidad)).value_or(0);
        l.movido = item->text(Movido) == QLatin1String("Si");
        l.lote = item->text(Lote).trimmed().toInt();
        if (reglas().otroLote)
            l.otroLote = item->text(OtroLote).trimmed().toInt();
        todas.append(l);
    }
    return todas;
}

void LineasDocumento::marcarMovida(int posicion)
{
    if (QTreeWidgetItem *item = m_lista->topLevelItem(posicion))
        item->setText(Movido, QStringLiteral("Si"));
}

} // namespace pexalo
