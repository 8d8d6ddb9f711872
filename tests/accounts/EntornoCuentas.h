// What the current-account tests share: the schema on every engine, and a
// fixture of what sales, purchases, returns, receipts and an annulment leave
// in the account tables, with the figures each contact must show.
//
// Customers Ana and Beto, suppliers Norte and Sur, and Vacío without
// documents:
// - sale F-1 to Ana, 1 March 2024, on credit 100 (Debe 100); a return of 30
//   on 5 March and a receipt of 20 on 10 March credit her (Haber); her debtor
//   entry is left at 50;
// - sale F-2 to Beto, 15 March, 45.35 on credit; his entry 45.35;
// - sale F-3 to Ana, 1 April, 10 on credit, annulled on 2 April: the annulment
//   credits the 10 back and gives her entry back to 0;
// - purchase C-1 from Norte, 2 March, 200 on credit (Debe 200), a purchase
//   return of 40 on 6 March (Haber 40); his creditor entry is 160;
// - purchase C-2 from Sur, 20 March, 80.255 on credit; his entry 80.255.
#pragma once

#include "support/ConsultasPrueba.h"
#include "support/TestEngines.h"

#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "data/SchemaInstaller.h"

#include <QDate>
#include <QHash>
#include <QTest>

namespace pexalo::test {

struct Cuentas {
    QHash<QString, int> contacto; // by trade name
};

inline int contacto(const QString &nombre)
{
    return insertar(QStringLiteral("INSERT INTO contactos (EmpNombreFantasia, EmpRazonSocial) "
                                   "VALUES (?, ?)"),
                    {nombre, nombre + QStringLiteral(" S.A.")});
}

inline int venta(const QString &numero, const QDate &fecha, int empId, bool anulada = false)
{
    return insertar(QStringLiteral("INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, "
                                   "EmpId, VenAnulada) VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("Factura"), numero, fecha, empId, anulada ? 1 : 0});
}

inline int movimientoCliente(const QString &concepto, const QDate &fecha, double debe,
                             double haber, int venId, int empId)
{
    return insertar(QStringLiteral("INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, CtaDebe, "
                                   "CtaHaber, VenId, CtaSaldo, EmpId) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                    {concepto, fecha, debe, haber, venId, empId});
}

inline int compra(const QString &numero, const QDate &fecha, int empId)
{
    return insertar(QStringLiteral("INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, "
                                   "EmpId, DepId) VALUES (?, ?, ?, ?, 1)"),
                    {QStringLiteral("Factura Compra"), numero, fecha, empId});
}

inline int movimientoProveedor(const QString &concepto, const QDate &fecha, double debe,
                               double haber, int facId)
{
    return insertar(QStringLiteral("INSERT INTO cuenta_corriente_proveedores (CtaConcepto, "
                                   "CtaFecha, CtaDebe, CtaHaber, FacId) VALUES (?, ?, ?, ?, ?)"),
                    {concepto, fecha, debe, haber, facId});
}

// Empties the account tables of the row's engine and writes the fixture.
inline Cuentas usarMotorConCuentas(const TestEngine &engine)
{
    AbrirConexion(engine.dataSource);
    soltarEntornoDeDatos();
    dtrAdedi().setDataSource(engine.dataSource, QString());
    Cuentas made;
    for (const char *table :
         {"cuenta_corriente", "cuenta_corriente_proveedores", "deudores", "acreedores", "recibos",
          "recibos_proveedores", "ventas_devoluciones", "facturas_devoluciones", "ventas",
          "facturas", "contactos"}) {
        if (!ConexionPrincipal()->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)).ok) {
            QTest::qFail("the fixture's tables could not be emptied", __FILE__, __LINE__);
            return made;
        }
    }
    for (const QString &nombre : {QStringLiteral("Ana"), QStringLiteral("Beto"),
                                  QStringLiteral("Norte"), QStringLiteral("Sur"),
                                  QStringLiteral("Vacío")})
        made.contacto[nombre] = contacto(nombre);
    const int ana = made.contacto.value(QStringLiteral("Ana"));
    const int beto = made.contacto.value(QStringLiteral("Beto"));
    const int norte = made.contacto.value(QStringLiteral("Norte"));
    const int sur = made.contacto.value(QStringLiteral("Sur"));

    const int f1 = venta(QStringLiteral("F-1"), QDate(2024, 3, 1), ana);
    movimientoCliente(QStringLiteral("Venta F-1"), QDate(2024, 3, 1), 100, 0, f1, ana);
    const int devolucion = movimientoCliente(QStringLiteral("Devolución D-1"), QDate(2024, 3, 5),
                                             0, 30, 0, ana);
    insertar(QStringLiteral("INSERT INTO ventas_devoluciones (TipDocDescripcion, DevNumero, "
                            "DevFecha, VenNumero, EmpId, CtaId) VALUES (?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("Devolución"), QStringLiteral("D-1"), QDate(2024, 3, 5),
              QStringLiteral("F-1"), ana, devolucion});
    const int recibo = movimientoCliente(QStringLiteral("Recibo R-1"), QDate(2024, 3, 10), 0, 20,
                                         0, ana);
    insertar(QStringLiteral("INSERT INTO recibos (RecNumero, RecFecha, EmpId, RecImporte, "
                            "VenNumero, CtaId, CtaIdSobre) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("R-1"), QDate(2024, 3, 10), ana, 20.0, QStringLiteral("F-1"), recibo,
              0});
    ConexionPrincipal()->execute(
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) VALUES (?, ?, ?)"),
        {ana, f1, 50.0});

    const int f2 = venta(QStringLiteral("F-2"), QDate(2024, 3, 15), beto);
    movimientoCliente(QStringLiteral("Venta F-2"), QDate(2024, 3, 15), 45.35, 0, f2, beto);
    ConexionPrincipal()->execute(
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) VALUES (?, ?, ?)"),
        {beto, f2, 45.35});

    const int f3 = venta(QStringLiteral("F-3"), QDate(2024, 4, 1), ana, true);
    movimientoCliente(QStringLiteral("Venta F-3"), QDate(2024, 4, 1), 10, 0, f3, ana);
    movimientoCliente(QStringLiteral("Anulación F-3"), QDate(2024, 4, 2), 0, 10, f3, ana);
    ConexionPrincipal()->execute(
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) VALUES (?, ?, ?)"),
        {ana, f3, 0.0});

    const int c1 = compra(QStringLiteral("C-1"), QDate(2024, 3, 2), norte);
    movimientoProveedor(QStringLiteral("Compra C-1"), QDate(2024, 3, 2), 200, 0, c1);
    const int devolucionCompra = movimientoProveedor(QStringLiteral("Devolución DC-1"),
                                                     QDate(2024, 3, 6), 0, 40, 0);
    insertar(QStringLiteral("INSERT INTO facturas_devoluciones (TipDocDescripcion, DevNumero, "
                            "DevFecha, FacNumero, EmpId, CtaId) VALUES (?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("Devolución Compra"), QStringLiteral("DC-1"), QDate(2024, 3, 6),
              QStringLiteral("C-1"), norte, devolucionCompra});
    ConexionPrincipal()->execute(
        QStringLiteral("INSERT INTO acreedores (EmpId, FacId, Importe) VALUES (?, ?, ?)"),
        {norte, c1, 160.0});

    const int c2 = compra(QStringLiteral("C-2"), QDate(2024, 3, 20), sur);
    movimientoProveedor(QStringLiteral("Compra C-2"), QDate(2024, 3, 20), 80.255, 0, c2);
    ConexionPrincipal()->execute(
        QStringLiteral("INSERT INTO acreedores (EmpId, FacId, Importe) VALUES (?, ?, ?)"),
        {sur, c2, 80.255});
    return made;
}

inline void dejarMotor()
{
    soltarEntornoDeDatos();
    CerrarConexion();
}

} // namespace pexalo::test
