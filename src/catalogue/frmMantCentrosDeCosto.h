// frmMantCentrosDeCosto: the cost centres purchase orders are charged to, read
// into the form's own list and stored through the saved queries
// centrodecosto_insertar and centrodecosto_actualizar. Cost centres are
// deactivated, never deleted.
#pragma once

#include "forms/MantenimientoBase.h"

#include <memory>

namespace Ui {
class frmMantCentrosDeCosto;
}

namespace pexalo {

class frmMantCentrosDeCosto : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantCentrosDeCosto(QWidget *parent = nullptr);
    ~frmMantCentrosDeCosto() override;

private:
    std::unique_ptr<Ui::frmMantCentrosDeCosto> ui;
};

} // namespace pexalo
