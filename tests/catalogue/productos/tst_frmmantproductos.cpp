// The products form driven as a user drives it, on every engine: a new
// product with its defaults, key and picture; the refused input; a repeated
// description; editing and deactivating; the picture kept, replaced or
// removed; searching for LIKE's own characters; the advanced search; header
// sorting; the incremental search; the margins; deletion against every kind of
// line that refers to a product; printing; the categories offered; and the
// form's translation.
#include "support/BaseAbierta.h"
#include "support/RecordingMessageSink.h"
#include "support/ConsultasPrueba.h"
#include "support/ModalDialogs.h"
#include "support/StatementFailures.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "documents/picklists/frmBuscarProductos.h"
#include "catalogue/productos/frmMantProductos.h"
#include "catalogue/productos/frmMantProductosImprimir.h"
#include "catalogue/productos/Productos.h"
#include "core/ArchivosPrograma.h"
#include "data/StatementFailure.h"
#include "data/Conexiones.h"
#include "forms/Controles.h"
#include "data/DataEnvironment.h"
#include "data/MensajesDatos.h"
#include "data/RowOrder.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/SchemaInstaller.h"
#include "reports/html/RsAHtml.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// Registers the two types that serve as QTest data columns below: the search answer, where
// std::nullopt stands for a cancelled prompt, and the answer a recorded message box gives.
// QTest::addColumn and QFETCH can only carry types the meta-type system knows.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(pexalo::MessageAnswer)

using namespace pexalo;
using pexalo::test::ejecutar;
using namespace Qt::StringLiterals;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;
using pexalo::test::whenModal;

namespace {

using Form = std::unique_ptr<frmMantProductos>;
using EstadoFormulario = MantenimientoBase::EstadoFormulario;
using Boton = frmMantProductos::Boton;

// The data source init's translation tables are opened from, once for the whole run; the English
// row of textsAreTranslated reads its texts through it.
const QString translationDataSource = u"PEXALO_LANG_TEST"_s;
// A QVariant of string type that holds no value. Bound as ProFoto, it stores NULL, so the
// fixture's products other than Aspirina have no picture of their own.
const QVariant null = QVariant(QMetaType::fromType<QString>());

// Reads one column of the product with this description through the main connection. The column
// name is spliced into the SQL, while the description is bound as a parameter. When no row
// matches, it returns the text "<missing>", so a comparison fails and shows that word instead of
// an empty value.
QVariant storedValue(const QString &description, const QString &column)
{
    Recordset rows;
    ConexionPrincipal()->execute(u"SELECT %1 FROM productos WHERE ProDescripcion = ?"_s.arg(column),
                                 {description}, &rows);
    // With no row, proIdOf gets 0 from this text, since "<missing>".toInt() fails.
    return rows.eof() ? QVariant(u"<missing>"_s) : rows.value(0);
}

// Every description in the table, sorted, so a comparison does not depend on the order in which an
// engine returns rows.
QStringList storedDescriptions()
{
    Recordset rows;
    ConexionPrincipal()->execute(u"SELECT ProDescripcion FROM productos"_s, {}, &rows);
    QStringList values;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        values.append(rows.value(0).toString());
    values.sort();
    return values;
}

int proIdOf(const QString &description)
{
    return storedValue(description, u"ProId"_s).toInt();
}

// The fixture's picture files, copies of the program's default picture.
QString pictureFile(const QString &name)
{
    const QString folder = test::testRoot() + u"/fotos"_s;
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    if (!QFile::exists(path))
        QFile::copy(archivoPrograma(u"producto.gif"_s), path);
    return path;
}


// Clicks the menu button at this index of the form's cmdMenu control array; the Boton values serve
// as these indices.
void press(frmMantProductos *form, int index)
{
    control<QAbstractButton>(form, u"cmdMenu"_s, index)->click();
}

QLineEdit *field(const QWidget *form, int index)
{
    return control<QLineEdit>(form, u"txtFields"_s, index);
}

// Looks a control up by object name. qFatal stops the whole run when the control is absent, rather
// than handing a null pointer to the check that follows.
template<class Control>
Control *child(const QWidget *form, const QString &name)
{
    auto *found = form->findChild<Control *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QTableView *grid(const QWidget *form)
{
    return child<QTableView>(form, u"dtgLista"_s);
}

// Typing over what a box shows, one key press per character.
void type(QWidget *box, const QString &text)
{
    // Selecting the text first makes Delete clear the whole box; on a widget that is not a
    // QLineEdit, only Delete is sent.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Each character is sent as its own key event, with Qt::Key_unknown and the character as text.
    // The form's key handling then sees every character, as it would when a user types, which
    // setText would bypass. The separator warnings tested below come from this path.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), {});
}

void chooseCategory(const QWidget *form, const QString &category)
{
    auto *list = child<QComboBox>(form, u"dtcCategorias"_s);
    // findText returns -1 for a text not in the list, and index -1 leaves no category chosen. The
    // "no category" row relies on this when it passes an empty string.
    list->setCurrentIndex(list->findText(category));
}

QStringList comboItems(const QWidget *form, const QString &name)
{
    auto *list = child<QComboBox>(form, name);
    QStringList items;
    for (int index = 0; index < list->count(); ++index)
        items.append(list->itemText(index));
    return items;
}

// Reads the model itself rather than the view, so rows scrolled out of sight are included.
QStringList listed(const QWidget *form, int column = 0)
{
    const QAbstractItemModel *rows = grid(form)->model();
    QStringList values;
    for (int row = 0; row < rows->rowCount(); ++row)
        values.append(rows->index(row, column).data().toString());
    return values;
}

// The description of the grid's current row; empty when there is none.
QString currentDescription(const QWidget *form)
{
    const QModelIndex current = grid(form)->currentIndex();
    // The description is always taken from column 0, whatever cell of the row is current.
    return current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
}

void chooseRow(const QWidget *form, const QString &description)
{
    QTableView *list = grid(form);
    // The row is found by its text in column 0 and then clicked at the centre of its cell, so the
    // form reacts as it would to a mouse.
    const int row = listed(form).indexOf(description);
    QVERIFY2(row >= 0, qPrintable(description));
    const QModelIndex cell = list->model()->index(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
}

void clickHeader(const QWidget *form, int column)
{
    QHeaderView *header = grid(form)->horizontalHeader();
    // The middle of the section in viewport coordinates: a section starting at 100 that is 80 wide
    // is clicked at x = 140, halfway down the header.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A product the form accepts as it stands. Each refusal row overrides one member, and
// "Analgésicos" is the category init gives key 1.
struct NewProduct {
    QString description = u"Paracetamol 1 g"_s;
    QString category = u"Analgésicos"_s;
    QString code = u"779100"_s;
    QString cost = u"6.5"_s;
    QString price = u"9.75"_s;
    QString vat = u"10.5"_s;
    QString minimum = u"4"_s;
    QString unit = u"blíster"_s;
    QString currency = u"ARS"_s;
};

void typeProduct(frmMantProductos *form, const NewProduct &product)
{
    // The boxes by index are: 0 code, 1 description, 2 price, 3 cost, 4 VAT rate and 5 minimum.
    // Cost is typed before price.
    type(field(form, 0), product.code);
    type(field(form, 1), product.description);
    chooseCategory(form, product.category);
    type(field(form, 3), product.cost);
    type(field(form, 2), product.price);
    type(field(form, 4), product.vat);
    type(field(form, 5), product.minimum);
    // Unit and currency are editable combo boxes; their text is set directly, without key events.
    child<QComboBox>(form, u"dtcUnidades"_s)->setEditText(product.unit);
    child<QComboBox>(form, u"dtcMonedas"_s)->setEditText(product.currency);
}

} // namespace

// Drives frmMantProductos through its controls against the fixture that init writes for each
// engine. open replaces the form's picture chooser, listing and page openers, so nothing outside
// the test opens. answerSearchWith does the same for the search prompt.
class TestFrmMantProductos : public QObject {
    Q_OBJECT

    std::unique_ptr<DataEnvironment> m_environment;
    // What initTestCase got back from installing the schema on each engine, handed to
    // usarMotorConEsquema at the start of every init.
    QHash<QString, QString> m_installErrors;
    // What the form opened instead of the report and the browser.
    std::optional<ListaProductos> m_listado;
    // Each path the form asked to open as a page, in order.
    QStringList m_paginas;

    Form open()
    {
        // Each call builds a new form on the shared data environment. Assigning the result to a
        // Form destroys the previous form.
        auto form = std::make_unique<frmMantProductos>(*m_environment);
        // By default the picture chooser returns an empty path; tests that need a picture replace
        // it after open.
        form->elegirImagen = [](QWidget *) { return QString(); };
        // Records the grid the form would have printed and reports success, so printing can be
        // checked without a report window.
        form->abrirListado = [this](const ListaProductos &grilla) {
            m_listado = grilla;
            return true;
        };
        form->abrirPagina = [this](const QString &path) {
            m_paginas.append(path);
            return true;
        };
        // The form is shown before it is returned, because mouse clicks on cells and headers,
        // focus and key events need a visible widget.
        form->show();
        return form;
    }

    void answerSearchWith(frmMantProductos &form, const std::optional<QString> &answer)
    {
        // Replaces the text prompt with a fixed answer, copied into the lambda; std::nullopt acts
        // as a cancelled prompt.
        form.pedirTexto = [answer](QWidget *, const QString &, const QString &) { return answer; };
    }

    static void addRows(const std::function<void(const TestEngine &, const QByteArray &)> &fill)
    {
        // Calls fill once per engine, with the engine's name as UTF-8 bytes for the row labels.
        for (const TestEngine &engine : test::testEngines())
            fill(engine, engine.name.toUtf8());
    }

private slots:
    void initTestCase()
    {
        m_installErrors = test::instalarEsquemaEnCadaMotor();
        test::abrirTraducciones(translationDataSource);
    }

    // Closes the secondary connection once every test has run; cleanup closes the main one after
    // each row.
    void cleanupTestCase() { CerrarConexionSecundaria(); }

    // Every row starts from the same categories and products, in Spanish.
    // Five products get their keys from the engine; Ibuprofeno came from
    // another system with a key of its own, above every key the engine gives.
    void init()
    {
        // Language 1 is Spanish, the one the expected texts are written in; textsAreTranslated
        // sets another language after init.
        estado().IdiomaActual = 1;
        m_listado.reset();
        m_paginas.clear();
        // When this returns false, init stops before touching any data.
        if (!test::usarMotorConEsquema(m_installErrors))
            return;
        QFETCH(TestEngine, engine);
        // All ten tables are emptied, including every table the deletion rows add lines to, so no
        // line or product from an earlier row remains.
        for (const QString &table :
             {u"productos"_s, u"categorias"_s, u"facturas_productos"_s, u"remitos_productos"_s,
              u"lotes"_s, u"ventas_productos"_s, u"facturas_devoluciones_productos"_s,
              u"ventas_devoluciones_productos"_s, u"presupuestos_productos"_s, u"ordenes"_s})
            QVERIFY(ejecutar(u"DELETE FROM "_s + table));
        const QString category
            = u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) VALUES (?, ?, ?)"_s;
        QVERIFY(ejecutar(category, {1, u"Analgésicos"_s, 0}));
        QVERIFY(ejecutar(category, {2, u"Antibióticos"_s, 0}));
        // Categories 3 and 4 are deactivated. Only 3 is used by a product (Gasa), which decides
        // what categoriesOffered expects the combo to hold.
        QVERIFY(ejecutar(category, {3, u"Discontinuada"_s, 1}));
        QVERIFY(ejecutar(category, {4, u"Vieja"_s, 1}));
        const QString product = u"INSERT INTO productos (ProCodigo, ProDescripcion, CatId, "
                                "ProUnidadMedida, ProPrecio, ProCosto, ProMoneda, ProIVA, "
                                "ProMinimo, ProSinVencimiento, ProDesactivado, ProFoto) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        QVERIFY(ejecutar(product, {u"779001"_s, u"Aspirina 500 mg"_s, 1, u"caja"_s, 12.0, 10.0,
                              u"ARS"_s, 21.0, 5, 0, 0, pictureFile(u"aspirina.gif"_s)}));
        QVERIFY(ejecutar(product, {u"880001"_s, u"Jarabe O'Neill"_s, 2, u"frasco"_s, 30.0, 0.0,
                              u"USD"_s, 21.0, 1, 0, 0, null}));
        QVERIFY(ejecutar(product, {u"880012"_s, u"Alcohol 70% etílico"_s, 1, u"litro"_s, 8.0, 4.0,
                              u"ARS"_s, 21.0, 10, 1, 0, null}));
        // Gasa is the only deactivated product, so the deactivated column sorts as five "No" and
        // one "Si".
        QVERIFY(ejecutar(product, {u"880120"_s, u"Gasa 10_10 estéril"_s, 3, u"unidad"_s, 3.0, 1.5,
                              u"ARS"_s, 10.5, 0, 1, 1, null}));
        QVERIFY(ejecutar(product, {u"880121"_s, u"Venda 10x10"_s, 1, u"unidad"_s, 2.5, 1.0, u"ARS"_s,
                              10.5, 2, 1, 0, null}));
        // Ibuprofeno is the only row inserted with an explicit key, 900; the others take theirs
        // from the engine.
        QVERIFY(ejecutar(u"INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, "
                    "ProUnidadMedida, ProPrecio, ProCosto, ProMoneda, ProIVA, ProMinimo, "
                    "ProSinVencimiento, ProDesactivado) VALUES (900, '779003', "
                    "'Ibuprofeno 400 mg', 2, 'Caja x 20', 14, 7.25, 'USD', 21, 6, 0, 0)"_s));
        // The data environment is created after the rows are written, so each form opened from it
        // reads this fixture.
        m_environment = std::make_unique<DataEnvironment>();
        m_environment->setDataSource(engine.dataSource, {});
        // An unexpected message box or modal dialog produces a warning with one of these prefixes,
        // and the row then fails instead of waiting for a click.
        QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s));
        QTest::failOnWarning(QRegularExpression(u"^Modal dialog"_s));
    }

    void cleanup()
    {
        // The environment is released before the main connection is closed, while its connection
        // is still open.
        m_environment.reset();
        CerrarConexion();
    }

    // ------------------------------------------------------------ new products

    void newProductStartsWithItsDefaults_data() { test::addEngineRows(); }
    void newProductStartsWithItsDefaults()
    {
        Form form = open();
        press(form.get(), Boton::Nuevo);

        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QVERIFY(child<QCheckBox>(form.get(), u"chkSinVencimiento"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(form.get(), u"chkDesactivado"_s)->isChecked());
        // Indices 2 and 3 are price and cost, shown as "0.0"; the VAT rate shows "0" and the
        // minimum is left empty.
        const QStringList boxes{field(form.get(), 0)->text(), field(form.get(), 1)->text(),
                                field(form.get(), 2)->text(), field(form.get(), 3)->text(),
                                field(form.get(), 4)->text(), field(form.get(), 5)->text()};
        QCOMPARE(boxes, (QStringList{u""_s, u""_s, u"0.0"_s, u"0.0"_s, u"0"_s, u""_s}));
        QCOMPARE(child<QLabel>(form.get(), u"lblPorcentual"_s)->text(), u"0.0"_s);
        QCOMPARE(child<QLabel>(form.get(), u"lblAbsoluto"_s)->text(), u"0.0"_s);
        QCOMPARE(form->imagenMostrada(), QString());
        // A new product is given an active category only.
        QCOMPARE(comboItems(form.get(), u"dtcCategorias"_s),
                 (QStringList{u"Analgésicos"_s, u"Antibióticos"_s}));
        // Index -1 means no category is chosen yet, so Guardar refuses until one is.
        QCOMPARE(child<QComboBox>(form.get(), u"dtcCategorias"_s)->currentIndex(), -1);
    }

    // The picture path is written to the product just inserted, whose key the
    // engine gave: on PostgreSQL the largest key is Ibuprofeno's, not the new one.
    void newProductIsStoredWithItsPicture_data() { test::addEngineRows(); }
    void newProductIsStoredWithItsPicture()
    {
        Form form = open();
        const QString picture = pictureFile(u"paracetamol.gif"_s);
        // Replaced after open, so clicking cmdSelImagen chooses this file.
        form->elegirImagen = [picture](QWidget *) { return picture; };
        press(form.get(), Boton::Nuevo);
        typeProduct(form.get(), NewProduct());
        child<QAbstractButton>(form.get(), u"cmdSelImagen"_s)->click();
        press(form.get(), Boton::Guardar);

        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        const QString stored = u"Paracetamol 1 g"_s;
        QCOMPARE(storedValue(stored, u"ProCodigo"_s).toString(), u"779100"_s);
        QCOMPARE(storedValue(stored, u"CatId"_s).toInt(), 1);
        QCOMPARE(storedValue(stored, u"ProUnidadMedida"_s).toString(), u"blíster"_s);
        QCOMPARE(storedValue(stored, u"ProPrecio"_s).toDouble(), 9.75);
        QCOMPARE(storedValue(stored, u"ProCosto"_s).toDouble(), 6.5);
        QCOMPARE(storedValue(stored, u"ProMoneda"_s).toString(), u"ARS"_s);
        QCOMPARE(storedValue(stored, u"ProIVA"_s).toDouble(), 10.5);
        QCOMPARE(storedValue(stored, u"ProMinimo"_s).toInt(), 4);
        // EmpId is never typed, and the test expects 0 in it.
        QCOMPARE(storedValue(stored, u"EmpId"_s).toInt(), 0);
        QCOMPARE(storedValue(stored, u"ProSinVencimiento"_s).toInt(), 1);
        QCOMPARE(storedValue(stored, u"ProDesactivado"_s).toInt(), 0);
        QCOMPARE(storedValue(stored, u"ProFoto"_s).toString(), picture);
        // Ibuprofeno holds the largest key, 900, so the picture must not have been written to the
        // row with the highest key.
        QVERIFY(storedValue(u"Ibuprofeno 400 mg"_s, u"ProFoto"_s).isNull());
        // The list is read again and shows its first row; the new unit is offered.
        QCOMPARE(listed(form.get()).size(), 7);
        QCOMPARE(currentDescription(form.get()), u"Alcohol 70% etílico"_s);
        QVERIFY(comboItems(form.get(), u"dtcUnidades"_s).contains(u"blíster"_s));
    }

    // ------------------------------------------------------------ refusals

    // Typing a comma in the cost or a point in the minimum is warned about on
    // the key; Guardar then refuses what was typed.
    void typedProductIsChecked_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        const QString required = u"Debe ingresar la descripción del producto y la categoría"_s;
        const QString numeric
            = u"Los campos Costo, Precio y Stock Mínimo, deben contener datos numéricos."_s;
        const QString negative = u"Los campos Costo, Precio y Stock Mínimo, deben no pueden "
                                 "contener números negativos."_s;
        const QString whole = u"El Stock Mínimo debe ser un número entero."_s;
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &box, const QString &typed,
                           const QStringList &messages) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << box << typed << messages;
            };
            row("no description", u"description"_s, QString(), {required});
            row("blank description", u"description"_s, u"   "_s, {required});
            row("no category", u"category"_s, QString(), {required});
            row("letters in the price", u"price"_s, u"12a"_s, {numeric});
            row("decimal comma in the cost", u"cost"_s, u"6,5"_s,
                {u"Debe utilizar el punto (.) como separador de decimales."_s, numeric});
            row("letters in the VAT rate", u"vat"_s, u"IVA"_s, {numeric});
            row("empty minimum", u"minimum"_s, QString(), {numeric});
            row("negative price", u"price"_s, u"-1"_s, {negative});
            row("negative minimum", u"minimum"_s, u"-3"_s, {negative});
            // Two messages: one when the point is typed in the minimum box and one when Guardar
            // checks the whole number.
            row("fractional minimum", u"minimum"_s, u"2.5"_s, {whole, whole});
            // 1e12 parses as a number but exceeds the largest price, which is 999999999999, twelve
            // nines, accepted in a later row.
            row("price beyond what is stored", u"price"_s, u"1e12"_s, {textoFueraDeRango()});
            row("VAT rate beyond what is stored", u"vat"_s, u"-1e13"_s, {textoFueraDeRango()});
            // 1e400 overflows a double, so it is reported as not numeric rather than out of range.
            row("cost too large for any number", u"cost"_s, u"1e400"_s, {numeric});
            row("minimum beyond a whole number column", u"minimum"_s, u"1e13"_s, {whole});
            row("unit of 256 characters", u"unit"_s, QString(256, u'u'),
                {u"La unidad de medida no puede tener más de 255 caracteres"_s});
            row("currency of 256 characters", u"currency"_s, QString(256, u'm'),
                {u"La moneda no puede tener más de 255 caracteres"_s});
            // Accepted.
            row("negative VAT rate", u"vat"_s, u"-1"_s, {});
            // The limit counts characters: 255 letters ñ are accepted although UTF-8 needs two
            // bytes for each.
            row("unit of 255 accented letters", u"unit"_s, QString(255, u'ñ'), {});
            row("price with blanks around", u"price"_s, u" 9.75 "_s, {});
            row("the largest price stored", u"price"_s, u"999999999999"_s, {});
        });
    }
    void typedProductIsChecked()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        NewProduct product;
        // Maps the row's box name to the member it overrides; any other name means the currency.
        if (box == u"description")
            product.description = typed;
        else if (box == u"category")
            product.category = typed;
        else if (box == u"price")
            product.price = typed;
        else if (box == u"cost")
            product.cost = typed;
        else if (box == u"vat")
            product.vat = typed;
        else if (box == u"minimum")
            product.minimum = typed;
        else if (box == u"unit")
            product.unit = typed;
        else
            product.currency = typed;
        Form form = open();
        RecordingMessageSink shown;
        press(form.get(), Boton::Nuevo);
        typeProduct(form.get(), product);
        press(form.get(), Boton::Guardar);

        QCOMPARE(shown.texts(), messages);
        // An accepted entry only has to be stored; there is nothing to check about the form.
        if (messages.isEmpty()) {
            QVERIFY(storedDescriptions().contains(product.description));
            return;
        }
        // The last message carries the application's title.
        QCOMPARE(shown.messages.constLast().title, applicationTitle());
        // Still editing what was typed, and nothing stored.
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), product.description);
        QCOMPARE(field(form.get(), 2)->text(), product.price);
        // Still the six products init wrote.
        QCOMPARE(storedDescriptions().size(), 6);
    }

    // A description another product has, in any letter case, is refused; the
    // grid stands on that product while the boxes keep what was typed.
    void repeatedDescriptionIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("typed");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &searched, const QString &edited,
                           const QString &typed) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << searched << edited << typed;
            };
            row("new, same letters", QString(), QString(), u"Jarabe O'Neill"_s);
            row("new, other case", QString(), QString(), u"JARABE o'neill"_s);
            row("new, blanks around", QString(), QString(), u" jarabe O'Neill "_s);
            // The search leaves only Venda listed, yet the checks below expect the grid on Jarabe
            // after the refusal: the form goes to the stored product even when it was filtered
            // out.
            row("new, product not listed", u"venda"_s, QString(), u"jarabe o'neill"_s);
            row("edited to another's", QString(), u"Venda 10x10"_s, u"Jarabe o'Neill"_s);
        });
    }
    void repeatedDescriptionIsRefused()
    {
        QFETCH(QString, searched);
        QFETCH(QString, edited);
        QFETCH(QString, typed);
        Form form = open();
        answerSearchWith(*form, searched);
        // The search runs only for the row that asks for one; pedirTexto is set either way.
        if (!searched.isEmpty())
            press(form.get(), Boton::Buscar);
        RecordingMessageSink messages;
        if (edited.isEmpty()) {
            press(form.get(), Boton::Nuevo);
            // Designated initializers keep every other member at its default, so only the
            // description can cause the refusal.
            typeProduct(form.get(), NewProduct{.description = typed});
        } else {
            chooseRow(form.get(), edited);
            press(form.get(), Boton::Editar);
            type(field(form.get(), 1), typed);
        }
        press(form.get(), Boton::Guardar);

        QCOMPARE(messages.texts(), QStringList{u"El producto ingresado ya existe"_s});
        QCOMPARE(messages.messages.constFirst().title, u"Verifique"_s);
        QCOMPARE(messages.messages.constFirst().icon, MessageIcon::Information);
        // The grid is on the product that already has the description, whatever letter case was
        // typed.
        QCOMPARE(currentDescription(form.get()), u"Jarabe O'Neill"_s);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), typed);
        QCOMPARE(storedDescriptions().size(), 6);
        // When an edit is refused, Venda keeps its own code as well as its description.
        QCOMPARE(storedValue(u"Venda 10x10"_s, u"ProCodigo"_s).toString(), u"880121"_s);
    }

    // Two workstations store the same new description at the same moment
    // (in other letter case), round after round: one stores it, the other is
    // told it exists (the form's own message, not the database's refusal)
    // and shown the stored product; the database holds it once.
    void sameDescriptionFromTwoWorkstations_data() { test::addEngineRows(); }
    void sameDescriptionFromTwoWorkstations()
    {
        QFETCH(TestEngine, engine);
        const QStringList typed{u"Termómetro digital"_s, u"TERMÓMETRO DIGITAL"_s};
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            // Each round starts with no product coded T1, so the rounds are independent of one
            // another.
            QVERIFY(ejecutar(u"DELETE FROM productos WHERE ProCodigo = 'T1'"_s));
            std::vector<GuardadoProducto> results(2);
            QVERIFY(test::onWorkstations(engine, 2, [&](test::Workstation &station) {
                // Each workstation builds its own product on its own connection; only the
                // description differs in letter case, chosen by the station's index.
                Producto producto;
                producto.codigo = u"T1"_s;
                producto.descripcion = typed.at(station.index);
                producto.catId = 1;
                station.together();
                // Each station writes only its own slot, so the two results never share storage.
                results[size_t(station.index)] = guardarProducto(station.connection, producto);
            }));
            QCOMPARE(test::filas(u"SELECT COUNT(*) FROM productos WHERE ProCodigo = 'T1'"_s),
                     u"1"_s);
            const int stored
                = test::filas(u"SELECT ProId FROM productos WHERE ProCodigo = 'T1'"_s).toInt();
            // Sorting makes the check independent of which station won. The expected list is
            // written already sorted, Guardado before Repetido.
            QList<ResultadoGuardado> outcomes{results[0].resultado, results[1].resultado};
            std::sort(outcomes.begin(), outcomes.end());
            QCOMPARE(outcomes,
                     (QList<ResultadoGuardado>{ResultadoGuardado::Guardado,
                                               ResultadoGuardado::Repetido}));
            const GuardadoProducto &refused
                = results[0].resultado == ResultadoGuardado::Repetido ? results[0] : results[1];
            // The refused station is told the key of the row the other one stored.
            QCOMPARE(refused.repetido, stored);
        }
    }

    // ------------------------------------------------------------ editing

    void editedProductIsStored_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &product, const QString &change,
                           const QString &column, const QVariant &stored, const QString &shown) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << product << change << column << stored << shown;
            };
            // The grid shows prices with the Spanish decimal comma, unlike the boxes, which use a
            // point.
            row("price", u"Venda 10x10"_s, u"price 4.25"_s, u"ProPrecio"_s, 4.25, u"4,25"_s);
            row("deactivated", u"Venda 10x10"_s, u"chkDesactivado"_s, u"ProDesactivado"_s, 1,
                u"Si"_s);
            row("reactivated", u"Gasa 10_10 estéril"_s, u"chkDesactivado"_s, u"ProDesactivado"_s,
                0, u"No"_s);
            // An empty shown text means there is no grid column to check for this row.
            row("expiring", u"Venda 10x10"_s, u"chkSinVencimiento"_s, u"ProSinVencimiento"_s, 0,
                QString());
            // Its own description is no repetition.
            row("own description, other case", u"Venda 10x10"_s, u"description VENDA 10X10"_s,
                u"ProDescripcion"_s, u"VENDA 10X10"_s, QString());
        });
    }
    void editedProductIsStored()
    {
        QFETCH(QString, product);
        QFETCH(QString, change);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The key is read before the edit, so the stored row can be found even after its
        // description changes.
        const int proId = proIdOf(product);
        Form form = open();
        chooseRow(form.get(), product);
        press(form.get(), Boton::Editar);
        // The prefix selects the box: "price " is 6 characters, so mid(6) of "price 4.25" leaves
        // "4.25"; "description " is 12.
        if (change.startsWith(u"price "))
            type(field(form.get(), 2), change.mid(6));
        else if (change.startsWith(u"description "))
            type(field(form.get(), 1), change.mid(12));
        else
            child<QCheckBox>(form.get(), change)->click();
        press(form.get(), Boton::Guardar);

        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        Recordset rows;
        ConexionPrincipal()->execute(u"SELECT %1 FROM productos WHERE ProId = ?"_s.arg(column),
                                     {proId}, &rows);
        // Compared as text, so an engine returning 1 or 4.25 in another numeric type still
        // matches.
        QCOMPARE(rows.value(0).toString(), stored.toString());
        QCOMPARE(storedDescriptions().size(), 6);
        if (!shown.isEmpty()) {
            const int row = listed(form.get()).indexOf(product);
            // Grid column 1 holds the price and column 4 the deactivated flag, the only columns
            // these rows check.
            const int gridColumn = column == u"ProPrecio" ? 1 : 4;
            QCOMPARE(listed(form.get(), gridColumn).value(row), shown);
        }
    }

    // A stored product whose figures take more characters than may be typed,
    // or a tiny one: its boxes show them whole, and another box typed into
    // (Enter moving on, as a user does) stores them as they were.
    void storedFiguresSurviveAnEdit_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("boxes"); // price and cost
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, double price, double cost, const QString &boxes) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << price << cost << boxes;
            };
            row("millions with cents", 1234587.25, 1000000.5, u"1234587.25 1000000.5"_s);
            row("thousandths", 123456.789, 12345.6789, u"123456.789 12345.6789"_s);
            row("tiny", 0.00001, 0.000001, u"0.00001 0.000001"_s);
        });
    }
    void storedFiguresSurviveAnEdit()
    {
        QFETCH(double, price);
        QFETCH(double, cost);
        QFETCH(QString, boxes);
        // Figures are written straight to the table, past any limit on what the boxes accept when
        // typing.
        QVERIFY(ejecutar(u"UPDATE productos SET ProPrecio = ?, ProCosto = ? WHERE ProDescripcion = ?"_s,
                         {price, cost, u"Venda 10x10"_s}));
        Form form = open();
        chooseRow(form.get(), u"Venda 10x10"_s);
        press(form.get(), Boton::Editar);
        QCOMPARE(field(form.get(), 2)->text() + u' ' + field(form.get(), 3)->text(), boxes);
        // Only the description is typed into, with End, the text and Return, as a user would.
        // Price and cost are never touched, so Guardar must store them as the boxes showed them.
        QLineEdit *descripcion = field(form.get(), 1);
        descripcion->setFocus();
        QTest::keyClick(descripcion, Qt::Key_End);
        QTest::keyClicks(descripcion, u" esteril"_s);
        QTest::keyClick(descripcion, Qt::Key_Return);
        press(form.get(), Boton::Guardar);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        // The description changed, so the product is looked up under its new text.
        QCOMPARE(storedValue(u"Venda 10x10 esteril"_s, u"ProPrecio"_s).toDouble(), price);
        QCOMPARE(storedValue(u"Venda 10x10 esteril"_s, u"ProCosto"_s).toDouble(), cost);
    }

    // Escape in the middle of an entry asks first: declined, the entry stays
    // as typed; agreed, it is dropped and the window stays open.
    void escapeWhileEditingAsksFirst_data() { test::addEngineRows(); }
    void escapeWhileEditingAsksFirst()
    {
        const QStringList before = storedDescriptions();
        Form form = open();
        RecordingMessageSink messages;
        // Answers are used in order: the first Escape is declined and the second is agreed to.
        messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        press(form.get(), Boton::Nuevo);
        typeProduct(form.get(), NewProduct{});
        QTest::keyClick(field(form.get(), 1), Qt::Key_Escape);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), NewProduct{}.description);
        QTest::keyClick(field(form.get(), 1), Qt::Key_Escape);
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoConsulta);
        // Cancelling the entry returns the form to browsing; it does not close the window.
        QVERIFY(form->isVisible());
        QCOMPARE(messages.texts(),
                 QStringList(2, u"¿Desea cancelar la operación? Se perderán los datos ingresados."_s));
        QCOMPARE(storedDescriptions(), before);
    }

    // A product another workstation deleted while it was being edited: the
    // form says so, stays editing what was typed and stores nothing.
    void failedSaveKeepsTheEdit_data() { test::addEngineRows(); }
    void failedSaveKeepsTheEdit()
    {
        Form form = open();
        chooseRow(form.get(), u"Venda 10x10"_s);
        press(form.get(), Boton::Editar);
        type(field(form.get(), 1), u"Venda elástica"_s);
        // The product is deleted after Editar, so the form still holds its old key when saving.
        QVERIFY(ejecutar(u"DELETE FROM productos WHERE ProDescripcion = 'Venda 10x10'"_s));
        // Read after the deletion, so the comparison is with the five remaining products.
        const QStringList before = storedDescriptions();
        RecordingMessageSink messages;
        press(form.get(), Boton::Guardar);

        QCOMPARE(messages.texts(),
                 QStringList{u"El producto que estaba modificando ya no existe"_s});
        QCOMPARE(form->estadoFormulario(), EstadoFormulario::EstadoEdicion);
        QCOMPARE(field(form.get(), 1)->text(), u"Venda elástica"_s);
        QCOMPARE(storedDescriptions(), before);
    }

    void pictureIsKeptReplacedOrRemoved_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("action");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            for (const char *action :
                 {"untouched", "replaced", "picture clicked", "clicked while browsing", "removed"})
                QTest::addRow("%s: %s", name.constData(), action) << engine << QString::fromLatin1(action);
        });
    }
    void pictureIsKeptReplacedOrRemoved()
    {
        QFETCH(QString, action);
        const QString kept = pictureFile(u"aspirina.gif"_s);
        const QString other = pictureFile(u"otra.gif"_s);
        Form form = open();
        // Every way of choosing a picture in this test returns the second file.
        form->elegirImagen = [other](QWidget *) { return other; };
        chooseRow(form.get(), u"Aspirina 500 mg"_s);
        QCOMPARE(form->imagenMostrada(), kept);
        QLabel *picture = child<QLabel>(form.get(), u"picFoto"_s);
        // A click on the picture while browsing must not choose one: that row expects the old
        // picture to be kept.
        if (action == u"clicked while browsing")
            QTest::mouseClick(picture, Qt::LeftButton);
        press(form.get(), Boton::Editar);
        if (action == u"replaced")
            child<QAbstractButton>(form.get(), u"cmdSelImagen"_s)->click();
        else if (action == u"picture clicked")
            QTest::mouseClick(picture, Qt::LeftButton);
        else if (action == u"removed")
            child<QAbstractButton>(form.get(), u"cmdQuitarImagen"_s)->click();
        // A changed price gives every row an edit to save, whatever happened to the picture.
        type(field(form.get(), 2), u"13"_s);
        press(form.get(), Boton::Guardar);

        const QVariant stored = storedValue(u"Aspirina 500 mg"_s, u"ProFoto"_s);
        // Clicking the picture while editing counts as choosing one, just as the button does.
        const bool replaced = action == u"replaced" || action == u"picture clicked";
        if (action == u"removed")
            QVERIFY2(stored.isNull(), qPrintable(stored.toString()));
        else
            QCOMPARE(stored.toString(), replaced ? other : kept);
        // A product without a picture shows the program's own.
        chooseRow(form.get(), u"Aspirina 500 mg"_s);
        QCOMPARE(form->imagenMostrada(), action == u"removed" ? archivoPrograma(u"producto.gif"_s)
                                         : replaced             ? other
                                                                : kept);
    }

    // A picture that is the open database, its log, its shared memory or a
    // link to it is never read: chosen, it is refused in plain words and the
    // product keeps its own; stored for a product (by another workstation),
    // it shows an empty frame. An ordinary picture is shown.
    void pictureNeverReadFromTheDatabase_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("chosen"); // else stored
        QTest::addColumn<test::NombreDado>("nombre");
        QTest::addColumn<bool>("rechazado");
        // Only the first engine is used: the names are files relative to the database that
        // BaseAbierta opens.
        const TestEngine &sqlite = test::testEngines().constFirst();
        for (const bool chosen : {true, false}) {
            // Each name appears twice, once chosen in the form and once already stored.
            for (const auto &[fila, nombre, rechazado] : test::nombresDados())
                QTest::addRow("%s: %s", chosen ? "chosen" : "stored", fila)
                    << sqlite << chosen << nombre << rechazado;
        }
    }
    void pictureNeverReadFromTheDatabase()
    {
        QFETCH(bool, chosen);
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(test::testRoot() + u"/base"_s);
        // abrir and later sinTocar are each expected to return an empty string.
        QCOMPARE(base.abrir(), QString());
        const QString path = base.nombre(nombre);
        const QString kept = pictureFile(u"aspirina.gif"_s);
        if (!chosen)
            QVERIFY(ejecutar(u"UPDATE productos SET ProFoto = ? WHERE ProCodigo = '779001'"_s,
                             {path}));
        Form form = open();
        form->elegirImagen = [path](QWidget *) { return path; };
        chooseRow(form.get(), u"Aspirina 500 mg"_s);
        RecordingMessageSink messages;
        if (chosen) {
            QCOMPARE(form->imagenMostrada(), kept);
            press(form.get(), Boton::Editar);
            child<QAbstractButton>(form.get(), u"cmdSelImagen"_s)->click();
            QCOMPARE(messages.texts(),
                     rechazado ? QStringList{u"\"%1\" es la base de datos que el programa está "
                                             "usando, o uno de sus archivos. Elija otro "
                                             "archivo."_s.arg(path)}
                               : QStringList());
        }
        // A refused name that was chosen leaves Aspirina's own picture; a refused name that was
        // stored shows an empty path. Any other name is shown as it is.
        QCOMPARE(form->imagenMostrada(), rechazado ? (chosen ? kept : QString()) : path);
        QCOMPARE(base.sinTocar(), QString());
    }

    // ------------------------------------------------------------ lists

    // The typed text is searched as its characters: ', % and _ find themselves.
    void searchFindsTheTextAsTyped_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"Alcohol 70% etílico"_s, u"Aspirina 500 mg"_s,
                              u"Gasa 10_10 estéril"_s,  u"Ibuprofeno 400 mg"_s,
                              u"Jarabe O'Neill"_s,      u"Venda 10x10"_s};
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const std::optional<QString> &answer,
                           const QStringList &expected) {
                QTest::addRow("%s: %s", name.constData(), what) << engine << answer << expected;
            };
            row("apostrophe", u"o'n"_s, {u"Jarabe O'Neill"_s});
            row("percent sign", u"0%"_s, {u"Alcohol 70% etílico"_s});
            row("underscore", u"10_1"_s, {u"Gasa 10_10 estéril"_s});
            row("other case, blanks around", u"  ASPIRINA "_s, {u"Aspirina 500 mg"_s});
            // "0" matches five descriptions; only Jarabe has no zero. They are listed in
            // description order.
            row("several, in order", u"0"_s,
                {u"Alcohol 70% etílico"_s, u"Aspirina 500 mg"_s, u"Gasa 10_10 estéril"_s,
                 u"Ibuprofeno 400 mg"_s, u"Venda 10x10"_s});
            row("nothing matches", u"zz"_s, {});
            // An empty answer and a cancelled prompt both leave all six products listed.
            row("empty answer", u""_s, all);
            row("cancelled", std::nullopt, all);
        });
    }
    void searchFindsTheTextAsTyped()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, expected);
        Form form = open();
        QString prompt;
        QString title;
        // Captures the prompt's text and caption so that the Spanish wording can be checked as
        // well as the result.
        form->pedirTexto = [&](QWidget *, const QString &asked, const QString &caption) {
            prompt = asked;
            title = caption;
            return answer;
        };
        RecordingMessageSink messages;
        press(form.get(), Boton::Buscar);

        QCOMPARE(listed(form.get()), expected);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(prompt, u"Ingrese el texto a buscar:"_s);
        QCOMPARE(title, u"Buscar por descripción"_s);
        // Actualizar drops the search, giving the six products back.
        press(form.get(), Boton::Actualizar);
        QCOMPARE(listed(form.get()).size(), 6);
    }

    // The real search dialog, filled as the user fills it.
    void advancedSearchNarrowsTheList_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("expected");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &description, const QString &price,
                           bool accepted, const QStringList &expected) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << description << price << accepted << expected;
            };
            row("description with an underscore", u"10_"_s, {}, true, {u"Gasa 10_10 estéril"_s});
            row("price", {}, u"14"_s, true, {u"Ibuprofeno 400 mg"_s});
            // "a" occurs in several descriptions, but only Aspirina costs 12.
            row("description and price", u"a"_s, u"12"_s, true, {u"Aspirina 500 mg"_s});
            row("nothing filled", {}, {}, true,
                {u"Alcohol 70% etílico"_s, u"Aspirina 500 mg"_s, u"Gasa 10_10 estéril"_s,
                 u"Ibuprofeno 400 mg"_s, u"Jarabe O'Neill"_s, u"Venda 10x10"_s});
            row("cancelled", u"10_"_s, {}, false, {u"Jarabe O'Neill"_s});
        });
    }
    void advancedSearchNarrowsTheList()
    {
        QFETCH(QString, description);
        QFETCH(QString, price);
        QFETCH(bool, accepted);
        QFETCH(QStringList, expected);
        Form form = open();
        // A search shown before: Cancelar leaves its list as it was.
        answerSearchWith(*form, u"jarabe"_s);
        press(form.get(), Boton::Buscar);
        // Registered before the button is pressed, because the dialog opens modally and blocks
        // until it is closed.
        whenModal<frmBuscarProductos>([&](frmBuscarProductos *dialog) {
            child<QLineEdit>(dialog, u"txtDescripcion"_s)->setText(description);
            child<QLineEdit>(dialog, u"txtPrecio"_s)->setText(price);
            child<QAbstractButton>(dialog, accepted ? u"cmdAceptar"_s : u"cmdCancelar"_s)->click();
        });
        press(form.get(), Boton::Avanzada);

        QCOMPARE(listed(form.get()), expected);
        // Sorting keeps the search.
        clickHeader(form.get(), 0);
        // The first click on the description header turns the ascending list over; a one-row list
        // reads the same either way.
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(listed(form.get()), expected);
    }

    // The grid's column `shown`, top to bottom, after clicks on headers. A
    // flag column is compared by its own values: its ties have no set order.
    void headerSortOrdersTheList_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("expected");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QList<int> &clicks, int shown,
                           const QStringList &expected) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << clicks << shown << expected;
            };
            // The first click on the first column turns it over.
            row("description once", {0}, 0,
                {u"Venda 10x10"_s, u"Jarabe O'Neill"_s, u"Ibuprofeno 400 mg"_s,
                 u"Gasa 10_10 estéril"_s, u"Aspirina 500 mg"_s, u"Alcohol 70% etílico"_s});
            row("description twice", {0, 0}, 0,
                {u"Alcohol 70% etílico"_s, u"Aspirina 500 mg"_s, u"Gasa 10_10 estéril"_s,
                 u"Ibuprofeno 400 mg"_s, u"Jarabe O'Neill"_s, u"Venda 10x10"_s});
            // Ascending by price: 2.5, 3, 8, 12, 14 and 30, from Venda to Jarabe.
            row("price", {1}, 0,
                {u"Venda 10x10"_s, u"Gasa 10_10 estéril"_s, u"Alcohol 70% etílico"_s,
                 u"Aspirina 500 mg"_s, u"Ibuprofeno 400 mg"_s, u"Jarabe O'Neill"_s});
            row("price twice", {1, 1}, 0,
                {u"Jarabe O'Neill"_s, u"Ibuprofeno 400 mg"_s, u"Aspirina 500 mg"_s,
                 u"Alcohol 70% etílico"_s, u"Gasa 10_10 estéril"_s, u"Venda 10x10"_s});
            // Ascending by cost: 0, 1, 1.5, 4, 7.25 and 10.
            row("cost", {2}, 0,
                {u"Jarabe O'Neill"_s, u"Venda 10x10"_s, u"Gasa 10_10 estéril"_s,
                 u"Alcohol 70% etílico"_s, u"Ibuprofeno 400 mg"_s, u"Aspirina 500 mg"_s});
            // A click on the minimum after a price sort still gives ascending minimums, 0 to 10,
            // from Gasa to Alcohol.
            row("minimum after price", {1, 3}, 0,
                {u"Gasa 10_10 estéril"_s, u"Jarabe O'Neill"_s, u"Venda 10x10"_s,
                 u"Aspirina 500 mg"_s, u"Ibuprofeno 400 mg"_s, u"Alcohol 70% etílico"_s});
            // Column 4 is compared by its own values, because the five "No" rows have no fixed
            // order among themselves.
            row("deactivated", {4}, 4,
                {u"No"_s, u"No"_s, u"No"_s, u"No"_s, u"No"_s, u"Si"_s});
            row("deactivated twice", {4, 4}, 4,
                {u"Si"_s, u"No"_s, u"No"_s, u"No"_s, u"No"_s, u"No"_s});
        });
    }
    void headerSortOrdersTheList()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, shown);
        QFETCH(QStringList, expected);
        Form form = open();
        for (const int column : clicks)
            clickHeader(form.get(), column);
        QCOMPARE(listed(form.get(), shown), expected);
        // The fields show the first row.
        QCOMPARE(field(form.get(), 1)->text(), listed(form.get()).constFirst());
    }

    // Keys typed in the grid: "\b" stands for Backspace.
    void incrementalSearchMovesForward_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("caption");
        const QString resting = u"PARA IR A UN PRODUCTO DIGITE LAS PRIMERAS LETRAS DE LA DESCRIPCION"_s;
        const auto searching = [](const QString &text) {
            return u"Búsqueda: "_s + text + u" (BackSapce comienza de nuevo)"_s;
        };
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &start, const QString &keys,
                           const QString &current, const QString &caption) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << start << keys << current << caption;
            };
            row("one letter", {}, u"g"_s, u"Gasa 10_10 estéril"_s, searching(u"g"_s));
            // No description starts with "h", so the grid goes to the first one after it in order:
            // Ibuprofeno.
            row("between two descriptions", {}, u"h"_s, u"Ibuprofeno 400 mg"_s, searching(u"h"_s));
            row("letter case aside", {}, u"JA"_s, u"Jarabe O'Neill"_s, searching(u"JA"_s));
            row("apostrophe", {}, u"jarabe o'"_s, u"Jarabe O'Neill"_s, searching(u"jarabe o'"_s));
            // Starting on Ibuprofeno, "a" is already behind it, so the search moves forward only
            // and the grid stays where it is.
            row("forward from the current row", u"Ibuprofeno 400 mg"_s, u"a"_s,
                u"Ibuprofeno 400 mg"_s, searching(u"a"_s));
            // Nothing comes after "z", so the grid is left without a current row.
            row("past the last row", {}, u"z"_s, QString(), searching(u"z"_s));
            // Without a current row the keys are ignored.
            row("keys after the last row", {}, u"za\b"_s, QString(), searching(u"z"_s));
            // Backspace after "v" clears the search, goes back to the first row, Alcohol, and
            // shows the resting caption again.
            row("Backspace starts again", u"Jarabe O'Neill"_s, u"v\b"_s, u"Alcohol 70% etílico"_s,
                resting);
        });
    }
    void incrementalSearchMovesForward()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, current);
        QFETCH(QString, caption);
        Form form = open();
        if (!start.isEmpty())
            chooseRow(form.get(), start);
        QTableView *list = grid(form.get());
        list->setFocus();
        // Backspace is sent as its own key; every other character is sent as text, as in type.
        for (const QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(list, Qt::Key_Backspace);
            else
                QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(key), {});
        }
        QCOMPARE(currentDescription(form.get()), current);
        QCOMPARE(child<QLabel>(form.get(), u"lblLista"_s)->text(), caption);
        if (!current.isEmpty())
            QCOMPARE(field(form.get(), 1)->text(), current);
        // Editar needs a current row.
        QCOMPARE(control<QAbstractButton>(form.get(), u"cmdMenu"_s, Boton::Editar)->isEnabled(),
                 !current.isEmpty());
    }

    // A list longer than the grid's first rows: keys typed and a header
    // clicked at once, before the rest may have been read, reach the whole
    // list, and the grid lists every product in the grids' order.
    void longListIsWholeForSearchAndSort_data() { test::addEngineRows(); }
    void longListIsWholeForSearchAndSort()
    {
        const QStringList starts{u"ñandú"_s, u"Nube"_s, u"ácido"_s, u"Acido"_s, u"AZÚCAR"_s,
                                 u"azucar"_s, u"Éter"_s, u"10 mm"_s, u"2 mm"_s, u"-guion"_s};
        // Six hundred products, ten starts repeated in turn: i = 23 gives "Acido 23" with price
        // 23. Keys start at 1000000.
        for (int i = 0; i < 600; ++i) {
            // Keys of their own, far above the fixture's: one engine's next
            // key would meet Ibuprofeno's.
            QVERIFY(ejecutar(u"INSERT INTO productos (ProId, ProDescripcion, ProPrecio, ProDesactivado) "
                        "VALUES (?, ?, ?, 0)"_s,
                        {1000000 + i, starts.at(i % starts.size()) + u' ' + QString::number(i), i}));
        }
        Recordset byKey;
        QVERIFY(AbrirRecordset(u"SELECT ProDescripcion FROM productos ORDER BY ProId"_s, byKey));
        // The expected order comes from sortedRows over the rows in key order, ascending by
        // description, and is taken as the grid's order.
        const Recordset ordered = sortedRows(byKey, u"ProDescripcion"_s, false);
        QStringList expected;
        for (int row = 0; row < ordered.recordCount(); ++row)
            expected.append(ordered.valueAt(row, 0).toString());

        Form form = open();
        QTableView *list = grid(form.get());
        list->setFocus();
        const QString last = expected.constLast();
        // The last description is typed at once, before the grid may have read the rest of the
        // list.
        for (const QChar key : last)
            QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(key), {});
        QCOMPARE(currentDescription(form.get()), last);
        // QTRY_COMPARE keeps checking while the rest of the rows arrive.
        QTRY_COMPARE(listed(form.get()), expected);

        // A new form starts with rows not yet read, so the header click must also reach the whole
        // list.
        form = open();
        clickHeader(form.get(), 0);
        QStringList descending = expected;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(listed(form.get()), descending);
    }

    // The unit and currency lists are read as the form opens, not again as
    // it is first shown; coming back to it from another window reads them
    // again, with what was stored meanwhile.
    void unitsAndCurrenciesReadAgainOnReturn_data() { test::addEngineRows(); }
    void unitsAndCurrenciesReadAgainOnReturn()
    {
        const auto activar = [](QWidget *window) {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window);
        };
        Form form = open();
        {
            // Counts the statements run on the main connection while the form is first activated;
            // the limit of 1000 is not reached.
            StatementFailure cuenta(*ConexionPrincipal(), 1000);
            QVERIFY(activar(form.get()));
            QCOMPARE(cuenta.statementsCounted(), 0);
        }
        auto *unidades = child<QComboBox>(form.get(), u"dtcUnidades"_s);
        auto *monedas = child<QComboBox>(form.get(), u"dtcMonedas"_s);
        // Before the update no product uses "Caja x 12", so it cannot be offered yet.
        QCOMPARE(unidades->findText(u"Caja x 12"_s), -1);
        // Ibuprofeno, key 900, gets a unit and a currency that no product had.
        QVERIFY(ejecutar(u"UPDATE productos SET ProUnidadMedida = ?, ProMoneda = ? WHERE ProId = 900"_s,
                         {u"Caja x 12"_s, u"U$S"_s}));
        // Activating another window and then the form again is the return that must read the lists
        // again.
        QWidget otra;
        QVERIFY(activar(&otra));
        QVERIFY(activar(form.get()));
        QVERIFY(unidades->findText(u"Caja x 12"_s) >= 0);
        QVERIFY(monedas->findText(u"U$S"_s) >= 0);
    }

    // The shown product's margins in the chosen language, as the grid's
    // figures; its price and cost boxes, which are typed into, with ".";
    // whole, never with an exponent.
    void marginsOfTheShownProduct_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<QString>("absolute");
        QTest::addColumn<QString>("boxes"); // price and cost
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, double price, double cost, const QString &percentage,
                           const QString &absolute, const QString &boxes) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << price << cost << percentage << absolute << boxes;
            };
            // Percentage over cost and money margin: 12 and 10 give (12 - 10) / 10 = 20 % and 2.
            row("whole numbers", 12, 10, u"20"_s, u"2"_s, u"12 10"_s);
            // (10 - 3) / 3 = 2.3333, shown as 233,33 %.
            row("rounded to cents", 10, 3, u"233,33"_s, u"7"_s, u"10 3"_s);
            row("sold at a loss", 5, 10, u"-50"_s, u"-5"_s, u"5 10"_s);
            // With a cost of 0 both margins show 0.
            row("no cost", 10, 0, u"0"_s, u"0"_s, u"10 0"_s);
            row("a tiny price", 0.00001, 0, u"0"_s, u"0"_s, u"0.00001 0"_s);
            // (1234587.25 - 1000000) / 1000000 = 23.458725 %, shown as 23,46; the money margin is
            // 234587,25.
            row("millions", 1234587.25, 1000000, u"23,46"_s, u"234587,25"_s,
                u"1234587.25 1000000"_s);
            // The money margin to the cent as the printed documents round
            // it, on the figures as written: their doubles differ by a hair
            // less than the half cent.
            row("a half cent of margin", 1.005, 1, u"0,5"_s, u"0,01"_s, u"1.005 1"_s);
            // 2.005 - 1 = 1.005 of margin, shown as 1,01, and 100,5 % of the cost.
            row("1.005 of margin", 2.005, 1, u"100,5"_s, u"1,01"_s, u"2.005 1"_s);
            row("a half cent lost", 1, 1.005, u"-0,5"_s, u"-0,01"_s, u"1 1.005"_s);
        });
    }
    void marginsOfTheShownProduct()
    {
        QFETCH(double, price);
        QFETCH(double, cost);
        QFETCH(QString, percentage);
        QFETCH(QString, absolute);
        QFETCH(QString, boxes);
        QVERIFY(ejecutar(u"UPDATE productos SET ProPrecio = ?, ProCosto = ? WHERE ProDescripcion = ?"_s,
                    {price, cost, u"Venda 10x10"_s}));
        Form form = open();
        chooseRow(form.get(), u"Venda 10x10"_s);
        QCOMPARE(child<QLabel>(form.get(), u"lblPorcentual"_s)->text(), percentage);
        QCOMPARE(child<QLabel>(form.get(), u"lblAbsoluto"_s)->text(), absolute);
        QCOMPARE(field(form.get(), 2)->text() + u' ' + field(form.get(), 3)->text(), boxes);
    }

    // A comma in an amount box, or any separator in the minimum, is warned
    // about and entered all the same.
    void separatorsAreWarnedAbout_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        const QString comma = u"Debe utilizar el punto (.) como separador de decimales."_s;
        const QString whole = u"El Stock Mínimo debe ser un número entero."_s;
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, int box, const QString &typed,
                           const QStringList &messages) {
                QTest::addRow("%s: %s", name.constData(), what) << engine << box << typed << messages;
            };
            row("comma in the price", 2, u"1,5"_s, {comma});
            row("comma in the cost", 3, u"1,5"_s, {comma});
            row("point in the price", 2, u"1.5"_s, {});
            // The VAT rate box gives no warning for a comma.
            row("comma in the VAT rate", 4, u"1,5"_s, {});
            row("point in the minimum", 5, u"1.5"_s, {whole});
            row("comma in the minimum", 5, u"1,5"_s, {whole});
        });
    }
    void separatorsAreWarnedAbout()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        Form form = open();
        press(form.get(), Boton::Nuevo);
        RecordingMessageSink shown;
        type(field(form.get(), box), typed);
        QCOMPARE(shown.texts(), messages);
        // The warning does not stop the character: the box holds what was typed.
        QCOMPARE(field(form.get(), box)->text(), typed);
    }

    // ------------------------------------------------------------ deletion

    void deletionIsRefusedWhileALineRefersToTheProduct_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // Each refusal is this prefix, the kind of line and a final full stop.
        const QString prefix = u"No es posible eliminar este producto porque tiene "_s;
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            auto row = [&](const char *what, const QString &line, const QString &refusal) {
                QTest::addRow("%s: %s", name.constData(), what)
                    << engine << line << prefix + refusal + u"."_s;
            };
            row("purchase", u"INSERT INTO facturas_productos (FacId, ProId) VALUES (1, ?)"_s,
                u"Compras asociadas"_s);
            row("delivery note", u"INSERT INTO remitos_productos (RemId, ProId) VALUES (1, ?)"_s,
                u"Remitos asociados"_s);
            row("lot", u"INSERT INTO lotes (ProId, DepId) VALUES (?, 1)"_s, u"Lotes asociados"_s);
            row("sale", u"INSERT INTO ventas_productos (VenId, ProId) VALUES (1, ?)"_s,
                u"Ventas asociadas"_s);
            row("purchase return",
                u"INSERT INTO facturas_devoluciones_productos (DevId, ProId) VALUES (1, ?)"_s,
                u"Devoluciones de Compras asociadas"_s);
            row("sales return",
                u"INSERT INTO ventas_devoluciones_productos (DevId, ProId) VALUES (1, ?)"_s,
                u"Devoluciones de Ventas asociadas"_s);
            row("quote", u"INSERT INTO presupuestos_productos (PreId, ProId) VALUES (1, ?)"_s,
                u"Presupuestos asociados"_s);
            row("purchase order", u"INSERT INTO ordenes (ProId) VALUES (?)"_s,
                u"Ordenes de Compra asociadas"_s);
        });
    }
    void deletionIsRefusedWhileALineRefersToTheProduct()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        // The line refers to Venda's key, read from the table.
        QVERIFY(ejecutar(line, {proIdOf(u"Venda 10x10"_s)}));
        // Lines of other products change nothing.
        QVERIFY(ejecutar(u"INSERT INTO facturas_productos (FacId, ProId) VALUES (2, ?)"_s,
                    {proIdOf(u"Aspirina 500 mg"_s)}));
        Form form = open();
        chooseRow(form.get(), u"Venda 10x10"_s);
        RecordingMessageSink messages;
        press(form.get(), Boton::Eliminar);

        // Two messages, the last of them the refusal.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().constLast(), message);
        QCOMPARE(messages.messages.constLast().title, u"Atención"_s);
        QCOMPARE(messages.messages.constLast().icon, MessageIcon::Information);
        // The refusal leaves the product stored.
        QVERIFY(storedDescriptions().contains(u"Venda 10x10"_s));
    }

    void deletionAsksFirst_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<MessageAnswer>("answer");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            QTest::addRow("%s: Yes", name.constData()) << engine << MessageAnswer::Yes;
            QTest::addRow("%s: No", name.constData()) << engine << MessageAnswer::No;
        });
    }
    void deletionAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        Form form = open();
        chooseRow(form.get(), u"Venda 10x10"_s);
        RecordingMessageSink messages;
        // The confirmation question gets the row's answer.
        messages.answers = {answer};
        press(form.get(), Boton::Eliminar);

        const Message &question = messages.messages.constFirst();
        QCOMPARE(question.text, u"Esta seguro que dese eliminar el Producto con los siguientes "
                                "datos: \n\n- Código: 880121\n- Descripción: Venda 10x10"_s);
        QCOMPARE(question.title, u"Confirme que desea hacer"_s);
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        const bool deleted = answer == MessageAnswer::Yes;
        // Yes removes the product both from the table and from the grid.
        QCOMPARE(storedDescriptions().contains(u"Venda 10x10"_s), !deleted);
        QCOMPARE(listed(form.get()).contains(u"Venda 10x10"_s), !deleted);
        if (deleted)
            QCOMPARE(messages.texts().constLast(), u"El producto se ha eliminado correctamente."_s);
        else
            QCOMPARE(messages.messages.size(), 1);
    }

    void deletionNeedsACurrentRow_data() { test::addEngineRows(); }
    void deletionNeedsACurrentRow()
    {
        Form form = open();
        // A search that matches nothing leaves the grid without a current row.
        answerSearchWith(*form, u"zz"_s);
        press(form.get(), Boton::Buscar);
        RecordingMessageSink messages;
        press(form.get(), Boton::Eliminar);
        QCOMPARE(messages.texts(), QStringList{u"No hay nada para borrar"_s});
        QCOMPARE(storedDescriptions().size(), 6);
    }

    // A save or deletion that the database refuses halfway: the error box
    // comes once the transaction has been rolled back, never while it still
    // holds its locks, and nothing is written.
    void failureIsShownAfterTheRollback_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("failure");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            for (const char *failure : {"save", "deletion"})
                QTest::addRow("%s: %s", name.constData(), failure)
                    << engine << QString::fromLatin1(failure);
        });
    }
    void failureIsShownAfterTheRollback()
    {
        QFETCH(QString, failure);
        RecordingMessageSink messages;
        int shownInsideTheTransaction = 0;
        // Called as each message is shown; counts those shown while the main connection still has
        // a transaction open.
        messages.onShow = [&](const Message &) {
            shownInsideTheTransaction += ConexionPrincipal()->inTransaction() ? 1 : 0;
        };
        bool ok = true;
        // Both cases call the save and delete functions directly, not through the form.
        if (failure == "save"_L1) {
            // A description the column cannot hold, refused by the insert.
            Producto producto;
            // 101 letters, refused by the insert.
            producto.descripcion = QString(101, u'x');
            producto.catId = 1;
            ok = guardarProducto(producto) == ResultadoGuardado::Guardado;
        } else {
            // With the table under another name, the deletion's work on it fails. The name is put
            // back at once, so init can empty the table in later rows.
            QVERIFY(ejecutar(u"ALTER TABLE ordenes RENAME TO ordenes_x"_s));
            ok = eliminarProducto(proIdOf(u"Venda 10x10"_s)).ok;
            QVERIFY(ejecutar(u"ALTER TABLE ordenes_x RENAME TO ordenes"_s));
        }
        // Either action must report failure, show at least one message and store nothing.
        QVERIFY(!ok);
        QVERIFY(!messages.messages.isEmpty());
        QCOMPARE(shownInsideTheTransaction, 0);
        QCOMPARE(storedDescriptions().size(), 6);
    }

    // A failure at any statement of a product's save (new or edited, its
    // look-up and picture path included) or deletion writes nothing and is
    // shown once; the run that goes through stores or deletes it once.
    void everyStatementMayFail_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("action");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            for (const char *action : {"new", "edited", "deletion"})
                QTest::addRow("%s: %s", name.constData(), action)
                    << engine << QString::fromLatin1(action);
        });
    }
    void everyStatementMayFail()
    {
        QFETCH(QString, action);
        RecordingMessageSink messages;
        const int venda = proIdOf(u"Venda 10x10"_s);
        // The action is run with each statement failing in turn and then once without failure. The
        // checks below see the state left by the run that went through.
        PEXALO_VERIFY_EACH_STATEMENT_FAILURE(
            *ConexionPrincipal(),
            [&] {
                if (action == "deletion"_L1) {
                    eliminarProducto(venda);
                    return;
                }
                Producto producto;
                // With Venda's key set, the save edits Venda; without it, it adds a product.
                if (action == "edited"_L1)
                    producto.proId = venda;
                producto.codigo = u"880122"_s;
                producto.descripcion = u"Venda 20x20"_s;
                producto.catId = 1;
                producto.unidadMedida = u"unidad"_s;
                producto.precio = 4.25;
                producto.costo = 2;
                producto.moneda = u"ARS"_s;
                producto.iva = 10.5;
                producto.foto = u"venda.gif"_s;
                guardarProducto(producto);
            },
            {});
        const QStringList descripciones = storedDescriptions();
        if (action == "deletion"_L1) {
            // Deletion leaves five products.
            QCOMPARE(descripciones.size(), 5);
            QVERIFY(!descripciones.contains(u"Venda 10x10"_s));
        } else {
            // A new product makes seven. An edit keeps six, with Venda now called Venda 20x20.
            QCOMPARE(descripciones.size(), action == "new"_L1 ? 7 : 6);
            QVERIFY(descripciones.contains(u"Venda 20x20"_s));
            // The expected text joins the two columns with "|".
            QCOMPARE(test::filas(u"SELECT ProPrecio, ProFoto FROM productos "
                                 u"WHERE ProDescripcion = 'Venda 20x20'"_s),
                     u"4.25|venda.gif"_s);
        }
    }

    // ------------------------------------------------------------ printing

    // What is printed holds the grid's rows in the grid's order.
    void printingFollowsTheChosenOption_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("choice");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            // The two buttons, the catalogue option and the window's close box.
            for (const char *choice : {"Listado detallado", "Catálogo", "Cerrar", "close box"})
                QTest::addRow("%s: %s", name.constData(), choice)
                    << engine << QString::fromUtf8(choice);
        });
    }
    void printingFollowsTheChosenOption()
    {
        QFETCH(QString, choice);
        // Removing the catalogue's folder means the page read below is the one this row wrote.
        QDir(QFileInfo(rutaCatalogoProductos()).absolutePath()).removeRecursively();
        Form form = open();
        // Searching "0" leaves out Jarabe, and sorting by price gives the order that printing must
        // keep.
        answerSearchWith(*form, u"0"_s);
        press(form.get(), Boton::Buscar);
        clickHeader(form.get(), 1);
        const QStringList shown = listed(form.get());
        whenModal<frmMantProductosImprimir>([&](frmMantProductosImprimir *dialog) {
            // optOpciones_1 selects the catalogue; the detailed list is the option checked when
            // the dialog opens.
            if (choice == u"Catálogo")
                child<QRadioButton>(dialog, u"optOpciones_1"_s)->setChecked(true);
            if (choice == u"close box")
                dialog->close();
            else
                child<QAbstractButton>(dialog, choice == u"Cerrar" ? u"cmdCerrar"_s
                                                                  : u"cmdAceptar"_s)
                    ->click();
        });
        press(form.get(), Boton::Imprimir);

        // Only the detailed list reaches abrirListado, and only the catalogue opens a page.
        QCOMPARE(m_listado.has_value(), choice == u"Listado detallado");
        QCOMPARE(m_paginas, choice == u"Catálogo" ? QStringList{rutaCatalogoProductos()}
                                                  : QStringList());
        if (m_listado) {
            // What the detailed list prints: the statement's rows in the grid's order.
            const CommandStatement statement = m_listado->sentencia();
            Recordset rows;
            QVERIFY(ConexionPrincipal()->execute(statement.sql, statement.values, &rows).ok);
            // The printed rows are the statement's rows sorted by the grid's column and direction.
            rows = sortedRows(rows, m_listado->orden, m_listado->descendente);
            QStringList printed;
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                printed.append(rows.value(u"ProDescripcion"_s).toString());
            QCOMPARE(printed, shown);
        }
        if (!m_paginas.isEmpty()) {
            QFile page(rutaCatalogoProductos());
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            qsizetype last = -1;
            for (const QString &description : shown) {
                // Descriptions are searched HTML-escaped, as the page holds them. Each must appear
                // after the previous one.
                const qsizetype at = html.indexOf(description.toHtmlEscaped());
                QVERIFY2(at > last, qPrintable(description));
                last = at;
            }
            // Jarabe, left out by the search, must not appear on the page.
            QVERIFY(!html.contains(u"Jarabe"_s));
            // Venda's price as the grid shows it, in Spanish.
            QVERIFY(html.contains(u"<b>Precio:</b>&nbsp;2,5<br />"_s));
            // Aspirina's own picture; the others show the program's.
            QVERIFY(html.contains(u"aspirina.gif"_s));
            QVERIFY(html.contains(u"producto.gif"_s));
        }
    }

    // ------------------------------------------------------------ categories

    // Active categories and those a product uses; one added in the categories
    // form can be chosen as soon as it closes.
    void categoriesOffered_data() { test::addEngineRows(); }
    void categoriesOffered()
    {
        // Replaces the categories form with a dialog that adds category 5 and accepts itself. The
        // single shot runs once the dialog's event loop starts.
        FormRegistry::instance().registerForm(u"frmMantCategorias"_s, [] {
            auto *categories = new QDialog;
            QTimer::singleShot(0, categories, [categories] {
                ejecutar(u"INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) "
                    "VALUES (5, 'Vendajes', 0)"_s);
                categories->accept();
            });
            return categories;
        });
        Form form = open();
        // The two active categories plus Discontinuada, which is deactivated but used by Gasa;
        // Vieja is deactivated and unused.
        QCOMPARE(comboItems(form.get(), u"dtcCategorias"_s),
                 (QStringList{u"Analgésicos"_s, u"Antibióticos"_s, u"Discontinuada"_s}));
        chooseRow(form.get(), u"Gasa 10_10 estéril"_s);
        QCOMPARE(child<QComboBox>(form.get(), u"dtcCategorias"_s)->currentText(),
                 u"Discontinuada"_s);
        press(form.get(), Boton::Editar);
        // The button opens the registered dialog, and once it closes the combo is read again.
        child<QAbstractButton>(form.get(), u"cmdCategorias"_s)->click();

        QCOMPARE(comboItems(form.get(), u"dtcCategorias"_s),
                 (QStringList{u"Analgésicos"_s, u"Antibióticos"_s, u"Discontinuada"_s,
                              u"Vendajes"_s}));
        // The product's category stays chosen.
        QCOMPARE(child<QComboBox>(form.get(), u"dtcCategorias"_s)->currentText(),
                 u"Discontinuada"_s);
    }

    // ------------------------------------------------------------ translation

    void textsAreTranslated_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        addRows([&](const TestEngine &engine, const QByteArray &name) {
            QTest::addRow("%s: Español", name.constData())
                << engine << 1
                << QStringList{u"Mantenimiento de Productos"_s, u"Avanza."_s, u"I.V.A.: "_s,
                               u"Descripción"_s,
                               u"Los campos Costo, Precio y Stock Mínimo, deben contener datos "
                               "numéricos."_s};
            QTest::addRow("%s: English", name.constData())
                << engine << 2
                << QStringList{u"Product maintenance"_s, u"Advanced"_s, u"VAT: "_s,
                               u"Description"_s,
                               u"The Cost, Price and Minimum stock fields must hold numbers."_s};
        });
    }
    void textsAreTranslated()
    {
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        estado().IdiomaActual = language;
        Form form = open();
        RecordingMessageSink messages;
        press(form.get(), Boton::Nuevo);
        // Price, cost and VAT keep their defaults, but the minimum stays empty. Guardar therefore
        // shows the not-numeric message, the first text compared below.
        field(form.get(), 1)->setText(u"Paracetamol"_s);
        chooseCategory(form.get(), u"Analgésicos"_s);
        press(form.get(), Boton::Guardar);

        // The window title, the Avanzada button, the VAT label (label 5), the first grid header
        // and the first message.
        const QStringList shown{
            form->windowTitle(),
            control<QAbstractButton>(form.get(), u"cmdMenu"_s, Boton::Avanzada)->text(),
            control<QLabel>(form.get(), u"lblLabels"_s, 5)->text(),
            grid(form.get())->model()->headerData(0, Qt::Horizontal).toString(),
            messages.texts().value(0)};
        QCOMPARE(shown, expected);
    }
};

PEXALO_TEST_MAIN(TestFrmMantProductos)
#include "tst_frmmantproductos.moc"
