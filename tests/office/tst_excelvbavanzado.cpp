// The spreadsheet class as a user's spreadsheet program finds its workbook
// (read back with an independent reader): values and their types, fonts and
// alignment, framed ranges, the pie chart sheet; the operations it refuses;
// a workbook written whole or not at all; and a conversion by LibreOffice.
#include "support/LibroXlsx.h"
#include "support/TestEnvironment.h"

#include "office/ExcelVbAvanzado.h"
#include "platform/Carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::celdaLibro;
using pexalo::test::leerLibro;

using Operacion = std::function<void(ExcelVbAvanzado &)>;
Q_DECLARE_METATYPE(Operacion)

namespace {

const QString hoja = QStringLiteral("HOJA DE PRUEBA");

// What the reader says of a cell's borders: left, top, right, bottom.
QString bordes(const QJsonObject &celda)
{
    QStringList lados;
    for (const char *lado : {"left", "top", "right", "bottom"}) {
        const QJsonValue estilo = celda.value(QLatin1String(lado));
        lados.append(estilo.isNull() || estilo.isUndefined() ? QStringLiteral("-")
                                                             : estilo.toString());
    }
    return lados.join(QLatin1Char(' '));
}

bool noAbrir(const QString &)
{
    return true;
}

} // namespace

class tst_ExcelVbAvanzado : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        m_archivo = m_carpeta.filePath(QStringLiteral("prueba.xlsx"));
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        excel.RenameSheet(1, hoja);
        excel.SelSheet(hoja);
        excel.SetCell(QStringLiteral("TÍTULO"), QStringLiteral("A1"));
        excel.FormatoTitulo(QStringLiteral("Z99"));
        excel.SetCell(QStringLiteral("=1+1"), QStringLiteral("B2"));
        excel.SetCell(QStringLiteral("00123"), QStringLiteral("B3"));
        excel.SetCell(42, QStringLiteral("B4"));
        excel.SetCell(1234.5, QStringLiteral("B5"));
        excel.SetCell(QVariant(), QStringLiteral("B6"));
        excel.SetCell(QStringLiteral("Ñandú ✓ 'x'"), QStringLiteral("B7"));
        excel.SetCell(QStringLiteral("negrita"), QStringLiteral("C2"), true);
        excel.SetCell(QStringLiteral("centrado"), QStringLiteral("C3"), false, true);
        excel.SetCell(QStringLiteral("ambos"), QStringLiteral("C4"), true, true);
        excel.SetCell(QStringLiteral("primero"), QStringLiteral("C5"), true);
        excel.SetCell(QStringLiteral("después"), QStringLiteral("C5"));
        excel.SetCell(QStringLiteral("esquina"), QStringLiteral("$C$6:D7"));
        excel.SetCell(u"a\uFFFEb\uFFFFc"_s, QStringLiteral("B8"));
        excel.SetCell(u"a"_s + QChar(0xD83D) + u"b"_s + QChar(0xDE00) + u"c"_s,
                      QStringLiteral("B9"));
        excel.SetCell(u"a"_s + QChar(0) + u"b\x01\x1f\tc"_s, QStringLiteral("B10"));
        excel.SetCell(u"\U0001F600 uno\ndos"_s, QStringLiteral("B11"));

        excel.Encuadrar(QStringLiteral("F2:F2"));
        excel.Encuadrar(QStringLiteral("F4:G5"));
        excel.ReCuadrar(QStringLiteral("I2:K4"));
        excel.Encuadrar(QStringLiteral("M2:M2"));
        excel.ReCuadrar(QStringLiteral("M2:N3"));
        excel.ReCuadrar(QStringLiteral("P5:R4"));

        const QVariantList filas[] = {{QStringLiteral("uno"), 10.0},
                                      {QStringLiteral("dos"), 30.0},
                                      {QStringLiteral("tres"), 60.0}};
        int fila = 10;
        for (const QVariantList &valores : filas) {
            excel.SetCell(valores[0], QStringLiteral("C%1").arg(fila));
            excel.SetCell(valores[1], QStringLiteral("D%1").arg(fila));
            ++fila;
        }
        excel.CrearGraficoTorta(QStringLiteral("C10"), QStringLiteral("D12"),
                                QStringLiteral("hoja de prueba"), QStringLiteral("GANANCIA"));

        QString abierto;
        excel.abrirLibro = [&abierto](const QString &path) {
            abierto = path;
            return true;
        };
        excel.setArchivo(m_archivo);
        excel.Mostrar();
        QCOMPARE(abierto, m_archivo);

        QString error;
        m_libro = leerLibro(m_archivo, &error);
        QVERIFY2(!m_libro.isEmpty(), qPrintable(error));
    }

    void celdas_data()
    {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("negrita");
        QTest::addColumn<QString>("alineacion");

        const QString texto = QStringLiteral("s");
        const QString numero = QStringLiteral("n");
        QTest::newRow("a formula stays text") << "B2" << QVariant(u"=1+1"_s) << texto << false << "";
        QTest::newRow("a code of digits stays text")
            << "B3" << QVariant(u"00123"_s) << texto << false << "";
        QTest::newRow("a whole number") << "B4" << QVariant(42) << numero << false << "";
        QTest::newRow("a fraction") << "B5" << QVariant(1234.5) << numero << false << "";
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
        const QJsonObject leida = celdaLibro(m_libro, hoja, celda);
        QCOMPARE(leida.value(u"value").toVariant(), valor.isNull() ? QVariant() : valor);
        QCOMPARE(leida.value(u"type").toString(), tipo);
        QCOMPARE(leida.value(u"bold").toBool(), negrita);
        QCOMPARE(leida.value(u"align").toString(), alineacion);
    }

    void tituloFormateaLaSeleccion()
    {
        const QJsonObject titulo = celdaLibro(m_libro, hoja, QStringLiteral("A1"));
        QCOMPARE(titulo.value(u"font").toString(), QStringLiteral("Arial Black"));
        QCOMPARE(titulo.value(u"size").toDouble(), 12.0);
        QCOMPARE(titulo.value(u"color").toString(), QStringLiteral("FFFF0000"));
        // The range it is given is not read.
        QVERIFY(celdaLibro(m_libro, hoja, QStringLiteral("Z99")).isEmpty());
        QCOMPARE(celdaLibro(m_libro, hoja, QStringLiteral("B2")).value(u"font").toString(),
                 QStringLiteral("Calibri"));
    }

    void bordes_data()
    {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("lineas"); // left top right bottom

        QTest::newRow("one cell framed alone") << "F2" << "medium medium medium medium";
        QTest::newRow("frame: top left corner") << "F4" << "medium medium - -";
        QTest::newRow("frame: top right corner") << "G4" << "- medium medium -";
        QTest::newRow("frame: bottom left corner") << "F5" << "medium - - medium";
        QTest::newRow("frame: bottom right corner") << "G5" << "- - medium medium";
        QTest::newRow("table: top row") << "J2" << "thick thick thick -";
        QTest::newRow("table: inner cell, columns only") << "J3" << "thick - thick -";
        QTest::newRow("table: bottom corner") << "K4" << "thick - thick thick";
        QTest::newRow("table keeps the lines between rows") << "M2" << "thick thick thick medium";
        QTest::newRow("table under a frame: bottom row") << "N3" << "thick - thick thick";
        QTest::newRow("range given from its far corner: top") << "P4" << "thick thick thick -";
        QTest::newRow("range given from its far corner: bottom") << "R5" << "thick - thick thick";
        QTest::newRow("outside any frame") << "H2" << "- - - -";
    }

    void bordes()
    {
        QFETCH(QString, celda);
        QFETCH(QString, lineas);
        QCOMPARE(::bordes(celdaLibro(m_libro, hoja, celda)), lineas);
    }

    void graficoTorta()
    {
        QCOMPARE(m_libro.value(u"sheets").toArray(),
                 QJsonArray({hoja, QStringLiteral("Gráfico1")}));
        QCOMPARE(m_libro.value(u"active").toString(), QStringLiteral("Gráfico1"));
        const QJsonArray graficos
            = m_libro.value(u"charts").toObject().value(u"Gráfico1").toArray();
        QCOMPARE(graficos.size(), 1);
        const QJsonObject torta = graficos.first().toObject();
        QCOMPARE(torta.value(u"type").toString(), QStringLiteral("pieChart"));
        QCOMPARE(torta.value(u"title").toString(), QStringLiteral("GANANCIA"));
        const QJsonArray series = torta.value(u"series").toArray();
        QCOMPARE(series.size(), 1);
        const QJsonObject serie = series.first().toObject();
        QCOMPARE(serie.value(u"categories").toString(), QStringLiteral("'HOJA DE PRUEBA'!$C$10:$C$12"));
        QCOMPARE(serie.value(u"values").toString(), QStringLiteral("'HOJA DE PRUEBA'!$D$10:$D$12"));
        QVERIFY(serie.value(u"percent").toBool());
        QVERIFY(!serie.value(u"value").toBool());
        QVERIFY(serie.value(u"legendKey").toBool());
        QVERIFY(serie.value(u"leaderLines").toBool());
    }

    void graficoSinOrigen()
    {
        ExcelVbAvanzado excel;
        excel.abrirLibro = noAbrir;
        excel.Crear();
        excel.NewBook();
        excel.SetCell(QStringLiteral("x"), QStringLiteral("C6"));
        excel.SetCell(1, QStringLiteral("D6"));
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
        QTest::addColumn<Operacion>("operacion");

        QTest::newRow("a cell before a workbook") << Operacion([](ExcelVbAvanzado &excel) {
            excel.Crear();
            excel.SetCell(1, QStringLiteral("A1"));
        });
        QTest::newRow("a second sheet") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(2, QStringLiteral("OTRA"));
        });
        QTest::newRow("a name with a slash") << Operacion([](ExcelVbAvanzado &excel) {
            excel.RenameSheet(1, QStringLiteral("VENTAS 1/2"));
        });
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
            excel.SetCell(1, QStringLiteral("B0"));
        });
        QTest::newRow("beyond the last column") << Operacion([](ExcelVbAvanzado &excel) {
            excel.SetCell(1, QStringLiteral("XFE1"));
        });
        QTest::newRow("three corners") << Operacion([](ExcelVbAvanzado &excel) {
            excel.Encuadrar(QStringLiteral("A1:B2:C3"));
        });
        QTest::newRow("no address") << Operacion([](ExcelVbAvanzado &excel) {
            excel.ReCuadrar(QString());
        });
    }

    void rechazos()
    {
        QFETCH(Operacion, operacion);
        ExcelVbAvanzado excel;
        excel.Crear();
        excel.NewBook();
        QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, operacion(excel));
    }

    // A workbook that cannot be written leaves the file of that name as it was
    // and nothing else behind.
    void escritoEnteroONada_data()
    {
        QTest::addColumn<Operacion>("preparar");
        QTest::addColumn<QString>("subcarpeta");

        QTest::newRow("a text too long for a cell") << Operacion([](ExcelVbAvanzado &excel) {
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
        if (subcarpeta.isEmpty()) {
            QFile previo(destino);
            QVERIFY(previo.open(QIODevice::WriteOnly));
            previo.write("anterior");
        }
        ExcelVbAvanzado excel;
        bool abierto = false;
        excel.abrirLibro = [&abierto](const QString &) { return abierto = true; };
        excel.Crear();
        excel.NewBook();
        excel.SetCell(QStringLiteral("dato"), QStringLiteral("A1"));
        preparar(excel);
        excel.setArchivo(destino);
        QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, excel.Mostrar());
        QVERIFY(!abierto);
        QDir dir(carpeta.path());
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden),
                 subcarpeta.isEmpty() ? QStringList{QStringLiteral("libro.xlsx")} : QStringList{});
        if (subcarpeta.isEmpty()) {
            QFile previo(destino);
            QVERIFY(previo.open(QIODevice::ReadOnly));
            QCOMPARE(previo.readAll(), QByteArray("anterior"));
        }
    }

    // Without a program to open it, the user is told where the workbook is.
    void sinProgramaQueLoAbra()
    {
        ExcelVbAvanzado excel;
        excel.abrirLibro = [](const QString &) { return false; };
        excel.Crear();
        excel.NewBook();
        excel.setArchivo(m_carpeta.filePath(QStringLiteral("sin-programa.xlsx")));
        try {
            excel.Mostrar();
            QFAIL("no error");
        } catch (const ErrorHojaCalculo &error) {
            QVERIFY(QString::fromStdString(error.what()).contains(excel.archivo()));
        }
        QVERIFY(QFileInfo::exists(excel.archivo()));
    }

    // Each workbook shown gets a file of its own in the documents folder.
    void archivoNuevoEnDocumentos()
    {
        QStringList escritos;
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
            QVERIFY(info.fileName().startsWith(u"RANKING DE CLIENTES "_s));
            QCOMPARE(info.suffix(), QStringLiteral("xlsx"));
        }
    }

    // The user's spreadsheet program reads the workbook: LibreOffice converts
    // it, chart sheet included, without a complaint.
    void libreOfficeLoConvierte()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!soffice.isEmpty() && !pdftotext.isEmpty(),
                 "LibreOffice Calc and poppler-utils are test packages");
        QTemporaryDir salida;
        QProcess conversion;
        conversion.start(soffice,
                         {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=file://") + salida.filePath(u"perfil"_s),
                          QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                          QStringLiteral("--outdir"), salida.path(), m_archivo});
        QVERIFY(conversion.waitForFinished(180000));
        QCOMPARE(conversion.exitCode(), 0);
        const QString pdf = salida.filePath(u"prueba.pdf"_s);
        QVERIFY2(QFileInfo(pdf).size() > 0, conversion.readAllStandardError().constData());
        QProcess texto;
        texto.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(60000));
        const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(leido.contains(u"TÍTULO"_s) && leido.contains(u"=1+1"_s)
                     && leido.contains(u"GANANCIA"_s),
                 qPrintable(leido));
    }

private:
    QTemporaryDir m_carpeta;
    QString m_archivo;
    QJsonObject m_libro;
};

PEXALO_TEST_MAIN(tst_ExcelVbAvanzado)
#include "tst_excelvbavanzado.moc"
