/*
 * Implements the save steps shared by stock documents on top of PasosTransaccion. guardar and
 * comprobar run a body and show its result once; the other methods are steps a body chains, each
 * returning false after a refusal or failure so the body can stop. Stock results become refusals
 * or failures, products are read in one statement, numbers and widths are checked before writing,
 * and account movements return their keys.
 */
#include "GuardadoDocumento.h"

#include "DivisionDocumentos.h"

#include "core/Formatos.h"
#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/LimiteNumerico.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/TextoAlmacenable.h"

#include <QStringList>

#include <cmath>

namespace pexalo {
namespace {

// The refusal or failure of a body, once nothing holds locks.
bool mostrar(const ResultadoPasos &resultado)
{
    // Shown with the critical icon for refusals and failures alike; guardar returns its value.
    return MostrarResultadoPasos(resultado, MessageIcon::Critical);
}

} // namespace

GuardadoDocumento::GuardadoDocumento(DatabaseConnection &connection, Operacion operacion)
    : PasosTransaccion(connection, operacion)
    , m_stock(connection)
{
}

bool GuardadoDocumento::guardar(const std::function<bool()> &cuerpo)
{
    // Shown once the transaction has ended, so that no box waits while it holds locks.
    return mostrar(enTransaccion(cuerpo));
}

bool GuardadoDocumento::comprobar(const std::function<bool()> &cuerpo)
{
    // A check runs outside any transaction, so nothing needs rolling back: a failing body only has
    // its recorded result shown.
    if (cuerpo())
        return true;
    // A body stops with its reason recorded.
    Q_ASSERT(!resultado().ok());
    mostrar(resultado());
    return false;
}

bool GuardadoDocumento::mover(const ResultadoStock &resultado)
{
    // Maps the three kinds of stock result: none passes, a refusal is shown under "Verifique" in
    // the language the movement chose, and a database failure carries the movement's message when
    // it has one.
    switch (resultado.falla) {
    case ResultadoStock::Falla::Ninguna: return true;
    case ResultadoStock::Falla::Rechazo:
        return rechazar(resultado.motivo, QStringLiteral("Verifique"), resultado.idioma);
    case ResultadoStock::Falla::BaseDatos:
        return resultado.motivo.isEmpty() ? fallar() : fallar(resultado.motivo, resultado.detalle);
    }
    return false;
}

bool GuardadoDocumento::leerProductos(const QList<LineaDocumento> &lineas,
                                      QHash<int, DatosProducto> &productos)
{
    // An IN list needs at least one placeholder, so an empty document reads nothing and leaves
    // productos unchanged.
    if (lineas.isEmpty())
        return true;
    QStringList marcas;
    QVariantList ids;
    // One placeholder per line, repeats included: two lines of one product bind its id twice and
    // still return one row.
    for (const LineaDocumento &linea : lineas) {
        marcas.append(QStringLiteral("?"));
        ids.append(linea.proId);
    }
    Recordset filas;
    if (!leer(QStringLiteral("SELECT ProId, ProCosto, ProMoneda, ProIVA, ProUnidadMedida FROM "
                             "productos WHERE ProId IN (%1)")
                  .arg(marcas.join(QStringLiteral(", "))),
              ids, filas))
        return false;
    for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
        // Only products found get an entry; a line whose product is gone reads the zero-valued
        // DatosProducto from value().
        DatosProducto &datos = productos[filas.value(0).toInt()];
        datos.costo = filas.value(1).toDouble();
        datos.moneda = filas.value(2).isNull() ? QString() : filas.value(2).toString();
        datos.iva = filas.value(3).toDouble();
        datos.unidad = filas.value(4).isNull() ? QString() : filas.value(4).toString();
    }
    return true;
}

bool GuardadoDocumento::conLote(const LineaDocumento &linea)
{
    if (linea.lote != 0)
        return true;
    return rechazar(Traducir(QStringLiteral("El producto %1 no tiene Lote. Quítelo y vuelva a "
                                            "agregarlo eligiendo su Lote."))
                        .arg(linea.descripcion));
}

bool GuardadoDocumento::cifrasAdmitidas(const QList<LineaDocumento> &lineas, double otrosImportes)
{
    double total = otrosImportes;
    bool admitidas = numeroAdmitido(otrosImportes);
    for (const LineaDocumento &linea : lineas) {
        const double totalLinea = linea.importe * linea.cantidad;
        total += totalLinea;
        admitidas = admitidas && numeroAdmitido(linea.importe) && numeroAdmitido(linea.cantidad)
            && numeroAdmitido(totalLinea);
    }
    return (admitidas && numeroAdmitido(total)) || rechazar(mensajeFueraDeRango());
}

bool GuardadoDocumento::numerosDeDocumentos(const QString &numeroTipeado, qsizetype lineas,
                                            int largo, QStringList &numeros)
{
    // The out parameter is set only when every number fits; a refusal leaves numeros untouched.
    const std::optional<QStringList> hechos
        = pexalo::numerosDeDocumentos(numeroTipeado, int(lineas));
    if (!hechos)
        return rechazar(numeroNoConsecutivo());
    for (const QString &numero : *hechos) {
        if (!cabe(numero, largo))
            return false;
    }
    numeros = *hechos;
    return true;
}

bool GuardadoDocumento::lineasNuevas(const QList<LineaDocumento> &lineas, int documento,
                                      bool nuevo, const QString &existe, QList<bool> &guardar)
{
    // One flag per line in list order, rebuilt from empty on each call.
    guardar.clear();
    for (const LineaDocumento &linea : lineas) {
        bool nueva = true;
        if (!nuevo) {
            // A stored document asks the saved query for each line; no row at all
            // (absolutePosition below 1), or a first column of 0, marks the line as new.
            Recordset cuenta;
            if (!consulta(existe, {documento, linea.proId}, &cuenta))
                return false;
            nueva = cuenta.absolutePosition() < 1 || cuenta.value(0).toInt() == 0;
        }
        guardar.append(nueva);
    }
    return true;
}

bool GuardadoDocumento::movimientoCliente(const QString &concepto, const QDate &fecha, double debe,
                                          double haber, int venId, int *ctaId)
{
    if (!consulta(QStringLiteral("cuenta_corriente_insertar"),
                  {concepto, fecha, debe, haber, venId}))
        return false;
    // Without ctaId the insert alone decides; with it, the engine's last key is stored and must be
    // positive.
    return !ctaId || (*ctaId = ultimoId()) > 0;
}

bool GuardadoDocumento::movimientoProveedor(const QString &concepto, const QDate &fecha,
                                            double haber, double debe, int facId, int *ctaId)
{
    if (!consulta(QStringLiteral("cuenta_corriente_proveedor_insertar"),
                  {concepto, fecha, haber, debe, facId}))
        return false;
    return !ctaId || (*ctaId = ultimoId()) > 0;
}

// Counted as the engines count a column's width: in characters, of the text
// as it will be stored.
bool GuardadoDocumento::cabe(const QString &texto, int largo)
{
    if (caracteres(texto) <= largo)
        return true;
    return rechazar(Traducir(QStringLiteral("El texto \"%1\" es demasiado largo: admite %2 "
                                            "caracteres como máximo."))
                        .arg(texto)
                        .arg(largo));
}

bool GuardadoDocumento::actualizarContacto(const DatosContacto &datos)
{
    // The widths of EmpNombreFantasia, EmpRuc and EmpDireccion.
    if (!cabe(datos.nombreFantasia, 30) || !cabe(datos.ruc, 20) || !cabe(datos.direccion, 50))
        return false;
    // Runs only after all three values fit, updating the contact by its EmpId.
    return ejecutar(QStringLiteral("UPDATE contactos SET EmpNombreFantasia = ?, EmpRUC = ?, "
                                   "EmpDireccion = ? WHERE EmpId = ?"),
                    {datos.nombreFantasia, datos.ruc, datos.direccion, datos.empId});
}

double GuardadoDocumento::importeLinea(double cantidad, double precio, double iva)
{
    // 2 units at 10 with VAT 22 give 2 × 10 × 1.22 = 24.4.
    return cantidad * precio * (1 + iva / 100);
}

double GuardadoDocumento::totalLinea(double cantidad, double precio, double iva)
{
    // A rate of 0 or below applies no VAT: 2 × 10 at -5 stays 20, where importeLinea would give
    // 19.
    return iva > 0 ? importeLinea(cantidad, precio, iva) : cantidad * precio;
}

bool GuardadoDocumento::esCredito(const QString &tipoDocumento)
{
    // Exact, case-sensitive comparison; any other type text counts as not credit.
    return tipoDocumento == QStringLiteral("Crédito")
        || tipoDocumento == QStringLiteral("Crédito - Con tarjeta");
}

QString GuardadoDocumento::cantidadConcepto(double cantidad)
{
    QString digitos = numeroConPunto(std::fabs(cantidad));
    // A magnitude below one drops its leading zero: "0.5" becomes ".5".
    if (digitos.startsWith(QLatin1String("0.")))
        digitos.remove(0, 1);
    // signbit plus the non-zero test gives -0.0 a blank, as for 0, and any negative quantity a
    // minus.
    return (std::signbit(cantidad) && cantidad != 0 ? QStringLiteral("-") : QStringLiteral(" "))
        + digitos;
}

QString GuardadoDocumento::conceptoLinea(const QString &descripcion, double cantidad,
                                         const QString &unidad)
{
    return descripcion + QLatin1Char(' ') + cantidadConcepto(cantidad) + QLatin1Char(' ') + unidad;
}

bool GuardadoDocumento::guardarDatosCliente()
{
    const QString pregunta
        = QStringLiteral("¿Desea guardar los cambios realizados a los datos del cliente?");
    // Blocks on a Yes/No box; any answer other than Yes declines.
    return showMessage(pregunta, QStringLiteral("Guardar Cliente"), MessageIcon::Question,
                       MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

} // namespace pexalo
