// The advanced product search: the user fills any of eight criteria and the
// caller gets them back as a FiltroProductos, which narrows the caller's own
// list through sentenciaProductos(). Made anew for every use.
#pragma once

#include "FiltroProductos.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class frmBuscarProductos;
}

namespace pexalo {

class DataEnvironment;
class ListBinding;

class frmBuscarProductos : public QDialog {
    Q_OBJECT

public:
    // Loads the dialog: the unit and currency lists, the active categories
    // (the data environment's CCategoriasActivas), the translated texts.
    explicit frmBuscarProductos(QWidget *parent = nullptr);
    explicit frmBuscarProductos(DataEnvironment &entorno, QWidget *parent = nullptr);
    ~frmBuscarProductos() override;

    // Callers' entry: a new search shown modally over the parent. The
    // criteria when the user accepted (an empty filter when none was
    // filled); nothing on Cancelar, Esc or the close box.
    static std::optional<FiltroProductos> buscar(QWidget *parent = nullptr);
    static std::optional<FiltroProductos> buscar(DataEnvironment &entorno,
                                                 QWidget *parent = nullptr);

    bool cancelado = false;
    FiltroProductos condicion;

    // Cancelar, Esc and the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cargar(DataEnvironment &entorno);
    void cmdAceptar_Click();
    // The number typed in a box, unset when the box is empty; false (after
    // telling the user) when its text does not read as a number.
    bool leerNumero(QLineEdit *box, std::optional<double> *number);

    std::unique_ptr<Ui::frmBuscarProductos> ui;
    ListBinding *m_categorias = nullptr;
};

} // namespace pexalo
