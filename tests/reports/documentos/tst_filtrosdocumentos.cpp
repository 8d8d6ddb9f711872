// The three report filters of the documents: what each shows when it opens,
// the check boxes that enable their inputs and empty them when cleared, the
// contact pick with its kind (a cancelled pick keeps nothing), the product,
// lot and serial-number cascade of the delivery notes, and Aceptar, which
// hands the filter the controls show to the report and leaves the dialog
// open with its values.
#include "PickListFixture.h"
#include "support/RelojDetenido.h"
#include "support/ConsultasPrueba.h"

#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "data/SchemaInstaller.h"
#include "forms/CheckableDateEdit.h"
#include "reports/ReportEngine.h"
#include "reports/ReportViewer.h"
#include "reports/documentos/frmBusquedaDocumentos.h"
#include "reports/layouts/DocumentLayouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

using namespace pexalo;
using pexalo::test::ejecutar;
using namespace pexalo::reports;
using namespace Qt::StringLiterals;
using Reporte = frmBusquedaDocumentos::Reporte;

// Registers Reporte with Qt's meta-type system so the data-driven tests can hold it in a column
// with addColumn<Reporte> and read it back with QFETCH.
Q_DECLARE_METATYPE(pexalo::reports::frmBusquedaDocumentos::Reporte)

namespace {

// Contacts 1 Acme (supplier), 2 Beto (customer); products 1 Agua with lots
// 1 L-1 and 2 L-2, 2 Tornillo with lot 3 L-3; sectors 1 Ventas and 2 Taller.
const QStringList fixture{
    u"DELETE FROM contactos"_s, u"DELETE FROM productos"_s, u"DELETE FROM lotes"_s,
    u"DELETE FROM sectores"_s, u"DELETE FROM remitos"_s, u"DELETE FROM facturas"_s,
    u"DELETE FROM facturas_productos"_s,
    u"INSERT INTO contactos (EmpId, EmpNombreFantasia, VinId) VALUES "
    "(1, 'Acme', 2), (2, 'Beto', 1)"_s,
    u"INSERT INTO productos (ProId, ProDescripcion, ProDesactivado) VALUES "
    "(1, 'Agua', 0), (2, 'Tornillo', 0)"_s,
    u"INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad) VALUES "
    "(1, 1, 1, 'L-1', 0), (2, 1, 1, 'L-2', 5), (3, 2, 1, 'L-3', 5)"_s,
    u"INSERT INTO sectores (SecId, SecDescripcion) VALUES (1, 'Ventas'), (2, 'Taller')"_s,
    u"INSERT INTO remitos (RemId, RemNumero, RemNomSolicitante) VALUES (1, 'R-1', 'Ana')"_s,
    u"INSERT INTO facturas (FacId, FacNumero, FacFecha, EmpId) VALUES "
    "(1, 'F-1', '2026-03-01', 1), (2, 'F-2', '2026-03-02', 2)"_s,
};

// The criteria a filter sets, in a fixed order; days counted from today.
QString describe(const FiltroReporte &filtro)
{
    // Collects one "name value" entry per criterion the filter sets, in the fixed order below, so
    // two filters with the same criteria always describe alike.
    QStringList set;
    // Comes from the stopped clock, so dates print as signed day counts from a fixed today; a
    // from-date thirty days back prints as "desde -30" and today as "hasta 0".
    const QDate today = Reloj::hoy();
    // An invalid date means its box is unticked, so it adds nothing.
    const auto day = [&](const char *name, const QDate &date) {
        if (date.isValid())
            set << u"%1 %2"_s.arg(QLatin1String(name)).arg(today.daysTo(date));
    };
    // Appends the value exactly as held, spaces included; a number typed as " V-2 " gives "numero
    // V-2 " with two spaces.
    const auto text = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            set << QLatin1String(name) + u' ' + value;
    };
    // Only an empty optional is skipped; a present 0 still prints, which is how a cancelled
    // contact pick shows up as "contacto 0".
    const auto id = [&](const char *name, const std::optional<int> &value) {
        if (value)
            set << u"%1 %2"_s.arg(QLatin1String(name)).arg(*value);
    };
    // The generic lambda is instantiated once for each alternative of the variant. The
    // if-constexpr guards keep fields that only one filter type has out of the other
    // instantiations, so every alternative compiles.
    std::visit(
        [&](const auto &f) {
            using F = std::decay_t<decltype(f)>;
            day("desde", f.desde);
            day("hasta", f.hasta);
            // Only the purchases filter has a document type.
            if constexpr (std::is_same_v<F, FiltroReporteCompras>)
                text("tipo", f.tipoDocumento);
            text("numero", f.numero);
            id("contacto", f.empId);
            // Only the delivery-note filter has a requester.
            if constexpr (std::is_same_v<F, FiltroReporteRemitos>)
                text("solicitante", f.solicitante);
            id("producto", f.proId);
            // Lot, serial number and sector also exist only on the delivery-note filter.
            if constexpr (std::is_same_v<F, FiltroReporteRemitos>) {
                id("lote", f.lotId);
                text("serie", f.numSerie);
                id("sector", f.secId);
            }
        },
        filtro);
    // Yields an empty string when nothing is set, as when both dates are cleared.
    return set.join(u", "_s);
}

template<class Widget>
Widget *child(QWidget *form, const QString &name)
{
    // findChild searches the whole widget tree under the form, not just direct children.
    auto *found = form->findChild<Widget *>(name);
    // Logs the missing name and returns nullptr; callers dereference the result directly.
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// Chooses the row of a list that shows the text, as a user picking it does.
bool choose(QComboBox *list, const QString &text)
{
    // findText matches the whole text, case-sensitively by default. A missing row or a disabled
    // list returns false, so the step fails instead of selecting in a list the user could not
    // touch.
    const int row = list->findText(text);
    if (row < 0 || !list->isEnabled())
        return false;
    list->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, so it is emitted by hand. This lets the form's
    // user-choice handlers run, such as refilling the lot list.
    emit list->activated(row);
    return true;
}

QStringList items(const QComboBox *list)
{
    // Every item text in list order; the "lots" step joins them with '|' and compares.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace

class TestFiltrosDocumentos : public QObject {
    Q_OBJECT
    // Today stands still while these tests run, whatever the hour.
    const test::RelojDetenido m_reloj{QDateTime(QDate::currentDate(), QTime(12, 0))};

private slots:
    // Runs everything on the first test engine, which must be SQLite.
    void initTestCase()
    {
        const test::TestEngine engine = test::testEngines().value(0);
        QCOMPARE(engine.name, u"sqlite"_s);
        {
            // This connection lives only inside the block. It installs the schema and closes
            // before the program's own connection is opened.
            DatabaseConnection connection;
            QVERIFY(connection.open(engine.dataSource));
            QString error;
            QVERIFY2(installSchema(connection, &error), qPrintable(error));
        }
        AbrirConexion(engine.dataSource);
        dtrAdedi().setDataSource(engine.dataSource, QString());
        // The fixture starts with its DELETE statements, so a rerun starts from the same rows.
        for (const QString &sql : fixture)
            QVERIFY(ejecutar(sql));
        // Language 1 is the one whose Spanish captions opening() expects; translated() switches to
        // 2 and back.
        estado().IdiomaActual = 1;
        // Registers the language database under an alias, then opens it as the secondary
        // connection under that alias.
        const QString error = test::registerSqliteDataSource(
            u"PEXALO_LANG_FILTROS"_s, QCoreApplication::applicationDirPath() + u"/lang.db"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(u"PEXALO_LANG_FILTROS"_s, {});
    }

    void cleanupTestCase()
    {
        // Unloads the shared contact pick list that the pick steps left loaded.
        frmGrillaContactos::instancia()->descargar();
        dtrAdedi().cerrarConexion();
    }

    // Any warning matching this pattern fails the running test, so a message box that pops up
    // unasked is caught.
    void init() { QTest::failOnWarning(QRegularExpression(u"^Unexpected message box"_s)); }

    void cleanup()
    {
        // Removes the purchases report viewer that aceptarOpensTheFilteredReport leaves behind, so
        // a later find() starts from none.
        if (ReportViewer *viewer = ReportViewer::find(u"dtrFacturas"_s))
            delete viewer;
    }

    // Both dates ticked (a month back, today), every box cleared, every
    // input disabled and empty; the frames of the filter's report only.
    void opening_data()
    {
        QTest::addColumn<Reporte>("reporte");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // The contact check box differs by report: chkProveedor for purchases, chkCliente for the
        // others.
        QTest::addColumn<QString>("contactBox");
        QTest::newRow("purchases")
            << Reporte::Compras << u"Compras - Reporte con Filtro - Pexalo"_s
            << QStringList{u"fraTipoDocumento"_s, u"dtcProductos"_s}
            << QStringList{u"fraSolicitante"_s, u"fraSector"_s, u"dtcLotes"_s,
                           u"txtNumSerie"_s}
            << u"chkProveedor"_s;
        QTest::newRow("delivery notes")
            << Reporte::Remitos << u"Remitos - Reporte con Filtro - Pexalo"_s
            << QStringList{u"fraSolicitante"_s, u"fraSector"_s, u"dtcLotes"_s,
                           u"txtNumSerie"_s}
            << QStringList{u"fraTipoDocumento"_s} << u"chkCliente"_s;
        // A sale stores no requester and no sector.
        QTest::newRow("sales")
            << Reporte::Ventas << u"Ventas - Reporte con Filtro - Pexalo"_s
            << QStringList{u"dtcProductos"_s}
            << QStringList{u"fraTipoDocumento"_s, u"fraSolicitante"_s, u"fraSector"_s,
                           u"dtcLotes"_s, u"txtNumSerie"_s}
            << u"chkCliente"_s;
    }
    void opening()
    {
        QFETCH(Reporte, reporte);
        QFETCH(QString, caption);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, contactBox);
        frmBusquedaDocumentos form(reporte);
        // Showing the form is required, because isVisible() is false for every child of a hidden
        // window.
        form.show();
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.objectName(), frmBusquedaDocumentos::nombre(reporte));
        for (const QString &name : shown)
            QVERIFY2(child<QWidget>(&form, name)->isVisible(), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!child<QWidget>(&form, name)->isVisible(), qPrintable(name));
        QVERIFY(child<QCheckBox>(&form, contactBox));
        // Skips the boxes inside CheckableDateEdit, since both dates open ticked.
        for (QCheckBox *box : form.findChildren<QCheckBox *>()) {
            if (box->parentWidget()->inherits("pexalo::CheckableDateEdit"))
                continue;
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        }
        // Every input the check boxes control must start disabled, whether or not its frame is
        // shown for this report.
        for (const char *name : {"dtcTiposDocumento", "txtCliente", "cmdBuscarProveedor",
                                 "dtcSolicitantes", "dtcProductos", "chkLotes", "dtcLotes",
                                 "chkNumSerie", "txtNumSerie", "dtcSectores"})
            QVERIFY2(!child<QWidget>(&form, QLatin1String(name))->isEnabled(), name);
        // Every list must open with no row selected.
        for (QComboBox *list : form.findChildren<QComboBox *>())
            QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(describe(form.filtro()), u"desde -30, hasta 0"_s);
        QCOMPARE(child<QToolButton>(&form, u"cmdBuscarProveedor"_s)->toolTip(),
                 u"Buscar Contactos por texto"_s);
    }

    // Steps a user takes, and the criteria Aceptar hands over.
    void criteria_data()
    {
        QTest::addColumn<Reporte>("reporte");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // Steps are strings of the form "verb name=value", decoded in criteria().
        const auto row = [](const char *name, Reporte reporte, QStringList steps,
                            const QString &expected) {
            QTest::newRow(name) << reporte << steps << expected;
        };
        const QString dates = u"desde -30, hasta 0"_s;
        row("right after opening: the dates alone", Reporte::Compras, {}, dates);
        // With both dates cleared the filter sets nothing, so the description is empty.
        row("dates cleared", Reporte::Compras, {u"clear dtpDesde"_s, u"clear dtpHasta"_s}, u""_s);
        row("from-date cleared", Reporte::Ventas, {u"clear dtpDesde"_s}, u"hasta 0"_s);
        row("number as typed (the report trims it)", Reporte::Ventas,
            {u"type txtNumero= V-2 "_s}, dates + u", numero  V-2 "_s);
        row("document type", Reporte::Compras,
            {u"tick chkTipoDocumento"_s, u"choose dtcTiposDocumento=Factura"_s},
            dates + u", tipo Factura"_s);
        // The second tick clears the box and empties the list. The third tick enables it again
        // without restoring Factura, so only the dates remain.
        row("document type dropped by clearing its box", Reporte::Compras,
            {u"tick chkTipoDocumento"_s, u"choose dtcTiposDocumento=Factura"_s,
             u"tick chkTipoDocumento"_s, u"tick chkTipoDocumento"_s},
            dates);
        row("supplier box ticked without a pick", Reporte::Compras, {u"tick chkProveedor"_s},
            dates);
        row("supplier picked", Reporte::Compras, {u"tick chkProveedor"_s, u"pick Acme"_s},
            dates + u", contacto 1"_s);
        // Cancelling leaves the contact id present but 0, hence "contacto 0" rather than no
        // contact.
        row("cancelled pick keeps nothing", Reporte::Compras,
            {u"tick chkProveedor"_s, u"pick Acme"_s, u"cancel pick"_s},
            dates + u", contacto 0"_s);
        row("supplier dropped by clearing its box", Reporte::Compras,
            {u"tick chkProveedor"_s, u"pick Acme"_s, u"tick chkProveedor"_s}, dates);
        row("customer picked by its button", Reporte::Ventas,
            {u"tick chkCliente"_s, u"button Beto"_s}, dates + u", contacto 2"_s);
        row("product", Reporte::Compras,
            {u"tick chkProducto"_s, u"choose dtcProductos=Tornillo"_s},
            dates + u", producto 2"_s);
        row("requester and sector", Reporte::Remitos,
            {u"tick chkSolicitante"_s, u"choose dtcSolicitantes=Ana"_s, u"tick chkSector"_s,
             u"choose dtcSectores=Taller"_s},
            dates + u", solicitante Ana, sector 2"_s);
        row("sector dropped by clearing its box", Reporte::Remitos,
            {u"tick chkSector"_s, u"choose dtcSectores=Taller"_s, u"tick chkSector"_s}, dates);
        // The "lots" step checks that only Agua's lots are listed, with none selected, before L-2
        // is chosen.
        row("product and one of its lots", Reporte::Remitos,
            {u"tick chkProducto"_s, u"choose dtcProductos=Agua"_s, u"tick chkLotes"_s,
             u"lots L-1|L-2"_s, u"choose dtcLotes=L-2"_s},
            dates + u", producto 1, lote 2"_s);
        // Choosing Tornillo empties the lot selection and lists only L-3, so no lot reaches the
        // filter.
        row("another product drops the lot and lists its own", Reporte::Remitos,
            {u"tick chkProducto"_s, u"choose dtcProductos=Agua"_s, u"tick chkLotes"_s,
             u"choose dtcLotes=L-2"_s, u"choose dtcProductos=Tornillo"_s, u"lots L-3"_s},
            dates + u", producto 2"_s);
        row("serial number as typed", Reporte::Remitos,
            {u"tick chkProducto"_s, u"choose dtcProductos=Agua"_s, u"tick chkNumSerie"_s,
             u"type txtNumSerie=SN_1 "_s},
            dates + u", producto 1, serie SN_1 "_s);
        // The typed serial number stays in the disabled field but is left out of the filter while
        // its box is cleared.
        row("serial number kept but not counted while its box is cleared", Reporte::Remitos,
            {u"tick chkProducto"_s, u"choose dtcProductos=Agua"_s, u"tick chkNumSerie"_s,
             u"type txtNumSerie=SN"_s, u"tick chkNumSerie"_s, u"disabled txtNumSerie"_s},
            dates + u", producto 1"_s);
        // "lots " has an empty rest, so the lot list must be empty once the product box is
        // cleared.
        row("clearing the product clears and disables lot and serial number", Reporte::Remitos,
            {u"tick chkProducto"_s, u"choose dtcProductos=Agua"_s, u"tick chkLotes"_s,
             u"choose dtcLotes=L-1"_s, u"tick chkNumSerie"_s, u"type txtNumSerie=SN"_s,
             u"tick chkProducto"_s, u"disabled chkLotes"_s, u"disabled dtcLotes"_s,
             u"disabled chkNumSerie"_s, u"disabled txtNumSerie"_s, u"lots "_s},
            dates);
    }
    void criteria()
    {
        QFETCH(Reporte, reporte);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        frmBusquedaDocumentos form(reporte);
        QList<FiltroReporte> handed;
        // Replaces the report opener with a recorder, so Aceptar's filter can be inspected without
        // opening a report. Returning true reports success to the form.
        form.abrir = [&handed](const FiltroReporte &filtro) {
            handed.append(filtro);
            return true;
        };
        form.show();
        auto *contact = child<QLineEdit>(&form, u"txtCliente"_s);
        for (const QString &step : steps) {
            // section() with one index returns from that field to the end. "type txtNumero= V-2 "
            // gives the verb "type", the name "txtNumero" and the value " V-2 " with its spaces.
            const QString verb = step.section(u' ', 0, 0);
            const QString rest = step.section(u' ', 1);
            const QString name = rest.section(u'=', 0, 0);
            const QString value = rest.section(u'=', 1);
            if (verb == "clear"_L1) {
                child<CheckableDateEdit>(&form, name)->setChecked(false);
            } else if (verb == "tick"_L1) {
                // click() toggles the box and emits its signals as a user's click does.
                child<QCheckBox>(&form, name)->click();
            } else if (verb == "choose"_L1) {
                QVERIFY2(choose(child<QComboBox>(&form, name), value), qPrintable(step));
            } else if (verb == "type"_L1) {
                child<QLineEdit>(&form, name)->setText(value);
            } else if (verb == "lots"_L1) {
                // For "lots" the whole rest, such as "L-1|L-2", is the expected list.
                QCOMPARE(items(child<QComboBox>(&form, u"dtcLotes"_s)).join(u'|'), rest);
                QCOMPARE(child<QComboBox>(&form, u"dtcLotes"_s)->currentIndex(), -1);
            } else if (verb == "disabled"_L1) {
                QVERIFY2(!child<QWidget>(&form, rest)->isEnabled(), qPrintable(rest));
            } else if (verb == "pick"_L1 || verb == "button"_L1) {
                // The handler is set up before the action that opens the modal list, since that
                // action blocks until the list closes. It selects the row holding the name as a
                // whole '|'-separated cell.
                test::whenModal<QDialog>([rest](QDialog *list) {
                    auto *grid = list->findChild<QTableView *>();
                    const int row = test::gridRows(grid).indexOf(
                        QRegularExpression(u"(^|\\|)"_s + rest + u"(\\||$)"_s));
                    // qMax falls back to the first row when the name is missing; the text check
                    // below then fails.
                    grid->setCurrentIndex(grid->model()->index(qMax(row, 0), 0));
                    list->findChild<QPushButton *>(u"cmdSeleccionar"_s)->click();
                });
                // "button" opens the list with the search button, "pick" with Return in the
                // contact field.
                if (verb == "button"_L1)
                    child<QToolButton>(&form, u"cmdBuscarProveedor"_s)->click();
                else
                    QTest::keyClick(contact, Qt::Key_Return);
                QCOMPARE(contact->text(), rest);
                // The pick list is told the kind of contact the report lists.
                QCOMPARE(frmGrillaContactos::instancia()->tipo,
                         reporte == Reporte::Compras ? u"Proveedores"_s : u"Clientes"_s);
            } else if (verb == "cancel"_L1) {
                // Rejecting the list must leave the contact field empty.
                test::whenModal<QDialog>([](QDialog *list) { list->reject(); });
                QTest::keyClick(contact, Qt::Key_Return);
                QCOMPARE(contact->text(), QString());
            }
        }
        child<QPushButton>(&form, u"cmdAceptar"_s)->click();
        // A single click of Aceptar hands over exactly one filter.
        QCOMPARE(handed.size(), 1);
        QCOMPARE(describe(handed.first()), expected);
        // The filter stays open with its values for another report.
        QVERIFY(form.isVisible());
        // The dialog still yields the same filter afterwards, so its values survive Aceptar.
        QCOMPARE(describe(form.filtro()), expected);
    }

    // In English: the filters' captions and labels, and the labels and
    // captions of the delivery-note reports, which translate them.
    void translated()
    {
        estado().IdiomaActual = 2;
        // The guard restores language 1 even when a QCOMPARE returns early.
        const auto restore = qScopeGuard([] { estado().IdiomaActual = 1; });
        frmBusquedaDocumentos compras(Reporte::Compras);
        QCOMPARE(compras.windowTitle(), u"Purchases - filtered report - Pexalo"_s);
        QCOMPARE(child<QLabel>(&compras, u"lblCliente"_s)->text(), u"Supplier:"_s);
        QCOMPARE(child<QLabel>(&compras, u"lblTipoDocumento"_s)->text(), u"Document type:"_s);
        frmBusquedaDocumentos remitos(Reporte::Remitos);
        QCOMPARE(remitos.windowTitle(), u"Delivery notes - filtered report - Pexalo"_s);
        QCOMPARE(child<QLabel>(&remitos, u"lblNumSerie"_s)->text(), u"Serial no.:"_s);
        // Frame captions keep their Spanish text.
        QCOMPARE(child<QGroupBox>(&remitos, u"fraCliente"_s)->title(), u"Filtro por Cliente"_s);

        QStringList captions;
        // Gathers every non-empty label caption from all bands of the prepared delivery-note
        // layout.
        for (const ReportBand &band : prepareLayout(dtrRemitos2().layout).bands) {
            for (const ReportControl &control : band.controls) {
                if (control.kind == ControlKind::Label && !control.caption.isEmpty())
                    captions << control.caption;
            }
        }
        // Each English caption must appear. On failure the message lists every caption found.
        for (const char *english :
             {"Delivery note list", "Number:", "Customer:", "Serial numbers:", "Qty:",
              "Subtotal:", "TOTAL OUTGOING AMOUNT (OVERALL):", "NUMBER OF DELIVERY NOTES:",
              "TOTAL OUTGOING QUANTITY:", "TOTAL OUTGOING AMOUNT (REPORT):"})
            QVERIFY2(captions.contains(QString::fromUtf8(english)),
                     qPrintable(captions.join(u" | "_s)));
    }

    // Aceptar opens the report with the criteria: only the supplier's
    // purchases, while the dialog stays behind it.
    void aceptarOpensTheFilteredReport()
    {
        frmBusquedaDocumentos form(Reporte::Compras);
        form.show();
        // The fixture's invoices have fixed dates, so the from-date is cleared to keep the month
        // window from dropping them.
        child<CheckableDateEdit>(&form, u"dtpDesde"_s)->setChecked(false);
        child<QCheckBox>(&form, u"chkProveedor"_s)->click();
        test::whenModal<QDialog>([](QDialog *list) {
            auto *grid = list->findChild<QTableView *>();
            const int row
                = test::gridRows(grid).indexOf(QRegularExpression(u"(^|\\|)Acme(\\||$)"_s));
            grid->setCurrentIndex(grid->model()->index(qMax(row, 0), 0));
            list->findChild<QPushButton *>(u"cmdSeleccionar"_s)->click();
        });
        // Acme is contact 1 and owns only F-1; F-2 belongs to Beto.
        child<QToolButton>(&form, u"cmdBuscarProveedor"_s)->click();
        child<QPushButton>(&form, u"cmdAceptar"_s)->click();
        // cleanup() finds the same viewer by this name and deletes it.
        ReportViewer *report = ReportViewer::find(u"dtrFacturas"_s);
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QStringList numbers;
        // Reads the invoice-number items from every rendered page.
        for (const ReportPage &page : report->pageModel().pages) {
            for (const PageItem &item : page.items) {
                if (item.name == "txtFacNumero"_L1)
                    numbers << item.text;
            }
        }
        QCOMPARE(numbers, QStringList{u"F-1"_s});
        QVERIFY(form.isVisible());
        report->close();
    }
};

PEXALO_TEST_MAIN(TestFiltrosDocumentos)
#include "tst_filtrosdocumentos.moc"
