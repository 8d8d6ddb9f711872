// A product as the products form stores it: the typed values read and checked,
// the save through producto_insertar or producto_actualizar with its picture
// path and the look-up of a repeated description in one transaction, and the
// deletion that nothing referring to the product may block.
#pragma once

#include "data/PasosTransaccion.h"

#include <QString>
#include <QVariant>

#include <variant>

namespace pexalo {

class DatabaseConnection;

// What the user typed, as the form's controls hold it.
struct ProductoTipeado {
    QString codigo;
    QString descripcion;
    // The chosen category's CatId; invalid or Null when none is chosen.
    QVariant catId;
    QString unidadMedida;
    QString precio;
    QString costo;
    QString moneda;
    QString iva;
    QString minimo;
    bool sinVencimiento = false;
    bool desactivado = false;
    // Empty: no picture.
    QString foto;
};

// The values a product is stored with.
struct Producto {
    // Null for a product not stored yet.
    QVariant proId;
    QString codigo;
    QString descripcion;
    int catId = 0;
    QString unidadMedida;
    double precio = 0;
    double costo = 0;
    QString moneda;
    double iva = 0;
    int minimo = 0;
    bool sinVencimiento = false;
    bool desactivado = false;
    QString foto;
};

// Why the typed product cannot be stored: the Spanish message and what follows
// its translation.
struct Rechazo {
    QString texto;
    QString sufijo;

    bool operator==(const Rechazo &) const = default;
};

// The typed values checked in the form's order and read as the columns take
// them; the first refusal otherwise. Codes and descriptions lose the blanks at
// their ends.
std::variant<Producto, Rechazo> leerProducto(const ProductoTipeado &tipeado);

enum class ResultadoGuardado {
    Guardado,
    // Another product holds the description (letter case aside, as the
    // unique index compares): nothing was written.
    Repetido,
    // The product being edited is no longer stored; nothing was written.
    NoExiste,
    // The database refused; nothing was written.
    Fallo,
};

// What a save came to, without any message box: for Repetido the product
// that holds the description; for Fallo the steps' failure in their words.
struct GuardadoProducto {
    ResultadoGuardado resultado = ResultadoGuardado::Fallo;
    int repetido = 0;
    ResultadoPasos pasos;
};

// Inserts a new product (its proId then holds the key the engine gave it) or
// updates the stored one, and stores its picture path (Null for none), all or
// nothing. The description is looked for among the other products inside
// the save, and the unique index refuses one stored meanwhile: two
// workstations storing the same description at once store it once, and the
// other is told Repetido.
GuardadoProducto guardarProducto(DatabaseConnection &connection, Producto &producto);
// The same on the program's connection, a failure shown in one box once the
// transaction has ended. For Repetido, *repetido (when given) is the
// product that holds the description; telling the user is the caller's.
ResultadoGuardado guardarProducto(Producto &producto, int *repetido = nullptr);

// What keeps a product from being deleted, in the order the rows are looked for.
enum class Referencia {
    Ninguna,
    Compras,
    Remitos,
    Lotes,
    Ventas,
    DevolucionesCompras,
    DevolucionesVentas,
    Presupuestos,
    Ordenes,
};

// The Spanish message that refuses the deletion; empty for Ninguna.
QString motivoReferencia(Referencia referencia);

struct ResultadoEliminacion {
    // False when the database failed (its error has been shown).
    bool ok = false;
    // Ninguna with ok: the product has been deleted.
    Referencia referencia = Referencia::Ninguna;
};

// Deletes the product unless a row of another table refers to it; the look-ups
// and the deletion are one transaction.
ResultadoEliminacion eliminarProducto(int proId);

} // namespace pexalo
