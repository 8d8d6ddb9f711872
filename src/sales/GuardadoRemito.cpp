#include "GuardadoRemito.h"

#include "documents/GuardadoDocumento.h"

#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"
#include "data/Recordset.h"

#include <QHash>
#include <QStringList>

namespace pexalo {

const QString ventasDelRemito = QStringLiteral(
    "SELECT VenNumero, VenId FROM ventas WHERE RemNumero = ? AND VenAnulada = 0 ORDER BY VenId");

namespace {

// The stored note is claimed for the edit: its annulled flag goes from 0 to
// a value no statement reads, locking the row, and Remito_Actualizar sets it
// back to 0. An annulment on another workstation waits for this save and then
// finds a live note, so the edit can never bring an annulled note back.
bool reclamar(GuardadoDocumento &pasos, int remId, int &depIdOrigen, int &depIdDestino,
              QString &numero)
{
    int filas = 0;
    if (!pasos.ejecutar(QStringLiteral("UPDATE remitos SET RemAnulado = 2 "
                                       "WHERE RemId = ? AND RemAnulado = 0"),
                        {remId}, &filas))
        return false;
    Recordset nota;
    if (!pasos.leer(QStringLiteral("SELECT RemAnulado, DepIdDestino, DepIdOrigen, RemNumero "
                                   "FROM remitos WHERE RemId = ?"),
                    {remId}, nota))
        return false;
    if (nota.absolutePosition() < 1)
        return pasos.rechazar(Traducir(
            QStringLiteral("El remito ya no existe: otro usuario lo eliminó. No se guardó nada.")));
    if (filas != 1)
        return pasos.rechazar(Traducir(
            QStringLiteral("Este remito está anulado y no puede modificarse. No se guardó nada.")));
    depIdDestino = nota.value(1).toInt();
    depIdOrigen = nota.value(2).toInt();
    numero = numeroDocumento(nota.value(3).toString());
    return true;
}

// Sales name their note by its number: a note a live sale invoiced keeps it,
// or a sale from the renamed note would invoice its goods again. The note is
// claimed first, so a sale from it saved meanwhile is seen here.
bool numeroCambiable(GuardadoDocumento &pasos, const QString &guardado, const QString &nuevo)
{
    if (guardado.isEmpty() || guardado == nuevo)
        return true;
    return pasos.rechazarSiHay(ventasDelRemito, {guardado},
                               Traducir(QStringLiteral("No es posible cambiar el número del "
                                                       "remito porque la venta %1 lo facturó. "
                                                       "Anule primero la venta.")));
}

// The three texts of the note; a new note writes only those holding text.
bool guardarTextos(GuardadoDocumento &pasos, const Remito &remito, int remId, bool nuevo)
{
    const QList<QPair<QString, QString>> textos = {
        {QStringLiteral("RemObservaciones"), remito.observaciones},
        {QStringLiteral("RemNumFicha"), remito.numFicha},
        {QStringLiteral("RemFicha"), remito.ficha},
    };
    for (const auto &[columna, texto] : textos) {
        if (nuevo && texto.isEmpty())
            continue;
        if (!pasos.ejecutar(QStringLiteral("UPDATE remitos SET %1 = ? WHERE RemId = ?").arg(columna),
                            {texto, remId}))
            return false;
    }
    return true;
}

} // namespace

GuardadoRemito::GuardadoRemito(DatabaseConnection &connection)
    : m_db(connection)
{
}

bool GuardadoRemito::guardar(Remito &remito)
{
    const bool nuevo = remito.remId == 0;
    // Sales name the note, and the note its quote, by these numbers.
    const QString numero = numeroDocumento(remito.numero);
    const QString preNumero = numeroDocumento(remito.preNumero);
    QList<LineaDocumento> lineas = remito.lineas;
    int remId = remito.remId;
    GuardadoDocumento pasos(m_db);
    const bool guardado = pasos.guardar([&]() -> bool {
        // The observations' column is 255 wide; the other two texts are wider.
        if (!pasos.cabe(remito.observaciones, 255) || !pasos.cifrasAdmitidas(lineas))
            return false;
        int origen = remito.depIdOrigen;
        int destino = remito.depIdDestino;
        QString numeroGuardado;
        if (nuevo) {
            if (!pasos.consulta(QStringLiteral("Remito_Insertar"),
                                {numero, remito.fecha, remito.depIdOrigen, destino,
                                 preNumero, remito.empId, remito.secId,
                                 remito.solicitante, remito.login}))
                return false;
            remId = pasos.ultimoId();
            if (remId == 0)
                return false;
        } else if (!reclamar(pasos, remId, origen, destino, numeroGuardado)
                   || !numeroCambiable(pasos, numeroGuardado, numero)
                   || !pasos.consulta(QStringLiteral("Remito_Actualizar"),
                                      {numero, remito.fecha, preNumero,
                                       remito.empId, remito.secId, remito.solicitante,
                                       remito.login, remId, 0})) {
            return false;
        }
        if (!guardarTextos(pasos, remito, remId, nuevo))
            return false;
        QHash<int, DatosProducto> productos;
        if (!pasos.leerProductos(lineas, productos))
            return false;
        // The lines stored (and moved) now: all of a new note, those an edit adds.
        QList<bool> guardarLineas;
        if (!pasos.lineasNuevas(lineas, remId, nuevo, QStringLiteral("Remitos_Productos_Existe"),
                                guardarLineas))
            return false;
        FilasStock filas;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            if (guardarLineas.at(i)) {
                const LineaDocumento &linea = lineas.at(i);
                filas.totales.append({origen, linea.proId, false});
                filas.totales.append({destino, linea.proId, true});
                filas.lotes << linea.lote << linea.otroLote;
            }
        }
        if (!pasos.mover(pasos.stock().tomarEnOrden(filas)))
            return false;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            LineaDocumento &linea = lineas[i];
            if (!guardarLineas.at(i))
                continue;
            if (!pasos.conLote(linea))
                return false;
            const DatosProducto producto = productos.value(linea.proId);
            const ResultadoStock movimiento = pasos.stock().bajaRemito(
                remId, destino, {linea.proId, linea.lote, linea.cantidad}, linea.otroLote);
            if (!pasos.mover(movimiento)
                || !pasos.consulta(QStringLiteral("Remito_Producto_Insertar"),
                                   {remId, linea.proId, linea.importe, producto.costo,
                                    producto.moneda, producto.iva, linea.cantidad,
                                    movimiento.banderaMovido(), linea.lote}))
                return false;
            linea.movido = movimiento.movido;
        }
        return true;
    });
    if (!guardado)
        return false;
    remito.remId = remId;
    remito.lineas = lineas;
    return true;
}

} // namespace pexalo
