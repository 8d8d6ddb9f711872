// What the document tests build before they save: products as documents use
// them, products with stock in a lot and its warehouse, and the lines the
// saves take. Rows go through the open main connection.
#pragma once

#include "forms/LineasDocumento.h"

#include <QString>

namespace pexalo::test {

// A product in pesos, active, its code the first twelve letters of its
// description.
struct ProductoDocumento {
    QString descripcion;
    double iva = 0;
    double costo = 1;
    QString unidad = QStringLiteral("u");
    double precio = 0;
};

// The new product's ProId; 0 when the insert failed.
int nuevoProductoDocumento(const ProductoDocumento &producto);

// A product with one lot holding `cantidad` in the warehouse and, when the lot
// holds any, the warehouse's total of the same (an empty lot is one no
// document has moved yet). Zeros when a step failed.
struct Articulo {
    int proId = 0;
    int lote = 0;
    QString descripcion;
};
Articulo nuevoArticulo(const ProductoDocumento &producto, int depId, double cantidad);

// Tornillo (VAT 10, "u"), Clavo (VAT 0, "kg") and Exento (VAT -10, "u"), each
// made by nuevoArticulo in the warehouse with `cantidad`.
struct TresProductos {
    int tornillo = 0;
    int clavo = 0;
    int exento = 0;
    int loteTornillo = 0;
    int loteClavo = 0;
    int loteExento = 0;
};
TresProductos tresProductos(int depId, double cantidad);

// A line of `cantidad` at `importe` (the cost or the price) from a lot;
// otroLote is the delivery note's other lot.
LineaDocumento lineaDocumento(int proId, const QString &descripcion, double importe,
                              double cantidad, int lote, int otroLote = 0);

} // namespace pexalo::test
