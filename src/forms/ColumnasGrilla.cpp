#include "ColumnasGrilla.h"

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
    for (int columna = 0; columna < columnas; ++columna) {
        if (columna != columnaElastica && !grid->isColumnHidden(columna))
            grid->resizeColumnToContents(columna);
    }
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

void ensancharAlContenido(QTreeView *grid, const std::vector<int> &columnas)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    // The rows in view, one by one: Qt's own measure of a column skips the
    // last row of a list scrolled to its end.
    const QRect area = grid->viewport()->rect();
    QModelIndex fila = grid->indexAt(area.topLeft());
    if (!fila.isValid())
        fila = model->index(0, 0);
    std::vector<int> anchos(columnas.size(), 0);
    for (; fila.isValid() && grid->visualRect(fila).top() <= area.bottom();
         fila = grid->indexBelow(fila)) {
        auto ancho = anchos.begin();
        for (const int columna : columnas) {
            const QModelIndex celda = fila.siblingAtColumn(columna);
            *ancho = std::max(*ancho, grid->sizeHintForIndex(celda).width());
            ++ancho;
        }
    }
    auto ancho = anchos.cbegin();
    for (const int columna : columnas) {
        if (*ancho > grid->columnWidth(columna))
            grid->setColumnWidth(columna, *ancho);
        ++ancho;
    }
}

void mantenerAnchoAlContenido(QTreeView *grid, const std::vector<int> &columnas)
{
    // Queued: measured once the view has laid out the rows the scroll brings.
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid,
                     [grid, columnas] { ensancharAlContenido(grid, columnas); },
                     Qt::QueuedConnection);
}

} // namespace pexalo
