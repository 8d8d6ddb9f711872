/*
 * Drives a document-entry window from a ConfiguracionDocumento. iniciar binds the numbered cmdMenu
 * buttons, the shortcut buttons, the header boxes and the date to the configuration, and each
 * click dispatches by its configured command. The form moves between editing (after
 * IniciarNuevoDocumento or HabilitarEdicion) and consulting (after bloquear), kept in m_estado,
 * while agregando tells a new document from a stored one. cargarDocumento reads the stored row;
 * guardar checks the configured requisites before the form's own GuardarDocumento. A snapshot from
 * marcarGuardado lets closing ask only about changes, and the lists are read on first showing and
 * on activation after data changed.
 */
#include "DocumentoBase.h"

#include "CierreConPregunta.h"
#include "Controles.h"
#include "DibujoEstandar.h"
#include "EnterAsTab.h"
#include "LimiteTecleo.h"
#include "ListaDatos.h"
#include "MantenimientoBase.h"
#include "ReloadOnActivation.h"
#include "core/Estado.h"
#include "core/NumeroDocumento.h"
#include "core/Formatos.h"
#include "core/FormRegistry.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DataChanges.h"
#include "platform/MessageSink.h"
#include "platform/Reloj.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace pexalo {
namespace {

using Prueba = ConfiguracionDocumento::Requisito::Prueba;

const QString atencion = QStringLiteral("Atención");
// The contact a box holds, beside its text (the contact's EmpId).
const char propiedadTag[] = "Tag";

// True only for a nonempty run of ASCII digits, so signs, spaces and decimal points send a number
// down the numeric path instead.
bool soloDigitos(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A whole number written in digits plus one, exactly, however long it is.
QString siguienteEntero(const QString &digitos)
{
    // Leading zeros go first, keeping one digit: "0099" becomes "99", the carry turns it into
    // "00", and the final step gives "100"; "000" ends as "0" and gives "1".
    QString numero = digitos;
    while (numero.size() > 1 && numero.front() == u'0')
        numero.remove(0, 1);
    // From the last digit leftward, each 9 becomes 0 and carries; the first digit below 9 is
    // raised by one and ends the addition.
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        if (numero[i] != u'9') {
            numero[i] = QChar(numero[i].unicode() + 1);
            return numero;
        }
        numero[i] = u'0';
    }
    // Every digit was 9, so the carry adds a place, as "999" to "1000".
    return QLatin1Char('1') + numero;
}

// A command's picture, as the maintenance forms show the same command.
QIcon dibujoDe(ConfiguracionDocumento::Comando comando, const QStyle *style)
{
    using Documento = ConfiguracionDocumento::Comando;
    using Mantenimiento = MantenimientoBase::Comando;
    // GuardarNuevo shares Guardar's picture; Modificar and Enviar have no maintenance counterpart
    // and take standard pictures instead.
    switch (comando) {
    case Documento::Nuevo: return MantenimientoBase::dibujoDe(Mantenimiento::Nuevo, style);
    case Documento::Editar: return MantenimientoBase::dibujoDe(Mantenimiento::Editar, style);
    case Documento::Guardar:
    case Documento::GuardarNuevo: return MantenimientoBase::dibujoDe(Mantenimiento::Guardar, style);
    case Documento::Cancelar: return MantenimientoBase::dibujoDe(Mantenimiento::Cancelar, style);
    case Documento::Imprimir: return MantenimientoBase::dibujoDe(Mantenimiento::Imprimir, style);
    case Documento::Modificar: return dibujoEstandar(QStyle::SP_FileDialogDetailedView, style);
    case Documento::Enviar: return dibujoEstandar(QStyle::SP_ArrowForward, style);
    case Documento::Atras: return MantenimientoBase::dibujoDe(Mantenimiento::Atras, style);
    }
    return {};
}

// Only line edits and plain-text boxes give text. A combo, any other control or null gives an
// empty string, which the required-data tests count as empty.
QString textoDe(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return text->toPlainText();
    return {};
}

// Empties a control by its kind. A line edit loses its Tag too, so no contact outlives its name. A
// combo is left with nothing chosen and, if editable, no typed text. Other controls are left as
// they are.
void vaciar(QWidget *control)
{
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        box->clear();
        box->setProperty(propiedadTag, QString());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        text->clear();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText({});
    }
}

} // namespace

// Null or blank gives "1", and all digits are counted up exactly ("0099" to "100"). Other text
// read as a finite C-locale number gets one added with 15 significant digits ("12.5" to "13.5",
// "-3" to "-2"). Anything else, as "A-12", comes back unchanged and untrimmed.
QString DocumentoBase::numeroPropuesto(const QVariant &ultimo)
{
    const QString numero = ultimo.isNull() ? QString() : ultimo.toString();
    const QString recortado = numero.trimmed();
    if (recortado.isEmpty())
        return QStringLiteral("1");
    if (soloDigitos(recortado))
        return siguienteEntero(recortado);
    bool esNumero = false;
    const double valor = QLocale::c().toDouble(recortado, &esNumero);
    if (esNumero && std::isfinite(valor))
        return QString::number(valor + 1, 'g', 15);
    return numero;
}

QString DocumentoBase::proponerNumero(const std::optional<QVariant> &ultimo) const
{
    // No previous document (nullopt) passes on as a null value, so the first document is proposed
    // "1".
    return numeroPropuesto(ultimo.value_or(QVariant()));
}

QString DocumentoBase::mensajeRequeridos(const QStringList &faltantes)
{
    // Each missing item goes on its own line under the heading, in the order given.
    QString mensaje = QStringLiteral("Los siguientes datos son requeridos: \n");
    for (const QString &item : faltantes)
        mensaje += item + QLatin1Char('\n');
    return mensaje;
}

DocumentoBase::DocumentoBase(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

DocumentoBase::~DocumentoBase() = default;

void DocumentoBase::iniciar(ConfiguracionDocumento configuracion)
{
    m_config = std::move(configuracion);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    // Button i is cmdMenu_i. The index captured by each click handler and the order of m_botones
    // both follow m_config.botones, which boton() and habilitarComandos rely on.
    for (int index = 0; index < m_config.botones.size(); ++index) {
        auto *boton = control<QAbstractButton>(this, QStringLiteral("cmdMenu"), index);
        Q_ASSERT_X(boton, "DocumentoBase", "a configured button has no cmdMenu control");
        const ConfiguracionDocumento::Boton &definicion = m_config.botones.at(index);
        boton->setText(definicion.caption);
        boton->setToolTip(definicion.toolTip);
        boton->setIcon(dibujoDe(definicion.comando, style()));
        if (auto *herramienta = qobject_cast<QToolButton *>(boton))
            herramienta->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(boton, &QAbstractButton::clicked, this, [this, index] { cmdMenu_Click(index); });
        m_botones.append(boton);
    }
    for (const ConfiguracionDocumento::Atajo &atajo : m_config.atajos) {
        auto *boton = findChild<QAbstractButton *>(atajo.boton);
        Q_ASSERT_X(boton, "DocumentoBase", "a configured shortcut has no button");
        boton->setToolTip(atajo.toolTip);
        // A picture set in the design is kept; only bare shortcut buttons get the drawn "new"
        // picture.
        if (boton->icon().isNull())
            boton->setIcon(dibujoNuevo(style()));
        const QString formulario = atajo.formulario;
        connect(boton, &QAbstractButton::clicked, this,
                [formulario] { FormRegistry::instance().show(formulario); });
    }
    const QList<QWidget *> campos = camposCabecera();
    for (int index = 0; index < campos.size(); ++index) {
        auto *box = qobject_cast<QLineEdit *>(campos.at(index));
        // largos.value gives 0 past its end, so a box with no configured limit, a limit of 0 or
        // less, or a box that is not a line edit types freely.
        if (box && m_config.largos.value(index) > 0)
            limitarTecleo(box, m_config.largos.value(index));
    }
    // The identifier is shown, never typed.
    if (!campos.isEmpty()) {
        QPalette sombreado = campos.first()->palette();
        // The identifier's base takes the window colour, so it reads as shown, not typed.
        sombreado.setColor(QPalette::Base, sombreado.color(QPalette::Window));
        campos.first()->setPalette(sombreado);
    }
    if (auto *fecha = findChild<QDateEdit *>(QStringLiteral("dtpFecha"))) {
        fecha->setLocale(localeActual());
        fecha->setDisplayFormat(QStringLiteral("d-MMM-yy"));
    }

    traducirControles(this, m_config.traducidos, CaptionRule::WithApplicationTitle);
    EnterAsTab::install(this);
    // Coming back reads the lists again only after this program changed
    // data: the window is back at once, as it was left.
    m_recarga = new ReloadOnActivation(this, [this] { recargar(); },
                                       [this] { return m_cambiosLeidos != dataChangeCount(); });
    // The save offered on closing is guardar(false), which returns false when the data is refused
    // or not stored.
    new CierreConPregunta(this, [this] { return sinGuardar(); }, [this] { return guardar(false); });

    // As designed: the header locked, only the first commands offered.
    for (QWidget *campo : campos)
        campo->setEnabled(false);
    if (auto *fecha = findChild<QDateEdit *>(QStringLiteral("dtpFecha")))
        fecha->setEnabled(false);
    // With no document shown, both new-document lists stay disabled, and habilitarComandos(false,
    // false) offers only Nuevo, Editar and Atras.
    habilitar(m_config.nuevoVacia, false);
    habilitar(m_config.nuevoHabilita, false);
    habilitarComandos(false, false);
}

QList<QWidget *> DocumentoBase::camposCabecera() const
{
    QList<QWidget *> campos;
    // Collects txtFields_0, txtFields_1 and so on in index order, stopping at the first missing
    // index, so a gap leaves out every box after it.
    for (int index = 0; QWidget *campo = control<QWidget>(this, QStringLiteral("txtFields"), index);
         ++index)
        campos.append(campo);
    return campos;
}

int DocumentoBase::idDocumento() const
{
    const QList<QWidget *> campos = camposCabecera();
    // The identifier box's text as a whole number. Empty or non-numeric text, or no box at all,
    // gives 0.
    return campos.isEmpty() ? 0 : textoDe(campos.first()).trimmed().toInt();
}

QAbstractButton *DocumentoBase::boton(Comando comando) const
{
    // The first button configured with that command, or null when the form has none.
    for (int index = 0; index < m_config.botones.size(); ++index) {
        if (m_config.botones.at(index).comando == comando)
            return m_botones.value(index);
    }
    return nullptr;
}

void DocumentoBase::habilitarComandos(bool editando, bool guardado)
{
    for (int index = 0; index < m_botones.size(); ++index) {
        bool habilitado = true;
        switch (m_config.botones.at(index).comando) {
        case Comando::Nuevo:
        case Comando::Editar: habilitado = !editando; break;
        case Comando::Guardar:
        case Comando::GuardarNuevo:
        case Comando::Cancelar: habilitado = editando; break;
        case Comando::Imprimir:
        case Comando::Modificar:
        case Comando::Enviar: habilitado = guardado; break;
        case Comando::Atras: habilitado = true; break;
        }
        m_botones.at(index)->setEnabled(habilitado);
    }
}

void DocumentoBase::habilitar(const QStringList &controles, bool habilitado)
{
    for (const QString &nombre : controles) {
        auto *control = findChild<QWidget *>(nombre);
        // Controls are found by object name; a name missing from the form asserts in debug builds.
        Q_ASSERT_X(control, "DocumentoBase", "a configured control is missing");
        control->setEnabled(habilitado);
    }
}

void DocumentoBase::cmdMenu_Click(int index)
{
    // An index outside the configured buttons does nothing.
    if (index < 0 || index >= m_config.botones.size())
        return;
    switch (m_config.botones.at(index).comando) {
    case Comando::Nuevo: IniciarNuevoDocumento(); break;
    case Comando::Editar: editar(); break;
    case Comando::Guardar: guardar(false); break;
    case Comando::GuardarNuevo: guardar(true); break;
    case Comando::Cancelar: cancelar(); break;
    case Comando::Imprimir: imprimir(); break;
    case Comando::Modificar: modificar(); break;
    case Comando::Enviar: enviar(); break;
    case Comando::Atras: close(); break;
    }
}

void DocumentoBase::nuevoDocumento()
{
    // agregando is set first, so cargarDocumento starts a new document rather than reading id 0.
    agregando = true;
    cargarDocumento(0);
}

void DocumentoBase::cargarDocumento(int id)
{
    if (agregando) {
        IniciarNuevoDocumento();
        return;
    }
    Recordset fila;
    // A failed reading returns before anything changes, leaving the form as it was.
    if (!AbrirRecordset(m_config.sentenciaDocumento, fila, {id}))
        return;
    // A document deleted meanwhile leaves the form showing what it showed.
    if (fila.absolutePosition() > 0) {
        agregando = false;
        // The identifier is written first, so idDocumento already gives this id while the header
        // and lines are filled.
        if (auto *box = control<QLineEdit>(this, QStringLiteral("txtFields"), 0))
            box->setText(QString::number(id));
        llenarCabecera(fila);
        CargarLineas();
    }
    CerrarRecordset(fila);
    // This runs even when no row was found. A consult-only document is locked with the
    // stored-document commands offered; a form with Editar tries to edit, subject to the owner
    // check; other forms lock without those commands.
    if (soloConsulta())
        bloquear(true);
    else if (m_config.tieneEditar())
        editar();
    else
        bloquear(false);
}

void DocumentoBase::leerTiposDocumento(QComboBox *lista, const QString &operacion)
{
    // Without a main connection the combo is left untouched.
    if (!ConexionPrincipal())
        return;
    // The table name holds spaces, so the dialect quotes it.
    const QString tipos
        = ConexionPrincipal()->dialect().quoteIdentifier(QStringLiteral("tipos de documento"));
    // Lists the types whose operation matches. The description column is passed for both field
    // names.
    ListaDatos::leer(lista,
                     QStringLiteral("SELECT TipDocDescripcion FROM %1 WHERE TipDocOperacion = ?")
                         .arg(tipos),
                     {operacion}, QStringLiteral("TipDocDescripcion"),
                     QStringLiteral("TipDocDescripcion"));
}

void DocumentoBase::IniciarNuevoDocumento()
{
    QString numero;
    // The number is read before anything is cleared, so a failed reading leaves the form showing
    // what it showed.
    if (!m_config.sentenciaNumero.isEmpty()) {
        Recordset ultimo;
        if (!AbrirRecordset(m_config.sentenciaNumero, ultimo))
            return;
        // Only the first row counts, the newest by the statement's order; no row proposes "1", and
        // without a number statement the number box is left empty.
        numero = proponerNumero(ultimo.absolutePosition() > 0 ? std::optional(ultimo.value(0))
                                                              : std::nullopt);
        CerrarRecordset(ultimo);
    }
    const QList<QWidget *> campos = camposCabecera();
    for (int index = 0; index < campos.size(); ++index) {
        vaciar(campos.at(index));
        // Every header box is emptied; all but the identifier become typeable.
        campos.at(index)->setEnabled(index > 0);
    }
    if (auto *box = control<QLineEdit>(this, QStringLiteral("txtFields"), 1))
        box->setText(numero);
    if (auto *fecha = findChild<QDateEdit *>(QStringLiteral("dtpFecha"))) {
        fecha->setEnabled(true);
        fecha->setDate(Reloj::hoy());
    }
    for (const QString &nombre : std::as_const(m_config.nuevoVacia)) {
        auto *control = findChild<QWidget *>(nombre);
        Q_ASSERT_X(control, "DocumentoBase", "a configured control is missing");
        vaciar(control);
        control->setEnabled(true);
    }
    habilitar(m_config.nuevoHabilita, true);
    // The form's own step runs after the boxes and controls are reset and before the line list is
    // cleared.
    alIniciarNuevo();
    if (auto *lista = findChild<QTreeWidget *>(m_config.lista))
        lista->clear();
    habilitarComandos(true, false);
    agregando = true;
    m_estado = EstadoFormulario::EstadoEdicion;
    // The snapshot is taken last, so a fresh, untouched document counts as unchanged.
    marcarGuardado();
}

std::optional<QString> DocumentoBase::ObtenerLoginDocumento(int id)
{
    Recordset fila;
    if (!AbrirRecordset(m_config.sentenciaLogin, fila, {id}))
        return std::nullopt;
    // Gives nullopt when the reading fails, and an empty login when the document has no row.
    const QString login = fila.absolutePosition() > 0 ? fila.value(0).toString() : QString();
    CerrarRecordset(fila);
    return login;
}

void DocumentoBase::editar()
{
    if (const std::optional<QString> motivo = soloConsulta()) {
        // A consult-only document shows its reason and enables nothing.
        showMessage(*motivo, atencion, MessageIcon::Information);
        return;
    }
    const std::optional<QString> login = ObtenerLoginDocumento(idDocumento());
    // A failed login reading stops here without a message of its own.
    if (!login)
        return;
    // A document without a login belongs to nobody who could edit it.
    if (login->isEmpty() || login->toUpper() != estado().LoginActual.toUpper()) {
        showMessage(m_config.rechazoEditar, atencion, MessageIcon::Information);
        return;
    }
    // Reached only when the stored login matches the current one, letter case aside ("ana" matches
    // "ANA").
    HabilitarEdicion();
}

void DocumentoBase::HabilitarEdicion()
{
    // Enabling comes before disabling, so a control named in both lists ends disabled. The
    // commands then offer saving, cancelling and the stored-document commands, but not Nuevo or
    // Editar.
    habilitar(m_config.edicionHabilita, true);
    if (auto *fecha = findChild<QDateEdit *>(QStringLiteral("dtpFecha")))
        fecha->setEnabled(true);
    habilitar(m_config.edicionInhabilita, false);
    habilitarComandos(true, true);
    agregando = false;
    m_estado = EstadoFormulario::EstadoEdicion;
    // The snapshot makes the document, as read, count as unchanged for the close question.
    marcarGuardado();
}

std::optional<QStringList> DocumentoBase::faltantes()
{
    // Items follow the order of the requisites; nullopt means a look-up failed and no list was
    // made.
    QStringList items;
    for (const ConfiguracionDocumento::Requisito &requisito : std::as_const(m_config.requisitos)) {
        QWidget *control = requisito.control.isEmpty() ? nullptr
                                                       : findChild<QWidget *>(requisito.control);
        Q_ASSERT_X(control || requisito.prueba == Prueba::SinLineas, "DocumentoBase",
                   "a required control is missing");
        switch (requisito.prueba) {
        case Prueba::TextoVacio:
            if (textoDe(control).trimmed().isEmpty())
                items.append(requisito.texto);
            break;
        case Prueba::SinValor:
            if (ListaDatos::valor(qobject_cast<QComboBox *>(control)).isEmpty())
                items.append(requisito.texto);
            break;
        case Prueba::SinContacto: {
            const QString tag = control->property(propiedadTag).toString();
            if (tag.isEmpty() || tag == QLatin1String("0"))
                items.append(requisito.texto);
            break;
        }
        case Prueba::SinLineas: {
            const auto *lista = findChild<QTreeWidget *>(m_config.lista);
            // A missing line list counts as empty.
            if (!lista || lista->topLevelItemCount() == 0)
                items.append(requisito.texto);
            break;
        }
        case Prueba::DocumentoReferido: {
            // The look-up binds numeroDocumento's form of the typed text, not the text as typed.
            const QString numero = numeroDocumento(textoDe(control));
            if (numero.isEmpty()) {
                items.append(requisito.texto);
                break;
            }
            Recordset referido;
            // A failed look-up abandons the whole check.
            if (!AbrirRecordset(requisito.sentencia, referido, {numero}))
                return std::nullopt;
            if (referido.absolutePosition() < 1)
                items.append(requisito.textoNoExiste);
            CerrarRecordset(referido);
            break;
        }
        case Prueba::OpcionSinValor: {
            const auto *opcion = findChild<QAbstractButton *>(requisito.opcion);
            // With no such option button the requisite never applies.
            if (opcion && opcion->isChecked()
                && ListaDatos::valor(qobject_cast<QComboBox *>(control)).isEmpty())
                items.append(requisito.texto);
            break;
        }
        }
    }
    return items;
}

bool DocumentoBase::ValidarDatos()
{
    const std::optional<QStringList> items = faltantes();
    // A failed look-up gives false with no list shown here; nothing missing gives true; otherwise
    // the list is shown and the save refused.
    if (!items)
        return false;
    if (items->isEmpty())
        return true;
    showMessage(mensajeRequeridos(*items), atencion, MessageIcon::Information);
    return false;
}

bool DocumentoBase::guardar(bool yNuevo)
{
    // Outside editing there is nothing to store, and true lets a close or save request go on.
    if (m_estado != EstadoFormulario::EstadoEdicion)
        return true;
    // A refused or failed save leaves the document as typed, still editing.
    if (!ValidarDatos() || !GuardarDocumento())
        return false;
    // A plain save locks the form with the stored-document commands offered. Guardar y nuevo locks
    // without them and starts the next document, which stays locked if its number reading fails.
    bloquear(!yNuevo);
    if (yNuevo)
        IniciarNuevoDocumento();
    return true;
}

void DocumentoBase::marcarGuardado()
{
    // sinGuardar compares against this snapshot taken with the same arguments, so the two calls
    // must stay alike.
    m_guardado = CierreConPregunta::contenido(this, {QStringLiteral("txtCodigoBarraAgregar")});
}

bool DocumentoBase::sinGuardar() const
{
    // Only an editing form can be unsaved; a locked one never counts as unsaved.
    return m_estado == EstadoFormulario::EstadoEdicion
        && CierreConPregunta::contenido(this, {QStringLiteral("txtCodigoBarraAgregar")})
        != m_guardado;
}

void DocumentoBase::bloquear(bool imprimir)
{
    // imprimir decides only whether the stored-document commands are offered; Nuevo, Editar and
    // Atras are offered either way.
    for (QWidget *campo : camposCabecera())
        campo->setEnabled(false);
    if (auto *fecha = findChild<QDateEdit *>(QStringLiteral("dtpFecha")))
        fecha->setEnabled(false);
    habilitar(m_config.consultaInhabilita, false);
    habilitarComandos(false, imprimir);
    m_estado = EstadoFormulario::EstadoConsulta;
}

void DocumentoBase::cancelar()
{
    // A new document starts over and reads a fresh number. A stored one is read again from the
    // database, which drops the typing and goes back through the edit check.
    if (agregando)
        IniciarNuevoDocumento();
    else
        cargarDocumento(idDocumento());
}

void DocumentoBase::omitirProximaRecarga()
{
    m_recarga->skipNextActivation();
}

void DocumentoBase::recargar()
{
    // Both counts are taken before Actualizar. Any message during the reading marks it failed, and
    // a change made during it still differs from the recorded count at the next activation.
    const int mensajes = messageCount();
    const quint64 cambios = dataChangeCount();
    Actualizar();
    // A reading that showed an error is tried again at the next activation.
    if (messageCount() == mensajes)
        m_cambiosLeidos = cambios;
    else
        m_cambiosLeidos.reset();
}

void DocumentoBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing reads here; later showings rely on activation.
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The first showing reads the lists, even where no window manager ever
    // makes the window active; the activation that follows reads nothing.
    recargar();
    m_recarga->skipNextActivation();
}

} // namespace pexalo
