// The one rule every form and save reads a typed quantity, price, cost,
// amount or percentage by: what is a number, how a comma is read, and the
// bound beyond which a number is refused.
#include "support/TestEnvironment.h"

#include "core/NumeroTecleado.h"

using namespace pexalo;
using namespace Qt::StringLiterals;
using Lectura = NumeroTecleado::Lectura;

class TestNumeroTecleado : public QObject {
    Q_OBJECT

private slots:
    // Each row reads one typed text under one comma mode. It expects a Lectura and the value left
    // in the result, which is 0 whenever the text is no number.
    void leerNumeroTecleado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Coma>("coma");
        QTest::addColumn<Lectura>("lectura");
        QTest::addColumn<double>("valor");
        // Pushes the four columns in the order the data function declared them.
        const auto row = [](const char *name, const QString &texto, Coma coma, Lectura lectura,
                            double valor) {
            QTest::newRow(name) << texto << coma << lectura << valor;
        };
        row("decimal point", u"12.5"_s, Coma::Agrupa, Lectura::Numero, 12.5);
        row("blanks around", u" 7 "_s, Coma::Rechazada, Lectura::Numero, 7);
        row("negative", u"-3.25"_s, Coma::Decimal, Lectura::Numero, -3.25);
        row("exponent", u"1.5e3"_s, Coma::Agrupa, Lectura::Numero, 1500);
        // Decimal reads the comma as the decimal separator.
        row("comma as the decimal separator", u"1,5"_s, Coma::Decimal, Lectura::Numero, 1.5);
        // Agrupa accepts a comma only where it groups thousands. "1,5" groups nothing, so it is no
        // number at all rather than 15.
        row("comma that groups no thousands", u"1,5"_s, Coma::Agrupa, Lectura::NoNumero, 0);
        row("comma grouping thousands", u"1,000"_s, Coma::Agrupa, Lectura::Numero, 1000);
        // Rechazada refuses any comma, even one that would group thousands correctly.
        row("comma refused", u"1,000"_s, Coma::Rechazada, Lectura::NoNumero, 0);
        row("empty", QString(), Coma::Agrupa, Lectura::NoNumero, 0);
        row("letters", u"12a"_s, Coma::Decimal, Lectura::NoNumero, 0);
        // Infinity and NaN spellings are refused under every comma mode, with or without a sign.
        row("infinity is no number", u"inf"_s, Coma::Agrupa, Lectura::NoNumero, 0);
        row("minus infinity is no number", u"-inf"_s, Coma::Rechazada, Lectura::NoNumero, 0);
        row("nan is no number", u"nan"_s, Coma::Decimal, Lectura::NoNumero, 0);
        // 999999999999 and its negative are the largest magnitudes still read as Numero.
        row("the bound", u"999999999999"_s, Coma::Agrupa, Lectura::Numero, 999'999'999'999.0);
        row("minus the bound", u"-999999999999"_s, Coma::Rechazada, Lectura::Numero,
            -999'999'999'999.0);
        // Beyond the bound the text is still read: valor holds the number, but lectura is
        // FueraDeRango.
        row("half beyond the bound", u"999999999999.5"_s, Coma::Agrupa, Lectura::FueraDeRango,
            999'999'999'999.5);
        row("a trillion", u"1000000000000"_s, Coma::Decimal, Lectura::FueraDeRango, 1e12);
        row("minus a trillion", u"-1e12"_s, Coma::Agrupa, Lectura::FueraDeRango, -1e12);
        row("the largest double", u"1e308"_s, Coma::Rechazada, Lectura::FueraDeRango, 1e308);
        // No double holds them: read, they would be infinite.
        row("too large for a double", u"1e400"_s, Coma::Agrupa, Lectura::NoNumero, 0);
        row("too small for a double", u"-1e400"_s, Coma::Decimal, Lectura::NoNumero, 0);
        row("too large, comma refused", u"1e400"_s, Coma::Rechazada, Lectura::NoNumero, 0);
        row("too large in digits", QString(400, u'9'), Coma::Agrupa, Lectura::NoNumero, 0);
        row("nan with a sign", u"-nan"_s, Coma::Agrupa, Lectura::NoNumero, 0);
    }
    // numero() is present only for Numero. leido() is present for both Numero and FueraDeRango, so
    // an out-of-range value can still be read by a caller that asks for it.
    void leerNumeroTecleado()
    {
        QFETCH(QString, texto);
        QFETCH(Coma, coma);
        QFETCH(Lectura, lectura);
        QFETCH(double, valor);
        const NumeroTecleado numero = pexalo::leerNumeroTecleado(texto, coma);
        QCOMPARE(numero.lectura, lectura);
        QCOMPARE(numero.valor, valor);
        QCOMPARE(numero.numero().has_value(), lectura == Lectura::Numero);
        QCOMPARE(numero.leido().has_value(), lectura != Lectura::NoNumero);
    }
};

PEXALO_TEST_MAIN(TestNumeroTecleado)
#include "tst_numerotecleado.moc"
