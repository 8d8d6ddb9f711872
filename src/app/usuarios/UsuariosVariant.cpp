/*
 * Serves the users maintenance by passing every list operation to an UnboundVariant over the users
 * table and adding the password handling and the save itself. The password box is emptied and
 * m_passwordTyped cleared whenever a row is shown or a new record starts, and only the user's own
 * edits set the flag again. save reads the boxes into a DatosUsuario, hands it to GuardadoUsuario
 * and turns its rejection into a SaveResult, telling the user through a message box or the view's
 * reportFailure. attach must run before save, which reports through the view it stores.
 */
#include "UsuariosVariant.h"

#include "core/GuardadoUsuario.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "platform/MessageSink.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

namespace pexalo {

using namespace Qt::StringLiterals;

UnboundTable UsuariosVariant::tabla()
{
    UnboundTable table;
    table.table = u"usuarios"_s;
    // UsuPassword is never read into the form.
    table.columns = {u"UsuId"_s, u"UsuLogin"_s, u"UsuNombre"_s, u"UsuDesactivado"_s};
    table.key = u"UsuId"_s;
    table.searchColumn = u"UsuNombre"_s;
    table.orderField = u"UsuNombre"_s;
    table.insertQuery = u"usuario_insertar"_s;
    table.updateQuery = u"usuario_actualizar"_s;
    return table;
}

UsuariosVariant::UsuariosVariant(UsuariosControls controls)
    : m_controls(controls)
    , m_list(tabla())
{
    // Only debug builds check this, but every pointer is later used unchecked.
    Q_ASSERT(m_controls.codigo && m_controls.login && m_controls.password && m_controls.nombre
             && m_controls.desactivado && m_controls.permisos);
    // textEdited fires for typing only, not for the setText calls in rowShown and addNew, so
    // clearing the box never counts as a typed password.
    QObject::connect(m_controls.password, &QLineEdit::textEdited, m_controls.password,
                     [this] { m_passwordTyped = true; });
}

UsuariosVariant::~UsuariosVariant() = default;

void UsuariosVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    // The list copies every field of a row but the password, which no row holds.
    MaintenanceView listView = view;
    // The list gets a copy of the view without the password field, so moving between rows never
    // writes into the password box.
    listView.fields.removeIf(
        [this](const FieldControl &field) { return field.box == m_controls.password; });
    m_list.attach(listView);
    // Each move to a valid row empties the password box and re-enables the permissions button.
    QObject::connect(view.grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     view.grid, [this](const QModelIndex &current) {
                         if (current.isValid())
                             rowShown();
                     });
    // A row already current when the form attaches emits no change, so it is handled here.
    if (view.grid->currentIndex().isValid())
        rowShown();
}

void UsuariosVariant::rowShown()
{
    m_controls.password->setText(QString());
    m_passwordTyped = false;
    // Disabled again by addNew: a new record has no code that the permissions dialog could open.
    m_controls.permisos->setEnabled(true);
}

void UsuariosVariant::showAll()
{
    m_list.showAll();
}

void UsuariosVariant::search(const QString &text)
{
    m_list.search(text);
}

bool UsuariosVariant::sort(const QString &field, bool descending)
{
    return m_list.sort(field, descending);
}

bool UsuariosVariant::addNew()
{
    m_list.addNew();
    m_controls.password->setText(QString());
    m_passwordTyped = false;
    // A new user is stored active.
    m_controls.desactivado->setChecked(false);
    // The permissions button stays off until a row with a code is shown again.
    m_controls.permisos->setEnabled(false);
    return true;
}

SaveResult UsuariosVariant::save()
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        m_view.reportFailure(u"La conexión con la base de datos no está abierta."_s);
        return SaveResult::Failed;
    }
    DatosUsuario usuario;
    // An empty or non-numeric code reads as 0 and is taken as a new user, for example "" gives 0.
    usuario.usuId = m_controls.codigo->text().trimmed().toInt();
    usuario.login = m_controls.login->text();
    // A new user always sends the box's text; an existing one sends it only after typing, so an
    // untouched box leaves usuario.password unset.
    if (usuario.usuId == 0 || m_passwordTyped)
        usuario.password = m_controls.password->text();
    usuario.nombre = m_controls.nombre->text();
    usuario.desactivado = m_controls.desactivado->isChecked();
    // Everything is told once the save's transaction has ended.
    const ResultadoUsuario resultado = GuardadoUsuario(*connection).guardar(usuario);
    switch (resultado.rechazo) {
    case ResultadoUsuario::Rechazo::Ninguno:
        // Ninguno with a result that is not ok is a failure with no rejection.
        if (resultado.ok())
            return SaveResult::Saved;
        // A database failure, or a number out of range: the data layer's words.
        showMessage(conDetalle(resultado.motivo, resultado.detalle), applicationTitle(),
                    MessageIcon::Critical);
        break;
    // The duplicate login is returned without any message in this method.
    case ResultadoUsuario::Rechazo::LoginRepetido: return SaveResult::Duplicate;
    case ResultadoUsuario::Rechazo::UsuarioInexistente:
        m_view.reportFailure(resultado.motivo);
        break;
    case ResultadoUsuario::Rechazo::UltimoAdministrador:
        // The form keeps its texts in Spanish; this one is the program's own.
        showMessage(Traducir(resultado.motivo), Traducir(resultado.titulo),
                    MessageIcon::Information);
        break;
    // No message is shown here for this rejection.
    case ResultadoUsuario::Rechazo::PasswordSinCodificar: break;
    }
    // Every outcome except Saved and Duplicate ends here as Failed.
    return SaveResult::Failed;
}

void UsuariosVariant::cancel()
{
    // The form has no search or sort, so the list it shows is always the default.
    m_list.showAll();
}

void UsuariosVariant::unload()
{
    m_list.unload();
}

void UsuariosVariant::handOver(QWidget *report)
{
    m_list.handOver(report);
}

} // namespace pexalo
