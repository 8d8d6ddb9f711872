// The rows of a document form's product grid: the active products, narrowed
// by the advanced search's criteria when given. Every reading of the grid
// goes through here; the grid orders them by description.
#pragma once

#include "FiltroProductos.h"

#include "data/Recordset.h"

namespace pexalo {

class ProductosActivos {
public:
    // ProId, ProCodigo, ProDescripcion, ProPrecio, ProCosto and ProIVA of
    // each active product the filter lets through. An unopened recordset when
    // the database refused (its error box has been shown).
    static Recordset leer(const FiltroProductos &filtro = {});
};

} // namespace pexalo
