/*
 * Sets up the categories maintenance form on the generic maintenance pattern, with a BoundVariant
 * over the data-environment command Categorias on table categorias, searched by description. The
 * configuration gives nine commands including Eliminar, the code, description and deactivation
 * fields, three grid columns, the report and the duplicate message. eliminar overrides the
 * Eliminar command: it asks for confirmation, runs eliminarCategoriasDesactivadas, and only on
 * success reloads the whole list and reports that it is done.
 */
#include "frmMantCategorias.h"

#include "ui_frmMantCategorias.h"

#include "EliminacionCategorias.h"
#include "forms/BoundVariant.h"

#include "data/Conexiones.h"
#include "platform/MessageSink.h"

namespace pexalo {

using namespace Qt::StringLiterals;

frmMantCategorias::frmMantCategorias(DataEnvironment &entorno, QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantCategorias>())
{
    ui->setupUi(this);
    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Actualizar,
                             Comando::Cancelar, Comando::Atras,      Comando::Eliminar};
    // The description is the only required field, up to 50 characters; the deactivation box can be
    // set both for a new category and for an edited one.
    configuracion.campos = {
        {.control = u"txtFields_0"_s, .columna = u"CatId"_s},
        {.control = u"txtFields_1"_s,
         .columna = u"CatDescripcion"_s,
         .enNuevo = true,
         .enEditar = true,
         .largo = 50,
         .siVacio = u"Debe ingresar la descripción de la categoría"_s,
         .siLargo = u"La descripción de la categoría no puede tener más de 50 caracteres"_s},
        {.control = u"chkDesactivado"_s,
         .columna = u"CatDesactivada"_s,
         .enNuevo = true,
         .enEditar = true},
    };
    configuracion.columnas = {{u"Código"_s, u"CatId"_s},
                              {u"Descripción"_s, u"CatDescripcion"_s},
                              {u"Desactivada"_s, u"CatDesactivada"_s, GridColumn::Format::YesNo}};
    configuracion.reporte = u"dtrCategorias"_s;
    // Message shown when a save is refused because the category already exists.
    configuracion.siDuplicado = u"La Categoría ingresada ya existe."_s;
    iniciar(std::move(configuracion),
            std::make_unique<BoundVariant>(entorno, u"Categorias"_s, u"categorias"_s,
                                           u"CatDescripcion"_s));
}

frmMantCategorias::~frmMantCategorias() = default;

void frmMantCategorias::eliminar()
{
    // Any answer other than Yes, including closing the box, leaves the categories untouched.
    if (showMessage(u"¿Confirma que desea eliminar las Categorías desactivadas?"_s, u"Confirme"_s,
                    MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // A deletion that failed has told why: "Listo" would say otherwise.
    if (!eliminarCategoriasDesactivadas())
        return;
    // The full list is reloaded so that deleted categories leave the grid, even if a search was
    // active.
    mostrarTodo();
    showMessage(u"Listo. Puede que tenga que oprimir el botón Actualizar para ver reflejados "
                "los cambios."_s,
                u"Listo"_s, MessageIcon::Information);
}

} // namespace pexalo
