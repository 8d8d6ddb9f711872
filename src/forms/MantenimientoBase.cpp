/*
 * Runs a configured maintenance dialog. iniciar binds the numbered command buttons, the grid and
 * the field controls, and hands them to the variant. After that, cmdMenu_Click sends each button
 * to a browse or edit action. setEstado switches between browsing and editing and enables buttons
 * and fields together. guardar runs verificar's checks before the variant stores the row. The
 * handlers depend on m_config and m_variante, which only iniciar sets, so it must run before any
 * command. A form whose list failed to load rejects itself instead of showing.
 */
#include "MantenimientoBase.h"

#include "CancelarEdicion.h"
#include "Controles.h"
#include "DibujoEstandar.h"
#include "EnterAsTab.h"
#include "LimiteTecleo.h"
#include "core/FormRegistry.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "platform/MessageSink.h"
#include "platform/TextoAlmacenable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace pexalo {
namespace {

using Comando = MantenimientoBase::Comando;

// True only for the ASCII digits, so signs, spaces and decimal points fail; an empty text passes,
// but verificar deals with blanks before calling it.
bool onlyDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QIcon MantenimientoBase::dibujoDe(Comando comando, const QStyle *style)
{
    struct Picture {
        const char *theme;
        QStyle::StandardPixmap fallback;
    };
    // Nuevo gets its picture from dibujoNuevo; every other command maps below to a theme name and
    // a Qt standard pixmap, both handed to dibujoEstandar.
    if (comando == Comando::Nuevo)
        return dibujoNuevo(style);
    const Picture picture = [comando]() -> Picture {
        switch (comando) {
        case Comando::Nuevo: return {"document-new", QStyle::SP_FileIcon};
        case Comando::Editar: return {"document-properties", QStyle::SP_FileDialogDetailedView};
        case Comando::Guardar: return {"document-save", QStyle::SP_DialogSaveButton};
        case Comando::Imprimir: return {"document-print", QStyle::SP_FileDialogListView};
        case Comando::Buscar: return {"edit-find", QStyle::SP_FileDialogContentsView};
        case Comando::Actualizar: return {"view-refresh", QStyle::SP_BrowserReload};
        case Comando::Cancelar: return {"dialog-cancel", QStyle::SP_DialogCancelButton};
        case Comando::Eliminar: return {"edit-delete", QStyle::SP_TrashIcon};
        case Comando::Atras: return {"go-previous", QStyle::SP_ArrowBack};
        }
        return {"", QStyle::SP_CustomBase};
    }();
    return dibujoEstandar(picture.fallback, style, picture.theme);
}


MantenimientoBase::MantenimientoBase(QWidget *parent)
    : QDialog(parent)
{
}

MantenimientoBase::~MantenimientoBase() = default;

void MantenimientoBase::iniciar(Configuracion configuracion,
                                std::unique_ptr<MaintenanceVariant> variante)
{
    m_config = std::move(configuracion);
    m_variante = std::move(variante);
    // The form translates exactly when at least one control name is listed for translation.
    m_traduce = !m_config.traducidos.isEmpty();

    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A translating form's caption follows the configured rule; otherwise " - " and the
    // application title are appended to the current caption.
    if (m_traduce)
        traducirControles(this, m_config.traducidos, m_config.titulo);
    else
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + applicationTitle());

    // Configured command i is bound to the cmdMenu control for index i. The lambda captures i by
    // value, so each click dispatches its own command. m_botones keeps the same indices as
    // m_config.botones, which setEstado and actualizarEditar rely on.
    for (int index = 0; index < m_config.botones.size(); ++index) {
        auto *boton = control<QAbstractButton>(this, QStringLiteral("cmdMenu"), index);
        Q_ASSERT_X(boton, "MantenimientoBase", "a configured button has no cmdMenu control");
        if (auto *herramienta = qobject_cast<QToolButton *>(boton))
            herramienta->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        boton->setIcon(dibujoDe(m_config.botones.at(index), style()));
        connect(boton, &QAbstractButton::clicked, this, [this, index] { cmdMenu_Click(index); });
        m_botones.append(boton);
    }

    MaintenanceView view;
    view.grid = findChild<QTableView *>(QStringLiteral("dtgLista"));
    Q_ASSERT_X(view.grid, "MantenimientoBase", "the form has no dtgLista");
    // The grid is browse-only; values change through the field controls.
    view.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.grid->horizontalHeader()->setStretchLastSection(true);
    view.columns = m_config.columnas;
    // Each column's header is translated when the form translates, and each column carries the
    // message language.
    for (GridColumn &column : view.columns) {
        column.header = texto(column.header);
        column.idioma = idiomaMensajes();
    }
    // qobject_cast leaves box null for a check box and check null for a text box, so each
    // FieldControl has at most one control set; typing is capped only on text boxes with a
    // positive largo.
    for (const Campo &definicion : m_config.campos) {
        QWidget *control = campo(definicion);
        auto *box = qobject_cast<QLineEdit *>(control);
        if (box && definicion.largo > 0)
            limitarTecleo(box, definicion.largo);
        view.fields.append({definicion.columna, box, qobject_cast<QCheckBox *>(control)});
    }
    // The failures are the program's own words: translated whatever the form.
    view.reportFailure = [](const QString &text) {
        const QString shown = Traducir(text);
        // Told once the save's transaction has ended: no box waits holding its locks.
        DatabaseConnection *connection = ConexionPrincipal();
        // Without a main connection there is no transaction to wait for, so the message shows at
        // once.
        if (!connection) {
            showMessage(shown, applicationTitle());
            return;
        }
        connection->afterTransaction([shown] { showMessage(shown, applicationTitle()); });
    };
    // attach gives the grid its model, so the model and selection-model connections below must
    // follow it; loaded() is read right after, to remember a failed load.
    m_variante->attach(view);
    m_sinDatos = !m_variante->loaded();
    m_grilla = view.grid;
    // The variant has given the grid its rows: a current row comes and goes
    // with reloads, searches and clicks.
    QAbstractItemModel *filas = m_grilla->model();
    // Any change to the rows or to the current index decides again whether Editar can be enabled.
    connect(filas, &QAbstractItemModel::modelReset, this, &MantenimientoBase::actualizarEditar);
    connect(filas, &QAbstractItemModel::layoutChanged, this, &MantenimientoBase::actualizarEditar);
    connect(filas, &QAbstractItemModel::rowsInserted, this, &MantenimientoBase::actualizarEditar);
    connect(filas, &QAbstractItemModel::rowsRemoved, this, &MantenimientoBase::actualizarEditar);
    connect(m_grilla->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MantenimientoBase::actualizarEditar);
    // Without a sort list, header clicks are not connected at all.
    if (!m_config.ordenPorColumna.isEmpty()) {
        connect(view.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                &MantenimientoBase::ordenarPorColumna);
    }

    EnterAsTab::install(this);
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Runs after m_botones is filled, so the initial button and field states apply to every
    // configured button.
    setEstado(EstadoFormulario::EstadoConsulta);
}

QWidget *MantenimientoBase::campo(const Campo &definicion) const
{
    auto *control = findChild<QWidget *>(definicion.control);
    // The named control must exist; the assertion checks this only in debug builds.
    Q_ASSERT_X(control, "MantenimientoBase", "a configured field has no control");
    return control;
}

IdiomaMensajes MantenimientoBase::idiomaMensajes() const
{
    return m_traduce ? IdiomaMensajes::Elegido : IdiomaMensajes::Espanol;
}

QString MantenimientoBase::texto(const QString &spanish) const
{
    return Traducir(spanish, idiomaMensajes());
}

void MantenimientoBase::cmdMenu_Click(int index)
{
    // Out-of-range indices are ignored, such as the -1 that indexOf gives when a command is
    // absent.
    if (index < 0 || index >= m_config.botones.size())
        return;
    switch (m_config.botones.at(index)) {
    case Comando::Nuevo: nuevo(); break;
    case Comando::Editar: editar(); break;
    case Comando::Guardar: guardar(); break;
    case Comando::Imprimir: imprimir(); break;
    case Comando::Buscar: buscar(); break;
    case Comando::Actualizar: mostrarTodo(); break;
    case Comando::Cancelar: cancelar(); break;
    case Comando::Eliminar: eliminar(); break;
    case Comando::Atras: reject(); break;
    }
}

void MantenimientoBase::setEstado(EstadoFormulario estado, bool nuevo)
{
    m_estado = estado;
    const bool editando = estado == EstadoFormulario::EstadoEdicion;
    // Atras stays enabled in both states; Guardar and Cancelar are enabled only while editing, and
    // every other command only while browsing.
    for (int index = 0; index < m_botones.size(); ++index) {
        const Comando comando = m_config.botones.at(index);
        const bool deEdicion = comando == Comando::Guardar || comando == Comando::Cancelar;
        m_botones.at(index)->setEnabled(comando == Comando::Atras || deEdicion == editando);
    }
    // Runs after the loop so that Editar, enabled above while browsing, is disabled again when no
    // row is current.
    actualizarEditar();
    QWidget *primero = nullptr;
    // Fields follow enNuevo for a new record and enEditar otherwise, and all are disabled while
    // browsing; focus goes to the first enabled field in configuration order.
    for (const Campo &definicion : m_config.campos) {
        const bool habilitado = editando && (nuevo ? definicion.enNuevo : definicion.enEditar);
        QWidget *control = campo(definicion);
        control->setEnabled(habilitado);
        if (habilitado && !primero)
            primero = control;
    }
    if (primero)
        primero->setFocus();
}

void MantenimientoBase::nuevo()
{
    // Nothing to edit a new row in: the form stays browsing.
    if (!m_variante->addNew())
        return;
    setEstado(EstadoFormulario::EstadoEdicion, true);
}

bool MantenimientoBase::hayFilaActual() const
{
    return m_grilla && m_grilla->selectionModel()
        && m_grilla->selectionModel()->currentIndex().isValid();
}

void MantenimientoBase::actualizarEditar()
{
    // indexOf gives -1 when Editar is not configured, and then nothing changes.
    const qsizetype index = m_config.botones.indexOf(Comando::Editar);
    if (index < 0 || index >= m_botones.size())
        return;
    m_botones.at(index)->setEnabled(m_estado == EstadoFormulario::EstadoConsulta
                                    && hayFilaActual());
}

void MantenimientoBase::editar()
{
    // Without a row, what would be typed has nowhere to go.
    if (!hayFilaActual())
        return;
    setEstado(EstadoFormulario::EstadoEdicion);
}

QString MantenimientoBase::verificar() const
{
    // Only text boxes are checked, in field order, and the first failure ends the loop.
    for (const Campo &definicion : m_config.campos) {
        const auto *box = qobject_cast<const QLineEdit *>(campo(definicion));
        if (!box)
            continue;
        // Numeric text is trimmed first, so " 12 " passes as digits and its length excludes the
        // spaces; other text keeps its spaces for the length check.
        const QString text = definicion.numerico ? box->text().trimmed() : box->text();
        // A blank field fails only when it has a siVacio message; otherwise its remaining checks
        // are skipped.
        if (text.trimmed().isEmpty()) {
            if (!definicion.siVacio.isEmpty())
                return definicion.siVacio;
            continue;
        }
        // Text such as "1a" or "-5" fails here and reuses the siVacio message.
        if (definicion.numerico && !onlyDigits(text)) {
            Q_ASSERT_X(!definicion.siVacio.isEmpty(), "MantenimientoBase",
                       "a numeric field needs the message for text that is no number");
            return definicion.siVacio;
        }
        if (definicion.largo > 0 && caracteres(text) > definicion.largo)
            return definicion.siLargo;
        // "000" reads as 0, so it is refused when a siCero message is set.
        if (definicion.numerico && !definicion.siCero.isEmpty() && text.toLongLong() == 0)
            return definicion.siCero;
    }
    return {};
}

void MantenimientoBase::guardar()
{
    // Guardar acts only while editing.
    if (m_estado != EstadoFormulario::EstadoEdicion)
        return;
    // A refusal or a failed save leaves the form editing what was typed.
    const QString problema = verificar();
    if (!problema.isEmpty()) {
        showMessage(texto(problema), applicationTitle());
        return;
    }
    // Saved reloads the full list, which drops any search, before browsing resumes. Failed needs
    // no message here because the variant has already reported it.
    switch (m_variante->save()) {
    case SaveResult::Saved:
        mostrarTodo();
        setEstado(EstadoFormulario::EstadoConsulta);
        break;
    case SaveResult::Duplicate:
        showMessage(texto(m_config.siDuplicado), Traducir(QStringLiteral("Verifique"), idiomaMensajes()),
                    MessageIcon::Information);
        break;
    case SaveResult::Failed: break;
    }
}

void MantenimientoBase::cancelar()
{
    // The variant discards its edit first; setEstado then disables the fields and restores the
    // browse buttons.
    m_variante->cancel();
    setEstado(EstadoFormulario::EstadoConsulta);
}

void MantenimientoBase::buscar()
{
    const std::optional<QString> respuesta
        = pedirTexto(this, Traducir(QStringLiteral("Ingrese el texto a buscar:"), idiomaMensajes()),
                     Traducir(QStringLiteral("Buscar"), idiomaMensajes()));
    // A cancelled box gives nullopt, which becomes an empty string. So cancelling, a blank entry
    // and an all-space entry all leave the list unchanged, and the search text is passed trimmed.
    const QString buscado = respuesta.value_or(QString()).trimmed();
    if (buscado.isEmpty())
        return;
    m_variante->search(buscado);
}

void MantenimientoBase::mostrarTodo()
{
    m_variante->showAll();
}

void MantenimientoBase::imprimir()
{
    // The report layouts register themselves apart from the catalogue; a
    // layout not built into this program is said to be missing.
    FormRegistry &formularios = FormRegistry::instance();
    // isRegistered is checked before form, so an unknown name ends in the message below.
    QWidget *reporte = formularios.isRegistered(m_config.reporte)
        ? formularios.form<QWidget>(m_config.reporte)
        : nullptr;
    if (!reporte) {
        showMessage(Traducir(QStringLiteral("El reporte no está disponible."), idiomaMensajes()),
                    applicationTitle(), MessageIcon::Information);
        return;
    }
    // The rows are handed over before show, so the report already has them when it appears.
    m_variante->handOver(reporte);
    formularios.show(m_config.reporte);
}

void MantenimientoBase::ordenarPorColumna(int columna)
{
    // value() gives an empty string for a column beyond the list, so such clicks do nothing, and
    // neither do columns mapped to an empty field.
    const QString campoOrden = m_config.ordenPorColumna.value(columna);
    if (campoOrden.isEmpty())
        return;
    // The same column turns its order over; another starts ascending. The
    // direction starts unset, so the first click on the first column sorts
    // it descending.
    if (columna == m_ultimaColumna)
        m_direccion = m_direccion == Direccion::Desc ? Direccion::Asc : Direccion::Desc;
    else
        m_direccion = Direccion::Asc;
    m_ultimaColumna = columna;
    // The variant's false return, for one that cannot sort, is not checked; the column and
    // direction are remembered anyway.
    m_variante->sort(campoOrden, m_direccion == Direccion::Desc);
}

void MantenimientoBase::done(int result)
{
    // A form that never had its rows leaves the data side as it found it.
    if (m_variante && !m_sinDatos)
        m_variante->unload();
    QDialog::done(result);
}

void MantenimientoBase::setVisible(bool visible)
{
    // Hiding, and showing a form that loaded, pass through unchanged; only a show of a form
    // without data becomes a rejection.
    if (!visible || !m_sinDatos) {
        QDialog::setVisible(visible);
        return;
    }
    // Later, so that exec() has its loop to leave.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void MantenimientoBase::keyPressEvent(QKeyEvent *event)
{
    // Other keys, and Escape while browsing, keep QDialog's handling, where Escape rejects the
    // dialog.
    if (!event->matches(QKeySequence::Cancel) || m_estado != EstadoFormulario::EstadoEdicion) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The event is consumed and the base handler is skipped, so the window stays open whether or
    // not the user confirms. Without a Cancelar button, indexOf gives -1, which cmdMenu_Click
    // ignores.
    event->accept();
    // Through the command bar, so that a form's own Cancelar runs too.
    if (confirmaCancelarEdicion(m_traduce))
        cmdMenu_Click(int(m_config.botones.indexOf(Comando::Cancelar)));
}

} // namespace pexalo
