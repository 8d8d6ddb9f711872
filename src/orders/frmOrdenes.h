// The purchase-order list: the orders of one state, one row each with a tick,
// blue when authorised and with a red date when overdue in "Pendiente"; the
// ticked ones deleted, printed, summed by currency or passed to another
// state; the selected one opened in the order form.
#pragma once

#include "ListaOrdenes.h"

#include "forms/PedirTexto.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class frmOrdenes;
}

namespace pexalo {

class ModeloOrdenes;
class ReloadOnActivation;

class frmOrdenes : public QMainWindow {
    Q_OBJECT

public:
    explicit frmOrdenes(QWidget *parent = nullptr);
    ~frmOrdenes() override;

    // The input box of "buscar"; the desktop's unless replaced.
    PedirTexto pedirTexto = cuadroDeTexto;

    // A toolbar button by its key ("nueva", "abrir", ...); any other key does nothing.
    void tbrPrincipal_ButtonClick(const QString &key);

    // The view of that state, with the search when given.
    void CargarOrdenes(const QString &busqueda = {});
    // The identifiers of the ticked rows, in list order.
    QList<int> ordenesMarcadas() const;
    // Shows the view of the state at that index of the view list, read anew.
    void elegirVista(int indice);

private:
    void abrir();
    void eliminar();
    void buscar();
    void sumar();
    void procesar();
    void imprimir();
    void ejecutar(const std::function<void()> &command);

    std::unique_ptr<Ui::frmOrdenes> ui;
    ModeloOrdenes *m_modelo = nullptr;
    SentenciaOrdenes m_sentencia;
    // False while the print options and the preview are open.
    bool m_recargarAlActivar = true;
    ReloadOnActivation *m_recarga = nullptr;
};

} // namespace pexalo
