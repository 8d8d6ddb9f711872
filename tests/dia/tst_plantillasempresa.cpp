// The shipped templates as a company leaves them after opening them in its
// word processor and saving them again (here LibreOffice, which writes every
// empty bookmark as two starts, the first without an end): a sale, a sales
// return and a quote printed from them through the real printing, converted
// by LibreOffice and read back from the PDF, hold every line, total, date
// and the customer; one with a needed bookmark gone prints nothing and marks
// nothing. LibreOffice runs twice on one profile: once for the three
// templates, once for the three documents.
#include "support/ConsultasPrueba.h"
#include "support/PlantillasPrueba.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "data/DatabaseConnection.h"
#include "office/SalidaDocumentos.h"
#include "quotes/DocumentoPresupuesto.h"
#include "sales/ImpresionVenta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int cliente = 20;

QString textoPdf(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {path, u"-"_s});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return u"<pdftotext failed>"_s;
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// LibreOffice converts the files at once into `carpeta`, on the profile the
// program's printing uses; what it said.
QString convertir(const QString &formato, const QString &carpeta, const QStringList &archivos)
{
    const QString perfil
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/conversor"_s;
    QProcess libreOffice;
    libreOffice.setProcessChannelMode(QProcess::MergedChannels);
    libreOffice.start(u"soffice"_s,
                      QStringList{u"--headless"_s, u"--norestore"_s,
                                  u"-env:UserInstallation="_s
                                      + QUrl::fromLocalFile(perfil).toString(),
                                  u"--convert-to"_s, formato, u"--outdir"_s, carpeta}
                          + archivos);
    libreOffice.waitForFinished(300000);
    return QString::fromLocal8Bit(libreOffice.readAll());
}

// Starts and ends of bookmarks in a template's body.
std::pair<int, int> marcasDe(const QString &plantilla)
{
    const QByteArray xml = parteDelArchivo(plantilla, "word/document.xml");
    return {int(xml.count("<w:bookmarkStart ")), int(xml.count("<w:bookmarkEnd "))};
}

} // namespace

class TestPlantillasEmpresa : public QObject {
    Q_OBJECT

    QString m_reguardadas;
    QString m_impresos;
    QString m_guardar;
    QList<int> m_productos;

    DatabaseConnection &db() { return *ConexionPrincipal(); }

    // A document of three lines: money that needs rounding to the cent.
    int documento(bool devolucion)
    {
        const int venId = insertar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, "
                                   u"DepIdOrigen, EmpId, UsuLogin, VenAnulada, CtaId) "
                                   u"VALUES ('Contado', '55', ?, 1, ?, 'pepe', 0, 0)"_s,
                                   {QDate(2026, 12, 14), cliente});
        int id = venId;
        if (devolucion)
            id = insertar(u"INSERT INTO ventas_devoluciones (DevNumero, DevFecha, VenNumero, "
                          u"EmpId, DevAnulada, CtaId, VenId) "
                          u"VALUES ('55', ?, '55', ?, 0, 0, ?)"_s,
                          {QDate(2026, 12, 14), cliente, venId});
        const QString tabla = devolucion ? u"ventas_devoluciones_productos"_s
                                         : u"ventas_productos"_s;
        const QString prefijo = devolucion ? u"Dev"_s : u"Ven"_s;
        const std::tuple<int, double, double> lineas[] = {
            {m_productos.value(0), 2, 1234.5}, {m_productos.value(1), 1.5, 10.01},
            {m_productos.value(2), 3, 0.333}};
        for (const auto &[producto, cantidad, precio] : lineas) {
            if (!ejecutar(u"INSERT INTO %1 (%2Id, ProId, %2ProPrecio, %2ProCantidad, LotId) "
                          u"VALUES (?, ?, ?, ?, 0)"_s.arg(tabla, prefijo),
                          {id, producto, precio, cantidad}))
                return 0;
        }
        return id;
    }

    QString pendientes(bool devolucion, int id)
    {
        const QString prefijo = devolucion ? u"Dev"_s : u"Ven"_s;
        return valor(u"SELECT COUNT(*) FROM %1 WHERE %2Id = ? AND %2ProFacturado = 0"_s.arg(
                         devolucion ? u"ventas_devoluciones_productos"_s : u"ventas_productos"_s,
                         prefijo),
                     {id})
            .toString();
    }

    // The printing's commands: the conversion hands the filled document on
    // and keeps it as `documento` for the one conversion of all three.
    ComandosSalida comandos(const QString &documento) const
    {
        return {m_guardar + u" {archivo} {carpeta} "_s + documento, u"true"_s, QString()};
    }

private slots:
    void initTestCase()
    {
        instalarEsquemas();
        const TestEngine sqlite = testEngines().first();
        PEXALO_REQUIRE_ENGINE(sqlite);
        usarMotor(sqlite);
        for (const char *table : {"ventas_productos", "ventas", "ventas_devoluciones_productos",
                                  "ventas_devoluciones", "contactos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        QVERIFY(ejecutar(u"INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRuc, "
                         u"EmpDireccion, VinId, EmpDesactivado) "
                         u"VALUES (?, 'Farmacia Sur', '30-77', 'Calle 9', 1, 0)"_s,
                         {cliente}));
        for (const QString &producto : {u"Tornillo"_s, u"Arandela"_s, u"Tuerca"_s})
            m_productos.append(nuevoProducto(producto));
        QVERIFY(!m_productos.contains(0));

        // The three templates opened and saved again by LibreOffice, at once,
        // on the profile the printing then uses.
        const QString originales = testRoot() + u"/originales"_s;
        m_reguardadas = testRoot() + u"/reguardadas"_s;
        m_impresos = testRoot() + u"/impresos"_s;
        QVERIFY(QDir().mkpath(originales) && QDir().mkpath(m_reguardadas)
                && QDir().mkpath(m_impresos));
        QStringList originalesPlantillas;
        for (const QString &nombre : nombresPlantillas) {
            QVERIFY(QFile::copy(archivoPrograma(nombre), originales + u'/' + nombre));
            originalesPlantillas.append(originales + u'/' + nombre);
        }
        const QString salida = convertir(u"dotx"_s, m_reguardadas, originalesPlantillas);
        for (const QString &nombre : nombresPlantillas)
            QVERIFY2(QFile::exists(m_reguardadas + u'/' + nombre), qPrintable(salida));
        // The shape this is about: more bookmark starts than ends.
        const auto [inicios, finales] = marcasDe(m_reguardadas + u"/factura.dotx"_s);
        QVERIFY2(inicios > finales, qPrintable(u"%1 starts, %2 ends"_s.arg(inicios).arg(finales)));

        m_guardar = testRoot() + u"/guardar.sh"_s;
        QVERIFY(escribirGuion(
            m_guardar,
            "#!/bin/sh\ncp \"$1\" \"$3\" && cp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n"));

        estado().CarpetaBaseDatos = m_reguardadas;
        estado().IdiomaActual = 1;
        estado().PorcentajeIva = 21;
    }

    void cleanupTestCase() { dejarMotor(); }

    // A sale, a sales return and a quote printed from the re-saved templates
    // (the quote through the document its save writes and the printing of
    // Imprimir), then turned into PDF together.
    void documentosImpresos()
    {
        const DocumentoImpreso cabecera{0, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s,
                                        u"30-77"_s, u"Calle 9"_s, QDate(2026, 12, 14)};
        QList<std::pair<bool, int>> ventas;
        for (const bool devolucion : {false, true}) {
            DocumentoImpreso impreso = cabecera;
            impreso.id = documento(devolucion);
            QVERIFY(impreso.id);
            const QString docx = m_impresos + (devolucion ? u"/devolucion.docx"_s
                                                          : u"/venta.docx"_s);
            const std::optional<QString> fallo
                = ImpresionVenta(db(),
                                 devolucion ? ImpresionVenta::Clase::DevolucionVenta
                                            : ImpresionVenta::Clase::Venta,
                                 comandos(docx))
                      .imprimir(impreso);
            QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
            QCOMPARE(pendientes(devolucion, impreso.id), u"0"_s);
        }

        DatosDocumentoPresupuesto d;
        d.lugar = u"Córdoba"_s;
        d.fecha = QDate(2026, 12, 14);
        d.numero = u"P-99"_s;
        d.saludo = u"Estimados"_s;
        d.cliente = u"Farmacia Sur"_s;
        d.parrafos = {u"Primer párrafo."_s, u"Segundo párrafo."_s, u"Tercer párrafo."_s};
        d.conceptos = {u"Flete"_s, QString(), QString()};
        d.importes = {u"100.5"_s, QString(), QString()};
        d.monedas = {u"$"_s, QString(), QString()};
        d.conVigencia = true;
        d.textoVigencia = u"Vigencia:"_s;
        d.diasVigencia = u"30"_s;
        d.despedida = u"Atentamente,"_s;
        d.firma = u"Pepe Pérez"_s;
        const QString guardado = testRoot() + u"/P-99.docx"_s;
        const std::optional<QString> error = DocumentoPresupuesto::generar(
            m_reguardadas + u"/presupuesto.dotx"_s, guardado, d,
            {{2, u"Tornillo"_s, 1234.5}, {1.5, u"Arandela"_s, 10.01}});
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        const std::optional<QString> fallo = SalidaDocumentos(
            comandos(m_impresos + u"/presupuesto.docx"_s)).imprimir(guardado, 1);
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));

        const QStringList nombres{u"venta"_s, u"devolucion"_s, u"presupuesto"_s};
        QStringList documentos;
        for (const QString &nombre : nombres)
            documentos.append(m_impresos + u'/' + nombre + u".docx"_s);
        const QString salida = convertir(u"pdf"_s, m_impresos, documentos);

        // 2 × 1234.50; 1.5 × 10.01 = 15.015; 3 × 0.333 = 0.999: the subtotal
        // is the sum of the printed amounts, 2485.02; 21 % VAT of it.
        const QStringList venta{u"Contado 55"_s, u"Farmacia Sur"_s, u"30-77"_s, u"Calle 9"_s,
                                u"Fecha: 14/12/26"_s, u"Tornillo"_s, u"Arandela"_s,
                                u"Tuerca"_s, u"1,5"_s, u"1234,50"_s, u"2469,00"_s, u"10,01"_s,
                                u"15,02"_s, u"0,333"_s, u"1,00"_s, u"2485,02"_s, u"521,85"_s,
                                u"3006,87"_s};
        const QList<QStringList> esperados{
            QStringList{u"Factura"_s} + venta, QStringList{u"Devolución"_s} + venta,
            {u"Córdoba, lunes, 14 de diciembre de 2026"_s, u"P-99"_s,
             u"Estimados Farmacia Sur"_s, u"Primer párrafo."_s, u"Segundo párrafo."_s,
             u"Tercer párrafo."_s, u"Tornillo"_s, u"Arandela"_s, u"1234,50"_s, u"2469,00"_s,
             u"15,02"_s, u"Total productos: 2484,02"_s, u"Flete"_s, u"100,50"_s,
             u"Total otros costos: 100,50"_s, u"Vigencia: 30 días"_s, u"Atentamente,"_s,
             u"Pepe Pérez"_s}};
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            const QString texto = textoPdf(m_impresos + u'/' + nombres.at(i) + u".pdf"_s);
            for (const QString &parte : esperados.at(i))
                QVERIFY2(texto.contains(parte),
                         qPrintable(nombres.at(i) + u": "_s + parte + u" not in: "_s + texto
                                    + u"\n"_s + salida));
        }
    }

    // A re-saved template with a needed bookmark gone (each of its starts):
    // the printing says which and where, and no line is marked printed.
    void sinUnMarcadorNecesario()
    {
        const int id = documento(false);
        QVERIFY(id);
        QTemporaryDir carpeta;
        QVERIFY(copiarSinMarcadores(m_reguardadas + u"/factura.dotx"_s,
                                    carpeta.filePath(u"factura.dotx"_s), {u"txtSubTotal2"_s}));
        estado().CarpetaBaseDatos = carpeta.path();
        const QString enviado = carpeta.filePath(u"nada.docx"_s);
        const std::optional<QString> fallo
            = ImpresionVenta(db(), ImpresionVenta::Clase::Venta, comandos(enviado))
                  .imprimir({id, u"Contado"_s, u"55"_s, u"Farmacia Sur"_s, u"30-77"_s,
                             u"Calle 9"_s, QDate(2026, 12, 14)});
        estado().CarpetaBaseDatos = m_reguardadas;
        QCOMPARE(fallo.value_or(QString()),
                 u"La plantilla %1 no tiene el marcador txtSubTotal2. El documento no se "
                 u"imprimió."_s.arg(carpeta.filePath(u"factura.dotx"_s)));
        QVERIFY(!QFile::exists(enviado));
        QCOMPARE(pendientes(false, id), u"3"_s);
    }
};

PEXALO_TEST_MAIN(TestPlantillasEmpresa)
#include "tst_plantillasempresa.moc"
