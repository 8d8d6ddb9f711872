#include "EliminacionCategorias.h"

#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/Transaction.h"

namespace pexalo {

bool eliminarCategoriasDesactivadas()
{
    DatabaseConnection *connection = ConexionPrincipal();
    if (!connection) {
        MostrarError(0, mensajeConexionCerrada());
        return false;
    }
    Transaction borrado(*connection);
    if (!borrado.begun()) {
        MostrarFallaConsulta(*connection, QStringLiteral("DELETE"));
        return false;
    }
    // NOT EXISTS, not NOT IN: one product without a category (CatId Null)
    // would make NOT IN false for every category, and nothing would go.
    Recordset resultado;
    const bool borradas = AbrirRecordset(
        QStringLiteral("DELETE FROM categorias WHERE CatDesactivada <> 0 AND NOT EXISTS "
                       "(SELECT 1 FROM productos P WHERE P.CatId = categorias.CatId)"),
        resultado);
    CerrarRecordset(resultado);
    if (!borradas)
        return false;
    if (!borrado.commit()) {
        MostrarFallaConsulta(*connection, QStringLiteral("COMMIT"));
        return false;
    }
    return true;
}

} // namespace pexalo
