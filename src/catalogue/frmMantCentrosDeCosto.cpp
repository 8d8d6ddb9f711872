/*
 * Sets up the cost-centre maintenance form with an UnboundVariant that reads table centrosdecosto
 * into the form's own list, searches and orders it by description, and saves through the insertar
 * and actualizar queries. The field list and the query column lists must agree: a new centre sends
 * only its description, while an edit sends code, description and deactivation flag. Eliminar is
 * not among the commands.
 */
#include "frmMantCentrosDeCosto.h"

#include "ui_frmMantCentrosDeCosto.h"

#include "forms/UnboundVariant.h"

namespace pexalo {

using namespace Qt::StringLiterals;

frmMantCentrosDeCosto::frmMantCentrosDeCosto(QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantCentrosDeCosto>())
{
    ui->setupUi(this);
    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Actualizar,
                             Comando::Cancelar, Comando::Atras};
    // The code box has no edit flags and is filled from the list; only the description carries
    // empty and length checks.
    configuracion.campos = {
        {.control = u"txtFields_0"_s, .columna = u"CenCosId"_s},
        {.control = u"txtFields_1"_s,
         .columna = u"CenCosDescripcion"_s,
         .enNuevo = true,
         .enEditar = true,
         .largo = 50,
         .siVacio = u"Debe ingresar la descripción del Centro de Costo"_s,
         .siLargo = u"La descripción del Centro de Costo no puede tener más de 50 caracteres"_s},
        // A new cost centre is always stored active.
        {.control = u"chkDesactivado"_s, .columna = u"CenCosDesactivado"_s, .enEditar = true},
    };
    configuracion.columnas = {{u"Código"_s, u"CenCosId"_s},
                              {u"Descripción"_s, u"CenCosDescripcion"_s},
                              {u"Desactivado"_s, u"CenCosDesactivado"_s,
                               GridColumn::Format::YesNo}};
    configuracion.reporte = u"dtrCentrosDeCosto"_s;

    // table and key say which rows are read and how a row is found again; search and default order
    // both use the description.
    UnboundTable tabla;
    tabla.table = u"centrosdecosto"_s;
    tabla.key = u"CenCosId"_s;
    tabla.searchColumn = u"CenCosDescripcion"_s;
    tabla.orderField = u"CenCosDescripcion"_s;
    tabla.insertQuery = u"centrodecosto_insertar"_s;
    // Only the description is sent on insert, so the flag keeps whatever the database gives a new
    // row, matching chkDesactivado having no enNuevo.
    tabla.insertColumns = {u"CenCosDescripcion"_s};
    tabla.updateQuery = u"centrodecosto_actualizar"_s;
    // The update sends the key together with both editable fields, so an edit can change the
    // description, the deactivation flag or both.
    tabla.updateColumns = {u"CenCosId"_s, u"CenCosDescripcion"_s, u"CenCosDesactivado"_s};
    iniciar(std::move(configuracion), std::make_unique<UnboundVariant>(std::move(tabla)));
}

frmMantCentrosDeCosto::~frmMantCentrosDeCosto() = default;

} // namespace pexalo
