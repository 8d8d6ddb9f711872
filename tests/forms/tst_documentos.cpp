// The document-entry pattern on each form's own tables: the number proposed
// for a new document, the required-data message, what the form offers after
// each command, the owner check, what a new document clears and keeps, typing
// limits, the reload when the window becomes active and the shortcut buttons;
// and the line list: adding through the lot dialog, merging, removing a
// quantity, the number texts and the guards of a stored document.
// A stand-in form carries the controls each table names; the database is
// touched on every engine.
#include "support/DocumentDriver.h"
#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "stock/EntornoStock.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/MensajesDatos.h"
#include "data/StatementFailure.h"
#include "forms/Controles.h"
#include "data/DataChanges.h"
#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"
#include "forms/ListaDatos.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

// Registers the document kind, the lot dialog's answer and an optional text as metatypes, so each
// can be a QTest data column and be read back with QFETCH. The optional text lets a row tell a
// cancelled question (no value) from an empty answer.
Q_DECLARE_METATYPE(pexalo::TipoDocumento)
Q_DECLARE_METATYPE(pexalo::RespuestaLinea)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Prueba = ConfiguracionDocumento::Requisito::Prueba;

// The login that usar() makes current. Documents stored under it, or under it in other letter
// case, count as the user's own in the owner checks.
const QString usuario = u"pepe"_s;
// The first line of the required-data message. requeridos and comandos compare the whole text as
// this header followed by each missing item, each item ending in a newline.
const QString encabezadoRequeridos = u"Los siguientes datos son requeridos: \n"_s;

QString nombreDe(TipoDocumento tipo)
{
    switch (tipo) {
    case TipoDocumento::Compra: return u"compra"_s;
    case TipoDocumento::DevolucionCompra: return u"devolución de compra"_s;
    case TipoDocumento::Remito: return u"remito"_s;
    case TipoDocumento::Venta: return u"venta"_s;
    case TipoDocumento::DevolucionVenta: return u"devolución de venta"_s;
    case TipoDocumento::Presupuesto: return u"presupuesto"_s;
    }
    // Reached only for a value outside the listed kinds, which gives an empty name.
    return {};
}

// The table and key of each kind's stored documents.
std::pair<QString, QString> tablaDe(TipoDocumento tipo)
{
    // Gives the table and key column of each kind's stored documents. documentoGuardado inserts
    // into that table and reads back the new key. guardias uses the key column again to tie a
    // stored line to its document.
    switch (tipo) {
    case TipoDocumento::Compra: return {u"facturas"_s, u"FacId"_s};
    case TipoDocumento::DevolucionCompra: return {u"facturas_devoluciones"_s, u"DevId"_s};
    case TipoDocumento::Remito: return {u"remitos"_s, u"RemId"_s};
    case TipoDocumento::Venta: return {u"ventas"_s, u"VenId"_s};
    case TipoDocumento::DevolucionVenta: return {u"ventas_devoluciones"_s, u"DevId"_s};
    case TipoDocumento::Presupuesto: return {u"presupuestos"_s, u"PreId"_s};
    }
    // An unlisted kind gives two empty strings.
    return {};
}

// A stored document of that kind entered by `login` (Null for none).
int documentoGuardado(TipoDocumento tipo, const QVariant &login, const QVariant &numero = {})
{
    // Inserts one row holding only the login and the number, and returns its new identifier. It
    // returns 0 when the insert fails, so a caller's QVERIFY or its own test of the id fails.
    const auto [tabla, clave] = tablaDe(tipo);
    // Picks the kind's number column. Each kind not named in the chain, the two returns among
    // them, gets DevNumero.
    const QString columnaNumero = tipo == TipoDocumento::Compra ? u"FacNumero"_s
        : tipo == TipoDocumento::Remito                           ? u"RemNumero"_s
        : tipo == TipoDocumento::Venta                            ? u"VenNumero"_s
                                                                  : u"DevNumero"_s;
    // An untyped null QVariant is bound as a null of string type. The column then gets NULL with a
    // known type whether the case passed nothing or an explicit Null. dueno's "no login" row and
    // nuevoProponeNumero's "newest without number" row depend on this.
    if (!ejecutar(u"INSERT INTO %1 (UsuLogin, %2) VALUES (?, ?)"_s.arg(tabla, columnaNumero),
                  {login.isNull() ? QVariant(QMetaType::fromType<QString>()) : login,
                   numero.isNull() ? QVariant(QMetaType::fromType<QString>()) : numero}))
        return 0;
    // Reads the key that this insert produced on the main connection. Rows inserted one after
    // another therefore get rising identifiers, which nuevoProponeNumero relies on to know which
    // one is newest.
    return ConexionPrincipal()->lastInsertId().toInt();
}

// A form with the controls its table names and nothing else: it counts what
// the frame asks of it, and its save stores nothing unless told to succeed.
class Documento : public DocumentoBase {
public:
    // Builds only the controls the kind's configuration names, then hands the configuration to the
    // frame. The order is: one tool button per command, one txtFields box per length, the date,
    // the line list, then every other named control. A name already made or empty is skipped, so a
    // control that several lists name is created once.
    explicit Documento(TipoDocumento tipo)
        : m_tipo(tipo)
    {
        const ConfiguracionDocumento c = ConfiguracionDocumento::de(tipo);
        setObjectName(u"frm"_s + nombreDe(tipo));
        auto *layout = new QVBoxLayout(this);
        // Names each control and puts it in the layout, which makes the form its parent.
        // findChild, and the frame's look-ups by name, can then reach it.
        const auto agregar = [this, layout](QWidget *control, const QString &nombre) {
            control->setObjectName(nombre);
            layout->addWidget(control);
        };
        // Index i of the command list becomes a button named from "cmdMenu" and i. press() and
        // offered() later address these buttons by their place in the bar.
        for (int index = 0; index < c.botones.size(); ++index)
            agregar(new QToolButton, nombreControl(u"cmdMenu"_s, index));
        for (int index = 0; index < c.largos.size(); ++index)
            agregar(new QLineEdit, nombreControl(u"txtFields"_s, index));
        agregar(new QDateEdit, u"dtpFecha"_s);
        agregar(new QTreeWidget, c.lista);
        QStringList nombres = c.nuevoVacia + c.nuevoHabilita + c.edicionHabilita
            + c.edicionInhabilita + c.consultaInhabilita;
        for (const auto &requisito : c.requisitos)
            nombres << requisito.control << requisito.opcion;
        for (const auto &atajo : c.atajos)
            nombres << atajo.boton;
        // A translated name starting with "lbl" or "fra" is taken as member 0 of an indexed set.
        // Any other name is used as it stands.
        for (const QString &nombre : c.traducidos)
            nombres << (nombre.startsWith(u"lbl") || nombre.startsWith(u"fra")
                            ? nombreControl(nombre, 0)
                            : nombre);
        // std::as_const keeps the range-for from detaching the list it iterates.
        for (const QString &nombre : std::as_const(nombres)) {
            if (nombre.isEmpty() || findChild<QWidget *>(nombre))
                continue;
            // The name's prefix decides the widget: "txt" a line edit, "dtc" a combo, "opt" a
            // radio button, "fra" a group box, "lbl" a label, "dtg" a table view. Anything else
            // becomes a tool button, so every shortcut button in the configuration is clickable.
            if (nombre.startsWith(u"txt"))
                agregar(new QLineEdit, nombre);
            else if (nombre.startsWith(u"dtc"))
                agregar(new QComboBox, nombre);
            else if (nombre.startsWith(u"opt"))
                agregar(new QRadioButton, nombre);
            else if (nombre.startsWith(u"fra"))
                agregar(new QGroupBox, nombre);
            else if (nombre.startsWith(u"lbl"))
                agregar(new QLabel(u"Código:"_s), nombre);
            else if (nombre.startsWith(u"dtg"))
                agregar(new QTableView, nombre);
            else
                agregar(new QToolButton, nombre);
        }
        // Called last, once every control the configuration names is a child of the form.
        iniciar(c);
    }

    using DocumentoBase::configuracion;
    using DocumentoBase::ValidarDatos;

    // Only counts calls; recargaAlActivar reads the count to see when an activation reloaded.
    void Actualizar() override { ++actualizaciones; }
    // Exposes the frame's loading of a stored document by identifier, the path the list takes when
    // it opens one.
    void cargar(int id) { cargarDocumento(id); }

    // Fills what the table requires, a referenced document by that number.
    void llenarRequeridos(const QString &referido)
    {
        // Hands the same value to every requirement. Only the text boxes and the contact's Tag use
        // it; combos, options and lines ignore it.
        for (const auto &requisito : configuracion().requisitos)
            llenar(requisito, referido);
    }

    // Satisfies one requirement by its test. A text or referenced number gets the value as text. A
    // combo is given a chosen entry with data "1". A contact gets the value in its "Tag" property.
    // The line list gets one item. The casts assume the widget kinds the constructor created for
    // each prefix.
    void llenar(const ConfiguracionDocumento::Requisito &requisito, const QString &valor)
    {
        QWidget *control = findChild<QWidget *>(requisito.control);
        switch (requisito.prueba) {
        case Prueba::TextoVacio:
        case Prueba::DocumentoReferido:
            qobject_cast<QLineEdit *>(control)->setText(valor);
            break;
        case Prueba::SinValor:
        case Prueba::OpcionSinValor: {
            auto *lista = qobject_cast<QComboBox *>(control);
            // The entry is added only to an empty combo, so filling the same requirement twice
            // selects the one entry and adds no second one.
            if (lista->count() == 0)
                lista->addItem(u"Elegido"_s, u"1"_s);
            lista->setCurrentIndex(0);
            break;
        }
        // The contact is judged by Tag alone. requeridos' "txtCliente=0" row shows that a Tag of
        // "0" still reports the contact as missing.
        case Prueba::SinContacto: control->setProperty("Tag", valor); break;
        case Prueba::SinLineas:
            // The item is parented to the list, which owns and deletes it.
            new QTreeWidgetItem(findChild<QTreeWidget *>(configuracion().lista), {u"P1"_s});
            break;
        }
    }

    // Counts Actualizar calls, starting at zero for a new form.
    int actualizaciones = 0;
    // CargarLineas calls; dueno expects exactly one after loading a document.
    int lineasCargadas = 0;
    // Counts every save attempt, refused ones too, because the count rises before guarda is
    // checked. comandos uses it to tell a refused save (1) from a save that validation stopped
    // (0).
    int guardados = 0;
    // Set false by comandos' "refuse" step, which makes the next and every later save fail.
    bool guarda = true;

protected:
    // Nothing of the loaded record is shown. field 0 still ends up holding the identifier in
    // dueno, so that comes from the frame.
    void llenarCabecera(const Recordset &) override {}
    void CargarLineas() override { ++lineasCargadas; }
    // Stores a row only for a new document. The row is entered under the current login, its
    // identifier goes into the first box, and agregando is cleared, so a second save edits and
    // inserts nothing. A failed insert reports the save as refused.
    bool GuardarDocumento() override
    {
        ++guardados;
        if (!guarda)
            return false;
        if (agregando) {
            const int id = documentoGuardado(m_tipo, estado().LoginActual);
            if (!id)
                return false;
            field(this, 0)->setText(QString::number(id));
            agregando = false;
        }
        return true;
    }

private:
    // The kind whose table GuardarDocumento inserts into.
    TipoDocumento m_tipo;
};

// Opens the engine's data source and empties the five document tables, so numbers and owners come
// only from what the case stores. It also makes "pepe" the current user and language 1 current.
void usar(const TestEngine &engine)
{
    AbrirConexion(engine.dataSource);
    for (const char *table : {"facturas", "facturas_devoluciones", "remitos", "ventas",
                              "ventas_devoluciones"})
        QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
    estado().LoginActual = usuario;
    estado().IdiomaActual = 1;
}

// One row per engine and case; the first column is "engine".
void filasPorMotor(const std::function<void(const QString &engineName, const TestEngine &)> &casos)
{
    // Calls `casos` once per configured engine with its name, which each data function puts at the
    // front of its row names.
    for (const TestEngine &engine : testEngines())
        casos(engine.name, engine);
}


// The product every line case adds: cost 10.5, price 20, VAT 21.
const ProductoLinea yerba{57, u"C1"_s, u"Yerba"_s, 21, 10.5, 20};

// A form's line list with the lot dialog answered from a queue; each
// request is recorded as "dep 3 in" / "dep 0 out, sale only".
struct ListaDePrueba {
    // Builds the line list over the form, its kind and the tree the configuration names. It then
    // replaces both dialogs with recorders. The lambdas capture `this`, so the object must outlive
    // every AgregarLinea or QuitarCantidad call that reaches them.
    explicit ListaDePrueba(Documento &form, TipoDocumento tipo)
        : lineas(form, tipo, form.findChild<QTreeWidget *>(form.configuracion().lista))
    {
        lineas.pedirLinea = [this](QWidget *, const PedidoLinea &pedido) {
            // Records each lot request as text. For example depId 4, an outgoing line, sale only
            // gives "dep 4 out, sale only"; depId 3, incoming, gives "dep 3 in".
            pedidos.append(u"dep %1 %2%3"_s.arg(pedido.depId)
                               .arg(pedido.entrada ? u"in"_s : u"out"_s,
                                    pedido.soloSalida ? u", sale only"_s : QString()));
            // Answers are taken in the order queued. Once the queue is empty, a
            // default-constructed answer is returned, the same one agregarLinea_data's "cancelled
            // dialog" row queues.
            return respuestas.isEmpty() ? RespuestaLinea{} : respuestas.takeFirst();
        };
        lineas.pedirTexto = [this](QWidget *, const QString &prompt, const QString &title,
                                   const QString &propuesto) {
            // Records each quantity question as "title: prompt [proposed]". Every call gets the
            // same fixed reply, `respuesta`.
            preguntas.append(title + u": "_s + prompt + u" ["_s + propuesto + u']');
            return respuesta;
        };
    }

    // The list under test; the tests call both its dialog path (AgregarLinea, QuitarCantidad) and
    // its direct path (agregarLinea).
    LineasDocumento lineas;
    // Queue of lot-dialog answers, consumed front first.
    QList<RespuestaLinea> respuestas;
    QStringList pedidos;
    // Reply to every quantity question; no value stands for the user cancelling.
    std::optional<QString> respuesta;
    QStringList preguntas;
};

// The table and moved flag of each kind's stored lines.
std::pair<QString, QString> lineasDe(TipoDocumento tipo)
{
    // Gives the table of each kind's stored lines and the column that marks a line whose stock
    // already moved. The quote has lines but no such column, so its flag name is empty.
    switch (tipo) {
    case TipoDocumento::Compra: return {u"facturas_productos"_s, u"FacProAltaStock"_s};
    case TipoDocumento::DevolucionCompra:
        return {u"facturas_devoluciones_productos"_s, u"DevProBajaStock"_s};
    case TipoDocumento::Remito: return {u"remitos_productos"_s, u"RemProBajaStock"_s};
    case TipoDocumento::Venta: return {u"ventas_productos"_s, u"VenProBajaStock"_s};
    case TipoDocumento::DevolucionVenta:
        return {u"ventas_devoluciones_productos"_s, u"DevProAltaStock"_s};
    case TipoDocumento::Presupuesto: return {u"presupuestos_productos"_s, QString()};
    }
    return {};
}

} // namespace

// Every message the frame shows lands in the `sink` member. init() empties it before each case, so
// each case compares only its own messages.
class TestDocumentos : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;

private slots:
    // Runs once before all cases. It creates the schemas the engines use and opens the
    // translations that the language cases read.
    void initTestCase()
    {
        instalarEsquemas();
        abrirTraducciones(u"PEXALO_DOCUMENTOS_LANG"_s);
    }
    // Clearing here keeps one case's messages out of the next case's comparisons.
    void init() { sink.messages.clear(); }
    // Several cases change IdiomaActual, so it is reset to 1 for the next case. The connection
    // usar() opened is closed even when a case failed early.
    void cleanup()
    {
        estado().IdiomaActual = 1;
        CerrarConexion();
    }

    // numeroPropuesto adds one to a last number that is wholly a number and keeps any other text.
    // For example "0012" gives 13 with no zeros, "0999" carries to 1000, and a 20-digit number
    // stays exact, so the sum is not made in a double. Empty, blank or missing input starts at 1;
    // "A-12" and "12A" are proposed unchanged.
    void numeroPropuesto_data()
    {
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<QString>("propuesto");
        QTest::newRow("none stored") << QVariant() << u"1"_s;
        QTest::newRow("empty") << QVariant(u""_s) << u"1"_s;
        QTest::newRow("blanks") << QVariant(u"  "_s) << u"1"_s;
        QTest::newRow("leading zeros dropped") << QVariant(u"0012"_s) << u"13"_s;
        QTest::newRow("carry") << QVariant(u"0999"_s) << u"1000"_s;
        QTest::newRow("longer than a double holds")
            << QVariant(u"12345678901234567890"_s) << u"12345678901234567891"_s;
        QTest::newRow("blanks around") << QVariant(u" 7 "_s) << u"8"_s;
        QTest::newRow("decimal") << QVariant(u"12.5"_s) << u"13.5"_s;
        QTest::newRow("negative") << QVariant(u"-3"_s) << u"-2"_s;
        QTest::newRow("letters kept") << QVariant(u"A-12"_s) << u"A-12"_s;
        QTest::newRow("digits then letters kept") << QVariant(u"12A"_s) << u"12A"_s;
        QTest::newRow("number column") << QVariant(41) << u"42"_s;
    }

    // Static and free of any database or form, so it needs no engine rows.
    void numeroPropuesto()
    {
        QFETCH(QVariant, ultimo);
        QFETCH(QString, propuesto);
        QCOMPARE(DocumentoBase::numeroPropuesto(ultimo), propuesto);
    }

    // Lines are handed over with numbers written with "." whatever the
    // language, at most 15 significant digits and no trailing zeros; they are
    // read back the same way.
    void numeroTexto_data()
    {
        // Each row is checked both ways, value to text and text back to value. Example: 0.1 + 0.2
        // is 0.30000000000000004 in binary, which at 15 significant digits is written "0.3".
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << 4.0 << u"4"_s;
        QTest::newRow("decimal") << 7.5 << u"7.5"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << u"0.3"_s;
        QTest::newRow("15 significant digits") << 1.0 / 3 << u"0.333333333333333"_s;
        QTest::newRow("no grouping") << 1234567.25 << u"1234567.25"_s;
    }
    void numeroTexto()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        // The default locale is switched to German, whose decimal mark is a comma and whose
        // grouping mark is a dot. A "." in the output then proves the functions ignore the default
        // locale. The old locale is restored before any QCOMPARE, so a failure cannot leave German
        // for later cases.
        const QLocale antes;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString escrito = LineasDocumento::textoNumero(valor);
        const std::optional<double> leido = LineasDocumento::leerNumero(texto);
        QLocale::setDefault(antes);
        QCOMPARE(escrito, texto);
        QVERIFY(leido);
        // Writing the value read back must give the same text again, which proves the round trip
        // loses nothing.
        QCOMPARE(LineasDocumento::textoNumero(*leido), texto);
    }

    // Compares the read value rewritten through textoNumero, or "none" when nothing was read.
    // Comma, letters, empty text, "inf" and values that overflow a double all read as none.
    void leerNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("leido");
        QTest::newRow("typed with a trailing zero") << u"2.50"_s << u"2.5"_s;
        QTest::newRow("blanks around") << u" 3 "_s << u"3"_s;
        QTest::newRow("comma is no separator") << u"2,5"_s << u"none"_s;
        QTest::newRow("letters") << u"dos"_s << u"none"_s;
        QTest::newRow("empty") << QString() << u"none"_s;
        QTest::newRow("infinity is no number") << u"inf"_s << u"none"_s;
        QTest::newRow("too large for any number") << u"1e400"_s << u"none"_s;
        QTest::newRow("too small for any number") << u"-1e400"_s << u"none"_s;
        // Read as it is, for the save to refuse, never as no number (stored 0).
        QTest::newRow("beyond what is stored") << u"2000000000000"_s << u"2000000000000"_s;
    }
    void leerNumero()
    {
        QFETCH(QString, texto);
        QFETCH(QString, leido);
        // textoNumero runs only when a value was read, because dereferencing an empty optional is
        // not allowed.
        const std::optional<double> numero = LineasDocumento::leerNumero(texto);
        QCOMPARE(numero ? LineasDocumento::textoNumero(*numero) : u"none"_s, leido);
    }

    // Adding through the lot dialog, per form: what the dialog is asked, the
    // line it makes, a merge into the same lot, and a second lot refused.
    void agregarLinea_data()
    {
        // Lines are rendered as cells joined by "|": code, name, VAT, cost or price, quantity,
        // total, moved flag, lot, and for the delivery note another lot. Example: a purchase of
        // 2.50 at cost 10.5 totals 26.25 and shows the quantity as typed, "2,50". Merging 1 more
        // gives 3.5, and 3.5 × 10.5 = 36.75.
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<int>("depId");
        QTest::addColumn<QList<RespuestaLinea>>("respuestas");
        QTest::addColumn<QString>("pedidos");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("mensajes");
        using R = RespuestaLinea;
        const QString otroLote = u"El producto ya figura en el documento con otro Lote. Para usar "
                                 u"otro Lote, quite primero su línea."_s;
        const QString sinDeposito
            = u"Antes de agregar productos debe seleccionar el Depósito de Destino"_s;
        QTest::newRow("purchase: cost, quantity as typed")
            << TipoDocumento::Compra << 3 << QList<R>{{false, u"2.50"_s, 7}} << u"dep 3 in"_s
            << QStringList{u"C1|Yerba|21|10,5|2,50|26,25|No|7"_s} << QStringList{};
        QTest::newRow("purchase: same lot merges and rewrites the text")
            << TipoDocumento::Compra << 3
            << QList<R>{{false, u"2.50"_s, 7}, {false, u"1"_s, 7}} << u"dep 3 in; dep 3 in"_s
            << QStringList{u"C1|Yerba|21|10,5|3,5|36,75|No|7"_s} << QStringList{};
        // A second answer with lot 8 for a product already held with lot 7 is refused with
        // otroLote, and the first line stays as it was.
        QTest::newRow("purchase: another lot is refused")
            << TipoDocumento::Compra << 3 << QList<R>{{false, u"2"_s, 7}, {false, u"1"_s, 8}}
            << u"dep 3 in; dep 3 in"_s << QStringList{u"C1|Yerba|21|10,5|2|21|No|7"_s}
            << QStringList{otroLote};
        // 100000000000 × 10.5 = 1050000000000, beyond what a stored total holds, so no line is
        // made. In the next row, two halves of 50000000000 each fit alone (525000000000), but
        // merged they would reach the same total, so the merge is refused and the first line
        // stays.
        QTest::newRow("purchase: a line whose total is beyond what is stored")
            << TipoDocumento::Compra << 3 << QList<R>{{false, u"100000000000"_s, 7}}
            << u"dep 3 in"_s << QStringList{} << QStringList{textoFueraDeRango()};
        QTest::newRow("purchase: a merge beyond what is stored keeps the line")
            << TipoDocumento::Compra << 3
            << QList<R>{{false, u"50000000000"_s, 7}, {false, u"50000000000"_s, 7}}
            << u"dep 3 in; dep 3 in"_s
            << QStringList{u"C1|Yerba|21|10,5|50000000000|525000000000|No|7"_s}
            << QStringList{textoFueraDeRango()};
        QTest::newRow("purchase: a quantity no double holds adds nothing")
            << TipoDocumento::Compra << 3 << QList<R>{{false, u"1e400"_s, 7}} << u"dep 3 in"_s
            << QStringList{} << QStringList{};
        QTest::newRow("purchase: cancelled dialog")
            << TipoDocumento::Compra << 3 << QList<R>{{}} << u"dep 3 in"_s << QStringList{}
            << QStringList{};
        // With depId 0 the purchase, the delivery note and the sale ask no dialog and show
        // sinDeposito. Both returns go ahead with warehouse 0.
        QTest::newRow("purchase: no warehouse")
            << TipoDocumento::Compra << 0 << QList<R>{} << QString() << QStringList{}
            << QStringList{sinDeposito};
        // The purchase return prices at 20, not the cost 10.5: 2 + 3 = 5 units, and 5 × 20 = 100.
        QTest::newRow("purchase return: price, out of the purchase's warehouse")
            << TipoDocumento::DevolucionCompra << 4
            << QList<R>{{false, u"2"_s, 7}, {false, u"3"_s, 7}}
            << u"dep 4 out, sale only; dep 4 out, sale only"_s
            << QStringList{u"C1|Yerba|21|20|5|100|No|7"_s} << QStringList{};
        QTest::newRow("purchase return: no warehouse test")
            << TipoDocumento::DevolucionCompra << 0 << QList<R>{{false, u"1"_s, 7}}
            << u"dep 0 out, sale only"_s << QStringList{u"C1|Yerba|21|20|1|20|No|7"_s}
            << QStringList{};
        // The delivery note's fourth answer field lands in the ninth cell, after the lot.
        QTest::newRow("delivery note: other lot in column 8")
            << TipoDocumento::Remito << 3 << QList<R>{{false, u"2"_s, 7, 9}} << u"dep 3 out"_s
            << QStringList{u"C1|Yerba|21|20|2|40|No|7|9"_s} << QStringList{};
        QTest::newRow("delivery note: another other lot is refused")
            << TipoDocumento::Remito << 3 << QList<R>{{false, u"2"_s, 7, 9}, {false, u"1"_s, 7}}
            << u"dep 3 out; dep 3 out"_s << QStringList{u"C1|Yerba|21|20|2|40|No|7|9"_s}
            << QStringList{otroLote};
        QTest::newRow("delivery note: no warehouse")
            << TipoDocumento::Remito << 0 << QList<R>{} << QString() << QStringList{}
            << QStringList{sinDeposito};
        QTest::newRow("sale: out, sale only")
            << TipoDocumento::Venta << 3 << QList<R>{{false, u"0.5"_s, 7}}
            << u"dep 3 out, sale only"_s << QStringList{u"C1|Yerba|21|20|0,5|10|No|7"_s}
            << QStringList{};
        QTest::newRow("sale: no warehouse")
            << TipoDocumento::Venta << 0 << QList<R>{} << QString() << QStringList{}
            << QStringList{sinDeposito};
        QTest::newRow("sales return: into the sale's warehouse")
            << TipoDocumento::DevolucionVenta << 0 << QList<R>{{false, u"1"_s, 7}}
            << u"dep 0 in, sale only"_s << QStringList{u"C1|Yerba|21|20|1|20|No|7"_s}
            << QStringList{};
    }
    // agregando is set, so the form is a new document and no owner or moved-stock check applies.
    // The messages compared are only those of adding.
    void agregarLinea()
    {
        QFETCH(TipoDocumento, tipo);
        QFETCH(int, depId);
        QFETCH(QList<RespuestaLinea>, respuestas);
        QFETCH(QString, pedidos);
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, mensajes);
        Documento form(tipo);
        form.agregando = true;
        ListaDePrueba lista(form, tipo);
        lista.respuestas = respuestas;
        // AgregarLinea runs once per queued answer, and at least once, so rows with no answers
        // still make one attempt. The attempt shows the no-warehouse message. std::max needs both
        // sides as qsizetype.
        for (int vez = 0; vez < std::max<qsizetype>(1, respuestas.size()); ++vez)
            lista.lineas.AgregarLinea(yerba, depId);
        // No current product: nothing asked, nothing added.
        lista.lineas.AgregarLinea(std::nullopt, 3);
        QCOMPARE(lista.pedidos.join(u"; "_s), pedidos);
        QCOMPARE(test::lines(&form, form.configuracion().lista), lineas);
        QCOMPARE(sink.texts(), mensajes);
        // Checks that the product identifier is kept with the line as well as its texts.
        if (!lineas.isEmpty())
            QCOMPARE(lista.lineas.lineas().first().proId, yerba.proId);
    }

    // Taking a quantity off a line of 5 units at 10.
    void quitarCantidad_data()
    {
        // Starts from one line of 5 units at 10, which totals 50. Example "part": 5 − 2 = 3, and 3
        // × 10 = 30. Taking 5 or more removes the line. Zero and negatives get noPositiva. Text
        // that reads as no number leaves the line and shows nothing, except that a comma gets the
        // decimal-mark message.
        QTest::addColumn<std::optional<QString>>("respuesta");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("mensajes");
        const QStringList intacta{u"C1|Yerba|21|10|5|50|No|7"_s};
        const QString noPositiva = u"La cantidad a quitar debe ser un número mayor que cero"_s;
        QTest::newRow("part") << std::optional(u"2"_s)
                              << QStringList{u"C1|Yerba|21|10|3|30|No|7"_s} << QStringList{};
        QTest::newRow("decimal part") << std::optional(u" 2.5 "_s)
                                      << QStringList{u"C1|Yerba|21|10|2,5|25|No|7"_s}
                                      << QStringList{};
        QTest::newRow("all of it") << std::optional(u"5"_s) << QStringList{} << QStringList{};
        QTest::newRow("more than it holds") << std::optional(u"7"_s) << QStringList{}
                                            << QStringList{};
        QTest::newRow("zero") << std::optional(u"0"_s) << intacta << QStringList{noPositiva};
        QTest::newRow("negative") << std::optional(u"-1"_s) << intacta << QStringList{noPositiva};
        QTest::newRow("letters") << std::optional(u"dos"_s) << intacta << QStringList{};
        // No finite number: nothing taken off, as for any answer that is no number.
        QTest::newRow("1e400") << std::optional(u"1e400"_s) << intacta << QStringList{};
        QTest::newRow("-1e400") << std::optional(u"-1e400"_s) << intacta << QStringList{};
        QTest::newRow("inf") << std::optional(u"inf"_s) << intacta << QStringList{};
        QTest::newRow("nan") << std::optional(u"nan"_s) << intacta << QStringList{};
        // A comma separates nothing: "1,000" is no thousand, "0,5" no half.
        const QString coma = u"Debe utilizar el punto (.) como separador de decimales."_s;
        QTest::newRow("1,000") << std::optional(u"1,000"_s) << intacta << QStringList{coma};
        QTest::newRow("0,5") << std::optional(u"0,5"_s) << intacta << QStringList{coma};
        QTest::newRow("0.5") << std::optional(u"0.5"_s)
                             << QStringList{u"C1|Yerba|21|10|4,5|45|No|7"_s} << QStringList{};
        QTest::newRow("empty answer") << std::optional(QString()) << intacta << QStringList{};
        QTest::newRow("cancel") << std::optional<QString>() << intacta << QStringList{};
    }
    void quitarCantidad()
    {
        QFETCH(std::optional<QString>, respuesta);
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, mensajes);
        Documento form(TipoDocumento::Compra);
        form.agregando = true;
        ListaDePrueba lista(form, TipoDocumento::Compra);
        // "lvFacPro" is the purchase's line list, the tree the configuration names for that kind.
        auto *vista = form.findChild<QTreeWidget *>(u"lvFacPro"_s);
        // An empty list asks nothing.
        lista.lineas.QuitarCantidad();
        QCOMPARE(lista.preguntas.size(), 0);
        // The direct path adds a line from its cell texts without asking the dialog.
        lista.lineas.agregarLinea(57, {u"C1"_s, u"Yerba"_s, u"21"_s, u"10"_s, u"5"_s, u"50"_s,
                                       u"No"_s, u"7"_s});
        // The removal acts on the current item, so it is set before the double click is emitted.
        // The emit stands in for a user's double click on the row.
        vista->setCurrentItem(vista->topLevelItem(0));
        lista.respuesta = respuesta;
        emit vista->itemDoubleClicked(vista->topLevelItem(0), 0);
        // The question proposes 1 as the quantity to take off.
        QCOMPARE(lista.preguntas,
                 QStringList{u"Cantidad: Ingrese la cantidad que desea quitar: [1]"_s});
        QCOMPARE(test::lines(&form, u"lvFacPro"_s), lineas);
        QCOMPARE(sink.texts(), mensajes);
    }

    // A line's moved flag reads "Si" or "No" in its form's language: the
    // chosen one where the form translates, Spanish in the purchase form,
    // which translates nothing; the save reads the flag whatever it shows.
    void banderaEnElIdiomaDelFormulario_data()
    {
        // The language numbers are the ones the row names give: 1 Spanish, 2 English, 4 French, 5
        // Italian, 7 Spanish of Mexico. The purchase row shows "No"/"Si" even in French.
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("si");
        QTest::newRow("sale, Spanish") << TipoDocumento::Venta << 1 << u"No"_s << u"Si"_s;
        QTest::newRow("sale, French") << TipoDocumento::Venta << 4 << u"Non"_s << u"Oui"_s;
        QTest::newRow("delivery note, English") << TipoDocumento::Remito << 2 << u"No"_s
                                                << u"Yes"_s;
        QTest::newRow("purchase, French") << TipoDocumento::Compra << 4 << u"No"_s << u"Si"_s;
    }
    void banderaEnElIdiomaDelFormulario()
    {
        QFETCH(TipoDocumento, tipo);
        QFETCH(int, idioma);
        QFETCH(QString, no);
        QFETCH(QString, si);
        // The language is set before the form and the list are built.
        estado().IdiomaActual = idioma;
        Documento form(tipo);
        ListaDePrueba lista(form, tipo);
        auto *vista = form.findChild<QTreeWidget *>(form.configuracion().lista);
        constexpr int columna = 6; // "Alta" or "Baja" in every kind with stock
        lista.lineas.agregarLinea(57, {u"C1"_s, u"Yerba"_s, u"21"_s, u"20"_s, u"5"_s, u"100"_s,
                                       u"No"_s, u"7"_s});
        lista.lineas.agregarLinea(58, {u"C2"_s, u"Mate"_s, u"21"_s, u"20"_s, u"1"_s, u"20"_s,
                                       u"Si"_s, u"8"_s});
        QCOMPARE(vista->topLevelItem(0)->text(columna), no);
        QCOMPARE(vista->topLevelItem(1)->text(columna), si);
        // Marking the first line moved rewrites its flag text in the form's language.
        lista.lineas.marcarMovida(0);
        QCOMPARE(vista->topLevelItem(0)->text(columna), si);
        // Both lines report moved: the first was marked, and the second was added with "Si" text,
        // which is read as moved.
        QList<bool> movidas;
        for (const LineaDocumento &linea : lista.lineas.lineas())
            movidas.append(linea.movido);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(movidas, (QList<bool>{true, true}));
    }

    // A line's numbers read in the chosen language, as the product grid's
    // do; what is merged, taken off and saved is the value each cell keeps,
    // whatever its text: added 2.50, then 1.005 more, then 0.5 taken off.
    void numerosEnElIdioma_data()
    {
        // Traced for the sale at 20: 2.50 gives a total of 50; +1.005 makes 3.505 and 70.1; −0.5
        // leaves 3.005 and 60.1. For the purchase at 10.5: 36.8025, then 31.5525. The quote has
        // five cells, with no VAT, flag or lot. The delivery note's other-lot cell shows "0".
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("mostradas"); // after each step
        QTest::addColumn<double>("importe");
        QTest::newRow("sale, French")
            << TipoDocumento::Venta << 4
            << QStringList{u"C1|Yerba|21|20|2,50|50|Non|7"_s,
                           u"C1|Yerba|21|20|3,505|70,1|Non|7"_s,
                           u"C1|Yerba|21|20|3,005|60,1|Non|7"_s}
            << 20.0;
        QTest::newRow("purchase, Italian")
            << TipoDocumento::Compra << 5
            << QStringList{u"C1|Yerba|21|10,5|2,50|26,25|No|7"_s,
                           u"C1|Yerba|21|10,5|3,505|36,8025|No|7"_s,
                           u"C1|Yerba|21|10,5|3,005|31,5525|No|7"_s}
            << 10.5;
        QTest::newRow("delivery note, English")
            << TipoDocumento::Remito << 2
            << QStringList{u"C1|Yerba|21|20|2.50|50|No|7|0"_s,
                           u"C1|Yerba|21|20|3.505|70.1|No|7|0"_s,
                           u"C1|Yerba|21|20|3.005|60.1|No|7|0"_s}
            << 20.0;
        QTest::newRow("quote, Spanish of Mexico")
            << TipoDocumento::Presupuesto << 7
            << QStringList{u"C1|Yerba|20|2.50|50"_s, u"C1|Yerba|20|3.505|70.1"_s,
                           u"C1|Yerba|20|3.005|60.1"_s}
            << 20.0;
    }
    void numerosEnElIdioma()
    {
        QFETCH(TipoDocumento, tipo);
        QFETCH(int, idioma);
        QFETCH(QStringList, mostradas);
        QFETCH(double, importe);
        estado().IdiomaActual = idioma;
        Documento form(tipo);
        form.agregando = true;
        ListaDePrueba lista(form, tipo);
        auto *vista = form.findChild<QTreeWidget *>(form.configuracion().lista);
        QStringList pasos;
        // One answer is queued for each of the two AgregarLinea calls. The second has the same
        // lot, so it merges instead of being refused.
        lista.respuestas = {{false, u"2.50"_s, 7}, {false, u"1.005"_s, 7}};
        lista.lineas.AgregarLinea(yerba, 3);
        pasos += test::lines(&form, form.configuracion().lista);
        lista.lineas.AgregarLinea(yerba, 3);
        pasos += test::lines(&form, form.configuracion().lista);
        // QuitarCantidad removes from the current item, so the line is made current first.
        vista->setCurrentItem(vista->topLevelItem(0));
        lista.respuesta = u"0.5"_s;
        lista.lineas.QuitarCantidad();
        pasos += test::lines(&form, form.configuracion().lista);
        QCOMPARE(pasos, mostradas);
        QCOMPARE(sink.texts(), QStringList{});
        const QList<LineaDocumento> lineas = lista.lineas.lineas();
        QCOMPARE(lineas.size(), 1);
        // QCOMPARE on doubles compares fuzzily, so 2.5 + 1.005 − 0.5 matches 3.005.
        QCOMPARE(lineas.first().cantidad, 3.005);
        QCOMPARE(lineas.first().importe, importe);
    }

    // Enter in the list takes a quantity off as a double click does.
    void quitarConEnter()
    {
        Documento form(TipoDocumento::Venta);
        form.agregando = true;
        ListaDePrueba lista(form, TipoDocumento::Venta);
        auto *vista = form.findChild<QTreeWidget *>(u"lvVenPro"_s);
        lista.lineas.agregarLinea(57, {u"C1"_s, u"Yerba"_s, u"21"_s, u"20"_s, u"5"_s, u"100"_s,
                                       u"No"_s, u"7"_s});
        vista->setCurrentItem(vista->topLevelItem(0));
        lista.respuesta = u"1"_s;
        // A key other than Enter must not ask anything, so a question appears only for Enter.
        QKeyEvent otra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
        QCoreApplication::sendEvent(vista, &otra);
        QCOMPARE(lista.preguntas.size(), 0);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(vista, &enter);
        // Answer 1: 5 − 1 = 4 units, and 4 × 20 = 80.
        QCOMPARE(test::lines(&form, u"lvVenPro"_s),
                 QStringList{u"C1|Yerba|21|20|4|80|No|7"_s});
    }

    // A stored document shown: another user's refuses adding and removing;
    // its owner cannot add to or take from a line whose stock moved, and may
    // change a line the document does not hold or holds unmoved.
    void guardias_data()
    {
        // Builds rows for each engine and each kind with stock, and four rows per kind. Another
        // user's document refuses both steps with the kind's owner message, then the document
        // message. The owner, written "PEPE", cannot add to or remove from a moved line. An
        // unmoved line, or no stored line, lets both steps through.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QVariant>("guardada"); // the stored line's flag; Null: none stored
        QTest::addColumn<QStringList>("mensajes"); // adding, then removing
        const QString documento = u"Usted no tiene permiso para modificar este Documento."_s;
        const QString egreso = u"Usted no tiene permiso para modificar este Egreso."_s;
        // Fills in the verb and the stock direction. The purchase says "alta"; the others say
        // "Baja", as their rows list.
        const auto stock = [](const char *accion, const char *verbo) {
            return u"No es posible %1 unidades a un Producto que ya fue dado de %2 en el Stock."_s
                .arg(QLatin1String(accion), QLatin1String(verbo));
        };
        const QList<std::tuple<TipoDocumento, QString, QString>> formas{
            {TipoDocumento::Compra, documento, u"alta"_s},
            {TipoDocumento::DevolucionCompra, egreso, u"Baja"_s},
            {TipoDocumento::Remito, egreso, u"Baja"_s},
            {TipoDocumento::Venta, egreso, u"Baja"_s},
            {TipoDocumento::DevolucionVenta, egreso, u"Baja"_s}};
        filasPorMotor([&](const QString &motor, const TestEngine &engine) {
            for (const auto &[tipo, dueno, verbo] : formas) {
                // Returns a pointer to the new row's data stream with engine and kind already
                // added, so each row streams its own remaining columns through *fila(...).
                const auto fila = [&](const char *caso) {
                    return &(QTest::newRow(qPrintable(motor + u' ' + nombreDe(tipo) + u": "_s
                                                      + QLatin1String(caso)))
                             << engine << tipo);
                };
                // The verb becomes bytes for QLatin1String; the verbs used here are plain ASCII.
                const QByteArray v = verbo.toUtf8();
                *fila("another user's") << u"pepa"_s << QVariant(1)
                                        << QStringList{dueno, documento};
                *fila("moved line") << u"PEPE"_s << QVariant(1)
                                    << QStringList{stock("agregar", v), stock("quitar", v)};
                *fila("unmoved line") << usuario << QVariant(0) << QStringList{};
                *fila("line not held") << usuario << QVariant() << QStringList{};
            }
        });
    }
    // Stores a document for the row's login, and a stored line of yerba with the row's flag when
    // one is given. The document is loaded as the list loads it, and the messages that loading
    // showed are dropped. The case then adds one unit and takes one unit off.
    void guardias()
    {
        QFETCH(TestEngine, engine);
        QFETCH(TipoDocumento, tipo);
        QFETCH(QString, login);
        QFETCH(QVariant, guardada);
        QFETCH(QStringList, mensajes);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        const auto [tabla, bandera] = lineasDe(tipo);
        const QString clave = tablaDe(tipo).second;
        // The kind's line table is emptied, so the only stored line is the one this row inserts.
        QVERIFY(ejecutar(u"DELETE FROM "_s + tabla));
        const int id = documentoGuardado(tipo, login);
        if (!guardada.isNull())
            QVERIFY(ejecutar(u"INSERT INTO %1 (%2, ProId, %3) VALUES (?, ?, ?)"_s.arg(tabla, clave,
                                                                                     bandera),
                             {id, yerba.proId, guardada}));
        Documento form(tipo);
        form.agregando = false;
        form.cargar(id);
        sink.messages.clear();
        ListaDePrueba lista(form, tipo);
        lista.respuestas = {{false, u"1"_s, 7}};
        lista.lineas.AgregarLinea(yerba, 3);
        // When adding is refused, no dialog is asked. The line is then put in directly, marked
        // "Si", so the removal still has a line to refuse.
        const bool agrega = mensajes.isEmpty();
        QCOMPARE(lista.pedidos.size(), agrega ? 1 : 0);
        if (!agrega)
            lista.lineas.agregarLinea(yerba.proId, {u"C1"_s, u"Yerba"_s, u"21"_s, u"20"_s, u"1"_s,
                                                    u"20"_s, u"Si"_s, u"7"_s});
        auto *vista = form.findChild<QTreeWidget *>(form.configuracion().lista);
        vista->setCurrentItem(vista->topLevelItem(0));
        lista.respuesta = u"1"_s;
        lista.lineas.QuitarCantidad();
        // An allowed removal asks once, and the answer 1 takes off the whole one-unit line,
        // leaving no item. A refused removal asks nothing and leaves the line.
        QCOMPARE(lista.preguntas.size(), agrega ? 1 : 0);
        QCOMPARE(vista->topLevelItemCount(), agrega ? 0 : 1);
        QCOMPARE(sink.texts(), mensajes);
    }

    // Nuevo proposes after the kind's newest document, by identifier.
    void nuevoProponeNumero_data()
    {
        // The newest document is the one with the highest identifier, not the highest number.
        // {"0012", "5"} gives 6. {"5", "0012"} gives 13. A newest text that is not a number is
        // proposed unchanged, and a newest with no number starts at 1.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QVariantList>("guardados");
        QTest::addColumn<QString>("propuesto");
        filasPorMotor([](const QString &motor, const TestEngine &engine) {
            const auto fila = [&](const char *caso) {
                return &(QTest::newRow(qPrintable(motor + u' ' + QLatin1String(caso))) << engine);
            };
            *fila("no delivery note yet") << QVariantList{} << u"1"_s;
            *fila("newest is the last entered") << QVariantList{u"0012"_s, u"5"_s} << u"6"_s;
            *fila("newest with zeros") << QVariantList{u"5"_s, u"0012"_s} << u"13"_s;
            *fila("newest not a number") << QVariantList{u"5"_s, u"R-7"_s} << u"R-7"_s;
            *fila("newest without number") << QVariantList{u"5"_s, QVariant()} << u"1"_s;
        });
    }

    void nuevoProponeNumero()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QVariantList, guardados);
        QFETCH(QString, propuesto);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        // Stored in the listed order, so the last listed gets the highest identifier.
        for (const QVariant &numero : guardados)
            QVERIFY(documentoGuardado(TipoDocumento::Remito, usuario, numero));
        Documento form(TipoDocumento::Remito);
        form.nuevoDocumento();
        // The second box, index 1, holds the document number.
        QCOMPARE(field(&form, 1)->text(), propuesto);
        // The purchase's number is the supplier's: nothing is proposed.
        Documento compra(TipoDocumento::Compra);
        // A stored purchase numbered 41 still leaves the purchase's number empty.
        QVERIFY(documentoGuardado(TipoDocumento::Compra, usuario, u"41"_s));
        compra.nuevoDocumento();
        QCOMPARE(field(&compra, 1)->text(), QString());
    }

    // Each "filled" entry is "control=value". "lineas" adds a line, and a name starting with "opt"
    // checks that option. The missing items are listed in the order the message shows them. Rows
    // cover a blank number counted as empty, a referenced number holding a quote mark that is
    // simply not found, and a sale number wrapped in a no-break space and a space that is still
    // found.
    void requeridos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<QStringList>("llenos");
        QTest::addColumn<QStringList>("faltan");
        const QString sinLineas = u"Debe agregar al menos un producto a la venta."_s;
        const QStringList devolucionCompleta{u"txtFields_2=F-1"_s, u"dtcTiposDocumento"_s,
                                             u"txtFields_1=9"_s, u"txtCliente=5"_s, u"lineas"_s};
        filasPorMotor([&](const QString &motor, const TestEngine &engine) {
            const auto fila = [&](const char *caso, TipoDocumento tipo) {
                return &(QTest::newRow(qPrintable(motor + u' ' + QLatin1String(caso))) << engine
                                                                                      << tipo);
            };
            using T = TipoDocumento;
            *fila("purchase, nothing", T::Compra)
                << QStringList{}
                << QStringList{u"Número de documento"_s, u"Tipo de Documento"_s, u"Proveedor"_s};
            *fila("purchase, type only", T::Compra)
                << QStringList{u"dtcTiposDocumento"_s}
                << QStringList{u"Número de documento"_s, u"Proveedor"_s};
            *fila("purchase, blank number", T::Compra)
                << QStringList{u"txtFields_1=  "_s, u"dtcTiposDocumento"_s, u"dtcProveedores"_s}
                << QStringList{u"Número de documento"_s};
            *fila("purchase, complete", T::Compra)
                << QStringList{u"txtFields_1=A-1"_s, u"dtcTiposDocumento"_s, u"dtcProveedores"_s}
                << QStringList{};
            *fila("purchase return, nothing", T::DevolucionCompra)
                << QStringList{}
                << QStringList{u"Número de documento de venta"_s, u"Tipo de Documento"_s,
                               u"Número"_s, u"Cliente"_s, sinLineas};
            *fila("purchase return, no such purchase", T::DevolucionCompra)
                << QStringList{u"txtFields_2=O'Neil"_s}
                << QStringList{u"El documento de compra no existe"_s, u"Tipo de Documento"_s,
                               u"Número"_s, u"Cliente"_s, sinLineas};
            *fila("purchase return, contact 0", T::DevolucionCompra)
                << QStringList{u"txtFields_2=F-1"_s, u"dtcTiposDocumento"_s, u"txtFields_1=9"_s,
                               u"txtCliente=0"_s, u"lineas"_s}
                << QStringList{u"Cliente"_s};
            *fila("purchase return, complete", T::DevolucionCompra)
                << devolucionCompleta << QStringList{};
            *fila("delivery note, nothing", T::Remito)
                << QStringList{}
                << QStringList{u"Depósito de Salida"_s, u"Sector"_s, u"Número"_s};
            *fila("delivery note, other warehouse without destination", T::Remito)
                << QStringList{u"optTipos_1"_s}
                << QStringList{u"Depósito de Salida"_s, u"Depósito de Entrada"_s, u"Sector"_s,
                               u"Número"_s};
            *fila("delivery note, complete", T::Remito)
                << QStringList{u"dtcDepositoOrigen"_s, u"optTipos_1"_s, u"dtcDepositoDestino"_s,
                               u"dtcSectores"_s, u"txtFields_1=1"_s}
                << QStringList{};
            *fila("sale, nothing", T::Venta)
                << QStringList{}
                << QStringList{u"Depósito de Salida"_s, u"Tipo de Documento"_s,
                               u"Número de documento"_s, u"Cliente"_s, sinLineas};
            *fila("sale, complete", T::Venta)
                << QStringList{u"dtcDepositoOrigen"_s, u"dtcTiposDocumento"_s, u"txtFields_1=3"_s,
                               u"txtCliente=5"_s, u"lineas"_s}
                << QStringList{};
            *fila("sales return, no such sale", T::DevolucionVenta)
                << QStringList{u"txtFields_2=F-1"_s}
                << QStringList{u"El documento de venta no existe"_s, u"Tipo de Documento"_s,
                               u"Número"_s, u"Cliente"_s, sinLineas};
            *fila("sales return, complete", T::DevolucionVenta)
                << QStringList{u"txtFields_2=V-1"_s, u"dtcTiposDocumento"_s, u"txtFields_1=9"_s,
                               u"txtCliente=5"_s, u"lineas"_s}
                << QStringList{};
            *fila("sales return, sale's number between blanks", T::DevolucionVenta)
                << QStringList{u"txtFields_2=\u00A0V-1 "_s, u"dtcTiposDocumento"_s,
                               u"txtFields_1=9"_s, u"txtCliente=5"_s, u"lineas"_s}
                << QStringList{};
        });
    }

    // Stores purchase F-1 and sale V-1 before each row, so the return rows that name them find
    // them.
    void requeridos()
    {
        QFETCH(TestEngine, engine);
        QFETCH(TipoDocumento, tipo);
        QFETCH(QStringList, llenos);
        QFETCH(QStringList, faltan);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        QVERIFY(documentoGuardado(TipoDocumento::Compra, usuario, u"F-1"_s));
        QVERIFY(documentoGuardado(TipoDocumento::Venta, usuario, u"V-1"_s));
        Documento form(tipo);
        for (const QString &lleno : llenos) {
            // Splits at the first "=" only: the name is the part before it, the value is
            // everything after it.
            const QString control = lleno.section(u'=', 0, 0);
            const QString valor = lleno.section(u'=', 1);
            if (control == u"lineas") {
                // A requirement made in place that only names the lines test; its control, option
                // and value are not used by that branch.
                form.llenar({Prueba::SinLineas, {}, {}}, {});
                continue;
            }
            if (control.startsWith(u"opt")) {
                form.findChild<QRadioButton *>(control)->setChecked(true);
                continue;
            }
            // The value goes through the configuration's own requirement for that control, so the
            // test used is the one the frame checks. A control missing from the configuration
            // fails the row with its name.
            const auto requisito = std::find_if(
                form.configuracion().requisitos.begin(), form.configuracion().requisitos.end(),
                [&](const auto &r) { return r.control == control; });
            QVERIFY2(requisito != form.configuracion().requisitos.end(), qPrintable(control));
            form.llenar(*requisito, valor);
        }
        // ValidarDatos passes only when nothing is missing. Otherwise it shows exactly one
        // message, with that title and icon.
        QCOMPARE(form.ValidarDatos(), faltan.isEmpty());
        if (faltan.isEmpty()) {
            QCOMPARE(sink.messages.size(), 0);
            return;
        }
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text, encabezadoRequeridos + faltan.join(u'\n') + u'\n');
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
        QCOMPARE(sink.messages.first().icon, MessageIcon::Information);
    }

    // What each form offers after a sequence of steps: "new" (the toolbar's
    // new document), "own" and "other's" (a stored document opened as the
    // list opens it), "fill" (what the table requires), "refuse" (the next
    // save fails) and a command bar index.
    void comandos_data()
    {
        // An expected offer reads as the command captions, "|", then the names of the controls
        // offered for editing. Steps that are numbers press that position in the form's own bar,
        // which differs by kind. For the purchase, 2 saves, 3 saves and starts a new document, 4
        // cancels, and 1 edits after a save.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("ofrece");
        QTest::addColumn<bool>("agregando");
        QTest::addColumn<int>("guardados");
        QTest::addColumn<QStringList>("mensajes");
        const QString compraNueva = u"Guardar G + N Cancelar Atras | dtcDepositos dtcProveedores "
                                    u"dtcTiposDocumento dtpFecha txtFields_1 txtFields_2"_s;
        const QString compraEditada = u"Guardar G + N Cancelar Atras | dtcProveedores "
                                      u"dtcTiposDocumento dtpFecha txtFields_1 txtFields_2"_s;
        const QString compraGuardada = u"Nueva Editar Atras |"_s;
        const QString remitoNuevo
            = u"Guardar G+N Cancelar Atras | dtcDepositoDestino dtcDepositoOrigen dtcSectores "
              u"dtcSolicitantes dtpFecha fraDestino txtCliente txtFields_1 txtFields_2 "
              u"txtFields_3 txtFields_4"_s;
        const QString ventaNueva
            = u"Guardar G+N Cancelar Atras | cmdBuscarProveedor dtcDepositoOrigen "
              u"dtcTiposDocumento dtpFecha txtCliente txtFields_1 txtFields_2 txtFields_3 "
              u"txtFields_4"_s;
        const QString ajeno = u"Usted no tiene permiso para modificar este Documento."_s;
        filasPorMotor([&](const QString &motor, const TestEngine &engine) {
            using T = TipoDocumento;
            const auto fila = [&](const char *caso, TipoDocumento tipo, const QStringList &pasos) {
                return &(QTest::newRow(qPrintable(motor + u' ' + QLatin1String(caso)))
                         << engine << tipo << pasos);
            };
            *fila("purchase as loaded", T::Compra, {})
                << compraGuardada << false << 0 << QStringList{};
            *fila("purchase new", T::Compra, {u"new"_s})
                << compraNueva << true << 0 << QStringList{};
            *fila("purchase saved", T::Compra, {u"new"_s, u"fill"_s, u"2"_s})
                << compraGuardada << false << 1 << QStringList{};
            *fila("purchase save refused stays editing", T::Compra,
                  {u"new"_s, u"fill"_s, u"refuse"_s, u"2"_s})
                << compraNueva << true << 1 << QStringList{};
            *fila("purchase with data missing stays editing", T::Compra, {u"new"_s, u"2"_s})
                << compraNueva << true << 0
                << QStringList{encabezadoRequeridos + u"Número de documento\nTipo de Documento\nProveedor\n"_s};
            *fila("purchase saved and new", T::Compra, {u"new"_s, u"fill"_s, u"3"_s})
                << compraNueva << true << 1 << QStringList{};
            *fila("purchase save refused starts nothing", T::Compra,
                  {u"new"_s, u"fill"_s, u"refuse"_s, u"3"_s})
                << compraNueva << true << 1 << QStringList{};
            *fila("purchase cancelled while new", T::Compra, {u"new"_s, u"4"_s})
                << compraNueva << true << 0 << QStringList{};
            *fila("purchase of its owner opens editing", T::Compra, {u"own"_s})
                << compraEditada << false << 0 << QStringList{};
            *fila("purchase of another user stays locked", T::Compra, {u"other's"_s})
                << compraGuardada << false << 0 << QStringList{ajeno};
            *fila("purchase cancelled while editing", T::Compra, {u"own"_s, u"4"_s})
                << compraEditada << false << 0 << QStringList{};
            *fila("purchase saved, then edited", T::Compra,
                  {u"own"_s, u"fill"_s, u"2"_s, u"1"_s})
                << compraEditada << false << 1 << QStringList{};
            *fila("purchase edited right after its first save", T::Compra,
                  {u"new"_s, u"fill"_s, u"2"_s, u"1"_s})
                << compraEditada << false << 1 << QStringList{};
            *fila("delivery note as loaded", T::Remito, {})
                << u"Nuevo Editar Atras | dtcDepositoDestino"_s << false << 0 << QStringList{};
            *fila("delivery note new", T::Remito, {u"new"_s})
                << remitoNuevo << true << 0 << QStringList{};
            *fila("delivery note saved may print", T::Remito, {u"new"_s, u"fill"_s, u"2"_s})
                << u"Nuevo Editar Imprimir Atras | dtcDepositoDestino fraDestino"_s
                << false << 1 << QStringList{};
            *fila("delivery note saved and new may not print", T::Remito,
                  {u"new"_s, u"fill"_s, u"3"_s})
                << remitoNuevo << true << 1 << QStringList{};
            *fila("delivery note of its owner opens editing", T::Remito, {u"own"_s})
                << u"Guardar G+N Cancelar Imprimir Atras | dtcSectores dtcSolicitantes dtpFecha "
                   u"txtCliente txtFields_1 txtFields_2 txtFields_3 txtFields_4"_s
                << false << 0 << QStringList{};
            *fila("delivery note of another user", T::Remito, {u"other's"_s})
                << u"Nuevo Editar Atras | dtcDepositoDestino"_s << false << 0
                << QStringList{u"Usted no tiene permiso para modificar este Remito."_s};
            *fila("sale new", T::Venta, {u"new"_s}) << ventaNueva << true << 0 << QStringList{};
            *fila("sale saved", T::Venta, {u"new"_s, u"fill"_s, u"1"_s})
                << u"Nuevo Atras | dtcDepositoOrigen dtcTiposDocumento"_s << false << 1
                << QStringList{};
            *fila("sale stored is shown locked, without checks", T::Venta, {u"other's"_s})
                << u"Nuevo Atras |"_s << false << 0 << QStringList{};
            *fila("sale shown, then new", T::Venta, {u"other's"_s, u"0"_s})
                << ventaNueva << true << 0 << QStringList{};
            *fila("purchase return new", T::DevolucionCompra, {u"new"_s})
                << u"Guardar G+N Cancelar Atras | cmdBuscarProveedor dtcTiposDocumento dtpFecha "
                   u"txtCliente txtFields_1 txtFields_2 txtFields_3 txtFields_4"_s
                << true << 0 << QStringList{};
        });
    }

    // Stores F-1 and V-1 for referenced numbers. It also stores the row's own document under the
    // login in upper case, to show the owner test ignores case, and another under "maria". "own"
    // and "other's" repeat the list's order: leave adding, refresh, then load.
    void comandos()
    {
        QFETCH(TestEngine, engine);
        QFETCH(TipoDocumento, tipo);
        QFETCH(QStringList, pasos);
        QFETCH(QString, ofrece);
        QFETCH(bool, agregando);
        QFETCH(int, guardados);
        QFETCH(QStringList, mensajes);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        QVERIFY(documentoGuardado(TipoDocumento::Compra, usuario, u"F-1"_s));
        QVERIFY(documentoGuardado(TipoDocumento::Venta, usuario, u"V-1"_s));
        const int propio = documentoGuardado(tipo, usuario.toUpper());
        const int ajeno = documentoGuardado(tipo, u"maria"_s);
        Documento form(tipo);
        for (const QString &paso : pasos) {
            if (paso == u"new") {
                form.nuevoDocumento();
            } else if (paso == u"own" || paso == u"other's") {
                form.agregando = false;
                form.Actualizar();
                form.cargar(paso == u"own" ? propio : ajeno);
            } else if (paso == u"fill") {
                // The sales return refers to a sale, so it is filled with V-1; every other kind
                // gets F-1.
                form.llenarRequeridos(tipo == TipoDocumento::DevolucionVenta ? u"V-1"_s : u"F-1"_s);
            } else if (paso == u"refuse") {
                form.guarda = false;
            } else {
                press(&form, paso.toInt());
            }
        }
        QCOMPARE(offered(&form), ofrece);
        QCOMPARE(form.agregando, agregando);
        QCOMPARE(form.guardados, guardados);
        QCOMPARE(sink.texts(), mensajes);
    }

    // Editar lets in the user who entered the document, letter case aside.
    void dueno_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<bool>("edita");
        filasPorMotor([](const QString &motor, const TestEngine &engine) {
            const auto fila = [&](const char *caso) {
                return &(QTest::newRow(qPrintable(motor + u' ' + QLatin1String(caso))) << engine);
            };
            *fila("same login") << QVariant(usuario) << true;
            *fila("other letter case") << QVariant(u"PePe"_s) << true;
            *fila("another user") << QVariant(u"pepa"_s) << false;
            *fila("empty login") << QVariant(u""_s) << false;
            *fila("no login") << QVariant() << false;
        });
    }

    // Loads a stored purchase as the list does. The form is in editing state only for its owner.
    // Loading shows the identifier in the first box and loads the lines exactly once. A non-owner
    // also gets one message and a disabled number box.
    void dueno()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QVariant, guardado);
        QFETCH(bool, edita);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        const int facId = documentoGuardado(TipoDocumento::Compra, guardado);
        Documento form(TipoDocumento::Compra);
        form.agregando = false;
        form.cargar(facId);
        QCOMPARE(form.estadoFormulario() == DocumentoBase::EstadoFormulario::EstadoEdicion, edita);
        QCOMPARE(field(&form, 0)->text(), QString::number(facId));
        QCOMPARE(form.lineasCargadas, 1);
        if (edita) {
            QCOMPARE(sink.messages.size(), 0);
            return;
        }
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages.first().text,
                 u"Usted no tiene permiso para modificar este Documento."_s);
        QCOMPARE(sink.messages.first().title, u"Atención"_s);
        QCOMPARE(sink.messages.first().icon, MessageIcon::Information);
        QVERIFY(!field(&form, 1)->isEnabled());
    }

    // A new document empties the header, the contact and the lines and sets
    // today's date; the purchase keeps its warehouse.
    void nuevoVaciaYConserva_data() { addEngineRows(); }
    // The clock is stopped at the last second of a fixed day, so "today" is known and the date
    // check does not fail across midnight. The purchase is filled in every way the new document
    // must clear, then Cancelar starts another.
    void nuevoVaciaYConserva()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        const QDate hoy(2026, 3, 14);
        const test::RelojDetenido reloj(QDateTime(hoy, QTime(23, 59, 59)));
        Documento form(TipoDocumento::Compra);
        form.nuevoDocumento();
        field(&form, 1)->setText(u"A-1"_s);
        field(&form, 2)->setText(u"algo"_s);
        for (const char *nombre : {"dtcTiposDocumento", "dtcProveedores", "dtcDepositos"}) {
            QComboBox *lista = combo(&form, QLatin1String(nombre));
            lista->addItem(u"Uno"_s, u"1"_s);
            lista->setCurrentIndex(0);
        }
        form.findChild<QDateEdit *>(u"dtpFecha"_s)->setDate(QDate(2020, 1, 1));
        new QTreeWidgetItem(form.findChild<QTreeWidget *>(u"lvFacPro"_s), {u"P1"_s});
        press(&form, 4); // Cancelar of a new document starts another
        QCOMPARE(field(&form, 1)->text(), QString());
        QCOMPARE(field(&form, 2)->text(), QString());
        QCOMPARE(ListaDatos::valor(combo(&form, u"dtcTiposDocumento"_s)), QString());
        QCOMPARE(ListaDatos::valor(combo(&form, u"dtcProveedores"_s)), QString());
        // The warehouse keeps its chosen entry, data "1". The type and the supplier are emptied.
        QCOMPARE(ListaDatos::valor(combo(&form, u"dtcDepositos"_s)), u"1"_s);
        QCOMPARE(form.findChild<QDateEdit *>(u"dtpFecha"_s)->date(), hoy);
        QCOMPARE(lines(&form, u"lvFacPro"_s), QStringList());

        // Clearing a sale's contact empties both the shown name and the Tag that holds its
        // identifier.
        Documento venta(TipoDocumento::Venta);
        venta.nuevoDocumento();
        QLineEdit *cliente = venta.findChild<QLineEdit *>(u"txtCliente"_s);
        cliente->setText(u"Cliente S.A."_s);
        cliente->setProperty("Tag", u"5"_s);
        venta.nuevoDocumento();
        QCOMPARE(cliente->text(), QString());
        QCOMPARE(cliente->property("Tag").toString(), QString());
    }

    // The limit stops typing, never the program's own text.
    void limiteDeTipeo_data() { addEngineRows(); }
    // The purchase return's number box is limited to 12 characters and "Compra:" to 50. setText of
    // 18 characters is kept in full. A typed X at the end is refused because the text is already
    // over the limit, while Backspace still works. Typing the 16 characters keeps 12.
    void limiteDeTipeo()
    {
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        Documento form(TipoDocumento::DevolucionCompra);
        form.nuevoDocumento();
        QLineEdit *numero = field(&form, 1); // 12 characters
        const QString largo = u"N-0000000000000042"_s;
        numero->setText(largo);
        QCOMPARE(numero->text(), largo);
        numero->setFocus();
        numero->end(false);
        QTest::keyClick(numero, Qt::Key_X);
        QCOMPARE(numero->text(), largo);
        QTest::keyClick(numero, Qt::Key_Backspace);
        QCOMPARE(numero->text(), largo.chopped(1));
        type(numero, u"1234567890ABCDEF"_s);
        QCOMPARE(numero->text(), u"1234567890AB"_s);
        // A new document's box is limited again.
        form.nuevoDocumento();
        type(field(&form, 1), u"1234567890ABCDEF"_s);
        QCOMPARE(field(&form, 1)->text(), u"1234567890AB"_s);
        // "Compra:" holds a purchase number as long as its column.
        type(field(&form, 2), QString(60, u'7'));
        QCOMPARE(field(&form, 2)->text().size(), 50);
    }

    // A statement of the frame that the database refuses is shown by the
    // data access alone; the command goes no further.
    void sentenciaRechazada_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<TipoDocumento>("tipo");
        QTest::addColumn<QString>("paso");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("ofrece");
        filasPorMotor([](const QString &motor, const TestEngine &engine) {
            const auto fila = [&](const char *caso) {
                return &(QTest::newRow(qPrintable(motor + u' ' + QLatin1String(caso))) << engine);
            };
            *fila("number proposal") << TipoDocumento::Remito << u"new"_s << 1
                                     << u"Nuevo Editar Atras | dtcDepositoDestino"_s;
            *fila("owner look-up") << TipoDocumento::Compra << u"own"_s << 2
                                   << u"Nueva Editar Atras |"_s;
            *fila("referenced purchase") << TipoDocumento::DevolucionCompra << u"save"_s << 1
                                         << u"Guardar G+N Cancelar Atras | cmdBuscarProveedor "
                                            u"dtcTiposDocumento dtpFecha txtCliente txtFields_1 "
                                            u"txtFields_2 txtFields_3 txtFields_4"_s;
        });
    }

    // A document of the row's kind is stored for the "own" step.
    void sentenciaRechazada()
    {
        QFETCH(TestEngine, engine);
        QFETCH(TipoDocumento, tipo);
        QFETCH(QString, paso);
        QFETCH(int, posicion);
        QFETCH(QString, ofrece);
        PEXALO_REQUIRE_ENGINE(engine);
        usar(engine);
        const int propio = documentoGuardado(tipo, usuario);
        Documento form(tipo);
        // The save row makes its document new and filled before the failure is armed, so only the
        // save's own statements meet it.
        if (paso == u"save") {
            form.nuevoDocumento();
            form.llenarRequeridos(u"F-1"_s);
        }
        {
            // The failure lives only inside this block, so everything after runs against a working
            // connection. fired() proves the chosen statement was reached.
            StatementFailure falla(*ConexionPrincipal(), posicion);
            if (paso == u"new") {
                form.nuevoDocumento();
            } else if (paso == u"own") {
                form.agregando = false;
                form.cargar(propio);
            } else {
                press(&form, 1);
            }
            QVERIFY(falla.fired());
        }
        QCOMPARE(offered(&form), ofrece);
        QCOMPARE(form.guardados, 0);
        // Every message must be the data access's refusal text, so the frame adds none of its own.
        QVERIFY(!sink.messages.isEmpty());
        for (const Message &message : std::as_const(sink.messages))
            QVERIFY2(message.text.startsWith(u"La base de datos no pudo completar la operación. No se pudieron leer los datos.\n\nError número: "_s), qPrintable(message.text));
    }

    // The window's activation reloads the lists once this program changed
    // data, except right after the form's own modal dialog or a message box;
    // with nothing changed it reads nothing.
    void recargaAlActivar()
    {
        // Traced: showing reloads once. With nothing changed, an activation reads nothing. After a
        // change, the next activation reloads. omitirProximaRecarga makes the next one skip, and
        // the one after reloads. A required-data message box likewise swallows the activation that
        // follows it, and the next one reloads.
        Documento form(TipoDocumento::Compra);
        form.show();
        QCOMPARE(form.actualizaciones, 1); // the first showing
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The same event object is sent each time, so every activation is identical and only the
        // form's own state decides whether it reloads.
        QEvent activacion(QEvent::ActivationChange);
        const auto activar = [&] { QCoreApplication::sendEvent(&form, &activacion); };
        // Another window of the program commits a change.
        const auto cambiarDatos = [] { announceDataChange(); };
        const int primera = form.actualizaciones;
        QCOMPARE(primera, 1); // the first activation only re-arms
        activar();
        QCOMPARE(form.actualizaciones, 1);
        cambiarDatos();
        activar();
        QCOMPARE(form.actualizaciones, 2);
        cambiarDatos();
        form.omitirProximaRecarga();
        activar();
        QCOMPARE(form.actualizaciones, 2);
        activar();
        QCOMPARE(form.actualizaciones, 3);
        activar();
        QCOMPARE(form.actualizaciones, 3);
        press(&form, 0);
        cambiarDatos();
        press(&form, 2); // the required-data message
        QCOMPARE(sink.messages.size(), 1);
        activar();
        QCOMPARE(form.actualizaciones, 3);
        activar();
        QCOMPARE(form.actualizaciones, 4);
    }

    // The small buttons show their maintenance forms, as the menu does.
    void atajos()
    {
        // Static, so each registered factory can append to it without capturing it. It outlives
        // the case and keeps the names in the order the forms were asked for.
        static QStringList mostrados;
        for (const char *nombre : {"frmMantDepositos", "frmMantProductos", "frmMantContactos"}) {
            const QString formulario = QLatin1String(nombre);
            // Each factory records the form's name and returns an empty widget, so clicking a
            // shortcut can be checked without building the real maintenance form.
            FormRegistry::instance().registerForm(formulario, [formulario] {
                mostrados.append(formulario);
                return new QWidget;
            });
        }
        Documento form(TipoDocumento::Compra);
        const QList<std::pair<const char *, const char *>> botones{
            {"cmdNuevoDeposito", "Ingresar un Depósito nuevo"},
            {"cmdNuevoProducto", "Ingresar un Producto nuevo"},
            {"cmdNuevoProveedor", "Ingresar un Proveedor nuevo"}};
        // Each button is checked for its tooltip, then clicked. The supplier's button asks for the
        // contacts form, so "Proveedor" and "Contactos" are expected together.
        for (const auto &[boton, toolTip] : botones) {
            auto *encontrado = form.findChild<QAbstractButton *>(QLatin1String(boton));
            QCOMPARE(encontrado->toolTip(), QString::fromUtf8(toolTip));
            encontrado->click();
        }
        QCOMPARE(mostrados, (QStringList{u"frmMantDepositos"_s, u"frmMantProductos"_s,
                                         u"frmMantContactos"_s}));
        // Deletes the widget openForm returns for each name the clicks recorded.
        for (const QString &formulario : std::as_const(mostrados))
            delete FormRegistry::instance().openForm(formulario);
    }
};

PEXALO_TEST_MAIN(TestDocumentos)
#include "tst_documentos.moc"
