// The tab-separated export as a spreadsheet program reads it: a header of
// field names, one line per row, CR LF after each, UTF-8 with its byte-order
// mark; values that would break a line or a column kept in theirs; written
// whole or not at all; never over the open database; and the dialog's
// messages and its save dialog.
#include "support/BaseAbierta.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "reports/exportar/ExportacionTexto.h"
#include "reports/exportar/frmExportar.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray contenido(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The lines of an export, without its mark; each must end with CR LF.
QList<QByteArray> lineas(const QByteArray &texto)
{
    if (!texto.startsWith(bom) || !texto.endsWith("\r\n"))
        return {};
    QList<QByteArray> partes = texto.mid(bom.size()).split('\n');
    partes.removeLast();
    for (QByteArray &parte : partes) {
        if (!parte.endsWith('\r'))
            return {};
        parte.chop(1);
    }
    return partes;
}

} // namespace

class tst_Exportar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        instalarEsquemas();
    }

    void escritor_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<int>("desdeFila");
        QTest::addColumn<QList<QByteArray>>("esperado");
        QTest::newRow("rows and a Null")
            << QStringList{u"ProCodigo"_s, u"ProDescripcion"_s, u"ProPrecio"_s}
            << QVariantList{u"A1"_s, u"Café"_s, 2.5, u"B2"_s, QVariant(), 10}
            << 1 << QList<QByteArray>{"ProCodigo\tProDescripcion\tProPrecio", "A1\tCafé\t2.5",
                                      "B2\t\t10"};
        // Whatever the language, as a spreadsheet program reads them back.
        QTest::newRow("numbers with every digit, never an exponent")
            << QStringList{u"ProPrecio"_s, u"LotCantidad"_s}
            << QVariantList{0.00001, 1234587.25, 1e20, 0.1 + 0.2} << 1
            << QList<QByteArray>{"ProPrecio\tLotCantidad", "0.00001\t1234587.25",
                                 "100000000000000000000\t0.3"};
        QTest::newRow("tab and line breaks inside values")
            << QStringList{u"Obs"_s, u"N"_s}
            << QVariantList{u"uno\tdos"_s, 1, u"línea\r\notra\nmás"_s, 2} << 1
            << QList<QByteArray>{"Obs\tN", "uno dos\t1", "línea  otra más\t2"};
        QTest::newRow("from the current row")
            << QStringList{u"N"_s} << QVariantList{1, 2, 3} << 2
            << QList<QByteArray>{"N", "2", "3"};
        QTest::newRow("no rows: the header alone")
            << QStringList{u"ProId"_s, u"Categoria"_s} << QVariantList{} << 1
            << QList<QByteArray>{"ProId\tCategoria"};
    }
    void escritor()
    {
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(int, desdeFila);
        QFETCH(QList<QByteArray>, esperado);
        Recordset rs(campos, valores);
        if (rs.recordCount() > 0)
            rs.setAbsolutePosition(desdeFila);
        const QString ruta = m_carpeta.filePath(u"escritor.txt"_s);
        QVERIFY(writeRecordsetToFile(rs, ruta, u'\t'));
        QCOMPARE(lineas(contenido(ruta)), esperado);
    }

    // A second export replaces the first; one that cannot be written leaves
    // what the file held.
    void archivoEnteroONada()
    {
        const QString ruta = m_carpeta.filePath(u"dos-veces.txt"_s);
        QVERIFY(writeRecordsetToFile(Recordset({u"N"_s}, {1, 2, 3}), ruta, u'\t'));
        QVERIFY(writeRecordsetToFile(Recordset({u"N"_s}, {7}), ruta, u'\t'));
        QCOMPARE(lineas(contenido(ruta)), (QList<QByteArray>{"N", "7"}));

        QVERIFY(!writeRecordsetToFile(Recordset({u"N"_s}, {1}),
                                      m_carpeta.filePath(u"no-existe/x.txt"_s), u'\t'));
        QVERIFY(!writeRecordsetToFile(Recordset(), ruta, u'\t'));
        QCOMPARE(lineas(contenido(ruta)), (QList<QByteArray>{"N", "7"}));
    }

    // Each data set runs on every engine, lists what the fixture holds and
    // heads it with its columns (the products' own, none the program keeps
    // for itself); PostgreSQL gives the names in lower case.
    void conjuntosEnCadaMotor_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("cabecera");
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *nombre) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), nombre) << engine;
            };
            // The product without a category is not listed, as the set joins them.
            fila("products") << 0 << 1
                             << u"ProId ProCodigo ProDescripcion CatId ProUnidadMedida ProPrecio "
                                "ProCosto ProMoneda ProMinimo ProIVA EmpId ProSinVencimiento "
                                "ProDesactivado ProFoto Categoria"_s;
            fila("stock by lot") << 1 << 2
                                 << u"ProDescripcion ProPrecio ProCosto ProMinimo LotCantidad "
                                    "LotUbicacion"_s;
            fila("general stock") << 2 << 2 << u"PROCODIGO PRODESCRIPCION PROMINIMO CANTIDAD"_s;
            fila("purchases") << 3 << 1
                              << u"FacNumero FacFecha UsuLogin ProCodigo ProDescripcion ProCosto "
                                 "ProMoneda LotNumero LotUbicacion"_s;
            fila("delivery notes") << 4 << 1
                                   << u"RemNumero RemFecha UsuLogin ProCodigo ProDescripcion "
                                      "ProCosto ProMoneda LotNumero LotUbicacion"_s;
        }
    }
    void conjuntosEnCadaMotor()
    {
        QFETCH(TestEngine, engine);
        QFETCH(int, conjunto);
        QFETCH(int, filas);
        QFETCH(QString, cabecera);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *tabla : {"facturas_productos", "facturas", "remitos_productos", "remitos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(tabla)));
        QVERIFY(ejecutar(u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) "
                         "VALUES (1, 'Ferretería', 0)"_s));
        const QString producto = u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, "
                                 "ProPrecio, ProCosto, ProMinimo, ProDesactivado) "
                                 "VALUES (?, ?, ?, ?, 2, 1, 0, 0)"_s;
        QVERIFY(ejecutar(producto, {1, u"T1"_s, u"Tornillo\tlargo"_s, 1}));
        QVERIFY(ejecutar(producto, {2, u"C1"_s, u"Clavo"_s, QVariant()}));
        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         "VALUES (1, 'Central', 0)"_s));
        const QString lote = u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad, "
                             "LotUbicacion) VALUES (?, ?, 1, ?, 5, 'Estante 2')"_s;
        QVERIFY(ejecutar(lote, {1, 1, u"L-1"_s}));
        QVERIFY(ejecutar(lote, {2, 2, u"L-2"_s}));
        QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                         "VALUES (1, 1, 5), (1, 2, 5)"_s));
        QVERIFY(ejecutar(u"INSERT INTO facturas (FacId, FacNumero, FacFecha, UsuLogin, EmpId) "
                         "VALUES (1, '0001', ?, 'pepe', 0)"_s, {QDate(2026, 3, 1)}));
        QVERIFY(ejecutar(u"INSERT INTO facturas_productos (FacId, ProId, LotId, FacProCantidad) "
                         "VALUES (1, 1, 1, 5)"_s));
        QVERIFY(ejecutar(u"INSERT INTO remitos (RemId, RemNumero, RemFecha, UsuLogin) "
                         "VALUES (1, '0002', ?, 'pepe')"_s, {QDate(2026, 3, 2)}));
        QVERIFY(ejecutar(u"INSERT INTO remitos_productos (RemId, ProId, LotId, RemProCantidad) "
                         "VALUES (1, 2, 2, 1)"_s));

        RecordingMessageSink mensajes;
        Recordset rs;
        QVERIFY(AbrirRecordset(conjuntosExportables().at(conjunto).sql, rs));
        const QString ruta = m_carpeta.filePath(u"conjunto.txt"_s);
        QVERIFY(writeRecordsetToFile(rs, ruta, u'\t'));
        const QList<QByteArray> escritas = lineas(contenido(ruta));
        QCOMPARE(escritas.size(), 1 + filas);
        QCOMPARE(escritas.first().split('\t').size(), rs.fieldCount());
        QCOMPARE(QString::fromUtf8(escritas.first()).replace(u'\t', u' ').toLower(),
                 cabecera.toLower());
        for (const QByteArray &linea : escritas)
            QCOMPARE(linea.count('\t'), rs.fieldCount() - 1);
        QCOMPARE(mensajes.messages.size(), 0);
        CerrarConexion();
    }

    // The dialog: a destination first, then the chosen set and the outcome.
    void dialogo_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no destination") << QString() << u"Debe seleccionar el archivo destino"_s;
        QTest::newRow("written") << u"stock.txt"_s << u"Datos exportados correctamente"_s;
        QTest::newRow("folder missing")
            << u"no-existe/stock.txt"_s
            << u"Los datos no puedieron exportarse.\nVerifique el archivo destino no este en uso."_s;
    }
    void dialogo()
    {
        QFETCH(QString, destino);
        QFETCH(QString, mensaje);
        const TestEngine &sqlite = testEngines().constFirst();
        usarMotor(sqlite);
        frmExportar form;
        const QString ruta = destino.isEmpty() ? QString() : m_carpeta.filePath(destino);
        form.setSelectorArchivo([ruta](QWidget *, const QString &titulo, const QString &filtro) {
            return titulo == u"Seleccione el destino de los datos exportados"_s
                    && filtro == u"Archivos de texto separados por tabuladores (*.txt)"_s
                ? ruta
                : QString();
        });
        form.findChild<QPushButton *>(u"cmdExaminar"_s)->click();
        QCOMPARE(form.findChild<QLineEdit *>(u"txtDestino"_s)->text(), ruta);
        form.findChild<QRadioButton *>(u"optExportar_2"_s)->setChecked(true);
        RecordingMessageSink mensajes;
        form.findChild<QPushButton *>(u"cmdExportar"_s)->click();
        QCOMPARE(mensajes.messages.size(), 1);
        QCOMPARE(mensajes.messages.first().text, mensaje);
        CerrarConexion();
    }

    // A destination that is the open database, its log, its shared memory or
    // a link to it, typed or chosen: refused in plain words before anything
    // is read or written, the database untouched. An ordinary file is replaced.
    void destinoEsLaBase_data() { filasDeNombresDados(); }
    void destinoEsLaBase()
    {
        QFETCH(NombreDado, nombre);
        QFETCH(bool, rechazado);
        BaseAbierta base(m_carpeta.filePath(u"base"_s));
        QCOMPARE(base.abrir(), QString());
        const QString ruta = base.nombre(nombre);
        QCOMPARE(writeRecordsetToFile(Recordset({u"N"_s}, {1}), ruta, u'\t'), !rechazado);
        QCOMPARE(base.sinTocar(), QString());

        usarMotor(testEngines().constFirst());
        frmExportar form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *destino = form.findChild<QLineEdit *>(u"txtDestino"_s);
        destino->setFocus();
        QTest::keyClicks(destino, ruta);
        RecordingMessageSink mensajes;
        QTest::keyClick(destino, Qt::Key_Return);
        QCOMPARE(mensajes.messages.size(), 1);
        QCOMPARE(mensajes.messages.first().text,
                 rechazado ? u"\"%1\" es la base de datos que el programa está usando, o uno de "
                             "sus archivos. Elija otro archivo."_s.arg(ruta)
                           : u"Datos exportados correctamente"_s);
        QCOMPARE(base.sinTocar(), QString());
        CerrarConexion();
    }

    // "..." opens a save dialog: a file that is there already is replaced
    // only once the user says so.
    void examinarPreguntaAntesDeReemplazar_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("respuesta");
        QTest::addColumn<bool>("elegido");
        QTest::newRow("replace it") << QMessageBox::Yes << true;
        QTest::newRow("keep it") << QMessageBox::No << false;
    }
    void examinarPreguntaAntesDeReemplazar()
    {
        QFETCH(QMessageBox::StandardButton, respuesta);
        QFETCH(bool, elegido);
        const QString ruta = m_carpeta.filePath(u"anterior.txt"_s);
        QFile anterior(ruta);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.close();
        frmExportar form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString pregunta;
        whenModal<QFileDialog>(
            [&](QFileDialog *dialogo) {
                whenModal<QMessageBox>([&](QMessageBox *caja) {
                    pregunta = caja->text();
                    caja->button(respuesta)->click();
                });
                auto *nombre = dialogo->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QTest::keyClicks(nombre, ruta);
                QTest::keyClick(nombre, Qt::Key_Return);
                if (dialogo->isVisible())
                    QTest::keyClick(dialogo, Qt::Key_Escape);
            },
            ModalReady::Focused);
        auto *examinar = form.findChild<QPushButton *>(u"cmdExaminar"_s);
        examinar->setFocus();
        QTest::keyClick(examinar, Qt::Key_Space);
        QVERIFY2(pregunta.contains(u"anterior.txt"_s), qPrintable(pregunta));
        QCOMPARE(form.findChild<QLineEdit *>(u"txtDestino"_s)->text(),
                 elegido ? ruta : QString());
    }

private:
    QTemporaryDir m_carpeta;
};

PEXALO_TEST_MAIN(tst_Exportar)
#include "tst_exportar.moc"
