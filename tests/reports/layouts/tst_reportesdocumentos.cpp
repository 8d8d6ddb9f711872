// The document reports on every engine: which documents each filter keeps
// (every criterion alone and together, texts with quotes and wildcards, both
// date bounds included, a cancelled contact pick keeping nothing), and each
// layout written as a PDF whose text holds its documents, its "GENERAL"
// amount over every document of the kind and its sums and counts over the
// documents listed, its largest amounts printed whole; each line and total
// of the sales, returns and quotes reports read as on the printed document,
// each total the sum of the figures above it; an opening with a filter
// leaves nothing behind for the next opening by name.
#include "PrintedValues.h"
#include "support/ConsultasPrueba.h"
#include "support/PlantillasPrueba.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "quotes/DocumentoPresupuesto.h"
#include "reports/ReportEngine.h"
#include "reports/layouts/DocumentLayouts.h"
#include "reports/layouts/QuoteLayouts.h"
#include "sales/ImpresionVenta.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace pexalo;
using pexalo::test::ejecutar;
using namespace pexalo::reports;
using namespace Qt::StringLiterals;
using pexalo::test::TestEngine;

using Builder = std::function<CommandStatement()>;
using Definition = std::function<ReportDefinition()>;
// Documents, each its lines as quantity and price.
using Documentos = QList<QList<std::pair<double, double>>>;
// Registers the three types with Qt's meta-type system so QTest::addColumn and QFETCH can carry
// them through a data row's QVariant. The statement and the definition are carried as functions,
// so they are built only when the row runs, after init() has opened that row's engine.
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(Definition)
Q_DECLARE_METATYPE(Documentos)

namespace {

// init() empties each of these tables before it inserts the fixture, so every data row starts from
// the same rows even after a test updates or deletes some of them. That includes
// guardarDocumentos, which replaces a kind's documents.
const QStringList tables{u"facturas"_s, u"facturas_productos"_s, u"facturas_devoluciones"_s,
                         u"facturas_devoluciones_productos"_s, u"remitos"_s,
                         u"remitos_productos"_s, u"ventas"_s, u"ventas_productos"_s,
                         u"ventas_devoluciones"_s, u"ventas_devoluciones_productos"_s,
                         u"presupuestos"_s, u"presupuestos_productos"_s,
                         u"lotes"_s, u"productos"_s, u"contactos"_s, u"sectores"_s};

// Purchases: 1 and 2 of Acme, 3 of Beta, 4 without a supplier (not listed,
// but in the "GENERAL" amount), 5 of O'Brien without lines. Delivery notes:
// 2 without a customer, 3 without a sector, 4 without lines. Sale 3 has no
// customer. One purchase return and one sales return.
const QStringList fixture{
    u"INSERT INTO contactos (EmpId, EmpNombreFantasia) VALUES "
    "(1, 'Acme'), (2, 'O''Brien'), (3, 'Beta')"_s,
    u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (1, 'Ventas'), (2, 'Depósito')"_s,
    u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, ProUnidadMedida) VALUES "
    "(1, 'A-1', 'Agua', 'Botella'), (2, 'T-1', 'Tornillo', 'Unidad'), "
    "(3, 'X-1', 'Xilofón', 'Unidad')"_s,
    u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad) VALUES "
    "(1, 1, 1, 'L-1', 10), (2, 1, 1, 'L-2', 10), (3, 2, 1, 'L-3', 10)"_s,
    u"INSERT INTO facturas (FacId, TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, "
    "EmpId) VALUES "
    "(1, 'Factura A', 'F-1', '2026-03-01', 'Primera compra', 1), "
    "(2, 'Factura Ñ', 'F''2', '2026-03-10', NULL, 1), "
    "(3, 'Factura A', 'F_3', '2026-03-20', NULL, 3), "
    "(4, 'Factura A', 'F%4', '2026-03-20', NULL, 0), "
    "(5, 'Factura A', 'F-5', '2026-03-25', NULL, 2)"_s,
    u"INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProCantidad, FacProMoneda) "
    "VALUES (1, 1, 10, 2, '$'), (1, 2, 1.5, 4, '$'), (2, 2, 7, 1, '$'), (3, 3, 1000, 1, 'U$S'), "
    "(4, 1, 5, 1, '$')"_s,
    u"INSERT INTO remitos (RemId, RemNumero, RemFecha, EmpId, SecId, RemNomSolicitante, "
    "RemFicha, RemObservaciones, PreNumero, RemNumFicha) VALUES "
    "(1, 'R-1', '2026-03-01', 2, 1, 'Ana Pérez', 'SN-100 SN-101', 'Frágil', 'P-7', 'H-1'), "
    "(2, 'R-2', '2026-03-05', 0, 1, 'Juan', 'SN_200', NULL, NULL, NULL), "
    "(3, 'R''3', '2026-03-09', 3, NULL, 'O''Neill', '50% off', NULL, NULL, NULL), "
    "(4, 'R-4', '2026-03-09', 2, 2, 'ana', NULL, NULL, NULL, NULL)"_s,
    u"INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, RemProCantidad, RemProMoneda, "
    "LotId) VALUES (1, 1, 3, 10, '$', 1), (2, 1, 3, 5, '$', 2), (2, 2, 2, 1, '$', 3), "
    "(3, 2, 2, 2, '$', 3)"_s,
    u"INSERT INTO ventas (VenId, VenNumero, VenFecha, EmpId) VALUES "
    "(1, 'V-1', '2026-03-02', 2), (2, 'V-2', '2026-03-15', 3), (3, 'V-3', '2026-03-15', 0)"_s,
    u"INSERT INTO ventas_productos (VenId, ProId, VenProPrecio, VenProCantidad, VenProMoneda) "
    "VALUES (1, 1, 4, 3, '$'), (2, 2, 10, 1, '$'), (2, 3, 5, 2, '$'), (3, 1, 1, 1, '$')"_s,
    u"INSERT INTO ventas_devoluciones (DevId, DevNumero, DevFecha, EmpId) VALUES "
    "(1, 'DV-1', '2026-03-03', 2)"_s,
    u"INSERT INTO ventas_devoluciones_productos (DevId, ProId, DevProPrecio, DevProCantidad) "
    "VALUES (1, 1, 4, 1)"_s,
    u"INSERT INTO facturas_devoluciones (DevId, DevNumero, DevFecha, EmpId) VALUES "
    "(1, 'DC-1', '2026-03-04', 1)"_s,
    u"INSERT INTO facturas_devoluciones_productos (DevId, ProId, DevProPrecio, DevProCosto, "
    "DevProCantidad) VALUES (1, 2, 1.5, 1.5, 2)"_s,
    // Quotes: 1 of Acme with one other cost, 2 of Beta with none (one concept
    // only blanks), 3 of a customer gone, 4 of O'Brien without lines and with
    // its second other cost only.
    u"INSERT INTO presupuestos (PreId, PreNumero, PreLugar, PreFecha, PreSaludo, EmpId, "
    "PreDescripcion1, PreDescripcion2, PreDescripcion3, PreOtroConcepto1, PreOtroPrecio1, "
    "PreOtroMoneda1, PreOtroConcepto2, PreOtroPrecio2, PreOtroConcepto3, PreOtroPrecio3, "
    "PreDespedida, PreFirma) VALUES "
    "(1, 'P-1', 'Montevideo', '2026-03-05', 'Estimados', 1, 'Primer párrafo', 'Segundo', NULL, "
    "'Flete', 150.25, 'U$S', NULL, 0, '', 0, 'Saludos cordiales', 'Ana Pérez'), "
    "(2, 'P-2', 'Salto', '2026-03-02', 'Hola', 3, 'Oferta', NULL, NULL, "
    "NULL, 0, NULL, '   ', 0, '', 0, 'Atentamente', 'Juan'), "
    "(3, 'P-3', 'Rivera', '2026-03-01', 'Hola', 9, NULL, NULL, NULL, "
    "NULL, 0, NULL, NULL, 0, NULL, 0, NULL, NULL), "
    "(4, 'P-4', 'Paysandú', '2026-03-10', 'Señores', 2, NULL, NULL, NULL, "
    "NULL, 0, NULL, 'Instalación', 40, NULL, 0, NULL, NULL)"_s,
    u"INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProCantidad, "
    "PreProMoneda) VALUES (1, 1, 10, 2, '$'), (1, 2, 1.5, 4, '$'), (2, 3, 1000, 1, 'U$S'), "
    "(3, 1, 1, 1, '$')"_s,
};

// The documents a statement lists (the keys of its document level), and
// those whose lines it reads.
QStringList documents(const CommandStatement &statement)
{
    // The statement's first child is the document level, and its first child links lines to
    // documents through parentColumn. That column therefore names the document id in each document
    // row.
    const CommandStatement &level = statement.children.at(0);
    const QString key = level.children.at(0).parentColumn;
    Recordset rows;
    // A failed open returns a marker instead of an empty list. An empty list would equal the
    // expected list of the rows that expect nothing, and those rows would pass.
    if (!AbrirRecordset(level.sql, rows, level.values))
        return {u"<failed>"_s};
    QStringList found;
    // Ids are kept in the order the query returns them, so the comparison also checks the "oldest
    // first" ordering.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        found.append(QString::number(rows.value(key).toInt()));
    CerrarRecordset(rows);
    return found;
}

// Reads the line level under the document level. Each line row gives its document's id through
// childColumn.
QStringList lineDocuments(const CommandStatement &statement)
{
    const CommandStatement &lines = statement.children.at(0).children.at(0);
    Recordset rows;
    if (!AbrirRecordset(lines.sql, rows, lines.values))
        return {u"<failed>"_s};
    QStringList found;
    // A document appears once per line here, in whatever order the lines come back.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        found.append(QString::number(rows.value(lines.childColumn).toInt()));
    CerrarRecordset(rows);
    // Removing duplicates and sorting makes the result a set of documents. criteria() sorts its
    // expected list the same way before it compares.
    found.removeDuplicates();
    std::sort(found.begin(), found.end());
    return found;
}

// pdftotext's -layout keeps each printed row on one text line, so patterns such as a product
// followed by its quantity, price and amount can match across columns. The "-" argument sends the
// text to standard output.
QString pdfToText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    // A timeout or a non-zero exit returns a marker text. Every "present" pattern then fails, and
    // the failure message shows the marker.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return u"<pdftotext failed>"_s;
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Dates in Spanish, numbers as an English-speaking user writes them.
ReportContext fixedContext()
{
    // The fields are: the program's current locale for dates, English (United States) for numbers,
    // and a fixed date. With the English number locale, layouts() expects "1,038.00" (comma
    // grouping, dot decimals). The fixed date keeps the quotes list's "abril de 2026" from
    // depending on the day the test runs.
    return {localeActual(), QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 4, 1)};
}


// The printed documents a report lists.
enum class Impreso { Venta, Devolucion, Presupuesto };

// What a printed document states: each line's amount, the total of its lines
// and, for a quote, its other costs' amounts and their total.
struct Cifras {
    // The amount of each line, as printed. These are read from bookmarks txtSubTotal1 to
    // txtSubTotalN, for example "8,03". A missing bookmark reads as an empty string.
    QStringList importes;
    // Read from txtTotalProductos for a quote and from txtSubTotal for a sale or a return.
    QString total;
    // Filled for quotes only, from txtImporte1 to txtImporte3.
    QStringList otros;
    // Filled for quotes only, from txtTotalManoDeObra.
    QString totalOtros;
};

// Each document stored for its kind, customer Acme, its lines on the fixture's
// products one after another, not printed yet; a quote's three other costs
// of 1.005 each. Ids from 1.
bool guardarDocumentos(Impreso impreso, const Documentos &documentos)
{
    // The two table names and the column prefix for each kind of document. The column names below
    // are built from this prefix.
    struct Tablas {
        const char *documentos;
        const char *lineas;
        const char *prefijo;
    };
    const Tablas t = impreso == Impreso::Venta        ? Tablas{"ventas", "ventas_productos", "Ven"}
        : impreso == Impreso::Devolucion ? Tablas{"ventas_devoluciones",
                                                  "ventas_devoluciones_productos", "Dev"}
                                         : Tablas{"presupuestos", "presupuestos_productos", "Pre"};
    const QString prefijo = QString::fromLatin1(t.prefijo);
    // Deletes the kind's lines and then its documents, including the fixture's. The ids then start
    // at 1, and the report's "GENERAL" amount covers only the documents given here.
    if (!ejecutar(u"DELETE FROM %1"_s.arg(QLatin1String(t.lineas)))
        || !ejecutar(u"DELETE FROM %1"_s.arg(QLatin1String(t.documentos))))
        return false;
    // Document d gets id d + 1. imprimir() is later called with the same ids.
    for (qsizetype d = 0; d < documentos.size(); ++d) {
        const int id = int(d + 1);
        // For a sale the statement becomes "INSERT INTO ventas (VenId, VenNumero, VenFecha, EmpId)
        // VALUES (?, ?, ?, 1)". A quote also gets its place, greeting and three named other costs
        // of 1.005 each.
        const QString documento
            = impreso == Impreso::Presupuesto
            ? u"INSERT INTO presupuestos (PreId, PreNumero, PreLugar, PreFecha, PreSaludo, EmpId, "
              "PreOtroConcepto1, PreOtroPrecio1, PreOtroConcepto2, PreOtroPrecio2, "
              "PreOtroConcepto3, PreOtroPrecio3) VALUES (?, ?, 'Salto', ?, 'Hola', 1, "
              "'Flete', 1.005, 'Seguro', 1.005, 'Armado', 1.005)"_s
            : u"INSERT INTO %1 (%2Id, %2Numero, %2Fecha, EmpId) VALUES (?, ?, ?, 1)"_s.arg(
                  QLatin1String(t.documentos), prefijo);
        // Document 1 becomes "Ven-1" (or "Dev-1", "Pre-1") dated 2026-03-02. Each later id is one
        // day later, so "oldest first" is the same order as the ids.
        if (!ejecutar(documento, {id, prefijo + u'-' + QString::number(id),
                                  QDate(2026, 3, 1).addDays(id)}))
            return false;
        // Sales and returns lines also get their ProFacturado column, set to 0. Quote lines are
        // written without it.
        const QString facturado = impreso == Impreso::Presupuesto
            ? QString()
            : u", %1ProFacturado"_s.arg(prefijo);
        // For a return the statement becomes "INSERT INTO ventas_devoluciones_productos (DevId,
        // ProId, DevProCantidad, DevProPrecio, DevProMoneda, DevProFacturado) VALUES (?, ?, ?, ?,
        // '$', 0)".
        const QString linea = u"INSERT INTO %1 (%2Id, ProId, %2ProCantidad, %2ProPrecio, "
                              "%2ProMoneda%3) VALUES (?, ?, ?, ?, '$'%4)"_s
                                  .arg(QLatin1String(t.lineas), prefijo, facturado,
                                       facturado.isEmpty() ? QString() : u", 0"_s);
        // Line l uses product l + 1: Agua, Tornillo and then Xilofón. This is the order
        // reportsReadAsTheirDocuments expects, so a document holds at most the fixture's three
        // products.
        for (qsizetype l = 0; l < documentos.at(d).size(); ++l) {
            const auto &[cantidad, precio] = documentos.at(d).at(l);
            if (!ejecutar(linea, {id, int(l + 1), cantidad, precio}))
                return false;
        }
    }
    return true;
}

// The document printed as the program prints it, into `carpeta`: a sale's or
// a return's through its template and a print command that keeps what it is
// sent; a quote's written from its template. Its figures, read back from its
// bookmarks; nothing when it could not be printed.
std::optional<Cifras> imprimir(Impreso impreso, int id, int lineas, const QTemporaryDir &carpeta)
{
    // The file the figures are read back from. For a quote it is the generated document; for a
    // sale or return it is the target of the send command.
    const QString registro = carpeta.filePath(u"impreso%1.docx"_s.arg(id));
    if (impreso == Impreso::Presupuesto) {
        DatosDocumentoPresupuesto datos;
        datos.numero = u"Pre-%1"_s.arg(id);
        datos.conceptos = {u"Flete"_s, u"Seguro"_s, u"Armado"_s};
        datos.importes = {u"1.005"_s, u"1.005"_s, u"1.005"_s};
        // Stored lines are loaded by quote id. Missing lines, or a result from generar that tests
        // true, give no figures.
        const auto guardadas = DocumentoPresupuesto::lineasGuardadas(id);
        if (!guardadas
            || DocumentoPresupuesto::generar(archivoPrograma(u"presupuesto.dotx"_s), registro,
                                             datos, *guardadas))
            return std::nullopt;
    } else {
        const bool devolucion = impreso == Impreso::Devolucion;
        const QString plantilla = devolucion ? u"devolucion.dotx"_s : u"factura.dotx"_s;
        // QFile::copy does not overwrite an existing file, so the copy left by an earlier document
        // is removed first.
        QFile::remove(carpeta.filePath(plantilla));
        QFile::copy(archivoPrograma(plantilla), carpeta.filePath(plantilla));
        // The convert script copies the document unchanged to <folder>/<name>.pdf. The send script
        // copies its first argument to its second.
        const QString convertir = carpeta.filePath(u"convertir.sh"_s);
        const QString enviar = carpeta.filePath(u"imprimir.sh"_s);
        // The same two commands print every document of the folder: written once.
        if (!QFile::exists(enviar)) {
            test::escribirGuion(convertir,
                                "#!/bin/sh\ncp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
            test::escribirGuion(enviar, "#!/bin/sh\ncp \"$1\" \"$2\"\n");
        }
        // Points the program's database folder at the temporary folder, where the template was
        // just copied. The caller restores the earlier value.
        estado().CarpetaBaseDatos = carpeta.path();
        // {archivo} and {carpeta} in the command texts are filled by the printing. The send
        // command's last argument is registro, so what is sent ends up there for reading back.
        ImpresionVenta impresion(*ConexionPrincipal(),
                                 devolucion ? ImpresionVenta::Clase::DevolucionVenta
                                            : ImpresionVenta::Clase::Venta,
                                 {convertir + u" {archivo} {carpeta}"_s,
                                  enviar + u" {archivo} "_s + registro});
        // The print call's result tests true when printing failed, and then there are no figures.
        if (impresion.imprimir({id, u"Contado"_s, QString::number(id), u"Acme"_s, u"1-2"_s,
                                u"Calle 1"_s, QDate(2026, 3, 2)}))
            return std::nullopt;
    }
    // Bookmark name to its text. Every figure below is read as printed, not recomputed.
    const QHash<QString, QString> marcadores = test::textosDeMarcadores(registro);
    Cifras cifras;
    for (int i = 1; i <= lineas; ++i)
        cifras.importes.append(marcadores.value(u"txtSubTotal%1"_s.arg(i)));
    if (impreso == Impreso::Presupuesto) {
        cifras.total = marcadores.value(u"txtTotalProductos"_s);
        for (int k = 1; k <= 3; ++k)
            cifras.otros.append(marcadores.value(u"txtImporte%1"_s.arg(k)));
        cifras.totalOtros = marcadores.value(u"txtTotalManoDeObra"_s);
    } else {
        cifras.total = marcadores.value(u"txtSubTotal"_s);
    }
    return cifras;
}

// Cents as the Spanish reports print them, grouped in thousands.
QString agrupado(long long centimos)
{
    // Converts cents to units and formats them with two decimals in Spanish, with "." grouping and
    // "," decimals. For example, 1234567 cents reads "12.345,67" and 202 reads "2,02".
    return QLocale(QLocale::Spanish).toString(double(centimos) / 100.0, 'f', 2);
}

// Starts from a default filter and lets the caller set only the criteria a row tests. remitos()
// and ventas() below do the same for their filters.
FiltroReporteCompras compras(std::function<void(FiltroReporteCompras &)> set)
{
    FiltroReporteCompras made;
    set(made);
    return made;
}

FiltroReporteRemitos remitos(std::function<void(FiltroReporteRemitos &)> set)
{
    FiltroReporteRemitos made;
    set(made);
    return made;
}

FiltroReporteVentas ventas(std::function<void(FiltroReporteVentas &)> set)
{
    FiltroReporteVentas made;
    set(made);
    return made;
}

} // namespace

// Each data row runs against one engine. init() gives it the fixture, and cleanup() closes
// whatever report viewers the row left open.
class TestReportesDocumentos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

private slots:
    void initTestCase()
    {
        // Installs the schema once per engine and keeps each engine's error by name. init() then
        // fails every row of a broken engine with its message.
        m_installErrors = test::instalarEsquemaEnCadaMotor();
        FormRegistry &forms = FormRegistry::instance();
        // Opening "dtrFacturas" by name builds a viewer over the unfiltered purchases definition.
        // filterDoesNotOutliveItsOpening relies on this.
        forms.registerForm(u"dtrFacturas"_s, [] { return viewerOf(dtrFacturas()); });
        estado().IdiomaActual = 1;
    }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        // An engine whose schema failed to install fails here, before any table is touched.
        const QString error = m_installErrors.value(engine.name);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexion(engine.dataSource);
        // Tables are emptied and refilled for every row, so updates made by an earlier row never
        // carry over.
        for (const QString &table : tables)
            QVERIFY(ejecutar(u"DELETE FROM "_s + table));
        for (const QString &sql : fixture)
            QVERIFY(ejecutar(sql));
        // Drops the data environment kept from the previous row and points dtrAdedi at this row's
        // engine.
        test::soltarEntornoDeDatos();
        dtrAdedi().setDataSource(engine.dataSource, QString());
        // Any warning matching this pattern fails the row, so a message box the program raises
        // cannot go unnoticed.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        // Deletes any of the three single-name viewers still open, so ReportViewer::find in the
        // next row cannot see a stale one.
        for (const QString &layout : {u"dtrFacturas"_s, u"dtrRemito"_s, u"dtrPresupuesto"_s}) {
            if (ReportViewer *viewer = ReportViewer::find(layout))
                delete viewer;
        }
        // Releases the data environment before closing the connection it uses.
        test::soltarEntornoDeDatos();
        CerrarConexion();
    }

    // ------------------------------------------------------------- statements

    void criteria_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Builder>("statement");
        QTest::addColumn<QStringList>("expected");
        // The fixture's dates that the rows use as bounds. For example, purchases fall on the 1st,
        // 10th, 20th (two) and 25th of March 2026.
        const QDate d1(2026, 3, 1);
        const QDate d5(2026, 3, 5);
        const QDate d9(2026, 3, 9);
        const QDate d10(2026, 3, 10);
        const QDate d14(2026, 3, 14);
        const QDate d15(2026, 3, 15);
        const QDate d20(2026, 3, 20);
        for (const TestEngine &engine : test::testEngines()) {
            // The filter's type picks the query at compile time. The filter is captured by value,
            // so the statement is built in criteria(), on the row's open connection.
            const auto row = [&](const char *name, const auto &filter, const char *expected) {
                using Filter = std::decay_t<decltype(filter)>;
                Builder build;
                if constexpr (std::is_same_v<Filter, FiltroReporteCompras>)
                    build = [filter] { return ConsultasDocumentos::compras(filter); };
                else if constexpr (std::is_same_v<Filter, FiltroReporteRemitos>)
                    build = [filter] { return ConsultasDocumentos::remitos(filter); };
                else
                    build = [filter] { return ConsultasDocumentos::ventas(filter); };
                // The expected ids are split on spaces, so "" becomes an empty list: no document
                // kept.
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << build
                    << QString::fromUtf8(expected).split(u' ', Qt::SkipEmptyParts);
            };
            using C = FiltroReporteCompras;
            using R = FiltroReporteRemitos;
            using V = FiltroReporteVentas;

            // Purchase 4 has supplier 0 and is never listed. The others come in date order.
            row("purchases: no criterion lists those with a supplier, oldest first",
                C{}, "1 2 3 5");
            // From the 10th: purchases 2 (10th), 3 (20th) and 5 (25th). Purchase 4 (20th) is left
            // out because it has no supplier.
            row("purchases: from a day, that day included",
                compras([&](C &f) { f.desde = d10; }), "2 3 5");
            row("purchases: up to a day, that day included",
                compras([&](C &f) { f.hasta = d10; }), "1 2");
            row("purchases: from and to the same day",
                compras([&](C &f) { f.desde = d20; f.hasta = d20; }), "3");
            // "FACTURA ñ" matches "Factura Ñ", so the comparison ignores letter case for letters
            // beyond A to Z too.
            row("purchases: document type, letter case aside, beyond A to Z",
                compras([](C &f) { f.tipoDocumento = u"FACTURA ñ"_s; }), "2");
            // The blanks are trimmed and the quote is taken as part of the text, so "F'2" is
            // found.
            row("purchases: number with blanks around it and a quote",
                compras([](C &f) { f.numero = u"  F'2 "_s; }), "2");
            row("purchases: number with an underscore is that number only",
                compras([](C &f) { f.numero = u"F_3"_s; }), "3");
            // As a wildcard, "F%" would keep 1, 2, 3 and 5. Taken literally, it appears only in
            // F%4, which has no supplier.
            row("purchases: a wildcard in a number is a character",
                compras([](C &f) { f.numero = u"F%"_s; }), "");
            row("purchases: blank number sets no criterion",
                compras([](C &f) { f.numero = u"   "_s; }), "1 2 3 5");
            row("purchases: supplier",
                compras([](C &f) { f.empId = 1; }), "1 2");
            // A supplier id of 0 is a criterion that matches no document; it is not the same as
            // setting no criterion.
            row("purchases: cancelled supplier pick keeps nothing",
                compras([](C &f) { f.empId = 0; }), "");
            row("purchases: product",
                compras([](C &f) { f.proId = 2; }), "1 2");
            // Supplier 1 keeps 1 and 2, product 2 keeps 1 and 2, and from the 5th keeps 2, 3 and
            // 5. Only 2 meets all three.
            row("purchases: supplier, product and date together",
                compras([&](C &f) { f.empId = 1; f.proId = 2; f.desde = d5; }), "2");
            // Type "Factura A" keeps 1, 3, 4 and 5. Up to the 20th leaves 1, 3 and 4. Purchase 4
            // has no supplier, which leaves 1 and 3.
            row("purchases: type and last day together",
                compras([&](C &f) { f.tipoDocumento = u"Factura A"_s; f.hasta = d20; }),
                "1 3");

            // Unlike purchases and sales, notes are listed without a customer (note 2) and without
            // a sector (note 3).
            row("notes: no criterion lists them all, without customer or sector too",
                R{}, "1 2 3 4");
            row("notes: one day",
                remitos([&](R &f) { f.desde = d9; f.hasta = d9; }), "3 4");
            row("notes: from the first day",
                remitos([&](R &f) { f.desde = d1; }), "1 2 3 4");
            // "r'3" finds "R'3": the number comparison ignores case and keeps the quote.
            row("notes: number with a quote",
                remitos([](R &f) { f.numero = u"r'3"_s; }), "3");
            row("notes: customer",
                remitos([](R &f) { f.empId = 2; }), "1 4");
            // Note 2 has customer 0, yet a customer pick of 0 keeps no note.
            row("notes: cancelled customer pick keeps nothing, not even notes without one",
                remitos([](R &f) { f.empId = 0; }), "");
            // " ANA " is trimmed and found inside "Ana Pérez" and "ana", so both notes 1 and 4
            // match.
            row("notes: requester contained, letter case aside",
                remitos([](R &f) { f.solicitante = u" ANA "_s; }), "1 4");
            row("notes: requester with a quote",
                remitos([](R &f) { f.solicitante = u"'"_s; }), "3");
            row("notes: product",
                remitos([](R &f) { f.proId = 1; }), "1 2");
            // Lot 2 is on note 2's Agua line. Note 1's Agua line took lot 1.
            row("notes: product and the lot its line took",
                remitos([](R &f) { f.proId = 1; f.lotId = 2; }), "2");
            row("notes: product and its other lot",
                remitos([](R &f) { f.proId = 1; f.lotId = 1; }), "1");
            // Lot 1 belongs to product 1, so no line has both product 2 and lot 1.
            row("notes: a lot of another product keeps nothing",
                remitos([](R &f) { f.proId = 2; f.lotId = 1; }), "");
            // "sn-10" is contained in "SN-100 SN-101" with the case ignored.
            row("notes: serial number contained",
                remitos([](R &f) { f.numSerie = u"sn-10"_s; }), "1");
            // As a wildcard, "_" would match any serial number. Literally, it appears only in note
            // 2's "SN_200".
            row("notes: underscore in a serial number is a character",
                remitos([](R &f) { f.numSerie = u"_"_s; }), "2");
            // Literally, "%" appears only in note 3's "50% off".
            row("notes: percent sign in a serial number is a character",
                remitos([](R &f) { f.numSerie = u"%"_s; }), "3");
            row("notes: sector",
                remitos([](R &f) { f.secId = 1; }), "1 2");
            // Sector 1 keeps 1 and 2, product 1 keeps 1 and 2, and "SN_" is literal in note 2
            // only.
            row("notes: sector, product and serial number together",
                remitos([](R &f) { f.secId = 1; f.proId = 1; f.numSerie = u"SN_"_s; }), "2");
            // Customer 2 keeps 1 and 4. "pérez" matches "Ana Pérez" only.
            row("notes: customer and requester together",
                remitos([](R &f) { f.empId = 2; f.solicitante = u"pérez"_s; }), "1");

            // Sale 3 has customer 0 and is not listed.
            row("sales: no criterion lists those with a customer", V{}, "1 2");
            // Sales 2 and 3 fall on the 15th, but sale 3 has no customer.
            row("sales: from a day", ventas([&](V &f) { f.desde = d15; }), "2");
            row("sales: up to the day before", ventas([&](V &f) { f.hasta = d14; }), "1");
            row("sales: number with blanks", ventas([](V &f) { f.numero = u" v-2 "_s; }), "2");
            // No-break spaces are trimmed like blanks.
            row("sales: number with no-break spaces around it",
                ventas([](V &f) { f.numero = u"\u00a0V-2\u00a0"_s; }), "2");
            // Zero-width characters are no blanks, and the filter's comparison
            // keeps them on every engine (MariaDB's collation would pass over them).
            row("sales: number with a zero-width space after it",
                ventas([](V &f) { f.numero = u"V-2\u200b"_s; }), "");
            row("notes: number with a byte-order mark before it",
                remitos([](R &f) { f.numero = u"\ufeffR'3"_s; }), "");
            row("sales: customer", ventas([](V &f) { f.empId = 3; }), "2");
            row("sales: cancelled customer pick keeps nothing",
                ventas([](V &f) { f.empId = 0; }), "");
            // Product 1 is in sales 1 and 3, and sale 3 has no customer.
            row("sales: product", ventas([](V &f) { f.proId = 1; }), "1");
            row("sales: product and customer that do not meet",
                ventas([](V &f) { f.proId = 1; f.empId = 3; }), "");
        }
    }
    void criteria()
    {
        QFETCH(Builder, statement);
        QFETCH(QStringList, expected);
        // Builds the statement now, after init() has connected to this row's engine.
        const CommandStatement built = statement();
        QCOMPARE(documents(built), expected);
        // Without a criterion every line is read; with one, only those of
        // the documents listed (note 4 and purchase 5 have none).
        if (!built.children.at(0).sql.contains(u" WHERE "_s))
            return;
        // The lines read should belong to exactly the listed documents that have lines. Note 4 and
        // purchase 5 have none. Purchase 4 is never listed, so removing "4" only affects notes.
        QStringList expectedLines = expected;
        expectedLines.removeAll(u"4"_s);
        expectedLines.removeAll(u"5"_s);
        // Sorted, as lineDocuments() returns its ids.
        std::sort(expectedLines.begin(), expectedLines.end());
        QCOMPARE(lineDocuments(built), expectedLines);
    }

    // ---------------------------------------------------------------- layouts

    void layouts_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Definition>("definition");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        for (const TestEngine &engine : test::testEngines()) {
            // "present" entries are regular expressions matched against the PDF text. "absent"
            // entries are plain substrings that must not occur.
            const auto row = [&](const char *name, Definition definition, QStringList present,
                                 QStringList absent) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << definition << present << absent;
            };
            // The totals are 26.00 (F-1: 20 + 6) and 1,000.00 (F_3). GENERAL is 26 + 7 + 1000 + 5
            // = 1,038 over every purchase. The report covers 4 documents and 2 + 4 + 1 + 1 = 8
            // units, and its amount 1,033 leaves out F%4's 5.
            row("purchases, all",
                [] { return dtrFacturas(); },
                {u"LISTADO DE COMPRAS"_s, u"F-1"_s, u"F'2"_s, u"F_3"_s, u"F-5"_s,
                 u"Primera compra"_s, u"Acme"_s, u"Beta"_s, u"O'Brien"_s, u"Xilofón"_s,
                 u"1-mar-26"_s, u"Total:\\s+26.00"_s, u"Total:\\s+1,000.00"_s,
                 u"IMPORTE TOTAL DE COMPRAS \\(GENERAL\\):\\s+1,038.00"_s,
                 u"CANTIDAD COMPRAS \\(DOCUMENTOS\\):\\s+4\\b"_s,
                 u"CANTIDAD TOTAL DE INGRESOS:\\s+8.00"_s,
                 u"IMPORTE TOTAL DE COMPRAS \\(REPORTE\\):\\s+1,033.00"_s},
                {u"F%4"_s});
            // For supplier 1, REPORTE is 26 + 7 = 33 over 2 + 4 + 1 = 7 units, while GENERAL still
            // covers every purchase.
            row("purchases of one supplier: the GENERAL amount stays",
                [] {
                    return dtrFacturas(compras([](FiltroReporteCompras &f) { f.empId = 1; }));
                },
                {u"F-1"_s, u"F'2"_s,
                 u"IMPORTE TOTAL DE COMPRAS \\(GENERAL\\):\\s+1,038.00"_s,
                 u"CANTIDAD COMPRAS \\(DOCUMENTOS\\):\\s+2\\b"_s,
                 u"CANTIDAD TOTAL DE INGRESOS:\\s+7.00"_s,
                 u"IMPORTE TOTAL DE COMPRAS \\(REPORTE\\):\\s+33.00"_s},
                {u"F_3"_s, u"F-5"_s, u"Beta"_s});
            // The amount is 30 + 17 + 4 = 51 over 10 + 6 + 2 = 18 units. REPORTE equals GENERAL
            // because every note is listed, and note 4, which has no lines, still counts as a
            // document.
            row("delivery notes, all, one without a customer",
                [] { return dtrRemitos2(); },
                {u"LISTADO DE REMITOS"_s, u"R-1"_s, u"R-2"_s, u"R'3"_s, u"R-4"_s,
                 u"Ana Pérez"_s, u"Juan"_s, u"O'Neill"_s, u"Frágil"_s, u"SN-100 SN-101"_s,
                 u"P-7"_s, u"H-1"_s, u"Depósito"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(GENERAL\\):\\s+51.00"_s,
                 u"CANTIDAD DE REMITOS:\\s+4\\b"_s,
                 u"CANTIDAD TOTAL DE EGRESOS:\\s+18.00"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(REPORTE\\):\\s+51.00"_s},
                {});
            // Note 2 is listed with both of its lines, not only the lot 2 line: total 15 + 2 = 17
            // over 5 + 1 units.
            row("delivery notes of a product's lot",
                [] {
                    return dtrRemitos2(remitos([](FiltroReporteRemitos &f) {
                        f.proId = 1;
                        f.lotId = 2;
                    }));
                },
                {u"R-2"_s, u"Total:\\s+17.00"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(GENERAL\\):\\s+51.00"_s,
                 u"CANTIDAD DE REMITOS:\\s+1\\b"_s,
                 u"CANTIDAD TOTAL DE EGRESOS:\\s+6.00"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(REPORTE\\):\\s+17.00"_s},
                {u"R-1"_s, u"R'3"_s, u"R-4"_s});
            // Note 2's total is 3 × 5 + 2 × 1 = 17. A single note prints no grand totals.
            row("one delivery note, without a customer, no grand totals",
                [] { return dtrRemito(2); },
                {u"REMITO"_s, u"R-2"_s, u"Juan"_s, u"SN_200"_s, u"Tornillo"_s,
                 u"Total:\\s+17.00"_s},
                {u"R-1"_s, u"GENERAL"_s, u"CANTIDAD"_s});
            // Note 1's total is 3 × 10 = 30. The customer and the observations are expected absent
            // from this layout.
            row("one delivery note as a sale",
                [] { return dtrVenta(1); },
                {u"VENTA"_s, u"R-1"_s, u"P-7"_s, u"Ventas"_s, u"Total:\\s+30.00"_s},
                {u"R-2"_s, u"O'Brien"_s, u"Frágil"_s, u"GENERAL"_s});
            // GENERAL is 12 + 20 + 1 = 33. V-3 has no customer and is not listed, so REPORTE is
            // 32, over 3 + 1 + 2 = 6 units.
            row("sales, all",
                [] { return dtrVentas2(); },
                {u"LISTADO DE VENTAS"_s, u"V-1"_s, u"V-2"_s, u"O'Brien"_s, u"Beta"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(GENERAL\\):\\s+33.00"_s,
                 u"CANTIDAD REMITOS:\\s+2\\b"_s,
                 u"CANTIDAD TOTAL DE EGRESOS:\\s+6.00"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(REPORTE\\):\\s+32.00"_s},
                {u"V-3"_s});
            // Filtered by Tornillo, V-2 is listed with all its lines: 10 × 1 + 5 × 2 = 20.
            row("sales of a product",
                [] {
                    return dtrVentas2(ventas([](FiltroReporteVentas &f) { f.proId = 2; }));
                },
                {u"V-2"_s, u"CANTIDAD REMITOS:\\s+1\\b"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(REPORTE\\):\\s+20.00"_s},
                {u"V-1"_s});
            // The single sales return comes to 4 × 1 = 4. The purchase return is not expected in
            // this list.
            row("sales returns",
                [] { return dtrVentasDevoluciones2(); },
                {u"LISTADO DE DEVOLUCIONES"_s, u"DV-1"_s, u"O'Brien"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(GENERAL\\):\\s+4.00"_s,
                 u"CANTIDAD REMITOS:\\s+1\\b"_s},
                {u"DC-1"_s});
            // The purchase return comes to 2 × 1.5 = 3.
            row("purchase returns, and no sales return",
                [] { return dtrFacturasDevoluciones2(); },
                {u"LISTADO DE DEVOLUCIONES"_s, u"DC-1"_s, u"Acme"_s, u"Tornillo"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(GENERAL\\):\\s+3.00"_s,
                 u"CANTIDAD REMITOS:\\s+1\\b"_s,
                 u"IMPORTE TOTAL DE EGRESOS \\(REPORTE\\):\\s+3.00"_s},
                {u"DV-1"_s});
            // Oldest first; "Otros costos" only over a quote with a concept
            // filled; other amounts whole, their total as stored.
            row("quotes, all",
                [] { return dtrPresupuestos2(); },
                {u"LISTADO DE PRESUPUESTOS"_s, u"(?s)Salto.*Montevideo.*Paysandú"_s,
                 u"Estimados Acme"_s, u"Hola Beta"_s, u"Señores O'Brien"_s,
                 u"Primer párrafo"_s, u"Segundo"_s, u"Oferta"_s,
                 u"A-1\\s+Agua\\s+2.00\\s+Botella\\s+\\$\\s+10.00\\s+20.00"_s,
                 u"Tornillo"_s, u"Xilofón"_s, u"Total:\\s+26.00"_s, u"Total:\\s+1000.00"_s,
                 u"(?s)Hola Beta((?!Otros costos).)*Estimados Acme"_s,
                 u"Otros costos\\s+Flete\\s+150\\s+U\\$S\\s+0\\s+0\\s+150.25\\b"_s,
                 u"(?s)Señores O'Brien((?!Total:).)*Total:\\s+0.00"_s,
                 u"Otros costos\\s+0\\s+Instalación\\s+40\\s+0\\s+40\\b"_s,
                 u"Saludos cordiales"_s, u"Ana Pérez"_s, u"Atentamente"_s,
                 u"abril de 2026"_s},
                {u"Rivera"_s, u"Otros costos:"_s, u"Productos:"_s});
            // Unlike the list, the single quote prints its other costs with two decimals: Flete
            // 150.25 and two empty costs of 0.00, for a total of 150.25.
            row("one quote with an other cost",
                [] { return dtrPresupuesto(1); },
                {u"PRESUPUESTO"_s, u"Montevideo\\s+5 de marzo de 2026"_s,
                 u"Estimados Acme"_s, u"Productos:"_s, u"Agua"_s, u"Total:\\s+26.00"_s,
                 u"Otros costos:\\s+Flete\\s+150.25\\s+U\\$S\\s+0.00\\s+0.00\\s+"
                 u"Total:\\s+150.25"_s,
                 u"Saludos cordiales"_s, u"Ana Pérez"_s},
                {u"LISTADO"_s, u"Salto"_s, u"Paysandú"_s, u"abril"_s});
            // Quote 2's second concept is only blanks, so all three other costs print 0.00.
            row("one quote without other costs",
                [] { return dtrPresupuesto(2); },
                {u"PRESUPUESTO"_s, u"Hola Beta"_s, u"Xilofón"_s, u"Total:\\s+1000.00"_s,
                 u"Otros costos:\\s+0.00\\s+0.00\\s+0.00\\s+Total:\\s+0.00"_s},
                {u"Montevideo"_s, u"Flete"_s});
            // Both "GENERAL" amounts appear: 51.00 over notes and 1,038.00 over purchases, with
            // note R-4 and purchase F%4 listed too.
            row("purchases and delivery notes",
                [] { return dtrFacturasRemitos(); },
                {u"LISTADO DE MOVIMIENTOS"_s, u"Remito"_s, u"Compra"_s, u"R-4"_s, u"F%4"_s,
                 u"IMPORTE TOTAL \\(GENERAL\\):\\s+51.00"_s,
                 u"IMPORTE TOTAL \\(GENERAL\\):\\s+1,038.00"_s},
                {});
        }
    }
    void layouts()
    {
        QFETCH(Definition, definition);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const ReportDefinition made = definition();
        const QString path = test::testRoot() + u"/documentos.pdf"_s;
        // A PDF left by an earlier row cannot satisfy this row's checks if rendering writes
        // nothing.
        QFile::remove(path);
        const bool written = renderToPdf(made.layout, made.data, path, fixedContext());
        // The definition's close hook runs before QVERIFY can return early, so a failed render
        // still runs it.
        if (made.options.onClosed)
            made.options.onClosed();
        QVERIFY(written);
        const QString text = pdfToText(path);
        for (const QString &wanted : present) {
            QVERIFY2(QRegularExpression(wanted).match(text).hasMatch(),
                     qPrintable(wanted + u" not in:\n"_s + text));
        }
        for (const QString &unwanted : absent)
            QVERIFY2(!text.contains(unwanted), qPrintable(unwanted + u" in:\n"_s + text));
    }

    // Every document layout over amounts and quantities at the limits the
    // program stores, and descriptions as long as their columns: every figure
    // printed, the lines' sub totals and the sums over them too, reads whole,
    // and every line as laid out, whole or ended by "…".
    void largestValuesPrintWhole_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Definition>("definition");
        // The amount is substituted as text into the UPDATE statements below.
        QTest::addColumn<QString>("amount"); // as SQL writes it
        const QList<std::pair<const char *, Definition>> layouts{
            {"purchases", [] { return dtrFacturas(); }},
            {"purchase returns", [] { return dtrFacturasDevoluciones2(); }},
            {"delivery notes", [] { return dtrRemitos2(); }},
            {"one delivery note", [] { return dtrRemito(1); }},
            {"one delivery note as a sale", [] { return dtrVenta(1); }},
            {"sales", [] { return dtrVentas2(); }},
            {"sales returns", [] { return dtrVentasDevoluciones2(); }},
            {"quotes", [] { return dtrPresupuestos2(); }},
            {"one quote", [] { return dtrPresupuesto(1); }},
            {"purchases and delivery notes", [] { return dtrFacturasRemitos(); }},
        };
        // One row per engine, layout and largest amount.
        for (const TestEngine &engine : test::testEngines()) {
            for (const auto &[layout, definition] : layouts) {
                for (const auto &[name, amount] : test::largestAmounts())
                    QTest::addRow("%s: %s, %s", qPrintable(engine.name), layout, qPrintable(name))
                        << engine << definition << amount;
            }
        }
    }
    void largestValuesPrintWhole()
    {
        QFETCH(Definition, definition);
        QFETCH(QString, amount);
        // Every quantity, price and cost the layouts read is set to the same amount, so every sub
        // total and sum is as large as the data allows.
        QStringList statements{
            u"UPDATE facturas_productos SET FacProCosto = %1, FacProCantidad = %1"_s,
            u"UPDATE facturas_devoluciones_productos SET DevProPrecio = %1, DevProCosto = %1, "
            "DevProCantidad = %1"_s,
            u"UPDATE remitos_productos SET RemProPrecio = %1, RemProCantidad = %1"_s,
            u"UPDATE ventas_productos SET VenProPrecio = %1, VenProCantidad = %1"_s,
            u"UPDATE ventas_devoluciones_productos SET DevProPrecio = %1, DevProCantidad = %1"_s,
            u"UPDATE presupuestos_productos SET PreProPrecio = %1, PreProCantidad = %1"_s,
            u"UPDATE presupuestos SET PreOtroPrecio1 = %1, PreOtroPrecio2 = %1, "
            "PreOtroPrecio3 = %1"_s};
        for (QString &statement : statements)
            statement = statement.arg(amount);
        // Adds statements that fill descriptions as long as their columns.
        statements += test::longDescriptionStatements(
            {{"productos", "ProId", "ProDescripcion", 100, 3},
             {"contactos", "EmpId", "EmpNombreFantasia", 30, 3},
             {"sectores", "SecId", "SecDescripcion", 50, 2},
             {"facturas", "FacId", "FacDescripcion", 255, 5},
             {"remitos", "RemId", "RemObservaciones", 255, 4},
             {"presupuestos", "PreId", "PreDescripcion1", 400, 4},
             {"presupuestos", "PreId", "PreOtroConcepto1", 255, 4}});
        // A failing statement fails the row and shows its text.
        for (const QString &statement : statements)
            QVERIFY2(ejecutar(statement), qPrintable(statement));

        const ReportDefinition made = definition();
        const QString path = test::testRoot() + u"/limites.pdf"_s;
        QFile::remove(path);
        const bool written = renderToPdf(made.layout, made.data, path, fixedContext());
        if (made.options.onClosed)
            made.options.onClosed();
        QVERIFY(written);
        // The page model is laid out a second time. The close hook runs again after it, as it did
        // after the render.
        const PageModel model = test::layOutForPdf(made, fixedContext());
        if (made.options.onClosed)
            made.options.onClosed();
        const QString printed = pdfToText(path);
        // Checks that each figure in the model appears whole in the PDF text, and that each line
        // appears as laid out.
        const QStringList wrong
            = test::figuresNotWhole(model, printed) + test::linesNotPrinted(model, printed);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Makes sure the rows produced figures of at least 12 digits, so the whole-print check was
        // made on large numbers.
        QVERIFY(test::mostDigits(model) >= 12);
    }

    // A sale of three units at a price with half a cent: the report's line
    // and total read as the sale's invoice prints them, in Spanish.
    void halfCentPriceReadsAsPrinted_data() { test::addEngineRows(); }
    void halfCentPriceReadsAsPrinted()
    {
        // 3 × 2.675 = 8.025, which the invoice prints as 8,03. The price prints as 2,68.
        QVERIFY(ejecutar(u"UPDATE ventas_productos SET VenProPrecio = 2.675, VenProCantidad = 3 "
                         "WHERE VenId = 1"_s));
        // Product 1 is in sales 1 and 3, and sale 3 has no customer, so only V-1 is listed.
        const ReportDefinition made
            = dtrVentas2(ventas([](FiltroReporteVentas &f) { f.proId = 1; }));
        const QString path = test::testRoot() + u"/medio-centavo.pdf"_s;
        QFile::remove(path);
        // Uses the program's current context, so the figures read in Spanish with decimal commas.
        const bool written = renderToPdf(made.layout, made.data, path, ReportContext::current());
        if (made.options.onClosed)
            made.options.onClosed();
        QVERIFY(written);
        const QString text = pdfToText(path);
        // The expected amount comes from the same printed-amount rule the invoice uses. It is
        // pinned to "8,03" so both checks below test that value.
        const QString subtotal = ImporteImpreso::producto(3, 2.675).texto();
        QCOMPARE(subtotal, u"8,03"_s);
        for (const QString &wanted :
             {u"Agua\\s+3,00\\s+2,68\\s+"_s + subtotal + u"\\s"_s, u"Total:\\s+"_s + subtotal}) {
            QVERIFY2(QRegularExpression(wanted).match(text).hasMatch(),
                     qPrintable(wanted + u" not in:\n"_s + text));
        }
    }

    // The reports beside the printed documents, in Spanish: each line's
    // amount and each document's total read in the report as on the sale's
    // invoice, the return's document and the quote; the report's totals, and
    // its "GENERAL" amount over every document, are the sums of the figures
    // printed above them, as the documents sum theirs; a quote's other costs
    // total as on the quote.
    void reportsReadAsTheirDocuments_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // The kind is carried as an int, since Impreso has no meta-type declaration.
        QTest::addColumn<int>("impreso");
        QTest::addColumn<Documentos>("documentos");
        // Each case has its half cents on the lines. For example: 3 × 0.335 = 1.005, 7 × 0.145 =
        // 1.015, 5 × 1.005 = 5.025, and a third of a unit at 0.015 gives 0.005.
        const QList<std::pair<const char *, Documentos>> casos{
            {"two documents of 1.005", {{{1, 1.005}}, {{1, 1.005}}}},
            {"half cents on three lines", {{{3, 0.335}, {7, 0.145}, {5, 1.005}}}},
            {"a third of a unit at 0.015", {{{1.0 / 3, 0.015}}}},
            {"a typed 0.333333333333333 at 0.015", {{{0.333333333333333, 0.015}}}},
        };
        const QList<std::pair<const char *, Impreso>> impresos{
            {"sale", Impreso::Venta},
            {"sales return", Impreso::Devolucion},
            {"quote", Impreso::Presupuesto}};
        // One row per engine, kind and case.
        for (const TestEngine &engine : test::testEngines()) {
            for (const auto &[impresoNombre, impreso] : impresos) {
                for (const auto &[caso, documentos] : casos)
                    QTest::addRow("%s: %s, %s", qPrintable(engine.name), impresoNombre, caso)
                        << engine << int(impreso) << documentos;
            }
        }
    }
    void reportsReadAsTheirDocuments()
    {
        QFETCH(int, impreso);
        QFETCH(Documentos, documentos);
        const Impreso clase = Impreso(impreso);
        // Replaces the kind's documents with the case's documents, ids 1 onward.
        QVERIFY(guardarDocumentos(clase, documentos));
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        // imprimir() changes the database folder. The guard restores it even when a QVERIFY
        // returns early.
        const QString carpetaAntes = estado().CarpetaBaseDatos;
        const auto restaurar
            = qScopeGuard([carpetaAntes] { estado().CarpetaBaseDatos = carpetaAntes; });
        QList<Cifras> impresas;
        // Prints each document through the program and keeps its figures as read back from the
        // printed file.
        for (qsizetype d = 0; d < documentos.size(); ++d) {
            const std::optional<Cifras> cifras
                = imprimir(clase, int(d + 1), int(documentos.at(d).size()), carpeta);
            QVERIFY(cifras);
            impresas.append(*cifras);
        }

        // Each report is written to the same path, which is removed first. The close hook runs
        // before the result is checked.
        const auto pdf = [](const ReportDefinition &made) {
            const QString path = test::testRoot() + u"/como-impreso.pdf"_s;
            QFile::remove(path);
            const bool written
                = renderToPdf(made.layout, made.data, path, ReportContext::current());
            if (made.options.onClosed)
                made.options.onClosed();
            return written ? pdfToText(path) : u"<not written>"_s;
        };
        const auto contiene = [](const QString &text, const QString &wanted) {
            return QRegularExpression(wanted).match(text).hasMatch();
        };
        const QStringList productos{u"Agua"_s, u"Tornillo"_s, u"Xilofón"_s};
        const QString text = pdf(clase == Impreso::Venta        ? dtrVentas2()
                                 : clase == Impreso::Devolucion ? dtrVentasDevoluciones2()
                                                                : dtrPresupuestos2());
        // suma is the report's expected amount in cents, and cantidades is its units in cents.
        long long suma = 0;
        long long cantidades = 0;
        for (qsizetype d = 0; d < documentos.size(); ++d) {
            const Cifras &cifras = impresas.at(d);
            long long lineas = 0;
            // Each line must show its product and, further on that text line, the printed amount
            // followed by whitespace or the end. The trailing pattern keeps "1,0" from matching
            // inside "1,01".
            for (qsizetype l = 0; l < cifras.importes.size(); ++l) {
                // The product, its quantity and price (two decimals), its amount.
                const QString linea = QRegularExpression::escape(productos.at(l))
                    + u"\\s.*\\s"_s + QRegularExpression::escape(cifras.importes.at(l))
                    + u"(\\s|$)"_s;
                QVERIFY2(contiene(text, linea), qPrintable(linea + u" not in:\n"_s + text));
                lineas += test::centimosImpresos(cifras.importes.at(l));
                // The quantity counted is the one ImporteImpreso makes of the stored value, in
                // cents.
                cantidades += ImporteImpreso(documentos.at(d).at(l).first).centimos();
            }
            // The document adds up, and so does its total in the report.
            QCOMPARE(test::centimosImpresos(cifras.total), lineas);
            const QString total = u"Total:\\s+"_s + QRegularExpression::escape(cifras.total);
            QVERIFY2(contiene(text, total), qPrintable(total + u" not in:\n"_s + text));
            // The report's total adds up the documents' printed totals. Two documents of 1.005
            // give 101 + 101 = 202 cents, which reads "2,02".
            suma += lineas;
        }
        // Every stored document belongs to Acme, so GENERAL and REPORTE both equal suma. For the
        // two documents of 1.005: "2,02" over "2,00" units.
        if (clase != Impreso::Presupuesto) {
            for (const QString &wanted :
                 {u"\\(GENERAL\\):\\s+"_s + agrupado(suma),
                  u"CANTIDAD TOTAL DE EGRESOS:\\s+"_s + agrupado(cantidades),
                  u"\\(REPORTE\\):\\s+"_s + agrupado(suma)}) {
                QVERIFY2(contiene(text, wanted), qPrintable(wanted + u" not in:\n"_s + text));
            }
            return;
        }
        // The quote's other costs: each as the quote states it, and their
        // total as the quote's (the list prints the amounts whole).
        const Cifras &cifras = impresas.at(0);
        // Each other cost of 1.005 prints as 1,01.
        QCOMPARE(cifras.otros, (QStringList{u"1,01"_s, u"1,01"_s, u"1,01"_s}));
        // 1,01 + 1,01 + 1,01 = 3,03, the sum of the printed amounts.
        QCOMPARE(cifras.totalOtros, u"3,03"_s);
        // The list prints the other cost whole as "1", followed by the quote's other-costs total.
        const QString otros = u"Armado\\s+1\\s+"_s + cifras.totalOtros;
        QVERIFY2(contiene(text, otros), qPrintable(otros + u" not in:\n"_s + text));
        // The single quote must show the same product total, each other cost as the quote prints
        // it, and the same other-costs total.
        const QString una = pdf(dtrPresupuesto(1));
        for (const QString &wanted :
             {u"Total:\\s+"_s + QRegularExpression::escape(cifras.total),
              u"Flete\\s+1,01\\s.*Seguro\\s+1,01\\s.*Armado\\s+1,01\\s"_s,
              u"Total:\\s+"_s + cifras.totalOtros}) {
            // (?s) lets ".*" run across the PDF's lines.
            QVERIFY2(contiene(una, u"(?s)"_s + wanted),
                     qPrintable(wanted + u" not in:\n"_s + una));
        }
    }

    // A filtered opening sets the command for itself only: closed, the list
    // opened by name (a list's Imprimir) shows every purchase again.
    void filterDoesNotOutliveItsOpening_data() { test::addEngineRows(); }
    void filterDoesNotOutliveItsOpening()
    {
        // Supplier 3 keeps only purchase 3.
        QVERIFY(abrirFacturas(compras([](FiltroReporteCompras &f) { f.empId = 3; })));
        ReportViewer *filtered = ReportViewer::find(u"dtrFacturas"_s);
        QVERIFY(filtered);
        // Collects the purchase number printed on every page, in page order.
        const auto listed = [](const ReportViewer *viewer) {
            QStringList texts;
            for (const ReportPage &page : viewer->pageModel().pages) {
                for (const PageItem &item : page.items) {
                    if (item.name == "txtFacNumero"_L1)
                        texts.append(item.text);
                }
            }
            return texts;
        };
        QCOMPARE(listed(filtered), QStringList{u"F_3"_s});
        // The filtered viewer is closed and deleted, so the opening by name below builds a new
        // one.
        filtered->close();
        delete filtered;

        // Opening by name uses the unfiltered definition registered in initTestCase. It must list
        // every purchase with a supplier, so none of the earlier filter may remain.
        auto *byName = qobject_cast<ReportViewer *>(FormRegistry::instance().show(u"dtrFacturas"_s));
        QVERIFY(byName);
        QCOMPARE(listed(byName), (QStringList{u"F-1"_s, u"F'2"_s, u"F_3"_s, u"F-5"_s}));
        // cleanup() deletes this viewer.
        byName->close();
    }

    // A quote not saved yet prints nothing; a stored one, that quote alone;
    // closing it closes the command and gives it back its own statement.
    void singleQuote_data() { test::addEngineRows(); }
    void singleQuote()
    {
        // Id 0 opens nothing and leaves no viewer behind.
        QVERIFY(!abrirPresupuesto(0));
        QVERIFY(!ReportViewer::find(u"dtrPresupuesto"_s));
        // Quote 4 has no lines and only its second other cost, yet it is listed alone.
        QVERIFY(abrirPresupuesto(4));
        ReportViewer *viewer = ReportViewer::find(u"dtrPresupuesto"_s);
        QVERIFY(viewer);
        QStringList places;
        for (const ReportPage &page : viewer->pageModel().pages) {
            for (const PageItem &item : page.items) {
                if (item.name == "txtPreLugar"_L1)
                    places.append(item.text);
            }
        }
        QCOMPARE(places, QStringList{u"Paysandú"_s});
        viewer->close();
        delete viewer;
        // After closing, the command behind the quote is closed, its statement is back to its
        // stored SQL, and its first child keeps no parameter values from the opening.
        const Command &command = dtrAdedi().command(u"TotalPresupuestos"_s);
        QVERIFY(!command.isOpen());
        QCOMPARE(command.statement().sql, command.storedStatement().sql);
        QVERIFY(command.statement().children.at(0).values.isEmpty());
    }

    // A note not saved yet prints nothing; a saved one, that note alone,
    // whether the note form's Imprimir calls the opener or opens it by name.
    void singleNote_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("byName");
        for (const TestEngine &engine : test::testEngines()) {
            // Each engine gets two rows: one opens through abrirRemito, the other by name.
            QTest::addRow("%s: opener", qPrintable(engine.name)) << engine << false;
            QTest::addRow("%s: by name", qPrintable(engine.name)) << engine << true;
        }
    }
    void singleNote()
    {
        QFETCH(bool, byName);
        // The note form holds a line edit named txtFields_0. Its pointer is captured by reference
        // and set only when the form is built, so the form must be shown before open() is used.
        FormRegistry &forms = FormRegistry::instance();
        QLineEdit *codigo = nullptr;
        forms.registerForm(u"frmDetalleRemito"_s, [&codigo] {
            auto *form = new QWidget;
            codigo = new QLineEdit(form);
            codigo->setObjectName(u"txtFields_0"_s);
            return form;
        });
        // Opening "dtrRemito" by name goes through viewerOfRemitoMostrado with dtrRemito.
        forms.registerForm(u"dtrRemito"_s, [] { return viewerOfRemitoMostrado(&dtrRemito); });
        // Builds the note form and sets codigo. The guard deletes the form when the test ends.
        QWidget *noteForm = forms.show(u"frmDetalleRemito"_s);
        const auto guard = qScopeGuard([noteForm] { delete noteForm; });
        // Puts the id, or nothing for 0, into the form's field. The by-name row passes no id
        // itself, so what it opens can only come from that field.
        const auto open = [&](int remId) {
            codigo->setText(remId > 0 ? QString::number(remId) : QString());
            return byName ? forms.show(u"dtrRemito"_s) != nullptr : abrirRemito(remId);
        };
        // With no note in the field, neither way opens a viewer.
        QVERIFY(!open(0));
        QVERIFY(!ReportViewer::find(u"dtrRemito"_s));
        // Note 3's number holds a quote; it must be the only note shown.
        QVERIFY(open(3));
        ReportViewer *viewer = ReportViewer::find(u"dtrRemito"_s);
        QVERIFY(viewer);
        QStringList numbers;
        for (const ReportPage &page : viewer->pageModel().pages) {
            for (const PageItem &item : page.items) {
                if (item.name == "txtRemNumero"_L1)
                    numbers.append(item.text);
            }
        }
        QCOMPARE(numbers, QStringList{u"R'3"_s});
        // cleanup() deletes the viewer.
        viewer->close();
    }
};

PEXALO_TEST_MAIN(TestReportesDocumentos)
#include "tst_reportesdocumentos.moc"
