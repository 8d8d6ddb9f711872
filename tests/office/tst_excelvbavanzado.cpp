// The spreadsheet class as a user's spreadsheet program finds its workbook
// (read back with an independent reader): values and their types, fonts and
// alignment, framed ranges, the pie chart sheet; sequences of operations and
// what they leave in the workbook (sheets, moved cells and what follows them,
// sorts, number formats, names, filters, sums, page set-up, bar charts); the
// operations it refuses; saving; printing through the documents' print path;
// a workbook written whole or not at all; and a conversion by LibreOffice.
#include "support/BaseAbierta.h"
#include "support/FileModes.h"
#include "support/LibroXlsx.h"
#include "support/PlantillasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"

#include "office/ExcelVbAvanzado.h"
#include "platform/Carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::celdaLibro;
using pexalo::test::leerLibro;
using pexalo::test::valorLibro;

using Operacion = std::function<void(ExcelVbAvanzado &)>;
// Registered so a QTest column can hold a whole sequence of calls; rechazos, secuencias, imprimir,
// mensajesEnOtroIdioma and escritoEnteroONada each run a row's function on a fresh object after
// its own Crear and NewBook.
Q_DECLARE_METATYPE(Operacion)
// What the reader must find at each path of the workbook's description.
using Comprobaciones = QList<std::pair<QString, QVariant>>;
// secuencias serialises both sides of each pair to compact JSON and compares the text, so a
// QVariantMap or list must match the whole subtree at that path, and QVariant() is the row's way
// of asking that the reader report nothing there.
Q_DECLARE_METATYPE(Comprobaciones)

namespace {

// Every cell of the shared fixture goes on this sheet; its references come back quoted ('HOJA DE
// PRUEBA'!$C$10:$C$12), while a chart drawing from Hoja1 in secuencias comes back unquoted.
const QString hoja = QStringLiteral("HOJA DE PRUEBA");

// What the reader says of a cell's borders: left, top, right, bottom.
QString bordes(const QJsonObject &celda)
{
    // Fixed order left, top, right, bottom so one string holds all four sides; for F4, top-left
    // corner of the frame F4:G5, it reads "medium medium - -".
    QStringList lados;
    for (const char *lado : {"left", "top", "right", "bottom"}) {
        const QJsonValue estilo = celda.value(QLatin1String(lado));
        // A side the reader leaves null or absent counts as no line, so a cell with no borders at
        // all reads "- - - -", as the row "outside any frame" expects.
        lados.append(estilo.isNull() || estilo.isUndefined() ? QStringLiteral("-")
                                                             : estilo.toString());
    }
    return lados.join(QLatin1Char(' '));
}

// Given as abrirLibro where a test saves through Mostrar but must not launch a program; returning
// true counts as opened, whereas false makes Mostrar throw, as sinProgramaQueLoAbra shows.
bool noAbrir(const QString &)
{
    return true;
}

QString json(const QJsonValue &valor)
{
    // QJsonDocument serialises only objects and arrays, so the value is wrapped in a one-element
    // array; scalars, null and subtrees then compare as text, and an int 2 and a double 2.0 both
    // print as [2].
    return QString::fromUtf8(QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact));
}

// Returns whatever pdftotext printed to standard output ("-"), or an empty string if it could not
// run or printed nothing, so a missing tool surfaces as failed contains checks in imprimir.
QString textoDePdf(const QString &pdf, const QStringList &opciones = {})
{
    QProcess texto;
    texto.start(u"pdftotext"_s, opciones + QStringList{pdf, u"-"_s});
    // Sixty seconds at most; a longer run is cut off and only the output gathered so far is read.
    texto.waitForFinished(60000);
    return QString::fromUtf8(texto.readAllStandardOutput());
}

QString tamanoDePagina(const QString &pdf)
{
    QProcess informacion;
    informacion.start(u"pdfinfo"_s, {pdf});
    informacion.waitForFinished(60000);
    const QString salida = QString::fromUtf8(informacion.readAllStandardOutput());
    // Takes the width and height from pdfinfo's "Page size:" line, so "Page size: 1008 x 612 pts"
    // gives "1008 x 612"; with no such line the match is empty and so is the result.
    const QRegularExpression tamano(u"Page size:\\s+(\\S+ x \\S+) pts"_s);
    return tamano.match(salida).captured(1);
}

// Rows 1 to 3: a heading and two named rows of two months.
void datosDeBarras(ExcelVbAvanzado &excel)
{
    // The layout the bar charts expect: A1 left empty, month headings in B1:C1, row names in
    // A2:A3, numbers in B2:C3; from A1 to C3 it gives two named series over the headings, from B2
    // to C3 two unnamed ones.
    excel.SetCell(u"Ene"_s, u"B1"_s);
    excel.SetCell(u"Feb"_s, u"C1"_s);
    excel.SetCell(u"Uno"_s, u"A2"_s);
    excel.SetCell(10, u"B2"_s);
    excel.SetCell(20, u"C2"_s);
    excel.SetCell(u"Dos"_s, u"A3"_s);
    excel.SetCell(5, u"B3"_s);
    excel.SetCell(7, u"C3"_s);
}

// 1, 2, 3 and 4 in D2 to D5.
void cuatroNumeros(ExcelVbAvanzado &excel)
{
    // Row fila gets fila - 1, so D2 to D5 hold 1, 2, 3 and 4 (total 10); SumarColumna with row 6
    // and column D then adds exactly these four as =SUM(D2:D5).
    for (int fila = 2; fila <= 5; ++fila)
        excel.SetCell(fila - 1, u"D%1"_s.arg(fila));
}

// Builds the reader path for one cell's field, so celda("Hoja1", "B3", "bold") gives
// "worksheets/Hoja1/B3/bold"; without a field it asks for the value.
QString celda(const char *hoja, const char *direccion, const char *campo = "value")
{
    return u"worksheets/%1/%2/%3"_s.arg(QString::fromUtf8(hoja), QLatin1String(direccion),
                                         QLatin1String(campo));
}

} // namespace

// initTestCase writes one workbook to m_archivo and reads it once into m_libro; celdas,
// tituloFormateaLaSeleccion, bordes and graficoTorta only inspect m_libro, libreOfficeLoConvierte
// converts m_archivo, and every other slot builds its own object.
class tst_ExcelVbAvanzado : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // m_archivo and the files of several other slots live in this folder, so nothing can run
        // without it.
        QVERIFY(m_carpeta.isValid());
        m_archivo = m_carpeta.filePath(QStringLiteral("prueba.xlsx"));
        ExcelVbAvanzado excel;
        // Crear and then NewBook come first in every test; the first row of rechazos shows that
        // writing a cell after Crear alone is refused.
        excel.Crear();
        excel.NewBook();
        // The sheet is renamed and selected before any cell is written, so every later SetCell
        // lands on it.
        excel.RenameSheet(1, hoja);
        excel.SelSheet(hoja);
        excel.SetCell(QStringLiteral("TÍTULO"), QStringLiteral("A1"));
        // The argument is not read: the title style goes to the cell just written, A1, and Z99
        // stays empty, as tituloFormateaLaSeleccion checks.
        excel.FormatoTitulo(QStringLiteral("Z99"));
        // A leading = does not make a formula here; celdas expects the text "=1+1" with type "s".
        excel.SetCell(QStringLiteral("=1+1"), QStringLiteral("B2"));
        // Leading zeros survive because the value is stored as text, not as the number 123.
        excel.SetCell(QStringLiteral("00123"), QStringLiteral("B3"));
        excel.SetCell(42, QStringLiteral("B4"));
        excel.SetCell(1234.5, QStringLiteral("B5"));
        // An empty QVariant writes nothing; the reader finds no value and no type in B6.
        excel.SetCell(QVariant(), QStringLiteral("B6"));
        excel.SetCell(QStringLiteral("Ñandú ✓ 'x'"), QStringLiteral("B7"));
        // The third argument asks for bold and the fourth for centring; C4 below takes both.
        excel.SetCell(QStringLiteral("negrita"), QStringLiteral("C2"), true);
        excel.SetCell(QStringLiteral("centrado"), QStringLiteral("C3"), false, true);
        excel.SetCell(QStringLiteral("ambos"), QStringLiteral("C4"), true, true);
        excel.SetCell(QStringLiteral("primero"), QStringLiteral("C5"), true);
        // A second write without bold keeps the bold of the first, so C5 reads "después" in bold.
        excel.SetCell(QStringLiteral("después"), QStringLiteral("C5"));
        // Dollar signs are accepted and only the range's first cell, C6, receives the text; D7
        // stays empty.
        excel.SetCell(QStringLiteral("esquina"), QStringLiteral("$C$6:D7"));
        // U+FFFE and U+FFFF are not allowed in XML, so they are dropped and the cell reads "abc".
        excel.SetCell(u"a\uFFFEb\uFFFFc"_s, QStringLiteral("B8"));
        // A high and a low surrogate separated by "b" never pair up, so both are dropped and the
        // cell reads "abc".
        excel.SetCell(u"a"_s + QChar(0xD83D) + u"b"_s + QChar(0xDE00) + u"c"_s,
                      QStringLiteral("B9"));
        // NUL, U+0001 and U+001F are dropped while the tab stays, leaving "ab\tc".
        excel.SetCell(u"a"_s + QChar(0) + u"b\x01\x1f\tc"_s, QStringLiteral("B10"));
        // A proper surrogate pair and a line break are both allowed in XML and come back
        // unchanged.
        excel.SetCell(u"\U0001F600 uno\ndos"_s, QStringLiteral("B11"));

        // Encuadrar draws a medium outline; framing a single cell puts a medium line on all four
        // of its sides.
        excel.Encuadrar(QStringLiteral("F2:F2"));
        excel.Encuadrar(QStringLiteral("F4:G5"));
        // ReCuadrar draws thick vertical lines on every column plus thick top and bottom edges but
        // no lines between rows, so the inner cell J3 reads "thick - thick -".
        excel.ReCuadrar(QStringLiteral("I2:K4"));
        excel.Encuadrar(QStringLiteral("M2:M2"));
        // A table over an existing frame replaces the outer sides with thick lines but leaves M2's
        // medium bottom line, since it adds none between rows.
        excel.ReCuadrar(QStringLiteral("M2:N3"));
        // Corners given bottom-right first are put in order, so P5:R4 frames P4:R5 with a thick
        // top on P4 and a thick bottom on R5.
        excel.ReCuadrar(QStringLiteral("P5:R4"));

        const QVariantList filas[] = {{QStringLiteral("uno"), 10.0},
                                      {QStringLiteral("dos"), 30.0},
                                      {QStringLiteral("tres"), 60.0}};
        // Rows 10 to 12 receive the label in C and the value in D, giving the pie's source C10:D12
        // with values 10, 30 and 60.
        int fila = 10;
        for (const QVariantList &valores : filas) {
            excel.SetCell(valores[0], QStringLiteral("C%1").arg(fila));
            excel.SetCell(valores[1], QStringLiteral("D%1").arg(fila));
            ++fila;
        }
        // The sheet name is given in lower case and still matches "HOJA DE PRUEBA"; the pie
        // becomes a new chart sheet, Gráfico1, placed after the data sheet and left active.
        excel.CrearGraficoTorta(QStringLiteral("C10"), QStringLiteral("D12"),
                                QStringLiteral("hoja de prueba"), QStringLiteral("GANANCIA"));

        QString abierto;
        // Records the path instead of launching a program, so the test can check which file
        // Mostrar hands on.
        excel.abrirLibro = [&abierto](const QString &path) {
            abierto = path;
            return true;
        };
        excel.setArchivo(m_archivo);
        // Mostrar writes the workbook to the file just set and then passes that same path to
        // abrirLibro.
        excel.Mostrar();
        QCOMPARE(abierto, m_archivo);

        QString error;
        // leerLibro returns an empty object and fills error when the file cannot be read; QVERIFY2
        // prints that text.
        m_libro = leerLibro(m_archivo, &error);
        QVERIFY2(!m_libro.isEmpty(), qPrintable(error));
    }

    void celdas_data()
    {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QVariant>("valor");
        // "s" for text, "n" for a number, "" for a cell the reader does not find.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("negrita");
        // Empty means no horizontal alignment was written; "center" is what the centred cells must
        // carry.
        QTest::addColumn<QString>("alineacion");

        const QString texto = QStringLiteral("s");
        const QString numero = QStringLiteral("n");
        QTest::newRow("a formula stays text") << "B2" << QVariant(u"=1+1"_s) << texto << false << "";
        QTest::newRow("a code of digits stays text")
            << "B3" << QVariant(u"00123"_s) << texto << false << "";
        QTest::newRow("a whole number") << "B4" << QVariant(42) << numero << false << "";
        QTest::newRow("a fraction") << "B5" << QVariant(1234.5) << numero << false << "";
        // Neither value nor type may exist, proving the null write created no cell.
        QTest::newRow("null writes nothing") << "B6" << QVariant() << "" << false << "";
        QTest::newRow("any character")
            << "B7" << QVariant(u"Ñandú ✓ 'x'"_s) << texto << false << "";
        QTest::newRow("bold") << "C2" << QVariant(u"negrita"_s) << texto << true << "";
        QTest::newRow("centred")
            << "C3" << QVariant(u"centrado"_s) << texto << false << "center";
        QTest::newRow("bold and centred")
            << "C4" << QVariant(u"ambos"_s) << texto << true << "center";
        QTest::newRow("writing again keeps the bold")
            << "C5" << QVariant(u"después"_s) << texto << true << "";
        QTest::newRow("a range writes its first cell")
            << "C6" << QVariant(u"esquina"_s) << texto << false << "";
        // D7 lies inside the range written at C6 yet stays empty, so only the first cell was
        // touched.
        QTest::newRow("only the first cell of the range")
            << "D7" << QVariant() << "" << false << "";
        // Characters XML does not allow would make the whole workbook unreadable.
        QTest::newRow("U+FFFE and U+FFFF dropped")
            << "B8" << QVariant(u"abc"_s) << texto << false << "";
        QTest::newRow("unpaired surrogates dropped")
            << "B9" << QVariant(u"abc"_s) << texto << false << "";
        QTest::newRow("NUL and controls dropped, tab kept")
            << "B10" << QVariant(u"ab\tc"_s) << texto << false << "";
        QTest::newRow("a pair and a line break kept")
            << "B11" << QVariant(u"\U0001F600 uno\ndos"_s) << texto << false << "";
        // A1 was written plain; the bold comes from FormatoTitulo's font.
        QTest::newRow("the title, bold in its font")
            << "A1" << QVariant(u"TÍTULO"_s) << texto << true << "";
    }

    void celdas()
    {
        QFETCH(QString, celda);
        QFETCH(QVariant, valor);
        QFETCH(QString, tipo);
        QFETCH(bool, negrita);
        QFETCH(QString, alineacion);
        // The reader's object for one cell; fields the cell lacks read as null or empty, which is
        // what the "" and false expectations rely on.
        const QJsonObject leida = celdaLibro(m_libro, hoja, celda);
        // Any null expected value is normalised to an empty QVariant, the form an absent JSON
        // value converts to.
        QCOMPARE(leida.value(u"value").toVariant(), valor.isNull() ? QVariant() : valor);
        QCOMPARE(leida.value(u"type").toString(), tipo);
        QCOMPARE(leida.value(u"bold").toBool(), negrita);
        QCOMPARE(leida.value(u"align").toString(), alineacion);
    }

    void tituloFormateaLaSeleccion()
    {
        const QJsonObject titulo = celdaLibro(m_libro, hoja, QStringLiteral("A1"));
        // FormatoTitulo gives Arial Black at 12 points in red, written in the ARGB form the reader
        // returns.
        QCOMPARE(titulo.value(u"font").toString(), QStringLiteral("Arial Black"));
        QCOMPARE(titulo.value(u"size").toDouble(), 12.0);
        QCOMPARE(titulo.value(u"color").toString(), QStringLiteral("FFFF0000"));
        // The range it is given is not read.
        QVERIFY(celdaLibro(m_libro, hoja, QStringLiteral("Z99")).isEmpty());
        // B2, written before the title was formatted, keeps the default Calibri, so the title
        // style did not spread beyond the selection.
        QCOMPARE(celdaLibro(m_libro, hoja, QStringLiteral("B2")).value(u"font").toString(),
                 QStringLiteral("Calibri"));
    }

    void bordes_data()
    {
        QTest::addColumn<QString>("celda");
        // Same order and "-" notation as the helper bordes.
        QTest::addColumn<QString>("lineas"); // left top right bottom

        QTest::newRow("one cell framed alone") << "F2" << "medium medium medium medium";
        QTest::newRow("frame: top left corner") << "F4" << "medium medium - -";
        QTest::newRow("frame: top right corner") << "G4" << "- medium medium -";
        QTest::newRow("frame: bottom left corner") << "F5" << "medium - - medium";
        QTest::newRow("frame: bottom right corner") << "G5" << "- - medium medium";
        QTest::newRow("table: top row") << "J2" << "thick thick thick -";
        QTest::newRow("table: inner cell, columns only") << "J3" << "thick - thick -";
        QTest::newRow("table: bottom corner") << "K4" << "thick - thick thick";
        // The medium bottom line left by the earlier frame on M2 survives the thick table drawn
        // over it.
        QTest::newRow("table keeps the lines between rows") << "M2" << "thick thick thick medium";
        QTest::newRow("table under a frame: bottom row") << "N3" << "thick - thick thick";
        // Both rows come from the range given as P5:R4.
        QTest::newRow("range given from its far corner: top") << "P4" << "thick thick thick -";
        QTest::newRow("range given from its far corner: bottom") << "R5" << "thick - thick thick";
        QTest::newRow("outside any frame") << "H2" << "- - - -";
    }

    void bordes()
    {
        QFETCH(QString, celda);
        QFETCH(QString, lineas);
        // The global qualifier reaches the helper, which this slot of the same name hides inside
        // the class.
        QCOMPARE(::bordes(celdaLibro(m_libro, hoja, celda)), lineas);
    }

    void graficoTorta()
    {
        // The chart sheet is appended after the only data sheet and named Gráfico1.
        QCOMPARE(m_libro.value(u"sheets").toArray(),
                 QJsonArray({hoja, QStringLiteral("Gráfico1")}));
        QCOMPARE(m_libro.value(u"active").toString(), QStringLiteral("Gráfico1"));
        const QJsonArray graficos
            = m_libro.value(u"charts").toObject().value(u"Gráfico1").toArray();
        // Exactly one chart on that sheet, with exactly one series below.
        QCOMPARE(graficos.size(), 1);
        const QJsonObject torta = graficos.first().toObject();
        QCOMPARE(torta.value(u"type").toString(), QStringLiteral("pie3DChart"));
        QCOMPARE(torta.value(u"title").toString(), QStringLiteral("GANANCIA"));
        const QJsonArray series = torta.value(u"series").toArray();
        QCOMPARE(series.size(), 1);
        const QJsonObject serie = series.first().toObject();
        // Absolute, quoted references to the label column and the value column of rows 10 to 12.
        QCOMPARE(serie.value(u"categories").toString(), QStringLiteral("'HOJA DE PRUEBA'!$C$10:$C$12"));
        QCOMPARE(serie.value(u"values").toString(), QStringLiteral("'HOJA DE PRUEBA'!$D$10:$D$12"));
        // The series' label flags as the reader reports them: percentages shown, raw values not,
        // with legend keys and leader lines.
        QVERIFY(serie.value(u"percent").toBool());
        QVERIFY(!serie.value(u"value").toBool());
        QVERIFY(serie.value(u"legendKey").toBool());
        QVERIFY(serie.value(u"leaderLines").toBool());
        // As written: a 3-D pie, seen from above at the spreadsheet's usual angle.
        const QJsonObject parte
            = m_libro.value(u"chartParts").toObject().value(u"chart1").toObject();
        // chartParts is keyed by the chart's part name; the plot and 3-D view are read from there,
        // and rotX comes back as the text "30", not a number.
        QCOMPARE(parte.value(u"plot").toString(), QStringLiteral("pie3DChart"));
        QCOMPARE(parte.value(u"view3D").toObject().value(u"rotX").toString(), QStringLiteral("30"));
    }

    void graficoSinOrigen()
    {
        ExcelVbAvanzado excel;
        // Mostrar must not launch anything here; only the written file matters.
        excel.abrirLibro = noAbrir;
        excel.Crear();
        excel.NewBook();
        excel.SetCell(QStringLiteral("x"), QStringLiteral("C6"));
        excel.SetCell(1, QStringLiteral("D6"));
        // The source sheet does not exist, so no chart sheet is added, yet the workbook is still
        // written and readable with Hoja1 as its only sheet.
        excel.CrearGraficoTorta(QStringLiteral("C6"), QStringLiteral("D6"),
                                QStringLiteral("Otra hoja"), QStringLiteral("TÍTULO"));
        excel.setArchivo(m_carpeta.filePath(QStringLiteral("sin-origen.xlsx")));
        excel.Mostrar();
        QString error;
        const QJsonObject libro = leerLibro(excel.archivo(), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        QCOMPARE(libro.value(u"sheets").toArray(), QJsonArray({QStringLiteral("Hoja1")}));
    }

    void rechazos_data()
    {
        // Each row's function runs after rechazos' own Crear and NewBook and must throw
        // ErrorHojaCalculo.
        QTest::addColumn<Operacion>("operacion");

        QTest::newRow("a cell before a workbook") << Operacion([](ExcelVbAvanzado &excel) {
            // Crear runs a second time after rechazos already called NewBook, and the following
            // SetCell is refused, so this Crear leaves no workbook in place.
            excel.Crear();
            excel.SetCell(1, QStringLiteral("A1"));
        });
        QTest::newRow("a second sheet") << Operacion([](ExcelVbAvanzado &excel) {
            // A new workbook has one sheet, so sheet number 2 does not exist.
            excel.RenameSheet(2, QStringLiteral("OTRA"));
        });
        QTest::newRow("a name with a slash") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(1, QStringLiteral("VENTAS 1/2"));
        });
        // 32 is one past the 31 characters a sheet name may have in a workbook.
        QTest::newRow("a name of 32 characters") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(1, QString(32, QLatin1Char('A')));
        });
        QTest::newRow("an empty name") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(1, QString());
        });
        QTest::newRow("a sheet the workbook lacks") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SelSheet(QStringLiteral("Hoja2"));
        });
        QTest::newRow("row 0") << Operacion([](ExcelVbAvanzado &excel) {
            // Rows are counted from 1; B0 names no cell.
            excel.SetCell(1, QStringLiteral("B0"));
        });
        QTest::newRow("beyond the last column") << Operacion([](ExcelVbAvanzado &excel) {
            // XFD is the last of the 16,384 columns, so XFE lies past it.
            excel.SetCell(1, QStringLiteral("XFE1"));
        });
        QTest::newRow("three corners") << Operacion([](ExcelVbAvanzado &excel) {
            // An address may have at most two corners.
            excel.Encuadrar(QStringLiteral("A1:B2:C3"));
        });
        QTest::newRow("no address") << Operacion([](ExcelVbAvanzado &excel) {
            excel.ReCuadrar(QString());
        });
        QTest::newRow("the only sheet removed") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RemoveSheet(1);
        });
        QTest::newRow("sheet 0") << Operacion([](ExcelVbAvanzado &excel) {
            // Sheet numbers start at 1.
            excel.RemoveSheet(0);
        });
        QTest::newRow("a sheet past the last removed") << Operacion([](ExcelVbAvanzado &excel) {
            excel.InsertSheet();
            // After InsertSheet there are two sheets, so number 3 is past the end.
            excel.RemoveSheet(3);
        });
        QTest::newRow("a sheet past the last renamed") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(2, QStringLiteral("OTRA"));
        });
        QTest::newRow("the page of a sheet past the last") << Operacion([](ExcelVbAvanzado &excel) {
            excel.ConfigurarPagina(2, QStringLiteral("&P"));
        });
        QTest::newRow("a name another sheet has, letter case aside")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // InsertSheet puts Hoja2 before Hoja1, so sheet 1 is Hoja2; renaming it HOJA1
                   // collides with Hoja1 once letter case is ignored.
                   excel.InsertSheet();
                   excel.RenameSheet(1, QStringLiteral("HOJA1"));
               });
        QTest::newRow("a name with a line break") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(1, QStringLiteral("VENTAS\nMARZO"));
        });
        QTest::newRow("the sheet a chart draws from removed")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   // The inserted Hoja2 is sheet 1 and the chart draws from it, so removing sheet
                   // 1 would leave the chart without data.
                   excel.CrearGraficoTorta(QStringLiteral("A1"), QStringLiteral("B2"),
                                           QStringLiteral("Hoja2"), QStringLiteral("T"));
                   excel.RemoveSheet(1);
               });
        QTest::newRow("every row a chart draws from removed")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.CrearGraficoTorta(QStringLiteral("A2"), QStringLiteral("B3"),
                                           QStringLiteral("Hoja1"), QStringLiteral("T"));
                   // The chart sheet is active after CrearGraficoTorta, so Hoja1 is selected
                   // first; removing rows 1 to 5 then takes both rows, 2 and 3, the chart draws
                   // from.
                   excel.SelSheet(QStringLiteral("Hoja1"));
                   excel.RemoveRow(QStringLiteral("A1:A5"));
               });
        QTest::newRow("a written cell pushed off the last column")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(1, QStringLiteral("XFD3"));
                   // Inserting a column at C would push the value in XFD3 past the last column.
                   excel.InsertColumn(QStringLiteral("C1"));
               });
        QTest::newRow("a cell of a chart sheet") << Operacion([](ExcelVbAvanzado &excel) {
            excel.CrearGraficoTorta(QStringLiteral("A1"), QStringLiteral("B2"),
                                    QStringLiteral("Hoja1"), QStringLiteral("T"));
            // The new chart sheet is active, so this SetCell targets a sheet that has no cells.
            excel.SetCell(1, QStringLiteral("A1"));
        });
        QTest::newRow("the page of a chart sheet") << Operacion([](ExcelVbAvanzado &excel) {
            excel.CrearGraficoTorta(QStringLiteral("A1"), QStringLiteral("B2"),
                                    QStringLiteral("Hoja1"), QStringLiteral("T"));
            // The chart sheet is sheet 2, appended after Hoja1.
            excel.ConfigurarPagina(2, QStringLiteral("pie"));
        });
        QTest::newRow("a footer of 254 characters") << Operacion([](ExcelVbAvanzado &excel) {
            // One past the 253-character limit that the English footer message gives.
            excel.ConfigurarPagina(1, QString(254, QLatin1Char('x')));
        });
        QTest::newRow("a sort key outside the selection") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SetCell(2, QStringLiteral("A1"));
            excel.SetCell(1, QStringLiteral("A2"));
            excel.SelCell(QStringLiteral("A1:A2"));
            // With the active cell in column A, the key "A1" means one column to its right, column
            // B, which lies outside the selection A1:A2.
            excel.SortCell(QStringLiteral("A1"));
        });
        QTest::newRow("a filter where nothing is written") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SetCell(1, QStringLiteral("A1"));
            // A1 is not adjacent to C3, so no written block surrounds the filter's cell.
            excel.InsertarAutofiltro(QStringLiteral("C3"));
        });
        QTest::newRow("a sum in row 4 would add rows above the first")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // A sum in row r adds the four rows r-4 to r-1, so row 4 would need row 0.
                   excel.SumarColumna(QStringLiteral("A1"), 4, QStringLiteral("D"));
               });
        QTest::newRow("a sum in row 0") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SumarColumna(QStringLiteral("A1"), 0, QStringLiteral("D"));
        });
        QTest::newRow("a range named like a cell") << Operacion([](ExcelVbAvanzado &excel) {
            // AB12 reads as a cell address and cannot serve as a name.
            excel.DefinirNombre(QStringLiteral("AB12"), QStringLiteral("R1C1"));
        });
        QTest::newRow("a range named like an R1C1 cell") << Operacion([](ExcelVbAvanzado &excel) {
            // r2c3 is an R1C1 address once letter case is ignored.
            excel.DefinirNombre(QStringLiteral("r2c3"), QStringLiteral("R1C1"));
        });
        QTest::newRow("a range named as the spreadsheet's own")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // The _xlnm. prefix belongs to the spreadsheet's built-in names such as the
                   // print area.
                   excel.DefinirNombre(QStringLiteral("_xlnm.Print_Area"), QStringLiteral("R1C1"));
               });
        QTest::newRow("a range name with a blank") << Operacion([](ExcelVbAvanzado &excel) {
            excel.DefinirNombre(QStringLiteral("Total anual"), QStringLiteral("R1C1"));
        });
        QTest::newRow("a name given an A1 reference") << Operacion([](ExcelVbAvanzado &excel) {
            // Only R1C1 references are taken; A1-style ones are refused even with a sheet name.
            excel.DefinirNombre(QStringLiteral("Datos"), QStringLiteral("=Hoja1!A1:B2"));
        });
        QTest::newRow("a name given a relative reference") << Operacion([](ExcelVbAvanzado &excel) {
            // Bracketed offsets make a relative reference, which is refused.
            excel.DefinirNombre(QStringLiteral("Datos"), QStringLiteral("R[-1]C"));
        });
        QTest::newRow("a name on a sheet the workbook lacks")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.DefinirNombre(QStringLiteral("Datos"), QStringLiteral("=Otra!R1C1"));
               });
        QTest::newRow("a frame over every cell of the sheet")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // The whole sheet is far past the number of cells a frame may cover.
                   excel.Encuadrar(QStringLiteral("A1:XFD1048576"));
               });
        QTest::newRow("a title over two whole columns") << Operacion([](ExcelVbAvanzado &excel) {
            // Two whole columns, 2,097,152 cells, are already too many for the title format.
            excel.SelCell(QStringLiteral("A1:B1048576"));
            excel.FormatoTitulo(QString());
        });
        QTest::newRow("saved under a name with a control character")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SaveAsBook(QStringLiteral("informe\x01.xlsx"));
               });
        QTest::newRow("saved under a folder's name") << Operacion([](ExcelVbAvanzado &excel) {
            // A path ending in a slash names a folder, not a file.
            excel.SaveAsBook(QDir::tempPath() + QLatin1Char('/'));
        });
        QTest::newRow("a selection printed from a chart sheet")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.CrearGraficoTorta(QStringLiteral("A1"), QStringLiteral("B2"),
                                           QStringLiteral("Hoja1"), QStringLiteral("T"));
                   excel.PrintSelCell(QStringLiteral("A1"));
               });
        QTest::newRow("a cell after the work ended") << Operacion([](ExcelVbAvanzado &excel) {
            // Once Quitar has run, no workbook remains for SetCell.
            excel.Quitar();
            excel.SetCell(1, QStringLiteral("A1"));
        });
    }

    void rechazos()
    {
        QFETCH(Operacion, operacion);
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        // The row fails if nothing is thrown or if the exception is of another type.
        QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, operacion(excel));
    }

    // Each sequence of operations, then the workbook saved and read back.
    void secuencias_data()
    {
        QTest::addColumn<Operacion>("operaciones");
        QTest::addColumn<Comprobaciones>("comprobaciones");
        const auto lista = [](std::initializer_list<QVariant> valores) {
            // Wraps the values in a QVariantList, which becomes a JSON array for comparison with
            // the reader's lists such as "sheets".
            return QVariant(QVariantList(valores));
        };

        // Sheets.
        QTest::newRow("a new sheet goes before the active one, and is counted")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // The new sheet, Hoja2, goes before the active Hoja1 and becomes active;
                   // ContarHojas then gives 2, written to Hoja2!A1.
                   excel.InsertSheet();
                   excel.SetCell(excel.ContarHojas(), u"A1"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja2"_s, u"Hoja1"_s})},
                              {u"active"_s, u"Hoja2"_s},
                              {celda("Hoja2", "A1"), 2}};
        QTest::newRow("a sheet renamed by its number is selected")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   // The order is now Hoja2, Hoja1, so sheet 2 is Hoja1; it becomes DATOS and is
                   // selected, so "x" lands there while Hoja2!A1 stays empty.
                   excel.RenameSheet(2, u"DATOS"_s);
                   excel.SetCell(u"x"_s, u"A1"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja2"_s, u"DATOS"_s})},
                              {celda("DATOS", "A1"), u"x"_s},
                              {celda("Hoja2", "A1"), QVariant()}};
        QTest::newRow("a new sheet's name skips one in use")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.RenameSheet(1, u"Hoja2"_s);
                   // Hoja2 is already taken by the renamed sheet, so the new sheet is called
                   // Hoja3.
                   excel.InsertSheet();
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja3"_s, u"Hoja2"_s})}};
        QTest::newRow("the active sheet removed: the next one takes its place")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   excel.InsertSheet();
                   // Two inserts give Hoja3, Hoja2, Hoja1 with Hoja3 active; removing sheet 1
                   // removes Hoja3, Hoja2 becomes active and receives the count 2.
                   excel.RemoveSheet(1);
                   excel.SetCell(excel.ContarHojas(), u"A1"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja2"_s, u"Hoja1"_s})},
                              {celda("Hoja2", "A1"), 2}};
        QTest::newRow("the active sheet removed at the end: the one before takes its place")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   // The sheet is found regardless of letter case; Hoja1 is the last sheet, so
                   // removing it hands activity to the sheet before it, Hoja2.
                   excel.SelSheet(u"hoja1"_s);
                   excel.RemoveSheet(2);
                   excel.SetCell(u"queda"_s, u"B2"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja2"_s})},
                              {celda("Hoja2", "B2"), u"queda"_s}};
        QTest::newRow("a sheet removed before the active one leaves it active")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   excel.InsertSheet();
                   excel.SelSheet(u"Hoja2"_s);
                   // With Hoja3, Hoja2, Hoja1 and Hoja2 active, removing sheet 1 (Hoja3) keeps
                   // Hoja2 active, now at position 1.
                   excel.RemoveSheet(1);
                   excel.SetCell(u"activa"_s, u"A1"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja2"_s, u"Hoja1"_s})},
                              {celda("Hoja2", "A1"), u"activa"_s}};
        QTest::newRow("a name into a removed sheet refers to nothing")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.InsertSheet();
                   excel.DefinirNombre(u"Datos"_s, u"=Hoja1!R1C1:R2C2"_s);
                   // Hoja1 is sheet 2 after the insert, so the name loses its sheet and reads
                   // #REF!.
                   excel.RemoveSheet(2);
               })
            << Comprobaciones{{u"names/Datos"_s, u"#REF!"_s}};

        // Rows and columns, and what follows the cells they move.
        QTest::newRow("inserted rows push cells down and take the format above")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"arriba"_s, u"B2"_s, true);
                   excel.SetCell(u"abajo"_s, u"B3"_s);
                   // A3:C4 covers two rows, so rows 3 and 4 are inserted: "abajo" moves from B3 to
                   // B5, and the new cells B3 and B4 take the bold of row 2 above while B5 keeps
                   // its own plain style.
                   excel.InsertRow(u"A3:C4"_s);
               })
            << Comprobaciones{{celda("Hoja1", "B2"), u"arriba"_s},
                              {celda("Hoja1", "B3"), QVariant()},
                              {celda("Hoja1", "B3", "bold"), true},
                              {celda("Hoja1", "B4", "bold"), true},
                              {celda("Hoja1", "B5"), u"abajo"_s},
                              {celda("Hoja1", "B5", "bold"), false}};
        QTest::newRow("a row inserted among the cells a sum adds widens it")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   excel.SumarColumna(u"D6"_s, 6, u"D"_s);
                   // Inserting row 4 moves 3 to D5, 4 to D6 and the sum to D7, and its range grows
                   // to D2:D6 to cover the new empty row.
                   excel.InsertRow(u"A4"_s);
               })
            << Comprobaciones{{celda("Hoja1", "D5"), 3},
                              {celda("Hoja1", "D7"), u"=SUM(D2:D6)"_s},
                              {celda("Hoja1", "D7", "type"), u"f"_s}};
        QTest::newRow("rows removed from a sum and a name shrink them")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   excel.SumarColumna(u"D6"_s, 6, u"D"_s);
                   excel.DefinirNombre(u"Cuatro"_s, u"R2C4:R5C4"_s);
                   // Rows 3 and 4 hold 2 and 3; once they are gone, 4 rises to D3, the sum moves
                   // to D4 and adds D2:D3, and the name, R2C4:R5C4 ($D$2:$D$5), shrinks to
                   // $D$2:$D$3.
                   excel.RemoveRow(u"A3:A4"_s);
               })
            << Comprobaciones{{celda("Hoja1", "D3"), 4},
                              {celda("Hoja1", "D4"), u"=SUM(D2:D3)"_s},
                              {u"names/Cuatro"_s, u"'Hoja1'!$D$2:$D$3"_s}};
        QTest::newRow("every row of a sum and a name removed: they refer to nothing")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   excel.SumarColumna(u"D6"_s, 6, u"D"_s);
                   excel.DefinirNombre(u"Fila"_s, u"=R3C1:R3C2"_s);
                   // Rows 2 to 5 hold all the sum's cells and the name's row 3, so the sum, now
                   // moved up to D2, keeps #REF! in its formula and the name becomes #REF!.
                   excel.RemoveRow(u"A2:A5"_s);
               })
            << Comprobaciones{{celda("Hoja1", "D2"), u"=SUM(#REF!)"_s},
                              {u"names/Fila"_s, u"#REF!"_s}};
        QTest::newRow("the removed range stays selected")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"se va"_s, u"A2"_s);
                   excel.SetCell(u"sube"_s, u"A3"_s);
                   excel.RemoveRow(u"A2"_s);
                   // The selection stays on row 2, so the title format falls on "sube", which
                   // moved up into A2.
                   excel.FormatoTitulo(QString());
               })
            << Comprobaciones{{celda("Hoja1", "A2"), u"sube"_s},
                              {celda("Hoja1", "A2", "font"), u"Arial Black"_s}};
        QTest::newRow("columns inserted and removed move cells and the filter")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"a"_s, u"A1"_s);
                   excel.SetCell(u"b"_s, u"B1"_s);
                   excel.SetCell(u"c"_s, u"C1"_s);
                   excel.InsertarAutofiltro(u"A1:C2"_s);
                   // Two columns go in at B, so "b" and "c" move to D1 and E1 and the filter grows
                   // to A1:E2; "nueva" goes in the empty C1, and removing column A then shifts
                   // everything left one column and shrinks the filter to A1:D2.
                   excel.InsertColumn(u"B1:C1"_s);
                   excel.SetCell(u"nueva"_s, u"C1"_s);
                   excel.RemoveColumn(u"A1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "A1"), QVariant()},
                              {celda("Hoja1", "B1"), u"nueva"_s},
                              {celda("Hoja1", "C1"), u"b"_s},
                              {celda("Hoja1", "D1"), u"c"_s},
                              {u"filters/Hoja1"_s, u"A1:D2"_s}};
        QTest::newRow("a chart's source follows inserted rows")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"uno"_s, u"C6"_s);
                   excel.SetCell(1, u"D6"_s);
                   excel.SetCell(u"dos"_s, u"C7"_s);
                   excel.SetCell(2, u"D7"_s);
                   excel.CrearGraficoTorta(u"C6"_s, u"D7"_s, u"Hoja1"_s, u"T"_s);
                   // The chart sheet is active after it is made, so Hoja1 is selected before
                   // inserting row 2, which moves the source from rows 6-7 to rows 7-8.
                   excel.SelSheet(u"Hoja1"_s);
                   excel.InsertRow(u"A2"_s);
               })
            << Comprobaciones{{u"charts/Gráfico1/0/series/0/categories"_s, u"Hoja1!$C$7:$C$8"_s},
                              {u"charts/Gráfico1/0/series/0/values"_s, u"Hoja1!$D$7:$D$8"_s}};
        QTest::newRow("a refused insertion moves nothing")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // B1048576 is the last row, so any inserted row would push this value off the
                   // sheet.
                   excel.SetCell(u"último"_s, u"B1048576"_s);
                   excel.SetCell(u"quieto"_s, u"B2"_s);
                   // QVERIFY's failure only returns from this function; secuencias then stops
                   // before saving.
                   QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, excel.InsertRow(u"A1"_s));
               })
            << Comprobaciones{{celda("Hoja1", "B2"), u"quieto"_s},
                              {celda("Hoja1", "B3"), QVariant()},
                              {celda("Hoja1", "B1048576"), u"último"_s}};

        // Sorts.
        QTest::newRow("sort: numbers, texts letter case and accents aside, blanks; heading kept")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"NOMBRE"_s, u"A1"_s, true);
                   excel.SetCell(u"IMPORTE"_s, u"B1"_s, true);
                   // Rows 2 to 6: two texts, a blank key, a number and an accented text, each with
                   // its position in column B so the moved rows can be followed.
                   const QVariantList filas[] = {{u"beta"_s, 2}, {u"Alfa"_s, 1}, {QVariant(), 5},
                                                 {10, 3}, {u"álamo"_s, 4}};
                   int fila = 2;
                   for (const QVariantList &valores : filas) {
                       excel.SetCell(valores[0], u"A%1"_s.arg(fila));
                       excel.SetCell(valores[1], u"B%1"_s.arg(fila++));
                   }
                   excel.SelCell(u"A1:B6"_s);
                   // Keys are column A and, counted one right of it, column B; the bold heading
                   // stays in row 1, then the number 10, then álamo, Alfa and beta compared
                   // without accents or letter case, and the blank key last, so column B ends 3,
                   // 4, 1, 2, 5.
                   excel.SortCell(u"A1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "A1"), u"NOMBRE"_s},
                              {celda("Hoja1", "A2"), 10},
                              {celda("Hoja1", "A3"), u"álamo"_s},
                              {celda("Hoja1", "A4"), u"Alfa"_s},
                              {celda("Hoja1", "A5"), u"beta"_s},
                              {celda("Hoja1", "A6"), QVariant()},
                              {celda("Hoja1", "B2"), 3},
                              {celda("Hoja1", "B3"), 4},
                              {celda("Hoja1", "B4"), 1},
                              {celda("Hoja1", "B5"), 2},
                              {celda("Hoja1", "B6"), 5}};
        QTest::newRow("sort: a plain heading of texts over numbers stays")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"CANTIDAD"_s, u"B2"_s);
                   excel.SetCell(u"CÓDIGO"_s, u"C2"_s);
                   excel.SetCell(30, u"B3"_s);
                   excel.SetCell(u"c"_s, u"C3"_s);
                   excel.SetCell(20, u"B4"_s);
                   excel.SetCell(u"b"_s, u"C4"_s);
                   excel.SelCell(u"B2:C4"_s);
                   // Though not bold, row 2 holds texts where numbers lie below, so it is kept as
                   // a heading; 30 and 20 swap and "b" in C follows its 20.
                   excel.SortCell(u"A1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "B2"), u"CANTIDAD"_s},
                              {celda("Hoja1", "B3"), 20},
                              {celda("Hoja1", "C3"), u"b"_s},
                              {celda("Hoja1", "B4"), 30}};
        QTest::newRow("sort: the second key, counted right of the active cell, breaks ties")
            << Operacion([](ExcelVbAvanzado &excel) {
                   const QVariantList filas[] = {{u"x"_s, u"r1"_s, 3}, {u"X"_s, u"r2"_s, 1},
                                                 {u"a"_s, u"r3"_s, 2}};
                   int fila = 1;
                   for (const QVariantList &valores : filas) {
                       excel.SetCell(valores[0], u"A%1"_s.arg(fila));
                       excel.SetCell(valores[1], u"B%1"_s.arg(fila));
                       excel.SetCell(valores[2], u"C%1"_s.arg(fila++));
                   }
                   excel.SelCell(u"A1:C3"_s);
                   // "B1" makes the second key two columns right of the active cell, column C; "x"
                   // and "X" tie on column A and their 3 and 1 in C put r2 before r1, after "a"'s
                   // r3.
                   excel.SortCell(u"B1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "B1"), u"r3"_s},
                              {celda("Hoja1", "B2"), u"r2"_s},
                              {celda("Hoja1", "B3"), u"r1"_s}};
        QTest::newRow("sort: one cell sorts the block around it, not past a blank row")
            << Operacion([](ExcelVbAvanzado &excel) {
                   const int filas[][2] = {{3, 30}, {1, 10}, {2, 20}};
                   int fila = 2;
                   for (const auto &valores : filas) {
                       excel.SetCell(valores[0], u"B%1"_s.arg(fila));
                       excel.SetCell(valores[1], u"C%1"_s.arg(fila++));
                   }
                   // Row 5 is left blank, so B6 lies outside the block around B3 and its 0 stays
                   // in place.
                   excel.SetCell(0, u"B6"_s);
                   excel.SelCell(u"B3"_s);
                   // Selecting only B3 sorts the block B2:C4 around it; the first row holds
                   // numbers, so there is no heading and 3, 1, 2 become 1, 2, 3 with C following.
                   excel.SortCell(u"A1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "B2"), 1},
                              {celda("Hoja1", "C2"), 10},
                              {celda("Hoja1", "B4"), 3},
                              {celda("Hoja1", "C4"), 30},
                              {celda("Hoja1", "B6"), 0}};
        QTest::newRow("sort: a sum moves with its row and keeps adding the four cells above")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   excel.SumarColumna(u"D6"_s, 6, u"D"_s);
                   excel.SetCell(u"con suma"_s, u"E6"_s);
                   excel.SetCell(5, u"D7"_s);
                   excel.SetCell(u"sin suma"_s, u"E7"_s);
                   excel.SelCell(u"D6:E7"_s);
                   // The sum's 10 sorts after 5, so row 7 rises to row 6; the formula moved to D7
                   // still adds the four cells above, D3:D6, now 2+3+4+5 = 14.
                   excel.SortCell(u"A1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "D6"), 5},
                              {celda("Hoja1", "E6"), u"sin suma"_s},
                              {celda("Hoja1", "D7"), u"=SUM(D3:D6)"_s},
                              {celda("Hoja1", "E7"), u"con suma"_s}};

        // Formats, names, filters, sums.
        QTest::newRow("thousands and percentages")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(1234567, u"A1"_s);
                   // The thousands format reaches A2 as well, though nothing is written there.
                   excel.FormatoNumerico(u"A1:A2"_s);
                   excel.SetCell(0.25, u"B1"_s);
                   // The format changes only the display; the stored value stays 0.25.
                   excel.FormatoPorcentual(u"B1"_s);
               })
            << Comprobaciones{{celda("Hoja1", "A1", "format"), u"#,##0"_s},
                              {celda("Hoja1", "A2", "format"), u"#,##0"_s},
                              {celda("Hoja1", "B1", "format"), u"0%"_s},
                              {celda("Hoja1", "B1"), 0.25}};
        QTest::newRow("names from R1C1 references, on a quoted sheet, one given again")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.RenameSheet(1, u"Hoja de ventas"_s);
                   // A sheet name containing blanks is quoted in the reference; R2C3:R10C4 becomes
                   // $C$2:$D$10.
                   excel.DefinirNombre(u"Total_2024"_s, u"='Hoja de ventas'!R2C3:R10C4"_s);
                   excel.DefinirNombre(u"Uno"_s, u"R1C1"_s);
                   // Names are matched regardless of letter case, so "uno" replaces "Uno" and is
                   // kept in its later spelling; with no sheet given, the reference uses the
                   // active sheet.
                   excel.DefinirNombre(u"uno"_s, u"r5c5"_s);
               })
            << Comprobaciones{
                   {u"names"_s, QVariantMap{{u"Total_2024"_s, u"'Hoja de ventas'!$C$2:$D$10"_s},
                                            {u"uno"_s, u"'Hoja de ventas'!$E$5"_s}}}};
        QTest::newRow("a filter on one cell takes the written block around it")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"x"_s, u"B2"_s);
                   excel.SetCell(u"y"_s, u"C3"_s);
                   excel.SetCell(u"z"_s, u"D4"_s);
                   excel.SetCell(u"aparte"_s, u"F4"_s);
                   excel.SetCell(u"debajo"_s, u"B9"_s);
                   // B2, C3 and D4 touch diagonally and form one block; the blank column E keeps
                   // F4 out and the blank rows keep B9 out, so the filter covers B2:D4.
                   excel.InsertarAutofiltro(u"C3"_s);
               })
            << Comprobaciones{{u"filters/Hoja1"_s, u"B2:D4"_s}};
        QTest::newRow("a filter asked for again is taken away")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"x"_s, u"A1"_s);
                   excel.InsertarAutofiltro(u"A1:B5"_s);
                   // A second call removes the filter, whatever range it is given.
                   excel.InsertarAutofiltro(u"A1"_s);
               })
            << Comprobaciones{{u"filters/Hoja1"_s, QVariant()}};
        QTest::newRow("a sum outside the selection is selected alone")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   // D6 lies outside A1:B2, so the selection becomes D6 alone and the title format
                   // that follows falls on the sum.
                   excel.SumarColumna(u"A1:B2"_s, 6, u"D"_s);
                   excel.FormatoTitulo(QString());
               })
            << Comprobaciones{{celda("Hoja1", "D6"), u"=SUM(D2:D5)"_s},
                              {celda("Hoja1", "D6", "font"), u"Arial Black"_s},
                              {celda("Hoja1", "A1"), QVariant()}};
        QTest::newRow("a sum inside the selection keeps it")
            << Operacion([](ExcelVbAvanzado &excel) {
                   cuatroNumeros(excel);
                   // D6 lies inside D1:D6, so the selection is kept and the title reaches D1; the
                   // column letter is accepted in lower case.
                   excel.SumarColumna(u"D1:D6"_s, 6, u"d"_s);
                   excel.FormatoTitulo(QString());
               })
            << Comprobaciones{{celda("Hoja1", "D6"), u"=SUM(D2:D5)"_s},
                              {celda("Hoja1", "D1", "font"), u"Arial Black"_s}};

        // Page set-up.
        QTest::newRow("a page readied for printing")
            << Operacion([](ExcelVbAvanzado &excel) {
                   // After the insert, Hoja1 is sheet 2; ConfigurarPagina works on it and selects
                   // it, so A20 is written on Hoja1.
                   excel.InsertSheet();
                   excel.ConfigurarPagina(2, u"Página &P de &N"_s);
                   excel.SetCell(u"x"_s, u"A20"_s);
               })
            << Comprobaciones{{celda("Hoja1", "A20"), u"x"_s},
                              {u"pages/Hoja1/printTitleRows"_s, u"$1:$4"_s},
                              {u"pages/Hoja1/footer"_s,
                               QVariantMap{{u"left"_s, QVariant()},
                                           {u"center"_s, u"Página &P de &N"_s},
                                           {u"right"_s, QVariant()}}},
                              {u"pages/Hoja1/header/center"_s, QVariant()},
                              {u"pages/Hoja1/margins"_s, lista({0, 0, 0, 0, 0, 0})},
                              {u"pages/Hoja1/centredHorizontally"_s, true},
                              {u"pages/Hoja1/centredVertically"_s, true},
                              {u"pages/Hoja1/orientation"_s, u"landscape"_s},
                              {u"pages/Hoja1/paper"_s, 5},
                              {u"pages/Hoja2/printTitleRows"_s, QVariant()},
                              {u"pages/Hoja2/orientation"_s, QVariant()}};
        QTest::newRow("a row inserted above the printed titles moves them")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.ConfigurarPagina(1, u"pie"_s);
                   // The repeated title rows shift down with the inserted row, from $1:$4 to
                   // $2:$5.
                   excel.InsertRow(u"A1"_s);
               })
            << Comprobaciones{{u"pages/Hoja1/printTitleRows"_s, u"$2:$5"_s}};

        // Bar charts.
        QTest::newRow("stacked bars: a series per row, named, over the heading's categories")
            << Operacion([](ExcelVbAvanzado &excel) {
                   datosDeBarras(excel);
                   // From A1 each data row becomes a series named by its column-A cell over the
                   // heading's categories B1:C1; stacked 3-D horizontal bars on a new chart sheet,
                   // Gráfico1, made active.
                   excel.CrearGraficoBarras(u"A1"_s, u"C3"_s, u"Hoja1"_s, u"VENTAS"_s,
                                            u"PESOS"_s);
               })
            << Comprobaciones{{u"sheets"_s, lista({u"Hoja1"_s, u"Gráfico1"_s})},
                              {u"active"_s, u"Gráfico1"_s},
                              {u"charts/Gráfico1/0/type"_s, u"bar3DChart"_s},
                              {u"chartParts/chart1/plot"_s, u"bar3DChart"_s},
                              {u"chartParts/chart1/grouping"_s, u"stacked"_s},
                              {u"chartParts/chart1/direction"_s, u"bar"_s},
                              {u"chartParts/chart1/view3D/rAngAx"_s, u"1"_s},
                              {u"charts/Gráfico1/0/direction"_s, u"bar"_s},
                              {u"charts/Gráfico1/0/grouping"_s, u"stacked"_s},
                              {u"charts/Gráfico1/0/title"_s, u"VENTAS"_s},
                              {u"charts/Gráfico1/0/valueAxisTitle"_s, u"PESOS"_s},
                              {u"charts/Gráfico1/0/series/0/name"_s, u"Hoja1!$A$2"_s},
                              {u"charts/Gráfico1/0/series/0/categories"_s, u"Hoja1!$B$1:$C$1"_s},
                              {u"charts/Gráfico1/0/series/0/values"_s, u"Hoja1!$B$2:$C$2"_s},
                              {u"charts/Gráfico1/0/series/1/name"_s, u"Hoja1!$A$3"_s},
                              {u"charts/Gráfico1/0/series/1/values"_s, u"Hoja1!$B$3:$C$3"_s},
                              {u"charts/Gráfico1/0/series/2"_s, QVariant()}};
        QTest::newRow("stacked bars over numbers alone: every row a series of every column")
            << Operacion([](ExcelVbAvanzado &excel) {
                   datosDeBarras(excel);
                   // Started inside the numbers, there is no heading row or name column, so the
                   // series have values only.
                   excel.CrearGraficoBarras(u"B2"_s, u"C3"_s, u"Hoja1"_s, u"T"_s, u"P"_s);
               })
            << Comprobaciones{{u"charts/Gráfico1/0/series/0/name"_s, QVariant()},
                              {u"charts/Gráfico1/0/series/0/categories"_s, QVariant()},
                              {u"charts/Gráfico1/0/series/0/values"_s, u"Hoja1!$B$2:$C$2"_s},
                              {u"charts/Gráfico1/0/series/1/values"_s, u"Hoja1!$B$3:$C$3"_s}};
    }

    void secuencias()
    {
        QFETCH(Operacion, operaciones);
        QFETCH(Comprobaciones, comprobaciones);
        // Each row writes into its own temporary folder, removed when the row ends.
        QTemporaryDir carpeta;
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        operaciones(excel);
        // A failure recorded inside the operations skips the save and the checks.
        if (QTest::currentTestFailed())
            return;
        excel.setArchivo(carpeta.filePath(u"libro.xlsx"_s));
        // SaveBook writes to the path set just before, not to a generated one.
        excel.SaveBook();
        QString error;
        const QJsonObject libro = leerLibro(excel.archivo(), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        for (const auto &[ruta, esperado] : comprobaciones) {
            // Both sides are rendered by json, so a mismatch prints the path and the two texts.
            const QString leido = json(valorLibro(libro, ruta));
            const QString buscado = json(QJsonValue::fromVariant(esperado));
            QVERIFY2(leido == buscado,
                     qPrintable(ruta + u": "_s + leido + u" instead of "_s + buscado));
        }
    }

    // Saving writes the workbook where it was saved last, without opening it.
    void guardar_data()
    {
        QTest::addColumn<QString>("nombre");
        // "{documentos}" stands for ObtenerMisDocumentos(); ruta in guardar replaces both.
        QTest::addColumn<QString>("escrito"); // "{carpeta}": the test's folder
        QTest::newRow("a full path without the extension")
            << u"{carpeta}/ventas de marzo"_s << u"{carpeta}/ventas de marzo.xlsx"_s;
        QTest::newRow("a full path with it in capitals")
            << u"{carpeta}/VENTAS.XLSX"_s << u"{carpeta}/VENTAS.XLSX"_s;
        QTest::newRow("another extension") << u"{carpeta}/ventas.xls"_s
                                           << u"{carpeta}/ventas.xls.xlsx"_s;
        QTest::newRow("a name alone, in the documents folder")
            << u"informe de prueba"_s << u"{documentos}/informe de prueba.xlsx"_s;
    }

    void guardar()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, escrito);
        QTemporaryDir carpeta;
        const auto ruta = [&](QString texto) {
            return texto.replace(u"{carpeta}"_s, carpeta.path())
                .replace(u"{documentos}"_s, ObtenerMisDocumentos());
        };
        ExcelVbAvanzado excel;
        bool abierto = false;
        // Marks any attempt to open the file; saving must never open the workbook.
        excel.abrirLibro = [&abierto](const QString &) { return abierto = true; };
        excel.Crear();
        excel.NewBook();
        excel.SetCell(u"primero"_s, u"A1"_s);
        // SaveAsBook decides the final path, which archivo() then reports.
        excel.SaveAsBook(ruta(nombre));
        QCOMPARE(excel.archivo(), ruta(escrito));
        excel.SetCell(u"segundo"_s, u"A2"_s);
        // Given no name, SaveBook goes to the path SaveAsBook chose, so reading that file finds
        // the second value.
        excel.SaveBook();
        QVERIFY(!abierto);
        QString error;
        const QJsonObject libro = leerLibro(ruta(escrito), &error);
        QVERIFY2(!libro.isEmpty(), qPrintable(error));
        QCOMPARE(celdaLibro(libro, u"Hoja1"_s, u"A2"_s).value(u"value").toString(), u"segundo"_s);
        // In the test's folder only the workbook may remain, so no temporary files were left
        // behind; a file in the documents folder is deleted after the checks.
        if (escrito.startsWith(u"{carpeta}"_s))
            QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files),
                     QStringList{QFileInfo(ruta(escrito)).fileName()});
        else
            QVERIFY(QFile::remove(ruta(escrito)));
    }

    // Never saved, the workbook goes where Mostrar puts it, and Mostrar then
    // shows that same file.
    void guardarSinNombre()
    {
        ExcelVbAvanzado excel;
        QString abierto;
        excel.abrirLibro = [&abierto](const QString &path) {
            abierto = path;
            return true;
        };
        excel.Crear();
        excel.NewBook();
        excel.RenameSheet(1, u"SIN NOMBRE"_s);
        // With no name set, SaveBook creates a file in the documents folder whose name starts with
        // the active sheet's name and a blank.
        excel.SaveBook();
        const QFileInfo guardado(excel.archivo());
        QCOMPARE(guardado.absolutePath(), ObtenerMisDocumentos());
        QVERIFY(guardado.fileName().startsWith(u"SIN NOMBRE "_s));
        QVERIFY(guardado.exists());
        // Mostrar reuses the file just saved instead of making a new one.
        excel.Mostrar();
        QCOMPARE(abierto, guardado.absoluteFilePath());
    }

    // Printing converts a copy of the workbook with the documents' converter
    // and hands it to the print command, one copy; here the command keeps
    // the PDF, which is read back.
    void imprimir_data()
    {
        QTest::addColumn<Operacion>("operaciones");
        QTest::addColumn<QStringList>("impreso");
        QTest::addColumn<QStringList>("noImpreso");
        QTest::addColumn<QString>("pagina"); // width x height in points; empty: any

        // The second sheet is inserted before the first and made active, so PrintSheet prints only
        // "SEGUNDA HOJA".
        const auto dosHojas = [](ExcelVbAvanzado &excel) {
            excel.SetCell(u"PRIMERA HOJA"_s, u"A1"_s);
            excel.InsertSheet();
            excel.SetCell(u"SEGUNDA HOJA"_s, u"A1"_s);
        };
        QTest::newRow("the whole workbook") << Operacion([=](ExcelVbAvanzado &excel) {
            dosHojas(excel);
            excel.PrintBook();
        }) << QStringList{u"PRIMERA HOJA"_s, u"SEGUNDA HOJA"_s} << QStringList() << QString();
        QTest::newRow("the active sheet alone") << Operacion([=](ExcelVbAvanzado &excel) {
            dosHojas(excel);
            excel.PrintSheet();
        }) << QStringList{u"SEGUNDA HOJA"_s} << QStringList{u"PRIMERA HOJA"_s} << QString();
        QTest::newRow("the selection alone, a sum with its value")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"DENTRO"_s, u"A1"_s);
                   excel.SetCell(u"FUERA"_s, u"A9"_s);
                   for (int fila = 2; fila <= 5; ++fila)
                       excel.SetCell(fila * 111, u"A%1"_s.arg(fila));
                   excel.SumarColumna(u"A6"_s, 6, u"A"_s);
                   excel.SelCell(u"A1:A6"_s);
                   excel.PrintSelCell(u"D1"_s);
               })
            << QStringList{u"DENTRO"_s, u"1554"_s} << QStringList{u"FUERA"_s} << QString();
        QTest::newRow("a page readied for printing: its footer, legal paper across")
            << Operacion([](ExcelVbAvanzado &excel) {
                   excel.SetCell(u"CUERPO"_s, u"A1"_s);
                   excel.ConfigurarPagina(1, u"PIE DE PRUEBA"_s);
                   excel.PrintSheet();
               })
            << QStringList{u"CUERPO"_s, u"PIE DE PRUEBA"_s} << QStringList() << u"1008 x 612"_s;
        QTest::newRow("a chart sheet, its data sheet left out")
            << Operacion([](ExcelVbAvanzado &excel) {
                   datosDeBarras(excel);
                   excel.SetCell(u"SOLO EN LA HOJA"_s, u"F9"_s);
                   excel.CrearGraficoBarras(u"A1"_s, u"C3"_s, u"Hoja1"_s, u"TITULO DE BARRAS"_s,
                                            u"PESOS"_s);
                   // After the chart is made its sheet is active, so only the chart is printed and
                   // F9's text on Hoja1 must not appear.
                   excel.PrintSheet();
               })
            << QStringList{u"TITULO DE BARRAS"_s, u"PESOS"_s} << QStringList{u"SOLO EN LA HOJA"_s}
            << QString();
    }

    void imprimir()
    {
        QFETCH(Operacion, operaciones);
        QFETCH(QStringList, impreso);
        QFETCH(QStringList, noImpreso);
        QFETCH(QString, pagina);
        // LibreOffice is needed for the conversion, so a missing soffice fails the test with this
        // text.
        QVERIFY2(!QStandardPaths::findExecutable(u"soffice"_s).isEmpty(),
                 "LibreOffice Calc is a package of the program");
        QTemporaryDir carpeta;
        const QString script = carpeta.filePath(u"imprimir.sh"_s);
        // The print command given to the class runs this script: it writes the copy count to
        // "<pdf>.copias" and copies the converted file to the PDF path.
        QVERIFY(test::escribirGuion(
            script, "#!/bin/sh\necho \"$1\" > \"$3.copias\"\ncp \"$2\" \"$3\"\n"));
        const QString pdf = carpeta.filePath(u"impreso.pdf"_s);
        ExcelVbAvanzado excel;
        // Default converter, a print command whose {copias} and {archivo} the class fills in, and
        // the PDF path fixed by the test.
        excel.comandosImpresion
            = ComandosSalida{ComandosSalida::convertirPdfPredeterminado(),
                             u"%1 {copias} {archivo} %2"_s.arg(script, pdf), std::nullopt};
        excel.Crear();
        excel.NewBook();
        // A conversion that fails or runs out of time fails this row alone.
        try {
            // An ErrorHojaCalculo from the conversion or printing becomes this row's failure with
            // its message.
            operaciones(excel);
        } catch (const ErrorHojaCalculo &error) {
            QFAIL(error.what());
        }
        QFile copias(pdf + u".copias"_s);
        QVERIFY(copias.open(QIODevice::ReadOnly));
        // The print command must have been asked for exactly one copy.
        QCOMPARE(copias.readAll().trimmed(), QByteArray("1"));
        const QString texto = textoDePdf(pdf);
        for (const QString &buscado : impreso)
            QVERIFY2(texto.contains(buscado), qPrintable(buscado + u" not in: "_s + texto));
        for (const QString &ausente : noImpreso)
            QVERIFY2(!texto.contains(ausente), qPrintable(ausente + u" in: "_s + texto));
        if (!pagina.isEmpty())
            QCOMPARE(tamanoDePagina(pdf), pagina);
    }

    // A print that cannot be made says why, and the workbook stays.
    void impresionFallida()
    {
        ExcelVbAvanzado excel;
        // A converter command that cannot be started, and a print command, true, that would
        // succeed if reached.
        excel.comandosImpresion
            = ComandosSalida{u"no-hay-conversor {archivo}"_s, u"true"_s, std::nullopt};
        excel.Crear();
        excel.NewBook();
        excel.SetCell(u"dato"_s, u"A1"_s);
        try {
            excel.PrintBook();
            // Reached only if PrintBook returns without throwing.
            QFAIL("printed without a converter");
        } catch (const ErrorHojaCalculo &error) {
            // The message names the program that could not run, after the general printing prefix.
            QCOMPARE(QString::fromStdString(error.what()),
                     u"No se pudo imprimir el libro: No se pudo ejecutar no-hay-conversor."_s);
        }
        // The failed print leaves the one-sheet workbook as it was.
        QCOMPARE(excel.ContarHojas(), qint16(1));
    }

    // A bar chart that cannot be made says so through the error box and adds
    // no sheet; the work goes on.
    void barrasFallidas_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("a sheet the workbook lacks")
            << u"A1"_s << u"B2"_s << u"Ventas"_s << u"El libro no tiene la hoja \"Ventas\"."_s;
        QTest::newRow("a corner that is no cell")
            << u"A1"_s << u"B0"_s << u"Hoja1"_s << u"\"A1:B0\" no es un rango válido."_s;
        // A1 to B257 spans 257 rows, more than 255 series whether or not the first row is taken as
        // the heading.
        QTest::newRow("more rows than a chart's series")
            << u"A1"_s << u"B257"_s << u"Hoja1"_s
            << u"Un gráfico no puede tener más de 255 series."_s;
    }

    void barrasFallidas()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, hoja);
        QFETCH(QString, mensaje);
        // Collects the texts shown in error boxes while it exists.
        test::RecordingMessageSink sink;
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        // Must not throw; the sink must hold exactly one message.
        excel.CrearGraficoBarras(desde, hasta, hoja, u"T"_s, u"P"_s);
        QCOMPARE(sink.texts(), QStringList{mensaje});
        QCOMPARE(excel.ContarHojas(), qint16(1));
        // The object still takes cells after the failed chart.
        excel.SetCell(u"sigue"_s, u"A1"_s);
    }

    // The class's messages in the chosen language (here English), each from
    // the operation that gives it.
    void mensajesEnOtroIdioma_data()
    {
        QTest::addColumn<Operacion>("operacion");
        QTest::addColumn<QString>("mensaje");
        const auto grafico = [](ExcelVbAvanzado &excel) {
            excel.SetCell(u"x"_s, u"A1"_s);
            // Makes the chart sheet Gráfico1, drawing from A1:B2 of Hoja1, and leaves it active.
            excel.CrearGraficoTorta(u"A1"_s, u"B2"_s, u"Hoja1"_s, u"T"_s);
        };
        QTest::newRow("chart sheet") << Operacion([=](ExcelVbAvanzado &excel) {
            grafico(excel);
            excel.SelCell(u"A1"_s);
        }) << u"The sheet \"Gráfico1\" is a chart: it has no cells."_s;
        QTest::newRow("last sheet") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RemoveSheet(1);
        }) << u"A workbook must have at least one sheet."_s;
        QTest::newRow("chart's sheet") << Operacion([=](ExcelVbAvanzado &excel) {
            grafico(excel);
            excel.RemoveSheet(1);
        }) << u"The sheet \"Hoja1\" cannot be deleted: the chart \"Gráfico1\" takes its data "
              u"from it."_s;
        QTest::newRow("taken name") << Operacion([](ExcelVbAvanzado &excel) {
            excel.InsertSheet();
            // After the insert Hoja2 already exists, so "hoja2" clashes regardless of letter case.
            excel.RenameSheet(2, u"hoja2"_s);
        }) << u"The workbook already has a sheet named \"hoja2\"."_s;
        QTest::newRow("pushed off") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SetCell(1, u"A1048576"_s);
            excel.InsertRow(u"A1"_s);
        }) << u"Cannot insert: cells with data would be pushed off the end of the sheet."_s;
        QTest::newRow("chart's cells") << Operacion([=](ExcelVbAvanzado &excel) {
            grafico(excel);
            excel.SelSheet(u"Hoja1"_s);
            excel.RemoveColumn(u"A1:B1"_s);
        }) << u"Cannot delete: the chart \"Gráfico1\" takes all its data from those cells."_s;
        QTest::newRow("too large") << Operacion([](ExcelVbAvanzado &excel) {
            // Three whole columns, 3,145,728 cells, are too many to format.
            excel.FormatoNumerico(u"A1:C1048576"_s);
        }) << u"The range A1:C1048576 is too large to format."_s;
        QTest::newRow("sort key") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SelCell(u"A1:B5"_s);
            // With the active cell in A, "B1" picks the column two to its right, C, outside A1:B5.
            excel.SortCell(u"B1"_s);
        }) << u"Cannot sort by column C: it lies outside the range A1:B5."_s;
        QTest::newRow("no data") << Operacion([](ExcelVbAvanzado &excel) {
            excel.InsertarAutofiltro(u"B2"_s);
        }) << u"There is no data in or around B2 to filter."_s;
        QTest::newRow("sum") << Operacion([](ExcelVbAvanzado &excel) {
            // A sum in row 3 would add rows -1 to 2.
            excel.SumarColumna(u"A1"_s, 3, u"C"_s);
        }) << u"The sum in C3 would take cells above row 1."_s;
        QTest::newRow("range name") << Operacion([](ExcelVbAvanzado &excel) {
            // A name that starts with a digit is refused.
            excel.DefinirNombre(u"2024"_s, u"R1C1"_s);
        }) << u"\"2024\" is not a valid name for a range."_s;
        QTest::newRow("reference") << Operacion([](ExcelVbAvanzado &excel) {
            excel.DefinirNombre(u"Datos"_s, u"A1"_s);
        }) << u"\"A1\" is not a valid R1C1 reference."_s;
        QTest::newRow("footer") << Operacion([](ExcelVbAvanzado &excel) {
            excel.ConfigurarPagina(1, QString(300, u'x'));
        }) << u"The footer cannot be longer than 253 characters."_s;
        QTest::newRow("file name") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SaveAsBook(u"a\tb"_s);
        }) << u"\"a\tb\" is not a valid file name."_s;
        QTest::newRow("print, the converter's failure") << Operacion([](ExcelVbAvanzado &excel) {
            // true exits successfully without producing a file, so the message starts with the
            // prefix and its detail is not checked.
            excel.comandosImpresion = ComandosSalida{u"true"_s, u"true"_s, std::nullopt};
            excel.PrintSheet();
        }) << u"The workbook could not be printed: "_s;
        QTest::newRow("print, the print command's failure") << Operacion([](ExcelVbAvanzado &excel) {
            // The copy printed is named after the first sheet.
            excel.comandosImpresion = ComandosSalida{u"cp {archivo} {carpeta}/Hoja1.pdf"_s,
                                                     u"false"_s, std::nullopt};
            excel.PrintSheet();
        }) << u"The workbook could not be printed: Nothing was printed. Check that a printer is "
              "installed and that the print service is responding.\nfalse ended with error 1."_s;
        QTest::newRow("sheet") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SelSheet(u"Ventas"_s);
        }) << u"The workbook has no sheet named \"Ventas\"."_s;
        QTest::newRow("range") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SelCell(u"A1:B0"_s);
        }) << u"\"A1:B0\" is not a valid range."_s;
    }

    void mensajesEnOtroIdioma()
    {
        QFETCH(Operacion, operacion);
        QFETCH(QString, mensaje);
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        // Registers lang.db beside the test binary as a data source; a non-empty result is the
        // reason it failed.
        const QString error = test::registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
        // Language 2 gives the English texts expected by the rows.
        estado().IdiomaActual = 2;
        // Restores language 1 and closes the connection however the row ends, so later tests see
        // the Spanish messages again.
        const auto espanol = qScopeGuard([] {
            estado().IdiomaActual = 1;
            CerrarConexionSecundaria();
        });
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        try {
            operacion(excel);
            // Reached only when the operation did not throw.
            QFAIL("no error");
        } catch (const ErrorHojaCalculo &refusal) {
            const QString dicho = QString::fromStdString(refusal.what());
            // Compared by prefix, since some messages end in details the row does not fix.
            QVERIFY2(dicho.startsWith(mensaje), qPrintable(dicho));
        }
    }

    // A workbook that cannot be written leaves the file of that name as it was
    // and nothing else behind.
    void escritoEnteroONada_data()
    {
        QTest::addColumn<Operacion>("preparar");
        QTest::addColumn<QString>("subcarpeta");

        QTest::newRow("a text too long for a cell") << Operacion([](ExcelVbAvanzado &excel) {
            // 32768 characters, one more than a cell's text may hold, make the write fail after
            // the save has begun.
            excel.SetCell(QString(32768, QLatin1Char('x')), QStringLiteral("A2"));
        }) << "";
        QTest::newRow("a folder that does not exist") << Operacion([](ExcelVbAvanzado &) {
        }) << "falta";
    }

    void escritoEnteroONada()
    {
        QFETCH(Operacion, preparar);
        QFETCH(QString, subcarpeta);
        QTemporaryDir carpeta;
        const QString destino = carpeta.filePath(
            subcarpeta.isEmpty() ? QStringLiteral("libro.xlsx") : subcarpeta + u"/libro.xlsx"_s);
        // A file that already holds "anterior" is placed at the destination, so the test can check
        // that a failed write leaves it untouched.
        if (subcarpeta.isEmpty()) {
            QFile previo(destino);
            QVERIFY(previo.open(QIODevice::WriteOnly));
            previo.write("anterior");
        }
        ExcelVbAvanzado excel;
        bool abierto = false;
        // Mostrar must fail before asking to open anything.
        excel.abrirLibro = [&abierto](const QString &) { return abierto = true; };
        excel.Crear();
        excel.NewBook();
        excel.SetCell(QStringLiteral("dato"), QStringLiteral("A1"));
        preparar(excel);
        excel.setArchivo(destino);
        QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, excel.Mostrar());
        QVERIFY(!abierto);
        QDir dir(carpeta.path());
        // Hidden files count too, so no temporary file may be left beside the destination; only
        // the previous file remains, or nothing when the folder is missing.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden),
                 subcarpeta.isEmpty() ? QStringList{QStringLiteral("libro.xlsx")} : QStringList{});
        if (subcarpeta.isEmpty()) {
            QFile previo(destino);
            QVERIFY(previo.open(QIODevice::ReadOnly));
            QCOMPARE(previo.readAll(), QByteArray("anterior"));
        }
    }

    // A workbook is never written over the open database, its log, its
    // shared memory or a link to it: refused in plain words, the database
    // untouched. An ordinary file is replaced.
    void nuncaSobreLaBase_data() { test::filasDeNombresDados(); }
    void nuncaSobreLaBase()
    {
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(m_carpeta.filePath(u"base"_s));
        // An empty string means the database opened without error.
        QCOMPARE(base.abrir(), QString());
        // The path the row names, relative to the open database.
        const QString destino = base.nombre(nombre);
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        excel.SetCell(u"dato"_s, u"A1"_s);
        excel.setArchivo(destino);
        QString error;
        try {
            excel.SaveBook();
        } catch (const ErrorHojaCalculo &falla) {
            error = QString::fromStdString(falla.what());
        }
        // A refused save gives exactly this message with the path; an accepted one gives no error.
        QCOMPARE(error, rechazado ? u"\"%1\" es la base de datos que el programa está usando, o uno de sus "
                     "archivos. Elija otro archivo."_s.arg(destino) : QString());
        // An empty result means the database's files are as they were.
        QCOMPARE(base.sinTocar(), QString());
        // The ordinary file now holds a workbook: a zip archive.
        if (!rechazado) {
            QFile escrito(destino);
            QVERIFY(escrito.open(QIODevice::ReadOnly));
            // A written workbook is a zip archive, which starts with the two bytes "PK".
            QCOMPARE(escrito.read(2), QByteArray("PK"));
        }
    }

    // Without a program to open it, the user is told where the workbook is.
    void sinProgramaQueLoAbra()
    {
        ExcelVbAvanzado excel;
        // Reports that no program could open the workbook.
        excel.abrirLibro = [](const QString &) { return false; };
        excel.Crear();
        excel.NewBook();
        excel.setArchivo(m_carpeta.filePath(QStringLiteral("sin-programa.xlsx")));
        try {
            excel.Mostrar();
            QFAIL("no error");
        } catch (const ErrorHojaCalculo &error) {
            // The message must contain the path, so the user can find the file.
            QVERIFY(QString::fromStdString(error.what()).contains(excel.archivo()));
        }
        // The workbook was written before the failed attempt to open it.
        QVERIFY(QFileInfo::exists(excel.archivo()));
    }

    // Each workbook shown gets a file of its own in the documents folder.
    void archivoNuevoEnDocumentos()
    {
        QStringList escritos;
        // Two separate objects with the same sheet name must not write to the same file.
        for (int vez = 0; vez < 2; ++vez) {
            ExcelVbAvanzado excel;
            excel.abrirLibro = noAbrir;
            excel.Crear();
            excel.NewBook();
            excel.RenameSheet(1, QStringLiteral("RANKING DE CLIENTES"));
            excel.Mostrar();
            escritos.append(excel.archivo());
        }
        QVERIFY(escritos[0] != escritos[1]);
        for (const QString &escrito : escritos) {
            const QFileInfo info(escrito);
            QVERIFY(info.exists());
            QCOMPARE(info.absolutePath(), ObtenerMisDocumentos());
            // The generated name starts with the active sheet's name and a blank and ends in
            // .xlsx.
            QVERIFY(info.fileName().startsWith(u"RANKING DE CLIENTES "_s));
            QCOMPARE(info.suffix(), QStringLiteral("xlsx"));
        }
    }

    // The user's spreadsheet program reads the workbook: LibreOffice converts
    // it, its 3-D chart sheet included, without a complaint.
    void libreOfficeLoConvierte_data()
    {
        // True writes a new bar-chart workbook; false converts the shared pie fixture.
        QTest::addColumn<bool>("barras"); // a bar chart's workbook, else the pie's fixture
        QTest::addColumn<QStringList>("textos");
        // "=1+1" appears as written because B2 holds text, not a formula.
        QTest::newRow("the pie") << false << QStringList{u"TÍTULO"_s, u"=1+1"_s, u"GANANCIA"_s};
        QTest::newRow("the stacked bars") << true << QStringList{u"VENTAS"_s, u"PESOS"_s};
    }

    void libreOfficeLoConvierte()
    {
        QFETCH(bool, barras);
        QFETCH(QStringList, textos);
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!soffice.isEmpty() && !pdftotext.isEmpty(),
                 "LibreOffice Calc and poppler-utils are test packages");
        QTemporaryDir salida;
        QString archivo = m_archivo;
        if (barras) {
            // Same file name as the fixture, so either way the PDF is prueba.pdf in the output
            // folder.
            archivo = salida.filePath(u"prueba.xlsx"_s);
            ExcelVbAvanzado excel;
            excel.Crear();
            excel.NewBook();
            datosDeBarras(excel);
            excel.CrearGraficoBarras(u"A1"_s, u"C3"_s, u"Hoja1"_s, u"VENTAS"_s, u"PESOS"_s);
            excel.SaveAsBook(archivo);
        }
        QProcess conversion;
        conversion.start(soffice,
                         {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=file://") + salida.filePath(u"perfil"_s),
                          QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                          QStringLiteral("--outdir"), salida.path(), archivo});
        // Three minutes for LibreOffice to start and convert.
        QVERIFY(conversion.waitForFinished(180000));
        QCOMPARE(conversion.exitCode(), 0);
        const QString pdf = salida.filePath(u"prueba.pdf"_s);
        // Without a PDF, LibreOffice's error output is shown.
        QVERIFY2(QFileInfo(pdf).size() > 0, conversion.readAllStandardError().constData());
        QProcess texto;
        texto.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(60000));
        const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
        for (const QString &esperado : textos)
            QVERIFY2(leido.contains(esperado), qPrintable(esperado + u" in: "_s + leido));
    }

    // A saved workbook is the user's file: its mode is what the user's umask
    // gives, as for any file the user saves, and a workbook it replaces keeps
    // its mode.
    void modoDelArchivo_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("reemplazado"); // the mode of the file there before; -1: none
        QTest::addColumn<QString>("modo");
        // With no file there before, the mode is 666 less the umask: 022 gives 644, 077 gives 600
        // and 002 gives 664.
        QTest::newRow("the usual 022") << 0022 << -1 << u"644"_s;
        QTest::newRow("private 077") << 0077 << -1 << u"600"_s;
        QTest::newRow("the group's 002") << 0002 << -1 << u"664"_s;
        // A file replaced keeps its mode, 640, even though umask 022 would give 644.
        QTest::newRow("over a file of mode 640") << 0022 << 0640 << u"640"_s;
    }

    void modoDelArchivo()
    {
        QFETCH(int, umask);
        QFETCH(int, reemplazado);
        QFETCH(QString, modo);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(u"modo.xlsx"_s);
        // The earlier file is created with the row's mode before the umask is changed.
        if (reemplazado >= 0)
            QVERIFY(test::makeFileWithMode(archivo, reemplazado));
        // Sets the row's umask before the save.
        const test::ProcessUmask mascara(umask);
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        excel.SetCell(u"uno"_s, u"A1"_s);
        excel.SaveAsBook(archivo);
        QCOMPARE(test::modeDigits(archivo), modo);
    }

private:
    // Lives for the whole run; holds the shared fixture, sin-origen.xlsx, sin-programa.xlsx and
    // the database folder of nuncaSobreLaBase.
    QTemporaryDir m_carpeta;
    QString m_archivo;
    // The reader's description of m_archivo, read once in initTestCase and shared by the slots
    // that only inspect it.
    QJsonObject m_libro;
};

PEXALO_TEST_MAIN(tst_ExcelVbAvanzado)
#include "tst_excelvbavanzado.moc"
