// The current accounts' statements and figures on every engine, over the
// fixture of EntornoCuentas.h: each contact's movements, debtors and
// creditors with the figure computed by hand, inclusive date bounds, and the
// two levels of the debtor and creditor reports, and what the account
// reports print.
#include "EntornoCuentas.h"

#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "accounts/CifraCuenta.h"
#include "accounts/ConsultasCuenta.h"
#include "core/Estado.h"

#include "data/DataEnvironment.h"
#include "data/RecordTree.h"
#include "reports/ReportEngine.h"
#include "reports/layouts/AccountLayouts.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>

using namespace pexalo;
using pexalo::test::TestEngine;

// Registers Cuenta as a metatype so a QTest data column can carry it and QFETCH can read it back.
Q_DECLARE_METATYPE(pexalo::Cuenta)

namespace {

// A filter as the rows write it (invalid for none): a contact's name ("" for none) and the two
// days ("" for an open bound, else "yyyy-MM-dd").
std::optional<FiltroCuentaCorriente> filtroDe(const test::Cuentas &cuentas, const QVariant &fila)
{
    // An invalid QVariant, which is what sinFiltro holds, means no filter at all, so the queries
    // get std::nullopt. A list whose parts are all empty is still a filter, only one without
    // criteria.
    if (!fila.isValid())
        return std::nullopt;
    const QStringList partes = fila.toStringList();
    FiltroCuentaCorriente made;
    // Missing parts read as empty strings through value(), so a short list still works. An empty
    // name gives empId 0, and the rows expect 0 to select every contact, as "a filter without
    // criteria" shows.
    made.empId = partes.value(0).isEmpty() ? 0 : cuentas.contacto.value(partes.value(0));
    // An empty or malformed day parses to an invalid QDate, which the queries take as an open
    // bound. For example, filtro("", "2024-04-01") gives a desde of 1 April and an invalid hasta.
    made.desde = QDate::fromString(partes.value(1), Qt::ISODate);
    made.hasta = QDate::fromString(partes.value(2), Qt::ISODate);
    return made;
}

// The rows of a statement, one text per row: the named columns joined by "|".
QStringList filas(const CommandStatement &statement, const QStringList &columnas)
{
    Recordset rs;
    // Runs the statement on the main connection with its bound values. A failing query yields one
    // row naming the SQL, so the QCOMPARE shows which statement failed instead of an empty list.
    const auto result = ConexionPrincipal()->execute(statement.sql, statement.values, &rs);
    if (!result.ok)
        return {QStringLiteral("error: ") + statement.sql};
    QStringList made;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        QStringList celdas;
        for (const QString &columna : columnas) {
            const QVariant value = rs.value(columna);
            // Floating cells go through QString::number so that every engine prints the same text.
            // For example, 50.0 becomes "50" and 80.255 stays "80.255", matching rows such as
            // "Ana|F-1|50".
            celdas.append(value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                              ? QString::number(value.toDouble())
                              : value.toString());
        }
        made.append(celdas.join(QLatin1Char('|')));
    }
    // Sorted so the comparison ignores the order in which each engine returns rows; the data rows
    // sort their expectations the same way.
    made.sort();
    return made;
}

// A figure as the windows show it, written in English for the tables below.
QString enIngles(const QVariant &suma)
{
    // Saves the current language and puts it back afterwards, so the global state is the same
    // after the call. Language 2 writes figures with a point, as the textoCifra rows show.
    const int idioma = estado().IdiomaActual;
    estado().IdiomaActual = 2;
    const QString texto = textoCifra(suma);
    estado().IdiomaActual = idioma;
    return texto;
}

// The figure as the database computes it: the first column of the first row, or an invalid
// QVariant when there are no rows. textoCifra writes that as "0.00", per the "no rows" row.
QString cifra(const CommandStatement &statement)
{
    Recordset rs;
    if (!ConexionPrincipal()->execute(statement.sql, statement.values, &rs).ok)
        return QStringLiteral("error");
    return enIngles(rs.isOpen() && !rs.eof() ? rs.value(0) : QVariant());
}

// The figure the form shows: summed over the rows the list read.
QString cifraDeFilas(const CommandStatement &statement,
                     const std::function<QVariant(const Recordset &)> &sumar)
{
    // Runs the list statement and lets the caller's function sum the open recordset. This is how
    // the figure the form computes from its rows gets compared with the one SQL computes.
    Recordset rs;
    if (!ConexionPrincipal()->execute(statement.sql, statement.values, &rs).ok)
        return QStringLiteral("error");
    return enIngles(sumar(rs));
}

// An invalid QVariant that filtroDe turns into no filter at all.
const QVariant sinFiltro;

QString pdfToText(const QString &path)
{
    QProcess pdftotext;
    // -layout keeps the columns of each printed line together on one text line, and "-" sends the
    // text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 30 seconds. A timeout or a nonzero exit returns a marker that no pattern
    // matches, so the failure message prints it.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Packs a contact name and two ISO days into the QStringList that filtroDe reads, with both bounds
// open by default. Names are read as UTF-8 because they include accented ones such as "Vacío".
QVariant filtro(const char *contacto, const char *desde = "", const char *hasta = "")
{
    return QStringList{QString::fromUtf8(contacto), QString::fromLatin1(desde),
                       QString::fromLatin1(hasta)};
}

} // namespace

// Each data-driven function runs once per engine. init reloads the accounts fixture on that engine
// and keeps the contact ids it returns in cuentas.
class TestCuentaCorriente : public QObject {
    Q_OBJECT

    test::RecordingMessageSink sink;
    // Contact names of the fixture mapped to their ids, refreshed in init. filtroDe looks a row's
    // contact up here by name.
    test::Cuentas cuentas;

private slots:
    // Installs the schemas once, before any engine is used.
    void initTestCase() { test::instalarEsquemas(); }

    void init()
    {
        // textoCifra has no engine column, so QFETCH(engine) would fail for it. It needs no
        // database, so it skips the fixture.
        if (QTest::currentTestFunction() == QLatin1String("textoCifra"))
            return;
        QFETCH(TestEngine, engine);
        PEXALO_REQUIRE_ENGINE(engine);
        cuentas = test::usarMotorConCuentas(engine);
    }

    void cleanup()
    {
        // Leaves the engine only for the functions that init put on one.
        if (QTest::currentTestFunction() != QLatin1String("textoCifra"))
            test::dejarMotor();
    }

    void textoCifra_data()
    {
        QTest::addColumn<QVariant>("suma");
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("texto");
        // The rows cover an empty and a null sum, values that round to zero (never "-0.00"), ties,
        // binary noise, negatives and large numbers without grouping. The language picks the
        // decimal separator.
        QTest::newRow("no rows") << QVariant() << 2 << "0.00";
        QTest::newRow("Null sum") << QVariant(QMetaType::fromType<double>()) << 2 << "0.00";
        QTest::newRow("exactly zero") << QVariant(0.0) << 2 << "0.00";
        QTest::newRow("rounds to zero") << QVariant(0.004) << 2 << "0.00";
        QTest::newRow("rounds to zero, below it") << QVariant(-0.004) << 2 << "0.00";
        QTest::newRow("whole") << QVariant(150.0) << 2 << "150.00";
        QTest::newRow("one decimal") << QVariant(12.5) << 2 << "12.50";
        // 0.125 lies exactly on the tie and goes to the even cent 0.12, while 0.135 goes up to the
        // even cent 0.14.
        QTest::newRow("tie to the even cent, down") << QVariant(0.125) << 2 << "0.12";
        QTest::newRow("tie to the even cent, up") << QVariant(0.135) << 2 << "0.14";
        // 2.675 is expected as 2.68 even though its double lies just below the tie, so the
        // rounding follows the decimal as written, not the stored binary value.
        QTest::newRow("tie written as decimal, stored below") << QVariant(2.675) << 2 << "2.68";
        // 0.1 + 0.2 is 0.30000000000000004 as a double and must still print as "0.30", not count
        // as anything near a tie.
        QTest::newRow("sum noise is no tie") << QVariant(0.1 + 0.2) << 2 << "0.30";
        QTest::newRow("above the tie") << QVariant(1.0051) << 2 << "1.01";
        QTest::newRow("negative") << QVariant(-95.35) << 2 << "-95.35";
        // The tie rule holds below zero too: -0.125 goes to -0.12, not to -0.13.
        QTest::newRow("negative tie") << QVariant(-0.125) << 2 << "-0.12";
        QTest::newRow("no grouping") << QVariant(1234567.891) << 2 << "1234567.89";
        QTest::newRow("the language's comma, no grouping")
            << QVariant(1234567.5) << 1 << "1234567,50";
        QTest::newRow("French, two decimals") << QVariant(-3.14159) << 4 << "-3,14";
        QTest::newRow("integer sum") << QVariant(7) << 2 << "7.00";
    }

    void textoCifra()
    {
        QFETCH(QVariant, suma);
        QFETCH(int, idioma);
        QFETCH(QString, texto);
        // Sets the row's language for textoCifra, then leaves language 1 for the functions that
        // follow.
        estado().IdiomaActual = idioma;
        QCOMPARE(pexalo::textoCifra(suma), texto);
        estado().IdiomaActual = 1;
    }

    // Each row holds an account, a filter, the expected rows as "concept|contact|document
    // type|number", and the figure as English text.
    void movimientos_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Cuenta>("cuenta");
        QTest::addColumn<QVariant>("filtro");
        QTest::addColumn<QStringList>("conceptos");
        QTest::addColumn<QString>("figura");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, Cuenta cuenta, const QVariant &f,
                                 QStringList conceptos, const char *figura) {
                // Expected rows are sorted the same way filas sorts its output.
                conceptos.sort();
                // Row names start with the engine's name, so a failure on one engine can be told
                // apart from the others.
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << cuenta << f << conceptos << QString::fromLatin1(figura);
            };
            const QStringList todosClientes{"Anulación F-3|Ana|Factura|F-3", "Devolución D-1|Ana|Devolución|D-1",
                                            "Recibo R-1|Ana|Recibo|R-1", "Venta F-1|Ana|Factura|F-1",
                                            "Venta F-2|Beto|Factura|F-2", "Venta F-3|Ana|Factura|F-3"};
            // The customer figure adds Ana's -50.00 and Beto's -45.35 from the rows below, giving
            // -95.35.
            row("customers, everything", Cuenta::Clientes, sinFiltro, todosClientes, "-95.35");
            row("customers, a filter without criteria", Cuenta::Clientes, filtro(""),
                todosClientes, "-95.35");
            row("Ana: sale, return, receipt, annulled sale", Cuenta::Clientes, filtro("Ana"),
                {"Anulación F-3|Ana|Factura|F-3", "Devolución D-1|Ana|Devolución|D-1",
                 "Recibo R-1|Ana|Recibo|R-1", "Venta F-1|Ana|Factura|F-1",
                 "Venta F-3|Ana|Factura|F-3"},
                "-50.00");
            row("Beto", Cuenta::Clientes, filtro("Beto"), {"Venta F-2|Beto|Factura|F-2"},
                "-45.35");
            // Both days are inclusive: the return and the receipt fall inside the range, and
            // together they give 50.00.
            row("both bounds included", Cuenta::Clientes, filtro("", "2024-03-05", "2024-03-10"),
                {"Devolución D-1|Ana|Devolución|D-1", "Recibo R-1|Ana|Recibo|R-1"}, "50.00");
            row("from a day on", Cuenta::Clientes, filtro("", "2024-04-01"),
                {"Anulación F-3|Ana|Factura|F-3", "Venta F-3|Ana|Factura|F-3"}, "0.00");
            row("up to a day", Cuenta::Clientes, filtro("Ana", "", "2024-03-01"),
                {"Venta F-1|Ana|Factura|F-1"}, "-100.00");
            row("a contact without movements", Cuenta::Clientes, filtro("Vacío"), {}, "0.00");
            // A from day after the to day lists nothing and gives a figure of 0.00.
            row("from after to", Cuenta::Clientes, filtro("", "2024-03-10", "2024-03-05"), {},
                "0.00");
            // The supplier figure adds Norte's 200.00 and Sur's 80.26, giving 280.26.
            row("suppliers, everything: Debe alone", Cuenta::Proveedores, sinFiltro,
                {"Compra C-1|Norte|Factura Compra|C-1",
                 "Compra C-2|Sur|Factura Compra|C-2",
                 "Devolución DC-1|Norte|Devolución Compra|DC-1"},
                "280.26");
            // Norte's return is listed, but its Haber adds nothing to the figure, so Norte stays
            // at 200.00.
            row("Norte: the return's Haber is left out", Cuenta::Proveedores, filtro("Norte"),
                {"Compra C-1|Norte|Factura Compra|C-1",
                 "Devolución DC-1|Norte|Devolución Compra|DC-1"},
                "200.00");
            // Sur's purchase of 80.255 lies on a tie and is written with the even cent, 80.26.
            row("Sur: a tie to the even cent", Cuenta::Proveedores, filtro("Sur"),
                {"Compra C-2|Sur|Factura Compra|C-2"}, "80.26");
            row("suppliers by dates", Cuenta::Proveedores, filtro("", "2024-03-06", "2024-03-20"),
                {"Compra C-2|Sur|Factura Compra|C-2",
                 "Devolución DC-1|Norte|Devolución Compra|DC-1"},
                "80.26");
            // Ana is a customer, so the supplier view lists nothing for her and the figure is
            // 0.00.
            row("a customer in the supplier view", Cuenta::Proveedores, filtro("Ana"), {},
                "0.00");
        }
    }

    // Each row is checked three ways: the rows listed, the figure SQL computes, and the figure
    // summed over the listed rows the way the form does it. The last two must agree.
    void movimientos()
    {
        QFETCH(Cuenta, cuenta);
        QFETCH(QVariant, filtro);
        QFETCH(QStringList, conceptos);
        QFETCH(QString, figura);
        const auto f = filtroDe(cuentas, filtro);
        QCOMPARE(filas(ConsultasCuenta::movimientos(cuenta, f),
                       {"CtaConcepto", "EmpNombreFantasia", "TipDocDescripcion", "NroDoc"}),
                 conceptos);
        QCOMPARE(cifra(ConsultasCuenta::cifraMovimientos(cuenta, f)), figura);
        // The lambda captures the account by value and passes it to sumarMovimientos along with
        // the recordset.
        QCOMPARE(cifraDeFilas(ConsultasCuenta::movimientos(cuenta, f),
                              [cuenta](const Recordset &rs) {
                                  return ConsultasCuenta::sumarMovimientos(cuenta, rs);
                              }),
                 figura);
    }

    // Documents are written "contact|number|amount", the balance as English text, and each report
    // line as "contact: number|amount, ...".
    void pendientes_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<Cuenta>("cuenta");
        QTest::addColumn<QVariant>("filtro");
        QTest::addColumn<QStringList>("documentos");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QStringList>("reporte");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, Cuenta cuenta, const QVariant &f,
                                 QStringList documentos, const char *saldo, QStringList reporte) {
                documentos.sort();
                reporte.sort();
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << cuenta << f << documentos << QString::fromLatin1(saldo)
                    << reporte;
            };
            // The annulled sale F-3 owes nothing and is left out. The report
            // prints every contact, customers and suppliers alike; those
            // without a listed document print no row.
            row("debtors, everything", Cuenta::Clientes, sinFiltro,
                {"Ana|F-1|50", "Beto|F-2|45.35"}, "95.35",
                {"Ana: F-1|50", "Beto: F-2|45.35", "Norte: ", "Sur: ", "Vacío: "});
            // With a contact in the filter, the report's top level holds only that contact.
            // Unfiltered or date-only, it holds every contact, even those without documents.
            row("debtors of Ana", Cuenta::Clientes, filtro("Ana"), {"Ana|F-1|50"}, "50.00",
                {"Ana: F-1|50"});
            row("debtors by the sale's date, both bounds", Cuenta::Clientes,
                filtro("", "2024-03-01", "2024-03-15"), {"Ana|F-1|50", "Beto|F-2|45.35"},
                "95.35", {"Ana: F-1|50", "Beto: F-2|45.35", "Norte: ", "Sur: ", "Vacío: "});
            // A range of a single day still includes that day, so Beto's F-2 is listed.
            row("debtors of a day", Cuenta::Clientes, filtro("", "2024-03-15", "2024-03-15"),
                {"Beto|F-2|45.35"}, "45.35",
                {"Ana: ", "Beto: F-2|45.35", "Norte: ", "Sur: ", "Vacío: "});
            row("debtors of the annulled sale's day", Cuenta::Clientes,
                filtro("", "2024-04-01", "2024-04-01"), {}, "0.00",
                {"Ana: ", "Beto: ", "Norte: ", "Sur: ", "Vacío: "});
            row("no debtor", Cuenta::Clientes, filtro("Vacío"), {}, "0.00", {"Vacío: "});
            // 160 plus 80.255 is 240.255, written as 240.26. The document keeps its unrounded
            // 80.255, and only the balance is rounded.
            row("creditors, everything", Cuenta::Proveedores, sinFiltro,
                {"Norte|C-1|160", "Sur|C-2|80.255"}, "240.26",
                {"Ana: ", "Beto: ", "Norte: C-1|160", "Sur: C-2|80.255", "Vacío: "});
            row("creditors of Norte", Cuenta::Proveedores, filtro("Norte"), {"Norte|C-1|160"},
                "160.00", {"Norte: C-1|160"});
            // Only a from day: Norte's C-1 falls before it, so only Sur's C-2 remains.
            row("creditors from a day on", Cuenta::Proveedores, filtro("", "2024-03-20"),
                {"Sur|C-2|80.255"}, "80.26",
                {"Ana: ", "Beto: ", "Norte: ", "Sur: C-2|80.255", "Vacío: "});
            row("a customer among the creditors", Cuenta::Proveedores, filtro("Ana"), {}, "0.00",
                {"Ana: "});
        }
    }

    void pendientes()
    {
        QFETCH(Cuenta, cuenta);
        QFETCH(QVariant, filtro);
        QFETCH(QStringList, documentos);
        QFETCH(QString, saldo);
        QFETCH(QStringList, reporte);
        const auto f = filtroDe(cuentas, filtro);
        // The document number column depends on the account: VenNumero for customers, FacNumero
        // for suppliers.
        const QString numero = cuenta == Cuenta::Clientes ? QStringLiteral("VenNumero")
                                                          : QStringLiteral("FacNumero");
        QCOMPARE(filas(ConsultasCuenta::pendientes(cuenta, f),
                       {"EmpNombreFantasia", numero, "Importe"}),
                 documentos);
        QCOMPARE(cifra(ConsultasCuenta::saldoPendientes(cuenta, f)), saldo);
        // sumarPendientes takes the recordset alone, so it is passed directly, with no lambda.
        QCOMPARE(cifraDeFilas(ConsultasCuenta::pendientes(cuenta, f), ConsultasCuenta::sumarPendientes),
                 saldo);

        // The report's levels: every contact (the filter's one alone), each
        // with its own listed documents.
        const CommandStatement statement = ConsultasCuenta::reportePendientes(cuenta, f);
        // The command named after the report is taken from the shared data environment. Closing it
        // first drops whatever an earlier row left open before the new statement is set.
        Command &command = dtrAdedi().command(cuenta == Cuenta::Clientes
                                                  ? QStringLiteral("Deudores")
                                                  : QStringLiteral("Acreedores"));
        command.close();
        QVERIFY(command.setStatement(statement));
        QVERIFY2(command.open(), qPrintable(command.lastErrorText()));
        QStringList impreso;
        const RecordTree &contactos = command.tree();
        for (int i = 0; i < contactos.rowCount(); ++i) {
            QStringList docs;
            // Each contact's documents come from the child level named by the statement's first
            // child, read for that contact's row.
            const RecordTree hijos = contactos.child(i, statement.children.front().name);
            for (int j = 0; j < hijos.rowCount(); ++j)
                docs.append(hijos.value(j, numero).toString() + QLatin1Char('|')
                            + QString::number(hijos.value(j, QStringLiteral("Importe")).toDouble()));
            docs.sort();
            // A contact without documents prints "Name: " with nothing after it, as the data rows
            // expect, for example "Vacío: ".
            impreso.append(contactos.value(i, QStringLiteral("EmpNombreFantasia")).toString()
                           + QStringLiteral(": ") + docs.join(QStringLiteral(", ")));
        }
        // Sorted so the order of contacts in the tree does not matter.
        impreso.sort();
        QCOMPARE(impreso, reporte);
    }

    // The PDF of each account report: every contact listed with its rows and
    // its total, in this order; what is left out is nowhere.
    void reportes_data()
    {
        // Patterns are regular expressions that must match one after another through the PDF's
        // text. The absent strings are plain text that must not appear anywhere in it.
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QVariant>("filtro");
        QTest::addColumn<QStringList>("patrones");
        QTest::addColumn<QStringList>("ausentes");
        for (const TestEngine &engine : test::testEngines()) {
            const auto row = [&](const char *name, const char *layout, const QVariant &f,
                                 const QStringList &patrones, const QStringList &ausentes) {
                QTest::addRow("%s: %s", qPrintable(engine.name), name)
                    << engine << QString::fromLatin1(layout) << f << patrones << ausentes;
            };
            // Every contact prints its header and headings; one without a
            // listed document prints no row and a total of 0. The annulled
            // sale F-3 is nowhere.
            row("debtors, everything", "dtrDeudores", sinFiltro,
                {"LISTA DE DEUDORES", "Cliente:\\s+Ana", "Documento\\s+Número\\s+Fecha\\s+Importe",
                 "Factura\\s+F-1\\s+\\S+\\s+50.00", "Total:\\s+50.00", "Cliente:\\s+Beto",
                 "Factura\\s+F-2\\s+\\S+\\s+45.35", "Total:\\s+45.35", "Cliente:\\s+Norte",
                 "Documento\\s+Número\\s+Fecha\\s+Importe\\s+Total:\\s+0.00", "Cliente:\\s+Sur",
                 "Total:\\s+0.00", "Cliente:\\s+Vacío", "Total:\\s+0.00"},
                {"F-3"});
            // Filtered to Beto, so Ana and her F-1 must not be printed.
            row("debtors of Beto", "dtrDeudores", filtro("Beto"),
                {"Cliente:\\s+Beto", "F-2\\s+\\S+\\s+45.35", "Total:\\s+45.35"}, {"Ana", "F-1"});
            // "80.2\d" accepts any last cent for Sur's amount and total. Ana's and Beto's sales
            // must not appear in the creditor list.
            row("creditors by dates", "dtrAcreedores", filtro("", "2024-03-01", "2024-03-31"),
                {"LISTA DE ACREEDORES", "Proveedor:\\s+Ana", "Total:\\s+0.00",
                 "Proveedor:\\s+Beto", "Total:\\s+0.00", "Proveedor:\\s+Norte",
                 "C-1\\s+\\S+\\s+160.00", "Total:\\s+160.00", "Proveedor:\\s+Sur",
                 "C-2\\s+\\S+\\s+80.2\\d", "Total:\\s+80.2\\d", "Proveedor:\\s+Vacío",
                 "Total:\\s+0.00"},
                {"F-1", "F-2"});
            // The patterns fix the order: the headings, then the return's grid line, then the
            // contact and each concept's detail in turn.
            row("customer movements of Ana from the 5th of March", "dtrCtaCte",
                filtro("Ana", "2024-03-05"),
                {"LISTADO DE MOVIMIENTOS", "#\\s+Fecha\\s+Documento\\s+Número\\s+Debe\\s+Haber\\s+Saldo",
                 "Devolución\\s+D-1\\s+0\\s+30", "Contacto:\\s+Ana", "Concepto:\\s+Devolución D-1",
                 "Recibo\\s+R-1", "Concepto:\\s+Recibo R-1", "Concepto:\\s+Venta F-3",
                 "Concepto:\\s+Anulación F-3"},
                {"Beto", "Venta F-1"});
            // "\s*\n" right after Haber checks that the heading line ends there, so the supplier
            // list has no Saldo column.
            row("supplier movements: no balance column", "dtrCtaCteProveedores", filtro("Norte"),
                {"#\\s+Fecha\\s+Documento\\s+Número\\s+Debe\\s+Haber\\s*\\n",
                 "Contacto:\\s+Norte", "Concepto:\\s+Compra C-1"},
                {"Saldo", "Sur"});
        }
    }

    void reportes()
    {
        QFETCH(QString, layout);
        QFETCH(QVariant, filtro);
        QFETCH(QStringList, patrones);
        QFETCH(QStringList, ausentes);
        const auto f = filtroDe(cuentas, filtro);
        reports::ReportDefinition definicion;
        // The movement reports get their rows from the list statement, the way the form hands them
        // over. The pending reports instead get their filter through publicarFiltroPendientes.
        if (layout == QLatin1String("dtrCtaCte") || layout == QLatin1String("dtrCtaCteProveedores")) {
            const Cuenta cuenta = layout == QLatin1String("dtrCtaCte") ? Cuenta::Clientes
                                                                       : Cuenta::Proveedores;
            definicion = cuenta == Cuenta::Clientes ? reports::dtrCtaCte()
                                                    : reports::dtrCtaCteProveedores();
            // What the movement list hands over: the rows it lists.
            const CommandStatement lista = ConsultasCuenta::movimientos(cuenta, f);
            Recordset filas;
            // The ORDER BY is appended to the list's SQL, so rows reach the report by date and
            // then by id.
            QVERIFY(AbrirRecordset(lista.sql + QStringLiteral(" ORDER BY CtaFecha, CtaId"), filas,
                                   lista.values));
            definicion.data = reports::ReportData(filas);
        } else {
            const Cuenta cuenta = layout == QLatin1String("dtrDeudores") ? Cuenta::Clientes
                                                                         : Cuenta::Proveedores;
            publicarFiltroPendientes(cuenta, f);
            definicion = cuenta == Cuenta::Clientes ? reports::dtrDeudores()
                                                    : reports::dtrAcreedores();
        }
        // Each row writes to the same PDF under the test root, replacing the previous one.
        const QString path = test::testRoot() + QStringLiteral("/cuentas.pdf");
        // A fixed pair of locales and a fixed day keep the PDF's text the same on every run,
        // whatever today is.
        QVERIFY(reports::renderToPdf(definicion.layout, definicion.data, path,
                                     reports::ReportContext(QLocale(QLocale::Spanish),
                                                            QLocale::c(), QDate(2025, 5, 7))));
        // Clears both published filters so that later rows and tests start without one.
        publicarFiltroPendientes(Cuenta::Clientes, std::nullopt);
        publicarFiltroPendientes(Cuenta::Proveedores, std::nullopt);
        const QString text = pdfToText(path);
        // Each pattern is searched from where the previous match ended, which enforces the order.
        // For example, the three "Total:\s+0.00" each have to match after their own contact's
        // header.
        qsizetype from = 0;
        for (const QString &patron : patrones) {
            const QRegularExpressionMatch found = QRegularExpression(patron).match(text, from);
            QVERIFY2(found.hasMatch(), qPrintable(patron + QStringLiteral(" in\n") + text));
            from = found.capturedEnd();
        }
        // The absent strings are looked for in the whole text, not from the last match.
        for (const QString &ausente : ausentes)
            QVERIFY2(!text.contains(ausente), qPrintable(ausente + QStringLiteral(" in\n") + text));
    }
};

PEXALO_TEST_MAIN(TestCuentaCorriente)
#include "tst_cuentacorriente.moc"
