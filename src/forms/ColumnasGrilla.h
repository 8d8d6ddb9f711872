// Grid columns sized to what they show: each as wide as its heading and the
// rows in view (a long list is not measured row by row), one column, when
// named, taking whatever room the others leave; or, in a tree's list of
// designed widths, its figures widened where they would be cut.
#pragma once

#include <initializer_list>

class QTableView;
class QTreeView;

namespace pexalo {

void ajustarColumnas(QTableView *grid, int columnaElastica = -1);
// The grid's window made wide enough, within its screen, for every column to
// show without a sideways scroll bar.
void ensancharParaColumnas(QTableView *grid);
// These columns of a tree widened to what their rows show (those in view and
// about them), never narrowed below their width: a figure or a date in them
// is never cut short.
void ensancharAlContenido(QTreeView *grid, std::initializer_list<int> columnas);

} // namespace pexalo
