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

} // namespace pexalo
