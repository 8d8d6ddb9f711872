#include "TextFitting.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pexalo::reports {
namespace {

constexpr double tolerance = 0.01;
constexpr double sizeStep = 0.01;

// Signs and separators of numbers, dates and times in the locales' forms.
constexpr QStringView figureMarks = u"+-\u2212().,:/'\u2019%\u066B\u066C";

double stepBelow(double scale)
{
    return std::floor(scale / sizeStep + 1e-9) * sizeStep;
}

qsizetype withoutTrailingSpaces(const QString &text, qsizetype length)
{
    while (length > 0 && text.at(length - 1).isSpace())
        --length;
    return length;
}

// The longest start of the text, ended by "…", that fits at the smallest size
// of words; cut between characters as the reader sees them. Only "…" when no
// start fits, nothing when not even that does.
QString elided(const QString &text, double width, const LineWidth &widthAt)
{
    const QString ellipsis(QChar(0x2026));
    QList<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size();
         at = graphemes.toNextBoundary())
        ends.append(at);
    const auto cut = [&](qsizetype length) {
        return text.left(withoutTrailingSpaces(text, length)) + ellipsis;
    };
    // The starts that fit come first: search for where they end.
    qsizetype fitting = 0;
    qsizetype beyond = ends.size();
    while (fitting < beyond) {
        const qsizetype middle = (fitting + beyond) / 2;
        if (fitsWidth(widthAt(cut(ends.at(middle)), smallestWordScale), width))
            fitting = middle + 1;
        else
            beyond = middle;
    }
    if (fitting > 0)
        return cut(ends.at(fitting - 1));
    return fitsWidth(widthAt(ellipsis, smallestWordScale), width) ? ellipsis : QString();
}

} // namespace

bool fitsWidth(double drawn, double width)
{
    return drawn <= width + tolerance;
}

bool isFigure(QStringView text, QStringView currencySymbol)
{
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!currencySymbol.isEmpty() && text.sliced(i).startsWith(currencySymbol)) {
            i += currencySymbol.size() - 1;
            continue;
        }
        const QChar c = text.at(i);
        if (c.isDigit()) {
            digit = true;
            continue;
        }
        const bool mark = c.isSpace() || c.category() == QChar::Symbol_Currency
            || c.category() == QChar::Other_Format // the direction marks of some locales
            || figureMarks.contains(c);
        if (!mark)
            return false;
    }
    return digit;
}

FittedLine fitLine(const QString &text, double width, bool figure, const LineWidth &widthAt)
{
    const double full = widthAt(text, 1.0);
    if (fitsWidth(full, width))
        return {1.0, text};
    const double smallest = figure ? sizeStep : smallestWordScale;
    double scale = std::max(smallest, stepBelow(width / full));
    // A font's width does not always follow its size exactly.
    double drawn = widthAt(text, scale);
    while (!fitsWidth(drawn, width) && scale > smallest) {
        scale = std::max(smallest, scale - sizeStep);
        drawn = widthAt(text, scale);
    }
    if (figure || fitsWidth(drawn, width))
        return {scale, text};
    return {smallestWordScale, elided(text, width, widthAt)};
}

QString breakLongWords(const QString &text, double width, const QFont &font,
                       const QPaintDevice *device)
{
    // Most words are too short to be measured: no wider than their
    // characters at the font's widest.
    const QFontMetricsF metrics(font, device);
    const double widest = metrics.maxWidth();
    bool tooWide = false;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size() && !tooWide; ++at) {
        if (at < text.size() && !text.at(at).isSpace())
            continue;
        const qsizetype length = at - start;
        tooWide = length * widest > width
            && metrics.horizontalAdvance(text.sliced(start, length)) > width + tolerance;
        start = at + 1;
    }
    if (!tooWide)
        return text;
    // Laid out as drawn text is, its lines ended where words end when they
    // can; a line that ends inside a word gets its break written in.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, laidOut);
    QList<qsizetype> breaks;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qsizetype end = line.textStart() + line.textLength();
        lineBreaks.setPosition(end);
        if (end < laidOut.size() && !lineBreaks.isAtBoundary())
            breaks.append(end);
    }
    layout.endLayout();
    QString broken = text;
    for (auto at = breaks.crbegin(); at != breaks.crend(); ++at)
        broken.insert(*at, QLatin1Char('\n'));
    return broken;
}

} // namespace pexalo::reports
