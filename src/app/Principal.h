// Start-up: settings, templates, data sources, the two connections, the
// login, the automatic backup and the main window, in that order.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace pexalo {

// The windows start-up shows. Each may be left empty while its form does not
// exist; start-up then goes on as if it had been shown.
struct VentanasInicio {
    std::function<void()> elegirIdioma;
    // Shows the login modally; true when a user logged in, with the login as typed.
    std::function<bool(QString *login)> ingresar;
    std::function<void()> mostrarBienvenida;
    std::function<void()> pintarBienvenida;
    std::function<void()> cerrarBienvenida;
    std::function<void()> mostrarPrincipal;
};

// Runs start-up. True when the main window is up and the program goes on in
// its event loop; a failure or a cancelled login ends the program itself.
bool Main(const VentanasInicio &ventanas);

// The start-up check of an installation (--comprobar-inicio): start-up
// without windows as far as the login, on the settings found (a fresh
// settings folder gets the defaults, and Spanish when no language is set).
// Ends the program: 0 when it found and read its own files (the
// translations, the templates and the empty database copied into the data
// folder, the product picture) and opened both databases; 1 otherwise, with
// every message written to standard error instead of a message box.
[[noreturn]] void ComprobarInicio();

// Registers (or registers anew) the current user's data source for an SQLite
// file; shows "DSN Creation Failed" when the installer refuses.
void CrearDSN(const QString &nombre, const QString &archivo);

// Copies the database into the backup folder as "bd2000" + date + ".db",
// whole or not at all (under a temporary name, renamed once complete), as a
// copy of the file rather than a rebuild of it, with a progress window on a
// screen; every failure is shown. A copy's name (or its temporary name) that
// is the open database itself is refused, the file untouched. Temporary
// copies that killed or crashed starts left in the folder are removed; those
// other workstations are still writing stay.
void RealizarCopiaSeguridad(const QString &origen, const QString &carpeta);

// The backup file name for a day.
QString nombreCopiaSeguridad(const QDate &day);

} // namespace pexalo
