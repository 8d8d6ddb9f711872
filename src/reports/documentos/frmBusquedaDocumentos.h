// The report filters of the documents: purchases (frmBusquedaFacturas),
// delivery notes (frmBusquedaRemitos) and sales (frmBusquedaVentas), one form
// showing the frames of its report. Modeless: Aceptar hands the filter its
// controls show to the report, which opens with it, and the filter stays open
// with its values. Each check box enables its inputs, and empties them when
// it is cleared.
#pragma once

#include "reports/layouts/ConsultasDocumentos.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <variant>

namespace Ui {
class frmBusquedaDocumentos;
}

namespace pexalo::reports {

using FiltroReporte = std::variant<FiltroReporteCompras, FiltroReporteRemitos, FiltroReporteVentas>;

// Opens the report of the filter's kind with it: dtrFacturas, dtrRemitos2 or
// dtrVentas2. False when it could not be prepared (already said).
bool abrirReporte(const FiltroReporte &filtro);

class frmBusquedaDocumentos : public QDialog {
    Q_OBJECT

public:
    enum class Reporte { Compras, Remitos, Ventas };

    explicit frmBusquedaDocumentos(Reporte reporte, QWidget *parent = nullptr);
    ~frmBusquedaDocumentos() override;

    // The form's name in the registry: frmBusquedaFacturas ...
    static QString nombre(Reporte reporte);

    // The criteria the controls show now.
    FiltroReporte filtro() const;

    // Where Aceptar hands the filter: abrirReporte, unless a test replaces it.
    std::function<bool(const FiltroReporte &)> abrir = &abrirReporte;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cargarListas();
    void chkTipoDocumento_Click(bool checked);
    void chkCliente_Click(bool checked);
    void chkSolicitante_Click(bool checked);
    void chkSector_Click(bool checked);
    void chkProducto_Click(bool checked);
    void chkLotes_Click(bool checked);
    void chkNumSerie_Click(bool checked);
    void dtcProductos_Click();
    void elegirContacto();
    void cmdAceptar_Click();

    std::unique_ptr<Ui::frmBusquedaDocumentos> ui;
    Reporte m_reporte;
    bool m_centrado = false;
};

} // namespace pexalo::reports
