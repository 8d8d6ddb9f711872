#include "ConsultasCuenta.h"

namespace pexalo {
namespace {

// The columns each side's clauses name: the contact, and the date of the row.
struct Columnas {
    QString contacto;
    QString fecha;
};

struct Condicion {
    QString sql; // "" when nothing narrows; else " WHERE ..." clauses
    QVariantList valores;
};

Condicion condicion(const std::optional<FiltroCuentaCorriente> &filtro, const Columnas &columnas)
{
    Condicion made;
    if (!filtro)
        return made;
    QStringList clausulas;
    if (filtro->empId > 0) {
        clausulas.append(columnas.contacto + QStringLiteral(" = ?"));
        made.valores.append(filtro->empId);
    }
    if (filtro->desde.isValid()) {
        clausulas.append(columnas.fecha + QStringLiteral(" >= ?"));
        made.valores.append(filtro->desde);
    }
    if (filtro->hasta.isValid()) {
        clausulas.append(columnas.fecha + QStringLiteral(" <= ?"));
        made.valores.append(filtro->hasta);
    }
    if (!clausulas.isEmpty())
        made.sql = QStringLiteral(" WHERE ") + clausulas.join(QStringLiteral(" AND "));
    return made;
}

QString vista(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes ? QStringLiteral("cuenta_corriente_documentos")
                                      : QStringLiteral("cuenta_corriente_proveedores_documentos");
}

const Columnas deMovimientos{QStringLiteral("EmpId"), QStringLiteral("CtaFecha")};

Columnas dePendientes(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes ? Columnas{QStringLiteral("D.EmpId"), QStringLiteral("V.VenFecha")}
                                      : Columnas{QStringLiteral("A.EmpId"), QStringLiteral("F.FacFecha")};
}

// The open documents joined to their document: debtors D with sales V,
// creditors A with purchases F. An annulled sale owes nothing and is left out.
QString documentosPendientes(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes
        ? QStringLiteral("deudores D INNER JOIN ventas V "
                         "ON D.VenId = V.VenId AND V.VenAnulada = 0")
        : QStringLiteral("acreedores A INNER JOIN facturas F ON A.FacId = F.FacId");
}

QString columnasDocumento(Cuenta cuenta)
{
    return cuenta == Cuenta::Clientes
        ? QStringLiteral("V.TipDocDescripcion, V.VenNumero, V.VenFecha, D.Importe")
        : QStringLiteral("F.TipDocDescripcion, F.FacNumero, F.FacFecha, A.Importe");
}

CommandStatement hecho(const QString &sql, const Condicion &donde)
{
    CommandStatement made;
    made.sql = sql + donde.sql;
    made.values = donde.valores;
    return made;
}

std::optional<FiltroCuentaCorriente> &publicado(Cuenta cuenta)
{
    static std::optional<FiltroCuentaCorriente> deudores;
    static std::optional<FiltroCuentaCorriente> acreedores;
    return cuenta == Cuenta::Clientes ? deudores : acreedores;
}

} // namespace

CommandStatement ConsultasCuenta::movimientos(Cuenta cuenta,
                                              const std::optional<FiltroCuentaCorriente> &filtro)
{
    return hecho(QStringLiteral("SELECT * FROM ") + vista(cuenta),
                 condicion(filtro, deMovimientos));
}

CommandStatement
ConsultasCuenta::cifraMovimientos(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    const QString suma = cuenta == Cuenta::Clientes
        ? QStringLiteral("SELECT SUM(CtaHaber - CtaDebe) AS saldo FROM ")
        : QStringLiteral("SELECT SUM(CtaDebe) AS Total FROM ");
    return hecho(suma + vista(cuenta), condicion(filtro, deMovimientos));
}

CommandStatement ConsultasCuenta::pendientes(Cuenta cuenta,
                                             const std::optional<FiltroCuentaCorriente> &filtro)
{
    const QString documento = cuenta == Cuenta::Clientes ? QStringLiteral("V") : QStringLiteral("F");
    return hecho(QStringLiteral("SELECT C.EmpNombreFantasia, ") + columnasDocumento(cuenta)
                     + QStringLiteral(" FROM (") + documentosPendientes(cuenta)
                     + QStringLiteral(") INNER JOIN contactos C ON ") + documento
                     + QStringLiteral(".EmpId = C.EmpId"),
                 condicion(filtro, dePendientes(cuenta)));
}

CommandStatement ConsultasCuenta::saldoPendientes(Cuenta cuenta,
                                                  const std::optional<FiltroCuentaCorriente> &filtro)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    return hecho(QStringLiteral("SELECT SUM(") + (clientes ? QStringLiteral("D") : QStringLiteral("A"))
                     + QStringLiteral(".Importe) AS Saldo FROM (") + documentosPendientes(cuenta)
                     + QStringLiteral(") INNER JOIN contactos C ON ") + (clientes ? QStringLiteral("V") : QStringLiteral("F"))
                     + QStringLiteral(".EmpId = C.EmpId"),
                 condicion(filtro, dePendientes(cuenta)));
}

CommandStatement
ConsultasCuenta::reportePendientes(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    const QString documento = clientes ? QStringLiteral("V") : QStringLiteral("F");
    const Condicion documentos = condicion(filtro, dePendientes(cuenta));

    // Every contact, customers and suppliers alike, prints its header, even
    // without a document under it; a search for one contact prints that one.
    CommandStatement made;
    made.sql = QStringLiteral("SELECT C.EmpId, C.EmpNombreFantasia FROM contactos C");
    if (filtro && filtro->empId > 0) {
        made.sql += QStringLiteral(" WHERE C.EmpId = ?");
        made.values.append(filtro->empId);
    }
    made.sql += QStringLiteral(" ORDER BY LOWER(C.EmpNombreFantasia), C.EmpId");

    CommandStatement nivel;
    nivel.name = clientes ? QStringLiteral("Deudores_Ventas") : QStringLiteral("Acreedores_Facturas");
    nivel.parentColumn = QStringLiteral("EmpId");
    nivel.childColumn = QStringLiteral("EmpId");
    nivel.sql = QStringLiteral("SELECT ") + documento + QStringLiteral(".EmpId, ")
        + columnasDocumento(cuenta) + QStringLiteral(" FROM ") + documentosPendientes(cuenta)
        + documentos.sql + QStringLiteral(" ORDER BY ") + dePendientes(cuenta).fecha
        + QStringLiteral(", ") + documento
        + (clientes ? QStringLiteral(".VenNumero") : QStringLiteral(".FacNumero"));
    nivel.values = documentos.valores;
    made.children.push_back(nivel);
    return made;
}

void publicarFiltroPendientes(Cuenta cuenta, const std::optional<FiltroCuentaCorriente> &filtro)
{
    publicado(cuenta) = filtro;
}

std::optional<FiltroCuentaCorriente> filtroPendientes(Cuenta cuenta)
{
    return publicado(cuenta);
}

} // namespace pexalo
