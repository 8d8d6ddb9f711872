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
#include "data/DatabaseConnection.h"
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

// Returns an empty array when the file cannot be opened, which lineas() turns into an empty list.
QByteArray contenido(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The UTF-8 byte-order mark that every export must start with.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The lines of an export, without its mark; each must end with CR LF.
QList<QByteArray> lineas(const QByteArray &texto)
{
    // An export without the mark or without a final CR LF yields an empty list. No expected export
    // is empty, since each has at least its header.
    if (!texto.startsWith(bom) || !texto.endsWith("\r\n"))
        return {};
    // The final "\n" leaves an empty piece after the split, which removeLast() drops.
    QList<QByteArray> partes = texto.mid(bom.size()).split('\n');
    partes.removeLast();
    for (QByteArray &parte : partes) {
        // A line ended by a bare LF fails the whole file.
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
    // Every file these tests write goes into this temporary folder.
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
        // Values fill rows in field order, three per row here. A Null writes an empty field, as in
        // "B2\t\t10".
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
        // A tab inside a value becomes a space, and so do the CR and the LF each, so "\r\n" turns
        // into two spaces.
        QTest::newRow("tab and line breaks inside values")
            << QStringList{u"Obs"_s, u"N"_s}
            << QVariantList{u"uno\tdos"_s, 1, u"línea\r\notra\nmás"_s, 2} << 1
            << QList<QByteArray>{"Obs\tN", "uno dos\t1", "línea  otra más\t2"};
        // Starting at position 2 writes the header and then rows 2 and 3 only; row 1 is left out.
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
        // The position is only set when there are rows; with none, the header alone is written.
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
        // The second export replaces the first file whole: "N" and "7", nothing of 1 to 3.
        QCOMPARE(lineas(contenido(ruta)), (QList<QByteArray>{"N", "7"}));

        // A destination in a missing folder fails.
        QVERIFY(!writeRecordsetToFile(Recordset({u"N"_s}, {1}),
                                      m_carpeta.filePath(u"no-existe/x.txt"_s), u'\t'));
        // An empty Recordset fails too, and the file keeps the "7" written before.
        QVERIFY(!writeRecordsetToFile(Recordset(), ruta, u'\t'));
        QCOMPARE(lineas(contenido(ruta)), (QList<QByteArray>{"N", "7"}));
    }

    // Each data set writes the same file on every engine: its header as the
    // schema spells the names (PostgreSQL folds unquoted names to lower
    // case), its rows in one order. The fixture's rows are written out of key
    // order (PostgreSQL reads a table in the order its rows were written) and
    // its numbers and codes differ in letter case, which the engines'
    // collations order each their own way.
    void conjuntosEnCadaMotor_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<QList<QByteArray>>("esperado");
        // By key; the product without a category is not listed, as the set joins them.
        const QList<QByteArray> productos{
            "ProId\tProCodigo\tProDescripcion\tCatId\tProUnidadMedida\tProPrecio\tProCosto\t"
            "ProMoneda\tProMinimo\tProIVA\tEmpId\tProSinVencimiento\tProDesactivado\tProFoto\t"
            "Categoria",
            "1\tB2\tTornillo largo\t1\t\t2\t1\t\t0\t0\t0\t0\t0\t\tFerretería",
            "2\ta3\tClavo\t1\t\t0.5\t0.25\t\t10\t0\t0\t0\t0\t\tFerretería",
            "3\tb1\tTuerca\t1\t\t3\t1.5\t\t2\t0\t0\t0\t0\t\tFerretería"};
        // By the lot's key.
        const QList<QByteArray> stockPorLote{
            "ProDescripcion\tProPrecio\tProCosto\tProMinimo\tLotCantidad\tLotUbicacion",
            "Tornillo largo\t2\t1\t0\t5\tEstante 2", "Tuerca\t3\t1.5\t2\t4\tEstante 1",
            "Clavo\t0.5\t0.25\t10\t2.5\t", "Tornillo largo\t2\t1\t0\t1\tEstante 3"};
        // No key: by code (Null first, then by code point), then the rest.
        const QList<QByteArray> stockGeneral{"PROCODIGO\tPRODESCRIPCION\tPROMINIMO\tCANTIDAD",
                                             "\tArandela\t0\t0", "B2\tTornillo largo\t0\t6",
                                             "a3\tClavo\t10\t2.5", "b1\tTuerca\t2\t4"};
        // By date (Null first) and number (by code point), then the
        // document's key and the product's.
        const QList<QByteArray> compras{
            "FacNumero\tFacFecha\tUsuLogin\tProCodigo\tProDescripcion\tProCosto\tProMoneda\t"
            "LotNumero\tLotUbicacion",
            "Z-4\t\tana\tb1\tTuerca\t1.5\t\tL-2\tEstante 1",
            "0009\t2026-03-01\tpepe\tB2\tTornillo largo\t1\t\tL-4\tEstante 3",
            "B-1\t2026-03-02\tana\tB2\tTornillo largo\t1\t\tL-1\tEstante 2",
            "B-1\t2026-03-02\tana\tb1\tTuerca\t1.5\t\tL-2\tEstante 1",
            "a-2\t2026-03-02\tpepe\ta3\tClavo\t0.25\t\tL-3\t"};
        const QList<QByteArray> egresos{
            "RemNumero\tRemFecha\tUsuLogin\tProCodigo\tProDescripcion\tProCosto\tProMoneda\t"
            "LotNumero\tLotUbicacion",
            "R-9\t\tana\tb1\tTuerca\t1.5\t\tL-2\tEstante 1",
            "R-0\t2026-03-04\tpepe\tB2\tTornillo largo\t1\t\tL-4\tEstante 3",
            "R-B\t2026-03-05\tana\tB2\tTornillo largo\t1\t\tL-1\tEstante 2",
            "R-B\t2026-03-05\tana\tb1\tTuerca\t1.5\t\tL-2\tEstante 1",
            "R-a\t2026-03-05\tpepe\ta3\tClavo\t0.25\t\tL-3\t"};
        // Adds the same five sets for every engine, each row named "engine: set".
        for (const TestEngine &engine : testEngines()) {
            const auto fila = [&](const char *nombre) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(engine.name), nombre) << engine;
            };
            fila("products") << 0 << productos;
            fila("stock by lot") << 1 << stockPorLote;
            fila("general stock") << 2 << stockGeneral;
            fila("purchases") << 3 << compras;
            fila("delivery notes") << 4 << egresos;
        }
    }
    void conjuntosEnCadaMotor()
    {
        QFETCH(TestEngine, engine);
        QFETCH(int, conjunto);
        QFETCH(QList<QByteArray>, esperado);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        // Each document's lines are deleted before the document itself.
        for (const char *tabla : {"facturas_productos", "facturas", "remitos_productos", "remitos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(tabla)));
        QVERIFY(ejecutar(u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) "
                         "VALUES (1, 'Ferretería', 0)"_s));
        const QString producto = u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, "
                                 "ProPrecio, ProCosto, ProMinimo, ProDesactivado) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"_s;
        QVERIFY(ejecutar(producto, {3, u"b1"_s, u"Tuerca"_s, 1, 3, 1.5, 2}));
        // The tab in this description comes out as a space, "Tornillo largo", in every set.
        QVERIFY(ejecutar(producto, {1, u"B2"_s, u"Tornillo\tlargo"_s, 1, 2, 1, 0}));
        QVERIFY(ejecutar(producto, {2, u"a3"_s, u"Clavo"_s, 1, 0.5, 0.25, 10}));
        // Product 4 has a Null code and a Null category. It is first in the general stock and
        // missing from the products set, which joins categories.
        QVERIFY(ejecutar(producto, {4, QVariant(QMetaType::fromType<QString>()), u"Arandela"_s,
                                    QVariant(), 1, 0.5, 0}));
        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         "VALUES (1, 'Central', 0)"_s));
        const QString lote = u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad, "
                             "LotUbicacion) VALUES (?, ?, 1, ?, ?, ?)"_s;
        // Lots are inserted out of key order. Lot 3 has a Null location, which shows as the empty
        // last field of the Clavo row.
        QVERIFY(ejecutar(lote, {2, 3, u"L-2"_s, 4, u"Estante 1"_s}));
        QVERIFY(ejecutar(lote, {1, 1, u"L-1"_s, 5, u"Estante 2"_s}));
        QVERIFY(ejecutar(lote, {3, 2, u"L-3"_s, 2.5, QVariant(QMetaType::fromType<QString>())}));
        QVERIFY(ejecutar(lote, {4, 1, u"L-4"_s, 1, u"Estante 3"_s}));
        // A Null date of date type. Z-4 and R-9 use it and are listed first in their sets.
        const QVariant sinFecha(QMetaType::fromType<QDate>());
        const QString compra = u"INSERT INTO facturas (FacId, FacNumero, FacFecha, UsuLogin, "
                               "EmpId) VALUES (?, ?, ?, ?, 0)"_s;
        QVERIFY(ejecutar(compra, {4, u"Z-4"_s, sinFecha, u"ana"_s}));
        QVERIFY(ejecutar(compra, {3, u"0009"_s, QDate(2026, 3, 1), u"pepe"_s}));
        QVERIFY(ejecutar(compra, {2, u"a-2"_s, QDate(2026, 3, 2), u"pepe"_s}));
        // B-1 and a-2 share a date; B-1 comes first because 'B' precedes 'a' by code point.
        QVERIFY(ejecutar(compra, {1, u"B-1"_s, QDate(2026, 3, 2), u"ana"_s}));
        const QString remito = u"INSERT INTO remitos (RemId, RemNumero, RemFecha, UsuLogin) "
                               "VALUES (?, ?, ?, ?)"_s;
        QVERIFY(ejecutar(remito, {4, u"R-9"_s, sinFecha, u"ana"_s}));
        QVERIFY(ejecutar(remito, {3, u"R-0"_s, QDate(2026, 3, 4), u"pepe"_s}));
        QVERIFY(ejecutar(remito, {2, u"R-a"_s, QDate(2026, 3, 5), u"pepe"_s}));
        QVERIFY(ejecutar(remito, {1, u"R-B"_s, QDate(2026, 3, 5), u"ana"_s}));
        // Document, product and lot of each line; a document's lines out of
        // the products' order.
        const QList<QVariantList> lineasDeDocumento{
            {4, 3, 2}, {3, 1, 4}, {2, 2, 3}, {1, 3, 2}, {1, 1, 1}};
        for (const QVariantList &linea : lineasDeDocumento) {
            QVERIFY(ejecutar(u"INSERT INTO facturas_productos (FacId, ProId, LotId, "
                             "FacProCantidad) VALUES (?, ?, ?, 1)"_s, linea));
            QVERIFY(ejecutar(u"INSERT INTO remitos_productos (RemId, ProId, LotId, "
                             "RemProCantidad) VALUES (?, ?, ?, 1)"_s, linea));
        }

        // Records any message shown during the export; none is expected.
        RecordingMessageSink mensajes;
        Recordset rs;
        // The set's SQL is chosen by the main connection's dialect and by its index, 0 to 4.
        const QString sql
            = conjuntosExportables(ConexionPrincipal()->dialect()).at(conjunto).sql;
        QVERIFY(AbrirRecordset(sql, rs));
        const QString ruta = m_carpeta.filePath(u"conjunto.txt"_s);
        QVERIFY(writeRecordsetToFile(rs, ruta, u'\t'));
        QCOMPARE(lineas(contenido(ruta)), esperado);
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
        // Replaces the file dialog with a function that returns the destination only when the
        // title and the file filter are the expected ones. Any other caption yields an empty
        // destination and fails the next check.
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
        // Each outcome shows exactly one message with the expected text.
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
        // The writer itself must refuse exactly the rejected names and write the others.
        QCOMPARE(writeRecordsetToFile(Recordset({u"N"_s}, {1}), ruta, u'\t'), !rechazado);
        QCOMPARE(base.sinTocar(), QString());

        usarMotor(testEngines().constFirst());
        frmExportar form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *destino = form.findChild<QLineEdit *>(u"txtDestino"_s);
        destino->setFocus();
        // The path is typed as a user would, and Return in the field runs the export.
        QTest::keyClicks(destino, ruta);
        RecordingMessageSink mensajes;
        QTest::keyClick(destino, Qt::Key_Return);
        QCOMPARE(mensajes.messages.size(), 1);
        QCOMPARE(mensajes.messages.first().text,
                 rechazado ? u"\"%1\" es la base de datos que el programa está usando, o uno de "
                             "sus archivos. Elija otro archivo."_s.arg(ruta)
                           : u"Datos exportados correctamente"_s);
        // The database must still be untouched after the dialog's attempt.
        QCOMPARE(base.sinTocar(), QString());
        CerrarConexion();
    }

    // "..." opens a save dialog: a file that is there already is replaced
    // only once the user says so.
    void examinarPreguntaAntesDeReemplazar_data()
    {
        // The button clicked in the confirmation that asks before replacing the existing file.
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
        // Creates the empty file that the save dialog finds already there.
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.close();
        frmExportar form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString pregunta;
        whenModal<QFileDialog>(
            [&](QFileDialog *dialogo) {
                // Registered before the name is typed, because Return on an existing file makes
                // the save dialog ask this question.
                whenModal<QMessageBox>([&](QMessageBox *caja) {
                    pregunta = caja->text();
                    caja->button(respuesta)->click();
                });
                auto *nombre = dialogo->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QTest::keyClicks(nombre, ruta);
                QTest::keyClick(nombre, Qt::Key_Return);
                // After No the dialog stays open; Escape cancels it, so the destination stays
                // empty.
                if (dialogo->isVisible())
                    QTest::keyClick(dialogo, Qt::Key_Escape);
            },
            ModalReady::Focused);
        auto *examinar = form.findChild<QPushButton *>(u"cmdExaminar"_s);
        examinar->setFocus();
        // Space on the focused button presses it from the keyboard.
        QTest::keyClick(examinar, Qt::Key_Space);
        // The question must name the file that would be replaced.
        QVERIFY2(pregunta.contains(u"anterior.txt"_s), qPrintable(pregunta));
        QCOMPARE(form.findChild<QLineEdit *>(u"txtDestino"_s)->text(),
                 elegido ? ruta : QString());
    }

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_carpeta;
};

PEXALO_TEST_MAIN(tst_Exportar)
#include "tst_exportar.moc"
