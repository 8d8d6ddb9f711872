/*
 * Prints a sale or a sales return through a Word template, then records which lines went out.
 * `tablasDe` picks the template and the table and column names for the document's `Clase`, and
 * `imprimir` splices them into its SQL. `imprimir` reads the unprinted lines and writes the
 * header, up to fifteen lines and the totals into bookmarks. It saves the file to a temporary
 * folder and hands it to `SalidaDocumentos`, then marks the lines it wrote in one transaction.
 * `imprimirDocumentoVenta` runs that print under a progress window, shows any failure, and then
 * asks the questions of `anularTrasImpresion`, which may annul the document.
 */
#include "ImpresionVenta.h"

#include "DevolucionVenta.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/FuncionesComunes.h"
#include "core/ImporteImpreso.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "forms/ProgresoTrabajo.h"
#include "office/DocumentoWord.h"
#include "platform/MessageSink.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace pexalo {
namespace {

// The lines a print takes at most: the template has fifteen rows.
constexpr int lineasImpresas = 15;

// The names that differ between a sale and a return: the template file, the line table, and that
// table's document-id, quantity, price and printed-flag columns. They go into the queries as text,
// not as bound values.
struct Tablas {
    QString plantilla;
    QString lineas;
    QString id;
    QString cantidad;
    QString precio;
    QString impreso;
};

// Only `Venta` gets the sale's names; the other class, `DevolucionVenta`, gets the return's.
Tablas tablasDe(ImpresionVenta::Clase clase)
{
    if (clase == ImpresionVenta::Clase::Venta)
        return {QStringLiteral("factura.dotx"), QStringLiteral("ventas_productos"),
                QStringLiteral("VenId"), QStringLiteral("VenProCantidad"),
                QStringLiteral("VenProPrecio"), QStringLiteral("VenProFacturado")};
    return {QStringLiteral("devolucion.dotx"), QStringLiteral("ventas_devoluciones_productos"),
            QStringLiteral("DevId"), QStringLiteral("DevProCantidad"),
            QStringLiteral("DevProPrecio"), QStringLiteral("DevProFacturado")};
}

// A null column (a line whose product row is gone, a missing VAT) prints as empty text.
QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Only a reference to the connection is kept, so the connection must outlive this object.
ImpresionVenta::ImpresionVenta(DatabaseConnection &connection, Clase clase,
                               ComandosSalida comandos)
    : m_db(connection)
    , m_clase(clase)
    , m_comandos(std::move(comandos))
{
}

// The database folder from `estado()` joined with the class's file, e.g. that folder's
// `factura.dotx` for a sale.
QString ImpresionVenta::plantilla() const
{
    return QDir(estado().CarpetaBaseDatos).filePath(tablasDe(m_clase).plantilla);
}

// The flag is cleared first, so every early return below reports "not sent".
std::optional<QString> ImpresionVenta::imprimir(const DocumentoImpreso &documento,
                                                bool *quizaEnviado)
{
    if (quizaEnviado)
        *quizaEnviado = false;
    const Tablas t = tablasDe(m_clase);
    DocumentoWord word;
    // A missing file gets its own message naming the full path, before `DocumentoWord` is asked to
    // open it.
    if (!QFileInfo::exists(plantilla()))
        return Traducir(QStringLiteral("No se ha encontrado la plantilla %1.")).arg(plantilla());
    if (!word.abrir(plantilla()))
        return word.error();

    // Every bookmark written here is one the document needs: a template that
    // lacks one prints nothing and marks nothing.
    word.escribirEnMarcador(QStringLiteral("txtNumero"),
                            documento.tipoDocumento + QLatin1Char(' ') + documento.numero);
    word.escribirEnMarcador(QStringLiteral("txtCliente"), documento.cliente);
    // With no RUC, the final-consumer box gets an "X" instead, and the RUC bookmark is left
    // untouched.
    if (!documento.ruc.isEmpty())
        word.escribirEnMarcador(QStringLiteral("txtRUC"), documento.ruc);
    else
        word.escribirEnMarcador(QStringLiteral("txtConsumoFinal"), QStringLiteral("X"));
    word.escribirEnMarcador(QStringLiteral("txtDireccion"), documento.direccion);
    word.escribirEnMarcador(QStringLiteral("txtFecha"),
                            localeActual().toString(documento.fecha, QLocale::ShortFormat));

    Recordset lineas;
    // Only this document's lines whose printed flag is 0, ordered by `ProId`. The LEFT JOIN keeps
    // a line whose product is gone, with a null description and VAT. The loop reads the columns by
    // position 0 to 4.
    if (!m_db.execute(QStringLiteral("SELECT L.ProId, L.%1, L.%2, P.ProDescripcion, P.ProIVA "
                                     "FROM %3 L LEFT JOIN productos P ON P.ProId = L.ProId "
                                     "WHERE L.%4 = 0 AND L.%5 = ? ORDER BY L.ProId")
                          .arg(t.cantidad, t.precio, t.lineas, t.impreso, t.id),
                      {documento.id}, &lineas)
             .ok)
        return Traducir(QStringLiteral("No se pudieron leer las líneas del documento."));
    // The `ProId`s of the lines written. Only these are marked later, so with 18 unprinted lines
    // the last 3 stay unprinted for the next print.
    QVariantList impresas;
    // Each total is the sum of the figures printed above it.
    ImporteImpreso subtotal;
    for (lineas.moveFirst(); !lineas.eof() && impresas.size() < lineasImpresas;
         lineas.moveNext()) {
        // Bookmark suffixes start at 1: the first line fills `txtCantidad1`, `txtProducto1` and so
        // on.
        const QString i = QString::number(impresas.size() + 1);
        const double cantidad = lineas.value(1).toDouble();
        const double precio = lineas.value(2).toDouble();
        const QVariant tasa = lineas.value(4);
        bool tasaNumerica = false;
        // A numeric rate prints as a quantity; a non-numeric one prints as its raw text, and a
        // null one prints as nothing.
        const double tasaIva = tasa.toDouble(&tasaNumerica);
        word.escribirEnMarcador(QStringLiteral("txtCantidad") + i, textoCantidad(cantidad));
        word.escribirEnMarcador(QStringLiteral("txtProducto") + i, texto(lineas.value(3)));
        word.escribirEnMarcador(QStringLiteral("txtIVA") + i,
                                tasaNumerica && !tasa.isNull() ? textoCantidad(tasaIva)
                                                                : texto(tasa));
        // The amount as printed, not the raw product, is what the subtotal adds up, so the paper's
        // sums match.
        const ImporteImpreso importe = ImporteImpreso::producto(cantidad, precio);
        word.escribirEnMarcador(QStringLiteral("txtPrecio") + i, textoDecimal(precio, 2));
        word.escribirEnMarcador(QStringLiteral("txtSubTotal") + i, importe.texto());
        subtotal += importe;
        impresas.append(lineas.value(0));
    }
    // The VAT is taken from the printed subtotal at the current `PorcentajeIva`.
    const ImporteImpreso iva = subtotal.porcentaje(estado().PorcentajeIva);
    word.escribirEnMarcador(QStringLiteral("txtSubTotal"), subtotal.texto());
    word.escribirEnMarcador(QStringLiteral("txtIVA"), iva.texto());
    word.escribirEnMarcador(QStringLiteral("txtTotal"), (subtotal + iva).texto());
    // Checked only after every write, so the message can name each missing bookmark. It returns
    // before saving, so nothing is sent or marked.
    const QString faltan = word.errorDeMarcadores();
    if (!faltan.isEmpty())
        return Traducir(QStringLiteral("%1 El documento no se imprimió.")).arg(faltan);

    // `QTemporaryDir` removes itself and the saved file when this function returns. The file
    // therefore exists only while the print command runs.
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("documento %1.docx").arg(documento.id));
    if (!carpeta.isValid() || !word.guardar(archivo))
        return word.error();
    bool incierto = false;
    SalidaDocumentos salida(m_comandos);
    salida.mientrasEspera = mientrasImprime;
    // Two copies. `incierto` comes back true when the command failed but may already have queued
    // the job.
    const std::optional<QString> envio = salida.imprimir(archivo, 2, &incierto);
    // A plain failure returns its reason with nothing marked, so the same lines print next time.
    if (envio && !incierto)
        return envio;

    // Sent, or perhaps sent: its lines are printed, whatever the user says of
    // the paper, so that a print that did come out never comes out again.
    if (quizaEnviado)
        *quizaEnviado = incierto;
    // One UPDATE per printed line inside a single transaction. Once `ok` turns false, the `&&`
    // skips every remaining UPDATE, and the commit is not tried.
    Transaction marcado(m_db);
    bool ok = marcado.begun();
    for (const QVariant &proId : std::as_const(impresas)) {
        ok = ok
            && m_db.execute(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ? AND ProId = ?")
                                .arg(t.lineas, t.impreso, t.id),
                            {documento.id, proId})
                   .ok;
    }
    // An uncertain send that also could not be marked returns both reasons joined by a newline. A
    // clean send that could not be marked gets its own message.
    if (!ok || !marcado.commit()) {
        if (envio)
            return *envio + u'\n'
                + Traducir(QStringLiteral("Sus líneas no se pudieron marcar como impresas."));
        return Traducir(QStringLiteral("El documento se imprimió, pero sus líneas no se pudieron "
                                       "marcar como impresas."));
    }
    // Empty after a clean send; after an uncertain one, the send's reason, with `*quizaEnviado`
    // set true.
    return envio;
}

// A Yes to "printed correctly" ends at once with `false`. Otherwise the annul question comes next,
// then the administrator's confirmation; any refusal returns `false`. A return is annulled through
// `anularDevolucionVenta`, any other type through `AnularDocumento`.
bool anularTrasImpresion(DocumentoAnulable tipoAnulacion, int id,
                         const std::function<bool()> &confirmarAdministrador)
{
    if (showMessage(Traducir(QStringLiteral("¿El documento se imprimió correctamente?")),
                    Traducir(QStringLiteral("Confirme resultado")), MessageIcon::Question,
                    MessageButtons::YesNo)
        == MessageAnswer::Yes)
        return false;
    if (showMessage(Traducir(QStringLiteral("¿Desea anular el documento y crear uno nuevo?")),
                    Traducir(QStringLiteral("Anular")), MessageIcon::Question,
                    MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return false;
    if (!confirmarAdministrador())
        return false;
    return tipoAnulacion == DocumentoAnulable::DevolucionVenta ? anularDevolucionVenta(id)
                                                               : AnularDocumento(tipoAnulacion, id);
}

// Without a main connection it returns `false` and shows nothing.
bool imprimirDocumentoVenta(ImpresionVenta::Clase clase, const DocumentoImpreso &documento,
                            const std::function<bool()> &confirmarAdministrador)
{
    if (!ConexionPrincipal())
        return false;
    // The block makes `progreso` go out of scope before any message is shown, so the progress
    // window closes first. Its `latido` is what runs while the print command waits.
    bool quizaImpreso = false;
    std::optional<QString> fallo;
    {
        // The converter and the print command may take tens of seconds: the
        // window says so and keeps painting, and no other takes a click.
        ProgresoTrabajo progreso(
            {applicationTitle(), Traducir(QStringLiteral("Imprimiendo el documento...")), false});
        ImpresionVenta impresion(*ConexionPrincipal(), clase);
        impresion.mientrasImprime = progreso.latido();
        fallo = impresion.imprimir(documento, &quizaImpreso);
    }
    // A failed print that surely did not go out ends here with no questions. A clean print, or one
    // that may have come out, goes on to the questions.
    if (fallo) {
        showMessage(*fallo, Traducir(QStringLiteral("Atención")), MessageIcon::Warning);
        // Perhaps printed: the user, having looked at the print queue, says.
        if (!quizaImpreso)
            return false;
    }
    // The class maps to the annulment type: `Venta` to `Venta`, `DevolucionVenta` to
    // `DevolucionVenta`.
    return anularTrasImpresion(clase == ImpresionVenta::Clase::Venta
                                   ? DocumentoAnulable::Venta
                                   : DocumentoAnulable::DevolucionVenta,
                               documento.id, confirmarAdministrador);
}

} // namespace pexalo
