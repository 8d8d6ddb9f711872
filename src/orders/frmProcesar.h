// Passes the orders ticked in the order list to one chosen state: asks for
// the permission the state needs and a confirmation, then changes them, the
// ones that are not authorised excepted for the guarded states.
#pragma once

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui {
class frmProcesar;
}

namespace pexalo {

class frmProcesar : public QDialog {
    Q_OBJECT

public:
    // The identifiers of the ticked orders, in the list's order.
    explicit frmProcesar(const QList<int> &ordIds, QWidget *parent = nullptr);
    ~frmProcesar() override;

private:
    void cmdAceptar_Click();

    std::unique_ptr<Ui::frmProcesar> ui;
    QList<int> m_ordIds;
};

} // namespace pexalo
