// How printed documents, workbooks and the windows show money, quantities and
// dates: in the chosen language whatever the machine's locale, money always
// with two decimals, rounded to the cent; the account windows' figures and the
// grids' money cells alike, ties to the even cent; the printed documents'
// money half a cent away from zero on the value as written in decimal. A
// box's proposal is written as amounts are typed.
#include "support/TestEnvironment.h"

#include "accounts/CifraCuenta.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/ImporteImpreso.h"
#include "forms/RecordsetModel.h"

#include <QDate>
#include <QLocale>
#include <QStyledItemDelegate>

using namespace pexalo;
using namespace Qt::StringLiterals;

class TestFormatos : public QObject {
    Q_OBJECT

private slots:
    // A machine set up for another language changes nothing.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { estado().IdiomaActual = 1; }

    void enCadaIdioma_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("fechaCorta");
        QTest::addColumn<QString>("fechaLarga");
        // The account windows: a total, nothing to sum, a grid's money cell.
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("sinCifra");
        QTest::addColumn<QString>("celda");
        // A printed document's amount: a negative half cent, away from zero.
        QTest::addColumn<QString>("impreso");
        QTest::newRow("Español") << 1 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                 << u"lunes, 14 de diciembre de 2026"_s << u"6074,20"_s
                                 << u"0,00"_s << u"2420,00"_s << u"-80,03"_s;
        QTest::newRow("English") << 2 << u"518612.84"_s << u"2.5"_s << u"12/14/26"_s
                                 << u"Monday, December 14, 2026"_s << u"6074.20"_s << u"0.00"_s
                                 << u"2420.00"_s << u"-80.03"_s;
        QTest::newRow("Português") << 3 << u"518612,84"_s << u"2,5"_s << u"14/12/2026"_s
                                   << u"segunda-feira, 14 de dezembro de 2026"_s << u"6074,20"_s
                                   << u"0,00"_s << u"2420,00"_s << u"-80,03"_s;
        QTest::newRow("Français") << 4 << u"518612,84"_s << u"2,5"_s << u"14/12/2026"_s
                                  << u"lundi 14 décembre 2026"_s << u"6074,20"_s << u"0,00"_s
                                  << u"2420,00"_s << u"-80,03"_s;
        QTest::newRow("Italiano") << 5 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                  << u"lunedì 14 dicembre 2026"_s << u"6074,20"_s << u"0,00"_s
                                  << u"2420,00"_s << u"-80,03"_s;
        QTest::newRow("Español (España)") << 6 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                          << u"lunes, 14 de diciembre de 2026"_s << u"6074,20"_s
                                          << u"0,00"_s << u"2420,00"_s << u"-80,03"_s;
        QTest::newRow("Español (México)") << 7 << u"518612.84"_s << u"2.5"_s << u"14/12/26"_s
                                          << u"lunes, 14 de diciembre de 2026"_s << u"6074.20"_s
                                          << u"0.00"_s << u"2420.00"_s << u"-80.03"_s;
    }
    void enCadaIdioma()
    {
        QFETCH(int, idioma);
        QFETCH(QString, importe);
        QFETCH(QString, cantidad);
        QFETCH(QString, fechaCorta);
        QFETCH(QString, fechaLarga);
        QFETCH(QString, cifra);
        QFETCH(QString, sinCifra);
        QFETCH(QString, celda);
        QFETCH(QString, impreso);
        estado().IdiomaActual = idioma;
        const QDate fecha(2026, 12, 14);
        QCOMPARE(textoImporte(518612.84265), importe);
        QCOMPARE(textoCantidad(2.5), cantidad);
        QCOMPARE(localeActual().toString(fecha, QLocale::ShortFormat), fechaCorta);
        QCOMPARE(localeActual().toString(fecha, QLocale::LongFormat), fechaLarga);
        // A sum of movements, with the noise of adding doubles.
        QCOMPARE(textoCifra(QVariant(6000.1 + 74.1)), cifra);
        QCOMPARE(textoCifra(QVariant()), sinCifra);
        // What a box proposes to be typed over (an order's zero price, a
        // receipt's open balance) is written as amounts are typed.
        QCOMPARE(importeParaTeclear(0.0), u"0.00"_s);
        QCOMPARE(importeParaTeclear(518612.84265), u"518612.84"_s);
        RecordsetModel grilla({{u"Debe"_s, u"CtaDebe"_s, GridColumn::Format::Importe}});
        grilla.setRecordset(Recordset({u"CtaDebe"_s}, {QVariant(2420)}));
        QCOMPARE(grilla.index(0, 0).data().toString(), celda);
        QCOMPARE(ImporteImpreso(-80.025).texto(), impreso);
    }

    // The cent as the account figures round it; always two decimals.
    void importes_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0.0 << u"0,00"_s;
        QTest::newRow("whole") << 150.0 << u"150,00"_s;
        QTest::newRow("one decimal") << 1234567.5 << u"1234567,50"_s;
        QTest::newRow("tie to the even cent, down") << 0.125 << u"0,12"_s;
        QTest::newRow("tie to the even cent, up") << 0.135 << u"0,14"_s;
        QTest::newRow("tie written as decimal, stored below") << 2.675 << u"2,68"_s;
        QTest::newRow("sum noise is no tie") << 0.1 + 0.2 << u"0,30"_s;
        QTest::newRow("negative") << -95.355 << u"-95,36"_s;
        QTest::newRow("rounds to zero") << 0.004 << u"0,00"_s;
        QTest::newRow("beyond whole cents") << 1e20 << u"100000000000000000000,00"_s;
    }
    void importes()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(textoImporte(valor), texto);
    }

    void cantidades_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << 3.0 << u"3"_s;
        QTest::newRow("no grouping") << 1234567.25 << u"1234567,25"_s;
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << u"0,3"_s;
        QTest::newRow("small, no exponent") << 0.00001 << u"0,00001"_s;
        QTest::newRow("the bound") << 999999999999.0 << u"999999999999"_s;
        QTest::newRow("the bound, decimals") << 999999999999.125 << u"999999999999,125"_s;
        QTest::newRow("beyond the bound, no exponent")
            << 1e20 << u"100000000000000000000"_s;
        QTest::newRow("negative") << -2.5 << u"-2,5"_s;
    }
    void cantidades()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(textoCantidad(valor), texto);
    }

    // A grid's cell over a list: a number read as a double with every digit,
    // never an exponent; other values as they are. And the same value in a
    // box the user types into, where numbers are typed with ".".
    void celdas_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("caja");
        QTest::newRow("a stock of millions")
            << QVariant(1234587.25) << u"1234587,25"_s << u"1234587.25"_s;
        QTest::newRow("a lot at the bound")
            << QVariant(999999999999.0) << u"999999999999"_s << u"999999999999"_s;
        QTest::newRow("a tiny quantity") << QVariant(0.00001) << u"0,00001"_s << u"0.00001"_s;
        QTest::newRow("sum noise") << QVariant(0.1 + 0.2) << u"0,3"_s << u"0.3"_s;
        QTest::newRow("negative") << QVariant(-2.5) << u"-2,5"_s << u"-2.5"_s;
        QTest::newRow("beyond the bound")
            << QVariant(1e20) << u"100000000000000000000"_s << u"100000000000000000000"_s;
        QTest::newRow("a whole number") << QVariant(qlonglong(42)) << u"42"_s << u"42"_s;
        QTest::newRow("a text of digits") << QVariant(u"1e5"_s) << u"1e5"_s << u"1e5"_s;
        QTest::newRow("Null") << QVariant() << QString() << QString();
    }
    void celdas()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, celda);
        QFETCH(QString, caja);
        RecordsetModel grilla({{u"Cantidad"_s, u"Cantidad"_s}});
        grilla.setRecordset(Recordset({u"Cantidad"_s}, {valor}));
        // The text a grid paints: its delegate's, over the model's value.
        QCOMPARE(QStyledItemDelegate().displayText(grilla.index(0, 0).data(), QLocale()), celda);
        QCOMPARE(textoCaja(valor), caja);
    }

    // A printed price: every decimal it was written with, two at least.
    void precios_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << 3.0 << u"3,00"_s;
        QTest::newRow("one decimal") << 2.5 << u"2,50"_s;
        QTest::newRow("a tenth of a cent") << 2.675 << u"2,675"_s;
        QTest::newRow("sum noise") << 0.1 + 0.2 << u"0,30"_s;
        QTest::newRow("small") << 0.00001 << u"0,00001"_s;
        QTest::newRow("twelve digits and cents") << 999999999999.99 << u"999999999999,99"_s;
        QTest::newRow("negative") << -0.5 << u"-0,50"_s;
    }
    void precios()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(textoDecimal(valor, 2), texto);
    }

    // A printed document's amount: to the cent, half a cent away from zero,
    // on the value as written in decimal (the double of 80.025 is a hair
    // below it; the double of 0.125 is the tie itself).
    void importesImpresos_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0.0 << u"0,00"_s;
        QTest::newRow("whole") << 150.0 << u"150,00"_s;
        QTest::newRow("half cent, stored below") << 80.025 << u"80,03"_s;
        QTest::newRow("1.005") << 1.005 << u"1,01"_s;
        QTest::newRow("2.675") << 2.675 << u"2,68"_s;
        QTest::newRow("VAT of 72.75 at 10 %") << 7.275 << u"7,28"_s;
        QTest::newRow("half cent, exact, even below") << 0.125 << u"0,13"_s;
        QTest::newRow("half cent, stored above") << 0.135 << u"0,14"_s;
        QTest::newRow("just below the half") << 80.0249 << u"80,02"_s;
        QTest::newRow("just below the half, many nines") << 1.00499999 << u"1,00"_s;
        QTest::newRow("just above the half") << 0.12500001 << u"0,13"_s;
        QTest::newRow("a third") << 1.0 / 3 << u"0,33"_s;
        QTest::newRow("two thirds") << 2.0 / 3 << u"0,67"_s;
        QTest::newRow("sum noise is no tie") << 0.1 + 0.2 << u"0,30"_s;
        QTest::newRow("negative half cent") << -1.005 << u"-1,01"_s;
        QTest::newRow("negative exact half cent") << -0.125 << u"-0,13"_s;
        QTest::newRow("negative below the half") << -2.674 << u"-2,67"_s;
        QTest::newRow("negative, rounds to zero") << -0.004 << u"0,00"_s;
        QTest::newRow("rounds to zero") << 0.0049 << u"0,00"_s;
        QTest::newRow("rounds up to a cent") << 0.005 << u"0,01"_s;
        QTest::newRow("tiny") << 1e-9 << u"0,00"_s;
        QTest::newRow("the bound") << 999999999999.0 << u"999999999999,00"_s;
        QTest::newRow("twelve digits and cents") << 999999999999.99 << u"999999999999,99"_s;
        QTest::newRow("half cent up to a new digit") << 99999999999.995 << u"100000000000,00"_s;
        QTest::newRow("the bound, negative") << -999999999999.0 << u"-999999999999,00"_s;
        // Far past anything stored: no exponent, and no overflow in a sum.
        QTest::newRow("beyond every bound") << 1e20 << u"1000000000000000,00"_s;
    }
    void importesImpresos()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(ImporteImpreso(valor).texto(), texto);
    }

    // A line's amount is quantity × price on the values as written; the
    // double product of 3 × 2.675 is a hair below 8.025.
    void productos_data()
    {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("texto");
        QTest::newRow("3 × 2.675") << 3.0 << 2.675 << u"8,03"_s;
        QTest::newRow("3 × 0.155") << 3.0 << 0.155 << u"0,47"_s;
        QTest::newRow("half cent from halves") << 0.5 << 0.01 << u"0,01"_s;
        QTest::newRow("below the half") << 7.0 << 0.1234 << u"0,86"_s;
        QTest::newRow("a thousandth short of a cent") << 3.0 << 0.333 << u"1,00"_s;
        QTest::newRow("quantity with sum noise") << 0.1 + 0.2 << 10.0 << u"3,00"_s;
        QTest::newRow("negative quantity") << -2.0 << 1.0025 << u"-2,01"_s;
        QTest::newRow("negative price") << 1.0 << -0.125 << u"-0,13"_s;
        QTest::newRow("both negative") << -1.0 << -0.125 << u"0,13"_s;
        QTest::newRow("zero quantity") << 0.0 << 2.675 << u"0,00"_s;
        QTest::newRow("the bound") << 999999999999.0 << 1.0 << u"999999999999,00"_s;
        QTest::newRow("the bound, from a product") << 1e6 << 999999.999999 << u"999999999999,00"_s;
        QTest::newRow("a tie in millions") << 1234567.891 << 3.5 << u"4320987,62"_s;
    }
    void productos()
    {
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, texto);
        QCOMPARE(ImporteImpreso::producto(cantidad, precio).texto(), texto);
    }

    // A margin: one figure less another on the values as written, exactly,
    // then to the cent; the doubles of 10.005 − 10 differ by a hair less
    // than the half cent.
    void diferencias_data()
    {
        QTest::addColumn<double>("minuendo");
        QTest::addColumn<double>("sustraendo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << 12.0 << 10.0 << u"2,00"_s;
        QTest::newRow("a half cent left, the doubles below it") << 10.005 << 10.0 << u"0,01"_s;
        QTest::newRow("2.675 left, the doubles below it") << 3.675 << 1.0 << u"2,68"_s;
        QTest::newRow("below the half") << 10.0049 << 10.0 << u"0,00"_s;
        QTest::newRow("a half cent between two half cents") << 1.015 << 0.01 << u"1,01"_s;
        QTest::newRow("at a loss, a half cent") << 10.0 << 10.005 << u"-0,01"_s;
        QTest::newRow("the same figure") << 2.675 << 2.675 << u"0,00"_s;
        QTest::newRow("a tiny cost") << 1.005 << 1e-30 << u"1,00"_s;
        QTest::newRow("the bounds apart") << 999999999999.0 << -999999999999.0
                                          << u"1999999999998,00"_s;
        QTest::newRow("beyond every bound") << 1e300 << 0.0 << u"1000000000000000,00"_s;
    }
    void diferencias()
    {
        QFETCH(double, minuendo);
        QFETCH(double, sustraendo);
        QFETCH(QString, texto);
        QCOMPARE(ImporteImpreso::diferencia(minuendo, sustraendo).texto(), texto);
    }

    // The VAT: a rate of a printed subtotal, rounded to the cent.
    void porcentajes_data()
    {
        QTest::addColumn<double>("importe");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("texto");
        QTest::newRow("72.75 at 10 %") << 72.75 << 10.0 << u"7,28"_s;
        QTest::newRow("half cent") << 0.05 << 10.0 << u"0,01"_s;
        QTest::newRow("below the half") << 0.15 << 21.0 << u"0,03"_s;
        QTest::newRow("a rate with decimals") << 100.0 << 10.5 << u"10,50"_s;
        QTest::newRow("a rate with a tie") << 1.0 << 10.5 << u"0,11"_s;
        QTest::newRow("no rate") << 72.75 << 0.0 << u"0,00"_s;
        QTest::newRow("negative amount") << -72.75 << 10.0 << u"-7,28"_s;
        QTest::newRow("the bound") << 999999999999.0 << 21.0 << u"209999999999,79"_s;
        QTest::newRow("a half cent at twelve digits") << 999999999999.5 << 0.01 << u"100000000,00"_s;
    }
    void porcentajes()
    {
        QFETCH(double, importe);
        QFETCH(double, tasa);
        QFETCH(QString, texto);
        QCOMPARE(ImporteImpreso(importe).porcentaje(tasa).texto(), texto);
    }
};

PEXALO_TEST_MAIN(TestFormatos)
#include "tst_formatos.moc"
