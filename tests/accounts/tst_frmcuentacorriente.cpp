// The current-account filter dialog and the four views over the fixture of
// EntornoCuentas.h, on every engine: the dialog's defaults, picking and
// cancelling; each view's rows and figure, searches that replace each other,
// a cancelled search that changes nothing, Actualizar, and what Imprimir
// hands to the report.
#include "EntornoCuentas.h"

#include "PickListFixture.h"

#include "support/RelojDetenido.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "accounts/frmBuscarCuentaCorriente.h"
#include "accounts/frmCuentaCorriente.h"

#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "forms/CheckableDateEdit.h"

#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

using namespace pexalo;
using pexalo::test::TestEngine;

// Registers Cuenta and Vista as metatypes so QTest data columns can carry them.
Q_DECLARE_METATYPE(pexalo::Cuenta)
Q_DECLARE_METATYPE(pexalo::frmCuentaCorriente::Vista)

// A report window standing in for a layout: records the rows handed to it.
class ReporteDePrueba : public QWidget {
    Q_OBJECT
public:
    // Concepts of the rows last handed over, sorted. They are static, so the test can read them
    // without reaching the window the registry built; init clears them.
    static inline QStringList entregadas;
    // Counts how many times any report window has been shown; init resets it.
    static inline int mostrados = 0;

public slots:
    void setRecordset(const pexalo::Recordset &rows)
    {
        // Walks a copy because rows is const. moveFirst starts from the first row wherever the
        // cursor was left.
        Recordset copia = rows;
        // Each call replaces what an earlier call recorded.
        entregadas.clear();
        for (copia.moveFirst(); copia.isOpen() && !copia.eof(); copia.moveNext())
            entregadas.append(copia.value(QStringLiteral("CtaConcepto")).toString());
        entregadas.sort();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Counted on each show, so a test can check that Imprimir opened exactly one window.
        ++mostrados;
        QWidget::showEvent(event);
    }
};

namespace {

// The first column of every row the view lists, sorted.
QStringList primeraColumna(const frmCuentaCorriente &form, int column)
{
    QStringList made;
    // gridRows gives each row as text joined by "|"; section picks the given column out of it.
    for (const QString &row : test::gridRows(form.findChild<QTableView *>(QStringLiteral("dtgLista"))))
        made.append(row.section(QLatin1Char('|'), column, column));
    made.sort();
    return made;
}

void pulsar(frmCuentaCorriente &form, int index)
{
    // Clicks the toolbar button cmdMenu_<index>. The tests use 0 for Imprimir, 1 for the search
    // and 2 for Actualizar.
    form.findChild<QToolButton *>(QStringLiteral("cmdMenu_") + QString::number(index))->click();
}

} // namespace

class TestFrmCuentaCorriente : public QObject {
    Q_OBJECT
    // Today stands still while these tests run, whatever the hour.
    const test::RelojDetenido m_reloj{QDateTime(QDate::currentDate(), QTime(12, 0))};

    // Collects the messages the forms show; vistas expects none.
    test::RecordingMessageSink sink;
    test::Cuentas cuentas;

private slots:
    void initTestCase()
    {
        test::instalarEsquemas();
        const QString lang = QStringLiteral("PEXALO_LANG_CUENTAS");
        // Registers lang.db, found beside the executable, as a SQLite data source and opens it as
        // the secondary connection. An empty error text means it registered.
        const QString error = test::registerSqliteDataSource(
            lang, QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AbrirConexionSecundaria(lang, {});
        // Each account layout's name is registered with a factory for ReporteDePrueba, so Imprimir
        // opens a window that records the rows it gets.
        for (const char *layout : {"dtrCtaCte", "dtrCtaCteProveedores", "dtrDeudores", "dtrAcreedores"})
            FormRegistry::instance().registerForm(QString::fromLatin1(layout),
                                                  [] { return new ReporteDePrueba; });
    }

    void init()
    {
        // Every row starts with no messages, language 1 (figures written with a comma), the
        // fixture on its engine, and an empty report record.
        sink.messages.clear();
        estado().IdiomaActual = 1;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        cuentas = test::usarMotorConCuentas(engine);
        ReporteDePrueba::entregadas.clear();
        ReporteDePrueba::mostrados = 0;
    }

    void cleanup()
    {
        // Closes and deletes any report window an earlier Imprimir left open, looked up by layout
        // name, before leaving the engine.
        for (const char *layout : {"dtrCtaCte", "dtrCtaCteProveedores", "dtrDeudores", "dtrAcreedores"}) {
            if (QWidget *open = FormRegistry::instance().openForm(QString::fromLatin1(layout))) {
                open->close();
                delete open;
            }
        }
        test::dejarMotor();
    }

    // A fresh dialog: no contact, the last 30 days; typed text is no choice;
    // a pick sets the contact and a cancelled pick drops it; Cancelar and
    // the close box cancel.
    void dialogo_data()
    {
        // resultado reads "contact desde hasta", with the days counted from today, or "cancelled".
        // For example, "0 -30 0" means no contact, from 30 days ago up to today.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("resultado");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, QStringList pasos, const char *resultado) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << pasos << QString::fromUtf8(resultado);
            };
            row("defaults", {"aceptar"}, "0 -30 0");
            row("typed text is no choice", {"escribir=Beto", "aceptar"}, "0 -30 0");
            // Norte is a supplier, picked from the same contact list the customers are in.
            row("picked by Enter, customers and suppliers alike", {"elegir=Norte", "aceptar"},
                "Norte -30 0");
            row("picked by the button", {"boton=Ana", "aceptar"}, "Ana -30 0");
            row("typing after a pick keeps the pick", {"elegir=Ana", "escribir=Beto", "aceptar"},
                "Ana -30 0");
            row("a cancelled pick drops the contact", {"elegir=Ana", "cancelarLista", "aceptar"},
                "0 -30 0");
            // Unchecked date boxes give invalid dates, written here as "none".
            row("dates cleared", {"sinFechas", "aceptar"}, "0 none none");
            row("Cancelar", {"elegir=Ana", "cancelar"}, "cancelled");
            row("the close box cancels", {"elegir=Ana", "cerrar"}, "cancelled");
        }
    }

    void dialogo()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, resultado);
        frmBuscarCuentaCorriente dialogo;
        // A fresh dialog does not start out cancelled.
        QCOMPARE(dialogo.cancelado, false);
        dialogo.show();
        auto *caja = dialogo.findChild<QLineEdit *>(QStringLiteral("txtCliente"));
        // The box's Tag property holds the picked contact's id as text; "0" means none.
        QCOMPARE(caja->property("Tag").toString(), QStringLiteral("0"));
        for (const QString &paso : pasos) {
            const QString valor = paso.section(QLatin1Char('='), 1);
            if (paso.startsWith(QLatin1String("escribir"))) {
                caja->setText(valor);
            } else if (paso.startsWith(QLatin1String("elegir")) || paso.startsWith(QLatin1String("boton"))) {
                // Types only the first two letters so the list opens on a search. The expected
                // full name then shows that the pick, not the typing, filled the box.
                caja->setText(valor.left(2));
                // The answer is set up before the click or Enter that opens the modal list. It
                // selects the row starting with the full name and "|", or row 0 when there is
                // none, then presses cmdSeleccionar.
                test::whenModal<QDialog>([valor](QDialog *lista) {
                    const int fila = test::gridRows(lista->findChild<QTableView *>())
                                         .indexOf(QRegularExpression(QLatin1Char('^') + valor + QLatin1String("\\|")));
                    auto *grilla = lista->findChild<QTableView *>();
                    grilla->setCurrentIndex(grilla->model()->index(qMax(fila, 0), 0));
                    lista->findChild<QPushButton *>(QStringLiteral("cmdSeleccionar"))->click();
                });
                if (paso.startsWith(QLatin1String("boton")))
                    dialogo.findChild<QToolButton *>(QStringLiteral("cmdBuscarProveedor"))->click();
                else
                    QTest::keyClick(caja, Qt::Key_Return);
                QCOMPARE(caja->text(), valor);
            } else if (paso == QLatin1String("cancelarLista")) {
                // Rejecting the list empties the box, and the "a cancelled pick" row shows that
                // this also drops the contact.
                test::whenModal<QDialog>([](QDialog *lista) { lista->reject(); });
                QTest::keyClick(caja, Qt::Key_Return);
                QCOMPARE(caja->text(), QString());
            } else if (paso == QLatin1String("sinFechas")) {
                dialogo.findChild<CheckableDateEdit *>(QStringLiteral("dtpDesde"))->setChecked(false);
                dialogo.findChild<CheckableDateEdit *>(QStringLiteral("dtpHasta"))->setChecked(false);
            } else if (paso == QLatin1String("aceptar")) {
                dialogo.findChild<QPushButton *>(QStringLiteral("cmdAceptar"))->click();
            } else if (paso == QLatin1String("cancelar")) {
                dialogo.findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->click();
            } else if (paso == QLatin1String("cerrar")) {
                dialogo.close();
            }
        }
        // Accepting, cancelling and closing all leave the dialog hidden.
        QVERIFY(!dialogo.isVisible());
        if (dialogo.cancelado) {
            QCOMPARE(QStringLiteral("cancelled"), resultado);
            return;
        }
        const FiltroCuentaCorriente filtro = dialogo.filtro();
        // Days are counted from Reloj::hoy, which m_reloj holds still. The default from day is 30
        // days back, so it shows as "-30".
        const QDate hoy = Reloj::hoy();
        const auto dia = [&](const QDate &fecha) {
            return fecha.isValid() ? QString::number(hoy.daysTo(fecha)) : QStringLiteral("none");
        };
        // key maps the picked id back to the contact's name, so the result reads by name.
        const QString contacto = filtro.empId == 0 ? QStringLiteral("0")
                                                   : cuentas.contacto.key(filtro.empId);
        QCOMPARE(contacto + QLatin1Char(' ') + dia(filtro.desde) + QLatin1Char(' ')
                     + dia(filtro.hasta),
                 resultado);
    }

    // Each view opens on everything; two searches give the second one's rows
    // only; a cancelled search changes nothing; Actualizar lists everything.
    void vistas_data()
    {
        // columna is the grid column holding the concept or the document number. Figures are
        // written with the comma of language 1.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<frmCuentaCorriente::Vista>("vista");
        QTest::addColumn<Cuenta>("cuenta");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QStringList>("todas");
        QTest::addColumn<QString>("cifraTodas");
        QTest::addColumn<QStringList>("segunda");
        QTest::addColumn<QString>("cifraSegunda");
        using V = frmCuentaCorriente::Vista;
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, V vista, Cuenta cuenta, int columna,
                                 QStringList todas, const char *cifraTodas, QStringList segunda,
                                 const char *cifraSegunda) {
                todas.sort();
                segunda.sort();
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << vista << cuenta << columna << todas << QString::fromUtf8(cifraTodas)
                    << segunda << QString::fromUtf8(cifraSegunda);
            };
            row("customer movements", V::Movimientos, Cuenta::Clientes, 3,
                {"Anulación F-3", "Devolución D-1", "Recibo R-1", "Venta F-1", "Venta F-2",
                 "Venta F-3"},
                "-95,35", {"Venta F-2"}, "-45,35");
            // The supplier figure adds the Debe amounts, 200 and 80.26, giving 280,26.
            row("supplier movements", V::Movimientos, Cuenta::Proveedores, 3,
                {"Compra C-1", "Compra C-2", "Devolución DC-1"}, "280,26", {"Compra C-2"},
                "80,26");
            // The annulled sale F-3 owes nothing and is not listed.
            row("debtors", V::Pendientes, Cuenta::Clientes, 2, {"F-1", "F-2"}, "95,35",
                {"F-2"}, "45,35");
            // 160 plus 80.255 is 240.255, shown as 240,26.
            row("creditors", V::Pendientes, Cuenta::Proveedores, 2, {"C-1", "C-2"}, "240,26",
                {"C-2"}, "80,26");
        }
    }

    void vistas()
    {
        QFETCH(frmCuentaCorriente::Vista, vista);
        QFETCH(Cuenta, cuenta);
        QFETCH(int, columna);
        QFETCH(QStringList, todas);
        QFETCH(QString, cifraTodas);
        QFETCH(QStringList, segunda);
        QFETCH(QString, cifraSegunda);
        // The form lists every row as soon as it is built, with no search.
        frmCuentaCorriente form(vista, cuenta);
        QCOMPARE(primeraColumna(form, columna), todas);
        QCOMPARE(form.cifra(), cifraTodas);

        // The first search: the first contact of the view; the second: the
        // other contact, from the 15th of March on.
        const bool clientes = cuenta == Cuenta::Clientes;
        const int primero = cuentas.contacto.value(clientes ? "Ana" : "Norte");
        const int otro = cuentas.contacto.value(clientes ? "Beto" : "Sur");
        // pedirFiltro's answers, in turn: the first contact only, then the other contact from 15
        // March on, then nullopt for a cancelled search.
        QList<std::optional<FiltroCuentaCorriente>> respuestas{
            FiltroCuentaCorriente{primero, {}, {}},
            FiltroCuentaCorriente{otro, QDate(2024, 3, 15), {}}, std::nullopt};
        // Replaces the dialog with a function, so no modal window opens. takeFirst consumes one
        // answer per search.
        form.pedirFiltro = [&](QWidget *) { return respuestas.takeFirst(); };
        pulsar(form, 1);
        QCOMPARE(form.deudor(), primero);
        pulsar(form, 1);
        // The second search replaces the first, so only the other contact's rows from 15 March on
        // remain.
        QCOMPARE(primeraColumna(form, columna), segunda);
        QCOMPARE(form.cifra(), cifraSegunda);
        QCOMPARE(form.deudor(), otro);
        // In the pending views a search also publishes its filter, the one the debtor and creditor
        // reports read.
        if (vista == frmCuentaCorriente::Vista::Pendientes)
            QCOMPARE(filtroPendientes(cuenta)->empId, otro);

        // nullopt stands for a cancelled search: the rows, the figure and the contact all stay as
        // they were.
        pulsar(form, 1); // cancelled
        QCOMPARE(primeraColumna(form, columna), segunda);
        QCOMPARE(form.cifra(), cifraSegunda);
        QCOMPARE(form.acreedor(), otro);

        // Imprimir: the movements hand over the rows listed, filter included.
        pulsar(form, 0);
        // Imprimir opens the registered report window once.
        QCOMPARE(ReporteDePrueba::mostrados, 1);
        // The concepts handed to the report equal the rows of the second search, so the printed
        // list keeps the filter.
        if (vista == frmCuentaCorriente::Vista::Movimientos) {
            QStringList conceptos;
            for (const QString &row : segunda)
                conceptos.append(row);
            QCOMPARE(ReporteDePrueba::entregadas, conceptos);
        }

        // Actualizar lists everything again and drops the contact and the filter, along with the
        // published filter in the pending views.
        pulsar(form, 2);
        QCOMPARE(primeraColumna(form, columna), todas);
        QCOMPARE(form.cifra(), cifraTodas);
        QCOMPARE(form.deudor(), 0);
        QVERIFY(!form.filtro());
        if (vista == frmCuentaCorriente::Vista::Pendientes)
            QVERIFY(!filtroPendientes(cuenta));
        QCOMPARE(sink.messages.size(), 0);
    }

    // Amounts show their two decimals however large: the grid would write
    // 123456.78 as 123457.
    void importesConDecimales_data()
    {
        // The amount columns are picked by their heading text, not by position.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<frmCuentaCorriente::Vista>("vista");
        QTest::addColumn<QStringList>("columnas");
        for (const TestEngine &engine : test::testEngines()) {
            QTest::addRow("%s: movements", qPrintable(engine.name))
                << engine << frmCuentaCorriente::Vista::Movimientos
                << QStringList{QStringLiteral("Debe"), QStringLiteral("Haber")};
            QTest::addRow("%s: debtors", qPrintable(engine.name))
                << engine << frmCuentaCorriente::Vista::Pendientes
                << QStringList{QStringLiteral("Importe")};
        }
    }
    void importesConDecimales()
    {
        QFETCH(frmCuentaCorriente::Vista, vista);
        QFETCH(QStringList, columnas);
        const int ana = cuentas.contacto.value("Ana");
        // Adds Ana a sale F-9 whose movement and debtor row both carry 123456.78, so every checked
        // column holds that amount.
        const int venId = test::venta(QStringLiteral("F-9"), QDate(2024, 4, 1), ana);
        QVERIFY(test::movimientoCliente(QStringLiteral("Venta F-9"), QDate(2024, 4, 1), 123456.78,
                                        123456.78, venId, ana));
        QVERIFY(test::ejecutar(QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) "
                                              "VALUES (?, ?, 123456.78)"),
                               {ana, venId}));
        frmCuentaCorriente form(vista, Cuenta::Clientes);
        auto *grilla = form.findChild<QTableView *>(QStringLiteral("dtgLista"));
        QAbstractItemModel *modelo = grilla->model();
        QStringList vistos;
        for (int fila = 0; fila < modelo->rowCount(); ++fila) {
            for (int columna = 0; columna < modelo->columnCount(); ++columna) {
                // Skips the columns whose heading is not among those listed.
                if (!columnas.contains(modelo->headerData(columna, Qt::Horizontal).toString()))
                    continue;
                // Renders each cell the way the grid's delegate would, with the grid's locale.
                const QString texto
                    = qobject_cast<QStyledItemDelegate *>(grilla->itemDelegate())
                          ->displayText(modelo->index(fila, columna).data(), grilla->locale());
                // Keeps only the cells of the added amount.
                if (texto.contains(QStringLiteral("12345")))
                    vistos.append(texto);
            }
        }
        // One text per listed column, each with a comma, both decimals and no grouping.
        QCOMPARE(vistos, QStringList(columnas.size(), QStringLiteral("123456,78")));
    }

    // In English: captions with the application title, buttons, grid
    // caption and headings; the figure's own label stays as it is.
    void traduccion_data() { test::addEngineRows(); }
    void traduccion()
    {
        // Language 2 for every caption built below; language 1 is put back at the end.
        estado().IdiomaActual = 2;
        frmCuentaCorriente deudores(frmCuentaCorriente::Vista::Pendientes, Cuenta::Clientes);
        QCOMPARE(deudores.windowTitle(), QStringLiteral("Debtors - Pexalo"));
        QCOMPARE(deudores.findChild<QToolButton *>(QStringLiteral("cmdMenu_0"))->text(),
                 QStringLiteral("Print"));
        QCOMPARE(deudores.findChild<QToolButton *>(QStringLiteral("cmdMenu_0"))->toolTip(),
                 QStringLiteral("Print the list of invoices"));
        QCOMPARE(deudores.findChild<QLabel *>(QStringLiteral("lblLista"))->text(),
                 QStringLiteral("DEBTOR LIST"));
        QCOMPARE(deudores.findChild<QLabel *>(QStringLiteral("lblCifra"))->text(),
                 QStringLiteral("Saldo:"));
        const QAbstractItemModel *grilla
            = deudores.findChild<QTableView *>(QStringLiteral("dtgLista"))->model();
        // The fifth column's heading is the amount.
        QCOMPARE(grilla->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Amount"));

        frmCuentaCorriente proveedores(frmCuentaCorriente::Vista::Movimientos, Cuenta::Proveedores);
        QCOMPARE(proveedores.windowTitle(), QStringLiteral("Account statement - Pexalo"));
        QCOMPARE(proveedores.findChild<QLabel *>(QStringLiteral("lblCifra"))->text(),
                 QStringLiteral("Total:"));
        // The movement view also has a lblTotal label.
        QVERIFY(proveedores.findChild<QLabel *>(QStringLiteral("lblTotal")));

        frmBuscarCuentaCorriente dialogo;
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Search account statements - Pexalo"));
        QCOMPARE(dialogo.findChild<QLabel *>(QStringLiteral("lblLabels_0"))->text(),
                 QStringLiteral("Contact:"));
        QCOMPARE(dialogo.findChild<QToolButton *>(QStringLiteral("cmdBuscarProveedor"))->toolTip(),
                 QStringLiteral("Buscar Contactos por texto"));
        estado().IdiomaActual = 1;
    }
};

PEXALO_TEST_MAIN(TestFrmCuentaCorriente)
#include "tst_frmcuentacorriente.moc"
