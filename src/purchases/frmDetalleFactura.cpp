/*
 * Purchase entry form. The constructor wires the generated UI, a LineasDocumento over the grid
 * lvFacPro that asks frmAgregarProducto for new lines, and the product frame that adds lines into
 * the warehouse depositoDeLineas() gives. GuardarDocumento gathers header and lines into a Compra,
 * stores it through GuardadoCompra, and only on success takes the new FacId, marks the moved lines
 * and records the warehouse. m_depIdGuardado is shared state: set by llenarCabecera and
 * GuardarDocumento, cleared by alIniciarNuevo, and read by depositoDeLineas.
 */
#include "frmDetalleFactura.h"

#include "ui_frmDetalleFactura.h"

#include "GuardadoCompra.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "data/Conexiones.h"
#include "forms/ListaDatos.h"
#include "documents/frmAgregarProducto.h"

#include <QDate>
#include <QHeaderView>

namespace pexalo {
namespace {

// A null value gives an empty string.
QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

frmDetalleFactura::frmDetalleFactura(QWidget *parent)
    : DocumentoBase(parent)
    , ui(std::make_unique<Ui::frmDetalleFactura>())
{
    ui->setupUi(this);
    ui->lvFacPro->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    iniciar(ConfiguracionDocumento::de(TipoDocumento::Compra));
    ui->fraProductos->configurar(QStringLiteral("o doble clic para agregar productos a la compra"),
                                 true);
    m_lineas = new LineasDocumento(*this, TipoDocumento::Compra, ui->lvFacPro);
    m_lineas->pedirLinea = &frmAgregarProducto::pedirLinea;
    // The lambda is run each time a line is added, so it sees the warehouse current at that
    // moment, not the one at construction.
    ui->fraProductos->agregarA(*this, *m_lineas, [this] { return depositoDeLineas(); });
}

frmDetalleFactura::~frmDetalleFactura() = default;

void frmDetalleFactura::Actualizar()
{
    // Without a connection nothing is read and the pickers keep what they held.
    if (!ConexionPrincipal())
        return;
    leerTiposDocumento(ui->dtcTiposDocumento, QStringLiteral("Compra"));
    // Deactivated suppliers stay listed: a stored purchase may name one.
    ListaDatos::leer(ui->dtcProveedores,
                     QStringLiteral("SELECT EmpId, EmpNombreFantasia FROM contactos "
                                    "WHERE VinId = 2 OR VinId = 3"),
                     {}, QStringLiteral("EmpNombreFantasia"), QStringLiteral("EmpId"));
    // Only active warehouses are listed. A stored purchase whose warehouse was deactivated finds
    // no entry here, yet depositoDeLineas still returns its stored DepId.
    ListaDatos::leer(ui->dtcDepositos,
                     QStringLiteral("SELECT DepId, DepNombre FROM depositos "
                                    "WHERE DepDesactivado = 0"),
                     {}, QStringLiteral("DepNombre"), QStringLiteral("DepId"));
    ui->fraProductos->cargar();
}

void frmDetalleFactura::CargarFac(int facid)
{
    cargarDocumento(facid);
}

int frmDetalleFactura::depositoDeLineas() const
{
    // While editing a stored purchase with DepId 4, the result is 4 even if the picker shows 7. A
    // new purchase, or a stored one with DepId 0, uses the picker's value.
    if (!agregando && m_depIdGuardado != 0)
        return m_depIdGuardado;
    return ListaDatos::valor(ui->dtcDepositos).toInt();
}


void frmDetalleFactura::llenarCabecera(const Recordset &fila)
{
    ListaDatos::elegir(ui->dtcTiposDocumento, texto(fila.value(QStringLiteral("TipDocDescripcion"))));
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("FacNumero"))));
    ui->dtpFecha->setDate(fechaDe(fila.value(QStringLiteral("FacFecha"))));
    ui->txtFields_2->setText(texto(fila.value(QStringLiteral("FacDescripcion"))));
    ListaDatos::elegir(ui->dtcProveedores, texto(fila.value(QStringLiteral("EmpId"))));
    // A null DepId reads as 0, so such a purchase falls back to the picker in depositoDeLineas.
    m_depIdGuardado = fila.value(QStringLiteral("DepId")).toInt();
    ListaDatos::elegir(ui->dtcDepositos, texto(fila.value(QStringLiteral("DepId"))));
}

void frmDetalleFactura::CargarLineas()
{
    // The stored lines come from facturas_productos keyed by FacId, with cost, quantity and
    // stock-entry columns.
    m_lineas->cargarGuardadas({QStringLiteral("facturas_productos"), QStringLiteral("FacId"),
                               QStringLiteral("FacProCosto"), QStringLiteral("FacProCantidad"),
                               QStringLiteral("FacProAltaStock")},
                              idDocumento());
}

bool frmDetalleFactura::GuardarDocumento()
{
    if (!ConexionPrincipal())
        return false;
    Compra compra;
    // 0 asks for a new purchase; after a successful guardar, compra.facId holds the id stored, and
    // it is shown on the form below.
    compra.facId = agregando ? 0 : idDocumento();
    compra.tipoDocumento = ListaDatos::valor(ui->dtcTiposDocumento);
    compra.numero = ui->txtFields_1->text();
    compra.fecha = ui->dtpFecha->date();
    compra.descripcion = ui->txtFields_2->text();
    compra.empId = ListaDatos::valor(ui->dtcProveedores).toInt();
    compra.depId = depositoDeLineas();
    compra.login = estado().LoginActual;
    compra.lineas = m_lineas->lineas();
    // On failure the method returns before any form state changes, so agregando, m_depIdGuardado
    // and the line marks stay as they were.
    if (!GuardadoCompra(*ConexionPrincipal()).guardar(compra))
        return false;
    ui->txtFields_0->setText(QString::number(compra.facId));
    // compra.lineas was copied from m_lineas, so each position here is the same line in the grid.
    for (int posicion = 0; posicion < compra.lineas.size(); ++posicion) {
        if (compra.lineas.at(posicion).movido)
            m_lineas->marcarMovida(posicion);
    }
    m_depIdGuardado = compra.depId;
    // From now on the form edits the stored purchase, and depositoDeLineas returns the warehouse
    // just saved.
    agregando = false;
    return true;
}

void frmDetalleFactura::alIniciarNuevo()
{
    // Clearing it makes depositoDeLineas use the warehouse picker for the new purchase.
    m_depIdGuardado = 0;
}

} // namespace pexalo
