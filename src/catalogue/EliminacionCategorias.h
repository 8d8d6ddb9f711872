// The bulk deletion of the categories form: every deactivated category that
// no product uses goes, in one transaction, or none does.
#pragma once

namespace pexalo {

// Deletes them on the program's connection; false when the database refused,
// after the query function's boxes have told why.
bool eliminarCategoriasDesactivadas();

} // namespace pexalo
