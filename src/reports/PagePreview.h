// The pages of a report on screen, one under the other on a grey ground, with
// zoom and page moves. A page is painted only when it comes into view, and
// only the last few painted are kept: a report of thousands of pages costs
// the screen what a few of them cost.
#pragma once

#include <QPageLayout>
#include <QImage>
#include <QWidget>

#include <functional>
#include <list>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;

namespace pexalo::reports {

class PagePreview : public QWidget {
    Q_OBJECT

public:
    // Paints page `page` (from 0) in the pixels of the page's device, from
    // the top-left corner of its printable area.
    using PagePainter = std::function<void(QPainter &painter, int page)>;

    explicit PagePreview(QWidget *parent = nullptr);
    ~PagePreview() override;

    // Shows `count` pages of the page layout at the device's resolution; the
    // pages painted before are dropped.
    void setPages(int count, const QPageLayout &layout, int resolution, PagePainter painter);

    int pageCount() const { return int(m_pages.size()); }
    // From 1; 0 when there are no pages.
    int currentPage() const { return m_current; }
    // Scrolls to the page (from 1); a page out of range changes nothing.
    void setCurrentPage(int page);

    void zoomIn(double factor = 1.1);
    void zoomOut(double factor = 1.1);
    // The current page as wide as the view, or wholly in it; kept so as the
    // window is resized.
    void fitToWidth();
    void fitInView();

    // The pages (from 0) painted since the pages were set, in the order they
    // were painted; a page painted again (zoomed, or fallen out of those
    // kept) is listed again.
    const QList<int> &paintedPages() const { return m_paintedPages; }
    // The pages whose painting is kept now, the most recently shown first.
    QList<int> keptPages() const;
    // The memory their pictures take: what the screen holds of the report,
    // however many pages it has.
    qsizetype keptPictureBytes() const;

signals:
    // The current page or the zoom changed.
    void previewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class PageItem;
    friend class PageItem;

    enum class Zoom { Custom, FitToWidth, FitInView };

    // The page's picture at the view's scale, painted now unless kept.
    const QImage &picture(int page, QSizeF size);
    void paintPage(QPainter &painter, int page);
    void fit();
    void updateCurrentPage();
    int mostVisiblePage() const;

    QGraphicsView *m_view = nullptr;
    QGraphicsScene *m_scene = nullptr;
    std::vector<QGraphicsItem *> m_pages;
    PagePainter m_painter;
    int m_current = 0;
    Zoom m_zoom = Zoom::FitToWidth;

    struct Painted {
        int page = 0;
        QSize size;
        QImage image;
    };
    std::list<Painted> m_painted; // the most recently used first
    QList<int> m_paintedPages;
};

} // namespace pexalo::reports
