// Purchase returns on every engine: the save splits the lines into documents
// of fifteen, numbered one after another, each with its own summary and link,
// takes the stock out of the returned purchase's warehouse and lots and lowers
// its creditor entry once; refusals and a failure at any statement store
// nothing; the annulment gives quantities and the creditor amount back once;
// the form takes over the purchase the user chose among those sharing a number.
#include "support/DocumentDriver.h"
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "forms/ListaDatos.h"
#include "forms/ListaDocumentos.h"
#include "documents/DivisionDocumentos.h"
#include "documents/GuardadoDevolucion.h"
#include "purchases/ListaFacturasDevoluciones.h"
#include "documents/frmDetalleDevolucion.h"

#include <QLineEdit>
#include <QTableView>
#include <QRegularExpression>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

constexpr int norte = 10; // suppliers
constexpr int oeste = 12;
constexpr int central = 1; // warehouses
constexpr int sucursal = 2;
// The tables a return changes, for the statement-failure runs.
const QStringList tablasDevolucion{
    u"facturas_devoluciones"_s, u"facturas_devoluciones_productos"_s,
    u"cuenta_corriente_proveedores"_s, u"acreedores"_s, u"lotes"_s,
    u"depositos_productos"_s, u"contactos"_s};

} // namespace

class TestDevoluciones : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    DescriptorDevolucion m_d = devolucionCompra();

    // A product of the return, priced 5, with a lot of 10 in the purchase's
    // warehouse and the warehouse's total.
    Articulo articulo(const QString &descripcion, int depId, double iva = 0, double costo = 2)
    {
        return nuevoArticulo({descripcion, iva, costo, u"u"_s, 5}, depId, 10);
    }

    QList<Articulo> articulos(int cuantos, int depId = central)
    {
        QList<Articulo> todos;
        for (int i = 1; i <= cuantos; ++i)
            todos.append(articulo(u"Producto %1"_s.arg(i, 2, 10, QLatin1Char('0')), depId));
        return todos;
    }

    // A credit purchase of 10 of each at cost 2 (the cost stored on the
    // line), owed in full to the supplier.
    int compra(const QString &numero, int empId, int depId, const QList<Articulo> &lineas,
               double costo = 2)
    {
        if (!ejecutar(u"INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, EmpId, "
                      u"DepId, UsuLogin) VALUES ('Crédito', ?, ?, ?, ?, 'pepe')"_s,
                      {numero, QDate(2025, 5, 2), empId, depId}))
            return 0;
        const int facId = db().lastInsertId().toInt();
        for (const Articulo &a : lineas) {
            if (!ejecutar(u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, "
                          u"FacProMoneda, FacProIVA, FacProCantidad, FacProAltaStock, LotId) "
                          u"VALUES (?, ?, ?, '$', 0, 10, 1, ?)"_s,
                          {facId, a.proId, costo, a.lote}))
                return 0;
        }
        if (!ejecutar(u"INSERT INTO acreedores (EmpId, FacId, Importe) VALUES (?, ?, ?)"_s,
                      {empId, facId, 10 * costo * lineas.size()}))
            return 0;
        return facId;
    }

    // A return of one of each, at the purchase's cost of 2.
    static Devolucion devolucion(const QString &numero, int facId, const QList<Articulo> &lineas)
    {
        Devolucion d;
        d.tipoDocumento = u"Nota de Crédito"_s;
        d.numero = numero;
        d.fecha = QDate(2025, 6, 2);
        d.idReferido = facId;
        d.numeroReferido = u"F-7"_s;
        d.empId = norte;
        d.login = u"pepe"_s;
        for (const Articulo &a : lineas)
            d.lineas.append(lineaDocumento(a.proId, a.descripcion, 2, 1, a.lote));
        return d;
    }

    bool guardar(Devolucion &d) { return GuardadoDevolucion(db(), m_d).guardar(d); }

    // Each stored document: number, purchase number and id, supplier, its
    // lines, their moved flags, and the summary its CtaId links to.
    static QString guardados()
    {
        return filas(u"SELECT D.DevNumero, D.FacNumero, D.FacId, D.EmpId, "
                     u"(SELECT COUNT(*) FROM facturas_devoluciones_productos L "
                     u"WHERE L.DevId = D.DevId), "
                     u"(SELECT SUM(L.DevProBajaStock) FROM facturas_devoluciones_productos L "
                     u"WHERE L.DevId = D.DevId), C.CtaConcepto, C.CtaHaber, C.CtaDebe "
                     u"FROM facturas_devoluciones D "
                     u"LEFT JOIN cuenta_corriente_proveedores C ON C.CtaId = D.CtaId "
                     u"ORDER BY D.DevId"_s);
    }

private slots:
    void initTestCase()
    {
        instalarEsquemas();
        FormRegistry::instance().registerForm(devolucionCompra().formulario, [] {
            return new frmDetalleDevolucion(devolucionCompra());
        });
    }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table :
             {"facturas_devoluciones_productos", "facturas_devoluciones", "facturas_productos",
              "facturas", "cuenta_corriente_proveedores", "acreedores", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().ModuloCuentaCorriente = u"Si"_s;
        sink.messages.clear();
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        QVERIFY(nuevoDeposito(sucursal, u"Sucursal"_s));
        const QString contacto = u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRuc, "
                                 u"VinId, EmpDesactivado) VALUES (?, ?, ?, 2, 0)"_s;
        QVERIFY(ejecutar(contacto, {norte, u"Droguería Norte"_s, u"30-1"_s}));
        QVERIFY(ejecutar(contacto, {oeste, u"Distribuidora Oeste"_s, u"30-2"_s}));
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup() { dejarMotor(); }

    // Documents of at most fifteen lines, numbered from the typed number,
    // each with its own summary; the stock out of the purchase's lots and
    // warehouse; the creditor entry lowered once by the whole return.
    void documentos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QList<int>>("porDocumento");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("15 lines, one document") << 15 << u"7"_s << QStringList{u"7"_s}
                                            << QList<int>{15};
            *fila("16 lines, two documents") << 16 << u"7"_s << QStringList{u"7"_s, u"8"_s}
                                             << QList<int>{15, 1};
            *fila("31 lines, three documents")
                << 31 << u"99"_s << QStringList{u"99"_s, u"100"_s, u"101"_s}
                << QList<int>{15, 15, 1};
            *fila("leading zeros") << 16 << u"0012"_s << QStringList{u"0012"_s, u"13"_s}
                                   << QList<int>{15, 1};
            *fila("one line, a number that is no number")
                << 1 << u"D-1"_s << QStringList{u"D-1"_s} << QList<int>{1};
        }
    }
    void documentos()
    {
        QFETCH(int, lineas);
        QFETCH(QString, numero);
        QFETCH(QStringList, numeros);
        QFETCH(QList<int>, porDocumento);
        const QList<Articulo> todos = articulos(lineas);
        const int facId = compra(u"F-7"_s, norte, central, todos);
        QVERIFY(facId);
        Devolucion d = devolucion(numero, facId, todos);
        QVERIFY(guardar(d));
        QCOMPARE(d.numeros, numeros);
        QCOMPARE(d.devIds.size(), numeros.size());
        for (const LineaDocumento &l : std::as_const(d.lineas))
            QVERIFY(l.movido);
        QStringList esperados;
        for (int i = 0; i < numeros.size(); ++i) {
            esperados.append(u"%1|F-7|%2|%3|%4|%4|Devolución según Nota de Crédito número %1|%5|0"_s
                                 .arg(numeros[i])
                                 .arg(facId)
                                 .arg(norte)
                                 .arg(porDocumento[i])
                                 .arg(2 * porDocumento[i]));
        }
        QCOMPARE(guardados(), esperados.join(u"; "_s));
        // One movement per line: the product's cost into Debe.
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(CtaDebe), MIN(CtaConcepto) "
                       u"FROM cuenta_corriente_proveedores WHERE CtaHaber = 0"_s),
                 u"%1|%2|Producto 01  1 u"_s.arg(lineas).arg(2 * lineas));
        QCOMPARE(filas(u"SELECT Importe FROM acreedores WHERE FacId = ?"_s, {facId}),
                 QString::number(18 * lineas));
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(LotCantidad) FROM lotes WHERE LotCantidad = 9"_s),
                 u"%1|%2"_s.arg(lineas).arg(9 * lineas));
        QCOMPARE(filas(u"SELECT COUNT(*) FROM depositos_productos WHERE DepCantidad = 9"_s),
                 QString::number(lineas));
        QCOMPARE(sink.messages.size(), 0);
    }

    // A line's account amount is the product's cost of today with VAT
    // whatever its sign; the document's total is the line's price, with VAT
    // only above 0. Without the current-account module only the lines post.
    void importes_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("movimientos");
        QTest::addColumn<QString>("acreedor");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: module on", qPrintable(engine.name))
                << engine << u"Si"_s
                << u"Tornillo  2 u|0|26.4; Exento  .5 u|0|5.4; "
                   u"Devolución según Nota de Crédito número 7|27|0"_s
                << u"173"_s;
            QTest::addRow("%s: module off", qPrintable(engine.name))
                << engine << u"No"_s << u"Tornillo  2 u|0|26.4; Exento  .5 u|0|5.4"_s
                << u"200"_s;
        }
    }
    void importes()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, movimientos);
        QFETCH(QString, acreedor);
        estado().ModuloCuentaCorriente = modulo;
        // Bought at 10; today's costs are 12 and 12.
        const QList<Articulo> dos{articulo(u"Tornillo"_s, central, 10, 12),
                                  articulo(u"Exento"_s, central, -10, 12)};
        const int facId = compra(u"F-7"_s, norte, central, dos, 10);
        QVERIFY(facId);
        Devolucion d = devolucion(u"7"_s, facId, dos);
        d.lineas[0].importe = 10;
        d.lineas[0].cantidad = 2;
        d.lineas[1].importe = 10;
        d.lineas[1].cantidad = 0.5;
        QVERIFY(guardar(d));
        // 2 x 10 x 1.1 + 0.5 x 10 = 27; 2 x 12 x 1.1 = 26.4; 0.5 x 12 x 0.9 = 5.4.
        QCOMPARE(filas(u"SELECT CtaConcepto, CtaHaber, CtaDebe FROM cuenta_corriente_proveedores "
                       u"ORDER BY CtaId"_s),
                 movimientos);
        QCOMPARE(filas(u"SELECT Importe FROM acreedores WHERE FacId = ?"_s, {facId}), acreedor);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM facturas_devoluciones WHERE CtaId <> 0"_s),
                 modulo == u"Si" ? u"1"_s : u"0"_s);
        QCOMPARE(filas(u"SELECT ProId, DevProCosto, DevProPrecio, DevProMoneda, DevProIVA, "
                       u"DevProCantidad, DevProBajaStock, LotId FROM "
                       u"facturas_devoluciones_productos ORDER BY ProId"_s),
                 u"%1|12|10|$|10|2|1|%2; %3|12|10|$|-10|0.5|1|%4"_s.arg(dos[0].proId)
                     .arg(dos[0].lote)
                     .arg(dos[1].proId)
                     .arg(dos[1].lote));
    }

    // Refusals store nothing and say why once.
    void rechazos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso)
                         << engine << QString::fromLatin1(caso));
            };
            *fila("16 lines, a number that is no number")
                << u"Atención: "_s + numeroNoConsecutivo();
            *fila("16 lines, the second number too long")
                << u"Atención: El texto \"1000000000000\" es demasiado largo: admite 12 caracteres "
                   u"como máximo."_s;
            *fila("a line without a lot")
                << u"Atención: El producto Producto 16 no tiene Lote. Quítelo y vuelva a agregarlo "
                   u"eligiendo su Lote."_s;
            *fila("the purchase deleted") << u"Atención: El documento de compra no existe"_s;
            *fila("a lot short of the quantity") << u"Verifique: "_s;
        }
    }
    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        const QList<Articulo> todos = articulos(16);
        const int facId = compra(u"F-7"_s, norte, central, todos);
        QVERIFY(facId);
        Devolucion d = devolucion(u"7"_s, facId, todos);
        if (caso.contains(u"no number"))
            d.numero = u"D-7"_s;
        else if (caso.contains(u"too long"))
            d.numero = u"999999999999"_s;
        else if (caso.contains(u"without a lot"))
            d.lineas.last().lote = 0;
        else if (caso.contains(u"deleted"))
            QVERIFY(ejecutar(u"DELETE FROM facturas WHERE FacId = ?"_s, {facId}));
        else
            QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = 0.5 WHERE LotId = ?"_s,
                             {todos.last().lote}));
        const DatabaseSnapshot antes = snapshot(db(), schemaTables(db()));
        QVERIFY(!guardar(d));
        QCOMPARE(sink.messages.size(), 1);
        const QString visto = sink.messages.first().title + u": "_s + sink.messages.first().text;
        QVERIFY2(visto.startsWith(mensaje), qPrintable(visto));
        QVERIFY(d.devIds.isEmpty());
        QVERIFY(snapshot(db(), schemaTables(db())) == antes);
    }

    // A failure at any statement of a two-document return, the contact's
    // data written back included, leaves the database as it was.
    void cadaSentenciaFalla_data() { addEngineRows(); }
    void cadaSentenciaFalla()
    {
        const QList<Articulo> todos = articulos(16);
        const int facId = compra(u"F-7"_s, norte, central, todos);
        QVERIFY(facId);
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            db(),
            [&] {
                Devolucion d = devolucion(u"7"_s, facId, todos);
                d.contacto = DatosContacto{norte, u"Norte S.A."_s, u"30-9"_s, u"Calle 1"_s};
                guardar(d);
            },
            tablasDevolucion);
        QCOMPARE(filas(u"SELECT DevNumero FROM facturas_devoluciones ORDER BY DevId"_s),
                 u"7; 8"_s);
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"288"_s);
        QCOMPARE(filas(u"SELECT EmpNombreFantasia FROM contactos WHERE EmpId = ?"_s, {norte}),
                 u"Norte S.A."_s);
    }

    // Annulling a document gives its quantities back to the lots and its
    // total back to the creditor entry, once however often it is annulled;
    // the other document of the same return keeps its own.
    void anular_data() { addEngineRows(); }
    void anular()
    {
        const QList<Articulo> todos = articulos(16);
        const int facId = compra(u"F-7"_s, norte, central, todos);
        QVERIFY(facId);
        Devolucion d = devolucion(u"7"_s, facId, todos);
        QVERIFY(guardar(d));
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"288"_s);
        for (int vez = 0; vez < 2; ++vez)
            QVERIFY(AnularDocumento(db(), DocumentoAnulable::DevolucionCompra, d.devIds.last()));
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"290"_s);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {todos.last().lote}),
                 u"10"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM lotes WHERE LotCantidad = 9"_s), u"15"_s);
        // Warehouse totals stay as the return left them: 9 of each.
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(DepCantidad) FROM depositos_productos"_s),
                 u"16|144"_s);
        QCOMPARE(filas(u"SELECT DevNumero, DevAnulada, C.CtaConcepto, C.CtaHaber FROM "
                       u"facturas_devoluciones D JOIN cuenta_corriente_proveedores C "
                       u"ON C.CtaId = D.CtaId ORDER BY D.DevId"_s),
                 u"7|0|Devolución según Nota de Crédito número 7|30; 8|1|Anulado|0"_s);
        // The first document, under the statement-failure runs: the run that
        // goes through gives back its 30 once.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            db(), [&] { AnularDocumento(DocumentoAnulable::DevolucionCompra, d.devIds.first()); },
            tablasDevolucion);
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"320"_s);
        QCOMPARE(filas(u"SELECT COUNT(*) FROM lotes WHERE LotCantidad = 10"_s), u"16"_s);
        QCOMPARE(filas(u"SELECT COUNT(*), SUM(DepCantidad) FROM depositos_productos"_s),
                 u"16|144"_s);
        QVERIFY(AnularDocumento(db(), DocumentoAnulable::DevolucionCompra, d.devIds.first()));
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"320"_s);
    }

    // The purchase-return list: every return with its supplier and purchase,
    // a search, the owner refusal, a return opened locked in its form, and
    // the annulment asked with its own words that gives the stock and the
    // creditor amount back once.
    void lista_data() { addEngineRows(); }
    void lista()
    {
        const QList<Articulo> todos = articulos(16);
        const int facId = compra(u"F-7"_s, norte, central, todos);
        QVERIFY(facId);
        Devolucion d = devolucion(u"7"_s, facId, todos);
        QVERIFY(guardar(d));
        std::optional<QString> buscado;
        ListaDocumentos lista(listaFacturasDevoluciones());
        lista.pedirTexto = [&](QWidget *, const QString &, const QString &) { return buscado; };
        lista.confirmarAdministrador = [](QWidget *) { return true; };
        lista.Actualizar();
        auto *grilla = lista.findChild<QTableView *>(u"dtgLista"_s);
        QCOMPARE(filasDe(grilla, {1, 3, 4, 5, 6}),
                 (QStringList{u"7|F-7|Droguería Norte|No|pepe"_s,
                              u"8|F-7|Droguería Norte|No|pepe"_s}));
        buscado = u"NORTE"_s;
        lista.cmdMenu_Click(3);
        QCOMPARE(filasDe(grilla, {1}).size(), 2);
        buscado = u"zz"_s;
        lista.cmdMenu_Click(3);
        QCOMPARE(sink.texts(), QStringList{u"No hay Compras con esos datos"_s});
        QCOMPARE(filasDe(grilla, {1}).size(), 2);
        sink.messages.clear();

        grilla->setCurrentIndex(grilla->model()->index(1, 0));
        estado().LoginActual = u"otro"_s;
        lista.cmdMenu_Click(1);
        QCOMPARE(sink.texts(),
                 QStringList{u"Usted no tiene permiso para modificar esta Devolución."_s});
        sink.messages.clear();
        estado().LoginActual = u"PEPE"_s;
        lista.cmdMenu_Click(1);
        auto *form = FormRegistry::instance().form<frmDetalleDevolucion>(
            devolucionCompra().formulario);
        QVERIFY(form);
        QCOMPARE(form->findChild<QLineEdit *>(u"txtFields_1"_s)->text(), u"8"_s);
        QCOMPARE(offered(form), u"Nuevo Atras |"_s);
        form->close();

        sink.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
        for (int vez = 0; vez < 2; ++vez) {
            grilla->setCurrentIndex(grilla->model()->index(1, 0));
            lista.cmdMenu_Click(5);
        }
        QCOMPARE(sink.texts(),
                 QStringList(2, u"Esta seguro que desa Anular la devolución Nro. 8\r\n"
                                u"(esta acción no se puede deshacer)"_s));
        QCOMPARE(filasDe(grilla, {1, 5}), (QStringList{u"7|No"_s, u"8|Si"_s}));
        QCOMPARE(filas(u"SELECT Importe FROM acreedores"_s), u"290"_s);
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {todos.last().lote}),
                 u"10"_s);
    }

    // Two purchases share a number: the form takes over the one the user
    // chooses, its supplier, lines and warehouse, keeps that choice when the
    // box is left again, and the save moves that purchase's stock and
    // creditor entry only.
    void referidoElegido_data() { addEngineRows(); }
    void referidoElegido()
    {
        const QList<Articulo> deNorte = articulos(1, central);
        const QList<Articulo> deOeste{articulo(u"Arroz"_s, sucursal),
                                      articulo(u"Yerba"_s, sucursal)};
        const int facNorte = compra(u"F-7"_s, norte, central, deNorte);
        const int facOeste = compra(u"F-7"_s, oeste, sucursal, deOeste);
        QVERIFY(facNorte && facOeste);
        frmDetalleDevolucion form(devolucionCompra());
        QStringList ofrecidas;
        QString preguntada;
        int preguntas = 0;
        std::optional<int> respuesta = std::nullopt;
        form.elegirReferido = [&](QWidget *, const QString &pregunta, const QStringList &opciones) {
            ++preguntas;
            preguntada = pregunta;
            ofrecidas = opciones;
            return respuesta;
        };
        form.Actualizar();
        form.nuevoDocumento();
        auto *compraBox = form.findChild<QLineEdit *>(u"txtFields_2"_s);
        compraBox->setText(u" F-7 "_s);
        // Cancelled: nothing is taken over.
        form.CargarVen(compraBox->text());
        QCOMPARE(form.idReferido(), 0);
        QCOMPARE(lines(&form, u"lvDevPro"_s), QStringList());
        respuesta = 1;
        form.CargarVen(compraBox->text());
        QCOMPARE(preguntas, 2);
        QCOMPARE(preguntada, u"Hay varias compras con ese número. Elija la que devuelve:"_s);
        QCOMPARE(ofrecidas.size(), 2);
        QVERIFY2(ofrecidas[1].contains(u"Distribuidora Oeste"_s), qPrintable(ofrecidas[1]));
        QCOMPARE(form.idReferido(), facOeste);
        QCOMPARE(form.depositoReferido(), sucursal);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtCliente"_s)->text(), u"Distribuidora Oeste"_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtFields_3"_s)->text(), u"30-2"_s);
        QCOMPARE(lines(&form, u"lvDevPro"_s),
                 (QStringList{u"Arroz|Arroz|0|2|10|20|Si|%1"_s.arg(deOeste[0].lote),
                              u"Yerba|Yerba|0|2|10|20|Si|%1"_s.arg(deOeste[1].lote)}));
        respuesta = 0;
        form.CargarVen(compraBox->text());
        QCOMPARE(preguntas, 2);
        QCOMPARE(form.idReferido(), facOeste);
        // Stored through Guardar, the number box trimmed as the look-up did.
        compraBox->setText(u"F-7"_s);
        QVERIFY(choose(combo(&form, u"dtcTiposDocumento"_s), u"Nota de Crédito"_s));
        form.findChild<QLineEdit *>(u"txtFields_1"_s)->setText(u"7"_s);
        press(&form, 1);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(form.agregando, false);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtFields_0"_s)->text(),
                 filas(u"SELECT MAX(DevId) FROM facturas_devoluciones"_s));
        QCOMPARE(form.documentosGuardados(),
                 QList<int>{filas(u"SELECT DevId FROM facturas_devoluciones"_s).toInt()});
        QCOMPARE(filas(u"SELECT FacId, EmpId FROM facturas_devoluciones"_s),
                 u"%1|%2"_s.arg(facOeste).arg(oeste));
        QCOMPARE(filas(u"SELECT DepId, DepCantidad FROM depositos_productos "
                       u"ORDER BY DepId, ProId"_s),
                 u"1|10; 2|0; 2|0"_s);
        QCOMPARE(filas(u"SELECT FacId, Importe FROM acreedores ORDER BY FacId"_s),
                 u"%1|20; %2|0"_s.arg(facNorte).arg(facOeste));
    }

    // A return stored as several documents tells every number the form does
    // not show; one document's number is the one the form shows.
    void numerosDichos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QString>("mostrado");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: one document", qPrintable(engine.name))
                << engine << 15 << QStringList() << u"7"_s;
            QTest::addRow("%s: two documents", qPrintable(engine.name))
                << engine << 16
                << QStringList{u"Se guardaron 2 documentos de hasta 15 líneas, con los "
                               u"números 7, 8."_s}
                << u"8"_s;
            QTest::addRow("%s: three documents", qPrintable(engine.name))
                << engine << 31
                << QStringList{u"Se guardaron 3 documentos de hasta 15 líneas, con los "
                               u"números 7, 8, 9."_s}
                << u"9"_s;
        }
    }
    void numerosDichos()
    {
        QFETCH(int, lineas);
        QFETCH(QStringList, avisos);
        QFETCH(QString, mostrado);
        QVERIFY(compra(u"F-7"_s, norte, central, articulos(lineas)));
        frmDetalleDevolucion form(devolucionCompra());
        form.Actualizar();
        form.nuevoDocumento();
        form.findChild<QLineEdit *>(u"txtFields_2"_s)->setText(u"F-7"_s);
        form.CargarVen(u"F-7"_s);
        QVERIFY(choose(combo(&form, u"dtcTiposDocumento"_s), u"Devolución"_s));
        form.findChild<QLineEdit *>(u"txtFields_1"_s)->setText(u"7"_s);
        press(&form, 1);
        QCOMPARE(sink.texts(), avisos);
        QCOMPARE(form.findChild<QLineEdit *>(u"txtFields_1"_s)->text(), mostrado);
    }

    // Enter in the contact box opens the pick list on what was typed; what
    // the list gives fills the contact's boxes and goes on to the next input,
    // and neither that nor moving on with Tab counts as the user typing over
    // the contact's data. A cancelled list leaves the boxes, what was typed
    // and the focus as they were.
    void contactoConEnter_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("cancelado");
        QTest::addColumn<QString>("contacto");
        QTest::addColumn<QString>("foco");
        const TestEngine &sqlite = testEngines().constFirst();
        QTest::newRow("chosen") << sqlite << false << u"Distribuidora Oeste|12|30-2|Calle 5"_s
                                << u"txtFields_3"_s;
        QTest::newRow("cancelled") << sqlite << true << u"Dist||30-1|"_s << u"txtCliente"_s;
    }
    void contactoConEnter()
    {
        QFETCH(bool, cancelado);
        QFETCH(QString, contacto);
        QFETCH(QString, foco);
        frmDetalleDevolucion form(devolucionCompra());
        QStringList pedidos;
        form.elegirContacto = [&](const QString &tipo, const QString &texto, QWidget *) {
            pedidos.append(tipo + u'|' + texto);
            SeleccionContacto elegido;
            elegido.cancelado = cancelado;
            if (!cancelado)
                elegido = {false, oeste, u"Distribuidora Oeste"_s, u"30-2"_s, u"Calle 5"_s};
            return elegido;
        };
        form.Actualizar();
        form.nuevoDocumento();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *cliente = form.findChild<QLineEdit *>(u"txtCliente"_s);
        auto *ruc = form.findChild<QLineEdit *>(u"txtFields_3"_s);
        ruc->setText(u"30-1"_s);
        cliente->setFocus();
        QTest::keyClicks(cliente, u"Dist"_s);
        QVERIFY(form.datosClienteModificados());
        QTest::keyClick(cliente, Qt::Key_Return);
        QCOMPARE(pedidos, QStringList{u"Proveedores|Dist"_s});
        QCOMPARE(QStringList({cliente->text(), cliente->property("Tag").toString(), ruc->text(),
                              form.findChild<QLineEdit *>(u"txtFields_4"_s)->text()})
                     .join(u'|'),
                 contacto);
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        // What was typed before a cancelled list still counts as typed.
        QCOMPARE(form.datosClienteModificados(), cancelado);
        if (cancelado)
            return;
        // Passing through the tax-id box with Tab types nothing over the contact.
        QTest::keyClick(ruc, Qt::Key_Tab);
        QVERIFY(!form.datosClienteModificados());
    }

    // The contact's data typed over the taken supplier are asked about and
    // written back with the return; a stored return opens locked.
    void datosYGuardada_data() { addEngineRows(); }
    void datosYGuardada()
    {
        const QList<Articulo> uno = articulos(1);
        QVERIFY(compra(u"F-7"_s, norte, central, uno));
        frmDetalleDevolucion form(devolucionCompra());
        form.Actualizar();
        form.nuevoDocumento();
        form.findChild<QLineEdit *>(u"txtFields_2"_s)->setText(u"F-7"_s);
        form.CargarVen(u"F-7"_s);
        QVERIFY(!form.datosClienteModificados());
        auto *ruc = form.findChild<QLineEdit *>(u"txtFields_3"_s);
        ruc->setFocus();
        ruc->selectAll();
        QTest::keyClicks(ruc, u"30-55"_s);
        QVERIFY(form.datosClienteModificados());
        QVERIFY(choose(combo(&form, u"dtcTiposDocumento"_s), u"Devolución"_s));
        sink.answers = {MessageAnswer::Yes};
        press(&form, 1);
        QCOMPARE(sink.texts(),
                 QStringList{u"¿Desea guardar los cambios realizados a los datos del cliente?"_s});
        QCOMPARE(filas(u"SELECT EmpRuc FROM contactos WHERE EmpId = ?"_s, {norte}), u"30-55"_s);
        const int devId = filas(u"SELECT DevId FROM facturas_devoluciones"_s).toInt();
        QVERIFY(devId > 0);
        sink.messages.clear();

        frmDetalleDevolucion otra(devolucionCompra());
        otra.agregando = false;
        otra.Actualizar();
        otra.CargarDev(devId);
        QCOMPARE(offered(&otra), u"Nuevo Atras |"_s);
        QCOMPARE(otra.findChild<QLineEdit *>(u"txtCliente"_s)->text(), u"Droguería Norte"_s);
        QCOMPARE(otra.idReferido(), filas(u"SELECT FacId FROM facturas"_s).toInt());
        QCOMPARE(lines(&otra, u"lvDevPro"_s),
                 QStringList{u"Producto 01|Producto 01|0|2|10|20|Si|%1"_s.arg(uno[0].lote)});
        QCOMPARE(sink.messages.size(), 0);
    }
};

PEXALO_TEST_MAIN(TestDevoluciones)
#include "tst_devoluciones.moc"
