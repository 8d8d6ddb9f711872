// frmMantProductos: the product catalogue, read into the form's own list and
// stored through producto_insertar and producto_actualizar. Beyond the
// maintenance pattern it shows the current product's margins and picture,
// searches by description, by the advanced search and by typing in the grid,
// sorts by the grid's headers, deletes a product nothing refers to, and prints
// the detailed list or publishes the HTML catalogue.
#pragma once

#include "ListaProductos.h"

#include "forms/BusquedaIncremental.h"
#include "forms/MantenimientoBase.h"
#include "documents/picklists/FiltroProductos.h"

#include "data/Command.h"
#include "data/DataEnvironment.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace Ui {
class frmMantProductos;
}

namespace pexalo {

class ProductVariant;

class frmMantProductos : public MantenimientoBase {
    Q_OBJECT

public:
    // The command bar's buttons by index.
    enum Boton {
        Nuevo,
        Editar,
        Guardar,
        Imprimir,
        Buscar,
        Avanzada,
        Actualizar,
        Cancelar,
        Eliminar,
        Atras,
    };

    // `entorno` serves the advanced search its active categories.
    explicit frmMantProductos(DataEnvironment &entorno = dtrAdedi(), QWidget *parent = nullptr);
    ~frmMantProductos() override;

    // The command bar by index, for its buttons and for other forms: Nuevo (0)
    // called right after showing the form starts a new product. Editar does
    // nothing without a current row.
    Q_INVOKABLE void cmdMenu_Click(int index) override;

    // What the form asks and opens outside itself; the desktop's unless replaced.
    // The picture file chosen in the file dialog; empty when cancelled.
    std::function<QString(QWidget *owner)> elegirImagen;
    // The advanced search; nothing when cancelled.
    std::function<std::optional<FiltroProductos>(QWidget *owner)> busquedaAvanzada;
    // The detailed list, given what the grid lists; returns when closed.
    std::function<bool(const ListaProductos &grilla)> abrirListado;
    // Shows the published catalogue page.
    std::function<bool(const QString &path)> abrirPagina;

    // The file the picture shows (the product's, or the default picture of a
    // product without one); empty when it shows none.
    QString imagenMostrada() const;
    // The incremental search's text.
    const QString &textoBusqueda() const { return m_busqueda->texto(); }

protected:
    void eliminar() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buscar();
    void buscarAvanzado();
    void imprimir();
    void publicarCatalogo();
    void cmdCategorias_Click();
    void seleccionarImagen();
    // Activation: the combos read again, Editar as the list allows.
    void activar();
    void actualizarBotones();
    // The warnings of the amount boxes; the key is entered all the same.
    void avisarSeparador(QObject *box, const QKeyEvent &key);

    std::unique_ptr<Ui::frmMantProductos> ui;
    DataEnvironment &m_entorno;
    ProductVariant *m_datos = nullptr;
    std::unique_ptr<BusquedaIncremental> m_busqueda;
};

} // namespace pexalo
