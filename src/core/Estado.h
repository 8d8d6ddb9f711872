// The process-wide state: who runs the program, the settings loaded at
// start-up and the user logged in. It lives as long as the process.
#pragma once

#include <QString>

namespace pexalo {

struct Estado {
    QString UsuarioWindows;
    QString ClaveBaseDatos;
    QString MotorBaseDatos;
    QString RutaBaseDatos;
    QString CarpetaBaseDatos;
    QString CarpetaPresupuestos;
    QString CarpetaRespaldo;
    QString RutaLogo;
    QString NombreEmpresa;
    int DiasAviso = 0;
    QString LoteUnico;
    int IdiomaActual = 0;
    QString UltimoLogin;
    QString ImprimeVentas;
    QString ModuloCompras;
    QString ModuloStock;
    QString ModuloPresupuestos;
    QString ModuloCuentaCorriente;
    QString ModuloVentas;
    QString MostrarBienvenida;
    double PorcentajeIva = 0.0;
    QString LoginActual;
    int UsuIdActual = 0;
};

// The one state of the process.
Estado &estado();

// The settings key every value of the program lives under.
inline const QString claveConfiguracion = QStringLiteral("Software\\VELQO Software\\Pexalo");

} // namespace pexalo
