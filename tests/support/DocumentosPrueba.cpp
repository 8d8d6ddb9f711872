/*
 * Makes the stock fixtures that document tests need, on the main connection. A product row comes
 * first, then a lot through nuevoLote, then, for a non-zero quantity, the warehouse total. Each
 * step uses the key the previous one returned, and any failure makes the whole result zero.
 */
#include "DocumentosPrueba.h"

#include "ConsultasPrueba.h"
#include "stock/EntornoStock.h"

namespace pexalo::test {

int nuevoProductoDocumento(const ProductoDocumento &producto)
{
    // The code is the first twelve characters of the description: "Tornillo" is kept whole. The
    // currency '$' and the active flag 0 are fixed in the statement.
    return insertar(QStringLiteral("INSERT INTO productos (ProCodigo, ProDescripcion, ProIVA, "
                                   "ProUnidadMedida, ProMoneda, ProCosto, ProPrecio, "
                                   "ProDesactivado) VALUES (?, ?, ?, ?, '$', ?, ?, 0)"),
                    {producto.descripcion.left(12), producto.descripcion, producto.iva,
                     producto.unidad, producto.costo, producto.precio});
}

Articulo nuevoArticulo(const ProductoDocumento &producto, int depId, double cantidad)
{
    Articulo hecho;
    hecho.descripcion = producto.descripcion;
    hecho.proId = nuevoProductoDocumento(producto);
    // A lot is made only when the product insert gave a key.
    hecho.lote = hecho.proId ? nuevoLote(hecho.proId, depId, cantidad) : 0;
    // A zero quantity writes no depositos_productos row. Success still requires the lot.
    const bool hecha = hecho.lote
        && (cantidad == 0
            || ejecutar(QStringLiteral("INSERT INTO depositos_productos (DepId, ProId, "
                                       "DepCantidad) VALUES (?, ?, ?)"),
                        {depId, hecho.proId, cantidad}));
    // Any failed step gives a default Articulo: zero keys and an empty description.
    return hecha ? hecho : Articulo();
}

TresProductos tresProductos(int depId, double cantidad)
{
    // Members not given keep their defaults. Tornillo is VAT 10, cost 1, unit "u", price 0; Clavo
    // is VAT 0, cost 1, unit "kg"; Exento is VAT -10.
    const Articulo tornillo = nuevoArticulo({QStringLiteral("Tornillo"), 10}, depId, cantidad);
    const Articulo clavo
        = nuevoArticulo({QStringLiteral("Clavo"), 0, 1, QStringLiteral("kg")}, depId, cantidad);
    const Articulo exento = nuevoArticulo({QStringLiteral("Exento"), -10}, depId, cantidad);
    // A product that failed leaves only its own two fields at zero.
    return {tornillo.proId, clavo.proId, exento.proId,
            tornillo.lote,  clavo.lote,  exento.lote};
}

LineaDocumento lineaDocumento(int proId, const QString &descripcion, double importe,
                              double cantidad, int lote, int otroLote)
{
    // Members not set here keep a default-constructed LineaDocumento's values.
    LineaDocumento linea;
    linea.proId = proId;
    linea.descripcion = descripcion;
    linea.importe = importe;
    linea.cantidad = cantidad;
    linea.lote = lote;
    linea.otroLote = otroLote;
    return linea;
}

} // namespace pexalo::test
