/*
 * Decides which main-window menus, items and toolbar buttons a user gets. esAdministrador
 * recognises two logins whatever their letter case, and calcularMenuPrincipal builds an
 * EstadoMenuPrincipal from the module switches and the two permission callbacks of
 * EntradaReglasMenu. Administrators get only the help rule and two enabled items, with no module
 * check at all.
 */
#include "ReglasMenuPrincipal.h"

namespace pexalo {

// Compared after upper-casing, so "admin", "Super" and "SUPER" all match.
bool esAdministrador(const QString &login)
{
    const QString upper = login.toUpper();
    return upper == QLatin1String("ADMIN") || upper == QLatin1String("SUPER");
}

EstadoMenuPrincipal calcularMenuPrincipal(const EntradaReglasMenu &entrada)
{
    EstadoMenuPrincipal menu;
    const QString yes = QStringLiteral("Si");
    // Comes before the administrator return, so it applies to administrators too.
    if (entrada.mostrarBienvenida == QLatin1String("No"))
        menu.ocultos.insert(QStringLiteral("mnuAyuda"));
    // The early return means no module menu is hidden for administrators, even with its switch
    // off, and neither permission callback is called.
    if (esAdministrador(entrada.login)) {
        menu.habilitados = {QStringLiteral("mnuHerramientasMantUsuarios"),
                            QStringLiteral("mnuHerramientasOpciones")};
        return menu;
    }
    const auto hideUnless = [&](const char *name, bool shown) {
        if (!shown)
            menu.ocultos.insert(QLatin1String(name));
    };
    hideUnless("mnuContactos", entrada.tienePermisoModulo(QStringLiteral("Contactos")));
    // A switch is on only when it is exactly "Si"; "si" or any other text counts as off.
    if (entrada.moduloCompras != yes) {
        menu.ocultos.insert(QStringLiteral("mnuCompras"));
        menu.ocultos.insert(QStringLiteral("mnuHerramientasMantCentrosDeCosto"));
    } else {
        hideUnless("mnuCompras", entrada.tienePermisoModulo(QStringLiteral("Compras")));
    }
    if (entrada.moduloStock != yes) {
        menu.ocultos.insert(QStringLiteral("mnuStock"));
    } else {
        hideUnless("mnuStock", entrada.tienePermisoModulo(QStringLiteral("Stock")));
        // Only reached with the stock module on; with it off, botonesOcultos stays empty.
        if (!entrada.tienePermiso(QStringLiteral("Stock"), QStringLiteral("Todo")))
            menu.botonesOcultos = {QStringLiteral("nueva_compra"), QStringLiteral("nuevo_egreso")};
    }
    // The && stops at a switch that is off, so the permission callback is not asked then.
    hideUnless("mnuPresupuestos", entrada.moduloPresupuestos == yes
                                      && entrada.tienePermisoModulo(QStringLiteral("Presupuestos")));
    hideUnless("mnuVentas",
               entrada.moduloVentas == yes && entrada.tienePermisoModulo(QStringLiteral("Ventas")));
    hideUnless("mnuHerramientas", entrada.tienePermisoModulo(QStringLiteral("Herramientas")));
    return menu;
}

} // namespace pexalo
