#include "Ventanas.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QSpacerItem>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pexalo {
namespace {

// The title bar's icon, its three buttons and its margins, as desktops draw them.
constexpr int marcoDelTitulo = 140;
// The tallest title bar of the common desktops, and their borders.
constexpr int alturaDelTitulo = 40;
constexpr int anchoDelBorde = 4;

QScreen *pantallaDe(const QWidget *window)
{
    QScreen *screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The item that holds a layout as wide as its window's caption: one per
// layout, found again and resized when the caption changes. No height, and
// empty to the layout, so it adds no spacing.
class AnchoDelTitulo final : public QSpacerItem {
public:
    explicit AnchoDelTitulo(int ancho)
        : QSpacerItem(ancho, 0, QSizePolicy::Fixed, QSizePolicy::Fixed)
    {
    }
};

AnchoDelTitulo *anchoPuesto(const QLayout *layout)
{
    for (int index = 0; index < layout->count(); ++index) {
        if (auto *puesto = dynamic_cast<AnchoDelTitulo *>(layout->itemAt(index)))
            return puesto;
    }
    return nullptr;
}

} // namespace

int anchoParaTitulo(const QWidget *window)
{
    // Title bars write their caption in bold.
    QFont font = window->font();
    font.setBold(true);
    const int ancho = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + marcoDelTitulo;
    const QScreen *screen = pantallaDe(window);
    return screen ? std::min(ancho, screen->availableGeometry().width()) : ancho;
}

void ajustarAnchoAlTitulo(QWidget *window)
{
    const int ancho = anchoParaTitulo(window);
    QLayout *layout = window->layout();
    if (!layout) {
        if (window->minimumWidth() < ancho)
            window->setMinimumWidth(ancho);
        return;
    }
    // The least width goes into the layout, which keeps its own besides: a
    // minimum set on the window itself would replace the layout's and let
    // the window squeeze its controls.
    const QMargins margenes = layout->contentsMargins();
    const int dentro = ancho - margenes.left() - margenes.right();
    if (AnchoDelTitulo *puesto = anchoPuesto(layout)) {
        puesto->changeSize(dentro, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->invalidate();
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout);
               box && (box->direction() == QBoxLayout::TopToBottom
                       || box->direction() == QBoxLayout::BottomToTop)) {
        box->addItem(new AnchoDelTitulo(dentro));
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        grid->addItem(new AnchoDelTitulo(dentro), grid->rowCount(), 0, 1,
                      std::max(1, grid->columnCount()));
    } else if (window->minimumWidth() < ancho) {
        window->setMinimumWidth(std::max(ancho, layout->totalMinimumSize().width()));
    }
}

QMargins marcoDelEscritorio(const QWidget *referencia)
{
    if (referencia && referencia->isVisible()) {
        const QRect marco = referencia->frameGeometry();
        const QRect dentro = referencia->geometry();
        const QMargins real(dentro.left() - marco.left(), dentro.top() - marco.top(),
                            marco.right() - dentro.right(), marco.bottom() - dentro.bottom());
        if (!real.isNull())
            return real;
    }
    const QStyle *style = referencia ? referencia->style() : nullptr;
    const int titulo = std::max(alturaDelTitulo,
                                style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0);
    return {anchoDelBorde, titulo, anchoDelBorde, anchoDelBorde};
}

void centrarSobre(QWidget *window, const QWidget *sobre)
{
    window->ensurePolished();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QScreen *screen = pantallaDe(sobre);
    // The frame the desktop adds is not known before the window shows: the
    // main window's stands in for it.
    const QMargins borde = marcoDelEscritorio(sobre);
    if (screen) {
        const int alto = screen->availableGeometry().height() - borde.top() - borde.bottom();
        if (window->height() > alto)
            window->resize(window->width(), std::max(alto, window->minimumSizeHint().height()));
    }
    QRect marco = QRect(QPoint(), window->size()).marginsAdded(borde);
    marco.moveCenter(sobre->frameGeometry().center());
    if (screen) {
        const QRect area = screen->availableGeometry();
        marco.moveLeft(std::clamp(marco.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - marco.width())));
        marco.moveTop(std::clamp(marco.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - marco.height())));
    }
    // The frame's top left corner, where the desktop puts it.
    window->move(marco.topLeft());
}

} // namespace pexalo
