#include "ColumnasGrilla.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace pexalo {

void ajustarColumnas(QTableView *grid, int columnaElastica)
{
    QHeaderView *header = grid->horizontalHeader();
    const int columnas = header->count();
    if (columnaElastica >= 0 && columnaElastica < columnas) {
        header->setStretchLastSection(false);
        header->setSectionResizeMode(columnaElastica, QHeaderView::Stretch);
    }
    std::vector<int> medidas;
    for (int columna = 0; columna < columnas; ++columna) {
        if (columna == columnaElastica)
            continue;
        medidas.push_back(columna);
        if (!grid->isColumnHidden(columna))
            grid->resizeColumnToContents(columna);
    }
    // Rows read later, or far down a list longer than Qt measures, widen
    // their columns when they come into view.
    mantenerAnchoAlContenido(grid, medidas);
}

void ensancharParaColumnas(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    int columnas = 0;
    for (int columna = 0; columna < header->count(); ++columna) {
        if (!grid->isColumnHidden(columna))
            columnas += std::max(header->sectionSize(columna), header->sectionSizeHint(columna));
    }
    int ancho = columnas + 2 * grid->frameWidth()
        + (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->sizeHint().width() : 0)
        + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The window around the grid keeps its margins on the screen.
    QWidget *window = grid->window();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Before it shows the window has no size of its own yet: its layout's
        // margins stand in for what surrounds the grid.
        int alrededor = window->width() - grid->width();
        if (!window->isVisible()) {
            const QMargins margenes = window->layout() ? window->layout()->contentsMargins()
                                                       : QMargins();
            alrededor = margenes.left() + margenes.right();
        }
        ancho = std::min(ancho, screen->availableGeometry().width() - alrededor);
    }
    // The grid's least width, so that its window's layout widens the window.
    if (grid->minimumWidth() < ancho)
        grid->setMinimumWidth(ancho);
}

namespace {

// The rows the grid shows now, top to bottom, each by its first cell.
std::vector<QModelIndex> filasEnVista(const QAbstractItemView *grid)
{
    std::vector<QModelIndex> filas;
    const QAbstractItemModel *model = grid->model();
    const QModelIndex raiz = grid->rootIndex();
    const QRect area = grid->viewport()->rect();
    if (!model || model->rowCount(raiz) == 0 || area.isEmpty())
        return filas;
    if (const auto *arbol = qobject_cast<const QTreeView *>(grid)) {
        // Row by row down the view: Qt's own measure of a column skips the
        // last row of a list scrolled to its end.
        QModelIndex fila = arbol->indexAt(area.topLeft());
        if (!fila.isValid())
            fila = model->index(0, 0, raiz);
        for (; fila.isValid() && arbol->visualRect(fila).top() <= area.bottom();
             fila = arbol->indexBelow(fila))
            filas.push_back(fila);
    } else if (const auto *tabla = qobject_cast<const QTableView *>(grid)) {
        const QHeaderView *cabeceras = tabla->verticalHeader();
        const int desde = std::max(0, cabeceras->visualIndexAt(area.top()));
        // Below the last row the view shows nothing.
        int hasta = cabeceras->visualIndexAt(area.bottom());
        if (hasta < 0)
            hasta = cabeceras->count() - 1;
        for (int visual = desde; visual <= hasta; ++visual) {
            const int fila = cabeceras->logicalIndex(visual);
            if (!cabeceras->isSectionHidden(fila))
                filas.push_back(model->index(fila, 0, raiz));
        }
    }
    return filas;
}

QHeaderView *cabeceraDeColumnas(const QAbstractItemView *grid)
{
    if (const auto *arbol = qobject_cast<const QTreeView *>(grid))
        return arbol->header();
    if (const auto *tabla = qobject_cast<const QTableView *>(grid))
        return tabla->horizontalHeader();
    return nullptr;
}

void ensancharAlContenido(QAbstractItemView *grid, const std::vector<int> &columnas)
{
    QHeaderView *cabecera = cabeceraDeColumnas(grid);
    if (!cabecera)
        return;
    // A table draws its grid line inside the column, as its own measure counts.
    const auto *tabla = qobject_cast<const QTableView *>(grid);
    const int lineas = tabla && tabla->showGrid() ? 1 : 0;
    const std::vector<QModelIndex> filas = filasEnVista(grid);
    for (const int columna : columnas) {
        if (columna < 0 || columna >= cabecera->count() || cabecera->isSectionHidden(columna)
            || cabecera->sectionResizeMode(columna) == QHeaderView::Stretch)
            continue;
        int ancho = 0;
        for (const QModelIndex &fila : filas)
            ancho = std::max(ancho, grid->sizeHintForIndex(fila.siblingAtColumn(columna)).width());
        if (ancho > 0 && ancho + lineas > cabecera->sectionSize(columna))
            cabecera->resizeSection(columna, ancho + lineas);
    }
}

// Watches what changes the rows in view and measures them once the grid has
// laid them out: every change of one turn of the event loop, one measure.
class AnchoAlContenido : public QObject {
public:
    AnchoAlContenido(QAbstractItemView *grid, std::vector<int> columnas)
        : QObject(grid)
        , m_grid(grid)
        , m_columnas(std::move(columnas))
    {
        setObjectName(QString::fromLatin1(nombre));
        const auto medir = [this] { pedirMedida(); };
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, medir);
        grid->viewport()->installEventFilter(this);
        const QAbstractItemModel *model = grid->model();
        Q_ASSERT_X(model, "mantenerAnchoAlContenido", "the grid has no model yet");
        connect(model, &QAbstractItemModel::modelReset, this, medir);
        connect(model, &QAbstractItemModel::layoutChanged, this, medir);
        connect(model, &QAbstractItemModel::rowsInserted, this, medir);
        connect(model, &QAbstractItemModel::rowsRemoved, this, medir);
        connect(model, &QAbstractItemModel::rowsMoved, this, medir);
        connect(model, &QAbstractItemModel::dataChanged, this, medir);
        if (const auto *arbol = qobject_cast<const QTreeView *>(grid)) {
            connect(arbol, &QTreeView::expanded, this, medir);
            connect(arbol, &QTreeView::collapsed, this, medir);
        }
        pedirMedida();
    }

    static AnchoAlContenido *de(const QAbstractItemView *grid)
    {
        return dynamic_cast<AnchoAlContenido *>(grid->findChild<QObject *>(
            QString::fromLatin1(nombre), Qt::FindDirectChildrenOnly));
    }

    void setColumnas(std::vector<int> columnas)
    {
        m_columnas = std::move(columnas);
        pedirMedida();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            pedirMedida();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char *nombre = "anchoAlContenido";

    void pedirMedida()
    {
        if (m_pedida)
            return;
        m_pedida = true;
        // Queued, ahead of the painting that follows: the view lays its rows
        // out first, and nothing shows cut in between.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pedida = false;
                ensancharAlContenido(m_grid, m_columnas);
            },
            Qt::QueuedConnection);
    }

    QAbstractItemView *m_grid;
    std::vector<int> m_columnas;
    bool m_pedida = false;
};

} // namespace

void mantenerAnchoAlContenido(QAbstractItemView *grid, const std::vector<int> &columnas)
{
    if (AnchoAlContenido *guardian = AnchoAlContenido::de(grid))
        guardian->setColumnas(columnas);
    else
        new AnchoAlContenido(grid, columnas);
}

} // namespace pexalo
