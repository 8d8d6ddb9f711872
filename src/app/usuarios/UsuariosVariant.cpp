#include "UsuariosVariant.h"

#include "data/Conexiones.h"
#include "forms/GuardadoRegistro.h"
#include "data/TextSearch.h"
#include "core/Usuarios.h"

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
    Q_ASSERT(m_controls.codigo && m_controls.login && m_controls.password && m_controls.nombre
             && m_controls.desactivado && m_controls.permisos);
    QObject::connect(m_controls.password, &QLineEdit::textEdited, m_controls.password,
                     [this] { m_passwordTyped = true; });
}

UsuariosVariant::~UsuariosVariant() = default;

void UsuariosVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    // The list copies every field of a row but the password, which no row holds.
    MaintenanceView listView = view;
    listView.fields.removeIf(
        [this](const FieldControl &field) { return field.box == m_controls.password; });
    m_list.attach(listView);
    QObject::connect(view.grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     view.grid, [this](const QModelIndex &current) {
                         if (current.isValid())
                             rowShown();
                     });
    if (view.grid->currentIndex().isValid())
        rowShown();
}

void UsuariosVariant::rowShown()
{
    m_controls.password->setText(QString());
    m_passwordTyped = false;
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
    m_controls.permisos->setEnabled(false);
    return true;
}

std::optional<bool> UsuariosVariant::loginTaken(const QString &login, const QVariant &usuId) const
{
    // Compared by the rule the login and the unique index use; the index stays the guard.
    QString sql = u"SELECT UsuId FROM usuarios WHERE "_s + sameTextCondition(u"UsuLogin"_s);
    QVariantList values{login};
    if (!usuId.isNull()) {
        sql += u" AND UsuId <> ?"_s;
        values.append(usuId);
    }
    Recordset users;
    if (!AbrirRecordset(sql, users, values))
        return std::nullopt;
    const bool taken = !users.eof();
    CerrarRecordset(users);
    return taken;
}

QVariant UsuariosVariant::passwordToStore(const QVariant &usuId) const
{
    const QString typed = m_controls.password->text();
    if (usuId.isNull() || m_passwordTyped) {
        const QString hash = CodificarPassword(typed);
        // An empty hash of a typed password is a failure CodificarPassword has shown.
        if (hash.isEmpty() && !typed.isEmpty())
            return {};
        return hash.isEmpty() ? u""_s : hash;
    }
    Recordset stored;
    if (!AbrirRecordset(u"SELECT UsuPassword FROM usuarios WHERE UsuId = ?"_s, stored, {usuId}))
        return {};
    if (stored.eof()) {
        m_view.reportFailure(u"El registro que estaba modificando ya no existe."_s);
        return {};
    }
    const QVariant value = stored.value(0);
    CerrarRecordset(stored);
    // Null stays Null: the value goes back exactly as it was stored.
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value;
}

SaveResult UsuariosVariant::save()
{
    const QString codigo = m_controls.codigo->text().trimmed();
    const QVariant usuId = codigo.isEmpty() ? QVariant() : QVariant(codigo.toLongLong());
    // A login is looked up trimmed, so it is stored trimmed.
    const QString login = m_controls.login->text().trimmed();
    const QString nombre = m_controls.nombre->text();
    // The look-ups the write needs are part of its transaction; the unique
    // index stays the guard against a login taken meanwhile.
    return guardarRegistro(
        [&]() -> std::variant<EscrituraRegistro, SaveResult> {
            const std::optional<bool> taken = loginTaken(login, usuId);
            if (!taken)
                return SaveResult::Failed;
            if (*taken)
                return SaveResult::Duplicate;
            const QVariant password = passwordToStore(usuId);
            if (!password.isValid())
                return SaveResult::Failed;
            if (usuId.isNull())
                return EscrituraRegistro{u"usuario_insertar"_s, {login, password, nombre}, false,
                                         true};
            return EscrituraRegistro{u"usuario_actualizar"_s,
                                     {usuId, login, password, nombre,
                                      m_controls.desactivado->isChecked() ? 1 : 0},
                                     true, true};
        },
        m_view.reportFailure);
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
