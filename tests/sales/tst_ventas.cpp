// The sale list and the sale entry form on every engine, driven as a user
// drives them: the list's window, its search (sales without sector or
// customer found), the annulment's questions and what it changes; the form
// taking a delivery note's customer and lines, showing an annulled sale, and
// storing a sale whose documents are then printed once each; the printed
// document and the questions after it; the sales-return form taking over a
// sale made from a delivery note, and the sales-return list.
#include "support/ConsultasPrueba.h"
#include "support/DocumentDriver.h"
#include "support/PlantillasPrueba.h"
#include "support/ProgressWatch.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "core/FormRegistry.h"
#include "forms/ListaDocumentos.h"
#include "forms/ProgresoTrabajo.h"
#include "documents/frmDetalleDevolucion.h"
#include "sales/DevolucionVenta.h"
#include "sales/ImpresionVenta.h"
#include "sales/ListaVentas.h"
#include "sales/ListaVentasDevoluciones.h"
#include "sales/frmDetalleVenta.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// Dereferences ConexionPrincipal() without a check. Every caller here runs inside a test, after
// init has chosen the engine with usarMotor. Callers use it for lastInsertId right after an insert
// on the same connection.
DatabaseConnection &db()
{
    return *ConexionPrincipal();
}

// A QVariant of QString type that still reports isNull(). It is bound where a sale has no delivery
// note or no number, so the column gets SQL NULL. anular tells its numberless row apart by
// numero.isNull().
const QVariant nulo = QVariant(QMetaType::fromType<QString>());
// Ids of the rows init creates: warehouse 1 "Central" and contact 20 "Farmacia Sur". The inserts
// in venta and documento write DepIdOrigen 1 literally, which matches central.
constexpr int central = 1;
constexpr int cliente = 20;

// Inserts one credit sale by user pepe, from warehouse 1, on account 0, and returns its id. It
// returns 0 when the insert fails, so callers wrap it in QVERIFY. Values bind by position: numero,
// fecha, remito, empId, then 1 or 0 for anulada. numero and remito may be nulo.
int venta(const QVariant &numero, const QDate &fecha, int empId, const QVariant &remito = nulo,
          bool anulada = false)
{
    if (!ejecutar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, "
                  u"RemNumero, EmpId, UsuLogin, VenAnulada, CtaId) "
                  u"VALUES ('Crédito', ?, ?, 1, ?, ?, 'pepe', ?, 0)"_s,
                  {numero, fecha, remito, empId, anulada ? 1 : 0}))
        return 0;
    // lastInsertId is read before any other statement runs, so it still names this sale.
    return db().lastInsertId().toInt();
}

// Looks the grid up by object name on each call, so it finds the grid of whichever list is passed
// in.
QTableView *grilla(const ListaDocumentos &lista)
{
    return lista.findChild<QTableView *>(u"dtgLista"_s);
}

QString texto(const QString &sql, const QVariantList &values = {})
{
    const QVariant value = valor(sql, values);
    return value.isNull() ? u"null"_s : QString::number(value.toDouble());
}

// The text of a filled document's body, its runs joined.
QString textoDocx(const QString &archivo)
{
    // A .docx is a zip whose body is word/document.xml. Stripping every tag with the regex joins
    // neighbouring runs. For example, "<w:t>Contado</w:t><w:t> 55</w:t>" reads "Contado 55", the
    // text impresion looks for.
    return QString::fromUtf8(parteDelArchivo(archivo, "word/document.xml"))
        .remove(QRegularExpression(u"<[^>]*>"_s));
}

// A document's lines: quantity and price.
using Lineas = QList<QPair<double, double>>;

// The printing of a sale's or a sales return's document into a folder of its
// own: the template there as in the database's folder, a converter that
// passes the document on as it is, and a print command that keeps what it
// is sent in `registro` and the copies asked in registro + ".copias".
struct ImpresionDePrueba {
    // Chooses in one place the template, the lines table and the column prefix, so a sale and a
    // return go through the same helpers.
    bool devolucion = false;
    // Holds the template, both scripts and the printed copy; QTemporaryDir deletes the folder
    // together with the object.
    QTemporaryDir carpeta;
    // Initialised from carpeta. This works because carpeta is declared before registro, and
    // members are initialised in declaration order; swapping the two declarations would read an
    // unconstructed folder.
    QString registro = carpeta.filePath(u"impreso.docx"_s);
    // Set only by impresionCon, so the destructor removes the settings file only when this
    // instance wrote it.
    bool escribioAjustes = false;

    explicit ImpresionDePrueba(bool esDevolucion) : devolucion(esDevolucion)
    {
        // Printing reads its template from the database's folder, so pointing that folder at the
        // temporary one keeps each test's template apart.
        estado().CarpetaBaseDatos = carpeta.path();
    }
    ~ImpresionDePrueba()
    {
        if (escribioAjustes)
            QFile::remove(ajustes());
    }
    // Copying is deleted. QTemporaryDir cannot be copied, and two owners would each remove the
    // same settings file in their destructors.
    ImpresionDePrueba(const ImpresionDePrueba &) = delete;
    ImpresionDePrueba &operator=(const ImpresionDePrueba &) = delete;

    static QString ajustes()
    {
        // The settings file lives under XDG_CONFIG_HOME; impresionCon writes its two command keys
        // there.
        return qEnvironmentVariable("XDG_CONFIG_HOME") + u"/VELQO Software/Pexalo.ini"_s;
    }
    // The program's template in the database's folder, where printing reads it.
    bool conPlantilla() const
    {
        // QFile::copy does not overwrite an existing file, so a second call on the same instance
        // returns false. Each test calls it once, before any print. plantillaIncompleta writes its
        // template through copiarSinMarcadores instead.
        return QFile::copy(archivoPrograma(plantilla()), carpeta.filePath(plantilla()));
    }
    // "factura.dotx" for a sale and "devolucion.dotx" for a return. The same name is used to copy
    // the template from the program's files and, in impresion, to remove it again.
    QString plantilla() const { return devolucion ? u"devolucion.dotx"_s : u"factura.dotx"_s; }
    QString lineas() const
    {
        return devolucion ? u"ventas_devoluciones_productos"_s : u"ventas_productos"_s;
    }
    // The prefix is joined to each column's own name. "Ven" gives VenId, VenProPrecio,
    // VenProCantidad and VenProFacturado; "Dev" gives the same columns of a return's lines.
    QString prefijo() const { return devolucion ? u"Dev"_s : u"Ven"_s; }

    // Builds a printer whose two scripts stand in for the converter and the print command. No
    // settings file is written, so only the returned object carries these commands.
    ImpresionVenta impresion()
    {
        const QString convertir = carpeta.filePath(u"convertir.sh"_s);
        const QString imprimir = carpeta.filePath(u"imprimir.sh"_s);
        // The converter copies the .docx unchanged, under a .pdf name, into the folder passed as
        // $2. What reaches the print command is therefore still a Word document that textoDocx and
        // textosDeMarcadores can read.
        escribirGuion(convertir, "#!/bin/sh\ncp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        // With the command template below, $1 is the number of copies, $2 the file and $3
        // registro. The copies go to registro + ".copias" and the file to registro; impresion then
        // reads back "2".
        escribirGuion(imprimir, "#!/bin/sh\necho \"$1\" > \"$3.copias\"\ncp \"$2\" \"$3\"\n");
        return ImpresionVenta(*ConexionPrincipal(),
                              devolucion ? ImpresionVenta::Clase::DevolucionVenta
                                         : ImpresionVenta::Clase::Venta,
                              {convertir + u" {archivo} {carpeta}"_s,
                               imprimir + u" {copias} {archivo} "_s + registro});
    }

    // The same, with a print command of its own (`guion`, a shell script)
    // that may take `esperaMs` to end; its commands are also the settings'
    // (the print that a form's save starts reads them).
    ImpresionVenta impresionCon(const QByteArray &guion, int esperaMs)
    {
        const QString convertir = carpeta.filePath(u"convertir.sh"_s);
        const QString imprimir = carpeta.filePath(u"imprimir.sh"_s);
        escribirGuion(convertir, "#!/bin/sh\ncp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        escribirGuion(imprimir, guion);
        // Unlike impresion, the print command gets only {copias} {archivo}. Nothing lands in
        // registro unless guion writes it there.
        ComandosSalida comandos{convertir + u" {archivo} {carpeta}"_s,
                                imprimir + u" {copias} {archivo}"_s};
        // The wait applies only to the returned object. The settings file written below carries
        // the two commands but not the wait.
        comandos.esperaImpresionMs = esperaMs;
        QFile archivo(ajustes());
        // mkpath creates the settings folder when it is missing, so open can succeed on a fresh
        // config home.
        QDir().mkpath(QFileInfo(archivo).absolutePath());
        // Set before the open, so the destructor removes the file whenever this method tried to
        // write it; removing a missing file only returns false.
        escribioAjustes = true;
        if (archivo.open(QIODevice::WriteOnly))
            archivo.write("ComandoConvertirPdf=" + QFile::encodeName(comandos.convertirPdf)
                          + "\nComandoImprimir=" + QFile::encodeName(comandos.imprimir) + '\n');
        return ImpresionVenta(*ConexionPrincipal(),
                              devolucion ? ImpresionVenta::Clase::DevolucionVenta
                                         : ImpresionVenta::Clase::Venta,
                              comandos);
    }

    // Sale 55 (or a return of it) with `cantidad` lines of one unit each,
    // priced 2.5, 3.5 and on; its id, 0 when it could not be stored.
    int documento(int cantidad, int empId)
    {
        // Line i is one unit at 2.5 + i. Two lines give (1, 2.5) and (1, 3.5), printed "2,50" and
        // "3,50" in impresion's final-consumer row.
        Lineas lineas;
        for (int i = 0; i < cantidad; ++i)
            lineas.append({1, 2.5 + i});
        return documento(lineas, empId);
    }

    // The same with these lines (quantity, price), printed in this order.
    int documento(const Lineas &lineas, int empId)
    {
        // Every document is sale '55' from warehouse 1. For a return, this sale becomes the
        // return's VenId, and id then becomes the return's own id.
        if (!ejecutar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, "
                      u"EmpId, UsuLogin, VenAnulada, CtaId) "
                      u"VALUES ('Crédito', '55', ?, 1, ?, 'pepe', 0, 0)"_s,
                      {QDate(2024, 3, 5), empId}))
            return 0;
        int id = ConexionPrincipal()->lastInsertId().toInt();
        if (devolucion) {
            if (!ejecutar(u"INSERT INTO ventas_devoluciones (DevNumero, VenNumero, EmpId, "
                          u"DevAnulada, CtaId, VenId) VALUES ('55', '55', ?, 0, 0, ?)"_s,
                          {empId, id}))
                return 0;
            id = ConexionPrincipal()->lastInsertId().toInt();
        }
        // Each line gets a new product named "Producto i", counting from 0. Sixteen lines are
        // Producto 0 to Producto 15, and Producto 15 is the line impresion expects to stay
        // unprinted.
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            // With the sale prefix, the statement reads INSERT INTO ventas_productos (VenId,
            // ProId, VenProPrecio, VenProCantidad, LotId). The pair's second member (price) binds
            // before its first (quantity), matching that column order. LotId is 0 on every line.
            if (!ejecutar(u"INSERT INTO %1 (%2Id, ProId, %2ProPrecio, %2ProCantidad, LotId) "
                          u"VALUES (?, ?, ?, ?, 0)"_s.arg(this->lineas(), prefijo()),
                          {id, nuevoProducto(u"Producto %1"_s.arg(i)), lineas.at(i).second,
                           lineas.at(i).first}))
                return 0;
        }
        // A failed insert returns 0 before this point and leaves the rows already inserted in
        // place.
        return id;
    }

    // How many of the document's lines are not marked printed.
    QString pendientes(int id) const
    {
        // Counted in SQL and returned as text, so tests compare with "0", "1" or "2". It reads the
        // same table and prefix that documento wrote.
        return QString::number(valor(u"SELECT COUNT(*) FROM %1 WHERE %2Id = ? "
                                     u"AND %2ProFacturado = 0"_s.arg(lineas(), prefijo()),
                                     {id})
                                   .toInt());
    }
};

} // namespace

class TestVentas : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // Counts calls of the list's confirmarAdministrador. init resets it, and anular expects 2
    // after two presses of Anular, one of them made with no row chosen.
    int m_preguntasAdministrador = 0;

    // A sales list whose text prompt returns busqueda (an empty optional when none is given) and
    // whose administrator check counts itself and agrees. The lambda captures this, so the list
    // must not outlive the test object; each test keeps it in a local unique_ptr.
    std::unique_ptr<ListaDocumentos> lista(const std::optional<QString> &busqueda = {})
    {
        auto made = std::make_unique<ListaDocumentos>(listaVentas());
        made->pedirTexto = [busqueda](QWidget *, const QString &, const QString &) {
            return busqueda;
        };
        made->confirmarAdministrador = [this](QWidget *) {
            ++m_preguntasAdministrador;
            return true;
        };
        return made;
    }

    // Finds the row by column 1, which holds the sale number in this list, then selects column 0
    // of that row. A numberless sale is found by passing an empty string, which matches its empty
    // cell.
    void elegirFila(ListaDocumentos &form, const QString &numero)
    {
        const int fila = int(filasDe(grilla(form), {1}).indexOf(numero));
        QVERIFY2(fila >= 0, qPrintable(numero));
        grilla(form)->setCurrentIndex(grilla(form)->model()->index(fila, 0));
    }

private slots:
    void initTestCase()
    {
        // Schemas, translations and form factories are set up once here. The factories let
        // FormRegistry's form<> and openForm create both entry forms, including the one the list's
        // Nuevo opens.
        instalarEsquemas();
        abrirTraducciones(u"PEXALO_LANG_VENTAS"_s);
        FormRegistry::instance().registerForm(u"frmDetalleVenta"_s,
                                              [] { return new frmDetalleVenta; });
        FormRegistry::instance().registerForm(u"frmDetalleVentaDevolucion"_s,
                                              [] { return nuevoFormularioDevolucionVenta(); });
    }

    void init()
    {
        // Each data row names an engine, and PEXALO_REQUIRE_ENGINE handles it before any table is
        // touched.
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Clears the tables these tests write, so each row starts without the previous row's
        // sales, notes, returns, debtors or customers.
        for (const char *table : {"ventas_productos", "ventas", "contactos", "deudores",
                                  "cuenta_corriente", "remitos", "remitos_productos", "sectores",
                                  "ventas_devoluciones_productos", "ventas_devoluciones"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // pepe matches the UsuLogin that venta and documento store. Language 1 gives the Spanish
        // words that trasImprimir and imprimiendo expect. ImprimeVentas "No" keeps a save from
        // printing until formulario switches it to "Si".
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().ModuloCuentaCorriente = u"Si"_s;
        estado().ImprimeVentas = u"No"_s;
        sink.messages.clear();
        sink.answers.clear();
        m_preguntasAdministrador = 0;
        QVERIFY(nuevoDeposito(central, u"Central"_s));
        // Tax id 30-77 and address Calle 9 are what formulario expects the form to fill from a
        // delivery note. They are also what the printed documents carry.
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRuc, EmpDireccion, "
                         u"VinId, EmpDesactivado) VALUES (?, 'Farmacia Sur', '30-77', 'Calle 9', "
                         u"1, 0)"_s,
                         {cliente}));
        // From here on, any warning that starts with "Unexpected" fails the running test.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected"_s));
    }

    // The printed document: the invoice template in the database's folder
    // filled with the header and at most fifteen unprinted lines, sent in two
    // copies (here to a command that records them), and those lines marked.
    void impresion_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QStringList>("contiene");
        QTest::addColumn<QString>("pendientes");
        QTest::addColumn<bool>("devolucion");
        for (const TestEngine &engine : testEngines()) {
            // A return with two lines prints both, leaving "0" pending.
            QTest::addRow("%s: sales return", qPrintable(engine.name))
                << engine << u"30-77"_s << 2 << QStringList{u"Contado 55"_s, u"Producto 1"_s}
                << u"0"_s << true;
            // An empty tax id prints the customer as final consumer, with "X" beside name and
            // address. Prices print with two decimals and a comma.
            QTest::addRow("%s: final consumer", qPrintable(engine.name))
                << engine << QString() << 2
                << QStringList{u"Contado 55"_s, u"Farmacia Sur"_s, u"X"_s, u"Calle 9"_s,
                               u"Producto 0"_s, u"Producto 1"_s, u"2,50"_s, u"3,50"_s}
                << u"0"_s << false;
            // A customer with a tax id has it printed.
            QTest::addRow("%s: with tax id", qPrintable(engine.name))
                << engine << u"30-77"_s << 1 << QStringList{u"30-77"_s, u"Producto 0"_s}
                << u"0"_s << false;
            // Sixteen lines: fifteen go out and Producto 15 stays pending, so one line is left
            // after the first print.
            QTest::addRow("%s: sixteen lines, fifteen printed", qPrintable(engine.name))
                << engine << u"30-77"_s << 16 << QStringList{u"Producto 14"_s} << u"1"_s
                << false;
        }
    }
    void impresion()
    {
        QFETCH(QString, ruc);
        QFETCH(int, lineas);
        QFETCH(QStringList, contiene);
        QFETCH(QString, pendientes);
        QFETCH(bool, devolucion);
        // A 10 % VAT rate for the totals, which this test does not check.
        estado().PorcentajeIva = 10;
        ImpresionDePrueba prueba(devolucion);
        QVERIFY(prueba.conPlantilla());
        const int id = prueba.documento(lineas, cliente);
        QVERIFY(id);
        const DocumentoImpreso documento{id, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s, ruc,
                                         u"Calle 9"_s, QDate(2024, 3, 5)};
        ImpresionVenta impresion = prueba.impresion();
        // An empty optional means success; otherwise the optional holds the words to show the
        // user.
        const std::optional<QString> fallo = impresion.imprimir(documento);
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
        QFile copias(prueba.registro + u".copias"_s);
        QVERIFY(copias.open(QIODevice::ReadOnly));
        // The script wrote its first argument here: the number of copies asked for.
        QCOMPARE(copias.readAll().trimmed(), QByteArray("2"));
        const QString impreso = textoDocx(prueba.registro);
        for (const QString &parte : std::as_const(contiene))
            QVERIFY2(impreso.contains(parte), qPrintable(parte + u" in "_s + impreso));
        // Holds in every row, since no row has more than sixteen lines and the sixteenth waits for
        // the next print.
        QCOMPARE(impreso.contains(u"Producto 15"_s), false);
        QCOMPARE(prueba.pendientes(id), pendientes);
        // Printed again, only what was left goes, and nothing at all is no failure.
        QVERIFY(!impresion.imprimir(documento));
        QCOMPARE(prueba.pendientes(id), u"0"_s);
        // Without the template nothing is sent or marked.
        QVERIFY(QFile::remove(prueba.carpeta.filePath(prueba.plantilla())));
        QVERIFY(impresion.imprimir(documento).value_or(QString()).startsWith(
            u"No se ha encontrado la plantilla"_s));
    }

    // The printed figures add up, on a sale and on a return: each line's
    // amount is its quantity × price rounded to the cent, half a cent away
    // from zero, on the values as the database gives them back; the
    // subtotal is the sum of the printed amounts, the VAT the company's rate
    // of the printed subtotal, the total the printed subtotal plus the
    // printed VAT. Prices keep their decimals.
    void cifras_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("devolucion");
        QTest::addColumn<double>("porcentajeIva");
        QTest::addColumn<Lineas>("lineas");
        QTest::addColumn<QStringList>("precios");
        QTest::addColumn<QStringList>("importes");
        QTest::addColumn<QStringList>("totales"); // subtotal, VAT, total
        for (const TestEngine &engine : testEngines()) {
            // nombre keeps the UTF-8 bytes alive for the whole iteration while motor points into
            // them for each addRow.
            const QByteArray nombre = engine.name.toUtf8();
            const char *motor = nombre.constData();
            // 10 % of 72.75 is 7.275, rounded away from zero to 7.28, and 72.75 + 7.28 = 80.03. In
            // the next row, 3 × 2.675 = 8.025 → 8.03, 1.005 → 1.01 and 0.5 × 0.01 = 0.005 → 0.01.
            // Their sum is 9.05, and 21 % of 9.05 = 1.9005 → 1.90, giving 10.95.
            QTest::addRow("%s: VAT of a half cent", motor)
                << engine << false << 10.0 << Lineas{{1, 72.75}} << QStringList{u"72,75"_s}
                << QStringList{u"72,75"_s}
                << QStringList{u"72,75"_s, u"7,28"_s, u"80,03"_s};
            // Exactly, the lines come to 9.035: the subtotal is what is printed.
            QTest::addRow("%s: half cents on the lines", motor)
                << engine << false << 21.0 << Lineas{{3, 2.675}, {1, 1.005}, {0.5, 0.01}}
                << QStringList{u"2,675"_s, u"1,005"_s, u"0,01"_s}
                << QStringList{u"8,03"_s, u"1,01"_s, u"0,01"_s}
                << QStringList{u"9,05"_s, u"1,90"_s, u"10,95"_s};
            // 3 × 0.333 = 0.999 → 1.00 and 7 × 0.1234 = 0.8638 → 0.86. The subtotal is 1.86; 10.5
            // % of it is 0.1953 → 0.20, giving a total of 2.06.
            QTest::addRow("%s: below the half", motor)
                << engine << false << 10.5 << Lineas{{3, 0.333}, {7, 0.1234}}
                << QStringList{u"0,333"_s, u"0,1234"_s} << QStringList{u"1,00"_s, u"0,86"_s}
                << QStringList{u"1,86"_s, u"0,20"_s, u"2,06"_s};
            // The discount rounds away from zero, −0.125 → −0.13, so 10.00 − 0.13 = 9.87. VAT is
            // 0.987 → 0.99, and the total 10.86. Prices keep their own decimals: 10 prints "10,00"
            // and −0.125 prints "-0,125".
            QTest::addRow("%s: a discount line", motor)
                << engine << false << 10.0 << Lineas{{1, 10}, {1, -0.125}}
                << QStringList{u"10,00"_s, u"-0,125"_s} << QStringList{u"10,00"_s, u"-0,13"_s}
                << QStringList{u"9,87"_s, u"0,99"_s, u"10,86"_s};
            // 21 % of 999999999999 is exactly 209999999999.79. The total 1209999999998.79 is
            // 120999999999879 cents, far beyond what an int holds.
            QTest::addRow("%s: at the bound", motor)
                << engine << false << 21.0 << Lineas{{1, 999999999999}}
                << QStringList{u"999999999999,00"_s} << QStringList{u"999999999999,00"_s}
                << QStringList{u"999999999999,00"_s, u"209999999999,79"_s,
                               u"1209999999998,79"_s};
            // A return: 2 × 0.0025 = 0.005 → 0.01 and 36.375 → 36.38. The subtotal is 36.39, VAT
            // 3.639 → 3.64, and the total 40.03.
            QTest::addRow("%s: sales return, half cents", motor)
                << engine << true << 10.0 << Lineas{{2, 0.0025}, {1, 36.375}}
                << QStringList{u"0,0025"_s, u"36,375"_s} << QStringList{u"0,01"_s, u"36,38"_s}
                << QStringList{u"36,39"_s, u"3,64"_s, u"40,03"_s};
        }
    }
    void cifras()
    {
        QFETCH(bool, devolucion);
        QFETCH(double, porcentajeIva);
        QFETCH(Lineas, lineas);
        QFETCH(QStringList, precios);
        QFETCH(QStringList, importes);
        QFETCH(QStringList, totales);
        estado().PorcentajeIva = porcentajeIva;
        ImpresionDePrueba prueba(devolucion);
        QVERIFY(prueba.conPlantilla());
        const int id = prueba.documento(lineas, cliente);
        QVERIFY(id);
        const std::optional<QString> fallo = prueba.impresion().imprimir(
            {id, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s, u"30-77"_s, u"Calle 9"_s,
             QDate(2024, 3, 5)});
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
        // Maps each bookmark name to its filled text. Line bookmarks count from 1, in the order
        // documento inserted the lines, so the data's first line is txtPrecio1 and txtSubTotal1.
        const QHash<QString, QString> impreso = textosDeMarcadores(prueba.registro);
        QStringList preciosImpresos;
        QStringList importesImpresos;
        // Cents are summed in a long long because the bound row's amounts overflow an int. The two
        // closing checks use only printed strings, so the paper's arithmetic is checked apart from
        // the expected columns.
        long long sumaDeImportes = 0;
        for (qsizetype i = 1; i <= lineas.size(); ++i) {
            preciosImpresos.append(impreso.value(u"txtPrecio%1"_s.arg(i)));
            importesImpresos.append(impreso.value(u"txtSubTotal%1"_s.arg(i)));
            sumaDeImportes += centimosImpresos(importesImpresos.last());
        }
        const QStringList totalesImpresos{impreso.value(u"txtSubTotal"_s),
                                          impreso.value(u"txtIVA"_s),
                                          impreso.value(u"txtTotal"_s)};
        QCOMPARE(preciosImpresos, precios);
        QCOMPARE(importesImpresos, importes);
        QCOMPARE(totalesImpresos, totales);
        // Whatever the rows say, the paper adds up.
        QCOMPARE(centimosImpresos(totalesImpresos[0]), sumaDeImportes);
        QCOMPARE(centimosImpresos(totalesImpresos[2]),
                 centimosImpresos(totalesImpresos[0]) + centimosImpresos(totalesImpresos[1]));
    }

    // Marking the printed lines: whichever statement the database refuses, no
    // line is marked and the failure is told once; the run that goes through
    // marks every line it sent.
    void marcadoCadaSentenciaFalla_data() { addEngineRows(); }
    void marcadoCadaSentenciaFalla()
    {
        ImpresionDePrueba prueba(false);
        QVERIFY(prueba.conPlantilla());
        // Three one-unit lines, none marked printed.
        const int venId = prueba.documento(3, cliente);
        QVERIFY(venId);
        const DocumentoImpreso documento{venId, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s,
                                         u"30-77"_s, u"Calle 9"_s, QDate(2024, 3, 5)};
        ImpresionVenta impresion = prueba.impresion();
        // What the form does with the outcome of a print: the failure is told.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(db(), [&] {
            // The lambda handles the print's outcome the way a form does: a failure becomes a
            // warning titled Atención.
            if (const std::optional<QString> fallo = impresion.imprimir(documento))
                showMessage(*fallo, u"Atención"_s, MessageIcon::Warning);
        });
        // After the macro, all three lines read as printed, because the run that goes through
        // marks what it sent.
        QCOMPARE(prueba.pendientes(venId), u"0"_s);
    }

    // A template the company changed may lack a bookmark: one the document
    // needs (the header, a printed line's, a total) stops the print before
    // anything is sent or marked, naming it; one it does not need is no
    // matter.
    void plantillaIncompleta_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("devolucion");
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<QStringList>("quitados");
        QTest::addColumn<QString>("falta");
        for (const TestEngine &engine : testEngines()) {
            // addRow returns a reference to the row, but a lambda's deduced return type is never a
            // reference. So the lambda returns the row's address, and each use dereferences it to
            // keep adding columns.
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("header") << false << u"30-77"_s << QStringList{u"txtCliente"_s}
                            << u"el marcador txtCliente"_s;
            *fila("a printed line's price") << false << u"30-77"_s << QStringList{u"txtPrecio2"_s}
                                            << u"el marcador txtPrecio2"_s;
            *fila("the total and the VAT") << false << u"30-77"_s
                                           << QStringList{u"txtTotal"_s, u"txtIVA"_s}
                                           << u"los marcadores txtIVA, txtTotal"_s;
            *fila("final consumer, customer without tax id")
                << false << QString() << QStringList{u"txtConsumoFinal"_s}
                << u"el marcador txtConsumoFinal"_s;
            *fila("return's date") << true << u"30-77"_s << QStringList{u"txtFecha"_s}
                                   << u"el marcador txtFecha"_s;
            *fila("final consumer, customer with a tax id")
                << false << u"30-77"_s << QStringList{u"txtConsumoFinal"_s} << QString();
            *fila("lines not printed") << true << QString()
                                       << QStringList{u"txtCantidad3"_s, u"txtPrecio15"_s}
                                       << QString();
        }
    }
    void plantillaIncompleta()
    {
        QFETCH(bool, devolucion);
        QFETCH(QString, ruc);
        QFETCH(QStringList, quitados);
        QFETCH(QString, falta);
        ImpresionDePrueba prueba(devolucion);
        const QString plantilla = prueba.carpeta.filePath(prueba.plantilla());
        // Writes the template without the listed bookmarks straight into the folder, in place of
        // conPlantilla.
        QVERIFY(copiarSinMarcadores(archivoPrograma(prueba.plantilla()), plantilla, quitados));
        // Two lines, so txtCantidad3 and txtPrecio15 are bookmarks this document never fills.
        const int id = prueba.documento(2, cliente);
        QVERIFY(id);
        const std::optional<QString> fallo = prueba.impresion().imprimir(
            {id, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s, ruc, u"Calle 9"_s, QDate(2024, 3, 5)});
        // An empty falta means a bookmark the document does not need. The print runs through, the
        // copy lands in registro and both lines are marked.
        if (falta.isEmpty()) {
            QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
            QVERIFY(QFile::exists(prueba.registro));
            QCOMPARE(prueba.pendientes(id), u"0"_s);
            return;
        }
        // The two removed bookmarks are named as "txtIVA, txtTotal", not in the order the row
        // lists them. The message also carries the template's full path.
        QCOMPARE(fallo.value_or(QString()),
                 u"La plantilla %1 no tiene %2. El documento no se imprimió."_s.arg(plantilla,
                                                                                   falta));
        // Nothing reached the print command, and both lines are still pending.
        QVERIFY(!QFile::exists(prueba.registro));
        QCOMPARE(prueba.pendientes(id), u"2"_s);
    }

    // The questions after a print: printed well, or not annulled, or annulled
    // once an administrator confirms, unless a return made on another
    // workstation meanwhile keeps the sale. Each in the chosen language, as
    // its Yes and No buttons are, its title too.
    void trasImprimir_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // Answers fed, in order, to the questions asked.
        QTest::addColumn<QList<bool>>("respuestas");
        // What the administrator confirmation returns.
        QTest::addColumn<bool>("administrador");
        // Whether a live return D-3 exists before the questions.
        QTest::addColumn<bool>("devuelta");
        // How many messages are expected in all, the refusal included.
        QTest::addColumn<int>("preguntas");
        QTest::addColumn<bool>("anulada");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("palabras"); // each question's words, then its title
        // Text and title alternate: first question, its title, second question, its title.
        const QStringList espanol{u"¿El documento se imprimió correctamente?"_s,
                                  u"Confirme resultado"_s,
                                  u"¿Desea anular el documento y crear uno nuevo?"_s,
                                  u"Anular"_s};
        const QStringList frances{u"Le document s'est-il imprimé correctement ?"_s,
                                  u"Confirmez le résultat"_s,
                                  u"Voulez-vous annuler le document et en créer un nouveau ?"_s,
                                  u"Annuler le document"_s};
        // A Yes to the first question ends the exchange. No then No keeps the sale. No then Yes
        // annuls it once the administrator agrees, keeps it when refused, and draws a third
        // message when a return exists. Language 4 gives the French words.
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *caso) {
                return &(QTest::addRow("%s: %s", qPrintable(engine.name), caso) << engine);
            };
            *fila("printed well") << QList<bool>{true} << true << false << 1 << false << 1
                                  << espanol;
            *fila("not printed, kept") << QList<bool>{false, false} << true << false << 2 << false
                                       << 1 << espanol;
            *fila("annulled") << QList<bool>{false, true} << true << false << 2 << true << 1
                              << espanol;
            *fila("administrator refuses")
                << QList<bool>{false, true} << false << false << 2 << false << 1 << espanol;
            *fila("returned meanwhile") << QList<bool>{false, true} << true << true << 3 << false
                                        << 1 << espanol;
            *fila("annulled, in French") << QList<bool>{false, true} << true << false << 2 << true
                                         << 4 << frances;
        }
    }
    void trasImprimir()
    {
        QFETCH(QList<bool>, respuestas);
        QFETCH(bool, administrador);
        QFETCH(bool, devuelta);
        QFETCH(int, preguntas);
        QFETCH(bool, anulada);
        QFETCH(int, idioma);
        QFETCH(QStringList, palabras);
        // Set before any question, so texts and titles come in that language.
        estado().IdiomaActual = idioma;
        // A live sale 55 with no lines; only its VenAnulada is checked.
        const int venId = venta(u"55"_s, QDate(2024, 3, 5), cliente);
        if (devuelta)
            QVERIFY(ejecutar(u"INSERT INTO ventas_devoluciones (DevNumero, VenNumero, VenId, "
                             u"EmpId, DevAnulada) VALUES ('D-3', '55', ?, ?, 0)"_s,
                             {venId, cliente}));
        for (const bool si : respuestas)
            sink.answers.append(si ? MessageAnswer::Yes : MessageAnswer::No);
        // The callback stands for the administrator's check and returns the row's value.
        QCOMPARE(anularTrasImpresion(DocumentoAnulable::Venta, venId, [&] { return administrador; }), anulada);
        QCOMPARE(sink.messages.size(), preguntas);
        QStringList vistas;
        // Only the first two messages are questions listed in palabras. With preguntas 1 the first
        // pair is compared; with 2 or 3, both pairs. The third message, the refusal, is checked by
        // its text below.
        for (qsizetype i = 0; i < std::min<qsizetype>(preguntas, 2); ++i)
            vistas << sink.messages.at(i).text << sink.messages.at(i).title;
        QCOMPARE(vistas, palabras.mid(0, 2 * std::min(preguntas, 2)));
        if (preguntas > 2)
            QCOMPARE(sink.messages.at(2).text,
                     u"No es posible anular esta venta pues ya tiene una devolución (D-3). Anule "
                     u"primero la devolución."_s);
        // VenAnulada is read through texto, so it compares as "1" or "0" whatever type the engine
        // stores.
        QCOMPARE(texto(u"SELECT VenAnulada FROM ventas WHERE VenId = ?"_s, {venId}),
                 anulada ? u"1"_s : u"0"_s);
    }

    // While the document is converted and handed to the print command, which
    // may take tens of seconds, a window says that it is printing, in the
    // chosen language, and the program keeps painting.
    void imprimiendo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: Spanish", qPrintable(engine.name))
                << engine << 1 << u"Imprimiendo el documento..."_s;
            QTest::addRow("%s: French", qPrintable(engine.name))
                << engine << 4 << u"Impression du document..."_s;
        }
    }
    void imprimiendo()
    {
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        ImpresionDePrueba prueba(false);
        QVERIFY(prueba.conPlantilla());
        const int venId = prueba.documento(1, cliente);
        QVERIFY(venId);
        // The command sleeps one second under a 30-second limit. The returned object is dropped:
        // imprimirDocumentoVenta below reads the commands from the settings file this call wrote.
        prueba.impresionCon("#!/bin/sh\nsleep 1\n", 30'000);
        // Saves ProgresoTrabajo's espera and sets it to zero for this test. The scope guard
        // restores the old value on every way out, including a failing check's early return.
        const std::chrono::milliseconds espera = ProgresoTrabajo::espera();
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
        const auto restaurar = qScopeGuard([espera] { ProgresoTrabajo::setEspera(espera); });
        estado().IdiomaActual = idioma;
        // One Yes answers the question that follows the print, so nothing else is asked.
        sink.answers = {MessageAnswer::Yes};
        // Records each progress window shown while the watch lives, by title and label.
        ProgressWatch vigilancia;
        QVERIFY(!imprimirDocumentoVenta(ImpresionVenta::Clase::Venta,
                                        {venId, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s,
                                         u"30-77"_s, u"Calle 9"_s, QDate(2024, 3, 5)},
                                        [] { return true; }));
        // A set, so a window seen several times counts once; exactly one title and label must
        // appear.
        QSet<QString> vistos;
        for (const ProgressWatch::Seen &visto : std::as_const(vigilancia.seen))
            vistos.insert(visto.title + u": "_s + visto.label);
        QCOMPARE(vistos, QSet<QString>{applicationTitle() + u": "_s + texto});
        // Closed before the question that follows.
        QCOMPARE(sink.messages.size(), 1);
        // The progress window is gone by the time the print call returns.
        QVERIFY(!ProgressWatch::window());
        QCOMPARE(prueba.pendientes(venId), u"0"_s);
    }

    // A print command that fails: nothing was printed when it queued nothing
    // (lp ends with an error only then); when it ran out of time, or failed
    // after telling of a job in the queue, the job may print: the lines are
    // marked, so that a slow queue never prints the invoice twice, the user
    // is told to look at the print queue and asked whether it printed.
    void impresionIncierta_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QByteArray>("guion");
        QTest::addColumn<int>("esperaMs");
        QTest::addColumn<bool>("incierta");
        QTest::addColumn<QString>("pendientes");
        for (const TestEngine &engine : testEngines()) {
            // The command prints lp's no-destination line and exits 1. Nothing was queued, so both
            // lines stay pending ("2").
            QTest::addRow("%s: nothing queued", qPrintable(engine.name))
                << engine << QByteArray("#!/bin/sh\necho 'lp: No default destination'\nexit 1\n")
                << 30'000 << false << u"2"_s;
            // A request id printed before exit 1 means the job reached the queue, so the lines are
            // marked.
            QTest::addRow("%s: failed after queueing", qPrintable(engine.name))
                << engine
                << QByteArray("#!/bin/sh\necho 'request id is Pexalo-12 (1 file(s))'\nexit 1\n")
                << 30'000 << true << u"0"_s;
            // exec makes sleep the command's own process rather than a child of the shell, and the
            // 300 ms limit ends first.
            QTest::addRow("%s: ran out of time", qPrintable(engine.name))
                << engine << QByteArray("#!/bin/sh\nexec sleep 10\n") << 300 << true << u"0"_s;
        }
    }
    void impresionIncierta()
    {
        QFETCH(QByteArray, guion);
        QFETCH(int, esperaMs);
        QFETCH(bool, incierta);
        QFETCH(QString, pendientes);
        ImpresionDePrueba prueba(false);
        QVERIFY(prueba.conPlantilla());
        const int venId = prueba.documento(2, cliente);
        QVERIFY(venId);
        const DocumentoImpreso documento{venId, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s,
                                         u"30-77"_s, u"Calle 9"_s, QDate(2024, 3, 5)};
        // Starts at the opposite of what the row expects, so the comparison below shows that
        // imprimir set it.
        bool quizaEnviado = !incierta;
        const std::optional<QString> fallo
            = prueba.impresionCon(guion, esperaMs).imprimir(documento, &quizaEnviado);
        // Every row fails; only the words and the marking differ.
        QVERIFY(fallo);
        QCOMPARE(quizaEnviado, incierta);
        const QString comienzo = incierta
            ? u"No se sabe si el documento se imprimió: el comando de impresión no terminó bien, "
              "pero el trabajo pudo haber quedado en la cola de impresión. Revise la cola de "
              "impresión antes de volver a imprimirlo.\n"_s
            : u"No se imprimió nada. Verifique que haya una impresora instalada y que el servicio "
              "de impresión responda.\n"_s;
        QVERIFY2(fallo->startsWith(comienzo), qPrintable(*fallo));
        QCOMPARE(prueba.pendientes(venId), pendientes);
        // Only the rows with the 30-second limit go on to the form's path below.
        if (esperaMs < 30'000)
            return;

        // As a form's save prints: the words, then, when it may have printed,
        // the question whether it did.
        QVERIFY(ejecutar(u"UPDATE ventas_productos SET VenProFacturado = 0"_s));
        // Ok answers the warning. Yes answers whether it printed, a question asked only in the
        // uncertain rows.
        sink.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
        QVERIFY(!imprimirDocumentoVenta(ImpresionVenta::Clase::Venta, documento,
                                        [] { return true; }));
        QStringList vistos;
        for (const Message &mensaje : std::as_const(sink.messages))
            vistos.append(mensaje.title);
        // In the uncertain rows, the question titled Confirme resultado follows the warning.
        const QStringList titulos = incierta
            ? QStringList{u"Atención"_s, u"Confirme resultado"_s}
            : QStringList{u"Atención"_s};
        QCOMPARE(vistos, titulos);
        // The form's path leaves the lines marked or pending just as the direct print did.
        QCOMPARE(prueba.pendientes(venId), pendientes);
    }

    // The sales-return form takes over a sale made from a delivery note with
    // each line's lot, although the sale moved no stock itself; the list of
    // sales returns shows it as designed and annuls it in its own words.
    void devolucion_data() { addEngineRows(); }
    void devolucion()
    {
        const int tornillo = nuevoProducto(u"Tornillo"_s);
        const int lote = nuevoLote(tornillo, central, 20);
        QVERIFY(tornillo && lote);
        // Sale 7 was made from note R-1. Its line has VenProBajaStock 0, so the sale itself took
        // nothing from the lot's 20.
        const int venId = venta(u"7"_s, QDate(2024, 3, 5), cliente, u"R-1"_s);
        QVERIFY(ejecutar(u"INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, "
                         u"VenProCantidad, VenProBajaStock, LotId) VALUES (?, ?, 2.5, 4, 0, ?)"_s,
                         {venId, tornillo, lote}));
        auto *form = FormRegistry::instance().form<frmDetalleDevolucion>(
            u"frmDetalleVentaDevolucion"_s);
        QVERIFY(form);
        QCOMPARE(form->objectName(), u"frmDetalleVentaDevolucion"_s);
        // A new return: agregando is set before CargarDev(0) loads the empty form, which is shown
        // before the sale is loaded.
        form->agregando = true;
        form->CargarDev(0);
        form->show();
        // The padded " 7 " still finds sale 7.
        form->CargarVen(u" 7 "_s);
        QCOMPARE(form->idReferido(), venId);
        QCOMPARE(form->findChild<QLineEdit *>(u"txtCliente"_s)->text(), u"Farmacia Sur"_s);
        // The line keeps the lot id of the sale's line, in its last column.
        QCOMPARE(lines(form, u"lvDevPro"_s),
                 QStringList{u"C-Tor|Tornillo|0|2,5|4|10|No|%1"_s.arg(lote)});

        // A return stored directly, so the list's window and annulment can be tested without a
        // save from the form.
        QVERIFY(ejecutar(u"INSERT INTO ventas_devoluciones (TipDocDescripcion, DevNumero, "
                         u"DevFecha, VenNumero, EmpId, UsuLogin, DevAnulada, CtaId, VenId) "
                         u"VALUES ('Nota de crédito', '3', ?, '7', ?, 'pepe', 0, 0, ?)"_s,
                         {QDate(2024, 3, 6), cliente, venId}));
        const int devId = db().lastInsertId().toInt();
        auto lista = std::make_unique<ListaDocumentos>(listaVentasDevoluciones());
        // The returns list's administrator check agrees without counting.
        lista->confirmarAdministrador = [](QWidget *) { return true; };
        QCOMPARE(lista->windowTitle(), u"Devoluciones de Ventas - Pexalo"_s);
        // Index 4 is Actualizar, the same position as in the sales list's button row that ventana
        // checks.
        press(lista.get(), 4);
        QCOMPARE(filasDe(grilla(*lista), {0, 1, 2, 3, 4, 5, 6}),
                 QStringList{u"Nota de crédito|3|6-mar-24|7|Farmacia Sur|No|pepe"_s});
        grilla(*lista)->setCurrentIndex(grilla(*lista)->model()->index(0, 0));
        // Yes answers the annul question.
        sink.answers = {MessageAnswer::Yes};
        press(lista.get(), 5);
        // The words are compared exactly, including "desa" and the \r\n.
        QCOMPARE(sink.texts(), QStringList{u"Esta seguro que desa Anular la devolución Nro. 3\r\n"
                                           u"(esta acción no se puede deshacer)"_s});
        QCOMPARE(texto(u"SELECT DevAnulada FROM ventas_devoluciones WHERE DevId = ?"_s, {devId}),
                 u"1"_s);
    }

    // The sales-return form never takes over an annulled sale, typed as a
    // user types it and left with Tab: of a number an annulled and a live
    // sale share, the live one is taken without asking; a number only
    // annulled sales have says so and changes nothing, and Guardar says so
    // again and stores nothing.
    void devolucionDeVentaAnulada_data() { addEngineRows(); }
    void devolucionDeVentaAnulada()
    {
        const int tornillo = nuevoProducto(u"Tornillo"_s);
        const int lote = nuevoLote(tornillo, central, 20);
        QVERIFY(tornillo && lote);
        // Two sales share number 7, one annulled and one live; number 9 exists only as an annulled
        // sale.
        const int anulada = venta(u"7"_s, QDate(2024, 3, 4), cliente, nulo, true);
        const int viva = venta(u"7"_s, QDate(2024, 3, 5), cliente);
        const int otraAnulada = venta(u"9"_s, QDate(2024, 3, 6), cliente, nulo, true);
        // The live sale's line has 4 units and the annulled ones 3, so the loaded lines show which
        // sale was taken. VenProBajaStock 1 shows as "Si".
        for (const int venId : {anulada, viva, otraAnulada})
            QVERIFY(ejecutar(u"INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, "
                             u"VenProCantidad, VenProBajaStock, LotId) "
                             u"VALUES (?, ?, 2.5, ?, 1, ?)"_s,
                             {venId, tornillo, venId == viva ? 4 : 3, lote}));
        auto *form = FormRegistry::instance().form<frmDetalleDevolucion>(
            u"frmDetalleVentaDevolucion"_s);
        QVERIFY(form);
        int preguntas = 0;
        // Would pick the first of several candidates. Counting calls shows that no choice was
        // offered for 7, since the annulled sale is left out.
        form->elegirReferido = [&](QWidget *, const QString &, const QStringList &) {
            ++preguntas;
            return std::optional<int>(0);
        };
        form->agregando = true;
        form->CargarDev(0);
        form->show();
        // The window must be active for the typed keys, and Tab's focus change, to reach the
        // number field.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *numero = form->findChild<QLineEdit *>(u"txtFields_2"_s);
        const auto teclear = [&](const QString &texto) {
            numero->setFocus();
            // Selecting all makes the new number replace the old one.
            numero->selectAll();
            QTest::keyClicks(numero, texto);
            QTest::keyClick(numero, Qt::Key_Tab);
        };

        teclear(u"7"_s);
        QCOMPARE(preguntas, 0);
        QCOMPARE(form->idReferido(), viva);
        QCOMPARE(lines(form, u"lvDevPro"_s),
                 QStringList{u"C-Tor|Tornillo|0|2,5|4|10|Si|%1"_s.arg(lote)});
        QCOMPARE(sink.texts(), QStringList());

        teclear(u"9"_s);
        const QString rechazo = u"La venta 9 está anulada: no admite devoluciones."_s;
        QCOMPARE(sink.texts(), QStringList{rechazo});
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
        // Refusing 9 leaves the sale taken for 7 and its one line in place.
        QCOMPARE(form->idReferido(), viva);
        QCOMPARE(lines(form, u"lvDevPro"_s).size(), 1);

        sink.messages.clear();
        // Type and number are filled so Guardar reaches the sale check, while the sale-number box
        // still reads 9.
        QVERIFY(choose(combo(form, u"dtcTiposDocumento"_s), u"Devolución"_s));
        form->findChild<QLineEdit *>(u"txtFields_1"_s)->setText(u"3"_s);
        press(form, 1);
        QCOMPARE(sink.texts(), QStringList{rechazo});
        // Still adding: no return is stored and the lot is untouched.
        QVERIFY(form->agregando);
        QCOMPARE(texto(u"SELECT COUNT(*) FROM ventas_devoluciones"_s), u"0"_s);
        QCOMPARE(texto(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lote}), u"20"_s);
    }

    void cleanup()
    {
        // Closes either entry form a test left open, so the next test's form<> or openForm starts
        // fresh.
        for (const QString &nombre : {u"frmDetalleVenta"_s, u"frmDetalleVentaDevolucion"_s}) {
            if (QWidget *open = FormRegistry::instance().openForm(nombre))
                open->close();
        }
        // Delivers pending DeferredDelete events, so objects queued with deleteLater are destroyed
        // before dejarMotor leaves the engine.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dejarMotor();
    }

    // The window as designed, a sale whose customer is gone listed too, and
    // a search that finds sales although none has a sector.
    void ventana_data() { addEngineRows(); }
    void ventana()
    {
        QVERIFY(venta(u"7"_s, QDate(2024, 3, 5), cliente, u"R-1"_s));
        // Sale 8 points at contact 99, which init never creates, and is annulled. It is still
        // listed, with an empty customer.
        QVERIFY(venta(u"8"_s, QDate(2024, 3, 6), 99, nulo, true));
        const auto form = lista(u"sur"_s);
        QCOMPARE(form->windowTitle(), u"Ventas - Pexalo"_s);
        QStringList botones;
        // commandButton returns null past the last button, which ends the loop.
        for (int index = 0; QAbstractButton *boton = commandButton(form.get(), index); ++index)
            botones.append(boton->text() + u'/' + boton->toolTip());
        QCOMPARE(botones, (QStringList{u"Nuevo/Ingresar una nueva Venta"_s,
                                       u"Editar/Modificar la Venta seleccionada"_s,
                                       u"Imprimir/Imprimir la lista de Ventas"_s,
                                       u"Buscar/Buscar por la descripción"_s,
                                       u"Actualizar/Muestra todos los datos"_s,
                                       u"Anular/Anular la Venta seleccionada"_s,
                                       u"Atras/Volver al menú principal"_s}));
        // Actualizar lists both sales; the customerless one shows empty note and customer cells.
        press(form.get(), 4);
        QCOMPARE(filasDe(grilla(*form), {0, 1, 2, 3, 4, 5, 6}),
                 (QStringList{u"Crédito|7|5-mar-24|R-1|Farmacia Sur|No|pepe"_s,
                              u"Crédito|8|6-mar-24|||Si|pepe"_s}));
        // Buscar with "sur" finds only sale 7, and no "nothing found" message appears.
        press(form.get(), 3);
        QCOMPARE(filasDe(grilla(*form), {1}), QStringList{u"7"_s});
        QVERIFY(sink.messages.isEmpty());
    }

    // Anular: the administrator first, then the row, then the question with
    // its own words; Yes annuls the sale and settles its debtor entry. A sale
    // with a live return is refused before the question.
    void anular_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("devolucion"); // "", "live", "annulled"
        for (const TestEngine &engine : testEngines()) {
            // A live return stops the annulment with the Atención message instead of the question.
            QTest::addRow("%s: with a live return", qPrintable(engine.name))
                << engine << QVariant(u"7"_s)
                << u"Atención: No es posible anular esta venta pues ya tiene una devolución "
                   u"(D-3). Anule primero la devolución."_s
                << true << u"live"_s;
            QTest::addRow("%s: with an annulled return, yes", qPrintable(engine.name))
                << engine << QVariant(u"7"_s)
                << u"Confirme que desea hacer: Esta seguro que desa Anular el venta Nro. 7\r\n"
                   u"(esta acción no se puede deshacer)"_s
                << true << u"annulled"_s;
            QTest::addRow("%s: with number, yes", qPrintable(engine.name))
                << engine << QVariant(u"7"_s)
                << u"Confirme que desea hacer: Esta seguro que desa Anular el venta Nro. 7\r\n"
                   u"(esta acción no se puede deshacer)"_s
                << true << QString();
            // Without a number, the question names the sale by "código" and its id; the test
            // appends that id.
            QTest::addRow("%s: without number, yes", qPrintable(engine.name))
                << engine << nulo
                << u"Confirme que desea hacer: Esta seguro que desa Anular la venta Sin Número, "
                   u"código "_s
                << true << QString();
            QTest::addRow("%s: with number, no", qPrintable(engine.name))
                << engine << QVariant(u"7"_s)
                << u"Confirme que desea hacer: Esta seguro que desa Anular el venta Nro. 7\r\n"
                   u"(esta acción no se puede deshacer)"_s
                << false << QString();
        }
    }
    void anular()
    {
        QFETCH(QVariant, numero);
        QFETCH(QString, pregunta);
        QFETCH(bool, si);
        QFETCH(QString, devolucion);
        const int venId = venta(numero, QDate(2024, 3, 5), cliente);
        QVERIFY(venId);
        // A debtor entry of 61, which the annulment settles to 0.
        QVERIFY(ejecutar(u"INSERT INTO deudores (EmpId, VenId, Importe) VALUES (?, ?, 61)"_s,
                         {cliente, venId}));
        if (!devolucion.isEmpty())
            QVERIFY(ejecutar(u"INSERT INTO ventas_devoluciones (DevNumero, VenNumero, VenId, "
                             u"EmpId, DevAnulada) VALUES ('D-3', '7', ?, ?, ?)"_s,
                             {venId, cliente, devolucion == u"annulled" ? 1 : 0}));
        const auto form = lista();
        // With no current row, Anular answers that there is nothing to annul.
        grilla(*form)->setCurrentIndex(QModelIndex());
        press(form.get(), 5);
        QCOMPARE(sink.texts(), QStringList{u"No hay nada para Anular"_s});
        sink.messages.clear();
        // A numberless sale is found by its empty cell.
        elegirFila(*form, numero.isNull() ? QString() : numero.toString());
        sink.answers = {si ? MessageAnswer::Yes : MessageAnswer::No};
        press(form.get(), 5);
        QCOMPARE(m_preguntasAdministrador, 2);
        QCOMPARE(sink.messages.size(), 1);
        // The numberless sale's id is known only at run time, so it is appended to the expected
        // question here.
        const QString esperada = numero.isNull() ? pregunta + QString::number(venId) : pregunta;
        QCOMPARE(sink.messages.first().title + u": "_s + sink.messages.first().text, esperada);
        // The sale is annulled only when the answer is Yes and no live return exists.
        const bool anulada = si && devolucion != u"live";
        QCOMPARE(texto(u"SELECT VenAnulada FROM ventas WHERE VenId = ?"_s, {venId}),
                 anulada ? u"1"_s : u"0"_s);
        QCOMPARE(texto(u"SELECT Importe FROM deudores WHERE VenId = ?"_s, {venId}),
                 anulada ? u"0"_s : u"61"_s);
        // The list re-reads after the press and shows "Si" or "No" in column 5.
        QCOMPARE(filasDe(grilla(*form), {5}), QStringList{anulada ? u"Si"_s : u"No"_s});
    }

    // The form: "Remito:" takes the live note's customer and lines (the lot
    // kept whatever the note's flag), a stored sale shows locked with its
    // annulled mark, and a stored new sale is printed once per document.
    void formulario_data() { addEngineRows(); }
    void formulario()
    {
        const int tornillo = nuevoProducto(u"Tornillo"_s);
        const int lote = nuevoLote(tornillo, central, 20);
        QVERIFY(tornillo && lote);
        // Two notes share R-1: the first is annulled with no lines, the second live with one line
        // of 4 from the lot. CargarRem must take the live one.
        QVERIFY(ejecutar(u"INSERT INTO remitos (RemNumero, DepIdOrigen, EmpId, RemAnulado) "
                         u"VALUES ('R-1', 1, ?, 1)"_s,
                         {cliente}));
        QVERIFY(ejecutar(u"INSERT INTO remitos (RemNumero, DepIdOrigen, EmpId, RemAnulado) "
                         u"VALUES ('R-1', 1, ?, 0)"_s,
                         {cliente}));
        const int remId = db().lastInsertId().toInt();
        QVERIFY(ejecutar(u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, "
                         u"RemProCantidad, RemProBajaStock, LotId) VALUES (?, ?, 2.5, 4, 0, ?)"_s,
                         {remId, tornillo, lote}));

        auto *form = FormRegistry::instance().form<frmDetalleVenta>(u"frmDetalleVenta"_s);
        QVERIFY(form);
        QList<DocumentoImpreso> impresos;
        // Records each document the form asks to print instead of printing it.
        form->imprimirDocumento = [&](const DocumentoImpreso &d) { impresos.append(d); };
        form->agregando = true;
        // CargarVen(0), with agregando set, opens a blank new sale; Actualizar then fills the
        // form's lists.
        form->CargarVen(0);
        form->show();
        form->Actualizar();
        auto *cliente_ = form->findChild<QLineEdit *>(u"txtCliente"_s);
        // The tax-id box holds "viejo", so the checks below see the note's customer replace it
        // with 30-77.
        form->findChild<QLineEdit *>(u"txtFields_3"_s)->setText(u"viejo"_s);
        form->CargarRem(u" R-1 "_s);
        QCOMPARE(cliente_->text(), u"Farmacia Sur"_s);
        // The customer's id is kept in the Tag property.
        QCOMPARE(cliente_->property("Tag").toString(), QString::number(cliente));
        QCOMPARE(form->findChild<QLineEdit *>(u"txtFields_3"_s)->text(), u"30-77"_s);
        QCOMPARE(lines(form, u"lvVenPro"_s),
                 QStringList{u"C-Tor|Tornillo|0|2,5|4|10|No|%1"_s.arg(lote)});
        // Customer data filled from the note count as unchanged.
        QVERIFY(!form->datosClienteModificados());

        // A number that names no live note changes nothing.
        form->CargarRem(u"R-9"_s);
        // R-9 names no live note, so the one line stays.
        QCOMPARE(lines(form, u"lvVenPro"_s).size(), 1);

        // Turned on only now, so this save prints through imprimirDocumento.
        estado().ImprimeVentas = u"Si"_s;
        QVERIFY(choose(combo(form, u"dtcTiposDocumento"_s), u"Contado"_s));
        QVERIFY(choose(combo(form, u"dtcDepositoOrigen"_s), u"Central"_s));
        form->findChild<QLineEdit *>(u"txtFields_1"_s)->setText(u"55"_s);
        form->findChild<QLineEdit *>(u"txtFields_2"_s)->setText(u"R-1"_s);
        press(form, 1);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(impresos.size(), 1);
        QCOMPARE(impresos.first().numero, u"55"_s);
        const int venId = impresos.first().id;
        QCOMPARE(impresos.first().cliente, u"Farmacia Sur"_s);
        QCOMPARE(impresos.first().ruc, u"30-77"_s);
        QCOMPARE(impresos.first().tipoDocumento, u"Contado"_s);
        // After saving, the form shows the stored sale's id.
        QCOMPARE(form->idDocumento(), venId);
        // The lot is still 20: storing a sale from a note takes no stock, although the line keeps
        // the lot id.
        QCOMPARE(texto(u"SELECT LotCantidad FROM lotes WHERE LotId = ?"_s, {lote}), u"20"_s);
        QCOMPARE(texto(u"SELECT LotId FROM ventas_productos WHERE VenId = ?"_s, {venId}),
                 QString::number(lote));
        // After the save, only Nuevo, Atras and the two combos are offered.
        QCOMPARE(offered(form), u"Nuevo Atras | dtcDepositoOrigen dtcTiposDocumento"_s);

        // The stored sale, annulled meanwhile, shows locked with its mark.
        QVERIFY(ejecutar(u"UPDATE ventas SET VenAnulada = 1 WHERE VenId = ?"_s, {venId}));
        // The stored sale is loaded with agregando cleared.
        form->agregando = false;
        form->CargarVen(venId);
        // The Tag of txtFields_0 marks the sale as annulled.
        QCOMPARE(form->findChild<QLineEdit *>(u"txtFields_0"_s)->property("Tag").toString(),
                 u"anulada"_s);
        QCOMPARE(cliente_->text(), u"Farmacia Sur"_s);
        QCOMPARE(form->findChild<QLineEdit *>(u"txtFields_2"_s)->text(), u"R-1"_s);
        // Shown stored, the line's last column is empty.
        QCOMPARE(lines(form, u"lvVenPro"_s), QStringList{u"C-Tor|Tornillo|0|2,5|4|10|No|"_s});
        QCOMPARE(offered(form), u"Nuevo Atras | dtcDepositoOrigen dtcTiposDocumento"_s);
        // Loading a stored sale prints nothing.
        QCOMPARE(impresos.size(), 1);
    }

    // A list shown, its entry form storing a sale, the list active again:
    // the new row is there. Coming back with nothing changed reads nothing;
    // nor does the entry form, until data changes.
    void listaYFormularioAlVolver_data() { addEngineRows(); }
    void listaYFormularioAlVolver()
    {
        const int tornillo = nuevoProducto(u"Tornillo"_s);
        const int lote = nuevoLote(tornillo, central, 20);
        QVERIFY(tornillo && lote);
        QVERIFY(ejecutar(u"INSERT INTO remitos (RemNumero, DepIdOrigen, EmpId, RemAnulado) "
                         u"VALUES ('R-1', 1, ?, 0)"_s,
                         {cliente}));
        const int remId = db().lastInsertId().toInt();
        QVERIFY(ejecutar(u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, "
                         u"RemProCantidad, RemProBajaStock, LotId) VALUES (?, ?, 2.5, 4, 0, ?)"_s,
                         {remId, tornillo, lote}));
        QVERIFY(venta(u"1"_s, QDate(2024, 1, 1), cliente));
        // Shows the window, activates it and waits until it is active, returning whether it became
        // so.
        const auto activar = [](QWidget *window) {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        const auto form = lista();
        QVERIFY(activar(form.get()));
        QCOMPARE(filasDe(grilla(*form), {1}), QStringList{u"1"_s});
        // Nuevo opens the entry form through FormRegistry.
        press(form.get(), 0);
        auto *entrada = qobject_cast<frmDetalleVenta *>(
            FormRegistry::instance().openForm(u"frmDetalleVenta"_s));
        QVERIFY(entrada);
        QVERIFY(activar(entrada));
        const QAbstractItemModel *productos = productGrid(entrada)->model();
        // The product grid lists Tornillo alone.
        QCOMPARE(productos->rowCount(), 1);

        // From here on, the spies count each re-read of the list and of the product grid.
        QSignalSpy listaLeida(grilla(*form)->model(), &QAbstractItemModel::modelReset);
        QSignalSpy productosLeidos(productos, &QAbstractItemModel::modelReset);
        QVERIFY(activar(form.get()));
        QVERIFY(activar(entrada));
        // Switching back and forth with nothing changed resets neither model.
        QCOMPARE(listaLeida.count(), 0);
        QCOMPARE(productosLeidos.count(), 0);

        entrada->CargarRem(u"R-1"_s);
        QVERIFY(choose(combo(entrada, u"dtcTiposDocumento"_s), u"Contado"_s));
        QVERIFY(choose(combo(entrada, u"dtcDepositoOrigen"_s), u"Central"_s));
        entrada->findChild<QLineEdit *>(u"txtFields_1"_s)->setText(u"55"_s);
        entrada->findChild<QLineEdit *>(u"txtFields_2"_s)->setText(u"R-1"_s);
        // Guardar stores sale 55 from note R-1 with no message.
        press(entrada, 1);
        QCOMPARE(sink.texts(), QStringList());
        QVERIFY(activar(form.get()));
        QStringList numeros = filasDe(grilla(*form), {1});
        // Sorted, because the list's row order is not what this test checks.
        numeros.sort();
        QCOMPARE(numeros, (QStringList{u"1"_s, u"55"_s}));

        // A product added meanwhile is listed once the form is active again.
        QVERIFY(nuevoProducto(u"Arandela"_s));
        QVERIFY(activar(entrada));
        // The new product makes the entry form re-read its products once, giving two rows.
        QCOMPARE(productosLeidos.count(), 1);
        QCOMPARE(productGrid(entrada)->model()->rowCount(), 2);
    }
};

// TestVentas declares Q_OBJECT inside this .cpp, so the generated moc file must be included after
// the class, as the next line does.
PEXALO_TEST_MAIN(TestVentas)
#include "tst_ventas.moc"
