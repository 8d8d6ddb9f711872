// Which module menus, items and toolbar buttons of the main window a user
// gets, from the login, the module switches and the user's permissions.
#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace pexalo {

struct EntradaReglasMenu {
    QString login;
    QString moduloCompras;
    QString moduloStock;
    QString moduloPresupuestos;
    QString moduloVentas;
    QString mostrarBienvenida;
    std::function<bool(const QString &modulo)> tienePermisoModulo;
    std::function<bool(const QString &modulo, const QString &permiso)> tienePermiso;
};

struct EstadoMenuPrincipal {
    // Object names of the menus and items hidden, and of the items enabled
    // beyond their design state ("Mantenimiento de Usuarios", "Opciones").
    QSet<QString> ocultos;
    QSet<QString> habilitados;
    // Toolbar buttons hidden, by key.
    QSet<QString> botonesOcultos;
};

bool esAdministrador(const QString &login);
EstadoMenuPrincipal calcularMenuPrincipal(const EntradaReglasMenu &entrada);

} // namespace pexalo
