// frmMantProductosImprimir: what the products form prints, asked anew each
// time: the detailed list or the catalogue with pictures.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmMantProductosImprimir;
}

namespace pexalo {

class frmMantProductosImprimir : public QDialog {
    Q_OBJECT

public:
    enum class Opcion { ListadoDetallado, Catalogo };

    explicit frmMantProductosImprimir(QWidget *parent = nullptr);
    ~frmMantProductosImprimir() override;

    // True after Cerrar, Esc or the close box; False after Aceptar.
    bool cancelado = false;
    // The option button selected.
    Opcion opcion() const;

    // Cerrar, Esc and the close box.
    void reject() override;

private:
    std::unique_ptr<Ui::frmMantProductosImprimir> ui;
};

} // namespace pexalo
