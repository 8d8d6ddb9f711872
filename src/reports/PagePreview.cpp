/*
 * Shows a report's pages in a graphics scene, one item per page stacked top to bottom, and paints
 * a page through the caller's painter only when the view exposes it. A page item asks the preview
 * for a picture at its exact on-screen pixel size. The preview keeps the last few pictures in a
 * most-recently-used list and repaints on a miss or a new zoom. The vertical scroll bar decides
 * the current page, and the zoom mode decides whether a resize refits it. setPages comes first: it
 * resets the scene, the pictures and the record of painted pages.
 */
#include "PagePreview.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pexalo::reports {
namespace {

// Pages painted and kept at once: the pages of a screen, and a few to go
// back to, whatever the length of the report.
constexpr size_t picturesKept = 8;
// A page zoomed larger than this many pixels is painted straight on the
// screen each time it shows, not kept.
constexpr qint64 largestKept = 4000 * 4000;

} // namespace

// A sheet of paper with its shadow; its content is the preview's picture of the page.
class PagePreview::PageItem : public QGraphicsItem {
public:
    PageItem(PagePreview &preview, int page, QSizeF paper, QRectF printable)
        : m_preview(preview)
        , m_page(page)
        , m_paper(QPointF(), paper)
        , m_printable(printable)
    {
        // The margin around the paper holds the shadow and spaces the pages: a sheet 2480 by 3508
        // pixels gets 3508 / 25 = 140.32 pixels on each side.
        const double border = std::max(paper.width(), paper.height()) / 25;
        m_bounds = m_paper.adjusted(-border, -border, border, border);
    }

    QRectF boundingRect() const override { return m_bounds; }
    int page() const { return m_page; }

    // Paints the shadow, then the paper, then the page's content. Small zooms use a kept picture;
    // large zooms paint straight through the painter each time.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        painter->setClipRect(option->exposedRect);
        paintShadow(*painter);
        // From here on nothing may spill outside the sheet, whatever the page painter draws.
        painter->setClipRect(m_paper & option->exposedRect);
        painter->fillRect(m_paper, Qt::white);
        // Painted at the screen's pixels, so that text is as sharp as the
        // screen can show it.
        const QRectF onScreen = painter->worldTransform().mapRect(m_paper);
        const double ratio = painter->device()->devicePixelRatioF();
        // Device pixels, not logical ones: on a screen with ratio 2 a page 400 logical pixels wide
        // is kept as an 800-pixel picture.
        const QSize pixels = (onScreen.size() * ratio).toSize();
        // A page scaled to under a pixel has nothing to show.
        if (pixels.isEmpty())
            return;
        // qint64 keeps the product from overflowing int at extreme zooms. Past 16 million pixels
        // the page is painted in scene units, from its printable area, and nothing is kept.
        if (qint64(pixels.width()) * pixels.height() > largestKept) {
            painter->translate(m_printable.topLeft());
            m_preview.paintPage(*painter, m_page);
            return;
        }
        // Points into the kept list; it stays valid for this paint, since nothing else touches the
        // list before drawImage.
        const QImage &picture = m_preview.picture(m_page, pixels);
        painter->save();
        // The picture is already at device pixels, so it is placed with the view's transform
        // removed, at onScreen's top-left, sized back to logical pixels by the ratio.
        painter->resetTransform();
        painter->drawImage(QRectF(onScreen.topLeft(), QSizeF(picture.size()) / ratio), picture);
        painter->restore();
    }

private:
    void paintShadow(QPainter &painter) const
    {
        // The shadow is 1% of the paper's width, fading from opaque black to clear on the right
        // edge, the bottom edge and the corner between them.
        const double width = m_paper.width() / 100;
        const QColor dark(0, 0, 0, 255);
        const QColor clear(0, 0, 0, 0);
        // Starts one shadow width down from the top, so the top-right corner of the sheet casts no
        // shadow.
        const QRectF right(m_paper.topRight() + QPointF(0, width),
                           m_paper.bottomRight() + QPointF(width, 0));
        QLinearGradient rightFade(right.topLeft(), right.topRight());
        rightFade.setColorAt(0.0, dark);
        rightFade.setColorAt(1.0, clear);
        painter.fillRect(right, rightFade);
        const QRectF bottom(m_paper.bottomLeft() + QPointF(width, 0),
                            m_paper.bottomRight() + QPointF(0, width));
        QLinearGradient bottomFade(bottom.topLeft(), bottom.bottomLeft());
        bottomFade.setColorAt(0.0, dark);
        bottomFade.setColorAt(1.0, clear);
        painter.fillRect(bottom, bottomFade);
        const QRectF corner(m_paper.bottomRight(), m_paper.bottomRight() + QPointF(width, width));
        // The corner fades in a circle from the sheet's corner, so the two straight fades meet
        // without a square seam.
        QRadialGradient cornerFade(corner.topLeft(), width, corner.topLeft());
        cornerFade.setColorAt(0.0, dark);
        cornerFade.setColorAt(1.0, clear);
        painter.fillRect(corner, cornerFade);
    }

    PagePreview &m_preview;
    const int m_page;
    const QRectF m_paper;
    const QRectF m_printable;
    QRectF m_bounds;

    // picture() reads m_paper and m_printable to scale and place its painting.
    friend class PagePreview;
};

// The view does not hand events to items: dragging scrolls. The event filter refits on resize and
// show, and scrolling updates the current page.
PagePreview::PagePreview(QWidget *parent)
    : QWidget(parent)
    , m_view(new QGraphicsView(this))
    , m_scene(new QGraphicsScene(m_view))
{
    m_view->setInteractive(false);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    m_scene->setBackgroundBrush(Qt::gray);
    m_view->setScene(m_scene);
    m_view->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PagePreview::updateCurrentPage);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
}

PagePreview::~PagePreview() = default;

void PagePreview::setPages(int count, const QPageLayout &layout, int resolution,
                           PagePainter painter)
{
    // Dropping the kept pictures matters: they were painted by the previous painter and at the
    // previous page size.
    m_scene->clear();
    m_pages.clear();
    m_painted.clear();
    m_paintedPages.clear();
    m_painter = std::move(painter);
    const QSizeF paper = layout.fullRectPixels(resolution).size();
    const QRectF printable = layout.paintRectPixels(resolution);
    m_pages.reserve(size_t(std::max(count, 0)));
    double top = 0;
    QRectF bounds;
    for (int page = 0; page < count; ++page) {
        auto *item = new PageItem(*this, page, paper, printable);
        m_scene->addItem(item);
        item->setPos(0, top);
        // The bounding rect includes both shadow margins, so two sheets stand two margins apart,
        // and each page starts exactly one height below the last.
        top += item->boundingRect().height();
        bounds = bounds.united(item->sceneBoundingRect());
        m_pages.push_back(item);
    }
    m_scene->setSceneRect(bounds);
    // Pages count from 1 here; no pages gives 0, which fit() treats as nothing to fit.
    m_current = count > 0 ? 1 : 0;
    fit();
    emit previewChanged();
}

void PagePreview::setCurrentPage(int page)
{
    // Also returns on an unchanged page, so asking for the current page never scrolls.
    if (page < 1 || page > pageCount())
        return;
    const int before = m_current;
    m_current = page;
    if (before == m_current)
        return;
    const QGraphicsItem *item = m_pages[size_t(page - 1)];
    if (m_zoom == Zoom::FitInView) {
        m_view->centerOn(item);
    } else {
        // Outside FitInView the item's position is mapped to view coordinates, which the scroll
        // bars use, and scrolled there with a 10-pixel margin.
        const QPointF at = m_view->transform().map(item->pos());
        m_view->verticalScrollBar()->setValue(int(at.y()) - 10);
        m_view->horizontalScrollBar()->setValue(int(at.x()) - 10);
    }
}

void PagePreview::zoomIn(double factor)
{
    // Custom stops fit() from undoing the zoom on the next resize. zoomOut passes the reciprocal:
    // 1.1 becomes about 0.909.
    m_zoom = Zoom::Custom;
    m_view->scale(factor, factor);
    emit previewChanged();
}

void PagePreview::zoomOut(double factor)
{
    zoomIn(1.0 / factor);
}

void PagePreview::fitToWidth()
{
    m_zoom = Zoom::FitToWidth;
    fit();
}

void PagePreview::fitInView()
{
    m_zoom = Zoom::FitInView;
    fit();
}

// Most recently used first, as the list keeps them.
QList<int> PagePreview::keptPages() const
{
    QList<int> pages;
    for (const Painted &painted : m_painted)
        pages.append(painted.page);
    return pages;
}

qsizetype PagePreview::keptPictureBytes() const
{
    qsizetype bytes = 0;
    for (const Painted &painted : m_painted)
        bytes += painted.image.sizeInBytes();
    return bytes;
}

bool PagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // Passes the event on, so the view still handles its own resize and show.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QWidget::eventFilter(watched, event);
}

const QImage &PagePreview::picture(int page, QSizeF size)
{
    const QSize pixels = size.toSize();
    // A picture is reused only at the same page and the same pixel size; any zoom change is a
    // miss.
    auto kept = std::find_if(m_painted.begin(), m_painted.end(), [&](const Painted &painted) {
        return painted.page == page && painted.size == pixels;
    });
    if (kept != m_painted.end()) {
        // splice moves the node to the front without copying the image, and keeps it valid.
        m_painted.splice(m_painted.begin(), m_painted, kept);
        return m_painted.front().image;
    }
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // page counts from 0 here, unlike currentPage().
        const auto *item = static_cast<const PageItem *>(m_pages[size_t(page)]);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        // Paper pixels to picture pixels: a 2480-pixel sheet shown 620 pixels wide gives 0.25. The
        // translate then puts the painter's origin at the printable area's corner, as PagePainter
        // expects.
        const double scale = pixels.width() / item->m_paper.width();
        painter.scale(scale, scale);
        painter.translate(item->m_printable.topLeft());
        paintPage(painter, page);
    }
    m_painted.push_front({page, pixels, std::move(image)});
    // Evicts from the back, the least recently used, so at most picturesKept pictures stay.
    while (m_painted.size() > picturesKept)
        m_painted.pop_back();
    return m_painted.front().image;
}

void PagePreview::paintPage(QPainter &painter, int page)
{
    // Recorded even with no painter set, so paintedPages() counts every time a page was asked for.
    m_paintedPages.append(page);
    if (m_painter)
        m_painter(painter, page);
}

void PagePreview::fit()
{
    // Custom zoom is left as the user set it; without a current page there is nothing to fit.
    if (m_current < 1 || m_current > pageCount() || m_zoom == Zoom::Custom)
        return;
    // The view keeps its centre as its scale changes, which would make
    // another page current: the current page stays, and comes into view.
    const QSignalBlocker quiet(m_view->verticalScrollBar());
    const QRectF target = m_pages[size_t(m_current - 1)]->sceneBoundingRect();
    if (m_zoom == Zoom::FitToWidth) {
        // The target includes the shadow margins, so the whole sheet with its shadow fills the
        // viewport's width.
        const double scale = m_view->viewport()->width() / target.width();
        m_view->setTransform(QTransform::fromScale(scale, scale));
        QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
        // Keeps the width just set and moves the shown area to the page's top, so the page is
        // shown from its top.
        shown.moveTop(target.top());
        m_view->ensureVisible(shown, 0, 0);
    } else {
        m_view->fitInView(target, Qt::KeepAspectRatio);
        const int step = qRound(m_view->transform().mapRect(target).height());
        // One arrow or page step then moves exactly one page at this zoom.
        m_view->verticalScrollBar()->setSingleStep(step);
        m_view->verticalScrollBar()->setPageStep(step);
    }
    emit previewChanged();
}

void PagePreview::updateCurrentPage()
{
    // Emits only on a real change, so scrolling within a page stays quiet.
    const int page = mostVisiblePage();
    if (page != m_current) {
        m_current = page;
        emit previewChanged();
    }
}

int PagePreview::mostVisiblePage() const
{
    if (m_pages.empty())
        return 0;
    // Pages stand one under the other, all of one height: the ones in view
    // follow from the view's top and bottom.
    const QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    const QRectF bounds = m_pages.front()->boundingRect();
    const double pitch = bounds.height();
    // With pages of one pitch, an index is (scene y - first top) / pitch: pitch 1000, view from
    // 2500 to 3400 gives first 2 and last 3. Clamping covers views above or below the pages.
    const int first = std::clamp(int(std::floor((shown.top() - bounds.top()) / pitch)), 0,
                                 pageCount() - 1);
    const int last = std::clamp(int(std::floor((shown.bottom() - bounds.top()) / pitch)), 0,
                                pageCount() - 1);
    // Keeps the current page when no page overlaps the view; otherwise the largest overlap wins,
    // returned counted from 1.
    int best = m_current;
    double mostArea = 0;
    for (int page = first; page <= last; ++page) {
        const QRectF overlap = m_pages[size_t(page)]->sceneBoundingRect() & shown;
        const double area = overlap.width() * overlap.height();
        if (area > mostArea) {
            mostArea = area;
            best = page + 1;
        }
    }
    return best;
}

} // namespace pexalo::reports
