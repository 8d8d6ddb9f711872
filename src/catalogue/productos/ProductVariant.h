// The data side of the products form: its own list of productos, narrowed by a
// product filter and ordered by a column; the current product read and copied
// into the boxes, combos, check boxes, margins and picture; the combos' lists;
// and the save of the typed product. The list reads only the grid's columns.
#pragma once

#include "ListaProductos.h"

#include "forms/MaintenanceVariant.h"

#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pexalo {

class RecordsetModel;

// The controls the product is shown in and typed into.
struct ProductControls {
    QLineEdit *codigo = nullptr;      // txtFields(0)
    QLineEdit *descripcion = nullptr; // txtFields(1)
    QLineEdit *precio = nullptr;      // txtFields(2)
    QLineEdit *costo = nullptr;       // txtFields(3)
    QLineEdit *iva = nullptr;         // txtFields(4)
    QLineEdit *minimo = nullptr;      // txtFields(5)
    QComboBox *categorias = nullptr;
    QComboBox *unidades = nullptr;
    QComboBox *monedas = nullptr;
    QCheckBox *desactivado = nullptr;
    QCheckBox *sinVencimiento = nullptr;
    QLabel *foto = nullptr;
    QLabel *porcentual = nullptr;
    QLabel *absoluto = nullptr;
};

class ProductVariant : public MaintenanceVariant {
public:
    // The grid's columns, in this order.
    enum Columna { Descripcion, Precio, Costo, Minimo, Desactivado };

    explicit ProductVariant(ProductControls controls);
    ~ProductVariant() override;

    // Fills the combos and lists every product.
    void attach(const MaintenanceView &view) override;
    bool loaded() const override { return m_loaded; }
    // Every product by description.
    void showAll() override;
    // The products whose description contains the text, by description.
    void search(const QString &text) override;
    // The products listed now, in another order.
    bool sort(const QString &field, bool descending) override;
    // Empty boxes with the new product's defaults; only active categories offered.
    bool addNew() override;
    // Checks what was typed, refuses a description another product has (the
    // grid then stands on that product and the boxes keep what was typed), and
    // stores the product with its picture.
    SaveResult save() override;
    // The boxes emptied, the combos filled again and the list read again with
    // its filter and order; the fields then show its first row.
    void cancel() override;
    void unload() override;
    // Reports are opened by the form itself.
    void handOver(QWidget *report) override;

    // The products the advanced search's criteria let through, by description.
    void buscarAvanzado(const FiltroProductos &filtro);
    // CargarCombos: the lists of categories, units and currencies read again,
    // each keeping the value it shows.
    void cargarCombos();

    // What the grid lists, and its rows as it lists them.
    const ListaProductos &lista() const { return m_lista; }
    const RecordsetModel *filas() const { return m_model; }
    bool hasCurrentRow() const;
    // The ProId of the grid's current row; invalid without one.
    QVariant proIdActual() const;
    // The product being edited: Null for a new one.
    const QVariant &proIdEditado() const { return m_id; }

    // The picture path (empty: none) and the file the picture shows.
    void setFoto(const QString &ruta);
    const QString &foto() const { return m_foto; }
    const QString &imagenMostrada() const { return m_imagenMostrada; }

private:
    // CargarGrilla. `copiar`: the first row is copied into the fields.
    void load(const ListaProductos &lista, bool copiar = true);
    // The product of a grid row read whole and shown in the fields.
    void copyRow(int row);
    // Moves the grid onto the product without copying it into the fields,
    // reading every product again when the list does not hold it.
    void mostrarSinCopiar(int proId);
    void llenarCategorias(bool soloActivas);
    void setCategoria(const QVariant &catId);
    QVariant categoria() const;
    void setMargenes(double precio, double costo);
    void mostrarImagen(const QString &ruta);

    ProductControls m_controls;
    MaintenanceView m_view;
    RecordsetModel *m_model = nullptr;
    ListaProductos m_lista;
    QVariant m_id;
    // The last reading of the list succeeded.
    bool m_loaded = false;
    QString m_foto;
    QString m_imagenMostrada;
    bool m_copiar = true;
};

} // namespace pexalo
