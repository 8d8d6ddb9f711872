// Grid columns sized to what they show: each as wide as its heading and the
// rows in view (a long list is not measured row by row), one column, when
// named, taking whatever room the others leave; or, in a tree's list of
// designed widths, its figures widened where they would be cut.
#pragma once

#include <vector>

class QTableView;
class QTreeView;

namespace pexalo {

void ajustarColumnas(QTableView *grid, int columnaElastica = -1);
// The grid's window made wide enough, within its screen, for every column to
// show without a sideways scroll bar.
void ensancharParaColumnas(QTableView *grid);
// These columns of a tree widened to what the rows in view show, never
// narrowed below their width: a figure or a date in them is never cut short
// where it shows. Called again when other rows come into view.
void ensancharAlContenido(QTreeView *grid, const std::vector<int> &columnas);
// Widens these columns again whenever a scroll brings other rows into view.
void mantenerAnchoAlContenido(QTreeView *grid, const std::vector<int> &columnas);

} // namespace pexalo
