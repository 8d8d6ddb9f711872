// The order list's print options: the current view, or only the ticked
// orders. Made anew for every print.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmImprimirOpciones;
}

namespace pexalo {

class frmImprimirOpciones : public QDialog {
    Q_OBJECT

public:
    // vista: the text of the list's chosen view, shown beside the first option.
    explicit frmImprimirOpciones(const QString &vista, QWidget *parent = nullptr);
    ~frmImprimirOpciones() override;

    enum Opcion { VistaActual = 0, Seleccionadas = 1 };

    bool aceptado = false;
    Opcion opcion() const;

    // Cancelar, Esc and the close box.
    void reject() override;

private:
    std::unique_ptr<Ui::frmImprimirOpciones> ui;
};

} // namespace pexalo
