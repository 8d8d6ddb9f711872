// How printed documents, workbooks and the windows show money, quantities and
// dates: in the chosen language whatever the machine's locale, money always
// with two decimals, rounded to the cent; the account windows' figures and the
// grids' money cells alike. A box's proposal is written as amounts are typed.
#include "support/TestEnvironment.h"

#include "accounts/CifraCuenta.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "forms/RecordsetModel.h"

#include <QDate>
#include <QLocale>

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
        QTest::newRow("Español") << 1 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                 << u"lunes, 14 de diciembre de 2026"_s << u"6074,20"_s
                                 << u"0,00"_s << u"2420,00"_s;
        QTest::newRow("English") << 2 << u"518612.84"_s << u"2.5"_s << u"12/14/26"_s
                                 << u"Monday, December 14, 2026"_s << u"6074.20"_s << u"0.00"_s
                                 << u"2420.00"_s;
        QTest::newRow("Português") << 3 << u"518612,84"_s << u"2,5"_s << u"14/12/2026"_s
                                   << u"segunda-feira, 14 de dezembro de 2026"_s << u"6074,20"_s
                                   << u"0,00"_s << u"2420,00"_s;
        QTest::newRow("Français") << 4 << u"518612,84"_s << u"2,5"_s << u"14/12/2026"_s
                                  << u"lundi 14 décembre 2026"_s << u"6074,20"_s << u"0,00"_s
                                  << u"2420,00"_s;
        QTest::newRow("Italiano") << 5 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                  << u"lunedì 14 dicembre 2026"_s << u"6074,20"_s << u"0,00"_s
                                  << u"2420,00"_s;
        QTest::newRow("Español (España)") << 6 << u"518612,84"_s << u"2,5"_s << u"14/12/26"_s
                                          << u"lunes, 14 de diciembre de 2026"_s << u"6074,20"_s
                                          << u"0,00"_s << u"2420,00"_s;
        QTest::newRow("Español (México)") << 7 << u"518612.84"_s << u"2.5"_s << u"14/12/26"_s
                                          << u"lunes, 14 de diciembre de 2026"_s << u"6074.20"_s
                                          << u"0.00"_s << u"2420.00"_s;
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
    }
    void cantidades()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(textoCantidad(valor), texto);
    }
};

PEXALO_TEST_MAIN(TestFormatos)
#include "tst_formatos.moc"
