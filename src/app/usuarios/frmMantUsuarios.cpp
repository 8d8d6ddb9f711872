/*
 * Builds the users maintenance form on MantenimientoBase. The constructor describes the buttons,
 * the boxes bound to columns with their messages for empty input, the grid columns and the
 * duplicate message in a Configuracion. iniciar then receives it together with a UsuariosVariant
 * that reads the same boxes directly. The permissions button opens a modal dialog for the user
 * whose code is shown.
 */
#include "frmMantUsuarios.h"

#include "ui_frmMantUsuarios.h"

#include "UsuariosVariant.h"
#include "frmPermisosUsuario.h"

namespace pexalo {

using namespace Qt::StringLiterals;

frmMantUsuarios::frmMantUsuarios(QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantUsuarios>())
{
    ui->setupUi(this);
    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,      Comando::Editar,   Comando::Guardar,
                             Comando::Actualizar, Comando::Cancelar, Comando::Atras};
    // Login and name carry a message for an empty box.
    configuracion.campos = {
        {.control = u"txtFields_0"_s, .columna = u"UsuId"_s},
        // Logins are required (and unique, which the save checks).
        {.control = u"txtFields_1"_s,
         .columna = u"UsuLogin"_s,
         .enNuevo = true,
         .enEditar = true,
         .siVacio = u"Debe ingresar el Login del usuario"_s},
        {.control = u"txtFields_2"_s, .columna = u"UsuPassword"_s, .enNuevo = true, .enEditar = true},
        {.control = u"txtFields_3"_s,
         .columna = u"UsuNombre"_s,
         .enNuevo = true,
         .enEditar = true,
         .siVacio = u"Debe ingresar el Nombre del usuario"_s},
        // A new user is stored active.
        {.control = u"chkDesactivado"_s, .columna = u"UsuDesactivado"_s, .enEditar = true},
    };
    configuracion.columnas = {{u"LOGIN"_s, u"UsuLogin"_s},
                              {u"NOMBRE Y APELLIDO"_s, u"UsuNombre"_s}};
    configuracion.siDuplicado = u"El Login ingresado ya existe."_s;

    // These must be the very widgets that configuracion names, since the variant reads and clears
    // them directly.
    UsuariosControls controles;
    controles.codigo = ui->txtFields_0;
    controles.login = ui->txtFields_1;
    controles.password = ui->txtFields_2;
    controles.nombre = ui->txtFields_3;
    controles.desactivado = ui->chkDesactivado;
    controles.permisos = ui->cmdPermisos;
    connect(ui->cmdPermisos, &QPushButton::clicked, this, &frmMantUsuarios::cmdPermisos_Click);
    // The base form takes ownership of the variant.
    iniciar(std::move(configuracion), std::make_unique<UsuariosVariant>(controles));
}

frmMantUsuarios::~frmMantUsuarios() = default;

void frmMantUsuarios::cmdPermisos_Click()
{
    const QString codigo = ui->txtFields_0->text().trimmed();
    // A user not yet saved has no code, so no dialog opens.
    if (codigo.isEmpty())
        return;
    // The dialog lives on the stack and exec blocks until it closes; the login shown is the box's
    // text.
    frmPermisosUsuario permisos(codigo.toInt(), ui->txtFields_1->text(), this);
    permisos.exec();
}

} // namespace pexalo
