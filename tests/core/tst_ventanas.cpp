// How wide a window is made for its caption: wide enough for the caption,
// whatever holds its controls, following a new caption, and the same however
// often it is asked.
#include "support/TestEnvironment.h"

#include "core/Ventanas.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

enum class Colocacion { Columna, Rejilla, Fila, Ninguna };

// A window of one short label, held as `colocacion` says.
void llenar(QWidget &window, Colocacion colocacion)
{
    auto *label = new QLabel(u"Uno"_s);
    switch (colocacion) {
    case Colocacion::Columna: (new QVBoxLayout(&window))->addWidget(label); break;
    case Colocacion::Rejilla: (new QGridLayout(&window))->addWidget(label, 0, 0); break;
    case Colocacion::Fila: (new QHBoxLayout(&window))->addWidget(label); break;
    case Colocacion::Ninguna: label->setParent(&window); break;
    }
}

// The least size the window can take, and how many items its layout holds.
QString medida(const QWidget &window)
{
    const QSize menor = window.minimumSizeHint().expandedTo(window.minimumSize());
    return u"%1x%2, %3 items"_s.arg(menor.width())
        .arg(menor.height())
        .arg(window.layout() ? window.layout()->count() : 0);
}

} // namespace

class TestVentanas : public QObject {
    Q_OBJECT

private slots:
    void anchoAlTitulo_data()
    {
        QTest::addColumn<Colocacion>("colocacion");
        // Whether a shorter caption afterwards makes it narrower again.
        QTest::addColumn<bool>("sigueAlMasCorto");
        QTest::newRow("a column of controls") << Colocacion::Columna << true;
        QTest::newRow("a grid of controls") << Colocacion::Rejilla << true;
        QTest::newRow("a row of controls") << Colocacion::Fila << false;
        QTest::newRow("no layout") << Colocacion::Ninguna << false;
    }
    void anchoAlTitulo()
    {
        QFETCH(Colocacion, colocacion);
        QFETCH(bool, sigueAlMasCorto);
        QWidget window;
        llenar(window, colocacion);
        const QString corto = u"Rubro - Pexalo"_s;
        window.setWindowTitle(corto);
        const int anchoCorto = anchoParaTitulo(&window);
        window.setWindowTitle(u"Reporte de Inversión por Centro de Costo - Pexalo"_s);
        const int anchoLargo = anchoParaTitulo(&window);
        QVERIFY(anchoLargo > anchoCorto);

        ajustarAnchoAlTitulo(&window);
        const QString unaVez = medida(window);
        QVERIFY2(window.minimumSizeHint().expandedTo(window.minimumSize()).width() >= anchoLargo,
                 qPrintable(unaVez));
        ajustarAnchoAlTitulo(&window);
        QCOMPARE(medida(window), unaVez);

        window.setWindowTitle(corto);
        ajustarAnchoAlTitulo(&window);
        const int ancho = window.minimumSizeHint().expandedTo(window.minimumSize()).width();
        if (sigueAlMasCorto)
            QVERIFY2(ancho >= anchoCorto && ancho < anchoLargo, qPrintable(medida(window)));
        else
            QCOMPARE(medida(window), unaVez);
    }
};

PEXALO_TEST_MAIN(TestVentanas)
#include "tst_ventanas.moc"
