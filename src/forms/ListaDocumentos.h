// The document-list pattern: one window per kind of stock document, a
// read-only grid of its documents and seven buttons to start a new one, open
// the selected one in its entry form, print the list, search, show every
// document again, delete or annul the selected one after an administrator's
// confirmation, and close. A descriptor (DescriptorLista) makes each list,
// and may give it other commands (the receipt lists annul and delete).
//
// A reading shows its first screen at once and takes the rest as it is read
// (ListRead.h), in the list's order where the engine orders as the grids do;
// a header click orders the fetched rows (the Spanish collation) without
// reading them again, except after a search, when it shows the whole list
// again. Coming back to the list after this program changed data (a document
// saved in its entry form) reads what it shows again; the list's own message
// boxes and dialogs read nothing.
#pragma once

#include "DescriptorLista.h"
#include "PedirTexto.h"

#include <QWidget>

#include <functional>
#include <optional>

class QTableView;

namespace pexalo {

class ListaDocumentos : public QWidget {
    Q_OBJECT

public:
    explicit ListaDocumentos(DescriptorLista descriptor, QWidget *parent = nullptr);
    ~ListaDocumentos() override;

    // The input box of Buscar and the administrator confirmation of the
    // delete or annul; the desktop's unless replaced.
    PedirTexto pedirTexto = cuadroDeTexto;
    std::function<bool(QWidget *owner)> confirmarAdministrador;

    // The command bar, by button index.
    void cmdMenu_Click(int index);
    // A click on a column header (0 = the first column).
    void ordenarPorColumna(int columna);

    // The whole list again, in the current order.
    void Actualizar();
    // The rows of a filtered reading (a search, a list's own filter), in the
    // current order; "Actualizar" shows the whole list again.
    void mostrarFiltrado(const CommandStatement &sentencia);

    const DescriptorLista &descriptor() const { return m_d; }

private:
    enum class Orden { DeLaBase, Actual };
    void leer(const CommandStatement &sentencia, Orden orden);
    // The ORDER BY terms that list the rows in the current order where the
    // engine orders so and an index serves it; empty: they are ordered once read.
    QString ordenSql() const;
    // The selected row of the grid; -1 when none.
    int filaActual() const;
    QVariant valor(int fila, const QString &campo) const;
    void abrir(int id);
    void editar();
    void buscar();
    void eliminar(ComandoLista comando);

    DescriptorLista m_d;
    RecordsetModel *m_modelo = nullptr;
    QTableView *m_grilla = nullptr;
    OrdenLista m_clics;
    QString m_campoOrden;
    bool m_descendente = false;
    // The grid shows a search result, not the whole list.
    bool m_esBusqueda = false;
    // What the grid shows, read again on coming back after a change.
    CommandStatement m_sentencia;
    Orden m_orden = Orden::DeLaBase;
    // The data-change count the grid shows; none after a failed reading.
    std::optional<quint64> m_cambiosLeidos;
};

} // namespace pexalo
