// frmMantLotes: the lots of each active product. The product list and the lot
// list are bound to the data-environment commands CProductosActivos and CLotes;
// a lot is created in a warehouse the user chooses, corrected in its number,
// dates and location, and deleted after the administrator's confirmation while
// no stock and no document movement depend on it. Its quantity only changes
// through the documents.
#pragma once

#include "forms/BusquedaIncremental.h"
#include "forms/PedirTexto.h"
#include "data/DataEnvironment.h"
#include "data/Recordset.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace Ui {
class frmMantLotes;
}

namespace pexalo {

class CheckableDateEdit;
class ListBinding;
class ReloadOnActivation;

class frmMantLotes : public QDialog {
    Q_OBJECT

public:
    enum class EstadoFormulario { EstadoConsulta, EstadoEdicion };

    // The input box of Buscar.
    PedirTexto pedirTexto = cuadroDeTexto;
    // The administrator confirmation Eliminar asks for: true when given.
    std::function<bool(QWidget *owner)> confirmarAdministrador;

    explicit frmMantLotes(DataEnvironment &entorno = dtrAdedi(), QWidget *parent = nullptr);
    ~frmMantLotes() override;

    // The command bar's click handler, by button index.
    void cmdMenu_Click(int index);
    // Reopens the lot list, and the fields bound to it, on a statement.
    void Actualizar(const CommandStatement &sql);

    EstadoFormulario estadoFormulario() const { return m_estado; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Every way out (Atras, the close box, Escape) drops a pending lot.
    void done(int result) override;
    // A form whose lists could not be read at load closes instead of showing.
    void setVisible(bool visible) override;
    // Escape in the middle of an entry cancels it only when the user agrees,
    // and leaves the window open; while browsing it closes the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ejecutar(int index);
    void setEstado(EstadoFormulario estado, bool nuevo = false);
    void actualizarEditar();

    // Each list's reading; false, after its message, when it failed.
    bool cargarProductos();
    bool mostrarProductos(const CommandStatement &statement);
    bool cargarUbicaciones();
    bool cargarDepositos();
    void productoElegido();
    void loteElegido();
    void mostrarLote();
    void mostrarVencimiento();

    void nuevo();
    void editar();
    void guardar();
    void imprimir();
    void buscar();
    void actualizarTodo();
    void cancelar();
    void eliminar();

    void dtcCategorias_Change();
    void cmdTodas_Click();

    std::optional<int> depositoElegido() const;
    void mostrarDeposito(const QVariant &depId);
    // The picker's date as the lot stores it: Null while its box is cleared.
    static QVariant valorFecha(const CheckableDateEdit *picker);
    void mostrarFallaDe(const Command &command, Operacion operacion = Operacion::Leer);

    std::unique_ptr<Ui::frmMantLotes> ui;
    DataEnvironment &m_entorno;
    Command &m_productos;
    Command &m_lotes;
    ListBinding *m_categorias = nullptr;
    std::unique_ptr<BusquedaIncremental> m_busqueda;
    Recordset m_ubicaciones;
    Recordset m_depositos;
    EstadoFormulario m_estado = EstadoFormulario::EstadoConsulta;
    // The product whose lots the list shows: a new lot is of this product.
    int m_proId = 0;
    bool m_sinVencimiento = false;
    // Coming back to the form reads the products again, except after its
    // own dialogs and while a lot is being entered.
    ReloadOnActivation *m_recarga = nullptr;
    bool m_centrado = false;
    // The lists could not be read at load (the server away): told once, and
    // the form does not open empty.
    bool m_sinDatos = false;
};

} // namespace pexalo
