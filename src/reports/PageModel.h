// A report laid out: its pages as lists of positioned items, ready to paint.
// Positions are device pixels of the device it was laid out for, from the
// top-left corner of the printable area.
#pragma once

#include "ReportLayout.h"

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace pexalo::reports {

struct PageItem {
    ControlKind kind = ControlKind::Label;
    QString name; // the control's
    QString band; // the band's
    QRectF rect;
    QString text;
    int font = -1; // in PageModel::fonts and rawFonts
    double fontScale = 1.0; // below 1: drawn smaller, to fit its rect
    QColor color;
    QColor fill;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextFlag
    double lineWidth = 0.0;
    QImage image;
    // Single-line text in scripts that need no shaping: its glyphs, placed
    // from the rect's top-left. None for text that QPainter lays out.
    QList<quint32> glyphIndexes;
    QList<QPointF> glyphPositions;
};

} // namespace pexalo::reports

// Moved by memcpy when a list grows: a report holds tens of thousands.
Q_DECLARE_TYPEINFO(pexalo::reports::PageItem, Q_RELOCATABLE_TYPE);

namespace pexalo::reports {

struct ReportPage {
    QList<PageItem> items;

    // The texts of the page's text items, top to bottom and left to right.
    QStringList texts() const;
    // The first item of that control name; nullptr when none.
    const PageItem *item(const QString &name) const;
    QList<const PageItem *> itemsNamed(const QString &name) const;
};

struct PageModel {
    QList<ReportPage> pages;
    // The fonts of the text items, as the device draws them.
    QList<QFont> fonts;
    QList<QRawFont> rawFonts;
    QPageLayout pageLayout;
    QSizeF printableArea; // device pixels
    double dpi = 72.0;

    double millimetres(double pixels) const { return pixels * 25.4 / dpi; }
    double pixels(double millimetres) const { return millimetres * dpi / 25.4; }
};

} // namespace pexalo::reports
