// The product pick list ("Coincidencias"): the products whose description
// contains a text, deactivated ones included, for the user to pick one. One
// instance serves the whole run.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmGrillaProductos;
}

namespace pexalo {

class RecordsetModel;

// What the caller gets back. Cancelled (Cancelar or the close box) carries
// nothing else, whatever an earlier use picked.
struct SeleccionProducto {
    bool cancelado = true;
    int proid = 0;
    QString descripcion;
};

class frmGrillaProductos : public QDialog {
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
    bool cancelado = true;

    // Closes the rows; the members keep their values.
    void descargar();

    // Cancelar and the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SeleccionProducto usar(const QString &texto);
    void cargar();
    void tomarFila(int row);
    void cmdSeleccionar_Click();

    std::unique_ptr<Ui::frmGrillaProductos> ui;
    RecordsetModel *m_filas = nullptr;
    bool m_cargado = false;
};

} // namespace pexalo
