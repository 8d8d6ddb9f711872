#include "DibujoEstandar.h"

#include <QHash>
#include <QLatin1String>

namespace pexalo {

QIcon dibujoEstandar(QStyle::StandardPixmap dibujo, const QStyle *style, const char *nombreEnTema)
{
    // By style as well: a style set later draws its own.
    const QString tema = nombreEnTema ? QLatin1String(nombreEnTema) : QLatin1String();
    const QString clave = style->name() + QLatin1Char('/') + tema + QLatin1Char('/')
        + QString::number(int(dibujo));
    static QHash<QString, QIcon> hechos;
    const auto hecho = hechos.constFind(clave);
    if (hecho != hechos.constEnd())
        return *hecho;
    const QIcon propio = style->standardIcon(dibujo);
    const QIcon icono = tema.isEmpty() ? propio : QIcon::fromTheme(tema, propio);
    hechos.insert(clave, icono);
    return icono;
}

} // namespace pexalo
