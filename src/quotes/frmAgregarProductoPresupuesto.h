// The quantity dialog of a quote line: the quantity of the product to add,
// checked before the dialog lets the user go on. It is left through its two
// buttons; closing it any other way is Cancelar.
#pragma once

#include "forms/LineasDocumento.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class frmAgregarProductoPresupuesto;
}

namespace pexalo {

class frmAgregarProductoPresupuesto : public QDialog {
    Q_OBJECT

public:
    explicit frmAgregarProductoPresupuesto(QWidget *parent = nullptr);
    ~frmAgregarProductoPresupuesto() override;

    // Set by the caller before showing it; the dialog itself reads neither.
    bool agregando = false;
    bool cancelado = false;
    int proid = 0;

    QLineEdit *txtCantidad() const;

    // What is wrong with a typed quantity, each item after a line break;
    // "" for a number above 0 written with "." as the decimal separator.
    static QString mensajeCantidad(const QString &texto);
    // Asks the quantity of the product over the owner, as a line takes it.
    static RespuestaLinea pedir(QWidget *owner, int proId);

    void reject() override;

private:
    void cmdAceptar_Click();

    std::unique_ptr<Ui::frmAgregarProductoPresupuesto> ui;
};

} // namespace pexalo
