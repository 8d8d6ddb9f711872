/*
 * Produces the Word document of a quote. ruta builds the target path from the quote's number,
 * lineasGuardadas reads a stored quote's lines with their product descriptions, and generar fills
 * a template's bookmarks and saves it. generar writes every bookmark through one lambda, then asks
 * the document for missing bookmarks. Each optional QString it returns is a failure message;
 * nothing means the document was saved.
 */
#include "DocumentoPresupuesto.h"

#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "core/NumeroTecleado.h"
#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "office/DocumentoWord.h"
#include "platform/Carpetas.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace pexalo {

std::optional<QString> DocumentoPresupuesto::ruta(const QString &carpeta, const QString &numero)
{
    // The number is typed text: it must name a file inside the folder.
    if (!nombreArchivoAdmitido(numero))
        return std::nullopt;
    // For the number "123", the path is "123.docx" inside the folder.
    return QDir(carpeta).filePath(numero + QStringLiteral(".docx"));
}

std::optional<QList<LineaDocumentoPresupuesto>> DocumentoPresupuesto::lineasGuardadas(int preId)
{
    Recordset filas;
    // The LEFT JOIN keeps a line whose product row is gone, with an empty description. No ORDER BY
    // is given, and a failed query gives nothing.
    if (!AbrirRecordset(QStringLiteral("SELECT L.PreProCantidad, P.ProDescripcion, L.PreProPrecio "
                                       "FROM presupuestos_productos L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.PreId = ?"),
                        filas, {preId}))
        return std::nullopt;
    QList<LineaDocumentoPresupuesto> lineas;
    for (; !filas.eof(); filas.moveNext()) {
        const QVariant descripcion = filas.value(1);
        lineas.append({filas.value(0).toDouble(),
                       descripcion.isNull() ? QString() : descripcion.toString(),
                       filas.value(2).toDouble()});
    }
    CerrarRecordset(filas);
    return lineas;
}

std::optional<QString> DocumentoPresupuesto::generar(const QString &plantilla,
                                                     const QString &destino,
                                                     const DatosDocumentoPresupuesto &datos,
                                                     const QList<LineaDocumentoPresupuesto> &lineas)
{
    // The quote form's messages are Spanish whatever the language.
    DocumentoWord documento(IdiomaMensajes::Espanol);
    // Failures from here on return the document's message as the result.
    if (!documento.abrir(plantilla))
        return documento.error();
    // Every bookmark written here is one the document needs: a template that
    // lacks one gives no document.
    const auto escribir = [&documento](const QString &marcador, const QString &texto) {
        documento.escribirEnMarcador(marcador, texto);
    };
    escribir(QStringLiteral("txtLugar"), datos.lugar);
    // The date is printed in the current locale's long format.
    escribir(QStringLiteral("txtFecha"), localeActual().toString(datos.fecha, QLocale::LongFormat));
    escribir(QStringLiteral("txtNumero"), datos.numero);
    escribir(QStringLiteral("txtSaludo"), datos.saludo);
    escribir(QStringLiteral("txtCliente"), datos.cliente);
    for (int k = 0; k < 3; ++k)
        escribir(QStringLiteral("txtParrafo%1").arg(k + 1), datos.parrafos[k]);

    // Each total is the sum of the figures printed above it.
    ImporteImpreso totalProductos;
    // Lines past lineasMaximas are neither printed nor added to the product total.
    for (int n = 1; n <= lineas.size() && n <= lineasMaximas; ++n) {
        const LineaDocumentoPresupuesto &linea = lineas.at(n - 1);
        const ImporteImpreso subTotal = ImporteImpreso::producto(linea.cantidad, linea.precio);
        escribir(QStringLiteral("txtCantidad%1").arg(n), textoCantidad(linea.cantidad));
        escribir(QStringLiteral("txtProducto%1").arg(n), linea.producto);
        // The price is always printed with two decimals.
        escribir(QStringLiteral("txtPrecio%1").arg(n), textoDecimal(linea.precio, 2));
        escribir(QStringLiteral("txtSubTotal%1").arg(n), subTotal.texto());
        totalProductos += subTotal;
    }
    escribir(QStringLiteral("txtTotalProductos"), totalProductos.texto());

    ImporteImpreso totalOtros;
    // The other-costs section is filled only when some concept is non-empty. Otherwise its table,
    // found by txtConcepto1, is removed, and the total below prints the zero amount.
    const bool conOtros = std::any_of(datos.conceptos.begin(), datos.conceptos.end(),
                                      [](const QString &c) { return !c.isEmpty(); });
    if (conOtros) {
        for (int k = 0; k < 3; ++k) {
            const QString n = QString::number(k + 1);
            // An amount is money like the totals, read as the save reads it;
            // what is no number, as typed.
            const std::optional<double> importe
                = leerNumeroTecleado(datos.importes[k], Coma::Agrupa).numero();
            // Text that is no number, such as "abc", is printed as typed and adds 0 to the total.
            const ImporteImpreso impreso(importe.value_or(0.0));
            escribir(QStringLiteral("txtConcepto") + n, datos.conceptos[k]);
            escribir(QStringLiteral("txtImporte") + n,
                     importe ? impreso.texto() : datos.importes[k]);
            escribir(QStringLiteral("txtMoneda") + n, datos.monedas[k]);
            totalOtros += impreso;
        }
    } else {
        documento.borrarTablaDeMarcador(QStringLiteral("txtConcepto1"));
    }
    escribir(QStringLiteral("txtTotalManoDeObra"), totalOtros.texto());

    // Without validity, the validity bookmarks are not written.
    if (datos.conVigencia) {
        escribir(QStringLiteral("txtTextoVigencia"), datos.textoVigencia);
        escribir(QStringLiteral("txtVigencia"), datos.diasVigencia);
    } else if (documento.tieneMarcador(QStringLiteral("txtDias"))) {
        // Only takes away what the template says of the days.
        escribir(QStringLiteral("txtDias"), QString());
    }
    escribir(QStringLiteral("txtDespedida"), datos.despedida);
    escribir(QStringLiteral("txtFirma"), datos.firma);

    // A template missing any written bookmark gives this message, and nothing is saved.
    const QString faltan = documento.errorDeMarcadores();
    if (!faltan.isEmpty())
        return faltan + QStringLiteral(" No se escribió el documento del presupuesto.");
    // A failed save returns the document's error; success returns nothing.
    if (!documento.guardar(destino))
        return documento.error();
    return std::nullopt;
}

} // namespace pexalo
