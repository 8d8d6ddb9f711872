// The current-account filter ("Buscar en Cuenta Corriente"): at most one
// contact, customer or supplier alike, and a range of days. Each search makes
// a new one, so it always opens with no contact and the last 30 days; the
// caller reads the filter once it has closed.
#pragma once

#include "ConsultasCuenta.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmBuscarCuentaCorriente;
}

namespace pexalo {

class frmBuscarCuentaCorriente : public QDialog {
    Q_OBJECT

public:
    explicit frmBuscarCuentaCorriente(QWidget *parent = nullptr);
    ~frmBuscarCuentaCorriente() override;

    // Shows the dialog modally; the filter chosen, nullopt when cancelled
    // (Cancelar, Esc or the close box).
    static std::optional<FiltroCuentaCorriente> pedir(QWidget *parent = nullptr);

    // True unless the dialog was closed with Aceptar.
    bool cancelado = false;
    // The contact (txtCliente's Tag: 0 for none) and the ticked dates.
    FiltroCuentaCorriente filtro() const;

    // Cancelar, Esc and the close box.
    void reject() override;

private:
    void elegirContacto();
    void cmdAceptar_Click();

    std::unique_ptr<Ui::frmBuscarCuentaCorriente> ui;
};

} // namespace pexalo
