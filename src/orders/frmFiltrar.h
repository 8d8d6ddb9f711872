// The state filter of the order list: the list is shown with the orders of
// the state chosen here ("Anulada" is not offered). No menu or command opens
// it; it is registered under its name like every other form.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmFiltrar;
}

namespace pexalo {

class frmFiltrar : public QDialog {
    Q_OBJECT

public:
    explicit frmFiltrar(QWidget *parent = nullptr);
    ~frmFiltrar() override;

private:
    void cmdFiltrar_Click();

    std::unique_ptr<Ui::frmFiltrar> ui;
};

} // namespace pexalo
