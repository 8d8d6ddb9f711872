/*
 * Keeps one user's permissions in a dialog: a grid of the granted ones read into m_lista, and two
 * combos for a module and one of its permissions. Choosing a module reopens m_permisos and refills
 * the permission combo; choosing a grid row selects that row's module and permission in the
 * combos. Agregar and Quitar run a named query with the user, module and permission, and read the
 * grid again only when it succeeded. done empties the model before releasing the three recordsets.
 */
#include "frmPermisosUsuario.h"

#include "ui_frmPermisosUsuario.h"

#include "data/Conexiones.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QResizeEvent>

namespace pexalo {

using namespace Qt::StringLiterals;

namespace {

// Fills a data combo with a column of its rows, each keeping its key; none is chosen.
void llenar(QComboBox *combo, const Recordset &rows, const QString &texto, const QString &clave)
{
    combo->clear();
    Recordset cursor = rows;
    if (cursor.isOpen()) {
        // Each row adds its text column as the item's label and its key column, as an int, as the
        // item's data.
        for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext())
            combo->addItem(cursor.value(texto).toString(), cursor.value(clave).toInt());
    }
    // No item is selected until the user or a grid row picks one.
    combo->setCurrentIndex(-1);
}

// The first row's Descripcion of a statement; "" without a row or for a Null.
QString descripcion(const QString &sql, const QVariant &clave)
{
    Recordset rows;
    // A statement that cannot be opened gives an empty description.
    if (!AbrirRecordset(sql, rows, {clave}))
        return {};
    // eof is tested before reading, so a statement with no rows gives an empty text.
    const QString text = rows.eof() || rows.value(0).isNull() ? QString() : rows.value(0).toString();
    CerrarRecordset(rows);
    return text;
}

} // namespace

frmPermisosUsuario::frmPermisosUsuario(int usuId, const QString &login, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmPermisosUsuario>())
    , m_usuId(usuId)
{
    ui->setupUi(this);
    setWindowTitle(windowTitle() + u" - "_s + applicationTitle());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_modelo = new RecordsetModel({{u"Login"_s, u"UsuLogin"_s},
                                   {u"Módulo"_s, u"ModNombre"_s},
                                   {u"Permiso"_s, u"PerNombre"_s}},
                                  this);
    ui->dtgLista->setModel(m_modelo);
    // The grid only displays; changes go through Agregar and Quitar.
    ui->dtgLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dtgLista->horizontalHeader()->setStretchLastSection(true);
    connect(ui->dtgLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    dtgLista_RowColChange(current.row());
            });
    // activated fires only on a user's choice, not on setCurrentIndex, which is why
    // dtgLista_RowColChange calls dtcModulos_Click itself.
    connect(ui->dtcModulos, &QComboBox::activated, this, &frmPermisosUsuario::dtcModulos_Click);
    connect(ui->dtcPermisos, &QComboBox::activated, this, &frmPermisosUsuario::dtcPermisos_Click);
    connect(ui->cmdAgregar, &QPushButton::clicked, this,
            [this] { aplicar(u"usuario_permiso_insertar"_s); });
    connect(ui->cmdQuitar, &QPushButton::clicked, this,
            [this] { aplicar(u"usuario_permiso_eliminar"_s); });
    connect(ui->cmdAtras, &QPushButton::clicked, this, &QDialog::reject);

    ui->lblUsuario->setText(login);
    // Modules are loaded before the grid, so a grid row can find its module in the combo.
    CargarModulos();
    CargarGrilla();
}

frmPermisosUsuario::~frmPermisosUsuario() = default;

void frmPermisosUsuario::CargarModulos()
{
    CerrarRecordset(m_modulos, false);
    AbrirRecordset(u"SELECT * FROM modulos ORDER BY ModId"_s, m_modulos);
    llenar(ui->dtcModulos, m_modulos, u"Nombre"_s, u"ModId"_s);
}

void frmPermisosUsuario::CargarGrilla()
{
    // The model is emptied before m_lista is closed and reopened, then given the new recordset.
    m_modelo->setRecordset(Recordset());
    CerrarRecordset(m_lista, false);
    // The inner joins list only rows whose user, module and permission all exist, grouped by
    // module and then permission.
    AbrirRecordset(u"SELECT up.UsuId, up.ModId, up.PerId, u.UsuLogin, m.Nombre AS ModNombre, "
                   "p.Nombre AS PerNombre FROM usuarios_permisos up "
                   "INNER JOIN usuarios u ON up.UsuId = u.UsuId "
                   "INNER JOIN modulos m ON up.ModId = m.ModId "
                   "INNER JOIN permisos p ON up.PerId = p.PerId "
                   "WHERE up.UsuId = ? ORDER BY up.ModId, up.PerId"_s,
                   m_lista, {m_usuId});
    m_modelo->setRecordset(m_lista);
}

void frmPermisosUsuario::dtcModulos_Click()
{
    CerrarRecordset(m_permisos, false);
    ui->dtcPermisos->clear();
    // The permission combo is emptied before the early return, so it never keeps permissions of a
    // module no longer chosen.
    ui->dtcPermisos->setCurrentIndex(-1);
    if (ui->dtcModulos->currentIndex() < 0)
        return;
    const QVariant modId = ui->dtcModulos->currentData();
    AbrirRecordset(u"SELECT * FROM permisos WHERE ModId = ? ORDER BY PerId"_s, m_permisos, {modId});
    llenar(ui->dtcPermisos, m_permisos, u"Nombre"_s, u"PerId"_s);
    // The label shows the Descripcion of the module's permission with the lowest PerId, or stays
    // empty when the module has none.
    ui->lblDescripcionModulo->setText(
        descripcion(u"SELECT Descripcion FROM permisos WHERE ModId = ? ORDER BY PerId"_s, modId));
    // A new description may wrap onto more lines, so the height is checked again.
    ajustarAlto();
}

void frmPermisosUsuario::dtcPermisos_Click()
{
    if (ui->dtcPermisos->currentIndex() < 0)
        return;
    ui->lblDescripcionPermiso->setText(descripcion(
        u"SELECT Descripcion FROM permisos WHERE PerId = ?"_s, ui->dtcPermisos->currentData()));
    ajustarAlto();
}

void frmPermisosUsuario::ajustarAlto()
{
    // Activation makes the layout take the new label texts into account before its height is asked
    // for.
    layout()->activate();
    // The height the layout needs at the current width, which changes how the descriptions wrap.
    const int alto = layout()->totalMinimumHeightForWidth(width());
    if (alto == minimumHeight())
        return;
    setMinimumHeight(alto);
    // The window only grows here: with a needed height of 420, a window 380 high is resized to 420
    // and one 500 high is left as it is.
    if (height() < alto)
        resize(width(), alto);
}

void frmPermisosUsuario::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a change of width changes the wrapping; ajustarAlto's own resize keeps the width, so it
    // does not come back here.
    if (event->size().width() != event->oldSize().width())
        ajustarAlto();
}

void frmPermisosUsuario::dtgLista_RowColChange(int row)
{
    // Rows outside the open list are ignored.
    if (!m_lista.isOpen() || row < 0 || row >= m_lista.recordCount())
        return;
    // The recordset's position counts from 1, so grid row 0 is position 1.
    m_lista.setAbsolutePosition(row + 1);
    // A module missing from the combo gives index -1, leaving nothing selected.
    ui->dtcModulos->setCurrentIndex(ui->dtcModulos->findData(m_lista.value(u"ModId"_s).toInt()));
    dtcModulos_Click();
    // Searched only after dtcModulos_Click has refilled the combo with that module's permissions.
    ui->dtcPermisos->setCurrentIndex(ui->dtcPermisos->findData(m_lista.value(u"PerId"_s).toInt()));
}

void frmPermisosUsuario::aplicar(const QString &consulta)
{
    // Both combos must have a selection; nothing is sent otherwise.
    if (ui->dtcModulos->currentIndex() < 0 || ui->dtcPermisos->currentIndex() < 0) {
        showMessage(u"Debe seleccionar Módulo y Permiso"_s, u"Atención"_s, MessageIcon::Information);
        return;
    }
    Recordset resultado;
    bool hecho = false;
    EjecutarConsulta(consulta, resultado,
                     {m_usuId, ui->dtcModulos->currentData(), ui->dtcPermisos->currentData()},
                     &hecho);
    // A grant or revocation the database refused has told why and changed
    // nothing: the grid keeps the permissions it shows, rather than a list
    // read again from a server that may be gone (an empty grid would read as
    // every permission revoked).
    if (hecho)
        CargarGrilla();
}

void frmPermisosUsuario::done(int result)
{
    // The model lets go of m_lista before it is closed.
    m_modelo->setRecordset(Recordset());
    CerrarRecordset(m_lista);
    CerrarRecordset(m_modulos);
    CerrarRecordset(m_permisos);
    QDialog::done(result);
}

} // namespace pexalo
