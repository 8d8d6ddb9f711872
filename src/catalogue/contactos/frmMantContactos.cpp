/*
 * Builds the contacts maintenance form on the generic maintenance pattern and hands its data side
 * to a ContactVariant created here. The constructor reads the user's "Solo lectura" permission on
 * "Contactos", then describes the command bar, the code box, fourteen length-checked text boxes,
 * the relation combo, the grid columns, their sort fields and the report. Every command passes
 * through cmdMenu_Click, which applies the permission and current-row checks before calling the
 * base handler and then refreshing Nuevo and Editar. Grid resets and row changes refresh the same
 * two buttons until the destructor disconnects them.
 */
#include "frmMantContactos.h"

#include "ui_frmMantContactos.h"

#include "ContactVariant.h"

#include "forms/Controles.h"
#include "core/Estado.h"
#include "core/Usuarios.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QTableView>

#include <iterator>

namespace pexalo {
namespace {

using namespace Qt::StringLiterals;

// Indices into the command bar, in the order of configuracion.botones: Nuevo first, Editar second,
// Guardar third.
constexpr int botonNuevo = 0;
constexpr int botonEditar = 1;
constexpr int botonGuardar = 2;

// One text box: its column, the most characters it may hold, and the message shown when that is
// exceeded.
struct Texto {
    const char16_t *columna;
    int largo;
    const char16_t *siLargo;
};

// txtFields(1) to txtFields(14): each column with the characters it holds.
const Texto textos[] = {
    {u"EmpNombreFantasia", 30, u"El Nombre del Contacto no puede tener más de 30 caracteres"},
    {u"EmpRazonSocial", 30, u"La Razón Social no puede tener más de 30 caracteres"},
    {u"EmpRuc", 20, u"El Id. Fiscal no puede tener más de 20 caracteres"},
    {u"EmpDireccion", 50, u"La Dirección no puede tener más de 50 caracteres"},
    {u"EmpCodigoPostal", 10, u"El Código Postal no puede tener más de 10 caracteres"},
    {u"EmpTelefono1", 20, u"El Teléfono 1 no puede tener más de 20 caracteres"},
    {u"EmpTelefono2", 20, u"El Teléfono 2 no puede tener más de 20 caracteres"},
    {u"EmpFax", 20, u"El Fax no puede tener más de 20 caracteres"},
    {u"EmpEmail", 50, u"El E-mail no puede tener más de 50 caracteres"},
    {u"EmpURL", 50, u"La Página Web no puede tener más de 50 caracteres"},
    {u"EmpZona", 50, u"La Zona no puede tener más de 50 caracteres"},
    {u"EmpCiudad", 50, u"La Ciudad no puede tener más de 50 caracteres"},
    {u"EmpProvinciaEstado", 50, u"La Provincia/Estado no puede tener más de 50 caracteres"},
    {u"EmpPais", 50, u"El País no puede tener más de 50 caracteres"},
};

} // namespace

frmMantContactos::frmMantContactos(QWidget *parent)
    : MantenimientoBase(parent)
    , ui(std::make_unique<Ui::frmMantContactos>())
{
    ui->setupUi(this);
    // Must be set before actualizarBotones runs at the end of the constructor, since that call
    // reads it.
    m_soloLectura = TienePermiso(estado().UsuIdActual, u"Contactos"_s, u"Solo lectura"_s);

    Configuracion configuracion;
    configuracion.botones = {Comando::Nuevo,    Comando::Editar,     Comando::Guardar,
                             Comando::Imprimir, Comando::Buscar,     Comando::Actualizar,
                             Comando::Cancelar, Comando::Atras};
    // The code box is neither in enNuevo nor in enEditar, unlike every other field, so the user
    // never types the code.
    configuracion.campos.append({.control = u"txtFields_0"_s, .columna = u"EmpId"_s});
    // Controls are numbered from 1 because 0 is the code box, so textos[0] goes to txtFields_1 and
    // textos[13] to txtFields_14.
    for (int index = 0; index < int(std::size(textos)); ++index) {
        Campo campo{.control = nombreControl(u"txtFields"_s, index + 1),
                    .columna = QString::fromUtf16(textos[index].columna),
                    .enNuevo = true,
                    .enEditar = true,
                    .largo = textos[index].largo,
                    .siLargo = QString::fromUtf16(textos[index].siLargo)};
        // Only the trade name carries an empty-box message; the other thirteen boxes have just a
        // length limit.
        if (index == 0)
            campo.siVacio = u"Debe ingresar el Nombre del Contacto"_s;
        configuracion.campos.append(campo);
    }
    configuracion.campos.append(
        {.control = u"dtcVinculos"_s, .columna = u"VinId"_s, .enNuevo = true, .enEditar = true});
    configuracion.columnas = {
        {u"Nombre"_s, u"EmpNombreFantasia"_s},   {u"Razón Social"_s, u"EmpRazonSocial"_s},
        {u"Id. Fiscal"_s, u"EmpRuc"_s},          {u"Dirección"_s, u"EmpDireccion"_s},
        {u"Código Postal"_s, u"EmpCodigoPostal"_s}, {u"Telefono 1"_s, u"EmpTelefono1"_s},
        {u"Telefono 2"_s, u"EmpTelefono2"_s},    {u"Fax"_s, u"EmpFax"_s},
        {u"E-mail"_s, u"EmpEmail"_s},            {u"URL"_s, u"EmpURL"_s},
        {u"Zona"_s, u"EmpZona"_s},               {u"Ciudad"_s, u"EmpCiudad"_s},
        {u"Provincia/Estado"_s, u"EmpProvinciaEstado"_s}, {u"País"_s, u"EmpPais"_s},
    };
    // Each grid column sorts on its own field, in the same order as the columns.
    for (const GridColumn &columna : std::as_const(configuracion.columnas))
        configuracion.ordenPorColumna.append(columna.field);
    configuracion.reporte = u"dtrProveedores"_s;

    auto datos = std::make_unique<ContactVariant>(ui->dtcVinculos);
    // The pointer is taken before the move, since datos is empty once iniciar owns the variant.
    m_datos = datos.get();
    iniciar(std::move(configuracion), std::move(datos));

    // Header clicks and row choices change the list outside the command bar.
    connect(ui->dtgLista->model(), &QAbstractItemModel::modelReset, this,
            &frmMantContactos::actualizarBotones);
    connect(ui->dtgLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmMantContactos::actualizarBotones);
    // Run once here so the buttons match the permission and the list before any signal fires.
    actualizarBotones();
}

frmMantContactos::~frmMantContactos()
{
    // The grid outlives this part of the form while the window is torn down.
    ui->dtgLista->model()->disconnect(this);
    ui->dtgLista->selectionModel()->disconnect(this);
}

void frmMantContactos::cmdMenu_Click(int index)
{
    // Checked here as well as through disabled buttons, so calls from code such as nuevoContacto
    // are also refused.
    const bool escribe = index == botonNuevo || index == botonEditar || index == botonGuardar;
    if (escribe && m_soloLectura)
        return;
    // Without a chosen row there is nothing for Editar to load.
    if (index == botonEditar && !m_datos->hasCurrentRow())
        return;
    MantenimientoBase::cmdMenu_Click(index);
    // The base handler may change the form state or the list, so Nuevo and Editar are re-evaluated
    // after every command, Guardar and Cancelar included.
    actualizarBotones();
}

void frmMantContactos::nuevoContacto()
{
    // Goes through the same permission check as a click on the button.
    cmdMenu_Click(botonNuevo);
}

void frmMantContactos::actualizarBotones()
{
    // While editing the pattern's own state holds: Guardar, Cancelar, Atras.
    if (estadoFormulario() == EstadoFormulario::EstadoEdicion)
        return;
    control<QAbstractButton>(this, u"cmdMenu"_s, botonNuevo)->setEnabled(!m_soloLectura);
    // Editar also needs a current row; after a search that finds nothing, the list is empty and
    // Editar stays off.
    control<QAbstractButton>(this, u"cmdMenu"_s, botonEditar)
        ->setEnabled(!m_soloLectura && m_datos->hasCurrentRow());
}

} // namespace pexalo
