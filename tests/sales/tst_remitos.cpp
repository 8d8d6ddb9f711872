// The delivery-note list on every engine, driven as a user drives it: every
// note with its customer, if any; the search that finds notes without a
// sector; the owner check with its own words; and the annulment, which
// gives the stock back once and keeps the note listed as annulled, and is
// refused before its question while a live sale carries the note.
#include "support/DocumentDriver.h"
#include "support/DocumentosPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "forms/ListaDocumentos.h"
#include "sales/GuardadoRemito.h"
#include "sales/ListaRemitos.h"
#include "sales/frmDetalleRemito.h"

#include <QRegularExpression>
#include <QTableView>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

QTableView *grilla(const ListaDocumentos &lista)
{
    return lista.findChild<QTableView *>(u"dtgLista"_s);
}

// Número, Núm. Ppto., Cliente, Anulado, Ingresó of each row, in the grid's order.
QStringList filas(const ListaDocumentos &lista)
{
    return filasDe(grilla(lista), {0, 2, 3, 5, 6});
}

void elegirFila(ListaDocumentos &lista, const QString &numero)
{
    const QStringList numeros = filasDe(grilla(lista), {0});
    const int fila = int(numeros.indexOf(numero));
    QVERIFY2(fila >= 0, qPrintable(numero));
    grilla(lista)->setCurrentIndex(grilla(lista)->model()->index(fila, 0));
}

} // namespace

class TestRemitos : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    int m_tornillo = 0;
    int m_lote = 0;
    QList<int> m_remitos;

    // A note of 2 Tornillo out of Central, stored through the save.
    int remito(const QString &numero, const QDate &fecha, int empId, int secId,
               const QString &solicitante, const QString &login)
    {
        Remito r;
        r.numero = numero;
        r.fecha = fecha;
        r.depIdOrigen = 1;
        r.empId = empId;
        r.secId = secId;
        r.preNumero = numero == u"R-1" ? u"P-3"_s : QString();
        r.solicitante = solicitante;
        r.login = login;
        r.lineas = {lineaDocumento(m_tornillo, u"Tornillo"_s, 1, 2, m_lote)};
        return GuardadoRemito(*ConexionPrincipal()).guardar(r) ? r.remId : 0;
    }

    std::unique_ptr<ListaDocumentos> lista(const std::optional<QString> &busqueda = {})
    {
        auto made = std::make_unique<ListaDocumentos>(listaRemitos());
        made->pedirTexto = [busqueda](QWidget *, const QString &, const QString &) {
            return busqueda;
        };
        made->confirmarAdministrador = [](QWidget *) { return true; };
        return made;
    }

private slots:
    void initTestCase()
    {
        instalarEsquemas();
        FormRegistry::instance().registerForm(u"frmDetalleRemito"_s,
                                              [] { return new frmDetalleRemito; });
    }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *table : {"remitos_productos", "remitos", "facturas_productos",
                                  "facturas", "contactos", "sectores"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        sink.messages.clear();
        sink.answers.clear();
        QVERIFY(nuevoDeposito(1, u"Central"_s));
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId, "
                         u"EmpDesactivado) VALUES (20, 'Clínica Sur', 1, 0)"_s));
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecId, SecDescripcion, SecDesactivado) "
                         u"VALUES (4, 'Guardia', 0)"_s));
        m_tornillo = nuevoProducto(u"Tornillo"_s);
        m_lote = nuevoLote(m_tornillo, 1, 10);
        QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                         u"VALUES (1, ?, 10)"_s,
                         {m_tornillo}));
        // R-2 has no customer, R-3 a sector that no longer exists.
        m_remitos = {remito(u"R-1"_s, QDate(2024, 3, 5), 20, 4, u"Ana"_s, u"pepe"_s),
                     remito(u"R-2"_s, QDate(2024, 1, 2), 0, 4, u"Beto"_s, u"otro"_s),
                     remito(u"R-3"_s, QDate(2024, 2, 9), 20, 99, u"Ana María"_s, u"pepe"_s)};
        QVERIFY(!m_remitos.contains(0));
        sink.messages.clear();
        QTest::failOnWarning(QRegularExpression(u"^Unexpected"_s));
    }

    void cleanup()
    {
        if (QWidget *open = FormRegistry::instance().openForm(u"frmDetalleRemito"_s))
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dejarMotor();
    }

    // Every note with its customer or none; "Actualizar" shows them oldest first.
    void ventana_data() { addEngineRows(); }
    void ventana()
    {
        const auto form = lista();
        QCOMPARE(filas(*form).size(), 3);
        press(form.get(), 4);
        QCOMPARE(filas(*form), (QStringList{u"R-2|||No|otro"_s, u"R-3||Clínica Sur|No|pepe"_s,
                                            u"R-1|P-3|Clínica Sur|No|pepe"_s}));
    }

    // The search looks in the requester, number, date and sector, and finds
    // notes without a sector row; a search without result says so and shows
    // every note again.
    void busqueda_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("mensajes");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: requester", qPrintable(engine.name))
                << engine << u"ana"_s << QStringList{u"R-3"_s, u"R-1"_s} << QStringList();
            QTest::addRow("%s: sector", qPrintable(engine.name))
                << engine << u"guard"_s << QStringList{u"R-2"_s, u"R-1"_s} << QStringList();
            QTest::addRow("%s: number", qPrintable(engine.name))
                << engine << u"R-3"_s << QStringList{u"R-3"_s} << QStringList();
            QTest::addRow("%s: nothing", qPrintable(engine.name))
                << engine << u"zz%"_s << QStringList{u"R-2"_s, u"R-3"_s, u"R-1"_s}
                << QStringList{u"No hay Egresos con esos datos"_s};
        }
    }
    void busqueda()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, mensajes);
        const auto form = lista(texto);
        press(form.get(), 3);
        QCOMPARE(sink.texts(), mensajes);
        QCOMPARE(filasDe(grilla(*form), {0}), numeros);
    }

    // Another user's note is refused with the list's own words.
    void dueno_data() { addEngineRows(); }
    void dueno()
    {
        const auto form = lista();
        elegirFila(*form, u"R-2"_s);
        press(form.get(), 1);
        QCOMPARE(sink.texts(),
                 QStringList{u"Usted no tiene permiso para modificar este Egreso."_s});
        sink.messages.clear();
        elegirFila(*form, u"R-3"_s);
        press(form.get(), 1);
        QCOMPARE(sink.texts(), QStringList());
        auto *entrada = qobject_cast<frmDetalleRemito *>(
            FormRegistry::instance().openForm(u"frmDetalleRemito"_s));
        QVERIFY(entrada);
        QCOMPARE(field(entrada, 1)->text(), u"R-3"_s);
    }

    // Anular asks, gives the lot back, keeps the note listed as annulled;
    // a second annulment gives nothing back; the warehouse total stays as the
    // three notes left it. An empty list has nothing to annul.
    void anular_data() { addEngineRows(); }
    void anular()
    {
        const auto form = lista();
        const auto cantidades = [this] {
            return u"lot %1, total %2"_s.arg(
                valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {m_lote}).toDouble())
                .arg(valor(u"SELECT DepCantidad FROM depositos_productos WHERE DepId = 1 "
                           u"AND ProId = ?"_s,
                           {m_tornillo})
                         .toDouble());
        };
        QCOMPARE(cantidades(), u"lot 4, total 4"_s);
        elegirFila(*form, u"R-1"_s);
        press(form.get(), 5);
        QCOMPARE(sink.texts(), QStringList{u"Esta seguro que desea Anular el Remito Nro. R-1"_s});
        QCOMPARE(cantidades(), u"lot 6, total 4"_s);
        QVERIFY(filas(*form).contains(u"R-1|P-3|Clínica Sur|Si|pepe"_s));
        elegirFila(*form, u"R-1"_s);
        press(form.get(), 5);
        QCOMPARE(cantidades(), u"lot 6, total 4"_s);
        QVERIFY(ejecutar(u"DELETE FROM remitos"_s));
        sink.messages.clear();
        press(form.get(), 4);
        press(form.get(), 5);
        QCOMPARE(sink.texts(), QStringList{u"No hay nada para borrar"_s});
    }

    // A note that a live sale carries is refused once the administrator
    // confirmed and the row is known, before the question, and keeps its
    // goods out; once that sale is annulled the note is asked about and
    // annulled.
    void anularFacturado_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("ventaAnulada");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("lote");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: live sale", qPrintable(engine.name))
                << engine << false
                << u"No es posible anular el remito porque la venta V-9 lo facturó. Anule "
                   u"primero la venta."_s
                << 4.0;
            QTest::addRow("%s: annulled sale", qPrintable(engine.name))
                << engine << true << u"Esta seguro que desea Anular el Remito Nro. R-1"_s << 6.0;
        }
    }
    void anularFacturado()
    {
        QFETCH(bool, ventaAnulada);
        QFETCH(QString, mensaje);
        QFETCH(double, lote);
        QVERIFY(ejecutar(u"DELETE FROM ventas"_s));
        QVERIFY(ejecutar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, "
                         u"DepIdOrigen, RemNumero, EmpId, UsuLogin, VenAnulada) "
                         u"VALUES ('Contado', 'V-9', ?, 1, 'R-1', 20, 'pepe', ?)"_s,
                         {QDate(2024, 3, 6), ventaAnulada ? 1 : 0}));
        const auto form = lista();
        elegirFila(*form, u"R-1"_s);
        press(form.get(), 5);
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(valor(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {m_lote}).toDouble(),
                 lote);
        QCOMPARE(valor(u"SELECT RemAnulado FROM remitos WHERE RemId = ?"_s, {m_remitos.at(0)})
                     .toInt(),
                 ventaAnulada ? 1 : 0);
    }
};

PEXALO_TEST_MAIN(TestRemitos)
#include "tst_remitos.moc"
