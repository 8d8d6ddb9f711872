// Every database failure as a user meets it, on the engine where it happens,
// for the action under way (a save, opening a list, opening a maintenance
// form): the plain words shown, the engine's own after them where it gave
// any, and nothing written; and a save's refusals. Each box is in one
// language, its title as its words. The servers are this program's own,
// stopped and started without disturbing those the other test programs share;
// the full disk is a small file system of its own (root only); the read-only
// file is one whose modes forbid writing, or for root, whom modes do not bind,
// a read-only view of its folder.
#include "support/ConsultasPrueba.h"
#include "support/FileModes.h"
#include "support/OwnServers.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "support/DocumentosPrueba.h"

#include "catalogue/productos/Productos.h"
#include "core/AperturaBaseDatos.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "data/Dialect.h"
#include "data/MensajesDatos.h"
#include "data/SchemaInstaller.h"
#include "data/Transaction.h"
#include "platform/MessageSink.h"
#include "platform/ProgramExit.h"
#include "sales/GuardadoRemito.h"
#include "sales/ListaRemitos.h"
#include "sales/ListaVentas.h"
#include "purchases/ListaFacturas.h"
#include "forms/DescriptorLista.h"
#include "app/FormularioRegistro.h"
#include "core/FormRegistry.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

enum class Falla {
    ServidorDetenido,
    DiscoLleno,
    // The file and its folder read-only for the program, while another
    // workstation keeps it open for writing.
    ArchivoSoloLectura,
    // The file renamed away while the program has it open (a backup put in
    // its place would be the same): its writes would be lost with the old file.
    ArchivoMovido,
    Ocupada,      // another workstation holds what the save needs
    TextoLargo, // a save class handed a text longer than its column
    // A save's refusals: a delivery note's line that its lot cannot give, or
    // whose other lot is gone (the lot dialog's Spanish words), or whose
    // quantity is beyond what the program stores (the program's own words).
    LoteCorto,
    OtroLoteInexistente,
    CantidadFueraDeRango,
};

enum class Accion {
    Guardar,
    GuardarRemito,      // a delivery note of the product, out of its lot
    AbrirLista,         // a document list, from the menu
    AbrirMantenimiento, // a maintenance form, from the menu
    // A maintenance form opened, closed, and opened again after the failure.
    ReabrirMantenimiento,
    // A list's check before it asks to confirm an annulment or a deletion.
    ComprobarAntesDeAnular,
};

// The lists' checks before an annulment or a deletion, by the list's name.
DescriptorLista listaQueComprueba(const QString &formulario)
{
    if (formulario == u"frmRemitos")
        return listaRemitos();
    if (formulario == u"frmFacturas")
        return listaFacturas();
    return listaVentas();
}

// The document lists the menus open.
const char *const listas[] = {"frmFacturas", "frmFacturasDevoluciones", "frmPresupuestos",
                              "frmRecibos",  "frmRecibosProveedores",   "frmRemitos",
                              "frmVentas",   "frmVentasDevoluciones"};

const QString sinConexionGuardando
    = u"No hay conexión con el servidor de la base de datos. No se guardó nada. Cuando el "
      "servidor esté disponible, intente nuevamente: el programa volverá a conectarse."_s;
const QString sinConexionLeyendo
    = u"No hay conexión con el servidor de la base de datos. No se pudieron leer los datos. "
      "Cuando el servidor esté disponible, intente nuevamente: el programa volverá a "
      "conectarse."_s;
const QString discoLleno = u"El disco de la base de datos está lleno. No se guardó nada. "
                           "Libere espacio en el disco e intente nuevamente."_s;
const QString soloLectura
    = u"La base de datos es de sólo lectura: no admite cambios. No se guardó nada. Revise los "
      "permisos del archivo de la base de datos y de su carpeta."_s;
const QString archivoMovido
    = u"El archivo de la base de datos fue movido, reemplazado o eliminado mientras el programa "
      "lo usaba. No se guardó nada. Cierre el programa y vuelva a abrirlo."_s;
const QString ocupada
    = u"La base de datos está ocupada por otro usuario. No se guardó nada. Intente nuevamente."_s;
const QString textoLargo = u"Un texto es más largo de lo que la base de datos admite. No se "
                           "guardó nada. Acórtelo e intente nuevamente."_s;
// The languages the rows are told in.
constexpr int espanol = 1;
constexpr int frances = 4;

// The delivery note's lot: one unit of the product, in warehouse 1.
constexpr int lote = 7;
// Another lot of the product that does not exist.
constexpr int loteInexistente = 99;

// The product the save stores, on a category of its own.
Producto producto(const QString &descripcion)
{
    Producto nuevo;
    nuevo.descripcion = descripcion;
    nuevo.catId = 1;
    return nuevo;
}

QString productos()
{
    return filas(u"SELECT ProDescripcion FROM productos ORDER BY ProId"_s);
}

// The end of the program, as a test sees it.
struct FinDelPrograma {
    int codigo;
};

} // namespace

Q_DECLARE_METATYPE(Falla)
Q_DECLARE_METATYPE(Accion)

class TestFallasEnPalabras : public QObject {
    Q_OBJECT

    std::optional<OwnServers> servers;
    QHash<QString, TestEngine> engines;
    RecordingMessageSink sink;
    QTemporaryDir carpeta{testRoot() + u"/fallas-XXXXXX"_s};
    QString detenido;

    // A fresh SQLite file at the path, its schema installed, as the data source.
    QString sqlite(const QString &archivo)
    {
        const QString dataSource = u"PEXALO_FALLAS_SQLITE"_s;
        // With its log: one that a read-only connection, the last to close,
        // could not fold back would be read into the new file.
        for (const char *sufijo : {"", "-wal", "-shm"})
            QFile::remove(archivo + QLatin1String(sufijo));
        const QString error = registerSqliteDataSource(dataSource, archivo);
        if (!error.isEmpty())
            return error;
        DatabaseConnection connection;
        if (!connection.open(dataSource))
            return connection.openError();
        QString installError;
        if (!installSchema(connection, &installError))
            return installError;
        return {};
    }

    // A small file system of its own at `where`, or a read-only view of the
    // folder `of`: root only. A normal user skips the row, under CI too; root
    // that cannot mount fails it under CI, as a missing server does.
    bool montar(const QByteArray &where, const QByteArray &of = {})
    {
        if (geteuid() != 0) {
            QTest::qSkip("mounting a small file system needs root: run as root to test this row",
                         __FILE__, __LINE__);
            return false;
        }
        const auto cannot = [](const QString &why) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QTest::qFail(qPrintable(why), __FILE__, __LINE__);
            else
                QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
            return false;
        };
        const bool made = of.isEmpty()
            ? mount("tmpfs", where.constData(), "tmpfs", 0, "size=4m") == 0
            : mount(of.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0
                && mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr)
                    == 0;
        if (!made)
            return cannot(u"cannot mount: "_s + QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(carpeta.isValid());
        abrirTraducciones(u"PEXALO_FALLAS_LANG"_s);
        registrarFormularios();
        servers.emplace();
        for (const QString &name : {u"postgresql"_s, u"mariadb"_s}) {
            const TestEngine engine = servers->engine(name, u"PEXALO_FALLAS_"_s + name.toUpper());
            engines.insert(name, engine);
            if (!engine.missing.isEmpty())
                continue;
            DatabaseConnection connection;
            QVERIFY2(connection.open(engine.dataSource), qPrintable(connection.openError()));
            QString error;
            QVERIFY2(installSchema(connection, &error), qPrintable(error));
        }
    }

    void cleanup()
    {
        estado().IdiomaActual = espanol;
        sink.messages.clear();
        CerrarConexion();
        soltarEntornoDeDatos();
        // A row that failed with its server stopped leaves it for the next.
        if (!detenido.isEmpty())
            servers->start(std::exchange(detenido, QString()));
    }

    void cleanupTestCase() { servers.reset(); }

    // Each engine's errors, as its driver hands them over, in the kind the
    // user is told, with the words of a save; those no row below can bring
    // about on this machine (a disk that fails) included.
    void clasificacion_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("palabras");
        const auto fila = [](const char *nombre, const char *motor, const char *estado, int numero,
                             const QString &texto, const QString &palabras) {
            QTest::newRow(nombre) << QString::fromLatin1(motor) << QString::fromLatin1(estado)
                                  << numero << texto << palabras;
        };
        fila("sqlite: disk I/O error", "SQLite", "HY000", 10, u"disk I/O error (10)"_s,
             u"El disco no pudo leer o escribir el archivo de la base de datos. No se guardó "
             "nada. Revise el disco e intente nuevamente."_s);
        fila("sqlite: file moved while open", "SQLite", "HY000", 1032,
             u"attempt to write a readonly database"_s,
             archivoMovido);
        fila("sqlite: full, in the driver's words", "SQLite", "S1000", 0,
             u"database or disk is full (13)"_s,
             u"El disco de la base de datos está lleno. No se guardó nada. Libere espacio en el "
             "disco e intente nuevamente."_s);
        fila("sqlite: a rule of the schema", "SQLite", "HY000", 19,
             u"NOT NULL constraint failed: productos.CatId"_s,
             u"Los datos no cumplen una de las reglas de la base de datos. No se guardó nada. "
             "Revise los datos ingresados."_s);
        fila("postgresql: invalid byte sequence", "PostgreSQL", "22021", 1,
             u"ERROR: invalid byte sequence for encoding \"UTF8\": 0x00"_s,
             u"Un texto tiene caracteres que la base de datos no puede guardar. No se guardó "
             "nada. Quítelos e intente nuevamente."_s);
        fila("postgresql: deadlock", "PostgreSQL", "40P01", 1, u"ERROR: deadlock detected"_s,
             u"Otro usuario cambió los mismos datos al mismo tiempo. No se guardó nada. Intente "
             "nuevamente."_s);
        fila("postgresql: disk full", "PostgreSQL", "53100", 1,
             u"ERROR: could not extend file: No space left on device"_s,
             u"El disco de la base de datos está lleno. No se guardó nada. Libere espacio en el "
             "disco e intente nuevamente."_s);
        fila("postgresql: hot standby", "PostgreSQL", "25006", 1,
             u"ERROR: cannot execute INSERT in a read-only transaction"_s,
             u"La base de datos es de sólo lectura: no admite cambios. No se guardó nada. "
             "Revise los permisos del archivo de la base de datos y de su carpeta."_s);
        fila("mariadb: incorrect string value", "MariaDB", "22007", 1366,
             u"Incorrect string value: '\\xF0\\x9F' for column `ProDescripcion`"_s,
             u"Un texto tiene caracteres que la base de datos no puede guardar. No se guardó "
             "nada. Quítelos e intente nuevamente."_s);
        fila("mariadb: an incorrect number is no encoding", "MariaDB", "22007", 1366,
             u"Incorrect integer value: 'x' for column `CatId`"_s,
             u"La base de datos no pudo completar la operación. No se guardó nada."_s);
        // A server set to speak Spanish or German.
        fila("mariadb: incorrect string value, in Spanish", "MariaDB", "22007", 1366,
             u"Incorrecto string valor: '\\xF0\\x9F' para columna `ProDescripcion` en la fila 1"_s,
             u"Un texto tiene caracteres que la base de datos no puede guardar. No se guardó "
             "nada. Quítelos e intente nuevamente."_s);
        fila("mariadb: incorrect string value, in German", "MariaDB", "22007", 1366,
             u"Falscher string-Wert: '\\xF0\\x9F' für Feld '`ProDescripcion` in Zeile 1"_s,
             u"Un texto tiene caracteres que la base de datos no puede guardar. No se guardó "
             "nada. Quítelos e intente nuevamente."_s);
        fila("mariadb: a number whose value reads \"string\" is no encoding", "MariaDB", "22007",
             1366, u"Incorrecto integer valor: 'string' para columna `CatId` en la fila 1"_s,
             u"La base de datos no pudo completar la operación. No se guardó nada."_s);
        fila("mariadb: deadlock", "MariaDB", "40001", 1213,
             u"Deadlock found when trying to get lock"_s,
             u"Otro usuario cambió los mismos datos al mismo tiempo. No se guardó nada. Intente "
             "nuevamente."_s);
        // Recorded by the connection when the server went away at the commit itself.
        const QString commitIncierto
            = u"Se perdió la conexión con el servidor de la base de datos mientras se confirmaba "
              "el guardado, y el programa no pudo comprobar si se guardó. Antes de intentarlo de "
              "nuevo, cuando el servidor esté disponible, abra la lista del documento y compruebe "
              "si el cambio ya figura."_s;
        fila("postgresql: a commit's answer lost", "PostgreSQL", "08007", 0,
             u"La conexión se perdió durante el commit."_s, commitIncierto);
        fila("mariadb: a commit's answer lost", "MariaDB", "08007", 0,
             u"La conexión se perdió durante el commit."_s, commitIncierto);
        fila("mariadb: read-only server", "MariaDB", "HY000", 1290,
             u"The MariaDB server is running with the --read-only option"_s,
             u"La base de datos es de sólo lectura: no admite cambios. No se guardó nada. "
             "Revise los permisos del archivo de la base de datos y de su carpeta."_s);
    }
    void clasificacion()
    {
        QFETCH(QString, motor);
        QFETCH(QString, sqlState);
        QFETCH(int, numero);
        QFETCH(QString, texto);
        QFETCH(QString, palabras);
        const std::unique_ptr<Dialect> dialect = Dialect::forDbmsName(motor);
        QVERIFY(dialect);
        const ErrorKind tipo = dialect->classify({sqlState, numero, texto});
        QCOMPARE(mensajeFalla(tipo, Operacion::Guardar), palabras);
    }

    // Why a connection could not be opened, from the driver's number and words.
    void aperturaFallida_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("palabras");
        const QString sinServidor = u"No hay conexión con el servidor de la base de datos. No "
                                    "se pudo abrir la base de datos."_s;
        const QString rechazado
            = u"El servidor de la base de datos rechazó el usuario o la contraseña. No se pudo "
              "abrir la base de datos. Revise el usuario del origen de datos y el ajuste "
              "ClaveBaseDatos."_s;
        // PostgreSQL's driver numbers every failure 101.
        QTest::newRow("postgresql: refused")
            << 101
            << u"connection to server at \"127.0.0.1\", port 5999 failed: Connection refused\n"
               "\tIs the server running on that host and accepting TCP/IP connections?\n"
               "QODBC: No es posible establecer una conexión"_s
            << sinServidor;
        QTest::newRow("mariadb: cannot connect")
            << 2002
            << u"[ma-3.1.15]Can't connect to server on '127.0.0.1' (115) QODBC: Unable to connect"_s
            << sinServidor;
        QTest::newRow("postgresql: wrong password")
            << 101 << u"FATAL:  password authentication failed for user \"pexalo\""_s << rechazado;
        QTest::newRow("mariadb: wrong password")
            << 1045
            << u"[ma-3.1.15]Access denied for user 'pexalo'@'localhost' (using password: YES)"_s
            << rechazado;
        // Servers that speak another language refuse in it, before any
        // session could ask for English.
        QTest::newRow("postgresql: wrong password, a Spanish server")
            << 101
            << u"falló la conexión al servidor en «127.0.0.1», puerto 5432: FATAL:  la "
               "autentificación password falló para el usuario «pexalo»"_s
            << rechazado;
        QTest::newRow("postgresql: wrong password, a Japanese server")
            << 101
            << u"connection to server at \"127.0.0.1\", port 5432 failed: 致命的エラー:  "
               "ユーザー\"pexalo\"のパスワード認証に失敗しました"_s
            << rechazado;
        QTest::newRow("postgresql: no entry for the host, a French server")
            << 101
            << u"connection to server at \"10.0.0.2\", port 5432 failed: FATAL:  aucune entrée "
               "dans pg_hba.conf pour l'hôte « 10.0.0.1 », utilisateur « pexalo », base de "
               "données « pexalo », SSL désactivé"_s
            << rechazado;
        QTest::newRow("mariadb: wrong password, a Spanish server")
            << 1045
            << u"[ma-3.1.15]Acceso denegado para usuario: 'pexalo'@'localhost' (Usando "
               "contraseña: SÍ)"_s
            << rechazado;
        QTest::newRow("no such data source")
            << 0
            << u"[unixODBC][Driver Manager]Data source name not found and no default driver "
               "specified QODBC: Unable to connect"_s
            << u"No se pudo abrir la base de datos."_s;
    }
    void aperturaFallida()
    {
        QFETCH(int, numero);
        QFETCH(QString, texto);
        QFETCH(QString, palabras);
        QCOMPARE(mensajeFalla(fallaAlAbrir(texto, numero), Operacion::Abrir), palabras);
    }

    // Opening the database again after the start-up backup keeps the message
    // the user knows, then tells what really stopped it, before the options
    // and the end of the program.
    void reaperturaTrasLaCopia_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("detener");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("palabras");
        const QString permisos
            = u"No tiene suficientes permisos en la ubicación actual de la base de datos.\n\n"_s;
        for (const char *motor : {"postgresql", "mariadb"}) {
            QTest::addRow("%s: server stopped", motor)
                << QString::fromLatin1(motor) << true << QString()
                << permisos + u"No hay conexión con el servidor de la base de datos. No se pudo "
                              "abrir la base de datos."_s;
        }
        // The throwaway account has no password: any given is refused.
        QTest::newRow("mariadb: wrong ClaveBaseDatos")
            << u"mariadb"_s << false << u"mala"_s
            << permisos + u"El servidor de la base de datos rechazó el usuario o la contraseña. "
                          "No se pudo abrir la base de datos. Revise el usuario del origen de "
                          "datos y el ajuste ClaveBaseDatos.\n\nError número: 0\n"_s;
    }
    void reaperturaTrasLaCopia()
    {
        QFETCH(QString, motor);
        QFETCH(bool, detener);
        QFETCH(QString, clave);
        QFETCH(QString, palabras);
        const TestEngine engine = engines.value(motor);
        PEXALO_REQUIRE_ENGINE(engine);
        if (detener) {
            QVERIFY(servers->stop(motor));
            detenido = motor;
        }
        bool opciones = false;
        setReopenFailureHandler([&opciones] { opciones = true; });
        setProgramExitHandler([](int codigo) { throw FinDelPrograma{codigo}; });
        const auto restaurar = qScopeGuard([] {
            setProgramExitHandler({});
            setReopenFailureHandler({});
        });
        bool terminado = false;
        try {
            AbrirConexionConPassword(engine.dataSource, clave);
        } catch (const FinDelPrograma &) {
            terminado = true;
        }
        QVERIFY(terminado);
        QVERIFY(opciones);
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages.constFirst().text.startsWith(palabras),
                 qPrintable(sink.messages.constFirst().text));
        // A server's words name its address: they stay out of a lost server's message.
        if (detener)
            QCOMPARE(sink.messages.constFirst().text, palabras);
    }

    void palabras_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<Falla>("falla");
        QTest::addColumn<Accion>("accion");
        QTest::addColumn<QString>("palabras");
        // The engine's number and words follow the plain words.
        QTest::addColumn<bool>("detalle");
        // The form the action opens.
        QTest::addColumn<QString>("formulario");
        // The language chosen, and the box's title, in the language of its words.
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("titulo");
        // Told in Spanish under the program's title, unless a row says otherwise.
        const QString pexalo = applicationTitle();
        const auto fila = [&pexalo](const QString &nombre, const QString &motor, Falla falla,
                                    Accion accion, const QString &palabras, bool detalle,
                                    const QString &formulario = {}) {
            return &(QTest::newRow(qPrintable(nombre)) << motor << falla << accion << palabras
                                                       << detalle << formulario);
        };
        const auto enEspanol = [&](QTestData *datos) { *datos << espanol << pexalo; };
        for (const QString &motor : {u"postgresql"_s, u"mariadb"_s}) {
            enEspanol(fila(motor + u": server stopped, save"_s, motor, Falla::ServidorDetenido,
                           Accion::Guardar, sinConexionGuardando, false));
            for (const char *lista : listas) {
                enEspanol(fila(motor + u": server stopped, open the list "_s
                                   + QLatin1String(lista),
                               motor, Falla::ServidorDetenido, Accion::AbrirLista,
                               sinConexionLeyendo, false, QString::fromLatin1(lista)));
            }
            for (const char *formulario : {"frmMantDepositos", "frmMantLotes"}) {
                enEspanol(fila(motor + u": server stopped, open "_s + QLatin1String(formulario),
                               motor, Falla::ServidorDetenido, Accion::AbrirMantenimiento,
                               sinConexionLeyendo, false, QString::fromLatin1(formulario)));
            }
            // A check reads: nothing was saved is not what it has to tell.
            for (const char *lista : {"frmVentas", "frmRemitos", "frmFacturas"}) {
                enEspanol(fila(motor + u": server stopped, the check before an annulment in "_s
                                   + QLatin1String(lista),
                               motor, Falla::ServidorDetenido, Accion::ComprobarAntesDeAnular,
                               sinConexionLeyendo, false, QString::fromLatin1(lista)));
            }
            // Its rows read at the first opening are not shown again as if read now.
            for (const char *formulario : {"frmMantDepositos", "frmMantCategorias"}) {
                enEspanol(fila(motor + u": server stopped, open "_s + QLatin1String(formulario)
                                   + u" again"_s,
                               motor, Falla::ServidorDetenido, Accion::ReabrirMantenimiento,
                               sinConexionLeyendo, false, QString::fromLatin1(formulario)));
            }
        }
        for (const QString &motor : {u"sqlite"_s, u"postgresql"_s, u"mariadb"_s}) {
            enEspanol(fila(motor + u": busy, save"_s, motor, Falla::Ocupada, Accion::Guardar,
                           ocupada, true));
            enEspanol(fila(motor + u": text longer than its column, save"_s, motor,
                           Falla::TextoLargo, Accion::Guardar, textoLargo, true));
        }
        enEspanol(fila(u"sqlite: disk full, save"_s, u"sqlite"_s, Falla::DiscoLleno,
                       Accion::Guardar, discoLleno, true));
        enEspanol(fila(u"sqlite: read-only file, save"_s, u"sqlite"_s,
                       Falla::ArchivoSoloLectura, Accion::Guardar, soloLectura, true));
        // The program's words alone: the engine's would only say "read-only".
        enEspanol(fila(u"sqlite: moved file, save"_s, u"sqlite"_s, Falla::ArchivoMovido,
                       Accion::Guardar, archivoMovido, false));

        // A save's refusals in French: the lot dialog's words, told again by
        // the save, stay Spanish under its Spanish title; the program's own
        // are French under a French title.
        const QString linea = u"\nProducto: Gasa - Lote: %1"_s;
        const QString loteCorto = u"El Stock del Lote seleccionado no es suficiente para quitar "
                                  "la cantidad ingresada."_s
            + linea.arg(lote);
        *fila(u"sqlite: French, a lot short at a delivery note's save"_s, u"sqlite"_s,
              Falla::LoteCorto, Accion::GuardarRemito, loteCorto, false)
            << frances << u"Verifique"_s;
        *fila(u"sqlite: French, another lot gone at a delivery note's save"_s, u"sqlite"_s,
              Falla::OtroLoteInexistente, Accion::GuardarRemito,
              u"El Otro Lote ingresado no existe."_s + linea.arg(loteInexistente), false)
            << frances << u"Verifique"_s;
        *fila(u"sqlite: French, a quantity out of range at a delivery note's save"_s,
              u"sqlite"_s, Falla::CantidadFueraDeRango, Accion::GuardarRemito,
              u"Une quantité, un prix, un coût, un montant ou un pourcentage, saisi ou calculé, "
              "est en dehors de la plage admise (de -999 999 999 999 à 999 999 999 999)."_s,
              false)
            << frances << u"Attention"_s;
        *fila(u"sqlite: Spanish, a lot short at a delivery note's save"_s, u"sqlite"_s,
              Falla::LoteCorto, Accion::GuardarRemito, loteCorto, false)
            << espanol << u"Verifique"_s;
    }
    void palabras()
    {
        QFETCH(QString, motor);
        QFETCH(Falla, falla);
        QFETCH(Accion, accion);
        QFETCH(QString, palabras);
        QFETCH(bool, detalle);
        QFETCH(QString, formulario);
        QFETCH(int, idioma);
        QFETCH(QString, titulo);

        // The database and, for the disk rows, the file system under it.
        QString dataSource;
        QByteArray montado;
        const auto desmontar = qScopeGuard([&montado] {
            if (!montado.isEmpty())
                umount2(montado.constData(), MNT_DETACH);
        });
        // The next row writes its file here again: what this one forbade is
        // given back, also when it failed.
        bool modosQuitados = false;
        const auto devolverModos = qScopeGuard([this, &modosQuitados] {
            if (!modosQuitados)
                return;
            setMode(carpeta.path(), 0700);
            setMode(carpeta.filePath(u"fallas.db"_s), 0600);
        });
        if (motor == u"sqlite") {
            QString archivo = carpeta.filePath(u"fallas.db"_s);
            if (falla == Falla::DiscoLleno) {
                const QString disco = carpeta.filePath(u"disco"_s);
                QVERIFY(QDir().mkpath(disco));
                if (!montar(QFile::encodeName(disco)))
                    return;
                montado = QFile::encodeName(disco);
                archivo = disco + u"/fallas.db"_s;
            }
            const QString error = sqlite(archivo);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            dataSource = u"PEXALO_FALLAS_SQLITE"_s;
        } else {
            const TestEngine engine = engines.value(motor);
            PEXALO_REQUIRE_ENGINE(engine);
            dataSource = engine.dataSource;
        }
        AbrirConexion(dataSource);
        QVERIFY(ejecutar(u"DELETE FROM productos"_s));
        QVERIFY(ejecutar(u"DELETE FROM depositos"_s));
        QVERIFY(ejecutar(u"DELETE FROM categorias"_s));
        QVERIFY(ejecutar(u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) "
                         "VALUES (1, 'Insumos', 0)"_s));
        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         "VALUES (1, 'Central', 0)"_s));
        Producto guardado = producto(u"Gasa"_s);
        QCOMPARE(guardarProducto(guardado), ResultadoGuardado::Guardado);
        const int gasa = guardado.proId.toInt();
        dtrAdedi().setDataSource(dataSource);
        if (accion == Accion::GuardarRemito) {
            QVERIFY(ejecutar(u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad) "
                             "VALUES (?, ?, 1, 'L7', 1)"_s,
                             {lote, gasa}));
        }
        // Opened, read and closed while the server answered.
        if (accion == Accion::ReabrirMantenimiento) {
            QPointer<QWidget> abierto = FormRegistry::instance().show(formulario);
            QVERIFY(abierto);
            abierto->close();
            QTRY_VERIFY(abierto.isNull());
            QCOMPARE(sink.messages.size(), 0);
        }

        const QString lotes = filas(u"SELECT LotCantidad FROM lotes"_s);

        // The failure, set up as it comes about.
        DatabaseConnection otroPuesto;
        std::optional<Transaction> retenida;
        QString descripcion = u"Venda"_s;
        LineaDocumento linea = lineaDocumento(gasa, u"Gasa"_s, 2, 1, lote);
        switch (falla) {
        case Falla::ServidorDetenido:
            QVERIFY(servers->stop(motor));
            detenido = motor;
            break;
        case Falla::LoteCorto: linea.cantidad = 5; break;
        case Falla::OtroLoteInexistente: linea.otroLote = loteInexistente; break;
        case Falla::CantidadFueraDeRango: linea.cantidad = 1e13; break;
        case Falla::DiscoLleno: {
            QFile relleno(QString::fromLocal8Bit(montado) + u"/relleno"_s);
            QVERIFY(relleno.open(QIODevice::WriteOnly));
            const QByteArray bloque(4096, 'x');
            while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
            }
            break;
        }
        case Falla::ArchivoMovido:
            QVERIFY(QFile::rename(carpeta.filePath(u"fallas.db"_s),
                                  carpeta.filePath(u"fallas-anterior.db"_s)));
            break;
        case Falla::ArchivoSoloLectura: {
            // Closed before the other workstation opens the file: SQLite would
            // otherwise keep this connection's writable handle for the next
            // opening of the file in this process.
            CerrarConexion();
            QVERIFY2(otroPuesto.open(dataSource), qPrintable(otroPuesto.openError()));
            QString visto = carpeta.filePath(u"fallas.db"_s);
            if (geteuid() == 0) {
                const QString vista = carpeta.filePath(u"vista"_s);
                QVERIFY(QDir().mkpath(vista));
                if (!montar(QFile::encodeName(vista), QFile::encodeName(carpeta.path())))
                    return;
                montado = QFile::encodeName(vista);
                visto = vista + u"/fallas.db"_s;
            } else {
                modosQuitados = true;
                QVERIFY(setMode(visto, 0444));
                QVERIFY(setMode(carpeta.path(), 0555));
            }
            const QString soloLeer = u"PEXALO_FALLAS_SOLO_LECTURA"_s;
            const QString error = registerSqliteDataSource(soloLeer, visto);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            AbrirConexion(soloLeer);
            break;
        }
        case Falla::Ocupada:
            // The same description, entered on another workstation and not
            // yet stored: the unique index makes this save wait for it.
            QVERIFY2(otroPuesto.open(dataSource), qPrintable(otroPuesto.openError()));
            retenida.emplace(otroPuesto);
            QVERIFY(retenida->begun());
            QVERIFY(otroPuesto
                        .execute(u"INSERT INTO productos (ProDescripcion, CatId) VALUES (?, 1)"_s,
                                 {descripcion})
                        .ok);
            break;
        case Falla::TextoLargo: descripcion = QString(101, u'x'); break;
        }

        const QString antes = falla == Falla::ServidorDetenido ? QString() : productos();
        estado().IdiomaActual = idioma;
        switch (accion) {
        case Accion::Guardar: {
            Producto nuevo = producto(descripcion);
            QCOMPARE(guardarProducto(nuevo), ResultadoGuardado::Fallo);
            break;
        }
        case Accion::GuardarRemito: {
            Remito remito;
            remito.numero = u"R-1"_s;
            remito.fecha = QDate(2025, 6, 2);
            remito.depIdOrigen = 1;
            remito.login = u"admin"_s;
            remito.lineas = {linea};
            QVERIFY(!GuardadoRemito(*ConexionPrincipal()).guardar(remito));
            break;
        }
        case Accion::AbrirLista: {
            QPointer<QWidget> lista = FormRegistry::instance().show(formulario);
            QVERIFY(lista);
            const auto cerrar = qScopeGuard([&lista] { delete lista.data(); });
            // Shown and made the active window, as the menu leaves it: no second reading.
            QVERIFY(QTest::qWaitForWindowActive(lista));
            QTest::qWait(100);
            QCOMPARE(lista->findChild<QAbstractItemView *>(u"dtgLista"_s)->model()->rowCount(), 0);
            break;
        }
        case Accion::ComprobarAntesDeAnular:
            QVERIFY(!listaQueComprueba(formulario).admite(1));
            break;
        case Accion::AbrirMantenimiento:
        case Accion::ReabrirMantenimiento: {
            QPointer<QWidget> abierto = FormRegistry::instance().show(formulario);
            // It says why and does not stay: no half-loaded form to type into,
            // no rows of an earlier reading shown as if read now. Connecting to a
            // server on its way down may take until the connection gives up.
            QTRY_VERIFY_WITH_TIMEOUT(abierto.isNull(), 30000);
            break;
        }
        }
        retenida.reset();

        // One box for the failure, whatever the action, in one language.
        QCOMPARE(sink.texts().size(), 1);
        const QString mensaje = sink.messages.constFirst().text;
        if (detalle)
            QVERIFY2(mensaje.startsWith(palabras + u"\n\nError número: "_s), qPrintable(mensaje));
        else
            QCOMPARE(mensaje, palabras);
        QCOMPARE(sink.messages.constFirst().title, titulo);
        estado().IdiomaActual = espanol;
        if (falla == Falla::ServidorDetenido) {
            QVERIFY(servers->start(motor));
            detenido.clear();
            // The connection finds the server gone at its next statement: a new one reads.
            CerrarConexion();
            AbrirConexion(dataSource);
            QCOMPARE(productos(), u"Gasa"_s);
        } else {
            QCOMPARE(productos(), antes);
        }
        QCOMPARE(filas(u"SELECT LotCantidad FROM lotes"_s), lotes);
    }
};

PEXALO_TEST_MAIN(TestFallasEnPalabras)
#include "tst_fallasenpalabras.moc"
