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

void ensancharAlContenido(QTreeView *grid, std::initializer_list<int> columnas)
{
    for (const int columna : columnas) {
        const int ancho = grid->columnWidth(columna);
        grid->resizeColumnToContents(columna);
        if (grid->columnWidth(columna) < ancho)
            grid->setColumnWidth(columna, ancho);
    }
}

} // namespace pexalo
