/*
 * A non-modal window to enter, edit, view and print one purchase order with its list of supplier
 * prices. The first showing sets up the price grid, fills the lists, and then either starts a new
 * order or loads the one numbered ordid, as agregando says. The menu buttons move between the
 * states: Nueva and Editar open the entries, Guardar validates through validarOrden and writes
 * through AlmacenOrdenes, and a saved or loaded order is shown locked in Consulta. Prices are
 * edited in a side editor and kept in m_precios, which aplicarPrecio keeps with one accepted line
 * and dibujarPrecios redraws into the grid. Each grid row carries its line number so the line can
 * be found again.
 */
#include "frmOrden.h"

#include "ui_frmOrden.h"

#include "AlmacenOrdenes.h"
#include "MensajeFalla.h"
#include "ValidacionOrden.h"
#include "frmVerificarUsuario.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "core/Formatos.h"
#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DataChanges.h"
#include "forms/CierreConPregunta.h"
#include "forms/ColumnasGrilla.h"
#include "forms/Controles.h"
#include "forms/EnterAsTab.h"
#include "forms/LimiteTecleo.h"
#include "forms/MantenimientoBase.h"
#include "forms/ReloadOnActivation.h"
#include "forms/TextoPropuesto.h"
#include "platform/MessageSink.h"
#include "platform/Reloj.h"
#include "platform/TextoAlmacenable.h"
#include "reports/layouts/OrderLayouts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QToolButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace pexalo {
namespace {

namespace boton {
// Indices of the numbered cmdMenu buttons. cantidad counts them for the loops that connect, draw
// and style them.
enum { Nueva, Editar, Guardar, GuardarNueva, Cancelar, Imprimir, Atras, cantidad };
}

// The price list's columns: the line's number and the supplier are hidden.
namespace columna {
// Column indices of grdPrecios. They must stay in the order of the header labels set in showEvent
// and of the cells written in dibujarPrecios.
enum { Linea, EmpId, Proveedor, Contacto, Precio, Moneda, FormaPago, Fecha, Vigencia, Aceptado };
}
// A price or a date wider than its column widens it: none is cut short.
const std::vector<int> columnasDeFiguras = {columna::Precio, columna::Fecha, columna::Vigencia};

const QString atencion = QStringLiteral("Atención");
constexpr int largoComentario = 250;
// Items a load adds to a list for a stored value it does not offer.
constexpr int rolAgregado = Qt::UserRole + 1;

// With conValor, column 0 of each row is the item's data and column 1 its text. Without it, column
// 0 is a text-only item and empty texts are skipped. A query that fails to open leaves the list
// empty.
void llenarLista(QComboBox *lista, const QString &sql, const QVariantList &valores = {},
                 bool conValor = true)
{
    lista->clear();
    Recordset rs;
    if (!AbrirRecordset(sql, rs, valores))
        return;
    for (; !rs.eof(); rs.moveNext()) {
        const QString texto = rs.value(conValor ? 1 : 0).toString();
        if (conValor)
            lista->addItem(texto, rs.value(0));
        else if (!texto.isEmpty())
            lista->addItem(texto);
    }
    CerrarRecordset(rs);
    // Every list ends with nothing chosen; the caller makes the choice afterwards.
    lista->setCurrentIndex(-1);
}

int valorDe(const QComboBox *lista)
{
    // 0 stands for no choice, and validarOrden reports that as a missing field.
    return lista->currentIndex() < 0 ? 0 : lista->currentData().toInt();
}

void quitarAgregados(QComboBox *lista)
{
    // Walks backwards so that removing an item does not shift the indices still to be visited.
    for (int i = lista->count() - 1; i >= 0; --i) {
        if (lista->itemData(i, rolAgregado).toBool())
            lista->removeItem(i);
    }
}

// Chooses the row of the value; a stored value the list does not offer (a
// user or sector deactivated since) is added under its stored name, so that
// a save writes back what was loaded.
void elegirValor(QComboBox *lista, int valor, const QString &nombreSiFalta = {})
{
    // A value of 0 or less clears the choice. For example, a stored sector 5 that the list no
    // longer holds is added last under its stored name and marked with rolAgregado, so
    // quitarAgregados takes it out when the form is cleared.
    int fila = valor > 0 ? lista->findData(valor) : -1;
    if (fila < 0 && valor > 0) {
        lista->addItem(nombreSiFalta, valor);
        fila = lista->count() - 1;
        lista->setItemData(fila, true, rolAgregado);
    }
    lista->setCurrentIndex(fila);
}

// An editable list shows a stored text even when it does not offer it.
void ponerTexto(QComboBox *lista, const QString &texto)
{
    // Exact, case-sensitive match. When nothing matches, no row is chosen and the text stays in
    // the edit box.
    const int fila = lista->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    lista->setCurrentIndex(fila);
    if (fila < 0)
        lista->setEditText(texto);
}

QString textoDe(const QComboBox *lista)
{
    return lista->currentText().trimmed();
}

QString usuariosConPermiso(const char *permiso)
{
    return QStringLiteral(
               "SELECT DISTINCT u.UsuId, u.UsuNombre FROM usuarios u "
               "INNER JOIN usuarios_permisos up ON up.UsuId = u.UsuId "
               "INNER JOIN permisos p ON p.PerId = up.PerId "
               "WHERE up.ModId = 2 AND p.Nombre IN ('Todo', '%1') AND u.UsuDesactivado = 0 "
               "ORDER BY u.UsuNombre ASC")
        .arg(QLatin1String(permiso));
}

} // namespace

frmOrden::frmOrden(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmOrden>())
{
    ui->setupUi(this);
    // A window of its own with a fixed size and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    // The form calls the authoriser check and the two pick lists through these members. Here they
    // open the dialogs with this form as their parent.
    verificarUsuario = [this](int usuId) { return frmVerificarUsuario::verificar(usuId, this); };
    elegirProducto = [this](const QString &texto) { return frmGrillaProductos::elegir(texto, this); };
    elegirProveedor = [this](const QString &texto) {
        return frmGrillaContactos::elegir(QStringLiteral("Proveedores"), texto, this,
                                          frmGrillaContactos::Instancia::Nueva);
    };

    // Every numbered button sends its index to cmdMenu_Click.
    for (int index = 0; index < boton::cantidad; ++index) {
        auto *button = control<QAbstractButton>(this, QStringLiteral("cmdMenu"), index);
        connect(button, &QAbstractButton::clicked, this, [this, index] { cmdMenu_Click(index); });
    }
    const auto icono = [this](int index, MantenimientoBase::Comando comando) {
        control<QAbstractButton>(this, QStringLiteral("cmdMenu"), index)
            ->setIcon(MantenimientoBase::dibujoDe(comando, style()));
    };
    using Comando = MantenimientoBase::Comando;
    icono(boton::Nueva, Comando::Nuevo);
    icono(boton::Editar, Comando::Editar);
    icono(boton::Guardar, Comando::Guardar);
    // Both save commands use the save icon.
    icono(boton::GuardarNueva, Comando::Guardar);
    icono(boton::Cancelar, Comando::Cancelar);
    icono(boton::Imprimir, Comando::Imprimir);
    icono(boton::Atras, Comando::Atras);
    for (int index = 0; index < boton::cantidad; ++index)
        control<QToolButton>(this, QStringLiteral("cmdMenu"), index)
            ->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    ui->cboPrioridades->addItems({QStringLiteral("Normal"), QStringLiteral("Urgente")});
    // A sector or cost centre is shown whole, as long as its description runs.
    for (QComboBox *lista : {ui->dtcSectores, ui->dtcCentrosDeCosto}) {
        lista->setMinimumContentsLength(24);
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    connect(ui->cmdBuscarProducto, &QAbstractButton::clicked, this, &frmOrden::buscarProducto);
    connect(ui->cmdBuscarProveedor, &QAbstractButton::clicked, this, &frmOrden::buscarProveedor);
    connect(ui->cmdNuevoProducto, &QAbstractButton::clicked, this,
            [this] { abrirMantenimiento(QStringLiteral("frmMantProductos")); });
    connect(ui->cmdNuevoProveedor, &QAbstractButton::clicked, this,
            [this] { abrirMantenimiento(QStringLiteral("frmMantContactos")); });
    // What the user types is no pick: the product or supplier is chosen again.
    connect(ui->txtDescripcion, &QLineEdit::textEdited, this, [this] { m_proId = 0; });
    connect(ui->txtProveedor, &QLineEdit::textEdited, this, [this] { m_empId = 0; });
    connect(ui->txtComentario, &QPlainTextEdit::textChanged, this, [this] {
        // The column holds 250 characters: typing stops there.
        const QString texto = ui->txtComentario->toPlainText();
        // Cutting the text with setPlainText fires textChanged again, but the text is then within
        // the limit, so this branch does not repeat. The cursor is put at the end of the text that
        // was kept.
        if (caracteres(texto) > largoComentario) {
            const QString cabe = primerosCaracteres(texto, largoComentario);
            QTextCursor cursor = ui->txtComentario->textCursor();
            ui->txtComentario->setPlainText(cabe);
            cursor.setPosition(int(cabe.size()));
            ui->txtComentario->setTextCursor(cursor);
        }
    });

    connect(ui->cmdAceptar, &QAbstractButton::clicked, this, &frmOrden::aceptarPrecio);
    connect(ui->cmdQuitar, &QAbstractButton::clicked, this, &frmOrden::quitarPrecio);
    connect(ui->grdPrecios, &QTreeWidget::itemClicked, this, &frmOrden::elegirLinea);
    connect(ui->chkAutorizo, &QAbstractButton::clicked, this, &frmOrden::chkAutorizo_Click);
    connect(ui->dtcAutorizantes, &QComboBox::activated, this, &frmOrden::dtcAutorizantes_Click);

    // Atras, Escape and the close box ask to save once the user changed
    // something in an order that can be typed in (a new order, or the edit
    // of one not yet authorised); what the form proposes is no change.
    new CierreConPregunta(
        this,
        [this] {
            // The question is asked only while the entries are open, so a locked order in Consulta
            // closes without it.
            return ui->txtCantidad->isEnabled()
                && CierreConPregunta::contenido(this) != m_propuesto;
        },
        [this] { return guardarSiValida(); });

    // Coming back to the form after this program changed data reads its
    // lists again: a requester, sector or cost centre added meanwhile is
    // offered, and what was chosen stays.
    m_recarga = new ReloadOnActivation(this, [this] { recargarCombos(); },
                                       [this] { return m_cambiosLeidos != dataChangeCount(); });

    // Enter in the product and supplier boxes opens their pick lists, then moves on.
    EnterAsTab::install(this);
    EnterAsTab::actsOnEnter(ui->txtDescripcion);
    EnterAsTab::actsOnEnter(ui->txtProveedor);
    connect(ui->txtDescripcion, &QLineEdit::returnPressed, this, &frmOrden::buscarProducto);
    connect(ui->txtProveedor, &QLineEdit::returnPressed, this, &frmOrden::buscarProveedor);

    // What the columns hold; the program's own texts are shown whole.
    limitarTecleo(ui->txtDescripcion, 50);
    limitarTecleo(ui->txtProveedor, 20);
    limitarTecleo(ui->txtPrecio, 20);
    // The zero price the editor proposes is replaced by the price typed.
    seleccionarPropuesta(ui->txtPrecio);
    limitarTecleo(ui->txtContacto, 255);
    for (QComboBox *lista : {ui->dtcUnidades, ui->dtcLugarDeEntrega, ui->dtcMoneda,
                             ui->dtcFormaDePago})
        limitarTecleo(lista->lineEdit(), 255);
}

frmOrden::~frmOrden() = default;

void frmOrden::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later showings, for example after the window is restored, neither reload nor move the form.
    if (m_cargado)
        return;
    m_cargado = true;
    // Centred on the primary screen's free area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    try {
        // Headers before the translation, so that they are translated too.
        ui->grdPrecios->setHeaderLabels({QString(), QString(), QStringLiteral("Proveedor"),
                                         QStringLiteral("Contacto"), QStringLiteral("Precio"),
                                         QStringLiteral("Moneda"), QStringLiteral("Forma de Pago"),
                                         QStringLiteral("Fecha"), QStringLiteral("Fec.Vigencia"),
                                         QStringLiteral("Aceptado")});
        ui->grdPrecios->setColumnHidden(columna::Linea, true);
        ui->grdPrecios->setColumnHidden(columna::EmpId, true);
        // One width per column; the two zeros belong to the hidden columns.
        const int anchos[] = {0, 0, 100, 80, 67, 60, 95, 73, 85, 60};
        for (int i = columna::Proveedor; i <= columna::Aceptado; ++i)
            ui->grdPrecios->setColumnWidth(i, anchos[i]);
        ui->grdPrecios->headerItem()->setTextAlignment(columna::Precio, Qt::AlignRight);
        traducirControles(this, {QStringLiteral("lblLabels"), QStringLiteral("cmdMenu"),
                                 QStringLiteral("grdPrecios")},
                          CaptionRule::WithApplicationTitle);
        // A heading longer in the language shown widens its column.
        for (int i = columna::Proveedor; i <= columna::Aceptado; ++i)
            ui->grdPrecios->setColumnWidth(
                i, std::max(ui->grdPrecios->columnWidth(i),
                            ui->grdPrecios->header()->sectionSizeHint(i)));
        mantenerAnchoAlContenido(ui->grdPrecios, columnasDeFiguras);
        // The lists are filled before the order is shown, so that elegirValor and ponerTexto find
        // its values in them.
        CargarCombos();
        // The activation that follows the first showing reads nothing again.
        m_recarga->skipNextActivation();
        // agregando and ordid are read here, so the opener has to set them before the first
        // showing.
        m_nueva = agregando;
        m_ordId = agregando ? 0 : ordid;
        if (m_nueva)
            IniciarNuevoDocumento();
        else
            CargarOrden();
    } catch (const std::exception &error) {
        // A failed load is reported and leaves the window open.
        MostrarError(error);
    }
}

void frmOrden::CargarCombos()
{
    // Taken before the reads, so a change recorded while they run still triggers the next reload.
    m_cambiosLeidos = dataChangeCount();
    // Units and places are free text, offered from the distinct values of orders that are not
    // annulled; the lists carry no ids.
    llenarLista(ui->dtcUnidades,
                QStringLiteral("SELECT DISTINCT OrdUnidadMedida FROM ordenes "
                               "WHERE OrdEstado <> 'Anulada' ORDER BY OrdUnidadMedida ASC"),
                {}, false);
    llenarLista(ui->dtcLugarDeEntrega,
                QStringLiteral("SELECT DISTINCT OrdLugarEntrega FROM ordenes "
                               "WHERE OrdEstado <> 'Anulada' ORDER BY OrdLugarEntrega ASC"),
                {}, false);
    // Requesters and authorisers come from the two permission names through usuariosConPermiso.
    llenarLista(ui->dtcSolicitantes, usuariosConPermiso("Solicitar"));
    llenarLista(ui->dtcAutorizantes, usuariosConPermiso("Autorizar"));
    llenarLista(ui->dtcSectores,
                QStringLiteral("SELECT SecId, SecDescripcion FROM sectores "
                               "WHERE SecDesactivado = 0 ORDER BY SecDescripcion ASC"));
    llenarLista(ui->dtcCentrosDeCosto,
                QStringLiteral("SELECT CenCosId, CenCosDescripcion FROM centrosdecosto "
                               "WHERE CenCosDesactivado = 0 ORDER BY CenCosDescripcion ASC"));
    llenarLista(ui->dtcMoneda,
                QStringLiteral("SELECT DISTINCT PreMoneda FROM precios ORDER BY PreMoneda"), {},
                false);
    llenarLista(ui->dtcFormaDePago,
                QStringLiteral("SELECT DISTINCT PreFormaPago FROM precios ORDER BY PreFormaPago"),
                {}, false);
}

void frmOrden::recargarCombos()
{
    // Each list's choice, to be made again once the list is read: by value
    // where the list has one (a stored value no longer offered comes back
    // under its name), by text where the list takes what is typed.
    const QList<QComboBox *> porValor{ui->dtcSolicitantes, ui->dtcAutorizantes, ui->dtcSectores,
                                      ui->dtcCentrosDeCosto};
    const QList<QComboBox *> porTexto{ui->dtcUnidades, ui->dtcLugarDeEntrega, ui->dtcMoneda,
                                      ui->dtcFormaDePago};
    // Each value is stored with its current text, so that elegirValor can add it back under that
    // name.
    QList<std::pair<int, QString>> valores;
    for (QComboBox *lista : porValor)
        valores.append({valorDe(lista), lista->currentText()});
    QStringList textos;
    for (QComboBox *lista : porTexto)
        textos.append(lista->currentText());
    // CargarCombos clears every list, so the choices were saved first.
    CargarCombos();
    for (int i = 0; i < porValor.size(); ++i)
        elegirValor(porValor.at(i), valores.at(i).first, valores.at(i).second);
    for (int i = 0; i < porTexto.size(); ++i)
        ponerTexto(porTexto.at(i), textos.at(i));
}

// ---------------------------------------------------------------- states

void frmOrden::setEstado(Estado estado)
{
    // Consulta offers Nueva and Editar; the other states offer saving and Cancelar. Imprimir is
    // off only for a new order, because no stored number exists yet to print.
    const bool consulta = estado == Estado::Consulta;
    const auto habilitar = [this](int index, bool enabled) {
        control<QAbstractButton>(this, QStringLiteral("cmdMenu"), index)->setEnabled(enabled);
    };
    habilitar(boton::Nueva, consulta);
    habilitar(boton::Editar, consulta);
    habilitar(boton::Guardar, !consulta);
    habilitar(boton::GuardarNueva, !consulta);
    habilitar(boton::Cancelar, !consulta);
    habilitar(boton::Imprimir, estado != Estado::Nueva);
    habilitar(boton::Atras, true);
}

void frmOrden::habilitarEntradas(bool enabled)
{
    const QList<QWidget *> entradas{
        ui->dtpFecha,          ui->txtDescripcion,     ui->cmdBuscarProducto, ui->dtcUnidades,
        ui->txtCantidad,       ui->dtcLugarDeEntrega,  ui->dtcSolicitantes,   ui->cboPrioridades,
        ui->txtComentario,     ui->dtcSectores,        ui->dtcCentrosDeCosto, ui->grdPrecios,
        ui->txtProveedor,      ui->cmdBuscarProveedor, ui->cmdNuevoProveedor, ui->txtContacto,
        ui->txtPrecio,         ui->dtcMoneda,          ui->dtpPreFecha,       ui->dtpPreFecVigencia,
        ui->dtcFormaDePago,    ui->chkAceptado,        ui->cmdAceptar,        ui->cmdQuitar};
    for (QWidget *entrada : entradas)
        entrada->setEnabled(enabled);
}

void frmOrden::HabilitarCampos()
{
    // A stored, authorised order: after the message, only the tick and the authoriser list stay
    // open.
    if (!m_nueva && autorizante() > 0) {
        // An authorised order: only its authorisation stays open.
        showMessage(QStringLiteral("La orden ya fué autorizada, no se pueden realizar cambios."),
                    atencion, MessageIcon::Information);
        habilitarEntradas(false);
        ui->chkAutorizo->setEnabled(true);
        ui->dtcAutorizantes->setEnabled(true);
        return;
    }
    habilitarEntradas(true);
    ui->chkAutorizo->setEnabled(true);
    // The authoriser list opens only when chkAutorizo is ticked (chkAutorizo_Click).
    ui->dtcAutorizantes->setEnabled(false);
}

void frmOrden::DeshabilitarCampos()
{
    habilitarEntradas(false);
    ui->chkAutorizo->setEnabled(false);
    ui->dtcAutorizantes->setEnabled(false);
}

void frmOrden::IniciarNuevoDocumento()
{
    m_nueva = true;
    m_ordId = 0;
    agregando = true;
    HabilitarCampos();
    LimpiarCampos();
    setEstado(Estado::Nueva);
    // The snapshot is taken after clearing, so a date or sector that the form proposes does not
    // count as a change when the form is closed.
    m_propuesto = CierreConPregunta::contenido(this);
}

void frmOrden::LimpiarCampos()
{
    // Names added for the previous order are removed, so they are not offered for this one.
    for (QComboBox *lista : {ui->dtcSolicitantes, ui->dtcAutorizantes, ui->dtcSectores,
                             ui->dtcCentrosDeCosto})
        quitarAgregados(lista);
    ui->lblNumeroDeOrden->clear();
    ui->dtpFecha->setDate(Reloj::hoy());
    m_login = estado().LoginActual;
    ui->txtLogin->setText(m_login);
    // An invalid time makes GuardarDocumento take the current time.
    m_hora = QTime();
    m_autorizanteCargado = 0;
    ui->cboPrioridades->setCurrentIndex(0);
    ui->txtDescripcion->clear();
    m_proId = 0;
    ui->txtCantidad->clear();
    for (QComboBox *lista : {ui->dtcUnidades, ui->dtcLugarDeEntrega}) {
        lista->setCurrentIndex(-1);
        lista->setEditText(QString());
    }
    ui->dtcSolicitantes->setCurrentIndex(-1);
    ui->dtcAutorizantes->setCurrentIndex(-1);
    ui->chkAutorizo->setChecked(false);
    // The first sector and cost centre, as the lists offer them.
    ui->dtcSectores->setCurrentIndex(ui->dtcSectores->findData(1));
    ui->dtcCentrosDeCosto->setCurrentIndex(ui->dtcCentrosDeCosto->findData(1));
    ui->txtComentario->clear();
    LimpiarPrecio();
    m_precios.clear();
    dibujarPrecios();
}

// ---------------------------------------------------------------- commands

void frmOrden::cmdMenu_Click(int index)
{
    try {
        switch (index) {
        case boton::Nueva: IniciarNuevoDocumento(); break;
        case boton::Editar: editar(); break;
        case boton::Guardar:
            // Consulta follows only a successful save; a failed one keeps the form in edit.
            if (guardarSiValida())
                setEstado(Estado::Consulta);
            break;
        case boton::GuardarNueva:
            // A successful save clears the form for the next order.
            if (guardarSiValida())
                IniciarNuevoDocumento();
            break;
        case boton::Cancelar: cancelar(); break;
        case boton::Imprimir: imprimir(); break;
        case boton::Atras: atras(); break;
        default: break;
        }
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

void frmOrden::editar()
{
    // Case-insensitive comparison with the login shown on the order, so only the user who entered
    // the order can open it for editing.
    if (ui->txtLogin->text().toUpper() != estado().LoginActual.toUpper()) {
        showMessage(QStringLiteral("Usted no tiene permiso para modificar este Documento."),
                    atencion, MessageIcon::Information);
        return;
    }
    HabilitarCampos();
    m_nueva = false;
    agregando = false;
    setEstado(Estado::Edicion);
    // Taken again after the entries open, so closing asks only about changes made from here on.
    m_propuesto = CierreConPregunta::contenido(this);
}

void frmOrden::cancelar()
{
    // A new order starts over blank. A stored one is read again, which drops the edits.
    if (m_nueva)
        IniciarNuevoDocumento();
    else
        CargarOrden();
}

void frmOrden::atras()
{
    close();
}

void frmOrden::imprimir()
{
    Recordset rows;
    // Prints the stored order by m_ordId, not what the form shows.
    if (!AbrirRecordset(QStringLiteral("SELECT * FROM v_ordenes_preciosaceptados WHERE OrdId = ?"),
                        rows, {m_ordId}))
        return;
    reports::ReportDefinition definition = reports::dtrOrden();
    definition.options.parent = this;
    reports::openReport(definition, rows);
    CerrarRecordset(rows);
}

void frmOrden::abrirMantenimiento(const QString &form)
{
    // Ready for a new product or contact; it is picked afterwards.
    if (auto *mantenimiento = qobject_cast<MantenimientoBase *>(FormRegistry::instance().show(form)))
        mantenimiento->cmdMenu_Click(0);
}

// ---------------------------------------------------------------- save and load

bool frmOrden::ValidarDatos()
{
    DatosOrden datos;
    datos.cantidad = ui->txtCantidad->text();
    datos.unidadMedida = textoDe(ui->dtcUnidades);
    datos.producto = ui->txtDescripcion->text();
    datos.proId = m_proId;
    datos.lugarEntrega = textoDe(ui->dtcLugarDeEntrega);
    datos.solicitanteId = valorDe(ui->dtcSolicitantes);
    datos.secId = valorDe(ui->dtcSectores);
    datos.cenCosId = valorDe(ui->dtcCentrosDeCosto);
    datos.autorizo = ui->chkAutorizo->isChecked();
    datos.autorizanteId = autorizante();
    // Reads the prices still in the form, including lines added but not yet saved.
    datos.precioAceptado = std::any_of(m_precios.begin(), m_precios.end(),
                                       [](const PrecioOrden &precio) { return precio.aceptado; });
    const QStringList mensajes = validarOrden(datos);
    if (mensajes.isEmpty())
        return true;
    showMessage(textoMensajes(mensajes), atencion, MessageIcon::Warning);
    return false;
}

bool frmOrden::guardarSiValida()
{
    // Short-circuits, so an invalid order is never written.
    return ValidarDatos() && GuardarDocumento();
}

bool frmOrden::GuardarDocumento()
{
    OrdenCompra orden;
    orden.ordId = m_nueva ? 0 : m_ordId;
    // A new order is stored with the time it is saved at; a stored one keeps its own.
    const QTime hora = m_nueva || !m_hora.isValid() ? Reloj::ahora().time() : m_hora;
    orden.fecha = QDateTime(ui->dtpFecha->date(), QTime(hora.hour(), hora.minute(), hora.second()));
    // An update keeps the login that was loaded and does not take the current user's.
    orden.usuLogin = m_nueva ? estado().LoginActual : m_login;
    orden.proId = m_proId;
    // ValidarDatos has already accepted the quantity, so the fallback of 0 is not expected to be
    // used.
    orden.cantidad = leerNumero(ui->txtCantidad->text()).value_or(0.0);
    orden.unidadMedida = textoDe(ui->dtcUnidades);
    orden.lugarEntrega = textoDe(ui->dtcLugarDeEntrega);
    orden.prioridad = ui->cboPrioridades->currentText();
    orden.comentario = ui->txtComentario->toPlainText();
    orden.solicitanteId = valorDe(ui->dtcSolicitantes);
    orden.autorizanteId = autorizante();
    orden.secId = valorDe(ui->dtcSectores);
    orden.cenCosId = valorDe(ui->dtcCentrosDeCosto);
    orden.precios = m_precios;
    // For an update, the authoriser that was loaded goes with the order, so the store can compare
    // it with the one in the database.
    orden.autorizanteCargado = m_nueva ? 0 : m_autorizanteCargado;

    AlmacenOrdenes almacen(*ConexionPrincipal());
    const ResultadoOrden resultado = almacen.guardar(orden);
    // Nothing in the form changes, so the user can correct the order and save again.
    if (!resultado.ok()) {
        mostrarFalla(resultado);
        return false;
    }
    // From here the form holds the stored order: its number, time, login and authoriser become the
    // loaded ones, so the next save is an update checked against this authoriser.
    m_nueva = false;
    m_ordId = orden.ordId;
    m_hora = orden.fecha.time();
    m_login = orden.usuLogin;
    m_autorizanteCargado = orden.autorizanteId;
    agregando = false;
    // Mirrors m_ordId into the public ordid, and agregando to false, for the next first showing.
    ordid = orden.ordId;
    ui->lblNumeroDeOrden->setText(QString::number(orden.ordId));
    // The entries are locked here; the caller chooses the next state.
    DeshabilitarCampos();
    return true;
}

void frmOrden::CargarOrden()
{
    AlmacenOrdenes almacen(*ConexionPrincipal());
    QString fallo;
    const std::optional<OrdenCompra> orden = almacen.cargar(m_ordId, &fallo);
    // The error is reported, and the form then shows the order if one came back, or a blank form
    // numbered 0.
    if (!fallo.isEmpty())
        MostrarError(0, fallo);
    if (orden) {
        mostrarOrden(*orden);
    } else {
        LimpiarCampos();
        m_login.clear();
        ui->txtLogin->clear();
        ui->lblNumeroDeOrden->setText(QStringLiteral("0"));
    }
    // A loaded order, or the blank form left after a failure, is always shown locked in Consulta.
    m_nueva = false;
    agregando = false;
    DeshabilitarCampos();
    setEstado(Estado::Consulta);
}

void frmOrden::mostrarOrden(const OrdenCompra &orden)
{
    LimpiarCampos();
    ui->lblNumeroDeOrden->setText(QString::number(orden.ordId));
    ui->dtpFecha->setDate(orden.fecha.date());
    m_hora = orden.fecha.time();
    m_login = orden.usuLogin;
    ui->txtLogin->setText(orden.usuLogin);
    // Written with "." as the decimal separator, which leerNumero reads back when the order is
    // saved.
    ui->txtCantidad->setText(numeroConPunto(orden.cantidad));
    ponerTexto(ui->dtcUnidades, orden.unidadMedida);
    m_proId = orden.proId;
    ui->txtDescripcion->setText(orden.proDescripcion);
    ui->txtComentario->setPlainText(orden.comentario);
    ponerTexto(ui->dtcLugarDeEntrega, orden.lugarEntrega);
    // An unknown priority leaves Normal, which LimpiarCampos chose.
    const int prioridad = ui->cboPrioridades->findText(orden.prioridad);
    if (prioridad >= 0)
        ui->cboPrioridades->setCurrentIndex(prioridad);

    // The names of stored values that the lists no longer offer.
    Recordset nombres;
    // If the names cannot be read, the four lists keep the empty choice that LimpiarCampos left.
    if (AbrirRecordset(QStringLiteral("SELECT NomSolicitante, NomAutorizante, SecDescripcion, "
                                      "CenCosDescripcion FROM v_ordenes_preciosaceptados "
                                      "WHERE OrdId = ?"),
                       nombres, {orden.ordId})
        && !nombres.eof()) {
        elegirValor(ui->dtcSolicitantes, orden.solicitanteId, nombres.value(0).toString());
        elegirValor(ui->dtcAutorizantes, orden.autorizanteId, nombres.value(1).toString());
        elegirValor(ui->dtcSectores, orden.secId, nombres.value(2).toString());
        elegirValor(ui->dtcCentrosDeCosto, orden.cenCosId, nombres.value(3).toString());
    }
    CerrarRecordset(nombres);
    ui->chkAutorizo->setChecked(orden.autorizanteId > 0);
    // The authoriser as stored, which the next update is checked against.
    m_autorizanteCargado = orden.autorizanteId;
    m_precios = orden.precios;
    dibujarPrecios();
}

// ---------------------------------------------------------------- product and supplier

void frmOrden::buscarProducto()
{
    if (!ui->txtDescripcion->isEnabled())
        return;
    const SeleccionProducto eleccion = elegirProducto(ui->txtDescripcion->text());
    // Cancelling the pick clears both the box and the id, so no half-chosen product remains.
    if (eleccion.cancelado) {
        ui->txtDescripcion->clear();
        m_proId = 0;
    } else {
        m_proId = eleccion.proid;
        ui->txtDescripcion->setText(eleccion.descripcion);
    }
}

void frmOrden::buscarProveedor()
{
    if (!ui->txtProveedor->isEnabled())
        return;
    const SeleccionContacto eleccion = elegirProveedor(ui->txtProveedor->text());
    // As with the product, cancelling the pick clears the supplier completely.
    if (eleccion.cancelado) {
        ui->txtProveedor->clear();
        m_empId = 0;
    } else {
        m_empId = eleccion.empid;
        ui->txtProveedor->setText(eleccion.nombrefantasia);
    }
}

// ---------------------------------------------------------------- prices

void frmOrden::LimpiarPrecio()
{
    ui->txtProveedor->clear();
    m_empId = 0;
    ui->txtContacto->clear();
    for (QComboBox *lista : {ui->dtcMoneda, ui->dtcFormaDePago}) {
        lista->setCurrentIndex(-1);
        lista->setEditText(QString());
    }
    // A zero price, written as prices are typed; what is typed replaces it.
    ui->txtPrecio->setText(importeParaTeclear(0.0));
    ui->dtpPreFecha->setDate(Reloj::hoy());
    ui->dtpPreFecVigencia->setDate(Reloj::hoy());
    ui->chkAceptado->setChecked(false);
    // 0 means that the next Aceptar adds a new line rather than replacing one.
    m_lineaElegida = 0;
}

bool frmOrden::ValidarPrecio()
{
    // The fields are in the order of DatosPrecio: price text, supplier id, currency, payment form.
    const QStringList mensajes = validarPrecio(
        {ui->txtPrecio->text(), m_empId, textoDe(ui->dtcMoneda), textoDe(ui->dtcFormaDePago)});
    if (mensajes.isEmpty())
        return true;
    showMessage(textoMensajes(mensajes), atencion, MessageIcon::Warning);
    return false;
}

void frmOrden::aceptarPrecio()
{
    if (!ValidarPrecio())
        return;
    PrecioOrden precio;
    // 0 appends a new line; a chosen line's number makes aplicarPrecio replace that line.
    precio.linea = m_lineaElegida;
    precio.empId = m_empId;
    precio.proveedor = ui->txtProveedor->text();
    precio.contacto = ui->txtContacto->text();
    // The trimmed text is kept for the grid to show; the number is read from the same text.
    precio.precioTexto = ui->txtPrecio->text().trimmed();
    precio.precio = leerNumero(precio.precioTexto).value_or(0.0);
    precio.moneda = textoDe(ui->dtcMoneda);
    precio.formaPago = textoDe(ui->dtcFormaDePago);
    precio.fecha = ui->dtpPreFecha->date();
    precio.vigencia = ui->dtpPreFecVigencia->date();
    precio.aceptado = ui->chkAceptado->isChecked();
    aplicarPrecio(m_precios, precio);
    dibujarPrecios();
    // The editor is cleared after each line, and that also drops the chosen line.
    LimpiarPrecio();
}

void frmOrden::elegirLinea()
{
    const QTreeWidgetItem *item = ui->grdPrecios->currentItem();
    if (!item || m_precios.isEmpty())
        return;
    // The line number is taken from the data of the hidden column, not from its text.
    const int linea = item->data(columna::Linea, Qt::UserRole).toInt();
    for (const PrecioOrden &precio : std::as_const(m_precios)) {
        if (precio.linea != linea)
            continue;
        // Once this is set, Aceptar replaces this line instead of adding one.
        m_lineaElegida = linea;
        m_empId = precio.empId;
        ui->txtProveedor->setText(precio.proveedor);
        ui->txtContacto->setText(precio.contacto);
        ui->txtPrecio->setText(precio.precioTexto);
        ponerTexto(ui->dtcMoneda, precio.moneda);
        ponerTexto(ui->dtcFormaDePago, precio.formaPago);
        ui->dtpPreFecha->setDate(precio.fecha);
        ui->dtpPreFecVigencia->setDate(precio.vigencia);
        ui->chkAceptado->setChecked(precio.aceptado);
        return;
    }
}

void frmOrden::quitarPrecio()
{
    if (m_precios.isEmpty()) {
        showMessage(QStringLiteral("No hay precios para quitar."), atencion,
                    MessageIcon::Information);
        return;
    }
    if (showMessage(QStringLiteral("¿Confirma que desea quitar el precio seleccionado?"),
                    QStringLiteral("Quitar precio"), MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // Without a current row nothing is removed, but the list is still redrawn and the chosen line
    // dropped.
    if (const QTreeWidgetItem *item = ui->grdPrecios->currentItem()) {
        const int linea = item->data(columna::Linea, Qt::UserRole).toInt();
        // Removes by line number, so a line being edited that has just been removed is no longer
        // found.
        m_precios.removeIf([linea](const PrecioOrden &precio) { return precio.linea == linea; });
    }
    dibujarPrecios();
    m_lineaElegida = 0;
}

void frmOrden::dibujarPrecios()
{
    // Redraws the whole list from m_precios, in list order.
    ui->grdPrecios->clear();
    for (const PrecioOrden &precio : std::as_const(m_precios)) {
        auto *item = new QTreeWidgetItem(ui->grdPrecios);
        item->setText(columna::Linea, QString::number(precio.linea));
        item->setData(columna::Linea, Qt::UserRole, precio.linea);
        item->setText(columna::EmpId, QString::number(precio.empId));
        item->setText(columna::Proveedor, precio.proveedor);
        item->setText(columna::Contacto, precio.contacto);
        // The grid shows the number as read, not the text as typed.
        item->setText(columna::Precio, textoCantidad(precio.precio));
        item->setTextAlignment(columna::Precio, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(columna::Moneda, precio.moneda);
        item->setText(columna::FormaPago, precio.formaPago);
        item->setText(columna::Fecha, fechaCorta(precio.fecha));
        item->setText(columna::Vigencia, fechaCorta(precio.vigencia));
        // Yes or no in the language chosen for messages.
        item->setText(columna::Aceptado, siNo(precio.aceptado, IdiomaMensajes::Elegido));
    }
}

// ---------------------------------------------------------------- authorisation

int frmOrden::autorizante() const
{
    return valorDe(ui->dtcAutorizantes);
}

void frmOrden::quitarAutorizante()
{
    ui->dtcAutorizantes->setCurrentIndex(-1);
    ui->chkAutorizo->setChecked(false);
}

void frmOrden::chkAutorizo_Click()
{
    // Ticking only opens the list; nobody is authorised until a user is chosen and verified.
    if (ui->chkAutorizo->isChecked()) {
        ui->dtcAutorizantes->setEnabled(true);
        return;
    }
    const int usuId = autorizante();
    // On a stored order with an authoriser, unticking first asks that user to verify. On success
    // the authoriser is cleared and HabilitarCampos opens the entries again.
    if (!m_nueva && usuId > 0) {
        // Only the authoriser takes the authorisation away.
        if (verificarUsuario(usuId)) {
            ui->dtcAutorizantes->setCurrentIndex(-1);
            ui->dtcAutorizantes->setEnabled(false);
            HabilitarCampos();
        }
        return;
    }
    // A new order, or one without an authoriser, just loses the choice and closes the list.
    ui->dtcAutorizantes->setCurrentIndex(-1);
    ui->dtcAutorizantes->setEnabled(false);
}

void frmOrden::dtcAutorizantes_Click()
{
    const int usuId = autorizante();
    // Choosing an authoriser asks that user to verify; a refusal clears both the choice and the
    // tick.
    if (usuId > 0 && !verificarUsuario(usuId))
        quitarAutorizante();
}

} // namespace pexalo
