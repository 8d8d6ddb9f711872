// The purchase-order list: the orders of one state, one row each with a tick,
// blue when authorised and with a red date when overdue in "Pendiente"; the
// ticked ones deleted, printed, summed by currency or passed to another
// state; the selected one opened in the order form.
#pragma once

#include "ListaOrdenes.h"
#include "forms/PedirTexto.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmOrdenes;
}

namespace pexalo {

class frmOrdenes : public QMainWindow {
    Q_OBJECT

public:
    explicit frmOrdenes(QWidget *parent = nullptr);
    ~frmOrdenes() override;

    // The input box of "buscar": the typed text, or nothing when cancelled.
    // The desktop's unless replaced.
    PedirTexto pedirTexto;

    // A toolbar button by its key ("nueva", "abrir", ...); any other key does nothing.
    void tbrPrincipal_ButtonClick(const QString &key);

    // The view of that state, with the search when given.
    void CargarOrdenes(const QString &busqueda = {});
    // The identifiers of the ticked rows, in list order.
    QList<int> ordenesMarcadas() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void abrir();
    void eliminar();
    void buscar();
    void sumar();
    void procesar();
    void imprimir();
    // Runs a command; the activation its own message boxes give back is no
    // return from another window.
    void ejecutar(const std::function<void()> &command);

    std::unique_ptr<Ui::frmOrdenes> ui;
    SentenciaOrdenes m_sentencia;
    bool m_recargarAlActivar = true;
    bool m_ignorarActivacion = false;
    QElapsedTimer m_ultimaCarga;
};

} // namespace pexalo
