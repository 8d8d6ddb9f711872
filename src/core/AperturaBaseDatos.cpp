#include "AperturaBaseDatos.h"

#include "Traduccion.h"
#include "data/Conexiones.h"
#include "platform/MessageSink.h"
#include "platform/ProgramExit.h"

namespace pexalo {
namespace {

std::function<void()> &reopenFailureHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void AbrirConexionConPassword(const QString &dataSource, const QString &password)
{
    try {
        AbrirConexion(dataSource, password);
    } catch (const ConnectionError &) {
        showMessage(Traducir(QStringLiteral(
                        "No tiene suficientes permisos en la ubicación actual de la base de datos.")),
                    Traducir(QStringLiteral("Atención")), MessageIcon::Information);
        if (reopenFailureHandler())
            reopenFailureHandler()();
        endProgram(1);
    }
}

void setReopenFailureHandler(std::function<void()> handler)
{
    reopenFailureHandler() = std::move(handler);
}

} // namespace pexalo
