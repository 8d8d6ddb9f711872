// The product-picking frame of the document forms ("Lista de Productos"): the
// active products in a grid searched by typing, a bar-code box, the advanced
// search and the buttons that open the product form. It decides which
// product is current and when the form around it adds it to the document.
#pragma once

#include "FiltroProductos.h"

#include "data/Recordset.h"
#include "forms/BusquedaIncremental.h"
#include "forms/LineasDocumento.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class SeleccionProductos;
}

namespace pexalo {

class DocumentoBase;
class RecordsetModel;

class SeleccionProductos : public QGroupBox {
    Q_OBJECT

public:
    explicit SeleccionProductos(QWidget *parent = nullptr);
    ~SeleccionProductos() override;

    // The form's own texts and buttons: the hint beside the bar-code box and
    // whether the new-product button is offered. Called after the form's
    // Enter filter is installed: the grid and the bar-code box act on Enter
    // first, then the form moves on to the next control.
    void configurar(const QString &leyendaAgregar, bool conNuevoProducto);

    // A document form's use of the frame: Enter or a double click adds the
    // current product to the form's lines, through the line dialog for the
    // warehouse `deposito` gives at that moment. Coming back from that dialog,
    // or from one of the frame's own, reads none of the form's lists again, so
    // the search typed and the current product stay for the next line.
    void agregarA(DocumentoBase &documento, LineasDocumento &lineas,
                  std::function<int()> deposito);

    // Fills the grid with every active product (the form's Actualizar), in
    // description order as the incremental search compares them. The search
    // text starts again; the first product is current.
    void cargar();

    // The current product's field (ProId, ProCodigo, ProDescripcion,
    // ProPrecio, ProCosto, ProIVA); invalid when no product is current.
    bool hayActual() const;
    QVariant valorActual(const QString &campo) const;
    // The current product as a document line takes it; nothing without one.
    std::optional<ProductoLinea> productoLinea() const;
    const QString &textoBusqueda() const;

    // The advanced search's dialog: the criteria, or nothing when cancelled.
    // frmBuscarProductos unless replaced.
    std::function<std::optional<FiltroProductos>(QWidget *owner)> pedirFiltro;

signals:
    // The current product (if any) is to be added to the document: Enter or
    // a double click in the grid, Enter in the bar-code box after its search.
    void agregarProducto();
    // A modal dialog of the frame's own is about to open; coming back from
    // it is no reason to read the form's lists again.
    void dialogoPropio();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrar(const FiltroProductos &filtro);
    int filaActual() const;
    void buscarCodigoDeBarras();
    void cmdBusquedaAvanzada_Click();
    void cmdEditarProducto_Click();

    std::unique_ptr<Ui::SeleccionProductos> ui;
    RecordsetModel *m_modelo = nullptr;
    std::unique_ptr<BusquedaIncremental> m_busqueda;
};

} // namespace pexalo
