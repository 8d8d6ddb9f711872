// Where a window opens and how narrow it may be: wide enough for the title
// bar to show its whole caption, over the program's main window, and with
// its frame within the screen's available area.
#pragma once

#include <QMargins>

class QWidget;

namespace pexalo {

// The width a window needs for the desktop's title bar to show its caption
// whole, beside the bar's icon and buttons; never wider than its screen.
int anchoParaTitulo(const QWidget *window);
// Makes the window at least that wide (its caption set first); called again,
// it follows the caption, and with the same caption it changes nothing.
void ajustarAnchoAlTitulo(QWidget *window);
// The frame the desktop draws around a window: that of `referencia` (the
// main window, a report's owner) once the desktop has framed it; before
// that, or without a window manager, a title bar as tall as the common
// desktops draw and thin borders.
QMargins marcoDelEscritorio(const QWidget *referencia);
// Moves a window not shown yet so that it stands over `sobre`, wholly on
// the screen `sobre` is on, frame included; a window taller than the
// screen's available area leaves is made shorter, down to its least height.
void centrarSobre(QWidget *window, const QWidget *sobre);

} // namespace pexalo
