// What the purchase-order tests share: the schema on every engine and one
// small company to order for: products, sectors, cost centres, suppliers,
// and users who request, authorise and pass orders on, with their passwords.
#pragma once

#include "support/ConsultasPrueba.h"
#include "support/TestEngines.h"

#include "core/Estado.h"
#include "core/Usuarios.h"
#include "data/Conexiones.h"
#include "orders/OrdenCompra.h"
#include "platform/cQueryReg.h"

#include <QHash>
#include <QStringList>
#include <QTest>

namespace pexalo::test {

// The fixture's identifiers.
namespace fijo {
constexpr int resma = 1;
constexpr int toner = 2;
constexpr int papelera = 1;
constexpr int libreria = 2;
constexpr int compras = 1;  // sector
constexpr int ventas = 2;   // sector
constexpr int sistemas = 3; // sector, deactivated
constexpr int administracion = 1; // cost centre
constexpr int planta = 2;         // cost centre
constexpr int ana = 11;   // requests (module 2)
constexpr int beto = 12;  // authorises, password "clave"
constexpr int carla = 13; // everything in module 2, an old-transform password "vieja"
constexpr int dora = 14;  // authorises, deactivated, password "clave"
constexpr int eva = 15;   // requests in another module only
constexpr int fede = 16;  // passes orders to "En trámite" (5) only
constexpr int gabi = 17;  // passes orders to "Cumplida" (7) only, in module 3 also 5
} // namespace fijo

// A setting of the user's scope, as an installer writes it by hand.
inline void ponerAjusteInstalacion(const QString &name, const QString &value)
{
    cQueryReg().SetReg(claveConfiguracion, name, value, Hive::CurrentUser);
}

inline const QString &hashClave()
{
    static const QString hash = CodificarPassword(QStringLiteral("clave"));
    return hash;
}

// Empty order tables and the fixture company, on the open connection.
inline bool prepararEmpresa()
{
    const QStringList borrar{QStringLiteral("precios"), QStringLiteral("ordenes"),
                             QStringLiteral("usuarios_permisos"), QStringLiteral("productos"),
                             QStringLiteral("contactos"), QStringLiteral("sectores"),
                             QStringLiteral("centrosdecosto")};
    for (const QString &tabla : borrar) {
        if (!ejecutar(QStringLiteral("DELETE FROM ") + tabla))
            return false;
    }
    bool old = false;
    const QString vieja = codificarPasswordAnterior(QStringLiteral("vieja"), &old);
    return old && ejecutar(QStringLiteral("DELETE FROM usuarios WHERE UsuId <> 1"))
        && ejecutar(QStringLiteral("INSERT INTO productos (ProId, ProCodigo, ProDescripcion, "
                                   "ProUnidadMedida, ProDesactivado) VALUES "
                                   "(1, 'R-1', 'Resma A4 100% \"blanca\"', 'Paquete', 0), "
                                   "(2, 'T-1', 'Tóner Ñandú', 'Unidad', 0)"))
        && ejecutar(QStringLiteral("INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId) "
                                   "VALUES (1, 'Papelera Sur', 2), (2, 'Librería Ñandú', 2)"))
        && ejecutar(QStringLiteral("INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) "
                                   "VALUES (1, 'Compras', 0), (2, 'Ventas', 0), (3, 'Sistemas', 1)"))
        && ejecutar(QStringLiteral("INSERT INTO centrosdecosto (CenCosId, CenCosDescripcion, "
                                   "CenCosDesactivado) VALUES (1, 'Administración', 0), "
                                   "(2, 'Planta', 0)"))
        && ejecutar(QStringLiteral("INSERT INTO usuarios (UsuId, UsuLogin, UsuPassword, UsuNombre, "
                                   "UsuDesactivado) VALUES "
                                   "(11, 'ana', NULL, 'Ana Solicitante', 0), "
                                   "(12, 'beto', ?, 'Beto Autorizante', 0), "
                                   "(13, 'Carla', ?, 'Carla Compras', 0), "
                                   "(14, 'dora', ?, 'Dora Desactivada', 1), "
                                   "(15, 'eva', NULL, 'Eva Presupuestos', 0), "
                                   "(16, 'fede', NULL, 'Fede Trámites', 0), "
                                   "(17, 'gabi', NULL, 'Gabi Cumplidas', 0)"),
                    {hashClave(), vieja, hashClave()})
        && ejecutar(QStringLiteral("INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES "
                                   "(11, 2, 4), (12, 2, 6), (13, 2, 3), (13, 2, 5), (13, 2, 7), "
                                   "(14, 2, 6), (15, 4, 10), (16, 2, 5), (17, 2, 7), (17, 3, 5)"));
}

// An order of the fixture, ready to store: three reams for the purchasing
// sector, requested by Ana, with the given prices.
inline OrdenCompra ordenDePrueba(const QList<PrecioOrden> &precios = {})
{
    OrdenCompra orden;
    orden.fecha = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53));
    orden.usuLogin = QStringLiteral("ana");
    orden.proId = fijo::resma;
    orden.cantidad = 3.5;
    orden.unidadMedida = QStringLiteral("Caja");
    orden.lugarEntrega = QStringLiteral("Depósito central");
    orden.prioridad = QStringLiteral("Urgente");
    orden.comentario = QStringLiteral("Para el cierre d'año");
    orden.solicitanteId = fijo::ana;
    orden.secId = fijo::compras;
    orden.cenCosId = fijo::administracion;
    orden.precios = precios;
    return orden;
}

inline PrecioOrden precioDePrueba(int empId, double precio, const QString &moneda,
                                  bool aceptado = false)
{
    PrecioOrden linea;
    linea.empId = empId;
    linea.contacto = QStringLiteral("Sra. López");
    linea.precio = precio;
    linea.precioTexto = QString::number(precio);
    linea.moneda = moneda;
    linea.formaPago = QStringLiteral("30 días");
    linea.fecha = QDate(2025, 3, 10);
    linea.vigencia = QDate(2025, 4, 10);
    linea.aceptado = aceptado;
    return linea;
}

} // namespace pexalo::test
