// The import of the earlier product's catalogue: categories, sectors,
// suppliers and products arrive with their links and deactivation marks,
// whatever keys the source used; a company database that already holds
// products or contacts is refused; a failure anywhere leaves it as it was.
// The dialog itself, on its data source: a stand-in of the source's tables
// imports; a source that cannot be opened, through the real MDBTools driver
// too, is named in its message, and one that names the company database is
// refused before its driver; the translations work on afterwards.
#include "support/BaseAbierta.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/OwnProcess.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "core/Traduccion.h"
#include "platform/OdbcInstaller.h"
#include "reports/importar/ImportacionTramvo.h"
#include "reports/importar/frmImportar.h"

#include <QCoreApplication>
#include <QHash>
#include <QFile>
#include <QPushButton>

#include <odbcinst.h>

#include <optional>

#include <QScopeGuard>
#include <QTemporaryDir>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

const QString origenPrueba = u"PEXALO_TEST_TRAMVO"_s;

// The earlier product's tables, with keys that have gaps and do not start at 1.
const QStringList esquemaOrigen{
    u"CREATE TABLE categorias (CatId INTEGER PRIMARY KEY, CatDescripcion TEXT, CatDesactivada INTEGER)"_s,
    u"CREATE TABLE sectores (SecId INTEGER PRIMARY KEY, SecDescripcion TEXT, SecDesactivado INTEGER)"_s,
    u"CREATE TABLE proveedores (EmpId INTEGER PRIMARY KEY, EmpNombreFantasia TEXT, "
    "EmpRazonSocial TEXT, EmpRuc TEXT, EmpDireccion TEXT, EmpCodigoPostal TEXT, EmpTelefono1 TEXT, "
    "EmpTelefono2 TEXT, EmpFax TEXT, EmpEmail TEXT, EmpURL TEXT, EmpZona TEXT, EmpCiudad TEXT, "
    "EmpProvinciaEstado TEXT, EmpPais TEXT, EmpDesactivado INTEGER)"_s,
    u"CREATE TABLE productos (ProId INTEGER PRIMARY KEY, ProCodigo TEXT, ProDescripcion TEXT, "
    "CatId INTEGER, ProUnidadMedida TEXT, ProPrecio REAL, ProCosto REAL, ProMoneda TEXT, "
    "ProMinimo REAL, EmpId INTEGER, ProSinVencimiento INTEGER, ProDesactivado INTEGER)"_s,
    u"INSERT INTO categorias VALUES (3, 'Ferretería', 0), (7, 'Pinturería', 1)"_s,
    u"INSERT INTO sectores VALUES (2, 'Depósito', 0), (5, 'Taller', 1)"_s,
    u"INSERT INTO proveedores VALUES (10, 'Bulonera Sur', 'Bulonera Sur S.A.', '30-1', "
    "'Calle 1', '1000', '111', '', '', 'ventas@sur.example', '', 'Sur', 'Quilmes', 'Buenos Aires', "
    "'Argentina', 0), (12, 'Pinturas Oeste', '', '', '', '', '', '', '', '', '', '', '', '', '', 1)"_s,
    u"INSERT INTO productos VALUES (4, 'T-1', 'Tornillo', 3, 'u', 2.5, 1.25, '$', 10, 10, 1, 0), "
    "(9, 'L-1', 'Látex', 7, 'l', 30, 20, '$', 0, 12, 0, 1), "
    "(11, 'X-1', 'Suelto', NULL, 'u', 1, 1, '$', 0, NULL, 0, 0)"_s,
};

// The data source the dialog opens, written as a user registers it; none
// when driver is empty.
void registrarOrigen(const QString &driver, const OdbcAttributes &atributos)
{
    UWORD previo = ODBC_BOTH_DSN;
    SQLGetConfigMode(&previo);
    SQLSetConfigMode(ODBC_USER_DSN);
    SQLRemoveDSNFromIni(ImportacionTramvo::origenDeDatos().toUtf8().constData());
    SQLSetConfigMode(previo);
    if (driver.isEmpty())
        return;
    QString error;
    QVERIFY2(registerUserDataSource(ImportacionTramvo::origenDeDatos(), driver, atributos, &error),
             qPrintable(error));
}

// The ODBC drivers this process has loaded.
bool driverLoaded(const QString &library)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library.toUtf8());
}

// English through the program's own translations while the returned guard lives.
auto usarTraducciones()
{
    const QString idioma = u"PEXALO_LANG_IMPORTAR"_s;
    const QString error = registerSqliteDataSource(
        idioma, QCoreApplication::applicationDirPath() + u"/lang.db"_s);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    AbrirConexionSecundaria(idioma, {});
    estado().IdiomaActual = 2;
    return qScopeGuard([] {
        estado().IdiomaActual = 1;
        CerrarConexionSecundaria();
    });
}

// The dialog as a user uses it: Importar, then the dialog still open.
QStringList importarConElDialogo()
{
    RecordingMessageSink mensajes;
    frmImportar dialogo;
    dialogo.show();
    dialogo.findChild<QPushButton *>(u"cmdImportar"_s)->click();
    if (!dialogo.isVisible())
        return {u"the dialog closed"_s};
    return mensajes.texts();
}

} // namespace

class tst_Importar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        instalarEsquemas();
        const QString error
            = registerSqliteDataSource(origenPrueba, m_carpeta.filePath(u"tramvo.db"_s));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        DatabaseConnection origen;
        QVERIFY2(origen.open(origenPrueba), qPrintable(origen.openError()));
        for (const QString &sql : esquemaOrigen)
            QVERIFY2(origen.execute(sql).ok, qPrintable(sql));
        estado().PorcentajeIva = 21;
    }

    void init()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usarMotor(engine);
        for (const char *tabla : {"contactos", "sectores"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(tabla)));
        QVERIFY(m_origen.open(origenPrueba));
    }

    void cleanup()
    {
        m_origen.close();
        CerrarConexion();
    }

    // What arrives, with its links, read back by names rather than keys.
    void llegaElCatalogoConSusVinculos_data() { addEngineRows(); }
    void llegaElCatalogoConSusVinculos()
    {
        RecordingMessageSink mensajes;
        ImportacionTramvo importacion(*ConexionPrincipal());
        QVERIFY(importacion.importar(m_origen));
        QCOMPARE(mensajes.messages.size(), 0);
        const CuentaImportacion cuenta = importacion.cuenta();
        QCOMPARE((QList<int>{cuenta.categorias, cuenta.sectores, cuenta.proveedores, cuenta.productos}),
                 (QList<int>{2, 2, 2, 3}));

        const auto filas = [](const QString &sql) {
            Recordset rs;
            QStringList texto;
            if (!ConexionPrincipal()->execute(sql, {}, &rs).ok)
                return QStringList{u"failed"_s};
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QStringList valores;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    valores.append(rs.value(i).toString());
                texto.append(valores.join(u'|'));
            }
            return texto;
        };
        QCOMPARE(filas(u"SELECT CatDescripcion, CatDesactivada FROM categorias ORDER BY CatDescripcion"_s),
                 (QStringList{u"Ferretería|0"_s, u"Pinturería|1"_s}));
        QCOMPARE(filas(u"SELECT SecDescripcion, SecDesactivado FROM sectores ORDER BY SecDescripcion"_s),
                 (QStringList{u"Depósito|0"_s, u"Taller|1"_s}));
        QCOMPARE(filas(u"SELECT EmpNombreFantasia, EmpCiudad, EmpEmail, VinId, EmpDesactivado "
                       "FROM contactos ORDER BY EmpNombreFantasia"_s),
                 (QStringList{u"Bulonera Sur|Quilmes|ventas@sur.example|2|0"_s,
                              u"Pinturas Oeste|||2|1"_s}));
        QCOMPARE(filas(u"SELECT P.ProDescripcion, C.CatDescripcion, E.EmpNombreFantasia, "
                       "P.ProIVA, P.ProSinVencimiento, P.ProDesactivado FROM productos P "
                       "LEFT JOIN categorias C ON C.CatId = P.CatId "
                       "LEFT JOIN contactos E ON E.EmpId = P.EmpId ORDER BY P.ProCodigo"_s),
                 (QStringList{u"Látex|Pinturería|Pinturas Oeste|21|0|1"_s,
                              u"Tornillo|Ferretería|Bulonera Sur|21|1|0"_s,
                              u"Suelto|||21|0|0"_s}));
    }

    void bdConDatosSeRechaza_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("existente");
        for (const TestEngine &engine : testEngines()) {
            QTest::addRow("%s: a product", qPrintable(engine.name))
                << engine
                << u"INSERT INTO productos (ProDescripcion, ProDesactivado) VALUES ('Propio', 0)"_s;
            QTest::addRow("%s: a contact", qPrintable(engine.name))
                << engine
                << u"INSERT INTO contactos (EmpNombreFantasia, VinId, EmpDesactivado) VALUES ('Propio', 1, 0)"_s;
        }
    }
    void bdConDatosSeRechaza()
    {
        QFETCH(QString, existente);
        QVERIFY(ejecutar(existente));
        DatabaseConnection &destino = *ConexionPrincipal();
        const DatabaseSnapshot antes = snapshot(destino, schemaTables(destino));
        RecordingMessageSink mensajes;
        QVERIFY(!ImportacionTramvo(destino).importar(m_origen));
        QCOMPARE(mensajes.texts(),
                 QStringList{u"La base de datos de la empresa ya tiene productos o contactos. La "
                             "importación sólo se hace en una base de datos sin productos ni "
                             "contactos."_s});
        QVERIFY(snapshot(destino, schemaTables(destino)) == antes);
    }

    // A failure at any statement leaves the company database as it was.
    void unaFallaNoDejaNada_data() { addEngineRows(); }
    void unaFallaNoDejaNada()
    {
        RecordingMessageSink mensajes;
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(*ConexionPrincipal(), [this] {
            ImportacionTramvo(*ConexionPrincipal()).importar(m_origen);
        });
    }

    // The dialog on a stand-in of the source's tables: the catalogue
    // arrives, nothing is said, the dialog stays open until Cerrar, and the
    // forms opened afterwards are still translated.
    void dialogoImporta_data() { addEngineRows(); }
    void dialogoImporta()
    {
        m_origen.close();
        // Every SQLite file the program has opened stays one of its own, which
        // no data source may name: each row imports from a copy of the
        // stand-in that the program opens for the first time.
        const QString copia = m_carpeta.filePath(u"tramvo %1.db"_s.arg(QTest::currentDataTag()));
        QVERIFY(QFile::copy(m_carpeta.filePath(u"tramvo.db"_s), copia));
        registrarOrigen(u"SQLite3"_s, {{u"Database"_s, copia}, {u"Timeout"_s, u"5000"_s}});
        const auto ingles = usarTraducciones();
        QCOMPARE(importarConElDialogo(), QStringList());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM productos"_s).toInt(), 3);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM contactos"_s).toInt(), 2);
        QCOMPARE(Traducir(u"Atención"_s), u"Attention"_s);

        frmImportar dialogo;
        dialogo.show();
        dialogo.findChild<QPushButton *>(u"cmdCerrar"_s)->click();
        QVERIFY(!dialogo.isVisible());
    }

    // A source that cannot be opened: the message names what is missing,
    // nothing arrives, and the translations work on.
    void origenQueNoAbre_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("driver"); // empty: no data source
        QTest::addColumn<QString>("clave");  // the attribute naming the file
        // "missing", "text", empty, or the company database's own: "base",
        // "registro" (its log), "enlace" (a symbolic link to it)
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("mensaje"); // {file} stands for the file's path
        const TestEngine sqlite = testEngines().constFirst();
        QTest::newRow("no data source") << sqlite << QString() << QString() << QString()
                                        << u"No existe el origen de datos TRAMVO. Regístrelo con "
                                           "el driver MDBTools y la ruta de la base de datos de "
                                           "Tramvo (Database=)."_s;
        QTest::newRow("the .mdb is missing")
            << sqlite << u"MDBTools"_s << u"Database"_s << u"missing"_s
            << u"No se encuentra la base de datos de Tramvo que nombra el origen de datos "
               "TRAMVO:\n{file}"_s;
        QTest::newRow("not an .mdb")
            << sqlite << u"MDBTools"_s << u"Database"_s << u"text"_s
            << u"No se pudo abrir la base de datos de Tramvo {file} del origen de datos TRAMVO."_s;
        QTest::newRow("the file named with DBQ, which the driver does not read")
            << sqlite << u"MDBTools"_s << u"DBQ"_s << u"missing"_s
            << u"El origen de datos TRAMVO no nombra la base de datos de Tramvo: agregue la "
               "línea Database= con la ruta de su archivo .mdb."_s;
        // Refused before the driver, which would drop the program's locks on the file.
        const QString enUso = u"\"{file}\" es la base de datos que el programa está usando, o "
                              "uno de sus archivos. Elija otro archivo."_s;
        QTest::newRow("Database= names the company database")
            << sqlite << u"MDBTools"_s << u"Database"_s << u"base"_s << enUso;
        QTest::newRow("Database= names its log")
            << sqlite << u"MDBTools"_s << u"Database"_s << u"registro"_s << enUso;
        QTest::newRow("Database= names a link to it")
            << sqlite << u"MDBTools"_s << u"Database"_s << u"enlace"_s << enUso;
    }
    void origenQueNoAbre()
    {
        // The driver manager keeps the data source as it first read it: each
        // row's own is read in a program of its own.
        if (!rowInOwnProcess()) {
            runRowInOwnProcess();
            return;
        }
        QFETCH(QString, driver);
        QFETCH(QString, clave);
        QFETCH(QString, archivo);
        QFETCH(QString, mensaje);
        m_origen.close();
        const QHash<QString, NombreDado> nombresDeLaBase{{u"base"_s, NombreDado::Base},
                                                        {u"registro"_s, NombreDado::Registro},
                                                        {u"enlace"_s, NombreDado::EnlaceSimbolico}};
        std::optional<BaseAbierta> base;
        QString ruta = m_carpeta.filePath(u"tramvo "_s + archivo + u".mdb"_s);
        if (nombresDeLaBase.contains(archivo)) {
            base.emplace(m_carpeta.filePath(u"empresa"_s));
            QCOMPARE(base->abrir(), QString());
            ruta = base->nombre(nombresDeLaBase.value(archivo));
        }
        if (archivo == u"text"_s) {
            QFile texto(ruta);
            QVERIFY(texto.open(QIODevice::WriteOnly));
            texto.write("Esto no es una base de datos.\n");
        }
        registrarOrigen(driver, {{clave, ruta}});
        const auto ingles = usarTraducciones();
        DatabaseConnection &destino = *ConexionPrincipal();
        const DatabaseSnapshot antes = snapshot(destino, schemaTables(destino));
        const QStringList mensajes = importarConElDialogo();
        QCOMPARE(mensajes.size(), 1);
        // The driver adds its own words, if any, after the program's.
        QVERIFY2(mensajes.constFirst().startsWith(QString(mensaje).replace(u"{file}"_s, ruta)),
                 qPrintable(mensajes.constFirst()));
        QVERIFY(snapshot(destino, schemaTables(destino)) == antes);
        QCOMPARE(Traducir(u"Atención"_s), u"Attention"_s);
        // The real driver was there to be asked, unless the file was refused.
        if (base) {
            QVERIFY(!driverLoaded(u"libmdbodbc"_s));
            QCOMPARE(base->sinTocar(), QString());
        } else if (!driver.isEmpty()) {
            QVERIFY(driverLoaded(u"libmdbodbc"_s));
        }
    }

private:
    QTemporaryDir m_carpeta;
    DatabaseConnection m_origen;
};

PEXALO_TEST_MAIN(tst_Importar)
#include "tst_importar.moc"
