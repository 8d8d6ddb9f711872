/*
 * Sets up the warehouse maintenance form: the toolbar commands, the rules for each edited field,
 * the grid columns, the report and the messages are gathered into a Configuracion and handed to
 * MantenimientoBase::iniciar. The records come from a BoundVariant over the data environment's
 * Depositos command and the depositos table with DepNombre. Depositos is the same command the
 * stock search binds its warehouse list to.
 */
#include "frmMantDepositos.h"

#include "ui_frmMantDepositos.h"

#include "forms/BoundVariant.h"

namespace pexalo {

using namespace Qt::StringLiterals;

frmMantDepositos::frmMantDepositos(DataEnvironment &entorno, QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantDepositos>())
{
    ui->setupUi(this);
    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Actualizar,
                             Comando::Cancelar, Comando::Atras};
    // One message serves both an empty code and a code with other characters than digits.
    const QString codigoInvalido
        = u"el código del Depósito no puede ser vacío y debe contener solo dígitos"_s;
    // Each field ties a control to a column: enNuevo and enEditar say when it can be typed into,
    // largo is its maximum length, and each si message belongs to one failing check. The address
    // has no siVacio, so it may be left blank.
    configuracion.campos = {
        // The code is the table's key: typed for a new warehouse, fixed after.
        {.control = u"txtFields_0"_s,
         .columna = u"DepId"_s,
         .enNuevo = true,
         .numerico = true,
         .largo = 5,
         .siVacio = codigoInvalido,
         .siCero = u"El código del Depósito no puede ser 0"_s,
         .siLargo = u"El código del Depósito no puede tener más de 5 dígitos"_s},
        {.control = u"txtFields_1"_s,
         .columna = u"DepNombre"_s,
         .enNuevo = true,
         .enEditar = true,
         .largo = 50,
         .siVacio = u"Debe ingresar la descripción del Depósito"_s,
         .siLargo = u"El nombre del Depósito no puede tener más de 50 caracteres"_s},
        {.control = u"txtFields_2"_s,
         .columna = u"DepDireccion"_s,
         .enNuevo = true,
         .enEditar = true,
         .largo = 50,
         .siLargo = u"La dirección del Depósito no puede tener más de 50 caracteres"_s},
        // A new warehouse is created active.
        {.control = u"chkDesactivado"_s, .columna = u"DepDesactivado"_s, .enEditar = true},
    };
    configuracion.columnas = {{u"Código"_s, u"DepId"_s},
                              {u"Nombre"_s, u"DepNombre"_s},
                              {u"Dirección"_s, u"DepDireccion"_s},
                              {u"Desactivado"_s, u"DepDesactivado"_s, GridColumn::Format::YesNo}};
    configuracion.reporte = u"dtrDepositos"_s;
    configuracion.siDuplicado = u"El Depósito ingresado ya existe."_s;
    configuracion.traducidos = {u"lblLabels"_s, u"cmdMenu"_s, u"lblLista"_s};
    configuracion.titulo = CaptionRule::CaptionAlone;
    // Every setting must be in configuracion before it is moved into iniciar.
    iniciar(std::move(configuracion),
            std::make_unique<BoundVariant>(entorno, u"Depositos"_s, u"depositos"_s,
                                           u"DepNombre"_s));
}

frmMantDepositos::~frmMantDepositos() = default;

} // namespace pexalo
