/*
 * Builds the pictures of command buttons and keeps each in a function-local hash for the rest of
 * the process, so each picture is made only once per key.
 */
#include "DibujoEstandar.h"

#include <QHash>
#include <QLatin1String>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pexalo {

QIcon dibujoEstandar(QStyle::StandardPixmap dibujo, const QStyle *style, const char *nombreEnTema)
{
    // By style as well: a style set later draws its own.
    const QString tema = nombreEnTema ? QLatin1String(nombreEnTema) : QLatin1String();
    // The key joins the style name, theme name and picture number. The same picture asked for with
    // and without a theme name, or under another style, is made and kept separately.
    const QString clave = style->name() + QLatin1Char('/') + tema + QLatin1Char('/')
        + QString::number(int(dibujo));
    static QHash<QString, QIcon> hechos;
    const auto hecho = hechos.constFind(clave);
    if (hecho != hechos.constEnd())
        return *hecho;
    const QIcon propio = style->standardIcon(dibujo);
    // fromTheme falls back to the style's own picture when the theme has nothing by that name.
    const QIcon icono = tema.isEmpty() ? propio : QIcon::fromTheme(tema, propio);
    hechos.insert(clave, icono);
    return icono;
}

QIcon dibujoNuevo(const QStyle *style)
{
    static QHash<QString, QIcon> hechos;
    // Kept by style name alone, whether the theme or the drawing supplied the picture.
    const auto hecho = hechos.constFind(style->name());
    if (hecho != hechos.constEnd())
        return *hecho;
    QIcon icono = QIcon::fromTheme(QStringLiteral("document-new"));
    if (icono.isNull()) {
        // Drawn at four sizes so that the icon picks a fitting bitmap rather than scaling a single
        // one.
        for (const int lado : {16, 24, 32, 48}) {
            QPixmap dibujo(lado, lado);
            dibujo.fill(Qt::transparent);
            QPainter pintor(&dibujo);
            pintor.setRenderHint(QPainter::Antialiasing);
            // u scales a 16-unit design. At 32 pixels u is 2, so the page runs from (5, 3) to (25,
            // 29) with a pen 2 wide; at 16 the pen stays 1.
            const qreal u = lado / 16.0;
            // The page, its corner folded.
            QPainterPath hoja;
            hoja.moveTo(2.5 * u, 1.5 * u);
            hoja.lineTo(9.5 * u, 1.5 * u);
            hoja.lineTo(12.5 * u, 4.5 * u);
            hoja.lineTo(12.5 * u, 14.5 * u);
            hoja.lineTo(2.5 * u, 14.5 * u);
            hoja.closeSubpath();
            pintor.setPen(QPen(QColor(80, 80, 80), std::max(1.0, u)));
            pintor.setBrush(Qt::white);
            pintor.drawPath(hoja);
            pintor.drawLine(QPointF(9.5 * u, 1.5 * u), QPointF(9.5 * u, 4.5 * u));
            pintor.drawLine(QPointF(9.5 * u, 4.5 * u), QPointF(12.5 * u, 4.5 * u));
            // The plus.
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(QColor(40, 150, 40));
            // The circle spans 7.5 to 15.5 units and is centred at 11.5, where the two white
            // strokes of the plus cross.
            pintor.drawEllipse(QRectF(7.5 * u, 7.5 * u, 8 * u, 8 * u));
            pintor.setPen(QPen(Qt::white, std::max(1.0, 1.5 * u), Qt::SolidLine, Qt::FlatCap));
            pintor.drawLine(QPointF(11.5 * u, 9.3 * u), QPointF(11.5 * u, 13.7 * u));
            pintor.drawLine(QPointF(9.3 * u, 11.5 * u), QPointF(13.7 * u, 11.5 * u));
            pintor.end();
            icono.addPixmap(dibujo);
        }
    }
    hechos.insert(style->name(), icono);
    return icono;
}

} // namespace pexalo
