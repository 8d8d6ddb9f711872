// Grid columns sized to what they show: each as wide as its heading and the
// rows in view (a long list is not measured row by row), one column, when
// named, taking whatever room the others leave.
#pragma once

class QTableView;

namespace pexalo {

void ajustarColumnas(QTableView *grid, int columnaElastica = -1);
// The grid's window made wide enough, within its screen, for every column to
// show without a sideways scroll bar.
void ensancharParaColumnas(QTableView *grid);

} // namespace pexalo
