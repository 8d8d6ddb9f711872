// frmMantCategorias: the product categories, bound to the data-environment
// command Categorias. Categories are created, edited and deactivated, and the
// deactivated ones that no product uses are deleted in one go.
#pragma once

#include "forms/MantenimientoBase.h"

#include "data/DataEnvironment.h"

#include <memory>

namespace Ui {
class frmMantCategorias;
}

namespace pexalo {

class frmMantCategorias : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantCategorias(DataEnvironment &entorno = dtrAdedi(), QWidget *parent = nullptr);
    ~frmMantCategorias() override;

protected:
    void eliminar() override;

private:
    std::unique_ptr<Ui::frmMantCategorias> ui;
};

} // namespace pexalo
