// The contacts form driven as a user drives it, on every engine: the command
// bar for each user and list, what Guardar stores from each box and the
// relation combo, where typing stops in each box and the over-long texts the
// save still refuses, what fills and empties the
// boxes, searching for LIKE's own characters, the list's orders, the relation
// kinds offered, a read-only user through the buttons and through the entry
// other forms call, and the printed list.
#include "support/FormDriver.h"
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "catalogue/contactos/frmMantContactos.h"
#include "data/Conexiones.h"
#include "forms/Controles.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "reports/ReportViewer.h"
#include "reports/layouts/CatalogueLayouts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QTableView>

#include <memory>
#include <optional>

// Data-driven Qt Test cases run frmMantContactos once per engine from testEngines(), each row
// naming its engine. initTestCase installs the schema on every engine once and registers the
// printed report's viewer. init then opens that engine's connection and clears contacts,
// permissions and extra kinds, and cleanup closes the connection. The helpers write fixture rows
// with plain SQL, drive the open form through perform()'s step strings, and read back what the
// database holds (stored, storedNames) or what the form shows (enabledControls, shown, listed),
// naming rows by their place among codes taken just after the inserts. The metatype declaration
// lets std::optional<QString> be a test column, which searchTakesTextAsCharacters needs to pass a
// cancelled answer.
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;
using EstadoFormulario = MantenimientoBase::EstadoFormulario;

namespace {

// The fourteen texts in the order of txtFields(1) to txtFields(14).
const QStringList textColumns{
    u"EmpNombreFantasia"_s, u"EmpRazonSocial"_s,  u"EmpRuc"_s,       u"EmpDireccion"_s,
    u"EmpCodigoPostal"_s,   u"EmpTelefono1"_s,    u"EmpTelefono2"_s, u"EmpFax"_s,
    u"EmpEmail"_s,          u"EmpURL"_s,          u"EmpZona"_s,      u"EmpCiudad"_s,
    u"EmpProvinciaEstado"_s, u"EmpPais"_s,
};

// Runs a parameterless query on the main connection that init() opened and hands back the filled
// recordset; callers walk it with moveFirst, eof and moveNext.
Recordset select(const QString &sql)
{
    Recordset rows;
    ConexionPrincipal()->execute(sql, {}, &rows);
    return rows;
}

// A contact as another workstation stores it: its trade name and whatever
// other columns are given; kind 1 unless given.
void insert(const QString &name, const QVariantMap &columns = {})
{
    // Works on a copy, and the trade name is written last, so it always wins over an
    // EmpNombreFantasia key in columns.
    QVariantMap values = columns;
    values.insert(u"EmpNombreFantasia"_s, name);
    // The default applies only when the key is absent, so a caller can pass a null QVariant to
    // store Null, as boxesShowTheChosenRow does.
    if (!values.contains(u"VinId"_s))
        values.insert(u"VinId"_s, 1);
    // keys() and values() of one QVariantMap come in the same sorted key order, so columns and
    // bound values line up; {EmpNombreFantasia, VinId} gives "INSERT INTO contactos
    // (EmpNombreFantasia, VinId) VALUES (?, ?)".
    const QStringList names = values.keys();
    // A failing QVERIFY here returns from this helper only; the calling test carries on with
    // whatever rows did get stored.
    QVERIFY(ejecutar(u"INSERT INTO contactos (%1) VALUES (%2)"_s.arg(
                    names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s)),
                values.values()));
}

// Codes come back in ascending order; tests take them right after their inserts as the fixture
// that stored() and shown() use to name rows by place.
QList<qlonglong> storedCodes()
{
    QList<qlonglong> codes;
    Recordset rows = select(u"SELECT EmpId FROM contactos ORDER BY EmpId"_s);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        codes.append(rows.value(0).toLongLong());
    return codes;
}

// Each contact as "#n Name; Column=value; ...; VinId=k; EmpDesactivado=d", in
// code order: n is its place among the codes given (the fixture's), "new" for
// a contact stored since. Empty and Null texts are left out alike.
QStringList stored(const QList<qlonglong> &fixture)
{
    QStringList contacts;
    Recordset rows = select(u"SELECT * FROM contactos ORDER BY EmpId"_s);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // indexOf gives -1 for a code not in the fixture, which becomes "new"; with fixture {17,
        // 18, 19}, code 18 is written "#2".
        const qsizetype place = fixture.indexOf(rows.value(u"EmpId"_s).toLongLong());
        QString contact = (place < 0 ? u"new"_s : u"#"_s + QString::number(place + 1)) + u' '
            + rows.value(u"EmpNombreFantasia"_s).toString();
        // mid(1) skips the trade name, already placed after the marker; the order of textColumns
        // fixes the order the columns appear in the string.
        for (const QString &column : textColumns.mid(1)) {
            const QString value = rows.value(column).toString();
            // A Null column converts to an empty string, so Null and '' are dropped the same way
            // and a row shows only the texts it really holds.
            if (!value.isEmpty())
                contact += u"; "_s + column + u'=' + value;
        }
        const QVariant kind = rows.value(u"VinId"_s);
        // Unlike the texts, a Null kind stays visible as "Null", so a lost kind cannot pass for a
        // missing column.
        contact += u"; VinId="_s + (kind.isNull() ? u"Null"_s : kind.toString());
        contact += u"; EmpDesactivado="_s + rows.value(u"EmpDesactivado"_s).toString();
        contacts.append(contact);
    }
    return contacts;
}

// Names in code order, which for these tests is the order the rows were inserted.
QStringList storedNames()
{
    QStringList names;
    Recordset rows = select(u"SELECT EmpNombreFantasia FROM contactos ORDER BY EmpId"_s);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        names.append(rows.value(0).toString());
    return names;
}

// Grants the current user (the administrator) a permission on "Contactos".
void grant(const QString &permission)
{
    // The user is set to 1 even for an empty permission, so "" means the administrator with no
    // rows in usuarios_permisos, which init() has just cleared.
    estado().UsuIdActual = 1;
    if (permission.isEmpty())
        return;
    // INSERT ... SELECT copies the ModId and PerId of the permission with that name, limited to
    // the module named Contactos.
    QVERIFY(ejecutar(u"INSERT INTO usuarios_permisos (UsuId, ModId, PerId) "
                "SELECT 1, ModId, PerId FROM permisos WHERE Nombre = ? AND ModId = "
                "(SELECT ModId FROM modulos WHERE Nombre = 'Contactos')"_s,
                {permission}));
}

// Looks the relation combo up by object name on each call instead of keeping a pointer.
QComboBox *vinculos(const QWidget *form)
{
    return form->findChild<QComboBox *>(u"dtcVinculos"_s);
}

// Clicks the middle of a header section in viewport coordinates; a section starting at 120 with
// width 80 is clicked at x = 160, half the header's height down.
void clickHeader(QWidget *form, int column)
{
    QHeaderView *header = grid(form)->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// A user's steps: a button's caption, "Buscar:text" (Buscar answered with the
// text), "fila:n" (row n chosen), "header:n" (column n's header clicked),
// "n=text" (text typed into txtFields(n)), "vinculo:k" (kind k chosen).
void perform(frmMantContactos &form, const QStringList &steps)
{
    // Static, so it is compiled once; it captures the box number and the rest of the step, which
    // may be empty, as in "1=" to empty box 1.
    static const QRegularExpression typing(u"^(\\d+)=(.*)$"_s);
    for (const QString &step : steps) {
        // With no end given, section() keeps everything after the first colon, colons included.
        const QString argument = step.section(u':', 1);
        if (step.startsWith(u"Buscar:")) {
            // Replaces the text prompt so no dialog opens; the lambda keeps its own copy of the
            // argument for later clicks.
            form.pedirTexto = [argument](QWidget *, const QString &, const QString &) {
                return std::optional<QString>(argument);
            };
            button(&form, u"Buscar"_s)->click();
        } else if (step.startsWith(u"fila:")) {
            clickRow(&form, argument.toInt());
        } else if (step.startsWith(u"header:")) {
            clickHeader(&form, argument.toInt());
        } else if (step.startsWith(u"vinculo:")) {
            // findData looks for the kind's id; when no item carries it, setCurrentIndex(-1)
            // leaves the combo with no current item.
            vinculos(&form)->setCurrentIndex(vinculos(&form)->findData(argument.toInt()));
        } else if (const QRegularExpressionMatch match = typing.match(step); match.hasMatch()) {
            type(field(&form, match.captured(1).toInt()), match.captured(2));
        } else {
            button(&form, step)->click();
        }
    }
}

// The enabled buttons and edit controls, as "Nuevo Editar ... | txtFields_1 ...".
QString enabledControls(const QWidget *form)
{
    QStringList buttons;
    // Both loops stop at the first index the lookup returns null for, so they cover however many
    // buttons and boxes the form has.
    for (int index = 0; QAbstractButton *found = commandButton(form, index); ++index) {
        if (found->isEnabled())
            buttons.append(found->text());
    }
    QStringList fields;
    // Box 0, the code, is included too; it appears only when enabled, and none of the expected
    // strings list it.
    for (int index = 0; QLineEdit *box = field(form, index); ++index) {
        if (box->isEnabled())
            fields.append(box->objectName());
    }
    // The combo goes after the boxes, matching the end of the editing constant.
    if (vinculos(form)->isEnabled())
        fields.append(vinculos(form)->objectName());
    // trimmed() drops the trailing space when no control is enabled, turning "... Atras | " into
    // "... Atras |", which is how the constants below end.
    return (buttons.join(u' ') + u" | "_s + fields.join(u' ')).trimmed();
}

// What the fifteen boxes and the combo show, the code as its place among the
// fixture's codes.
QStringList shown(const QWidget *form, const QList<qlonglong> &fixture)
{
    QStringList texts;
    // The code box is txtFields(0); an empty box stays empty, and a code outside the fixture would
    // show as "#0".
    const QString code = field(form, 0)->text();
    const qsizetype place = fixture.indexOf(code.toLongLong());
    texts.append(code.isEmpty() ? QString() : u"#"_s + QString::number(place + 1));
    for (int index = 1; index <= 14; ++index)
        texts.append(field(form, index)->text());
    // The combo's current text, empty when no item is current.
    texts.append(vinculos(form)->currentText());
    return texts;
}

// Reads column 0 of every model row, which the tests compare with trade names.
QStringList listed(const QWidget *form)
{
    const QAbstractItemModel *model = grid(form)->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// Takes the list by value so the caller's copy keeps its order; both sides of a comparison go
// through it so only membership counts.
QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int index = 0; index < combo->count(); ++index)
        items.append(combo->itemText(index));
    return items;
}

// Editar appears only when a row is current; browsingNoRow differs from browsing by that button
// alone.
const QString browsing = u"Nuevo Editar Imprimir Buscar Actualizar Atras |"_s;
const QString browsingNoRow = u"Nuevo Imprimir Buscar Actualizar Atras |"_s;
// A read-only user loses Nuevo and Editar but keeps every button that does not write.
const QString readOnly = u"Imprimir Buscar Actualizar Atras |"_s;
// Editing enables the fourteen text boxes and the combo but never the code box.
const QString editing = u"Guardar Cancelar Atras | txtFields_1 txtFields_2 txtFields_3 "
                        "txtFields_4 txtFields_5 txtFields_6 txtFields_7 txtFields_8 txtFields_9 "
                        "txtFields_10 txtFields_11 txtFields_12 txtFields_13 txtFields_14 "
                        "dtcVinculos"_s;

// Each box with the characters its column holds and the save's refusal.
struct Limit {
    int box;
    int length;
    const char16_t *message;
};
// Listed in box order, which is also textColumns' order, so textColumns.at(box - 1) names a box's
// column.
constexpr Limit limits[] = {
    {1, 30, u"El Nombre del Contacto no puede tener más de 30 caracteres"},
    {2, 30, u"La Razón Social no puede tener más de 30 caracteres"},
    {3, 20, u"El Id. Fiscal no puede tener más de 20 caracteres"},
    {4, 50, u"La Dirección no puede tener más de 50 caracteres"},
    {5, 10, u"El Código Postal no puede tener más de 10 caracteres"},
    {6, 20, u"El Teléfono 1 no puede tener más de 20 caracteres"},
    {7, 20, u"El Teléfono 2 no puede tener más de 20 caracteres"},
    {8, 20, u"El Fax no puede tener más de 20 caracteres"},
    {9, 50, u"El E-mail no puede tener más de 50 caracteres"},
    {10, 50, u"La Página Web no puede tener más de 50 caracteres"},
    {11, 50, u"La Zona no puede tener más de 50 caracteres"},
    {12, 50, u"La Ciudad no puede tener más de 50 caracteres"},
    {13, 50, u"La Provincia/Estado no puede tener más de 50 caracteres"},
    {14, 50, u"El País no puede tener más de 50 caracteres"},
};

} // namespace

// Test slots for the contacts form; m_installErrors maps each engine's name to the error its
// schema install reported, empty on success.
class TestFrmMantContactos : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_installErrors;

    // The returned pointer owns the form, so the form is destroyed when the test function returns;
    // a window never exposed only logs a warning, which the failOnWarning pattern set in init()
    // does not match.
    static std::unique_ptr<frmMantContactos> open()
    {
        auto form = std::make_unique<frmMantContactos>();
        form->show();
        // Header and row clicks need the grid laid out.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the contacts form was never exposed");
        return form;
    }

private slots:
    void initTestCase()
    {
        // Installs once for the whole run; errors are kept rather than failing here, so only the
        // rows of the engine that failed are reported in init().
        m_installErrors = test::instalarEsquemaEnCadaMotor();
        // Registers a factory under the report name that Imprimir opens; printListsTheGridRows
        // finds the viewer by the same name.
        FormRegistry::instance().registerForm(u"dtrProveedores"_s, [] {
            return reports::viewerOf(reports::dtrProveedores());
        });
    }

    // Every engine row starts with no contacts, the three starting kinds and
    // an administrator without permissions on contacts.
    void init()
    {
        // Language and user are reset for every row because grant() and the tests change the
        // current user.
        estado().IdiomaActual = 1;
        estado().UsuIdActual = 1;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        // An engine whose schema failed to install fails each of its rows here with the stored
        // error.
        const QString installError = m_installErrors.value(engine.name);
        QVERIFY2(installError.isEmpty(), qPrintable(u"schema not installed: "_s + installError));
        AbrirConexion(engine.dataSource);
        // Contacts are deleted before the extra kinds, so no contact still points at a kind being
        // removed.
        QVERIFY(ejecutar(u"DELETE FROM contactos"_s));
        QVERIFY(ejecutar(u"DELETE FROM usuarios_permisos"_s));
        // Only the three starting kinds survive, and reactivating them undoes
        // relationKindsOffered's deactivations.
        QVERIFY(ejecutar(u"DELETE FROM vinculos WHERE VinId > 3"_s));
        QVERIFY(ejecutar(u"UPDATE vinculos SET VinDesactivado = 0"_s));
        // Any warning starting with "Unexpected message box" fails the row; tests whose steps
        // raise boxes hold a RecordingMessageSink while they run.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
    }

    // Pairs with AbrirConexion in init(); the form, a local of the test function, is gone by then.
    void cleanup() { CerrarConexion(); }

    // ------------------------------------------------------------ command bar

    void commandBarFollowsUserAndList_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // Every case below is added once per engine, the row name prefixed with the engine's name.
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &permission, bool contacts,
                           const QStringList &steps, const QString &expected) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << permission << contacts << steps << expected;
            };
            row("opened", {}, true, {}, browsing);
            row("opened on an empty list", {}, false, {}, browsingNoRow);
            row("Nuevo", {}, true, {u"Nuevo"_s}, editing);
            row("Nuevo on an empty list", {}, false, {u"Nuevo"_s}, editing);
            row("Editar", {}, true, {u"Editar"_s}, editing);
            row("Editar, Guardar", {}, true, {u"Editar"_s, u"Guardar"_s}, browsing);
            // Guardar with no name is refused, so the form stays in editing.
            row("Nuevo, Guardar without a name", {}, true, {u"Nuevo"_s, u"Guardar"_s}, editing);
            // After Cancelar no row is current, which removes Editar until a row is chosen again,
            // as the next case shows.
            row("Nuevo, Cancelar: no row shown", {}, true, {u"Nuevo"_s, u"Cancelar"_s},
                browsingNoRow);
            row("Nuevo, Cancelar, the first row chosen", {}, true,
                {u"Nuevo"_s, u"Cancelar"_s, u"fila:0"_s}, browsing);
            // A search finding nothing leaves no current row; Actualizar reloads the full list and
            // brings Editar back.
            row("search finding nothing", {}, true, {u"Buscar:zzz"_s}, browsingNoRow);
            row("search finding nothing, Actualizar", {}, true,
                {u"Buscar:zzz"_s, u"Actualizar"_s}, browsing);
            row("permission Todo", u"Todo"_s, true, {}, browsing);
            row("read-only", u"Solo lectura"_s, true, {}, readOnly);
            // Choosing a row, searching, reloading or sorting never brings back a writing button
            // for a read-only user.
            row("read-only, a row chosen", u"Solo lectura"_s, true, {u"fila:1"_s}, readOnly);
            row("read-only, Buscar, Actualizar, a header", u"Solo lectura"_s, true,
                {u"Buscar:a"_s, u"Actualizar"_s, u"header:2"_s}, readOnly);
        }
    }
    void commandBarFollowsUserAndList()
    {
        QFETCH(QString, permission);
        QFETCH(bool, contacts);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        // The permission row exists before the form is built, and the two contacts give the list
        // rows to show.
        grant(permission);
        if (contacts) {
            insert(u"Alfa"_s);
            insert(u"Beta"_s);
        }
        // Held for the whole row so the box of a refused Guardar is recorded rather than failing
        // the row.
        RecordingMessageSink messages; // the refused Guardar's
        auto form = open();
        perform(*form, steps);
        QCOMPARE(enabledControls(form.get()), expected);
    }

    // Other forms start a new contact through cmdMenu_Click(0) or
    // nuevoContacto(); neither may open a way to write for a read-only user.
    void readOnlyUserCannotWrite_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("names");
        for (const TestEngine &engine : test::testEngines()) {
            for (const QString &permission : {QString(), u"Todo"_s, u"Solo lectura"_s}) {
                const bool writes = permission != u"Solo lectura";
                auto row = [&](const char *name, int command, const QStringList &names) {
                    QTest::addRow("%s: %s: %s", qPrintable(engine.name),
                                  permission.isEmpty() ? "no permission" : qPrintable(permission),
                                  name)
                        << engine << permission << command << names;
                };
                // Command 0 and nuevoContacto() add Omega next to Alfa, command 1 renames Alfa to
                // Omega, and for a read-only user all three leave Alfa alone.
                const QStringList untouched{u"Alfa"_s};
                row("cmdMenu_Click(0)", 0, writes ? QStringList{u"Alfa"_s, u"Omega"_s} : untouched);
                row("nuevoContacto()", -1, writes ? QStringList{u"Alfa"_s, u"Omega"_s} : untouched);
                row("cmdMenu_Click(1)", 1, writes ? QStringList{u"Omega"_s} : untouched);
            }
        }
    }
    void readOnlyUserCannotWrite()
    {
        QFETCH(QString, permission);
        QFETCH(int, command);
        QFETCH(QStringList, names);
        grant(permission);
        insert(u"Alfa"_s);
        auto form = open();
        // A negative command stands for the nuevoContacto() entry instead of a button index.
        if (command < 0)
            form->nuevoContacto();
        else
            form->cmdMenu_Click(command);
        // Whatever the boxes let through, then Guardar as another form would press it.
        field(form.get(), 1)->setText(u"Omega"_s);
        form->cmdMenu_Click(2);

        QCOMPARE(storedNames(), names);
        // Whether the save wrote or not, the form ends back in browsing.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
    }

    // The purchase-order form's call while the user is editing a contact:
    // what was typed is dropped and the next Guardar inserts.
    void newContactCallDropsTheEdit_data() { test::addEngineRows(); }
    void newContactCallDropsTheEdit()
    {
        // Alfa has a city, so the check can see that the dropped edit never reached its row.
        insert(u"Alfa"_s, {{u"EmpCiudad"_s, u"Luque"_s}});
        const QList<qlonglong> fixture = storedCodes();
        auto form = open();
        perform(*form, {u"Editar"_s, u"1=Alfa editada"_s, u"vinculo:2"_s});
        form->nuevoContacto();

        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        // Fifteen empty strings for the code and the fourteen boxes, then the combo back on
        // "Cliente", kind 1.
        QStringList empty(15);
        empty.append(u"Cliente"_s);
        QCOMPARE(shown(form.get(), fixture), empty);
        perform(*form, {u"1=Beta"_s, u"Guardar"_s});
        // Alfa keeps its name, city and kind 1; Beta is inserted with the default kind, not the
        // kind 2 chosen during the dropped edit.
        QCOMPARE(stored(fixture),
                 (QStringList{u"#1 Alfa; EmpCiudad=Luque; VinId=1; EmpDesactivado=0"_s,
                              u"new Beta; VinId=1; EmpDesactivado=0"_s}));
    }

    // Escape in the middle of an entry asks first: declined, the entry stays
    // as typed; agreed, it is dropped and the window stays open.
    void escapeWhileEditingAsksFirst_data() { test::addEngineRows(); }
    void escapeWhileEditingAsksFirst()
    {
        insert(u"Alfa"_s);
        auto form = open();
        RecordingMessageSink messages;
        // Answers are used in order: the first Escape gets No and the entry stays; the second gets
        // Yes and the entry is dropped.
        messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        perform(*form, {u"Nuevo"_s, u"1=Beta"_s});
        QTest::keyClick(field(form.get(), 1), Qt::Key_Escape);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), u"Beta"_s);
        QTest::keyClick(field(form.get(), 1), Qt::Key_Escape);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        QVERIFY(form->isVisible());
        // The same question is asked twice, once for each Escape.
        QCOMPARE(messages.texts(),
                 QStringList(2, u"¿Desea cancelar la operación? Se perderán los datos ingresados."_s));
        QCOMPARE(storedNames(), QStringList{u"Alfa"_s});
    }

    // ------------------------------------------------------------ Guardar

    void guardarStoresTheBoxes_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("contacts");
        // These three strings match the rows guardarStoresTheBoxes inserts; Beta is stored
        // deactivated and Delta with kind 9, which is none of the starting kinds.
        const QString alfa = u"#1 Alfa; VinId=1; EmpDesactivado=0"_s;
        const QString beta
            = u"#2 Beta; EmpRuc=80-1; EmpCiudad=Asunción; VinId=2; EmpDesactivado=1"_s;
        const QString delta = u"#3 Delta; VinId=9; EmpDesactivado=0"_s;
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QStringList &steps,
                           const QStringList &contacts) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << steps << contacts;
            };
            // A new contact gets kind 1 from the combo's default and is stored active.
            row("new, a name only", {u"Nuevo"_s, u"1=Gamma"_s, u"Guardar"_s},
                {alfa, beta, delta, u"new Gamma; VinId=1; EmpDesactivado=0"_s});
            // Each box reaches its own column.
            row("new, every box and a kind",
                {u"Nuevo"_s, u"1=Gamma"_s, u"2=Gamma S.A."_s, u"3=80-2"_s, u"4=Av. España 1"_s,
                 u"5=1405"_s, u"6=021 1"_s, u"7=021 2"_s, u"8=021 3"_s, u"9=g@gamma.py"_s,
                 u"10=www.gamma.py"_s, u"11=Centro"_s, u"12=Luque"_s, u"13=Central"_s,
                 u"14=Paraguay"_s, u"vinculo:3"_s, u"Guardar"_s},
                {alfa, beta, delta,
                 u"new Gamma; EmpRazonSocial=Gamma S.A.; EmpRuc=80-2; EmpDireccion=Av. España 1; "
                 "EmpCodigoPostal=1405; EmpTelefono1=021 1; EmpTelefono2=021 2; EmpFax=021 3; "
                 "EmpEmail=g@gamma.py; EmpURL=www.gamma.py; EmpZona=Centro; EmpCiudad=Luque; "
                 "EmpProvinciaEstado=Central; EmpPais=Paraguay; VinId=3; EmpDesactivado=0"_s});
            // Contacts have no unique column: two may share a trade name.
            row("new, the name of another contact", {u"Nuevo"_s, u"1=Alfa"_s, u"Guardar"_s},
                {alfa, beta, delta, u"new Alfa; VinId=1; EmpDesactivado=0"_s});
            row("Editar: a new kind", {u"Editar"_s, u"vinculo:2"_s, u"Guardar"_s},
                {u"#1 Alfa; VinId=2; EmpDesactivado=0"_s, beta, delta});
            row("Editar, nothing changed", {u"Editar"_s, u"Guardar"_s}, {alfa, beta, delta});
            // Beta was stored with EmpDesactivado = 1, and the save writes it back as 0 along with
            // the new city.
            row("Editar a contact deactivated elsewhere: stored active",
                {u"fila:1"_s, u"Editar"_s, u"12=Luque"_s, u"Guardar"_s},
                {alfa, u"#2 Beta; EmpRuc=80-1; EmpCiudad=Luque; VinId=2; EmpDesactivado=0"_s,
                 delta});
            // A kind the combo cannot show is kept, not lost to the save.
            row("Editar a contact whose kind is gone",
                {u"fila:2"_s, u"Editar"_s, u"2=Delta S.A."_s, u"Guardar"_s},
                {alfa, beta, u"#3 Delta; EmpRazonSocial=Delta S.A.; VinId=9; EmpDesactivado=0"_s});
            // While editing the grid still chooses the row Guardar writes.
            row("Nuevo, then a row chosen: that row is updated",
                {u"Nuevo"_s, u"fila:1"_s, u"1=Beta bis"_s, u"Guardar"_s},
                {alfa, u"#2 Beta bis; EmpRuc=80-1; EmpCiudad=Asunción; VinId=2; EmpDesactivado=0"_s,
                 delta});
        }
    }
    void guardarStoresTheBoxes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, contacts);
        // Three contacts in code order Alfa, Beta, Delta, so the fixture places are #1 to #3.
        insert(u"Alfa"_s);
        insert(u"Beta"_s, {{u"EmpRuc"_s, u"80-1"_s}, {u"EmpCiudad"_s, u"Asunción"_s},
                           {u"VinId"_s, 2}, {u"EmpDesactivado"_s, 1}});
        insert(u"Delta"_s, {{u"VinId"_s, 9}});
        const QList<qlonglong> fixture = storedCodes();
        auto form = open();
        perform(*form, steps);

        // Every case ends with a successful save, so the form is back in browsing.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        QCOMPARE(stored(fixture), contacts);
    }


    // Typing stops at the characters each column holds; a longer text the
    // program shows stays whole.
    void typingStopsAtTheColumnsLength_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("length");
        // The typing limit belongs to the form, not the database, so only the first engine of
        // testEngines() is run.
        const TestEngine sqlite = test::testEngines().constFirst();
        for (const Limit &limit : limits)
            QTest::addRow("box %d", limit.box) << sqlite << limit.box << limit.length;
    }
    void typingStopsAtTheColumnsLength()
    {
        QFETCH(int, box);
        QFETCH(int, length);
        auto form = open();
        perform(*form, {u"Nuevo"_s});
        QLineEdit *typed = field(form.get(), box);
        // Types two characters past the limit; box 5 takes 12 'ñ' and keeps 10, counting
        // characters, not bytes.
        type(typed, QString(length + 2, u'ñ'));
        QCOMPARE(typed->text(), QString(length, u'ñ'));
        // setText does not go through the box's validator, so a text the program loads, 15 'x' in
        // box 5, is shown whole.
        const QString loaded(length + 5, u'x');
        typed->setText(loaded);
        QCOMPARE(typed->text(), loaded);
    }

    // The save's own check, behind the typing limit (set aside here).
    void overLongTextIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        for (const TestEngine &engine : test::testEngines()) {
            for (const Limit &limit : limits) {
                // One character over the limit must be refused with that box's message.
                QTest::addRow("%s: box %d, one too many", qPrintable(engine.name), limit.box)
                    << engine << limit.box << QString(limit.length + 1, u'x')
                    << QString::fromUtf16(limit.message);
                // Characters, not bytes: two-byte letters up to the limit fit.
                QTest::addRow("%s: box %d, full of ñ", qPrintable(engine.name), limit.box)
                    << engine << limit.box << QString(limit.length, u'ñ') << QString();
            }
        }
    }
    void overLongTextIsRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        RecordingMessageSink messages;
        auto form = open();
        // A name is typed first so the missing-name check cannot answer before the length check.
        perform(*form, {u"Nuevo"_s, u"1=Gamma"_s});
        // Without the validator, the over-long text gets into the box and reaches the save's own
        // check.
        field(form.get(), box)->setValidator(nullptr);
        type(field(form.get(), box), typed);
        button(form.get(), u"Guardar"_s)->click();

        if (message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList());
            // Only one contact can exist, so the first row's value of the box's column must equal
            // the typed text.
            QCOMPARE(select(u"SELECT "_s + textColumns.at(box - 1) + u" FROM contactos"_s).value(0),
                     QVariant(typed));
            return;
        }
        QCOMPARE(messages.texts(), QStringList{message});
        // The refusal is shown under the application's title.
        QCOMPARE(messages.messages.constFirst().title, applicationTitle());
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), box)->text(), typed);
        QCOMPARE(storedNames(), QStringList());
    }

    void missingNameIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: new, empty", qPrintable(engine.name))
                << engine << QStringList{u"Nuevo"_s, u"2=Sur S.A."_s};
            // A name of blanks only counts as missing.
            QTest::addRow("%s: new, blanks", qPrintable(engine.name))
                << engine << QStringList{u"Nuevo"_s, u"1=   "_s, u"2=Sur S.A."_s};
            // Editing Alfa and emptying its name is refused like a new contact without one.
            QTest::addRow("%s: edited, emptied", qPrintable(engine.name))
                << engine << QStringList{u"Editar"_s, u"1="_s, u"2=Sur S.A."_s};
        }
    }
    void missingNameIsRefused()
    {
        QFETCH(QStringList, steps);
        insert(u"Alfa"_s);
        RecordingMessageSink messages;
        auto form = open();
        perform(*form, steps);
        button(form.get(), u"Guardar"_s)->click();

        QCOMPARE(messages.texts(), QStringList{u"Debe ingresar el Nombre del Contacto"_s});
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        // Box 2 still holds what was typed, so the refusal keeps the rest of the entry.
        QCOMPARE(field(form.get(), 2)->text(), u"Sur S.A."_s);
        QCOMPARE(storedNames(), QStringList{u"Alfa"_s});
    }

    // A contact that another workstation deleted while it was being edited.
    void failedSaveKeepsTheEdit_data() { test::addEngineRows(); }
    void failedSaveKeepsTheEdit()
    {
        insert(u"Alfa"_s);
        auto form = open();
        RecordingMessageSink messages;
        perform(*form, {u"Editar"_s, u"1=Alfa bis"_s});
        // Removes the edited row under the open form, so Guardar's update finds no row to change.
        QVERIFY(ejecutar(u"DELETE FROM contactos"_s));
        button(form.get(), u"Guardar"_s)->click();

        QCOMPARE(messages.texts(),
                 QStringList{u"El registro que estaba modificando ya no existe."_s});
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), u"Alfa bis"_s);
        QCOMPARE(storedNames(), QStringList());
    }

    // A new contact and an edited one: whichever statement of Guardar the
    // database refuses, nothing is stored, the refusal is shown and the form
    // keeps what was typed; the run that goes through stores it once.
    void everyStatementOfASaveMayFail_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("names");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: new", qPrintable(engine.name))
                << engine << QStringList{u"Nuevo"_s, u"1=Gamma"_s, u"12=Luque"_s}
                << QStringList{u"Alfa"_s, u"Gamma"_s};
            QTest::addRow("%s: edited", qPrintable(engine.name))
                << engine << QStringList{u"Editar"_s, u"1=Alfa bis"_s}
                << QStringList{u"Alfa bis"_s};
        }
    }
    void everyStatementOfASaveMayFail()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, names);
        insert(u"Alfa"_s);
        auto form = open();
        RecordingMessageSink messages;
        perform(*form, steps);
        const QString typed = field(form.get(), 1)->text();
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            *ConexionPrincipal(),
            [&] {
                // These checks run before each click, so after every refused run they confirm the
                // form is still editing with the typed name.
                QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
                QCOMPARE(field(form.get(), 1)->text(), typed);
                button(form.get(), u"Guardar"_s)->click();
            },
            {}, test::RefusalBoxes::AtLeastOne);
        // After the run that goes through, the form is back in browsing and the contact is stored
        // once: Alfa and Gamma for a new one, Alfa bis for an edit.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        QCOMPARE(storedNames(), names);
    }

    // ------------------------------------------------------------ the boxes

    void boxesShowTheChosenRow_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("boxes");
        // Fifteen empty strings for the code and the boxes, then "Cliente", the kind an empty
        // entry starts with.
        const QStringList empty = QStringList(15) << u"Cliente"_s;
        const QStringList everything{u"#1"_s, u"Acme"_s, u"Acme S.A."_s, u"80012345-6"_s,
                                     u"Av. España 1234"_s, u"1405"_s, u"021 555 111"_s,
                                     u"021 555 222"_s, u"021 555 333"_s, u"ventas@acme.com.py"_s,
                                     u"www.acme.com.py"_s, u"Centro"_s, u"Asunción"_s,
                                     u"Central"_s, u"Paraguay"_s, u"Cliente y Proveedor"_s};
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QStringList &steps, const QStringList &boxes) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << steps << boxes;
            };
            row("opened: the first row, every column", {}, everything);
            // "Sin datos" has Null texts and a Null kind, so the thirteen other boxes and the
            // combo show nothing.
            row("Null columns and no kind", {u"fila:1"_s},
                QStringList{u"#2"_s, u"Sin datos"_s} + QStringList(13) + QStringList{QString()});
            row("Editar keeps the row", {u"Editar"_s}, everything);
            row("Nuevo empties every box", {u"Nuevo"_s}, empty);
            row("Cancelar after Editar empties every box", {u"Editar"_s, u"Cancelar"_s}, empty);
            row("Cancelar, then a row chosen", {u"Editar"_s, u"Cancelar"_s, u"fila:0"_s},
                everything);
            // The code goes with the rest, so that Guardar cannot update a
            // contact the list no longer shows.
            row("a search finding nothing empties every box", {u"Buscar:zzz"_s},
                QStringList(15) << u"Cliente y Proveedor"_s);
        }
    }
    void boxesShowTheChosenRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, boxes);
        QVariantMap acme;
        const QStringList values{u"Acme S.A."_s, u"80012345-6"_s, u"Av. España 1234"_s,
                                 u"1405"_s, u"021 555 111"_s, u"021 555 222"_s, u"021 555 333"_s,
                                 u"ventas@acme.com.py"_s, u"www.acme.com.py"_s, u"Centro"_s,
                                 u"Asunción"_s, u"Central"_s, u"Paraguay"_s};
        // Values start at the second column, so "Acme S.A." goes to EmpRazonSocial and "Paraguay"
        // to EmpPais.
        for (int index = 0; index < values.size(); ++index)
            acme.insert(textColumns.at(index + 1), values.at(index));
        acme.insert(u"VinId"_s, 3);
        insert(u"Acme"_s, acme);
        // A QVariant of type int with no value is null, so insert() binds Null instead of adding
        // the default kind 1.
        insert(u"Sin datos"_s, {{u"VinId"_s, QVariant(QMetaType::fromType<int>())}});
        const QList<qlonglong> fixture = storedCodes();
        auto form = open();
        perform(*form, steps);
        QCOMPARE(shown(form.get(), fixture), boxes);
    }

    void relationKindsOffered_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("kinds");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QStringList &statements,
                           const QStringList &kinds) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << statements << kinds;
            };
            // Kinds are offered by description, not by id.
            row("the starting kinds, by description", {},
                {u"Cliente"_s, u"Cliente y Proveedor"_s, u"Proveedor"_s});
            row("a kind added",
                {u"INSERT INTO vinculos (VinId, VinDescripcion) VALUES (4, 'Agente')"_s},
                {u"Agente"_s, u"Cliente"_s, u"Cliente y Proveedor"_s, u"Proveedor"_s});
            // Deactivating kind 2 drops "Proveedor" when no contact holds it.
            row("a deactivated kind nobody holds is left out",
                {u"UPDATE vinculos SET VinDesactivado = 1 WHERE VinId = 2"_s},
                {u"Cliente"_s, u"Cliente y Proveedor"_s});
            // Once Alfa holds kind 2, the deactivated kind is offered again.
            row("a deactivated kind a contact holds stays",
                {u"UPDATE vinculos SET VinDesactivado = 1 WHERE VinId = 2"_s,
                 u"UPDATE contactos SET VinId = 2"_s},
                {u"Cliente"_s, u"Cliente y Proveedor"_s, u"Proveedor"_s});
        }
    }
    void relationKindsOffered()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, kinds);
        insert(u"Alfa"_s);
        for (const QString &statement : statements)
            QVERIFY(ejecutar(statement));
        auto form = open();
        QCOMPARE(comboItems(vinculos(form.get())), kinds);
    }

    // ------------------------------------------------------------ the list

    void searchTakesTextAsCharacters_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("found");
        // Sorted so the comparison ignores the grid's order.
        const QStringList everything = sorted({u"O'Higgins"_s, u"Descuento 50%"_s,
                                               u"Descuento 500"_s, u"Caja_1"_s, u"Caja21"_s,
                                               u"Sur"_s});
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, std::optional<QString> answer,
                           const QStringList &found) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << answer << found;
            };
            row("apostrophe", u"o'hig"_s, {u"O'Higgins"_s});
            // The percent sign is matched as itself, so "Descuento 500" is not found.
            row("percent sign", u"50%"_s, {u"Descuento 50%"_s});
            // The underscore is matched as itself, so "Caja21" is left out.
            row("underscore", u"_1"_s, {u"Caja_1"_s});
            row("other letter case", u"DESCUENTO"_s, {u"Descuento 50%"_s, u"Descuento 500"_s});
            // Blanks around the answer are dropped, so "caja_" finds only Caja_1.
            row("blanks around", u"  caja_  "_s, {u"Caja_1"_s});
            // Only the trade name is searched, so Sur's legal name does not find it.
            row("a legal name is not searched", u"Ferretería"_s, {});
            row("nothing matches", u"zzz"_s, {});
            // An empty answer and a cancelled prompt both leave the whole list.
            row("empty answer", u""_s, everything);
            row("cancelled", std::nullopt, everything);
        }
    }
    void searchTakesTextAsCharacters()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, found);
        for (const QString &name : {u"O'Higgins"_s, u"Descuento 50%"_s, u"Descuento 500"_s,
                                    u"Caja_1"_s, u"Caja21"_s})
            insert(name);
        insert(u"Sur"_s, {{u"EmpRazonSocial"_s, u"Ferretería del Sur"_s}});
        auto form = open();
        // Replaces the prompt with a lambda that returns the row's answer, std::nullopt standing
        // for a cancelled prompt.
        form->pedirTexto = [answer](QWidget *, const QString &, const QString &) { return answer; };
        button(form.get(), u"Buscar"_s)->click();
        QCOMPARE(sorted(listed(form.get())), found);
    }

    // Whatever reloads the list shows its first row.
    void listOrder_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("names");
        // Case and accents aside, "Álamo" sorts before "alfa" because 'a' comes before 'f' after
        // "al".
        const QStringList byName{u"Álamo"_s, u"alfa"_s, u"beta"_s, u"Zeta"_s};
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QStringList &steps, const QStringList &names) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << steps << names;
            };
            // Before any reload the list is in code order, which is the insert order below.
            row("opened: code order", {}, {u"beta"_s, u"Álamo"_s, u"alfa"_s, u"Zeta"_s});
            row("Actualizar: by name, Spanish order, case aside", {u"Actualizar"_s}, byName);
            row("after Guardar: by name", {u"Nuevo"_s, u"1=Mate"_s, u"Guardar"_s},
                {u"Álamo"_s, u"alfa"_s, u"beta"_s, u"Mate"_s, u"Zeta"_s});
            // The first click on the name header sorts descending.
            row("Nombre first: descending", {u"header:0"_s},
                {u"Zeta"_s, u"beta"_s, u"alfa"_s, u"Álamo"_s});
            row("Nombre twice: ascending", {u"header:0"_s, u"header:0"_s}, byName);
            // Tax ids A-1, B-2, C-3, D-4 belong to Álamo, Zeta, beta and alfa in that order.
            row("Id. Fiscal: by tax id", {u"header:2"_s},
                {u"Álamo"_s, u"Zeta"_s, u"beta"_s, u"alfa"_s});
            row("Id. Fiscal twice: descending", {u"header:2"_s, u"header:2"_s},
                {u"alfa"_s, u"beta"_s, u"Zeta"_s, u"Álamo"_s});
            row("URL: by web page", {u"header:9"_s}, {u"alfa"_s, u"Zeta"_s, u"Álamo"_s, u"beta"_s});
            // alfa has no country, so its Null sorts before Paraguay, Perú and Uruguay.
            row("País, Nulls first", {u"header:13"_s},
                {u"alfa"_s, u"Zeta"_s, u"beta"_s, u"Álamo"_s});
            // Buscar:L keeps the names holding an "l", Álamo and alfa, and the header click sorts
            // them descending.
            row("after a search: the filter stays", {u"Buscar:L"_s, u"header:0"_s},
                {u"alfa"_s, u"Álamo"_s});
            row("Actualizar drops search and order",
                {u"Buscar:L"_s, u"header:0"_s, u"Actualizar"_s}, byName);
        }
    }
    void listOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, names);
        insert(u"beta"_s, {{u"EmpRuc"_s, u"C-3"_s}, {u"EmpURL"_s, u"www.d.com"_s},
                           {u"EmpPais"_s, u"Perú"_s}});
        insert(u"Álamo"_s, {{u"EmpRuc"_s, u"A-1"_s}, {u"EmpURL"_s, u"www.c.com"_s},
                            {u"EmpPais"_s, u"Uruguay"_s}});
        insert(u"alfa"_s, {{u"EmpRuc"_s, u"D-4"_s}, {u"EmpURL"_s, u"www.a.com"_s}});
        insert(u"Zeta"_s, {{u"EmpRuc"_s, u"B-2"_s}, {u"EmpURL"_s, u"www.b.com"_s},
                           {u"EmpPais"_s, u"Paraguay"_s}});
        auto form = open();
        perform(*form, steps);

        QCOMPARE(listed(form.get()), names);
        // After every case the first row is current and box 1 shows its name.
        QCOMPARE(grid(form.get())->currentIndex().row(), 0);
        QCOMPARE(field(form.get(), 1)->text(), names.constFirst());
    }

    // ------------------------------------------------------------ Imprimir

    // The contact list prints what the grid lists, in its order, for every user.
    void printListsTheGridRows_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("printed");
        for (const TestEngine &engine : test::testEngines()) {
            auto row = [&](const char *name, const QString &permission, const QStringList &steps,
                           const QStringList &printed) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << permission << steps << printed;
            };
            // Opened in code order, which is the insert order Norte, Centro, Acme.
            row("opened", {}, {}, {u"Norte"_s, u"Centro"_s, u"Acme"_s});
            // Every name holds an "e", and one header click sorts them descending.
            row("a search sorted by name", {}, {u"Buscar:e"_s, u"header:0"_s},
                {u"Norte"_s, u"Centro"_s, u"Acme"_s});
            // Only Norte and Centro hold an "r"; two clicks sort them ascending.
            row("a search sorted twice", {}, {u"Buscar:r"_s, u"header:0"_s, u"header:0"_s},
                {u"Centro"_s, u"Norte"_s});
            // Actualizar lists by name, and printing stays open to a read-only user.
            row("read-only", u"Solo lectura"_s, {u"Actualizar"_s},
                {u"Acme"_s, u"Centro"_s, u"Norte"_s});
        }
    }
    void printListsTheGridRows()
    {
        QFETCH(QString, permission);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, printed);
        grant(permission);
        insert(u"Norte"_s);
        insert(u"Centro"_s);
        insert(u"Acme"_s);
        auto form = open();
        perform(*form, steps);
        button(form.get(), u"Imprimir"_s)->click();

        // Imprimir should have opened the viewer under the name registered in initTestCase.
        QPointer<reports::ReportViewer> viewer = reports::ReportViewer::find(u"dtrProveedores"_s);
        QVERIFY(viewer);
        QStringList names;
        // Gathers every item named txtEmpNombreFantasia across all pages, in page order.
        for (const reports::ReportPage &page : viewer->pageModel().pages) {
            for (const reports::PageItem *item : page.itemsNamed(u"txtEmpNombreFantasia"_s))
                names.append(item->text);
        }
        viewer->close();
        // Waits until the guarded pointer clears, so the viewer is destroyed before the next row
        // starts.
        QTRY_VERIFY(!viewer);
        QCOMPARE(names, printed);
    }
};

PEXALO_TEST_MAIN(TestFrmMantContactos)
#include "tst_frmmantcontactos.moc"
