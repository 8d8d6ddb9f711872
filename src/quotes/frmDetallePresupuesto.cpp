/*
 * Runs the quote entry form on top of DocumentoBase. The constructor sets the base up for quotes
 * with the quote statement, then wires the product lines to the quantity dialog, the customer box
 * to its pick list and the validity box to its two fields. The overrides fill the header and lines
 * of a stored quote, reset the validity for a new one and store the quote. A successful store is
 * followed by writing the quote document from the same controls and the stored lines. Imprimir,
 * Modificar and Enviar all start from documentoGuardado, which maps the number shown to its
 * document in the quotes folder.
 */
#include "frmDetallePresupuesto.h"

#include "ui_frmDetallePresupuesto.h"

#include "AlmacenPresupuestos.h"
#include "DocumentoPresupuesto.h"
#include "frmAgregarProductoPresupuesto.h"

#include "core/Estado.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "forms/EnterAsTab.h"
#include "forms/LimiteTecleo.h"
#include "forms/ProgresoTrabajo.h"
#include "platform/MessageSink.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include <array>

namespace pexalo {
namespace {

// The customer a box holds, beside its text (the customer's EmpId).
const char propiedadTag[] = "Tag";
// Caption of this form's warnings and errors.
const QString atencion = QStringLiteral("Atención");
// The validity text alIniciarNuevo proposes for a new quote.
const QString textoVigenciaPredeterminado = QStringLiteral("Plazo de vigencia de la oferta:");

// Refills a suggestion list from its statement, showing again what it showed;
// a statement the database refuses (its box has been shown) leaves it as it was.
void sugerir(QComboBox *combo, const QString &sql)
{
    // The edit text is read before clear(), because clearing the items also clears what the box
    // shows. It is put back afterwards with no item selected, so a text that is not in the new
    // list still stays.
    const QString mostrado = combo->currentText();
    Recordset filas;
    if (!AbrirRecordset(sql, filas))
        return;
    combo->clear();
    for (; !filas.eof(); filas.moveNext()) {
        const QString texto = filas.value(0).toString();
        // Null or empty values are skipped, so the list never offers a blank entry.
        if (!texto.isEmpty())
            combo->addItem(texto);
    }
    CerrarRecordset(filas);
    combo->setCurrentIndex(-1);
    combo->setEditText(mostrado);
}

void mostrarTexto(QComboBox *combo, const QString &texto)
{
    // Shows a stored text in an editable combo with no item selected, whether or not the text is
    // one of its suggestions.
    combo->setCurrentIndex(-1);
    combo->setEditText(texto);
}

} // namespace

frmDetallePresupuesto::frmDetallePresupuesto(QWidget *parent)
    : DocumentoBase(parent)
    , ui(std::make_unique<Ui::frmDetallePresupuesto>())
{
    ui->setupUi(this);
    ui->lvPrePro->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));
    ui->cmdBuscarProveedor->setText(QStringLiteral("..."));
    ConfiguracionDocumento configuracion = ConfiguracionDocumento::de(TipoDocumento::Presupuesto);
    // The quote's own statement replaces the one the Presupuesto configuration brings, before
    // iniciar takes the configuration.
    configuracion.sentenciaDocumento = AlmacenPresupuestos::sentenciaPresupuesto();
    iniciar(std::move(configuracion));
    limitarTecleo(ui->txtCliente, 20);
    for (QLineEdit *importe : {ui->txtImporte1, ui->txtImporte2, ui->txtImporte3})
        limitarTecleo(importe, 12);
    limitarTecleo(ui->txtTextoVigencia, 255);

    ui->fraFrames_1->configurar(QStringLiteral("o doble clic para agregar productos al presupuesto"),
                                false);
    m_lineas = new LineasDocumento(*this, TipoDocumento::Presupuesto, ui->lvPrePro);
    // Each product added to the quote asks its quantity through the quantity dialog. Only the
    // product id of the request is passed on.
    m_lineas->pedirLinea = [](QWidget *owner, const PedidoLinea &pedido) {
        return frmAgregarProductoPresupuesto::pedir(owner, pedido.proId);
    };
    // A quote moves no stock: its lines name no warehouse.
    ui->fraFrames_1->agregarA(*this, *m_lineas, [] { return 0; });

    elegirCliente = [](QWidget *owner, const QString &nombre) {
        return frmGrillaContactos::elegir(QStringLiteral("Clientes"), nombre, owner);
    };
    // Enter in the customer box opens the pick list, then moves on.
    EnterAsTab::actsOnEnter(ui->txtCliente);
    // Enter in the box and the "..." button both open the same pick list, seeded with the box's
    // text.
    connect(ui->txtCliente, &QLineEdit::returnPressed, this,
            &frmDetallePresupuesto::txtCliente_Pick);
    connect(ui->cmdBuscarProveedor, &QAbstractButton::clicked, this,
            &frmDetallePresupuesto::txtCliente_Pick);
    connect(ui->chkVigencia, &QCheckBox::toggled, this, &frmDetallePresupuesto::chkVigencia_Click);
    // Called once so that both validity fields start enabled or disabled to match the box, before
    // any toggle.
    chkVigencia_Click();
}

frmDetallePresupuesto::~frmDetallePresupuesto() = default;

void frmDetallePresupuesto::Actualizar()
{
    // Each statement is shared by three combos, so the three concepts and the three currencies
    // offer the same suggestions.
    const QString concepto = QStringLiteral("SELECT Concepto FROM V_PRESUPUESTOS_CONCEPTOS "
                                            "ORDER BY Concepto ASC");
    const QString moneda = QStringLiteral("SELECT Moneda FROM V_PRESUPUESTOS_MONEDAS "
                                          "ORDER BY Moneda ASC");
    sugerir(ui->dtcLugar, QStringLiteral("SELECT DISTINCT PreLugar FROM presupuestos "
                                         "ORDER BY PreLugar ASC"));
    sugerir(ui->dtcSaludo, QStringLiteral("SELECT DISTINCT PreSaludo FROM presupuestos "
                                          "ORDER BY PreSaludo ASC"));
    for (QComboBox *combo : {ui->dtcConcepto1, ui->dtcConcepto2, ui->dtcConcepto3})
        sugerir(combo, concepto);
    for (QComboBox *combo : {ui->dtcMoneda1, ui->dtcMoneda2, ui->dtcMoneda3})
        sugerir(combo, moneda);
    ui->fraFrames_1->cargar();
}

void frmDetallePresupuesto::CargarPre(int preid)
{
    cargarDocumento(preid);
}

QString frmDetallePresupuesto::proponerNumero(const std::optional<QVariant> &ultimo) const
{
    return AlmacenPresupuestos::numeroPropuesto(ultimo);
}

void frmDetallePresupuesto::llenarCabecera(const Recordset &fila)
{
    // The customer's EmpId goes into the Tag property beside the name, and GuardarDocumento reads
    // it back from there rather than from the text.
    const Presupuesto p = AlmacenPresupuestos::leer(fila);
    ui->txtFields_1->setText(p.numero);
    ui->txtCliente->setText(p.cliente);
    ui->txtCliente->setProperty(propiedadTag, QString::number(p.empId));
    ui->dtpFecha->setDate(p.fecha);
    mostrarTexto(ui->dtcSaludo, p.saludo);
    mostrarTexto(ui->dtcLugar, p.lugar);
    const std::array<QPlainTextEdit *, 3> parrafos{ui->rtbDescripcion1, ui->rtbDescripcion2,
                                                   ui->rtbDescripcion3};
    const std::array<QComboBox *, 3> conceptos{ui->dtcConcepto1, ui->dtcConcepto2,
                                               ui->dtcConcepto3};
    const std::array<QLineEdit *, 3> importes{ui->txtImporte1, ui->txtImporte2, ui->txtImporte3};
    const std::array<QComboBox *, 3> monedas{ui->dtcMoneda1, ui->dtcMoneda2, ui->dtcMoneda3};
    for (std::size_t k = 0; k < 3; ++k) {
        parrafos[k]->setPlainText(p.descripciones[k]);
        mostrarTexto(conceptos[k], p.otrosCostos[k].concepto);
        // The amount is shown with the same number formatting the product lines use.
        importes[k]->setText(LineasDocumento::textoNumero(p.otrosCostos[k].importe));
        mostrarTexto(monedas[k], p.otrosCostos[k].moneda);
    }
    ui->rtbDespedida->setPlainText(p.despedida);
    ui->rtbFirma->setPlainText(p.firma);
    mostrarVigencia(p.textoVigencia, p.vigencia);
}

void frmDetallePresupuesto::CargarLineas()
{
    // Lines are read from presupuestos_productos by PreId with their price and quantity columns.
    // The fifth field is left empty for quotes.
    m_lineas->cargarGuardadas({QStringLiteral("presupuestos_productos"), QStringLiteral("PreId"),
                               QStringLiteral("PreProPrecio"), QStringLiteral("PreProCantidad"),
                               QString()},
                              idDocumento());
}

void frmDetallePresupuesto::alIniciarNuevo()
{
    // Unticked with the default text and 30 days, so ticking the box on a new quote offers those
    // values.
    ui->chkVigencia->setChecked(false);
    ui->txtTextoVigencia->setText(textoVigenciaPredeterminado);
    ui->txtDiasVigencia->setText(QStringLiteral("30"));
    // Called directly because setChecked(false) emits no toggled when the box is already
    // unchecked.
    chkVigencia_Click();
}

void frmDetallePresupuesto::chkVigencia_Click()
{
    ui->txtTextoVigencia->setEnabled(ui->chkVigencia->isChecked());
    ui->txtDiasVigencia->setEnabled(ui->chkVigencia->isChecked());
}

void frmDetallePresupuesto::mostrarVigencia(const QString &texto, int dias)
{
    ui->txtTextoVigencia->setText(texto);
    ui->txtDiasVigencia->setText(QString::number(dias));
    // Ticked only for a positive number of days and a non-empty text. For example, 30 days with an
    // empty text, or 0 days with a text, opens with the box off.
    ui->chkVigencia->setChecked(dias > 0 && !texto.isEmpty());
    // Called for the same reason as in alIniciarNuevo: an unchanged box emits no toggled.
    chkVigencia_Click();
}

void frmDetallePresupuesto::txtCliente_Pick()
{
    mostrarEleccion(elegirCliente(this, ui->txtCliente->text()), ui->txtCliente);
}

SalidaDocumentos frmDetallePresupuesto::salida() const
{
    // Messages from the output come back in Spanish, like the rest of this form.
    return SalidaDocumentos(comandosSalida, IdiomaMensajes::Espanol);
}

void frmDetallePresupuesto::aviso(const QString &texto)
{
    showMessage(texto, atencion, MessageIcon::Information);
}

bool frmDetallePresupuesto::GuardarDocumento()
{
    // Without the main connection nothing is stored and the save reports failure.
    if (!ConexionPrincipal())
        return false;
    // An amount that is no number is stored, and shown, as 0.
    const std::array<QLineEdit *, 3> importes{ui->txtImporte1, ui->txtImporte2, ui->txtImporte3};
    for (QLineEdit *importe : importes) {
        if (!LineasDocumento::leerNumero(importe->text()))
            importe->setText(QStringLiteral("0"));
    }
    Presupuesto p;
    // When the box is unticked, vigencia and textoVigencia keep Presupuesto's defaults and the
    // fields' contents are not stored.
    if (ui->chkVigencia->isChecked()) {
        bool entero = false;
        p.vigencia = ui->txtDiasVigencia->text().trimmed().toInt(&entero);
        // toInt refuses "7.5" or an empty text, and a negative count is refused too. 0 is
        // accepted, and after the save mostrarVigencia then shows the box unticked.
        if (!entero || p.vigencia < 0) {
            aviso(QStringLiteral("Los días de vigencia deben ser un número entero."));
            return false;
        }
        p.textoVigencia = ui->txtTextoVigencia->text();
    }
    // A new quote goes out with PreId 0. After guardar returns, p.preId is what txtFields_0 shows.
    p.preId = agregando ? 0 : idDocumento();
    p.numero = ui->txtFields_1->text();
    p.lugar = ui->dtcLugar->currentText();
    p.fecha = ui->dtpFecha->date();
    p.saludo = ui->dtcSaludo->currentText();
    // A missing or non-numeric Tag gives EmpId 0.
    p.empId = ui->txtCliente->property(propiedadTag).toString().trimmed().toInt();
    p.descripciones = {ui->rtbDescripcion1->toPlainText(), ui->rtbDescripcion2->toPlainText(),
                       ui->rtbDescripcion3->toPlainText()};
    const std::array<QComboBox *, 3> conceptos{ui->dtcConcepto1, ui->dtcConcepto2,
                                               ui->dtcConcepto3};
    const std::array<QComboBox *, 3> monedas{ui->dtcMoneda1, ui->dtcMoneda2, ui->dtcMoneda3};
    for (std::size_t k = 0; k < 3; ++k)
        p.otrosCostos[k] = {conceptos[k]->currentText(),
                            LineasDocumento::leerNumero(importes[k]->text()).value_or(0),
                            monedas[k]->currentText()};
    p.despedida = ui->rtbDespedida->toPlainText();
    p.firma = ui->rtbFirma->toPlainText();
    p.login = estado().LoginActual;
    for (const LineaDocumento &linea : m_lineas->lineas())
        p.lineas.append({linea.proId, linea.importe, linea.cantidad});
    if (!AlmacenPresupuestos(*ConexionPrincipal()).guardar(p))
        return false;
    // The document is written only after the store succeeds. A document that fails to be written
    // still leaves the save reported as done, with its error shown.
    ui->txtFields_0->setText(QString::number(p.preId));
    agregando = false;
    // The form shows what was stored, so that editing it again keeps it.
    mostrarVigencia(p.textoVigencia, p.vigencia);
    GenerarDocumentoPresupuesto();
    return true;
}

void frmDetallePresupuesto::GenerarDocumentoPresupuesto()
{
    // The template is looked up as presupuesto.dotx in the database folder.
    const QString plantilla = QDir(estado().CarpetaBaseDatos)
                                  .filePath(QStringLiteral("presupuesto.dotx"));
    if (!QFileInfo::exists(plantilla)) {
        showMessage(QStringLiteral("No se ha encontrado la plantilla de presupuesto."), atencion,
                    MessageIcon::Critical);
        return;
    }
    // ruta refuses numbers that cannot be a file name, so nothing is written outside the quotes
    // folder.
    const std::optional<QString> destino
        = DocumentoPresupuesto::ruta(estado().CarpetaPresupuestos, ui->txtFields_1->text());
    if (!destino) {
        aviso(QStringLiteral("El número del presupuesto no sirve como nombre de archivo: no se "
                             "escribió su documento."));
        return;
    }
    // The document takes the controls as they are shown, not p. After a save they are already
    // normalised: an amount typed as "abc" has become "0".
    DatosDocumentoPresupuesto datos;
    datos.lugar = ui->dtcLugar->currentText();
    datos.fecha = ui->dtpFecha->date();
    datos.numero = ui->txtFields_1->text();
    datos.saludo = ui->dtcSaludo->currentText();
    datos.cliente = ui->txtCliente->text();
    datos.parrafos = {ui->rtbDescripcion1->toPlainText(), ui->rtbDescripcion2->toPlainText(),
                      ui->rtbDescripcion3->toPlainText()};
    datos.conceptos = {ui->dtcConcepto1->currentText(), ui->dtcConcepto2->currentText(),
                       ui->dtcConcepto3->currentText()};
    datos.importes = {ui->txtImporte1->text(), ui->txtImporte2->text(), ui->txtImporte3->text()};
    datos.monedas = {ui->dtcMoneda1->currentText(), ui->dtcMoneda2->currentText(),
                     ui->dtcMoneda3->currentText()};
    datos.conVigencia = ui->chkVigencia->isChecked();
    datos.textoVigencia = ui->txtTextoVigencia->text();
    datos.diasVigencia = ui->txtDiasVigencia->text();
    datos.despedida = ui->rtbDespedida->toPlainText();
    datos.firma = ui->rtbFirma->toPlainText();
    // Lines that could not be read (the error has been shown) leave the
    // document without lines rather than without a document.
    const QList<LineaDocumentoPresupuesto> lineas
        = DocumentoPresupuesto::lineasGuardadas(idDocumento()).value_or(
            QList<LineaDocumentoPresupuesto>());
    if (const std::optional<QString> error
        = DocumentoPresupuesto::generar(plantilla, *destino, datos, lineas))
        showMessage(*error, atencion, MessageIcon::Critical);
}

std::optional<QString> frmDetallePresupuesto::documentoGuardado()
{
    const std::optional<QString> documento
        = DocumentoPresupuesto::ruta(estado().CarpetaPresupuestos, ui->txtFields_1->text());
    if (!documento) {
        aviso(QStringLiteral("El número del presupuesto no sirve como nombre de archivo."));
        return std::nullopt;
    }
    if (!QFileInfo::exists(*documento)) {
        aviso(QStringLiteral("No se ha encontrado el documento del presupuesto %1.")
                  .arg(*documento));
        return std::nullopt;
    }
    return documento;
}

void frmDetallePresupuesto::imprimir()
{
    const std::optional<QString> documento = documentoGuardado();
    if (!documento)
        return;
    // The block destroys the progress window before any message box appears.
    std::optional<QString> error;
    {
        // The converter and the print command may take tens of seconds: the
        // window says so and keeps painting, in the form's own Spanish.
        ProgresoTrabajo progreso(
            {applicationTitle(), QStringLiteral("Imprimiendo el documento..."), false});
        SalidaDocumentos impresion = salida();
        // The heartbeat lets the window keep painting while the print command runs.
        impresion.mientrasEspera = progreso.latido();
        error = impresion.imprimir(*documento, 1);
    }
    if (error) {
        aviso(*error);
        return;
    }
    // The printer works out of sight: the user is told the quote went to it.
    showMessage(QStringLiteral("El presupuesto %1 se envió a la impresora.")
                    .arg(ui->txtFields_1->text().trimmed()),
                applicationTitle(), MessageIcon::Information);
}

void frmDetallePresupuesto::modificar()
{
    const std::optional<QString> documento = documentoGuardado();
    if (!documento)
        return;
    // The user edits a new document: the stored one stays as the last save
    // wrote it, and what the user saves outlives this form.
    const QString copias = QDir(estado().CarpetaPresupuestos).filePath(QStringLiteral("Copias"));
    // Reasons found while opening the copy are shown through the same warning box as the returned
    // error.
    const auto noSeAbrio = [this](const QString &motivo) { aviso(motivo); };
    if (const std::optional<QString> error
        = salida().abrirComoNuevo(*documento, copias, this, noSeAbrio))
        aviso(*error);
}

void frmDetallePresupuesto::enviar()
{
    // Mailing starts only when the stored document exists. documentoGuardado has already shown why
    // when it does not.
    if (const std::optional<QString> documento = documentoGuardado()) {
        if (const std::optional<QString> error = salida().enviarPorCorreo(*documento))
            aviso(*error);
    }
}

} // namespace pexalo
