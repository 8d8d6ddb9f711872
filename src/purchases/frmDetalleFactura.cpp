#include "frmDetalleFactura.h"

#include "ui_frmDetalleFactura.h"

#include "core/Formatos.h"
#include "data/Conexiones.h"
#include "data/RowOrder.h"
#include "forms/ListaDatos.h"

#include <QDate>
#include <QHeaderView>

namespace pexalo {
namespace {

QString texto(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QDate fecha(const QVariant &value)
{
    const QDate date = value.toDate();
    return date.isValid() ? date : QDate::fromString(texto(value).left(10), Qt::ISODate);
}

// Fills a data combo from a statement, ordered by what it shows; a statement
// the database refuses (its box has been shown) leaves the combo as it was.
void llenarCombo(QComboBox *combo, const QString &sql, const QVariantList &valores,
                 const QString &campoLista, const QString &campoLigado)
{
    Recordset filas;
    if (!AbrirRecordset(sql, filas, valores))
        return;
    ListaDatos::llenar(combo, sortedRows(filas, campoLista, false), campoLista, campoLigado);
    CerrarRecordset(filas);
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
    connect(ui->fraProductos, &SeleccionProductos::dialogoPropio, this,
            &DocumentoBase::omitirProximaRecarga);
}

frmDetalleFactura::~frmDetalleFactura() = default;

void frmDetalleFactura::Actualizar()
{
    if (!ConexionPrincipal())
        return;
    const QString tipos = ConexionPrincipal()->dialect().quoteIdentifier(
        QStringLiteral("tipos de documento"));
    llenarCombo(ui->dtcTiposDocumento,
                QStringLiteral("SELECT TipDocDescripcion FROM %1 WHERE TipDocOperacion = ?").arg(tipos),
                {QStringLiteral("Compra")}, QStringLiteral("TipDocDescripcion"),
                QStringLiteral("TipDocDescripcion"));
    // Deactivated suppliers stay listed: a stored purchase may name one.
    llenarCombo(ui->dtcProveedores,
                QStringLiteral("SELECT EmpId, EmpNombreFantasia FROM contactos "
                               "WHERE VinId = 2 OR VinId = 3"),
                {}, QStringLiteral("EmpNombreFantasia"), QStringLiteral("EmpId"));
    llenarCombo(ui->dtcDepositos,
                QStringLiteral("SELECT DepId, DepNombre FROM depositos WHERE DepDesactivado = 0"),
                {}, QStringLiteral("DepNombre"), QStringLiteral("DepId"));
    ui->fraProductos->cargar();
}

void frmDetalleFactura::CargarFac(int facid)
{
    cargarDocumento(facid);
}

int frmDetalleFactura::depositoDeLineas() const
{
    if (!agregando && m_depIdGuardado != 0)
        return m_depIdGuardado;
    return ListaDatos::valor(ui->dtcDepositos).toInt();
}

void frmDetalleFactura::llenarCabecera(const Recordset &fila)
{
    ListaDatos::elegir(ui->dtcTiposDocumento, texto(fila.value(QStringLiteral("TipDocDescripcion"))));
    ui->txtFields_1->setText(texto(fila.value(QStringLiteral("FacNumero"))));
    ui->dtpFecha->setDate(fecha(fila.value(QStringLiteral("FacFecha"))));
    ui->txtFields_2->setText(texto(fila.value(QStringLiteral("FacDescripcion"))));
    ListaDatos::elegir(ui->dtcProveedores, texto(fila.value(QStringLiteral("EmpId"))));
    m_depIdGuardado = fila.value(QStringLiteral("DepId")).toInt();
    ListaDatos::elegir(ui->dtcDepositos, texto(fila.value(QStringLiteral("DepId"))));
}

void frmDetalleFactura::CargarLineas()
{
    ui->lvFacPro->clear();
    Recordset lineas;
    // The product's own code, description and current VAT, not the VAT stored
    // with the line.
    if (!AbrirRecordset(QStringLiteral("SELECT L.ProId, L.FacProCosto, L.FacProCantidad, "
                                       "L.FacProAltaStock, L.LotId, P.ProCodigo, P.ProDescripcion, "
                                       "P.ProIVA FROM facturas_productos L LEFT JOIN productos P "
                                       "ON P.ProId = L.ProId WHERE L.FacId = ?"),
                        lineas, {idDocumento()}))
        return;
    for (lineas.moveFirst(); !lineas.eof(); lineas.moveNext()) {
        const double costo = lineas.value(QStringLiteral("FacProCosto")).toDouble();
        const double cantidad = lineas.value(QStringLiteral("FacProCantidad")).toDouble();
        const QVariant iva = lineas.value(QStringLiteral("ProIVA"));
        const bool alta = lineas.value(QStringLiteral("FacProAltaStock")).toInt() != 0;
        auto *item = new QTreeWidgetItem(ui->lvFacPro);
        item->setData(0, Qt::UserRole,
                      QStringLiteral("P") + texto(lineas.value(QStringLiteral("ProId"))));
        item->setText(0, texto(lineas.value(QStringLiteral("ProCodigo"))));
        item->setText(1, texto(lineas.value(QStringLiteral("ProDescripcion"))));
        item->setText(2, iva.isNull() ? QString() : numeroLinea(iva.toDouble()));
        item->setText(3, numeroLinea(costo));
        item->setText(4, numeroLinea(cantidad));
        item->setText(5, numeroLinea(cantidad * costo));
        item->setText(6, alta ? QStringLiteral("Si") : QStringLiteral("No"));
        item->setText(7, alta ? texto(lineas.value(QStringLiteral("LotId"))) : QString());
    }
    CerrarRecordset(lineas);
}

bool frmDetalleFactura::GuardarDocumento()
{
    // Storing purchases is not part of this build yet: nothing is stored and
    // the purchase stays as typed.
    return false;
}

void frmDetalleFactura::alIniciarNuevo()
{
    m_depIdGuardado = 0;
}

} // namespace pexalo
