// The maintenance forms driven as a user drives them, on every engine: the
// command bar after each command, Editar only with a row, the checks and
// messages of Guardar, the typing limits, what Cancelar, Atras and Escape
// leave behind, searching for LIKE's own characters, header sorting, the
// categories' bulk delete, the warehouse code, the Yes/No column, printing,
// the warehouse form's translation, and how the grid model searches its rows.
#include "support/FormDriver.h"
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "forms/MantenimientoBase.h"
#include "forms/RecordsetModel.h"
#include "forms/UnboundVariant.h"
#include "catalogue/EliminacionCategorias.h"
#include "catalogue/frmMantCategorias.h"
#include "catalogue/frmMantCentrosDeCosto.h"
#include "stock/frmMantDepositos.h"
#include "catalogue/frmMantSectores.h"
#include "data/Conexiones.h"
#include "forms/Controles.h"
#include "data/DataEnvironment.h"
#include "data/ListRead.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/SchemaInstaller.h"
#include "data/StatementFailure.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// Drives the sector, category, cost-centre and warehouse maintenance forms through the form-driver
// helpers, once per database engine, and also checks the grid model on its own. Each `_data`
// function adds rows with an "engine" column, and often a form name, because `init` fetches the
// engine, empties the tables and builds a fresh data environment. Each test then inserts rows with
// SQL, opens the form, presses its commands, and compares enabled controls, stored rows, grid rows
// and recorded messages. Shared state includes `m_environment`, the current language in `estado()`
// and the report stub's static counters. The metatype declarations let `std::optional<QString>`
// and `MessageAnswer` travel as test-data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(pexalo::MessageAnswer)

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;

namespace {

using Form = std::unique_ptr<MantenimientoBase>;
using EstadoFormulario = MantenimientoBase::EstadoFormulario;

// Name of the data source that `initTestCase` opens for the translated texts; the language tests
// read from it.
const QString translationDataSource = u"PEXALO_LANG_TEST"_s;

// The table behind each form and the column its txtFields(1) edits.
struct FormTable {
    QString table;
    // Column that `stored` orders by, so its lists follow key order.
    QString key;
    QString description;
};

// Any name other than the first three falls through to the warehouses, so a misspelt form name
// silently reads the depositos table.
FormTable tableOf(const QString &form)
{
    if (form == u"frmMantSectores")
        return {u"sectores"_s, u"SecId"_s, u"SecDescripcion"_s};
    if (form == u"frmMantCategorias")
        return {u"categorias"_s, u"CatId"_s, u"CatDescripcion"_s};
    if (form == u"frmMantCentrosDeCosto")
        return {u"centrosdecosto"_s, u"CenCosId"_s, u"CenCosDescripcion"_s};
    return {u"depositos"_s, u"DepId"_s, u"DepNombre"_s};
}

// Forms whose flag column is kept by "chkDesactivado".
QString flagOf(const QString &form)
{
    // Sectors have no flag column. Every test that calls this passes one of the three forms with a
    // check box, and any other name gets the warehouse column.
    if (form == u"frmMantCategorias")
        return u"CatDesactivada"_s;
    if (form == u"frmMantCentrosDeCosto")
        return u"CenCosDesactivado"_s;
    return u"DepDesactivado"_s;
}

// `allForms` feeds tests that run on every form. `boundForms` lists the forms that `open` builds
// on the data environment; cost centres are built without it.
const QStringList allForms{u"frmMantSectores"_s, u"frmMantCategorias"_s,
                           u"frmMantCentrosDeCosto"_s, u"frmMantDepositos"_s};
const QStringList boundForms{u"frmMantSectores"_s, u"frmMantCategorias"_s,
                             u"frmMantDepositos"_s};

// The rows as stored, in key order (a warehouse's key is its typed code).
QStringList stored(const QString &form, const QString &column = {})
{
    const FormTable table = tableOf(form);
    Recordset rows;
    // Reads through the main connection rather than the form, so the result shows what reached the
    // table, whatever the grid shows. For example, `stored(form, "DepId")` lists warehouse codes
    // as text.
    ConexionPrincipal()->execute(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(
                                     column.isEmpty() ? table.description : column, table.table,
                                     table.key),
                                 {}, &rows);
    QStringList values;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        values.append(rows.value(0).isNull() ? u"<Null>"_s : rows.value(0).toString());
    return values;
}

// Rows as another workstation stores them. Warehouses get the codes 1, 2, ...
void insert(const QString &form, const QStringList &descriptions)
{
    const FormTable table = tableOf(form);
    // Pre-incremented before use, so the first warehouse gets code 1 and the second gets 2. Other
    // tables leave the key to the database.
    int code = 0;
    for (const QString &description : descriptions) {
        // A failed QVERIFY here returns from `insert` only; the test has already been marked
        // failed, but its remaining lines still run.
        if (table.table == u"depositos")
            QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre) VALUES (?, ?)"_s,
                        {++code, description}));
        else
            QVERIFY(ejecutar(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(table.table, table.description),
                        {description}));
    }
}

// A new record with its description; a warehouse also gets a code.
void typeNew(QWidget *form, const QString &description, const QString &code = u"90"_s)
{
    press(form, u"Nuevo"_s);
    // Warehouses are keyed by a typed code in txtFields_0, which must be filled before the
    // description. The default "90" stays clear of the codes that `insert` hands out in the tests
    // that call it.
    if (form->objectName() == u"frmMantDepositos")
        type(field(form, 0), code);
    type(field(form, 1), description);
}

// The second column of the grid (every form's description), top to bottom.
QStringList listed(const QWidget *form)
{
    const QTableView *view = grid(form);
    // `logicalIndex(1)` is the column shown second, so the helper still reads the description if
    // the sections have been moved.
    const int column = view->horizontalHeader()->logicalIndex(1);
    QStringList values;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        values.append(view->model()->index(row, column).data().toString());
    return values;
}

// Sorts a copy case-sensitively, which is QStringList's default. Tests use it to compare contents
// when the listing order is not the point.
QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

// The enabled buttons and fields, as "Nuevo Editar ... | txtFields_1".
QString enabledControls(const QWidget *form)
{
    QStringList buttons;
    // The loop stops at the first index for which `commandButton` returns null, so the buttons
    // must be numbered without gaps.
    for (int index = 0; QAbstractButton *found = commandButton(form, index); ++index) {
        if (found->isEnabled())
            buttons.append(found->text());
    }
    QStringList fields;
    for (int index = 0; QLineEdit *box = field(form, index); ++index) {
        if (box->isEnabled())
            fields.append(box->objectName());
    }
    if (flag(form) && flag(form)->isEnabled())
        fields.append(flag(form)->objectName());
    // `trimmed` drops the trailing blank when no field is enabled. For example, "Nuevo Editar" and
    // no fields give "Nuevo Editar | " and then "Nuevo Editar |", as the expected strings are
    // written.
    return (buttons.join(u' ') + u" | "_s + fields.join(u' ')).trimmed();
}

void answerSearchWith(MantenimientoBase &form, std::optional<QString> answer)
{
    // Replaces the form's prompt, so Buscar gets this answer without showing a dialog. The lambda
    // captures the answer by value, so it outlives this call. The tests pass `std::nullopt` for a
    // cancelled prompt.
    form.pedirTexto = [answer](QWidget *, const QString &, const QString &) { return answer; };
}

// A list over cost centres that sorts by its headers, as the product and
// contact lists do: code and description.
class ListaOrdenable : public MantenimientoBase {
public:
    // Builds eight buttons in the same order as the `Comando` list passed to `iniciar`, two boxes
    // and a grid named "dtgLista". The `campos` entries refer to the boxes by the names
    // "txtFields_0" and "txtFields_1".
    ListaOrdenable()
    {
        auto *layout = new QVBoxLayout(this);
        const QStringList captions{u"Nuevo"_s,      u"Editar"_s,   u"Guardar"_s,
                                   u"Imprimir"_s,   u"Buscar"_s,   u"Actualizar"_s,
                                   u"Cancelar"_s,   u"Atras"_s};
        for (int index = 0; index < captions.size(); ++index) {
            auto *command = new QToolButton(this);
            command->setObjectName(nombreControl(u"cmdMenu"_s, index));
            command->setText(captions.at(index));
            layout->addWidget(command);
        }
        for (int index = 0; index < 2; ++index) {
            auto *box = new QLineEdit(this);
            box->setObjectName(nombreControl(u"txtFields"_s, index));
            layout->addWidget(box);
        }
        auto *list = new QTableView(this);
        list->setObjectName(u"dtgLista"_s);
        // A fixed minimum size keeps the header sections wide enough for the header test to click
        // their middles.
        list->setMinimumSize(400, 300);
        layout->addWidget(list);

        Configuracion configuracion;
        configuracion.botones = {Comando::Nuevo,    Comando::Editar, Comando::Guardar,
                                 Comando::Imprimir, Comando::Buscar, Comando::Actualizar,
                                 Comando::Cancelar, Comando::Atras};
        configuracion.campos = {{.control = u"txtFields_0"_s, .columna = u"CenCosId"_s},
                                {.control = u"txtFields_1"_s, .columna = u"CenCosDescripcion"_s}};
        configuracion.columnas = {{u"Código"_s, u"CenCosId"_s},
                                  {u"Descripción"_s, u"CenCosDescripcion"_s}};
        // One sort field per grid column, in column order: clicking the first header sorts by code
        // and clicking the second sorts by description, as the header-sorting rows expect.
        configuracion.ordenPorColumna = {u"CenCosId"_s, u"CenCosDescripcion"_s};
        UnboundTable table;
        table.table = u"centrosdecosto"_s;
        table.key = u"CenCosId"_s;
        // Buscar matches against the description. `orderField` gives the opening order that the
        // first header-sorting row expects: Álamo, alfa, beta, Zeta.
        table.searchColumn = u"CenCosDescripcion"_s;
        table.orderField = u"CenCosDescripcion"_s;
        iniciar(std::move(configuracion), std::make_unique<UnboundVariant>(std::move(table)));
    }
};

// A report layout that reads the rows its opener hands over.
class ReporteDePrueba : public QWidget {
    Q_OBJECT

public:
    // Static so that the test can read them after the report widget has gone.
    // `printHandsTheListedRowsToTheReport` resets both before it prints.
    static inline int shown = 0;
    static inline QStringList handedOver;

public slots:
    void setRecordset(const pexalo::Recordset &rows)
    {
        // Walks a local Recordset from its first row to eof and collects each description it was
        // handed.
        Recordset cursor = rows;
        for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext())
            handedOver.append(cursor.value(u"CenCosDescripcion"_s).toString());
    }

protected:
    // Counts showings; the print test expects exactly one.
    void showEvent(QShowEvent *) override { ++shown; }
};

} // namespace

// `m_environment` is rebuilt for every data row in `init` and dropped in `cleanup`.
// `m_installErrors` holds the per-engine schema errors collected once in `initTestCase`.
class TestMantenimiento : public QObject {
    Q_OBJECT

    std::unique_ptr<DataEnvironment> m_environment;
    QHash<QString, QString> m_installErrors;

    // Returns an owned, shown form. Every name other than the first three builds the warehouse
    // form. Cost centres are the only form built without the data environment.
    Form open(const QString &name)
    {
        Form form;
        if (name == u"frmMantSectores")
            form = std::make_unique<frmMantSectores>(*m_environment);
        else if (name == u"frmMantCategorias")
            form = std::make_unique<frmMantCategorias>(*m_environment);
        else if (name == u"frmMantCentrosDeCosto")
            form = std::make_unique<frmMantCentrosDeCosto>();
        else
            form = std::make_unique<frmMantDepositos>(*m_environment);
        // Shown before it is returned, because the tests click, type and check visibility on it
        // straight away.
        form->show();
        return form;
    }

    // Rows of engine x form, with the columns the caller added first.
    template<class Fill>
    static void addFormRows(const QStringList &forms, Fill fill)
    {
        // The engine is the outer loop, so rows are grouped by engine and then by form. `fill`
        // must add the engine as its first column, because `init` fetches it.
        for (const TestEngine &engine : test::testEngines()) {
            for (const QString &form : forms)
                fill(engine, form);
        }
    }

private slots:
    void initTestCase()
    {
        // Installs the schema once on every engine and keeps each engine's error for `init` to
        // consult.
        m_installErrors = test::instalarEsquemaEnCadaMotor();
        test::abrirTraducciones(translationDataSource);
    }

    // Only the secondary connection is closed here; `cleanup` closes the main one after each row.
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Every engine row starts with empty tables and a data environment of its
    // own, in Spanish.
    void init()
    {
        // Reset before the engine guard, so even a skipped row does not inherit a language set by
        // the Yes/No or translation tests.
        estado().IdiomaActual = 1;
        // When this returns false, `init` stops before touching any table.
        if (!test::usarMotorConEsquema(m_installErrors))
            return;
        // Every data function must add an "engine" column, or this fetch fails.
        QFETCH(TestEngine, engine);
        // Products are deleted first because a product can refer to a category through CatId, as
        // the bulk-delete tests set up.
        for (const QString &table : {u"productos"_s, u"sectores"_s, u"categorias"_s,
                                    u"centrosdecosto"_s, u"depositos"_s})
            QVERIFY(ejecutar(u"DELETE FROM "_s + table));
        m_environment = std::make_unique<DataEnvironment>();
        m_environment->setDataSource(engine.dataSource, {});
        // Any warning beginning with "Unexpected message box" fails the current row. Tests that
        // expect a message create a RecordingMessageSink first.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    void cleanup()
    {
        // The environment is released before the main connection is closed.
        m_environment.reset();
        CerrarConexion();
    }

    // ------------------------------------------------------------ grid model

    // The grid's rows are searched forward as Recordset::find searches the
    // rows it shows, by halves when they are ordered by the searched field.
    void gridFindsForwardAsFindDoes_data()
    {
        QTest::addColumn<TestEngine>("engine");
        // An empty QString means no order is imposed, and the recordset's own row order is kept.
        QTest::addColumn<QString>("orderField"); // empty: the recordset's own order
        QTest::addColumn<bool>("descending");
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray name = engine.name.toUtf8();
            QTest::addRow("%s: ordered by the searched field", name.constData())
                << engine << u"ProDescripcion"_s << false;
            QTest::addRow("%s: descending", name.constData()) << engine << u"ProDescripcion"_s
                                                              << true;
            QTest::addRow("%s: ordered by another field", name.constData())
                << engine << u"ProPrecio"_s << false;
            QTest::addRow("%s: the recordset's order", name.constData())
                << engine << QString() << false;
        }
    }
    void gridFindsForwardAsFindDoes()
    {
        QFETCH(QString, orderField);
        QFETCH(bool, descending);
        // A null QVariant of type QString gives row 5 a NULL description, so the comparison must
        // cope with a missing value.
        const QVariant none(QMetaType::fromType<QString>());
        // The descriptions mix case, an initial accent and "Ñ", and include "Nube" and "nube", so
        // a comparison that ordered them differently from `Recordset::find` would show up.
        const Recordset rows({u"ProId"_s, u"ProDescripcion"_s, u"ProPrecio"_s},
                             {1, u"Oso"_s, 3.0, 2, u"Ñandú"_s, 1.0, 3, u"ácido"_s, 2.0, 4,
                              u"Nube"_s, 1.0, 5, none, 9.0, 6, u"Azúcar"_s, 0.5, 7, u"nube"_s,
                              4.0});
        RecordsetModel model({{u"Descripción"_s, u"ProDescripcion"_s}});
        model.setRecordset(rows, orderField, descending);
        const Recordset shown = model.shownRows();
        QCOMPARE(shown.recordCount(), rows.recordCount());
        // From every start row, the model's forward search must give the same answer as `find` on
        // the shown rows, for each text.
        for (int from = 0; from < shown.recordCount(); ++from) {
            QCOMPARE(model.value(from, u"ProId"_s), shown.valueAt(from, 0));
            for (const QString &text : {u""_s, u"a"_s, u"AZ"_s, u"n"_s, u"nube"_s, u"ñ"_s,
                                        u"o"_s, u"z"_s}) {
                Recordset cursor = shown;
                // Recordset positions are 1-based and model rows are 0-based. Start row 0 is
                // position 1, and a found position p becomes row p - 1; a miss becomes -1.
                cursor.setAbsolutePosition(from + 1);
                const bool found = cursor.find(u"ProDescripcion"_s,
                                               Recordset::Comparison::GreaterOrEqual, text);
                QCOMPARE(model.findForward(from, u"ProDescripcion"_s,
                                           Recordset::Comparison::GreaterOrEqual, text),
                         found ? cursor.absolutePosition() - 1 : -1);
            }
            // Ids are unique, so an Equal search from row 0 must land on exactly the row where
            // that id is shown.
            const int id = shown.valueAt(from, 0).toInt();
            QCOMPARE(model.findForward(0, u"ProId"_s, Recordset::Comparison::Equal, id), from);
        }
    }

    // A server's whole list is read apart from its first rows: when the
    // table changed between the two readings, the grid takes the whole list
    // as it came and tells its views which rows came, went or changed.
    void gridTakesTheWholeListAsRead_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<int>("wholeRows");
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray name = engine.name.toUtf8();
            QTest::addRow("%s: rows came", name.constData()) << engine << 2 << 5;
            QTest::addRow("%s: rows went", name.constData()) << engine << 5 << 2;
            QTest::addRow("%s: as many, changed", name.constData()) << engine << 3 << 3;
        }
    }
    void gridTakesTheWholeListAsRead()
    {
        QFETCH(int, firstRows);
        QFETCH(int, wholeRows);
        QVariantList firstValues;
        // The first reading holds `firstRows` rows of alternating id and "antes N" values. The
        // table gets `wholeRows` rows of "ahora N", so every shared row changes between the two
        // readings.
        for (int i = 1; i <= firstRows; ++i)
            firstValues << i << u"antes %1"_s.arg(i);
        for (int i = 1; i <= wholeRows; ++i) {
            QVERIFY(ConexionPrincipal()
                        ->execute(u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (?, ?)"_s,
                                  {i, u"ahora %1"_s.arg(i)})
                        .ok);
        }
        RecordsetModel model({{u"Sector"_s, u"SecDescripcion"_s}});
        // Reports any inconsistency in the model's signals or indexes as a QtTest failure of this
        // row.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy complete(&model, &RecordsetModel::listComplete);
        // The grid must take the read while it is still under way, as it does
        // a server's long list: on a busy machine a read of a few rows may
        // end first, and the grid then rightly takes the whole list at once.
        std::unique_ptr<ListRead> list;
        // Tries up to 50 reads and stops at the first one still under way. Each new read replaces
        // the previous one.
        for (int attempt = 0; attempt < 50 && (!list || list->isComplete()); ++attempt) {
            list = ListRead::startOnServer(
                Recordset({u"SecId"_s, u"SecDescripcion"_s}, firstValues),
                ConexionPrincipal()->source(),
                u"SELECT SecId, SecDescripcion FROM sectores ORDER BY SecId"_s, {});
        }
        // If every read had already finished, the partial-then-whole path under test would not be
        // exercised, so the row fails.
        QVERIFY2(!list->isComplete(), "every reading of the whole list ended before the grid took it");
        model.setOrderedList(std::move(list), {});
        // The first rows are taken at once; the whole list arrives later and is announced by
        // `listComplete`.
        QCOMPARE(model.rowCount(), firstRows);
        QVERIFY(complete.wait());
        QCOMPARE(model.rowCount(), wholeRows);
        for (int row = 0; row < wholeRows; ++row)
            QCOMPARE(model.data(model.index(row, 0)).toString(), u"ahora %1"_s.arg(row + 1));
        // Exactly one `dataChanged` covers the rows the two readings share. Its second argument is
        // the bottom-right index. For 2 rows then 5, rows 0 to 1 change, so the bottom row is 1.
        // For 5 then 2, it is also 1. For 3 and 3, it is 2.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), std::min(firstRows, wholeRows) - 1);
    }

    // ------------------------------------------------------------ states

    void commandBarFollowsTheState_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        struct Expected {
            QString browsing;
            QString adding;
            QString editing;
        };
        // Each form's expected bars differ as follows. Categories add Eliminar while browsing.
        // Warehouses caption the last button "Atrás". Cost centres enable the check box only when
        // editing. Warehouses enable the code box when adding but not when editing, and they also
        // have the address box txtFields_2.
        const QHash<QString, Expected> expected{
            {u"frmMantSectores"_s,
             {u"Nuevo Editar Imprimir Buscar Actualizar Atras |"_s,
              u"Guardar Cancelar Atras | txtFields_1"_s,
              u"Guardar Cancelar Atras | txtFields_1"_s}},
            {u"frmMantCategorias"_s,
             {u"Nuevo Editar Imprimir Buscar Actualizar Atras Eliminar |"_s,
              u"Guardar Cancelar Atras | txtFields_1 chkDesactivado"_s,
              u"Guardar Cancelar Atras | txtFields_1 chkDesactivado"_s}},
            {u"frmMantCentrosDeCosto"_s,
             {u"Nuevo Editar Imprimir Buscar Actualizar Atras |"_s,
              u"Guardar Cancelar Atras | txtFields_1"_s,
              u"Guardar Cancelar Atras | txtFields_1 chkDesactivado"_s}},
            {u"frmMantDepositos"_s,
             {u"Nuevo Editar Imprimir Buscar Actualizar Atrás |"_s,
              u"Guardar Cancelar Atrás | txtFields_0 txtFields_1 txtFields_2"_s,
              u"Guardar Cancelar Atrás | txtFields_1 txtFields_2 chkDesactivado"_s}},
        };
        addFormRows(allForms, [&](const TestEngine &engine, const QString &form) {
            const Expected &state = expected.value(form);
            // Rows start with one stored "Central" unless they pass their own list; an empty list
            // leaves the grid without rows.
            auto row = [&](const char *name, const QStringList &steps, const QString &result,
                           const QStringList &existing = {u"Central"_s}) {
                QTest::addRow("%s: %s: %s", qPrintable(engine.name), qPrintable(form), name)
                    << engine << form << existing << steps << result;
            };
            // Editar needs a row to change: without one it stays disabled.
            QString withoutRow = state.browsing;
            // Removes "Editar" together with its trailing blank. For example, "Nuevo Editar
            // Imprimir ..." becomes "Nuevo Imprimir ...".
            withoutRow.remove(u"Editar "_s);
            row("empty list", {}, withoutRow, {});
            row("empty list, Editar", {u"Editar"_s}, withoutRow, {});
            row("empty list, Nuevo, Cancelar", {u"Nuevo"_s, u"Cancelar"_s}, withoutRow, {});
            // The test's search answer "cen" does not match "Norte", so the list empties and
            // Editar is disabled. Actualizar brings the row back and re-enables it.
            row("Buscar finds nothing", {u"Buscar"_s}, withoutRow, {u"Norte"_s});
            row("Buscar finds nothing, Actualizar", {u"Buscar"_s, u"Actualizar"_s},
                state.browsing, {u"Norte"_s});
            row("opened", {}, state.browsing);
            row("Nuevo", {u"Nuevo"_s}, state.adding);
            row("Editar", {u"Editar"_s}, state.editing);
            row("Nuevo, Cancelar", {u"Nuevo"_s, u"Cancelar"_s}, state.browsing);
            row("Editar, Cancelar", {u"Editar"_s, u"Cancelar"_s}, state.browsing);
            row("Editar, Guardar", {u"Editar"_s, u"Guardar"_s}, state.browsing);
            // An empty description is refused, so the form stays in its adding state. The test's
            // RecordingMessageSink takes the refusal message.
            row("Nuevo, Guardar refused", {u"Nuevo"_s, u"Guardar"_s}, state.adding);
            row("Buscar", {u"Buscar"_s}, state.browsing);
            row("Buscar, Actualizar, Nuevo", {u"Buscar"_s, u"Actualizar"_s, u"Nuevo"_s},
                state.adding);
        });
    }

    // Editar called without a row (as the purchase order calls the command
    // bar) leaves the form browsing: nothing could be typed to no row.
    void editarWithoutARowDoesNothing_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void editarWithoutARowDoesNothing()
    {
        QFETCH(QString, form);
        Form opened = open(form);
        // Index 1 is Editar, called directly rather than through a button, on a form with no rows.
        opened->cmdMenu_Click(1);
        QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        QVERIFY(!field(opened.get(), 1)->isEnabled());
        // Nothing is stored, so the call did not create a row either.
        QCOMPARE(stored(form), QStringList());
    }
    void commandBarFollowsTheState()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        // Rows are inserted before the form opens, so the grid loads them.
        insert(form, existing);
        RecordingMessageSink messages; // the refused Guardar's
        Form opened = open(form);
        // "cen" matches "Central" but not "Norte", which gives the two Buscar outcomes of the data
        // rows.
        answerSearchWith(*opened, u"cen"_s);
        for (const QString &step : steps)
            press(opened.get(), step);
        QCOMPARE(enabledControls(opened.get()), expected);
    }

    // ------------------------------------------------------------ Guardar

    void blankDescriptionIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QHash<QString, QString> messages{
            {u"frmMantSectores"_s, u"Debe ingresar la descripción del sector"_s},
            {u"frmMantCategorias"_s, u"Debe ingresar la descripción de la categoría"_s},
            {u"frmMantCentrosDeCosto"_s, u"Debe ingresar la descripción del Centro de Costo"_s},
            {u"frmMantDepositos"_s, u"Debe ingresar la descripción del Depósito"_s},
        };
        addFormRows(allForms, [&](const TestEngine &engine, const QString &form) {
            // Three ways to reach Guardar with no description: a new record left empty, a new
            // record of blanks only, and an existing row whose text is cleared.
            for (const auto &[name, command, typed] :
                 {std::tuple{"new, empty", u"Nuevo"_s, QString()},
                  std::tuple{"new, blanks", u"Nuevo"_s, u"   "_s},
                  std::tuple{"edited, emptied", u"Editar"_s, QString()}}) {
                QTest::addRow("%s: %s: %s", qPrintable(engine.name), qPrintable(form), name)
                    << engine << form << command << typed << messages.value(form);
            }
        });
    }
    void blankDescriptionIsRefused()
    {
        QFETCH(QString, form);
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        insert(form, {u"Central"_s});
        Form opened = open(form);
        RecordingMessageSink messages;
        if (command == u"Nuevo")
            typeNew(opened.get(), typed, u"7"_s);
        else {
            press(opened.get(), command);
            type(field(opened.get(), 1), typed);
        }
        press(opened.get(), u"Guardar"_s);

        // Exactly one message, titled with the application title. The form keeps editing with the
        // text as typed, and the table still holds only the original row.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages.constFirst().title, applicationTitle());
        QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(opened.get(), 1)->text(), typed);
        QCOMPARE(stored(form), QStringList{u"Central"_s});
    }

    void duplicateIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &form, const QString &typed,
                           const QString &message) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << form << typed << message;
            };
            row("sector, same text", u"frmMantSectores"_s, u"Bebidas"_s,
                u"El Sector ingresado ya existe."_s);
            // The duplicate check ignores letter case, so "BEBIDAS" clashes with "Bebidas".
            row("sector, other case", u"frmMantSectores"_s, u"BEBIDAS"_s,
                u"El Sector ingresado ya existe."_s);
            row("category, same text", u"frmMantCategorias"_s, u"Bebidas"_s,
                u"La Categoría ingresada ya existe."_s);
            row("category, other case", u"frmMantCategorias"_s, u"bebidas"_s,
                u"La Categoría ingresada ya existe."_s);
        }
    }
    void duplicateIsRefused()
    {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        insert(form, {u"Bebidas"_s});
        Form opened = open(form);
        RecordingMessageSink messages;
        typeNew(opened.get(), typed);
        press(opened.get(), u"Guardar"_s);

        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages.constFirst().title, u"Verifique"_s);
        QCOMPARE(messages.messages.constFirst().icon, MessageIcon::Information);
        // Still editing what was typed, so that it can be mended.
        QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(opened.get(), 1)->text(), typed);
        QCOMPARE(stored(form), QStringList{u"Bebidas"_s});
        // After Cancelar the grid still lists the single stored row; the refused record never
        // joined it.
        press(opened.get(), u"Cancelar"_s);
        QCOMPARE(listed(opened.get()), QStringList{u"Bebidas"_s});
    }

    // Two workstations add the same description at the same moment (in
    // other letter case), round after round: one stores it, the other's save
    // is told as a repeated description (the form's own message), and the
    // table holds it once.
    void sameDescriptionFromTwoWorkstations_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("column");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: sector", qPrintable(engine.name))
                << engine << u"Sectores"_s << u"SecDescripcion"_s;
            QTest::addRow("%s: category", qPrintable(engine.name))
                << engine << u"Categorias"_s << u"CatDescripcion"_s;
        }
    }
    void sameDescriptionFromTwoWorkstations()
    {
        QFETCH(TestEngine, engine);
        QFETCH(QString, command);
        QFETCH(QString, column);
        // The command name lower-cased is the table name. For example, "Sectores" gives
        // "sectores".
        const QString table = command.toLower();
        // Station 0 types the first spelling and station 1 the second; they differ only in case.
        const QStringList typed{u"Depósito central"_s, u"DEPÓSITO CENTRAL"_s};
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(ejecutar(u"DELETE FROM "_s + table));
            // Both results start as Failed, so a station that never reached `update` spoils the
            // round.
            std::vector<UpdateResult> results(2, UpdateResult::Failed);
            QStringList errors(2);
            QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &station) {
                DataEnvironment environment;
                environment.setDataSource(engine.dataSource, {});
                Command &rows = environment.command(command);
                const bool typedIn = rows.addNew()
                    && rows.setValue(column, typed.at(station.index));
                // `update` runs only after `together()`, and only for a station whose `addNew` and
                // `setValue` succeeded.
                station.together();
                if (typedIn)
                    results[size_t(station.index)] = rows.update();
                // The first error's message is kept per station and shown in the round's failure
                // text.
                if (!rows.lastErrors().isEmpty())
                    errors[station.index] = rows.lastErrors().constFirst().message;
            }));
            QList<UpdateResult> outcomes{results[0], results[1]};
            // Sorting makes the check independent of which station won. The expected list is
            // written in sorted order, so `Saved` must come before `Duplicate` in `UpdateResult`.
            std::sort(outcomes.begin(), outcomes.end());
            QVERIFY2(outcomes == (QList<UpdateResult>{UpdateResult::Saved, UpdateResult::Duplicate}),
                     qPrintable(u"round %1: %2"_s.arg(round + 1).arg(errors.join(u" / "_s))));
            // Whatever the outcomes, each round must leave exactly one row.
            QCOMPARE(filas(u"SELECT COUNT(*) FROM "_s + table), u"1"_s);
        }
    }

    void warehouseCode_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("codes");
        const QString invalid
            = u"el código del Depósito no puede ser vacío y debe contener solo dígitos"_s;
        const QString zero = u"El código del Depósito no puede ser 0"_s;
        const QString tooLong = u"El código del Depósito no puede tener más de 5 dígitos"_s;
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &code, const QString &message,
                           const QStringList &codes) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << code << message << codes;
            };
            // Empty text, letters, a trailing letter, a sign and a decimal point all get the same
            // message. Zero is refused however many zeros are typed. Six digits are too many. Code
            // 1 clashes with the inserted warehouse.
            row("empty", u""_s, invalid, {u"1"_s});
            row("letters", u"abc"_s, invalid, {u"1"_s});
            row("digits then a letter", u"12a"_s, invalid, {u"1"_s});
            row("negative", u"-3"_s, invalid, {u"1"_s});
            row("decimal", u"1.5"_s, invalid, {u"1"_s});
            row("zero", u"0"_s, zero, {u"1"_s});
            row("zeros", u"000"_s, zero, {u"1"_s});
            row("six digits", u"123456"_s, tooLong, {u"1"_s});
            row("code of another warehouse", u"1"_s, u"El Depósito ingresado ya existe."_s,
                {u"1"_s});
            // Blanks around the digits are accepted and the code is stored as "7". Five nines is
            // the largest accepted code.
            row("blanks around", u" 7 "_s, QString(), {u"1"_s, u"7"_s});
            row("five digits", u"99999"_s, QString(), {u"1"_s, u"99999"_s});
        }
    }
    void warehouseCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QStringList, codes);
        insert(u"frmMantDepositos"_s, {u"Central"_s});
        Form opened = open(u"frmMantDepositos"_s);
        RecordingMessageSink messages;
        // The save's own checks, behind the typing limit.
        field(opened.get(), 0)->setValidator(nullptr);
        typeNew(opened.get(), u"Norte"_s, code);
        press(opened.get(), u"Guardar"_s);

        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Codes are read as text in key order. A refused save leaves only "1".
        QCOMPARE(stored(u"frmMantDepositos"_s, u"DepId"_s), codes);
        // A successful save returns to browsing; any refusal keeps the form editing what was
        // typed.
        QCOMPARE(opened->estadoFormulario(), message.isEmpty()
                                                 ? EstadoFormulario::EstadoConsulta
                                                 : EstadoFormulario::EstadoEdicion);
    }

    void textLongerThanItsColumnIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QHash<QString, QString> messages{
            {u"frmMantSectores"_s,
             u"La descripción del sector no puede tener más de 50 caracteres"_s},
            {u"frmMantCategorias"_s,
             u"La descripción de la categoría no puede tener más de 50 caracteres"_s},
            {u"frmMantCentrosDeCosto"_s,
             u"La descripción del Centro de Costo no puede tener más de 50 caracteres"_s},
            {u"frmMantDepositos"_s,
             u"El nombre del Depósito no puede tener más de 50 caracteres"_s},
        };
        addFormRows(allForms, [&](const TestEngine &engine, const QString &form) {
            // The description box is index 1. Fifty-one plain letters are one over the limit.
            QTest::addRow("%s: %s: 51 letters", qPrintable(engine.name), qPrintable(form))
                << engine << form << 1 << QString(51, u'x') << messages.value(form);
            // Fifty characters of two bytes each fit the column on every engine.
            QTest::addRow("%s: %s: 50 accented letters", qPrintable(engine.name), qPrintable(form))
                << engine << form << 1 << QString(50, u'ñ') << QString();
        });
        // Warehouses also limit their address, which is box 2 and column DepDireccion.
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: warehouse address of 51", qPrintable(engine.name))
                << engine << u"frmMantDepositos"_s << 2 << QString(51, u'x')
                << u"La dirección del Depósito no puede tener más de 50 caracteres"_s;
        }
    }
    // The save's own check, behind the typing limit: set aside here, as a
    // text longer than the column may still reach a box.
    void textLongerThanItsColumnIsRefused()
    {
        QFETCH(QString, form);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Form opened = open(form);
        RecordingMessageSink messages;
        field(opened.get(), box)->setValidator(nullptr);
        // Box 1 takes the long text as the description. Otherwise the description is "Norte" and
        // the long text goes into the other box.
        typeNew(opened.get(), box == 1 ? typed : u"Norte"_s);
        if (box != 1)
            type(field(opened.get(), box), typed);
        press(opened.get(), u"Guardar"_s);

        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // No rows were inserted first, so a refused save leaves an empty list and an accepted one
        // leaves just the typed text.
        QCOMPARE(stored(form, box == 2 ? u"DepDireccion"_s : QString()),
                 message.isEmpty() ? QStringList{typed} : QStringList());
    }

    // Typing and pasting stop at what the column holds; a longer text the
    // program puts in a box is shown whole, and typing cannot make it longer.
    void typingStopsAtTheColumnsLength_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("letter");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s: description", qPrintable(engine.name), qPrintable(form))
                << engine << form << 1 << 50 << QChar(u'ñ');
        });
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: warehouse code", qPrintable(engine.name))
                << engine << u"frmMantDepositos"_s << 0 << 5 << QChar(u'7');
            QTest::addRow("%s: warehouse address", qPrintable(engine.name))
                << engine << u"frmMantDepositos"_s << 2 << 50 << QChar(u'x');
        }
    }
    void typingStopsAtTheColumnsLength()
    {
        QFETCH(QString, form);
        QFETCH(int, box);
        QFETCH(int, length);
        QFETCH(QChar, letter);
        Form opened = open(form);
        press(opened.get(), u"Nuevo"_s);
        QLineEdit *typed = field(opened.get(), box);
        // Three characters over the limit are typed and only `length` survive. For example, 53 "ñ"
        // in a description leave 50.
        type(typed, QString(length + 3, letter));
        QCOMPARE(typed->text(), QString(length, letter));

        // Pasted: what fits, at the cursor.
        type(typed, u"12"_s);
        typed->setCursorPosition(1);
        // The box holds "12" and has room for `length - 2` more characters, which are inserted at
        // position 1. For the 5-digit code this gives "1", "999" and "2".
        typed->insert(QString(length, u'9'));
        QCOMPARE(typed->text(), u'1' + QString(length - 2, u'9') + u'2');

        // The program's own text is never cut, and typing stops where it ends.
        const QString loaded(length + 10, u'8');
        // `setText` keeps a text 10 over the limit whole, because the limit is enforced on typing
        // rather than on what the program sets.
        typed->setText(loaded);
        QCOMPARE(typed->text(), loaded);
        QTest::keyClick(typed, Qt::Key_End);
        QTest::keyClicks(typed, u"1"_s);
        QCOMPARE(typed->text(), loaded);
        // Backspace shortens the text to `length + 9` characters. The two keys typed after it add
        // nothing, because the text is still over the limit.
        QTest::keyClick(typed, Qt::Key_Backspace);
        QTest::keyClicks(typed, u"12"_s);
        QCOMPARE(typed->text(), loaded.left(length + 9));
    }

    // A row that another workstation deleted while it was being edited.
    void failedSaveIsReportedAndKeepsTheEdit_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void failedSaveIsReportedAndKeepsTheEdit()
    {
        QFETCH(QString, form);
        insert(form, {u"Central"_s});
        Form opened = open(form);
        RecordingMessageSink messages;
        press(opened.get(), u"Editar"_s);
        type(field(opened.get(), 1), u"Centro"_s);
        // Every row is deleted after Editar, so the row being saved no longer exists.
        QVERIFY(ejecutar(u"DELETE FROM "_s + tableOf(form).table));
        press(opened.get(), u"Guardar"_s);

        // A single message, which must mention "ya no existe". The edit stays open with "Centro"
        // still typed.
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.texts().constFirst().contains(u"ya no existe"_s),
                 qPrintable(messages.texts().constFirst()));
        QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(opened.get(), 1)->text(), u"Centro"_s);
    }

    // A new record and an edited one: whichever statement of Guardar the
    // database refuses, nothing is stored, one message is shown and the form
    // keeps what was typed; the run that goes through stores it once.
    void everyStatementOfASaveMayFail_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("editing");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            for (const bool editing : {false, true})
                QTest::addRow("%s: %s, %s", qPrintable(engine.name), qPrintable(form),
                              editing ? "edited" : "new")
                    << engine << form << editing;
        });
    }
    void everyStatementOfASaveMayFail()
    {
        QFETCH(QString, form);
        QFETCH(bool, editing);
        // "Mate" exists beforehand, so an edit turns it into "Zapallo" and a new record adds
        // "Zapallo" after it.
        insert(form, {u"Mate"_s});
        Form opened = open(form);
        RecordingMessageSink messages;
        if (editing) {
            press(opened.get(), u"Editar"_s);
            type(field(opened.get(), 1), u"Zapallo"_s);
        } else {
            typeNew(opened.get(), u"Zapallo"_s);
        }
        // The bound forms write through the data environment's connection;
        // the cost centres through a saved query, whose refusal shows the
        // boxes of EjecutarConsulta.
        const bool bound = boundForms.contains(form);
        QString error;
        DatabaseConnection *connection = bound ? m_environment->connection(&error)
                                               : ConexionPrincipal();
        QVERIFY2(connection, qPrintable(error));
        // The lambda runs once for each statement being refused and then once more. Each run
        // checks that the form is still editing with "Zapallo" before pressing Guardar again.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            *connection,
            [&] {
                QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoEdicion);
                QCOMPARE(field(opened.get(), 1)->text(), u"Zapallo"_s);
                press(opened.get(), u"Guardar"_s);
            },
            {}, bound ? RefusalBoxes::One : RefusalBoxes::AtLeastOne);
        // After the runs, "Zapallo" is stored exactly once: in place of "Mate" for an edit, or
        // beside it for a new record.
        QCOMPARE(stored(form), editing ? QStringList{u"Zapallo"_s}
                                       : (QStringList{u"Mate"_s, u"Zapallo"_s}));
        QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoConsulta);
    }

    // After Guardar the list is in its order and its first row is shown, not
    // the saved one.
    void savedRowIsStoredAndTheFirstRowShown_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void savedRowIsStoredAndTheFirstRowShown()
    {
        QFETCH(QString, form);
        insert(form, {u"Mate"_s});
        Form opened = open(form);
        typeNew(opened.get(), u"Zapallo"_s);
        press(opened.get(), u"Guardar"_s);

        QCOMPARE(stored(form), (QStringList{u"Mate"_s, u"Zapallo"_s}));
        QCOMPARE(listed(opened.get()), (QStringList{u"Mate"_s, u"Zapallo"_s}));
        // After saving, row 0 is current and the box shows "Mate", not the "Zapallo" just saved.
        QCOMPARE(grid(opened.get())->currentIndex().row(), 0);
        QCOMPARE(field(opened.get(), 1)->text(), u"Mate"_s);
    }

    // The grid's current row is the record Editar changes.
    void editingChangesTheChosenRow_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void editingChangesTheChosenRow()
    {
        QFETCH(QString, form);
        insert(form, {u"Alfa"_s, u"Beta"_s, u"Gamma"_s});
        Form opened = open(form);
        QTableView *list = grid(opened.get());
        // Picks Beta's cell in the column shown first and clicks its centre, which makes Beta the
        // current row and loads it into the boxes.
        const QModelIndex beta = list->model()->index(1, list->horizontalHeader()->logicalIndex(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(beta).center());
        QCOMPARE(field(opened.get(), 1)->text(), u"Beta"_s);
        press(opened.get(), u"Editar"_s);
        type(field(opened.get(), 1), u"Beta bis"_s);
        press(opened.get(), u"Guardar"_s);

        QCOMPARE(stored(form), (QStringList{u"Alfa"_s, u"Beta bis"_s, u"Gamma"_s}));
    }

    void deactivationIsStored_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("startDeactivated");
        addFormRows({u"frmMantCategorias"_s, u"frmMantCentrosDeCosto"_s, u"frmMantDepositos"_s},
                    [](const TestEngine &engine, const QString &form) {
                        // "ticked" starts with the flag at 0, so the click ticks it; "unticked"
                        // starts at 1.
                        const QByteArray row = engine.name.toUtf8() + ": " + form.toUtf8();
                        QTest::addRow("%s: ticked", row.constData()) << engine << form << false;
                        QTest::addRow("%s: unticked", row.constData()) << engine << form << true;
                    });
    }
    void deactivationIsStored()
    {
        QFETCH(QString, form);
        QFETCH(bool, startDeactivated);
        insert(form, {u"Central"_s});
        // Sets the flag on every row; there is only the one inserted row.
        QVERIFY(ejecutar(u"UPDATE %1 SET %2 = ?"_s.arg(tableOf(form).table, flagOf(form)),
                    {startDeactivated ? 1 : 0}));
        Form opened = open(form);
        QCOMPARE(flag(opened.get())->isChecked(), startDeactivated);
        press(opened.get(), u"Editar"_s);
        flag(opened.get())->click();
        press(opened.get(), u"Guardar"_s);

        // The stored flag reads as text and flips from 1 to 0 or from 0 to 1. The box shows the
        // new state after the save.
        QCOMPARE(stored(form, flagOf(form)), QStringList{startDeactivated ? u"0"_s : u"1"_s});
        QCOMPARE(flag(opened.get())->isChecked(), !startDeactivated);
    }

    // Cost centres and warehouses are created active, whatever row the check
    // box showed when Nuevo was pressed.
    void newRowIsActive_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows({u"frmMantCentrosDeCosto"_s, u"frmMantDepositos"_s},
                    [](const TestEngine &engine, const QString &form) {
                        QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form))
                            << engine << form;
                    });
    }
    void newRowIsActive()
    {
        QFETCH(QString, form);
        insert(form, {u"Central"_s});
        // Every existing row is marked deactivated, so the check box shows ticked when Nuevo is
        // pressed.
        QVERIFY(ejecutar(u"UPDATE %1 SET %2 = 1"_s.arg(tableOf(form).table, flagOf(form))));
        Form opened = open(form);
        typeNew(opened.get(), u"Norte"_s);
        press(opened.get(), u"Guardar"_s);

        // In key order the existing row comes first and stays "1", and the new row is "0". A
        // warehouse's new code is "90", which sorts after 1.
        QCOMPARE(stored(form, flagOf(form)), (QStringList{u"1"_s, u"0"_s}));
    }

    // ------------------------------------------------------------ leaving edits

    void nuevoThenCancelarLeavesNoRow_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void nuevoThenCancelarLeavesNoRow()
    {
        QFETCH(QString, form);
        insert(form, {u"Alfa"_s, u"Beta"_s});
        Form opened = open(form);
        typeNew(opened.get(), u"Gamma"_s);
        press(opened.get(), u"Cancelar"_s);

        // Neither the table nor the grid gains the cancelled "Gamma".
        QCOMPARE(stored(form), (QStringList{u"Alfa"_s, u"Beta"_s}));
        QCOMPARE(listed(opened.get()), (QStringList{u"Alfa"_s, u"Beta"_s}));
    }

    void atrasWhileEditingStoresNothing_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void atrasWhileEditingStoresNothing()
    {
        QFETCH(QString, form);
        insert(form, {u"Alfa"_s});
        Form opened = open(form);
        press(opened.get(), u"Editar"_s);
        type(field(opened.get(), 1), u"Omega"_s);
        // Button index 7 is Atras; clicking it closes the window.
        commandButton(opened.get(), 7)->click(); // Atras
        QVERIFY(!opened->isVisible());
        QCOMPARE(stored(form), QStringList{u"Alfa"_s});
        // Whoever reads the command next finds no pending change.
        if (boundForms.contains(form)) {
            // `mid(7)` drops "frmMant", leaving the shared command name: "Sectores", "Categorias"
            // or "Depositos".
            Command &command = m_environment->command(form.mid(7));
            QCOMPARE(command.editMode(), Command::EditMode::None);
            // The command's first row still reads "Alfa", not the "Omega" that was typed.
            QCOMPARE(command.value(0, tableOf(form).description).toString(), u"Alfa"_s);
        }
    }

    // Escape while typing an entry asks first: agreed, it cancels the entry
    // and the window stays open; declined, the entry stays as typed. While
    // browsing Escape closes the window without a word.
    void escapeWhileEditingAsksFirst_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("command");
        QTest::addColumn<MessageAnswer>("answer");
        addFormRows(allForms, [](const TestEngine &engine, const QString &form) {
            const QByteArray name = engine.name.toUtf8() + ": " + form.toUtf8();
            QTest::addRow("%s: Nuevo, agreed", name.constData())
                << engine << form << u"Nuevo"_s << MessageAnswer::Yes;
            QTest::addRow("%s: Nuevo, declined", name.constData())
                << engine << form << u"Nuevo"_s << MessageAnswer::No;
            QTest::addRow("%s: Editar, agreed", name.constData())
                << engine << form << u"Editar"_s << MessageAnswer::Yes;
            QTest::addRow("%s: Editar, declined", name.constData())
                << engine << form << u"Editar"_s << MessageAnswer::No;
            QTest::addRow("%s: browsing", name.constData())
                << engine << form << QString() << MessageAnswer::Ok;
        });
    }
    void escapeWhileEditingAsksFirst()
    {
        QFETCH(QString, form);
        QFETCH(QString, command);
        QFETCH(MessageAnswer, answer);
        insert(form, {u"Alfa"_s});
        Form opened = open(form);
        RecordingMessageSink messages;
        // The one queued answer is used by the confirmation; rows that expect no question queue
        // `Ok`.
        messages.answers = {answer};
        if (command == u"Nuevo")
            typeNew(opened.get(), u"Omega"_s);
        else if (command == u"Editar") {
            press(opened.get(), command);
            type(field(opened.get(), 1), u"Omega"_s);
        }
        // Where the key goes: the box being typed in, or the window itself.
        QTest::keyClick(command.isEmpty() ? static_cast<QWidget *>(opened.get())
                                          : field(opened.get(), 1),
                        Qt::Key_Escape);

        QCOMPARE(stored(form), QStringList{u"Alfa"_s});
        // Browsing, Escape closes the form with no message.
        if (command.isEmpty()) {
            QVERIFY(!opened->isVisible());
            QCOMPARE(messages.texts(), QStringList());
            return;
        }
        QCOMPARE(messages.texts(),
                 QStringList{u"¿Desea cancelar la operación? Se perderán los datos ingresados."_s});
        // A single Yes/No question is asked, and the window stays open whatever the answer.
        QCOMPARE(messages.messages.constFirst().buttons, MessageButtons::YesNo);
        QVERIFY(opened->isVisible());
        if (answer == MessageAnswer::Yes) {
            QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoConsulta);
            QCOMPARE(listed(opened.get()), QStringList{u"Alfa"_s});
        } else {
            QCOMPARE(opened->estadoFormulario(), EstadoFormulario::EstadoEdicion);
            QCOMPARE(field(opened.get(), 1)->text(), u"Omega"_s);
            press(opened.get(), u"Guardar"_s);
            // Declined, the entry is still live and Guardar stores it: beside "Alfa" for Nuevo, or
            // in its place for Editar.
            QCOMPARE(sorted(stored(form)), command == u"Nuevo"
                                               ? (QStringList{u"Alfa"_s, u"Omega"_s})
                                               : QStringList{u"Omega"_s});
        }
    }

    // ------------------------------------------------------------ Buscar

    void searchTakesTextAsCharacters_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("found");
        // The expected result when every row is listed, sorted as the test sorts the grid. The
        // empty and cancelled answers both expect it.
        const QStringList everything = sorted(
            {u"O'Higgins"_s, u"Descuento 50%"_s, u"Descuento 500"_s, u"Caja_1"_s, u"Caja21"_s,
             u"Uno!dos"_s, u"Uno dos"_s, u"C:\\temp"_s, u"C:temp"_s});
        addFormRows(allForms, [&](const TestEngine &engine, const QString &form) {
            auto row = [&](const char *name, std::optional<QString> answer,
                           const QStringList &found) {
                QTest::addRow("%s: %s: %s", qPrintable(engine.name), qPrintable(form), name)
                    << engine << form << answer << found;
            };
            // Each row must match only its own entry. For example, "50%" must not match "Descuento
            // 500", "_1" must not match "Caja21", "o!d" must not match "Uno dos" and ":\\" must
            // not match "C:temp".
            row("apostrophe", u"o'hig"_s, {u"O'Higgins"_s});
            row("percent sign", u"50%"_s, {u"Descuento 50%"_s});
            row("underscore", u"_1"_s, {u"Caja_1"_s});
            row("escape character", u"o!d"_s, {u"Uno!dos"_s});
            row("backslash", u":\\"_s, {u"C:\\temp"_s});
            // The search ignores letter case and the blanks around the answer, so "  caja_  "
            // finds only "Caja_1".
            row("other letter case", u"DESCUENTO"_s, {u"Descuento 50%"_s, u"Descuento 500"_s});
            row("blanks around", u"  caja_  "_s, {u"Caja_1"_s});
            row("nothing matches", u"zzz"_s, {});
            row("empty answer", u""_s, everything);
            row("cancelled", std::nullopt, everything);
        });
    }
    void searchTakesTextAsCharacters()
    {
        QFETCH(QString, form);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, found);
        insert(form, {u"O'Higgins"_s, u"Descuento 50%"_s, u"Descuento 500"_s, u"Caja_1"_s,
                      u"Caja21"_s, u"Uno!dos"_s, u"Uno dos"_s, u"C:\\temp"_s, u"C:temp"_s});
        Form opened = open(form);
        answerSearchWith(*opened, answer);
        press(opened.get(), u"Buscar"_s);
        QCOMPARE(sorted(listed(opened.get())), found);
    }

    // A bound form leaves its search on the command it shares with its report
    // and the next opening, until Actualizar.
    void searchStaysOnTheCommandUntilActualizar_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows(boundForms, [](const TestEngine &engine, const QString &form) {
            QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form)) << engine << form;
        });
    }
    void searchStaysOnTheCommandUntilActualizar()
    {
        QFETCH(QString, form);
        insert(form, {u"Central"_s, u"Norte"_s, u"Centro"_s});
        {
            Form opened = open(form);
            answerSearchWith(*opened, u"Cen"_s);
            press(opened.get(), u"Buscar"_s);
            opened->close();
        }
        Form reopened = open(form);
        QCOMPARE(sorted(listed(reopened.get())), (QStringList{u"Central"_s, u"Centro"_s}));
        // Actualizar drops the search, and the full list comes back in description order.
        press(reopened.get(), u"Actualizar"_s);
        QCOMPARE(listed(reopened.get()), (QStringList{u"Central"_s, u"Centro"_s, u"Norte"_s}));
    }

    // ------------------------------------------------------------ header sorting

    void headerSortTurnsAndKeepsTheSearch_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("order");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &search, const QList<int> &clicks,
                           const QStringList &order) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << search << clicks << order;
            };
            // Stored in this order: beta, Álamo, alfa, Zeta.
            row("opened: Spanish order, case aside", {}, {},
                {u"Álamo"_s, u"alfa"_s, u"beta"_s, u"Zeta"_s});
            // On the code column the first click sorts descending, and each further click on it
            // reverses the order. On the description column the first click sorts ascending.
            row("first column first: descending", {}, {0},
                {u"Zeta"_s, u"alfa"_s, u"Álamo"_s, u"beta"_s});
            row("same column again: ascending", {}, {0, 0},
                {u"beta"_s, u"Álamo"_s, u"alfa"_s, u"Zeta"_s});
            row("same column a third time: descending", {}, {0, 0, 0},
                {u"Zeta"_s, u"alfa"_s, u"Álamo"_s, u"beta"_s});
            row("another column: ascending", {}, {1},
                {u"Álamo"_s, u"alfa"_s, u"beta"_s, u"Zeta"_s});
            row("another column twice: descending", {}, {1, 1},
                {u"Zeta"_s, u"beta"_s, u"alfa"_s, u"Álamo"_s});
            // Moving from one column to another starts the new column ascending.
            row("back to the first column: ascending", {}, {1, 0},
                {u"beta"_s, u"Álamo"_s, u"alfa"_s, u"Zeta"_s});
            // The search for "L" keeps only "alfa" and "Álamo". Two clicks on the description put
            // them in descending order, and the search survives the sorting.
            row("after a search", u"L"_s, {1, 1}, {u"alfa"_s, u"Álamo"_s});
        }
    }
    void headerSortTurnsAndKeepsTheSearch()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, order);
        insert(u"frmMantCentrosDeCosto"_s, {u"beta"_s, u"Álamo"_s, u"alfa"_s, u"Zeta"_s});
        ListaOrdenable list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        if (!search.isEmpty()) {
            answerSearchWith(list, search);
            press(&list, u"Buscar"_s);
        }
        QHeaderView *header = grid(&list)->horizontalHeader();
        for (int column : clicks) {
            // Clicks the middle of the section, in viewport coordinates, so the click lands on the
            // intended column.
            const QPoint middle(header->sectionViewportPosition(column)
                                    + header->sectionSize(column) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        }
        QCOMPARE(listed(&list), order);
    }

    // ------------------------------------------------------------ Eliminar

    void bulkDeleteTakesUnusedDeactivatedCategories_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("remaining");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: confirmed", qPrintable(engine.name))
                << engine << MessageAnswer::Yes << QStringList{u"Activa"_s, u"Usada"_s};
            QTest::addRow("%s: declined", qPrintable(engine.name))
                << engine << MessageAnswer::No
                << QStringList{u"Activa"_s, u"Libre"_s, u"Usada"_s};
        }
    }
    void bulkDeleteTakesUnusedDeactivatedCategories()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, remaining);
        insert(u"frmMantCategorias"_s, {u"Activa"_s, u"Libre"_s, u"Usada"_s});
        // "Libre" and "Usada" are deactivated, and "Usada" has a product, so confirming deletes
        // only "Libre".
        QVERIFY(ejecutar(u"UPDATE categorias SET CatDesactivada = 1 "
                    "WHERE CatDescripcion <> 'Activa'"_s));
        QVERIFY(ejecutar(u"INSERT INTO productos (ProDescripcion, CatId) "
                    "SELECT 'Yerba', CatId FROM categorias WHERE CatDescripcion = 'Usada'"_s));
        // A product without a category must not keep the others.
        QVERIFY(ejecutar(u"INSERT INTO productos (ProDescripcion) VALUES ('Sin categoría')"_s));
        Form opened = open(u"frmMantCategorias"_s);
        RecordingMessageSink messages;
        messages.answers = {answer};
        press(opened.get(), u"Eliminar"_s);

        QCOMPARE(sorted(stored(u"frmMantCategorias"_s)), remaining);
        QCOMPARE(listed(opened.get()), remaining);
        // The question is always asked. "Listo" is added only when the delete was confirmed.
        QStringList expected{u"¿Confirma que desea eliminar las Categorías desactivadas?"_s};
        if (answer == MessageAnswer::Yes)
            expected.append(u"Listo. Puede que tenga que oprimir el botón Actualizar para ver "
                            "reflejados los cambios."_s);
        QCOMPARE(messages.texts(), expected);
    }

    // The bulk delete is one transaction: a refused begin, delete or commit
    // deletes nothing, and is told instead of "Listo".
    void bulkDeleteThatFailsIsToldWithoutListo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("refused");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: begin", qPrintable(engine.name)) << engine << 1;
            QTest::addRow("%s: delete", qPrintable(engine.name)) << engine << 2;
            QTest::addRow("%s: commit", qPrintable(engine.name)) << engine << 3;
        }
    }
    void bulkDeleteThatFailsIsToldWithoutListo()
    {
        QFETCH(int, refused);
        insert(u"frmMantCategorias"_s, {u"Activa"_s, u"Libre"_s});
        QVERIFY(ejecutar(u"UPDATE categorias SET CatDesactivada = 1 "
                         "WHERE CatDescripcion = 'Libre'"_s));
        Form opened = open(u"frmMantCategorias"_s);
        RecordingMessageSink messages;
        messages.answers = {MessageAnswer::Yes};
        {
            // While `failure` lives, the `refused`-th statement on the main connection is refused.
            // `fired` confirms that the delete reached that statement.
            StatementFailure failure(*ConexionPrincipal(), refused);
            press(opened.get(), u"Eliminar"_s);
            QVERIFY(failure.fired());
        }
        QCOMPARE(sorted(stored(u"frmMantCategorias"_s)), (QStringList{u"Activa"_s, u"Libre"_s}));
        // The message ends with the refused statement's own error text, numbered from 1 for begin
        // to 3 for commit.
        QCOMPARE(messages.texts(),
                 (QStringList{u"¿Confirma que desea eliminar las Categorías desactivadas?"_s,
                              u"La base de datos no pudo completar la operación. No se guardó "
                              "nada.\n\nError número: 0\nSentencia %1 rechazada a propósito."_s
                                  .arg(refused)}));
    }

    // Rows carry the engine only; this test does not open a form.
    void bulkDeleteIsOneTransaction_data() { test::addEngineRows(); }
    void bulkDeleteIsOneTransaction()
    {
        insert(u"frmMantCategorias"_s, {u"Activa"_s, u"Libre"_s, u"Otra"_s});
        QVERIFY(ejecutar(u"UPDATE categorias SET CatDesactivada = 1 "
                         "WHERE CatDescripcion <> 'Activa'"_s));
        RecordingMessageSink messages;
        // Calls the delete directly, refusing each statement in turn and then letting a final run
        // through. Only the active category may remain.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(*ConexionPrincipal(),
                                             [] { eliminarCategoriasDesactivadas(); });
        QCOMPARE(sorted(stored(u"frmMantCategorias"_s)), QStringList{u"Activa"_s});
    }

    // ------------------------------------------------------------ Imprimir

    void printWithoutItsReportSaysSo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        addFormRows({u"frmMantSectores"_s, u"frmMantDepositos"_s},
                    [](const TestEngine &engine, const QString &form) {
                        QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(form))
                            << engine << form;
                    });
    }
    void printWithoutItsReportSaysSo()
    {
        QFETCH(QString, form);
        Form opened = open(form);
        RecordingMessageSink messages;
        // No report is registered under these forms' names here, so Imprimir reports that the
        // report is unavailable.
        press(opened.get(), u"Imprimir"_s);
        QCOMPARE(messages.texts(), QStringList{u"El reporte no está disponible."_s});
    }

    void printHandsTheListedRowsToTheReport_data() { test::addEngineRows(); }
    void printHandsTheListedRowsToTheReport()
    {
        // Registers the stub as the cost-centre report before printing, then resets its static
        // counters.
        FormRegistry::instance().registerForm(u"dtrCentrosDeCosto"_s,
                                              [] { return new ReporteDePrueba; });
        ReporteDePrueba::shown = 0;
        ReporteDePrueba::handedOver.clear();
        insert(u"frmMantCentrosDeCosto"_s, {u"Ventas"_s, u"Compras"_s, u"Depósito"_s});
        Form opened = open(u"frmMantCentrosDeCosto"_s);
        // "as" matches "Ventas" and "Compras" but not "Depósito", so only those two are handed
        // over.
        answerSearchWith(*opened, u"as"_s);
        press(opened.get(), u"Buscar"_s);
        press(opened.get(), u"Imprimir"_s);
        // Closes the report if the registry hands one back.
        if (QWidget *report = FormRegistry::instance().openForm(u"dtrCentrosDeCosto"_s))
            report->close();

        QCOMPARE(ReporteDePrueba::shown, 1);
        QCOMPARE(sorted(ReporteDePrueba::handedOver), (QStringList{u"Compras"_s, u"Ventas"_s}));
    }

    // ------------------------------------------------------------ Yes/No

    // The deactivation column reads "Si" or "No" in the language of its form:
    // the chosen one in a form that translates (as the products grid and the
    // reports show it), Spanish in a form that keeps its texts Spanish.
    void deactivationColumnReadsYesOrNo_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("shown");
        addFormRows({u"frmMantCategorias"_s, u"frmMantCentrosDeCosto"_s, u"frmMantDepositos"_s},
                    [](const TestEngine &engine, const QString &form) {
                        const QByteArray row = engine.name.toUtf8() + ": " + form.toUtf8();
                        // The warehouses' form is translated; the others keep Spanish.
                        const bool traducido = form == u"frmMantDepositos"_s;
                        // Language 1 is Spanish, 2 English and 4 French. Values follow key order:
                        // "Alfa" reads "No" and the deactivated "Beta" reads "Si" or its
                        // translation.
                        QTest::addRow("%s: Spanish", row.constData())
                            << engine << form << 1 << QStringList{u"No"_s, u"Si"_s};
                        QTest::addRow("%s: English", row.constData())
                            << engine << form << 2
                            << (traducido ? QStringList{u"No"_s, u"Yes"_s}
                                          : QStringList{u"No"_s, u"Si"_s});
                        QTest::addRow("%s: French", row.constData())
                            << engine << form << 4
                            << (traducido ? QStringList{u"Non"_s, u"Oui"_s}
                                          : QStringList{u"No"_s, u"Si"_s});
                    });
    }
    void deactivationColumnReadsYesOrNo()
    {
        QFETCH(QString, form);
        QFETCH(int, idioma);
        QFETCH(QStringList, shown);
        insert(form, {u"Alfa"_s, u"Beta"_s});
        QVERIFY(ejecutar(u"UPDATE %1 SET %2 = 1 WHERE %3 = 'Beta'"_s.arg(
            tableOf(form).table, flagOf(form), tableOf(form).description)));
        estado().IdiomaActual = idioma;
        Form opened = open(form);
        const QTableView *view = grid(opened.get());
        const QHeaderView *header = view->horizontalHeader();
        int column = -1; // the last column shown
        // Walks the visual order and keeps the last section that is not hidden.
        for (int visual = 0; visual < header->count(); ++visual) {
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                column = header->logicalIndex(visual);
        }
        QStringList flags;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            flags.append(view->model()->index(row, column).data().toString());
        QCOMPARE(flags, shown);
    }

    // ------------------------------------------------------------ Enter, texts

    void enterMovesToTheNextBox_data() { test::addEngineRows(); }
    void enterMovesToTheNextBox()
    {
        Form opened = open(u"frmMantDepositos"_s);
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened.get()));
        press(opened.get(), u"Nuevo"_s);
        // Nuevo puts the focus in the code box, and Return moves it to the description box.
        QCOMPARE(QApplication::focusWidget(), field(opened.get(), 0));
        QTest::keyClick(field(opened.get(), 0), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field(opened.get(), 1));
    }

    // Only the warehouse form translates; the others keep their Spanish and
    // name the application in their caption.
    void warehouseFormSpeaksTheChosenLanguage_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("texts");
        // Only the first engine is used, since the texts do not depend on the engine.
        const TestEngine sqlite = test::testEngines().constFirst();
        const QString spanishSectors = u"Mantenimiento de Sectores - "_s + applicationTitle();
        QTest::newRow("English") << sqlite << 2 << u"frmMantDepositos"_s
                                 << QStringList{u"Warehouse maintenance"_s, u"Name:"_s, u"New"_s,
                                                u"Save the changes"_s, u"Back"_s,
                                                u"WAREHOUSE LIST"_s,
                                                u"Code Name Address Deactivated"_s,
                                                u"Desactivado:"_s,
                                                u"The warehouse code cannot be empty and must "
                                                "contain only digits"_s};
        // Language 6 gives the Spanish of Spain, where the warehouse wording differs and the last
        // button reads "Volver".
        QTest::newRow("Spanish of Spain") << sqlite << 6 << u"frmMantDepositos"_s
                                          << QStringList{u"Mantenimiento de almacenes"_s,
                                                         u"Nombre:"_s, u"Nuevo"_s,
                                                         u"Guardar los cambios"_s, u"Volver"_s,
                                                         u"LISTA DE ALMACENES"_s,
                                                         u"Código Nombre Dirección Desactivado"_s,
                                                         u"Desactivado:"_s,
                                                         u"El código del almacén no puede estar "
                                                         "vacío y debe contener solo dígitos"_s};
        QTest::newRow("sectors in English") << sqlite << 2 << u"frmMantSectores"_s
                                            << QStringList{spanishSectors, u"Descripción:"_s,
                                                           u"Nuevo"_s, u"Guardar los cambios"_s,
                                                           u"Atras"_s, u"LISTA DE SECTORES"_s,
                                                           u"Código Descripción"_s, QString(),
                                                           u"Debe ingresar la descripción del "
                                                           "sector"_s};
    }
    void warehouseFormSpeaksTheChosenLanguage()
    {
        QFETCH(int, idioma);
        QFETCH(QString, form);
        QFETCH(QStringList, texts);
        estado().IdiomaActual = idioma;
        Form opened = open(form);
        QStringList headers;
        const QHeaderView *header = grid(opened.get())->horizontalHeader();
        // Visible header captions in visual order, joined by blanks for the comparison.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                headers.append(header->model()->headerData(logical, Qt::Horizontal).toString());
        }
        RecordingMessageSink messages;
        // Nuevo then Guardar with nothing typed raises the form's first check message. For
        // warehouses that is the code check; for sectors it is the description check.
        commandButton(opened.get(), 0)->click(); // Nuevo
        commandButton(opened.get(), 2)->click(); // Guardar
        // The title, label, button captions and tooltip, list caption, headers, check box text and
        // first message, in the same order as the expected list. A form without a check box
        // contributes an empty string.
        const QStringList shown{
            opened->windowTitle(),
            opened->findChild<QLabel *>(u"lblLabels_1"_s)->text(),
            commandButton(opened.get(), 0)->text(),
            commandButton(opened.get(), 2)->toolTip(),
            commandButton(opened.get(), 7)->text(),
            opened->findChild<QLabel *>(u"lblLista"_s)->text(),
            headers.join(u' '),
            flag(opened.get()) ? flag(opened.get())->text() : QString(),
            messages.texts().value(0),
        };
        QCOMPARE(shown, texts);
    }
};

// Classes with Q_OBJECT defined in this .cpp need the generated moc file included after the test
// entry point.
PEXALO_TEST_MAIN(TestMantenimiento)
#include "tst_mantenimiento.moc"
