/*
 * Copies categories, sectors, suppliers and products from a read-only ODBC data source into the
 * company database given at construction. abrirOpen… abrirOrigen checks that the data source has a
 * driver and does not name the open database's file, then opens it and explains any failure.
 * importar first reads all four source tables. It then does all the writing inside one
 * GuardadoDocumento::guardar call, which is refused when the company database already holds
 * products or contacts. Inserts run in a fixed order: categories and suppliers come before
 * products, because products look up their new keys. The counts are kept in m_cuenta only when the
 * whole import succeeds.
 */
#include "ImportacionTramvo.h"

#include "core/Estado.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseFiles.h"
#include "data/Recordset.h"
#include "platform/MessageSink.h"
#include "platform/OdbcInstaller.h"
#include "documents/GuardadoDocumento.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pexalo {

namespace {

const QString titulo = QStringLiteral("Importar");
// Passed as VinId for every imported supplier.
constexpr int vinculoProveedor = 2;

// A source table and the columns read from it, in SELECT order.
struct Tabla {
    const char *nombre;
    QStringList columnas;
};

const Tabla categorias{"categorias", {u"CatId"_s, u"CatDescripcion"_s, u"CatDesactivada"_s}};
const Tabla sectores{"sectores", {u"SecId"_s, u"SecDescripcion"_s, u"SecDesactivado"_s}};
// EmpId is read only to map source keys to new ones; insertarContacto does not include it.
const Tabla proveedores{
    "proveedores",
    {u"EmpId"_s, u"EmpNombreFantasia"_s, u"EmpRazonSocial"_s, u"EmpRuc"_s, u"EmpDireccion"_s,
     u"EmpCodigoPostal"_s, u"EmpTelefono1"_s, u"EmpTelefono2"_s, u"EmpFax"_s, u"EmpEmail"_s,
     u"EmpURL"_s, u"EmpZona"_s, u"EmpCiudad"_s, u"EmpProvinciaEstado"_s, u"EmpPais"_s,
     u"EmpDesactivado"_s}};
const Tabla productos{
    "productos",
    {u"ProId"_s, u"ProCodigo"_s, u"ProDescripcion"_s, u"CatId"_s, u"ProUnidadMedida"_s,
     u"ProPrecio"_s, u"ProCosto"_s, u"ProMoneda"_s, u"ProMinimo"_s, u"EmpId"_s,
     u"ProSinVencimiento"_s, u"ProDesactivado"_s}};

// The parameters of the saved queries the import fills, by column name, in
// the queries' order.
const QStringList insertarContacto{
    u"EmpNombreFantasia"_s, u"EmpRazonSocial"_s, u"EmpRuc"_s, u"EmpDireccion"_s,
    u"EmpCodigoPostal"_s, u"EmpTelefono1"_s, u"EmpTelefono2"_s, u"EmpFax"_s, u"EmpEmail"_s,
    u"EmpURL"_s, u"EmpZona"_s, u"EmpCiudad"_s, u"EmpProvinciaEstado"_s, u"EmpPais"_s,
    u"VinId"_s, u"EmpDesactivado"_s};
// ProIVA, like the keys, comes from the extra values rather than from the source row.
const QStringList insertarProducto{
    u"ProCodigo"_s, u"ProDescripcion"_s, u"CatId"_s, u"ProUnidadMedida"_s, u"ProPrecio"_s,
    u"ProCosto"_s, u"ProMoneda"_s, u"ProIVA"_s, u"ProMinimo"_s, u"EmpId"_s,
    u"ProSinVencimiento"_s, u"ProDesactivado"_s};

bool leerTabla(DatabaseConnection &origen, const Tabla &tabla, Recordset &filas)
{
    // For categorias this gives "SELECT CatId, CatDescripcion, CatDesactivada FROM categorias".
    const QString sql = QStringLiteral("SELECT %1 FROM %2")
                            .arg(tabla.columnas.join(u", "), QLatin1String(tabla.nombre));
    if (origen.execute(sql, {}, &filas).ok)
        return true;
    // The last error's message is appended, or nothing when the connection reports none.
    const QList<DatabaseError> errores = origen.lastErrors();
    showMessage(QStringLiteral("No se pudo leer la tabla %1 del origen de datos %2.\n%3")
                    .arg(QLatin1String(tabla.nombre), ImportacionTramvo::origenDeDatos(),
                         errores.isEmpty() ? QString() : errores.constLast().message),
                titulo, MessageIcon::Critical);
    return false;
}

// The values of a saved query's parameters from a row, by name; those the
// row lacks from the extra values.
QVariantList valores(const Recordset &fila, const QStringList &parametros,
                     const QHash<QString, QVariant> &extra)
{
    // An extra value wins even when the row has the column. For example, a product's CatId is
    // replaced by the mapped key.
    QVariantList lista;
    for (const QString &parametro : parametros)
        lista.append(extra.contains(parametro) ? extra.value(parametro) : fila.value(parametro));
    return lista;
}

bool marcado(const QVariant &valor)
{
    // Null, "0" and "false" in any case count as not set; any other value, such as "1" or "-1",
    // counts as set.
    return !valor.isNull() && valor.toString() != u"0"_s
        && valor.toString().compare(u"false"_s, Qt::CaseInsensitive) != 0;
}

// The company key of a source key; Null when the source named none or one
// that did not come over.
QVariant clave(const QHash<QString, int> &claves, const QVariant &origen)
{
    // Looks up the string form of the source key, so the map and the lookup must both use
    // toString.
    const auto hallada = claves.constFind(origen.toString());
    return hallada == claves.constEnd() ? QVariant() : QVariant(*hallada);
}

} // namespace

// Holds a reference: the destination connection must outlive this object.
ImportacionTramvo::ImportacionTramvo(DatabaseConnection &destino) : m_destino(destino) {}

bool ImportacionTramvo::abrirOrigen(DatabaseConnection &origen, const QString &clave)
{
    const QString nombre = origenDeDatos();
    // An empty Driver attribute is treated as a data source that does not exist.
    if (dataSourceAttribute(nombre, u"Driver"_s).isEmpty()) {
        showMessage(QStringLiteral("No existe el origen de datos %1. Regístrelo con el driver "
                                   "MDBTools y la ruta de la base de datos de Tramvo "
                                   "(Database=).")
                        .arg(nombre),
                    titulo, MessageIcon::Critical);
        return false;
    }
    // The driver opens and closes the file it names through a descriptor of
    // its own: were it the company database, the process's locks on it would
    // go with the close, and another workstation could remove its log.
    const QString archivo = dataSourceAttribute(nombre, u"Database"_s);
    if (isOpenDatabaseFile(archivo)) {
        showMessage(archivoDeLaBaseEnUso.arg(QDir::toNativeSeparators(archivo)), titulo,
                    MessageIcon::Critical);
        return false;
    }
    // The source is only read, so it is opened ReadOnly.
    if (origen.open(nombre, clave, DatabaseConnection::Use::ReadOnly))
        return true;
    // The driver may give no words of its own: the file it was to read is named.
    const auto conPalabrasDelDriver = [&origen](const QString &texto) {
        const QString palabras = origen.openError().trimmed();
        return palabras.isEmpty() ? texto : texto + u'\n' + palabras;
    };
    QString motivo;
    // Three cases: no Database= line (with the driver's words), a named file that is absent
    // (without them, since the path says enough), or a file present that still fails to open (with
    // the driver's words).
    if (archivo.isEmpty()) {
        motivo = conPalabrasDelDriver(
            QStringLiteral("El origen de datos %1 no nombra la base de datos de Tramvo: agregue "
                           "la línea Database= con la ruta de su archivo .mdb.")
                .arg(nombre));
    } else if (!QFileInfo::exists(archivo)) {
        motivo = QStringLiteral("No se encuentra la base de datos de Tramvo que nombra el origen "
                                "de datos %1:\n%2")
                     .arg(nombre, archivo);
    } else {
        motivo = conPalabrasDelDriver(
            QStringLiteral("No se pudo abrir la base de datos de Tramvo %1 del origen de datos %2.")
                .arg(archivo, nombre));
    }
    showMessage(motivo, titulo, MessageIcon::Critical);
    return false;
}

bool ImportacionTramvo::importar(DatabaseConnection &origen)
{
    // Cleared first, so a failed import leaves all counts at zero.
    m_cuenta = {};
    Recordset filasCategorias, filasSectores, filasProveedores, filasProductos;
    // All four tables are read before any write, so a read failure changes nothing in the company
    // database.
    if (!leerTabla(origen, categorias, filasCategorias) || !leerTabla(origen, sectores, filasSectores)
        || !leerTabla(origen, proveedores, filasProveedores)
        || !leerTabla(origen, productos, filasProductos))
        return false;

    CuentaImportacion cuenta;
    GuardadoDocumento guardado(m_destino, Operacion::Importar);
    const bool hecho = guardado.guardar([&] {
        // The work starts from zero counts each time it runs.
        cuenta = {};
        Recordset existentes;
        // One number: products plus contacts already in the company database.
        if (!guardado.leer(QStringLiteral("SELECT (SELECT COUNT(*) FROM productos) + "
                                          "(SELECT COUNT(*) FROM contactos)"),
                           {}, existentes))
            return false;
        // Any existing row stops the import through rechazar, and its result becomes the lambda's
        // result.
        if (existentes.value(0).toInt() > 0)
            return guardado.rechazar(QStringLiteral(
                "La base de datos de la empresa ya tiene productos o contactos. La importación "
                "sólo se hace en una base de datos sin productos ni contactos."),
                                     titulo, IdiomaMensajes::Espanol);

        // Keys of the source to keys of the company database.
        QHash<QString, int> claveCategoria, claveProveedor;
        for (filasCategorias.moveFirst(); !filasCategorias.eof(); filasCategorias.moveNext()) {
            // The insert takes only the description. The new key comes from ultimoId, and 0 there
            // is treated as a failure.
            if (!guardado.consulta(u"categoria_insertar"_s, {filasCategorias.value(u"CatDescripcion"_s)}))
                return false;
            const int catId = guardado.ultimoId();
            if (catId == 0)
                return false;
            claveCategoria.insert(filasCategorias.value(u"CatId"_s).toString(), catId);
            // A disabled category is inserted first and then updated with the flag set to 1.
            if (marcado(filasCategorias.value(u"CatDesactivada"_s))
                && !guardado.consulta(u"categoria_actualizar"_s,
                                      {catId, filasCategorias.value(u"CatDescripcion"_s), 1}))
                return false;
            ++cuenta.categorias;
        }
        // Sectors get no key map because nothing imported here refers to them.
        for (filasSectores.moveFirst(); !filasSectores.eof(); filasSectores.moveNext()) {
            if (!guardado.consulta(u"sector_insertar"_s, {filasSectores.value(u"SecDescripcion"_s)}))
                return false;
            const int secId = guardado.ultimoId();
            if (secId == 0)
                return false;
            if (marcado(filasSectores.value(u"SecDesactivado"_s))
                && !guardado.consulta(u"sector_actualizar"_s,
                                      {secId, filasSectores.value(u"SecDescripcion"_s), 1}))
                return false;
            ++cuenta.sectores;
        }
        for (filasProveedores.moveFirst(); !filasProveedores.eof(); filasProveedores.moveNext()) {
            // VinId is fixed, and the disabled flag is reduced to 1 or 0 by marcado.
            const QHash<QString, QVariant> extra{
                {u"VinId"_s, vinculoProveedor},
                {u"EmpDesactivado"_s, marcado(filasProveedores.value(u"EmpDesactivado"_s)) ? 1 : 0}};
            if (!guardado.consulta(u"contacto_insertar"_s,
                                   valores(filasProveedores, insertarContacto, extra)))
                return false;
            const int empId = guardado.ultimoId();
            if (empId == 0)
                return false;
            // Products find their supplier's new key through this map.
            claveProveedor.insert(filasProveedores.value(u"EmpId"_s).toString(), empId);
            ++cuenta.proveedores;
        }
        for (filasProductos.moveFirst(); !filasProductos.eof(); filasProductos.moveNext()) {
            // The earlier product kept no rate per product: the company's.
            const QHash<QString, QVariant> extra{
                {u"CatId"_s, clave(claveCategoria, filasProductos.value(u"CatId"_s))},
                {u"EmpId"_s, clave(claveProveedor, filasProductos.value(u"EmpId"_s))},
                {u"ProIVA"_s, estado().PorcentajeIva},
                {u"ProSinVencimiento"_s, marcado(filasProductos.value(u"ProSinVencimiento"_s)) ? 1 : 0},
                {u"ProDesactivado"_s, marcado(filasProductos.value(u"ProDesactivado"_s)) ? 1 : 0}};
            if (!guardado.consulta(u"producto_insertar"_s,
                                   valores(filasProductos, insertarProducto, extra)))
                return false;
            ++cuenta.productos;
        }
        return true;
    });
    // Counts are published only when guardar reports success.
    if (hecho)
        m_cuenta = cuenta;
    return hecho;
}

} // namespace pexalo
