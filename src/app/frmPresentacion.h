// The welcome window shown while start-up finishes: the program's name,
// version and company, on a borderless black picture. Any typed key closes it.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmPresentacion;
}

namespace pexalo {

class frmPresentacion : public QWidget {
    Q_OBJECT
public:
    explicit frmPresentacion(QWidget *parent = nullptr);
    ~frmPresentacion() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::frmPresentacion> ui;
};

} // namespace pexalo
