// The rows of a document form's product grid: the active products, narrowed
// by the advanced search's criteria when given. Every reading of the grid
// goes through here; the grid orders them by description, as the grids'
// long lists are read (RecordsetModel::readList): its first screen at once.
#pragma once

#include "FiltroProductos.h"

namespace pexalo {

class RecordsetModel;

class ProductosActivos {
public:
    // Shows in the model ProId, ProCodigo, ProDescripcion, ProPrecio,
    // ProCosto and ProIVA of each active product the filter lets through, by
    // description. No rows when the database refused (its error box has
    // been shown).
    static void leer(RecordsetModel &modelo, const FiltroProductos &filtro = {});
};

} // namespace pexalo
