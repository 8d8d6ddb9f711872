// The product pick list ("Coincidencias"): the products whose description
// contains a text, deactivated ones included, for the user to pick one. One
// instance serves the whole run.
#pragma once

#include "ListaParaElegir.h"

#include <QString>

#include <memory>

namespace Ui {
class frmGrillaProductos;
}

namespace pexalo {

// What the caller gets back. Cancelled (Cancelar or the close box) carries
// nothing else, whatever an earlier use picked.
struct SeleccionProducto {
    bool cancelado = true;
    int proid = 0;
    QString descripcion;
};

class frmGrillaProductos : public ListaParaElegir {
    Q_OBJECT

public:
    explicit frmGrillaProductos(QWidget *parent = nullptr);
    ~frmGrillaProductos() override;

    // Callers' entry: lists the products whose description contains the
    // text, shown modally over the parent, and returns the one picked.
    static SeleccionProducto elegir(const QString &descripcion, QWidget *parent = nullptr);
    // The shared list, made on first use; its members keep their values
    // from one use to the next.
    static frmGrillaProductos *instancia();

    // Set before the list is shown; the outputs follow the current row and
    // are final once Seleccionar closes the list.
    QString descripcion; // in: the text looked for; out: the picked description
    int proid = 0;

protected:
    void leerFilas(RecordsetModel &filas) override;
    void tomarFila(const RecordsetModel &filas, int row) override;
    // Typing in the list is picking: there is nothing to type into.
    bool eligeConTecla(const QKeyEvent &tecla) const override;

private:
    std::unique_ptr<Ui::frmGrillaProductos> ui;
};

} // namespace pexalo
