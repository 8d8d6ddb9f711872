// Grid columns sized to what they show: each as wide as its heading and the
// rows in view (a long list is not measured row by row), one column, when
// named, taking whatever room the others leave; or, in a tree's list of
// designed widths, its figures widened where they would be cut. Either way
// the rows are measured again whenever other rows come into view.
#pragma once

#include <vector>

class QAbstractItemView;
class QTableView;

namespace pexalo {

// Every column but the elastic one as wide as its heading and its rows now,
// and kept as wide as the rows in view (mantenerAnchoAlContenido).
void ajustarColumnas(QTableView *grid, int columnaElastica = -1);
// The grid's window made wide enough, within its screen, for every column to
// show without a sideways scroll bar.
void ensancharParaColumnas(QTableView *grid);
// From now on these columns of a tree or a table are widened, never
// narrowed, to what the rows in view show, whatever brings other rows into
// view: a scroll, the grid made taller or shown, rows read, added, removed,
// reordered, filtered or changed. The rows in view are measured once per
// change, after the grid has laid them out. Called again for the same grid,
// it keeps these columns instead. The grid's model is set before.
void mantenerAnchoAlContenido(QAbstractItemView *grid, const std::vector<int> &columnas);

} // namespace pexalo
