// Text wider than its field. A single line is drawn in a smaller size of its
// own font: a figure (an amount, a count, a page number, a date in digits) as
// small as it must be, since a digit left out changes what it says; words
// down to two thirds of their size, then cut at the end with "…". A growing
// field's word longer than its line is broken where the line ends.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QFont;
class QPaintDevice;

namespace pexalo::reports {

// Words are never drawn smaller than this part of their size.
inline constexpr double smallestWordScale = 2.0 / 3.0;

// A line as wide as its field, give or take rounding, fits it.
bool fitsWidth(double drawn, double width);

// Digits with signs, spaces, currency symbols and separators only, at least
// one digit among them. `currencySymbol` counts as a symbol even when it is
// written with letters ("Bs.", "R$").
bool isFigure(QStringView text, QStringView currencySymbol = {});

struct FittedLine {
    double scale = 1.0; // of the font's size
    QString text;       // the text, or its start followed by "…"
};

// A line's width in the font at `scale` times its size.
using LineWidth = std::function<double(const QString &text, double scale)>;

// How a line is drawn within `width`: as it is when it fits, else smaller,
// and words past their smallest size cut. Sizes go in hundredths of the
// font's, so that shrunk lines share a few sizes.
FittedLine fitLine(const QString &text, double width, bool figure, const LineWidth &widthAt);

// The text with a line break inside every word wider than `width` in the
// font on the device, where its line ends, as word wrapping lays it out;
// the text itself when no word is that wide.
QString breakLongWords(const QString &text, double width, const QFont &font,
                       const QPaintDevice *device);

} // namespace pexalo::reports
