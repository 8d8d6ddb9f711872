// frmMantDepositos: the warehouses that hold the stock, bound to the
// data-environment command Depositos. The user types a warehouse's code; its
// texts are shown in the chosen language.
#pragma once

#include "forms/MantenimientoBase.h"

#include "data/DataEnvironment.h"

#include <memory>

namespace Ui {
class frmMantDepositos;
}

namespace pexalo {

class frmMantDepositos : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantDepositos(DataEnvironment &entorno = dtrAdedi(), QWidget *parent = nullptr);
    ~frmMantDepositos() override;

private:
    std::unique_ptr<Ui::frmMantDepositos> ui;
};

} // namespace pexalo
