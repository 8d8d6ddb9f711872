// What refers to a document once it is annulled or deleted, on every engine:
// a sale's or purchase's receipts and returns never give back to the debtor
// or creditor entry of a document annulled or deleted meanwhile, no return is
// stored against one and the receipts' look-up no longer offers it; a sale
// with a live return is not annulled; a sale line from a delivery note takes
// no more than the note holds less what the live sales from it already took,
// and the note keeps the number its sales name, white space aside. Each row
// is a sequence of actions through the program's own saves, annulments and
// deletions, and what it leaves: the entries, the lots, the documents a
// receipt may pay and the messages shown. Then the same give-backs meeting
// the annulment on two workstations at once.
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"
#include "stock/EntornoStock.h"

#include "documents/VinculoRecibos.h"
#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "documents/DescriptorDevolucion.h"
#include "purchases/EliminacionCompra.h"
#include "purchases/GuardadoCompra.h"
#include "documents/GuardadoDevolucion.h"
#include "receipts/ServicioRecibos.h"
#include "sales/DevolucionVenta.h"
#include "sales/GuardadoRemito.h"
#include "sales/GuardadoVenta.h"
#include "sales/ListaRemitos.h"

#include <QRegularExpression>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

constexpr int central = 1;
const QDate dia(2025, 6, 2);

// The fixture: a customer, a supplier, Tornillo (VAT 0, cost and price 11)
// with two lots of 20 in the central warehouse.
struct Fixture {
    int cliente = 0;
    int proveedor = 0;
    int tornillo = 0;
    int lote = 0;
    int otroLote = 0;
};

LineaDocumento linea(const Fixture &f, double cantidad, int lote = 0)
{
    return lineaDocumento(f.tornillo, u"Tornillo"_s, 11, cantidad, lote != 0 ? lote : f.lote);
}

// The documents a sequence made, the last of each kind.
struct Hechos {
    int venId = 0;
    int devId = 0;
    int recId = 0;
    int remId = 0;
    int facId = 0;
    int devCompraId = 0;
    int pagoId = 0;
};

} // namespace

class TestDocumentosAnulados : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    Fixture f;

    int contacto(const QString &nombre)
    {
        return insertar(u"INSERT INTO contactos (EmpNombreFantasia, VinId, EmpDesactivado) "
                        u"VALUES (?, 1, 0)"_s,
                        {nombre});
    }

    Venta venta(double cantidad, int lote = 0)
    {
        Venta v;
        v.tipoDocumento = u"Crédito"_s;
        v.numero = u"7"_s;
        v.fecha = dia;
        v.depId = central;
        v.empId = f.cliente;
        v.login = u"pepe"_s;
        v.lineas = {linea(f, cantidad, lote)};
        return v;
    }

    Devolucion devolucion(int idReferido, const QString &numeroReferido, int empId,
                          double cantidad)
    {
        Devolucion d;
        d.tipoDocumento = u"Nota de crédito"_s;
        d.numero = u"1"_s;
        d.fecha = dia;
        d.idReferido = idReferido;
        d.numeroReferido = numeroReferido;
        d.empId = empId;
        d.login = u"pepe"_s;
        d.lineas = {linea(f, cantidad)};
        return d;
    }

    Recibo recibo(int empId, int docId, const QString &importe)
    {
        Recibo r;
        r.empId = empId;
        r.numero = u"R-1"_s;
        r.fecha = dia;
        r.importe = importe;
        r.docId = docId;
        r.login = u"pepe"_s;
        return r;
    }

    // One action of a sequence, through the program's own services on the
    // main connection; false when the words name no action.
    bool hacer(const QString &accion, Hechos &h)
    {
        const QStringList palabras = accion.split(u' ');
        const double cantidad = palabras.value(1).toDouble();
        if (palabras.first() == u"sale" && palabras.size() == 2) {
            Venta v = venta(cantidad);
            if (GuardadoVenta(db()).guardar(v))
                h.venId = v.documentos.first().venId;
        } else if (accion.startsWith(u"sale ") && accion.contains(u"from the note")) {
            Venta v = venta(cantidad, accion.endsWith(u"another lot") ? f.otroLote : 0);
            v.remNumero = u"R-1"_s;
            v.remId = h.remId;
            if (GuardadoVenta(db()).guardar(v))
                h.venId = v.documentos.first().venId;
        } else if (palabras.first() == u"note") {
            Remito r;
            r.numero = u"R-1"_s;
            r.fecha = dia;
            r.depIdOrigen = central;
            r.empId = f.cliente;
            r.login = u"pepe"_s;
            r.lineas = {linea(f, cantidad)};
            if (GuardadoRemito(db()).guardar(r))
                h.remId = r.remId;
        } else if (accion.startsWith(u"renumber the note to ")) {
            // As the note's form stores an edit: the stored line as loaded.
            Remito r;
            r.remId = h.remId;
            r.numero = accion.sliced(21)
                           .replace(u"{blank}"_s, u" "_s)
                           .replace(u"{no-break space}"_s, u"\u00A0"_s);
            r.fecha = dia;
            r.depIdOrigen = central;
            r.empId = f.cliente;
            r.login = u"pepe"_s;
            r.lineas = {linea(f, 5)};
            r.lineas[0].movido = true;
            GuardadoRemito(db()).guardar(r);
        } else if (accion == u"annul the note") {
            anularRemitoMostrando(db(), h.remId);
        } else if (palabras.first() == u"return" && palabras.size() == 2) {
            Devolucion d = devolucion(h.venId, u"7"_s, f.cliente, cantidad);
            if (GuardadoDevolucion(db(), devolucionVenta()).guardar(d))
                h.devId = d.devIds.first();
        } else if (palabras.first() == u"receipt") {
            Recibo r = recibo(f.cliente, h.venId, palabras.value(1));
            if (ServicioRecibos(db(), Cuenta::Clientes).guardar(r))
                h.recId = r.recId;
        } else if (accion == u"annul the sale") {
            AnularDocumento(DocumentoAnulable::Venta, h.venId);
        } else if (accion == u"annul the return") {
            anularDevolucionVenta(h.devId);
        } else if (accion == u"annul the receipt") {
            anularReciboMostrando(Cuenta::Clientes, h.recId);
        } else if (accion == u"delete the receipt") {
            eliminarReciboMostrando(Cuenta::Clientes, h.recId);
        } else if (palabras.first() == u"purchase") {
            Compra c;
            c.tipoDocumento = u"Crédito"_s;
            c.numero = u"C-1"_s;
            c.fecha = dia;
            c.empId = f.proveedor;
            c.depId = central;
            c.login = u"pepe"_s;
            c.lineas = {linea(f, cantidad)};
            if (GuardadoCompra(db()).guardar(c))
                h.facId = c.facId;
        } else if (accion.startsWith(u"purchase-return ")) {
            Devolucion d = devolucion(h.facId, u"C-1"_s, f.proveedor, cantidad);
            if (GuardadoDevolucion(db(), devolucionCompra()).guardar(d))
                h.devCompraId = d.devIds.first();
        } else if (palabras.first() == u"payment") {
            Recibo r = recibo(f.proveedor, h.facId, palabras.value(1));
            if (ServicioRecibos(db(), Cuenta::Proveedores).guardar(r))
                h.pagoId = r.recId;
        } else if (accion == u"delete the purchase") {
            eliminarCompraMostrando(h.facId);
        } else if (accion == u"annul the purchase-return") {
            AnularDocumento(DocumentoAnulable::DevolucionCompra, h.devCompraId);
        } else if (accion == u"annul the payment") {
            anularReciboMostrando(Cuenta::Proveedores, h.pagoId);
        } else if (accion == u"delete the payment") {
            eliminarReciboMostrando(Cuenta::Proveedores, h.pagoId);
        } else {
            return false;
        }
        return true;
    }

    // The debtor and creditor entries: "debtor 44", "creditor 55", "none".
    QString entradas()
    {
        QStringList todas;
        const QString deudores = filas(u"SELECT Importe FROM deudores ORDER BY VenId"_s);
        const QString acreedores = filas(u"SELECT Importe FROM acreedores ORDER BY FacId"_s);
        if (!deudores.isEmpty())
            todas.append(u"debtor "_s + deudores);
        if (!acreedores.isEmpty())
            todas.append(u"creditor "_s + acreedores);
        return todas.isEmpty() ? u"none"_s : todas.join(u", "_s);
    }

    // What the receipt forms offer to pay: "number balance" for each side.
    QString ofrecidos()
    {
        QStringList todos;
        for (const auto &[cuenta, empId] : {std::pair{Cuenta::Clientes, f.cliente},
                                            std::pair{Cuenta::Proveedores, f.proveedor}}) {
            const CommandStatement pendientes = sentenciaPendientes(cuenta, empId);
            Recordset lista;
            if (!db().execute(pendientes.sql, pendientes.values, &lista).ok)
                return u"<failed>"_s;
            for (; !lista.eof(); lista.moveNext())
                todos.append(lista.value(2).toString() + u' '
                             + QString::number(lista.value(u"Saldo"_s).toDouble()));
        }
        return todos.join(u", "_s);
    }

    QString ids(QString texto) const
    {
        return texto.replace(u"{L}"_s, QString::number(f.lote));
    }

private slots:
    void initTestCase() { instalarEsquemas(); }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table :
             {"ventas_productos", "ventas", "ventas_devoluciones_productos", "ventas_devoluciones",
              "remitos_productos", "remitos", "recibos", "recibos_proveedores", "deudores",
              "acreedores", "cuenta_corriente", "cuenta_corriente_proveedores",
              "facturas_devoluciones_productos", "facturas_devoluciones", "facturas_productos",
              "facturas", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        estado().ModuloCuentaCorriente = u"Si"_s;
        estado().ImprimeVentas = u"No"_s;
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        f.cliente = contacto(u"Farmacia Sur"_s);
        f.proveedor = contacto(u"Norte S.A."_s);
        f.tornillo = insertar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProIVA, "
                              u"ProUnidadMedida, ProMoneda, ProCosto, ProDesactivado) "
                              u"VALUES ('TOR', 'Tornillo', 0, 'u', '$', 11, 0)"_s,
                              {});
        f.lote = nuevoLote(f.tornillo, central, 20);
        f.otroLote = nuevoLote(f.tornillo, central, 20);
        QVERIFY(f.cliente && f.proveedor && f.tornillo && f.lote && f.otroLote);
        QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                         u"VALUES (?, ?, 40)"_s,
                         {central, f.tornillo}));
        sink.messages.clear();
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // Sale 5 at 11 (debtor 55), purchase 5 at 11 (creditor 55), returns of
    // 1 (11), receipts and payments of 20, a delivery note R-1 of 5; each
    // from the first lot. Lots: the first and the other, 20 each to begin.
    void secuencias_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("acciones");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("lotes");
        QTest::addColumn<QString>("ofrecido");
        QTest::addColumn<QString>("mensajes");
        const QString anulada = u"Atención: La venta 7 está anulada: no admite devoluciones."_s;
        const QString devuelta = u"Atención: No es posible anular esta venta pues ya tiene una "
                                 u"devolución (1). Anule primero la devolución."_s;
        const QString facturado = u"Atención: No es posible anular el remito porque la venta 7 "
                                  u"lo facturó. Anule primero la venta."_s;
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *acciones) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), acciones)
                         << engine << QString::fromUtf8(acciones));
            };
            // Customers: what a give-back does to a live sale, and that it
            // never revives an annulled one.
            *fila("sale 5; return 1") << u"debtor 44"_s << u"16; 20"_s << u"7 44"_s << QString();
            *fila("sale 5; return 1; annul the return")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s << QString();
            // A live return keeps its sale: the sale's annulment would give
            // back what the return brought back already. Annulled first, the
            // return lets the sale be annulled.
            *fila("sale 5; return 2; annul the sale")
                << u"debtor 33"_s << u"17; 20"_s << u"7 33"_s << devuelta;
            *fila("sale 5; return 2; annul the return; annul the sale")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            // Nor is a note the sale invoiced annulled, or invoiced again.
            *fila("note 5; sale 5 from the note; return 5; annul the sale; annul the note")
                << u"debtor 0"_s << u"20; 20"_s << QString() << devuelta + u" / "_s + facturado;
            *fila("note 5; sale 5 from the note; return 5; annul the sale; "
                  "sale 5 from the note")
                << u"debtor 0"_s << u"20; 20"_s << QString()
                << devuelta
                       + u" / Verifique: El remito R-1 tiene 5 de Tornillo en el lote {L} y "
                         u"otras ventas ya facturaron 5: la venta no puede llevar 5. Corrija la "
                         u"cantidad."_s;
            *fila("note 5; sale 5 from the note; return 5; annul the return; annul the sale; "
                  "annul the note")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            // The note's number keeps no white space around it: renumbered
            // to the same number with a blank, it is still the number the
            // sale names, and the sale keeps the note.
            *fila("note 5; sale 5 from the note; renumber the note to R-1{blank}; "
                  "annul the note")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s << facturado;
            *fila("note 5; sale 5 from the note; renumber the note to R-1{no-break space}; "
                  "annul the note")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s << facturado;
            *fila("note 5; sale 5 from the note; renumber the note to {blank}R-2; "
                  "annul the note")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s
                << u"Atención: No es posible cambiar el número del remito porque la venta 7 lo "
                   u"facturó. Anule primero la venta. / "_s
                       + facturado;
            *fila("sale 5; receipt 20; annul the receipt")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s << QString();
            *fila("sale 5; receipt 20; annul the sale; annul the receipt")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            *fila("sale 5; receipt 20; annul the sale; delete the receipt")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            *fila("sale 5; receipt 20; annul the receipt; annul the sale; delete the receipt")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            *fila("sale 5; return 1; receipt 20; annul the return; annul the sale; "
                  "annul the receipt")
                << u"debtor 0"_s << u"20; 20"_s << QString() << QString();
            // Nor does a receipt pay one.
            *fila("sale 5; annul the sale; receipt 20")
                << u"debtor 0"_s << u"20; 20"_s << QString()
                << u"Atención: El documento elegido fue anulado y ya no admite recibos. No se "
                   u"guardó nada."_s;
            // A return against an annulled sale is refused: no stock comes
            // back for goods that never left.
            *fila("sale 5; annul the sale; return 5")
                << u"debtor 0"_s << u"20; 20"_s << QString() << anulada;
            *fila("sale 5; return 1; annul the return; annul the sale; return 1")
                << u"debtor 0"_s << u"20; 20"_s << QString() << anulada;
            // A sale from a delivery note: what the note holds left with it;
            // more is refused; a line of another lot is not the note's.
            *fila("note 5; sale 5 from the note")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s << QString();
            *fila("note 5; sale 3 from the note")
                << u"debtor 33"_s << u"15; 20"_s << u"7 33"_s << QString();
            *fila("note 5; sale 8 from the note")
                << u"none"_s << u"15; 20"_s << QString()
                << u"Verifique: El remito R-1 solo tiene 5 de Tornillo en el lote {L}: la venta "
                   u"no puede llevar 8. Corrija la cantidad."_s;
            *fila("note 5; sale 8 from the note, another lot")
                << u"debtor 88"_s << u"15; 12"_s << u"7 88"_s << QString();
            // A note is invoiced once: a later sale takes what the live ones
            // left; an annulled one gave its share back.
            *fila("note 5; sale 3 from the note; sale 3 from the note")
                << u"debtor 33"_s << u"15; 20"_s << u"7 33"_s
                << u"Verifique: El remito R-1 tiene 5 de Tornillo en el lote {L} y otras ventas "
                   u"ya facturaron 3: la venta no puede llevar 3. Corrija la cantidad."_s;
            *fila("note 5; sale 5 from the note; sale 1 from the note")
                << u"debtor 55"_s << u"15; 20"_s << u"7 55"_s
                << u"Verifique: El remito R-1 tiene 5 de Tornillo en el lote {L} y otras ventas "
                   u"ya facturaron 5: la venta no puede llevar 1. Corrija la cantidad."_s;
            *fila("note 5; sale 3 from the note; sale 2 from the note")
                << u"debtor 33; 22"_s << u"15; 20"_s << u"7 33, 7 22"_s << QString();
            *fila("note 5; sale 5 from the note; annul the sale; sale 5 from the note")
                << u"debtor 0; 55"_s << u"15; 20"_s << u"7 55"_s << QString();
            *fila("note 5; sale 3 from the note; annul the sale; sale 3 from the note; "
                  "sale 3 from the note")
                << u"debtor 0; 33"_s << u"15; 20"_s << u"7 33"_s
                << u"Verifique: El remito R-1 tiene 5 de Tornillo en el lote {L} y otras ventas "
                   u"ya facturaron 3: la venta no puede llevar 3. Corrija la cantidad."_s;
            // What other sales did not take from the note is sold from the
            // lot, in a line of its own.
            *fila("note 5; sale 5 from the note; sale 8 from the note, another lot")
                << u"debtor 55; 88"_s << u"15; 12"_s << u"7 55, 7 88"_s << QString();
            // Suppliers: a purchase is deleted, never annulled; what referred
            // to it gives nothing back and nothing new refers to it.
            *fila("purchase 5; purchase-return 1")
                << u"creditor 44"_s << u"24; 20"_s << u"C-1 44"_s << QString();
            *fila("purchase 5; purchase-return 1; annul the purchase-return")
                << u"creditor 55"_s << u"25; 20"_s << u"C-1 55"_s << QString();
            // A live return keeps its purchase; annulled afterwards, it gives
            // its amount back to the purchase's entry.
            *fila("purchase 5; purchase-return 1; delete the purchase; "
                  "annul the purchase-return")
                << u"creditor 55"_s << u"25; 20"_s << u"C-1 55"_s
                << u"Atención: No es posible eliminar esta compra pues ya tiene una devolución "
                   u"(1). Anule primero la devolución."_s;
            *fila("purchase 5; delete the purchase; purchase-return 1")
                << u"none"_s << u"20; 20"_s << QString()
                << u"Atención: El documento de compra no existe"_s;
            *fila("purchase 5; payment 20; delete the purchase")
                << u"creditor 35"_s << u"25; 20"_s << u"C-1 35"_s
                << u"Atención: No es posible eliminar esta compra pues ya tiene un recibo de "
                   u"pago."_s;
            *fila("purchase 5; payment 20; annul the payment; delete the purchase; "
                  "delete the payment")
                << u"none"_s << u"20; 20"_s << QString() << QString();
        }
    }
    void secuencias()
    {
        QFETCH(QString, acciones);
        QFETCH(QString, entrada);
        QFETCH(QString, lotes);
        QFETCH(QString, ofrecido);
        QFETCH(QString, mensajes);
        Hechos hechos;
        for (const QString &accion : acciones.split(u"; "_s))
            QVERIFY2(hacer(accion.trimmed(), hechos), qPrintable(accion));
        QStringList vistos;
        for (const Message &mensaje : std::as_const(sink.messages))
            vistos.append(mensaje.title + u": "_s + mensaje.text);
        QCOMPARE(vistos.join(u" / "_s), ids(mensajes));
        QCOMPARE(entradas(), entrada);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes ORDER BY LotId"_s), lotes);
        QCOMPARE(ofrecidos(), ofrecido);
    }

    // A give-back and the annulment of the document it gives back to, on two
    // workstations at once, round after round: whichever goes first, an
    // annulled sale's entry ends at 0; a return is stored only against a sale
    // still live when it was saved, and a sale with a live return is not
    // annulled: of a return and the sale's annulment, exactly one stands.
    void alMismoTiempo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("accion");
        for (const TestEngine &engine : testEngines()) {
            for (const char *accion :
                 {"annul the return", "annul the receipt", "delete the receipt", "return 1"})
                QTest::addRow("%s: %s", qPrintable(engine.name), accion)
                    << engine << QString::fromLatin1(accion);
        }
    }
    void alMismoTiempo()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QString, accion);
        constexpr int vueltas = 10;
        WorkstationMessages mensajes;
        int anuladas = 0;
        for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
            QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 20"_s));
            Hechos h;
            QVERIFY(hacer(u"sale 5"_s, h));
            if (accion == u"annul the return")
                QVERIFY(hacer(u"return 1"_s, h));
            else if (accion != u"return 1")
                QVERIFY(hacer(u"receipt 20"_s, h));
            QVERIFY(h.venId && (h.devId || h.recId || accion == u"return 1"));
            const int venId = h.venId;
            const int devId = h.devId;
            const int recId = h.recId;
            bool anulada = false;
            int devuelta = 0;
            QVERIFY(onWorkstations(engine, 2, [&](Workstation &puesto) {
                puesto.together();
                if (puesto.index == 0) {
                    anulada = AnularDocumento(puesto.connection, DocumentoAnulable::Venta, venId);
                } else if (accion == u"annul the return") {
                    QString rechazo;
                    anularDevolucionVenta(puesto.connection, devId, &rechazo);
                } else if (accion == u"annul the receipt") {
                    ServicioRecibos(puesto.connection, Cuenta::Clientes).anular(recId);
                } else if (accion == u"delete the receipt") {
                    ServicioRecibos(puesto.connection, Cuenta::Clientes).eliminar(recId);
                } else {
                    Devolucion d = devolucion(venId, u"7"_s, f.cliente, 1);
                    if (GuardadoDevolucion(puesto.connection, devolucionVenta()).guardar(d))
                        devuelta = d.devIds.first();
                }
            }));
            anuladas += anulada ? 1 : 0;
            QCOMPARE(filas(u"SELECT VenAnulada FROM ventas WHERE VenId = ?"_s, {venId}),
                     anulada ? u"1"_s : u"0"_s);
            const QString lote
                = filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {f.lote});
            const QString deudor
                = filas(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId});
            if (accion == u"return 1") {
                // The annulled sale gave its five back, and no return was
                // stored; or the return brought its unit back, and the sale
                // stands.
                QVERIFY2(anulada != (devuelta != 0), anulada ? "both stood" : "neither stood");
                QCOMPARE(lote + u", "_s + deudor, anulada ? u"20, 0"_s : u"16, 44"_s);
            } else if (accion == u"annul the return") {
                // The return is annulled whichever came first; the sale only
                // when the return's annulment came before it.
                QCOMPARE(filas(u"SELECT DevAnulada FROM ventas_devoluciones WHERE DevId = ?"_s,
                               {devId}),
                         u"1"_s);
                QCOMPARE(lote + u", "_s + deudor, anulada ? u"20, 0"_s : u"15, 55"_s);
            } else {
                QVERIFY(anulada);
                QCOMPARE(deudor, u"0"_s);
                QCOMPARE(filas(u"SELECT COUNT(*) FROM recibos WHERE RecAnulado = 0"_s), u"0"_s);
            }
            QVERIFY(ejecutar(u"DELETE FROM deudores"_s));
        }
        // Only refusals of a return against the annulled sale were shown,
        // one for each round the sale's annulment stood.
        for (qsizetype i = 0; i < mensajes.texts.size(); ++i)
            QCOMPARE(mensajes.titles.at(i) + u": "_s + mensajes.texts.at(i),
                     u"Atención: La venta 7 está anulada: no admite devoluciones."_s);
        QCOMPARE(mensajes.texts.size(), accion == u"return 1" ? anuladas : 0);
    }
};

PEXALO_TEST_MAIN(TestDocumentosAnulados)
#include "tst_documentosanulados.moc"
