// The pictures of the command buttons: the desktop theme's picture of that
// name where the theme has one, else the style's own standard picture. Each
// is made once per process and shared, so that a window opened again and
// again (a document form, a list, a line's dialog) does not decode its
// pictures each time.
#pragma once

#include <QIcon>
#include <QStyle>

namespace pexalo {

QIcon dibujoEstandar(QStyle::StandardPixmap dibujo, const QStyle *style,
                     const char *nombreEnTema = nullptr);
// "New": the theme's "document-new", else the style's blank page, which
// shows as nothing on a light bar, outlined and with a green plus.
QIcon dibujoNuevo(const QStyle *style);

} // namespace pexalo
