#include "Configuracion.h"

#include "ArchivosPrograma.h"
#include "Estado.h"
#include "platform/Carpetas.h"
#include "platform/OwnerOnly.h"
#include "platform/cQueryReg.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace pexalo {
namespace {

// The module, printing and welcome switches live with the other values of
// the user, where the options form edits them too.
constexpr Hive switchPlace = Hive::CurrentUser;

// Reads each scope's file once for all the values it is asked for, and
// again after a write.
class SettingsLoader {
public:
    // The value, or the default written back (the outcome of the write is
    // ignored: a value that cannot be written is written again next time).
    QString valueOrDefault(const QString &name, const QString &fallback, Hive hive = Hive::CurrentUser)
    {
        const QString value = read(name, hive);
        if (!value.isEmpty())
            return value;
        write(name, fallback, hive);
        return fallback;
    }
    QString read(const QString &name, Hive hive = Hive::CurrentUser)
    {
        return values(hive).GetReg(name);
    }
    void write(const QString &name, const QString &value, Hive hive = Hive::CurrentUser)
    {
        // Writing what is already there would only read the file again.
        const cQueryReg::Snapshot &stored = values(hive);
        if (stored.contains(name) && stored.GetReg(name) == value)
            return;
        m_registry.SetReg(claveConfiguracion, name, value, hive);
        m_values[int(hive)].reset();
    }
    // An installation setting: the user's own value, else the machine's.
    QString installationValue(const QString &name)
    {
        const QString ofUser = read(name);
        return ofUser.isEmpty() ? read(name, Hive::LocalMachine) : ofUser;
    }

private:
    const cQueryReg::Snapshot &values(Hive hive)
    {
        std::optional<cQueryReg::Snapshot> &read = m_values[int(hive)];
        if (!read)
            read = m_registry.snapshot(claveConfiguracion, hive);
        return *read;
    }

    cQueryReg m_registry;
    std::optional<cQueryReg::Snapshot> m_values[2];
};

// The data and quotes folders hold the company's data: created owner-only.
void makeFolder(const QString &path)
{
    if (!makeOwnerOnlyPath(path))
        throw StartupError(QStringLiteral("No se pudo crear la carpeta %1.").arg(path).toStdString());
}

// The database path, defaulting to the data folder in the user's documents,
// where the empty database is copied unless a file is already there.
QString databasePath(SettingsLoader &settings)
{
    const QString ofUser = settings.read(QStringLiteral("db_path"));
    if (!ofUser.isEmpty())
        return ofUser;
    QString path = settings.read(QStringLiteral("db_path"), Hive::LocalMachine);
    if (path.isEmpty()) {
        const QString dataFolder = ObtenerMisDocumentos() + QStringLiteral("/Pexalo");
        path = dataFolder + QLatin1Char('/') + nombreBaseVacia;
        makeFolder(dataFolder);
        QString error;
        // Told before the translations are open: in Spanish.
        if (!copiarArchivoSiFalta(archivoPrograma(nombreBaseVacia), path, &error,
                                  LecturaArchivo::Propietario, IdiomaMensajes::Espanol))
            throw StartupError(error.toStdString());
    }
    settings.write(QStringLiteral("db_path"), path);
    return path;
}

// A whole number the way the settings hold it: digits, maybe a sign, blanks
// and decimals; rounded half to even. False for anything else.
bool settingsNumber(const QString &text, double *number)
{
    bool ok = false;
    *number = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*number);
}

int warningDays(SettingsLoader &settings)
{
    double number = 0;
    if (settingsNumber(settings.read(QStringLiteral("aviso_dias")), &number)) {
        const double rounded = std::nearbyint(number);
        if (rounded >= -32768 && rounded <= 32767)
            return int(rounded);
    }
    settings.write(QStringLiteral("aviso_dias"), QStringLiteral("0"));
    return 0;
}

// The language number, 0 when none (or none that exists) is set.
int languageNumber(SettingsLoader &settings)
{
    double number = 0;
    if (!settingsNumber(settings.read(QStringLiteral("idioma")), &number))
        return 0;
    const double rounded = std::nearbyint(number);
    return rounded >= 1 && rounded <= 7 ? int(rounded) : 0;
}

} // namespace

QString leerAjusteInstalacion(const QString &name)
{
    return SettingsLoader().installationValue(name);
}

void CargarConfiguracion(const std::function<void()> &chooseLanguage)
{
    SettingsLoader settings;
    Estado &state = estado();
    state.MotorBaseDatos = settings.valueOrDefault(QStringLiteral("motor_base_datos"), QStringLiteral("0"));
    state.RutaBaseDatos = databasePath(settings);
    state.CarpetaBaseDatos = QFileInfo(state.RutaBaseDatos).absolutePath();

    state.CarpetaPresupuestos = settings.read(QStringLiteral("doc_path"));
    if (state.CarpetaPresupuestos.isEmpty()) {
        state.CarpetaPresupuestos = ObtenerMisDocumentos() + QStringLiteral("/Pexalo/Presupuestos");
        makeFolder(state.CarpetaPresupuestos);
        settings.write(QStringLiteral("doc_path"), state.CarpetaPresupuestos);
    }
    state.CarpetaRespaldo = settings.valueOrDefault(QStringLiteral("db_backup"), QString());
    state.RutaLogo = settings.valueOrDefault(QStringLiteral("logo_path"), QString());
    state.NombreEmpresa = settings.valueOrDefault(QStringLiteral("empresa"), QString());
    state.DiasAviso = warningDays(settings);
    state.LoteUnico = settings.valueOrDefault(QStringLiteral("lote_unico"), QStringLiteral("Si"));

    state.IdiomaActual = languageNumber(settings);
    if (state.IdiomaActual == 0) {
        if (chooseLanguage)
            chooseLanguage();
        // No choice made (the dialog was closed): Spanish for this run, and
        // the question comes again at the next start.
        if (state.IdiomaActual == 0)
            state.IdiomaActual = 1;
    }

    state.UltimoLogin = settings.valueOrDefault(QStringLiteral("ultimo_login"), QStringLiteral("admin"));
    const QString yes = QStringLiteral("Si");
    state.ImprimeVentas = settings.valueOrDefault(QStringLiteral("imprime_ventas"), yes, switchPlace);
    state.ModuloCompras = settings.valueOrDefault(QStringLiteral("modulo_compras"), yes, switchPlace);
    state.ModuloStock = settings.valueOrDefault(QStringLiteral("modulo_stock"), yes, switchPlace);
    state.ModuloPresupuestos = settings.valueOrDefault(QStringLiteral("modulo_presupuestos"), yes, switchPlace);
    state.ModuloCuentaCorriente = settings.valueOrDefault(QStringLiteral("modulo_cuentacorriente"), yes, switchPlace);
    state.ModuloVentas = settings.valueOrDefault(QStringLiteral("modulo_ventas"), yes, switchPlace);
    state.MostrarBienvenida = settings.valueOrDefault(QStringLiteral("mostrar_bienvenida"), yes, switchPlace);

    double vat = 0;
    state.PorcentajeIva = settingsNumber(settings.read(QStringLiteral("iva")), &vat) ? vat : 0.0;
    state.ClaveBaseDatos = settings.installationValue(QStringLiteral("ClaveBaseDatos"));
}

} // namespace pexalo
