// Where a window opens and how narrow it may be: wide enough for the title
// bar to show its whole caption, and over the program's main window.
#pragma once

class QWidget;

namespace pexalo {

// The width a window needs for the desktop's title bar to show its caption
// whole, beside the bar's icon and buttons; never wider than its screen.
int anchoParaTitulo(const QWidget *window);
// Makes the window at least that wide (its caption set first).
void ajustarAnchoAlTitulo(QWidget *window);
// Moves a window not shown yet so that it stands over `sobre`, wholly on
// the screen `sobre` is on.
void centrarSobre(QWidget *window, const QWidget *sobre);

} // namespace pexalo
