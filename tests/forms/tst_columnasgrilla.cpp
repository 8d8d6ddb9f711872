// Grid columns kept as wide as the rows in view show, in a tree with designed
// widths and in a table sized to its contents: a wide figure is measured when
// its row comes into view, whatever brings it there, and not before.
#include "support/TestEnvironment.h"

#include "forms/ColumnasGrilla.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

const QString ancha = u"1234587654321,25"_s;
constexpr int columnaCifra = 1;

enum class Vista {
    Arbol,         // designed widths
    Tabla,         // sized to its contents
    TablaEstirada, // sized to its contents, the figure's column last and stretched
};
// What brings the wide figure's row into view.
enum class Causa {
    PrimeraVez,     // the grid first shown
    Desplazamiento, // scrolled to the end of a long list
    MasAlta,        // the window made taller
    Lectura,        // the list read again
    FilasNuevas,    // rows read after the first ones
    Filtro,         // the rows before it filtered out
    Orden,          // the list ordered again
    FilasQuitadas,  // the rows before it removed
    CifraCambiada,  // a row in view given the figure
};

void agregarFila(QStandardItemModel &modelo, const QString &nombre, const QString &cifra)
{
    auto *celda = new QStandardItem(cifra);
    celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A column after the figure's: the figure's is not the last, which a
    // tree stretches.
    modelo.appendRow({new QStandardItem(nombre), celda, new QStandardItem(u"x"_s)});
}

// `filas` short figures, the wide one at row `fila` (none when -1).
void llenar(QStandardItemModel &modelo, int filas, int fila)
{
    modelo.setHorizontalHeaderLabels({u"Nombre"_s, u"N"_s, u"Nota"_s});
    for (int i = 0; i < filas; ++i)
        agregarFila(modelo, i == fila ? u"Grande"_s : u"Fila %1"_s.arg(i, 3, 10, QChar(u'0')),
                    i == fila ? ancha : u"7"_s);
}

// A window holding one grid over a sorting and filtering proxy.
struct Ventana {
    QWidget ventana;
    QStandardItemModel modelo;
    QStandardItemModel otroModelo;
    QSortFilterProxyModel filtro;
    QAbstractItemView *grilla = nullptr;

    explicit Ventana(Vista vista)
    {
        auto *diseno = new QVBoxLayout(&ventana);
        if (vista == Vista::Arbol) {
            auto *arbol = new QTreeView(&ventana);
            arbol->setRootIsDecorated(false);
            grilla = arbol;
        } else {
            auto *tabla = new QTableView(&ventana);
            tabla->horizontalHeader()->setStretchLastSection(vista == Vista::TablaEstirada);
            grilla = tabla;
        }
        // No current row, which removing rows would move and scroll to: each
        // case brings the row into view by its own cause alone.
        grilla->setFocusPolicy(Qt::NoFocus);
        diseno->addWidget(grilla);
        filtro.setSourceModel(&modelo);
        // The stretched column narrower than the wide figure.
        ventana.resize(vista == Vista::TablaEstirada ? 200 : 360, 160);
    }

    void instalar()
    {
        grilla->setModel(&filtro);
        if (auto *arbol = qobject_cast<QTreeView *>(grilla)) {
            // The designed width, too narrow for the wide figure.
            arbol->setColumnWidth(columnaCifra, 40);
            mantenerAnchoAlContenido(arbol, {columnaCifra});
        } else {
            auto *tabla = static_cast<QTableView *>(grilla);
            tabla->setColumnHidden(2, tabla->horizontalHeader()->stretchLastSection());
            // Qt itself measures no more than the first row.
            tabla->horizontalHeader()->setResizeContentsPrecision(1);
            ajustarColumnas(tabla);
        }
    }

    void mostrar()
    {
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    }

    QModelIndex celdaAncha() const
    {
        const QModelIndexList halladas
            = filtro.match(filtro.index(0, columnaCifra), Qt::DisplayRole, ancha, 1,
                           Qt::MatchExactly);
        return halladas.value(0);
    }

    // The width the cell's text asks for, and the width it is given.
    int pedido(const QModelIndex &celda) const { return grilla->sizeHintForIndex(celda).width(); }
    int dado(const QModelIndex &celda) const { return grilla->visualRect(celda).width(); }
    int ancho() const
    {
        const auto *arbol = qobject_cast<const QTreeView *>(grilla);
        return arbol ? arbol->columnWidth(columnaCifra)
                     : static_cast<const QTableView *>(grilla)->columnWidth(columnaCifra);
    }
    bool enVista(const QModelIndex &celda) const
    {
        const QRect fila = grilla->visualRect(celda);
        return fila.isValid() && fila.top() < grilla->viewport()->height() && fila.bottom() >= 0;
    }
};

} // namespace

Q_DECLARE_METATYPE(Vista)
Q_DECLARE_METATYPE(Causa)

class TestColumnasGrilla : public QObject {
    Q_OBJECT

private slots:
    void cifraQueEntraEnVista_data()
    {
        QTest::addColumn<Vista>("vista");
        QTest::addColumn<Causa>("causa");
        const std::pair<const char *, Causa> causas[] = {
            {"first shown", Causa::PrimeraVez},
            {"scrolled to the end", Causa::Desplazamiento},
            {"window made taller", Causa::MasAlta},
            {"list read again", Causa::Lectura},
            {"rows read later", Causa::FilasNuevas},
            {"filtered", Causa::Filtro},
            {"ordered again", Causa::Orden},
            {"rows above removed", Causa::FilasQuitadas},
            {"a figure changed", Causa::CifraCambiada},
        };
        for (const auto &[nombre, causa] : causas) {
            QTest::addRow("tree: %s", nombre) << Vista::Arbol << causa;
            QTest::addRow("table: %s", nombre) << Vista::Tabla << causa;
            QTest::addRow("table, stretched: %s", nombre) << Vista::TablaEstirada << causa;
        }
    }
    void cifraQueEntraEnVista()
    {
        QFETCH(Vista, vista);
        QFETCH(Causa, causa);
        Ventana v(vista);
        // Each list holds the wide figure where the grid does not show it yet.
        switch (causa) {
        case Causa::PrimeraVez: llenar(v.modelo, 12, 3); break;
        case Causa::Desplazamiento: llenar(v.modelo, 300, 299); break;
        case Causa::MasAlta: llenar(v.modelo, 40, 12); break;
        case Causa::Lectura:
            llenar(v.modelo, 300, -1);
            llenar(v.otroModelo, 300, 1);
            break;
        case Causa::FilasNuevas: llenar(v.modelo, 1, -1); break;
        case Causa::Filtro:
        case Causa::Orden:
        case Causa::FilasQuitadas: llenar(v.modelo, 300, 200); break;
        case Causa::CifraCambiada: llenar(v.modelo, 300, -1); break;
        }
        v.instalar();
        if (causa != Causa::PrimeraVez)
            v.mostrar();
        QTest::qWait(20);
        // Only the rows in view are measured: a wide figure out of sight
        // leaves its column as it was.
        if (const QModelIndex fuera = v.celdaAncha(); fuera.isValid()) {
            QVERIFY(!v.enVista(fuera));
            QVERIFY(v.dado(fuera) < v.pedido(fuera));
        }
        const int anchoAntes = v.ancho();

        switch (causa) {
        case Causa::PrimeraVez: v.mostrar(); break;
        case Causa::Desplazamiento: v.grilla->scrollToBottom(); break;
        case Causa::MasAlta: v.ventana.resize(v.ventana.width(), 560); break;
        case Causa::Lectura: v.filtro.setSourceModel(&v.otroModelo); break;
        case Causa::FilasNuevas:
            agregarFila(v.modelo, u"Nueva"_s, u"8"_s);
            agregarFila(v.modelo, u"Grande"_s, ancha);
            agregarFila(v.modelo, u"Otra"_s, u"9"_s);
            break;
        case Causa::Filtro:
            v.filtro.setFilterKeyColumn(0);
            v.filtro.setFilterFixedString(u"Grande"_s);
            break;
        case Causa::Orden: v.filtro.sort(0, Qt::DescendingOrder); break;
        case Causa::FilasQuitadas: v.modelo.removeRows(0, 199); break;
        case Causa::CifraCambiada: v.modelo.item(1, columnaCifra)->setText(ancha); break;
        }

        const QModelIndex celda = v.celdaAncha();
        QVERIFY(celda.isValid());
        QTRY_VERIFY(v.enVista(celda));
        QVERIFY2(anchoAntes < v.pedido(celda), "the case needs no wider column");
        QTRY_VERIFY2(v.dado(celda) >= v.pedido(celda),
                     qPrintable(u"%1 px for %2"_s.arg(v.dado(celda)).arg(v.pedido(celda))));
    }
};

PEXALO_TEST_MAIN(TestColumnasGrilla)
#include "tst_columnasgrilla.moc"
