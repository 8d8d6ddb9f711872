/*
 * Sets up the sectors form: a code box and a required description of at most 50 characters, two
 * grid columns, the dtrSectores report and the duplicate message, bound through a BoundVariant to
 * the command Sectores on table sectores, searched by description. The command bar has no
 * Eliminar, so sectors cannot be deleted from here.
 */
#include "frmMantSectores.h"

#include "ui_frmMantSectores.h"

#include "forms/BoundVariant.h"

namespace pexalo {

using namespace Qt::StringLiterals;

frmMantSectores::frmMantSectores(DataEnvironment &entorno, QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantSectores>())
{
    ui->setupUi(this);
    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Actualizar,
                             Comando::Cancelar, Comando::Atras};
    configuracion.campos = {
        {.control = u"txtFields_0"_s, .columna = u"SecId"_s},
        {.control = u"txtFields_1"_s,
         .columna = u"SecDescripcion"_s,
         .enNuevo = true,
         .enEditar = true,
         .largo = 50,
         .siVacio = u"Debe ingresar la descripción del sector"_s,
         .siLargo = u"La descripción del sector no puede tener más de 50 caracteres"_s},
    };
    configuracion.columnas = {{u"Código"_s, u"SecId"_s}, {u"Descripción"_s, u"SecDescripcion"_s}};
    configuracion.reporte = u"dtrSectores"_s;
    configuracion.siDuplicado = u"El Sector ingresado ya existe."_s;
    iniciar(std::move(configuracion),
            std::make_unique<BoundVariant>(entorno, u"Sectores"_s, u"sectores"_s,
                                           u"SecDescripcion"_s));
}

frmMantSectores::~frmMantSectores() = default;

} // namespace pexalo
