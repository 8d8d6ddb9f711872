// The lots maintenance driven as a user drives it, on every engine: the
// command bar in each state, choosing products and lots, creating a lot in a
// required warehouse, editing without touching the quantity, the deletion and
// what keeps a lot, the category filter, Buscar and the incremental search.
#include "EntornoStock.h"

#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEnvironment.h"

#include "forms/CheckableDateEdit.h"
#include "forms/Controles.h"
#include "core/Estado.h"
#include "stock/BajaLote.h"
#include "stock/frmMantLotes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <optional>

// Registers MessageAnswer with the meta-type system so that it can be a QTest column and be read
// with QFETCH in eliminar and escapeConLoteAMedias.
Q_DECLARE_METATYPE(pexalo::MessageAnswer)

using namespace pexalo;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

using EstadoFormulario = frmMantLotes::EstadoFormulario;

// The fields habilitados checks, in this order. The field part of every expected string in
// estadoDeLosBotones_data follows this order.
const QStringList campos{u"txtFields_0"_s,         u"txtFields_1"_s,     u"txtFields_2"_s,
                         u"dtpFechaIngreso"_s,     u"dtpFechaVencimiento"_s,
                         u"dtcUbicaciones"_s,      u"dtcDepositos"_s};

// The refusal expected when the lot's stock is not 0: eliminar uses it for 3, for -1, and for
// stock entered while the question waits.
const QString conStock = u"No es posible eliminar el Lote porque su cantidad en stock no es 0."_s;
// The refusal expected when a document line with its stock flag set still points at the lot.
const QString movido
    = u"No es posible eliminar el Lote porque hay documentos que movieron su stock."_s;

// The product grid's caption while keys are typed into it. busquedaIncremental compares the whole
// text.
QString buscando(const QString &texto)
{
    return u"Búsqueda: "_s + texto + u" (BackSapce comienza de nuevo)"_s;
}

// The same lookup as in the stock search test, taking a QString name because the names here are
// built with the _s literal.
template<class Widget = QWidget>
Widget *control(const QWidget *form, const QString &name)
{
    auto *found = form->findChild<Widget *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Walks the cmdMenu buttons by index until pexalo::control returns none, then matches by caption,
// so steps can name buttons as the user sees them. A caption that is not found ends the run.
QAbstractButton *boton(const QWidget *form, const QString &caption)
{
    for (int index = 0; auto *found = pexalo::control<QAbstractButton>(form, u"cmdMenu"_s, index);
         ++index) {
        if (found->text() == caption)
            return found;
    }
    qFatal("no button %s", qPrintable(caption));
}

// The enabled buttons and fields, as "Nuevo Editar ... | txtFields_2 ...".
QString habilitados(const QWidget *form)
{
    QStringList enabled;
    for (int index = 0; auto *found = pexalo::control<QAbstractButton>(form, u"cmdMenu"_s, index);
         ++index) {
        if (found->isEnabled())
            enabled.append(found->text());
    }
    enabled.append(u"|"_s);
    for (const QString &campo : campos) {
        if (control(form, campo)->isEnabled())
            enabled.append(campo);
    }
    return enabled.join(u' ');
}

// Finds a column by its header text, so the tests keep working if the grid's columns are
// reordered. A missing header ends the run.
int columna(const QTableView *grid, const QString &header)
{
    const QAbstractItemModel *model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == header)
            return column;
    }
    qFatal("no column %s", qPrintable(header));
}

// A grid's column, top to bottom.
QStringList filas(const QWidget *form, const QString &grid, const QString &header)
{
    const auto *view = control<QTableView>(form, grid);
    // Hands test::filasDe a single column, so the result holds one text per row.
    return test::filasDe(view, {columna(view, header)});
}

// The grid's current row in that column; empty without one.
QString filaActual(const QWidget *form, const QString &grid, const QString &header)
{
    // The current index's row is paired with the named column, so the caller receives the cell it
    // asks for even when the current cell is in another column.
    const auto *view = control<QTableView>(form, grid);
    const QModelIndex current = view->currentIndex();
    return current.isValid()
        ? view->model()->index(current.row(), columna(view, header)).data().toString()
        : QString();
}

// Choosing a row as a click does.
void elegirFila(QWidget *form, const QString &grid, const QString &header, const QString &text)
{
    auto *view = control<QTableView>(form, grid);
    const int column = columna(view, header);
    // Stops at the first row whose text matches. QFAIL returns from this helper only; the steps
    // that follow still run, but the case is already marked failed.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, column);
        if (index.data().toString() == text) {
            view->setCurrentIndex(index);
            return;
        }
    }
    QFAIL(qPrintable(u"no row "_s + text));
}

// Typing over what a box shows, one key press per character.
void escribir(QLineEdit *box, const QString &text)
{
    // Selecting everything and pressing Delete empties the box, so the typed text replaces what
    // was shown instead of being added to it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Key_unknown with the character as text delivers each character as typed input, so the box's
    // edit handling runs once per character.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), {});
}

// A case's steps, as a user takes them: a button's caption presses it;
// "producto:", "lote:", "deposito:", "cat:" choose a row ("lote:#1" by its
// place in the list); "numero:" and
// "ubicacion:" type; "ingreso:" and "vencimiento:" set a date (nothing after
// the colon clears its box); "buscar:" answers
// Buscar's box ("buscar!" cancels it); "teclas:" types in the product grid,
// "\b" being Backspace; "Sin filtro" clicks that button.
void hacer(frmMantLotes &form, const QStringList &pasos)
{
    // The value is everything after the first colon. For "lote:#1" that is "#1", which becomes row
    // 1, the second lot listed. "Sin filtro" has no colon, and its value is empty.
    for (const QString &paso : pasos) {
        const QString valor = paso.section(u':', 1);
        if (paso.startsWith(u"producto:"))
            elegirFila(&form, u"dtgProductos"_s, u"Producto"_s, valor);
        else if (paso.startsWith(u"lote:#")) {
            auto *grid = control<QTableView>(&form, u"dtgLista"_s);
            grid->setCurrentIndex(grid->model()->index(valor.mid(1).toInt(), 0));
        } else if (paso.startsWith(u"lote:"))
            elegirFila(&form, u"dtgLista"_s, u"Número"_s, valor);
        else if (paso.startsWith(u"deposito:"))
            QVERIFY2(test::elegir(control<QComboBox>(&form, u"dtcDepositos"_s), valor),
                     qPrintable(paso));
        else if (paso.startsWith(u"cat:"))
            QVERIFY2(test::elegir(control<QComboBox>(&form, u"dtcCategorias"_s), valor),
                     qPrintable(paso));
        else if (paso.startsWith(u"numero:"))
            escribir(control<QLineEdit>(&form, u"txtFields_2"_s), valor);
        else if (paso.startsWith(u"ubicacion:"))
            escribir(control<QComboBox>(&form, u"dtcUbicaciones"_s)->lineEdit(), valor);
        else if (paso.startsWith(u"ingreso:"))
            control<CheckableDateEdit>(&form, u"dtpFechaIngreso"_s)
                ->setFecha(QDate::fromString(valor, Qt::ISODate));
        else if (paso.startsWith(u"vencimiento:"))
            control<CheckableDateEdit>(&form, u"dtpFechaVencimiento"_s)
                ->setFecha(QDate::fromString(valor, Qt::ISODate));
        else if (paso.startsWith(u"buscar")) {
            // "buscar!" becomes nullopt (the box was cancelled). "buscar:" becomes an empty text,
            // so listaDeProductos can tell a cancel from an empty answer.
            const std::optional<QString> respuesta
                = paso == u"buscar!" ? std::nullopt : std::optional<QString>(valor);
            // Replaces the form's input box with a fixed answer, so Buscar never waits for a user.
            form.pedirTexto = [respuesta](QWidget *, const QString &, const QString &) {
                return respuesta;
            };
            boton(&form, u"Buscar"_s)->click();
        } else if (paso.startsWith(u"teclas:")) {
            auto *grid = control<QTableView>(&form, u"dtgProductos"_s);
            for (const QChar tecla : valor) {
                // Backspace goes as a real key. Every other character goes as text to the product
                // grid, which handles the incremental search.
                if (tecla == u'\b')
                    QTest::keyClick(grid, Qt::Key_Backspace);
                else
                    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, QString(tecla), {});
            }
        } else if (paso == u"Sin filtro")
            control<QPushButton>(&form, u"cmdTodas"_s)->click();
        else
            boton(&form, paso)->click();
    }
}

// On failure, writes the statement and the connection's first error as a warning and returns
// false, so the QVERIFY at the call site fails with the cause visible.
bool ejecutar(const QString &sql, const QVariantList &values = {})
{
    if (test::ejecutar(sql, values))
        return true;
    qWarning("%s: %s", qPrintable(sql),
             qPrintable(ConexionPrincipal()->lastErrors().value(0).message));
    return false;
}

// Dates come out in ISO form, and an invalid one as an empty string. Doubles are written without
// trailing zeros, so 5.0 reads "5". That is what the expected "|2|" and "||" fields rely on.
QString texto(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble());
    return value.toString();
}

// A lot as stored: "product|number|quantity|entry|expiry|location|warehouse".
QString guardado(int lotId)
{
    Recordset rs;
    ConexionPrincipal()->execute(
        u"SELECT P.ProDescripcion, L.LotNumero, L.LotCantidad, L.LotIngreso, L.LotVencimiento, "
        "L.LotUbicacion, L.DepId FROM lotes L INNER JOIN productos P ON L.ProId = P.ProId "
        "WHERE L.LotId = ?"_s,
        {lotId}, &rs);
    if (rs.absolutePosition() < 1)
        return u"<none>"_s;
    QStringList fields;
    for (int field = 0; field < rs.fieldCount(); ++field)
        fields.append(texto(rs.value(field)));
    return fields.join(u'|');
}

int ultimoLote()
{
    // crearLote reads the new lot as the one with the highest LotId.
    return test::valor(u"SELECT MAX(LotId) FROM lotes"_s).toInt();
}

int cantidadDeLotes()
{
    return test::valor(u"SELECT COUNT(*) FROM lotes"_s).toInt();
}

} // namespace

class TestMantLotes : public QObject {
    Q_OBJECT

    std::unique_ptr<DataEnvironment> m_entorno;
    // Receives the message boxes the forms raise; init clears both its messages and its queued
    // answers.
    RecordingMessageSink m_mensajes;
    test::ReportesDePrueba m_reportes;
    // Ids filled by init: Agua and its lots A-1 and A-2, used by the steps that change rows before
    // a form opens.
    int m_agua = 0;
    int m_a1 = 0;
    int m_a2 = 0;

    // Builds a form on this row's data environment. The administrator check always says yes here,
    // and eliminar replaces it to test a refusal.
    std::unique_ptr<frmMantLotes> abrir()
    {
        auto form = std::make_unique<frmMantLotes>(*m_entorno);
        form->confirmarAdministrador = [](QWidget *) { return true; };
        return form;
    }

private slots:
    void initTestCase()
    {
        test::instalarEsquemas();
        // Only whether the report is shown is checked, so it reads no rows.
        m_reportes.registrar(u"dtrStock2"_s, [] { return QStringList(); });
    }

    // Bebidas: Agua, lots A-1 (5 units, Central, "Estante 1") and A-2 (none,
    // Sucursal, "Depósito O'Brien"). Limpieza: Cera without lots; Jabón, which
    // never expires, with J-1 (none, no warehouse, "Góndola"); Viejo,
    // deactivated, with V-1. Warehouse 3, Cerrado, is deactivated.
    void init()
    {
        estado().IdiomaActual = 1;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        // Connects to the row's engine. cleanup closes the connection after the environment that
        // uses it has been released.
        AbrirConexion(engine.dataSource);
        // Empties every table the cases read or write, document lines included, so each row starts
        // from the same data whatever the previous row left behind.
        for (const char *table :
             {"lotes", "depositos_productos", "depositos", "productos", "categorias",
              "facturas_productos", "facturas_devoluciones_productos", "remitos_productos",
              "ventas_productos", "ventas_devoluciones_productos"})
            QVERIFY(ejecutar(u"DELETE FROM "_s + QLatin1String(table)));
        // A fresh environment for each row, bound to the same data source. No shared command keeps
        // records from an earlier row.
        m_entorno = std::make_unique<DataEnvironment>();
        m_entorno->setDataSource(engine.dataSource, {});

        const int bebidas = test::nuevaCategoria(u"Bebidas"_s);
        const int limpieza = test::nuevaCategoria(u"Limpieza"_s);
        QVERIFY(test::nuevoDeposito(1, u"Central"_s));
        QVERIFY(test::nuevoDeposito(2, u"Sucursal"_s));
        QVERIFY(test::nuevoDeposito(3, u"Cerrado"_s));
        QVERIFY(ejecutar(u"UPDATE depositos SET DepDesactivado = 1 WHERE DepId = 3"_s));
        m_agua = test::nuevoProducto(u"Agua"_s, bebidas);
        test::nuevoProducto(u"Cera"_s, limpieza);
        const int jabon = test::nuevoProducto(u"Jabón"_s, limpieza);
        // A product that never expires: the form is expected to hide the expiry label, field and
        // column for its lots.
        QVERIFY(ejecutar(u"UPDATE productos SET ProSinVencimiento = 1 WHERE ProId = ?"_s,
                         {jabon}));
        const int viejo = test::nuevoProducto(u"Viejo"_s, limpieza, 0, 0.0, true);
        // 5 units, so its deletion would be refused. editarConservaLaCantidad sells 3 of them
        // behind the form's back.
        m_a1 = test::nuevoLote(m_agua, 1, 5, u"A-1"_s, u"Estante 1"_s, QDate(2024, 1, 10),
                               QDate(2026, 3, 1));
        // No stock, so it is the lot eliminar deletes unless the row's preparation gives it stock
        // or document lines.
        m_a2 = test::nuevoLote(m_agua, 2, 0, u"A-2"_s, u"Depósito O'Brien"_s, QDate(2024, 2, 1),
                               QDate(2026, 6, 1));
        const int j1 = test::nuevoLote(jabon, 1, 0, u"J-1"_s, u"Góndola"_s, QDate(2024, 1, 5));
        // Removes J-1's warehouse, so that editing it behaves like entering a new lot: the
        // warehouse field opens and Guardar demands one.
        QVERIFY(ejecutar(u"UPDATE lotes SET DepId = NULL WHERE LotId = ?"_s, {j1}));
        QVERIFY(test::nuevoLote(viejo, 1, 4, u"V-1"_s));
        // Clears whatever the preparation might have recorded, so each case sees only the boxes
        // its own steps raise.
        m_mensajes.messages.clear();
        m_mensajes.answers.clear();
        // Set on every row because QTest keeps failOnWarning for the current test function only.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        m_reportes.limpiar();
        // Releases the environment before the connection it was built on is closed.
        m_entorno.reset();
        CerrarConexion();
    }

    // ------------------------------------------------------------ states

    void estadoDeLosBotones_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("esperado");
        // While browsing, every command but Guardar and Cancelar is enabled and no field can be
        // edited.
        const QString consultando = u"Nuevo Editar Imprimir Buscar Actualizar Eliminar Atras |"_s;
        // A product without lots loses Editar, as there is nothing to edit.
        const QString sinLotes = u"Nuevo Imprimir Buscar Actualizar Eliminar Atras |"_s;
        // While editing, Guardar and Cancelar take the place of Nuevo and Editar. Number, dates
        // and location open; the warehouse stays closed.
        const QString editando
            = u"Guardar Imprimir Buscar Actualizar Cancelar Eliminar Atras | "
              "txtFields_2 dtpFechaIngreso dtpFechaVencimiento dtcUbicaciones"_s;
        // A new lot, or one without a warehouse, also opens the warehouse field.
        const QString ingresando = editando + u" dtcDepositos"_s;
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, const QString &esperado) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << esperado;
            };
            row("opened", {}, consultando);
            row("a product without lots", {u"producto:Cera"_s}, sinLotes);
            row("Nuevo", {u"Nuevo"_s}, ingresando);
            row("Nuevo for a product without lots", {u"producto:Cera"_s, u"Nuevo"_s}, ingresando);
            row("Editar: the warehouse stays", {u"Editar"_s}, editando);
            // Editing J-1, which has no warehouse, opens the warehouse field as Nuevo does.
            row("Editar a lot without a warehouse", {u"producto:Jabón"_s, u"Editar"_s},
                ingresando);
            row("Nuevo, Cancelar", {u"Nuevo"_s, u"Cancelar"_s}, consultando);
            row("Editar, Guardar", {u"Editar"_s, u"Guardar"_s}, consultando);
            // Guardar without a warehouse is refused (see depositoRequerido) and leaves the form
            // in entry.
            row("Nuevo, Guardar refused", {u"Nuevo"_s, u"Guardar"_s}, ingresando);
            // Choosing another product during an entry leaves it; Cera then shows no lots, so
            // Editar is off.
            row("Nuevo, another product", {u"Nuevo"_s, u"producto:Cera"_s}, sinLotes);
            // A search during an entry leaves it as well and lands on Cera, which has no lots.
            row("Nuevo, Buscar", {u"Nuevo"_s, u"buscar:cera"_s}, sinLotes);
            row("Editar, Actualizar", {u"Editar"_s, u"Actualizar"_s}, consultando);
        }
    }
    void estadoDeLosBotones()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, esperado);
        auto form = abrir();
        hacer(*form, pasos);
        // Compares the whole string, so an extra enabled button or field fails the case as surely
        // as a missing one.
        QCOMPARE(habilitados(form.get()), esperado);
    }

    // ------------------------------------------------------------ choosing

    // What the fields and the lot list show for the product and lot chosen;
    // the expiry is "shown" or "hidden" with its label and column together.
    void elegirProducto_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("lotes");
        // The fields as "number|quantity|entry|expiry|location|warehouse", dates in ISO form.
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("vencimiento");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, const char *lista,
                                 QStringList lotes, const char *campos, const char *vencimiento) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << QString::fromUtf8(lista) << lotes
                    << QString::fromUtf8(campos) << QString::fromLatin1(vencimiento);
            };
            // Products are listed by name, so Agua comes first, and its first lot, A-1, is shown.
            row("opened: the first product and its first lot", {}, "LISTA DE STOCK DE Agua",
                {u"A-1"_s, u"A-2"_s},
                "A-1|5|2024-01-10|2026-03-01|Estante 1|Central", "shown");
            row("another lot", {u"lote:A-2"_s}, "LISTA DE STOCK DE Agua", {u"A-1"_s, u"A-2"_s},
                "A-2|0|2024-02-01|2026-06-01|Depósito O'Brien|Sucursal", "shown");
            // J-1's warehouse box shows nothing. Its expiry box still holds a date even though the
            // box is hidden for a product that never expires.
            row("a product that never expires, its lot without a warehouse",
                {u"producto:Jabón"_s}, "LISTA DE STOCK DE Jabón", {u"J-1"_s},
                "J-1|0|2024-01-05|2030-01-01|Góndola|", "hidden");
            // Editar then Cancelar reads the lots again; the hidden expiry must not reappear.
            row("the expiry stays hidden when the lots are read again",
                {u"producto:Jabón"_s, u"Editar"_s, u"Cancelar"_s}, "LISTA DE STOCK DE Jabón",
                {u"J-1"_s}, "J-1|0|2024-01-05|2030-01-01|Góndola|", "hidden");
            row("and shown again for a product that expires",
                {u"producto:Jabón"_s, u"producto:Agua"_s}, "LISTA DE STOCK DE Agua",
                {u"A-1"_s, u"A-2"_s}, "A-1|5|2024-01-10|2026-03-01|Estante 1|Central", "shown");
            // The dates stay as they were; the location list was read again.
            row("a product without lots", {u"producto:Cera"_s}, "LISTA DE STOCK DE Cera", {},
                "||2024-01-10|2026-03-01||", "shown");
        }
    }
    void elegirProducto()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, lista);
        QFETCH(QStringList, lotes);
        QFETCH(QString, campos);
        QFETCH(QString, vencimiento);
        auto form = abrir();
        hacer(*form, pasos);
        QCOMPARE(control<QLabel>(form.get(), u"lblLista"_s)->text(), lista);
        QCOMPARE(filas(form.get(), u"dtgLista"_s, u"Número"_s), lotes);
        const auto fecha = [&](const char *picker) {
            return control<CheckableDateEdit>(form.get(), QString::fromLatin1(picker))
                ->fecha()
                .toString(Qt::ISODate);
        };
        // The code is that of the lot shown, none without one.
        const QString numero = control<QLineEdit>(form.get(), u"txtFields_2"_s)->text();
        // txtFields_0 must hold the LotId of the lot whose number is shown, looked up by that
        // number, and must be empty when no number is shown, as for Cera.
        QCOMPARE(control<QLineEdit>(form.get(), u"txtFields_0"_s)->text(),
                 numero.isEmpty()
                     ? QString()
                     : test::valor(u"SELECT LotId FROM lotes WHERE LotNumero = ?"_s, {numero})
                           .toString());
        QCOMPARE(QStringList({control<QLineEdit>(form.get(), u"txtFields_2"_s)->text(),
                              control<QLineEdit>(form.get(), u"txtFields_1"_s)->text(),
                              fecha("dtpFechaIngreso"), fecha("dtpFechaVencimiento"),
                              control<QComboBox>(form.get(), u"dtcUbicaciones"_s)->currentText(),
                              control<QComboBox>(form.get(), u"dtcDepositos"_s)->currentText()})
                     .join(u'|'),
                 campos);
        const auto *grid = control<QTableView>(form.get(), u"dtgLista"_s);
        // The grid's expiry column, the label lblLabels_3 and the expiry picker must be hidden or
        // shown together, and the row says which.
        const bool oculto = grid->isColumnHidden(columna(grid, u"Fecha Venc"_s));
        QCOMPARE(control<QLabel>(form.get(), u"lblLabels_3"_s)->isHidden(), oculto);
        QCOMPARE(control<CheckableDateEdit>(form.get(), u"dtpFechaVencimiento"_s)->isHidden(), oculto);
        QCOMPARE(oculto ? u"hidden"_s : u"shown"_s, vencimiento);
    }

    // ------------------------------------------------------------ saving

    // A new lot is of the product whose lots are listed, starts empty, and
    // takes the dates, location and warehouse shown.
    void crearLote_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("lote");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, const QString &lote) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << pasos << lote;
            };
            // "{hoy}" stands for the day of the save. Nuevo puts today in both dates, and the
            // location is the one A-1 showed before Nuevo.
            row("nothing typed: today, and the location shown before",
                {u"Nuevo"_s, u"deposito:Central"_s, u"Guardar"_s},
                u"Agua||0|{hoy}|{hoy}|Estante 1|1"_s);
            // Only the expiry, which was not set, keeps today. Quantity is 0 whatever was typed.
            row("everything typed, for a product without lots",
                {u"producto:Cera"_s, u"Nuevo"_s, u"numero:C-9"_s, u"ubicacion:Góndola 3"_s,
                 u"ingreso:2024-05-02"_s, u"deposito:Sucursal"_s, u"Guardar"_s},
                u"Cera|C-9|0|2024-05-02|{hoy}|Góndola 3|2"_s);
            // Jabón's expiry box is hidden, yet today's date from Nuevo is stored with the lot.
            row("a product that never expires still stores the hidden expiry",
                {u"producto:Jabón"_s, u"Nuevo"_s, u"deposito:Central"_s, u"Guardar"_s},
                u"Jabón||0|{hoy}|{hoy}|Góndola|1"_s);
        }
    }
    void crearLote()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, lote);
        auto form = abrir();
        // The form takes the day it is on: a save across midnight may take either.
        const QDate antes = QDate::currentDate();
        hacer(*form, pasos);
        const QDate despues = QDate::currentDate();
        QVERIFY(m_mensajes.messages.isEmpty());
        const QString visto = guardado(ultimoLote());
        const auto enElDia = [&lote](const QDate &dia) {
            return QString(lote).replace(u"{hoy}"_s, dia.toString(Qt::ISODate));
        };
        // Accepts the expected row on either side of midnight: the day before the steps, or the
        // day after.
        if (visto != enElDia(antes))
            QCOMPARE(visto, enElDia(despues));
        // Saved: the full list again, on its first product, with the new location offered.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        // After a save the form is back on its first product, Agua, even when the lot belongs to
        // Cera or Jabón.
        QCOMPARE(filaActual(form.get(), u"dtgProductos"_s, u"Producto"_s), u"Agua"_s);
        // Field 5 of the expected row is the location. The saved location must now be one of the
        // locations the form offers.
        const QString ubicacion = lote.section(u'|', 5, 5);
        QVERIFY(control<QComboBox>(form.get(), u"dtcUbicaciones"_s)->findText(ubicacion) >= 0);
    }

    // Guardar without a warehouse is refused, keeps what was typed, and saves
    // once one is chosen.
    void depositoRequerido_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("numero");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: new lot", qPrintable(engine.name))
                << engine << QStringList{u"Nuevo"_s, u"numero:N-1"_s} << u"N-1"_s;
            QTest::addRow("%s: lot without a warehouse", qPrintable(engine.name))
                << engine << QStringList{u"producto:Jabón"_s, u"Editar"_s, u"numero:J-1b"_s}
                << u"J-1b"_s;
        }
    }
    void depositoRequerido()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, numero);
        auto form = abrir();
        hacer(*form, pasos);
        // The lot count before the refused save, to show that the refusal stores nothing.
        const int lotes = cantidadDeLotes();
        boton(form.get(), u"Guardar"_s)->click();
        // Exactly one box, titled "Verifique". The form stays in entry, with the typed number
        // still there.
        QCOMPARE(m_mensajes.texts(), QStringList{u"Debe seleccionar el Depósito del Lote"_s});
        QCOMPARE(m_mensajes.messages.constFirst().title, u"Verifique"_s);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(control<QLineEdit>(form.get(), u"txtFields_2"_s)->text(), numero);
        QCOMPARE(cantidadDeLotes(), lotes);
        // No lot with the typed number exists yet, whether the lot was new or an edit of J-1.
        QCOMPARE(
            test::valor(u"SELECT COUNT(*) FROM lotes WHERE LotNumero = ?"_s, {numero}).toInt(), 0);

        // Once Sucursal is chosen the same lot is saved, and it is stored with warehouse 2.
        hacer(*form, {u"deposito:Sucursal"_s, u"Guardar"_s});
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        QCOMPARE(test::valor(u"SELECT DepId FROM lotes WHERE LotNumero = ?"_s, {numero}).toInt(),
                 2);
    }

    // A lot's stock, which nobody types, reads as the lot list beside it
    // does, in the chosen language: whole, never with an exponent.
    void cantidadComoLaLista_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("mostrada");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, int idioma, double cantidad,
                                 const char *mostrada) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << idioma << cantidad << QString::fromUtf8(mostrada);
            };
            // Languages 1, 4 and 2 correspond to Spanish, French and English in these rows.
            // Neither the field nor the list writes a thousands separator or an exponent.
            row("Spanish, a tiny stock", 1, 0.00001, "0,00001");
            row("Spanish, millions", 1, 1234587.25, "1234587,25");
            row("French, millions", 4, 1234587.25, "1234587,25");
            row("English, millions", 2, 1234587.25, "1234587.25");
        }
    }
    void cantidadComoLaLista()
    {
        QFETCH(int, idioma);
        QFETCH(double, cantidad);
        QFETCH(QString, mostrada);
        // Set before the form opens, so it reads the new quantity. A-1 is the first lot listed, so
        // it is also the first row of the list.
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = ? WHERE LotId = ?"_s, {cantidad, m_a1}));
        estado().IdiomaActual = idioma;
        auto form = abrir();
        QCOMPARE(QStringList({control<QLineEdit>(form.get(), u"txtFields_1"_s)->text(),
                              filas(form.get(), u"dtgLista"_s, u"Cantidad"_s).value(0)}),
                 QStringList({mostrada, mostrada}));
    }

    // Another workstation sells from the lot while it is edited here: what
    // this form saves never brings the old quantity back.
    void editarConservaLaCantidad_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("lote");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, const char *lote) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << QString::fromUtf8(lote);
            };
            row("number and location", {u"numero:A-1b"_s, u"ubicacion:Estante 9"_s},
                "Agua|A-1b|2|2024-01-10|2026-03-01|Estante 9|1");
            row("entry date", {u"ingreso:2024-01-11"_s},
                "Agua|A-1|2|2024-01-11|2026-03-01|Estante 1|1");
            row("nothing changed", {}, "Agua|A-1|2|2024-01-10|2026-03-01|Estante 1|1");
        }
    }
    void editarConservaLaCantidad()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, lote);
        auto form = abrir();
        // The form read A-1's 5 units when it opened.
        QCOMPARE(control<QLineEdit>(form.get(), u"txtFields_1"_s)->text(), u"5"_s);
        hacer(*form, {u"Editar"_s});
        hacer(*form, pasos);
        // The sale happens after Editar and after the edits, just before Guardar, as if it came
        // from another workstation.
        QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = LotCantidad - 3 WHERE LotId = ?"_s,
                         {m_a1}));
        boton(form.get(), u"Guardar"_s)->click();
        QVERIFY(m_mensajes.messages.isEmpty());
        // 5 - 3 = 2 is what stays stored, whether the number, the location, the entry date or
        // nothing changed.
        QCOMPARE(guardado(m_a1), lote);
        // After saving, the field shows the stored 2, not the 5 it read before.
        QCOMPARE(control<QLineEdit>(form.get(), u"txtFields_1"_s)->text(), u"2"_s);
    }

    // A lot may have no entry or expiry date: its box shows cleared, Guardar
    // keeps it without one, and a date given or cleared here is stored so.
    // The preparation takes A-2's expiry away.
    void fechaOpcional_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("sinVencimiento");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("lote");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, bool sinVencimiento, QStringList pasos,
                                 const char *mostrado, const char *lote) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << sinVencimiento << pasos << QString::fromLatin1(mostrado)
                    << QString::fromUtf8(lote);
            };
            // A-2's expiry was set to NULL, so its box shows cleared. Saving without touching it
            // stores no expiry.
            row("a lot without expiry keeps none", true, {u"lote:A-2"_s, u"Editar"_s},
                "2024-02-01|", "Agua|A-2|0|2024-02-01||Depósito O'Brien|2");
            row("an expiry given to a lot without one", true,
                {u"lote:A-2"_s, u"Editar"_s, u"vencimiento:2026-07-01"_s},
                "2024-02-01|2026-07-01", "Agua|A-2|0|2024-02-01|2026-07-01|Depósito O'Brien|2");
            // This row keeps A-2's expiry and clears only the entry date, which is then stored
            // empty.
            row("the entry date cleared", false, {u"lote:A-2"_s, u"Editar"_s, u"ingreso:"_s},
                "|2026-06-01", "Agua|A-2|0||2026-06-01|Depósito O'Brien|2");
            // A-2 shown without an expiry must not leave its cleared state on A-1. Saving A-1
            // stores its own dates unchanged.
            row("the lot shown next has its dates again", true,
                {u"lote:A-2"_s, u"lote:A-1"_s, u"Editar"_s}, "2024-01-10|2026-03-01",
                "Agua|A-1|5|2024-01-10|2026-03-01|Estante 1|1");
        }
    }
    void fechaOpcional()
    {
        QFETCH(bool, sinVencimiento);
        QFETCH(QStringList, pasos);
        QFETCH(QString, mostrado);
        QFETCH(QString, lote);
        // The NULL is written before the form opens, so the form reads the lot already without an
        // expiry.
        if (sinVencimiento)
            QVERIFY(ejecutar(u"UPDATE lotes SET LotVencimiento = NULL WHERE LotId = ?"_s, {m_a2}));
        auto form = abrir();
        hacer(*form, pasos);
        const auto fecha = [&](const QString &picker) {
            return control<CheckableDateEdit>(form.get(), picker)->fecha().toString(Qt::ISODate);
        };
        QCOMPARE(fecha(u"dtpFechaIngreso"_s) + u'|' + fecha(u"dtpFechaVencimiento"_s), mostrado);
        boton(form.get(), u"Guardar"_s)->click();
        QVERIFY(m_mensajes.messages.isEmpty());
        // Field 1 of the expected row is the lot's number, and it picks which lot to read back.
        QCOMPARE(guardado(lote.section(u'|', 1, 1) == u"A-1" ? m_a1 : m_a2), lote);
    }

    // ------------------------------------------------------------ deleting

    // Eliminar on lot A-2 (no stock) unless the steps choose otherwise; the
    // preparation gives it stock or document lines first.
    void eliminar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("preparacion");
        QTest::addColumn<bool>("confirmado");
        QTest::addColumn<MessageAnswer>("respuesta");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<bool>("borrado");
        // The question expected before a deletion, built with A-2's number and product.
        const QString pregunta = u"Esta seguro que dese eliminar el Lote Nro. A-2 de Agua"_s;
        // A-2 is chosen by its place in the list, so the row that clears its number can still
        // choose it.
        const QStringList a2{u"lote:#1"_s}; // A-2, the second lot listed
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, const QStringList &pasos,
                                 const QString &preparacion, bool confirmado,
                                 MessageAnswer respuesta, const QStringList &mensajes,
                                 bool borrado) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << preparacion << confirmado << respuesta << mensajes
                    << borrado;
            };
            const auto yes = MessageAnswer::Yes;
            // Each row gives its steps, a preparation, the administrator's answer, the answer to
            // the question, the boxes expected, and whether A-2 is gone.
            row("confirmed", a2, {}, true, yes, {pregunta}, true);
            row("answered No", a2, {}, true, MessageAnswer::No, {pregunta}, false);
            // When the administrator does not confirm, nothing is asked and nothing is shown.
            row("administrator not confirmed", a2, {}, false, yes, {}, false);
            // With stock, the refusal comes without the question first, so stock is checked before
            // asking.
            row("with stock", a2, u"stock:3"_s, true, yes, {conStock}, false);
            // Another workstation enters stock while the question waits: the
            // deletion finds it, and says so once it has rolled back.
            row("stock entered while asked", a2, u"stock al preguntar:3"_s, true, yes,
                {pregunta, conStock}, false);
            // A negative stock is not 0 either, so it is refused like 3 units.
            row("below zero", a2, u"stock:-1"_s, true, yes, {conStock}, false);
            // Each entry holds the table, its key column and its stock flag column. Together with
            // flag 1 and lot A-2 they form a "linea:" preparation, which eliminar turns into an
            // INSERT.
            for (const char *linea :
                 {"facturas_productos FacId FacProAltaStock",
                  "facturas_devoluciones_productos DevId DevProBajaStock",
                  "remitos_productos RemId RemProBajaStock",
                  "ventas_productos VenId VenProBajaStock",
                  "ventas_devoluciones_productos DevId DevProAltaStock"}) {
                const QString tabla = QString::fromLatin1(linea).section(u' ', 0, 0);
                QTest::addRow("%s: moved by %s", qPrintable(engine.name), qPrintable(tabla))
                    << engine << a2 << u"linea:%1 1 A-2"_s.arg(QLatin1String(linea)) << true
                    << yes << QStringList{movido} << false;
            }
            // A line with its flag at 0 does not keep the lot; A-2 is deleted after the question.
            row("a line given back by an annulment", a2,
                u"linea:ventas_productos VenId VenProBajaStock 0 A-2"_s, true, yes, {pregunta},
                true);
            // The flagged line points at A-1, so it does not keep A-2.
            row("a moved line of another lot", a2,
                u"linea:remitos_productos RemId RemProBajaStock 1 A-1"_s, true, yes, {pregunta},
                true);
            // With a NULL number, the question shows the number as empty, leaving two blanks
            // around it.
            row("without a number", a2, u"sin numero"_s, true, yes,
                {u"Esta seguro que dese eliminar el Lote Nro.  de Agua"_s}, true);
            // A-2 is chosen, then Nuevo. Eliminar drops the lot being entered and deletes A-2.
            row("while a new lot is entered: that one is dropped", {u"lote:#1"_s, u"Nuevo"_s},
                {}, true, yes, {pregunta}, true);
            // With no lots for the product, one message and nothing deleted.
            row("a product without lots", {u"producto:Cera"_s}, {}, true, yes,
                {u"No hay nada para borrar"_s}, false);
        }
    }
    void eliminar()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, preparacion);
        QFETCH(bool, confirmado);
        QFETCH(MessageAnswer, respuesta);
        QFETCH(QStringList, mensajes);
        QFETCH(bool, borrado);
        if (preparacion.startsWith(u"stock:"))
            QVERIFY(ejecutar(u"UPDATE lotes SET LotCantidad = ? WHERE LotId = ?"_s,
                             {preparacion.section(u':', 1).toDouble(), m_a2}));
        if (preparacion == u"sin numero")
            QVERIFY(ejecutar(u"UPDATE lotes SET LotNumero = NULL WHERE LotId = ?"_s, {m_a2}));
        if (preparacion.startsWith(u"linea:")) {
            // mid(6) drops "linea:". The five words then give table, key column, flag column, flag
            // value, and the lot the line points at.
            const QStringList linea = preparacion.mid(6).split(u' ');
            // Key 1 and Agua's ProId complete the line; the flag and the lot id come from the
            // preparation.
            QVERIFY(ejecutar(u"INSERT INTO %1 (%2, ProId, %3, LotId) VALUES (1, ?, ?, ?)"_s.arg(
                                 linea.at(0), linea.at(1), linea.at(2)),
                             {m_agua, linea.at(3).toInt(), linea.at(4) == u"A-1" ? m_a1 : m_a2}));
        }
        const int lotes = cantidadDeLotes();
        auto form = abrir();
        // Replaces abrir's always-yes administrator check with the row's answer.
        form->confirmarAdministrador = [confirmado](QWidget *) { return confirmado; };
        hacer(*form, pasos);
        // Moves to the second tab, so that a deletion can be seen to bring the form back to the
        // first.
        control<QTabWidget>(form.get(), u"sstSeleccion"_s)->setCurrentIndex(1);
        // The one answer the question gets. Rows that refuse before asking never use it.
        m_mensajes.answers = {respuesta};
        // No box may wait for the user while the deletion holds its locks.
        int dentroDeLaTransaccion = 0;
        // Counts boxes raised while the connection has a transaction open; this must stay 0.
        m_mensajes.onShow = [&](const Message &mensaje) {
            dentroDeLaTransaccion += ConexionPrincipal()->inTransaction() ? 1 : 0;
            // Only for the race row, and only when the question shows: stock arrives from another
            // workstation before the user answers.
            if (preparacion.startsWith(u"stock al preguntar:")
                && mensaje.text.startsWith(u"Esta seguro"))
                ejecutar(u"UPDATE lotes SET LotCantidad = ? WHERE LotId = ?"_s,
                         {preparacion.section(u':', 1).toDouble(), m_a2});
        };
        boton(form.get(), u"Eliminar"_s)->click();
        // The hook captures locals of this function, so it is cleared before they go out of scope.
        m_mensajes.onShow = nullptr;

        QCOMPARE(dentroDeLaTransaccion, 0);
        QCOMPARE(m_mensajes.texts(), mensajes);
        // A-2 is gone exactly when the row says so, and the lot count falls by exactly one in that
        // case.
        QCOMPARE(guardado(m_a2) == u"<none>", borrado);
        QCOMPARE(cantidadDeLotes(), lotes - (borrado ? 1 : 0));
        if (borrado) {
            // After a deletion the form is back on the first tab, on Agua, listing only A-1.
            QCOMPARE(control<QTabWidget>(form.get(), u"sstSeleccion"_s)->currentIndex(), 0);
            QCOMPARE(filaActual(form.get(), u"dtgProductos"_s, u"Producto"_s), u"Agua"_s);
            QCOMPARE(filas(form.get(), u"dtgLista"_s, u"Número"_s), QStringList{u"A-1"_s});
        }
        // Every row, deleted or refused, ends browsing.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
    }

    // A failure at any statement of a lot's deletion, the check of what keeps
    // it included, deletes nothing and is shown once; the run that goes
    // through deletes it.
    void eliminarCadaSentenciaFalla_data() { test::addEngineRows(); }
    void eliminarCadaSentenciaFalla()
    {
        const int lotes = cantidadDeLotes();
        // eliminarLote runs without a form. The closing checks see the effect of the run that went
        // through: A-2 deleted, and one lot fewer than before.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(*ConexionPrincipal(), [&] { eliminarLote(m_a2); });
        QCOMPARE(guardado(m_a2), u"<none>"_s);
        QCOMPARE(cantidadDeLotes(), lotes - 1);
    }

    // ------------------------------------------------------------ products

    // Which products the list shows after filtering and searching (sorted:
    // a search keeps the database's order), and whose lots are listed: a
    // named product, or (none named) the first the list shows, as a search
    // of several rows lists them in the order the engine returns them.
    void listaDeProductos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("productos");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("categoria");
        // Viejo is deactivated, so the active products are these three.
        const QStringList todos{u"Agua"_s, u"Cera"_s, u"Jabón"_s};
        const QStringList limpieza{u"Cera"_s, u"Jabón"_s};
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, QStringList productos,
                                 const char *lista, const char *categoria) {
                // A row without an expected lot list gets a null QString, so the test takes the
                // first product listed, in the engine's order.
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << productos
                    << (lista ? u"LISTA DE STOCK DE "_s + QString::fromUtf8(lista) : QString())
                    << QString::fromUtf8(categoria);
            };
            row("opened: the active products", {}, todos, "Agua", "");
            row("a category", {u"cat:Limpieza"_s}, limpieza, "Cera", "Limpieza");
            row("Sin filtro", {u"cat:Limpieza"_s, u"Sin filtro"_s}, todos, "Agua", "");
            // Blanks around the text are ignored, as is letter case; "JA" finds only Jabón.
            row("Buscar, any letter case", {u"buscar:  JA "_s}, {u"Jabón"_s}, "Jabón", "");
            // An answer of blanks alone clears the category and lists every active product.
            row("Buscar blanks: every product", {u"cat:Limpieza"_s, u"buscar:   "_s}, todos,
                nullptr, "");
            // "gua" finds Agua from its middle, and a search also empties the category filter.
            row("Buscar leaves the category", {u"cat:Limpieza"_s, u"buscar:gua"_s},
                {u"Agua"_s}, "Agua", "");
            // A cancelled box and an empty answer both leave the category and the list as they
            // were.
            row("Buscar cancelled", {u"cat:Limpieza"_s, u"buscar!"_s}, limpieza, "Cera",
                "Limpieza");
            row("Buscar empty answer", {u"cat:Limpieza"_s, u"buscar:"_s}, limpieza, "Cera",
                "Limpieza");
            // "%" matches no product, so the list is empty; the lots shown stay Jabón's.
            row("Buscar a wildcard: nothing, the lots stay", {u"producto:Jabón"_s, u"buscar:%"_s},
                {}, "Jabón", "");
            // A deactivated product is not found, and Agua's lots stay listed.
            row("Buscar a deactivated product", {u"buscar:viejo"_s}, {}, "Agua", "");
            // Actualizar brings back every active product after a search.
            row("Actualizar after a search", {u"buscar:ja"_s, u"Actualizar"_s}, todos, "Agua",
                "");
        }
    }
    void listaDeProductos()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, productos);
        QFETCH(QString, lista);
        QFETCH(QString, categoria);
        auto form = abrir();
        hacer(*form, pasos);
        QStringList listados = filas(form.get(), u"dtgProductos"_s, u"Producto"_s);
        // isNull separates a row that gave no lot list from a row expecting an empty caption; if
        // nothing is listed, the caption stays as the row gave it.
        if (lista.isNull() && !listados.isEmpty())
            lista = u"LISTA DE STOCK DE "_s + listados.first();
        // Sorted only for the comparison, because a search keeps the database's order.
        listados.sort();
        QCOMPARE(listados, productos);
        QCOMPARE(control<QLabel>(form.get(), u"lblLista"_s)->text(), lista);
        QCOMPARE(control<QComboBox>(form.get(), u"dtcCategorias"_s)->currentText(), categoria);
        QVERIFY(m_mensajes.messages.isEmpty());
    }

    // Keys typed in the product grid: the product they lead to, the grid's
    // caption, and the lots then listed.
    void busquedaIncremental_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("producto");
        QTest::addColumn<QString>("leyenda");
        QTest::addColumn<QString>("lista");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, const char *teclas, const char *producto,
                                 const QString &leyenda, const char *lista) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << QString::fromUtf8(teclas) << QString::fromUtf8(producto)
                    << leyenda << u"LISTA DE STOCK DE "_s + QString::fromUtf8(lista);
            };
            // The grid goes to the first product at or after the typed text.
            row("one letter", "j", "Jabón", buscando(u"j"_s), "Jabón");
            // "b" falls between Agua and Cera, so the grid lands on Cera.
            row("at or after the text", "b", "Cera", buscando(u"b"_s), "Cera");
            row("capital letters", "CE", "Cera", buscando(u"CE"_s), "Cera");
            // The first product at or after "'" is Agua.
            row("a quote is a character", "'", "Agua", buscando(u"'"_s), "Agua");
            // Nothing comes at or after "jz", so no product is current and Jabón's lots stay
            // listed.
            row("after the last: no product, the lots stay", "jz", "", buscando(u"jz"_s),
                "Jabón");
            // "z" leaves no current product; after that the "b" key is ignored, and the caption
            // keeps "z".
            row("keys ignored without a product", "zb", "", buscando(u"z"_s), "Agua");
            row("Backspace ignored without a product", "z\b", "", buscando(u"z"_s), "Agua");
            // Backspace goes back to the first product and empties the caption. An empty label
            // text compares equal to the null QString.
            row("Backspace: the first product, the caption cleared", "j\b", "Agua", QString(),
                "Agua");
            // After Backspace, "c" starts a new search instead of extending "j".
            row("typing after Backspace starts anew", "j\bc", "Cera", buscando(u"c"_s), "Cera");
        }
    }
    void busquedaIncremental()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, producto);
        QFETCH(QString, leyenda);
        QFETCH(QString, lista);
        auto form = abrir();
        hacer(*form, {u"teclas:"_s + teclas});
        QCOMPARE(filaActual(form.get(), u"dtgProductos"_s, u"Producto"_s), producto);
        QCOMPARE(control<QLabel>(form.get(), u"lblProductos"_s)->text(), leyenda);
        QCOMPARE(control<QLabel>(form.get(), u"lblLista"_s)->text(), lista);
    }

    // ------------------------------------------------------------ the bar

    // Without active products the first four commands only say so.
    void sinProductos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QStringList>("mensajes");
        const QStringList aviso{u"Es necesario que ingrese los productos primero"_s};
        for (const TestEngine &engine : test::testEngines()) {
            // Indices into cmdMenu, named in each row by their caption. The first four give the
            // notice; Actualizar and Cancelar stay silent.
            for (const auto &[indice, name, mensajes] :
                 {std::tuple{0, "Nuevo", aviso}, std::tuple{1, "Editar", aviso},
                  std::tuple{2, "Guardar", aviso}, std::tuple{3, "Imprimir", aviso},
                  std::tuple{5, "Actualizar", QStringList()},
                  std::tuple{6, "Cancelar", QStringList()}}) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << indice << mensajes;
            }
        }
    }
    void sinProductos()
    {
        QFETCH(int, indice);
        QFETCH(QStringList, mensajes);
        // Deactivates every product, so the form opens with nothing to list.
        QVERIFY(ejecutar(u"UPDATE productos SET ProDesactivado = 1"_s));
        auto form = abrir();
        // Runs the command by index directly, whether or not its button is enabled.
        form->cmdMenu_Click(indice);
        QCOMPARE(m_mensajes.texts(), mensajes);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        // Not even Imprimir shows a report.
        QVERIFY(m_reportes.mostrados.isEmpty());
    }

    void imprimir_data() { test::addEngineRows(); }
    void imprimir()
    {
        auto form = abrir();
        boton(form.get(), u"Imprimir"_s)->click();
        // The report is shown and no box appears.
        QCOMPARE(m_reportes.mostrados, QStringList{u"dtrStock2"_s});
        QVERIFY(m_mensajes.messages.isEmpty());
    }

    // Coming back from another window reads the products again, unless a lot
    // is being entered: that would drop it.
    void activacion_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("productos");
        QTest::addColumn<QString>("numero");
        for (const TestEngine &engine : test::testEngines()) {
            // The reload on activation drops the category filter, so all products are listed and
            // the lots are back on A-1.
            QTest::addRow("%s: a category filter", qPrintable(engine.name))
                << engine << QStringList{u"cat:Limpieza"_s}
                << QStringList{u"Agua"_s, u"Cera"_s, u"Jabón"_s} << u"A-1"_s;
            // During an entry nothing is reloaded: the filtered list stays, N-1 is kept, and Bidón
            // does not appear.
            QTest::addRow("%s: a lot being entered", qPrintable(engine.name))
                << engine << QStringList{u"cat:Limpieza"_s, u"Nuevo"_s, u"numero:N-1"_s}
                << QStringList{u"Cera"_s, u"Jabón"_s} << u"N-1"_s;
        }
    }
    void activacion()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, productos);
        QFETCH(QString, numero);
        auto form = abrir();
        // The form has to be shown and really active, so that taking the focus away and giving it
        // back raises real activation events.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // A product added meanwhile on another workstation.
        QVERIFY(test::nuevoProducto(u"Bidón"_s));
        hacer(*form, pasos);
        // A second window takes the activation, then the form gets it back.
        QWidget otra;
        otra.show();
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (form->estadoFormulario() == EstadoFormulario::EstadoConsulta)
            productos.insert(1, u"Bidón"_s);
        QCOMPARE(filas(form.get(), u"dtgProductos"_s, u"Producto"_s), productos);
        QCOMPARE(control<QLineEdit>(form.get(), u"txtFields_2"_s)->text(), numero);
    }

    // Leaving with a lot half entered stores nothing and leaves the shared
    // command without it.
    void atrasDescartaElLote_data() { test::addEngineRows(); }
    void atrasDescartaElLote()
    {
        const int lotes = cantidadDeLotes();
        auto form = abrir();
        hacer(*form, {u"Nuevo"_s, u"numero:N-1"_s, u"deposito:Central"_s, u"Atras"_s});
        // Atras also leaves the shared CLotes command out of edit mode, with only Agua's two lots,
        // A-1 and A-2.
        Command &clotes = m_entorno->command(u"CLotes"_s);
        QCOMPARE(clotes.editMode(), Command::EditMode::None);
        QCOMPARE(clotes.recordCount(), 2);
        // No lot was stored.
        QCOMPARE(cantidadDeLotes(), lotes);
    }

    // Escape in the middle of a lot asks first: agreed, the lot is dropped
    // and the window stays open; declined, the lot stays as typed. While
    // browsing Escape closes the window.
    void escapeConLoteAMedias_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("editando");
        QTest::addColumn<MessageAnswer>("respuesta");
        for (const TestEngine &engine : test::testEngines()) {
            // Holds the UTF-8 bytes for as long as addRow's "%s" reads them.
            const QByteArray nombre = engine.name.toUtf8();
            QTest::addRow("%s: aceptado", nombre.constData())
                << engine << true << MessageAnswer::Yes;
            QTest::addRow("%s: rechazado", nombre.constData())
                << engine << true << MessageAnswer::No;
            QTest::addRow("%s: consultando", nombre.constData())
                << engine << false << MessageAnswer::Ok;
        }
    }
    void escapeConLoteAMedias()
    {
        QFETCH(bool, editando);
        QFETCH(MessageAnswer, respuesta);
        const int lotes = cantidadDeLotes();
        auto form = abrir();
        form->show();
        // This case reads its messages, and queues its answer, on a sink of its own.
        RecordingMessageSink mensajes;
        mensajes.answers = {respuesta};
        if (editando)
            hacer(*form, {u"Nuevo"_s, u"numero:N-1"_s});
        auto *numero = control<QLineEdit>(form.get(), u"txtFields_2"_s);
        // During the entry, Escape is pressed in the number field. While browsing, it goes to the
        // window itself.
        QTest::keyClick(editando ? static_cast<QWidget *>(numero) : form.get(), Qt::Key_Escape);

        // Neither Escape stores a lot.
        QCOMPARE(cantidadDeLotes(), lotes);
        if (!editando) {
            // While browsing, Escape closes the window and asks nothing.
            QVERIFY(!form->isVisible());
            QCOMPARE(mensajes.texts(), QStringList());
            return;
        }
        QCOMPARE(mensajes.texts(),
                 QStringList{u"¿Desea cancelar la operación? Se perderán los datos ingresados."_s});
        QVERIFY(form->isVisible());
        // Yes drops the lot and returns to browsing; No stays in entry.
        QCOMPARE(form->estadoFormulario(), respuesta == MessageAnswer::Yes
                                               ? frmMantLotes::EstadoFormulario::EstadoConsulta
                                               : frmMantLotes::EstadoFormulario::EstadoEdicion);
        if (respuesta == MessageAnswer::No)
            QCOMPARE(numero->text(), u"N-1"_s);
    }
};

PEXALO_TEST_MAIN(TestMantLotes)
#include "tst_mantlotes.moc"
