// The quote document, read back by an independent reader (python-docx):
// every bookmark of the shipped template filled, numbers in the language's
// decimal separator and amounts as typed, at most fifteen lines, the
// other-costs table removed only when no other cost is named and the
// products table always kept, the validity or its absence, and the file
// names a typed quote number may not make.
#include "support/PlantillasPrueba.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "core/Formatos.h"
#include "data/Conexiones.h"
#include "quotes/DocumentoPresupuesto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

// Path of the shipped quote template; every test generates from it, and plantillaIncompleta copies
// it with some bookmarks removed.
const QString plantilla = QStringLiteral(PEXALO_TEMPLATES_DIR "/presupuesto.dotx");

// What the reader gives back: a non-empty error means the reader failed, and then parrafos and
// tablas stay empty. Otherwise each paragraph is one string, and each table is a list of rows of
// cell texts.
struct Lectura {
    QString error;
    QStringList parrafos;
    QList<QList<QStringList>> tablas;
};

Lectura leer(const QString &ruta)
{
    // Looks for python3 in /usr/bin first and only then anywhere on the search path.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess lector;
    lector.start(python, {QStringLiteral(PEXALO_OFFICE_TEST_DIR "/leer_documento.py"), ruta});
    Lectura lectura;
    // A reader that runs longer than sixty seconds, or exits with a non-zero code, gives its
    // output and error stream joined as the error, and no JSON is parsed.
    if (!lector.waitForFinished(60000) || lector.exitCode() != 0) {
        lectura.error = QString::fromUtf8(lector.readAll() + lector.readAllStandardError());
        return lectura;
    }
    // Expects an object whose "paragraphs" is an array of paragraphs, each an array of runs, and
    // whose "tables" is an array of tables, each holding rows of string cells.
    const QJsonObject documento = QJsonDocument::fromJson(lector.readAllStandardOutput()).object();
    for (const QJsonValue &parrafo : documento.value(u"paragraphs").toArray()) {
        QString texto;
        for (const QJsonValue &run : parrafo.toArray())
            texto += run.toArray().at(0).toString();
        lectura.parrafos.append(texto);
    }
    for (const QJsonValue &tabla : documento.value(u"tables").toArray()) {
        QList<QStringList> filas;
        for (const QJsonValue &fila : tabla.toArray()) {
            QStringList celdas;
            for (const QJsonValue &celda : fila.toArray())
                celdas.append(celda.toString());
            filas.append(celdas);
        }
        lectura.tablas.append(filas);
    }
    return lectura;
}

// Adds the cents of each printed amount. In the half-cents row of cifras, 8,03 + 1,01 + 0,01 must
// come to the 9,05 printed as the products total.
long long sumaDeCentimos(const QStringList &impresos)
{
    long long suma = 0;
    for (const QString &impreso : impresos)
        suma += test::centimosImpresos(impreso);
    return suma;
}

// Header and closing texts shared by all tests. conVigencia is not set here, so sinVigencia gets
// no validity from it, while marcadores turns it on itself.
DatosDocumentoPresupuesto datos()
{
    DatosDocumentoPresupuesto d;
    d.lugar = u"Córdoba"_s;
    d.fecha = QDate(2025, 6, 2);
    d.numero = u"0012"_s;
    d.saludo = u"Estimado"_s;
    d.cliente = u"Acme"_s;
    d.parrafos = {u"Uno"_s, u"Dos"_s, u"Tres"_s};
    d.textoVigencia = u"Plazo de vigencia de la oferta:"_s;
    d.diasVigencia = u"30"_s;
    d.despedida = u"Saludos"_s;
    d.firma = u"Pepe"_s;
    return d;
}

} // namespace

// Every generated quote goes to the same file in the shared temporary folder, so each test
// overwrites the last one's document.
class TestDocumentoPresupuesto : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;

    // A generation error comes back as the Lectura error with no paragraphs or tables, so callers
    // check the error before indexing tablas.
    Lectura generado(const DatosDocumentoPresupuesto &d,
                     const QList<LineaDocumentoPresupuesto> &lineas)
    {
        const QString destino = carpeta.filePath(u"0012.docx"_s);
        const std::optional<QString> error
            = DocumentoPresupuesto::generar(plantilla, destino, d, lineas);
        if (error)
            return {*error, {}, {}};
        return leer(destino);
    }

private slots:
    // The built translations, for the quote's messages in another language.
    void initTestCase()
    {
        // Registers lang.db, found next to the test binary, as a SQLite source under this name
        // before opening the secondary connection; cleanupTestCase closes it.
        const QString idiomas = u"PEXALO_LANG_PRESUPUESTO"_s;
        const QString error = test::registerSqliteDataSource(
            idiomas, QCoreApplication::applicationDirPath() + u"/lang.db"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(idiomas, {});
    }
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Resets the language before each test, so expected texts are the language-1 ones even after a
    // row of plantillaIncompleta switches to language 2.
    void init() { estado().IdiomaActual = 1; }

    // Every bookmark filled: the header, the lines with the language's
    // decimal separator, the totals, the other costs as typed.
    void marcadores()
    {
        DatosDocumentoPresupuesto d = datos();
        // Only the second concept is named, and that alone is enough to keep the other-costs
        // table.
        d.conceptos = {QString(), u"Flete"_s, QString()};
        // "50.5" prints as 50,50, while "abc" is printed as typed and adds nothing, so the
        // other-costs total is 100 + 50,50 = 150,50.
        d.importes = {u"100"_s, u"50.5"_s, u"abc"_s};
        d.monedas = {u"$"_s, u"U$S"_s, QString()};
        d.conVigencia = true;
        // 2 × 10,50 = 21,00 and 1,5 × 3,00 = 4,50, so the products total is 25,50. Quantities
        // print without forced decimals, as "2" and "1,5".
        const Lectura l = generado(d, {{2, u"Tornillo"_s, 10.5}, {1.5, QString(), 3}});
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QVERIFY(l.parrafos.contains(u"Córdoba, lunes, 2 de junio de 2025"_s));
        QVERIFY(l.parrafos.contains(u"Presupuesto Nro. 0012"_s));
        QVERIFY(l.parrafos.contains(u"Estimado Acme"_s));
        for (const QString &texto : {u"Uno"_s, u"Dos"_s, u"Tres"_s, u"Saludos"_s, u"Pepe"_s,
                                     u"Total productos: 25,50"_s,
                                     u"Total otros costos: 150,50"_s,
                                     u"Plazo de vigencia de la oferta: 30 días"_s})
            QVERIFY2(l.parrafos.contains(texto), qPrintable(texto));
        QCOMPARE(l.tablas.size(), 2);
        // Row 0 is the header. Row 3, the first line not written, is still in the table but has
        // every cell empty.
        QCOMPARE(l.tablas[0].value(1), (QStringList{u"2"_s, u"Tornillo"_s, u"10,50"_s, u"21,00"_s}));
        QCOMPARE(l.tablas[0].value(2), (QStringList{u"1,5"_s, QString(), u"3,00"_s, u"4,50"_s}));
        QCOMPARE(l.tablas[0].value(3), (QStringList{QString(), QString(), QString(), QString()}));
        // mid(1) skips the header. The third cost has no currency and prints empty there.
        QCOMPARE(l.tablas[1].mid(1), (QList<QStringList>{{QString(), u"100,00"_s, u"$"_s},
                                                         {u"Flete"_s, u"50,50"_s, u"U$S"_s},
                                                         {QString(), u"abc"_s, QString()}}));
    }

    // The other-costs table goes only when no concept is named; the products
    // table stays, and lines past fifteen are neither written nor added.
    void tablas_data()
    {
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("tablas");
        QTest::addColumn<QString>("totalProductos");
        QTest::addColumn<QString>("totalOtros");
        // With no concept named, the typed amounts 3 and 4 are ignored: the table is removed and
        // the total is 0,00. With a concept named, the total is 3 + 4 = 7,00.
        QTest::addRow("no concept, amounts typed")
            << QString() << 3 << 1 << u"6,00"_s << u"0,00"_s;
        QTest::addRow("a concept") << u"Flete"_s << 3 << 2 << u"6,00"_s << u"7,00"_s;
        QTest::addRow("no lines") << QString() << 0 << 1 << u"0,00"_s << u"0,00"_s;
        // Each line is 2 × 1, so three lines give 6,00. With eighteen lines only fifteen are
        // counted, which gives 30,00 and shows that lines sixteen to eighteen are not added.
        QTest::addRow("18 lines, 15 written") << u"Flete"_s << 18 << 2 << u"30,00"_s << u"7,00"_s;
    }
    void tablas()
    {
        QFETCH(QString, concepto);
        QFETCH(int, lineas);
        QFETCH(int, tablas);
        QFETCH(QString, totalProductos);
        QFETCH(QString, totalOtros);
        DatosDocumentoPresupuesto d = datos();
        // Indexing the third concept relies on conceptos already holding at least three entries in
        // DatosDocumentoPresupuesto.
        d.conceptos[2] = concepto;
        d.importes = {u"3"_s, u"4"_s, QString()};
        QList<LineaDocumentoPresupuesto> filas;
        for (int n = 1; n <= lineas; ++n)
            filas.append({2, u"P%1"_s.arg(n), 1});
        const Lectura l = generado(d, filas);
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QCOMPARE(l.tablas.size(), tablas);
        // The header row is there even when no line is written.
        QCOMPARE(l.tablas[0].first(),
                 (QStringList{u"Cantidad"_s, u"Producto"_s, u"Precio"_s, u"Subtotal"_s}));
        // Row 15 is the fifteenth line, because row 0 is the header. value() returns an empty
        // string for a missing row as well as for a blank one.
        QCOMPARE(l.tablas[0].value(15).value(1), lineas >= 15 ? u"P15"_s : QString());
        QVERIFY(l.parrafos.contains(u"Total productos: "_s + totalProductos));
        QVERIFY(l.parrafos.contains(u"Total otros costos: "_s + totalOtros));
    }

    // The printed figures add up: each line's amount is its quantity × price
    // rounded to the cent (half a cent away from zero, on the values as
    // written), each total the sum of the amounts printed above it; an other
    // cost's amount is read as the save reads it.
    void cifras_data()
    {
        QTest::addColumn<QList<LineaDocumentoPresupuesto>>("lineas");
        QTest::addColumn<QStringList>("importes");
        QTest::addColumn<QStringList>("precios");
        QTest::addColumn<QStringList>("subtotales");
        QTest::addColumn<QString>("totalProductos");
        QTest::addColumn<QStringList>("otros");
        QTest::addColumn<QString>("totalOtros");
        // 3 × 2,675 gives 8,025, and rounding the half cent away from zero gives 8,03. The same
        // holds for 1,005 → 1,01 and 0,5 × 0,01 → 0,01. In "1,000.005" the comma is read as
        // thousands grouping, giving 1000,01, and the costs add to 0,13 + 80,03 + 1000,01 =
        // 1080,17. Prices print with the decimals they were given.
        QTest::addRow("half cents")
            << QList<LineaDocumentoPresupuesto>{{3, u"A"_s, 2.675}, {1, u"B"_s, 1.005},
                                                {0.5, u"C"_s, 0.01}}
            << QStringList{u"0.125"_s, u"80.025"_s, u"1,000.005"_s}
            << QStringList{u"2,675"_s, u"1,005"_s, u"0,01"_s}
            << QStringList{u"8,03"_s, u"1,01"_s, u"0,01"_s} << u"9,05"_s
            << QStringList{u"0,13"_s, u"80,03"_s, u"1000,01"_s} << u"1080,17"_s;
        // 7 × 0,1234 = 0,8638 rounds to 0,86, and 3 × 0,333 = 0,999 rounds to 1,00. The amount
        // 0.0049 prints as 0,00, and "abc" stays as typed, so the costs total is 2,67.
        QTest::addRow("below the half")
            << QList<LineaDocumentoPresupuesto>{{7, u"A"_s, 0.1234}, {3, u"B"_s, 0.333}}
            << QStringList{u"0.0049"_s, u"2.674"_s, u"abc"_s}
            << QStringList{u"0,1234"_s, u"0,333"_s} << QStringList{u"0,86"_s, u"1,00"_s}
            << u"1,86"_s << QStringList{u"0,00"_s, u"2,67"_s, u"abc"_s} << u"2,67"_s;
        // Negative halves round away from zero: -0.125 → -0,13 and -1.005 → -1,01. So the products
        // total is 10,00 - 0,13 = 9,87, and the costs total is -0,13 - 1,01 + 5,00 = 3,86.
        QTest::addRow("negative amounts")
            << QList<LineaDocumentoPresupuesto>{{1, u"A"_s, 10}, {1, u"Descuento"_s, -0.125}}
            << QStringList{u"-0.125"_s, u"-1.005"_s, u"5"_s}
            << QStringList{u"10,00"_s, u"-0,125"_s} << QStringList{u"10,00"_s, u"-0,13"_s}
            << u"9,87"_s << QStringList{u"-0,13"_s, u"-1,01"_s, u"5,00"_s} << u"3,86"_s;
        // Twelve nines print in full, without grouping, and subtracting the rounded -0,01 gives
        // 999999999998,99. An empty amount prints empty.
        QTest::addRow("at the bound")
            << QList<LineaDocumentoPresupuesto>{{1, u"A"_s, 999999999999}}
            << QStringList{u"999999999999"_s, u"-0.005"_s, QString()}
            << QStringList{u"999999999999,00"_s} << QStringList{u"999999999999,00"_s}
            << u"999999999999,00"_s << QStringList{u"999999999999,00"_s, u"-0,01"_s, QString()}
            << u"999999999998,99"_s;
    }
    void cifras()
    {
        QFETCH(QList<LineaDocumentoPresupuesto>, lineas);
        QFETCH(QStringList, importes);
        QFETCH(QStringList, precios);
        QFETCH(QStringList, subtotales);
        QFETCH(QString, totalProductos);
        QFETCH(QStringList, otros);
        QFETCH(QString, totalOtros);
        DatosDocumentoPresupuesto d = datos();
        // Naming only the first concept keeps the table in every row, and all three amounts are
        // printed whether or not their concept is named.
        d.conceptos = {u"Flete"_s, QString(), QString()};
        d.importes = {importes.value(0), importes.value(1), importes.value(2)};
        const Lectura l = generado(d, lineas);
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QCOMPARE(l.tablas.size(), 2);
        QStringList preciosImpresos;
        QStringList subtotalesImpresos;
        // Row n of the products table holds line n. Column 2 is the price and column 3 is the
        // subtotal.
        for (qsizetype n = 1; n <= lineas.size(); ++n) {
            preciosImpresos.append(l.tablas[0].value(n).value(2));
            subtotalesImpresos.append(l.tablas[0].value(n).value(3));
        }
        QStringList otrosImpresos;
        // Rows 1 to 3 of the other-costs table; column 1 holds the amount.
        for (qsizetype k = 1; k <= 3; ++k)
            otrosImpresos.append(l.tablas[1].value(k).value(1));
        QCOMPARE(preciosImpresos, precios);
        QCOMPARE(subtotalesImpresos, subtotales);
        QCOMPARE(otrosImpresos, otros);
        QVERIFY2(l.parrafos.contains(u"Total productos: "_s + totalProductos),
                 qPrintable(l.parrafos.join(u'|')));
        QVERIFY2(l.parrafos.contains(u"Total otros costos: "_s + totalOtros),
                 qPrintable(l.parrafos.join(u'|')));
        // Whatever the rows say, each total is the sum of what is printed above it.
        QCOMPARE(test::centimosImpresos(totalProductos), sumaDeCentimos(subtotalesImpresos));
        QCOMPARE(test::centimosImpresos(totalOtros), sumaDeCentimos(otrosImpresos));
    }

    // Without validity, the days' words go and the template's sentence stays.
    void sinVigencia()
    {
        // Only the template's sentence is left, still followed by its trailing space.
        const Lectura l = generado(datos(), {});
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QVERIFY(l.parrafos.contains(u"Validez de la oferta: "_s));
    }

    // A typed number names a file inside the quotes folder, or none.
    void ruta_data()
    {
        // Every number is joined to the folder "/q". A rejected number yields no path, which is
        // compared below as an empty string.
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("ruta");
        QTest::addRow("plain") << u"A-7"_s << u"/q/A-7.docx"_s;
        QTest::addRow("separator") << u"12/3"_s << QString();
        QTest::addRow("backslash") << u"12\\3"_s << QString();
        QTest::addRow("parent") << u".."_s << QString();
        QTest::addRow("empty") << QString() << QString();
        // The part after the NUL would be lost from the name, so the whole number is rejected.
        QTest::addRow("NUL, cutting the name short") << u"bd2000.db"_s + QChar(0) + u"x"_s
                                                     << QString();
        QTest::addRow("line break") << u"12\n3"_s << QString();
        QTest::addRow("other control") << u"12\x1b"_s << QString();
        QTest::addRow("C1 control") << u"12\u0085"_s << QString();
        QTest::addRow("unpaired surrogate") << u"12"_s + QChar(0xD800) << QString();
        // Characters beyond the basic plane, spaces and the ordinal sign are kept as typed in the
        // file name.
        QTest::addRow("letters beyond the basic plane") << u"N\u00BA 7 \U0001F4C4"_s
                                                        << u"/q/N\u00BA 7 \U0001F4C4.docx"_s;
    }
    void ruta()
    {
        QFETCH(QString, numero);
        QFETCH(QString, ruta);
        QCOMPARE(DocumentoPresupuesto::ruta(u"/q"_s, numero).value_or(QString()), ruta);
    }

    // A template the company changed may lack a bookmark: one the quote
    // fills gives no document (an earlier one stays as it was) and is named;
    // the days' words and the other-costs table, only taken away, need none.
    void plantillaIncompleta_data()
    {
        // quitados lists the bookmarks removed from the copy. An empty falta means that generation
        // must succeed.
        QTest::addColumn<QStringList>("quitados");
        QTest::addColumn<bool>("conVigencia");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<int>("idioma");
        QTest::addRow("greeting") << QStringList{u"txtSaludo"_s} << false
                                  << u"el marcador txtSaludo"_s << 1;
        // The quote form's messages are Spanish: the whole message, in English too.
        QTest::addRow("place, in english") << QStringList{u"txtLugar"_s} << false
                                           << u"el marcador txtLugar"_s << 2;
        QTest::addRow("a written line's subtotal") << QStringList{u"txtSubTotal2"_s} << false
                                                   << u"el marcador txtSubTotal2"_s << 1;
        QTest::addRow("validity, ticked") << QStringList{u"txtVigencia"_s} << true
                                          << u"el marcador txtVigencia"_s << 1;
        // txtVigencia is needed only when the validity is ticked.
        QTest::addRow("validity, not ticked") << QStringList{u"txtVigencia"_s} << false
                                              << QString() << 1;
        QTest::addRow("the days' words") << QStringList{u"txtDias"_s} << false << QString() << 1;
        // datos() names no concept, so the other-costs table is removed and its bookmarks are
        // never filled.
        QTest::addRow("other costs, none named") << QStringList{u"txtConcepto1"_s} << false
                                                 << QString() << 1;
        // Only two lines are written, so a third line's bookmark is not needed.
        QTest::addRow("lines not written") << QStringList{u"txtCantidad3"_s} << false
                                           << QString() << 1;
    }
    void plantillaIncompleta()
    {
        QFETCH(QStringList, quitados);
        QFETCH(bool, conVigencia);
        QFETCH(QString, falta);
        QFETCH(int, idioma);
        const QString incompleta = carpeta.filePath(u"incompleta.dotx"_s);
        QVERIFY(test::copiarSinMarcadores(plantilla, incompleta, quitados));
        const QString destino = carpeta.filePath(u"0012.docx"_s);
        {
            QFile anterior(destino);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("anterior");
        }
        DatosDocumentoPresupuesto d = datos();
        d.conVigencia = conVigencia;
        // The language is restored right after the call, before any check can leave the test
        // early.
        estado().IdiomaActual = idioma;
        const std::optional<QString> error = DocumentoPresupuesto::generar(
            incompleta, destino, d, {{2, u"A"_s, 1}, {1, u"B"_s, 3}});
        estado().IdiomaActual = 1;
        if (falta.isEmpty()) {
            QVERIFY2(!error, qPrintable(error.value_or(QString())));
            // On success, the destination must now be a document the reader can open, replacing
            // the placeholder content.
            QVERIFY2(leer(destino).error.isEmpty(), qPrintable(leer(destino).error));
            return;
        }
        // The message names the template path and the missing bookmark, and stays in Spanish even
        // for language 2.
        QCOMPARE(error.value_or(QString()),
                 u"La plantilla %1 no tiene %2. No se escribió el documento del presupuesto."_s
                     .arg(incompleta, falta));
        QFile anterior(destino);
        QVERIFY(anterior.open(QIODevice::ReadOnly));
        QCOMPARE(anterior.readAll(), QByteArray("anterior"));
    }

    // A missing template writes nothing and says why.
    void sinPlantilla()
    {
        // A file name of its own, so a 0012.docx left by other tests cannot affect the existence
        // check.
        const QString destino = carpeta.filePath(u"x.docx"_s);
        // An engaged optional means generar reported an error, and the destination is never
        // created.
        QVERIFY(DocumentoPresupuesto::generar(carpeta.filePath(u"no.dotx"_s), destino, datos(),
                                              {}));
        QVERIFY(!QFile::exists(destino));
    }
};

PEXALO_TEST_MAIN(TestDocumentoPresupuesto)
#include "tst_documentopresupuesto.moc"
