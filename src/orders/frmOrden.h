// The purchase-order form: one product in a quantity and unit, where and for
// whom, charged to a sector and cost centre, the competing supplier prices of
// which at most one is accepted, and the authoriser who confirms with his or
// her password. The order list opens it for a new order or a stored one.
#pragma once

#include "OrdenCompra.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "documents/picklists/frmGrillaProductos.h"

#include <QDialog>
#include <QTime>

#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class frmOrden;
}

namespace pexalo {

class ReloadOnActivation;

class frmOrden : public QDialog {
    Q_OBJECT

public:
    explicit frmOrden(QWidget *parent = nullptr);
    ~frmOrden() override;

    // What the form opens, read once when it loads (its first showing): a new
    // order, or the stored order ordid. Showing the open form again keeps what
    // it shows. A save leaves agregando false and ordid the saved order's.
    bool agregando = true;
    int ordid = 0;

    // The dialogs the form opens modally; the desktop's unless replaced.
    std::function<bool(int usuId)> verificarUsuario;
    std::function<SeleccionProducto(const QString &texto)> elegirProducto;
    std::function<SeleccionContacto(const QString &texto)> elegirProveedor;

    // The command bar's click handler, by button index.
    Q_INVOKABLE void cmdMenu_Click(int index);

    // What the form shows: a new order being entered, or a stored order by
    // its identifier (0 when none was found).
    bool nuevaOrden() const { return m_nueva; }
    int ordenMostrada() const { return m_ordId; }
    // The supplier prices as the list holds them.
    const QList<PrecioOrden> &precios() const { return m_precios; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Estado { Consulta, Nueva, Edicion };

    void CargarCombos();
    void recargarCombos();
    void IniciarNuevoDocumento();
    void LimpiarCampos();
    void HabilitarCampos();
    void DeshabilitarCampos();
    void habilitarEntradas(bool enabled);
    void setEstado(Estado estado);
    void CargarOrden();
    void mostrarOrden(const OrdenCompra &orden);
    bool ValidarDatos();
    bool GuardarDocumento();
    bool guardarSiValida();
    void editar();
    void cancelar();
    void imprimir();
    void atras();

    void buscarProducto();
    void buscarProveedor();
    void abrirMantenimiento(const QString &form);

    void LimpiarPrecio();
    bool ValidarPrecio();
    void aceptarPrecio();
    void elegirLinea();
    void quitarPrecio();
    void dibujarPrecios();

    void chkAutorizo_Click();
    void dtcAutorizantes_Click();
    int autorizante() const;
    void quitarAutorizante();

    std::unique_ptr<Ui::frmOrden> ui;
    ReloadOnActivation *m_recarga = nullptr;
    // The data-change count the lists show.
    quint64 m_cambiosLeidos = 0;
    bool m_cargado = false;
    // What the form shows, taken from agregando and ordid when it loads and
    // kept by the form itself from then on.
    bool m_nueva = true;
    int m_ordId = 0;
    QString m_login;
    QTime m_hora;
    int m_autorizanteCargado = 0;
    int m_proId = 0;
    int m_empId = 0;
    QList<PrecioOrden> m_precios;
    int m_lineaElegida = 0; // the price line the editor was filled from; 0: none
    // What the inputs held when the order was started or opened for editing:
    // leaving asks to save only once they hold something else.
    QStringList m_propuesto;
};

} // namespace pexalo
