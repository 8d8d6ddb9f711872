/*
 * Builds the quote list from a DescriptorLista and adds a status-bar button that counts the quotes
 * about to expire. listaPresupuestos declares what the list selects, joins, searches and shows,
 * which entry form and load member it opens, and how a delete goes through AlmacenPresupuestos.
 * The count is remembered together with the data-change count and the day it was taken for.
 * ReloadOnActivation recounts when that pair no longer matches, and a failed count clears it so
 * the next activation tries again. Clicking the button filters the list with the same expiry
 * condition and values.
 */
#include "frmPresupuestos.h"

#include "AlmacenPresupuestos.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/DataChanges.h"
#include "forms/ReloadOnActivation.h"
#include "platform/Reloj.h"

#include <QLayout>
#include <QPushButton>
#include <QStatusBar>

namespace pexalo {

DescriptorLista listaPresupuestos()
{
    DescriptorLista lista;
    lista.nombre = QStringLiteral("frmPresupuestos");
    lista.titulo = QStringLiteral("Presupuestos");
    lista.tituloGrilla = QStringLiteral("LISTA DE PRESUPUESTOS");
    lista.traduce = true;
    // Buttons and their tool tips go in the same order, one tip for each button.
    lista.botones = {QStringLiteral("Nuevo"),      QStringLiteral("Editar"),
                     QStringLiteral("Imprimir"),   QStringLiteral("Buscar"),
                     QStringLiteral("Actualizar"), QStringLiteral("Eliminar"),
                     QStringLiteral("Atras")};
    lista.toolTips = {QStringLiteral("Ingresar un nuevo Presupuesto"),
                      QStringLiteral("Modificar el Presupuesto seleccionado"),
                      QStringLiteral("Imprimir la lista de Presupuestos"),
                      QStringLiteral("Buscar por la descripción"),
                      QStringLiteral("Muestra todos los datos"),
                      QStringLiteral("Elimina el Presupuesto seleccionado"),
                      QStringLiteral("Volver al menú principal")};
    // PreId and UsuLogin are selected but not shown; campoId and campoLogin below name them.
    lista.seleccion = QStringLiteral("P.PreId, P.PreNumero, P.PreFecha, C.EmpNombreFantasia, "
                                     "P.UsuLogin");
    // A quote is listed with its customer; one without is never stored.
    lista.origen = QStringLiteral("presupuestos P INNER JOIN contactos C ON P.EmpId = C.EmpId");
    lista.busqueda = {{QStringLiteral("P.PreLugar")},
                      {QStringLiteral("P.PreSaludo")},
                      {QStringLiteral("C.EmpRazonSocial")},
                      {QStringLiteral("P.PreNumero")},
                      {QStringLiteral("P.PreFecha"), true},
                      {QStringLiteral("C.EmpNombreFantasia")}};
    lista.columnas = {
        {QStringLiteral("Nro. Ppto."), QStringLiteral("PreNumero")},
        {QStringLiteral("Fecha"), QStringLiteral("PreFecha"), GridColumn::Format::ShortDate},
        {QStringLiteral("Cliente"), QStringLiteral("EmpNombreFantasia")},
        {QStringLiteral("Ingresó"), QStringLiteral("UsuLogin")},
    };
    lista.ordenInicial = QStringLiteral("PreFecha");
    // The quote list opens oldest first.
    lista.abreEnSuOrden = true;
    lista.ordenConservaFiltro = true;
    lista.campoId = QStringLiteral("PreId");
    lista.campoNumero = QStringLiteral("PreNumero");
    lista.campoLogin = QStringLiteral("UsuLogin");
    lista.formularioEntrada = QStringLiteral("frmDetallePresupuesto");
    lista.miembroCarga = QStringLiteral("CargarPre");
    lista.reporte = QStringLiteral("dtrPresupuestos2");
    lista.rechazoDueno = QStringLiteral("Usted no tiene permiso para modificar este Presupuesto.");
    lista.sinResultados = QStringLiteral("No hay Presupuestos con esos datos");
    lista.nadaParaBorrar = QStringLiteral("No hay nada para borrar");
    lista.confirmaNumero = QStringLiteral("Esta seguro que dese eliminar el presupuesto Nro. %1");
    lista.confirmaSinNumero
        = QStringLiteral("Esta seguro que dese eliminar la presupuesto Sin Número, código %1");
    // The delete reports failure when there is no main connection; otherwise the store's result
    // decides.
    lista.accion = [](int preId) {
        DatabaseConnection *conexion = ConexionPrincipal();
        return conexion && AlmacenPresupuestos(*conexion).eliminar(preId);
    };
    return lista;
}

frmPresupuestos::frmPresupuestos(QWidget *parent)
    : ListaDocumentos(listaPresupuestos(), parent)
{
    // The bar holds a single flat button that fills it, so the warning reads as a clickable panel.
    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("sbAvisos"));
    barra->setSizeGripEnabled(false);
    m_avisos = new QPushButton(barra);
    m_avisos->setObjectName(QStringLiteral("avisos"));
    m_avisos->setFlat(true);
    m_avisos->setCursor(Qt::PointingHandCursor);
    barra->addWidget(m_avisos, 1);
    connect(m_avisos, &QPushButton::clicked, this, &frmPresupuestos::sbAvisos_PanelClick);
    layout()->addWidget(barra);
    // The warning is counted again when the user comes back to the list after
    // this program changed data, or on another day.
    new ReloadOnActivation(this, [this] { ContarAvisos(); }, [this] {
        // With nothing counted the optional is empty and never equals a pair, so after a failed
        // count every activation recounts.
        return m_avisosContados != std::make_pair(dataChangeCount(), dia());
    });
    ContarAvisos();
}

QDate frmPresupuestos::dia() const
{
    // An invalid hoy, the default, falls back to the clock's day.
    return hoy.isValid() ? hoy : Reloj::hoy();
}

QString frmPresupuestos::textoAvisos(int cuenta)
{
    // Zero and negative counts both read "No hay avisos.".
    if (cuenta > 0)
        return QStringLiteral("Hay %1 próximos a vencer. Clic para verlos.").arg(cuenta);
    return QStringLiteral("No hay avisos.");
}

void frmPresupuestos::ContarAvisos()
{
    DatabaseConnection *conexion = ConexionPrincipal();
    // The pair is taken before the count, and is stored only if the count succeeds.
    const auto contados = std::make_pair(dataChangeCount(), dia());
    // Without a connection there is no count. The panel then says "No hay avisos." and the next
    // activation retries.
    const std::optional<int> cuenta = conexion
        ? AlmacenPresupuestos(*conexion).proximosAVencer(dia(), estado().DiasAviso)
        : std::nullopt;
    m_avisos->setText(textoAvisos(cuenta.value_or(0)));
    // A count that failed is tried again at the next activation.
    if (cuenta)
        m_avisosContados = contados;
    else
        m_avisosContados.reset();
}

void frmPresupuestos::sbAvisos_PanelClick()
{
    DatabaseConnection *conexion = ConexionPrincipal();
    if (!conexion)
        return;
    // The base statement gets the expiry condition in the connection's SQL dialect, and its values
    // come from the same day and warning days the count used.
    CommandStatement sentencia = descriptor().sentenciaBase();
    sentencia.sql += QStringLiteral(" WHERE ")
        + AlmacenPresupuestos::condicionVencimiento(conexion->dialect());
    sentencia.values = AlmacenPresupuestos::valoresVencimiento(dia(), estado().DiasAviso);
    mostrarFiltrado(sentencia);
}

} // namespace pexalo
