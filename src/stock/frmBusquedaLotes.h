// The stock report filter: the stock of the active products, narrowed to a
// category and to a lot location, printed as the detailed report (products,
// warehouses and lots valued at cost) or as the summary of the listed stock.
#pragma once

#include "FiltroStock.h"
#include "forms/BusquedaIncremental.h"
#include "data/Recordset.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class frmBusquedaLotes;
}

namespace pexalo {

class ListBinding;
class RecordsetModel;

class frmBusquedaLotes : public QDialog {
    Q_OBJECT

public:
    explicit frmBusquedaLotes(QWidget *parent = nullptr);
    ~frmBusquedaLotes() override;

    // The four controls the detailed report reads, as they stand now.
    FiltroReporteLotes filtro() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<int> categoriaElegida() const;
    std::optional<QString> ubicacionElegida() const;

    void cargarCategorias();
    void mostrarLista(const std::optional<int> &catId, const std::optional<QString> &ubicacion);
    void chkFiltroCategoria_Click(bool checked);
    void chkFiltroUbicacion_Click(bool checked);
    void dtcCategorias_Change();
    void dtcUbicaciones_Change();
    bool puedeImprimir() const;
    void mostrarReporte(const QString &reporte);
    void cmdImprimirDetallado_Click();
    void cmdImprimirResumido_Click();

    std::unique_ptr<Ui::frmBusquedaLotes> ui;
    RecordsetModel *m_productosModel = nullptr;
    ListBinding *m_ubicaciones = nullptr;
    Recordset m_productos;
    Recordset m_categorias;
    // The list the grid shows, which the summary print prints.
    std::optional<int> m_listaCategoria;
    std::optional<QString> m_listaUbicacion;
    std::unique_ptr<BusquedaIncremental> m_busqueda;
    bool m_centrado = false;
};

} // namespace pexalo
