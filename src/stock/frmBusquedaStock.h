// The stock search: the lots in stock that match a combination of filters
// (category, warehouse, location, minimum, expiry, quantity bounds), held by
// the data environment's command Stock so that its report prints the same rows.
#pragma once

#include "FiltroStock.h"
#include "data/Recordset.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class frmBusquedaStock;
}

namespace pexalo {

class ListBinding;

class frmBusquedaStock : public QDialog {
    Q_OBJECT

public:
    explicit frmBusquedaStock(QWidget *parent = nullptr);
    ~frmBusquedaStock() override;

private:
    void chkFiltroUbicacion_Toggled(bool checked);
    // The criteria as chosen; nullopt, after its message, when a ticked box
    // has nothing chosen.
    std::optional<FiltroBusquedaStock> leerFiltro() const;
    void cmdBuscar_Click();
    void cmdImprimir_Click();

    std::unique_ptr<Ui::frmBusquedaStock> ui;
    ListBinding *m_categorias = nullptr;
    ListBinding *m_depositos = nullptr;
    // Null once the location list holds one warehouse's locations.
    ListBinding *m_ubicaciones = nullptr;
    Recordset m_ubicacionesDeposito;
};

} // namespace pexalo
