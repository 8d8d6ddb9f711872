// frmMantSectores: the company's sectors, bound to the data-environment
// command Sectores. Sectors are created and edited, never deleted.
#pragma once

#include "forms/MantenimientoBase.h"

#include "data/DataEnvironment.h"

#include <memory>

namespace Ui {
class frmMantSectores;
}

namespace pexalo {

class frmMantSectores : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantSectores(DataEnvironment &entorno = dtrAdedi(), QWidget *parent = nullptr);
    ~frmMantSectores() override;

private:
    std::unique_ptr<Ui::frmMantSectores> ui;
};

} // namespace pexalo
